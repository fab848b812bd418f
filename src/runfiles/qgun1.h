// COMMON qgun1 and the small COMMON blocks of the run files: the units of the
// run's main files (each taken from the unit pool with its six-character
// description when the Auxiliary files or the new files of the run are
// opened), the SLC-file unit and flags, the Newton switches, the counter of
// opened data files, the automatic-accuracy log and the equations work file.
#pragma once

#include <cstdint>

#include "base/fixed_text.h"

namespace qgun1 {

struct qgun1_state {
  std::int32_t axsun = 0;  // Auxiliary Statement file
  std::int32_t axtun = 0;  // Auxiliary Table file
  std::int32_t eqsun = 0;
  std::int32_t smdun = 0;
  std::int32_t stpun = 0;
  std::int32_t bcvun = 0;
  std::int32_t cwkun = 0;
  std::int32_t swkun = 0;
  std::int32_t pwkun = 0;
  std::int32_t slnun = 0;
  std::int32_t dwkun = 0;
  std::int32_t iwkun = 0;
  std::int32_t slxun = 0;
  std::int32_t ewkun = 0;
  std::int32_t uwun = 0;
  std::int32_t envun = 0;
  std::int32_t shun = 0;
  std::int32_t uxun1 = 0;
  std::int32_t uxun2 = 0;
  std::int32_t uxun3 = 0;
  std::int32_t uxun4 = 0;
  std::int32_t pnsun = 0;
  std::int32_t ensun = 0;
  std::int32_t sbtun = 0;
  std::int32_t saveun = 0;
  std::int32_t dspun = 0;  // Display file
  std::int32_t exsun = 0;  // EXS work file of the extra statements
};
qgun1_state& vars();

}  // namespace qgun1

// COMMON qgslc1 / qgslc2: the SLC file of the run.
namespace qgslc {
struct qgslc_state {
  std::int32_t slcun = 0;
  bool slcop = false;
  bool kpslc = true;
  bool delnewslc = false;  // the new SLC file is deleted at the end of the run
};
qgslc_state& vars();
}  // namespace qgslc

// COMMON newtl, newtc, newti: the Newton switches (defaults set by the main
// program before the settings are read).
namespace newt {
struct newt_state {
  bool nwtask = false;  // ask the user for each step's Newton choice
  bool nwtopt = false;  // the NWT option was chosen
  bool nwtyes = false;  // "NWT = yes ;" is present
  bool nwmeth = false;  // "method = newton"
  char nwtucd = 'c';    // "c": Newton correction added to the shocks, "u": usual shocks
  std::int32_t nwtcad = 2;  // Newton corrections after each Euler step
  std::int32_t nwtext = 4;  // extra corrections after the last step
};
newt_state& vars();
}  // namespace newt

// COMMON niouf, qgaal1, qgaal2, e2wk.
namespace run_counts {
struct run_counts_state {
  std::int32_t nioufl = 0;             // report-file entries of opened files
  fixed_text::text<512> aalfil{};      // automatic-accuracy log
  bool doaal = false;
  std::int32_t e2kun = 0;              // equations work file
  bool e2kop = false;
  bool use2un = false;
};
run_counts_state& vars();
}  // namespace run_counts
