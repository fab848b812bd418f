/*
 * Exercises the header copiers, which move a region of a column-major source into a target, either
 * packed from a start position or, in the "gaps" style, at target positions that follow the source
 * indices. A test describes one call as a copy_args, often by altering a valid set of arguments in
 * one or two fields. Layout tests compare the whole target, where the fill value shows every place
 * left alone. Refusal tests run the call under run_captured and pass the result to stopped_with,
 * which searches the captured output. The run state is reset before each test and again before
 * each case expected to stop.
 */
#include "har/har_copy.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "base/run_state.h"
#include "support/stop_capture.h"

namespace {

using test_support::run_captured;

// The arguments of one copy (source values 1, 2, 3, ... unless given).
struct copy_args {
  // Number of dimensions in use. With 0 a single value is copied.
  std::int32_t acdim = 0;
  std::string style = "nogaps";
  // One entry per dimension: 0 takes consecutive positions, a positive entry takes them from the
  // lists in ssmp, and a negative one moves them by a shift from ssios.
  std::vector<std::int32_t> nssmap;
  std::vector<std::int32_t> ssdecn;
  std::vector<std::int64_t> ssmp, ssmpst, ssios;
  std::vector<std::int64_t> counts, dims, starts;
  // Target extents, filled in here only for the "gaps" style; a packed copy is described by
  // sizeout and stposout alone.
  std::vector<std::int64_t> dimout;
  std::int64_t sizeout = 0;
  // Position, counted from 1, at which the first value of a packed copy lands.
  std::int64_t stposout = 1;
};

template <typename Src>
std::vector<Src> numbered(std::size_t n) {
  std::vector<Src> v(n);
  // Each value equals its position counted from 1, so an expected target reads directly as the
  // list of source positions copied.
  for (std::size_t k = 0; k < n; ++k) v[k] = static_cast<Src>(k + 1);
  return v;
}

// Runs copy_header_r_r into a target of the given size filled with -1.
std::vector<float> copy_rr(const copy_args& a, const std::vector<float>& source, std::size_t target_size) {
  // No numbered source holds -1, so a -1 left in the result marks a place the copier did not
  // write.
  std::vector<float> target(target_size, -1.0f);
  har_data_write_r_r::copy_header_r_r(
      a.acdim, a.style, a.nssmap, a.ssdecn, a.ssmp, a.ssmpst, a.ssios, a.counts, a.dims, a.starts,
      har_arrays::view1d<const float>(source.data(), static_cast<std::int64_t>(source.size())), a.dimout, a.sizeout,
      a.stposout, har_arrays::view1d<float>(target.data(), static_cast<std::int64_t>(target.size())));
  return target;
}

::testing::AssertionResult stopped_with(const test_support::run_result& r, const std::string& tag,
                                        const std::string& message) {
  if (!r.stopped) return ::testing::AssertionFailure() << "the run did not stop";
  // Both texts are searched with their closing parenthesis, so a longer tag or message that merely
  // begins the same way does not match.
  if (r.out.find("(ERROR RETURN FROM ROUTINE:" + tag + ")") == std::string::npos ||
      r.out.find("(E-" + message + ")") == std::string::npos)
    return ::testing::AssertionFailure() << "expected " << tag << ": " << message << " in:\n" << r.out;
  return ::testing::AssertionSuccess();
}

class HarCopyTest : public ::testing::Test {
 protected:
  void SetUp() override { reset_run_state(); }

