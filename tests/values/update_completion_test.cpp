// Completion of coefficient updates: the rules of the methods, the reading of
// the previous values from the Data Work file, the non-negativity guard, and
// the copying of updated values at the start of a pass.
#include "values/update_completion.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/qgdebg.h"
#include "base/run_state.h"
#include "fileio/fio.h"
#include "har_array/work_files.h"
#include "support/file_fixtures.h"
#include "support/hook_tables.h"
#include "support/stop_capture.h"
#include "tables/qbqgcom1.h"
#include "tables/qgbas1.h"
#include "tables/table.h"
#include "tables/tables_hooks.h"
#include "values/values_hooks.h"

namespace {

using test_support::current;
using test_support::run_captured;

constexpr std::int32_t unit = 9141;
constexpr std::int64_t recl = 20 + 180 * 8;
constexpr std::int64_t dirst = 3;

class UpdateCompletionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_run_state();
    fio::open_spec spec;
    spec.name = dir_.file("data.dwk");
    spec.status = fio::file_status::replace;
    spec.access = fio::file_access::direct;
    spec.form = fio::file_form::unformatted;
    spec.recl = recl;
    ASSERT_EQ(fio::open(unit, spec), 0) << fio::last_message(unit);
  }
  void TearDown() override {
    fio::close(unit, false);
    reset_run_state();
  }
  // The program's own entries serve later tests.
  test_support::keep_table<tables_hooks::table> kept_tables_{tables_hooks::hooks()};
  test_support::keep_table<values_hooks::table> kept_values_{values_hooks::hooks()};
  // The previous values of a midpoint or Gragg step, as the data-work writer stores them.
  void store_previous(const std::vector<float>& px) {
    wrvda(unit, dirst, static_cast<std::int64_t>(px.size()), true, static_cast<std::int64_t>(px.size()), px, false, 0,
          {}, st_);
  }
  void store_previous(const std::vector<double>& px) {
    wrvda(unit, dirst, static_cast<std::int64_t>(px.size()), false, 0, {}, true,
          static_cast<std::int64_t>(px.size()), px, st_);
  }

  test_support::temp_dir dir_;
  std::string st_ = std::string(70, ' ');
};

TEST_F(UpdateCompletionTest, RulesOfTheMethodsAndTheGuard) {
  struct row {
    const char* method;
    std::int32_t kstep, nstep;
    bool guard;
    char udtype;
    float cx, change, px;
    float expected;
  };
  const std::vector<row> rows = {
      {"euler ", 1, 4, false, 'p', 10, 2, 99, 12},         // plain sum
      {"euler ", 3, 4, false, 'p', 10, 2, 99, 12},         // other methods: plain sum at any step
      {"gragg ", 1, 4, false, 'p', 10, 2, 99, 12},         // first step: plain sum
      {"gragg", 2, 4, false, 'p', 10, 2, 7, 11},           // px + 2 ux, trailing blanks do not count
      {"midpt ", 4, 4, false, 'p', 10, 2, 7, 11},          // last step still px + 2 ux
      {"gragg ", 5, 4, false, 'p', 10, 2, 7, 9.5F},        // smoothing pass: (px + cx + ux) / 2
      {"Gragg ", 2, 4, false, 'p', 10, 2, 7, 12},          // any other difference: plain sum
      {"euler ", 1, 4, true, 'p', 10, -12, 0, 0.1F},       // negative percentage update -> cx / 100
      {"euler ", 1, 4, true, 'c', 10, -12, 0, -2},         // change updates are not guarded
      {"midpt ", 2, 4, true, 'p', 10, -0.8F, 1, 0.1F},     // 1 - 1.6 < 0 -> cx / 100
      {"euler ", 1, 4, false, 'p', 10, -12, 0, -2},        // no guard without the debug switch
  };
  for (const row& r : rows) {
    SCOPED_TRACE(std::string(r.method) + " step " + std::to_string(r.kstep));
    qgdebg::set(qgdebg::guard_percent_updates, r.guard ? 1 : 0);
    // Two values, the second always positive, so that a run shows element order too.
    store_previous(std::vector<float>{r.px, 1.0F});
    std::vector<float> cx{r.cx, 4.0F};
    std::vector<float> ux{r.change, 1.0F};
    update_completion::qguda2(unit, dirst, r.kstep, r.nstep, r.method, 2, cx, ux, true, r.udtype, st_);
    EXPECT_FLOAT_EQ(ux[0], r.expected);
    std::vector<double> cxd{r.cx, 4.0};
    std::vector<double> uxd{r.change, 1.0};
    store_previous(std::vector<double>{r.px, 1.0});
    update_completion::qguda2dbl(unit, dirst, r.kstep, r.nstep, r.method, 2, cxd, uxd, true, r.udtype, st_);
    EXPECT_NEAR(uxd[0], static_cast<double>(r.expected), 1e-6);
  }
}

TEST_F(UpdateCompletionTest, FirstStepDoesNotReadTheDataWorkFile) {
  // Nothing stored: a read would stop the run.
  std::vector<float> cx{1, 2}, ux{1, 1};
  auto res = run_captured([&] { update_completion::qguda2(unit, dirst, 1, 2, "gragg ", 2, cx, ux, true, 'p', st_); });
  EXPECT_FALSE(res.stopped);
  EXPECT_EQ(ux, (std::vector<float>{2, 3}));
}

