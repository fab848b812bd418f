// The nonzero intake: entries beyond the store's capacity go to the
// equations work file (or are only counted), zero entries, the right-hand
// side formed during intake (subtotals, second and third calculations, the
// EWK records), the 4-byte count limit and the advice of qbinz.
#include "lu/nonzero_intake.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "base/run_state.h"
#include "closure/step_data.h"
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
    lu_intake::qganz2(b, d, {step_, kstep, ewk_unit, strhs}, st_);
    EXPECT_EQ(nz, 0);
  }
  std::vector<float> store;
  std::vector<std::int32_t> rows, cols;
  std::int32_t totnz = 0, smnz = 0, rhsnz = 0, strhnz = 0;
  step_data::step_columns step_{mvinc5::vars(), mvinc1::sim()};  // the run's step columns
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
  lu_intake::qganz2(b, d, {step_, 1, ewk_unit}, st_);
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

// A batch given a record over tables of its own places its entries by those
// tables alone: the column map and status letters of the record, the shock
// of its column into the record's right-hand side, a Newton error into the
// record's errors, and the run's step tables are not reached.
TEST_F(NonzeroIntakeTest, TheStepsColumnsComeFromTheRecordAlone) {
  mvinc5::mvinc5_state m5;
  mvinc1::sim_tables_state sim;
  m5.shenv = std::vector<char>{'n', 's', 'x'};  // a system of 3 columns
  m5.shenv_shape = {3, 1};
  m5.lhsmap = std::vector<std::int32_t>{2, 0, 0};
  m5.xshock = std::vector<float>{0.0f, 0.25f, 0.0f};
  m5.xshoc2 = m5.xshoc3 = std::vector<float>(3, 0.0f);
  m5.cumcol = std::vector<float>(4, 1.0f);  // 4 rows, the whole simulation only
  m5.cumcol_shape = {4, 1};
  m5.newterr = std::vector<float>(4, 0.0f);
  m5.nmstsl = 1;
  step_data::step_columns own(m5, sim);
  mvinc1::sim().fmrhsc = true;
  std::vector<float> ent{3.0f, 8.0f, 5.0f};
  std::vector<std::int32_t> icn{1, 2, 3};
  std::int32_t nz = 3;
  lu_intake::destination d{store, rows, cols, 10, totnz, smnz, rhsnz, strhnz};
  lu_intake::qganz2({nz, 1, ent.data(), icn.data(), 2, 0}, d, {own, 2, ewk_unit}, st_);
  EXPECT_EQ(totnz, 1);
  EXPECT_EQ(rows[0], 3);
  EXPECT_EQ(cols[0], 2);  // the record's map of column 1
  EXPECT_EQ(rhsnz, 1);
  EXPECT_EQ(*m5.cumcol, (std::vector<float>{1.0f, 1.0f, 1.0f + 0.25f * 8.0f, 1.0f}));
  // A single entry of the Newton variable's submatrix is its row's error.
  nz = 1;
  ent = {-6.5f};
  lu_intake::qganz2({nz, 2, ent.data(), icn.data(), 2, 0}, d, {own, 2, ewk_unit, false, true}, st_);
  EXPECT_EQ(*m5.newterr, (std::vector<float>{0.0f, 0.0f, 0.0f, -6.5f}));
  EXPECT_EQ(totnz, 2);
  EXPECT_EQ(st_, std::string(70, ' '));
  const auto& run = mvinc5::vars();
  EXPECT_FALSE(run.shenv || run.lhsmap || run.cumcol || run.newterr);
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
    const auto r = test_support::run_captured([&] { lu_intake::qganz2(b, d, {step_, 1, ewk_unit}, st_); });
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

// ---------------------------------------------------------------------------
// Tables of batches against the placement rules written out here on their
// own (maps keyed by the arrays' subscripts, the entry loop as the rules
// state it), in both modes, with second and third solutions, subtotals,
// zeros kept or dropped, EWK records and a store that fills onto the work
// file part-way through a batch.

// The module data a case sets up and the oracle reads from its own copies.
struct rule_columns {
  static constexpr std::int32_t ncol = 40, cum_rows = 60, mst_rows = 70, mmsbt = 3;
  std::map<std::pair<std::int32_t, std::int32_t>, char> status;  // (col, 1 + j)
  std::map<std::int32_t, std::int32_t> lhsmap;
  std::map<std::int32_t, float> xshock, xshoc2, xshoc3;
};

// What the rules produce: every counted LHS entry in count order (those
// past the capacity included), both work files' records, the sums.
struct rule_result {
  std::vector<record> lhs;  // position k is count k + 1
  std::vector<record> e2k, ewk;
  std::map<std::pair<std::int32_t, std::int32_t>, float> cum;                    // (row, 1 + j)
  std::map<std::tuple<std::int32_t, std::int32_t, std::int32_t>, float> mst;  // (row, 1 + j, k)
  std::int32_t smnz = 0, rhsnz = 0, strhnz = 0;
};

struct rule_case {
  const char* name;
  bool fmrhsc, strhs, kzc, use2un;
  std::int32_t nmstsl, kstep, nsubto, mmnz, totnz0;
};

// One batch by the rules: (row position, full columns) and the switches.
// zero_ok and needs_shock are the two switches of the coefficient and
// constant terms (a zero entry of a shocked column counts; the EWK record
// only for a column whose shock is not 0); the batches take both false.
void rules_take(const rule_case& c, const rule_columns& cols, rule_result& r, std::int32_t mmnz, std::int32_t rowpos,
                const std::vector<float>& ent, const std::vector<std::int32_t>& fullcol, bool zero_ok = false,
                bool needs_shock = false) {
  const bool second = c.nmstsl > 1 && c.kstep == 1, third = c.nmstsl > 2 && c.kstep == 1;
  for (std::size_t i = 0; i < ent.size(); ++i) {
    const float v = ent[i];
    const std::int32_t col = fullcol[i];
    if (v == 0.0f && !c.kzc) continue;
    const char st = cols.status.at({col, 1});
    auto count = [&](std::int32_t lhscol) {
      r.lhs.push_back({v, rowpos, lhscol});
      ++r.smnz;
      if (static_cast<std::int32_t>(r.lhs.size()) + c.totnz0 > mmnz && c.use2un) r.e2k.push_back({v, rowpos, lhscol});
    };
    if (!c.fmrhsc) {
      count(col);
      if (c.strhs && v != 0.0f && st == 's') {
        r.ewk.push_back({v, rowpos, col});
        ++r.strhnz;
      }
      continue;
    }
    if (st == 'n') {
      count(cols.lhsmap.at(col));
    } else if (st == 's') {
      if (v == 0.0f && !zero_ok) continue;
      ++r.rhsnz;
      const float t = cols.xshock.at(col) * v;
      r.cum[{rowpos, 1}] += t;
      if (second) r.mst[{rowpos, 1, 2}] += cols.xshoc2.at(col) * v;
      if (third) r.mst[{rowpos, 1, 3}] += cols.xshoc3.at(col) * v;
      for (std::int32_t j = 1; j <= c.nsubto; ++j) {
        if (cols.status.at({col, 1 + j}) != 's') continue;
        r.cum[{rowpos, 1 + j}] += t;
        if (second) r.mst[{rowpos, 1 + j, 2}] += cols.xshoc2.at(col) * v;
        if (third) r.mst[{rowpos, 1 + j, 3}] += cols.xshoc3.at(col) * v;
      }
      if (c.strhs && v != 0.0f && (!needs_shock || cols.xshock.at(col) != 0.0f)) {
        r.ewk.push_back({v, rowpos, col});
        ++r.strhnz;
      }
    }
  }
}

// Random columns: letters n, s, x and one other, subtotal letters s or x,
// shocks with zeros among them.
rule_columns random_columns(std::mt19937& rng) {
  rule_columns cols;
  const char letters[] = {'n', 'n', 's', 's', 'x', 'c'};
  std::uniform_int_distribution<int> pick(0, 5), coin(0, 1), map(1, 500);
  std::uniform_real_distribution<float> val(-3.0f, 3.0f);
  for (std::int32_t col = 1; col <= rule_columns::ncol; ++col) {
    cols.status[{col, 1}] = letters[pick(rng)];
    for (std::int32_t j = 1; j <= rule_columns::mmsbt; ++j) cols.status[{col, 1 + j}] = coin(rng) ? 's' : 'x';
    cols.lhsmap[col] = map(rng);
    cols.xshock[col] = coin(rng) && coin(rng) ? 0.0f : val(rng);
    cols.xshoc2[col] = val(rng);
    cols.xshoc3[col] = val(rng);
  }
  return cols;
}

void install_columns(const rule_columns& cols, std::int32_t nsubto, std::int32_t nmstsl) {
  std::string st(70, ' ');
  auto& mv = mvinc5::vars();
  mv.mmsbt = rule_columns::mmsbt;
  std::int32_t ncol = rule_columns::ncol, nrow = rule_columns::cum_rows, nm = rule_columns::mst_rows;
  mvinc5::allmnc(ncol, st);
  mvinc5::allmnr(nrow, st);
  mvinc5::all_mstsol(nm, st);
  mv.nsubto = nsubto;
  mv.nmstsl = nmstsl;
  auto sh = mvinc5::shenv_view();
  for (const auto& [key, letter] : cols.status) sh(key.first, key.second) = letter;
  for (const auto& [col, m] : cols.lhsmap) (*mv.lhsmap)[static_cast<std::size_t>(col - 1)] = m;
  for (const auto& [col, x] : cols.xshock) (*mv.xshock)[static_cast<std::size_t>(col - 1)] = x;
  for (const auto& [col, x] : cols.xshoc2) (*mv.xshoc2)[static_cast<std::size_t>(col - 1)] = x;
  for (const auto& [col, x] : cols.xshoc3) (*mv.xshoc3)[static_cast<std::size_t>(col - 1)] = x;
}

bool same_bits(float a, float b) { return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b); }

