/*
 * Checks the routines that turn codewords into suffixes, swap suffixes and extensions, build full
 * path names and handle double quotes. Text has a fixed width: the size of a receiving string is
 * its capacity, and results are padded with blanks to that size, so expected values go through
 * pad. Many receiving texts start as # so that a place left unwritten shows up. A blank
 * 70-character status means success. A failure stops the run with status 1 for a user error or 4
 * for an internal one, and reset_run_state clears that before the next case.
 */
#include "startup/file_names.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>

#include "base/fixed_text.h"
#include "base/run_state.h"
#include "support/run_state_fixture.h"
#include "support/stop_capture.h"

namespace {

using fixed_text::pad;
using test_support::run_captured;

const std::string blank70(70, ' ');

class FileNames : public test_support::reset_before_each {
 protected:
  // A new fixture object is built for each test, so errmes starts blank every time. Within a test
  // it is shared, so one check at the end covers the calls that used it before.
  std::string errmes = blank70;
};

// ---- Codeword table ------------------------------------------------------------

struct suffix_case {
  const char* codeword;
  const char* suffix;
};

// The table as the file kinds of the program use it, in table order.
const suffix_case suffix_table[] = {
    {"sln", ".sl4"}, {"eq", ".eq4"},  {"env", ".en4"}, {"lu", ".lu4"},  {"rhs", ".rh4"},
    {"lhs", ".lh4"}, {"sbt", ".sbt"}, {"stp", ".st4"}, {"smd", ".d4t"}, {"vuskel_print", ".pi5"},
    {"for", ".for"}, {"cdc", ".qbc"}, {"cds", ".qb7"}, {"csw", ".qb8"}, {"cmw", ".qbm"},
    {"axs", ".axs"}, {"axt", ".axt"}, {"mvs", ".mvs"}, {"mvt", ".mvt"}, {"exs", ".exs"},
    {"log", ".log"}, {"qvt", ".qvt"}, {"inf", ".inf"}, {"rec", ".qbr"}, {"inr", ".qb0"},
    {"qbl", ".qbt"}, {"elt", ".qbe"}, {"cve", ".qb5"}, {"cnw", ".qb3"}, {"bcv", ".bcv"},
    {"cwk", ".cwk"}, {"swk", ".swk"}, {"pwk", ".pwk"}, {"ewk", ".ewk"}, {"uwk", ".uwk"},
    {"dwk", ".dwk"}, {"iwk", ".iwk"}, {"xac", ".xac"}, {"ud3", ".ud3"}, {"ud4", ".ud4"},
    {"ud5", ".ud5"}, {"ud6", ".ud6"}, {"ud7", ".ud7"}, {"ud8", ".ud8"}, {"ud9", ".ud9"},
    {"inx", ".inx"},
};

TEST_F(FileNames, EveryCodewordGivesItsSuffix) {
  ASSERT_EQ(std::size(suffix_table), static_cast<std::size_t>(file_names::codeword_rows));
  for (const auto& c : suffix_table) {
    // Trailing blanks of the codeword do not matter; the receiving text is padded.
    for (const std::string& code : {std::string(c.codeword), pad(c.codeword, 20)}) {
      // Eight # signs go in, and .sl4 with four blanks comes out: krsuf must fill the whole text,
      // not just the four characters of the suffix.
      std::string suffix(8, '#');
      std::int32_t lsuf = -1;
      krsuf(code, suffix, lsuf, errmes);
      EXPECT_EQ(suffix, pad(c.suffix, 8)) << c.codeword;
      EXPECT_EQ(lsuf, 4) << c.codeword;
    }
  }
  EXPECT_EQ(errmes, blank70);
}

TEST_F(FileNames, SuffixLeadsBackToOneCodeword) {
  // Codewords and suffixes are each unique, so a suffix names one kind of file.
  std::set<std::string_view> codewords;
  std::set<std::string_view> suffixes;
  for (int row = 1; row <= file_names::codeword_rows; ++row) {
    const auto r = file_names::codeword_table_row(row);
    // Table rows count from 1 and the array from 0, so row 1 is compared with suffix_table[0]. The
    // order of suffix_table therefore matters.
    EXPECT_EQ(r.codeword, suffix_table[row - 1].codeword) << row;
    EXPECT_EQ(r.suffix, suffix_table[row - 1].suffix) << row;
    codewords.insert(r.codeword);
    suffixes.insert(r.suffix);
  }
  EXPECT_EQ(codewords.size(), 46u);
  EXPECT_EQ(suffixes.size(), 46u);
  // The seven updated-data names built from one stem need equal suffix lengths.
  for (const char* code : {"ud3", "ud4", "ud5", "ud6", "ud7", "ud8", "ud9"}) {
    std::string suffix(4, ' ');
    std::int32_t lsuf = 0;
    krsuf(code, suffix, lsuf, errmes);
    EXPECT_EQ(lsuf, 4) << code;
  }
}

TEST_F(FileNames, SuffixCutToShortText) {
  std::string three(3, ' ');
  std::int32_t lsuf = 0;
  krsuf("sln", three, lsuf, errmes);
  EXPECT_EQ(three, ".sl");
  // lsuf gives the full length of 4 although three characters were stored, so a caller can detect
  // the cut by comparing it with the size of its text.
  EXPECT_EQ(lsuf, 4);
}

TEST_F(FileNames, UnknownCodewordIsAUserError) {
  // Codewords must match exactly: upper case, a leading blank, a suffix without its dot and an
  // empty text all fail, whereas trailing blanks are accepted.
  for (const char* code : {"SLN", " sln", "sl4", ""}) {
    reset_run_state();
    std::string suffix(4, '#');
    std::int32_t lsuf = 0;
    std::string status = blank70;
    const auto r = run_captured([&] { krsuf(code, suffix, lsuf, status); });
    EXPECT_TRUE(r.stopped) << code;
    EXPECT_EQ(r.status, 1) << code;
    EXPECT_EQ(status, pad("E-Unknown codeword: " + std::string(code), 70)) << code;
    // lsuf is set to 4 even for an unknown codeword, so it is no sign of success.
    EXPECT_EQ(lsuf, 4);
    EXPECT_NE(r.out.find("KRSUF"), std::string::npos) << r.out;
  }
}

// ---- Changing suffixes ------------------------------------------------------------

TEST_F(FileNames, ChangeSuffix) {
  std::string out(512, '#');
  krchsf(pad("run.sl4", 512), ".sl4", ".slc", out);
  EXPECT_EQ(out, pad("run.slc", 512));
  // The new suffix comes in its full length; a name equal to the suffix leaves only it.
  krchsf("run.sl4", pad(".sl4", 10), ".ud3", out);
  EXPECT_EQ(out, pad("run.ud3", 512));
  krchsf(".sl4", ".sl4", ".bcv", out);
  EXPECT_EQ(out, pad(".bcv", 512));
}

TEST_F(FileNames, ChangeSuffixRefusesAnotherSuffix) {
  for (const char* name : {"run.sl4", "a", "sl4"}) {
    reset_run_state();
    std::string out(20, '#');
    const auto r = run_captured([&] { krchsf(name, ".eq4", ".slc", out); });
    EXPECT_TRUE(r.stopped) << name;
    EXPECT_EQ(r.status, 1) << name;
    EXPECT_NE(r.out.find("(E-OrigFileName does not end with OrigFileSuffix)"), std::string::npos) << r.out;
    // The ending is checked before anything is stored, so a refused call leaves the receiving text
    // as it was.
    EXPECT_EQ(out, std::string(20, '#'));
  }
}

// With a dot, the name is cut there: a.b.cmf keeps a.b and gains .log. Without one, the extension
// is added at the end.
TEST_F(FileNames, ChangeExtension) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"sim.sti", "sim.log"},
      {"sim", "sim.log"},
      {"a.b.cmf", "a.b.log"},
      // The last "." of the whole name counts, also in a directory part.
      {"C:\\my.dir\\sim", "C:\\my.log"},
      {"/my.dir/sim", "/my.log"},
  };
  for (const auto& c : cases) {
    std::string out(512, '#');
    krcfe(pad(c.in, 512), ".log", out, errmes);
    EXPECT_EQ(out, pad(c.out, 512)) << c.in;
  }
  EXPECT_EQ(errmes, blank70);
}

