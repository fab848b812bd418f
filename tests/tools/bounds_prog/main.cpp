// The main program over the bounds test model (a price floor, a price band
// and an import quota that is a variable's levels value, each held by a
// complementarity), for the whole-program checks of complementarity
// simulations with every kind of bound. Test equipment only.
#include <exception>
#include <new>

#include "base/process_args.h"
#include "base/stop.h"
#include "model/bounds_model.h"
#include "model/qgprog.h"
#include "model/unexpected_end.h"

int main(int argc, char** argv) {
  process_args::set(argc, argv);
  try {
    trov::qgprog(bounds_model::descriptor());
  } catch (const termination::run_stop& stop) {
    return stop.status;
  } catch (const std::bad_alloc&) {
    return trov::end_for_want_of_memory();
  } catch (const std::exception& e) {
    return trov::end_after_exception(e.what());
  }
  return 0;
}
