/*
 * Writes arrays with the counted-block writers, reads them back with the matching readers, and
 * checks both the values and the raw records between. A block record is an optional fill string,
 * then three 4-byte counts (records still to come including this one, total values, values here),
 * then the values. Helpers on one shared unit build such records by hand, so that damaged runs can
 * be fed to the sequential readers and, framed with length marks, to the stream reader. Calls
 * expected to stop run under run_captured, and the run state is reset before the next case.
 */
#include "har_array/seq_layout.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "base/run_state.h"
#include "base/termination_types.h"
#include "fileio/fio.h"
#include "har_array/work_files.h"
#include "support/file_fixtures.h"
#include "support/stop_capture.h"

namespace {

using test_support::file_bytes;
using test_support::hex_fixture;
using test_support::put_file;
using test_support::run_captured;

// The tests share this one unit, so a file has to be closed before the next is opened. The number
// also stands in the text expected by the last test, "from unit 9111", and has to change together
// with it.
constexpr std::int32_t unit = 9111;
// Four characters wide, which is why the counts of a filled record begin at offset 4 and why the
// fill costs one extra word of the record length.
constexpr std::string_view blanks = "    ";
// Written behind an array to show where a routine leaves the unit. At 4 bytes it is too short to
// hold the three counts, so it can't be taken for another block.
constexpr std::string_view trailer = "END!";

using bytes = std::vector<std::byte>;

// The assertion returns from this helper alone; a calling test goes on after a failed open unless
// it checks for a fatal failure itself.
void open_unit(const std::string& path, fio::file_access access, bool fresh) {
  fio::open_spec spec;
  spec.name = path;
  spec.status = fresh ? fio::file_status::replace : fio::file_status::old;
  spec.access = access;
  spec.form = fio::file_form::unformatted;
  ASSERT_EQ(fio::open(unit, spec), 0) << fio::last_message(unit);
}

// Every record of the sequential unit, from its start.
std::vector<bytes> all_records() {
  std::vector<bytes> out;
  // The rewind discards the caller's position, and the loop leaves the unit at the end of the
  // file. A caller that wants to read the array afterwards has to rewind again, as round_trip
  // does.
  EXPECT_EQ(fio::rewind(unit), 0);
  bytes rec;
  while (fio::read_record(unit, rec) == 0) out.push_back(rec);
  // Reading ends at the first nonzero status, whatever its cause, so callers compare the number of
  // records to notice a run that broke off early.
  return out;
}

std::int32_t i4(const bytes& b, std::size_t off) {
  // Copied rather than read through a cast pointer because an offset into a byte vector need not
  // be aligned for an integer. The record must hold at least off + 4 bytes.
  std::int32_t v = 0;
  std::memcpy(&v, b.data() + off, 4);
  return v;
}

// A counted-block record payload with integer values.
bytes block(std::string_view fill, std::int32_t krec, std::int32_t total, std::int32_t nhere,
            const std::vector<std::int32_t>& values) {
  // The size follows from the values passed, not from nhere, so a test can state counts that
  // contradict the contents. For example, blanks with six integers gives 4 + 12 + 24 = 40 bytes.
  bytes b(fill.size() + 12 + 4 * values.size());
  std::memcpy(b.data(), fill.data(), fill.size());
  std::memcpy(b.data() + fill.size(), &krec, 4);
  std::memcpy(b.data() + fill.size() + 4, &total, 4);
  std::memcpy(b.data() + fill.size() + 8, &nhere, 4);
  if (!values.empty()) std::memcpy(b.data() + fill.size() + 12, values.data(), 4 * values.size());
  return b;
}

bytes text_bytes(std::string_view s) {
  bytes b(s.size());
  if (!s.empty()) std::memcpy(b.data(), s.data(), s.size());  // an empty vector's data() may be null
  return b;
}

// The payload framed as a record of a stream file.
std::string framed(const bytes& payload, std::int32_t lead = -1, std::int32_t tail = -1) {
  // A negative lead or tail stands for the true payload length. A payload of four blanks, three
  // counts and "abcde" is 21 bytes, so the result is 29 bytes with 21 in both marks.
  const auto n = static_cast<std::int32_t>(payload.size());
  if (lead < 0) lead = n;
  if (tail < 0) tail = n;
  std::string out(4, '\0');
  std::memcpy(out.data(), &lead, 4);
  out.append(reinterpret_cast<const char*>(payload.data()), payload.size());
  out.append(4, '\0');
  // The closing mark goes into the last four bytes, which exist only after the append above.
  std::memcpy(out.data() + out.size() - 4, &tail, 4);
  return out;
}

// Gives a test its own directory, one file path in it and a blank status text. The run state is
// reset at both ends because a captured stop could otherwise carry over into the next test.
class SeqLayoutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_run_state();
    path_ = dir_.file("seq.bin");
  }
  void TearDown() override { reset_run_state(); }

  // Closing first lets a test call this repeatedly in a loop; on the first call the unit is not
  // yet open and the result of the close is ignored.
  void fresh(fio::file_access access = fio::file_access::sequential) {
    fio::close(unit);
    open_unit(path_, access, true);
  }
  // Keeps the contents of the file, so records written sequentially, or bytes put there directly,
  // can be read again through another kind of access.
  void reopen(fio::file_access access) {
    fio::close(unit);
    open_unit(path_, access, false);
  }
  // A sequential file holding the given record payloads, rewound.
  void file_of(const std::vector<bytes>& recs) {
    fresh();
    for (const bytes& r : recs) ASSERT_EQ(fio::write_record(unit, r), 0);
    // Readers start at the current position, so the unit has to go back to the first record after
    // writing.
    ASSERT_EQ(fio::rewind(unit), 0);
  }

  test_support::temp_dir dir_;
  std::string path_;
  // Passed by reference to the routines. Successful calls are expected to leave it blank, and a
  // stop that returns leaves its check text here.
  std::string st_ = std::string(70, ' ');
};

