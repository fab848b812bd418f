// Coefficient and constant submatrices from their description records: the
// entries of a "cf" term against a second enumeration written here, the
// constant term, a scalar variable, records consumed when the statement is
// not carried out, the right-hand-side mode, and the wrapper's record checks.
#include "simstep/submatrix_records.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <tuple>
#include <vector>

#include "base/run_state.h"
#include "closure/step_data.h"
#include "fileio/fio.h"
#include "lu/nonzero_intake.h"
#include "lu/qgmnz.h"
#include "support/stop_capture.h"
#include "tables/qbqgcom1.h"
#include "tables/qgbas1.h"
#include "tables/sim_work_arrays.h"
#include "tables/table.h"

namespace submatrix_records_test {

using i32v = std::vector<std::int32_t>;
using entry = std::tuple<std::int32_t, std::int32_t, float>;  // row, column, value
constexpr int axs_unit = 94, ewk_unit = 95;

// One unformatted record built field by field.
struct rec {
  std::vector<std::byte> b;
  rec& ch(const std::string& s) {
    for (char c : s) b.push_back(static_cast<std::byte>(c));
    return *this;
  }
  rec& i4(std::int32_t v) {
    std::byte x[4];
    std::memcpy(x, &v, 4);
    b.insert(b.end(), x, x + 4);
    return *this;
  }
  rec& i4s(const i32v& v) {
    for (auto x : v) i4(x);
    return *this;
  }
};

void open_scratch(int unit) {
  fio::open_spec spec;
  spec.status = fio::file_status::scratch;
  spec.form = fio::file_form::unformatted;
  ASSERT_EQ(fio::open(unit, spec), 0);
}

// The term's description: kind, sign, constant text, sets of the equation's
// and the extra indices, variable and its argument positions, coefficient
// and its argument positions.
struct term {
  std::string type = "rc", sign = "+", constant = "1";
  i32v eqsets, xsets;
  std::int32_t vnum = 1;
  i32v vipos;
  std::int32_t csno = 1;
  i32v cipos;
  std::int32_t ceqno = 1, cvcno = 1;
};

void write_term(int unit, const term& t) {
  std::string c20 = t.constant;
  c20.resize(20, ' ');
  i32v all = t.eqsets;
  all.insert(all.end(), t.xsets.begin(), t.xsets.end());
  rec r;
  r.ch("CSM2").ch(t.sign).ch(t.type).i4(static_cast<std::int32_t>(t.constant.size())).ch(c20).i4(0);
  r.i4(static_cast<std::int32_t>(t.eqsets.size())).i4(static_cast<std::int32_t>(t.xsets.size()));
  r.i4(static_cast<std::int32_t>(all.size())).i4s(all).i4(t.vnum).i4s(t.vipos).i4(t.csno).i4(t.ceqno).i4(t.cvcno);
  ASSERT_EQ(fio::write_record(unit, r.b), 0);
  if (t.type == "cf") {
    rec c;
    c.ch("CIPS").i4s(t.cipos);
    ASSERT_EQ(fio::write_record(unit, c.b), 0);
  }
}

class SubmatrixRecordsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_run_state();
    open_scratch(axs_unit);
    // Sets 1..3 of sizes 3, 2, 4. Variables: 1 V(3, 1) (12 components),
    // 2 S() scalar, 3 T(1) (3 components). Coefficient 1 C(1, 2, 3).
    auto& q = qbqgcom1::vars();
    q.ssz = i32v{3, 2, 4};
    q.numvc = 3;
    q.vcnind = i32v{2, 0, 1, 0};
    q.vcstnp = i32v{1, 3, 3};
    table::vars().vcstn = i32v{3, 1, 1};
    q.vcnam = std::vector<fixed_text::text<15>>{"v", "s", "t"};
    q.smnd = std::vector<char>{'y', 'y', 'y'};
    q.numeq = 1;
    q.rowbf = i32v{10};
    q.colbf = i32v{100, 200, 300};
    q.numcs = 1;
    q.mmncs = 1;
    q.csnind = i32v{3};
    q.numceq = 1;
    q.ceqrinfo = std::vector<float>(3, -1.0f);
    qgmnz::allmnz2("p", 100, 100, 100, st_);
    qgmnz::vars().eqnz = 0;
    s.axsun = axs_unit;
    s.svef = true;
  }
  void TearDown() override {
    fio::close(axs_unit);
    if (fio::is_open(ewk_unit)) fio::close(ewk_unit);
    reset_run_state();
  }
  std::vector<entry> stored() const {
    const auto& g = qgmnz::vars();
    std::vector<entry> out;
    for (std::int32_t k = 0; k < g.eqnz; ++k) out.emplace_back(g.eqrow[k], g.eqcol[k], g.eqcoef[k]);
    return out;
  }
  void evaluate(const submatrix_records::coefficient_values& cv = {}, char needsm = 'y') {
    fio::rewind(axs_unit);
    submatrix_records::qgcsm2(s, step_, needsm, 10, 100, cv, strhnz, st_);
  }
  submatrix_records::pass_switches s;
  step_data::step_columns step_{mvinc5::vars(), mvinc1::sim()};  // the run's step columns
  std::int32_t strhnz = 0;
  std::string st_ = std::string(70, ' ');
};

