// The factorisation tuning test.
#include "lu/factorization_tuning.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "base/fortran_format.h"
#include "base/qgdebg.h"
#include "base/run_signals.h"
#include "lu/lu_common.h"
#include "lu/ma48.h"
#include "lu/ma48mod.h"
#include "lu/ma50flo.h"
#include "lu/qgmnz.h"

namespace qgsim_kr {

// Times analysis plus factorisation of one saved matrix under different settings and keeps the
// setting with the smallest total. The matrix is copied out of the shared store once, and each try
// copies it back before working in place there. The settings travel through the shared ma50flo
// variables, not through arguments, so they must be set before a try starts. Results come back as
// tick counts and in info. The default clock is steady, so adjusting the system time cannot
// distort a difference, and its nanoseconds match tick_rate.
std::int64_t system_ticks() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

namespace {

// Both counts become float before the division, so fractions survive: 1500000000 ticks give 1.5.
std::string seconds(std::int64_t ticks) {
  return ffmt::list_directed(static_cast<float>(ticks) / static_cast<float>(tick_rate));
}

}  // namespace

// The store must hold at least lhsnz entries. There is no restore after the last try, so on return
// it holds what that try's factorisation left, not the matrix.
void optimize_factorization(std::int32_t lhsnz, float uma28, std::int32_t* info, const std::int32_t* icntl,
                            const float* cntl, termination::status_ref errmes, const tuning_arrays& arr,
                            tick_source ticks) {
  // Paired by index with epscoltxt, which supplies the printed text; change both together.
  static constexpr float testepscol[5] = {0.005f, 0.01f, 0.02f, 0.05f, 0.1f};
  static constexpr const char* epscoltxt[5] = {"0.005", "0.01", "0.02", "0.05", "0.1"};
  static constexpr std::int32_t testdepth[5] = {32, 64, 128, 256, 512};
  auto& st = qgmnz::vars();
  auto& mf = m_ma50flo::vars();
  const auto n = static_cast<std::size_t>(lhsnz);
  // Copies are needed because the analysis and the factorisation work in these same arrays and
  // overwrite the entries.
  const std::vector<std::int32_t> saverow(st.eqrow.begin(), st.eqrow.begin() + static_cast<std::ptrdiff_t>(n));
  const std::vector<std::int32_t> savecol(st.eqcol.begin(), st.eqcol.begin() + static_cast<std::ptrdiff_t>(n));
  const std::vector<float> savecoef(st.eqcoef.begin(), st.eqcoef.begin() + static_cast<std::ptrdiff_t>(n));
  // begin() is taken anew on each call, so this still writes to the right place after the store
  // was reallocated.
  auto restore = [&]() {
    std::copy(saverow.begin(), saverow.end(), st.eqrow.begin());
    std::copy(savecol.begin(), savecol.end(), st.eqcol.begin());
    std::copy(savecoef.begin(), savecoef.end(), st.eqcoef.begin());
    // Cleared before each analysis, so no try starts with the flag left set by the one before it.
    mf.attempt_reuse = false;
  };
  const std::int32_t totrow = arr.totrow;
  float rinfo = 0.0f;
  // The controls of the step's own decomposition: the analysis orders with
  // the run's pivot threshold (the Harwell parameter), the factorisation
  // takes the recommended pivots as they come (threshold 0). With the
  // threshold of the controls as prepared (0.1) the factorisation would
  // refuse recommended pivots the run takes, and time another factorisation
  // than the run's.
  std::array<float, 5> acntl{}, fcntl{};
  std::copy(cntl, cntl + 5, acntl.begin());
  // Copied before either threshold is set, so the two sets differ at index 1 alone: with uma28 =
  // 0.01 the analysis gets 0.01 and the factorisation 0.
  fcntl = acntl;
  acntl[1] = uma28;
  fcntl[1] = 0.0f;
  auto analyse = [&]() {
    std::optional<std::vector<std::int32_t>> lindepj;
    ma48mod::ma48a_clean(totrow, totrow, lhsnz, 1, st.mmnz, st.eqcoef.data(), st.eqrow.data(), st.eqcol.data(),
                         arr.ikeep1.data(), acntl.data(), icntl, info, rinfo, lindepj);
  };
  auto factorise = [&]() {
    // JOB = 1 is the full factorisation; JOB = 2 would go through with the pivots already known.
    std::int32_t job = 1;
    ma48bg(totrow, totrow, lhsnz, job, st.eqcol.data(), arr.ikeep1.data(), fcntl.data(), icntl, arr.simrw.data(),
           arr.iww.data(), info, rinfo, qgdebg::mmdebg, qgdebg::vars().debg.data(), errmes);
  };
  // One try: analysis and factorisation timed; the factorisation again when
  // it had to grow the store. Returns the total ticks.
  auto one_try = [&]() {
    // A signal ends the test between tries and between a try's analysis and
    // its factorisation, outside the times measured.
    run_signals::stop("OPTIMIZE_FACTORIZATION");
    restore();
    const std::int64_t t0 = ticks();
    analyse();
    const std::int64_t t1 = ticks();
    run_signals::stop("OPTIMIZE_FACTORIZATION");
    lu::out_t("    Analysis time      =  " + seconds(t1 - t0));
    // Noted after the analysis, so the comparison below sees only what the factorisation changed.
    const std::int32_t mmnz0 = st.mmnz, mmnz10 = st.mmnz1;
    std::int64_t f0 = ticks();
    factorise();
    std::int64_t f1 = ticks();
    if (st.mmnz != mmnz0 || st.mmnz1 != mmnz10) {
      lu::out_t(" Redoing this value with new mmnz as reallocations were performed");
      restore();
      // The first factorisation overwrote the analysed structure, so it has to be built again.
      // This second analysis is not timed: with 2 s of analysis, 5 s for the factorisation that
      // grew the store and 3 s for the repeat, the total is 5 s.
      analyse();
      f0 = ticks();
      factorise();
      f1 = ticks();
    }
    lu::out_t("    Factorisation time =  " + seconds(f1 - f0));
    lu::out_t("    Total Time         =  " + seconds((t1 - t0) + (f1 - f0)));
    lu::out_t("    Min MMNZ           =  " + lu::istr(info[3]));
    return (t1 - t0) + (f1 - f0);
  };

  lu::out_t("\\\\n\\\\n================ Starting KRLUEpsColFilter test ================\\\\n");
  lu::out_t("    Note it is recommended to run this test with iz1=yes;");
  // Set once for all ten tries; a length raised by one try stays raised for the next.
  st.mmnz = st.mmnz48;
  std::int64_t best = std::numeric_limits<std::int64_t>::max();
  std::int32_t bestfilter = 0;
  for (std::int32_t i = 0; i < 5; ++i) {
    mf.lu_eps_col = testepscol[i];
    lu::out_t(std::string("\\\\n Testing KRLUEpsColFilter value of ") + epscoltxt[i]);
    const std::int64_t total = one_try();
    // Strictly less, so the earlier setting wins a tie: totals 5, 3, 3 choose index 1.
    if (total < best) {
      best = total;
      bestfilter = i;
    }
  }
  // Must come before the depth loop, since the filter is still at the last value tried.
  mf.lu_eps_col = testepscol[bestfilter];
  lu::out_t("\\\\n================ Starting KRLUSearchDepth test ================\\\\n");
  // The depths compete only with each other. Without this reset, depths slower than the best
  // filter try would all lose and recommended would stay 0.
  best = std::numeric_limits<std::int64_t>::max();
  std::int32_t bestdepth = 0, recommended = 0;
  for (std::int32_t i = 0; i < 5; ++i) {
    mf.lu_max_search = testdepth[i];
    lu::out_t("\\\\n Testing KRLUSearchDepth value of " + lu::istr(testdepth[i]));
    const std::int64_t total = one_try();
    if (total < best) {
      best = total;
      bestdepth = i;
      // Taken at once, because the next try overwrites info.
      recommended = info[3];
    }
  }
  lu::out_t("\\\\n Finished all values for testing\\\\n");
  lu::out_t("\\\\n Recommended input settings are:\\\\n");
  lu::out_t(" KRLUSearchDepth  = " + lu::istr(testdepth[bestdepth]) + ";");
  lu::out_t(std::string(" KRLUEpsColFilter = ") + epscoltxt[bestfilter] + ";");
  lu::out_t(" start with mmnz  = " + lu::istr(recommended) + "; ! or larger");
}

}  // namespace qgsim_kr