// ------------------------------------------------------------------ layout

TEST_F(SeqLayoutTest, OneIntegerIsOneRecordOfTwentyBytes) {
  fresh();
  const std::vector<std::int32_t> seven = {7};
  wr1i1b(unit, 1, seven, 1, 1, 8000, blanks, st_);
  // Closed before the comparison so that the bytes on disk are complete. The payload is 4 fill +
  // 12 counts + 4 value = 20 bytes, and the fixture pins whatever surrounds it as well.
  fio::close(unit);
  EXPECT_EQ(file_bytes(path_), hex_fixture("har_array/wr1i1b_seven.hex"));
}

// Chooses among the three families of routines; the trace message prints the values as 0, 1 and 2
// in this order.
enum class kind { ints, reals, strings };

// Writes `total` values from position 3 of a source array, reads them back
// into a larger array from position 5, and checks the records on the way.
void round_trip(kind k, bool fill, std::int64_t per_record, std::int32_t total, std::int32_t mrecl,
                std::string& st) {
  SCOPED_TRACE(::testing::Message() << "kind " << static_cast<int>(k) << " fill " << fill << " total " << total);
  constexpr std::int32_t w = 12;  // string length
  // The tightest size that is still legal: values from position 3 end at 3 + total - 1 = total +
  // 2. With total 0 the start lies beyond the array, which the writers accept for an empty one.
  const std::int32_t dim = total + 2;
  std::vector<std::int32_t> ints(static_cast<std::size_t>(dim));
  std::vector<float> reals(static_cast<std::size_t>(dim));
  std::string chars(static_cast<std::size_t>(dim) * w, ' ');
  for (std::int32_t i = 0; i < dim; ++i) {
    ints[static_cast<std::size_t>(i)] = 1000 + i;
    // Multiples of a quarter in this range are exact in a float, so the later comparison may use
    // equality. No value equals the -1 that marks untouched elements, since that would need i =
    // 4.5.
    reals[static_cast<std::size_t>(i)] = 0.5f * static_cast<float>(i) - 3.25f;
    // The blanks inside the string and behind it show that elements come back at full width,
    // without trimming. The largest index used here is 4999, giving 8 characters, which fits in
    // 12.
    const std::string s = "s" + std::to_string(i) + "  x";
    chars.replace(static_cast<std::size_t>(i) * w, s.size(), s);
  }
  switch (k) {
    case kind::ints:
      fill ? wr1i1b(unit, dim, ints, 3, total, mrecl, blanks, st) : wr1i1(unit, dim, ints, 3, total, mrecl, st);
      break;
    case kind::reals:
      fill ? wr1r1b(unit, dim, reals, 3, total, mrecl, blanks, st) : wr1r1(unit, dim, reals, 3, total, mrecl, st);
      break;
    case kind::strings:
      fill ? wr1c1b(unit, dim, chars, w, 3, total, mrecl, blanks, st) : wr1c1(unit, dim, chars, w, 3, total, mrecl, st);
      break;
  }
  // Lands directly behind the array only if the writer left the unit after its last record; the
  // record count and the last record below depend on that.
  ASSERT_EQ(fio::write_record(unit, text_bytes(trailer)), 0);

  // The records: K = ceil(T / B) (1 for no values), krec counting down to 1,
  // the total in each, B values in all but the last.
  const std::vector<bytes> recs = all_records();
  // Rounds up in integers: 7 values at 3 per record give (7 + 2) / 3 = 3. No values would give 0,
  // but the writer still produces one record, hence the separate case.
  const std::int64_t nrec = total == 0 ? 1 : (total + per_record - 1) / per_record;
  ASSERT_EQ(static_cast<std::int64_t>(recs.size()), nrec + 1);
  const std::size_t n = fill ? 4 : 0;
  const std::size_t vw = k == kind::strings ? w : 4;
  std::int64_t left = total;
  // For 7 values at 3 per record the loop expects remaining-record counts 3, 2, 1 and value counts
  // 3, 3, 1, with the total 7 repeated in all three.
  for (std::int64_t r = 0; r < nrec; ++r) {
    const bytes& rec = recs[static_cast<std::size_t>(r)];
    const std::int64_t nhere = std::min(left, per_record);
    EXPECT_EQ(i4(rec, n), nrec - r);
    EXPECT_EQ(i4(rec, n + 4), total);
    EXPECT_EQ(i4(rec, n + 8), nhere);
    EXPECT_EQ(rec.size(), n + 12 + static_cast<std::size_t>(nhere) * vw);
    if (fill) {
      EXPECT_EQ(std::memcmp(rec.data(), "    ", 4), 0);
    }
    left -= nhere;
  }
  EXPECT_EQ(recs.back(), text_bytes(trailer));

  // Read back from position 5 of a larger array: the rest stays as it was.
  ASSERT_EQ(fio::rewind(unit), 0);
  // Values from position 5 end at total + 4, leaving four elements before and six after them to
  // reveal stray stores.
  const std::int32_t tdim = total + 10;
  std::vector<std::int32_t> tints(static_cast<std::size_t>(tdim), -1);
  std::vector<float> treals(static_cast<std::size_t>(tdim), -1.0f);
  std::string tchars(static_cast<std::size_t>(tdim) * w, '#');
  fixed_text::text<4> tfilpb;
  // A value no reader would return, so an empty array must actually store its 0.
  std::int32_t got = -99;
  switch (k) {
    case kind::ints:
      fill ? rd1i1b(unit, tdim, tints, 5, got, blanks, tfilpb, st) : rd1i1(unit, tdim, tints, 5, got, st);
      break;
    case kind::reals:
      // With fill, reals and strings go through the readers that take an array name, while
      // integers use the one without, so both forms are exercised.
      fill ? r1r1bd(unit, tdim, "TREALS", treals, 5, got, blanks, tfilpb, st) : rd1r1(unit, tdim, treals, 5, got, st);
      break;
    case kind::strings:
      fill ? r1c1bd(unit, tdim, "TCHARS", tchars, w, 5, got, blanks, tfilpb, st)
           : rd1c1(unit, tdim, tchars, w, 5, got, st);
      break;
  }
  EXPECT_EQ(got, total);
  for (std::int32_t p = 1; p <= tdim; ++p) {
    const bool inside = p >= 5 && p <= 4 + total;
    const auto t = static_cast<std::size_t>(p - 1);
    // Meaningful only when inside is true: position 5 of the target gives index 2, which is
    // position 3 of the source. For the first positions the difference is negative and the
    // converted result must not be used as an index.
    const auto s = static_cast<std::size_t>(p - 5 + 2);  // position p-2 of the source
    switch (k) {
      case kind::ints: ASSERT_EQ(tints[t], inside ? ints[s] : -1) << p; break;
      case kind::reals: ASSERT_EQ(treals[t], inside ? reals[s] : -1.0f) << p; break;
      case kind::strings:
        ASSERT_EQ(tchars.substr(t * w, w), inside ? chars.substr(s * w, w) : std::string(w, '#')) << p;
        break;
    }
  }
  // The unit is left after the array.
  bytes next;
  ASSERT_EQ(fio::read_record(unit, next), 0);
  EXPECT_EQ(next, text_bytes(trailer));
}

