// The result files' entries in the hook tables of the lower groups: the
// closure routines reach the model identity and the variable headers; the
// run files reach the model identity, the history text and the set elements
// of an SLC file; the text data routines move regions over subset maps
// (qgtricss); the value routines reach the writers behind READ, WRITE and
// DISPLAY statements; the LU layer's final check of the left-hand side lists
// its empty rows and columns. Filled when the program is loaded.
#include "closure/closure_hooks.h"
#include "lu/lu_hooks.h"
#include "results/empty_rows_columns.h"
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

// eqrcz2 over the left-hand side of a step, its columns named by variable
// and component number from the LU layer's tables, its rows by number.
lu_hooks::empty_findings lhs_eqrcz2(std::int32_t totrow, std::int32_t totcol, std::int64_t nz,
                                    std::span<const float> a, std::span<const std::int32_t> irn,
                                    std::span<const std::int32_t> icn, const lu_hooks::lhs_names& names,
                                    std::int32_t dmrwpt, std::int32_t dmclpt, termination::status_ref errmes) {
  empty_rows_columns::name_tables t;
  t.nvar = static_cast<std::int32_t>(names.vnam.size());
  t.vnam = names.vnam;
  t.ncomp = names.vectle;
  t.endcmp = names.orendc;
  t.endlst = names.orendl;
  const auto f = empty_rows_columns::eqrcz2(totrow, totcol, "lhs", nz, a, irn, icn, t, dmrwpt, dmclpt, errmes);
  return {.rowne = f.rowne, .rowaez = f.rowaez, .colne = f.colne, .colaez = f.colaez};
}

const bool g_hooks = [] {
  auto& cl = closure_hooks::hooks();
  cl.wmodel = &wmodel;
  cl.rmodel = &rmodel;
  cl.tmodel = &tmodel;
  cl.wrvars = &wrvars;
  cl.rdvars = &rdvars;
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
  lu_hooks::hooks().eqrcz2 = &lhs_eqrcz2;
  return true;
}();

}  // namespace
