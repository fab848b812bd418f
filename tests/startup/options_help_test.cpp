/*
 * Runs the option help routines with their terminal output captured, then searches the captured
 * lines for what a user should see. One table of expected pages drives the checks: headings are
 * rebuilt from its codes and titles and looked up as whole lines. Answers to prompts and pauses
 * come from Stored-input lines set up before the call, so a test has to supply as many as the help
 * will read; running out of them stops the run.
 */
#include "startup/options_help.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "startup/options_fixture.h"
#include "support/stop_capture.h"

namespace {

using options_test::OptionsFixture;
using test_support::find_line;
using test_support::lines_of;
using test_support::run_captured;

class OptionsHelpTest : public OptionsFixture {
 protected:
  // The heading line of a page as the terminal shows it (one blank in front).
  static std::string heading(const std::string& code, const std::string& title) {
    std::string line(79, '=');
    line[0] = ' ';
    const std::string text = " " + code + "  " + title + " ";
    // The text overwrites the rule from index 14 on, leaving 13 '=' after the blank. A longer text
    // would lengthen the line instead of being cut, so titles must fit: the RH2 text is 62
    // characters and ends at 76 of 79.
    line.replace(14, text.size(), text);
    return " " + line;
  }
  static int count_of(const std::vector<std::string>& lines, const std::string& line) {
    int n = 0;
    for (const auto& l : lines) n += l == line ? 1 : 0;
    return n;
  }
};

const std::string end_of_help = "  End of help - Returned to main menu";

struct page_row {
  std::string code;
  std::string title;
  std::string first;  // first text line, after its 10-blank indent
  std::string topic;  // manual topic at the end of the page, or empty
};

// The order matters: the test of all pages searches for each heading after the one before it, so
// rows must stand in the order the help shows them. A new page also changes the counts of nine
// there and the number of answers in help_all.sti.
const std::vector<page_row> page_rows = {
    {"BAT", "Run in batch", " If you are running in any mode where it is not possible to", "krd1.5.3"},
    {"BPR", "Brief Prompts", " With option BPR, the amount of screen output is reduced in", "krd1.5.4"},
    {"LOG", "Output to a log file", " If you choose the option LOG, you will be asked", "krd1.5.3.3"},
    {"STI", "Take inputs from a Stored-input file", " The program takes all its inputs from a Stored-input",
     "krd1.5.3"},
    {"SIF", "Store inputs on a file", " The program stores all your terminal inputs on a text file", "krd1.5.3"},
    {"ASI", "Add to a Stored-Input file", " A Stored-input file is a text file containing input", "krd1.5.3"},
    {"WHS", "Write Header arrays in Sparse format", " If you choose the option WHS, this program may", ""},
    {"SH2", "Set when to write Version 2 header arrays", " If you choose the option SH2, you will be asked", ""},
    {"RH2", "Report when this program writes Version 2 header arrays",
     " If you choose the option RH2, you will be told", ""},
};

TEST_F(OptionsHelpTest, HeadingWritesCodeAndTitleOverTheRule) {
  // The '#' filler shows that all three lines are overwritten in full, the outer two with blanks.
  // krbhm writes through the references, so the results are read from l.
  std::array<std::string, 3> l{std::string(79, '#'), std::string(79, '#'), std::string(79, '#')};
  std::array<krrun::field_ref, 3> refs{l[0], l[1], l[2]};
  krbhm("BAT", "Run in batch", 79, refs, st_);
  EXPECT_EQ(l[0], std::string(79, ' '));
  EXPECT_EQ(l[2], std::string(79, ' '));
  EXPECT_EQ(l[1], " " + std::string(13, '=') + " BAT  Run in batch " + std::string(46, '='));
  // Ties the helper to the routine's real output, since the other tests find pages through
  // heading().
  EXPECT_EQ(heading("BAT", "Run in batch"), " " + l[1]);

  // When code and title leave no room the text starts at column 5, and it is
  // cut at the end of the line.
  std::array<std::string, 3> n{std::string(30, '#'), std::string(30, '#'), std::string(30, '#')};
  std::array<krrun::field_ref, 3> nrefs{n[0], n[1], n[2]};
  krbhm("ABC", "Long title here", 30, nrefs, st_);
  // At index 14 the 22-character text would need 36 columns of the 30. Starting at index 4 it ends
  // at 26, which leaves four '='.
  EXPECT_EQ(n[1], " ===" + std::string(" ABC  Long title here ") + "====");
  krbhm("ABC", "A title far too long for the line", 30, nrefs, st_);
  EXPECT_EQ(n[1], " === ABC  A title far too long");
}

TEST_F(OptionsHelpTest, EveryPageShowsItsHeadingTextAndReference) {
  for (const auto& row : page_rows) {
    SCOPED_TRACE(row.code);
    std::string code = row.code;
    // The cast to unsigned char is needed because tolower is undefined for negative values other
    // than EOF.
    for (char& c : code) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const auto r = run_captured([&] { krbhop(code, false, st_); });
    ASSERT_FALSE(r.stopped) << r.out;
    const auto lines = lines_of(r.out);
    const int h = find_line(lines, heading(row.code, row.title));
    // Must be an ASSERT: a heading not found gives a negative h, which would make the index h + 2
    // below meaningless.
    ASSERT_GE(h, 1) << r.out;
    // One page only, and the help ends with the end-of-help line.
    EXPECT_EQ(count_of(lines, heading(row.code, row.title)), 1);
    EXPECT_EQ(lines[static_cast<std::size_t>(h + 2)], " " + std::string(10, ' ') + row.first);
    EXPECT_GE(find_line(lines, end_of_help, h), h);
    for (const auto& l : lines) EXPECT_LE(l.size(), 80u) << l;  // 79 and the leading blank
    // The closing bracket keeps topics apart: krd1.5.3 is also the beginning of krd1.5.3.3.
    const bool cites = has(r.out, "[TopicID:" + row.topic + "]");
    EXPECT_EQ(cites, !row.topic.empty()) << r.out;
  }
}

TEST_F(OptionsHelpTest, HelpRequests) {
  struct row {
    std::string line;      // text after the "?"
    std::string expected;  // a line that must be shown
    int pages;             // help pages shown
  };
  // Requests match in either case, leading blanks are skipped and later words ignored; "batch"
  // finds BAT by its first three letters. The rows with 0 pages that still reach the end-of-help
  // line are answered without any page of the table.
  const std::vector<row> rows = {
      {"rpt", end_of_help, 0},
      {"RPT", end_of_help, 0},
      {"sh3", end_of_help, 0},
      {"xyz", "  Either 'xyz' is not an option or no help is available yet.", 0},
      {"batch", heading("BAT", "Run in batch"), 1},
      {"  bpr more words", heading("BPR", "Brief Prompts"), 1},
  };
  for (const auto& c : rows) {
    SCOPED_TRACE(c.line);
    std::string code(3, ' ');
    const auto r = run_captured([&] { krhop(c.line, 3, code, st_); });
    ASSERT_FALSE(r.stopped) << r.out;
    const auto lines = lines_of(r.out);
    EXPECT_GE(find_line(lines, c.expected), 0) << r.out;
    int pages = 0;
    // Summing over the whole table also catches a page shown in addition to the expected one.
    for (const auto& p : page_rows) pages += count_of(lines, heading(p.code, p.title));
    EXPECT_EQ(pages, c.pages) << r.out;
    const bool known = c.line != "xyz";
    EXPECT_EQ(find_line(lines, end_of_help) >= 0, known) << r.out;
  }
}

TEST_F(OptionsHelpTest, EmptyRequestAsksForTheOption) {
  // The first answer is empty and brings the question back; the second names the option, which
  // krhop hands back in code.
  use_lines({"", "sti"});
  std::string code(3, ' ');
  const auto r = run_captured([&] { krhop("", 3, code, st_); });
  ASSERT_FALSE(r.stopped) << r.out;
  const auto lines = lines_of(r.out);
  // Asked twice: the empty answer gives no word either.
  EXPECT_EQ(count_of(lines, " Please enter help option"), 2) << r.out;
  EXPECT_GE(find_line(lines, heading("STI", "Take inputs from a Stored-input file")), 0) << r.out;
  EXPECT_EQ(code, "sti");
}

TEST_F(OptionsHelpTest, AllPagesWithAPauseAfterEach) {
  use_sti("help_all.sti");  // nine empty answers
  std::string code(3, ' ');
  const auto r = run_captured([&] { krhop("?", 3, code, st_); });
  ASSERT_FALSE(r.stopped) << r.out;
  const auto lines = lines_of(r.out);
  int at = 0;
  for (const auto& p : page_rows) {
    const int h = find_line(lines, heading(p.code, p.title), at);
    ASSERT_GE(h, at) << p.code << "\n" << r.out;
    // Moving past the heading just found makes the next search fail if pages come out of order.
    at = h + 1;
  }
  EXPECT_EQ(count_of(lines, " " + std::string(" any other key to stop HELP information.")), 9);
  EXPECT_EQ(count_of(lines, "  " + std::string(77, '=')), 9);
  EXPECT_GE(find_line(lines, end_of_help, at), at);
}

TEST_F(OptionsHelpTest, AnswerAtAPauseEndsTheHelp) {
  // The empty answer at the pause after BAT lets BPR appear; "x" at the next pause ends the help
  // before LOG. The code stays blank because no single option was chosen.
  use_lines({"", "x"});
  std::string code(3, ' ');
  const auto r = run_captured([&] { krhop("? more", 3, code, st_); });
  ASSERT_FALSE(r.stopped) << r.out;
  const auto lines = lines_of(r.out);
  EXPECT_GE(find_line(lines, heading("BPR", "Brief Prompts")), 0);
  EXPECT_LT(find_line(lines, heading("LOG", "Output to a log file")), 0) << r.out;
  EXPECT_GE(find_line(lines, end_of_help), 0);
  EXPECT_EQ(code, "   ");
}

TEST_F(OptionsHelpTest, PauseReadsOneAnswer) {
  use_lines({"", "  ", "no", "x"});
  std::vector<bool> got;
  const auto r = run_captured([&] {
    for (int i = 0; i < 4; ++i) {
      // Starts as true so that a false result must have been set by krbbm. An empty or blank
      // answer continues, anything else stops, even "no".
      bool stop = true;
      krbbm(stop, st_);
      got.push_back(stop);
    }
  });
  ASSERT_FALSE(r.stopped) << r.out;
  EXPECT_EQ(got, (std::vector<bool>{false, false, true, true}));
}

TEST_F(OptionsHelpTest, EndOfAnswersWhileAskingStopsTheRun) {
  use_lines({});
  std::string code(3, ' ');
  // A blank request counts as empty, so krhop asks for an option and meets the end of the input at
  // once.
  const auto r = run_captured([&] { krhop(" ", 3, code, st_); });
  EXPECT_TRUE(r.stopped);
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(has(r.out, "END OF FILE DURING READ")) << r.out;
}

}  // namespace
