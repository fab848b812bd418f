// The submatrix nonzeros information file: written only when asked, under
// the name given (leading blanks dropped), with the sizes never recorded
// written as 0 and the names, rows and components of the condensed system.
#include <gtest/gtest.h>

#include <filesystem>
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

TEST_F(CondensedInfoTest, UnknownCallerIsAnInternalError) {
  std::string st = blank70();
  const auto r = test_support::run_captured([&] { lu_ceq::qgwceqinfo("mv", st); });
  EXPECT_TRUE(r.stopped);
  EXPECT_EQ(r.status, 4);
  EXPECT_EQ(std::string(fixed_text::trim_right(st)), "E-Unexpected CALLER: mv");
}

}  // namespace condensed_info_test