TEST_F(SubmatrixRecordsTest, CoefficientTermEntriesInLoopOrder) {
  // Equation indices over sets 1 (size 3) and 2 (size 2), one extra index
  // over set 3 (size 4); V(extra, first), C(first, second, extra), sign "-".
  term t;
  t.type = "cf";
  t.sign = "-";
  t.eqsets = {1, 2};
  t.xsets = {3};
  t.vipos = {5, 1};
  t.cipos = {1, 2, 5};
  write_term(axs_unit, t);
  std::vector<float> values(24);
  for (int k = 0; k < 24; ++k) values[k] = (k % 7 == 3) ? 0.0f : static_cast<float>(k + 1);
  submatrix_records::coefficient_values cv;
  cv.dimarray[0] = 3;
  cv.dimarray[1] = 2;
  cv.dimarray[2] = 4;
  cv.usesingle = true;
  cv.singlearr = values;
  evaluate(cv);
  // The same entries enumerated directly: row (a, b) with b fastest, the
  // extra index x within the row; C(a, b, x) at a + 3(b-1) + 6(x-1).
  std::vector<entry> expect;
  for (int a = 1; a <= 3; ++a)
    for (int b = 1; b <= 2; ++b)
      for (int x = 1; x <= 4; ++x) {
        const float v = values[(a - 1) + 3 * (b - 1) + 6 * (x - 1)];
        if (v == 0.0f) continue;
        expect.emplace_back(10 + 2 * (a - 1) + b, 100 + x + 4 * (a - 1), -v);
      }
  EXPECT_EQ(stored(), expect);
  std::vector<std::int32_t> rows;
  for (auto& e : expect) rows.push_back(std::get<0>(e));
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
  EXPECT_EQ(rows.size(), 6u);
  EXPECT_EQ((*qbqgcom1::vars().ceqrinfo)[0], static_cast<float>(expect.size()));
}

