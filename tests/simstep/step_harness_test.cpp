// One Johansen step end to end on a small model: the equation blocks hand
// their rows to the gathering (one submatrix through its description
// record), the right-hand sides are formed from the shocked columns as the
// entries come in, and qgeqb organises the equations and runs the step. The
// cumulative solution and the subtotal must be -A^-1 B s of the same
// equations, solved here in double precision by elimination written apart;
// the LOG lines come in the order of the step. Also: an empty column of the
// left-hand side stops the step as a user error.
#include "simstep/equations_organiser.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "base/run_state.h"
#include "closure/step_data.h"
#include "cmdfile/cmf_settings.h"
#include "fileio/fio.h"
#include "har/har_reader_test_util.h"
#include "har_array/seq_layout.h"
#include "lu/qgmnz.h"
#include "runfiles/qgun1.h"
#include "runfiles/run_counts.h"
#include "simstep/lhs_gathering.h"
#include "simstep/submatrix_records.h"
#include "support/file_fixtures.h"
#include "support/stop_capture.h"
#include "tables/condensed_tables.h"
#include "tables/mvinc1.h"
#include "tables/qbqgcom1.h"
#include "tables/qgpf1.h"
#include "tables/qgrun1.h"
#include "tables/sim_work_arrays.h"
#include "tables/table.h"

namespace step_harness_test {

using dmat = std::vector<std::vector<double>>;
constexpr int e2k_unit = 96, swk_unit = 97, sln_unit = 98, axs_unit = 99;

// Solves A x = b by Gaussian elimination with partial pivoting (double).
std::vector<double> dense_solve(dmat a, std::vector<double> b) {
  const std::size_t n = b.size();
  for (std::size_t k = 0; k < n; ++k) {
    std::size_t p = k;
    for (std::size_t i = k + 1; i < n; ++i)
      if (std::fabs(a[i][k]) > std::fabs(a[p][k])) p = i;
    std::swap(a[k], a[p]);
    std::swap(b[k], b[p]);
    for (std::size_t i = k + 1; i < n; ++i) {
      const double f = a[i][k] / a[k][k];
      for (std::size_t j = k; j < n; ++j) a[i][j] -= f * a[k][j];
      b[i] -= f * b[k];
    }
  }
  std::vector<double> x(n);
  for (std::size_t k = n; k-- > 0;) {
    double s = b[k];
    for (std::size_t j = k + 1; j < n; ++j) s -= a[k][j] * x[j];
    x[k] = s / a[k][k];
  }
  return x;
}

double inf_norm(const std::vector<double>& v) {
  double m = 0.0;
  for (double x : v) m = std::max(m, std::fabs(x));
  return m;
}

// The model: variables X(3 components), W (scalar), all endogenous, and
// Y(2 components), both shocked; equation blocks E1 (3 rows) and E2 (1 row).
// Columns: X 1..3, W 4, Y 5..6. The shock of Y1 is in the subtotal, that of
// Y2 is not.
struct model {
  // Entries per row (1..4) as (column 1..6, value); row 4's W entry comes
  // from the constant submatrix.
  std::vector<std::vector<std::pair<int, float>>> rows{
      {{1, 4.0f}, {2, 1.0f}, {4, 0.5f}, {5, 1.0f}},
      {{2, 3.0f}, {3, -1.0f}, {6, 2.0f}},
      {{1, 1.0f}, {3, 5.0f}, {5, -1.5f}, {6, 0.5f}},
      {{1, 0.25f}, {4, 2.0f}, {6, 1.0f}},
  };
  float shock[2] = {0.3f, -0.7f};
};

class StepHarnessTest : public ::testing::Test {
 protected:
  void SetUp() override { reset_run_state(); }
  void TearDown() override {
    for (int u : {e2k_unit, swk_unit, axs_unit})
      if (fio::is_open(u)) fio::close(u);
    if (fio::is_open(sln_unit)) har_test::close_har(sln_unit);
    reset_run_state();
  }

  void open_scratch(int unit) {
    fio::open_spec spec;
    spec.status = fio::file_status::scratch;
    spec.form = fio::file_form::unformatted;
    ASSERT_EQ(fio::open(unit, spec), 0);
  }

