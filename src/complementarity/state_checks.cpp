// The state evaluation of one complementarity (qgcps1): states at two points,
// state changes and the fraction of a step after which they come, the
// accuracy of states, the bound checks, the summaries, the closure and shock
// switch of the accurate run, the CPINFO values and the step-redo decision.

#include "complementarity/state_checks.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "base/fixed_text.h"
#include "base/kr_callinfo.h"
#include "base/kr_output.h"
#include "base/message_text.h"
#include "base/qgdebg.h"
#include "base/run_state.h"
#include "cmdfile/cmf_settings.h"
#include "complementarity/run_state.h"
#include "tables/cplog.h"

namespace complementarity {

namespace {

// Evaluates one complementarity per call of qgcps1, component by component. Each point's values
// become a state through state_of, and the pre and post states then feed the step fraction, the
// accuracy and bound checks, the messages and, for "acc", switch_component. Calls for one moment
// must run from complementarity 1 to numcp, because the first resets the shared counts and the
// last of an "end-step" runs redo_decision over what all of them gathered. The states that "acc"
// stores in cpcst are read back at "end-subint", so "acc" must come earlier.
constexpr std::string_view tag = "QGCPS1";

// Counters kept from one call to the next: state changes of the current
// series of calls, components whose state did not work, bound errors.
struct saved_counts {
  std::int32_t nstch = 0;
  std::int32_t npstdf = 0;
  std::int32_t nbnder = 0;
};
saved_counts g_counts;
const bool g_counts_registered = run_state::add_reset([] { g_counts = saved_counts{}; });

// Single-precision constants of the step-redo decision, widened.
constexpr double f32(float v) { return static_cast<double>(v); }

using kr_output::num;
std::string real(double v) { return kr_output::real_text(static_cast<float>(v)); }
using message_text::say;

// The state of a point from V = X - E: a V exactly at a bound is state 2.
int state_of(char cptp, double v, double l, double u) {
  // With L = 1 and U = 5, a V of 0.5 gives state 1, 1 and 5 give state 2, and 5.1 gives state 3. A
  // complementarity with only a lower bound cannot reach state 3, nor one with only an upper bound
  // state 1.
  switch (cptp) {
    case 'L': return l > v ? 1 : 2;
    case 'U': return u >= v ? 2 : 3;
    default: return l > v ? 1 : (u >= v ? 2 : 3);
  }
}

// The values of one component at one point, in single precision.
struct point_values {
  float x = 0, e = 0, l = 0, u = 0;
  double v = 0;  // X - E formed in single precision
};

// The two bound-difference variables' and the bound variables' column
// letters are read at the component's own position.
std::size_t col(const cp_closure& cl, std::int32_t cvn, std::int32_t k) {
  // The result is a zero-based index into the letters, while cvn and k both count from 1.
  return static_cast<std::size_t>(cl.colbfc[static_cast<std::size_t>(cvn - 1)] + k - 1);
}
std::int32_t& at(std::span<std::int32_t> a, std::int32_t cvn) { return a[static_cast<std::size_t>(cvn - 1)]; }

// The closure and shock switch of the accurate run for component k in
// state s (the state at the end of the approximate run).
bool switch_component(const cp_facts& f, const cp_closure& cl, std::int32_t k, int s, const point_values& pre,
                      const point_values& pst, termination::status_ref errmes) {
  // One component of the dummy variable turns endogenous and exactly one other column turns
  // exogenous with a shock, so the closure keeps its balance. State 2 fixes the expression, and
  // states 1 and 3 fix the variable at its bound. Where the bound is itself an endogenous levels
  // variable, its final level is an outcome of the run, so the bound difference is fixed instead.
  enum class chosen { expression, variable, lower_diff, upper_diff };
  chosen what = chosen::expression;
  if (s == 1) {
    what = f.lblevv && f.lbcvn >= 1 && cl.xnenv[col(cl, f.lbcvn, k)] == 'n' ? chosen::lower_diff : chosen::variable;
  } else if (s == 3) {
    what = f.ublevv && f.ubcvn >= 1 && cl.xnenv[col(cl, f.ubcvn, k)] == 'n' ? chosen::upper_diff : chosen::variable;
  }
  const std::size_t dcol = col(cl, f.cpdcvn, k);
  // The complementarity variable may have more components than the complementarity, so cmpwk1
  // translates element k to the variable's own component number. The other columns use k directly.
  const std::size_t vcol = static_cast<std::size_t>(cl.colbfc[static_cast<std::size_t>(f.cpvcvn - 1)] +
                                                    f.cmpwk1[static_cast<std::size_t>(k - 1)] - 1);
  const std::size_t ecol = col(cl, f.cpecvn, k);
  if (cl.xnenv[dcol] != 'x') {
    return termination::status_stop(tag, "E-Unexpected DPOS value " + std::string(1, cl.xnenv[dcol]),
                                    termination::prog_err_id, errmes);
  }
  // Both columns must still be endogenous, whichever is chosen below. An exogenous one would mean
  // that the closure is not the one the approximate run is meant to have.
  if (cl.xnenv[vcol] != 'n' || cl.xnenv[ecol] != 'n') {
    return termination::status_stop(
        tag, "E-Unexpected VPOS/EPOS value " + std::string(1, cl.xnenv[vcol]) + " " + cl.xnenv[ecol],
        termination::prog_err_id, errmes);
  }
  // The letter and the two counts describe the same fact and must change together, here and again
  // for the chosen column below.
  cl.xnenv[dcol] = 'n';
  --at(cl.excmp, f.cpdcvn);
  ++at(cl.endcmp, f.cpdcvn);
  if (cl.shenv[dcol] == 'y') {
    return termination::status_stop(tag, "E-Expect no shock in approx run to dummy variable", termination::user_err_id,
                                    errmes);
  }
  if (f.ldcvn > 0 && cl.shenv[col(cl, f.ldcvn, k)] == 'y') {
    return termination::status_stop(tag, "E-Expect no shock in approx run to lower-bound-diff",
                                    termination::user_err_id, errmes);
  }
  if (f.udcvn > 0 && cl.shenv[col(cl, f.udcvn, k)] == 'y') {
    return termination::status_stop(tag, "E-Expect no shock in approx run to upper-bound-diff",
                                    termination::user_err_id, errmes);
  }
  std::int32_t cvn = 0;
  std::size_t column = 0;
  float value = 0.0f;
  switch (what) {
    case chosen::expression: {
      cvn = f.cpecvn;
      column = ecol;
      const float t = f.cpepst, e0 = pre.e;
      // A variable that is not of type "p" takes the plain change to the target. Otherwise the
      // shock is a percentage: from 4 to 5 it is 25. Equality is tested first, so that 0 to 0
      // gives no shock instead of a division by zero, and a target of 0 is exactly -100. Only a
      // start at 0 with another target has no percentage and stops.
      if (f.cpeltp != 'p') {
        value = t - e0;
      } else if (e0 == t) {
        value = 0.0f;
      } else if (t == 0.0f) {
        value = -100.0f;
      } else if (e0 != 0.0f) {
        value = static_cast<float>(100.0 * static_cast<double>(t - e0) / static_cast<double>(e0));
      } else {
        return termination::status_stop(tag, "E-Division by zero getting Comp Exp shock", termination::user_err_id,
                                        errmes);
      }
      break;
    }
    case chosen::variable: {
      cvn = f.cpvcvn;
      column = vcol;
      // The target is the bound's level at the end of the approximate run, not its starting level,
      // since the bound may move during the simulation. The start is the variable's pre-simulation
      // level.
      const float t = s == 1 ? pst.l : pst.u, x0 = pre.x;
      if (f.cpvltp != 'p') {
        value = t - x0;
      } else if (t == x0) {
        value = 0.0f;
      } else if (t == 0.0f) {
        value = -100.0f;
      } else if (x0 != 0.0f) {
        // The difference is formed in double precision here but in single precision for the
        // expression above, so sharing one formula could alter the last digits of a shock.
        value = static_cast<float>(100.0 * (static_cast<double>(t) - x0) / x0);
      } else {
        return termination::status_stop(tag, "E-Division by zero getting Comp Var shock", termination::user_err_id,
                                        errmes);
      }
      break;
    }
    case chosen::lower_diff:
      cvn = f.ldcvn;
      column = col(cl, cvn, k);
      // The shock is minus the starting gap between the variable and its bound, so it closes the
      // gap completely: X = 5 and L = 2 give -3. It is an ordinary change, with no percentage
      // form.
      value = pre.l - pre.x;
      break;
    case chosen::upper_diff:
      cvn = f.udcvn;
      column = col(cl, cvn, k);
      value = pre.u - pre.x;
      break;
  }
  // The shock of a column sits after those of the shocked columns before it.
  const auto before = static_cast<std::size_t>(std::count(cl.shenv.begin(), cl.shenv.begin() + column, 'y'));
  // The list grows by one entry, so room must be certain before any letter, count or shock of the
  // chosen column is touched.
  if (static_cast<std::size_t>(cl.tshock) >= cl.shock.size()) {
    return termination::status_stop(tag, "E-No room for the shocks of the accurate run", termination::prog_err_id,
                                    errmes);
  }
  cl.xnenv[column] = 'x';
  cl.shenv[column] = 'y';
  ++at(cl.excmp, cvn);
  --at(cl.endcmp, cvn);
  ++at(cl.shcomp, cvn);
  const auto used = static_cast<std::size_t>(cl.tshock);
  // Shocks are stored in column order without gaps for unshocked columns. If columns 3, 8 and 12
  // are shocked and column 10 joins them, before is 2, the shock of column 12 moves from index 2
  // to 3 and the new one goes to index 2. The copy runs backwards because source and target
  // overlap.
  std::copy_backward(cl.shock.begin() + before, cl.shock.begin() + used, cl.shock.begin() + used + 1);
  cl.shock[before] = value;
  ++cl.tshock;
  return true;
}

// The summary of state changes (states(i,j): pre state i, post state j).
void summary(char cptp, const std::array<std::array<std::int32_t, 3>, 3>& st) {
  const auto s = [&](int i, int j) { return num(st[static_cast<std::size_t>(i - 1)][static_cast<std::size_t>(j - 1)]); };
  // Summing over the pre states gives the number of components that end in state j.
  const auto tot = [&](int j) { return num(st[0][j - 1] + st[1][j - 1] + st[2][j - 1]); };
  const bool changes = cptp == 'L'   ? st[0][1] + st[1][0] > 0
                       : cptp == 'U' ? st[1][2] + st[2][1] > 0
                                     : st[0][1] + st[0][2] + st[1][0] + st[1][2] + st[2][0] + st[2][1] > 0;
  // Without changes the pre and post totals are equal, so one set of figures serves for both.
  if (!changes) {
    say("  [Are no state changes.]");
    const std::string which = cptp == 'L' ? "1 and 2" : cptp == 'U' ? "2 and 3" : "1,2 and 3";
    const std::string values = cptp == 'L'   ? tot(1) + " and " + tot(2)
                               : cptp == 'U' ? tot(2) + " and " + tot(3)
                                             : tot(1) + ", " + tot(2) + " and " + tot(3);
    say("  [Total numbers in pre- and post-sim states " + which + R"( are\\n    )" + values + " respectively.]");
    return;
  }
  const auto pair = [&](int a, int b, int c, int d) {
    say("  [Are " + s(a, b) + " changing from state " + num(a) + " to state " + num(b) + R"(, and\\n        )" +
        s(c, d) + " changing from state " + num(c) + " to state " + num(d) + ".]");
  };
  if (cptp == 'L' || cptp == 'U') {
    const int lo = cptp == 'L' ? 1 : 2, hi = lo + 1;
    pair(lo, hi, hi, lo);
    say("  [Are " + s(lo, lo) + " remaining unchanged in state " + num(lo) + R"(, and\\n       )" + s(hi, hi) +
        " remaining unchanged in state " + num(hi) + ".]");
    say("  [Total numbers in post-sim states " + num(lo) + " and " + num(hi) + R"( are\\n    )" + tot(lo) + " and " +
        tot(hi) + " respectively.]");
    return;
  }
  pair(1, 2, 1, 3);
  pair(2, 1, 2, 3);
  pair(3, 1, 3, 2);
  say(R"(  [Numbers remaining unchanged in states 1,2 and 3 are\\n    )" + s(1, 1) + ", " + s(2, 2) + " and " + s(3, 3) +
      " respectively.]");
  say(R"(  [Total numbers in post-sim states 1,2 and 3 are\\n    )" + tot(1) + ", " + tot(2) + " and " + tot(3) +
      " respectively.]");
}

// The step-redo decision after the last complementarity of an "end-step".
void redo_decision() {
  auto& c2 = cplog2::vars();
  auto& c3 = cplog3::vars();
  double& cpslfr = cpdbl1::vars().cpslfr;
  const double cpslen = cpdbl2::vars().cpslen;
  // This step was itself a redo. It is accepted once some complementarity changed state in it, or
  // when the debug switch says so. Otherwise it stopped short of the change, so cprdos stays set
  // and cprds2 asks for a longer step.
  if (c2.cprdos) {
    if (g_counts.nstch > 0 || qgdebg::is_on(qgdebg::cp_accept_redone_step)) {
      c2.cprdos = false;
      c3.cprds2 = false;
    } else {
      c3.cprds2 = true;
      say(R"(\\n No state change when redoing this step.\\n Will increase step length slightly and redo the step again.)");
    }
    return;
  }
  // Very short steps stand as they are, which keeps the redoing from cutting a step ever finer.
  if (cpslen <= f32(1.0e-5f) || (qgdebg::is_on(qgdebg::cp_short_steps_stand) && cpslen <= f32(1.0e-4f))) return;
  // A change within the last thousandth of the step is not worth a redo. Otherwise the fraction
  // gets a small margin so that the redone step passes the change: 0.4 becomes 0.4001, or 0.4003
  // with the wider margin as well.
  if (cmf_settings::vars().cprsar && cpslfr < f32(0.999f)) {
    c2.cprdos = true;
    c3.cprds2 = false;
    if (!qgdebg::is_on(qgdebg::cp_no_step_margin)) cpslfr += f32(1.0e-4f);
    if (qgdebg::is_on(qgdebg::cp_wider_step_margin)) cpslfr += f32(2.0e-4f);
  }
}

}  // namespace

// Trailing blanks are ignored but case matters, and any other text gives an empty result, which
// the caller must handle.
std::optional<check_action> action_of(std::string_view text) {
  const std::string_view t = fixed_text::trim_right(text);
  if (t == "acc") return check_action::acc;
  if (t == "end-step") return check_action::end_step;
  if (t == "end-subint") return check_action::end_subint;
  if (t == "end") return check_action::end;
  if (t == "rep-states") return check_action::rep_states;
  return std::nullopt;
}

void qgcps1(check_action action, const cp_facts& f, const cp_points& v, const cp_closure& cl, const cp_outputs& o,
            termination::status_ref errmes) {
  kr_callinfo::guard guard(tag);
  using A = check_action;
  auto& c2 = cplog2::vars();
  double& cpslfr = cpdbl1::vars().cpslfr;
  // The first complementarity opens a new series, so the totals start again here and then build up
  // over the calls for the others. Resetting them on every call would lose the findings of earlier
  // complementarities.
  if (f.cpno == 1) {
    g_counts.nstch = 0;
    if (action == A::end_subint || action == A::end) {
      o.cpacpr = false;
      g_counts.npstdf = 0;
      g_counts.nbnder = 0;
    }
    if (action == A::end_step) {
      // During a redo the fraction from the first attempt is kept, since a further redo may still
      // build on it. A fresh step starts at 1.0, meaning no change found yet.
      if (c2.cprdos) {
        cplog3::vars().cprds2 = false;
      } else {
        cpslfr = 1.0;
      }
    }
  }
  const float bactol = f.cpbactol, eactol = f.cpeactol;
  const bool exact = qgdebg::is_on(qgdebg::cp_exact_states);
  // The debug switch makes only the accuracy warnings exact. The closeness test and the bound
  // checks go on using the user's tolerances.
  const float bvctol = exact ? 0.0f : bactol, evctol = exact ? 0.0f : eactol;
  const std::int32_t esize = f.esize;
  const auto ncp = [&](std::int32_t cvn) { return cl.cvcncp[static_cast<std::size_t>(cvn - 1)]; };
  // The loop below indexes these variables by element number, so their sizes must equal esize. The
  // complementarity variable itself only needs to be at least as large, because it is reached
  // through cmpwk1.
  if (ncp(f.cpecvn) != esize || ncp(f.cpdcvn) != esize || (f.ldcvn > 0 && ncp(f.ldcvn) != esize) ||
      (f.udcvn > 0 && ncp(f.udcvn) != esize) || ncp(f.cpvcvn) < esize) {
    termination::status_stop(tag, "E-CVCNCP problem", termination::prog_err_id, errmes);
    return;
  }
  if (action == A::acc) {
    const std::size_t dpos = col(cl, f.cpdcvn, 1);
    // All components are tested before the loop, because switch_component changes the letters as
    // it goes.
    if (std::count(cl.shenv.begin() + dpos, cl.shenv.begin() + dpos + ncp(f.cpdcvn), 'y') > 0) {
      termination::status_stop(tag, "E-Dummy variable was shocked in approx sim", termination::prog_err_id, errmes);
      return;
    }
  }
  const bool islb = f.cptp == 'L' || f.cptp == 'B';
  const bool isub = f.cptp == 'U' || f.cptp == 'B';
  std::array<std::array<std::int32_t, 3>, 3> states{};
  const std::string name(fixed_text::trim_right(f.cpname));
  const bool end_step = action == A::end_step;

  for (std::int32_t k = 1; k <= esize; ++k) {
    const auto i = static_cast<std::size_t>(k - 1);
    const auto values = [&](std::span<const double> x, std::span<const double> e, std::span<const double> l,
                            std::span<const double> u) {
      point_values p;
      p.x = static_cast<float>(x[i]);
      p.e = static_cast<float>(e[i]);
      // A bound of type "s" is one constant for all components. Other bounds come from the array,
      // which is read only if the complementarity has that bound, so an absent bound may have an
      // empty span.
      p.l = f.cplbtp == 's' ? f.cpstlv : islb ? static_cast<float>(l[i]) : 0.0f;
      p.u = f.cpubtp == 's' ? f.cpstuv : isub ? static_cast<float>(u[i]) : 0.0f;
      p.v = static_cast<double>(p.x - p.e);
      return p;
    };
    const point_values pre = values(v.c1pre, v.e1pre, v.lbpre, v.ubpre);
    const std::string args = f.args ? std::string(fixed_text::trim_right(f.args(k))) : std::string();
    const int stpre = state_of(f.cptp, pre.v, pre.l, pre.u);
    // Only the pre point is used for this action, so the post arrays are not touched and nothing
    // is counted.
    if (action == A::rep_states) {
      say(" Complementarity " + name + args + ": Pre-step state is " + num(stpre) + ".");
      continue;
    }
    const point_values pst = values(v.c1pst, v.e1pst, v.lbpst, v.ubpst);
    const int stpst = state_of(f.cptp, pst.v, pst.l, pst.u);
    // Closeness of the post point to each state's condition.
    std::array<char, 3> pstvc{'n', 'n', 'n'};
    // Each entry tells whether the post point meets that state's condition within tolerance: "a"
    // for the state it is in, "c" for another state, "n" for not close. Near a corner, two
    // conditions can hold at once.
    if (action == A::end_subint) {
      const auto flag = [&](int s) { return stpst == s ? 'a' : 'c'; };
      if (islb && std::fabs(pst.x - pst.l) <= bactol) pstvc[0] = flag(1);
      if (std::fabs(pst.e) <= eactol) pstvc[1] = flag(2);
      if (isub && std::fabs(pst.x - pst.u) <= bactol) pstvc[2] = flag(3);
    }
    // The accuracy of a state: its defining condition within tolerance.
    const auto inaccuracy = [&](int s, const point_values& p) -> std::optional<float> {
      // State 1 expects X = L, state 2 expects E = 0 and state 3 expects X = U. The result is the
      // signed difference when it is out of tolerance, and empty when the state is accurate.
      const float d = s == 1 ? p.x - p.l : s == 2 ? p.e : p.x - p.u;
      return std::fabs(d) <= (s == 2 ? evctol : bvctol) ? std::nullopt : std::optional<float>(d);
    };
    const auto warn_inaccurate = [&](std::string_view which, int s, float d, std::string_view status) {
      say(" %%WARNING for Complementarity " + name + args + R"(:\\n   )" + std::string(which) + " state " + num(s) +
          R"( is not very accurate.\\n   [Difference from expected value is )" + real(d) + ".]");
      termination::krwrn("in", 1, "accuracy");
      errmes.set(status);
    };
    // Only at step 1 is the pre-step point also the pre-simulation point.
    if (end_step && f.kstep == 1) {
      if (const auto d = inaccuracy(stpre, pre)) {
        warn_inaccurate("Pre-sim", stpre, *d, "W-At least one pre-sim state not very accurate");
      }
    } else if (action == A::end_subint) {
      if (const auto d = inaccuracy(stpst, pst)) {
        warn_inaccurate("Post-sim", stpst, *d, "W-At least one post-sim state not very accurate");
      }
    }
    // The fraction of the step after which the state changed.
    double stfrac = 1.0;
    // The distance of V from the bound being crossed is taken to change linearly over the step,
    // bound movement included. If V - L goes from 3 to -1, the change comes after 3 / (3 + 1) =
    // 0.75 of the step. A jump from state 1 to 3 is timed by its crossing of the upper bound, and
    // one from 3 to 1 by that of the lower.
    if (end_step && stpre != stpst) {
      const double lpre = pre.l, upre = pre.u, lpst = pst.l, upst = pst.u;
      double numer = 0.0, denom = 0.0;
      bool scaled = false;
      std::string_view zero = "E-Division by zero 2";
      if (stpst == 1) {
        numer = pre.v - lpre;
        denom = (pre.v - lpre) - (pst.v - lpst);
        zero = "E-Division by zero 1";
      } else if (stpst == 3) {
        numer = -(pre.v - upre);
        denom = (pst.v - upst) - (pre.v - upre);
        zero = "E-Division by zero 3";
      } else if (stpre == 1) {
        numer = -(pre.v - lpre);
        denom = (pst.v - lpst) - (pre.v - lpre);
        scaled = true;
      } else {
        numer = pre.v - upre;
        denom = (pre.v - upre) - (pst.v - upst);
        scaled = true;
      }
      if (denom == 0.0) {
        termination::status_stop(tag, zero, termination::prog_err_id, errmes);
        return;
      }
      const double stfra0 = numer / denom;
      // Entry into state 2 is placed slightly after the crossing, so that a step cut there ends
      // inside the state. The check then confirms that this small increase survives in single
      // precision.
      stfrac = scaled ? f32(1.00001f) * numer / denom : stfra0;
      if (scaled && !(static_cast<float>(stfra0) < static_cast<float>(stfrac))) {
        termination::status_stop(tag, "E-STFRA0 problem", termination::prog_err_id, errmes);
        return;
      }
      // The earliest change over all components and complementarities wins. A scaled fraction can
      // slightly exceed 1, as when V ends exactly on its bound, and the starting value of 1.0 caps
      // it.
      if (!c2.cprdos) cpslfr = std::min(cpslfr, stfrac);
    }
    ++states[static_cast<std::size_t>(stpre - 1)][static_cast<std::size_t>(stpst - 1)];
    const std::size_t rec = static_cast<std::size_t>(o.cstsk) + i;
    // The state is kept as a digit, at a place that depends only on cstsk and the element, so that
    // "end-subint" can compare it with the state after the accurate run.
    if (action == A::acc) o.cpcst[rec] = static_cast<char>('0' + stpst);
    if (stpre != stpst) ++g_counts.nstch;
    bool repst = false, repvc = false;
    int aprpst = 0;
    if (end_step && stpre != stpst) repst = true;
    // With no separate approximate and accurate runs there was nothing to handle a state change,
    // so a post state that differs from the pre state counts as a failure.
    if (action == A::end && stpre != stpst && !f.pgdocpsim) repst = true;
    if (action == A::end_subint) {
      const char c = o.cpcst[rec];
      if (c < '1' || c > '3') {
        termination::status_stop(tag, "E-Unexpected APRPST value", termination::prog_err_id, errmes);
        return;
      }
      aprpst = c - '0';
      if (stpst != aprpst) {
        // A mismatch is tolerated when the point also nearly meets the condition of the
        // approximate run's state. With L = 1 and tolerances of 0.001, X = 1.0005 and E = 0.0002
        // give state 2, yet X is close enough to L for an expected state 1.
        if (pstvc[static_cast<std::size_t>(stpst - 1)] == 'a' && pstvc[static_cast<std::size_t>(aprpst - 1)] == 'c') {
          repvc = true;
        } else {
          repst = true;
        }
      }
    }
    // The bounds, relative to their size (absolute at a zero bound).
    bool lbprob = false, ubprob = false;
    if (action == A::end_subint || action == A::end) {
      if (islb) {
        const float l = pst.l;
        // The tolerance must loosen the bound whatever its sign. With bactol 0.001, a lower bound
        // of 100 allows down to 99.9, one of -100 down to -100.1 and one of 0 down to -0.001.
        const float thr = l > 0 ? l * (1 - bactol) : l < 0 ? l * (1 + bactol) : -bactol;
        lbprob = thr > pst.x;
      }
      if (isub) {
        const float u = pst.u;
        const float thr = u > 0 ? u * (1 + bactol) : u < 0 ? u * (1 - bactol) : bactol;
        ubprob = pst.x > thr;
      }
    }
    if (end_step && repst) {
      say(" [Complementarity " + name + args + R"(:\\n   State change from )" + num(stpre) + " to " + num(stpst) +
          R"( during this step.\\n    Occurs after )" + real(stfrac) + " part of the step.]");
      // Changes are noted for the step logic only while the approximate run is under way.
      if (cplog::vars().cpdoap) cplog9::vars().cpstatechthisstep = true;
    } else if (repvc) {
      if (action != A::end_subint) {
        termination::status_stop(tag, "E-REPVC/ENDINT problem", termination::prog_err_id, errmes);
        return;
      }
      say(" %\\INFORMATION. Complementarity " + name + args + ": State " + num(stpst) +
          R"( after\\n   accurate simulation is different from state )" + num(aprpst) +
          R"( after\\n    approx run, but states are sufficiently close to be ok.)");
    } else {
      if (repst && action == A::end_subint) {
        say(" %% Complementarity " + name + args + ": State " + num(stpst) +
            R"( after accurate\\n   simulation is different from state )" + num(aprpst) +
            R"( after approx\\n    run (so complementarity simulation has not worked).\\n )");
        ++g_counts.npstdf;
      } else if (repst && action == A::end) {
        say(" %% Complementarity " + name + args + ": Post-sim state " + num(stpst) +
            R"(\\n   is different from pre-sim state )" + num(stpre) +
            R"(\\n    so complementarity simulation has not worked.\\n )");
        ++g_counts.npstdf;
      }
      std::string vname = std::string(fixed_text::trim_right(f.cpvcnm)) + args;
      if (vname.size() > 128) vname.resize(128);
      const std::string after = action == A::end_subint ? " after accurate simulation is " : " after simulation is ";
      const auto bound = [&](std::string_view side, float b) {
        say(" %% Complementarity " + name + R"(: Value of complementarity variable\\n   )" + vname + after +
            real(pst.x) + R"(.\\n  This is )" + std::string(side) + " specified " +
            (side == "lower than" ? "lower" : "upper") + " bound of " + real(b) +
            R"(\\n    (so complementarity simulation has not worked).\\n )");
        ++g_counts.nbnder;
      };
      if (lbprob) bound("lower than", pst.l);
      if (ubprob) bound("larger than", pst.u);
      // The flag is only ever set here, so one bad component is enough and later good ones cannot
      // clear it before the next series starts.
      if (repst || lbprob || ubprob) o.cpacpr = true;
    }
    if (action == A::end) {
      const bool by_point = qgdebg::is_on(qgdebg::cpinfo_by_point);
      std::int32_t block = 0;
      // Values are stored in blocks of esize, one block per quantity. With esize 10, the third
      // block's value for element 4 goes to index 2 * 10 + 3 = 23. There are 8 blocks with one
      // bound and 10 with two, in either layout, and starr must hold them all.
      const auto put = [&](float value) { o.starr[static_cast<std::size_t>(block++ * esize) + i] = value; };
      if (!by_point) {
        put(static_cast<float>(stpre));
        put(static_cast<float>(stpst));
        put(pre.x);
        put(pst.x);
        put(pre.e);
        put(pst.e);
        if (islb) {
          put(pre.l);
          put(pst.l);
        }
        if (isub) {
          put(pre.u);
          put(pst.u);
        }
      } else {
        for (const point_values* p : {&pre, &pst}) {
          put(p->x);
          put(p->e);
          if (islb) put(p->l);
          if (isub) put(p->u);
          put(static_cast<float>(p == &pre ? stpre : stpst));
        }
      }
    }
    // The switch comes last because it alters the closure and shocks. On failure the call ends at
    // once, without a summary, and components already switched stay switched.
    if (action == A::acc && !switch_component(f, cl, k, stpst, pre, pst, errmes)) return;
  }

  if (action == A::acc || action == A::end || (action == A::end_subint && (f.wrsmei || o.cpacpr))) {
    summary(f.cptp, states);
  }
  // Row sums count the pre states. A redo of step 1 begins from the same point, so the counts are
  // not printed again.
  if (end_step && f.kstep == 1 && !c2.cprdos) {
    const auto row = [&](int s) {
      const auto& r = states[static_cast<std::size_t>(s - 1)];
      return num(r[0] + r[1] + r[2]);
    };
    const std::string counts = f.cptp == 'L'   ? R"(. Numbers initially in states\\n  1 and 2 are )" + row(1) + " and " + row(2)
                               : f.cptp == 'U' ? R"(. Numbers initially in states\\n  2 and 3 are )" + row(2) + " and " + row(3)
                                               : R"(. Numbers initially in states\\n  1, 2 and 3 are )" + row(1) + ", " +
                                                     row(2) + " and " + row(3);
    say(" [Complementarity " + name + counts + " respectively.]");
  }
  // The decision needs the change count and earliest fraction of the whole model, which are
  // complete only after the last complementarity.
  if (end_step && f.cpno == f.numcp) redo_decision();
}

}  // namespace complementarity
