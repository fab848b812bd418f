// Set mappings and set elements written to Header Array files and read back
// through the program's own reader; the mapping over a subset and at one
// element, its text form for a part of the domain; the headers of a sets
// file; the GAMS set block; the refusals.
#include "results/set_writers.h"

#include <gtest/gtest.h>

#include "fileio/fio.h"
#include "har_array/char_headers.h"
#include "har_array/numeric_headers.h"
#include "support/stop_capture.h"
#include "values/reads_fixture.h"

namespace {

using test_support::run_captured;

// Runs the writers of set mappings and set elements and compares what reaches the file. Header
// Array output goes to the base fixture's unit and is read back with getivn and getcvn after a
// reopen; text output goes to this unit and is compared line by line once the unit is closed.
// SetUp fills shared program tables that the writers look up by set, file and mapping number, so
// the expected values depend on it. The status st_ is shared by the calls of a test, and it is
// blanked before each refusal.
constexpr std::int32_t text_unit = 62;

class SetWritersTest : public reads_test::reads_fixture {
 protected:
  void SetUp() override {
    reads_fixture::SetUp();
    tables_hooks::hooks().qgal1cv2(true, true, 2, st_);
    // The values are positions in REG, where usa is 1 and eu is 2.
    int_[2] = {2, 1, 2};  // MAP: c1 -> eu, c2 -> usa, c3 -> eu
    auto& t = qbqgcom1::vars();
    // File 1 is a Header Array file and file 2 a text file; a mapping's flno picks between them.
    t.flfm = vec<char>({'h', 't'});
    t.stelhd = vec<fixed_text::text<4>>({"COM", "com", "", "0003", ""});
    // Only the fourth set is marked as post-simulation, so a pass over the ordinary sets must
    // leave it out.
    t.stpostsim = vec<char>({'n', 'n', 'n', 'y', 'n'});
  }
  // Builds a request to write MAP to the Header Array file. The full domain is always COM, set 1;
  // the set argument may name a subset to write over, and a non-zero elt narrows the mapping to
  // that one element. Text tests change flno and actun afterwards.
  set_writers::mapping_args map(std::string_view header, char c, std::int32_t set = 1, std::int32_t elt = 0) {
    set_writers::mapping_args a;
    a.flno = 1;
    a.thisheader = header;
    a.wrmapc = c;
    a.csno = 2;
    a.fullargsetno[0] = 1;
    a.argsetno[0] = set;
    a.argeltno[0] = elt;
    a.actun = reads_test::unit;
    a.numsstouse = 2;
    return a;
  }
  std::vector<std::int32_t> ints(std::string_view header, std::string& lname) {
    std::vector<std::int32_t> v(8, -1);
    std::int32_t nr = 0, nc = 0;
    lname.assign(70, ' ');
    getivn(reads_test::unit, header, v, 8, 1, nr, nc, lname, st_);
    // There is room for 8 values; cutting to the count read lets a test compare the whole vector,
    // so a surplus value fails too.
    v.resize(static_cast<std::size_t>(nr));
    return v;
  }
  std::vector<std::string> strings(std::string_view header) {
    // The buffer holds 8 names of 12 characters side by side, the same width and count that getcvn
    // is told. Name k starts at character k * 12.
    std::vector<char> buf(8 * 12, ' ');
    std::int32_t ns = 0, chl = 0;
    std::string ln(70, ' ');
    getcvn(reads_test::unit, header, buf, 12, 8, 1, ns, chl, ln, st_);
    std::vector<std::string> out;
    for (std::int32_t k = 0; k < ns; ++k)
      out.emplace_back(fixed_text::trim_right(std::string_view(buf.data() + k * 12, 12)));
    return out;
  }
};

TEST_F(SetWritersTest, MappingsReadBackAsPositionsAndNames) {
  open_fresh();
  // A blank wrmapc writes positions in REG, and "c" writes the names of the elements mapped to.
  set_writers::qgwmap(map("MAPI", ' '), st_);
  set_writers::qgwmap(map("MAPC", 'c'), st_);
  set_writers::qgwmap(map("MSUB", 'c', 3), st_);     // over SUB: c1, c3
  // Element 2 is c2, which maps to usa, so a single value of 1 is expected.
  set_writers::qgwmap(map("MEL ", ' ', 1, 2), st_);  // c2 alone
  reopen();
  std::string ln;
  EXPECT_EQ(ints("MAPI", ln), (std::vector<std::int32_t>{2, 1, 2}));
  EXPECT_EQ(fixed_text::trim_right(ln), "Mapping MAP from COM(3) to REG(2)");
  EXPECT_EQ(strings("MAPC"), (std::vector<std::string>{"eu", "usa", "eu"}));
  EXPECT_EQ(strings("MSUB"), (std::vector<std::string>{"eu", "eu"}));
  EXPECT_EQ(ints("MEL ", ln), (std::vector<std::int32_t>{1}));
}

TEST_F(SetWritersTest, PartOfTheDomainOnATextFile) {
  fio::open_spec spec;
  spec.name = dir_.file("map.txt");
  spec.status = fio::file_status::replace;
  ASSERT_EQ(fio::open(text_unit, spec), 0);
  auto a = map("", ' ', 3);
  // Both fields have to change together: flno 2 selects the text format, and actun names the unit
  // that is open for it.
  a.flno = 2;
  a.actun = text_unit;
  set_writers::qgwmap(a, st_);
  a.wrmapc = 'c';
  set_writers::qgwmap(a, st_);
  fio::close(text_unit);
  const auto lines = test_support::file_lines(dir_.file("map.txt"));
  const auto at = [&](const std::string& l) { return test_support::find_line(lines, l); };
  // The same mapping was written twice, first as positions and then as names, and the two parts
  // are told apart by these heading lines.
  const int ints_at = at("2 integer ;"), names_at = at("2 strings length 12 ;");
  ASSERT_GE(ints_at, 0);
  ASSERT_GT(names_at, ints_at);
  // SUB holds c1 and c3, and both map to eu, so position 2 comes twice here and the name eu twice
  // below.
  EXPECT_EQ(lines[static_cast<std::size_t>(ints_at + 1)], "2");
  EXPECT_EQ(lines[static_cast<std::size_t>(ints_at + 2)], "2");
  EXPECT_EQ(lines[static_cast<std::size_t>(names_at + 1)], "eu");
  EXPECT_EQ(lines[static_cast<std::size_t>(names_at + 2)], "eu");
  // Each part is announced by the heading of a text array.
  EXPECT_EQ(lines[static_cast<std::size_t>(ints_at - 3)], " ! Values of MAP(SUB) - an array of size 2");
  EXPECT_EQ(lines[static_cast<std::size_t>(names_at - 3)], " ! Values of MAP(SUB) - an array of size 2");
}

TEST_F(SetWritersTest, WholeDomainAndSetElementsOnATextFile) {
  fio::open_spec spec;
  spec.name = dir_.file("whole.txt");
  spec.status = fio::file_status::replace;
  ASSERT_EQ(fio::open(text_unit, spec), 0);
  auto a = map("", 'c');
  a.flno = 2;
  a.actun = text_unit;
  set_writers::qgwmap(a, st_);
  // The elements of REG, set 2, follow the mapping in the same file and make up the last three
  // expected lines.
  set_writers::qgwse('t', text_unit, 2, "", "", st_);
  fio::close(text_unit);
  // The whole domain goes through the set-mapping text writer, also when
  // element names were asked for.
  const std::vector<std::string> expected = {
      " 3 integer longname", " \"Mapping MAP from COM(3) to REG(2)\" ;", "2         ! c1 maps to eu",
      "1         ! c2 maps to usa", "2         ! c3 maps to eu", " 2 strings length 12 ;", "usa", "eu"};
  // The whole file is compared, so an extra or missing line fails as well as a wrong one.
  EXPECT_EQ(test_support::file_lines(dir_.file("whole.txt")), expected);
}

TEST_F(SetWritersTest, MappingRefusals) {
  open_fresh();
  // The status is compared in full after each refusal, so the text left by the previous one is
  // cleared first.
  st_.assign(70, ' ');
  auto r = run_captured([&] { set_writers::qgwmap(map("MAPIX", ' '), st_); });
  EXPECT_TRUE(r.stopped);
  EXPECT_EQ(fixed_text::trim_right(st_), "E-Cannot write header longer than 4 here");
  st_.assign(70, ' ');
  // Set 2 is REG, which is not part of the mapping's domain COM, set 1.
  r = run_captured([&] { set_writers::qgwmap(map("MREG", ' ', 2), st_); });
  EXPECT_TRUE(r.stopped);
  EXPECT_EQ(fixed_text::trim_right(st_), "E-Not a subset");
  EXPECT_NE(r.out.find("ArgSetNo(1)=2, FullArgSetNo(1)=1"), std::string::npos) << r.out;
  st_.assign(70, ' ');
  auto v = map("V   ", ' ');
  // Number 1 is refused because a set mapping must have exactly one argument.
  v.csno = 1;
  r = run_captured([&] { set_writers::qgwmap(v, st_); });
  EXPECT_EQ(fixed_text::trim_right(st_), "E-Expect NIND=1 when writing set mapping");
}

TEST_F(SetWritersTest, HeadersOfTheSetsFile) {
  // COM and REG share an element header (case aside): both numbered, COM's
  // 0001 + 5; SUB has none: 0003 is taken by SUB2's element header, so 0008.
  struct row {
    std::int32_t set;
    const char* header;
  };
  // Set 4 keeps the header it was given. Set 5 has none, but 0005 is not taken by another set, so
  // it gets its plain number without the shift of 5.
  for (const auto& r : std::vector<row>{{1, "0006"}, {2, "0007"}, {3, "0008"}, {4, "0003"}, {5, "0005"}}) {
    SCOPED_TRACE(r.set);
    EXPECT_EQ(set_writers::set_header(r.set, st_), r.header);
  }
}

TEST_F(SetWritersTest, AllSetsOfThePartWithKnownElements) {
  open_fresh();
  // The two flags say which pass is running; true and false select the ordinary sets, and the call
  // at the end with both false is refused.
  const auto r = run_captured([&] { set_writers::qgwase('h', reads_test::unit, true, false, st_); });
  EXPECT_FALSE(r.stopped);
  EXPECT_NE(r.out.find(" (Set 'COM')"), std::string::npos) << r.out;
  reopen();
  EXPECT_EQ(strings("0006"), (std::vector<std::string>{"c1", "c2", "c3"}));
  EXPECT_EQ(strings("0007"), (std::vector<std::string>{"usa", "eu"}));
  EXPECT_EQ(strings("0008"), (std::vector<std::string>{"c1", "c3"}));
  // SUB2 belongs to the post-sim part, BIG has no known elements.
  const auto idx = har_test::index_snapshot(reads_test::unit);
  // Counting the headers shows that nothing was written besides the three read back above.
  EXPECT_EQ(idx.size(), 3u);
  st_.assign(70, ' ');
  const auto s = run_captured([&] { set_writers::qgwase('h', reads_test::unit, false, false, st_); });
  EXPECT_TRUE(s.stopped);
  EXPECT_EQ(fixed_text::trim_right(st_), "E-Expect FSTPAS or PostsimPass3 to be true here");
}

TEST_F(SetWritersTest, GamsSetBlock) {
  fio::open_spec spec;
  spec.name = dir_.file("sets.gms");
  spec.status = fio::file_status::replace;
  ASSERT_EQ(fio::open(text_unit, spec), 0);
  // The letter "g" selects the GAMS form of the same writer; the header and long name can stay
  // empty here.
  set_writers::qgwse('g', text_unit, 2, "", "", st_);
  fio::close(text_unit);
  const auto lines = test_support::file_lines(dir_.file("sets.gms"));
  const int at = test_support::find_line(lines, "SET REG /");
  // The lines after the heading are reached by offset from it, so the test must end here if the
  // heading was not found.
  ASSERT_GE(at, 0);
  EXPECT_EQ(lines[static_cast<std::size_t>(at + 1)], " ");
  EXPECT_EQ(lines[static_cast<std::size_t>(at + 2)], "usa");
  EXPECT_EQ(lines[static_cast<std::size_t>(at + 3)], "eu");
  EXPECT_EQ(lines.back(), "/;");
}

}  // namespace
