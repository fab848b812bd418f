// The result files' entries in the hook tables of the lower groups: the
// closure routines reach the model identity and the variable headers; the
// run files reach the model identity, the history text and the set elements
// of an SLC file; the text data routines move regions over subset maps
// (qgtricss); the value routines reach the writers behind READ, WRITE and
// DISPLAY statements. Filled when the program is loaded.
#include "closure/closure_hooks.h"
#include "results/history.h"
#include "results/model_identity.h"
#include "results/set_headers.h"
#include "results/set_writers.h"
#include "results/text_arrays.h"
#include "results/value_display.h"
#include "results/value_writers.h"
#include "results/variable_headers.h"
#include "runfiles/runfiles_hooks.h"
#include "textdata/textdata_hooks.h"
#include "values/values_hooks.h"

namespace {

const bool g_hooks = [] {
  auto& cl = closure_hooks::hooks();
  cl.wmodel = &wmodel;
  cl.rmodel = &rmodel;
  cl.tmodel = &tmodel;
  cl.wrvars = &wrvars;
  cl.rdvars = &rdvars;
  cl.qgwcvva = &value_writers::qgwcvva;
  auto& r = runfiles_hooks::hooks();
  r.rmodel = &rmodel;
  r.qgwhs = &qgwhs;
  r.rdste2 = &rdste2;
  textdata_hooks::hooks().qgtricss = &value_display::qgtricss;
  auto& v = values_hooks::hooks();
  v.qgwcvva = &value_writers::qgwcvva;
  v.qgwcuvv = &value_writers::qgwcuvv;
  v.qgwse = &set_writers::qgwse;
  v.qgwase = &set_writers::qgwase;
  v.qgwmap = &set_writers::qgwmap;
  v.qgwctxa = &text_arrays::qgwctxa;
  v.gams_write = &text_arrays::gams_write;
  return true;
}();

}  // namespace
