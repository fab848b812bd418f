// Real arrays of up to seven dimensions through the work vector: written in
// each layout and read back, the matrices announced, and the work vector too
// short for the data.
#include "textdata/real_arrays.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "base/kr_callinfo.h"
#include "support/stop_capture.h"
#include "textdata_fixture.h"

namespace {

using test_support::run_captured;

class RealArraysTest : public textdata_test::TextDataFixture {
 protected:
  // Moves a whole array, starting at position 1 in every dimension, and returns doneok. A stop
  // counts as a test failure here, so a transfer that fails in an orderly way is seen by its false
  // result and the text in out. The sizes and the layout come in by value, so changes made to them
  // by the call do not reach the test.
  bool transfer(std::string_view act, std::int32_t unit, const std::array<std::int32_t, 7>& d, std::vector<float>& arr,
                std::array<std::int32_t, 7> n, std::string order, std::vector<float>& vect, std::string* out = nullptr) {
    bool doneok = false;
    const std::array<std::int32_t, 7> s{1, 1, 1, 1, 1, 1, 1}, stn{}, eln{};
    const auto r = run_captured([&] {
      // The length handed over is the real length of vect, which makes the size of that vector the
      // limit a test can vary.
      rwr7tx(act, unit, 'a', true, false, 3, d, arr, s, static_cast<std::int32_t>(vect.size()), "MVECT", vect, 1, n,
             order, ",", false, 0, false, false, "V", stn, eln, {}, false, doneok, false, "", "", st_);
    });
    EXPECT_FALSE(r.stopped) << r.out;
    if (out) *out = r.out;
    return doneok;
  }
};

TEST_F(RealArraysTest, WrittenAndReadBackInEachLayout) {
  const std::array<std::int32_t, 7> d{2, 3, 4, 1, 1, 1, 1};
  std::vector<float> arr(24);
  // Multiples of one half from -3 to 8.5 are exact in binary and short in decimal, so the values
  // read back can be compared for equality.
  for (std::size_t k = 0; k < arr.size(); ++k) arr[k] = 0.5f * static_cast<float>(k) - 3.0f;
  for (const std::string order : {"col", "row", "sso"}) {
    SCOPED_TRACE(order);
    // Room for 30 values is more than the 24 of the array, so the work vector does not limit this
    // test.
    std::vector<float> vect(30, 0.0f);
    ASSERT_TRUE(transfer("w", out_file(), d, arr, {2, 3, 4, 1, 1, 1, 1}, order, vect));
    const auto lines = written();
    const auto has = [&](const std::string& l) { return std::find(lines.begin(), lines.end(), l) != lines.end(); };
    if (order != "sso") {
      EXPECT_TRUE(has(" ! (This array is shown as 4 matrices - each of size 2x3.)"));
      // There is one heading for each value of the third index. The spreadsheet layout announces
      // its matrices in a different line.
      EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const std::string& l) { return l.rfind("! The (", 0) == 0; }), 4);
      EXPECT_TRUE(has("! The (%1, %2, 4) submatrix with %1=1-2, %2=1-3.  ++++++++++++++++++++++++++++"));
    } else {
      EXPECT_TRUE(has("! (The next array is shown as 4 matrices - each of size 2x3.)"));
    }
    // The value 99 does not occur in arr, so an element that was not read would show up in the
    // comparison.
    std::vector<float> back(24, 99.0f), vect2(30, 0.0f);
    std::string rorder;
    // The layout is passed empty when reading, so it has to come from the listing itself, whose
    // comment lines must be passed over.
    ASSERT_TRUE(transfer("r", text_file(lines), d, back, {2, 3, 4, 1, 1, 1, 1}, rorder, vect2));
    EXPECT_EQ(back, arr);
  }
  EXPECT_EQ(kr_callinfo::stack_depth(), 0);
}

TEST_F(RealArraysTest, WorkVectorTooShort) {
  const std::array<std::int32_t, 7> d{2, 3, 1, 1, 1, 1, 1};
  std::vector<float> arr(6, 1.0f), vect(5, 0.0f);
  std::string out;
  // A 2x3 array needs 6 places and vect has 5. This ends with doneok false and a message naming
  // the parameter to raise, not with a stop.
  EXPECT_FALSE(transfer("w", out_file(), d, arr, {2, 3, 1, 1, 1, 1, 1}, "row", vect, &out));
  EXPECT_NE(out.find("the value of the parameter 'MVECT' would need to"), std::string::npos) << out;
  EXPECT_NE(out.find("be increased from its present value of 5 to at least 6."), std::string::npos) << out;
  // Spreadsheet writes to the terminal and unknown layouts are refused.
  for (const std::string order : {"sso", "sho"}) {
    bool doneok = false;
    std::array<std::int32_t, 7> n{2, 3, 1, 1, 1, 1, 1};
    std::string o = order;
    const std::array<std::int32_t, 7> s{1, 1, 1, 1, 1, 1, 1}, z{};
    std::vector<float> v(10);
    // Calls rwr7tx directly, because transfer() treats a stop as a failure. The work vector of 10
    // is large enough for the 6 values, so the refusal must come from the layout and the unit.
    const auto r = run_captured([&] {
      rwr7tx("w", 0, 'a', true, false, 2, d, arr, s, 10, "MVECT", v, 1, n, o, ",", false, 0, false, false, "V", z, z,
             {}, false, doneok, false, "", "", st_);
    });
    EXPECT_TRUE(r.stopped);
    EXPECT_NE(r.out.find("E - bad call to RWR7TX"), std::string::npos) << r.out;
  }
}

}  // namespace
