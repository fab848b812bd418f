// Path independence of the step: the same four-pass Euler calculation is
// solved on every way the step has of reaching its factors - no reuse of
// pivots ("NRP = yes"), reuse with JOB = 2, a modified pivot sequence, a
// reuse forced to fail (debug option 38), MA28, scaled equations, a store
// too small for the published MA48 routines (the step grows it and runs
// again), the transposed left-hand side, and the program's own LU path.
//
// The model: one equation block E of six rows, a variable X of six
// endogenous components and a variable Y of two shocked ones; the Y1 shock
// is in the one subtotal. The left-hand side is block upper triangular with
// diagonal blocks of orders 3, 2 and 1; its values change from pass to pass, pass 3
// brings an entry above the diagonal blocks and pass 4 one inside the
// first block (a 3 x 3 block, a cycle) (the pattern the pivots were chosen for lacks both). Every
// pass's cumulative solution and subtotal are checked against
// -A^-1 B s of the same equations, solved in double precision here, within
// kappa(A) times a single-precision bound; so all paths agree with each
// other within twice that.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <optional>
#include <limits>
#include <string>
#include <vector>

#include "base/krbas1.h"
#include "base/qgdebg.h"
#include "base/termination_types.h"
#include "closure/step_data.h"
#include "har_array/char_headers.h"
#include <cctype>
#include <cstdlib>
#include "base/run_state.h"
#include "cmdfile/cmf_settings.h"
#include "fileio/fio.h"
#include "har/har_reader_test_util.h"
#include "har_array/seq_layout.h"
#include "lu/lu_common.h"
#include "lu/qgmnz.h"
#include "runfiles/qgun1.h"
#include "runfiles/run_counts.h"
#include "simstep/equations_organiser.h"
#include "simstep/lhs_gathering.h"
#include "simstep/step_file_hooks.h"
#include "simstep/step_records.h"
#include "startup/unit_pool.h"
#include "support/file_fixtures.h"
#include "support/stop_capture.h"
#include "tables/condensed_tables.h"
#include "tables/memory_sharing.h"
#include "tables/mvinc1.h"
#include "tables/qbqgcom1.h"
#include "tables/qglg1.h"
#include "tables/qgpf1.h"
#include "tables/qgrun1.h"
#include "tables/sim_work_arrays.h"
#include "tables/table.h"

