// The nonzero intake: entries beyond the store's capacity go to the
// equations work file (or are only counted), zero entries, the right-hand
// side formed during intake (subtotals, second and third calculations, the
// EWK records), the 4-byte count limit and the advice of qbinz.
#include "lu/nonzero_intake.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "base/run_state.h"
#include "fileio/fio.h"
#include "lu/qgmnz.h"
#include "runfiles/run_counts.h"
#include "support/stop_capture.h"
#include "tables/condensed_tables.h"
#include "tables/sim_work_arrays.h"

namespace nonzero_intake_test {

constexpr int e2k_unit = 91, ewk_unit = 92;

void open_scratch(int unit) {
  fio::open_spec spec;
  spec.status = fio::file_status::scratch;
  spec.form = fio::file_form::unformatted;
  ASSERT_EQ(fio::open(unit, spec), 0);
}

struct record {
  float v;
  std::int32_t row, col;
  bool operator==(const record& o) const { return v == o.v && row == o.row && col == o.col; }
};

std::vector<record> records_of(int unit) {
  fio::rewind(unit);
  std::vector<record> out;
  for (;;) {
    record r{};
    int ios = 0;
    lu_intake::read_entry(unit, r.v, r.row, r.col, ios);
    if (ios != 0) break;
    out.push_back(r);
  }
  return out;
}

class NonzeroIntakeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_run_state();
    open_scratch(e2k_unit);
    open_scratch(ewk_unit);
    auto& rc = run_counts::vars();
    rc.e2kun = e2k_unit;
    rc.use2un = true;
    store.assign(10, 0.0f);
    rows.assign(10, 0);
    cols.assign(10, 0);
    totnz = smnz = rhsnz = strhnz = 0;
  }
  void TearDown() override {
    fio::close(e2k_unit);
    fio::close(ewk_unit);
    reset_run_state();
  }
  // One batch of row `row` with the given values and columns (biases 100, 20).
  void take(std::vector<float> ent, std::vector<std::int32_t> icn, std::int32_t kstep = 1, bool strhs = false) {
    std::int32_t nz = static_cast<std::int32_t>(ent.size());
    lu_intake::batch b{nz, 3, ent.data(), icn.data(), 100, 20};
    lu_intake::destination d{store, rows, cols, 10, totnz, smnz, rhsnz, strhnz};
    lu_intake::qganz2(b, d, kstep, ewk_unit, strhs, false, st_);
    EXPECT_EQ(nz, 0);
  }
  std::vector<float> store;
  std::vector<std::int32_t> rows, cols;
  std::int32_t totnz = 0, smnz = 0, rhsnz = 0, strhnz = 0;
  std::string st_ = std::string(70, ' ');
};

TEST_F(NonzeroIntakeTest, EntriesBeyondTheCapacityGoToTheWorkFile) {
  for (bool workfile : {true, false}) {
    TearDown();
    SetUp();
    run_counts::vars().use2un = workfile;
    totnz = 9;
    smnz = 5;
    take({1.5f, -2.0f, 4.0f}, {1, 2, 3});
    const std::string what = workfile ? "with work file" : "without";
    EXPECT_EQ(totnz, 12) << what;
    EXPECT_EQ(smnz, 8) << what;
    EXPECT_EQ(store[9], 1.5f) << what;
    EXPECT_EQ(rows[9], 103) << what;
    EXPECT_EQ(cols[9], 21) << what;
    const std::vector<record> want = {{-2.0f, 103, 22}, {4.0f, 103, 23}};
    EXPECT_EQ(records_of(e2k_unit), workfile ? want : std::vector<record>{}) << what;
  }
}

TEST_F(NonzeroIntakeTest, ZeroEntriesAndNaNs) {
  take({0.0f, std::numeric_limits<float>::quiet_NaN(), 2.0f}, {1, 2, 3});
  EXPECT_EQ(totnz, 2);  // the zero is ignored, the NaN counts as a nonzero
  EXPECT_TRUE(std::isnan(store[0]));
  EXPECT_EQ(cols[1], 23);
  mvinc1::sim().kzc = true;
  take({0.0f}, {4});
  EXPECT_EQ(totnz, 3);
  EXPECT_EQ(store[2], 0.0f);
  std::int32_t nz = 0;  // an empty batch changes nothing
  lu_intake::batch b{nz, 1, nullptr, nullptr, 0, 0};
  lu_intake::destination d{store, rows, cols, 10, totnz, smnz, rhsnz, strhnz};
  lu_intake::qganz2(b, d, 1, ewk_unit, false, false, st_);
  EXPECT_EQ(totnz, 3);
}

