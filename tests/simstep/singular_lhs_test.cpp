// A structurally singular left-hand side: the modified system is the
// original with each unusable equation replaced by "paired component = 0"
// (checked as a dense matrix), its right-hand sides follow in every column,
// the room check, the report's two forms and the cases where nothing is
// modified.
#include "simstep/singular_lhs.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "base/fixed_text.h"
#include "har/har_reader_test_util.h"
#include "har_array/char_headers.h"
#include "simstep/step_records.h"
#include "support/stop_capture.h"
#include "support/unit_pool_fixture.h"
#include "tables/condensed_tables.h"

namespace {

using test_support::blank70;
using test_support::run_captured;
namespace sl = singular_lhs;
using dense = std::map<std::pair<int, int>, float>;

class SingularLhsTest : public test_support::unit_pool_fixture {
 protected:
  void SetUp() override {
    unit_pool_fixture::SetUp();
    har_test::open_har(unit_, dir.file("sol.sl4"), true);
  }
  void TearDown() override {
    har_test::close_har(unit_);
    unit_pool_fixture::TearDown();
  }
  // A fresh run with a new Solution file, for each case of a table.
  void fresh(const std::string& name) {
    har_test::close_har(unit_);
    reset_run_state();
    std::int32_t u = 0;
    std::string st = blank70();
    krunit("begin", u, st);
    har_test::open_har(unit_, dir.file(name), true);
  }
  // 4 by 4 by columns (rows 2 and 3 share column 1 and row 2 column 4):
  //   col 1: rows 1, 2, 3   col 2: row 4   col 3: rows 1, 4   col 4: row 2
  void load(std::size_t room) {
    a_ = {1, 2, 3, 4, 5, 6, 7};
    r_ = {1, 2, 3, 4, 1, 4, 2};
    colptr_ = {1, 4, 5, 7};
    a_.resize(room, -1);
    r_.resize(room, -1);
    c_.assign(room, -1);
    cum_.assign(8, 9.0f);  // two columns of 4
    lhs_ = {a_, r_, c_, 7, colptr_, cum_, 4, 2};
  }
  dense matrix() const {
    dense d;
    for (int k = 0; k < lhs_.lhsnz; ++k) d[{r_[k], c_[k]}] += a_[k];
    return d;
  }
  const std::int32_t unit_ = 1045;
  std::vector<float> a_, cum_;
  std::vector<std::int32_t> r_, c_, colptr_;
  sl::lhs_store lhs_;
  std::string st_ = blank70();
};

TEST_F(SingularLhsTest, UnusableEquationsBecomeTheirPairedComponent) {
  load(8);
  // Rows 2 and 3 go (row 2 has entries in adjacent positions 2 and 7, the
  // latter the last of the store); row 2 pairs with column 2, row 3 with 3.
  const std::vector<std::int32_t> rows = {2, 3}, colno = {0, 2, 3, 0};
  const auto r = run_captured(
      [&] { sl::qgsing(unit_, 4, 0.0f, lhs_, {"eq two", "eq three"}, {"var two", "var three"}, rows, colno, st_); });
  ASSERT_FALSE(r.stopped) << r.out << st_;
  EXPECT_EQ(lhs_.lhsnz, 6);
  const dense want = {{{1, 1}, 1}, {{4, 2}, 4}, {{1, 3}, 5}, {{4, 3}, 6}, {{2, 2}, 1}, {{3, 3}, 1}};
  EXPECT_EQ(matrix(), want);
  // The right-hand sides of the altered rows, in both columns.
  EXPECT_EQ(cum_, (std::vector<float>{9, 0, 0, 9, 9, 0, 0, 9}));

  // Both texts are on the Solution file.
  har_test::close_har(unit_);
  har_test::open_har(unit_, dir.file("sol.sl4"), false);
  std::string buf(3 * 128, ' ');
  std::int32_t n = 0, chl = 0;
  std::string lname(70, ' ');
  getcvn(unit_, "STSE", std::span<char>(buf.data(), buf.size()), 128, 3, 1, n, chl, lname, st_);
  EXPECT_EQ(n, 2);
  EXPECT_EQ(fixed_text::trim_right(buf.substr(128, 128)), "eq three");
  EXPECT_EQ(fixed_text::trim_right(lname), "Altered equations");
  getcvn(unit_, "STSV", std::span<char>(buf.data(), buf.size()), 128, 3, 1, n, chl, lname, st_);
  EXPECT_EQ(fixed_text::trim_right(buf.substr(0, 128)), "var two");
}

TEST_F(SingularLhsTest, RoomForTheNewEntries) {
  // 3 by 3 with an empty row 3: nothing is deleted and one entry is added,
  // so the store must hold lhsnz + 1 entries; exactly that is enough.
  for (const auto& [room, ok] : {std::pair{std::size_t{5}, true}, std::pair{std::size_t{4}, false}}) {
    SCOPED_TRACE(room);
    fresh("room" + std::to_string(room) + ".sl4");
    a_ = {1, 2, 3, 4};
    r_ = {1, 2, 2, 1};
    colptr_ = {1, 3, 4};
    a_.resize(room, -1);
    r_.resize(room, -1);
    c_.assign(room, -1);
    cum_.assign(3, 9.0f);
    lhs_ = {a_, r_, c_, 4, colptr_, cum_, 3, 1};
    const std::vector<std::int32_t> rows = {3}, colno = {0, 0, 3};
    st_ = blank70();
    const auto r = run_captured([&] { sl::qgsing(unit_, 3, 0.0f, lhs_, {"e"}, {"v"}, rows, colno, st_); });
    EXPECT_EQ(r.stopped, !ok) << r.out;
    if (ok) {
      const dense want = {{{1, 1}, 1}, {{2, 1}, 2}, {{2, 2}, 3}, {{1, 3}, 4}, {{3, 3}, 1}};
      EXPECT_EQ(matrix(), want);
    } else {
      EXPECT_EQ(r.status, 1);
      EXPECT_TRUE(st_.starts_with("E-MMNZ not large enough to modify equations")) << st_;
    }
  }
}

TEST_F(SingularLhsTest, ReportAndDecision) {
  // MA48 lists for N = 4: unusable rows at ikeep1(5N + k), the column paired
  // with row r at iww(5N + 1 + r).
  std::vector<std::int32_t> ikeep1(30, 0), iww(30, 0);
  ikeep1[20] = 2;  // ikeep1(21)
  ikeep1[21] = 3;
  iww[20 + 2] = 2;  // iww(5N + 1 + 2) = iww(23)
  iww[20 + 3] = 3;
  struct tc {
    const char* what;
    std::int32_t strank, kstepa;
    bool stsgse, orsing;
    bool modified, stopped;
    std::vector<const char*> lines;
  };
  const tc cases[] = {
      {"one, not asked", 3, 1, false, false, false, false,
       {" Structural rank is 3. Hence rank deficiency is 1.", "to solve for variable \"column number 2\".",
        " Equation \"number 2\" would not be used.",
        "\"structurally singular solve modified equations = yes ;\""}},
      {"two, asked", 2, 1, true, false, true, false,
       {" Structural rank is 2. Hence rank deficiency is 2.", "   column number 2", "   column number 3",
        " The following 2 equations would not be used.", "  number 3", " Have modified the 2 equations above"}},
      {"second step", 3, 2, true, false, false, false, {" Structural rank is 3."}},
      {"again", 3, 1, true, true, false, true, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fresh(std::string(c.what) + ".sl4");
    load(8);
    orsng::vars().stsgse = c.stsgse;
    orsng::vars().orsing = c.orsing;
    st_ = "E-LHS structurally singular";
    st_.resize(70, ' ');
    sl::outcome o;
    const auto r = run_captured([&] {
      o = sl::qgsimsing({c.kstepa, 1, 1, true, c.strank, 4, unit_}, lhs_, ikeep1, iww, st_);
    });
    EXPECT_EQ(r.stopped, c.stopped) << r.out;
    EXPECT_EQ(o.modified, c.modified);
    for (const char* line : c.lines) EXPECT_NE(r.out.find(line), std::string::npos) << line << "\n" << r.out;
    if (c.modified) {
      EXPECT_TRUE(orsng::vars().orsing);
      EXPECT_EQ(fixed_text::trim_right(mvinc1::sim().method.view()), "euler");
      EXPECT_TRUE(fixed_text::trim_right(st_).empty()) << st_;
      EXPECT_EQ(lhs_.lhsnz, 6);
    } else if (!c.stopped) {
      EXPECT_TRUE(st_.starts_with("E-LHS structurally singular")) << st_;
      EXPECT_EQ(lhs_.lhsnz, 7);
    } else {
      EXPECT_TRUE(st_.starts_with("E-Structurally singular again")) << st_;
    }
  }
}

}  // namespace
