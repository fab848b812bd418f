// The arithmetic-problem checks around generated calculations (kraprw, kraprw2,
// krapw2, krapw3, krapsc) and the test of the floating-point flags behind them
// (kraprb).

#include "startup/arith_checks.h"

#include <string>

#include "base/fixed_text.h"
#include "base/kr_callinfo.h"
#include "base/kr_output.h"
#include "base/krbas1.h"
#include "startup/krmanref.h"
#include "startup/startup_hooks.h"
#include "textnum/fp_random.h"

namespace {

// Turns raised arithmetic flags into a description and then into a warning or a stop. kraprb reads
// the floating-point flags, and krapw3 adds the integer-overflow flag, counts the problem and
// decides what follows from the fatal setting in the krbas1 variables. kraprw, kraprw2 and krapw2
// are thin entries that fix some of krapw3's arguments. krapsc looks at the flags without clearing
// them, builds a label for the component, and leaves the reporting and clearing to krapw2.
constexpr std::string_view tag_krapw3 = "KRAPW3";
constexpr std::string_view tag_krapw2 = "KRAPW2";
constexpr std::string_view warning_category = "arithmetic problem";

}  // namespace

void kraprb(bool reset, bool& isprob, termination::status_ref prbdsc,
            termination::status_ref errmes) {
  m_ieee::testflag();
  const auto& flags = m_ieee::vars().flags;
  // The order must match the order of the flags, since one index serves both. Flags 0 and 2 raised
  // give "arithmetic overflow, invalid operation".
  static constexpr std::string_view names[3] = {"arithmetic overflow", "division by zero",
                                                "invalid operation"};
  std::string description;
  for (int i = 0; i < 3; ++i) {
    if (!flags[i]) continue;
    if (!description.empty()) description += ", ";
    description += names[i];
  }
  if (description.empty()) {
    isprob = false;
    return;
  }
  isprob = true;
  prbdsc.set(description);
  if (reset) m_ieee::reset_ieee();
}

void krapw3(bool report, std::int32_t axtun, bool whilecompletingupdate, std::int32_t updatecsno,
            std::string_view prbln1, std::string_view prbln2, bool stopiffindandfatal,
            bool& foundonehereandfatal, termination::status_ref errmes) {
  kr_callinfo::guard g(tag_krapw3, 3);
  foundonehereandfatal = false;
  // The longest description fits: the three flag names with their separators take 56 characters,
  // and ", integer overflow" brings that to 74.
  fixed_text::text<78> prbdsc;
  bool isprob = false;
  // Clearing here means the next check sees only flags raised after this one.
  kraprb(true, isprob, prbdsc, errmes);
  if (krbas1::vars().intarithproblem) {
    // The checked integer arithmetic met an overflow earlier in the run; the
    // flag stays set, so every later check reports it again.
    if (isprob) {
      const std::string joined = std::string(prbdsc.trimmed()) + ", integer overflow";
      prbdsc = std::string_view(joined);
    } else {
      prbdsc = std::string_view("integer overflow");
      isprob = true;
    }
  }
  if (!isprob) return;

  auto& state = krbas1::vars();
  state.numberarithmeticproblemsfound += 1;
  // The count includes the present problem, so number 20 is still printed in full and number 21 is
  // the first to take the short way below.
  const std::int32_t n = state.numberarithmeticproblemsfound;
  const bool fatal = state.arithmeticproblemfatal;
  const std::string_view description = prbdsc.trimmed();

  // The short way skips the printing but still calls krwrn and sets errmes, so a caller sees the
  // same status as for a printed warning. A fatal problem never comes through here.
  if (!fatal && n > arith_checks::max_reported_warnings) {
    termination::krwrn("in", 1, warning_category);
    errmes.set(std::string("W-Arithmetic problem - ") + std::string(description));
    return;
  }

  if (fatal) {
    if (report) {
      kr_output::kr_to_out_1("t", 0, "\\\\n    Arithmetic error report\\\\n    -----------------------");
    }
    kr_output::kr_to_out("t", 0, "\\\\n %% Have encountered the following arithmetic problem(s)\\\\n   ",
                         description);
  } else {
    kr_output::kr_to_out(
        "t", 0, "\\\\n %%WARNING. Have encountered the following arithmetic problem(s)\\\\n   ",
        description);
  }
  if (!report) {
    kr_output::kr_to_out("t", 0, " This problem occurred \\\\b ", fixed_text::trim_right(prbln1));
    if (!fixed_text::trim_right(prbln2).empty()) {
      kr_output::kr_to_out("t", 0, " ", fixed_text::trim_right(prbln2));
    }
    krmanref::manreftt("krd9.7.4", "[See section 7.4 of KRD-9 about arithmetic problems.]", errmes);
  }

  if (!fatal) {
    termination::krwrn("in", 1, warning_category);
    errmes.set(std::string("W-Arithmetic problem - ") + std::string(description));
    return;
  }

  // Set before the stop switch is tested, because a caller that passes false learns of the fatal
  // problem from this flag. In that case the routine returns before errmes gets its "E-" text.
  foundonehereandfatal = true;
  if (!stopiffindandfatal) return;
  // The detailed report has to come before error_stop, which ends the run. It is keyed by
  // updatecsno while an update is being completed and by axtun otherwise.
  if (report) {
    if (whilecompletingupdate) {
      startup_hooks::call(startup_hooks::hooks().qgier, "qgier", startup_hooks::ier_completing_update, updatecsno, errmes);
    } else {
      startup_hooks::call(startup_hooks::hooks().qgier, "qgier", startup_hooks::ier_after_calculation, axtun, errmes);
    }
  }
  errmes.set(std::string("E-Arithmetic problem - ") + std::string(description));
  termination::error_stop(tag_krapw3, errmes.view(), termination::user_err_id);
}

