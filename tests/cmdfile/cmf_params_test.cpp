/*
 * Checks how a Command file is loaded when placeholders <p0> to <p9> are replaced by values from
 * the command line. Tests put the values, and where wanted the name of a new Command file, into
 * the run's global variables; load then writes a file and runs qgrwcmf on it with any stop
 * captured. The results are the stored lines, the messages, the status in errmes and, if one was
 * asked for, the new file on disk. Cases in a loop reset the run state and start the unit pool
 * again before they set anything.
 */
#include "cmdfile/cmf_params.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "fileio/fio.h"
#include "support/file_fixtures.h"
#include "support/stop_capture.h"
#include "support/unit_pool_fixture.h"
#include "tables/krcm.h"
#include "tables/qgbas1.h"

namespace {

using test_support::run_captured;

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }
std::string trim(std::string_view s) { return std::string(fixed_text::trim_right(s)); }

class CmfParamsTest : public test_support::unit_pool_fixture {
 protected:
  // Parameters given on the command line, by number.
  void give(const std::map<int, std::string>& params) {
    // Flag, text and length describe one parameter together, so all three are set. An empty value
    // has its flag on and length 0.
    auto& v = qgbas1::vars();
    for (const auto& [k, value] : params) {
      v.cmfparamset[static_cast<std::size_t>(k)] = true;
      v.cmfparam[static_cast<std::size_t>(k)] = value;
      v.lencmfparam[static_cast<std::size_t>(k)] = static_cast<std::int32_t>(value.size());
    }
  }
  // Has to come before load, since qgrwcmf decides from these variables whether to write a new
  // file.
  void newcmf(const std::string& name) {
    qgbas1::vars().newcmfsetcommandline = true;
    qgbas1::vars().newcmfnamecommandline = name;
  }
  // Writes the Command file and loads it.
  test_support::run_result load(const std::vector<std::string>& lines) {
    // Kept in a member so that tests can look for the name in messages and check that the file was
    // closed.
    cmfname = dir.file("run.cmf");
    test_support::write_lines(cmfname, lines);
    return run_captured([&] { qgrwcmf(cmfname, newname, errmes); });
  }
  std::vector<std::string> stored() const {
    const auto& cm = krcm::vars();
    std::vector<std::string> out;
    // Trailing blanks are removed before comparing, so blanks at the end of a stored line do not
    // show in these tests.
    for (std::int32_t i = 0; i < cm.numcmflines; ++i) out.push_back(trim((*cm.cmflines)[static_cast<std::size_t>(i)]));
    return out;
  }

  std::string cmfname;
  fixed_text::text<512> newname;
  std::string errmes = std::string(70, ' ');
};

TEST_F(CmfParamsTest, PlaceholdersAreReplacedFromTheRight) {
  struct row {
    std::string line;
    std::map<int, std::string> params;
    std::string expected;
  };
  // The search starts at the right end and looks again after each replacement: with <p1> given as
  // <p2>y, the line goes through <p2>y to zy. It gives up at text that begins like a placeholder
  // but is none, so a <p1> to the left of <px> or <path> stays. Numbers have one digit, which
  // makes <p10> such a text.
  const std::vector<row> rows = {
      {"shock x = <p1> ;", {{1, "10.5"}}, "shock x = 10.5 ;"},
      {"shock x = <p1> ;", {}, "shock x =  ;"},  // a parameter not given is removed
      {"shock x = <p1> ;", {{1, ""}}, "shock x =  ;"},
      {"<p1><p2>", {{1, "a"}, {2, "b"}}, "ab"},
      {"<p0> <p9>", {{0, "zero"}, {9, "nine"}}, "zero nine"},
      {"file f = <p1>.har ; ! see <path>", {{1, "v"}}, "file f = <p1>.har ; ! see <path>"},
      {"<p1> <px> <p2>", {{1, "a"}, {2, "b"}}, "<p1> <px> b"},  // replacing stops at <px>
      {"<P1> <p10>", {{1, "a"}}, "<P1> <p10>"},
      {"x = <p1> ;", {{1, "<p2>y"}, {2, "z"}}, "x = zy ;"},  // placeholders inside a value
      {"exo a ; ! <p3>", {{3, "c"}}, "exo a ; ! c"},
  };
  for (const auto& r : rows) {
    reset_run_state();
    std::int32_t unit = 0;
    // Loading needs a unit for the file, so the pool is started again after the reset.
    krunit("begin", unit, errmes);
    give(r.params);
    const auto res = load({"! first", r.line});
    ASSERT_FALSE(res.stopped) << r.line << res.out;
    EXPECT_EQ(stored(), (std::vector<std::string>{"! first", r.expected})) << r.line;
    EXPECT_FALSE(qgbas1::vars().newcmffilewritten);
    EXPECT_TRUE(newname.blank());
    EXPECT_FALSE(fio::unit_of(cmfname).has_value()) << "the Command file is closed";
  }
}