TEST_F(FileNames, ChangeExtensionNeedsRoom) {
  // The result sim.log needs 7 characters and there are 6. The routine stops instead of cutting
  // the name, unlike krsuf with a short text.
  std::string out(6, ' ');
  const auto r = run_captured([&] { krcfe("sim.sti", ".log", out, errmes); });
  EXPECT_TRUE(r.stopped);
  EXPECT_EQ(r.status, 4);  // internal program error
  EXPECT_EQ(errmes, pad("E-NEWFN not long enough", 70));
  // Exactly long enough is accepted.
  reset_run_state();
  std::string seven(7, ' ');
  std::string ok = blank70;
  krcfe("sim.sti", ".log", seven, ok);
  EXPECT_EQ(seven, "sim.log");
  EXPECT_EQ(ok, blank70);
}

TEST_F(FileNames, LastOccurrence) {
  // Positions count from 1, and 0 goes with not found. Matches may overlap, so aa in aaa is last
  // found at 2. Blanks at the end count as text: in x.y followed by two blanks, the last blank is
  // at 5.
  const struct {
    const char* text;
    const char* wanted;
    std::int32_t found;
    std::int32_t pos;
  } cases[] = {
      {"aaa", "aa", 1, 2}, {"a.b.c", ".", 1, 4}, {"abc", "x", 0, 0},
      {"", ".", 0, 0},     {"ab.", ".", 1, 3},   {"x.y  ", " ", 1, 5},
  };
  for (const auto& c : cases) {
    std::int32_t found = -1;
    std::int32_t pos = -1;
    krfplc(c.text, c.wanted, found, pos, errmes);
    EXPECT_EQ(found, c.found) << c.text;
    EXPECT_EQ(pos, c.pos) << c.text;
  }
}

