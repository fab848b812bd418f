// Module krmanref: loading the tables, the layout of a reference, the local
// HTML manual and the failures that stop the run.
#include "startup/krmanref.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "base/run_state.h"
#include "base/termination_types.h"
#include "manref/manref_table.h"
#include "support/stop_capture.h"

namespace {

namespace fs = std::filesystem;
using test_support::lines_of;
using test_support::run_captured;

// The four lines that follow every reference when no local manual was read.
const std::vector<std::string> not_found_lines = {
    "   The reference given above is for the version of KRMANUAL.HTM dated",
    "   17 December 2019. A local copy of KRMANUAL.HTM was not found. Download",
    "   the appropriate version at:",
    "     https://www.trov-models.org/koramel-manual-archive.",
};

struct built_in_row {
  std::string id, secno, title;
};

// The rows of the program's own table, as the table routines deliver them.
std::vector<built_in_row> builtin_rows() {
  std::int32_t n = 0;
  getnhelpid(&n);
  std::vector<char> id(2000 * 20), sec(2000 * 12), text(2000 * 70);
  setmanref_id(id.data(), &n, 20);
  setmanref_sectionno(sec.data(), &n, 12);
  setmanref_text(text.data(), &n, 70);
  std::vector<built_in_row> rows;
  for (std::int32_t i = 0; i < n; ++i) {
    rows.push_back({std::string(id.data() + i * 20, 20), std::string(sec.data() + i * 12, 12),
                    std::string(text.data() + i * 70, 70)});
  }
  return rows;
}

std::string trimmed(const std::string& s) {
  const auto n = s.find_last_not_of(' ');
  return n == std::string::npos ? std::string() : s.substr(0, n + 1);
}

// A fresh installation directory in KRDIR for every test (no manual in it
// unless a test writes one).
class Krmanref : public testing::Test {
 protected:
  void SetUp() override {
    reset_run_state();
    std::string templ = (fs::temp_directory_path() / "krmanrefXXXXXX").string();
    ASSERT_NE(::mkdtemp(templ.data()), nullptr);
    dir_ = templ;
    const char* old = std::getenv("KRDIR");
    if (old) old_krdir_ = old;
    ::setenv("KRDIR", dir_.c_str(), 1);
  }
  void TearDown() override {
    if (old_krdir_) {
      ::setenv("KRDIR", old_krdir_->c_str(), 1);
    } else {
      ::unsetenv("KRDIR");
    }
    reset_run_state();
    fs::remove_all(dir_);
  }

  std::string manual_name() const { return (fs::path(dir_) / "krmanual.htm").string(); }

  // Writes krmanual.htm with the given header line and rows (laid out in the
  // fixed columns of the file), then the closing lines (none: the file ends
  // after the rows).
  void write_manual(const std::string& header, const std::vector<built_in_row>& rows,
                    const std::string& closing = "EndHelpIDs -->\n</body></html>") {
    std::ofstream f(manual_name());
    f << "<html><body>\n<!-- help identifiers of this edition\nBeginHelpIDs\n" << header << "\n";
    for (const built_in_row& r : rows) f << fixed_text::pad(r.id, 20) << fixed_text::pad(r.secno, 12) << r.title << "\n";
    if (!closing.empty()) f << closing << "\n";
  }
  static std::string header(int count, int date) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%4d  %8d  20  12  70", count, date);
    return buf;
  }

  static test_support::run_result tt(const std::string& id) {
    return run_captured([&] {
      std::string st(70, ' ');
      krmanref::manreftt(id, "[See the manual.]", st);
    });
  }

  std::string dir_;
  std::optional<std::string> old_krdir_;
};

// ---- manreftt: the reference as written ---------------------------------------

struct tt_case {
  const char* id;
  std::vector<std::string> lines;  // as they reach the terminal (one leading blank)
};