// Each array a coefficient's values can come from, with either sign, and
// with more than one array set (double precision first, then single, then
// whole numbers), against the values computed here from the same numbers.
TEST_F(SubmatrixRecordsTest, CoefficientValuesFromEachArrayWithEitherSign) {
  enum class src { real8, real4, int4, real8_and_real4, real4_and_int4, none };
  struct row_case {
    src from;
    std::string sign;
  };
  const std::vector<row_case> cases{{src::real8, "+"}, {src::real8, "-"}, {src::real4, "+"},
                                    {src::int4, "-"},  {src::int4, "+"},  {src::real8_and_real4, "-"},
                                    {src::real4_and_int4, "+"}, {src::none, "-"}};
  // The term of CoefficientTermEntriesInLoopOrder: V(extra, first),
  // C(first, second, extra), 24 values, some of them zero.
  std::vector<double> d(24);
  std::vector<float> f(24);
  std::vector<std::int32_t> n(24);
  for (int k = 0; k < 24; ++k) {
    d[k] = (k % 5 == 2) ? 0.0 : 1.0 / (k + 3.0) + 1e-9 * k;  // not a float: the conversion rounds
    f[k] = (k % 6 == 4) ? 0.0f : static_cast<float>(2 * k + 1) / 7.0f;
    n[k] = (k % 7 == 1) ? 0 : 5 - 3 * k;
  }
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sign + " case " + std::to_string(static_cast<int>(c.from)));
    term t;
    t.type = "cf";
    t.sign = c.sign;
    t.eqsets = {1, 2};
    t.xsets = {3};
    t.vipos = {5, 1};
    t.cipos = {1, 2, 5};
    write_term(axs_unit, t);
    submatrix_records::coefficient_values cv;
    cv.dimarray[0] = 3;
    cv.dimarray[1] = 2;
    cv.dimarray[2] = 4;
    cv.doublearr = d;
    cv.singlearr = f;
    cv.intarr = n;
    cv.usedouble = c.from == src::real8 || c.from == src::real8_and_real4;
    cv.usesingle = c.from == src::real4 || c.from == src::real8_and_real4 || c.from == src::real4_and_int4;
    cv.useint = c.from == src::int4 || c.from == src::real4_and_int4;
    evaluate(cv);
    std::vector<entry> expect;
    for (int a = 1; a <= 3; ++a)
      for (int b = 1; b <= 2; ++b)
        for (int x = 1; x <= 4; ++x) {
          const int k = (a - 1) + 3 * (b - 1) + 6 * (x - 1);
          float v = 0.0f;
          if (cv.usedouble) v = static_cast<float>(d[k]);
          else if (cv.usesingle) v = f[k];
          else if (cv.useint) v = static_cast<float>(n[k]);
          if (c.sign == "-") v = -v;
          if (v == 0.0f) continue;
          expect.emplace_back(10 + 2 * (a - 1) + b, 100 + x + 4 * (a - 1), v);
        }
    EXPECT_EQ(stored(), expect);
    if (c.from != src::none) {
      EXPECT_GE(expect.size(), 12u);
    }
    TearDown();  // a fresh store and description file for the next case
    SetUp();
  }
}

TEST_F(SubmatrixRecordsTest, ConstantTerms) {
  struct const_case {
    std::string sign, constant;
    std::int32_t vnum;
    i32v vipos;
    bool kzc;
    std::vector<entry> expect;
  };
  const std::vector<const_case> cases{
      // A scalar variable puts every row's entry in its first column.
      {"-", "2.5", 2, {}, false, {{11, 101, -2.5f}, {12, 101, -2.5f}, {13, 101, -2.5f}}},
      // Zero entries are skipped unless they are kept.
      {"+", "0", 3, {1}, false, {}},
      {"+", "0", 3, {1}, true, {{11, 101, 0.0f}, {12, 102, 0.0f}, {13, 103, 0.0f}}},
  };
  for (const auto& c : cases) {
    fio::close(axs_unit);
    open_scratch(axs_unit);
    qgmnz::vars().eqnz = 0;
    (*qbqgcom1::vars().ceqrinfo)[0] = -1.0f;
    term t;
    t.sign = c.sign;
    t.constant = c.constant;
    t.eqsets = {1};
    t.vnum = c.vnum;
    t.vipos = c.vipos;
    write_term(axs_unit, t);
    s.kzc = c.kzc;
    evaluate();
    EXPECT_EQ(stored(), c.expect) << c.constant;
    EXPECT_EQ((*qbqgcom1::vars().ceqrinfo)[0], static_cast<float>(c.expect.size())) << c.constant;
  }
}

TEST_F(SubmatrixRecordsTest, StatementNotCarriedOutStillConsumesItsRecords) {
  term skipped;
  skipped.type = "cf";
  skipped.eqsets = {1};
  skipped.vnum = 3;
  skipped.vipos = {1};
  skipped.cipos = {1, -1, -1};
  term done;
  done.constant = "4";
  done.eqsets = {2};
  done.vnum = 2;
  write_term(axs_unit, skipped);
  write_term(axs_unit, done);
  fio::rewind(axs_unit);
  s.doeq = false;
  submatrix_records::qgcsm2(s, step_, 'y', 10, 100, {}, strhnz, st_);
  EXPECT_EQ(qgmnz::vars().eqnz, 0);
  s.doeq = true;
  submatrix_records::qgcsm2(s, step_, 'y', 10, 100, {}, strhnz, st_);
  EXPECT_EQ(stored(), (std::vector<entry>{{11, 101, 4.0f}, {12, 101, 4.0f}}));
}