// ---- Full path names ----------------------------------------------------------

struct path_case {
  const char* dir;
  const char* rel;
  const char* full;
};

// krflpn_for takes the system and the separator as arguments, so the Windows rules can be tested
// on another system. A relative name with a leading separator keeps just the drive of the
// directory, giving C:\x.har, and one with its own drive replaces the directory altogether. Either
// slash is understood after the two dots.
TEST_F(FileNames, FullPathNamesUnderWindows) {
  const path_case cases[] = {
      {"C:\\work", "sim.cmf", "C:\\work\\sim.cmf"},
      {"C:\\work\\", "sim.cmf", "C:\\work\\sim.cmf"},
      {"C:\\a\\b", ".\\x.har", "C:\\a\\b\\x.har"},
      {"C:\\a\\b", "..\\x.har", "C:\\a\\x.har"},
      {"C:\\a\\b", "../x.har", "C:\\a\\x.har"},
      {"C:\\a\\b", "\\x.har", "C:\\x.har"},
      {"C:\\a", "D:\\y.har", "D:\\y.har"},
      {"C:\\a", "b\\c\\d.txt", "C:\\a\\b\\c\\d.txt"},
  };
  for (const auto& c : cases) {
    std::string full(512, '#');
    file_names::krflpn_for("windows", '\\', pad(c.dir, 512), pad(c.rel, 512), full, errmes);
    EXPECT_EQ(full, pad(c.full, 512)) << c.dir << " + " << c.rel;
  }
  EXPECT_EQ(errmes, blank70);
}

// Each leading ../ takes one level off the directory: /a/b/c with ../../x.har goes to /a/b, then
// to /a, giving /a/x.har. A relative directory such as work is used as it stands, with no current
// directory put before it.
TEST_F(FileNames, FullPathNamesOnThisSystem) {
  const path_case cases[] = {
      {"/work", "sim.cmf", "/work/sim.cmf"},
      {"/work/", "sim.cmf", "/work/sim.cmf"},
      {"/work//", "sim.cmf", "/work/sim.cmf"},
      {"/a/b", "./x.har", "/a/b/x.har"},
      {"/a/b", "../x.har", "/a/x.har"},
      {"/a/b/c", "../../x.har", "/a/x.har"},
      {"/a/b", "/x.har", "/x.har"},
      {"/a", "b/c/d.txt", "/a/b/c/d.txt"},
      {"work", "sim.cmf", "work/sim.cmf"},
      // The root directory and going up to it.
      {"/", "x.har", "/x.har"},
      {"/a", "../x.har", "/x.har"},
      {"/", "b/x.har", "/b/x.har"},
      // No directory: the relative name stands as it is.
      {"", "sim.cmf", "sim.cmf"},
      {"    ", "sim.cmf", "sim.cmf"},
      // A backslash is an ordinary character here.
      {"/a", "b\\c", "/a/b\\c"},
  };
  for (const auto& c : cases) {
    std::string full(512, '#');
    krflpn(pad(c.dir, 512), pad(c.rel, 512), full, errmes);
    EXPECT_EQ(full, pad(c.full, 512)) << c.dir << " + " << c.rel;
    std::string same(512, '#');
    // krflfn gets the same names without padding and must agree, so trailing blanks in the inputs
    // carry no meaning.
    krflfn(c.dir, c.rel, same, errmes);
    EXPECT_EQ(same, full) << c.dir << " + " << c.rel;
  }
  EXPECT_EQ(errmes, blank70);
}