bool same_records(const std::vector<record>& a, const std::vector<record>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t k = 0; k < a.size(); ++k)
    if (!same_bits(a[k].v, b[k].v) || a[k].row != b[k].row || a[k].col != b[k].col) return false;
  return true;
}

// Every right-hand-side sum of the module against the rules' (0 where the
// rules added nothing), bit for bit.
void expect_sums(const rule_result& want, const std::string& what) {
  auto cum = mvinc5::cumcol_view();
  auto mst = mvinc5::mstsol_view();
  int bad = 0;
  for (std::int32_t row = 1; row <= rule_columns::cum_rows; ++row)
    for (std::int32_t j = 1; j <= rule_columns::mmsbt + 1; ++j) {
      const auto it = want.cum.find({row, j});
      if (!same_bits(cum(row, j), it == want.cum.end() ? 0.0f : it->second) && ++bad < 5)
        ADD_FAILURE() << what << ": cumcol(" << row << ", " << j << ") = " << cum(row, j);
    }
  for (std::int32_t row = 1; row <= rule_columns::mst_rows; ++row)
    for (std::int32_t j = 1; j <= rule_columns::mmsbt + 1; ++j)
      for (std::int32_t k = 1; k <= 3; ++k) {
        const auto it = want.mst.find({row, j, k});
        if (!same_bits(mst(row, j, k), it == want.mst.end() ? 0.0f : it->second) && ++bad < 5)
          ADD_FAILURE() << what << ": mstsol(" << row << ", " << j << ", " << k << ") = " << mst(row, j, k);
      }
}

