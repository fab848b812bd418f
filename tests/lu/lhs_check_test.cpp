// The final check of the left-hand side before its factorisation (lnflhm)
// and the labels of its columns (qglhscoldesc): random left-hand sides
// compacted to their endogenous columns agree with the columns picked out
// directly; the refusals (an empty row, a count of endogenous components
// other than the number of equations, too few row pointers); the variable
// and component behind every column agree with the columns listed out one by
// one, and a label names the variable with its elements.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "base/run_state.h"
#include "lu/failure_reports.h"
#include "lu/lhs_check.h"
#include "lu/lhs_utilities.h"
#include "lu/report_labels.h"
#include "support/choice_model_fixture.h"
#include "support/stop_capture.h"
#include "tables/condensed_tables.h"
#include "tables/element_names.h"
#include "tables/qbqgcom1.h"
#include "tables/sim_work_arrays.h"

namespace lhs_check_test {

class LhsCheckTest : public ::testing::Test {
 protected:
  void SetUp() override { reset_run_state(); }
  void TearDown() override { reset_run_state(); }
};

// A left-hand side by columns with one column per component of every
// variable, and which components are endogenous (per variable: none, all, or
// a list in the component-list convention).
struct lhs {
  std::vector<fixed_text::text<15>> vnam;
  std::vector<std::int32_t> vectle, orendc, orendl;
  std::vector<std::vector<std::pair<std::int32_t, float>>> cols;  // per old column: (row, value)
  std::vector<bool> endog;                                          // per old column
  std::int32_t nendog() const { return static_cast<std::int32_t>(std::count(endog.begin(), endog.end(), true)); }
};

// nvar variables of 1..6 components; the k-th endogenous column gets row k
// (so no row or column is empty when the rows number the endogenous
// columns), every column a few more entries in random rows.
lhs random_lhs(std::int32_t nvar, std::uint32_t seed) {
  std::mt19937 rng(seed);
  lhs m;
  for (std::int32_t v = 0; v < nvar; ++v) {
    m.vnam.emplace_back("v" + std::to_string(v + 1));
    const std::int32_t len = 1 + static_cast<std::int32_t>(rng() % 6);
    m.vectle.push_back(len);
    const int kind = static_cast<int>(rng() % 3);  // 0 none, 1 all, 2 some
    std::vector<bool> e(static_cast<std::size_t>(len), kind == 1);
    if (kind == 2) {
      for (std::int32_t k = 0; k < len; ++k) e[static_cast<std::size_t>(k)] = rng() % 2 == 0;
    }
    const auto n = static_cast<std::int32_t>(std::count(e.begin(), e.end(), true));
    m.orendc.push_back(n);
    if (n > 0 && n < len) {
      for (std::int32_t k = 0; k < len; ++k)
        if (e[static_cast<std::size_t>(k)]) m.orendl.push_back(k + 1);
    }
    m.endog.insert(m.endog.end(), e.begin(), e.end());
  }
  const std::int32_t neq = std::max(m.nendog(), 1);
  std::int32_t next = 0;
  for (bool e : m.endog) {
    std::vector<std::pair<std::int32_t, float>> col;
    if (e) {
      ++next;
      col.emplace_back(next, 1.0f + static_cast<float>(next));
    }
    const int extra = static_cast<int>(rng() % 4);
    for (int q = 0; q < extra; ++q)
      col.emplace_back(1 + static_cast<std::int32_t>(rng() % static_cast<unsigned>(neq)),
                       static_cast<float>(rng() % 1000) / 7.0f);
    m.cols.push_back(col);
  }
  return m;
}

struct arrays {
  std::vector<float> a;
  std::vector<std::int32_t> irn, icn, colptr, nendco;
};

arrays pack(const lhs& m) {
  arrays r;
  r.colptr.push_back(1);
  for (const auto& c : m.cols) {
    for (auto [i, v] : c) {
      r.irn.push_back(i);
      r.a.push_back(v);
    }
    r.colptr.push_back(static_cast<std::int32_t>(r.a.size()) + 1);
  }
  r.icn.assign(r.a.size(), 0);
  r.nendco.assign(8, 0);
  return r;
}

test_support::run_result check(const lhs& m, arrays& x, std::int32_t nequat, std::int32_t& nz, std::string& st,
                               std::int32_t drowp = -1) {
  if (drowp < 0) drowp = static_cast<std::int32_t>(x.colptr.size()) + 1;
  return test_support::run_captured([&] {
    lu_check::lnflhm("qg", m.vnam, m.vectle, nequat, m.orendc, static_cast<std::int32_t>(m.orendl.size()),
                     static_cast<std::int32_t>(m.orendl.size()), m.orendl, x.a, x.icn, x.irn, x.colptr, nz, x.nendco,
                     drowp, st);
  });
}

TEST_F(LhsCheckTest, KeepsExactlyTheEndogenousColumnsInOrder) {
  for (std::uint32_t seed = 1; seed <= 40; ++seed) {
    const lhs m = random_lhs(1 + static_cast<std::int32_t>(seed % 9), seed);
    if (m.nendog() == 0) continue;
    arrays x = pack(m);
    std::int32_t nz = -1;
    std::string st(70, ' ');
    const auto r = check(m, x, m.nendog(), nz, st);
    ASSERT_FALSE(r.stopped) << seed << r.out;
    // The kept columns, picked out directly from the description.
    std::vector<std::vector<std::pair<std::int32_t, float>>> want;
    for (std::size_t c = 0; c < m.cols.size(); ++c)
      if (m.endog[c]) want.push_back(m.cols[c]);
    std::int32_t total = 0;
    for (const auto& c : want) total += static_cast<std::int32_t>(c.size());
    EXPECT_EQ(nz, total) << seed;
    ASSERT_EQ(x.colptr[want.size()], total + 1) << seed;
    for (std::size_t j = 0; j < want.size(); ++j) {
      ASSERT_EQ(x.colptr[j + 1] - x.colptr[j], static_cast<std::int32_t>(want[j].size())) << seed << " col " << j;
      for (std::size_t q = 0; q < want[j].size(); ++q) {
        const auto e = static_cast<std::size_t>(x.colptr[j] - 1) + q;
        EXPECT_EQ(x.irn[e], want[j][q].first);
        EXPECT_EQ(x.a[e], want[j][q].second);
        EXPECT_EQ(x.icn[e], static_cast<std::int32_t>(j + 1));
      }
    }
    EXPECT_NE(r.out.find("(Total number of endogenous variables is " + std::to_string(m.nendog()) + ".)"),
              std::string::npos);
  }
}

TEST_F(LhsCheckTest, AllEndogenousLeavesTheMatrixAsItWas) {
  lhs m;
  m.vnam = {fixed_text::text<15>("x"), fixed_text::text<15>("y")};
  m.vectle = {2, 1};
  m.orendc = {2, 1};
  m.cols = {{{1, 1.0f}, {3, 2.0f}}, {{2, 3.0f}}, {{3, 4.0f}, {1, 5.0f}}};
  m.endog = {true, true, true};
  arrays x = pack(m);
  const arrays before = x;
  std::int32_t nz = 0;
  std::string st(70, ' ');
  const auto r = check(m, x, 3, nz, st);
  ASSERT_FALSE(r.stopped) << r.out;
  EXPECT_EQ(x.a, before.a);
  EXPECT_EQ(x.irn, before.irn);
  EXPECT_EQ(x.colptr, before.colptr);
  EXPECT_EQ(x.icn, (std::vector<std::int32_t>{1, 1, 2, 3, 3}));
  EXPECT_EQ(nz, 5);
}

TEST_F(LhsCheckTest, RefusesWhatCannotBeFactorised) {
  // x has 2 components, y 1; y exogenous. Rows as given per case.
  struct tc {
    const char* name;
    std::vector<std::vector<std::pair<std::int32_t, float>>> cols;
    std::int32_t nequat;
    std::int32_t drowp;  // -1: room enough
    const char* line;    // a line the refusal prints
    const char* status;
    bool lhsing;
  };
  const tc cases[] = {
      // Row 2 has an entry only in the exogenous column: empty once it goes,
      // reported before the count (which agrees here).
      {"empty row", {{{1, 1.0f}}, {{1, 2.0f}}, {{2, 3.0f}}}, 2, -1,
       "   at least one row or column contains no entries.", "E-One row or column of LHS matrix has no entries", true},
      // Three equations, two endogenous columns; no row or column empty.
      {"count", {{{1, 1.0f}, {3, 1.0f}}, {{2, 2.0f}}, {{3, 3.0f}}}, 3, -1,
       " **STOP since NENDOG is not equal to the number of equations.", "E-NENDOG does not equal NEQUAT", false},
      {"row pointers", {{{1, 1.0f}}, {{2, 2.0f}}, {{1, 3.0f}}}, 2, 2, "", "E--TYPE: 3  POSITION: 250", false},
  };
  for (const auto& c : cases) {
    reset_run_state();
    lhs m;
    m.vnam = {fixed_text::text<15>("x"), fixed_text::text<15>("y")};
    m.vectle = {2, 1};
    m.orendc = {2, 0};
    m.cols = c.cols;
    m.endog = {true, true, false};
    arrays x = pack(m);
    std::int32_t nz = 0;
    std::string st(70, ' ');
    const auto r = check(m, x, c.nequat, nz, st, c.drowp);
    EXPECT_TRUE(r.stopped) << c.name;
    EXPECT_EQ(r.status, 1) << c.name;
    EXPECT_EQ(std::string(fixed_text::trim_right(st)), c.status) << c.name;
    if (*c.line) {
      EXPECT_NE(r.out.find(c.line), std::string::npos) << c.name << r.out;
    }
    EXPECT_EQ(lu_failures::qgsin1().lhsing, c.lhsing) << c.name;
  }
  // An empty row stops before the count is looked at.
  lhs m;
  m.vnam = {fixed_text::text<15>("x")};
  m.vectle = {2};
  m.orendc = {2};
  m.cols = {{{1, 1.0f}}, {{1, 2.0f}}};
  m.endog = {true, true};
  arrays x = pack(m);
  std::int32_t nz = 0;
  std::string st(70, ' ');
  const auto r = check(m, x, 3, nz, st);
  EXPECT_EQ(std::string(fixed_text::trim_right(st)), "E-One row or column of LHS matrix has no entries");
  EXPECT_EQ(r.out.find("NENDOG"), std::string::npos);
  // A caller other than "qg" or "ln" is an internal error.
  const auto bad = test_support::run_captured([&] {
    lu_check::lnflhm("mv", m.vnam, m.vectle, 2, m.orendc, 0, 0, m.orendl, x.a, x.icn, x.irn, x.colptr, nz, x.nendco,
                     10, st);
  });
  EXPECT_TRUE(bad.stopped);
  EXPECT_EQ(bad.status, 4);
}

TEST_F(LhsCheckTest, ColumnsNameTheirVariableAndComponent) {
  // Model variables with status letters; the condensed ones ("c") with their
  // components and endogenous components.
  const std::vector<char> vcstat = {'c', 'b', 'c', 'c', 'c', 'c'};
  const std::vector<std::int32_t> cvcncp = {6, 1, 2, 1, 6};  // condensed 1..5 = model 1, 3, 4, 5, 6
  const std::vector<std::int32_t> endcmp = {2, 1, 0, 1, 6};
  const std::vector<std::int32_t> endlst = {5, 2};  // variable 1: components 5 and 2
  // The columns listed out one by one.
  const std::vector<std::int32_t> model_of = {1, 3, 4, 5, 6};
  std::vector<lu_lhs::lhs_column> cols;
  std::size_t pos = 0;
  for (std::size_t k = 0; k < cvcncp.size(); ++k) {
    for (std::int32_t q = 1; q <= endcmp[k]; ++q) {
      const bool all = endcmp[k] == cvcncp[k];
      cols.push_back({model_of[k], all ? q : endlst[pos++]});
    }
  }
  for (std::size_t c = 0; c < cols.size(); ++c) {
    const auto got = lu_lhs::locate_lhs_column(static_cast<std::int32_t>(c + 1), vcstat, endcmp, cvcncp, endlst);
    EXPECT_EQ(got.vcno, cols[c].vcno) << c + 1;
    EXPECT_EQ(got.cmpno, cols[c].cmpno) << c + 1;
    EXPECT_EQ(model_of[static_cast<std::size_t>(got.cvcno - 1)], got.vcno) << c + 1;
  }
  const auto beyond = lu_lhs::locate_lhs_column(static_cast<std::int32_t>(cols.size() + 1), vcstat, endcmp, cvcncp,
                                                endlst);
  EXPECT_EQ(beyond.vcno, 0);

  // The label from the condensed system's tables (the choice model's
  // variables without the backsolved "p"): column 1 is component 5 of
  // x(COM,REG), (c2, eu).
  auto& q = qbqgcom1::vars();
  q.numvc = 6;
  q.vcstat = vcstat;
  auto& s = mvinc1::sim();
  s.endcmp = endcmp;
  s.cvcncp = cvcncp;
  mvinc5::vars().endlst = endlst;
  test_support::choice_model cm;
  cm.vcnam = {"x", "y", "z", "big", "w"};
  cm.vclvn = {"xlev", "ylev", "zlev", "biglev", "wlev"};
  cm.vcnind = {2, 0, 1, 8, 2};
  cm.vcstn = {1, 2, 2, 4, 4, 4, 4, 4, 4, 4, 4, 1, 2};
  cm.vectle = {6, 1, 2, 1, 6};
  const auto labels = cm.tables();
  std::string st(70, ' ');
  EXPECT_EQ(lu_lhs::qglhscoldesc(1, labels, st), "x(\"c2\",\"eu\")");
  EXPECT_EQ(lu_lhs::qglhscoldesc(3, labels, st), "y");
  EXPECT_EQ(lu_lhs::qglhscoldesc(5, labels, st), "w(\"c1\",\"usa\")");
  const auto r = test_support::run_captured([&] { lu_lhs::qglhscoldesc(99, labels, st); });
  EXPECT_TRUE(r.stopped);
}

TEST_F(LhsCheckTest, ReportsNameRowsAndColumnsFromTheRunsTables) {
  std::string st(70, ' ');
  // Before the tables are there: by number.
  EXPECT_EQ(lu_labels::row_label(3, st), "number 3");
  EXPECT_EQ(lu_labels::column_label(2, st), "number 2");
  // One set REG = {north, south}; equations TOTAL and SUPPLY(REG), both
  // condensed; variables p (condensed, scalar), q (backsolved), x(REG)
  // (condensed, only its component 2 endogenous).
  auto& q = qbqgcom1::vars();
  q.numst = q.mmnst = 1;
  q.stnam = std::vector<fixed_text::text<12>>{"REG"};
  q.ssz = std::vector<std::int32_t>{2};
  q.stelst = std::vector<char>{'k'};
  q.stadd = std::vector<std::int32_t>{1};
  q.sttp = std::vector<char>{'n'};
  mvinc3::vars().mmel = 2;
  mvinc3::vars().stel = std::vector<fixed_text::text<12>>{"north", "south"};
  q.numeq = q.mmneq = 2;
  q.eqnam = std::vector<fixed_text::text<20>>{"TOTAL", "SUPPLY"};
  q.eqnind = std::vector<std::int32_t>{0, 1};
  q.eqstat = std::vector<char>{'c', 'c'};
  q.deqstn = 1;
  q.eqstn = std::vector<std::int32_t>{1};
  q.numvc = 3;
  q.vcstat = std::vector<char>{'c', 'b', 'c'};
  auto& s = mvinc1::sim();
  s.numcvc = 2;
  s.cvcnam = std::vector<fixed_text::text<15>>{"p", "x"};
  s.cvclvn = std::vector<fixed_text::text<12>>{"plev", "xlev"};
  s.cvcnin = std::vector<std::int32_t>{0, 1};
  s.ncvcsn = 1;
  s.cvcstn = std::vector<std::int32_t>{1};
  s.cvcncp = std::vector<std::int32_t>{1, 2};
  s.endcmp = std::vector<std::int32_t>{1, 1};
  mvinc5::vars().endlst = std::vector<std::int32_t>{2};
  EXPECT_EQ(lu_labels::row_label(1, st), "TOTAL");
  EXPECT_EQ(lu_labels::row_label(3, st), "SUPPLY(\"south\")");
  EXPECT_EQ(lu_labels::column_label(1, st), "p");
  EXPECT_EQ(lu_labels::column_label(2, st), "x(\"south\")");
  EXPECT_EQ(lu_labels::column_label(3, st), "number 3");  // no such column
  EXPECT_NE(st.front(), 'E') << st;
}

}  // namespace lhs_check_test
