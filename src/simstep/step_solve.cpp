// The solve of a step (qgs3c).
#include "simstep/step_solve.h"

#include <pthread.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <csignal>
#include <cstddef>
#include <exception>
#include <span>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "base/kr_callinfo.h"
#include "base/kr_output.h"
#include "base/qgdebg.h"
#include "base/run_state.h"
#include "lu/qgmnz.h"
#include "lu/rank_probe.h"
#include "lu/refinement.h"
#include "lu/residual_check.h"
#include "lu/rhs_solve.h"
#include "simstep/singular_lhs.h"
#include "tables/condensed_tables.h"
#include "tables/qgpf1.h"
#include "tables/qgrun1.h"
#include "tables/sim_work_arrays.h"

namespace step_solve {

namespace {
constexpr std::string_view tag = "QGS3C";

// The run's own left-hand side while the factors come from an LU file.
struct own_lhs {
  std::vector<float> coef;
  std::vector<std::int32_t> row, col;
  bool transposed = false;
  std::string lu_file;  // empty: no copy kept
};
own_lhs g_own;
const bool g_own_reg = run_state::add_reset([] { g_own = own_lhs{}; });

void set_factors_and_lhs(qgs3c_args& a, lu_solve::qgs1c_args& s);

// Solves the nsubto + 1 right-hand-side columns of calculation m (1:
// cumcol; 2 or 3: slice m of mstsol), which the step's record holds.
void solve_columns(qgs3c_args& a, step_data::step_columns& step, std::int32_t m, termination::status_ref errmes) {
  auto& mv = mvinc5::vars();
  auto& g = qgmnz::vars();
  auto& pf = qgpf1::vars();
  const std::int32_t n = step.totrow();
  // The scaled matrix is R M C of the matrix M factorised. When M is the
  // transpose of the left-hand side A, A x = b is M^T (R^-1 x) = C b: the
  // right-hand side takes the column factors and the solution the row
  // factors, the other way round from the plain case.
  std::span<const float> rhs_factors, solution_factors;
  if (a.scaleq) {
    rhs_factors = a.ludecomposetranspose ? std::span<const float>(*mv.cscal) : std::span<const float>(*mv.rscal);
    solution_factors = a.ludecomposetranspose ? std::span<const float>(*mv.rscal) : std::span<const float>(*mv.cscal);
    for (std::int32_t c = 1; c <= step.nsubto() + 1; ++c) {
      const std::span<float> col = step.solve_column(m, c);
      for (std::int32_t i = 0; i < n; ++i) col[i] *= rhs_factors[i];
    }
  }
  lu_solve::qgs1c_args s{.step = step, .calculation = m};
  set_factors_and_lhs(a, s);
  s.wk = {*mv.itrefr, *mv.simrw, *mv.itrefy, *mv.itrfdr, *mv.itrfar};
  // MA28 without the kept copy: nothing to refine or check against.
  const bool copy = a.use48 || a.lhscst <= g.mmnz1;
  s.itref = pf.itref && copy;
  s.wrnens = pf.wrnens && copy;
  s.rcpu = pf.rcpu;
  s.scaleq = a.scaleq;
  s.rscal = rhs_factors;
  s.cscal = solution_factors;
  lu_solve::qgs1c(s, errmes);
}

// The factors of the step and where the residual checks find its left-hand
// side.
void set_factors_and_lhs(qgs3c_args& a, lu_solve::qgs1c_args& s) {
  auto& mv = mvinc5::vars();
  auto& g = qgmnz::vars();
  s.f.use48 = a.use48;
  s.f.trans = a.ludecomposetranspose;
  s.f.mmnz48 = g.mmnz48;
  s.f.a = g.eqcoef.data();
  s.f.irn = g.eqrow.data();
  s.f.keep = mv.ikeep1->data();
  s.f.cntl = a.cntl;
  s.f.icntl = a.icntl;
  s.f.error = a.error;
  s.f.info = a.info;
  s.f.iww = mv.iww->data();
  s.lhs.transposed = a.ludecomposetranspose;
  s.lhs.lhsnz = a.lhnzor;
  if (a.use48 && !g_own.lu_file.empty()) {
    // Factors from an LU file: the products are the run's own equations'.
    s.lhs.use48 = false;
    s.lhs.lhsst = 1;
    s.lhs.lhsnz = static_cast<std::int32_t>(g_own.coef.size());
    s.lhs.coefor = g_own.coef;
    s.lhs.rowor = g_own.transposed ? g_own.col : g_own.row;
    s.lhs.color = g_own.transposed ? g_own.row : g_own.col;
    s.lhs.transposed = false;
  } else if (a.use48) {
    s.lhs.use48 = true;
    s.lhs.keep = *mv.ikeep1;
    s.lhs.coefor = g.eqcoef;
    s.lhs.rowor = g.eqrow;
  } else {
    // MA28: the factors fill positions 1 .. lhscst - 1 of the value and
    // column arrays; the residual checks read the copy kept above them.
    s.f.icn = g.eqcol.data();
    s.f.licn = a.lhscst - 1;
    s.f.dima = g.mmnz1;
    s.lhs.use48 = false;
    s.lhs.lhsst = 1;
    const bool copy = a.lhscst <= g.mmnz1 && a.lhsrst <= g.mmnz;
    if (copy) {
      const auto c0 = static_cast<std::size_t>(a.lhscst - 1), r0 = static_cast<std::size_t>(a.lhsrst - 1);
      s.lhs.coefor = std::span<float>(g.eqcoef).subspan(c0);
      const auto cols = std::span<const std::int32_t>(g.eqcol).subspan(c0);
      const auto rows = std::span<const std::int32_t>(g.eqrow).subspan(r0);
      // The copy of a transposed left-hand side holds the equations as its
      // columns and the variables as its rows.
      s.lhs.rowor = a.ludecomposetranspose ? cols : rows;
      s.lhs.color = a.ludecomposetranspose ? rows : cols;
      s.lhs.transposed = false;
    }
    if (!copy) s.lhs.lhsnz = 0;
  }
}

// The sizes of the unknowns that the run's first test takes, for the
// later ones.
lu_rank::probe_work g_probe;
const bool g_probe_reg = run_state::add_reset([] { g_probe = lu_rank::probe_work{}; });

// The test of the factors for a rank lost to rounding (lu_rank::probe),
// with the matrix the factors are of (scaled when the equations are) and
// its products from the copy the residual checks read. MA28 without that
// copy has nothing to test against.
//
// With MA48's factors the test's numbers are made on a thread of its own,
// beside the step's first solve (qgs3c): the two read the same factors and
// left-hand side, which nothing changes while the step solves, and the test
// writes only vectors of its own (solve_apart, abs_terms, g_probe), made
// beforehand on the run's thread (memory the other thread allocated would be
// held apart from the run's, at its peak), says nothing and stops nothing;
// its verdict is read once the solve is done, before anything is made of
// the solution. Where something would share more (MA28's solve keeps its
// figures in module state, the solve's trace writes its own, and the check
// before scaling divides the matrix's coefficients in place) the test runs
// first, alone.
struct rank_test {
  lu_solve::qgs1c_args s;
  std::int32_t n = 0;
  bool use48 = false;
  lu_rank::probe_space space;
  lu_residual::abs_terms_work terms_work;
  std::vector<float> ones, work;  // the unit vector of the rows' sizes; the solves' work
  std::array<std::int32_t, 12> info{};  // a solve's status on failure
  std::exception_ptr failed;
  std::thread beside;
  rank_test(qgs3c_args& a, step_data::step_columns& step)
      : s{.step = step, .calculation = 1}, n(step.totrow()), use48(a.use48) {}
  rank_test(const rank_test&) = delete;
  rank_test& operator=(const rank_test&) = delete;
  ~rank_test() { wait(); }
  void wait() {
    if (beside.joinable()) beside.join();
  }
};

// Whether the step's factors can be tested: what the test solves with and
// multiplies by set up in t.s.
bool testable(qgs3c_args& a, rank_test& t) {
  auto& g = qgmnz::vars();
  if (t.n < 1 || (!a.use48 && a.lhscst > g.mmnz1)) return false;
  set_factors_and_lhs(a, t.s);
  if (t.s.lhs.lhsnz < 1 && !t.s.lhs.use48) return false;
  const auto un = static_cast<std::size_t>(t.n);
  t.space.size_for(t.n, g_probe);
  t.terms_work.size_for(t.n, t.s.lhs);
  if (!g_probe.has_sizes(t.n)) t.ones.assign(un, 1.0f);
  t.work.resize(2 * un);
  return true;
}

// The test's numbers (on whichever thread): nothing but t's vectors and
// g_probe written.
void measure(rank_test& t) {
  try {
    const lu_rank::sizes_fn sizes = [&t](std::span<float> s) {
      lu_residual::abs_terms(t.n, t.s.lhs, t.ones, s, t.terms_work);
    };
    const lu_rank::terms_fn terms = [&t](std::span<const float> x, std::span<float> sums) {
      lu_residual::abs_terms(t.n, t.s.lhs, x, sums, t.terms_work);
    };
    const lu_rank::solve_fn solve = [&t](std::span<const float> r, std::span<float> x) {
      if (t.info[0] != 0) return;
      if (t.use48) {
        lu_refine::solve_apart(t.n, t.s.f, r, x, t.work, t.info);
      } else {
        // MA28's solve stops nothing.
        std::string none(termination::status_width, ' ');
        lu_refine::solve_once(t.n, t.s.f, r, x, t.work, none);
      }
    };
    lu_rank::probe(t.n, sizes, solve, terms, g_probe, t.space);
  } catch (...) {
    t.failed = std::current_exception();
  }
}

// Starts measure(t) on a thread of its own, with the signals that end a run
// blocked there (the run's thread takes them); false where no thread can be
// made (the caller measures alone).
bool start_beside(rank_test& t) {
  sigset_t all, before;
  sigfillset(&all);
  for (int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP}) sigdelset(&all, sig);
  if (pthread_sigmask(SIG_BLOCK, &all, &before) != 0) return false;
  try {
    t.beside = std::thread([&t] { measure(t); });
  } catch (const std::system_error&) {
  }
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
  return t.beside.joinable();
}

// Whether the test may run beside the step's first solve.
bool may_run_beside(const qgs3c_args& a) {
  return a.use48 && !qgdebg::is_on(qgdebg::trace_solve) && !qgdebg::is_on(qgdebg::residual_details);
}

// The verdict, on the run's thread once measure(t) is done: true when the
// rank is lost (reported, the step stopped); a failed solve of the test
// stops the run as the step's own would.
bool lost_rank(qgs3c_args& a, rank_test& t, termination::status_ref errmes) {
  auto& mv = mvinc5::vars();
  t.wait();
  if (t.failed) std::rethrow_exception(std::exchange(t.failed, nullptr));
  lu_refine::solve_failed(t.info, errmes);
  if (errmes.is_error()) return false;
  if (!t.space.p.singular()) return false;
  const std::int32_t n = t.n;
  const auto un = static_cast<std::size_t>(n);
  const std::span<float> w(*mv.simrw);
  lu_refine::factors other = t.s.f;
  other.trans = !other.trans;
  std::vector<float> y = lu_rank::left_null_direction(
      n, [&](std::span<const float> r, std::span<float> x) { lu_refine::solve_once(n, other, r, x, w, errmes); });
  if (errmes.is_error()) return false;
  lu_rank::probe_result& p = t.space.p;
  // The directions of the scaled matrix R M C in the variables' and the
  // equations' own terms: C x, and R y for the combination of the equations
  // (the other way round when M is the transpose).
  if (a.scaleq) {
    const std::span<const float> by_column = a.ludecomposetranspose ? *mv.rscal : *mv.cscal;
    const std::span<const float> by_row = a.ludecomposetranspose ? *mv.cscal : *mv.rscal;
    for (std::size_t j = 0; j < un; ++j) p.x[j] *= by_column[j];
    for (std::size_t i = 0; i < un; ++i) y[i] *= by_row[i];
  }
  return singular_lhs::report_lost_rank(p, y, errmes);
}
}  // namespace