TEST_F(Krmanref, ManrefttWritesTheReferenceAndTheNotFoundLines) {
  const tt_case cases[] = {
      {"krd3.7.3", {"   [See Section 32.3 of the KORAMEL Manual, \"Subintervals\".][TopicID:krd3.7.3]"}},
      {"krd3.7.5",
       {"   [See Section 32.5 of the KORAMEL Manual, \"Newton's method\".]", "    [TopicID:krd3.7.5]"}},
      {"krd3.14",
       {"   [See Chapter 39 of the KORAMEL Manual, \"Options of simulation programs\".]",
        "    [TopicID:krd3.14]"}},
      {"cmfparm",
       {"   [See Section 26.5 of the KORAMEL Manual, \"Command-line parameters in Command",
        "    files\".][TopicID:cmfparm]"}},
      {"krd1.2.13.2",
       {"   [See Section 5.12.2 of the KORAMEL Manual, \"Rows or columns without entries",
        "    in the Equations matrix (LHS singular)\".][TopicID:krd1.2.13.2]"}},
      {"krd3.5.8b",
       {"   [See Section 30.5 of the KORAMEL Manual, \"Shape of arrays: select",
        "    statements\".][TopicID:krd3.5.8b]"}},
      {"krd3.7.3   ", {"   [See Section 32.3 of the KORAMEL Manual, \"Subintervals\".][TopicID:krd3.7.3]"}},
  };
  for (const tt_case& c : cases) {
    const auto r = tt(c.id);
    ASSERT_FALSE(r.stopped) << c.id << "\n" << r.out;
    std::vector<std::string> expected = c.lines;
    expected.insert(expected.end(), not_found_lines.begin(), not_found_lines.end());
    EXPECT_EQ(lines_of(r.out), expected) << c.id;
  }
  // A caller that already holds an error in its status text gets the same reference.
  const auto again = run_captured([] {
    std::string st = "E-Problem found by the caller";
    krmanref::manreftt("krd3.7.3", "", st);
  });
  EXPECT_FALSE(again.stopped);
  EXPECT_EQ(lines_of(again.out).front(),
            "   [See Section 32.3 of the KORAMEL Manual, \"Subintervals\".][TopicID:krd3.7.3]");
}

TEST_F(Krmanref, AnUnknownIdentifierStopsTheRunAsAnInternalError) {
  for (const char* id : {"krd9.99.1", "KRD3.7.5", " krd3.7.5", "krd3.7.99", "krd3.14.2x"}) {
    const auto r = tt(id);
    EXPECT_TRUE(r.stopped) << id;
    EXPECT_EQ(r.status, 4) << id;
    EXPECT_NE(r.out.find(std::string("E-ManRef identifier not found:") + id), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("KRFindManRefID"), std::string::npos);
  }
}

TEST_F(Krmanref, LoadingFillsTheColumnsOnceAndLeavesTheRestNul) {
  std::string st(70, ' ');
  krmanref::krimanrefs(st);
  const auto& v = krmanref::vars();
  ASSERT_TRUE(v.krrefinitialised);
  EXPECT_EQ(v.nmanref, 1387);
  EXPECT_EQ(v.manref_creation_date, 20191217);
  EXPECT_EQ(v.mr_cd_pstring.trimmed(), "17 December 2019");
  EXPECT_EQ(v.len_mr_cd_pstring, 16);
  EXPECT_FALSE(v.havehtmmanrefs);
  EXPECT_NE(krmanref::entry(v.manref_text, 70, 1387)[0], '\0');
  EXPECT_EQ(krmanref::entry(v.manref_id, 20, 1388), std::string(20, '\0'));
  EXPECT_EQ(krmanref::entry(v.manref_text, 70, 2000), std::string(70, '\0'));
  std::int32_t row = 0;
  krmanref::krfindmanrefid("krd3.14", row, st);
  EXPECT_EQ(trimmed(std::string(krmanref::entry(v.manref_id, 20, row))), "krd3.14");
  std::int32_t row2 = 0;
  krmanref::krfindmanrefid("krd3.14.2", row2, st);
  EXPECT_NE(row, row2);
}