// Values of a batch: zeros of both signs, a NaN, exact and inexact values.
float random_value(std::mt19937& rng) {
  std::uniform_int_distribution<int> kind(0, 9);
  std::uniform_real_distribution<float> val(-5.0f, 5.0f);
  switch (kind(rng)) {
    case 0: return 0.0f;
    case 1: return -0.0f;
    case 2: return std::numeric_limits<float>::quiet_NaN();
    case 3: return 1.5f;
    default: return val(rng);
  }
}

const rule_case rule_cases[] = {
    // name                          fmrhsc strhs  kzc    use2un nmstsl kstep nsubto mmnz  totnz0
    {"plain",                          false, false, false, true,  1,     1,    0,     10000, 0},
    {"plain, zeros kept",              false, false, true,  true,  1,     1,    0,     10000, 3},
    {"plain, store full, work file",   false, false, false, true,  1,     1,    0,     57,    5},
    {"plain, store full, no file",     false, false, true,  false, 1,     1,    0,     40,    0},
    {"plain with EWK records",         false, true,  false, true,  1,     1,    2,     10000, 0},
    {"plain, EWK, store full",         false, true,  true,  true,  1,     1,    0,     33,    2},
    {"rhs mode, one solution",         true,  false, false, true,  1,     1,    0,     10000, 0},
    {"rhs, second, subtotals",         true,  false, false, true,  2,     1,    2,     10000, 0},
    {"rhs, third, subtotals, EWK",     true,  true,  false, true,  3,     1,    3,     10000, 7},
    {"rhs, third at a later step",     true,  true,  true,  true,  3,     2,    3,     10000, 0},
    {"rhs, zeros kept, store full",    true,  true,  true,  true,  3,     1,    1,     25,    4},
    {"rhs, store full, no file",       true,  false, false, false, 2,     1,    3,     20,    0},
};

