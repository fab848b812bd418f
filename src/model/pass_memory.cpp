// The run's LU nonzero store as the parts of a pass share it
// (pass_memory.h).

#include <algorithm>
#include <string>

#include "base/qgdebg.h"
#include "base/termination_types.h"
#include "lu/lhs_memory.h"
#include "lu/qgmnz.h"
#include "lu/start_sizes.h"
#include "model/pass_memory.h"
#include "tables/memory_sharing.h"
#include "tables/qgrun1.h"
#include "tables/sim_work_arrays.h"
#include "textnum/install_constants.h"
#include "values/range_checks.h"

namespace trov::run_control::pass_memory {

lu_store_sizes first_lu_store_sizes(bool debug71, bool nzshm, std::int32_t stmnz, std::int32_t stmnz1,
                                    std::int32_t stmnz2, const lu_store_sizes& at_least) {
  const std::int32_t n = debug71 ? 10 : 50000;
  lu_store_sizes s{n, n, n};
  if (!nzshm && stmnz > 0) {
    s = {std::max(stmnz, at_least.mmnz), std::max(stmnz1, at_least.mmnz1), std::max(stmnz2, at_least.mmnz2)};
  }
  return s;
}

void allocate_first_lu_store(bool nzshm, const memory_report_fn& report, termination::status_ref st,
                             const lu_store_sizes& at_least) {
  if (qgdebg::is_on(qgdebg::memory_reports)) {
    float rmbyte = 0.0f;
    krhmem("before preliminary allocation of MMNZ,MMNZ1", rmbyte, st);
  }
  const auto& sz = qgstmnz::vars();
  allocate_lu_store(first_lu_store_sizes(qgdebg::is_on(qgdebg::small_first_lu_store), nzshm, sz.stmnz, sz.stmnz1, sz.stmnz2, at_least), report, st);
}

void allocate_lu_store(const lu_store_sizes& s, const memory_report_fn& report, termination::status_ref st) {
  // The allocator's failure comes back here, so that the memory the run
  // asked for is reported before the run stops. What returns inside the
  // context "qgprog_first_lu_store": the stops of allmnz2 of the class
  // alloc_err_id (an LU store it cannot have, or has already); allmnz2
  // returns with the store not allocated. Here the sizes asked for are
  // reported and the run stopped again as an allocation failure, once the
  // context is closed. Every other stop inside ends the run.
  {
    termination_types::error_context first_store(termination_types::context::first_lu_store);
    qgmnz::allmnz2("p", s.mmnz, s.mmnz1, s.mmnz2, st);
  }
  const auto& big = lu_memory::qgnzbg();
  if (!qgmnz::vars().allocated || st.is_error()) {
    memory_report::lu_sizes asked;
    asked.mmnz = s.mmnz, asked.mmnz1 = s.mmnz1, asked.mmnz2 = s.mmnz2;
    asked.mmnzbig = big.mmnzbig, asked.mmnz1big = big.mmnz1big, asked.mmnz2big = big.mmnz2big;
    asked.lhsnzbig = big.lhsnzbig;
    std::string failed = "E-Allocation of the LU store (MMNZ, MMNZ1, MMNZ2) failed";
    if (report) report(asked, failed);
    termination::error_stop("QGPROG", failed, termination::alloc_err_id, 5014);
    return;
  }
  memory_report::lu_sizes now;
  const auto& g = qgmnz::vars();
  now.mmnz = g.mmnz, now.mmnz1 = g.mmnz1, now.mmnz2 = g.mmnz2;
  now.mmnzbig = big.mmnzbig, now.mmnz1big = big.mmnz1big, now.mmnz2big = big.mmnz2big;
  now.lhsnzbig = big.lhsnzbig;
  if (report) report(now, st);
}

// The memory report for the sizes given, with the estimates of the run's
// memory plan.
void memory_report_for(const model_run& r, const loop_state& s, const memory_report::lu_sizes& sizes,
                       termination::status_ref st) {
  const auto& p = qgmemwf::vars();
  memory_report::memory_estimates e;
  e.formulasmem = p.formulasmem;
  e.lusolvememexcmmnz = p.lusolvememexcmmnz;
  e.backsolvemem = p.backsolvemem;
  e.updatemem = p.updatemem;
  e.extrapmem = p.extrapmem;
  e.tmem2 = p.tmem2;
  e.unshareableqgmem1 = p.unshareableqgmem1;
  e.coeffmem = p.coeffmem;
  e.updatedcoeffmem = p.updatedcoeffmem;
  e.variablesmem = p.variablesmem;
  e.dimmvmem = p.dimmvmem;
  e.vnfgamem = p.vnfgamem;
  e.sol1mem = p.sol1mem;
  e.mstsolmem = p.mstsolmem;
  memory_report::run_kind k;
  k.autacc = s.autacc;
  k.nsint = qgrun1::vars().nsint;
  k.pgdsim = s.pgdsim;
  k.svef = s.svef;
  k.use48 = r.sw.use48;
  memory_report::qgtmem(k, sizes, e, st);
}

// The sizes held now and the largest of the run.
memory_report::lu_sizes lu_sizes_now() {
  const auto& g = qgmnz::vars();
  const auto& big = lu_memory::qgnzbg();
  memory_report::lu_sizes z;
  z.mmnz = g.mmnz;
  z.mmnz1 = g.mmnz1;
  z.mmnz2 = g.mmnz2;
  z.mmnzbig = big.mmnzbig;
  z.mmnz1big = big.mmnz1big;
  z.mmnz2big = big.mmnz2big;
  z.lhsnzbig = big.lhsnzbig;
  return z;
}

}  // namespace trov::run_control::pass_memory
