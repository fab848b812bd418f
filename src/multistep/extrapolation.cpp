// Extrapolation of multi-step calculations and the convergence codes.
#include "multistep/extrapolation.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "base/fixed_text.h"
#include "base/kr_callinfo.h"
#include "base/kr_output.h"
#include "base/m_str.h"
#include "base/qgdebg.h"
#include "startup/arith_checks.h"
#include "tables/condensed_tables.h"
#include "tables/mvinc1.h"
#include "textnum/fp_random.h"

namespace extrapolation {

namespace {

// Extrapolates the results of two or three multistep calculations to one value and gives three
// results a convergence code, which can replace the extrapolated value by a more cautious one. The
// arithmetic sits in local helpers used by two paths. run_walk works many components quickly and
// only reports whether the values could be compared; qgrex1, qgtds and qgnfa take one component,
// with trace entries, warnings and stops. qgrext tries the quick path for a run, looks at the
// floating-point flags, and repeats the run on the careful path if needed, so both paths must keep
// giving the same numbers.
constexpr std::string_view rex1_tag = "QGREX1";
constexpr std::string_view tds_tag = "QGTDS";
constexpr std::string_view nfa_tag = "QGNFA";
constexpr std::string_view rext_tag = "QGREXT";

// 10^k rounded to single precision; the powers a comparison of figures
// asks for again and again are worked out once.
float pow10f(std::int32_t k) {
  constexpr std::int32_t lo = -64, hi = 64;
  static const auto table = [] {
    std::array<float, hi - lo + 1> t{};
    for (std::int32_t i = lo; i <= hi; ++i) t[static_cast<std::size_t>(i - lo)] = static_cast<float>(std::pow(10.0, i));
    return t;
  }();
  if (k < lo || k > hi) return static_cast<float>(std::pow(10.0, k));
  // The table starts at 10^-64, so k = -6 is found in slot 58.
  return table[static_cast<std::size_t>(k - lo)];
}

using kr_output::num;

// The two-point extrapolation from the calculations with variables ma < mb.
double two_point(double ma, double mb, double sa, double sb) {
  // Removes an error proportional to 1/m. With ma = 2, mb = 4, sa = 1.2 and sb = 1.1 it gives 2 *
  // 1.1 - 1 * 1.2 = 1.0. Equal variables would divide by zero.
  return mb / (mb - ma) * sb - ma / (mb - ma) * sa;
}

// The three-point extrapolation with variables m1 < m2 < m3.
double three_point(double m1, double m2, double m3, double sol1, double sol2, double sol3) {
  // The weights add up to 1 and cancel error terms in 1/m and 1/m^2. For variables 1, 2 and 4, l
  // is 6 and the weights of sol1, sol2 and sol3 are 1/3, -2 and 8/3. The three variables must
  // differ, or l is zero.
  const double l = (m3 - m1) * (m2 - m1) * (m3 - m2);
  return m3 * m3 * (m2 - m1) / l * sol3 + m1 * m1 * (m3 - m2) / l * sol1 - m2 * m2 * (m3 - m1) / l * sol2;
}

// The figures on which two values agree, as qgnfa counts them; false when
// the values cannot be compared (nfig is then 0 and the caller warns).
bool count_figures(float val1, float val2, std::int32_t machf, std::int32_t& nfig) {
  const std::int32_t p = machf;
  // Catching equal values first also covers two zeros, so at least one value is nonzero from here
  // on.
  if (val1 == val2) {
    nfig = p;
    return true;
  }
  // The size against which the difference is judged is that of val2, or of val1 when val2 is zero.
  float c = val2 != 0.0f ? std::fabs(val2) : std::fabs(val1);
  float d = std::fabs(val2 - val1);
  if (d > c) {
    nfig = 0;
    return true;
  }
  // A difference of at most half a unit in figure p of the value counts as full agreement.
  if (d <= 0.5f * c * pow10f(-p)) {
    nfig = p;
    return true;
  }
  // A bound for the scaling loops. Finite nonzero single values lie within about 45 powers of ten
  // of 1, so they need far fewer steps.
  constexpr std::int32_t max_steps = 1000;
  std::int32_t k = 0;
  if (c >= 10.0f) {
    // Scales c into the range from 1 to 10 and then d by the same power, which makes the test at
    // the end relative. For 123.4 and 123.5, c becomes 1.235 and d becomes 0.001.
    while (c >= 10.0f && k < max_steps) {
      c /= 10.0f;
      ++k;
    }
    if (c >= 10.0f) {
      // c is infinite: the values cannot be compared.
      nfig = 0;
      return false;
    }
    if (k <= 20) {
      d /= pow10f(k);
    } else {
      for (std::int32_t i = 0; i < k; ++i) d /= 10.0f;
    }
  } else if (c < 1.0f) {
    while (c < 1.0f && k < max_steps) {
      c *= 10.0f;
      ++k;
    }
    if (c < 1.0f) {
      if (val2 == 0.0f) {
        nfig = p;
        return true;
      }
      float a = std::fabs(val1);
      for (std::int32_t j = 0; j <= max_steps; ++j, a *= 10.0f) {
        if (a >= 1.0f) {
          nfig = 0;
          return true;
        }
      }
      nfig = p;
      return true;
    }
    if (k <= 20) {
      d *= pow10f(k);
    } else {
      // A very small c can need up to 45 steps, and 10^45 does not fit in single precision, so d
      // is scaled ten at a time.
      for (std::int32_t i = 0; i < k; ++i) d *= 10.0f;
    }
  }
  nfig = 0;
  if (p < 0) return true;
  // The search starts at the highest count, so the first hit is the answer. For d = 0.001 the
  // limit 0.0005 at q = 4 fails and 0.005 at q = 3 holds, giving 3 figures. A d that passes no
  // test leaves 0.
  for (std::int32_t q = p; q >= 0; --q) {
    if (d < 5.0f * pow10f(-q)) {
      nfig = q;
      return true;
    }
  }
  return true;
}

// The two-point extrapolations of three solutions the classification
// compares: calculations 1 and 2, 2 and 3, 1 and 3.
struct three_x {
  float x1, x2, x3;
};
three_x pair_extrapolations(double m1, double m2, double m3, float sol1, float sol2, float sol3) {
  const double s1 = sol1, s2 = sol2, s3 = sol3;
  // The third pair follows the same formula as two_point but multiplies before it divides. That
  // can round differently, so calling two_point instead could change a figure count.
  return {static_cast<float>(two_point(m1, m2, s1, s2)), static_cast<float>(two_point(m2, m3, s2, s3)),
          static_cast<float>(m3 / (m3 - m1) * s3 - s1 * m1 / (m3 - m1))};
}

// The figures and levels figures of the pair extrapolations; nfa(a, b, f)
// counts the figures of one pair.
template <class Nfa>
void pair_figures(three_x x, char vtp, std::int32_t& nfig, std::int32_t& lnfig, Nfa&& nfa) {
  // The worst pair decides. All three pairs are compared even when one has no agreement, so nfa
  // sees each of them.
  const auto agree3 = [&](float a, float b, float c) {
    std::int32_t f12 = 0, f23 = 0, f31 = 0;
    nfa(a, b, f12);
    nfa(b, c, f23);
    nfa(c, a, f31);
    return std::min({f12, f23, f31});
  };
  nfig = agree3(x.x1, x.x2, x.x3);
  if (vtp == 'p') {
    // The levels value is 100 + result; half of it keeps the numbers in range.
    x.x1 = 0.5f * x.x1 + 50.0f;
    x.x2 = 0.5f * x.x2 + 50.0f;
    x.x3 = 0.5f * x.x3 + 50.0f;
    // Results of 2.0 and 2.3 agree to 1 figure, while their halved levels 51.0 and 51.15 agree to
    // 2.
    lnfig = agree3(x.x1, x.x2, x.x3);
  } else {
    lnfig = nfig;
  }
}

// Three solutions of one component with the step variables of their
// calculations.
struct three_solutions {
  double m1, m2, m3;
  float sol1, sol2, sol3;
};

// The convergence code of three solutions once their pair figures are
// known (nfig and lnfig on entry); nfa as for pair_figures.
template <class Nfa>
std::int32_t convergence_code(const three_solutions& t, std::int32_t machf, std::int32_t reqf, std::int32_t& nfig,
                              std::int32_t& lnfig, Nfa&& nfa) {
  const double m1 = t.m1, m2 = t.m2, m3 = t.m3;
  const float sol1 = t.sol1, sol2 = t.sol2, sol3 = t.sol3;
  // The order of the tests matters: the first that applies fixes the code, and good agreement wins
  // over small size or the pattern of the differences.
  if (nfig >= machf) return 3;
  // A requirement of 0 switches this code off; otherwise even 0 figures would pass.
  if (reqf > 0 && nfig >= reqf) return 4;
  std::int32_t result = code_unclassified;
  // These limits are absolute sizes. With machf = 6, tiny is 1e-8 and small is 1e-5.
  const float tiny = pow10f(-machf - 2);
  const float small = pow10f(1 - machf);
  const float a1 = std::fabs(sol1), a2 = std::fabs(sol2), a3 = std::fabs(sol3);
  if (a1 <= tiny && a2 <= tiny && a3 <= tiny) {
    result = 5;
  } else if (a1 <= small && a2 <= small && a3 <= small) {
    result = 6;
  }
  if (result == 5 || result == 6) {
    // Figures of values this close to zero say nothing, so -1 marks the count as not usable, while
    // the levels count as fully accurate.
    nfig = -1;
    lnfig = machf;
    return result;
  }

  const float d1 = sol2 - sol1;
  const float d2 = sol3 - sol2;
  // The ratio d2/d1 expected when the error falls as 1/m.
  const float e = static_cast<float>((m3 - m2) * m1 / (m3 * (m2 - m1)));
  const auto within = [&](float lo_factor, float hi_factor) {
    const float lo = lo_factor * e * d1;
    const float hi = hi_factor * e * d1;
    // A negative d1 turns the bounds round. With e = 0.5 and d1 = -0.3, factors 2/3 and 4/3 give
    // lo = -0.1 and hi = -0.2.
    return d1 > 0.0f ? (lo <= d2 && d2 <= hi) : (hi <= d2 && d2 <= lo);
  };
  // Without a first difference there is no ratio to judge, and the later tests decide.
  if (d1 != 0.0f) {
    if (within(2.0f / 3.0f, 4.0f / 3.0f)) {
      result = 7;
    } else if (within(2.0f / 5.0f, 8.0f / 5.0f)) {
      result = 8;
    }
    if (result == 7 || result == 8) {
      // The differences shrink as expected but not one figure agrees, so the case is graded down
      // to 11, for which the extrapolated value is normally not used.
      if (nfig == 0) result = 11;
      return result;
    }
  }

  // A zero in either difference still counts as monotone; only a change of sign makes the results
  // oscillate.
  const bool monotone = (d1 > 0.0f && d2 >= 0.0f) || (d1 < 0.0f && d2 <= 0.0f) || d1 == 0.0f;
  std::int32_t f12 = 0;
  // From here nfig counts the agreement of the last two solutions themselves and replaces the
  // count of their extrapolations. lnfig keeps its earlier value unless code 10 raises it.
  nfa(sol2, sol3, nfig);
  nfa(sol1, sol2, f12);
  if (nfig >= machf - 1 && f12 >= machf - 1) {
    result = 9;
  } else if (a1 <= 1.0e-4f && a2 <= 1.0e-4f && a3 <= 1.0e-4f) {
    result = 10;
    lnfig = std::max(lnfig, 5);
  } else if (std::fabs(d1) > std::fabs(d2)) {
    result = 11;
  } else if (std::fabs(d2) <= 2.0f * std::fabs(d1)) {
    result = 12;
  } else {
    result = 13;
  }
  // Oscillating results get the matching code 5 higher, so 9 to 13 become 14 to 18.
  if (!monotone) result += 5;
  return result;
}

// What the convergence code makes of the three-point value e of s1..s3.
double replaced_by_code(std::int32_t code, double e, double sol1, double sol2, double sol3) {
  if (qgdebg::is_on(qgdebg::plain_extrapolation)) return e;
  switch (code) {
    case 9:
    case 10:
    case 14:
    case 15:
      // The results differ by little more than noise here, and the weights of the extrapolation
      // would magnify it, so the mean is used.
      return (sol1 + sol2 + sol3) / 3.0;
    case 11:
    case 16:
      // Without convergence of the expected kind, the value of the last calculation stands unless
      // the debug option asks for extrapolation.
      return qgdebg::is_on(qgdebg::extrapolate_codes_11_16) ? e : sol3;
    case 12:
    case 13:
    case 17:
    case 18:
      return qgdebg::is_on(qgdebg::extrapolate_codes_17_18) ? e : sol3;
    default:
      return e;
  }
}

}  // namespace

// What kraprb reports.
bool flag_up() {
  // The flags read below are those that testflag has just brought up to date.
  m_ieee::testflag();
  const auto& f = m_ieee::vars().flags;
  return f[0] || f[1] || f[2];
}

// The step variables are worked out once for all components. The required figures are limited to 0
// to machf just as in qgrex1; otherwise the two paths could give different codes.
run_walk::run_walk(std::int32_t nmstsl, std::span<const std::int32_t> mstsl, std::string_view method,
                   std::int32_t machf, std::int32_t reqf)
    : three_(nmstsl == 3), machf_(machf), reqf_(std::clamp(reqf, 0, std::max(machf, 0))) {
  if (!mstsl.empty()) m1_ = step_variable(method, mstsl[0]);
  if (mstsl.size() > 1) m2_ = step_variable(method, mstsl[1]);
  if (three_ && mstsl.size() > 2) m3_ = step_variable(method, mstsl[2]);
}

// Builds a second walk from the arguments, so that both sides are compared after the same limiting
// of reqf.
bool run_walk::same_as(std::int32_t nmstsl, std::span<const std::int32_t> mstsl, std::string_view method,
                       std::int32_t machf, std::int32_t reqf) const {
  const run_walk other(nmstsl, mstsl, method, machf, reqf);
  return three_ == other.three_ && machf_ == other.machf_ && reqf_ == other.reqf_ && m1_ == other.m1_ &&
         m2_ == other.m2_ && m3_ == other.m3_;
}

// Does the work of qgtds without a status: values that cannot be compared make it return false
// instead of giving a warning, and the flags are left for the caller to test. The contents of c
// are then not to be relied on.
bool run_walk::classify(float sol1, float sol2, float sol3, char vtp, classification& c) const {
  bool comparable = true;
  const auto nfa = [&](float v1, float v2, std::int32_t& f) {
    if (!count_figures(v1, v2, machf_, f)) comparable = false;
  };
  c.nfig = 0;
  c.lnfig = 0;
  pair_figures(pair_extrapolations(m1_, m2_, m3_, sol1, sol2, sol3), vtp, c.nfig, c.lnfig, nfa);
  c.code = convergence_code({m1_, m2_, m3_, sol1, sol2, sol3}, machf_, reqf_, c.nfig, c.lnfig, nfa);
  return comparable;
}

// With two calculations there is no classification, and c is left as it came.
bool run_walk::extrapolate(double sol1, double sol2, double sol3, double& e, classification& c) const {
  if (!three_) {
    e = two_point(m1_, m2_, sol1, sol2);
    return true;
  }
  const double x = three_point(m1_, m2_, m3_, sol1, sol2, sol3);
  const bool comparable =
      classify(static_cast<float>(sol1), static_cast<float>(sol2), static_cast<float>(sol3), ' ', c);
  e = replaced_by_code(c.code, x, sol1, sol2, sol3);
  return comparable;
}

// Takes n consecutive components from each column. With two calculations c3 is not read and may be
// null. The run is finished even after a failed comparison, so a false result means that ext is
// filled but has to be worked again.
bool run_walk::walk(const float* c1, const float* c2, const float* c3, float* ext, std::int32_t n) const {
  if (!three_) {
    for (std::int32_t j = 0; j < n; ++j) {
      const double s1 = c1[j], s2 = c2[j];
      ext[j] = static_cast<float>(two_point(m1_, m2_, s1, s2));
    }
    return true;
  }
  bool comparable = true;
  classification c;
  for (std::int32_t j = 0; j < n; ++j) {
    double e = 0.0;
    if (!extrapolate(c1[j], c2[j], c3[j], e, c)) comparable = false;
    ext[j] = static_cast<float>(e);
  }
  return comparable;
}

// The error is taken to fall as 1/m for Euler and as 1/m^2 otherwise, so 4 steps give 4 or 16. The
// comparison is with lower-case letters.
double step_variable(std::string_view method, std::int32_t steps) {
  const double m = steps;
  return method.substr(0, std::min<std::size_t>(5, method.size())) == "euler" ? m : m * m;
}

// The careful form of run_walk::extrapolate. After a stop, or for a number of calculations other
// than 2 or 3, extrapresult keeps the caller's value.
void qgrex1(std::int32_t nmstsl, std::span<const std::int32_t> mstsl, double sol1, double sol2, double sol3,
            double& extrapresult, termination::status_ref errmes) {
  kr_callinfo::guard guard(rex1_tag);
  const auto& sim = mvinc1::sim();
  const std::string_view method = sim.method.view();
  if (nmstsl == 2) {
    const double m1 = step_variable(method, mstsl[0]);
    const double m2 = step_variable(method, mstsl[1]);
    extrapresult = two_point(m1, m2, sol1, sol2);
    return;
  }
  if (nmstsl != 3) return;
  const double m1 = step_variable(method, mstsl[0]);
  const double m2 = step_variable(method, mstsl[1]);
  const double m3 = step_variable(method, mstsl[2]);
  const double e = three_point(m1, m2, m3, sol1, sol2, sol3);
  const std::int32_t machf = sim.machf;
  const std::int32_t reqf = std::clamp(mvinc1::vars().reqf, 0, std::max(machf, 0));
  std::int32_t code = code_unclassified, nfig = 0, lnfig = 0;
  qgtds(3, 3, mstsl, static_cast<float>(sol1), static_cast<float>(sol2), static_cast<float>(sol3), method, machf,
        reqf, code, nfig, ' ', lnfig, errmes);
  if (errmes.is_error()) return;
  extrapresult = replaced_by_code(code, e, sol1, sol2, sol3);
}

void qgtds(std::int32_t dmstsl, std::int32_t nsol, std::span<const std::int32_t> mstsl, float sol1, float sol2,
           float sol3, std::string_view method, std::int32_t machf, std::int32_t reqf, std::int32_t& result,
           std::int32_t& nfig, char vtp, std::int32_t& lnfig, termination::status_ref errmes) {
  kr_callinfo::guard guard(tds_tag);
  (void)dmstsl;
  result = code_unclassified;
  if (nsol != 3) {
    termination::status_stop(tds_tag, "E-Not implemented", termination::prog_err_id, errmes);
    return;
  }
  const double m1 = step_variable(method, mstsl[0]);
  const double m2 = step_variable(method, mstsl[1]);
  const double m3 = step_variable(method, mstsl[2]);
  const three_x x = pair_extrapolations(m1, m2, m3, sol1, sol2, sol3);

  // Taken after the pair extrapolations, so a flag they raise is not blamed on the figure counts
  // below. A flag that was up already also disables the check.
  const bool before = flag_up();

  const auto nfa = [&](float v1, float v2, std::int32_t& f) { qgnfa(v1, v2, machf, f, errmes); };
  pair_figures(x, vtp, nfig, lnfig, nfa);

  if (!before && flag_up()) {
    bool after = false;
    std::string desc(termination::status_width, ' ');
    std::string st(termination::status_width, ' ');
    // A separate status receives what kraprb reports, so errmes is set only by the stop below.
    kraprb(false, after, desc, st);
    kr_output::kr_to_out("t", 0, "%% Has been arithmetic problems in QGNFA. PRBDSC=\"",
                         std::string(fixed_text::trim_right(desc)), "\"");
    termination::status_stop(tds_tag, "E-Arithmetic problems in QGNFA", termination::prog_err_id, errmes);
    return;
  }
  result = convergence_code({m1, m2, m3, sol1, sol2, sol3}, machf, reqf, nfig, lnfig, nfa);
}

void qgnfa(float val1, float val2, std::int32_t machf, std::int32_t& nfig, termination::status_ref errmes) {
  kr_callinfo::guard guard(nfa_tag);
  if (count_figures(val1, val2, machf, nfig)) return;
  // The warning text left in errmes also serves as the mark that it was given, so further
  // comparisons with the same status stay quiet.
  if (!errmes.view().starts_with("W-Implied floating point")) {
    termination::krwrn("in", 1);
    kr_output::kr_to_out("t", 0, "\\\\n %%Warning. Implied floating point overflow detected while extrapolating.");
    errmes.set("W-Implied floating point overflow detected in routineQGNFA ");
  }
}

// Extrapolates one column of results, the cumulative one for ksubto = 1 or a subtotal after it,
// into extsol. Flags already up are dealt with before the walk starts, because the walk judges its
// runs by them.
void qgrext(const rext_args& a, const result_columns::tables& t, termination::status_ref errmes) {
  kr_callinfo::guard guard(rext_tag);
  if (a.nsubto == 1) {
    kr_output::kr_to_out("t", 0, "\\\\n (Extrapolating.)");
  } else if (a.ksubto == 1) {
    kr_output::kr_to_out("t", 0, "\\\\n (Extrapolating - Cumulative results.)");
  } else {
    kr_output::kr_to_out("t", 0, "\\\\n (Extrapolating - Subtotal ", num(a.ksubto - 1), ".)");
  }
  kraprw("before calling subroutine QGREXT", " ", errmes);
  if (errmes.is_error()) return;
  if (result_columns::column_count(t) != a.tbcol) {
    termination::status_stop(rext_tag, "E-TBCOL,BVCNCP problem", termination::prog_err_id, errmes);
    return;
  }
  if (a.nmstsl != 2 && a.nmstsl != 3) {
    termination::status_stop(rext_tag, "E-not implemented", termination::user_err_id, errmes);
    return;
  }
  const auto& sim = mvinc1::sim();
  const std::string_view method = sim.method.view();
  const run_walk fast(a.nmstsl, a.mstsl, method, sim.machf, mvinc1::vars().reqf);
  // A flag raised before the walk (and left by the check above) takes every
  // component through its own check.
  bool pending = flag_up();
  bool fatal = false;
  std::int32_t col = 0;
  for (std::int32_t i = 1; i <= t.numbvc; ++i) {
    const std::int32_t ncp = t.bvcncp[static_cast<std::size_t>(i - 1)];
    for (std::int32_t j0 = 0; j0 < ncp; j0 += run_length) {
      // Runs end with the variable, so the last one may be shorter than run_length.
      const std::int32_t n = std::min(run_length, ncp - j0);
      const std::int32_t first = col + j0 + 1;
      if (!pending) {
        // Passing the address of the first component relies on mstsol storing the components of
        // one column next to each other.
        const bool comparable = fast.walk(&a.mstsol(first, a.ksubto, 1), &a.mstsol(first, a.ksubto, 2),
                                          a.nmstsl == 3 ? &a.mstsol(first, a.ksubto, 3) : nullptr,
                                          a.extsol.data() + (first - 1), n);
        // An accepted run skips the check of its single components, as no flag was raised in it.
        if (comparable && !flag_up()) continue;
        // The flags were down when the run began: what is up now the run
        // raised, and the careful walk raises it again where it arises.
        m_ieee::reset_ieee();
      }
      for (std::int32_t j = j0 + 1; j <= j0 + n; ++j) {
        const std::int32_t c = col + j;
        const double s1 = a.mstsol(c, a.ksubto, 1);
        const double s2 = a.mstsol(c, a.ksubto, 2);
        const double s3 = a.nmstsl == 3 ? static_cast<double>(a.mstsol(c, a.ksubto, 3)) : 0.0;
        double e = 0.0;
        qgrex1(a.nmstsl, a.mstsl, s1, s2, s3, e, errmes);
        if (errmes.is_error()) return;
        a.extsol[static_cast<std::size_t>(c - 1)] = static_cast<float>(e);
        // The loop goes on when fatal is set, so further components are still checked before the
        // stop at the end.
        result_columns::check_component(t, i, j, "while extrapolating multistep solutions", fatal, errmes);
      }
      pending = flag_up();
    }
    // Columns are numbered through all variables: after variables with 3 and 5 components the next
    // one starts at column 9.
    col += ncp;
  }
  if (fatal) {
    termination::status_stop(rext_tag, "E-Arithmetic problem encountered during routine QGREXT",
                              termination::user_err_id, errmes);
    return;
  }
  kraprw("while extrapolating in subroutine QGREXT", " ", errmes);
}

}  // namespace extrapolation
