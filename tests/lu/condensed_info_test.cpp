// The submatrix nonzeros information file: written only when asked, under
// the name given (leading blanks dropped), with the sizes never recorded
// written as 0 and the names, rows and components of the condensed system.
// The equation blocks of the condensed system on the Equations file, with
// their set numbers among the sets outside the post-sim part, and the
// refusals of tables that do not fit together.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "har/har_reader_test_util.h"
#include "har_array/char_headers.h"
#include "har_array/numeric_headers.h"
#include "lu/condensed_info.h"
#include "support/stop_capture.h"
#include "support/unit_pool_fixture.h"
#include "tables/condensed_tables.h"
#include "tables/qbqgcom1.h"
#include "tables/qgrun1.h"

namespace condensed_info_test {

using test_support::blank70;

class CondensedInfoTest : public test_support::unit_pool_fixture {
 protected:
  void SetUp() override {
    unit_pool_fixture::SetUp();
    // Equation blocks: two condensed (rows 3 and 2), one backsolved; the
    // condensed names agree in their first 12 characters.
    auto& q = qbqgcom1::vars();
    q.numeq = 3;
    q.eqstat = std::vector<char>{'c', 'b', 'c'};
    q.neq = std::vector<std::int32_t>{3, 4, 2};
    q.numceq = 2;
    q.ceqnam = std::vector<fixed_text::text<20>>{"market_clearing_a", "market_clearing_b"};
    // 2 x 3 by columns; -1: never recorded.
    q.ceqrinfo = std::vector<float>{5.0f, -1.0f, 0.0f, 7.0f, 2.0f, -1.0f};
    auto& s = mvinc1::sim();
    s.numcvc = 3;
    s.cvcnam = std::vector<fixed_text::text<15>>{"p", "x", "q"};
    s.cvcncp = std::vector<std::int32_t>{3, 6, 2};
  }
};

TEST_F(CondensedInfoTest, WrittenWhenAskedWithTheSizesNamesAndCounts) {
  std::string st = blank70();
  // Not asked: no file.
  auto r = test_support::run_captured([&] { lu_ceq::qgwceqinfo("qg", st); });
  ASSERT_FALSE(r.stopped) << r.out;
  EXPECT_TRUE(dir.entries().empty());
  auto& g = qgrun1::vars();
  g.wrsmz = true;
  g.smzfil = fixed_text::pad("   " + dir.file("run1"), 512);
  r = test_support::run_captured([&] { lu_ceq::qgwceqinfo("qg", st); });
  ASSERT_FALSE(r.stopped) << r.out;
  const std::string path = dir.file("run1-CEQNZ.har");
  ASSERT_TRUE(std::filesystem::exists(path));
  const std::int32_t u = take_unit();
  har_test::open_har(u, path, false);
  std::vector<float> v(6);
  std::int32_t nr = 0, nc = 0;
  std::string ln(70, ' ');
  getrmc(u, "CNZ ", v, 2, 3, 2, 3, ln, st);
  EXPECT_EQ(v, (std::vector<float>{5.0f, 0.0f, 0.0f, 7.0f, 2.0f, 0.0f}));
  std::vector<std::int32_t> iv(10);
  getivn(u, "NCQB", iv, 10, 1, nr, nc, ln, st);
  iv.resize(static_cast<std::size_t>(nr * nc));
  EXPECT_EQ(iv, (std::vector<std::int32_t>{3, 2}));
  iv.assign(10, 0);
  getivn(u, "NCVB", iv, 10, 1, nr, nc, ln, st);
  iv.resize(static_cast<std::size_t>(nr * nc));
  EXPECT_EQ(iv, (std::vector<std::int32_t>{3, 6, 2}));
  std::string buf(200, ' ');
  std::int32_t n = 0, chl = 0;
  getcvn(u, "CENM", std::span<char>(buf.data(), buf.size()), 20, 10, 1, n, chl, ln, st);
  EXPECT_EQ(n, 2);
  EXPECT_EQ(fixed_text::trim_right(buf.substr(20, 20)), "market_clearing_b");
  getcvn(u, "CVNM", std::span<char>(buf.data(), buf.size()), 15, 10, 1, n, chl, ln, st);
  EXPECT_EQ(n, 3);
  EXPECT_EQ(fixed_text::trim_right(buf.substr(30, 15)), "q");
  har_test::close_har(u);
  EXPECT_NE(st.front(), 'E') << st;
}

// Four equation blocks: condensed, backsolved, condensed (quantified over
// the post-sim set 3), and one outside the system with no rows; sets 1..5.
struct block_tables {
  std::vector<char> eqstat = {'c', 'b', 'c', 'o'};
  std::vector<fixed_text::text<20>> eqnam = {"E_trade", "E_backsolved", "E_post", "E_out"};
  std::vector<std::int32_t> eqsz = {6, 3, 2, 0}, eqnind = {2, 1, 1, 0}, eqstn = {2, 5, 1, 3};
  std::vector<fixed_text::text<80>> eqlb = {"trade balance", "backsolved", "after the simulation", "outside"};
  std::vector<char> stpostsim = {'n', 'n', 'y', 'n', 'n'};
  void write(std::int32_t unit, bool ignore, std::string& st) const {
    lu_ceq::qgwcei(unit, 4, eqstat, eqnam, eqsz, eqnind, eqstn, eqlb, ignore, 5, 5, stpostsim, st);
  }
};

TEST_F(CondensedInfoTest, EquationBlocksOfTheCondensedSystemGoToTheEquationsFile) {
  for (const bool ignore : {false, true}) {
    SCOPED_TRACE(ignore ? "post-sim sets ignored" : "all sets");
    const std::string path = dir.file(ignore ? "i.eq4" : "a.eq4");
    const std::int32_t u = take_unit();
    har_test::open_har(u, path, true);
    std::string st = blank70();
    const block_tables t;
    auto r = test_support::run_captured([&] { t.write(u, ignore, st); });
    ASSERT_FALSE(r.stopped) << r.out << st;
    har_test::close_har(u);
    har_test::open_har(u, path, false);
    std::string ln(70, ' ');
    std::int32_t nr = 0, nc = 0;
    auto ints = [&](const char* h) {
      std::vector<std::int32_t> v(10, -9);
      getivn(u, h, v, 10, 1, nr, nc, ln, st);
      v.resize(static_cast<std::size_t>(nr * nc));
      return v;
    };
    EXPECT_EQ(ints("EQSZ"), (std::vector<std::int32_t>{6, 2}));
    EXPECT_EQ(ints("EQNA"), (std::vector<std::int32_t>{2, 1}));
    // Sets 2 and 5 of the first block, set 3 of the second: among the sets
    // outside the post-sim part set 5 is the fourth and set 3 has none.
    EXPECT_EQ(ints("EQAR"), ignore ? (std::vector<std::int32_t>{2, 4, 0}) : (std::vector<std::int32_t>{2, 5, 3}));
    std::string buf(400, ' ');
    std::int32_t n = 0, chl = 0;
    getcvn(u, "EQNM", std::span<char>(buf.data(), buf.size()), 20, 10, 1, n, chl, ln, st);
    ASSERT_EQ(n, 2);
    EXPECT_EQ(fixed_text::trim_right(buf.substr(0, 20)), "E_trade");
    EXPECT_EQ(fixed_text::trim_right(buf.substr(20, 20)), "E_post");
    buf.assign(400, ' ');
    getcvn(u, "EQLB", std::span<char>(buf.data(), buf.size()), 80, 4, 1, n, chl, ln, st);
    ASSERT_EQ(n, 2);
    EXPECT_EQ(fixed_text::trim_right(buf.substr(80, 80)), "after the simulation");
    har_test::close_har(u);
    EXPECT_NE(st.front(), 'E') << st;
  }
}

TEST_F(CondensedInfoTest, EquationBlocksThatDoNotFitTogetherAreRefused) {
  struct tc {
    const char* what;
    std::function<void(block_tables&)> change;
    const char* status;  // nullptr: written
  };
  const tc cases[] = {
      {"rows outside the system", [](block_tables& t) { t.eqsz[3] = 4; }, "E-Expected EQSZ = 0"},
      {"negative size", [](block_tables& t) { t.eqsz[2] = -1; }, "E-Expected EQSZ > 0"},
      {"no condensed block", [](block_tables& t) {
         t.eqstat = {'b', 'b', 'o', 'o'};
         t.eqsz[2] = 0;
       }, "E-Unexpected TempNUMEQ2"},
      {"set lists too short", [](block_tables& t) { t.eqnind[3] = 3; }, "E-EQSTN shorter than its sets"},
      {"a condensed block without rows", [](block_tables& t) { t.eqsz[2] = 0; }, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    block_tables t;
    c.change(t);
    const std::int32_t u = take_unit();
    har_test::open_har(u, dir.file(std::string(c.what) + ".eq4"), true);
    std::string st = blank70();
    const auto r = test_support::run_captured([&] { t.write(u, true, st); });
    EXPECT_EQ(r.stopped, c.status != nullptr) << r.out;
    if (c.status) {
      EXPECT_EQ(std::string(fixed_text::trim_right(st)), c.status);
      EXPECT_EQ(r.status, 4);  // internal error
    }
    har_test::close_har(u);
  }
}

TEST_F(CondensedInfoTest, UnknownCallerIsAnInternalError) {
  std::string st = blank70();
  const auto r = test_support::run_captured([&] { lu_ceq::qgwceqinfo("mv", st); });
  EXPECT_TRUE(r.stopped);
  EXPECT_EQ(r.status, 4);
  EXPECT_EQ(std::string(fixed_text::trim_right(st)), "E-Unexpected CALLER: mv");
}

}  // namespace condensed_info_test