  // The run's tables and arrays for the model, as the main program leaves
  // them before the equations part of pass 1.
  void set_up_run() {
    auto& q = qbqgcom1::vars();
    q.ssz = std::vector<std::int32_t>{3, 2};
    q.numvc = 3;
    q.vcnam = std::vector<fixed_text::text<15>>{"x", "w", "y"};
    q.vcnind = std::vector<std::int32_t>{1, 0, 1, 0};
    q.vcstnp = std::vector<std::int32_t>{1, 2, 2};
    q.vcstat = std::vector<char>{'c', 'c', 'c'};
    q.vclev = std::vector<std::int32_t>{0, 0, 0};
    q.smnd = std::vector<char>{'y', 'y', 'y'};
    q.colbf = std::vector<std::int32_t>{0, 3, 4};
    q.numeq = 2;
    q.rowbf = std::vector<std::int32_t>{0, 3};
    table::vars().vcstn = std::vector<std::int32_t>{1, 2};
    auto& sim = mvinc1::sim();
    mvinc1::allcvc(3, st_);
    mvinc1::allcvs(2, st_);
    sim.numcvc = sim.numbvc = 3;
    sim.cvcnam = std::vector<fixed_text::text<15>>{"x", "w", "y"};
    *sim.cvcncp = {3, 1, 2};
    *sim.endcmp = {3, 1, 0};
    *sim.excmp = {0, 0, 2};
    *sim.shcomp = {0, 0, 2};
    *sim.cvctp = {'c', 'c', 'c'};
    sim.totrow = 4;
    sim.totcol = 6;
    sim.pgdsim = sim.docbc = sim.fmrhsc = true;
    sim.method = "johans";
    auto& mv = mvinc5::vars();
    mv.mmsbt = 1;
    mv.nsubto = 1;
    mv.nmstsl = 1;
    mv.mstsl = {1, 0, 0};
    std::int32_t ncol = 6, nrow = 4, nbc = 4, nsh = 2, nsrw = 40;
    mvinc5::allmnc(ncol, st_);
    mvinc5::allmnr(nrow, st_);
    mvinc5::allbnc(nbc, st_);
    mvinc5::all_sim1(nrow, st_);
    mvinc5::allsrw(nsrw, st_);
    mvinc5::allsh(nsh, st_);
    mv.tshock = 2;
    auto shenv = mvinc5::shenv_view();
    for (int j = 1; j <= 4; ++j) {
      shenv(j, 1) = shenv(j, 2) = 'n';
      (*mv.lhsmap)[j - 1] = j;
    }
    shenv(5, 1) = shenv(6, 1) = 's';
    shenv(5, 2) = 's';
    shenv(6, 2) = 'x';
    (*mv.xshock)[4] = m_.shock[0];
    (*mv.xshock)[5] = m_.shock[1];
    auto& r = qgrun1::vars();
    r.kstep = r.kstepa = r.ksint = r.ksinta = r.nsint = r.kmstsl = r.nstep = 1;
    r.fstpas = true;
    auto& pf = qgpf1::vars();
    pf.rupiv = false;  // "NRP = yes"
    pf.rcpu = false;
    cmf_settings::vars().usekrlu = false;
    // The store is small: most entries overflow to the equations work file.
    open_scratch(e2k_unit);
    auto& rc = run_counts::vars();
    rc.e2kun = e2k_unit;
    rc.use2un = true;
    qgmnz::allmnz2("p", 3, 3, 3, st_);
    qgmnz::vars().eqnz = 0;
    // The shock work file holds the totals under "SHOC".
    open_scratch(swk_unit);
    const std::string head = "SHOC";
    ASSERT_EQ(fio::write_record(swk_unit, std::as_bytes(std::span<const char>(head.data(), 4))), 0);
    wr1r1b(swk_unit, 2, std::span<const float>(m_.shock, 2), 1, 2, 8000, "    ", st_);
    auto& un = qgun1::vars();
    un.swkun = swk_unit;
    har_test::open_har(sln_unit, dir_.file("run.sl4"), true);
    un.slnun = sln_unit;
  }

