// Prints the real values of one header of a Header Array file, one value a
// line (9 significant digits), for the whole-program checks. Test equipment.
//   har_values FILE HEADER            a vector
//   har_values FILE HEADER ROWS COLS  a matrix, column after column
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "base/process_args.h"
#include "base/stop.h"
#include "har_array/numeric_headers.h"
#include "startup/file_open.h"
#include "startup/unit_pool.h"

int main(int argc, char** argv) {
  if (argc != 3 && argc != 5) {
    std::fprintf(stderr, "usage: har_values FILE HEADER [ROWS COLS]\n");
    return 2;
  }
  process_args::set(std::vector<std::string>{});
  try {
    std::string st(70, ' ');
    std::int32_t unit = 0;
    krunit("new", unit, st);
    bool ok = false;
    opflpn(unit, argv[1], "old", "header", ok, st);
    if (!ok) {
      std::fprintf(stderr, "cannot open %s\n", argv[1]);
      return 1;
    }
    std::vector<float> v(100000);
    std::int32_t nr = 0, nc = 0;
    std::string lname(70, ' ');
    if (argc == 5) {
      nr = std::stoi(argv[3]);
      nc = std::stoi(argv[4]);
      if (nr < 1 || nc < 1 || static_cast<std::int64_t>(nr) * nc > static_cast<std::int64_t>(v.size())) return 2;
      getrmc(unit, argv[2], v, nr, nc, nr, nc, lname, st);
    } else {
      getrvn(unit, argv[2], v, static_cast<std::int32_t>(v.size()), 1, nr, nc, lname, st);
    }
    for (std::int64_t k = 0; k < static_cast<std::int64_t>(nr) * nc; ++k) std::printf("%.9g\n", v[static_cast<std::size_t>(k)]);
  } catch (const termination::run_stop& stop) {
    return stop.status == 0 ? 1 : stop.status;
  }
  return 0;
}