// ---- Checks of the built-in table, through substitute table routines ----------

struct fake_table {
  std::int32_t count = 3;
  std::int32_t date = 20191217;
  std::int32_t ids_filled = 3;
  std::int32_t secs_filled = 3;
  std::int32_t texts_filled = 3;
};
fake_table fake;

void fill(char* col, std::int32_t width, std::int32_t rows, char ch) {
  for (std::int32_t k = 0; k < rows * width; ++k) col[k] = k % width == 0 ? ch : ' ';
}
const krmanref::table_source fake_source{
    [](std::int32_t* n) { *n = fake.count; }, [](std::int32_t* d) { *d = fake.date; },
    [](char* c, const std::int32_t*, std::int32_t) { fill(c, 20, fake.ids_filled, 'a'); },
    [](char* c, const std::int32_t*, std::int32_t) { fill(c, 12, fake.secs_filled, '1'); },
    [](char* c, const std::int32_t*, std::int32_t) { fill(c, 70, fake.texts_filled, 'T'); }};

TEST_F(Krmanref, TheLoaderChecksCountDateAndTheLastRowOfEachColumn) {
  struct load_case {
    fake_table table;
    const char* failure;  // nullptr: the table passes
  };
  const load_case cases[] = {
      {{2000, 20191217, 2000, 2000, 2000}, nullptr},
      {{1, 20110101, 1, 1, 1}, nullptr},
      {{5, 21110101, 5, 5, 5}, nullptr},
      {{2001, 20191217, 2001, 2001, 2001}, "E-Bad NManRef value: 2001"},
      {{0, 20191217, 0, 0, 0}, "E-Bad NManRef value: 0"},
      {{5, 20110100, 5, 5, 5}, "E-Bad ManRef_Creation_Date value: 20110100"},
      {{5, 21110102, 5, 5, 5}, "E-Bad ManRef_Creation_Date value: 21110102"},
      {{5, 20191217, 4, 5, 5}, "E-ManRef_ID(5) is NULL"},
      {{5, 20191217, 5, 4, 5}, "E-ManRef_SectionNo(5) is NULL"},
      {{5, 20191217, 5, 5, 4}, "E-ManRef_Text(5) is NULL"},
  };
  for (const load_case& c : cases) {
    reset_run_state();
    fake = c.table;
    const auto r = run_captured([] {
      std::string st(70, ' ');
      krmanref::krimanrefs(st, fake_source);
    });
    if (c.failure == nullptr) {
      EXPECT_FALSE(r.stopped) << r.out;
      EXPECT_TRUE(krmanref::vars().krrefinitialised);
    } else {
      EXPECT_TRUE(r.stopped) << c.failure;
      EXPECT_EQ(r.status, 4);
      EXPECT_NE(r.out.find(c.failure), std::string::npos) << r.out;
      EXPECT_NE(r.out.find("KRIKRMANREFS"), std::string::npos);
      EXPECT_FALSE(krmanref::vars().krrefinitialised);
    }
  }
}

TEST_F(Krmanref, DateTexts) {
  struct date_case {
    std::int32_t date;
    const char* text;  // or the failure
    bool ok;
  };
  const date_case cases[] = {
      {20191217, "17 December 2019", true},
      {20110101, "01 January 2011", true},
      {20200930, "30 September 2020", true},
      {20200299, "99 February 2020", true},  // the day is not checked
      {2019121, "E-DateInt must be exactly 8 digits", false},
      {201912170, "E-DateInt must be exactly 8 digits", false},
      {20191317, "E-Month identifier must be one of 01,...,12", false},
      {20190017, "E-Month identifier must be one of 01,...,12", false},
  };
  for (const date_case& c : cases) {
    fixed_text::text<17> text;
    std::int32_t len = 0;
    const auto r = run_captured([&] {
      std::string st(70, ' ');
      krmanref::krmrcdps(c.date, text, len, st);
    });
    if (c.ok) {
      EXPECT_FALSE(r.stopped);
      EXPECT_EQ(text.trimmed(), c.text);
      EXPECT_EQ(len, static_cast<std::int32_t>(std::string_view(c.text).size()));
    } else {
      EXPECT_TRUE(r.stopped) << c.date;
      EXPECT_NE(r.out.find(c.text), std::string::npos) << r.out;
      EXPECT_NE(r.out.find("KRMRCDPS"), std::string::npos);
    }
  }
}

