// Reading set mappings: names from a character header matched to the
// codomain (letter case not counted), placed through subset maps, the
// refusals of headers of the wrong size or type and of names outside the
// codomain, and the terminal answers kept on their own file.
#include "values/mapping_reads.h"

#include <gtest/gtest.h>

#include "har/har_files.h"
#include "har_array/char_headers.h"
#include "reads_fixture.h"
#include "support/file_fixtures.h"
#include "support/process_fixtures.h"
#include "support/stop_capture.h"
#include "tables/qgrun1.h"

namespace {

using test_support::run_captured;

// Drives qgrmpe through one READ statement whose target is a set mapping, and judges the result by
// int_[2], the mapping's values. A value is the position of a name in the codomain, where usa is 1
// and eu is 2. Tests that read a binary file call open_fresh, then put_names, then reopen, and
// only then read.
class MappingReadsTest : public reads_test::reads_fixture {
 protected:
  // The base set-up has to come first, so that the one-statement tables written here are the ones
  // left standing for the test.
  void SetUp() override {
    reads_fixture::SetUp();
    auto& t = qbqgcom1::vars();
    // Statement 1 reads MAP (read row 1) from logical file 1, header "MAPH".
    t.numig = t.mmnig = 1;
    t.igtp = vec<fixed_text::text<2>>({"rd"});
    t.igtbn = vec<std::int32_t>({1});
    t.numrd = t.mmnrd = 1;
    // Coefficient 2 is the mapping MAP. NotAMappingStops puts 1 here to point the same statement
    // at something else.
    t.rdcsn = vec<std::int32_t>({2});
    t.rdfln = vec<std::int32_t>({1});
    t.rdhd = vec<fixed_text::text<4>>({"MAPH"});
  }
  // Pads the names to 12 characters and joins them into one flat string, so three names make 36
  // characters. The padding matters because putcv is given the width 12 and cuts the string by it.
  void put_names(std::string_view header, const std::vector<std::string>& names, std::int32_t unitnr = reads_test::unit) {
    std::string arr;
    for (const auto& n : names) arr += fixed_text::pad(n, 12);
    putcv(unitnr, header, arr, 12, static_cast<std::int32_t>(names.size()), 1,
          static_cast<std::int32_t>(names.size()), 12, "names", st_);
  }
  test_support::run_result read(std::array<std::int32_t, 15> sets, std::array<std::int32_t, 15> elts = {},
                                std::int32_t actun = reads_test::unit) {
    std::array<std::int32_t, 15> full{};
    full[0] = 1;
    std::string dftopt(3, '?');
    auto r = run_captured([&] {
      mapping_reads::qgrmpe(1, actun, full, sets, elts, 2, true, dftopt, st_);
    });
    EXPECT_EQ(dftopt, "   ");
    return r;
  }
};

TEST_F(MappingReadsTest, NamesOfTheCodomainBecomePositions) {
  open_fresh();
  put_names("MAPH", {"EU", "usa", "eu"});
  reopen();
  const auto r = read({1});
  EXPECT_FALSE(r.stopped) << r.out;
  // Letter case is ignored but order is kept: EU, usa, eu become 2, 1, 2.
  EXPECT_EQ(int_[2], (std::vector<std::int32_t>{2, 1, 2}));
  EXPECT_NE(r.out.find("Reading the values of set mapping 'MAP'"), std::string::npos);
}

TEST_F(MappingReadsTest, SubsetsAndSingleElementsArePlacedInTheDomain) {
  open_fresh();
  put_names("MAPH", {"usa", "eu"});
  put_names("MAP1", {"eu"});
  reopen();
  EXPECT_FALSE(read({3}).stopped);  // over SUB: c1 and c3
  // The two names go to positions 1 and 3 of the domain. The -9 in the middle was there before the
  // read and shows that elements outside the subset are not touched.
  EXPECT_EQ(int_[2], (std::vector<std::int32_t>{1, -9, 2}));
  qbqgcom1::vars().rdhd = vec<fixed_text::text<4>>({"MAP1"});
  int_[2].assign(3, 0);
  // The single name passes through two subset maps: element 1 of SUB2 is element 2 of SUB, which
  // is element 3 of COM, so only the third value changes.
  const auto sub2 = read({4});  // SUB2 (c3) through SUB into COM
  EXPECT_FALSE(sub2.stopped) << sub2.out;
  EXPECT_EQ(int_[2], (std::vector<std::int32_t>{0, 0, 2}));
  // Fixing element 2 leaves one value to read, which is why the one-name header MAP1 is enough.
  // The third value is still the 2 from the read before.
  const auto one = read({1}, {2});  // MAP("c2")
  EXPECT_FALSE(one.stopped);
  EXPECT_EQ(int_[2], (std::vector<std::int32_t>{0, 2, 2}));
  EXPECT_NE(one.out.find("set mapping 'MAP(\"c2\")'"), std::string::npos) << one.out;
}

TEST_F(MappingReadsTest, WrongHeadersAndNamesStop) {
  open_fresh();
  put_names("MAPH", {"usa", "eu"});
  put_names("BADN", {"usa", "xx", "eu"});
  std::vector<float> reals{1, 2, 3};
  partial_access::write_request w;
  w.outunit = reads_test::unit;
  w.header = "REAL";
  w.numdims = 1;
  // The size equals that of the domain, so the count is right and only the data type can be
  // refused.
  w.dimarray[0] = w.hmtowritearray[0] = 3;
  w.writefromsingle = true;
  w.singlearr = reals;
  partial_access::putv3haessnc(w, partial_access::subset_chains{}, st_);
  reopen();
  struct row {
    const char* header;
    std::vector<std::string> expected;
  };
  // MAPH is one name short of the three in the domain, while BADN has the right count and fails on
  // its second name.
  const row rows[] = {
      {"MAPH", {"Error reading elements for set mapping 'MAP'.", "Expected 3 strings at header 'MAPH' but found 2",
                "E-Unexpected number of strings"}},
      {"REAL", {"Expected character data, found real data", "at header 'REAL'.",
                "E-Expected character data, found real data"}},
      {"BADN", {"The element 'xx' is not in the codomain of", "the set mapping 'MAP'.", "E-Element not in codomain"}},
  };
  for (const auto& c : rows) {
    SCOPED_TRACE(c.header);
    qbqgcom1::vars().rdhd = vec<fixed_text::text<4>>({c.header});
    const auto r = read({1});
    EXPECT_TRUE(r.stopped);
    EXPECT_EQ(r.status, 1);
    for (const auto& p : c.expected) EXPECT_NE(r.out.find(p), std::string::npos) << p << "\n" << r.out;
  }
}

TEST_F(MappingReadsTest, TerminalAnswersAreReadBackFromTheirFile) {
  // The preliminary pass kept the answers of read row 1 as header "0001".
  open_fresh();
  put_names("0001", {"eu", "eu", "usa"});
  reopen();
  // The answers are looked for on this unit, not on the one passed to qgrmpe, which is 0 below.
  mvinc1::sim().rdtun = reads_test::unit;
  qgrun1::vars().fstpas = true;
  qbqgcom1::vars().rdfln = vec<std::int32_t>({-1});
  qbqgcom1::vars().rdhd = vec<fixed_text::text<4>>({"    "});
  const auto r = read({1}, {}, 0);
  EXPECT_FALSE(r.stopped) << r.out;
  EXPECT_EQ(int_[2], (std::vector<std::int32_t>{2, 2, 1}));
  EXPECT_EQ(mapping_reads::terminal_header(7), "0007");
}

// The header of the answers typed for read number n: n modulo 10000 in four
// digits with leading zeros.
TEST(MappingReadsHeader, FourDigitsOfTheReadNumber) {
  // The step from 9999 to 10000 is where the number wraps to zero. Read numbers 10000 apart share
  // a header: 2345 and 12345 both give "2345".
  const std::pair<std::int32_t, std::string_view> rows[] = {
      {1, "0001"}, {42, "0042"}, {9999, "9999"}, {10000, "0000"}, {12345, "2345"}};
  for (const auto& [n, hdr] : rows) EXPECT_EQ(mapping_reads::terminal_header(n), hdr) << n;
}

TEST_F(MappingReadsTest, NamesTypedInThePreliminaryPassAreKeptAndNotAskedAgain) {
  auto& t = qbqgcom1::vars();
  t.rdfln = vec<std::int32_t>({-1});
  t.rdhd = vec<fixed_text::text<4>>({"    "});
  auto& sim = mvinc1::sim();
  sim.rdtun = reads_test::unit;
  sim.prelim = true;
  open_fresh();  // the file of terminal answers
  test_support::stdin_text input;
  // Mixed letter case checks that typed names are matched as loosely as those from a header.
  input.set("eu\nUSA\nusa\n");
  const auto typed = read({1}, {}, 0);
  input.restore();
  EXPECT_FALSE(typed.stopped) << typed.out;
  EXPECT_EQ(int_[2], (std::vector<std::int32_t>{2, 1, 1}));
  EXPECT_NE(typed.out.find("Expecting 3 character strings, all elements of"), std::string::npos) << typed.out;
  reopen();
  EXPECT_TRUE(har_files::file_has_header(reads_test::unit, "0001"));

  // The first pass reads the same names back from the file.
  sim.prelim = false;
  qgrun1::vars().fstpas = true;
  // Clearing the values makes sure that the 2, 1, 1 below comes from the file and not from the
  // typed pass.
  int_[2].assign(3, 0);
  const auto back = read({1}, {}, 0);
  EXPECT_FALSE(back.stopped) << back.out;
  EXPECT_EQ(int_[2], (std::vector<std::int32_t>{2, 1, 1}));
  EXPECT_EQ(back.out.find("Expecting"), std::string::npos);
}

// A READ without a header takes the names from a text data file: a strings
// array of the domain's size, one name a record.
TEST_F(MappingReadsTest, NamesFromATextFile) {
  (*qbqgcom1::vars().rdhd)[0] = "    ";
  struct text_case {
    std::vector<std::string> lines;
    std::string message;  // empty: read
  };
  // The first case is read and gives 2, 1, 2. The others break one thing each: the declared
  // length, the declared count, a missing last record, and a name outside the codomain.
  const std::vector<text_case> cases = {
      {{"3 strings length 12 ;", "EU", "usa", "eu"}, ""},
      {{"3 strings length 13 ;", "EU", "usa", "eu"}, "E-Unexpected length of strings"},
      {{"2 strings length 12 ;", "EU", "usa"}, "E-Unexpected number of strings"},
      {{"3 strings length 12 ;", "EU", "usa"}, "end of file reached during"},
      {{"3 strings length 12 ;", "EU", "usa", "ru"}, "E-Element not in codomain"},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lines.size());
    const std::string path = dir_.file("map" + std::to_string(++n) + ".txt");
    test_support::write_lines(path, c.lines);
    fio::open_spec spec;
    spec.name = path;
    spec.status = fio::file_status::old;
    spec.action = fio::file_action::read;
    ASSERT_EQ(fio::open(reads_test::unit, spec), 0);
    int_[2].assign(3, 0);
    // A stopped case leaves its message in st_, so it is blanked before the next one.
    st_.assign(70, ' ');
    std::array<std::int32_t, 15> full{}, sets{};
    full[0] = sets[0] = 1;
    std::string dftopt(3, '?');
    // Called directly and not through read(), which insists on a blank dftopt; here the text
    // header sets it to "row".
    const auto r = run_captured([&] { mapping_reads::qgrmpe(1, reads_test::unit, full, sets, {}, 2, true, dftopt, st_); });
    // Closed before the checks, because a failing ASSERT leaves the test at once and would keep
    // the unit open.
    fio::close(reads_test::unit);
    if (c.message.empty()) {
      ASSERT_FALSE(r.stopped) << r.out;
      EXPECT_EQ(int_[2], (std::vector<std::int32_t>{2, 1, 2}));
      EXPECT_EQ(dftopt, "row");
    } else {
      EXPECT_TRUE(r.stopped);
      EXPECT_NE(r.out.find(c.message), std::string::npos) << r.out;
    }
  }
}

// Opens no file itself: the kind of the coefficient must be refused before the names are looked
// for.
TEST_F(MappingReadsTest, NotAMappingStops) {
  qbqgcom1::vars().rdcsn = vec<std::int32_t>({1});
  const auto r = read({1});
  EXPECT_TRUE(r.stopped);
  EXPECT_NE(r.out.find("E-Expect set mapping here"), std::string::npos);
}

}  // namespace
