#include "model/qgprog.h"
#include "subs/base/stop.h"
#include "subs/startup/process_args.h"

int main(int argc, char** argv) {
  process_args::set(argc, argv);
  try {
    trov::qgprog();
  } catch (const termination::run_stop& stop) {
    return stop.status;
  }
  return 0;
}