namespace {

// The matrix that MA48's factors in the store were made from (the copy of
// it that MA48 keeps beside them, as the file held it) is the run's own
// left-hand side: their products with two vectors agree, row by row, to the
// rounding of single precision (duplicates summed and entries dropped by
// the analysis change no product by more).
bool factors_are_of_own_lhs(std::int32_t n) {
  const auto& g = qgmnz::vars();
  const auto& keep = *mvinc5::vars().ikeep1;
  const auto k = [&](std::int64_t i) { return keep[static_cast<std::size_t>(i - 1)]; };
  const auto un = static_cast<std::size_t>(std::max(n, 0));
  std::vector<std::int32_t> equation(un + 1, 0);  // of each permuted row
  for (std::int32_t i = 1; i <= n; ++i) {
    const std::int32_t p = k(i);
    if (p < 1 || p > n) return false;
    equation[static_cast<std::size_t>(p)] = i;
  }
  const std::int64_t iptrd = 4 * static_cast<std::int64_t>(n), iptro = 5 * static_cast<std::int64_t>(n) + 1;
  const auto nstore = static_cast<std::int64_t>(std::min(g.eqcoef.size(), g.eqrow.size()));
  for (int v = 0; v < 2; ++v) {
    const auto x = [&](std::int32_t j) {
      const double f = std::fmod(0.6180339887498949 * (j + 17 * v), 1.0);
      return static_cast<float>(v == 1 && j % 2 == 0 ? -(1.0 + f) : 1.0 + f);
    };
    std::vector<double> own(un + 1, 0.0), file(un + 1, 0.0), size(un + 1, 0.0);
    for (std::size_t e = 0; e < g_own.coef.size(); ++e) {
      const std::int32_t r = g_own.row[e], c = g_own.col[e];
      if (r < 1 || r > n || c < 1 || c > n) return false;
      const double t = static_cast<double>(g_own.coef[e]) * x(c);
      own[static_cast<std::size_t>(r)] += t;
      size[static_cast<std::size_t>(r)] += std::fabs(t);
    }
    for (std::int32_t j = 1; j <= n; ++j) {
      const std::int32_t var = k(n + j);
      if (var < 1 || var > n) return false;
      for (const std::int64_t from : {iptrd + j, iptro + j}) {
        const std::int64_t lo = k(from), hi = k(from + 1);
        if (lo < 1 || hi < lo || hi - 1 > nstore) return false;
        for (std::int64_t jj = lo; jj < hi; ++jj) {
          const std::int32_t p = g.eqrow[static_cast<std::size_t>(jj - 1)];
          if (p < 1 || p > n) return false;
          const auto r = static_cast<std::size_t>(equation[static_cast<std::size_t>(p)]);
          const double t = static_cast<double>(g.eqcoef[static_cast<std::size_t>(jj - 1)]) * x(var);
          file[r] += t;
          size[r] += std::fabs(t);
        }
      }
    }
    for (std::size_t r = 1; r <= un; ++r) {
      if (std::fabs(own[r] - file[r]) > 1e-5 * size[r]) return false;
    }
  }
  return true;
}

void refuse_lu_file(const std::string& lu_file, std::string_view why, termination::status_ref errmes) {
  kr_output::kr_to_out("t", 0, "\\\\n %% The LU file \"", kr_output::literal_text(lu_file),
                       "\" does not hold the LU decomposition of");
  kr_output::kr_to_out("t", 0, std::string(why));
  kr_output::kr_to_out("t", 0, "   (An LU file serves only runs with the equations it was made from.)");
  termination::status_stop(tag, "E-LU file does not fit the equations of this run", termination::user_err_id, errmes);
}

}  // namespace

