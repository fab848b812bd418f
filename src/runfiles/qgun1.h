// COMMON qgun1: the units of the run's main files (each taken from the unit
// pool with its six-character description when the Auxiliary files or the new
// files of the run are opened).
#pragma once

#include <cstdint>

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

