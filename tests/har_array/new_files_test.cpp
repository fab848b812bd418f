// Closing new files with the duplicate-header check, and copying headers.
#include "har_array/new_files.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "base/krrun.h"
#include "base/termination.h"
#include "fileio/fio.h"
#include "har/har_files.h"
#include "har/har_reader_test_util.h"
#include "har_array/char_headers.h"
#include "har_array/seq_layout.h"
#include "startup/unit_pool.h"
#include "support/stop_capture.h"
#include "support/unit_pool_fixture.h"
#include "textnum/krdphs.h"

namespace {

using test_support::blank70;
using test_support::lines_of;
using test_support::run_captured;
using test_support::run_result;

// What the terminal shows of the duplicate warning (each record of a message
// starts with a blank; "\\n" starts a new record).
const std::vector<std::string> warning_lines = {
    " ",
    "  %%WARNING.   This Header Array file contains two or more",
    "   different arrays with headers which are identical (apart",
    "    from possible differences between upper and lower case",
    "     letters).",
    " ",
    "  NOTE that a Header Array file should not contain two such",
    "   headers because results of reading data from such a file",
    "    are unpredictable.",
    " ",
    "  Details of such duplicate headers are displayed below.",
};
const std::vector<std::string> group_heading = {
    " ", " ", "  **** Below are details of two (or more) identical headers. ***", " ",
    "    POSITION ON FILE        HEADER", "  ",
};
const std::string end_line = " **** END OF WARNING about duplicate headers.  ********";

std::string detail(int position, const std::string& name) {
  return " " + std::string(7, ' ') + std::to_string(position) + std::string(18, ' ') + name;
}

std::vector<std::byte> bytes_of(std::string_view s) {
  std::vector<std::byte> b(s.size());
  if (!s.empty()) std::memcpy(b.data(), s.data(), s.size());  // an empty vector's data() may be null
  return b;
}

std::string name40(const std::string& n) { return n + std::string(40 - n.size(), ' '); }

void set_policy(const char* letter) {
  std::string st = blank70();
  krdphs("s", letter, "n", 0, st);
}

class NewFilesTest : public test_support::unit_pool_fixture {
 protected:
  // A new file of the older sequential layout on a unit of the pool: for
  // every name a name record and a one-string array of counted blocks.
  std::int32_t older_layout_file(const std::string& path, const std::vector<std::string>& names) {
    const std::int32_t unit = take_unit();
    fio::open_spec spec;
    spec.name = path;
    spec.status = fio::file_status::replace;
    spec.form = fio::file_form::unformatted;
    EXPECT_EQ(fio::open(unit, spec), 0) << fio::last_message(unit);
    for (const std::string& n : names) {
      EXPECT_EQ(fio::write_record(unit, bytes_of(n)), 0);
      std::string st = blank70();
      wr1c1b(unit, 1, "xy", 2, 1, 1, 30000, "    ", st);
    }
    return unit;
  }