TEST_F(UpdateCompletionTest, PcshmFalseStops) {
  std::vector<float> cx{1}, ux{1};
  auto res = run_captured([&] { update_completion::qguda2(unit, dirst, 1, 2, "euler ", 1, cx, ux, false, 'p', st_); });
  EXPECT_TRUE(res.stopped);
  EXPECT_NE(res.out.find("E-Expect PCSHM true"), std::string::npos);
}

// A model of three coefficients: 1 updated real, 2 without update, 3 post-sim.
class CopyUpdatedTest : public UpdateCompletionTest {
 protected:
  void SetUp() override {
    UpdateCompletionTest::SetUp();
    auto& c = qbqgcom1::vars();
    c.numcs = c.mmncs = 3;
    c.numss = 4;
    c.csnam = std::vector<fixed_text::text<12>>{"VFM", "ELAS", "PSIM"};
    c.csiufm = std::vector<char>{'y', 'n', 'n'};
    c.cstp = std::vector<char>{'r', 'r', 'r'};
    c.cspostsim = std::vector<char>{'n', 'n', 'y'};
    values_.assign(3, std::vector<float>(2, 0.0F));
    dvalues_.assign(3, std::vector<double>(2, 0.0));
    // Each coefficient runs over one set of two elements.
    c.numst = c.mmnst = 1;
    c.ssz = std::vector<std::int32_t>{2};
    c.csnind = std::vector<std::int32_t>{1, 1, 1};
    c.csstnp = std::vector<std::int32_t>{1, 1, 1};
    table::vars().csstn = std::vector<std::int32_t>{1};
    current<CopyUpdatedTest>::test = this;
    auto& th = tables_hooks::hooks();
    th.qgctp = [](std::int32_t cs, qgbas1::tpcsvcrpointers& r, qgbas1::tpcsvcdpointers& d,
                  qgbas1::tpcsvcipointers&, qgbas1::tpcscpointers&, termination::status_ref) {
      auto& self = *current<CopyUpdatedTest>::test;
      r.prvalues1 = arrays::array_view<float, 1>(self.values_[static_cast<std::size_t>(cs - 1)].data(), {2});
      d.pdvalues1 = arrays::array_view<double, 1>(self.dvalues_[static_cast<std::size_t>(cs - 1)].data(), {2});
    };
    // The value writer's stand-in for the copy: the "updated values" of
    // coefficient cs are cs * 10 + k.
    values_hooks::hooks().qgwcvva = [](const values_hooks::qgwcvva_args& q, termination::status_ref) {
      EXPECT_EQ(q.csvctp, "cs");
      EXPECT_TRUE(q.writeupdatedvalues);
      EXPECT_EQ(q.writeto, "arr-gaps");
      current<CopyUpdatedTest>::test->requests_.push_back(q);
      for (std::size_t k = 0; k < q.outarray.size(); ++k) q.outarray[k] = float(q.csvcno * 10 + int(k));
      for (std::size_t k = 0; k < q.outarraydbl.size(); ++k) q.outarraydbl[k] = q.csvcno * 10 + int(k) + 0.5;
    };
  }
  void TearDown() override {
    current<CopyUpdatedTest>::test = nullptr;
    UpdateCompletionTest::TearDown();
  }
  std::vector<std::vector<float>> values_;
  std::vector<std::vector<double>> dvalues_;
  std::vector<values_hooks::qgwcvva_args> requests_;
};

TEST_F(CopyUpdatedTest, AllUpdatedCoefficientsAreCopiedIntoTheirCurrentValues) {
  auto res = run_captured([&] { update_completion::qgutcall(st_); });
  ASSERT_FALSE(res.stopped) << res.out;
  EXPECT_EQ(res.out, "  [Copying all updated values for use in this pass.]\n");
  ASSERT_EQ(requests_.size(), 1U);
  EXPECT_EQ(values_[0], (std::vector<float>{10, 11}));
  EXPECT_EQ(requests_[0].ignorepostsimss, true);
  EXPECT_EQ(requests_[0].numsstouse, 4);
  EXPECT_FALSE(requests_[0].usearginfo);
}

TEST_F(CopyUpdatedTest, DoublePrecisionWritesOnlyTheTwin) {
  qgbas1::vars().usedoublec = true;
  std::array<std::int32_t, 15> sets{}, elts{};
  sets[0] = 2;
  elts[0] = 1;
  update_completion::qgutca(1, true, sets, elts, false, 3, st_);
  EXPECT_EQ(values_[0], (std::vector<float>{0, 0}));
  EXPECT_EQ(dvalues_[0], (std::vector<double>{10.5, 11.5}));
  ASSERT_EQ(requests_.size(), 1U);
  EXPECT_TRUE(requests_[0].usearginfo);
  EXPECT_EQ(requests_[0].argsetno[0], 2);
  EXPECT_EQ(requests_[0].argeltno[0], 1);
}

TEST_F(CopyUpdatedTest, CoefficientWithoutUpdateIsNamedThenStops) {
  table_store::at(qbqgcom1::vars().csiufm, 3) = 'y';  // updated, but post-sim only
  for (std::int32_t cs : {2, 3}) {
    const std::array<std::int32_t, 15> none{};
    auto res = run_captured([&] { update_completion::qgutca(cs, false, none, none, true, 4, st_); });
    EXPECT_TRUE(res.stopped);
    const std::string name = cs == 2 ? "ELAS" : "PSIM";
    const auto line = res.out.find("Coefficient is \"" + name + "\" - not updated");
    ASSERT_NE(line, std::string::npos) << res.out;
    EXPECT_LT(line, res.out.find("E-Invalid CSNO"));
  }
  EXPECT_TRUE(requests_.empty());
}

}  // namespace
