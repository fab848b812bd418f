// The end of a subinterval for one solution slot (qgpext). With extrapolation
// the slot's result of the subinterval (extsol) is extrapolated from the two
// or three calculations (or, in the approximate run of a complementarity
// simulation, a subtotal takes the first calculation's result), compounded
// with the result of the earlier subintervals read from the PNS work file,
// reported in the Extrapolation Accuracy file and the convergence summary,
// and written to the ENS work file; without it the one calculation's result
// becomes endsol and goes to ENS.
#pragma once

#include <cstdint>
#include <span>

#include "base/termination.h"
#include "multistep/accuracy_xac.h"
#include "multistep/result_columns.h"
#include "textnum/array_view.h"

namespace subinterval_end {

struct pext_args {
  bool isextp = false;
  bool cpsubtotapproxspecial = false;
  std::int32_t nmstsl = 1;
  std::int32_t kmstsl = 2;  // the calculation loop has ended
  std::int32_t mbncol = 0;
  std::int32_t tbcol = 0;
  std::int32_t ksubto = 1;
  arrays::array_view<const float, 3> mstsol;
  std::span<float> endsol;
  bool ensop = false;
  std::int32_t ensun = 0;
  // ---- Extrapolation ----
  std::span<const std::int32_t> mstsl;  // step counts of the calculations
  std::int32_t nsubto = 0;
  std::int32_t ksint = 1;
  std::span<float> pndsol;
  bool pnsop = false;
  std::int32_t pnsun = 0;
  bool* scpvoc = nullptr;
  // The same array as mstsol, written in the complementarity approximate run.
  arrays::array_view<float, 3> mstsol_store;
  const result_columns::tables* tables = nullptr;  // the result variables
  // The accuracy report of the slot: the caller fills the file, the records
  // and the titles; qgpext the calculations, the solutions and the list.
  accuracy_xac::exsl_args report;
  bool* kpslx = nullptr;  // keep the Extrapolation Accuracy file
};

// Tag "QGPEXT". Stops, internal errors: "E-Unexepcted SubtNoRead (PNSUN)",
// "E-Unexpected SubIntRead (PNSUN)" and "E-N1/TBCOL problem" (the PNS record is
// not this slot's of the subinterval before), "E-Expect ENSOP true" (a
// complementarity subtotal without the ENS work file),
// "E-Expect ISCNDWKFIL to be true", "E-Expect SLXONCNDWK to be true" and
// "E-FoudnTSXLSTValue problem" (the retained list for the accuracy report); and
// those of qgrext, qgcbs2, qgexsl and of the work records. Each ends the run.
void qgpext(const pext_args& a, termination::status_ref errmes);

}  // namespace subinterval_end