// The rule table's cases, each begun afresh.
class NonzeroIntakeRulesTest : public NonzeroIntakeTest {
 protected:
  // Installs the case's random columns and its switches and makes a store of
  // its capacity, with room to see nothing written past it.
  rule_columns begin_rule_case(const rule_case& c, std::mt19937& rng) {
    TearDown();
    SetUp();
    const rule_columns columns = random_columns(rng);
    install_columns(columns, c.nsubto, c.nmstsl);
    mvinc1::sim().kzc = c.kzc;
    run_counts::vars().use2un = c.use2un;
    store.assign(static_cast<std::size_t>(std::min(c.mmnz, 2000)) + 8, -7.0f);
    rows.assign(store.size(), -7);
    cols.assign(store.size(), -7);
    return columns;
  }
  // The store's entries at positions from .. to - 1 (0-based).
  std::vector<record> stored_records(std::int64_t from, std::int64_t to) const {
    std::vector<record> out;
    for (std::int64_t k = from; k < to; ++k) {
      const auto at = static_cast<std::size_t>(k);
      out.push_back({store[at], rows[at], cols[at]});
    }
    return out;
  }
};

TEST_F(NonzeroIntakeRulesTest, BatchesFollowThePlacementRules) {
  std::uint32_t seed = 59;
  for (const rule_case& c : rule_cases) {
    std::mt19937 rng(seed++);
    const rule_columns columns = begin_rule_case(c, rng);
    mvinc1::sim().fmrhsc = c.fmrhsc;
    totnz = c.totnz0;
    smnz = 11;
    rhsnz = 5;
    strhnz = 2;
    rule_result want;
    std::uniform_int_distribution<int> nzpick(0, 7), rowpick(1, 12), colpick(1, 30);
    const std::int32_t nrowbf = 40, ncolbf = 8;  // rows 41 .. 52 of 60, columns 9 .. 38 of 40
    for (int batch = 0; batch < 80; ++batch) {
      const std::int32_t row = rowpick(rng);
      std::vector<float> ent;
      std::vector<std::int32_t> icn, full;
      for (int k = nzpick(rng); k > 0; --k) {
        ent.push_back(random_value(rng));
        icn.push_back(colpick(rng));
        full.push_back(ncolbf + icn.back());
      }
      rules_take(c, columns, want, c.mmnz, nrowbf + row, ent, full);
      std::int32_t nz = static_cast<std::int32_t>(ent.size());
      lu_intake::batch b{nz, row, ent.data(), icn.data(), nrowbf, ncolbf};
      lu_intake::destination d{store, rows, cols, c.mmnz, totnz, smnz, rhsnz, strhnz};
      lu_intake::qganz2(b, d, {step_, c.kstep, ewk_unit, c.strhs}, st_);
      ASSERT_EQ(nz, 0) << c.name;
    }
    const std::string what = c.name;
    const auto counted = static_cast<std::int32_t>(want.lhs.size());
    EXPECT_EQ(totnz, c.totnz0 + counted) << what;
    EXPECT_EQ(smnz, 11 + want.smnz) << what;
    EXPECT_EQ(rhsnz, 5 + want.rhsnz) << what;
    EXPECT_EQ(strhnz, 2 + want.strhnz) << what;
    // The store: the rules' entries from the count at the start up to the
    // capacity, untouched before and after.
    const std::vector<record> stored = stored_records(c.totnz0, std::min(totnz, c.mmnz));
    std::vector<record> want_stored(want.lhs.begin(),
                                    want.lhs.begin() + std::max(0, std::min(counted, c.mmnz - c.totnz0)));
    EXPECT_TRUE(same_records(stored, want_stored)) << what;
    for (std::size_t k = 0; k < store.size(); ++k) {
      const bool in_use = static_cast<std::int32_t>(k) >= c.totnz0 && static_cast<std::int32_t>(k) < std::min(totnz, c.mmnz);
      if (!in_use) {
        EXPECT_TRUE(store[k] == -7.0f && rows[k] == -7 && cols[k] == -7) << what << ": position " << k;
      }
    }
    EXPECT_TRUE(same_records(records_of(e2k_unit), want.e2k)) << what;
    EXPECT_TRUE(same_records(records_of(ewk_unit), want.ewk)) << what;
    expect_sums(want, what);
    // The table reaches what its name says.
    EXPECT_GT(counted, 0) << what;
    if (c.mmnz < 1000) {
      EXPECT_GT(c.totnz0 + counted, c.mmnz) << what;
      EXPECT_EQ(want.e2k.empty(), !c.use2un) << what;
    }
    if (c.fmrhsc) {
      EXPECT_GT(want.rhsnz, 0) << what;
    }
    if (c.strhs) {
      EXPECT_GT(want.strhnz, 0) << what;
    }
    if (c.fmrhsc && c.nsubto > 0) {
      bool subtotal = false;
      for (const auto& entry : want.cum) subtotal = subtotal || entry.first.second > 1;
      EXPECT_TRUE(subtotal) << what;
    }
    if (c.fmrhsc && c.kstep == 1 && c.nmstsl > 1) {
      bool last = false;
      for (const auto& entry : want.mst) last = last || std::get<2>(entry.first) == std::min(c.nmstsl, 3);
      EXPECT_TRUE(last) << what;
    }
  }
}