TEST_F(SubmatrixRecordsTest, RightHandSideModeCountsShockedEntriesWithoutRecordsForZeroShocks) {
  // Columns 101..103 of T: 101 endogenous (LHS column 7), 102 shocked by 0.5,
  // 103 shocked by 0 (still on the right-hand side, no work-file record).
  open_scratch(ewk_unit);
  std::int32_t ncol = 110, nrow = 20;
  mvinc5::allmnc(ncol, st_);
  mvinc5::allmnr(nrow, st_);
  auto& mv = mvinc5::vars();
  auto shenv = mvinc5::shenv_view();
  for (int k = 1; k <= ncol; ++k) shenv(k, 1) = 'x';
  shenv(101, 1) = 'n';
  shenv(102, 1) = 's';
  shenv(103, 1) = 's';
  (*mv.lhsmap)[100] = 7;
  (*mv.xshock)[101] = 0.5f;
  (*mv.xshock)[102] = 0.0f;
  term t;
  t.type = "cf";
  t.eqsets = {1};
  t.vnum = 3;
  t.vipos = {1};
  t.cipos = {1, -1, -1};
  write_term(axs_unit, t);
  const std::vector<float> values{3, 4, 5};
  submatrix_records::coefficient_values cv;
  cv.dimarray[0] = 3;
  cv.usesingle = true;
  cv.singlearr = values;
  s.svef = false;
  s.strhs = true;
  s.ewkun = ewk_unit;
  evaluate(cv);
  // Row i (11..13) has its entry in column 100 + i - 10.
  EXPECT_EQ(stored(), (std::vector<entry>{{11, 7, 3.0f}}));
  auto cum = mvinc5::cumcol_view();
  EXPECT_EQ(cum(12, 1), 4.0f * 0.5f);
  EXPECT_EQ(cum(13, 1), 0.0f);
  EXPECT_EQ(strhnz, 1);
  // LHS entry plus the two shocked ones.
  EXPECT_EQ((*qbqgcom1::vars().ceqrinfo)[0], 3.0f);
  fio::rewind(ewk_unit);
  float v = 0;
  std::int32_t r = 0, c = 0;
  int ios = 0;
  lu_intake::read_entry(ewk_unit, v, r, c, ios);
  EXPECT_EQ(ios, 0);
  EXPECT_EQ(std::make_tuple(r, c, v), std::make_tuple(12, 102, 4.0f));
  lu_intake::read_entry(ewk_unit, v, r, c, ios);
  EXPECT_NE(ios, 0);
}

TEST_F(SubmatrixRecordsTest, WrapperReadsMarkerAndStatementRecord) {
  struct wrap_case {
    bool isqgprog;
    std::string marker, sttype;
    std::string message;  // empty: evaluated
  };
  const std::vector<wrap_case> cases{
      {true, "sf", "rc", ""},
      {false, "", "rc", ""},
      {true, "xx", "rc", "E-Expected SF"},
      {false, "", "zz", "E-Unexpected STTYPE: zz"},
  };
  for (const auto& c : cases) {
    fio::close(axs_unit);
    open_scratch(axs_unit);
    qgmnz::vars().eqnz = 0;
    qgbas1::vars().isqgprog = c.isqgprog;
    if (c.isqgprog) {
      ASSERT_EQ(fio::write_record(axs_unit, rec{}.ch("TFIL").ch(c.marker).b), 0);
    }
    ASSERT_EQ(fio::write_record(axs_unit, rec{}.ch("STMT").i4(1).i4(2).ch(c.sttype).i4(0).b), 0);
    term t;
    t.constant = "3";
    t.eqsets = {2};
    t.vnum = 2;
    write_term(axs_unit, t);
    fio::rewind(axs_unit);
    s.axsun = axs_unit;
    const auto r = test_support::run_captured([&] { submatrix_records::qgcsm2w(s, step_, strhnz, st_); });
    if (c.message.empty()) {
      EXPECT_FALSE(r.stopped) << r.out;
      // Equation 1 starts after row 10, variable 2 after column 200.
      EXPECT_EQ(stored(), (std::vector<entry>{{11, 201, 3.0f}, {12, 201, 3.0f}}));
    } else {
      EXPECT_TRUE(r.stopped);
      EXPECT_EQ(r.status, 4);
      EXPECT_NE(r.out.find(c.message), std::string::npos) << r.out;
    }
  }
}

}  // namespace submatrix_records_test
