/*
 * Checks which arrays of a coefficient or variable model are dumped, and under which headers, when
 * qgdcuvalls is called for one kind. The dump walks the tables, builds each header from the run
 * position, a letter for the kind and the array's number, and hands the array to the writer in the
 * hook table. ValueDumpTest puts a recorder in place of that writer and compares the calls it
 * collected. ValueDumpFileTest leaves the writer alone, writes a real file and reads the values
 * back by header. The tables and the run position have to be set before the dump is called, since
 * it takes nothing but the kind and the status.
 */
#include "values/value_dump.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "results/value_writers.h"
#include "support/hook_tables.h"
#include "support/run_state_fixture.h"
#include "support/stop_capture.h"
#include "tables/cplog.h"
#include "tables/psimmod1.h"
#include "tables/qbqgcom1.h"
#include "tables/qgrun1.h"
#include "values/reads_fixture.h"
#include "values/values_hooks.h"

namespace {

using test_support::current;
using test_support::run_captured;

// Wraps a list as an optional vector, so that one assignment makes a table both present and
// filled. The element type has to be named at the call, because the literals used there would not
// give it.
template <typename T>
std::optional<std::vector<T>> vec(std::initializer_list<T> v) {
  return std::vector<T>(v);
}

// One call of the writer. The texts are copied into strings, since the views passed to the hook
// need not outlive the call.
struct written {
  std::string kind;
  std::int32_t number;
  std::string writeto;
  std::int32_t unit;
  std::string header, lname;
};

// Coefficients: 1 A (normal, updated), 2 B (normal, not allocated), 3 C
// (left out of the dump), 4 PS (post-sim), 5 D (normal, integer).
// Variables: 1 x (condensed), 2 y (backsolved), 3 z (substituted out), 4 w
// (kept only in the full vector).
class ValueDumpTest : public test_support::reset_around_each {
 protected:
  void SetUp() override {
    reset_before_each::SetUp();
    auto& t = qbqgcom1::vars();
    t.numcs = t.mmncs = 5;
    t.csnam = vec<fixed_text::text<12>>({"A", "B", "C", "PS", "D"});
    t.csisallocated = std::vector<bool>{true, false, true, true, true};
    // Only n keeps an array out: D has a blank here and is still dumped.
    t.cssmch = vec<char>({'y', 'y', 'n', 'y', ' '});
    t.cspostsim = vec<char>({'n', 'n', 'n', 'y', 'n'});
    // C counts as updated too, yet it is missing from the "uc" dump because of its n in cssmch.
    t.csiufm = vec<char>({'y', 'y', 'y', 'n', 'n'});
    t.numvc = t.mmnvc = 4;
    t.vcnam = vec<fixed_text::text<15>>({"x", "y", "z", "w"});
    t.vcstat = vec<char>({'c', 'b', 's', 'B'});
    auto& run = qgrun1::vars();
    run.ksinta = 1;
    run.kmstsl = 2;
    run.kstepa = 3;
    run.dumpcuvallstepsunit = 77;
    // The recorder below captures nothing and reaches the running test through this pointer, so it
    // must be set before a dump and is cleared again in TearDown.
    current<ValueDumpTest>::test = this;
    values_hooks::hooks().qgwcuvv = [](std::string_view kind, std::int32_t number, std::string_view writeto,
                                       std::int32_t unit, std::string_view header, std::string_view lname, bool, bool,
                                       termination::status_ref) {
      current<ValueDumpTest>::test->out.push_back(
          {std::string(kind), number, std::string(writeto), unit, std::string(header), std::string(lname)});
    };
  }
  void TearDown() override {
    current<ValueDumpTest>::test = nullptr;
    reset_around_each::TearDown();
  }
  // Members are built before SetUp runs, so the hook table is handed over here before the recorder
  // replaces the writer in it.
  test_support::keep_table<values_hooks::table> kept_{values_hooks::hooks()};

  // The recorded headers without their trailing blanks; the writer receives them padded to 40
  // characters.
  std::vector<std::string> headers() const {
    std::vector<std::string> h;
    for (const auto& w : out) h.emplace_back(fixed_text::trim_right(w.header));
    return h;
  }