  // The equations part of pass 1: every row of every submatrix handed over.
  // W's entry of E2 is a constant submatrix described by records.
  void equations_part(bool drop_column3) {
    std::int32_t strhnz = 0;
    step_data::step_columns step{mvinc5::vars(), mvinc1::sim()};
    const lu_intake::intake_pass pass{step};
    const auto submatrix = [&](std::int32_t nrowbf, std::int32_t first_row, std::int32_t nrows, std::int32_t ncolbf,
                               std::int32_t first_col, std::int32_t ncols) {
      std::int32_t smnz = 0, rhsnz = 0;
      for (std::int32_t r = 1; r <= nrows; ++r) {
        std::vector<float> ent;
        std::vector<std::int32_t> icn;
        for (auto [c, v] : m_.rows[static_cast<std::size_t>(first_row + r - 2)]) {
          if (c < first_col || c >= first_col + ncols) continue;
          if (drop_column3 && c == 3) continue;
          if (first_row + r - 1 == 4 && c == 4) continue;  // from the description records
          ent.push_back(v);
          icn.push_back(c - ncolbf);
        }
        std::int32_t nz = static_cast<std::int32_t>(ent.size());
        lhs_gathering::qganz2w({{nz, r, ent.data(), icn.data(), nrowbf, ncolbf}, pass, smnz, rhsnz, strhnz}, st_);
      }
    };
    // E1 with X, W, Y; E2 with X and Y.
    submatrix(0, 1, 3, 0, 1, 3);
    submatrix(0, 1, 3, 3, 4, 1);
    submatrix(0, 1, 3, 4, 5, 2);
    submatrix(3, 4, 1, 0, 1, 3);
    submatrix(3, 4, 1, 4, 5, 2);
    // E2 with W: the constant 2 in the description records.
    open_scratch(axs_unit);
    const auto i4 = [](std::vector<std::byte>& b, std::int32_t v) {
      std::byte x[4];
      std::memcpy(x, &v, 4);
      b.insert(b.end(), x, x + 4);
    };
    const auto ch = [](std::vector<std::byte>& b, std::string_view s) {
      for (char c : s) b.push_back(static_cast<std::byte>(c));
    };
    std::vector<std::byte> first, desc;
    ch(first, "STMT");
    i4(first, 2);
    i4(first, 2);
    ch(first, "rc");
    i4(first, 0);
    ch(desc, "CSM2+rc");
    i4(desc, 1);
    ch(desc, "2                   ");
    for (std::int32_t v : {0, 0, 0, 0, 2, 0, 0, 0}) i4(desc, v);  // releqn..nall, vnum, csno2, ceqno, cvcno
    ASSERT_EQ(fio::write_record(axs_unit, first), 0);
    ASSERT_EQ(fio::write_record(axs_unit, desc), 0);
    fio::rewind(axs_unit);
    submatrix_records::pass_switches s;
    s.axsun = axs_unit;
    s.svef = false;
    submatrix_records::qgcsm2w(s, step, strhnz, st_);
  }

  // The step as the main program calls it for a one-pass Johansen simulation.
  test_support::run_result run_step() {
    step_data::step_columns run_step{mvinc5::vars(), mvinc1::sim()};  // the run's tables
    equations_organiser::qgeqb_args a{.sim = {.step = run_step}};
    a.sim.newtcn = &newtcn_;
    a.sim.prevas = &prevas_;
    return test_support::run_captured([&] { equations_organiser::qgeqb(a, st_); });
  }