// ---- Layout -------------------------------------------------------------------

struct layout_result {
  std::string line1, line2;
  std::int32_t len1 = 0, len2 = 0;
  bool two = false;
};

layout_result lay(const std::string& id, const std::string& secno, const std::string& title, std::int32_t m,
                  std::int32_t h1 = 2, std::int32_t h2 = 3) {
  layout_result r;
  std::string b1(99, '#'), b2(99, '#'), st(70, ' ');
  krmanref::krfmtmrtts(id, secno, title, m, h1, b1, r.len1, h2, b2, r.len2, r.two, st);
  r.line1 = trimmed(b1);
  r.line2 = trimmed(b2);
  return r;
}

TEST_F(Krmanref, LayoutKeepsAReferenceOfExactlyTheMaximumOnOneLine) {
  // Head "  [See Section 1.2 of the KORAMEL Manual, \"" is 43 characters and
  // the tag "[TopicID:abcd]" 14, so a title of 19 fills 79 columns.
  const auto fits = lay("abcd", "1.2", "abcdefghij abcdefgh", 79);
  EXPECT_EQ(fits.line1, "  [See Section 1.2 of the KORAMEL Manual, \"abcdefghij abcdefgh\".][TopicID:abcd]");
  EXPECT_EQ(fits.len1, 79);
  EXPECT_FALSE(fits.two);
  EXPECT_EQ(fits.line2, "");
  EXPECT_EQ(fits.len2, 1);

  const auto over = lay("abcd", "1.2", "abcdefghij abcdefghi", 79);
  EXPECT_EQ(over.line1, "  [See Section 1.2 of the KORAMEL Manual, \"abcdefghij abcdefghi\".]");
  EXPECT_EQ(over.line2, "   [TopicID:abcd]");
  EXPECT_TRUE(over.two);
  EXPECT_EQ(over.len2, 17);

  // A request of 0 means 79; a number without a point is a chapter.
  EXPECT_EQ(lay("abcd", "1.2", "abcdefghij abcdefgh", 0).line1, fits.line1);
  EXPECT_EQ(lay("x1", "12", "T", 79, 0).line1, "[See Chapter 12 of the KORAMEL Manual, \"T\".][TopicID:x1]");
}