TEST_F(SeqLayoutTest, CountedBlocksRoundTripAtTheRecordBoundaries) {
  for (const kind k : {kind::ints, kind::reals, kind::strings}) {
    for (const bool fill : {true, false}) {
      const std::int32_t mrecl = k == kind::strings ? 30000 : 8000;
      const std::int64_t counters = fill ? 4 : 3;
      // Numbers take one word of the record length each, so 8000 holds 7996 with fill or 7997
      // without. Strings divide the rest by their 12 characters: (30000 - 4) / 12 = 2499, rounded
      // down.
      const std::int64_t b = k == kind::strings ? (mrecl - counters) / 12 : mrecl - counters;
      // Covers no values, one, one short of a full record, exactly full, one over, and two full
      // records. The last catches a writer that would add an empty third record.
      for (const std::int64_t t : {std::int64_t{0}, std::int64_t{1}, b - 1, b, b + 1, 2 * b}) {
        fresh();
        round_trip(k, fill, b, static_cast<std::int32_t>(t), mrecl, st_);
        // A failed assertion inside round_trip returns only from that function, so without this
        // check the loops would run on against a broken file.
        if (HasFatalFailure()) return;
      }
    }
  }
  EXPECT_EQ(st_, std::string(70, ' '));
}

TEST_F(SeqLayoutTest, SmallRecordLengthsSplitArrays) {
  // mrecl 7 with fill: 3 integers per record, so 7 integers take 3 records;
  // without fill 4 per record, 2 records.
  fresh();
  round_trip(kind::ints, true, 3, 7, 7, st_);
  fresh();
  round_trip(kind::ints, false, 4, 7, 7, st_);
}