  std::vector<written> out;
  std::string errmes = std::string(70, ' ');
};

TEST_F(ValueDumpTest, HeaderSaysWhereInTheRun) {
  // The first case reads interval 1, multi-step 2, step 3. With cpdoap on, AP takes the place of
  // S, and in a post-sim job the prefix is PSJS and the step alone. Numbers are not padded: step
  // 12 gives AP12.
  const struct {
    bool postsimjob, cpdoap;
    std::int32_t ksinta, kmstsl, kstepa;
    std::string prefix;
  } cases[] = {
      {false, false, 1, 2, 3, "I1M2S3"},
      {false, true, 4, 1, 12, "I4M1AP12"},
      {true, false, 1, 1, 2, "PSJS2"},
  };
  for (const auto& c : cases) {
    psimmod1::vars().postsimjob = c.postsimjob;
    cplog::vars().cpdoap = c.cpdoap;
    auto& run = qgrun1::vars();
    run.ksinta = c.ksinta;
    run.kmstsl = c.kmstsl;
    run.kstepa = c.kstepa;
    EXPECT_EQ(value_dump::header_prefix(), c.prefix);
  }
}

TEST_F(ValueDumpTest, EachKindDumpsItsArrays) {
  const struct {
    std::string kind;
    bool postsimpass3;
    // The number in a header is the array's place in its table, not a running count, so D stays C5
    // after A's C1. B has no storage for its values and is skipped under "cs", but its updated
    // values are dumped. PS appears just in the post-sim pass, which in turn leaves out the normal
    // coefficients.
    std::vector<std::string> headers, lnames;
  } cases[] = {
      {"cs", false, {"I1M2S3C1", "I1M2S3C5"}, {"A", "D"}},
      {"cs", true, {"I1M2S3C4"}, {"PS"}},
      {"uc", false, {"I1M2S3U1", "I1M2S3U2"}, {"A", "B"}},
      {"vc", false, {"I1M2S3V1", "I1M2S3V2"}, {"x", "y"}},
  };
  for (const auto& c : cases) {
    // The recorder appends, so the calls of the previous case must go first.
    out.clear();
    psimmod1::vars().postsimpass3 = c.postsimpass3;
    value_dump::qgdcuvalls(c.kind, errmes);
    EXPECT_EQ(headers(), c.headers) << c.kind;
    std::vector<std::string> lnames;
    for (const auto& w : out) {
      lnames.push_back(w.lname);
      EXPECT_EQ(w.kind, c.kind);
      EXPECT_EQ(w.writeto, "har");
      EXPECT_EQ(w.unit, 77);
      EXPECT_EQ(w.header.size(), 40u);
    }
    EXPECT_EQ(lnames, c.lnames) << c.kind;
  }
}

TEST_F(ValueDumpTest, UnknownKindStops) {
  const auto r = run_captured([&] { value_dump::qgdcuvalls("xx", errmes); });
  EXPECT_TRUE(r.stopped);
  EXPECT_EQ(fixed_text::trim_right(errmes), "E-Unexpected CSVCTP: xx");
  EXPECT_TRUE(out.empty());
}

// The dump through the program's own value writer: a small coefficient as
// it lands on the dump file.
class ValueDumpFileTest : public reads_test::reads_fixture {};

TEST_F(ValueDumpFileTest, SmallCoefficientsAreReadBackFromTheDumpFile) {
  auto& t = qbqgcom1::vars();
  // Only coefficients 1 and 3 are dumped, and those are the two given storage and values below.
  t.cssmch = vec<char>({'y', 'n', 'y', 'n', 'n'});
  tables_hooks::hooks().qgal1cv2(true, true, 1, st_);
  tables_hooks::hooks().qgal1cv2(true, true, 3, st_);
  real_[1] = {1, 2, 3, 4, 5, 6};
  real_[3] = {7.0f, 8.5f, -9.25f};
  auto& run = qgrun1::vars();
  run.ksinta = 1;
  run.kmstsl = 2;
  run.kstepa = 3;
  // The dump writes to the unit stored in the run state, so this must be the unit that open_fresh
  // opens and reopen opens again for reading.
  run.dumpcuvallstepsunit = reads_test::unit;
  open_fresh();
  value_dump::qgdcuvalls("cs", st_);
  reopen();
  // Reads a whole n1 by n2 array under a header and returns it with the long name and the name of
  // its first set. A vector is read as n by 1.
  const auto read = [this](std::string_view header, std::int64_t n1, std::int64_t n2, std::string& lname,
                           std::string& set1) {
    // Filled with -1, a value not in either array, so that an element the read leaves out shows
    // up.
    std::vector<float> values(static_cast<std::size_t>(n1 * n2), -1.0f);
    partial_access::read_request q;
    q.readunit = reads_test::unit;
    q.header = header;
    q.dimarray[0] = q.hmtoreadarray[0] = n1;
    q.dimarray[1] = q.hmtoreadarray[1] = n2;
    q.readintosingle = true;
    q.singlearr = values;
    std::string ln(1024, ' ');
    std::int32_t nd = 0;
    krbas1_procedures::tphasetandeltinfo info;
    krbas1_procedures::tphabasicinfo basic;
    partial_access::getv3hace(q, partial_access::read_results{ln, nd, info, basic}, st_);
    lname = std::string(fixed_text::trim_right(ln));
    // The set names count only when the file supplied them; otherwise the result is empty and the
    // comparison with COM fails.
    set1 = info.setinfoknown ? std::string(info.setnames[0].trimmed()) : "";
    return values;
  };
  std::string lname, set1;
  // The later array is read first, so the result does not depend on reading in the order of
  // writing.
  EXPECT_EQ(read("I1M2S3C3", 3, 1, lname, set1), (std::vector<float>{7.0f, 8.5f, -9.25f}));
  EXPECT_EQ(lname, "S");
  EXPECT_EQ(set1, "COM");
  EXPECT_EQ(read("I1M2S3C1", 3, 2, lname, set1), (std::vector<float>{1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(lname, "V");
}

}  // namespace