TEST_F(Krmanref, LayoutSplitsLongTitles) {
  const std::string head43 = "  [See Section 1.2 of the KORAMEL Manual, \"";
  // Broken at the last blank that fits, the tag after the rest of the title.
  const auto at_blank = lay("abcd", "1.2", "aaaa bbbb cccc dddd eeee ffff gggg hhhh iiii", 79);
  EXPECT_EQ(at_blank.line1, head43 + "aaaa bbbb cccc dddd eeee ffff gggg");
  EXPECT_EQ(at_blank.line2, "   hhhh iiii\".][TopicID:abcd]");

  // No blank at all: the title moves whole to line 2, line 1 ends "Manual,".
  const std::string x40(40, 'x');
  const auto no_blank = lay("abcd", "1.2", x40, 79);
  EXPECT_EQ(no_blank.line1, "  [See Section 1.2 of the KORAMEL Manual,");
  EXPECT_EQ(no_blank.line2, "   \"" + x40 + "\".][TopicID:abcd]");

  // The rest after the blank is too long with the tag, but cutting mid-word
  // at the end of line 1 leaves room: line 1 is then exactly 79 long.
  const std::string b68(68, 'b');
  const auto mid_word = lay("abcd", "1.2", "a " + b68, 79);
  EXPECT_EQ(mid_word.line1, head43 + "a " + std::string(34, 'b'));
  EXPECT_EQ(mid_word.len1, 79);
  EXPECT_EQ(mid_word.line2, "   " + std::string(34, 'b') + "\".][TopicID:abcd]");

  // Too long even for line 2: it ends at column M-1 with three points.
  const std::string c60(60, 'c');
  const auto cut = lay("abcd", "1", "ab " + c60, 48, 0, 3);
  EXPECT_EQ(cut.line1, "[See Chapter 1 of the KORAMEL Manual, \"ab");
  EXPECT_EQ(cut.line2, "   " + std::string(38, 'c') + "...\".]");
  EXPECT_EQ(cut.len2, 47);

  // Without a blank and too long for line 2 as well.
  const auto cut0 = lay("abcd", "1", std::string(60, 'z'), 48, 0, 3);
  EXPECT_EQ(cut0.line1, "[See Chapter 1 of the KORAMEL Manual,");
  EXPECT_EQ(cut0.line2, "   \"" + std::string(37, 'z') + "...\".]");
}

TEST_F(Krmanref, LayoutRefusesBadLengthsAndBuffers) {
  for (std::int32_t m : {47, 80, -1}) {
    const auto r = run_captured([m] { lay("abcd", "1.2", "T", m); });
    EXPECT_TRUE(r.stopped) << m;
    EXPECT_EQ(r.status, 4);
    EXPECT_NE(r.out.find("KRFMTMRTTS: ReqMaxLL=" + std::to_string(m)), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("E-ReqMaxLL out of allowed range"), std::string::npos);
  }
  const auto small = run_captured([] {
    std::string b1(60, ' '), b2(99, ' '), st(70, ' ');
    std::int32_t l1 = 0, l2 = 0;
    bool two = false;
    krmanref::krfmtmrtts("abcd", "1.2", "T", 61, 2, b1, l1, 3, b2, l2, two, st);
  });
  EXPECT_TRUE(small.stopped);
  EXPECT_NE(small.out.find("E-length of ManRefMess1/2 too small"), std::string::npos);
  // A head longer than the line cannot be laid out.
  const auto head = run_captured([] { lay("abcd", "12.12.12.12", "T", 48, 21, 3); });
  EXPECT_TRUE(head.stopped);
  EXPECT_NE(head.out.find("E-lenManReffMess1/2 too big, something went wrong"), std::string::npos);
}

TEST_F(Krmanref, Manrefr2lFormatsIntoTheCallersLinesWithoutExtraLines) {
  std::string l1(79, ' '), l2(79, ' '), st(70, ' ');
  std::int32_t n1 = 0, n2 = 0;
  const auto r = run_captured([&] { krmanref::manrefr2l("krd1.5.3", "[old]", 67, 11, l1, n1, 12, l2, n2, st); });
  ASSERT_FALSE(r.stopped);
  EXPECT_EQ(r.out, "");  // nothing written, not even the extra lines
  EXPECT_EQ(trimmed(l1), "           [See Section 8.4 of the KORAMEL Manual, \"Saving and");
  EXPECT_EQ(trimmed(l2), "            reusing inputs\".][TopicID:krd1.5.3]");
  EXPECT_EQ(n1, static_cast<std::int32_t>(trimmed(l1).size()));
  EXPECT_EQ(n2, static_cast<std::int32_t>(trimmed(l2).size()));
  EXPECT_LE(n1, 67);
  EXPECT_LE(n2, 67);
}

// ---- The local HTML manual ------------------------------------------------------

