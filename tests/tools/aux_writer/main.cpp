// Command-line front of the Auxiliary-file writer:
//   aux_writer model.json <stem>      writes <stem>.axs and <stem>.axt
//   aux_writer --data data.json <file> writes a Header Array data file
#include <fstream>
#include <iostream>
#include <stdexcept>

#include "base/run_state.h"
#include "base/stop.h"
#include "tools/aux_writer/aux_writer_lib.h"

int main(int argc, char** argv) {
  try {
    reset_run_state();
    const bool data = argc == 4 && std::string(argv[1]) == "--data";
    if (argc != 3 && !data) {
      std::cerr << "usage: aux_writer model.json stem | aux_writer --data data.json file\n";
      return 2;
    }
    std::ifstream in(argv[data ? 2 : 1]);
    if (!in) throw std::runtime_error(std::string("cannot read ") + argv[data ? 2 : 1]);
    const auto j = nlohmann::json::parse(in, nullptr, true, true);
    if (data) {
      aux_writer::write_data_file(j, argv[3], 60);
    } else {
      aux_writer::write_aux_files(j, argv[2], 60);
    }
  } catch (const termination::run_stop& stop) {
    return stop.status == 0 ? 1 : stop.status;
  } catch (const std::exception& e) {
    std::cerr << "aux_writer: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