// Columns 21 .. 24 (components 1 .. 4 of the variable): endogenous, shocked
// (in subtotal 1 only), shocked (in no subtotal), exogenous unshocked.
void set_up_columns(std::int32_t nmstsl) {
  std::string st(70, ' ');
  auto& mv = mvinc5::vars();
  mv.mmsbt = 1;
  std::int32_t ncol = 30, nrow = 110;
  mvinc5::allmnc(ncol, st);
  mvinc5::allmnr(nrow, st);
  mv.nsubto = 1;
  mv.nmstsl = nmstsl;
  std::int32_t nm = 110;
  mvinc5::all_mstsol(nm, st);
  auto sh = mvinc5::shenv_view();
  for (std::int32_t c = 1; c <= 30; ++c) {
    sh(c, 1) = 'x';
    sh(c, 2) = 'x';
  }
  sh(21, 1) = 'n';
  sh(22, 1) = 's';
  sh(22, 2) = 's';
  sh(23, 1) = 's';
  (*mv.lhsmap)[20] = 7;
  (*mv.xshock)[21] = 2.0f;
  (*mv.xshock)[22] = 0.5f;
  (*mv.xshoc2)[21] = 3.0f;
  (*mv.xshoc3)[21] = 5.0f;
  auto cum = mvinc5::cumcol_view();
  for (std::int32_t r = 1; r <= 110; ++r) cum(r, 1) = cum(r, 2) = 0.0f;
}

TEST_F(NonzeroIntakeTest, RightHandSideFormedDuringIntake) {
  for (std::int32_t kstep : {1, 2}) {
    TearDown();
    SetUp();
    set_up_columns(3);
    mvinc1::sim().fmrhsc = true;
    take({1.0f, 4.0f, 6.0f, 9.0f, 0.0f}, {1, 2, 3, 4, 2}, kstep, true);
    const std::string what = "kstep " + std::to_string(kstep);
    EXPECT_EQ(totnz, 1) << what;
    EXPECT_EQ(smnz, 1) << what;
    EXPECT_EQ(cols[0], 7) << what;  // the LHS column of the full column
    EXPECT_EQ(rhsnz, 2) << what;    // the zero of a shocked column is ignored, the unshocked column dropped
    auto cum = mvinc5::cumcol_view();
    EXPECT_EQ(cum(103, 1), 2.0f * 4.0f + 0.5f * 6.0f) << what;
    EXPECT_EQ(cum(103, 2), 2.0f * 4.0f) << what;  // subtotal 1 takes column 22 only
    auto mst = mvinc5::mstsol_view();
    EXPECT_EQ(mst(103, 1, 2), kstep == 1 ? 12.0f : 0.0f) << what;
    EXPECT_EQ(mst(103, 1, 3), kstep == 1 ? 20.0f : 0.0f) << what;
    EXPECT_EQ(mst(103, 2, 2), kstep == 1 ? 12.0f : 0.0f) << what;
    EXPECT_EQ(strhnz, 2) << what;
    EXPECT_EQ(records_of(ewk_unit), (std::vector<record>{{4.0f, 103, 22}, {6.0f, 103, 23}})) << what;
  }
}

TEST_F(NonzeroIntakeTest, PlainModeWritesShockedEntriesToTheEwkFile) {
  set_up_columns(1);
  take({4.0f, 1.0f}, {2, 1}, 1, true);
  EXPECT_EQ(totnz, 2);
  EXPECT_EQ(cols[0], 22);  // plain mode keeps the full column
  EXPECT_EQ(strhnz, 1);
  EXPECT_EQ(records_of(ewk_unit), (std::vector<record>{{4.0f, 103, 22}}));
}

TEST_F(NonzeroIntakeTest, CountLimitStopsTheRun) {
  for (bool rhsmode : {false, true}) {
    TearDown();
    SetUp();
    set_up_columns(1);
    mvinc1::sim().fmrhsc = rhsmode;
    totnz = 2147483646;
    std::int32_t nz = 2;
    std::vector<float> ent = {1.0f, 2.0f};
    std::vector<std::int32_t> icn = {1, 1};
    lu_intake::batch b{nz, 3, ent.data(), icn.data(), 100, 20};
    lu_intake::destination d{store, rows, cols, 10, totnz, smnz, rhsnz, strhnz};
    const auto r = test_support::run_captured([&] { lu_intake::qganz2(b, d, 1, ewk_unit, false, false, st_); });
    EXPECT_TRUE(r.stopped);
    EXPECT_EQ(r.status, 1);
    const std::string place = rhsmode ? "on the LHS" : "in the Equations Matrix";
    EXPECT_NE(r.out.find("It seems that there are more than 2147483647 nonzeros " + place), std::string::npos)
        << r.out;
    EXPECT_EQ(st_.substr(0, 16), "E-MMNZ too large");
    EXPECT_EQ(records_of(e2k_unit).size(), 1u);  // the entry that reached the limit, nothing more
  }
}

TEST_F(NonzeroIntakeTest, QbinzExplainsWhichSizeToRaise) {
  auto r = test_support::run_captured([&] { lu_intake::qbinz("eq", "mv", 100, "MMNZ", 100, st_); });
  EXPECT_FALSE(r.stopped);
  EXPECT_TRUE(r.out.empty()) << r.out;
  r = test_support::run_captured([&] { lu_intake::qbinz("eq", "mv", 100, "MMNZ", 101, st_); });
  EXPECT_TRUE(r.stopped);
  EXPECT_NE(r.out.find(" ** There are 101 nonzeros in the Equations file."), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("its present value of 100 to at least 101."), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("Include file MVINC"), std::string::npos) << r.out;
  // The advice's breaks are lines: the editing note starts one of its own.
  EXPECT_EQ(r.out.find('\\'), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("\n     (Use a text editor to edit Include file MVINC."), std::string::npos) << r.out;
  EXPECT_EQ(st_.substr(0, 20), "E-Must increase MMNZ");
}

}  // namespace nonzero_intake_test