TEST_F(Krmanref, ALocalManualOfTheSameDateGivesItsOwnRowsWithoutExtraLines) {
  std::vector<built_in_row> rows = builtin_rows();
  for (built_in_row& r : rows) {
    if (trimmed(r.id) == "krd3.7.3") {
      r.secno = "7.3";
      r.title = "Subintervals (local edition)";
    }
  }
  write_manual(header(static_cast<int>(rows.size()), 20191217), rows);
  const auto r = tt("krd3.7.3");
  ASSERT_FALSE(r.stopped) << r.out;
  const std::vector<std::string> expected = {
      "   [See Section 7.3 of the KORAMEL Manual, \"Subintervals (local edition)\".]", "    [TopicID:krd3.7.3]"};
  EXPECT_EQ(lines_of(r.out), expected);
  EXPECT_TRUE(krmanref::vars().havehtmmanrefs);
  EXPECT_EQ(krmanref::vars().htm_mr_cd_pstring.trimmed(), "17 December 2019");
  EXPECT_EQ(krmanref::vars().htm_manref_text_fwidth, 70);

  // The file is read once per run: later references keep using its table.
  fs::remove(manual_name());
  EXPECT_EQ(lines_of(tt("krd3.7.3").out).size(), 2u);
}

TEST_F(Krmanref, TheBuiltInDefaultDirectoryIsTheSecondPlaceLookedIn) {
  // The installation directory (KRDIR) holds no manual; "C:\KR", relative to
  // the current directory on this system, does.
  const fs::path cwd = fs::current_path();
  fs::current_path(dir_);
  fs::create_directory("C:\\KR");
  {
    std::ofstream f("C:\\KR/krmanual.htm");
    f << "BeginHelpIDs\n" << header(1, 20191217) << "\n"
      << fixed_text::pad("krd1.0", 20) << fixed_text::pad("1", 12) << "Introduction\nEndHelpIDs\n";
  }
  ::setenv("KRDIR", (fs::path(dir_) / "empty").c_str(), 1);
  const auto r = tt("krd1.0");
  fs::current_path(cwd);
  EXPECT_EQ(std::string(krmanref::vars().fullnamekrhtmmanfile.trimmed()), "C:\\KR/krmanual.htm");
  EXPECT_TRUE(krmanref::vars().havehtmmanrefs);
  EXPECT_EQ(lines_of(r.out),
            std::vector<std::string>{"   [See Chapter 1 of the KORAMEL Manual, \"Introduction\".][TopicID:krd1.0]"});
}

TEST_F(Krmanref, ALocalManualOfTheSameDateButFewerRowsFallsBackToTheBuiltInRow) {
  std::vector<built_in_row> rows = builtin_rows();
  rows.resize(5);
  write_manual(header(5, 20191217), rows);
  auto r = tt("krd3.7.3");  // far beyond row 5
  ASSERT_FALSE(r.stopped) << r.out;
  EXPECT_EQ(lines_of(r.out),
            std::vector<std::string>{"   [See Section 32.3 of the KORAMEL Manual, \"Subintervals\".][TopicID:krd3.7.3]"});

  // An empty table of the same date is valid too.
  reset_run_state();
  write_manual(header(0, 20191217), {});  // directly followed by the closing line
  r = tt("krd3.7.3");
  EXPECT_TRUE(krmanref::vars().havehtmmanrefs);
  EXPECT_EQ(lines_of(r.out).size(), 1u) << r.out;
}

