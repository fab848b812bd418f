// Module qgmemwf: whether the run shares memory, and the switches and units
// of the five work files that stand in for arrays kept out of memory.
#pragma once

#include "base/termination.h"

namespace qgmemwf {

struct qgmemwf_state {
  bool nzshm = false;  // the run shares memory ("share_memory ... ;")
  bool csshm = false;  // coefficients share memory too
  // The five work files: switch and unit.
  bool usemstsolwk = false;
  std::int32_t mstsolwkun = 0;
  bool usesol1wk = false;
  std::int32_t sol1wkun = 0;
  bool usemvwk = false;
  std::int32_t mvwkun = 0;
  bool usefgawk = false;
  std::int32_t fgawkun = 0;
  bool usesimwk = false;
  std::int32_t simwkun = 0;
  // Open flags and names (512 characters) of the work files; the CND work
  // file is only named here and opened by the condensation.
  bool fgawkop = false, mvwkop = false, sol1wkop = false, mstsolwkop = false, simwkop = false;
  std::string fgawkfil = std::string(512, ' ');
  std::string mvwkfil = std::string(512, ' ');
  std::string sol1wkfil = std::string(512, ' ');
  std::string mstsolwkfil = std::string(512, ' ');
  std::string simwkfil = std::string(512, ' ');
  std::string cndwkfil = std::string(512, ' ');
  bool iscndwkfil = false;  // the CND work file was made and is to be deleted at the end
  // Memory of the allocated coefficients and of their update arrays, in bytes
  // (psimmod2::csucmemalloc, char_coefficients.h).
  float coeffmemalloc = 0.0f;
  float updatedcoeffmemalloc = 0.0f;
  // Record capacities of the work files (values per record plus the three
  // counters); 0 takes the installation constants "mmrlr", "mmrli", "mmrlch".
  std::int32_t mmrlr = 0;
  std::int32_t mmrli = 0;
  std::int32_t mmrlch = 0;
  // The memory estimate of the run in bytes (diagnostics/memory_estimate.h):
  // qgmem1's total and its split into the parts of a pass, qgmem2's total.
  float tmem1 = 0.0f, tmem2 = 0.0f;
  float coeffmem = 0.0f, updatedcoeffmem = 0.0f, variablesmem = 0.0f;
  float formulasmem = 0.0f, updatemem = 0.0f, submatricesmem = 0.0f;
  float lusolvememexcmmnz = 0.0f, backsolvemem = 0.0f, extrapmem = 0.0f, unshareableqgmem1 = 0.0f;
  float mstsolmem = 0.0f, dimmvmem = 0.0f, vnfgamem = 0.0f, sol1mem = 0.0f;
};

qgmemwf_state& vars();

}  // namespace qgmemwf
