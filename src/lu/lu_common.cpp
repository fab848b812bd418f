// The statistics of the MA48 analysis and factorisation and the trace hooks of
// the block solve, the default controls (ma48i), the machine constants (fd05a,
// fd05ad), the one-thread guard of the BLAS and the per-block times of the LU
// debug switches.

#include "lu/lu_common.h"

#include <cblas.h>

#include <iostream>
#include <limits>
#include <mutex>

#include "base/fortran_format.h"
#include "base/kr_output.h"
#include "base/qgdebg.h"
#include "base/run_state.h"
#include "base/stop.h"

namespace {
qgma48a1 g_a1;
qgma48a2 g_a2;
qgma48b1 g_b1;
x0impd g_x0;
x0impdr g_x0r;
const bool registered = run_state::add_reset([] {
  g_a1 = qgma48a1{};
  g_a2 = qgma48a2{};
  g_b1 = qgma48b1{};
  g_x0 = x0impd{};
  g_x0r = x0impdr{};
});

// The "( ' INUM =', I3, ' OUT OF RANGE IN ...' )" line, then a plain stop
// (failure status: a plain stop that ends a run early is never a success).
[[noreturn]] void inum_stop(std::int32_t inum, const char* name) {
  const std::string f = *ffmt::format_int(inum, "I3");
  std::cout << " INUM =" << f << " OUT OF RANGE IN " << name << ". EXECUTION TERMINATED.\n";
  termination::end_process(1);
}
}  // namespace

void lu::out_t(const m_str::str& s) { kr_output::kr_to_out_1("t", 0, s); }

namespace {
// The guards of all threads together: the first to begin keeps the count of
// the BLAS threads and the last to end restores it.
std::mutex g_blas_guards;
int g_blas_guarding = 0;
int g_blas_saved = 1;
}  // namespace

lu::blas_one_thread::blas_one_thread() {
  const std::lock_guard<std::mutex> hold(g_blas_guards);
  if (g_blas_guarding++ > 0) return;
  g_blas_saved = openblas_get_num_threads();
  if (g_blas_saved != 1) openblas_set_num_threads(1);
}
lu::blas_one_thread::~blas_one_thread() {
  const std::lock_guard<std::mutex> hold(g_blas_guards);
  if (--g_blas_guarding > 0) return;
  if (g_blas_saved != 1) openblas_set_num_threads(g_blas_saved);
}

qgma48a1& qgma48a1_vars() { return g_a1; }
qgma48a2& qgma48a2_vars() { return g_a2; }
qgma48b1& qgma48b1_vars() { return g_b1; }
x0impd& x0impd_vars() { return g_x0; }
x0impdr& x0impdr_vars() { return g_x0r; }

void ma48i(float* cntl, std::int32_t* icntl) {
  cntl[0] = qgdebg::is_on(qgdebg::pivot_threshold_half) ? 0.5f : 0.4f;
  cntl[1] = 0.1f;
  cntl[2] = 0.0f;
  cntl[3] = 0.0f;
  cntl[4] = 0.05f;
  const std::int32_t d[9] = {0, 0, 0, 3, 256, 1, 1, 0, 10};
  for (int i = 0; i < 9; ++i) icntl[i] = d[i];
}

float fd05a(std::int32_t inum) {
  switch (inum) {
    case 1: return 1.1921E-07f;
    case 2: return 5.96047E-08f;
    case 3: return std::numeric_limits<float>::denorm_min();
    case 4: return 1.1755E-38f;
    case 5: return 3.40281E+38f;
    default: inum_stop(inum, "FD05A");
  }
}

double fd05ad(std::int32_t inum) {
  switch (inum) {
    case 1: return 2.22044604925032E-16;
    case 2: return 1.11022302462517E-16;
    case 3: return std::numeric_limits<double>::denorm_min();
    case 4: return 2.22507385850721E-308;
    case 5: return 1.79769313486231E+308;
    default: inum_stop(inum, "FD05AD");
  }
}

namespace lu {

std::string f122(float v) {
  std::string s = *ffmt::format_real(v, "F12.2");
  s.erase(0, s.find_first_not_of(' '));
  return s;
}

void block_cpu_record::note(std::string_view routine, bool each, bool slowest, float thiscpu, i32 jb, i32 nr) {
  if (each)
    out_t(std::string(routine) + ". Block " + istr(jb) + ", size " + istr(nr) + " (non-triangular). CPU=" +
          f122(thiscpu) + " seconds");
  if (!slowest) return;
  if (thiscpu > largestcpu[0]) {
    largestcpu[1] = largestcpu[0];
    blocknumbercpu[1] = blocknumbercpu[0];
    blocksizecpu[1] = blocksizecpu[0];
    largestcpu[0] = thiscpu;
    blocknumbercpu[0] = jb;
    blocksizecpu[0] = nr;
  } else if (thiscpu > largestcpu[1]) {
    largestcpu[1] = thiscpu;
    blocknumbercpu[1] = jb;
    blocksizecpu[1] = nr;
  }
}

void block_cpu_record::report() const {
  if (largestcpu[0] > 0.0f)
    out_t("Largest CPU is block " + istr(blocknumbercpu[0]) + ", size " + istr(blocksizecpu[0]) +
          " (non-triangular). CPU=" + f122(largestcpu[0]) + " seconds");
  if (largestcpu[1] > 0.0f)
    out_t("2nd largest CPU is block " + istr(blocknumbercpu[1]) + ", size " + istr(blocksizecpu[1]) +
          " (non-triangular). CPU=" + f122(largestcpu[1]) + " seconds");
}

}  // namespace lu
