/*
 * Borrows and frees the character, integer and real work arrays, and checks the stops for
 * borrowing twice, for freeing what is not held and for a count too large. Each array lives in the
 * vars() of its own namespace, so whether it is held carries over from call to call until it is
 * freed or reset_run_state() runs.
 */
#include "base/work_arrays.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "base/run_state.h"
#include "support/stop_capture.h"

namespace {

class WorkArraysTest : public ::testing::Test {
 protected:
  void SetUp() override { reset_run_state(); }
  std::string st_ = std::string(70, ' ');
};

TEST_F(WorkArraysTest, BorrowAndGiveBack) {
  krcwk::kracw(3, st_);
  ASSERT_TRUE(krcwk::vars().cwork);
  EXPECT_EQ(krcwk::vars().cwork->size(), 3u);
  EXPECT_EQ(krcwk::vars().dcwork, 3);
  EXPECT_TRUE((*krcwk::vars().cwork)[2].blank());
  EXPECT_EQ((*krcwk::vars().cwork)[2].view().size(), 1024u);
  krcwk::krdcw(st_);
  EXPECT_FALSE(krcwk::vars().cwork);

  kriwk::kraiw(5, st_);
  ASSERT_TRUE(kriwk::vars().iwork);
  EXPECT_EQ(kriwk::vars().iwork->size(), 5u);
  kriwk::krdiw(st_);
  EXPECT_FALSE(kriwk::vars().iwork);

  krrwk::krarwi8(std::int64_t{10}, st_);
  ASSERT_TRUE(krrwk::vars().rwork);
  EXPECT_EQ(krrwk::vars().rwork->size(), 10u);
  EXPECT_EQ(krrwk::vars().drwork, 10);
  krrwk::krdrw(st_);
  krrwk::krdrw(st_);  // freeing a free rwork does nothing
  EXPECT_FALSE(krrwk::vars().rwork);

  // A request for no entries gives an empty array that is held until freed.
  kriwk::kraiw(0, st_);
  ASSERT_TRUE(kriwk::vars().iwork);
  EXPECT_TRUE(kriwk::vars().iwork->empty());
  // A negative count is taken as no entries, yet drwork below keeps the -4 that was asked for, so
  // it cannot be read as the size of rwork.
  krrwk::krarw(-4, st_);
  ASSERT_TRUE(krrwk::vars().rwork);
  EXPECT_TRUE(krrwk::vars().rwork->empty());
  EXPECT_EQ(krrwk::vars().drwork, -4);
}

TEST_F(WorkArraysTest, SecondAllocationWithoutFreeingStops) {
  struct row {
    const char* tag;
    std::function<void(termination::status_ref)> alloc;
  };
  const row rows[] = {
      {"KRACW", [](termination::status_ref e) { krcwk::kracw(0, e); }},
      {"KRAIW", [](termination::status_ref e) { kriwk::kraiw(2, e); }},
      {"KRARW", [](termination::status_ref e) { krrwk::krarw(2, e); }},
      {"KRARWI8", [](termination::status_ref e) { krrwk::krarwi8(2, e); }},
  };
  for (const row& r : rows) {
    // KRARW and KRARWI8 share one rwork. Without this reset the array left by the third row would
    // make the fourth row stop at its first request, which is made outside run_captured.
    reset_run_state();
    std::string st = "E-caller's text";
    // This first request has to succeed. For KRACW it asks for 0 entries, and the second request
    // must still stop: an empty array counts as held.
    r.alloc(st);
    const auto out = test_support::run_captured([&] { r.alloc(st); });
    EXPECT_TRUE(out.stopped) << r.tag;
    EXPECT_NE(out.out.find(r.tag), std::string::npos) << out.out;
    EXPECT_NE(out.out.find("5014"), std::string::npos) << out.out;
  }
}

TEST_F(WorkArraysTest, FreeingWhatIsNotHeldStops) {
  struct row {
    const char* tag;
    std::function<void(termination::status_ref)> free;
  };
  const row rows[] = {
      {"KRDCW", [](termination::status_ref e) { krcwk::krdcw(e); }},
      {"KRDIW", [](termination::status_ref e) { kriwk::krdiw(e); }},
  };
  for (const row& r : rows) {
    reset_run_state();
    const auto out = test_support::run_captured([&] { r.free(st_); });
    // The deallocation report ends the run as an internal error.
    EXPECT_TRUE(out.stopped) << r.tag;
    EXPECT_EQ(out.status, 4) << r.tag;
    EXPECT_NE(out.out.find("IOSTAT value is 1."), std::string::npos) << out.out;
  }
}

TEST_F(WorkArraysTest, CountWhoseByteSizeOverflowsIsRefusedBeforeAllocating) {
  // At 4 bytes an entry 2^62 entries would need 2^64 bytes, which wraps to 0 in 64 bits, so the
  // count must be tested before the multiplication.
  const std::int64_t n = std::int64_t{1} << 62;
  const auto out = test_support::run_captured([&] { krrwk::krarwi8(n, st_); });
  EXPECT_TRUE(out.stopped);
  EXPECT_NE(out.out.find("KRARWI8"), std::string::npos) << out.out;
  // The count is recorded even though the request is refused and nothing is held.
  EXPECT_EQ(krrwk::vars().drwork, n);
  EXPECT_FALSE(krrwk::vars().rwork);
}

}  // namespace
