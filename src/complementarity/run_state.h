// The run state of a complementarity simulation, kept in named blocks that
// the approximate run, the accurate run, the checks and the step solve share.
//
// Members that lower groups already read live with them and are not repeated
// here: cplog1 (cpdoac, cpdoap), cplog1a (cpfstpasdoneaccrun) and cplog7's
// cpskac as seen by the READ/WRITE/DISPLAY statements are in module cplog
// (tables/psimmod1.h); cplog4 (autac0) is in values/range_checks.h; the
// statement-set switches of cplog5 (cprsar), cplog6 (cpsbef), cplog7 (cpskac)
// and cplog8 (cpsubtotonapprox) are in cmdfile/cmf_settings.h, where the
// general Command-file statements write them. The main program's own
// settings (cpalsc, cpstar, cpslmf, cpapproxassubtotset, pgdocp, pgdocpsim)
// are in model/model_run.h.
#pragma once

#include <array>
#include <cstdint>

#include "base/fixed_text.h"

// The step just done is to be redone; variable step lengths are in use.
namespace cplog2 {
struct cplog2_state {
  bool cprdos = false;
  bool cpvrsl = false;
};
cplog2_state& vars();
}  // namespace cplog2

// The step to be redone showed no state change: lengthen it, not shorten it.
namespace cplog3 {
struct cplog3_state {
  bool cprds2 = false;
};
cplog3_state& vars();
}  // namespace cplog3

// A complementarity changed state during this step / the previous step of
// the approximate run.
namespace cplog9 {
struct cplog9_state {
  bool cpstatechthisstep = false;
  bool cpstatechprevstep = false;
};
cplog9_state& vars();
}  // namespace cplog9

// Fraction of the current step after which the earliest state change happens
// (1.0: no state change).
namespace cpdbl1 {
struct cpdbl1_state {
  double cpslfr = 1.0;
};
cpdbl1_state& vars();
}  // namespace cpdbl1

// Length of the current approximate-run step, fraction of the subinterval
// done before it, and fraction done at its end (never above 1).
namespace cpdbl2 {
struct cpdbl2_state {
  double cpslen = 0.0;
  double cpsdon = 0.0;
  double cpstot = 0.0;
};
cpdbl2_state& vars();
}  // namespace cpdbl2

// Length of the last accepted step.
namespace cpdbl3 {
struct cpdbl3_state {
  double cpslenpreviousstep = 0.0;
};
cpdbl3_state& vars();
}  // namespace cpdbl3

// The user's solution method, kept while the approximate run uses its own.
namespace cpch1 {
struct cpch1_state {
  fixed_text::text<6> meth0{};
};
cpch1_state& vars();
}  // namespace cpch1

// The user's multi-step calculations and their step counts.
namespace cpin1 {
struct cpin1_state {
  std::int32_t nmsts0 = 0;
  std::array<std::int32_t, 3> mstsl0{};
};
cpin1_state& vars();
}  // namespace cpin1

// Where the approximate solution goes among the subtotals: "f" first, "l"
// last, blank not a subtotal.
namespace cpch2 {
struct cpch2_state {
  char cpapproxassubtot = ' ';
};
cpch2_state& vars();
}  // namespace cpch2

namespace complementarity {

// The place of the approximate solution among the subtotals: "f" when the
// procedure is in force, subtotals are taken on the approximate run and the
// statement gave no choice (blank); the choice itself when it is neither
// blank nor "n"; blank otherwise.
char approx_as_subtot(bool pgdocp, bool cpsubtotonapprox, char cpapproxassubtotset);

}  // namespace complementarity