// Going up needs a separator in the directory to cut at, and neither C: nor a has one. A leading
// dot must belong to a step such as ./ or ../, so a plain name like .x is refused too.
TEST_F(FileNames, IllegalCombinationsStop) {
  const struct {
    const char* os;
    char sep;
    const char* dir;
    const char* rel;
    const char* status;
  } cases[] = {
      {"windows", '\\', "C:", "..\\x", "E-Expect \\ in DirectoryName here"},
      {"windows", '\\', "C:\\a", ".x", "E-Unexpected RelativeName starting with ."},
      {"unix", '/', "a", "../x", "E-Expect / in DirectoryName here"},
      {"unix", '/', "/a", ".x", "E-Unexpected RelativeName starting with ."},
  };
  for (const auto& c : cases) {
    reset_run_state();
    std::string full(512, '#');
    std::string status = blank70;
    const auto r =
        run_captured([&] { file_names::krflpn_for(c.os, c.sep, c.dir, c.rel, full, status); });
    EXPECT_TRUE(r.stopped) << c.dir << " + " << c.rel;
    EXPECT_EQ(r.status, 4);
    EXPECT_EQ(status, pad(c.status, 70));
    EXPECT_NE(r.out.find("Making full path name. Illegal combination:"), std::string::npos) << r.out;
    const std::string named = std::string("DirectoryName=\"") + c.dir + "\", ";
    EXPECT_NE(r.out.find(named), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(std::string("RelativeName=\"") + c.rel + "\""), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("KRFLPN"), std::string::npos);
  }
}

TEST_F(FileNames, UnknownOperatingSystemStops) {
  std::string full(512, ' ');
  const auto r = run_captured([&] { file_names::krflpn_for("vms", '/', "/a", "x", full, errmes); });
  EXPECT_TRUE(r.stopped);
  EXPECT_EQ(r.status, 4);
  EXPECT_EQ(errmes, pad("E-Unexpected operating system: vms    ", 70));
}

TEST_F(FileNames, OutputNameLength) {
  // "/" + 500 characters + "/" + 11 characters: 513 in all.
  const std::string dir = "/" + std::string(500, 'd');
  const std::string rel = std::string(11, 'r');
  std::string full(512, '#');
  const auto r = run_captured([&] { krflpn(dir, rel, full, errmes); });
  EXPECT_TRUE(r.stopped);
  EXPECT_EQ(r.status, 1);  // user error
  EXPECT_EQ(errmes, pad("E-Output name too long", 70));
  EXPECT_NE(r.out.find("Length 513 of output name is larger than the allowed maximum of 512."),
            std::string::npos)
      << r.out;
  // An overlong name leaves the receiving text blank and not cut off, so a shortened path cannot
  // be mistaken for the full one.
  EXPECT_EQ(full, std::string(512, ' '));

  // 512 characters fit; a longer receiving text raises the maximum.
  reset_run_state();
  std::string ok = blank70;
  krflpn(dir, std::string(10, 'r'), full, ok);
  EXPECT_EQ(full, dir + "/" + std::string(10, 'r'));
  std::string wide(600, '#');
  krflpn(dir, rel, wide, ok);
  EXPECT_EQ(wide, pad(dir + "/" + rel, 600));
  EXPECT_EQ(ok, blank70);

  // A directory part that alone outgrows the maximum.
  reset_run_state();
  std::string status = blank70;
  // The whole name would have 524 characters, but the message says 522: 501 for dir, 1 for the
  // separator and 20 for the first part. The length is checked while the parts are being joined,
  // before x is reached.
  const auto deep = run_captured([&] { krflpn(dir, std::string(20, 's') + "/x", full, status); });
  EXPECT_TRUE(deep.stopped);
  EXPECT_NE(deep.out.find("Length 522 of output name"), std::string::npos) << deep.out;
}

// What follows the last / is kept, so a name ending in / gives blanks. The backslash does not
// separate here, so the Windows name comes back whole.
TEST_F(FileNames, ShortName) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {{"/a/run.sl4", "run.sl4"}, {"run.sl4", "run.sl4"}, {"a/b/", ""}, {"C:\\a\\run.sl4", "C:\\a\\run.sl4"}};
  for (const auto& c : cases) {
    std::string out(40, '#');
    krshfn(pad(c.in, 512), out, errmes);
    EXPECT_EQ(out, pad(c.out, 40)) << c.in;
  }
}