// The entry-by-entry placement of the coefficient and constant terms: a
// zero of a shocked column counts, and its EWK record needs a shock that is
// not 0; the tables settled when the placement is made.
TEST_F(NonzeroIntakeRulesTest, TermPlacementFollowsTheRules) {
  std::uint32_t seed = 159;
  for (const rule_case& c : rule_cases) {
    std::mt19937 rng(seed++);
    const rule_columns columns = begin_rule_case(c, rng);
    lu_intake::placement p(store, rows, cols, c.mmnz, ewk_unit, c.strhs, c.totnz0, "TEST", step_);
    p.second = c.fmrhsc && c.nmstsl > 1 && c.kstep == 1;
    p.third = c.fmrhsc && c.nmstsl > 2 && c.kstep == 1;
    rule_result want;
    std::uniform_int_distribution<int> rowpick(41, 52), colpick(9, 38);
    for (int e = 0; e < 300; ++e) {
      const float v = random_value(rng);
      const std::int32_t row = rowpick(rng), col = colpick(rng);
      rules_take(c, columns, want, c.mmnz, row, {v}, {col}, true, true);
      if (v == 0.0f && !c.kzc) continue;  // the term's loop skips these itself
      if (c.fmrhsc) lu_intake::place_rhs_mode(p, v, row, col, true, true, st_);
      else lu_intake::place_plain(p, v, row, col, st_);
    }
    const std::string what = std::string("terms: ") + c.name;
    EXPECT_EQ(p.n, c.totnz0 + static_cast<std::int64_t>(want.lhs.size())) << what;
    EXPECT_EQ(p.rhs, want.rhsnz) << what;
    EXPECT_EQ(p.recs, want.strhnz) << what;
    const std::vector<record> stored = stored_records(c.totnz0, std::min<std::int64_t>(p.n, c.mmnz));
    const auto keep = std::max<std::int64_t>(0, std::min<std::int64_t>(want.lhs.size(), c.mmnz - c.totnz0));
    EXPECT_TRUE(same_records(stored, std::vector<record>(want.lhs.begin(), want.lhs.begin() + keep))) << what;
    EXPECT_TRUE(same_records(records_of(e2k_unit), want.e2k)) << what;
    EXPECT_TRUE(same_records(records_of(ewk_unit), want.ewk)) << what;
    expect_sums(want, what);
  }
}

// A failed EWK write names the count the call began with, however many
// entries the batch had stored before it, and stops with the write class.
TEST_F(NonzeroIntakeTest, FailedWriteReportsTheCountAtTheStartOfTheBatch) {
  for (bool rhsmode : {false, true}) {
    TearDown();
    SetUp();
    set_up_columns(1);
    mvinc1::sim().fmrhsc = rhsmode;
    fio::close(ewk_unit);  // the EWK unit is not open: its write fails
    totnz = 4;
    std::int32_t nz = 3;
    std::vector<float> ent = {1.0f, 2.0f, 3.0f};
    std::vector<std::int32_t> icn = {1, 1, 2};  // two LHS entries, then a shocked column
    lu_intake::batch b{nz, 3, ent.data(), icn.data(), 100, 20};
    lu_intake::destination d{store, rows, cols, 10, totnz, smnz, rhsnz, strhnz};
    const auto r = test_support::run_captured([&] { lu_intake::qganz2(b, d, {step_, 1, ewk_unit, true}, st_); });
    EXPECT_TRUE(r.stopped) << rhsmode;
    EXPECT_NE(r.out.find("At write error, TOTNZ=4 (may not be quite up-to-date)"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("QGANZ2"), std::string::npos) << r.out;
    EXPECT_EQ(store[4], 1.0f) << rhsmode;  // the entries before the failed write are in the store
    EXPECT_EQ(store[5], 2.0f) << rhsmode;
    open_scratch(ewk_unit);
  }
}

}  // namespace nonzero_intake_test