  // The cumulative solution and the subtotal against the oracle: A from the
  // endogenous columns, B from the shocked ones, x = -A^-1 B s in double
  // precision; the bound is single precision's kappa(A) n eps.
  void check_solution() {
    // The oracle: A from the endogenous columns, B from the shocked ones.
    dmat a(4, std::vector<double>(4, 0.0));
    std::vector<double> b_total(4, 0.0), b_sub(4, 0.0);
    for (int i = 0; i < 4; ++i) {
      for (auto [c, v] : m_.rows[static_cast<std::size_t>(i)]) {
        if (c <= 4) a[i][c - 1] += v;
        if (c >= 5) b_total[i] -= static_cast<double>(v) * m_.shock[c - 5];
        if (c == 5) b_sub[i] -= static_cast<double>(v) * m_.shock[0];
      }
    }
    const auto x_total = dense_solve(a, b_total);
    const auto x_sub = dense_solve(a, b_sub);
    // The bound: single-precision data and solve, kappa(A) * n * eps.
    // kappa(A) in the infinity norm, the inverse column by column.
    double norm_a = 0.0;
    std::vector<double> inv_rows(4, 0.0);
    for (int j = 0; j < 4; ++j) {
      std::vector<double> e(4, 0.0);
      e[static_cast<std::size_t>(j)] = 1.0;
      const auto col = dense_solve(a, e);
      for (int i = 0; i < 4; ++i) inv_rows[static_cast<std::size_t>(i)] += std::fabs(col[static_cast<std::size_t>(i)]);
    }
    for (int i = 0; i < 4; ++i) {
      double row = 0.0;
      for (int j = 0; j < 4; ++j) row += std::fabs(a[i][j]);
      norm_a = std::max(norm_a, row);
    }
    const double kappa = norm_a * inf_norm(inv_rows);
    const double eps = std::numeric_limits<float>::epsilon();
    auto cum = mvinc5::cumcol_view();
    for (int i = 1; i <= 4; ++i) {
      EXPECT_NEAR(cum(i, 1), x_total[static_cast<std::size_t>(i - 1)], 8.0 * kappa * eps * inf_norm(x_total)) << i;
      EXPECT_NEAR(cum(i, 2), x_sub[static_cast<std::size_t>(i - 1)], 8.0 * kappa * eps * inf_norm(x_sub)) << i;
    }
  }

