// Command-line front of the Auxiliary-file writer:
//   aux_writer model.json <stem>      writes <stem>.axs and <stem>.axt
//   aux_writer --unused-files model.json <stem>
//                                     the same with no logical file used by
//                                     the run ("FLSM" "n"): the files of a
//                                     program that carries out none of the
//                                     model's statements
//   aux_writer --data data.json <file> writes a Header Array data file
#include <fstream>
#include <iostream>
#include <stdexcept>

#include "base/stop.h"
#include "support/tool_run.h"
#include "tools/aux_writer/aux_writer_lib.h"
#include "tools/aux_writer/compiled_statements.h"

int main(int argc, char** argv) {
  try {
    test_support::start_tool_run();
    const bool data = argc == 4 && std::string(argv[1]) == "--data";
    const bool unused = argc == 4 && std::string(argv[1]) == "--unused-files";
    if (argc != 3 && !data && !unused) {
      std::cerr << "usage: aux_writer [--unused-files] model.json stem | aux_writer --data data.json file\n";
      return 2;
    }
    const int first = argc == 4 ? 2 : 1;
    std::ifstream in(argv[first]);
    if (!in) throw std::runtime_error(std::string("cannot read ") + argv[first]);
    auto j = nlohmann::json::parse(in, nullptr, true, true);
    if (data) {
      aux_writer::write_data_file(j, argv[3], 60);
    } else {
      if (unused && j.contains("files")) {
        for (auto& f : j["files"]) f["flsm"] = "n";
      }
      aux_writer::attach_model_data(j, argv[first]);
      aux_writer::write_aux_files(j, argv[first + 1], 60);
    }
  } catch (const termination::run_stop& stop) {
    return stop.status == 0 ? 1 : stop.status;
  } catch (const std::exception& e) {
    std::cerr << "aux_writer: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