namespace step_paths_test {

using dmat = std::vector<std::vector<double>>;
constexpr int n = 6, nsh = 2, npass = 4;
// Units well above those the pool hands out first.
constexpr int e2k_unit = 1061, swk_unit = 1062, sln_unit = 1063, pwk_unit = 1064, simwk_unit = 1065;

std::vector<double> dense_solve(dmat a, std::vector<double> b) {
  const std::size_t m = b.size();
  for (std::size_t k = 0; k < m; ++k) {
    std::size_t p = k;
    for (std::size_t i = k + 1; i < m; ++i)
      if (std::fabs(a[i][k]) > std::fabs(a[p][k])) p = i;
    std::swap(a[k], a[p]);
    std::swap(b[k], b[p]);
    for (std::size_t i = k + 1; i < m; ++i) {
      const double f = a[i][k] / a[k][k];
      for (std::size_t j = k; j < m; ++j) a[i][j] -= f * a[k][j];
      b[i] -= f * b[k];
    }
  }
  std::vector<double> x(m);
  for (std::size_t k = m; k-- > 0;) {
    double s = b[k];
    for (std::size_t j = k + 1; j < m; ++j) s -= a[k][j] * x[j];
    x[k] = s / a[k][k];
  }
  return x;
}

struct entry {
  int row, col;
  float base;
  int from_pass = 1;  // the entry exists from this pass on
};

// Columns 1..6 are X, 7 and 8 are Y.
const std::vector<entry>& entries() {
  static const std::vector<entry> e{
      {1, 1, 3.0f},  {1, 2, 1.0f},  {2, 2, 2.5f}, {2, 3, -1.0f}, {3, 3, 4.0f}, {3, 1, 0.5f},  // block 1, a cycle
      {2, 1, 0.8f, 4},                                                              // new inside block 1
      {4, 4, 2.0f},  {4, 5, 1.5f},  {5, 4, -0.5f}, {5, 5, 3.0f},                    // block 2
      {6, 6, 2.5f},                                                                 // block 3
      {1, 4, 0.5f},  {2, 5, -0.4f}, {4, 6, 0.3f},                                   // above the blocks
      {1, 6, 0.6f, 3},                                                              // new above the blocks
      {1, 7, 1.0f},  {2, 8, -0.5f}, {4, 7, 2.0f}, {5, 8, 1.0f}, {6, 7, -1.0f},       // shocked columns
  };
  return e;
}
float value(const entry& e, int pass) {
  return e.base * (1.0f + 0.05f * static_cast<float>(pass * ((e.row + e.col) % 3)));
}
const float xshock[nsh] = {0.3f, -0.7f};

struct variant {
  std::string name;
  bool rupiv = true, use48 = true, scaleq = false, transpose = false, usekrlu = false, use48orig = false;
  std::string modify = "     ", keepadding = "   ";
  std::vector<int> debugs;
  bool slow = false;  // the store grows to exactly the sizes asked for
  bool low_memory = false;  // the simulation arrays go to their work file for each step
  bool in_dir = false;      // run in the fixture's directory (debug files named without a path)
  int passes = npass;       // the first passes of the calculation only
  std::vector<bool> olh_after;  // with in_dir: whether "qgxxx.olh" exists after each pass
  std::vector<std::string> marks;   // lines the LOG must show
  std::vector<std::string> absent;  // lines the LOG must not show
};

class StepPathsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_run_state();
    std::int32_t unit = 0;
    krunit("begin", unit, st_);
  }
  void TearDown() override {
    for (int u : {e2k_unit, swk_unit, pwk_unit, simwk_unit})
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

  void set_up_run(const variant& v) {
    auto& q = qbqgcom1::vars();
    q.ssz = std::vector<std::int32_t>{n, nsh};
    q.numvc = 2;
    q.vcnam = std::vector<fixed_text::text<15>>{"x", "y"};
    q.vcnind = std::vector<std::int32_t>{1, 1};
    q.vcstnp = std::vector<std::int32_t>{1, 2};
    q.vcstat = std::vector<char>{'c', 'c'};
    q.vclev = std::vector<std::int32_t>{0, 0};
    q.smnd = std::vector<char>{'y', 'y'};
    q.colbf = std::vector<std::int32_t>{0, n};
    q.numeq = 1;
    q.eqnam = std::vector<fixed_text::text<20>>{"e"};
    q.eqstat = std::vector<char>{'c'};
    q.neq = std::vector<std::int32_t>{n};
    q.rowbf = std::vector<std::int32_t>{0};
    // E holds X twice and Y once (the whole submatrix of a new entry is X's).
    q.eqnsubmat = std::vector<std::int32_t>{2};
    q.eqnind = std::vector<std::int32_t>{1};
    q.eqstnp = std::vector<std::int32_t>{1};
    q.eqstn = std::vector<std::int32_t>{1};
    table::vars().eqoccinfo = std::vector<std::int32_t>{1, 2, 0, 2, 1, 0};
    table::vars().vcstn = std::vector<std::int32_t>{1, 2};
    auto& sim = mvinc1::sim();
    mvinc1::allcvc(2, st_);
    mvinc1::allcvs(2, st_);
    sim.numcvc = sim.numbvc = 2;
    sim.cvcnam = std::vector<fixed_text::text<15>>{"x", "y"};
    *sim.cvcncp = {n, nsh};
    *sim.endcmp = {n, 0};
    *sim.excmp = {0, nsh};
    *sim.shcomp = {0, nsh};
    *sim.cvctp = {'c', 'c'};
    sim.totrow = n;
    sim.totcol = n + nsh;
    sim.pgdsim = sim.docbc = sim.fmrhsc = true;
    sim.method = "euler";
    auto& mv = mvinc5::vars();
    mv.mmsbt = 1;
    mv.nsubto = 1;
    mv.nmstsl = 1;
    mv.mstsl = {npass, 0, 0};
    mv.mmcomp = n;
    std::int32_t ncol = n + nsh, nrow = n, nbc = n, nshk = nsh, nsrw = 5 * n, nsc = n;
    mvinc5::allmnc(ncol, st_);
    mvinc5::allmnr(nrow, st_);
    mvinc5::allbnc(nbc, st_);
    mvinc5::all_sim1(nrow, st_);
    mvinc5::allsrw(nsrw, st_);
    mvinc5::allsh(nshk, st_);
    mvinc5::all_scal(nsc, st_);
    mv.tshock = nsh;
    auto shenv = mvinc5::shenv_view();
    for (int j = 1; j <= n; ++j) {
      shenv(j, 1) = shenv(j, 2) = 'n';
      (*mv.lhsmap)[static_cast<std::size_t>(j - 1)] = j;
    }
    shenv(n + 1, 1) = shenv(n + 2, 1) = 's';
    shenv(n + 1, 2) = 's';
    shenv(n + 2, 2) = 'x';
    (*mv.xshock)[n] = xshock[0];
    (*mv.xshock)[n + 1] = xshock[1];
    auto& r = qgrun1::vars();
    r.kstep = r.kstepa = r.ksint = r.ksinta = r.nsint = r.kmstsl = 1;
    r.nstep = npass;
    r.fstpas = true;
    auto& pf = qgpf1::vars();
    pf.rupiv = v.rupiv;
    pf.rcpu = false;
    cmf_settings::vars().usekrlu = v.usekrlu;
    qg48or::vars().use48orig = v.use48orig;
    for (int d : v.debugs) qgdebg::vars().debg[static_cast<std::size_t>(d - 1)] = 1;
    if (v.slow) krbas1::vars().increasemmnzratema48 = "slow";
    open_scratch(e2k_unit);
    auto& rc = run_counts::vars();
    rc.e2kun = e2k_unit;
    rc.use2un = rc.e2kop = true;
    qgmnz::allmnz2("p", 3, 3, 3, st_);
    qgmnz::vars().eqnz = 0;
    open_scratch(swk_unit);
    const std::string head = "SHOC";
    ASSERT_EQ(fio::write_record(swk_unit, std::as_bytes(std::span<const char>(head.data(), 4))), 0);
    const float totals[nsh] = {xshock[0] * npass, xshock[1] * npass};
    wr1r1b(swk_unit, nsh, std::span<const float>(totals, nsh), 1, nsh, 8000, "    ", st_);
    open_scratch(pwk_unit);
    auto& un = qgun1::vars();
    un.swkun = swk_unit;
    un.pwkun = pwk_unit;
    qglg1::vars().pwkop = true;
    har_test::open_har(sln_unit, dir_.file("run.sl4"), true);
    un.slnun = sln_unit;
    if (v.low_memory) {
      open_scratch(simwk_unit);
      auto& w = qgmemwf::vars();
      w.nzshm = w.usesimwk = w.simwkop = true;
      w.simwkun = simwk_unit;
    }
  }

  // Whether entry e is in the left-hand side of pass k.
  bool present(const entry& e, int pass) const {
    if (e.from_pass > pass) return false;
    // The singular model lacks two entries of block 2: rows 4 to 6 then
    // reach only columns 4 and 6.
    if (singular_ && ((e.row == 4 && e.col == 5) || (e.row == 5 && e.col == 5))) return false;
    return true;
  }

  // The equations part of pass k, as the main program runs it.
  void equations_part(int pass) {
    fio::rewind(e2k_unit);
    qgmnz::vars().eqnz = 0;
    // The closure's column kinds and the pass's shocks, as the main program
    // sets them before each equations part (a low-memory step hands them
    // back blank: they are not kept on the simulation work file).
    auto shenv = mvinc5::shenv_view();
    for (int j = 1; j <= n; ++j) shenv(j, 1) = shenv(j, 2) = 'n';
    shenv(n + 1, 1) = shenv(n + 2, 1) = 's';
    shenv(n + 1, 2) = 's';
    shenv(n + 2, 2) = 'x';
    (*mvinc5::vars().xshock)[n] = xshock[0];
    (*mvinc5::vars().xshock)[n + 1] = xshock[1];
    auto cum = mvinc5::cumcol_view();
    for (int i = 1; i <= n; ++i) cum(i, 1) = cum(i, 2) = 0.0f;
    std::int32_t smnz = 0, rhsnz = 0, strhnz = 0;
    for (int row = 1; row <= n; ++row) {
      std::vector<float> ent;
      std::vector<std::int32_t> icn;
      for (const auto& e : entries()) {
        if (e.row != row || !present(e, pass)) continue;
        ent.push_back(value(e, pass));
        icn.push_back(e.col);
      }
      std::int32_t nz = static_cast<std::int32_t>(ent.size());
      step_data::step_columns step{mvinc5::vars(), mvinc1::sim()};
      const lu_intake::intake_pass rules{step, pass};
      lhs_gathering::qganz2w({{nz, row, ent.data(), icn.data(), 0, 0}, rules, smnz, rhsnz, strhnz}, st_);
    }
  }

  // The oracle of pass k: x = -A^-1 B s for all shocks and for the subtotal's.
  void oracle(int pass, std::vector<double>& total, std::vector<double>& sub, double& kappa) {
    dmat a(n, std::vector<double>(n, 0.0));
    std::vector<double> bt(n, 0.0), bs(n, 0.0);
    for (const auto& e : entries()) {
      if (!present(e, pass)) continue;
      const double v = value(e, pass);
      if (e.col <= n) a[e.row - 1][e.col - 1] += v;
      else bt[e.row - 1] -= v * xshock[e.col - n - 1];
      if (e.col == n + 1) bs[e.row - 1] -= v * xshock[0];
    }
    total = dense_solve(a, bt);
    sub = dense_solve(a, bs);
    double norm_a = 0.0, norm_inv = 0.0;
    std::vector<double> inv_rows(n, 0.0);
    for (int j = 0; j < n; ++j) {
      std::vector<double> ej(n, 0.0);
      ej[static_cast<std::size_t>(j)] = 1.0;
      const auto col = dense_solve(a, ej);
      for (int i = 0; i < n; ++i) inv_rows[static_cast<std::size_t>(i)] += std::fabs(col[static_cast<std::size_t>(i)]);
    }
    for (int i = 0; i < n; ++i) {
      double row = 0.0;
      for (int j = 0; j < n; ++j) row += std::fabs(a[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)]);
      norm_a = std::max(norm_a, row);
      norm_inv = std::max(norm_inv, inv_rows[static_cast<std::size_t>(i)]);
    }
    kappa = norm_a * norm_inv;
  }

  // Runs the four passes; returns the LOG.
  std::string run(const variant& v) {
    set_up_run(v);
    std::string log;
    std::optional<test_support::current_dir> here;
    if (v.in_dir) {
      here.emplace(dir_.path());
      std::filesystem::remove(dir_.file("qgxxx.olh"));  // left by an earlier case
    }
    float prevas = 0.0f;
    std::int32_t newtcn = 0;
    for (int pass = 1; pass <= v.passes; ++pass) {
      auto& r = qgrun1::vars();
      r.kstep = r.kstepa = pass;
      r.fstpas = pass == 1;
      equations_part(pass);
      step_data::step_columns run_step{mvinc5::vars(), mvinc1::sim()};  // the run's tables
      equations_organiser::qgeqb_args a{.sim = {.step = run_step}};
      a.sim.newtcn = &newtcn;
      a.sim.prevas = &prevas;
      a.sim.use48 = v.use48;
      a.sim.scaleq = v.scaleq;
      a.sim.ludecomposetranspose = v.transpose;
      a.sim.kstepa = pass;
      a.sim.npassa = npass;
      a.sim.modifypivotinfocmffile = v.modify;
      a.sim.keepaddingrupivcmffile = v.keepadding;
      const auto res = test_support::run_captured([&] { equations_organiser::qgeqb(a, st_); });
      log += res.out;
      EXPECT_FALSE(res.stopped) << v.name << " pass " << pass << "\n" << res.out;
      if (static_cast<std::size_t>(pass) <= v.olh_after.size()) {
        EXPECT_EQ(std::filesystem::exists(dir_.file("qgxxx.olh")), v.olh_after[static_cast<std::size_t>(pass - 1)])
            << "qgxxx.olh after pass " << pass;
      }
      if (v.low_memory && !res.stopped) {
        // Back from the step: the column map read back from the work file,
        // the solve's work arrays cut to one element.
        auto& mv = mvinc5::vars();
        EXPECT_TRUE(mv.lhsmap.has_value() && mv.simrw.has_value() && mv.rhs.has_value() && mv.rscal.has_value());
        if (!mv.lhsmap || !mv.simrw || !mv.rhs || !mv.rscal) return log;
        for (int j = 1; j <= n; ++j) EXPECT_EQ((*mv.lhsmap)[static_cast<std::size_t>(j - 1)], j) << "pass " << pass;
        EXPECT_EQ(mv.simrw->size(), 1u) << "pass " << pass;
        EXPECT_EQ(mv.rhs->size(), 1u) << "pass " << pass;
        if (v.scaleq) {
          EXPECT_EQ(mv.rscal->size(), 1u) << "pass " << pass;
        }
      }
      if (res.stopped) return log;
      EXPECT_NE(st_[0], 'E') << v.name << " pass " << pass << ": " << st_ << "\n" << res.out;
      std::vector<double> total, sub;
      double kappa = 0.0;
      oracle(pass, total, sub, kappa);
      // Single-precision data and factors: the solve's error is bounded by
      // kappa(A) times a small multiple of n eps (Wilkinson's bound for LU
      // with the growth of these small blocks).
      const double eps = std::numeric_limits<float>::epsilon();
      double scale_t = 0.0, scale_s = 0.0;
      for (int i = 0; i < n; ++i) {
        scale_t = std::max(scale_t, std::fabs(total[static_cast<std::size_t>(i)]));
        scale_s = std::max(scale_s, std::fabs(sub[static_cast<std::size_t>(i)]));
      }
      auto cum = mvinc5::cumcol_view();
      for (int i = 1; i <= n; ++i) {
        EXPECT_NEAR(cum(i, 1), total[static_cast<std::size_t>(i - 1)], 4.0 * n * kappa * eps * scale_t)
            << v.name << " pass " << pass << " row " << i;
        EXPECT_NEAR(cum(i, 2), sub[static_cast<std::size_t>(i - 1)], 4.0 * n * kappa * eps * scale_s)
            << v.name << " pass " << pass << " row " << i;
      }
    }
    return log;
  }

  test_support::temp_dir dir_;
  bool singular_ = false;
  std::string st_ = std::string(70, ' ');
};

