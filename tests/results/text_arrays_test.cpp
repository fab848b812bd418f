// Column-order text arrays with element labels, and GAMS parameter blocks:
// exact lines for small coefficients, a subset argument placed in its
// declared set, a fixed element, a scalar, an array of zeros, a long name.
#include "results/text_arrays.h"

#include <gtest/gtest.h>

#include "fileio/fio.h"
#include "support/stop_capture.h"
#include "values/reads_fixture.h"

namespace {

// Both writers under test, qgwctxa and qgwrig, put coefficient values on one output unit, and the
// tests compare the text read back from a scratch file. The fixture fills the values and opens the
// unit before a test body runs; lines() closes it and reads the file, so it has to follow the last
// write. The refusal test looks instead at the message left in st_ when qgwrig stops.
constexpr std::int32_t out_unit = 63;

class WriteTextArraysTest : public reads_test::reads_fixture {
 protected:
  void SetUp() override {
    reads_fixture::SetUp();
    for (std::int32_t cs = 1; cs <= 5; ++cs) tables_hooks::hooks().qgal1cv2(true, true, cs, st_);
    // The first argument varies fastest: in the 3 by 2 array V, element (c, r) sits at place c +
    // 3*(r - 1), so the zero in fifth place is (c2, eu).
    real_[1] = {1.5f, -2, 3.25f, 40, 0, 6};
    real_[3] = {7, 0.125f, 9};
    int_[4] = {42};
    fio::open_spec spec;
    spec.name = dir_.file("out.txt");
    spec.status = fio::file_status::replace;
    ASSERT_EQ(fio::open(out_unit, spec), 0);
  }
  std::vector<std::string> lines() {
    fio::close(out_unit);
    return test_support::file_lines(dir_.file("out.txt"));
  }
};

TEST_F(WriteTextArraysTest, ColumnOrderArraysWithLabels) {
  // S over SUB (c1, c3 of COM); V with its first argument fixed to c2.
  text_arrays::qgwctxa(3, 15, {3}, {}, out_unit, 2, st_);
  // With c2 fixed, the call picks places 2 and 5 of V, the values -2 and 0. Here a zero gets its
  // own line, unlike in the GAMS blocks.
  text_arrays::qgwctxa(1, 15, {-2, 2}, {1, 0}, out_unit, 2, st_);
  text_arrays::qgwctxa(4, 15, {}, {}, out_unit, 2, st_);
  const std::vector<std::string> expected = {
      "",
      " 2  real col_order coefficient S ;",
      " ",
      "    7.0000000    !    (\"c1\")",
      "    9.0000000    !    (\"c3\")",
      "",
      " 1  2  real col_order coefficient V ;",
      " ",
      "   -2.0000000    !    (\"c2\",\"usa\")",
      "    0.0000000    !    (\"c2\",\"eu\")",
      "",
      " integer col_order coefficient N ;",
      " ",
      "  42        !",
  };
  EXPECT_EQ(lines(), expected);
}

TEST_F(WriteTextArraysTest, GamsParameterAndScalarBlocks) {
  // One mark for each set, updated in place and passed on to the later calls: a set whose elements
  // have been written goes from 'n' to 'w', which keeps its SET block from appearing twice.
  std::string setdn(5, 'n');
  text_arrays::qgwrig(out_unit, 'r', 2, {3, 2, 1, 1, 1, 1, 1}, real_[1], {}, "VALUEOFTRADE", {1, 2}, false, true,
                      setdn, true, "Trade values", st_);
  EXPECT_EQ(setdn, "wwnnn");
  // Zero everywhere: the last position is still written.
  const std::vector<float> zeros(2, 0.0f);
  text_arrays::qgwrig(out_unit, 'r', 1, {2, 1, 1, 1, 1, 1, 1}, zeros, {}, "Z", {2}, false, true, setdn, false, " ",
                      st_);
  const std::vector<std::int32_t> one{42};
  text_arrays::qgwrig(out_unit, 'i', 0, {1, 1, 1, 1, 1, 1, 1}, {}, one, "N", {}, false, true, setdn, true, "Count",
                      st_);
  const auto l = lines();
  const auto at = [&](const std::string& s) { return test_support::find_line(l, s); };
  const int p = at("PARAMETER VALUEOFTRA(COM,REG) Trade values /");
  // A failed search gives -1, so the test must end here before p is used as an index.
  ASSERT_GE(p, 0);
  EXPECT_LT(at("SET COM /"), p);
  EXPECT_LT(at("SET REG /"), p);
  EXPECT_EQ(l[static_cast<std::size_t>(p + 2)], "\"c1\".\"usa\"     0.150000000000E+01");
  // Five nonzero values fill p + 2 to p + 6; a line for the zero would push this one to p + 7.
  EXPECT_EQ(l[static_cast<std::size_t>(p + 6)], "\"c3\".\"eu\"     0.600000000000E+01");  // c2.eu is zero
  const int z = at("PARAMETER Z   /");
  ASSERT_GT(z, p);
  EXPECT_EQ(l[static_cast<std::size_t>(z + 2)], "\"eu\"     0.000000000000E+00");
  EXPECT_EQ(test_support::find_line(l, "SET REG /", p + 1), -1);  // not written twice
  const int s = at("SCALAR N Count /");
  ASSERT_GT(s, z);
  EXPECT_EQ(l[static_cast<std::size_t>(s + 2)], "   0.420000000000E+02");
  EXPECT_EQ(l.back(), "/;");
}

TEST_F(WriteTextArraysTest, GamsRefusals) {
  // 'x' is no valid mark, yet only the last row reports it: the first three rows expect their own
  // messages, so those checks must come before the one on SETDN.
  std::string setdn(5, 'x');
  const std::vector<float> v(3, 1.0f);
  for (const auto& [dattp, sets, text] : std::vector<std::tuple<char, std::array<std::int32_t, 7>, std::string>>{
           {'c', {1}, "E-Unexpected DATTP"}, {'r', {0}, "E-SETNO problem"},
           {'r', {5}, "E-The elements of one of the sets have not been specified"}, {'r', {1}, "E-SETDN problem"}}) {
    // Blanked for each row, so that a message from the row before cannot satisfy the comparison.
    st_.assign(70, ' ');
    const auto r = test_support::run_captured([&] {
      text_arrays::qgwrig(out_unit, dattp, 1, {3, 1, 1, 1, 1, 1, 1}, v, {}, "S", sets, false, true, setdn, true, "d",
                          st_);
    });
    EXPECT_TRUE(r.stopped);
    EXPECT_EQ(fixed_text::trim_right(st_), text);
  }
}

}  // namespace
