// Automatic accuracy: subinterval verdicts and lengths, movement of results.
#include "multistep/automatic_accuracy.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "base/fixed_text.h"
#include "base/kr_callinfo.h"
#include "base/kr_output.h"
#include "base/m_str.h"
#include "base/message_text.h"
#include "base/qgdebg.h"
#include "fileio/fio.h"
#include "multistep/pass_combination.h"
#include "runfiles/run_counts.h"
#include "startup/clocks.h"
#include "startup/file_close.h"
#include "startup/file_open.h"
#include "startup/unit_pool.h"
#include "textnum/install_constants.h"

namespace automatic_accuracy {

namespace {

constexpr std::string_view acok_tag = "QGACOK";
constexpr std::string_view smv_tag = "QGSMV";
constexpr std::string_view crmv_tag = "QGCRMV";
constexpr std::string_view wmve_tag = "QGWMVE";

// The single-precision constants of the rules, widened as they act.
constexpr double grow_path = static_cast<double>(1.2f);
constexpr double shrink_plain = static_cast<double>(0.6f);
constexpr double grow_full = static_cast<double>(1.02f);
// A subinterval whose end reaches this fraction counts as the last one, so a sum that rounding
// leaves slightly under 1 still qualifies.
constexpr double last_threshold = static_cast<double>(0.999995f);

using kr_output::num;
using kr_output::real_num;
std::string real8(double v) { return std::string(fixed_text::trim(m_str::str_from_re8(v).view())); }
using message_text::say;

// Trailing blanks are ignored, so a blank-padded method name still matches.
bool is_path(std::string_view method) { return fixed_text::trim_right(method) == "path"; }

// Positions the Extrapolation Accuracy file before the lines of the
// subinterval being redone. False after a stop.
bool back_up_xac(const acok_args& a, termination::status_ref errmes) {
  // The scan runs from the top of the file and counts lines that hold the mark. Subinterval 1 goes
  // back to the first "Method." line, and subinterval 3 to the third line with the subinterval
  // heading.
  fio::rewind(a.slxun);
  const std::string_view mark = a.ksint == 1 ? "Method." : " for SUBINTERVAL number ";
  std::int32_t seen = 0;
  const std::int32_t wanted = a.ksint == 1 ? 1 : a.ksint;
  for (;;) {
    std::string line;
    const int ios = fio::read_line(a.slxun, line, 128);
    if (ios == fio::iostat_end) {
      // Reaching the end is an error only when the attempt gave usable results. Otherwise its
      // lines need not be there, and writing can go on from the end.
      if (a.rtsiok) {
        termination::status_stop(acok_tag, "E-Problem backing up on XAC file", termination::user_err_id, errmes);
        return false;
      }
      fio::backspace(a.slxun);
      return true;
    }
    if (ios != 0) {
      termination::read_stop(acok_tag, ios, a.slxun, errmes);
      return false;
    }
    if (line.find(mark) != std::string::npos && ++seen == wanted) {
      // The matching line has just been read, so one step back puts the next write at that line
      // and not after it.
      fio::backspace(a.slxun);
      return true;
    }
  }
}

// Appends the line of an accepted subinterval to the automatic-accuracy log.
void log_line(const acok_args& a, double sidone, termination::status_ref errmes) {
  std::int32_t unit = 0;
  std::string desc = "AA1UN";
  kruni2("new", unit, desc, errmes);
  if (errmes.is_error()) return;
  bool ok = false;
  opflpn(unit, fixed_text::trim_right(run_counts::vars().aalfil.view()), "wro", "formatted", ok, errmes);
  if (!ok) {
    // The unit goes back to the pool before the stop, since no file is attached to it.
    krunit("end", unit, errmes);
    termination::status_stop(acok_tag, "E-Could not open AAL file", termination::user_err_id, errmes);
    return;
  }
  if (fio::seek_end(unit) != 0) {
    termination::status_stop(acok_tag, "E-Could not go to end of AAL file", termination::user_err_id, errmes);
    return;
  }
  std::string time(20, ' ');
  krtime(time, errmes);
  fio::write_line(unit, " Subinterval " + num(a.ksint) + ". Completed " + real_num(static_cast<float>(100.0 * sidone)) +
                            " percent. " + std::string(fixed_text::trim(time)));
  clseq(unit, "keep", errmes);
  krunit("end", unit, errmes);
}

}  // namespace

// Sums the chosen histograms, where entry f counts the components that agree to f figures. With
// machf 6, accfig 4 and counts 1,0,1,0,3,2,3 the total is 10, of which 3+2+3 = 8 are good, giving
// 80 percent.
float percent_accurate(char acctst, std::int32_t accfig, std::int32_t machf, std::span<const std::int32_t> dnpfig,
                       std::span<const std::int32_t> vnpfig) {
  if (machf < 0 || (acctst != 'd' && acctst != 's' && acctst != 'b')) return 100.0f;
  std::int64_t total = 0, good = 0;
  const auto add = [&](std::span<const std::int32_t> h) {
    // Both limits matter: counts above machf are left out, and a histogram shorter than machf+1 is
    // not read past its end.
    for (std::int32_t f = 0; f <= machf && static_cast<std::size_t>(f) < h.size(); ++f) {
      total += h[static_cast<std::size_t>(f)];
      if (f >= accfig) good += h[static_cast<std::size_t>(f)];
    }
  };
  if (acctst == 'd' || acctst == 'b') add(dnpfig);
  if (acctst == 's' || acctst == 'b') add(vnpfig);
  if (total < 1) return 100.0f;
  return static_cast<float>(good) * 100.0f / static_cast<float>(total);
}

// Works in two stages: first the verdict, with the growth factor for the next length, then either
// the shortened redo or the advance of sidone and sitot. On entry sitot must be the end of the
// subinterval just attempted, because acceptance copies it into sidone.
void qgacok(const acok_args& a, acok_state& s, termination::status_ref errmes) {
  kr_callinfo::guard guard(acok_tag);
  s.accstp = false;
  // Kept before silen changes, as the later tests and messages need the length of this attempt.
  // Single precision makes a length that was raised to minsil compare equal to minsil again.
  const float entry_length = static_cast<float>(s.silen);
  const bool path = is_path(a.method);
  float pcok = 100.0f;
  bool accept = false;
  // The path method brings its own verdict in accok. No percentage is worked out, and an accepted
  // length grows by the fixed factor.
  if (path) {
    accept = s.accok;
    if (accept) s.silen = grow_path * s.silen;
  } else if (!a.rtsiok) {
    s.accok = false;
  } else {
    std::int32_t machf = 0;
    krbnf1("machf", machf, errmes);
    pcok = percent_accurate(a.acctst, a.accfig, machf, a.dnpfig, a.vnpfig);
    const char* const deemed = " [This subinterval deemed not sufficiently accurate (command line).]";
    // The forced failure is spent after one use. Without failsi_done the redo of the same
    // subinterval, which keeps its number, would be rejected again. The attempt number tested next
    // needs no such flag, because redone attempts are counted in it.
    if (a.failsi_set && a.ksint == a.failsi && !s.failsi_done) {
      if (pcok >= a.accpc) say(deemed);
      s.failsi_done = true;
    } else if (a.failsia_set && pcok >= a.accpc && a.ksinta == a.failsia) {
      say(deemed);
    } else if (pcok < a.accpc) {
      // fails
    } else if (a.faillast_set && !s.faillast_done && s.sidone + s.silen >= last_threshold) {
      say(" [This subinterval (would have been the last) deemed\\\\n  not sufficiently accurate (command line).]");
      s.faillast_done = true;
    } else {
      accept = true;
    }
    s.accok = accept;
    if (accept) {
      say("\\\\n Accuracy for subinterval " + num(a.ksint) + " is sufficient - accuracy was " + real_num(pcok) +
          " percent.");
      // With accpc 80 and pcok 90 the plain rule gives 1 + 10/100 = 1.10 and the faster one 1 +
      // 2*10/80 = 1.25. Growth is capped at 2. The NaN test covers 0/0, when accpc and pcok are
      // both zero, since NaN would slip through the comparison.
      float g = qgdebg::is_on(qgdebg::faster_length_growth) ? 1.0f + 2.0f * (pcok - a.accpc) / a.accpc : 1.0f + (pcok - a.accpc) / 100.0f;
      if (g > 2.0f || std::isnan(g)) g = 2.0f;
      s.silen = static_cast<double>(g) * s.silen;
      // When 100 percent is required, pcok can only equal accpc and the factor above is exactly 1.
      // This small extra growth keeps the length from being stuck.
      if (a.accpc == 100.0f) s.silen = grow_full * s.silen;
    }
  }

  if (!accept) {
    const std::string insufficient =
        "\\\\n Accuracy for subinterval " + num(a.ksint) + " not sufficient - accuracy was " + real_num(pcok) + " percent.";
    const std::string completed =
        " [Have completed about " + real_num(static_cast<float>(100.0 * s.sidone)) + " percent of the simulation.]";
    // A length already at the minimum cannot be shortened, so minsfl decides between stopping and
    // accepting.
    if (entry_length <= a.minsil) {
      if (a.minsfl == 's') {
        if (a.rtsiok) say(insufficient);
        say(completed);
        say("\\\\n %% Stopping since this subinterval not ok yet it has\\\\n  minimum allowed length.\\\\n  (Does this "
            "simulation really have a solution?)");
        // Only the flag is set here and the lengths stay as they are. qgcrmv turns it into the
        // actual stop, after reporting the components that moved too fast.
        s.accstp = true;
        return;
      }
      if (a.minsfl != 'c') {
        termination::status_stop(acok_tag, "E-Unexpected MINSFL", termination::prog_err_id, errmes);
        return;
      }
      // Control falls through to the acceptance steps below with silen unchanged. The message is
      // given only if another subinterval of this length still fits.
      s.accok = true;
      if (s.sitot + s.silen <= 1.0) {
        say(" Accepting these results (even though this interval not really successful)\\\\n  since this subinterval "
            "had minumum allowed length.\\\\n [Keeping subinterval length at " +
            real8(s.silen) + " (minimum allowed).]");
      }
    } else {
      if (!a.rtsiok || path) {
        s.silen = shrink_plain * s.silen;
      } else {
        // The shortfall sets the cut, but never to less than 1/2.5 of the length. With accpc 80,
        // pcok 60 gives 0.75/1.5 = 0.5 of the length; pcok 20 would give about 0.17, so 0.4 is
        // used.
        s.silen = std::max(s.silen / 2.5, static_cast<double>(pcok / a.accpc) * s.silen / 1.5);
      }
      s.silen = std::max(s.silen, static_cast<double>(a.minsil));
      const bool fell = s.silen < entry_length;
      if (a.rtsiok && !path) say(insufficient);
      if (fell) say(" Reducing subinterval length from " + real_num(entry_length) + " to " + real8(s.silen) + ".");
      say(completed);
      // sidone is not advanced, so the redo starts from the same point with a nearer end.
      s.sitot = s.sidone + s.silen;
      if (!path) {
        // pndsol holds the results as of the last accepted subinterval. Copying them back removes
        // what the rejected attempt added.
        for (std::int32_t c = 0; c < a.tbcol; ++c) a.endsol[static_cast<std::size_t>(c)] = a.pndsol[static_cast<std::size_t>(c)];
      }
      if (a.slxop && !qgdebg::is_on(qgdebg::no_accuracy_file_backup) && !path) {
        if (!back_up_xac(a, errmes)) return;
        if (fell) {
          kr_output::kr_to_out("f", a.slxun, " [Next subinterval was redone. Subinterval length reduced to ",
                               real8(s.silen), ".]\\\\n");
        }
      }
      s.accok = false;
      return;
    }
  }

  // Accepted.
  s.sidone = s.sitot;
  if (s.sidone < 1.0) {
    say(" (Now have completed an interval of length " + real8(s.sidone) + ",\\\\n  which means about " +
        real_num(static_cast<float>(100.0 * s.sidone)) + " percent of the simulation is done.)");
  } else {
    say(" (Now have completed the whole simulation.)");
  }
  if (run_counts::vars().doaal) {
    log_line(a, s.sidone, errmes);
    if (errmes.is_error()) return;
  }
  if (s.sidone < 1.0) {
    s.sitot = s.sidone + s.silen;
    // The last subinterval is cut to end exactly at 1. With sidone 0.9 and silen 0.25 the sum 1.15
    // becomes 1 and silen becomes about 0.1.
    if (s.sitot > 1.0) {
      s.sitot = 1.0;
      s.silen = 1.0 - s.sidone;
      say(" Subinterval length set at " + real8(s.silen) + " (hopefully the last subinterval).");
    } else if (s.silen > entry_length) {
      say(" Increasing subinterval length from " + real_num(entry_length) + " to " + real8(s.silen) + ".");
    }
    // The accepted results become the new restore point, through qgceps when pnsop is set and
    // otherwise by a copy in memory. After the last subinterval no redo can follow, so nothing is
    // saved.
    if (!path) {
      if (a.pnsop) {
        pass_combination::qgceps(a.mbncol, a.pndsol, a.ensun, a.pnsun, a.ensop, a.pnsop, a.tbcol, a.nsubto, true, true,
                                 a.ksint, errmes);
      } else {
        for (std::int32_t c = 0; c < a.tbcol; ++c) a.pndsol[static_cast<std::size_t>(c)] = a.endsol[static_cast<std::size_t>(c)];
      }
    }
  }
}

void qgsmv(std::int32_t tbcol, std::span<const float> fulsol, const movement& mv, double silen, std::int32_t nstep,
           std::int32_t kstep, std::int32_t kmstsl, std::int32_t ksint, termination::status_ref errmes) {
  kr_callinfo::guard guard(smv_tag);
  (void)errmes;
  // The length of one step. With silen 0.5 and 4 steps it is 0.125, so a change of 2.5 is a
  // movement of 20 per unit length.
  const float c = static_cast<float>(silen / nstep);
  // The first step of the first calculation starts the figures afresh, which also discards those
  // of a rejected attempt. mvsint is cleared only in subinterval 1, so that earlier reports last
  // until qgwmve.
  const bool first = kstep == 1 && kmstsl == 1;
  // Length already averaged: earlier steps of this calculation plus a whole silen for each earlier
  // calculation. For step 3 of 4 in calculation 2 with silen 0.5 it is (0.5 + 1) * 0.5 = 0.75.
  const double covered = (static_cast<double>(kstep - 1) / nstep + (kmstsl - 1)) * silen;
  for (std::int32_t i = 0; i < tbcol; ++i) {
    const auto k = static_cast<std::size_t>(i);
    const float m = std::fabs(fulsol[k] / c);
    if (first) {
      mv.mvmaxc[k] = m;
      mv.mvmeac[k] = m;
      mv.mvxtpc[k] = ' ';
      if (ksint == 1) mv.mvsint[k] = 0;
    } else {
      mv.mvmaxc[k] = std::max(mv.mvmaxc[k], m);
      mv.mvmeac[k] = static_cast<float>((static_cast<double>(m) * c + mv.mvmeac[k] * covered) / (covered + c));
    }
  }
}

// sidone and silen must describe the subinterval just attempted, as they weight the averages;
// qgacok moves its own state on to the next one.
void qgcrmv(bool autacc, bool accok, bool accstp, std::int32_t ksint, double sidone, double silen,
            const result_columns::tables& t, std::int32_t tbcol, const movement& mv, termination::status_ref errmes) {
  kr_callinfo::guard guard(crmv_tag);
  constexpr float fast = 20.0f;
  // There is no earlier average to compare with, so the first mean simply becomes the baseline. A
  // redo of subinterval 1 overwrites it.
  if (ksint == 1) {
    for (std::int32_t i = 0; i < tbcol; ++i) mv.mvmeap[static_cast<std::size_t>(i)] = mv.mvmeac[static_cast<std::size_t>(i)];
  } else if (!autacc || accok || accstp) {
    std::int32_t var = 1, first_col = 1;
    for (std::int32_t i = 1; i <= tbcol; ++i) {
      const auto k = static_cast<std::size_t>(i - 1);
      // The mark must be set after the steps and before this call, because qgsmv blanks it at the
      // first step.
      if (mv.mvxtpc[k] != 'b' || !(mv.mvmaxc[k] > fast * mv.mvmeap[k])) continue;
      // Columns are visited in ascending order, so the walk only moves forward. With column counts
      // 3, 0, 2, column 4 passes the empty second variable and is component 1 of variable 3.
      while (var <= t.numbvc && i >= first_col + t.bvcncp[static_cast<std::size_t>(var - 1)]) {
        first_col += t.bvcncp[static_cast<std::size_t>(var - 1)];
        ++var;
      }
      if (var > t.numbvc) {
        termination::status_stop(crmv_tag, "E-I,BVC problem", termination::prog_err_id, errmes);
        return;
      }
      say(" %%Convergence problem with " + result_columns::label(t, var, i - first_col + 1, errmes) + ".");
      say("  [This subinterval moved by " + real_num(mv.mvmaxc[k]) + ". Previous average is " + real_num(mv.mvmeap[k]) +
          ".]");
      mv.mvsint[k] = ksint;
    }
    for (std::int32_t i = 0; i < tbcol; ++i) {
      const auto k = static_cast<std::size_t>(i);
      // Mean weighted by length, updated only after the comparisons above have used the old value.
      // Averages 4 over 0.5 and 10 over 0.25 give (2 + 2.5)/0.75 = 6.
      mv.mvmeap[k] = static_cast<float>((mv.mvmeap[k] * sidone + mv.mvmeac[k] * silen) / (sidone + silen));
    }
  }
  if (autacc && accstp) {
    termination::status_stop(crmv_tag, "E-Insufficient accuracy", termination::user_err_id, errmes);
  }
}

void qgwmve(const result_columns::tables& t, std::int32_t tbcol, std::span<const std::int32_t> mvsint,
            termination::status_ref errmes) {
  kr_callinfo::guard guard(wmve_tag);
  bool any = false;
  std::int32_t var = 1, first_col = 1;
  for (std::int32_t i = 1; i <= tbcol; ++i) {
    // Holds the latest subinterval in which the column was reported, since qgcrmv overwrites
    // earlier ones; zero means no report.
    const std::int32_t si = mvsint[static_cast<std::size_t>(i - 1)];
    if (si <= 0) continue;
    while (var <= t.numbvc && i >= first_col + t.bvcncp[static_cast<std::size_t>(var - 1)]) {
      first_col += t.bvcncp[static_cast<std::size_t>(var - 1)];
      ++var;
    }
    if (var > t.numbvc) {
      termination::status_stop(wmve_tag, "E-I,BVC problem", termination::prog_err_id, errmes);
      return;
    }
    if (!any) {
      say("%%WARNING. One or more convergence problems have been reported;\\\\n search for '%%Convergence problem' "
          "in your log file to see them.");
      termination::krwrn("in", 1, "convergence");
      any = true;
    }
    // The label gets a status of its own, so nothing it sets there reaches errmes and the summary
    // continues.
    std::string st(termination::status_width, ' ');
    say(" %% " + result_columns::label(t, var, i - first_col + 1, st) + " in subinterval number " + num(si) + ".");
  }
  if (any) errmes.set("W-Convergence problems");
}

}  // namespace automatic_accuracy
