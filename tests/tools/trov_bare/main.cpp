// trov without its statement blocks: the program's own descriptor with no
// block of any part and no model of its own, for the whole-program checks of
// start-up, options, Command files and set-up that run beside the tiny test
// model's Auxiliary files (trov's blocks would run on the tiny model's
// tables). Such a run ends after its set-up, and a run that asks for a
// simulation stops once its Command file is read. Test equipment only.
#include <exception>
#include <new>

#include "base/process_args.h"
#include "base/stop.h"
#include "model/model_descriptor.h"
#include "model/qgprog.h"
#include "model/unexpected_end.h"

int main(int argc, char** argv) {
  process_args::set(argc, argv);
  trov::model_descriptor bare = trov::trov_model();
  bare.read_formula_blocks = {};
  bare.equation_blocks = {};
  bare.backsolve_blocks = {};
  bare.update_blocks = {};
  bare.counts.reset();
  try {
    trov::qgprog(bare);
  } catch (const termination::run_stop& stop) {
    return stop.status;
  } catch (const std::bad_alloc&) {
    return trov::end_for_want_of_memory();
  } catch (const std::exception& e) {
    return trov::end_after_exception(e.what());
  }
  return 0;
}