TEST_F(Krmanref, ALocalManualOfAnotherDateIsComparedByTitle) {
  const std::string full = manual_name();
  write_manual(header(3, 20200101),
               {{"krd3.7.3", "7.7", "SUBINTERVALS"},
                {"krd3.7.5", "7.5", "Newton's method in the 2020 edition"},
                {"krd1.0", "1", "Introduction"}});
  // Same title apart from letter case: the local section number, the built-in title.
  auto r = tt("krd3.7.3");
  EXPECT_EQ(lines_of(r.out),
            std::vector<std::string>{"   [See Section 7.7 of the KORAMEL Manual, \"Subintervals\".][TopicID:krd3.7.3]"});
  // Another title: the built-in row and the lines that name both dates.
  r = tt("krd3.7.5");
  EXPECT_EQ(lines_of(r.out), (std::vector<std::string>{
                                 "   [See Section 32.5 of the KORAMEL Manual, \"Newton's method\".]",
                                 "    [TopicID:krd3.7.5]",
                                 "   The reference given above is for the version of KRMANUAL.HTM dated",
                                 "   17 December 2019. The local file",
                                 "     " + full,
                                 "   is dated 01 January 2020 and may be significantly different at the",
                                 "   given reference. Download the appropriate version at:",
                                 "     https://www.trov-models.org/koramel-manual-archive.",
                             }));
  // Not in the local table at all.
  r = tt("krd3.14.4");
  const auto lines = lines_of(r.out);
  ASSERT_EQ(lines.size(), 8u) << r.out;
  EXPECT_EQ(lines[5], "   is dated 01 January 2020 and does not contain the reference given above.");
  EXPECT_EQ(lines[6], "   Download the appropriate version at:");
}

TEST_F(Krmanref, ACorruptLocalManualWarnsOnceAndIsThenIgnored) {
  const std::vector<built_in_row> rows = {{"krd3.7.3", "7.3", "Subintervals"}};
  struct corrupt_case {
    std::string header;
    std::vector<built_in_row> rows;
    std::string closing;
  };
  const corrupt_case cases[] = {
      {header(1, 20191217), rows, "-->\n</body></html>"},            // no EndHelpIDs line
      {header(2001, 20191217), {}, "EndHelpIDs"},                    // more rows than a table holds
      {header(1, 20191217), {{"krd3.7.3", "7.3", ""}}, "EndHelpIDs"},  // a row of 32 characters or fewer
      {"   x  20191217  20  12  70", rows, "EndHelpIDs"},             // not a header line
  };
  for (const corrupt_case& c : cases) {
    reset_run_state();
    write_manual(c.header, c.rows, c.closing);
    const auto r = run_captured([] {
      std::string st(70, ' ');
      krmanref::manreftt("krd3.7.3", "", st);
      krmanref::manreftt("krd3.7.3", "", st);
    });
    ASSERT_FALSE(r.stopped) << c.header << r.out;
    const auto lines = lines_of(r.out);
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[0], " ");
    EXPECT_EQ(lines[1], "  %%WARNING. Corrupt KRMANUAL.HTM file. An error occurred reading");
    EXPECT_EQ(lines[2], "     " + manual_name() + ".  To fix this please re-install the manual using the " +
                            "krmanual.exe install");
    int warnings = 0;
    for (const std::string& l : lines) warnings += l.find("%%WARNING. Corrupt") != std::string::npos;
    EXPECT_EQ(warnings, 1);
    // Both references carry the lines of a run without a local manual.
    int not_found = 0;
    for (const std::string& l : lines) not_found += l == not_found_lines[1];
    EXPECT_EQ(not_found, 2);
    EXPECT_FALSE(krmanref::vars().havehtmmanrefs);
  }
}

TEST_F(Krmanref, ThePrematureEndOfTheManualStopsTheRunUnlessAContextReturns) {
  write_manual(header(3, 20191217), {{"krd3.7.3", "7.3", "Subintervals"}}, "");
  auto r = tt("krd3.7.3");
  EXPECT_TRUE(r.stopped);
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.out.find("end of file reached"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("KRReadHTMManRefs"), std::string::npos);

  // Under a context that lets the stop return, the file counts as corrupt.
  reset_run_state();
  termination_types::error_context analysis(termination_types::context::closure_analysis);
  r = tt("krd3.7.3");
  EXPECT_FALSE(r.stopped) << r.out;
  EXPECT_NE(r.out.find("%%WARNING. Corrupt KRMANUAL.HTM file"), std::string::npos);
  EXPECT_NE(r.out.find(not_found_lines[1]), std::string::npos);
}

}  // namespace
