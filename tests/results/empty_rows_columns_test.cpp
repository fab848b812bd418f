// Empty rows and columns: which rows and columns are found with no entry or
// only zero entries (a NaN counts as nonzero), how they are named with and
// without the naming tables, and the stops of the naming routines.
#include "results/empty_rows_columns.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "support/run_state_fixture.h"
#include "support/stop_capture.h"

namespace {

using empty_rows_columns::name_tables;
using test_support::run_captured;

// Sets COM (food, mfg, svc) and REG (north, south); equation blocks E_a(COM)
// of status "c", E_o(REG) of status "o", E_b(REG) of status "c"; variables
// p(COM), all three components columns, and x(REG) with only its second
// component a column.
struct tiny_names {
  std::vector<std::int32_t> ssz{3, 2}, elad{1, 4};
  std::vector<char> stelst{'k', 'k'};
  std::vector<fixed_text::text<12>> stel{"food", "mfg", "svc", "north", "south"};
  std::vector<fixed_text::text<20>> eqnam{"E_a", "E_o", "E_b"};
  std::vector<std::int32_t> eqnind{1, 1, 1}, eqstn{1, 2, 2};
  std::vector<char> eqstat{'c', 'o', 'c'};
  std::vector<fixed_text::text<15>> vnam{"p", "x"};
  std::vector<std::int32_t> ncomp{3, 2}, endcmp{3, 1}, endlst{2}, vcnind{1, 1}, vcstn{1, 2};
  name_tables tables(bool named) const {
    name_tables t;
    t.stav = t.stelav = t.eqav = t.vcarav = named;
    t.mmnst = t.numst = 2;
    t.ssz = ssz;
    t.stelst = stelst;
    t.elad = elad;
    t.mmel = 5;
    t.stel = stel;
    t.numeq = 3;
    t.eqnam = eqnam;
    t.eqnind = eqnind;
    t.eqstat = eqstat;
    t.useqst = true;
    t.deqstn = 3;
    t.eqstn = eqstn;
    t.nvar = 2;
    t.vnam = vnam;
    t.ncomp = ncomp;
    t.endcmp = endcmp;
    t.endlst = endlst;
    t.vcnind = vcnind;
    t.dvcstn = 2;
    t.vcstn = vcstn;
    return t;
  }
};

class EmptyRowsColumnsTest : public test_support::reset_around_each {};

TEST_F(EmptyRowsColumnsTest, Names) {
  const tiny_names n;
  std::string st(70, ' ');
  // Rows 1-3 are E_a, rows 4-5 E_b (E_o holds no rows).
  EXPECT_EQ(empty_rows_columns::kreqn0(2, n.tables(true), st), "E_a(\"mfg\")");
  EXPECT_EQ(empty_rows_columns::kreqn0(5, n.tables(true), st), "E_b(\"south\")");
  EXPECT_EQ(empty_rows_columns::kreqn0(17, n.tables(false), st), "number 17");
  // Column 4 is x's listed component 2.
  EXPECT_EQ(empty_rows_columns::eqdvlh(4, n.tables(true), st), "x(\"south\")");
  EXPECT_EQ(empty_rows_columns::eqdvlh(4, n.tables(false), st), "Variable \"x\", component number 2");
  EXPECT_EQ(empty_rows_columns::eqdvlh(2, n.tables(false), st), "Variable \"p\", component number 2");
  struct stop_row {
    bool row;
    std::int32_t number;
    std::string message;
  };
  for (const auto& r : std::vector<stop_row>{{true, 6, "E-EQBLNO problem no 1"}, {false, 5, "E-variable number not found"}}) {
    const auto out = run_captured([&] {
      std::string s(70, ' ');
      if (r.row) empty_rows_columns::kreqn0(r.number, n.tables(true), s);
      else empty_rows_columns::eqdvlh(r.number, n.tables(true), s);
    });
    EXPECT_TRUE(out.stopped);
    EXPECT_NE(out.out.find(r.message), std::string::npos) << out.out;
  }
}

// A 5 x 4 matrix: row 2 has no entry, row 3 only a zero, row 5 only a NaN;
// column 3 has no entry, column 4 only the zero of row 3.
TEST_F(EmptyRowsColumnsTest, FindingsByType) {
  const tiny_names n;
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const std::vector<float> coef{1.0f, 2.0f, 0.0f, nan, 5.0f};
  const std::vector<std::int32_t> row{1, 4, 3, 5, 1}, col{1, 2, 4, 1, 2};
  struct row_case {
    std::string type;
    bool named;
    std::vector<std::string> present, absent;
  };
  const std::vector<row_case> cases = {
      {"lhs", true, {"SERIOUS PROBLEM", "   E_a(\"mfg\")", "   E_a(\"svc\")", "   p(\"svc\")", "   x(\"south\")"},
       {"FOR INFORMATION ONLY", "E_b(\"south\")", "Look at a map of the equations"}},
      {"lhs", false, {"Look at a map of the equations", "LHS Matrix.)"}, {"E_a("}},
      {"eqs", true, {"FOR INFORMATION ONLY", "must be made EXOGENOUS"}, {"p(\"svc\")", "LHS Matrix.)"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type + (c.named ? " named" : " numbered"));
    empty_rows_columns::findings f;
    std::string st(70, ' ');
    const auto out = run_captured([&] {
      f = empty_rows_columns::eqrcz2(5, 4, c.type, 5, coef, row, col, n.tables(c.named), 7, 6, st);
    });
    ASSERT_FALSE(out.stopped) << out.out;
    EXPECT_TRUE(f.rowne && f.rowaez && f.colne && f.colaez);
    for (const auto& p : c.present) EXPECT_NE(out.out.find(p), std::string::npos) << p << "\n" << out.out;
    for (const auto& a : c.absent) EXPECT_EQ(out.out.find(a), std::string::npos) << a << "\n" << out.out;
  }
  // A full matrix finds nothing and prints nothing.
  const std::vector<float> full{1, 1, 1, 1, 1};
  const std::vector<std::int32_t> fr{1, 2, 3, 4, 5}, fc{1, 2, 3, 4, 4};
  empty_rows_columns::findings f;
  std::string st(70, ' ');
  const auto out = run_captured([&] { f = empty_rows_columns::eqrcz2(5, 4, "lhs", 5, full, fr, fc, n.tables(true), 7, 6, st); });
  EXPECT_FALSE(f.rowne || f.rowaez || f.colne || f.colaez);
  EXPECT_EQ(out.out.find("PROBLEM"), std::string::npos);
  // Pointer arrays too small.
  const auto small = run_captured([&] { empty_rows_columns::eqrcz2(5, 4, "lhs", 5, full, fr, fc, n.tables(true), 6, 6, st); });
  EXPECT_NE(small.out.find("DMRWPT too small"), std::string::npos) << small.out;
}

}  // namespace
