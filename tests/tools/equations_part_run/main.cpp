// equations_part_run: trov's equations part over the state of a data-only run
// (see equations_walk.h), with the equations switch on and off. Test
// equipment.
//
//   equations_part_run CVL.json AXS
//
// Prints, one a line: the blocks of the program's descriptor and their
// library slots; the record groups of the Auxiliary Statement file's section
// "BEQS" and the section after it; then for each walk ("on", "off") the
// record the file stands before, the left-hand-side nonzeros stored, the
// count cells written (those of compiled routines among them) and the sum of
// their counts. Exit status 1 when a
// walk stops with an error.
#include <cstdint>
#include <fstream>
#include <iostream>
#include <set>
#include <string>
#include <utility>

#include "base/stop.h"
#include "tools/equations_part_run/equations_walk.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: equations_part_run CVL.json AXS\n";
    return 2;
  }
  std::string st(70, ' ');
  try {
    std::ifstream in(argv[1]);
    trov_walk::set_up(nlohmann::json::parse(in), argv[2], st);
    std::int32_t library = 0;
    std::set<std::pair<std::int32_t, std::int32_t>> compiled;  // the count cells of the compiled routines
    for (const auto& block : trov::trov_model().equation_blocks) {
      for (const auto& row : block) {
        if (row.kind == equation_blocks::row_kind::library) ++library;
        if (row.kind == equation_blocks::row_kind::compiled) compiled.insert({row.info.ceq, row.info.cvc});
      }
    }
    std::cout << "blocks " << trov::trov_model().equation_blocks.size() << "\n";
    std::cout << "library slots " << library << ", compiled routines " << compiled.size() << "\n";
    const auto s = trov_walk::equations_section(st);
    std::cout << "section groups " << s.groups << " then " << s.next << "\n";
    for (const bool on : {true, false}) {
      trov_walk::walk(on, st);
      if (termination::status_ref(st).is_error()) {
        std::cout << "walk " << (on ? "on" : "off") << " stopped: " << st << "\n";
        return 1;
      }
      const std::string next = trov_walk::next_record();
      const auto cells = trov_test::take_count_cells();
      std::int64_t counted = 0;
      std::int32_t of_compiled = 0;
      for (const auto& c : cells) {
        counted += static_cast<std::int64_t>(c.value);
        of_compiled += compiled.count({c.ceq, c.cvc}) != 0 ? 1 : 0;
      }
      std::cout << "walk " << (on ? "on" : "off") << ": before " << next << ", nonzeros " << qgmnz::vars().eqnz
                << ", cells " << cells.size() << " (compiled " << of_compiled << "), counted " << counted << "\n";
    }
  } catch (const termination::run_stop&) {
    std::cout << "stopped: " << st << "\n";
    return 1;
  } catch (const std::exception& e) {
    std::cout << "failed: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