TEST_F(CmfParamsTest, MessagesSayWhereParametersWereFound) {
  struct row {
    std::vector<std::string> lines;
    bool translated;
    bool only_comments;
  };
  // only_comments is true when placeholders occur but all stand in comments. In the last row <p2>
  // is in a comment and <p1> in a statement, so the extra note must not appear.
  const std::vector<row> rows = {
      {{"exo a ;", "endo b ;"}, false, false},
      {{"shock x = <p1> ;"}, true, false},
      {{"exo a ; ! <p1>"}, true, true},
      {{"! <p2>", "file <p1> ;"}, true, false},
  };
  for (const auto& r : rows) {
    reset_run_state();
    std::int32_t unit = 0;
    krunit("begin", unit, errmes);
    give({{1, "v"}});
    const auto res = load(r.lines);
    ASSERT_FALSE(res.stopped);
    if (!r.translated) {
      // Nothing of its own is printed without placeholders (the opener may echo the open).
      EXPECT_FALSE(contains(res.out, "parameters")) << res.out;
      EXPECT_FALSE(contains(res.out, "Command file")) << res.out;
      continue;
    }
    EXPECT_TRUE(contains(res.out, " [Have translated parameters <px> occurring in the original Command file"));
    EXPECT_TRUE(contains(res.out, "\"" + cmfname + "\".]"));
    EXPECT_EQ(contains(res.out, " [No such parameters were found in non-comment parts of the file.]"),
              r.only_comments)
        << r.lines.front();
  }
}

TEST_F(CmfParamsTest, LongLinesAreCutAndStatementPartsChecked) {
  // A line of 600 characters is cut after 512 (here all comment).
  const std::string long_comment = "! " + std::string(598, 'c');
  {
    const auto res = load({long_comment});
    ASSERT_FALSE(res.stopped);
    EXPECT_EQ(stored(), std::vector<std::string>{long_comment.substr(0, 512)});
  }
  struct row {
    std::string line;
    std::map<int, std::string> params;
    std::string status;
    std::string message;
  };
  const std::string s400 = "exo " + std::string(396, 'a');
  // Outside comments the limit is 500 characters. The first line has 405 as read but 400 + 1 + 115
  // = 516 after replacing; the second has 4 + 497 = 501 from the start. The status tells the two
  // cases apart.
  const std::vector<row> rows = {
      {s400 + " <p1>", {{1, std::string(115, 'b')}}, "E-New Line too long after command-line parameter substitution",
       "It is your responsibilty to modify the original"},
      {"exo " + std::string(497, 'a'), {}, "E-Line too long", "The line in question begins with:"},
  };
  for (const auto& r : rows) {
    reset_run_state();
    std::int32_t unit = 0;
    krunit("begin", unit, errmes);
    give(r.params);
    const auto res = load({r.line});
    ASSERT_TRUE(res.stopped) << r.status;
    EXPECT_EQ(res.status, 1);
    EXPECT_EQ(trim(errmes), r.status);
    EXPECT_TRUE(contains(res.out, "This line of the new Command file is too long.")) << res.out;
    EXPECT_TRUE(contains(res.out, r.message)) << res.out;
  }
  // 500 characters after replacing are accepted.
  reset_run_state();
  std::int32_t unit = 0;
  krunit("begin", unit, errmes);
  // 400 + 1 + 99 gives exactly 500, the longest that passes.
  give({{1, std::string(99, 'b')}});
  const auto ok = load({s400 + " <p1>"});
  EXPECT_FALSE(ok.stopped) << ok.out;
  EXPECT_EQ(stored(), std::vector<std::string>{s400 + " " + std::string(99, 'b')});
}

TEST_F(CmfParamsTest, SelfReferringValueIsStoppedNotLoopedForever) {
  // A replaced value is searched again, so this one would bring itself back each time. The load
  // has to end in a stop.
  give({{1, "<p1>"}});
  const auto res = load({"x = <p1> ;"});
  ASSERT_TRUE(res.stopped);
  EXPECT_EQ(res.status, 1);
  EXPECT_EQ(trim(errmes), "E-Command-line parameter values replace without end");
}

