/*
 * Asks for help on option codes through qghop and qghxo1 and compares the captured screen output
 * with pages rebuilt here from small tables. main_series and extra_series hold the code, title and
 * manual topics of each page, while heading() and reference() turn such an entry into the lines
 * the terminal should show. Single codes must give one page without a pause; the request ? walks
 * through a series, taking an answer from use_lines() at each pause. The option that comes back
 * through the reference argument is checked as well.
 */
#include "cmdfile/option_help.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "startup/krmanref.h"
#include "startup/options_fixture.h"
#include "support/stop_capture.h"

namespace {

using options_test::OptionsFixture;
using test_support::find_line;
using test_support::lines_of;
using test_support::run_captured;

// Heading line of a page as the terminal shows it (one blank in front of
// every message line): the rule of 77 "=" between two blanks, the code and
// title over it from the column given.
std::string heading(const std::string& code, const std::string& title) {
  // The rule is 79 characters long and the text overwrites part of it, so the length stays the
  // same as long as the text fits. The blank added on return is the one the terminal puts before
  // each message line.
  std::string rule = " " + std::string(77, '=') + " ";
  const std::string text = " " + code + "  " + title + " ";
  // The limit counts code and title without the blanks around them. DDC with its 56-character
  // title makes 59 and still starts at column 16; its 63 characters of text then end at column 78,
  // just inside the rule.
  const std::size_t column = code.size() + title.size() >= 60 ? 6 : 16;
  rule.replace(column - 1, text.size(), text);
  return " " + std::string(fixed_text::trim_right(rule));
}

class OptionHelpTest : public OptionsFixture {
 protected:
  // Whole lines are compared, leading blanks included, so the caller has to pass the line exactly
  // as the terminal shows it.
  static int count_of(const std::vector<std::string>& lines, const std::string& line) {
    int n = 0;
    for (const auto& l : lines) n += l == line ? 1 : 0;
    return n;
  }
  // The text lines of the output joined by single blanks, so that phrases
  // broken over lines can be looked for.
  static std::string joined(const std::vector<std::string>& lines) {
    // Blank lines are skipped and leading blanks dropped, so a line ending in little extra
    // followed by an indented time and memory gives one searchable phrase. The result itself
    // starts with a blank.
    std::string r;
    for (const auto& l : lines) {
      const std::size_t b = l.find_first_not_of(' ');
      if (b == std::string::npos) continue;
      r += " " + l.substr(b);
    }
    return r;
  }
  test_support::run_result main_help(const std::string& request, std::string& option) {
    // The marker is no valid answer, so a test that compares option afterwards can tell a value
    // that was really set, even a blank one, from an argument left untouched.
    option = "###";
    return run_captured([&] { qghop("qg", request, 3, option, st_); });
  }
  test_support::run_result extra_help(const std::string& request, std::string& option) {
    option = "###";
    return run_captured([&] { qghxo1(request, 3, option, st_); });
  }
};

// Code and title are compared with the output character by character, so any edit to them, even of
// spelling, needs the same text on the page itself.
struct page {
  std::string heading_code;
  std::string title;
  std::string topics;  // manual topics shown, in order, separated by blanks
};

// The order counts twice: the table of single codes refers to these entries by index, and the test
// of the full series expects the pages in this sequence. An entry inserted in the middle shifts
// every index after it.
const std::vector<page> main_series = {
    {"EAA", "Echo all activity", ""},
    {"CPU", "Report CPU times", ""},
    {"CMF", "Input from a KORAMEL command file", "krd1.2.8.1 krd3.2"},
    {"N**", "Do no eq,displays,writes,assertions,updates,simulations", "krd3.6.1"},
    {"NIR", "Don't do solution iterative refinement", "krd3.12.1"},
    {"NRP", "Don't reuse pivots", "krd3.12.3"},
    {"IZ1 and KZ2", "Zero coefficients options", "krd3.12.5"},
    {"RQF", "Required figures agreement (extrap)", "krd3.7.2.3"},
    {"SVX", "Select variables on XAC file (later)", "krd3.7.2.4 krd3.14.2"},
    {"NWE", "Dont't warn how well equations solved", "krd3.12.6.1"},
    {"SSI", "Several subintervals; extrap after each", "krd3.7.3"},
    {"DTO", "Display, Terminal/Text write Options", ""},
    {"M28", "Use MA28 routines (rather than MA48)", ""},
    {"SUI", "Save updated formula(initial) data", ""},
    {"NWT", "Use Newton's method", "krd3.7.5"},
};

// The order is that of the extra screen. Its test expects nine pauses and one manual reference as
// fixed numbers, so adding a page or a topic here means changing those too.
const std::vector<page> extra_series = {
    {"DPW", "Change page width of display file", ""},
    {"DPL", "Change page length of display file", ""},
    {"DDC", "Change number of figures after decimal point in displays", ""},
    {"DWS", "Do displays and terminal writes at all steps", ""},
    {"TWC", "Terminal writes in column order", "krd4.6"},
    {"DPN", "New page in display files only if needed", ""},
    {"D1C", "In display files, show 1-dimensional array as a column", ""},
    {"DOI", "In display files, omit \"identical\" row messages", ""},
    {"NEL", "No element labels on ROW_ORDER or COL_ORDER text files", ""},
};

// Counts matching heading lines, not distinct pages: a page printed twice gives 2. Comparing the
// result with 1 therefore rules out a repeat as well as a stray second page.
int pages_shown(const std::vector<std::string>& lines, const std::vector<page>& series) {
  int n = 0;
  for (const auto& p : series) {
    for (const auto& l : lines) n += l == heading(p.heading_code, p.title) ? 1 : 0;
  }
  return n;
}

int occurrences(const std::string& text, const std::string& piece) {
  int n = 0;
  // The search resumes one character after the last hit, so overlapping hits count: aa is found
  // twice in aaa.
  for (std::size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++n;
  return n;
}

// The lines of a manual reference as a page shows them: at most 67
// characters, margins 11 and 12, one blank in front on the terminal.
std::vector<std::string> reference(const std::string& topic) {
  // Both lines are handed over as blank buffers of 79 characters, and the result is read by
  // trimming them; the lengths n1 and n2 are not used.
  std::string l1(79, ' ');
  std::string l2(79, ' ');
  std::int32_t n1 = 0;
  std::int32_t n2 = 0;
  std::string st(70, ' ');
  // The expected text comes from the same reference table that the pages draw on, so a changed
  // manual entry does not break these tests; what they check is the layout and the place on the
  // page.
  krmanref::manrefr2l(topic, "", 67, 11, l1, n1, 12, l2, n2, st);
  std::vector<std::string> r{" " + std::string(fixed_text::trim_right(l1))};
  // A short reference fits on one line and leaves the second blank. It is dropped here so that the
  // comparison with the page does not demand an extra blank line.
  if (!fixed_text::trim_right(l2).empty()) r.push_back(" " + std::string(fixed_text::trim_right(l2)));
  // The limit is the 67 characters asked for plus the blank in front. EXPECT is needed here, since
  // the ASSERT macros work only in functions that return nothing.
  for (const auto& l : r) EXPECT_LE(l.size(), 68u) << l;
  return r;
}

std::vector<std::string> words(const std::string& s) {
  std::vector<std::string> w;
  std::size_t at = 0;
  while ((at = s.find_first_not_of(' ', at)) != std::string::npos) {
    // For the last word find() gives npos; substr() then takes the rest of the text, and the next
    // search from npos ends the loop. An empty text yields no words, which is how pages without
    // topics skip the reference checks.
    const std::size_t end = s.find(' ', at);
    w.push_back(s.substr(at, end - at));
    at = end;
  }
  return w;
}

TEST_F(OptionHelpTest, HeadingPlacesCodeAndTitleByTheirLength) {
  // Short heading text from column 16; 60 characters or more from column 6.
  EXPECT_EQ(heading("CPU", "Report CPU times"),
            "  " + std::string(14, '=') + " CPU  Report CPU times " + std::string(40, '='));
  // No title in the tables reaches the 60-character limit, so one of 57 characters is made up;
  // with the code of 3 it hits the limit exactly and moves the text to column 6. That leaves 77 -
  // 4 - 6 - 57 - 1 = 9 signs behind it.
  const std::string long_title(57, 'x');
  EXPECT_EQ(heading("ABC", long_title), "  " + std::string(4, '=') + " ABC  " + long_title + " " +
                                            std::string(77 - 4 - 6 - 57 - 1, '='));
}

TEST_F(OptionHelpTest, EachMainCodeShowsItsOwnPageOnly) {
  struct row {
    std::string request;
    std::size_t page;  // index in main_series
  };
  // Several codes share a page: neq, nds, nwr, nas, nud and nsm lead to N**, and iz1 and kz2 to
  // one page for both. The last three rows check that a leading blank, a surplus fourth character
  // and upper case do not matter.
  const std::vector<row> rows = {
      {"eaa", 0}, {"cpu", 1}, {"cmf", 2}, {"neq", 3}, {"nds", 3},  {"nwr", 3},  {"nas", 3},  {"nud", 3},
      {"nsm", 3}, {"nir", 4}, {"nrp", 5}, {"iz1", 6}, {"kz2", 6},  {"rqf", 7},  {"svx", 8},  {"nwe", 9},
      {"ssi", 10}, {"dto", 11}, {"m28", 12}, {"sui", 13}, {"nwt", 14}, {" nrp", 5}, {"nrpx", 5}, {"NWT", 14},
  };
  for (const auto& c : rows) {
    SCOPED_TRACE(c.request);
    std::string option;
    const auto r = main_help(c.request, option);
    ASSERT_FALSE(r.stopped) << r.out;
    const auto lines = lines_of(r.out);
    const page& p = main_series[c.page];
    // The heading must be at index 1 or later, because the line before it is read next and has to
    // be blank.
    const int h = find_line(lines, heading(p.heading_code, p.title));
    ASSERT_GE(h, 1) << r.out;
    EXPECT_TRUE(lines[static_cast<std::size_t>(h - 1)].find_first_not_of(' ') == std::string::npos);
    EXPECT_EQ(pages_shown(lines, main_series), 1) << r.out;
    // The manual references, each as the reference table lays it out.
    int at = h;
    for (const std::string& topic : words(p.topics)) {
      const std::vector<std::string> ref = reference(topic);
      const int k = find_line(lines, ref[0], at);
      ASSERT_GT(k, at) << topic << "\n" << r.out;
      for (std::size_t j = 1; j < ref.size(); ++j) EXPECT_EQ(lines[static_cast<std::size_t>(k) + j], ref[j]);
      // The next topic is searched from the line just matched and must lie beyond it, so
      // references in the wrong order fail.
      at = k;
    }
    if (p.topics.empty()) {
      EXPECT_EQ(r.out.find("[See "), std::string::npos) << r.out;
    }
    // A single page: no pause, no program-option pages, no end-of-help line.
    EXPECT_EQ(r.out.find("HELP information"), std::string::npos);
    EXPECT_EQ(r.out.find("End of help"), std::string::npos);
    // The one added is for a line besides the page's own mmes lines; in the width check below it
    // is the blank the terminal puts before each line.
    EXPECT_LE(lines.size(), 1u + option_help::mmes);
    // Starts two lines below the heading, so the heading and the line under it are exempt from the
    // width and indent checks. TopicID lines and blank lines are exempt from the indent only.
    for (std::size_t i = static_cast<std::size_t>(h) + 2; i < lines.size(); ++i) {
      EXPECT_LE(lines[i].size(), 1u + option_help::lmes) << lines[i];
      if (lines[i].find("[TopicID:") == std::string::npos && lines[i].find_first_not_of(' ') != std::string::npos) {
        EXPECT_EQ(lines[i].rfind(std::string(11, ' ') + " ", 0), 0u) << lines[i];  // 1 + 10 blanks + blank
      }
    }
    // The returned option is the first three characters after leading blanks, in the case they
    // were typed: nrpx gives nrp and NWT stays NWT. The row with a leading blank needs its own
    // value, as substr() would cut it to a blank and nr.
    EXPECT_EQ(fixed_text::trim_right(option), c.request == " nrp" ? "nrp" : fixed_text::trim_right(
        c.request.substr(0, 3)));
  }
}

TEST_F(OptionHelpTest, PagesCarryTheirExactPhrases) {
  struct row {
    std::string request;
    bool extra;
    std::vector<std::string> phrases;
  };
  const std::vector<row> rows = {
      {"eaa", false, {"eaa = yes ;", "-eaa", "eaa = no ;"}},
      {"cpu", false, {"under some operating systems (such as VAX/VMS) but not others"}},
      {"cmf", false, {"(except for reads from files or the terminal)"}},
      {"nir", false, {"for little extra time and memory"}},
      {"iz1", false, {"-IZ1"}},
      {"sui", false, {"sui = yes ;", "updated formula initial data = <filename> ;"}},
      {"nwt", false, {"should rarely (if ever) be used in other cases"}},
      {"dpn", true, {"-DPN", "Release 7.0"}},
      {"doi", true, {"\"identical\""}},
      {"dpw", true, {"70 to 200"}},
  };
  for (const auto& c : rows) {
    SCOPED_TRACE(c.request);
    std::string option;
    const auto r = c.extra ? extra_help(c.request, option) : main_help(c.request, option);
    ASSERT_FALSE(r.stopped) << r.out;
    const std::string text = joined(lines_of(r.out));
    for (const auto& ph : c.phrases) EXPECT_NE(text.find(ph), std::string::npos) << ph << "\n" << r.out;
  }
}

TEST_F(OptionHelpTest, MainSeriesShowsEveryPageThenTheProgramOptions) {
  // Forty blank answers are more than the 15 pauses of this series use up; the rest serve the
  // pauses of the program options that follow.
  use_lines(std::vector<std::string>(40, ""));
  std::string option;
  const auto r = main_help("?", option);
  ASSERT_FALSE(r.stopped) << r.out;
  const auto lines = lines_of(r.out);
  int at = 0;
  for (const auto& p : main_series) {
    const int h = find_line(lines, heading(p.heading_code, p.title), at);
    ASSERT_GE(h, at) << p.heading_code << "\n" << r.out;
    // The pause follows each page before the next one.
    const int pause = find_line(lines, "  any other key to stop HELP information.", h);
    ASSERT_GT(pause, h);
    // Moving past the pause makes the next heading count only if it comes after it, so two pages
    // without a pause between them would fail.
    at = pause + 1;
  }
  // Then the pages of the program options, ending with the end-of-help line.
  EXPECT_GE(find_line(lines, heading("BAT", "Run in batch").substr(0, 3), at), -1);
  EXPECT_NE(r.out.find("Run in batch", static_cast<std::size_t>(0)), std::string::npos);
  EXPECT_GE(find_line(lines, "  End of help - Returned to main menu", at), at) << r.out;
  EXPECT_EQ(fixed_text::trim_right(option), "");
}

TEST_F(OptionHelpTest, AnswerAtAPauseStopsTheSeries) {
  // The first two pauses get a blank answer and go on, and the n at the third ends the help. Three
  // pages are therefore shown, and the program options are not reached.
  use_lines({"", "", "n"});
  std::string option;
  const auto r = main_help("? ", option);
  ASSERT_FALSE(r.stopped) << r.out;
  const auto lines = lines_of(r.out);
  EXPECT_EQ(pages_shown(lines, main_series), 3) << r.out;
  EXPECT_LT(find_line(lines, heading(main_series[3].heading_code, main_series[3].title)), 0);
  EXPECT_EQ(r.out.find("Run in batch"), std::string::npos);
  EXPECT_EQ(r.out.find("End of help"), std::string::npos);
}

TEST_F(OptionHelpTest, ExtraSeriesInItsOwnOrderAndNothingAfter) {
  use_lines(std::vector<std::string>(12, ""));
  std::string option;
  const auto r = extra_help("?", option);
  ASSERT_FALSE(r.stopped) << r.out;
  const auto lines = lines_of(r.out);
  int at = 0;
  for (const auto& p : extra_series) {
    const int h = find_line(lines, heading(p.heading_code, p.title), at);
    ASSERT_GE(h, at) << p.heading_code << "\n" << r.out;
    at = h + 1;
  }
  // Nine pauses for nine pages mean that the last page is followed by a pause too, although
  // nothing comes after it.
  EXPECT_EQ(count_of(lines, "  any other key to stop HELP information."), 9);
  EXPECT_EQ(pages_shown(lines, main_series), 0);
  EXPECT_EQ(r.out.find("End of help"), std::string::npos);
  EXPECT_EQ(r.out.find("Run in batch"), std::string::npos);
  EXPECT_EQ(occurrences(r.out, "[See "), 1) << r.out;
  EXPECT_GE(find_line(lines, reference("krd4.6")[0]), 0) << r.out;
}

TEST_F(OptionHelpTest, CodesWithoutAPageOfTheScreen) {
  struct row {
    std::string request;
    bool extra;
    std::string message;  // empty: the program option's page is shown
  };
  // Each screen knows only its own codes: dws has a page in the extra series but is unknown to the
  // main one, and nrp the other way round. The main screen also falls back on the program options,
  // which is why bat works there and not in the extra one. The message repeats the code as typed.
  const std::vector<row> rows = {
      {"xyz", false, "  Either 'xyz' is not an option or help is not available yet."},
      {"XYZ", false, "  Either 'XYZ' is not an option or help is not available yet."},
      {"crn", false, "  Either 'crn' is not an option or help is not available yet."},
      {"dws", false, "  Either 'dws' is not an option or help is not available yet."},
      {"bat", false, ""},
      {"bat", true, "  Either 'bat' is not an option or help is not available yet."},
      {"nrp", true, "  Either 'nrp' is not an option or help is not available yet."},
      {"cmf", true, "  Either 'cmf' is not an option or help is not available yet."},
  };
  for (const auto& c : rows) {
    SCOPED_TRACE(c.request + (c.extra ? " (extra)" : " (main)"));
    std::string option;
    const auto r = c.extra ? extra_help(c.request, option) : main_help(c.request, option);
    ASSERT_FALSE(r.stopped) << r.out;
    const auto lines = lines_of(r.out);
    EXPECT_EQ(pages_shown(lines, main_series) + pages_shown(lines, extra_series), 0) << r.out;
    if (c.message.empty()) {
      EXPECT_NE(r.out.find("Run in batch"), std::string::npos) << r.out;
      EXPECT_GE(find_line(lines, "  End of help - Returned to main menu"), 0) << r.out;
    } else {
      EXPECT_GE(find_line(lines, c.message), 0) << r.out;
      EXPECT_EQ(r.out.find("End of help"), std::string::npos);
    }
  }
}

TEST_F(OptionHelpTest, NscAndNseStopTheRun) {
  for (const std::string code : {"nsc", "nse"}) {
    SCOPED_TRACE(code);
    // The first code ends in a stop, so the second needs a renewed run state to be judged by
    // itself.
    reset_run_state();
    std::string option;
    const auto r = main_help(code, option);
    EXPECT_TRUE(r.stopped);
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.out.find("%% The options NSC and NSE are no longer available."), std::string::npos) << r.out;
    EXPECT_EQ(occurrences(r.out, "[See "), 1) << r.out;
    // The status text is looked for in both streams together, so the test does not depend on which
    // of them the stop writes to.
    EXPECT_NE((r.out + r.err).find("E-Options NSC/NSE no longer available"), std::string::npos) << r.out << r.err;
    EXPECT_EQ(pages_shown(lines_of(r.out), main_series), 0);
  }
}

TEST_F(OptionHelpTest, EmptyRequestAsksForTheOption) {
  // A blank answer to the question does not end the help but brings the question again, hence two
  // prompts before dpl is accepted. The answer must then come back in option, although the request
  // itself was empty.
  use_lines({"", "dpl"});
  std::string option;
  const auto r = extra_help("", option);
  ASSERT_FALSE(r.stopped) << r.out;
  const auto lines = lines_of(r.out);
  EXPECT_EQ(count_of(lines, " Please enter help option"), 2) << r.out;
  EXPECT_GE(find_line(lines, heading("DPL", "Change page length of display file")), 0) << r.out;
  EXPECT_EQ(option, "dpl");
}

}  // namespace