// ------------------------------------------------------------------ writer checks

TEST_F(SeqLayoutTest, WriterChecksStopBeforeWriting) {
  struct row {
    std::int32_t dimarr, arrst, total, mrecl;
    std::string code;
  };
  // A length of 4 is used up by the fill and the three counts, leaving room for 0 values. In the
  // last row, 3 values from position 4 would end at 6 in an array of 5.
  const row rows[] = {
      {5, 1, 3, 4, "POSITION: 150"},    // no value fits in a record
      {5, 1, -1, 8000, "POSITION: 130"},
      {5, 0, 1, 8000, "POSITION: 110"},
      {5, 6, 1, 8000, "POSITION: 120"},
      {5, 4, 3, 8000, "POSITION: 140"},
  };
  const std::vector<std::int32_t> arr = {1, 2, 3, 4, 5};
  for (const row& r : rows) {
    reset_run_state();
    fresh();
    const auto out = run_captured([&] { wr1i1b(unit, r.dimarr, arr, r.arrst, r.total, r.mrecl, blanks, st_); });
    EXPECT_TRUE(out.stopped) << r.code;
    EXPECT_EQ(out.status, 4) << r.code;
    EXPECT_NE(out.out.find(r.code), std::string::npos) << out.out;
    // The checks must come before the first record goes out, so a refused call leaves the file
    // empty instead of holding part of an array.
    EXPECT_EQ(fio::file_size(unit), 0) << r.code;
  }
  // An empty array may start anywhere.
  fresh();
  // Start 0 is refused above when there is a value to write, but with total 0 the position is
  // never used, and one record with counts 1, 0, 0 results.
  wr1i1b(unit, 5, arr, 0, 0, 8000, blanks, st_);
  const auto recs = all_records();
  ASSERT_EQ(recs.size(), 1u);
  EXPECT_EQ(recs[0], block(blanks, 1, 0, 0, {}));
}