TEST_F(StepPathsTest, EveryPathGivesTheSameSolutions) {
  std::vector<variant> vs;
  {
    variant v;
    v.name = "no reuse of pivots";
    v.rupiv = false;
    vs.push_back(v);
  }
  {
    variant v;
    v.name = "reuse with JOB = 2";
    v.modify = "no   ";
    v.marks = {" (Calculating the LU decomposition reusing pivots.)",
               "(Unable to reuse pivots - more LHS entries this time)"};
    vs.push_back(v);
  }
  {
    variant v;
    v.name = "modified pivots";
    v.modify = "yes  ";
    v.marks = {"Are 1 \"new\" entries above the diagonal blocks.", "Are 1 \"new\" entries in the diagonal blocks.",
               " [Calling MA48B with JOB=1 - partial reuse of pivots]",
               " [ModifyPivotInfo is true. Writing pivot info in QGSIM.]"};
    vs.push_back(v);
  }
  {
    variant v;
    v.name = "reuse forced to fail";
    v.modify = "no   ";
    v.debugs = {38};
    v.marks = {" DEBG(38). Pretending reuse in MA48B failed. Setting INFO(1)=-7.",
               " (For information only - reusing pivots unsuccessful. INFO(1) = -7.)"};
    vs.push_back(v);
  }
  {
    variant v;
    v.name = "modified pivots, entry by entry";
    v.modify = "yes  ";
    v.debugs = {108};
    v.marks = {"QGSIM3MI. LhsnzPivot=", " [Calling MA48B with JOB=1 - partial reuse of pivots]"};
    vs.push_back(v);
  }
  {
    variant v;
    v.name = "whole submatrices of new entries";
    v.modify = "no   ";
    v.debugs = {149, 47};
    v.marks = {" [Release 10 reuse of pivots idea - add whole", "[NOCC=2 so not SpecialCase.]",
               "[New submatrix is of size 6 by 6.]", "NumberNewEntries2=",
               " (Increased number of entries on left hand side"};
    vs.push_back(v);
  }
  {
    variant v;
    v.name = "block reports and checks";
    v.debugs = {2, 102, 150, 110};
    v.marks = {"[Information about diagonal and off-diagonal blocks.] ----", " Diagonal blocks end at rows:",
               "Beginning check on diag entries", " Are 3 diagonal blocks of which 2 are non-triangular.",
               "Block 1, pivot number 1. Eq: "};
    vs.push_back(v);
  }
  {
    variant v;
    v.name = "MA28";
    v.use48 = false;
    v.debugs = {2};
    v.marks = {" (Calculating the LU decomposition reusing pivots.)",
               "\n  (After LU decomposition by MA28A, the total number of",
               " (Largest diagonal block is of order 3."};
    vs.push_back(v);
  }
  {
    variant v;
    v.name = "scaled equations";
    v.scaleq = true;
    vs.push_back(v);
  }
  {
    variant v;
    v.name = "MA28 in a store too small";
    v.use48 = false;
    v.debugs = {106};
    v.marks = {" (Redoing simulation with MMNZ allocation number 1.)"};
    vs.push_back(v);
  }
  {
    // Memory shared: the left-hand side crosses the growth on the equations
    // work file instead of in memory, and the pivots come from their file.
    variant v;
    v.name = "MA28 in a store too small, memory shared";
    v.use48 = false;
    v.low_memory = true;
    v.debugs = {106};
    v.marks = {" (Redoing simulation with MMNZ allocation number 1.)",
               " (Calculating the LU decomposition reusing pivots.)"};
    vs.push_back(v);
  }
  {
    variant v;
    v.name = "published MA48 routines in a store grown slowly, memory shared";
    v.use48orig = true;
    v.low_memory = true;
    v.debugs = {106};
    v.slow = true;
    v.marks = {" [Calling MA48A.]", " (Redoing simulation with MMNZ allocation number "};
    vs.push_back(v);
  }
  {
    variant v;
    v.name = "published MA48 routines in a store grown slowly";
    v.use48orig = true;
    v.debugs = {106};
    v.slow = true;
    v.marks = {" [Calling MA48A.]", " (Redoing simulation with MMNZ allocation number "};
    vs.push_back(v);
  }
  {
    variant v;
    v.name = "transposed left-hand side";
    v.transpose = true;
    vs.push_back(v);
  }
  {
    variant v;
    v.name = "own LU path";
    v.usekrlu = true;
    vs.push_back(v);
  }
  {
    // Pass 2 reuses pass 1's pivots with JOB = 1; the blocks go to the work
    // file right after each analysis and are read back with the check of
    // the kept row count.
    variant v;
    v.name = "pivot information written after the analysis";
    v.modify = "no   ";
    v.debugs = {53, 3};
    v.marks = {" (Pivot info read from 'PIV1', ready for MA48B.)", "(Reusing pivots successful in MA48B.)"};
    v.absent = {" (Calculating the LU decomposition reusing pivots.)",
                " [Calling MA48B with JOB=1 - partial reuse of pivots]"};
    vs.push_back(v);
  }
  {
    // Pass 2's reuse is made to fail: the LHS rebuilt from the factor
    // storage must equal the copy saved before the reuse, which is then
    // deleted. Pass 3 cannot reuse: its copy stays.
    variant v;
    v.name = "LHS saved before a reuse that fails";
    v.modify = "no   ";
    v.debugs = {54, 38, 32};
    v.in_dir = true;
    v.passes = 3;
    v.olh_after = {false, false, true};
    v.marks = {"DEBG(32) output from QGSIM3", " [DEBG(54). Checked restored LHS is ok]",
               " DEBG(32) output from QGSIM\n", "End of DEBG(32) output from QGSIM\n"};
    vs.push_back(v);
  }
  {
    variant v;
    v.name = "LHS saved before a reuse that succeeds";
    v.modify = "no   ";
    v.debugs = {54};
    v.in_dir = true;
    v.passes = 3;
    v.olh_after = {false, false, true};
    v.marks = {" (Calculating the LU decomposition reusing pivots.)"};
    v.absent = {"Checked restored LHS", "DEBG(32) output"};
    vs.push_back(v);
  }
  {
    // The entry-by-entry routine checks and reports first, moving nothing;
    // the one-pass modification then does the work. The stored pattern has
    // pass 1's 14 entries at pass 3 and one more at pass 4.
    variant v;
    v.name = "checking pass before the one-pass modification";
    v.modify = "yes  ";
    v.debugs = {90};
    v.marks = {"QGSIM3MI. LhsnzPivot=14\n", "QGSIM3MI. LhsnzPivot=15\n",
               " [Calling MA48B with JOB=1 - partial reuse of pivots]"};
    vs.push_back(v);
  }
  {
    variant v;
    v.name = "MA28 on the transposed left-hand side";
    v.use48 = false;
    v.transpose = true;
    v.marks = {" [Have formed transpose of LHS matrix.]", " (Calculating the LU decomposition reusing pivots.)"};
    vs.push_back(v);
  }
  {
    // The simulation arrays go to their work file for each step; blank
    // "keep adding" text then means no.
    variant v;
    v.name = "low-memory mode, scaled equations";
    v.low_memory = true;
    v.scaleq = true;
    v.debugs = {47};
    v.marks = {" ** KeepAddingToRUPivLHSMA48 is false. **", " (Calculating the LU decomposition reusing pivots.)"};
    vs.push_back(v);
  }
  {
    // Options 39 and 24 in a model they were not made for: no omit file is
    // read (the LHS count is not the one the option names), no column is
    // named x0imp("Dwellings").
    variant v;
    v.name = "options 39 and 24 without their model";
    v.debugs = {39, 24};
    v.absent = {"About to open Omit data", "X0ImpDwellColNo=", "X0ImpDwellPermColNo="};
    vs.push_back(v);
  }
  for (const auto& v : vs) {
    TearDown();
    SetUp();
    SCOPED_TRACE(v.name);
    const std::string log = run(v);
    for (const auto& m : v.marks) EXPECT_NE(log.find(m), std::string::npos) << m << "\n" << log;
    for (const auto& m : v.absent) EXPECT_EQ(log.find(m), std::string::npos) << m << "\n" << log;
  }
}

}  // namespace step_paths_test