TEST_F(CmfParamsTest, NewCommandFileIsWrittenWithTheValues) {
  struct row {
    std::string given;
    std::string file;
  };
  // The extension is added unless the name already ends in .cmf, in either letter case; x.cmfz
  // shows that only the end counts. The names a and ab are shorter than the extension, so the
  // comparison must cope with fewer than four characters.
  const std::vector<row> rows = {
      {"abc", "abc.cmf"},
      {"abc.CMF", "abc.CMF"},
      {"ab", "ab.cmf"},
      {"a", "a.cmf"},
      {"x.cmfz", "x.cmfz.cmf"},
  };
  for (const auto& r : rows) {
    reset_run_state();
    std::int32_t unit = 0;
    krunit("begin", unit, errmes);
    // The new name has no directory, so the file lands in the current one, which is made the
    // temporary directory first.
    test_support::current_dir cwd(dir.path());
    give({{1, "10.5"}});
    newcmf(r.given);
    const auto res = load({"shock x = <p1> ;   ", "", "exo a ;"});
    ASSERT_FALSE(res.stopped) << r.given << res.out;
    EXPECT_TRUE(qgbas1::vars().newcmffilewritten);
    EXPECT_EQ(trim(newname.view()), r.file);
    // Trailing blanks are dropped on writing, yet an empty line is written as one blank.
    EXPECT_EQ(test_support::file_lines(dir.path() / r.file),
              (std::vector<std::string>{"shock x = 10.5 ;", " ", "exo a ;"}));
    EXPECT_TRUE(contains(res.out, "New Command file (contains translated parameters passed in) is:"));
    EXPECT_TRUE(contains(res.out, r.file));
    EXPECT_TRUE(contains(res.out, " [Will now proceed as if this were the original CMF file.]"));
    EXPECT_FALSE(contains(res.out, "INFORMATION. Did not find any parameters"));
    EXPECT_FALSE(fio::unit_of(dir.file(r.file)).has_value());
  }
  // Without placeholders the new file is still written, with a note.
  reset_run_state();
  std::int32_t unit = 0;
  krunit("begin", unit, errmes);
  test_support::current_dir cwd(dir.path());
  newcmf("plain");
  const auto res = load({"exo a ;"});
  ASSERT_FALSE(res.stopped);
  EXPECT_TRUE(qgbas1::vars().newcmffilewritten);
  EXPECT_EQ(test_support::file_lines(dir.path() / "plain.cmf"), std::vector<std::string>{"exo a ;"});
  EXPECT_TRUE(contains(res.out, "INFORMATION. Did not find any parameters <px> in"));
}

// A new Command file whose lines cannot be written (a name linked to
// /dev/full: no space left, met when the lines fill the write buffer) stops
// the run with one write-error report, naming the new file's unit and the
// status, and "E-WRITE ERROR".
TEST_F(CmfParamsTest, NewCommandFileThatCannotBeWrittenIsReportedOnce) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  std::int32_t unit = 0;
  krunit("begin", unit, errmes);
  test_support::current_dir cwd(dir.path());
  // The link is called full.cmf because the extension is added to the given name full.
  std::filesystem::create_symlink("/dev/full", dir.path() / "full.cmf");
  newcmf("full");
  const std::vector<std::string> lines(4000, "exo a ; ! " + std::string(90, 'x'));
  const auto res = load(lines);
  ASSERT_TRUE(res.stopped) << res.out;
  EXPECT_EQ(res.status, 1);
  const std::string report = "** ERROR during write to unit number ";
  std::size_t reports = 0;
  // Counts every occurrence, since a single find could not tell one report from two.
  for (auto at = res.out.find(report); at != std::string::npos; at = res.out.find(report, at + 1)) ++reports;
  EXPECT_EQ(reports, 1u) << res.out;
  // 28 is the Linux error number for no space left on the device.
  EXPECT_NE(res.out.find("(IOSTAT value is 28.)"), std::string::npos) << res.out;
  EXPECT_NE(res.out.find("(E-WRITE ERROR)"), std::string::npos) << res.out;
}

TEST_F(CmfParamsTest, FailuresStopAsUserErrors) {
  {
    const auto res = run_captured([&] { qgrwcmf(dir.file("missing.cmf"), newname, errmes); });
    ASSERT_TRUE(res.stopped);
    EXPECT_EQ(res.status, 1);
    EXPECT_EQ(trim(errmes), "E-Could not open original Command file");
  }
  reset_run_state();
  std::int32_t unit = 0;
  krunit("begin", unit, errmes);
  // 509 characters and the four of .cmf make 513, one more than newname can hold.
  newcmf(std::string(509, 'n'));
  const auto res = load({"exo a ;"});
  ASSERT_TRUE(res.stopped);
  EXPECT_EQ(res.status, 1);
  EXPECT_EQ(trim(errmes), "E-newcmf=filename too long");
  EXPECT_TRUE(contains(res.out, "Command-line -newcmf=filename too long, cannot add \".cmf\" file extension."));
}

}  // namespace