TEST_F(SeqLayoutTest, EndPositionIsFormedInSixtyFourBits) {
  // Strings of length 0 take no memory, so the declared size alone bounds
  // the positions: the last position 2147483648 is beyond the 4-byte range.
  constexpr std::int32_t big = std::numeric_limits<std::int32_t>::max();
  fresh();
  // The end position is 2147483647 + 2 - 1. Formed in 32 bits it would overflow and could pass as
  // a position within the array.
  auto out = run_captured([&] { wr1c1b(unit, big, "", 0, big, 2, 30000, blanks, st_); });
  EXPECT_TRUE(out.stopped);
  EXPECT_NE(out.out.find("POSITION: 140"), std::string::npos) << out.out;
  EXPECT_EQ(fio::file_size(unit), 0);

  // And the reader refuses such an array instead of storing past the end.
  reset_run_state();
  // An intact record of two strings of length 0: 12 bytes of counts and no value bytes. Only the
  // end position can be at fault when it is read.
  file_of({block("", 1, 2, 2, {})});
  std::string none;
  std::int32_t total = 0;
  out = run_captured([&] { rd1c1(unit, big, none, 0, big, total, st_); });
  EXPECT_TRUE(out.stopped);
  EXPECT_NE(out.out.find("POSITION: 240"), std::string::npos) << out.out;
}

TEST_F(SeqLayoutTest, ReturnedStopLeavesTheCheckTextAndWritesNothing) {
  // Under an error-handling context the stops return: the routine gives up
  // with the check's status text.
  termination_types::error_context analysis(termination_types::context::closure_analysis);
  fresh();
  const std::vector<std::int32_t> arr = {1, 2};
  run_captured([&] { wr1i1b(unit, 2, arr, 1, 2, 4, blanks, st_); });
  // The record length 4 leaves no room for a value, as in the writer checks, but here control
  // comes back and the code must be found in the caller's status text.
  EXPECT_EQ(fixed_text::trim_right(st_), "E--TYPE: 1  POSITION: 150");
  EXPECT_EQ(fio::file_size(unit), 0);
  analysis.close();
}

// ------------------------------------------------------------------ reader checks

TEST_F(SeqLayoutTest, ReaderRefusesDamagedRuns) {
  struct row {
    const char* what;
    std::vector<bytes> recs;
    std::string expected;
    int status;
  };
  // Counts that contradict each other stop with status 4 and a position code; reads that fail stop
  // with status 1. For instance, "record cut short" announces three integers but holds two, while
  // "first record ends short" says no record follows although only 2 of 3 values came.
  const row rows[] = {
      {"counters 3, 1", {block(blanks, 3, 2, 1, {1}), block(blanks, 1, 2, 1, {2})}, "POSITION: 230", 4},
      {"zeros for fill", {block("0000", 1, 1, 1, {1})}, "POSITION: 225", 4},
      {"first record ends short", {block(blanks, 1, 3, 2, {1, 2})}, "POSITION: 260", 4},
      {"negative nhere", {block(blanks, 1, 2, -1, {})}, "POSITION: 210", 4},
      {"nhere above total", {block(blanks, 1, 2, 3, {1, 2, 3})}, "POSITION: 220", 4},
      {"totals differ", {block(blanks, 2, 3, 2, {1, 2}), block(blanks, 1, 4, 1, {3})}, "POSITION: 250", 4},
      {"end of file inside", {block(blanks, 2, 2, 1, {1})}, "end of file reached during", 1},
      {"record cut short", {block(blanks, 1, 3, 3, {1, 2})}, "error during read", 1},
      {"record without counters", {text_bytes("    ab")}, "error during read", 1},
  };
  for (const row& r : rows) {
    reset_run_state();
    file_of(r.recs);
    // Ten elements are ample for the totals used, so the size check can't hide the damage under
    // test.
    std::vector<std::int32_t> arr(10, -1);
    fixed_text::text<4> tfilpb;
    std::int32_t total = 0;
    const auto out = run_captured([&] { r1i1bd(unit, 10, "ARR", arr, 1, total, blanks, tfilpb, st_); });
    EXPECT_TRUE(out.stopped) << r.what;
    EXPECT_EQ(out.status, r.status) << r.what;
    EXPECT_NE(out.out.find(r.expected), std::string::npos) << r.what << "\n" << out.out;
  }
}

