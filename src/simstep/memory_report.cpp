// The memory report (qgtmem) and the LU size guard (qgtzz1).

#include "simstep/memory_report.h"

#include <algorithm>
#include <string>

#include "base/fortran_format.h"
#include "base/kr_callinfo.h"
#include "base/kr_output.h"
#include "base/m_str_ops.h"
#include "base/qgdebg.h"
#include "tables/char_coefficients.h"
#include "tables/memory_sharing.h"
#include "textnum/install_constants.h"

namespace memory_report {
namespace {

// Turns byte estimates and the sizes of the LU arrays into one figure in megabytes, prints it with
// optional detail, and separately stops a step whose value array is shorter than its row-index
// array. qgtmem works out two totals, one with each array held on its own and one with shared
// memory, and prints the one that the sharing switches select. Those switches and the coefficient
// allocations come from the shared state of qgmemwf, the latter read only after csucmemalloc has
// run. An error status found on entry is set aside during the report and put back as the last act.
constexpr std::string_view tag_mem = "QGTMEM";
constexpr std::string_view tag_zz1 = "QGTZZ1";
constexpr float mb = 1.0f / 1048576.0f;  // 2^-20

using kr_output::out;

// Blanks alone, or an empty text, give an empty string. Past that test a non-blank surely exists,
// so the length b - a + 1 is at least 1.
std::string trim(std::string s) {
  const auto a = s.find_first_not_of(' ');
  if (a == std::string::npos) return {};
  const auto b = s.find_last_not_of(' ');
  return s.substr(a, b - a + 1);
}
// Leading blanks stay: 12.3 written in F10.1 keeps its six, which pad the number inside the
// sentence.
std::string trim_right(std::string s) {
  const auto b = s.find_last_not_of(' ');
  return b == std::string::npos ? std::string{} : s.substr(0, b + 1);
}

// Ten asterisks, Fortran's mark for a field that is too narrow, appear when the formatter returns
// no value.
std::string f10_1(float v) { return ffmt::format_real(v, "F10.1").value_or("**********"); }
using kr_output::real_num;

}  // namespace

std::string total_text(float megabytes) {
  return trim(ffmt::format_real(megabytes, megabytes < 10000.0f ? "F10.2" : "F10.1").value_or("**********"));
}

void qgtmem(const run_kind& run, const lu_sizes& sizes, const memory_estimates& e, termination::status_ref errmes) {
  kr_callinfo::guard g(tag_mem);
  const bool pending = errmes.is_error();
  // The text is copied before the status is cleared. The calls below then start from an empty
  // status instead of meeting the old error.
  const std::string kept(errmes.view());
  if (pending) errmes.set("");

  // Both element sizes start at 4 bytes, which is what counts if krbnf1 leaves them alone.
  std::int32_t chprl = 4, chpi = 4;
  krbnf1("chprl", chprl, errmes);
  krbnf1("chpi", chpi, errmes);
  // Megabytes per real and per integer: at 4 bytes each, 262144 elements make exactly 1 MB.
  const float r = static_cast<float>(chprl) * mb, i = static_cast<float>(chpi) * mb;
  const auto& w = qgmemwf::vars();

  // With nzshm on, the largest sizes of the run are counted instead of the current ones. The same
  // choice is made again below as integers, for the message text.
  const float a = static_cast<float>(w.nzshm ? sizes.mmnzbig : sizes.mmnz);
  const float a1 = static_cast<float>(w.nzshm ? sizes.mmnz1big : sizes.mmnz1);
  const float a2 = static_cast<float>(w.nzshm ? sizes.mmnz2big : sizes.mmnz2);
  const std::int32_t ia = w.nzshm ? sizes.mmnzbig : sizes.mmnz;
  const std::int32_t ia1 = w.nzshm ? sizes.mmnz1big : sizes.mmnz1;
  const std::int32_t ia2 = w.nzshm ? sizes.mmnz2big : sizes.mmnz2;

  // MMNZ1 counts reals, MMNZ and MMNZ2 count integers. With 4-byte elements and all three at
  // 1048576, m is 4 + 8 = 12 MB.
  const float m = a1 * r + (a + a2) * i;
  float ma = m, mbv = 0, ms = m;
  // MA48 has two sets of arrays, ma and mbv. Under sharing the larger of them counts, not their
  // sum.
  if (run.use48) {
    mbv = a * r + (a1 + static_cast<float>(sizes.lhsnzbig)) * i;
    ms = std::max(ma, mbv);
  }
  const float l0 = e.lusolvememexcmmnz * mb;
  const float ln = l0 + m, ls = l0 + ms;
  const float luse = w.nzshm ? ls : ln;

  // Sharing counts only if every switch that matters for this kind of run is on; one that is off
  // makes the report fall back to the unshared sum.
  bool s = w.nzshm && w.csshm;
  if (run.pgdsim) s = s && w.usesol1wk && w.usemstsolwk;
  if (run.autacc || run.nsint > 1) s = s && w.usemvwk && w.usefgawk;

  float tno = 0, gq = 0;
  if (run.pgdsim) {
    tno = (e.tmem2 + e.unshareableqgmem1 + e.coeffmem + e.updatedcoeffmem + e.variablesmem + e.dimmvmem +
           e.vnfgamem + e.sol1mem + e.mstsolmem) * mb + ln;
    // The unshareable part stays outside the maximum because it is held whatever else is in use.
    // With ls 50, a largest other stage of 80 and 5 unshareable, gq is 85.
    gq = std::max(ls, std::max({e.formulasmem, e.backsolvemem, e.updatemem, e.extrapmem}) * mb) +
         e.unshareableqgmem1 * mb;
  } else if (run.svef) {
    tno = (e.tmem2 + e.unshareableqgmem1 + e.coeffmem + e.dimmvmem + e.vnfgamem + e.sol1mem + e.mstsolmem) * mb + ln;
    gq = std::max(ls, e.formulasmem * mb) + e.unshareableqgmem1 * mb;
  } else {
    // With neither a simulation nor an Equations file the LU arrays are left out and gq stays 0.
    tno = (e.unshareableqgmem1 + e.tmem2 + e.coeffmem) * mb;
  }
  const float tshare = e.tmem2 * mb + gq;
  const float total = s ? tshare : tno;

  // The wording follows nzshm alone: largest sizes make the figure an estimate, current sizes make
  // it what is in use now.
  out(std::string(w.nzshm ? "\\\\n Total memory estimate for all arrays is approximately "
                          : "\\\\n Total memory currently used for all arrays is approximately ") +
      total_text(total) + " megabytes.");
  if (run.pgdsim || run.svef) {
    // Sizes of 1, the defaults of lu_sizes, are taken to mean that the arrays were not allocated.
    if (ia == 1 && ia1 == 1 && ia2 == 1) {
      out(" [This does NOT include memory related to MMNZ, MMNZ1 and MMNZ2. The\\\\n  associated arrays are not allocated.]");
    } else {
      out(" [This includes memory relating to current values: \\\\b   MMNZ=" + std::to_string(ia) +
          ", MMNZ1=" + std::to_string(ia1) + " and MMNZ2=" + std::to_string(std::max(0, ia2)) + ".]");
    }
  }
  out(" [Add about 5-10 megabytes for the memory used by the code.]");
  if (s) out(" [If memory sharing was not being used, this would be approx " + total_text(tno) + " megabytes.]");

  if (qgdebg::is_on(qgdebg::memory_estimates) || pending) {
    out(" [FormulasMem=" + real_num(e.formulasmem * mb) + " MB, LUSolveMemExcMMNZ=" + real_num(l0) + " MB.]");
    out(" [BacksolveMem=" + real_num(e.backsolvemem * mb) + " MB, UpdateMem=" + real_num(e.updatemem * mb) + " MB.]");
    out(" [ExtrapMem=" + real_num(e.extrapmem * mb) + " MB.]");
    if (run.use48) out(" [LHSNZBIG=" + std::to_string(sizes.lhsnzbig) + ".]");
    out(" In megabytes, LUSolveMemUse_RMB = " + real_num(luse));
    out(" In megabytes, TmemUseIfShare_RMB = " + real_num(tshare));
    out(" In megabytes, QGMem1UseIfShare_RMB= " + real_num(gq));
    if (run.use48) {
      out(" In megabytes, LUSolveMemUseIfShare_RMB = " + real_num(ls) + ",\\\\n               LUSolveMemUseNoShare_RMB = " +
          real_num(ln));
      out(" In megabytes, MA48AMMNZMemUseIfShare_RMB= " + real_num(ma) + "\\\\n               MA48BMMNZMemUseIfShare_RMB= " +
          real_num(mbv));
      out(" In megabytes, MMNZMemUseIfShare_RMB = " + real_num(ms) + ",\\\\n               MMNZMemUseNoShare_RMB = " +
          real_num(m) + "\\\\n");
    }
    if (s) {
      // The sum is raised by a tenth, so 50 MB is reported as 55; results up to 0.1 MB are not
      // printed.
      const float wk = ((e.vnfgamem + e.dimmvmem + e.sol1mem + e.mstsolmem + e.coeffmem) * mb + ms) * 1.1f;
      if (wk > 0.1f) out(" [Total size of work files used to share memory is about " + trim(f10_1(wk)) + " MB.]");
    }
  }

  psimmod2::csucmemalloc(errmes);
  const auto& w2 = qgmemwf::vars();
  out(" [Total memory currently allocated for Coefficients and Updated\\\\n  Coefficients is about " +
      trim_right(f10_1(w2.coeffmemalloc * mb)) + " and " + trim_right(f10_1(w2.updatedcoeffmemalloc * mb)) +
      " MB respectively.]");
  // Putting the old text back overwrites whatever the calls above left in the status, so the first
  // error is the one that survives.
  if (pending) errmes.set(kept);
}

// Equal sizes pass: 100 against 100 returns silently, while an mmnz1 of 99 prints both numbers and
// stops as a program error.
void qgtzz1(std::string_view, std::int32_t mmnz1, std::int32_t mmnz, bool, termination::status_ref errmes) {
  kr_callinfo::guard g(tag_zz1);
  if (mmnz1 >= mmnz) return;
  out(" %% MMNZ1 should be at least as large as MMNZ.  But MMNZ=" + std::to_string(mmnz) +
      " and MMNZ1=" + std::to_string(mmnz1) + ".");
  termination::status_stop(tag_zz1, "E-MMNZ1 less than MMNZ", termination::prog_err_id, errmes);
}

}  // namespace memory_report
