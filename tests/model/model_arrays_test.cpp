// Views of the model's arrays by number: rank, extents and layout from the
// storage, empty views for numbers without an allocated array, the stop when
// a routine asks for the wrong rank, and the report (not an abort) when a set
// has grown past the storage of an array over it.
#include "model/model_arrays.h"

#include <gtest/gtest.h>

#include "base/termination_types.h"
#include "model/storage_registry.h"
#include "tables/qbqgcom1.h"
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

// Arrays declared over sets 1 and 2 (coefficient 1, update array 1,
// variable 1) and one of fixed extent 5 (coefficient 2), stored for sets of
// 2 and 3 elements; then the sets are given the sizes of each case. A set
// that has grown past an array's storage is reported with the stop of an
// internal error before any loop can reach past it; a set that fits, or a
// dimension of fixed extent (whose set no view knows), binds.
class ModelArraysOverSets : public test_support::reset_around_each {
 protected:
  void SetUp() override {
    reset_around_each::SetUp();
    auto& st = model_storage::vars();
    st.cs.assign(2, array_slot{});
    st.uc.assign(1, array_slot{});
    st.vc.assign(1, array_slot{});
    st.cs[0] = make({1, 2}, {2, 3});
    st.cs[1] = make({-5}, {5});
    st.uc[0] = make({1, 2}, {2, 3});
    st.vc[0] = make({2}, {3});
  }
  void TearDown() override {
    model_storage::vars() = {};
    reset_around_each::TearDown();
  }
  static array_slot make(std::vector<std::int32_t> dims, std::vector<std::int64_t> ext) {
    array_slot s;
    s.exists = s.allocated = true;
    s.dims = std::move(dims);
    s.extents = ext;
    std::int64_t n = 1;
    for (auto e : ext) n *= e;
    s.real_values.assign(static_cast<std::size_t>(n), 1.0F);
    return s;
  }
};

TEST_F(ModelArraysOverSets, ASetPastTheStorageIsReportedNotReached) {
  struct row {
    std::vector<std::int32_t> sizes;
    void (*bind)();
    std::string report;  // empty: binds
  };
  const std::vector<row> rows{
      {{2, 3}, [] { (void)model_arrays::cs<2>(1); }, ""},
      {{1, 2}, [] { (void)model_arrays::cs<2>(1); }, ""},  // smaller sets stay inside the storage
      {{3, 3}, [] { (void)model_arrays::cs<2>(1); },
       "E-Set 1 has 3 elements, but coefficient c00001 has room for 2 in argument 1"},
      {{2, 4}, [] { (void)model_arrays::uc<2>(1); },
       "E-Set 2 has 4 elements, but the update array of coefficient c00001 has room for 3 in argument 2"},
      {{2, 4}, [] { (void)model_arrays::vc<1>(1); },
       "E-Set 2 has 4 elements, but variable v00001 has room for 3 in argument 1"},
      {{9, 9}, [] { (void)model_arrays::cs<1>(2); }, ""},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.report);
    qbqgcom1::vars().ssz = r.sizes;
    const auto res = test_support::run_captured(r.bind);
    if (r.report.empty()) {
      EXPECT_FALSE(res.stopped) << res.out;
    } else {
      EXPECT_TRUE(res.stopped);
      EXPECT_EQ(res.status, 4);
      EXPECT_NE(res.out.find("(" + r.report + ")"), std::string::npos) << res.out;
    }
  }
}

// The one binding reports through the caller's status; a view that no loop
// may use ends the run even where an error-handling context lets the stop
// return.
TEST_F(ModelArraysOverSets, TheBindingReportsThroughTheStatus) {
  qbqgcom1::vars().ssz = std::vector<std::int32_t>{3, 3};
  termination_types::error_context analysis(termination_types::context::closure_analysis);
  std::string status(termination::status_width, ' ');
  arrays::array_view<float, 2> v;
  bool bound = true;
  const auto given_back = test_support::run_captured(
      [&] { bound = model_arrays::bind<float, 2>(model_arrays::kind::coefficient, 1, {}, status, v); });
  EXPECT_FALSE(given_back.stopped);
  EXPECT_FALSE(bound);
  EXPECT_EQ(v.data(), nullptr);
  EXPECT_EQ(status.rfind("E-Set 1 has 3 elements", 0), 0U) << status;
  const auto ended = test_support::run_captured([] { (void)model_arrays::cs<2>(1); });
  analysis.close();
  EXPECT_TRUE(ended.stopped);
  EXPECT_NE(ended.status, 0);
}

}  // namespace