TEST_F(SeqLayoutTest, ArrayTooSmallStopsWithoutStoringPastIt) {
  const std::vector<std::int32_t> values = {1, 2, 3, 4, 5, 6};
  // The span holds 8 elements, the declared size is 4: elements 5 to 8 must
  // stay untouched.
  for (const bool named : {true, false}) {
    reset_run_state();
    file_of({block(blanks, 1, 6, 6, values)});
    // The memory is larger than the declared size, so a store past element 4 would hit elements
    // the test owns and can inspect.
    std::vector<std::int32_t> arr(8, -1);
    fixed_text::text<4> tfilpb;
    std::int32_t total = 0;
    const auto out = run_captured([&] {
      named ? r1i1bd(unit, 4, "MYARR", arr, 1, total, blanks, tfilpb, st_)
            : rd1i1b(unit, 4, arr, 1, total, blanks, tfilpb, st_);
    });
    EXPECT_TRUE(out.stopped);
    if (named) {
      EXPECT_NE(out.out.find("Parameter problem with 'MYARR'"), std::string::npos) << out.out;
      // Six values from position 1 need 1 + 6 - 1 = 6 elements. The named reader reports the array
      // and this size, the other one just a position code.
      EXPECT_NE(out.out.find("Current value is 4 but should be at least 6"), std::string::npos) << out.out;
    } else {
      EXPECT_NE(out.out.find("POSITION: 240"), std::string::npos) << out.out;
    }
    EXPECT_EQ(std::vector<std::int32_t>(arr.begin() + 4, arr.end()), std::vector<std::int32_t>(4, -1));
  }
}

TEST_F(SeqLayoutTest, ReaderArgumentChecks) {
  struct row {
    std::int32_t dimarr, arrst;
    std::string_view filpb;
    std::string expected;
  };
  const row rows[] = {
      {4, 0, blanks, "POSITION: 110"},
      {4, 5, blanks, "POSITION: 120"},
      {4, 1, "   ", "POSITION: 130"},  // fill lengths differ
  };
  for (const row& r : rows) {
    reset_run_state();
    // A valid run with no values, so the arguments alone cause the stop. Unlike the writers, the
    // reader refuses start 5 in an array of 4 even though nothing would be stored.
    file_of({block(blanks, 1, 0, 0, {})});
    std::vector<std::int32_t> arr(4, 0);
    fixed_text::text<4> tfilpb;
    std::int32_t total = 0;
    const auto out = run_captured([&] { r1i1bd(unit, r.dimarr, "A", arr, r.arrst, total, r.filpb, tfilpb, st_); });
    EXPECT_TRUE(out.stopped) << r.expected;
    EXPECT_NE(out.out.find(r.expected), std::string::npos) << out.out;
  }
}

// ------------------------------------------------------------------ stream reader

TEST_F(SeqLayoutTest, StreamReaderFillsTheFirstCharactersOfEachElement) {
  // 5 strings of 5 characters, 2 per record (mrecl 14): 3 records.
  fresh();
  const std::string strings = "alphabravocharldeltaecho_";
  // A record length of 14 less 4 words leaves 10 characters, or two strings of 5, so the records
  // carry 2, 2 and 1 strings.
  wr1c1b(unit, 5, strings, 5, 1, 5, 14, blanks, st_);
  ASSERT_EQ(all_records().size(), 3u);
  reopen(fio::file_access::stream);

  std::string arr(8 * 7, '#');
  // Filled with other characters beforehand, so the blanks found later must have come from the
  // file.
  fixed_text::text<4> tfilpb = "zzzz";
  std::int32_t total = 0;
  // Reads 5 characters into elements of 7, starting at element 2. Elements 2 to 6 are filled,
  // their last two characters stay as they were, and elements 1, 7 and 8 are not touched.
  xmrcbd(unit, 8, "ARR", arr, 7, 2, 5, total, blanks, tfilpb, st_);
  EXPECT_EQ(total, 5);
  EXPECT_EQ(tfilpb.view(), "    ");
  std::string expected = std::string(7, '#');
  for (std::string_view s : {"alpha", "bravo", "charl", "delta", "echo_"}) expected += std::string(s) + "##";
  expected += std::string(14, '#');
  EXPECT_EQ(arr, expected);
  // Positions count from 1, so size + 1 means that the closing length mark of the last record was
  // consumed too.
  EXPECT_EQ(fio::position(unit), fio::file_size(unit).value() + 1);
}

