// The main program over the Newton test model (a levels model with the
// variable $del_Newton), for the whole-program checks of Newton's method.
// Test equipment only.
#include <exception>
#include <new>

#include "base/process_args.h"
#include "base/stop.h"
#include "model/newton_model.h"
#include "model/qgprog.h"
#include "model/unexpected_end.h"

int main(int argc, char** argv) {
  process_args::set(argc, argv);
  try {
    trov::qgprog(newton_model::descriptor());
  } catch (const termination::run_stop& stop) {
    return stop.status;
  } catch (const std::bad_alloc&) {
    return trov::end_for_want_of_memory();
  } catch (const std::exception& e) {
    return trov::end_after_exception(e.what());
  }
  return 0;
}