// ---- Double quotes ------------------------------------------------------------

TEST_F(FileNames, AddQuotes) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {{"my file.har", "\"my file.har\""}, {"\"x.har\"", "\"x.har\""}, {"", "\" \""},
               {"   ", "\" \""},                   {"\"", "\""},                {"\"a", "\"\"a\""}};
  for (const auto& c : cases) {
    std::string out(512, '#');
    kradqn(pad(c.in, 512), out, errmes);
    EXPECT_EQ(out, pad(c.out, 512)) << c.in;
  }
  EXPECT_EQ(errmes, blank70);
}

TEST_F(FileNames, AddQuotesNeedsRoom) {
  std::string out(4, ' ');
  const auto r = run_captured([&] { kradqn("abc", out, errmes); });
  EXPECT_TRUE(r.stopped);
  EXPECT_EQ(r.status, 4);
  EXPECT_EQ(errmes, pad("E-OutputString too short", 70));
}

TEST_F(FileNames, RemoveQuotes) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"\"my file.har\"", "my file.har"},
      {"\"\"", "\"\""},                    // two adjacent quotes
      {"\"a\" b", "\"a\" b"},              // text after the closing quote
      {"abc", "abc"},                      // no leading quote
      {"\"abc", "\"abc"},                  // no closing quote
      {" \"abc\"", " \"abc\""},            // the quote must come first
  };
  for (const auto& c : cases) {
    std::string s = pad(c.in, 30);
    kromq(s, errmes);
    EXPECT_EQ(s, pad(c.out, 30)) << c.in;
  }
  EXPECT_EQ(errmes, blank70);

  std::string huge(1025, 'x');
  // This text has no quotes to remove, so its length alone is enough to make the call stop.
  const auto r = run_captured([&] { kromq(huge, errmes); });
  EXPECT_TRUE(r.stopped);
  EXPECT_EQ(errmes, pad("E-NEWSTR not long enough", 70));
}

TEST_F(FileNames, RemoveQuotesAndSuffix) {
  const struct {
    const char* in;
    const char* suffix;
    const char* out;
  } cases[] = {
      {"\"run.SL4\"", ".sl4", "run"},
      {"run.sl4", ".SL4  ", "run"},
      {".sl4", ".sl4", ".sl4"},  // no longer than the suffix: stays
      {"run.har", ".sl4", "run.har"},
      {"x", ".sl4", "x"},
  };
  // The quotes go first, then the suffix, which is compared without regard to letter case or
  // trailing blanks: the first case becomes run.SL4 and then run.
  for (const auto& c : cases) {
    std::string s = pad(c.in, 512);
    kromsf(s, c.suffix, errmes);
    EXPECT_EQ(s, pad(c.out, 512)) << c.in;
  }
  EXPECT_EQ(errmes, blank70);
}

// ---- Small helpers ------------------------------------------------------------

TEST_F(FileNames, ReplaceCharacters) {
  std::string s = pad("sim ms 1", 12);
  krrcst(s, " ", "@", errmes);
  EXPECT_EQ(s, pad("sim@ms@1", 12));  // trailing blanks stay
  // The lengths 3 and 1 are given outright because a zero byte would otherwise end the text, and
  // the string would hold just the a.
  std::string n = std::string("a\0b", 3) + "  ";
  krrcst(n, std::string_view("\0", 1), " ", errmes);
  EXPECT_EQ(n, "a b  ");
  EXPECT_EQ(errmes, blank70);

  for (const auto& [in, out] : {std::pair{"ab", "@"}, std::pair{" ", ""}}) {
    reset_run_state();
    std::string status = blank70;
    const auto r = run_captured([&] { krrcst(s, in, out, status); });
    EXPECT_TRUE(r.stopped);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(status, pad("E-Expect InChar and OutChar to be single characters", 70));
  }
}

// Blank and empty text give 1, not 0, so for an empty text the result is larger than its real
// length and needs a check before it is used to cut. Leading blanks count, so the last text gives
// 4.
TEST_F(FileNames, TrimmedLength) {
  EXPECT_EQ(nlfnam(std::string(512, ' '), 512, errmes), 1);
  EXPECT_EQ(nlfnam("", 0, errmes), 1);
  EXPECT_EQ(nlfnam(pad(" a b", 512), 512, errmes), 4);
}

}  // namespace