TEST_F(SeqLayoutTest, StreamReaderRefusesDamagedRecords) {
  const auto rec = [](std::string_view fill, std::int32_t krec, std::int32_t total, std::int32_t nhere,
                      std::string_view strings) {
    // The counts are written as given and the strings appended afterwards, so nhere may disagree
    // with the number of strings present.
    bytes b = block(fill, krec, total, nhere, {});
    const bytes s = text_bytes(strings);
    b.insert(b.end(), s.begin(), s.end());
    return b;
  };
  struct row {
    const char* what;
    std::string file;
    std::int32_t arrst, lentor;
    std::string_view filpb;
    std::string expected;
    int status;
  };
  // Asking for length 4 makes two strings 8 bytes where the record holds 10, which shows up as a
  // record length that does not match. Bad arguments such as start 0 are also reported as header
  // corruption with status 1; an array too small gives status 4.
  const row rows[] = {
      {"strings of another length", framed(rec(blanks, 1, 2, 2, "abcdeABCDE")), 1, 4, blanks,
       "Header Corrupted: record length do not match [1]", 1},
      {"negative nhere", framed(rec(blanks, 1, 2, -1, "")), 1, 5, blanks, "Header Corrupted: NHERE too small", 1},
      {"nhere above total", framed(rec(blanks, 1, 1, 2, "abcdeABCDE")), 1, 5, blanks,
       "Header Corrupted: NHERE too large", 1},
      {"zeros for fill", framed(rec("0000", 1, 1, 1, "abcde")), 1, 5, blanks, "Header Corrupted: Non blanks at start", 1},
      {"counters 3, 1", framed(rec(blanks, 3, 2, 1, "abcde")) + framed(rec(blanks, 1, 2, 1, "ABCDE")), 1, 5, blanks,
       "Header Corrupted: Records missing", 1},
      {"totals differ", framed(rec(blanks, 2, 2, 1, "abcde")) + framed(rec(blanks, 1, 3, 1, "ABCDE")), 1, 5, blanks,
       "Header Corrupted: Different number of entries", 1},
      {"first record ends short", framed(rec(blanks, 1, 2, 1, "abcde")), 1, 5, blanks,
       "Header Corrupted: Not enough data in Header", 1},
      {"end of file", framed(rec(blanks, 2, 2, 1, "abcde")), 1, 5, blanks, "end of file reached during", 1},
      {"start 0", framed(rec(blanks, 1, 1, 1, "abcde")), 0, 5, blanks, "Header Corrupted: Array start too small", 1},
      {"fill lengths differ", framed(rec(blanks, 1, 1, 1, "abcde")), 1, 5, "  ",
       "Header Corrupted: Wrong size for fill string", 1},
      {"array too small", framed(rec(blanks, 1, 4, 4, "abcdeabcdeabcdeabcde")), 1, 5, blanks,
       "Parameter problem with 'ARR'", 4},
  };
  for (const row& r : rows) {
    reset_run_state();
    put_file(path_, r.file);
    reopen(fio::file_access::stream);
    std::string arr(3 * 5, '#');
    fixed_text::text<4> tfilpb;
    std::int32_t total = 0;
    const auto out = run_captured([&] { xmrcbd(unit, 3, "ARR", arr, 5, r.arrst, r.lentor, total, r.filpb, tfilpb, st_); });
    EXPECT_TRUE(out.stopped) << r.what;
    EXPECT_EQ(out.status, r.status) << r.what;
    EXPECT_NE(out.out.find(r.expected), std::string::npos) << r.what << "\n" << out.out;
  }
}

TEST_F(SeqLayoutTest, StreamReaderRefusesLongerStringsThanTheArrayHolds) {
  // The record is valid and holds no strings, so the requested length 6 against elements of 5 is
  // enough to stop the reader.
  put_file(path_, framed(block(blanks, 1, 0, 0, {})));
  reopen(fio::file_access::stream);
  std::string arr(2 * 5, ' ');
  fixed_text::text<4> tfilpb;
  std::int32_t total = 0;
  const auto out = run_captured([&] { xmrcbd(unit, 2, "ARR", arr, 5, 1, 6, total, blanks, tfilpb, st_); });
  EXPECT_TRUE(out.stopped);
  EXPECT_NE(out.out.find("**STOP because of attempt to read  more characters from unit 9111"), std::string::npos)
      << out.out;
  EXPECT_NE(out.out.find("LENTOREAD = 6"), std::string::npos);
  EXPECT_NE(out.out.find("LEN(ARR(1)) = 5"), std::string::npos);
  EXPECT_NE(out.out.find("E-ATTEMPT TO READ TOO MANY CHARACTERS"), std::string::npos);
}

}  // namespace
