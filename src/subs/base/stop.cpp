#include "subs/base/stop.h"

#include <cstdio>
#include <iostream>

namespace termination {

void immediate_stop(std::string_view message, int status) {
  std::cout.flush();
  std::cerr << "STOP " << message << '\n';
  std::cerr.flush();
  throw run_stop{status == 0 ? 1 : status};
}

void end_process(int status) {
  std::cout.flush();
  std::cerr.flush();
  throw run_stop{status};
}

}  // namespace termination
