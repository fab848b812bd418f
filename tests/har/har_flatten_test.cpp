/*
 * Checks that flatten_ptr_array picks, from three records of array views (float, double, 32-bit
 * integer), the member matching a given rank and hands it back as a one-dimensional view of the
 * same storage. Each test fills a few members over local vectors, calls the function with the
 * three records, three output views and a rank, then looks at the sizes and elements of the
 * outputs. The vectors own the values and the views only point at them, so a vector must outlive
 * the views made on it. Ranks 0, 15 and 16 must end in a captured stop.
 */
#include "har/har_flatten.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "base/run_state.h"
#include "support/stop_capture.h"
#include "textnum/array_view.h"

namespace {

// Pointer records of the shape the coefficient code uses: member k of rank k
// (ranks 8 and up are 7-dimensional).
struct rrec {
  arrays::array_view<float, 1> prvalues1;
  arrays::array_view<float, 2> prvalues2;
  arrays::array_view<float, 3> prvalues3;
  arrays::array_view<float, 4> prvalues4;
  arrays::array_view<float, 5> prvalues5;
  arrays::array_view<float, 6> prvalues6;
  arrays::array_view<float, 7> prvalues7, prvalues8, prvalues9, prvalues10, prvalues11, prvalues12, prvalues13,
      prvalues14, prvalues15;
};
struct drec {
  arrays::array_view<double, 1> pdvalues1;
  arrays::array_view<double, 2> pdvalues2;
  arrays::array_view<double, 3> pdvalues3;
  arrays::array_view<double, 4> pdvalues4;
  arrays::array_view<double, 5> pdvalues5;
  arrays::array_view<double, 6> pdvalues6;
  arrays::array_view<double, 7> pdvalues7, pdvalues8, pdvalues9, pdvalues10, pdvalues11, pdvalues12, pdvalues13,
      pdvalues14, pdvalues15;
};
struct irec {
  arrays::array_view<std::int32_t, 1> pivalues1;
  arrays::array_view<std::int32_t, 2> pivalues2;
  arrays::array_view<std::int32_t, 3> pivalues3;
  arrays::array_view<std::int32_t, 4> pivalues4;
  arrays::array_view<std::int32_t, 5> pivalues5;
  arrays::array_view<std::int32_t, 6> pivalues6;
  arrays::array_view<std::int32_t, 7> pivalues7, pivalues8, pivalues9, pivalues10, pivalues11, pivalues12,
      pivalues13, pivalues14, pivalues15;
};

class HarFlattenTest : public ::testing::Test {
 protected:
  // Resetting both before and after keeps run state from crossing between tests, including after
  // the test that provokes stops.
  void SetUp() override { reset_run_state(); }
  void TearDown() override { reset_run_state(); }
};

TEST_F(HarFlattenTest, ViewsAliasTheMemberOfTheRank) {
  std::vector<float> values(24);
  for (std::size_t i = 0; i < values.size(); ++i) values[i] = static_cast<float>(i + 1);
  std::vector<double> dvalues(5, 2.5);
  std::vector<std::int32_t> ivalues(1, 7);
  rrec r;
  drec d;
  irec i;
  r.prvalues3 = arrays::array_view<float, 3>(values.data(), {2, 3, 4});
  d.pdvalues3 = arrays::array_view<double, 3>(dvalues.data(), {5, 1, 1});
  i.pivalues1 = arrays::array_view<std::int32_t, 1>(ivalues.data(), {1});
  // Both members hold one element, so the size check on ip cannot tell which of them was chosen;
  // the checks on rp and dp do that.
  i.pivalues3 = arrays::array_view<std::int32_t, 3>(ivalues.data(), {1, 1, 1});
  arrays::array_view<float, 1> rp;
  arrays::array_view<double, 1> dp;
  arrays::array_view<std::int32_t, 1> ip;
  array_utils::flatten_ptr_array(r, d, i, rp, dp, ip, 3);
  ASSERT_EQ(rp.size(), 24);
  // The first index runs fastest: with extents 2, 3, 4, element (1, 1, 2) lies one full 2 x 3
  // plane in, at 6 + 1 = 7.
  EXPECT_EQ(rp(7), r.prvalues3(1, 1, 2));  // element 7 is (1, 1, 2)
  EXPECT_EQ(dp.size(), 5);
  EXPECT_EQ(ip.size(), 1);
  // Position 24 is the last element: 2 + 2*2 + 3*6 = 24 for (2, 3, 4).
  rp(24) = -1.0f;  // writing through the view changes the coefficient
  EXPECT_EQ(r.prvalues3(2, 3, 4), -1.0f);
}

TEST_F(HarFlattenTest, RankOneAndFourteenAndEmpty) {
  std::vector<float> v{1, 2, 3};
  rrec r;
  drec d;
  irec i;
  r.prvalues1 = arrays::array_view<float, 1>(v.data(), {3});
  // The zero second extent makes the element count 3*0*1*1*1*1*1 = 0 although the data pointer is
  // set.
  r.prvalues14 = arrays::array_view<float, 7>(v.data(), {3, 0, 1, 1, 1, 1, 1});
  arrays::array_view<float, 1> rp;
  arrays::array_view<double, 1> dp;
  arrays::array_view<std::int32_t, 1> ip;
  array_utils::flatten_ptr_array(r, d, i, rp, dp, ip, 1);
  ASSERT_EQ(rp.size(), 3);
  EXPECT_EQ(rp(2), 2.0f);
  // rp still holds the three elements of the rank 1 call, so size 0 shows that the output was
  // replaced, not left alone.
  array_utils::flatten_ptr_array(r, d, i, rp, dp, ip, 14);
  EXPECT_EQ(rp.size(), 0);
}

TEST_F(HarFlattenTest, RanksOutsideOneToFourteenStop) {
  rrec r;
  drec d;
  irec i;
  arrays::array_view<float, 1> rp;
  arrays::array_view<double, 1> dp;
  arrays::array_view<std::int32_t, 1> ip;
  // Rank 15 is refused although the records have a member for it; 0 and 16 have none.
  for (std::int32_t rank : {0, 15, 16}) {
    auto res = test_support::run_captured([&] { array_utils::flatten_ptr_array(r, d, i, rp, dp, ip, rank); });
    EXPECT_TRUE(res.stopped) << rank;
    // The text is matched letter for letter, spelling included, so a reworded message fails here.
    EXPECT_NE(res.out.find("Pointer Dim to large for Cflatten"), std::string::npos) << res.out;
  }
}

}  // namespace