  // A new Header Array file on a unit of the pool, marked as one, holding a
  // character header of each name.
  std::int32_t header_array_file(const std::string& path, const std::vector<std::string>& names) {
    const std::int32_t unit = take_unit();
    har_test::open_har(unit, path, true);
    std::string st = blank70();
    krbas1_procedures::setkrishafile(unit, true, st);
    for (const std::string& n : names) putcv(unit, n, "abcdef", 3, 2, 1, 2, 3, "some strings", st);
    return unit;
  }
};

// The names are compared case-insensitively; every group of equal names is
// shown once, under its first position.
TEST_F(NewFilesTest, DuphdListsEachGroupOnce) {
  struct Case {
    std::vector<std::string> names;
    bool distinct;
    std::vector<std::vector<int>> groups;  // positions of each group shown
  };
  const Case cases[] = {
      {{}, true, {}},
      {{"ABCD"}, true, {}},
      {{"ABCD", "ABCE", "XXCR"}, true, {}},
      {{"ABCD", "abcd"}, false, {{1, 2}}},
      {{"A1", "B2", "C3", "D4", "b2", "E5", "F6", "G7", "B2"}, false, {{2, 5, 9}}},
      {{"AAAA", "BBBB", "aaaa", "bbbb", "cccc"}, false, {{1, 3}, {2, 4}}},
  };
  for (const Case& c : cases) {
    reset_run_state();
    std::vector<std::string> head;
    for (const std::string& n : c.names) head.push_back(name40(n));
    const auto nhead = static_cast<std::int32_t>(head.size());
    std::string st = blank70();
    bool disthd = !c.distinct;
    const run_result r = run_captured([&] { duphd(std::max(nhead, 1), nhead, head, disthd, st); });
    EXPECT_FALSE(r.stopped);
    EXPECT_EQ(disthd, c.distinct) << r.out;
    std::vector<std::string> expected;
    if (!c.distinct) {
      expected = warning_lines;
      for (const auto& group : c.groups) {
        expected.insert(expected.end(), group_heading.begin(), group_heading.end());
        for (int pos : group) expected.push_back(detail(pos, c.names[static_cast<std::size_t>(pos - 1)]));
      }
      expected.push_back(end_line);
      expected.push_back("  ");  // the closing "\\n": a record of one blank
    }
    EXPECT_EQ(lines_of(r.out), expected);
    EXPECT_EQ(termination::warning_count_of("general"), c.distinct ? 0 : 1);
    EXPECT_EQ(st, c.distinct ? blank70() : name40("W-Duplicate headers") + std::string(30, ' '));
  }
}

// Headers "ABCD" and "abcd" on one new file, closed with "keep", under each
// policy: what is written, whether the run stops, what becomes of the file.
TEST_F(NewFilesTest, DuplicatesOnClosingFollowThePolicy) {
  struct Case {
    const char* policy;
    bool listed;          // the duplicate list and the file name are written
    bool stops;           // the run ends with "E-Duplicate headers"
    const char* fate;     // line about the file before the stop, or none
    bool file_remains;
    bool end_of_run_report;
  };
  const Case cases[] = {
      {"d", true, true, " This new Header Array file deleted because of the above errors.", false, false},
      {"k", true, true, " This new Header Array file kept despite the above errors.", true, false},
      {"w", true, false, nullptr, true, true},
      {"i", false, false, nullptr, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.policy);
    reset_run_state();
    std::int32_t none = 0;
    std::string begin = blank70();
    krunit("begin", none, begin);
    set_policy(c.policy);
    const std::string path = dir.file(std::string("dup_") + c.policy + ".bin");
    const std::int32_t unit = older_layout_file(path, {"ABCD", "abcd"});
    std::string st = blank70();
    const run_result r = run_captured([&] { clnw4bh4(unit, "keep", false, st); });
    const std::vector<std::string> lines = lines_of(r.out);

    EXPECT_EQ(r.stopped, c.stops) << r.out;
    if (c.stops) {
      EXPECT_EQ(r.status, 1);
    }
    EXPECT_EQ(r.out.find("E-Duplicate headers") != std::string::npos, c.stops);
    EXPECT_EQ(st.starts_with("W-Duplicate headers"), c.listed);
    const int listed_at = test_support::find_line(lines, detail(2, "abcd"));
    EXPECT_EQ(listed_at >= 0, c.listed) << r.out;
    // The line naming the file is folded or not by the length of the path.
    int file_at = -1;
    for (std::size_t i = 0; i < lines.size() && file_at < 0; ++i) {
      if (lines[i].starts_with(" (Headers above are on file")) file_at = static_cast<int>(i);
    }
    EXPECT_EQ(file_at >= 0, c.listed) << r.out;
    EXPECT_EQ(test_support::unfolded(r.out).find(" (Headers above are on file '" + path + "'.)") != std::string::npos,
              c.listed)
        << r.out;
    if (c.listed) {
      EXPECT_GT(file_at, listed_at);
    }
    if (c.fate) {
      const int fate_at = test_support::find_line(lines, c.fate);
      EXPECT_GT(fate_at, file_at) << r.out;
    }
    EXPECT_EQ(std::filesystem::exists(path), c.file_remains);
    EXPECT_FALSE(fio::is_open(unit));
    EXPECT_EQ(krrun::krrcon(18), c.listed ? 'y' : 'n');
    EXPECT_EQ(termination::warning_count_of("general"), c.listed && !c.stops ? 1 : 0);

    if (!c.stops) {
      std::string final_status = blank70();
      const run_result m = run_captured([&] { krdphs("m", " ", " ", 0, final_status); });
      EXPECT_EQ(m.out.find("There have been duplicate headers") != std::string::npos, c.end_of_run_report);
      EXPECT_EQ(final_status.starts_with("W-Have been duplicate headers"), c.end_of_run_report);
    }
  }
}

// Positions count every header of the file, metadata headers included.
TEST_F(NewFilesTest, PositionsCountEveryHeader) {
  set_policy("d");
  const std::string path = dir.file("dup.bin");
  const std::int32_t unit = older_layout_file(path, {"XXWT", "ABCD", "abcd"});
  std::string st = blank70();
  const run_result r = run_captured([&] { clnw4bh4(unit, "keep", false, st); });
  ASSERT_TRUE(r.stopped);
  EXPECT_NE(r.out.find("E-Duplicate headers"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find(detail(3, "abcd")), std::string::npos) << r.out;
}

// Under "warn" the end-of-run report names the first file with duplicates.
TEST_F(NewFilesTest, EndOfRunReportNamesTheFirstFile) {
  set_policy("w");
  std::vector<std::string> paths;
  for (const char* name : {"first.bin", "second.bin"}) {
    paths.push_back(dir.file(name));
    const std::int32_t unit = older_layout_file(paths.back(), {"SETS", "sets", "Sets"});
    std::string st = blank70();
    const run_result r = run_captured([&] { clnw4bh4(unit, "KEEP", false, st); });
    EXPECT_FALSE(r.stopped);
    EXPECT_NE(r.out.find(detail(3, "Sets")), std::string::npos) << r.out;
    EXPECT_TRUE(std::filesystem::exists(paths.back()));
  }
  std::string final_status = blank70();
  const run_result m = run_captured([&] { krdphs("m", " ", " ", 0, final_status); });
  const std::vector<std::string> lines = lines_of(m.out);
  const int at = test_support::find_line(lines, " First such file is");
  ASSERT_GE(at, 0) << m.out;
  EXPECT_EQ(lines[static_cast<std::size_t>(at + 1)], " " + paths[0]);
  EXPECT_EQ(m.out.find(paths[1]), std::string::npos);
}

// Closing never lists anything for a deleted file, or for files with fewer
// than two headers or distinct headers.
TEST_F(NewFilesTest, QuietClosings) {
  struct Case {
    std::vector<std::string> names;
    const char* status;
    bool remains;
  };
  const Case cases[] = {
      {{"ABCD", "abcd"}, "delete", false},
      {{"ABCD", "abcd"}, "DELETE", false},
      {{}, "keep", true},
      {{"ABCD"}, "keep", true},
      {{"ABCD", "ABCE", "XXCR"}, "keep", true},
  };
  set_policy("d");
  int n = 0;
  for (const Case& c : cases) {
    const std::string path = dir.file("quiet" + std::to_string(++n) + ".bin");
    const std::int32_t unit = older_layout_file(path, c.names);
    std::string st = blank70();
    const run_result r = run_captured([&] { clnw4bh4(unit, c.status, false, st); });
    EXPECT_FALSE(r.stopped) << r.out;
    EXPECT_EQ(r.out, "") << c.status;
    EXPECT_EQ(st, blank70());
    EXPECT_EQ(std::filesystem::exists(path), c.remains);
    EXPECT_FALSE(fio::is_open(unit));
  }
  EXPECT_EQ(krrun::krrcon(18), 'n');
}

// A Header Array file is closed through its index; the unit's mark is cleared.
// The index keeps one header per name (letter case ignored), so a second
// header "abcd" never gets onto a Header Array file beside "ABCD".
TEST_F(NewFilesTest, ClnwhfClosesHeaderArrayFiles) {
  set_policy("d");
  const std::string kept = dir.file("kept.har");
  const std::int32_t unit = header_array_file(kept, {"ABCD", "SETS", "XXCR"});
  std::string st = blank70();
  const run_result r = run_captured([&] { clnwhf(unit, "keep", st); });
  EXPECT_FALSE(r.stopped);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(st, blank70());
  EXPECT_FALSE(fio::is_open(unit));
  bool marked = true;
  krbas1_procedures::getkrishafile(unit, marked, st);
  EXPECT_FALSE(marked);

  const std::int32_t reader = take_unit();
  har_test::open_har(reader, kept, false);
  EXPECT_TRUE(har_files::file_has_header(reader, "SETS"));
  har_test::close_har(reader);

  const std::string twice = dir.file("twice.har");
  const std::int32_t second = header_array_file(twice, {"ABCD"});
  const run_result again = run_captured([&] {
    std::string s = blank70();
    putcv(second, "abcd", "abcdef", 3, 2, 1, 2, 3, "again", s);
  });
  EXPECT_TRUE(again.stopped);

  const std::string thrown = dir.file("thrown.har");
  const std::int32_t third = header_array_file(thrown, {"ABCD"});
  std::string st3 = blank70();
  clnwhf(third, "delete", st3);
  EXPECT_FALSE(std::filesystem::exists(thrown));
}

TEST_F(NewFilesTest, ClnwhfRefusesAnUnmarkedUnit) {
  const std::string path = dir.file("plain.bin");
  const std::int32_t unit = older_layout_file(path, {"ABCD"});
  std::string st = blank70();
  const run_result r = run_captured([&] { clnwhf(unit, "keep", st); });
  EXPECT_TRUE(r.stopped);
  EXPECT_EQ(r.status, 4);
  EXPECT_NE(r.out.find("E-Expect IsHAFile to be true"), std::string::npos) << r.out;
}

// krtrhd copies a header with its long name and data to another file.
TEST_F(NewFilesTest, KrtrhdCopiesAHeader) {
  const std::string from = dir.file("from.har");
  const std::string to = dir.file("to.har");
  const std::int32_t in = header_array_file(from, {"ABCD", "EFGH"});
  har_test::close_har(in);
  har_test::open_har(in, from, false);
  const std::int32_t out = header_array_file(to, {"XXCR"});
  std::string st = blank70();
  krtrhd("EFGH", in, out, st);
  EXPECT_TRUE(har_files::file_has_header(out, "EFGH"));
  EXPECT_FALSE(har_files::file_has_header(out, "ABCD"));
  har_test::close_har(out);

  har_test::open_har(out, to, false);
  std::string strings(6, '.');
  std::string lname(20, '.');
  std::int32_t nsread = 0, chl = 0;
  getcvn(out, "EFGH", {strings.data(), strings.size()}, 3, 2, 1, nsread, chl, lname, st);
  EXPECT_EQ(nsread, 2);
  EXPECT_EQ(chl, 3);
  EXPECT_EQ(strings, "abcdef");
  EXPECT_EQ(lname, "some strings        ");
  EXPECT_EQ(st, blank70());
}

}  // namespace