  model m_;
  test_support::temp_dir dir_;
  std::int32_t newtcn_ = 0;
  float prevas_ = 0.0f;
  std::string st_ = std::string(70, ' ');
};

TEST_F(StepHarnessTest, JohansenStepSolvesMinusAInverseBs) {
  set_up_run();
  equations_part(false);
  newtcn_ = 3;  // after Newton corrections, an ordinary pass starts the count again
  const auto r = run_step();
  ASSERT_FALSE(r.stopped) << r.out;
  EXPECT_NE(st_[0], 'E') << st_;
  EXPECT_EQ(newtcn_, 0);

  check_solution();
  // The sum of absolute values is kept for the next pass.
  auto cum = mvinc5::cumcol_view();
  double sum = 0.0;
  for (int i = 1; i <= 4; ++i) sum += std::fabs(cum(i, 1));
  EXPECT_FLOAT_EQ(prevas_, static_cast<float>(sum));

  // The LOG lines in the order of the step.
  const auto lines = test_support::lines_of(r.out);
  const std::vector<std::string> order{
      " (Beginning a simulation.)",
      "  (Total number of endogenous variables is 4.)",
      "  (Total number of nonzero entries",
      "   in the left hand side matrix is 9.)",
      " (Calculating the LU decomposition.)",
      " [KSTEPA=1, NPASSA=1]",
      " (Minimum size of MMNZ and MMNZ1 to allow LU decomposition by MA48 is ",
      " (Cumulative solution obtained.)",
  };
  int from = 0;
  for (const auto& want : order) {
    int found = -1;
    for (int k = from; k < static_cast<int>(lines.size()); ++k) {
      // Each terminal line starts with the output layer's carriage-control blank.
      if (lines[static_cast<std::size_t>(k)].rfind(" " + want, 0) == 0) {
        found = k;
        break;
      }
    }
    EXPECT_GE(found, 0) << "missing or out of order: " << want << "\n" << r.out;
    if (found >= 0) from = found + 1;
  }
}

TEST_F(StepHarnessTest, EmptyColumnStopsTheStepAsAUserError) {
  set_up_run();
  equations_part(true);
  const auto r = run_step();
  EXPECT_TRUE(r.stopped);
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.out.find("The LHS Matrix must be structurally singular because"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("Each of the following columns in the LHS Matrix has no"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("Variable \"x\", component number 3"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("E-One row or column of LHS Matrix has no entries"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("Calculating the LU decomposition"), std::string::npos);
}

}  // namespace step_harness_test

namespace step_harness_test {

// Without the equations work file, entries past the store's capacity (the
// smallest of its three lengths, here MMNZ2) are lost: the step must stop
// even though MMNZ alone would have held them.
TEST_F(StepHarnessTest, EntriesBeyondTheStoreCapacityStopWithoutTheWorkFile) {
  set_up_run();
  run_counts::vars().use2un = false;
  qgmnz::allmnz2("d", 40, 40, 5, st_);
  qgmnz::vars().eqnz = 0;
  equations_part(false);
  ASSERT_EQ(qgmnz::vars().eqnz, 9);
  const auto r = run_step();
  EXPECT_TRUE(r.stopped);
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.out.find("E-Must increase MMNZ"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("its present value of 5 to at least 9."), std::string::npos) << r.out;
}

}  // namespace step_harness_test

namespace step_harness_test {

// Pass 1 of the second calculation takes the solution that the first
// calculation's pass 1 stored for it: no right-hand side, decomposition or
// solve of its own.
TEST_F(StepHarnessTest, FirstPassOfSecondCalculationCopiesItsStoredSolution) {
  set_up_run();
  auto& mv = mvinc5::vars();
  mv.nmstsl = 2;
  mv.mstsl = {1, 2, 0};
  std::int32_t nbc = 4;
  mvinc5::all_mstsol(nbc, st_);
  auto ms = mvinc5::mstsol_view();
  for (int i = 1; i <= 4; ++i) {
    ms(i, 1, 2) = 1.5f * i;
    ms(i, 2, 2) = -0.25f * i;
  }
  qgrun1::vars().kmstsl = 2;
  step_data::step_columns run_step{mvinc5::vars(), mvinc1::sim()};  // the run's tables
  step_driver::qgsim_args a{.step = run_step};
  a.newtcn = &newtcn_;
  a.prevas = &prevas_;
  const auto r = test_support::run_captured([&] { step_driver::qgsim(a, st_); });
  ASSERT_FALSE(r.stopped) << r.out;
  auto cum = mvinc5::cumcol_view();
  for (int i = 1; i <= 4; ++i) {
    EXPECT_EQ(cum(i, 1), 1.5f * i);
    EXPECT_EQ(cum(i, 2), -0.25f * i);
  }
  EXPECT_EQ(r.out.find("Beginning"), std::string::npos);
  EXPECT_EQ(r.out.find("Calculating the LU decomposition"), std::string::npos);
  EXPECT_EQ(prevas_, 15.0f);  // 1.5 * (1 + 2 + 3 + 4)
}

// With several subintervals even a one-pass simulation names its pass and
// subinterval.
TEST_F(StepHarnessTest, ProgressLineOfASubinterval) {
  set_up_run();
  qgrun1::vars().nsint = 2;
  equations_part(false);
  const auto r = run_step();
  ASSERT_FALSE(r.stopped) << r.out;
  const auto lines = test_support::lines_of(r.out);
  const int at = test_support::find_line(lines, "  (Beginning simulation for pass number 1 of a 1-pass simulation,");
  ASSERT_GE(at, 0) << r.out;
  EXPECT_EQ(lines[static_cast<std::size_t>(at + 1)], "    subinterval 1.)");
  EXPECT_EQ(r.out.find("(Beginning a simulation.)"), std::string::npos);
}

}  // namespace step_harness_test

namespace step_harness_test {

// The same step with scaled equations, and with the transpose of the
// left-hand side decomposed, gives the same solution.
TEST_F(StepHarnessTest, ScaledAndTransposedStepsGiveTheSameSolution) {
  struct variant {
    bool scaleq, transpose;
  };
  for (const variant v : {variant{true, false}, variant{false, true}, variant{true, true}}) {
    TearDown();
    SetUp();
    set_up_run();
    std::int32_t n = 4;
    if (v.scaleq) mvinc5::all_scal(n, st_);
    equations_part(false);
    step_data::step_columns run_step{mvinc5::vars(), mvinc1::sim()};  // the run's tables
    equations_organiser::qgeqb_args a{.sim = {.step = run_step}};
    a.sim.newtcn = &newtcn_;
    a.sim.prevas = &prevas_;
    a.sim.scaleq = v.scaleq;
    a.sim.ludecomposetranspose = v.transpose;
    const auto r = test_support::run_captured([&] { equations_organiser::qgeqb(a, st_); });
    ASSERT_FALSE(r.stopped) << r.out;
    SCOPED_TRACE(std::string(v.scaleq ? "scaled " : "") + (v.transpose ? "transposed" : ""));
    check_solution();
    EXPECT_EQ(r.out.find("Have formed transpose of LHS matrix.") != std::string::npos, v.transpose);
  }
}

}  // namespace step_harness_test
