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
// The modules named here are each in a header of their own name, which this
// header includes.
#pragma once

#include <array>
#include <cstdint>

#include "base/fixed_text.h"
#include "complementarity/cplog2.h"
#include "complementarity/cplog3.h"
#include "complementarity/cplog9.h"
#include "complementarity/cpdbl1.h"
#include "complementarity/cpdbl2.h"
#include "complementarity/cpdbl3.h"
#include "complementarity/cpch1.h"
#include "complementarity/cpin1.h"
#include "complementarity/cpch2.h"

namespace complementarity {

// The place of the approximate solution among the subtotals: "f" when the
// procedure is in force, subtotals are taken on the approximate run and the
// statement gave no choice (blank); the choice itself when it is neither
// blank nor "n"; blank otherwise.
char approx_as_subtot(bool pgdocp, bool cpsubtotonapprox, char cpapproxassubtotset);

}  // namespace complementarity
