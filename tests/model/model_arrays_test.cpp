// Views of the model's arrays by number: rank, extents and layout from the
// storage, empty views for numbers without an allocated array, and the stop
// when a routine asks for the wrong rank.
#include "model/model_arrays.h"

#include <gtest/gtest.h>

#include "model/storage_registry.h"
#include "support/run_state_fixture.h"
#include "support/stop_capture.h"

namespace {

using model_storage::array_slot;

class ModelArrays : public test_support::reset_around_each {
 protected:
  void SetUp() override {
    reset_around_each::SetUp();
    auto& st = model_storage::vars();
    st.cs.assign(3, array_slot{});
    st.uc.assign(3, array_slot{});
    st.vc.assign(3, array_slot{});
    // Coefficient 1: 2 x 3, with its twin; coefficient 2: no arguments;
    // coefficient 3: exists, not allocated.
    st.cs[0] = make({2, 3});
    st.cs[0].twin_allocated = true;
    st.cs[0].twin_extents = {2, 3};
    st.cs[0].twin_values.assign(6, 0.5);
    st.cs[1] = make({1});
    st.cs[2].exists = true;
    st.vc[0] = make({4});
  }
  void TearDown() override {
    model_storage::vars() = {};
    reset_around_each::TearDown();
  }
  static array_slot make(std::vector<std::int64_t> ext) {
    array_slot s;
    s.exists = s.allocated = true;
    s.extents = ext;
    std::int64_t n = 1;
    for (auto e : ext) n *= e;
    for (std::int64_t k = 0; k < n; ++k) s.real_values.push_back(static_cast<float>(k + 1));
    return s;
  }
};

TEST_F(ModelArrays, FirstIndexFastestOverTheStoredValues) {
  auto a = model_arrays::cs<2>(1);
  ASSERT_NE(a.data(), nullptr);
  EXPECT_EQ(a.extent(0), 2);
  EXPECT_EQ(a.extent(1), 3);
  EXPECT_EQ(a(1, 1), 1.0f);
  EXPECT_EQ(a(2, 1), 2.0f);
  EXPECT_EQ(a(1, 2), 3.0f);
  EXPECT_EQ(a(2, 3), 6.0f);
  a(2, 2) = 40.0f;  // writes through to the storage
  EXPECT_EQ(model_storage::vars().cs[0].real_values[3], 40.0f);
  EXPECT_EQ(model_arrays::cs_double<2>(1)(2, 3), 0.5);
  EXPECT_EQ(model_arrays::vc<1>(1)(4), 4.0f);
}

TEST_F(ModelArrays, AScalarIsRankZeroOrOne) {
  EXPECT_EQ(model_arrays::cs<0>(2)(), 1.0f);
  EXPECT_EQ(model_arrays::cs<1>(2)(1), 1.0f);
}

TEST_F(ModelArrays, NoArrayGivesAnEmptyView) {
  EXPECT_EQ(model_arrays::cs<1>(3).data(), nullptr);        // not allocated
  EXPECT_EQ(model_arrays::uc<2>(1).data(), nullptr);        // no update array
  EXPECT_EQ(model_arrays::vc<1>(99).data(), nullptr);       // outside the model
  EXPECT_EQ(model_arrays::cs_double<1>(2).data(), nullptr);  // no twin
}

TEST_F(ModelArrays, AWrongRankStopsAsAnInternalError) {
  const auto r = test_support::run_captured([] { (void)model_arrays::cs<3>(1); });
  EXPECT_EQ(r.status, 4);
  EXPECT_NE(r.out.find("E-Rank 3 asked of coefficient 1, which has 2 dimensions"), std::string::npos);
  const auto s = test_support::run_captured([] { (void)model_arrays::cs<0>(1); });
  EXPECT_EQ(s.status, 4);
}

}  // namespace
