// The closure rules of the complementarity variables (qgcpbc), reached by the
// closure routines through their hook table.
#include "complementarity/closure_rules.h"

#include <algorithm>
#include <string>

#include "base/kr_callinfo.h"
#include "base/kr_output.h"
#include "base/message_text.h"
#include "closure/closure_hooks.h"
#include "tables/complementarity_table.h"
#include "textnum/array_view.h"
#include "textnum/text_scan.h"

namespace complementarity_closure {
namespace {

// Prepares the closure letters and counts of the condensed system before any closure statement is
// applied. qgcpbc first marks every component undecided and zeroes the counts, and then walks the
// complementarities, looking up the variables tied to each and overwriting their letters and
// counts as wholly exogenous or wholly endogenous. The reset must come first, because the later
// fills replace parts of it. Each failure leaves through status_stop followed by a return.
constexpr std::string_view tag_qgcpbc = "QGCPBC";

using arrays::at;
using message_text::trimmed::lit;

}  // namespace

void qgcpbc(std::int32_t /*numvc*/, std::span<const fixed_text::text<15>> vcnam, std::span<const char> vcstat,
            std::int32_t numcvc, std::span<const fixed_text::text<15>> cvcnam, std::span<const std::int32_t> cvcncp,
            std::span<std::int32_t> excmp, std::span<std::int32_t> endcmp, std::int32_t dsset, std::int32_t sksset,
            std::span<char> subset, bool iscmdf, termination::status_ref errmes) {
  kr_callinfo::guard g(tag_qgcpbc);
  const auto& cp = mvcomp::vars();
  const std::int32_t numcp = cp.numcp;
  if (numcp > 0 && !iscmdf) {
    kr_output::kr_to_out_1(
        "t", 0,
        "\\\\n %% A Command file must be used when there are\\\\n  Complementarity statements in the model.\\\\n");
    termination::status_stop(tag_qgcpbc, "E-Command file must be used", termination::user_err_id, errmes);
    return;
  }
  std::int64_t ncol = 0;
  for (std::int32_t i = 1; i <= numcvc; ++i) ncol += cvcncp[at(i)];
  // The sum is kept in 64 bits, so a large system cannot wrap round and pass the test. Both the
  // stated size and the real length of the span must hold the letters, because the fills below do
  // no checking of their own.
  if (sksset + ncol > dsset || sksset + ncol > static_cast<std::int64_t>(subset.size())) {
    termination::status_stop(tag_qgcpbc, "E-DSSET not large enough", termination::prog_err_id, errmes);
    return;
  }
  std::fill_n(subset.begin() + sksset, ncol, 'u');
  for (std::int32_t i = 1; i <= numcvc; ++i) {
    excmp[at(i)] = 0;
    endcmp[at(i)] = 0;
  }
  // A model without complementarities still needs the reset above, so this return must stay below
  // it.
  if (numcp <= 0) return;
  const auto cpint = mvcomp::cpint_view();
  // Round 0 handles the single variable "$del_Comp", which belongs to no one complementarity, so
  // it takes part in pass 1 only.
  for (std::int32_t k = 0; k <= numcp; ++k) {
    for (std::int32_t pass = 1; pass <= 4; ++pass) {
      std::string name;
      if (k == 0) {
        if (pass != 1) continue;
        name = "$del_Comp";
      } else {
        const std::int32_t row = pass == 1 ? 7 : pass == 2 ? 4 : pass == 3 ? 9 : 11;
        const std::int32_t vc = cpint(row, k);
        // A zero in the rows of passes 3 and 4 means that the complementarity has no such
        // variable. Passes 1 and 2 have no such escape, so their entries must be valid variable
        // numbers.
        if (pass >= 3 && vc == 0) continue;
        name = std::string(vcnam[at(vc)].view());
        if (vcstat[at(vc)] != 'c') {
          kr_output::kr_to_out_1("t", 0,
                                 "%% System-initiated variables associated with\\\\n    complementarities must be "
                                 "left in the condensed system..  But variable \"" +
                                     lit(name) + "\" is not in the condensed system.");
          termination::status_stop(tag_qgcpbc, "E-Complementarity variable condensed out", termination::user_err_id,
                                   errmes);
          return;
        }
      }
      bool found = false;
      std::int32_t cvcno = 0;
      std::string st(termination::status_width, ' ');
      gicfd(fixed_text::trim_right(name), numcvc, cvcnam, 1, numcvc, found, cvcno, st);
      if (!found) {
        termination::status_stop(tag_qgcpbc, "E-Comp variable not found in condensed", termination::prog_err_id,
                                 errmes);
        return;
      }
      const bool exo = pass == 1;
      excmp[at(cvcno)] = exo ? cvcncp[at(cvcno)] : 0;
      endcmp[at(cvcno)] = exo ? 0 : cvcncp[at(cvcno)];
      // Letters lie variable after variable, so the offset is the sum of the earlier counts. With
      // counts 3, 5, 2 and cvcno 3, nskip is 8 and the letters at sksset+8 and sksset+9 are set.
      std::int64_t nskip = 0;
      for (std::int32_t i = 1; i < cvcno; ++i) nskip += cvcncp[at(i)];
      std::fill_n(subset.begin() + sksset + nskip, cvcncp[at(cvcno)], exo ? 'x' : 'n');
      kr_output::kr_to_out_1("t", 0,
                             " (All components of complementarity variable \"" + lit(cvcnam[at(cvcno)].view()) +
                                 "\"\\\\n  automatically set " + (exo ? "exogenous" : "endogenous") + ".)");
    }
  }
}

}  // namespace complementarity_closure