  // The 4 x 3 source with the region of starts (2, 1) and counts (2, 3).
  static copy_args region_4x3() {
    // With the first index running fastest, rows 2..3 of columns 1..3 are the source positions 2,
    // 3, 6, 7, 10 and 11. The size stays 0 here, so a case that is to get past the size check must
    // set sizeout itself.
    copy_args a;
    a.acdim = 2;
    a.nssmap = {0, 0};
    a.counts = {2, 3};
    a.dims = {4, 3};
    a.starts = {2, 1};
    return a;
  }
};

TEST_F(HarCopyTest, LayoutsOfARegion) {
  struct Case {
    std::string name;
    copy_args args;
    std::size_t target_size;
    std::vector<float> expected;
  };
  // Six values starting at position 5 end at 10, so the stated size fits exactly and the first
  // four places keep their fill.
  copy_args packed = region_4x3();
  packed.stposout = 5;
  packed.sizeout = 10;
  // The target has the extents of the source, so every value keeps its position: 2 stays at place
  // 2 and 11 at place 11.
  copy_args gaps = region_4x3();
  gaps.style = "gaps   ";  // trailing blanks are ignored
  gaps.dimout = {4, 3};
  gaps.sizeout = 12;
  copy_args whole;
  whole.acdim = 2;
  whole.nssmap = {0, 0};
  whole.counts = {4, 3};
  whole.dims = {4, 3};
  whole.starts = {1, 1};
  whole.sizeout = 12;
  copy_args scalar;
  scalar.stposout = 3;
  scalar.sizeout = 3;
  // The list in ssmp replaces the run 1, 2, 3 along the dimension, so the values arrive in the
  // order 3, 1, 2.
  copy_args mapped;
  mapped.acdim = 1;
  mapped.nssmap = {1};
  mapped.ssdecn = {1};
  mapped.ssmp = {3, 1, 2};
  mapped.ssmpst = {1};
  mapped.counts = {3};
  mapped.dims = {4};
  mapped.starts = {1};
  mapped.sizeout = 3;
  // The start 1 plus the shift 1 gives source positions 2 and 3. The map lists inherited from the
  // case above stay filled but are not used: following them would give 3 and 1.
  copy_args shifted = mapped;
  shifted.nssmap = {-1};
  shifted.ssios = {1};
  shifted.counts = {2};
  shifted.sizeout = 2;
  copy_args gaps_runs = region_4x3();  // whole columns: copied a column at a time
  gaps_runs.style = "gaps";
  gaps_runs.counts = {4, 2};
  gaps_runs.starts = {1, 2};
  gaps_runs.dimout = {4, 3};
  gaps_runs.sizeout = 12;
  copy_args long_counts = whole;  // counts beyond acdim that are not 0 have no effect
  long_counts.counts = {4, 3, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};

  const std::vector<Case> cases = {
      {"packed region", packed, 10, {-1, -1, -1, -1, 2, 3, 6, 7, 10, 11}},
      {"gaps region", gaps, 12, {-1, 2, 3, -1, -1, 6, 7, -1, -1, 10, 11, -1}},
      {"gaps columns", gaps_runs, 12, {-1, -1, -1, -1, 5, 6, 7, 8, 9, 10, 11, 12}},
      {"whole array", whole, 12, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
      {"no dimensions", scalar, 3, {-1, -1, 1}},
      {"index map", mapped, 3, {3, 1, 2}},
      {"shifted start", shifted, 2, {2, 3}},
      {"15 counts", long_counts, 12, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(copy_rr(c.args, numbered<float>(12), c.target_size), c.expected);
  }
}

TEST_F(HarCopyTest, EmptyRegionTouchesNothingAndChecksNothing) {
  // Apart from the zero count these arguments would be refused: the style is unknown and the size
  // is 0. The call is not captured either, so the test relies on the empty region being recognised
  // before any check.
  copy_args a = region_4x3();
  a.style = "neither";
  a.sizeout = 0;
  a.counts = {2, 3, 0};  // a zero beyond acdim empties the region too
  EXPECT_EQ(copy_rr(a, numbered<float>(12), 2), (std::vector<float>{-1, -1}));
}

TEST_F(HarCopyTest, ArgumentChecks) {
  struct Case {
    std::string name;
    copy_args args;
    std::string tag;
    std::string message;
  };
  // Six values from position 5 need a size of 10, one more than is stated.
  copy_args small = region_4x3();
  small.stposout = 5;
  small.sizeout = 9;
  // The second count is 3 while the second target extent is 2.
  copy_args narrow = region_4x3();
  narrow.style = "gaps";
  narrow.dimout = {4, 2};
  narrow.sizeout = 8;
  // The target extents hold 5 * 3 = 15 elements against 12 in the source. The counts themselves
  // would fit.
  copy_args wide = region_4x3();
  wide.style = "gaps";
  wide.dimout = {5, 3};
  wide.sizeout = 15;
  // The style is compared with regard to case. Since sizeout is still 0 here, the style has to be
  // refused before the size is judged.
  copy_args upper = region_4x3();
  upper.style = "GAPS";
  copy_args lead = region_4x3();
  lead.style = " gaps";
  // The first dimension is mapped but starts at 2; a mapped dimension must start at 1, because the
  // map alone chooses the positions.
  copy_args map_start = region_4x3();
  map_start.nssmap = {1, 0};
  map_start.ssdecn = {1};
  map_start.ssmp = {1, 2, 3, 4};
  map_start.ssmpst = {1};
  // Rows would run to 2 + 4 - 1 = 5 of 4, and columns to 2 + 3 - 1 = 4 of 3.
  copy_args beyond = region_4x3();
  beyond.counts = {4, 3};  // both dimensions fail; the first is reported
  beyond.starts = {2, 2};
  beyond.sizeout = 12;

  const std::vector<Case> cases = {
      {"target too small", small, "copy_Header_r_r", "OutArray to small for Ccopy"},
      {"target extents below the counts", narrow, "copy_Header_r_r", "Out of range COutarray"},
      {"target larger than source", wide, "copy_Header_r_r", "OutArray larger than CInArray in 'gaps'"},
      {"style in capitals", upper, "copy_Header_r_r", "Invalid Copy Style"},
      {"style with a leading blank", lead, "copy_Header_r_r", "Invalid Copy Style"},
      {"mapped dimension not from 1", map_start, "copy_Header_r_r", "no mapping allowed with CStPos/=1"},
      {"region beyond the source", beyond, "copy_Header_r_r", "Out of Range input Carray"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    reset_run_state();
    std::vector<float> target;
    // The target has 16 places, more than any sizeout in the table, so these refusals come from
    // the stated sizes and extents and not from the length of the view.
    auto r = run_captured([&] { target = copy_rr(c.args, numbered<float>(12), 16); });
    EXPECT_TRUE(stopped_with(r, c.tag, c.message));
    // The checks alone, as every copier makes them (the style is the copier's).
    if (c.message == "Invalid Copy Style") continue;
    reset_run_state();
    const copy_args& a = c.args;
    r = run_captured([&] {
      har_data_write_methods::test_copy_input(a.acdim, a.style == "gaps", a.nssmap, a.starts, a.dims, a.counts,
                                              a.dimout, a.stposout, a.sizeout);
    });
    EXPECT_TRUE(stopped_with(r, "copy_Header_r_r", c.message));
  }
  // A region that passes every check.
  copy_args fine = region_4x3();
  // Exactly the 2 * 3 values of the region, the smallest size that is accepted from position 1.
  fine.sizeout = 6;
  const auto passed = run_captured([&] {
    har_data_write_methods::test_copy_input(fine.acdim, false, fine.nssmap, fine.starts, fine.dims, fine.counts,
                                            fine.dimout, fine.stposout, fine.sizeout);
  });
  EXPECT_FALSE(passed.stopped) << passed.out;
  // The copy style is reported under the member's own tag.
  std::vector<double> out(6, 0.0);
  const auto src = numbered<double>(12);
  copy_args a = region_4x3();
  a.style = "packed";
  a.sizeout = 6;
  auto r = run_captured([&] {
    har_data_write_d_d::copy_header_d_d(a.acdim, a.style, a.nssmap, a.ssdecn, a.ssmp, a.ssmpst, a.ssios, a.counts,
                                        a.dims, a.starts, har_arrays::view1d<const double>(src.data(), 12), a.dimout,
                                        a.sizeout, a.stposout, har_arrays::view1d<double>(out.data(), 6));
  });
  EXPECT_TRUE(stopped_with(r, "copy_Header_d_d", "Invalid Copy Style"));
}

// Regions that only subset maps, shifts or too small arrays would take
// outside either array are refused before anything is written.
TEST_F(HarCopyTest, RegionsOutsideTheArraysAreRefused) {
  struct Case {
    std::string name;
    copy_args args;
    std::size_t source_size;
    std::size_t target_size;
    std::string message;
  };
  // The second map entry, 9, lies beyond the extent 4, although start and count alone look valid.
  copy_args map_beyond;
  map_beyond.acdim = 1;
  map_beyond.nssmap = {1};
  map_beyond.ssdecn = {1};
  map_beyond.ssmp = {2, 9};
  map_beyond.ssmpst = {1};
  map_beyond.counts = {2};
  map_beyond.dims = {4};
  map_beyond.starts = {1};
  map_beyond.sizeout = 2;
  // The ssdecn entry 2 has no counterpart in ssmpst, which holds one entry.
  copy_args subset_missing = map_beyond;
  subset_missing.ssdecn = {2};
  // Two values are asked for but the list has one entry, so the second would be read past its end.
  copy_args map_past_list = map_beyond;
  map_past_list.ssmp = {2};
  // The shift moves the two positions to 4 and 5. The first is still inside the extent, so the
  // last one has to be checked too.
  copy_args shift_beyond = map_beyond;
  shift_beyond.nssmap = {-1};
  shift_beyond.ssios = {3};
  // The first position becomes 1 - 1 = 0, below the lowest valid index.
  copy_args shift_below = shift_beyond;
  shift_below.ssios = {-1};
  // The count 2 fits the target extent 2, but in this style the values keep positions 2 and 3, and
  // the second falls outside.
  copy_args gaps_beyond_target;
  gaps_beyond_target.acdim = 1;
  gaps_beyond_target.style = "gaps";
  gaps_beyond_target.nssmap = {0};
  gaps_beyond_target.counts = {2};
  gaps_beyond_target.dims = {4};
  gaps_beyond_target.starts = {2};
  gaps_beyond_target.dimout = {2};
  gaps_beyond_target.sizeout = 2;
  // Valid in itself; the table pairs it once with a source of 3 values and once with a target of 3
  // places, so that the real view lengths are what fails.
  copy_args whole;
  whole.acdim = 1;
  whole.nssmap = {0};
  whole.counts = {4};
  whole.dims = {4};
  whole.starts = {1};
  whole.sizeout = 4;
  // 2 to the power 32 becomes 0 when cut to 4 bytes, so the extent must be judged at its full
  // width.
  copy_args huge_extent = whole;
  huge_extent.dims = {std::int64_t{1} << 32};
  // Positions 0 and 1 pass any test of the upper end; only a test of the lower end catches them.
  copy_args start_zero = whole;
  start_zero.starts = {0};
  start_zero.counts = {2};

  const std::vector<Case> cases = {
      {"map entry beyond the extent", map_beyond, 4, 2, "Out of Range input Carray"},
      {"subset that does not exist", subset_missing, 4, 2, "Out of Range input Carray"},
      {"map list too short", map_past_list, 4, 2, "Out of Range input Carray"},
      {"shift beyond the extent", shift_beyond, 4, 2, "Out of Range input Carray"},
      {"shift below the start", shift_below, 4, 2, "Out of Range input Carray"},
      {"gaps position beyond the target extent", gaps_beyond_target, 4, 2, "Out of range COutarray"},
      {"source smaller than its extents", whole, 3, 4, "Out of Range input Carray"},
      {"target smaller than its size", whole, 4, 3, "OutArray to small for Ccopy"},
      {"extent beyond 4 bytes", huge_extent, 4, 4, "Out of Range input Carray"},
      {"start 0", start_zero, 4, 4, "Out of Range input Carray"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    reset_run_state();
    const auto source = numbered<float>(c.source_size);
    // The target lives outside the captured call, since copy_rr hands its own back only when the
    // copy finishes and a stop would lose it.
    std::vector<float> target(c.target_size, -1.0f);
    auto r = run_captured([&] {
      const copy_args& a = c.args;
      har_data_write_r_r::copy_header_r_r(
          a.acdim, a.style, a.nssmap, a.ssdecn, a.ssmp, a.ssmpst, a.ssios, a.counts, a.dims, a.starts,
          har_arrays::view1d<const float>(source.data(), static_cast<std::int64_t>(source.size())), a.dimout,
          a.sizeout, a.stposout, har_arrays::view1d<float>(target.data(), static_cast<std::int64_t>(target.size())));
    });
    EXPECT_TRUE(stopped_with(r, "copy_Header_r_r", c.message));
    // An untouched target shows that the refusal came before the first write, not halfway through
    // the copy.
    EXPECT_EQ(target, std::vector<float>(c.target_size, -1.0f));
  }
}

TEST_F(HarCopyTest, MembersConvertEachValue) {
  copy_args a;
  a.acdim = 1;
  a.nssmap = {0};
  a.dims = {4};
  a.starts = {1};
  a.counts = {4};
  a.sizeout = 4;
  // Calls any copier with the same four-element region. The element types come from the two
  // containers, and both views have a fixed length of 4, so each container must hold at least four
  // elements.
  auto run = [&](auto copier, const auto& source, auto& target) {
    using S = std::remove_cvref_t<decltype(source[0])>;
    using T = std::remove_cvref_t<decltype(target[0])>;
    copier(a.acdim, a.style, a.nssmap, a.ssdecn, a.ssmp, a.ssmpst, a.ssios, a.counts, a.dims, a.starts,
           har_arrays::view1d<const S>(source.data(), 4), a.dimout, a.sizeout, a.stposout,
           har_arrays::view1d<T>(target.data(), 4));
  };
  constexpr std::int32_t int4_min = std::numeric_limits<std::int32_t>::min();
  const double nan = std::numeric_limits<double>::quiet_NaN();

  std::vector<std::int32_t> ints(4);
  // The expected 3 for 2.4999999999 matches a value first narrowed to a 4-byte real, giving 2.5,
  // and then rounded with halves away from zero; rounding the double directly would give 2. In the
  // same way 2147483647 narrows to 2147483648, which no longer fits, and like NaN yields the
  // smallest integer.
  run(har_data_write_d_i::copy_header_d_i, std::vector<double>{2.4999999999, -2.5, 2147483647.0, nan}, ints);
  EXPECT_EQ(ints, (std::vector<std::int32_t>{3, -3, int4_min, int4_min}));
  run(har_data_write_r_i::copy_header_r_i, std::vector<float>{2.5f, 2.49f, -0.5f, 3.0e9f}, ints);
  EXPECT_EQ(ints, (std::vector<std::int32_t>{3, 2, -1, int4_min}));

  std::vector<float> reals(4);
  // 16777217 is 2 to the power 24 plus 1, the first positive integer a 4-byte real cannot hold, so
  // it becomes 16777216.
  run(har_data_write_i_r::copy_header_i_r, std::vector<std::int32_t>{16777217, -3, 0, 7}, reals);
  EXPECT_EQ(reals, (std::vector<float>{16777216.0f, -3.0f, 0.0f, 7.0f}));
  // Values too large for a 4-byte real become infinities with their sign kept, and 1.0e-50, below
  // the smallest one, becomes 0. Neither stops the run.
  run(har_data_write_d_r::copy_header_d_r, std::vector<double>{1.0e40, -1.0e40, 0.1, 1.0e-50}, reals);
  EXPECT_EQ(reals, (std::vector<float>{std::numeric_limits<float>::infinity(),
                                       -std::numeric_limits<float>::infinity(), 0.1f, 0.0f}));

  std::vector<double> doubles(4);
  // Widening is exact, so the expected value is the double nearest to nothing but 0.1f itself,
  // which differs from the double 0.1.
  run(har_data_write_r_d::copy_header_r_d, std::vector<float>{0.1f, -2.0f, 0.0f, 1.0e30f}, doubles);
  EXPECT_EQ(doubles, (std::vector<double>{static_cast<double>(0.1f), -2.0, 0.0, static_cast<double>(1.0e30f)}));
  run(har_data_write_i_d::copy_header_i_d, std::vector<std::int32_t>{2147483647, -1, 0, 5}, doubles);
  EXPECT_EQ(doubles, (std::vector<double>{2147483647.0, -1.0, 0.0, 5.0}));

  std::vector<std::int64_t> big(4);
  // 2 to the power 40 would be lost if the value passed through 4 bytes on the way.
  run(har_data_write_q_q::copy_header_q_q, std::vector<std::int64_t>{std::int64_t{1} << 40, -1, 0, 3}, big);
  EXPECT_EQ(big, (std::vector<std::int64_t>{std::int64_t{1} << 40, -1, 0, 3}));

  std::vector<m_str::str> strs(4);
  run(har_data_write_s_c::copy_header_s_s, std::vector<m_str::str>{"ab ", "", "c", "long text"}, strs);
  // The trailing blank belongs to the value and must survive the copy.
  EXPECT_EQ(strs[0].view(), "ab ");
  EXPECT_EQ(strs[3].view(), "long text");

  // Logicals: the 4-byte value unchanged, whatever it holds.
  std::vector<har_arrays::logical4> logicals(4);
  run(har_data_write_l_l::copy_header_l_l, std::vector<har_arrays::logical4>{1, 0, -1, 5}, logicals);
  EXPECT_EQ(logicals, (std::vector<har_arrays::logical4>{1, 0, -1, 5}));

  std::vector<char> chars(4);
  run(har_data_write_c_c::copy_header_c_c, std::vector<char>{'w', 'x', 'y', 'z'}, chars);
  EXPECT_EQ(chars, (std::vector<char>{'w', 'x', 'y', 'z'}));
}

TEST_F(HarCopyTest, LeadingWholeDimensions) {
  using har_data_write_methods::determine_mem_cont_dim;
  struct Case {
    std::vector<std::int64_t> counts, dims, starts;
    std::vector<std::int32_t> nssmap;
    std::int32_t expected;
  };
  // The result counts the leading dimensions that are taken whole, from 1 and without a map; the
  // first that is not ends the count. With counts 4, 2 in extents 4, 3 it is 1. A mapped first
  // dimension, or one starting at 2, gives 0 even though the second is whole.
  for (const auto& c : {Case{{4, 3}, {4, 3}, {1, 1}, {0, 0}, 2}, Case{{4, 2}, {4, 3}, {1, 1}, {0, 0}, 1},
                        Case{{4, 3}, {4, 3}, {1, 1}, {1, 0}, 0}, Case{{3, 3}, {4, 3}, {2, 1}, {0, 0}, 0}}) {
    EXPECT_EQ(determine_mem_cont_dim(2, c.counts, c.dims, c.nssmap, c.starts), c.expected);
  }
  EXPECT_EQ(determine_mem_cont_dim(0, {}, {}, {}, {}), 0);
}

}  // namespace