void keep_own_lhs(std::int32_t lhsnz, bool transposed, std::string_view lu_file) {
  const auto& g = qgmnz::vars();
  const auto n = static_cast<std::size_t>(std::max(lhsnz, 0));
  g_own.coef.assign(g.eqcoef.begin(), g.eqcoef.begin() + static_cast<std::ptrdiff_t>(n));
  g_own.row.assign(g.eqrow.begin(), g.eqrow.begin() + static_cast<std::ptrdiff_t>(n));
  g_own.col.assign(g.eqcol.begin(), g.eqcol.begin() + static_cast<std::ptrdiff_t>(n));
  g_own.transposed = transposed;
  g_own.lu_file = lu_file.empty() ? std::string("(the LU file)") : std::string(lu_file);
}

void qgs3c(qgs3c_args& a, step_data::step_columns& step, termination::status_ref errmes) {
  kr_callinfo::guard guard(tag);
  const auto& r = qgrun1::vars();
  const std::int32_t warned = lu_residual::lnwens().nwens;
  auto solve_rest = [&] {
    if (errmes.is_error()) return;
    kr_output::kr_to_out("t", 0, " (Cumulative solution obtained.)");
    if (a.kstepa != 1 || r.kmstsl != 1) return;
    const char* const note[] = {"", "", " (Second cumulative solution obtained.)",
                                " (Third cumulative solution obtained.)"};
    for (std::int32_t m = 2; m <= std::min(step.nmstsl(), 3); ++m) {
      solve_columns(a, step, m, errmes);
      if (errmes.is_error()) return;
      kr_output::kr_to_out("t", 0, note[m]);
    }
  };
  auto solve_all = [&] {
    solve_columns(a, step, 1, errmes);
    solve_rest();
  };
  const std::string lu_file = g_own.lu_file;
  if (!lu_file.empty() && a.use48 && !factors_are_of_own_lhs(mvinc1::sim().totrow)) {
    g_own = own_lhs{};
    refuse_lu_file(lu_file, "   this run's equations: they were made from other equations.", errmes);
    return;
  }
  rank_test test(a, step);
  if (!testable(a, test)) {
    solve_all();
  } else if (may_run_beside(a) && start_beside(test)) {
    solve_columns(a, step, 1, errmes);
    // A failed solve ends the run with its own message; else the verdict on
    // the factors comes before the solution is taken.
    test.wait();
    if (!errmes.is_error() && (lost_rank(a, test, errmes) || errmes.is_error())) {
      g_own = own_lhs{};
      return;
    }
    solve_rest();
  } else {
    measure(test);
    if (lost_rank(a, test, errmes) || errmes.is_error()) {
      g_own = own_lhs{};
      return;
    }
    solve_all();
  }
  g_own = own_lhs{};
  if (errmes.is_error() || lu_file.empty() || lu_residual::lnwens().nwens == warned) return;
  refuse_lu_file(lu_file, "   this run's equations: with it the equations above are not satisfied.", errmes);
}

}  // namespace step_solve
