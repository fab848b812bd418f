#include "base/process_args.h"
#include "base/stop.h"
#include "model/qgprog.h"

int main(int argc, char** argv) {
  process_args::set(argc, argv);
  try {
    trov::qgprog();
  } catch (const termination::run_stop& stop) {
    return stop.status;
  }
  return 0;
}