namespace step_paths_test {

// A structurally singular left-hand side at the first step, with
// "structurally singular solve modified equations = yes ;": the report
// names the unusable equation and the variable paired with it, the Solution
// file gets "STSE" and "STSV", and the step solves the modified system (the
// unusable equation replaced by "paired component = 0") as one Euler step.
TEST_F(StepPathsTest, StructurallySingularLhsIsModifiedAndSolvedAsOneStep) {
  for (const bool use48 : {true, false}) {
  SCOPED_TRACE(use48 ? "MA48" : "MA28");
  TearDown();
  SetUp();
  singular_ = true;
  variant v;
  v.rupiv = false;
  set_up_run(v);
  orsng::vars().stsgse = true;
  termination_types::error_context singular(termination_types::context::singular_step);
  equations_part(1);
  float prevas = 0.0f;
  std::int32_t newtcn = 0;
  step_data::step_columns run_step{mvinc5::vars(), mvinc1::sim()};  // the run's tables
  equations_organiser::qgeqb_args a{.sim = {.step = run_step}};
  a.sim.newtcn = &newtcn;
  a.sim.prevas = &prevas;
  a.sim.kstepa = 1;
  a.sim.npassa = npass;
  a.sim.use48 = use48;
  const auto r = test_support::run_captured([&] { equations_organiser::qgeqb(a, st_); });
  singular.close();
  ASSERT_FALSE(r.stopped) << r.out;
  EXPECT_NE(st_[0], 'E') << st_;
  EXPECT_NE(r.out.find(" Structural rank is 5. Hence rank deficiency is 1."), std::string::npos) << r.out;
  EXPECT_NE(r.out.find(" Have modified the 1 equations above and will now"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find(" Note that program will only do one step and then stop."), std::string::npos);
  EXPECT_NE(r.out.find(" (Cumulative solution obtained.)"), std::string::npos);
  EXPECT_EQ(a.sim.npassa, 1);
  EXPECT_EQ(mvinc5::vars().nmstsl, 1);
  EXPECT_EQ(fixed_text::trim_right(mvinc1::sim().method.view()), "euler");
  // The row and column named in the report.
  const auto number_in = [&](const std::string& before) {
    const auto p = r.out.find(before);
    EXPECT_NE(p, std::string::npos) << before << "\n" << r.out;
    if (p == std::string::npos) return 0;
    std::size_t k = p + before.size();
    while (k < r.out.size() && !std::isdigit(static_cast<unsigned char>(r.out[k]))) ++k;
    return std::atoi(r.out.c_str() + k);
  };
  const int row = number_in(" Equation \"");
  const int col = number_in("to solve for variable \"");
  ASSERT_TRUE(row >= 4 && row <= 6) << r.out;
  ASSERT_TRUE(col >= 4 && col <= 6) << r.out;
  // The oracle: the same system with that equation replaced.
  dmat m(n, std::vector<double>(n, 0.0));
  std::vector<double> bt(n, 0.0);
  for (const auto& e : entries()) {
    if (!present(e, 1) || e.row == row) continue;
    if (e.col <= n) m[e.row - 1][e.col - 1] += value(e, 1);
    else bt[e.row - 1] -= value(e, 1) * xshock[e.col - n - 1];
  }
  m[row - 1][col - 1] = 1.0;
  const auto x = dense_solve(m, bt);
  auto cum = mvinc5::cumcol_view();
  for (int i = 1; i <= n; ++i) EXPECT_NEAR(cum(i, 1), x[static_cast<std::size_t>(i - 1)], 1e-4) << i;
  EXPECT_EQ(cum(col, 1), 0.0f);
  // Both headers on the Solution file.
  har_test::close_har(sln_unit);
  har_test::open_har(sln_unit, dir_.file("run.sl4"), false);
  std::string buf(128, ' '), lname(70, ' ');
  std::int32_t count = 0, chl = 0;
  getcvn(sln_unit, "STSE", std::span<char>(buf.data(), buf.size()), 128, 1, 1, count, chl, lname, st_);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(fixed_text::trim_right(lname), "Altered equations");
  getcvn(sln_unit, "STSV", std::span<char>(buf.data(), buf.size()), 128, 1, 1, count, chl, lname, st_);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(fixed_text::trim_right(lname), "Altered variables");
  }
}

// Without the statement the same step returns the LU layer's error after
// the advice, and nothing is modified.
TEST_F(StepPathsTest, StructurallySingularLhsWithoutTheStatementReturnsItsError) {
  singular_ = true;
  variant v;
  v.rupiv = false;
  set_up_run(v);
  termination_types::error_context singular(termination_types::context::singular_step);
  equations_part(1);
  float prevas = 0.0f;
  std::int32_t newtcn = 0;
  step_data::step_columns run_step{mvinc5::vars(), mvinc1::sim()};  // the run's tables
  equations_organiser::qgeqb_args a{.sim = {.step = run_step}};
  a.sim.newtcn = &newtcn;
  a.sim.prevas = &prevas;
  a.sim.npassa = npass;
  const auto r = test_support::run_captured([&] { equations_organiser::qgeqb(a, st_); });
  singular.close();
  ASSERT_FALSE(r.stopped) << r.out;
  EXPECT_EQ(fixed_text::trim_right(st_), "E-LHS structurally singular");
  EXPECT_NE(r.out.find("\"structurally singular solve modified equations = yes ;\""), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("Have modified"), std::string::npos);
  EXPECT_EQ(a.sim.npassa, npass);
}

// Debug option 177: the step decomposes its left-hand side six ways, prints
// the comparison and ends the run normally.
TEST_F(StepPathsTest, LuAlternativesAreComparedAndTheRunEnds) {
  variant v;
  v.debugs = {177};
  set_up_run(v);
  equations_part(1);
  float prevas = 0.0f;
  std::int32_t newtcn = 0;
  step_data::step_columns run_step{mvinc5::vars(), mvinc1::sim()};  // the run's tables
  equations_organiser::qgeqb_args a{.sim = {.step = run_step}};
  a.sim.newtcn = &newtcn;
  a.sim.prevas = &prevas;
  a.sim.npassa = npass;
  const auto r = test_support::run_captured([&] { equations_organiser::qgeqb(a, st_); });
  ASSERT_TRUE(r.stopped) << r.out;
  EXPECT_EQ(r.status, 0) << r.out;
  int from = 0;
  for (const std::string want :
       {"Setting TestLUAlternatives true", " ---> LU decomposing LHS using MA48", " ---> LU decomposing transpose of LHS using MA48",
        " ---> LU decomposing LHS using MA28", " ---> LU decomposing transpose of LHS using MA28",
        " ---> LU decomposing LHS using MA48 and Markowitz pivots",
        " ---> LU decomposing transpose of LHS using MA48 and Markowitz pivots",
        " CPU for LU decomp of LHS using MA48 was ", " CPU for LU decomp of transpose of LHS using MA48 was ",
        " CPU for LU decomp of LHS using MA28 was ", " CPU for LU decomp of transpose of LHS using MA28 was ",
        " CPU for LU decomp via MA48 and Markowitz pivots was ",
        " CPU for LU decomp of transpose via MA48 and Markowitz was "}) {
    const auto p = r.out.find(want, static_cast<std::size_t>(from));
    EXPECT_NE(p, std::string::npos) << "missing or out of order: " << want << "\n" << r.out;
    if (p != std::string::npos) from = static_cast<int>(p);
  }
  EXPECT_EQ(r.out.find("(Cumulative solution obtained.)"), std::string::npos);
  EXPECT_NE(r.out.find("Min value of MMNZ1=MMNZ2 is "), std::string::npos);
}

}  // namespace step_paths_test

namespace step_paths_test {

// A run that saves its Equations file and its first step's LU file, and a
// later run that takes the system from that Equations file and its first
// step's factors from that LU file (classic path and own LU path): the
// later run solves the same first step. The left-hand side is formed apart
// from the right-hand side here (the shocked columns are in the file).
TEST_F(StepPathsTest, EquationsAndLuFilesServeTheFirstStepOfALaterRun) {
  const std::string lu_path = dir_.file("run.lu4"), eq_path = dir_.file("run.eq4");
  for (const bool krlu : {false, true}) {
    SCOPED_TRACE(krlu ? "own LU path" : "classic path");
    TearDown();
    SetUp();
    variant v;
    v.usekrlu = krlu;
    const auto separate_mode = [&] {
      auto& q = qbqgcom1::vars();
      q.numst = q.mmnst = 2;
      q.stnam = std::vector<fixed_text::text<12>>{"com", "sh"};
      q.stlb = std::vector<fixed_text::text<80>>{"", ""};
      q.stelst = std::vector<char>{'n', 'n'};
      q.stpostsim = std::vector<char>{'n', 'n'};
      q.stadd = std::vector<std::int32_t>{1, 1};
      q.stszub = std::vector<std::int32_t>{n, nsh};
      q.sttp = std::vector<char>{'n', 'n'};
      q.vclb = std::vector<fixed_text::text<80>>{"", ""};
      q.vcvpqtype = std::vector<char>{'u', 'u'};
      q.eqlb = std::vector<fixed_text::text<80>>{""};
      mvinc1::sim().fmrhsc = false;
      auto& mv = mvinc5::vars();
      mv.shlst = std::vector<std::int32_t>{0, nsh, 1, 2};  // allocated here: the run state may hold none
      mv.tshlst = 4;
    };
    // The run that saves both files, on units of the pool.
    set_up_run(v);
    separate_mode();
    std::int32_t lu_unit = 0, eq_unit = 0;
    kruni2("new", lu_unit, std::string_view("LU    "), st_);
    kruni2("new", eq_unit, std::string_view("EQ    "), st_);
    har_test::open_har(lu_unit, lu_path, true);
    har_test::open_har(eq_unit, eq_path, true);
    for (const std::int32_t u : {lu_unit, eq_unit}) {
      std::string wt = "ha";
      krflwt("wr", u, wt, st_);
    }
    auto& un = qgun1::vars();
    un.saveun = lu_unit;
    un.eqsun = eq_unit;
    qglg1::vars().savelu = true;
    equations_part(1);
    float prevas = 0.0f;
    std::int32_t newtcn = 0;
    step_data::step_columns run_step{mvinc5::vars(), mvinc1::sim()};  // the run's tables
    equations_organiser::qgeqb_args a{.sim = {.step = run_step}};
    a.sim.newtcn = &newtcn;
    a.sim.prevas = &prevas;
    a.sim.npassa = 2;
    a.svef = true;
    auto r = test_support::run_captured([&] { equations_organiser::qgeqb(a, st_); });
    ASSERT_FALSE(r.stopped) << r.out;
    EXPECT_NE(r.out.find(" (Writing the Equations file.)"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(" New LU file is"), std::string::npos) << r.out;
    EXPECT_FALSE(qglg1::vars().savelu);
    EXPECT_TRUE(qglg1::vars().kpeqs);
    std::vector<double> total, sub;
    double kappa = 0.0;
    oracle(1, total, sub, kappa);
    double scale = 0.0;
    for (double x : total) scale = std::max(scale, std::fabs(x));
    const double bound = 4.0 * n * kappa * std::numeric_limits<float>::epsilon() * scale;
    auto cum = mvinc5::cumcol_view();
    for (int i = 1; i <= n; ++i) EXPECT_NEAR(cum(i, 1), total[static_cast<std::size_t>(i - 1)], bound) << i;
    har_test::close_har(eq_unit);

    // The later run: no equations part; the system and the first factors
    // come from the files.
    TearDown();
    SetUp();
    set_up_run(v);
    separate_mode();
    kruni2("new", lu_unit, std::string_view("LU    "), st_);
    kruni2("new", eq_unit, std::string_view("EQ    "), st_);
    har_test::open_har(lu_unit, lu_path, false);
    har_test::open_har(eq_unit, eq_path, false);
    un.envun = lu_unit;
    un.eqsun = eq_unit;
    qglg1::vars().luop = true;
    qgrun1::vars().usoebc = true;
    mvinc1::sim().docbc = false;
    // The store as the main program sizes it for a system from a file.
    qgmnz::allmnz2("d", 100, 100, 100, st_);
    fio::rewind(e2k_unit);
    qgmnz::vars().eqnz = 0;
    prevas = 0.0f;
    equations_organiser::qgeqb_args b{.sim = {.step = run_step}};
    b.sim.newtcn = &newtcn;
    b.sim.prevas = &prevas;
    b.sim.npassa = 2;
    r = test_support::run_captured([&] { equations_organiser::qgeqb(b, st_); });
    ASSERT_FALSE(r.stopped) << r.out;
    EXPECT_NE(st_[0], 'E') << st_ << "\n" << r.out;
    EXPECT_EQ(r.out.find("(Calculating the LU decomposition.)"), std::string::npos) << r.out;
    EXPECT_EQ(qgmnz::vars().eqnz, 19) << r.out;  // the entries of pass 1, the shocked columns' too
    cum = mvinc5::cumcol_view();
    for (int i = 1; i <= n; ++i) EXPECT_NEAR(cum(i, 1), total[static_cast<std::size_t>(i - 1)], bound) << i;
    EXPECT_FALSE(qglg1::vars().luop);
    EXPECT_FALSE(fio::is_open(lu_unit));
    har_test::close_har(eq_unit);
  }
}

}  // namespace step_paths_test

namespace step_paths_test {

// The step's debug options that stop or only look: one pass of the model.
class StepDebugOptionsTest : public StepPathsTest {
 protected:
  test_support::run_result first_pass(const std::vector<int>& debugs) {
    variant v;
    v.debugs = debugs;
    set_up_run(v);
    equations_part(1);
    a_.sim.newtcn = &newtcn_;
    a_.sim.prevas = &prevas_;
    a_.sim.npassa = npass;
    return test_support::run_captured([&] { equations_organiser::qgeqb(a_, st_); });
  }
  step_data::step_columns step_{mvinc5::vars(), mvinc1::sim()};  // the run's tables
  equations_organiser::qgeqb_args a_{.sim = {.step = step_}};
  float prevas_ = 0.0f;
  std::int32_t newtcn_ = 0;
};

// Option 24 finds the column of x0imp("Dwellings") (here column 4, in the
// second diagonal block) and its place in the permuted matrix: the block
// upper triangular form of this left-hand side keeps the blocks in the
// order 1, 2, 3 (entries (1,4), (2,5) and (4,6) lie above them), so
// column 4 goes to permuted column 4 or 5. The solve is unchanged.
TEST_F(StepDebugOptionsTest, Option24NamesThePermutedColumnOfX0impDwellings) {
  auto& h = step_file_hooks::hooks();
  const auto saved_hook = h.column_text;
  h.column_text = [](std::int32_t col, termination::status_ref) -> std::string {
    return col == 4 ? "x0imp(\"Dwellings\")" : "x(\"c" + std::to_string(col) + "\")";
  };
  const auto r = first_pass({24});
  h.column_text = saved_hook;
  ASSERT_FALSE(r.stopped) << r.out;
  EXPECT_NE(r.out.find(" X0ImpDwellColNo=4\n"), std::string::npos) << r.out;
  const std::int32_t j = x0impd_vars().x0impdwellpermcolno;
  EXPECT_TRUE(j == 4 || j == 5) << j;
  EXPECT_NE(r.out.find(" X0ImpDwellPermColNo=" + std::to_string(j) + "\n"), std::string::npos) << r.out;
  std::vector<double> total, sub;
  double kappa = 0.0;
  oracle(1, total, sub, kappa);
  double scale = 0.0;
  for (double x : total) scale = std::max(scale, std::fabs(x));
  auto cum = mvinc5::cumcol_view();
  for (int i = 1; i <= n; ++i)
    EXPECT_NEAR(cum(i, 1), total[static_cast<std::size_t>(i - 1)],
                4.0 * n * kappa * std::numeric_limits<float>::epsilon() * scale)
        << i;
}

// Option 101 (the LHS dump) is not available: it stops the step as a user
// error before the decomposition; inside the error-handling context of the
// main program's call the step returns that error without solving.
TEST_F(StepDebugOptionsTest, Option101StopsTheStep) {
  const std::string text = "E-Need to fix up DEBG option 101 - open transparent";
  {
    const auto r = first_pass({101});
    EXPECT_TRUE(r.stopped);
    EXPECT_EQ(r.status, 1) << r.out;
    EXPECT_NE(r.out.find(text), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("in the left hand side matrix is 14.)"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("Calculating the LU decomposition"), std::string::npos) << r.out;
  }
  TearDown();
  SetUp();
  termination_types::error_context singular(termination_types::context::singular_step);
  const auto r = first_pass({101});
  singular.close();
  ASSERT_FALSE(r.stopped) << r.out;
  EXPECT_EQ(fixed_text::trim_right(st_), text);
  EXPECT_EQ(r.out.find("Calculating the LU decomposition"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("(Cumulative solution obtained.)"), std::string::npos) << r.out;
}

}  // namespace step_paths_test