void kraprw2(bool report, std::int32_t axtun, bool whilecompletingupdate, std::int32_t updatecsno,
             std::string_view prbln1, std::string_view prbln2, termination::status_ref errmes) {
  bool found = false;
  // The fatal setting doubles as the stop switch, so a fatal problem stops inside krapw3 and found
  // need not be looked at.
  krapw3(report, axtun, whilecompletingupdate, updatecsno, prbln1, prbln2,
         krbas1::vars().arithmeticproblemfatal, found, errmes);
}

void kraprw(std::string_view prbln1, std::string_view prbln2, termination::status_ref errmes) {
  bool found = false;
  // With report false, qgier is not reached, so the zeros for axtun and updatecsno have no effect.
  krapw3(false, 0, false, 0, prbln1, prbln2, krbas1::vars().arithmeticproblemfatal, found,
         errmes);
}

void krapw2(std::string_view prbln1, std::string_view prbln2, bool stopiffindandfatal,
            bool& foundonehereandfatal, termination::status_ref errmes) {
  kr_callinfo::guard g(tag_krapw2, 3);
  krapw3(false, 0, false, 0, prbln1, prbln2, stopiffindandfatal, foundonehereandfatal, errmes);
}

void krapsc(bool stopiffindandfatal, std::int32_t vcno, std::int32_t cmpno,
            std::string_view mesln1, std::string_view mesln2, std::int32_t mmnvc,
            std::int32_t numvc, const krdup1::name_list& vcnam,
            std::span<const std::int32_t> vcnind, std::int32_t dvcstn,
            std::span<const std::int32_t> vcstn, std::int32_t mmnst,
            const krdup1::name_list& stelst, std::span<const std::int32_t> ssz,
            std::span<const std::int32_t> elad, std::int32_t mmel, const krdup1::name_list& stel,
            bool aprres, std::string_view sep, bool addquo, bool& foundonehereandfatal,
            termination::status_ref errmes) {
  foundonehereandfatal = false;
  // Look without clearing: the label is built only when there is a problem.
  fixed_text::text<128> prbdsc;
  bool isprob = false;
  // Only the floating-point flags are tested here. An integer overflow alone does not start a
  // report from this routine, but it is added to the description when one of the flags is raised
  // too. The false argument matters: clearing now would leave krapw2 with nothing to find.
  kraprb(false, isprob, prbdsc, errmes);
  if (!isprob) return;
  fixed_text::text<128> label;
  std::int32_t lchar = 0;
  startup_hooks::call(startup_hooks::hooks().krcta2, "krcta2", vcno, cmpno, mmnvc, numvc, vcnam, vcnind, dvcstn, vcstn, mmnst, stelst, ssz, elad, mmel,
         stel, ",", true, label, lchar, errmes);
  // lchar limits the label to the part krcta2 filled, so the full stop follows it directly and not
  // after the padding.
  const fixed_text::text<128> where =
      std::string(fixed_text::trim_right(mesln2)) + " " +
      std::string(label.view().substr(0, static_cast<std::size_t>(lchar))) + ".";
  krapw2(mesln1, where.view(), stopiffindandfatal, foundonehereandfatal, errmes);
}
