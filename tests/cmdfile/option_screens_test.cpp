/*
 * Runs the main options menu and the extra options screen and checks both the text they show and
 * the values they leave behind. The helpers menu() and extra() turn a struct of named arguments
 * into the long positional calls, inside run_captured, so that a stopped run comes back as a
 * result that can be asserted on. The captured text is cut into lines, searched for whole
 * messages, and reduced by marked() to the codes that carry an arrow. Answers must be queued with
 * use_lines before a dialogue is run, and tests that run several dialogues from fresh values call
 * reset_run_state between them.
 */
#include "cmdfile/option_screens.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <tuple>
#include <vector>

#include "startup/options_fixture.h"
#include "support/stop_capture.h"

namespace {

using options_test::OptionsFixture;
using test_support::find_line;
using test_support::lines_of;
using test_support::run_captured;

// The values of the main menu's arguments; defaults are the dialogue's start
// values.
struct menu_args {
  // 'y' marks EAA on the screen; 'n' and the blank start value both leave it unmarked.
  char ceaa = ' ';
  // Zero leaves RQF unmarked; the table below uses 4 to get the mark.
  std::int32_t reqf = 0;
  // Some of these are shown the other way round: IZ1 is marked while kzc1 is false, NRP while
  // rupiv is false and NIR while itref is false. With rcpu true and kzc1 false, the start values
  // therefore mark CPU and IZ1.
  bool kzc1 = false, kzc2 = false, iscmdf = false, rcpu = true, svslx = false, tneq = false, tnds = false,
       tnwr = false, tnud = false, rupiv = true, itref = true, tbat = false, tbpr = false;
  char tsti = 'n';
  // tnax, tnsc and tnse are still arguments of the menu but mark no run-option line; the last row
  // of the marks table holds the menu to that.
  bool tsif = false, tlog = false, tnsm = false, tnwe = false, tssi = false, tnax = false, tnsc = false,
       tnse = false, tm28 = false, tnwt = false, tnas = false, suvfi = false, tcr = false;
};

// The extra screen's in/out values, starting as the dialogue starts them.
struct extra_args {
  // tbat and tsti are not options of this screen. They decide whether an invalid code is asked
  // again or stops the run.
  bool tbat = false;
  char tsti = 'n';
  bool tdws = false, ttwc = false, tdpl = false;
  // The start values 58, 132 and 6 are written a second time in extra(), as the defaults passed to
  // the dialogue. Keep the two places equal, or the reset cases and the start values will
  // disagree.
  std::int32_t dsppl = 58;
  bool tdpw = false;
  std::int32_t dsppw = 132;
  bool tddc = false;
  std::int32_t dspdec = 6;
  // tdpn is the one switch here that starts as true, which is why an untouched screen marks DPN.
  bool tdpn = true, td1c = false, tdoi = false, tnel = false;
};

// Adds the two call wrappers and the text searches to the shared fixture, which supplies st_,
// use_lines and reset_run_state.
class OptionScreensTest : public OptionsFixture {
 protected:
  // The order of the arguments must follow qgdop exactly. Nearly all of them are bool, so two
  // swapped neighbours would still compile and would show up just as a wrong mark.
  test_support::run_result menu(const menu_args& a, const std::string& caller = "qg") {
    return run_captured([&] {
      qgdop(caller, a.ceaa, a.reqf, a.kzc1, a.kzc2, a.iscmdf, a.rcpu, a.svslx, a.tneq, a.tnds, a.tnwr, a.tnud,
            a.rupiv, a.itref, a.tbat, a.tbpr, a.tsti, a.tsif, a.tlog, a.tnsm, a.tnwe, a.tssi, a.tnax, a.tnsc, a.tnse,
            a.tm28, a.tnwt, a.tnas, a.suvfi, a.tcr, st_);
    });
  }
  // Takes the struct by reference because the dialogue writes its results into it; a test can pass
  // the same struct again to make a second visit. The literals 58, 132 and 6 are the defaults that
  // "-dpl", "-dpw" and "-ddc" go back to, apart from the current values passed just before them.
  test_support::run_result extra(extra_args& a) {
    return run_captured([&] {
      qgcxo1(a.tbat, a.tsti, a.tdws, a.ttwc, a.tdpl, a.dsppl, 58, a.tdpw, a.dsppw, 132, a.tddc, a.dspdec, 6, a.tdpn,
             a.td1c, a.tdoi, a.tnel, st_);
    });
  }
  // Counts whole lines that are equal, leading blanks included, so a prompt counts here only if it
  // has a line to itself.
  static int count_of(const std::vector<std::string>& lines, const std::string& line) {
    int n = 0;
    for (const auto& l : lines) n += l == line ? 1 : 0;
    return n;
  }
  // Counts a piece of text anywhere, also inside a line. The search moves on by one character, so
  // overlapping matches would be counted separately.
  static int occurrences(const std::string& text, const std::string& piece) {
    int n = 0;
    for (std::size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++n;
    return n;
  }
  // The codes marked "-->", in the order shown (the heading's explanation
  // of the mark is not a marked line).
  static std::vector<std::string> marked(const std::vector<std::string>& lines) {
    std::vector<std::string> r;
    for (const auto& l : lines) {
      // A menu line has two columns and can carry two arrows, so the search goes on after the
      // first: with NEQ and NWE both on, one line yields "NEQ" and then "NWE".
      for (std::size_t at = l.find("-->"); at != std::string::npos; at = l.find("-->", at + 1)) {
        // Skips the three characters of the arrow and the blanks after it. A word must follow the
        // arrow: otherwise b is npos and substr throws.
        const std::size_t b = l.find_first_not_of(' ', at + 3);
        // If the word ends the line, the inner find gives npos and the length becomes very large;
        // substr then simply takes the rest of the line.
        const std::string word = l.substr(b, l.find(' ', b) - b);
        if (word != "indicates") r.push_back(word);
      }
    }
    return r;
  }
};

// Keeps the columns of the expected lines countable. An arrow and its blank take four places, so
// b(3) + "--> CPU" puts its code in the same column as b(7) + "NRP".
std::string b(std::size_t n) { return std::string(n, ' '); }

// The run-option part of the main menu with the start values, as shown on the
// terminal (one blank in front of each message line).
const std::vector<std::string> start_menu = {
    b(37) + "CMF Take inputs from a Command file",
    b(7) + "EAA Echo all activity" + b(11) + "SVX Select variables on XAC file (later)",
    b(3) + "--> CPU Report CPU times" + b(12) + "RQF Required figures agreement (extrap)",
    b(7) + "NRP Don't reuse pivots" + b(8) + "NIR Don't do solution iterative refinement",
    b(33) + "--> IZ1 Ignore zero coefficients in step 1",
    b(37) + "KZ2 Keep zero coefficients in steps 2,3 etc",
    b(7) + "NEQ Do no equations" + b(11) + "NWE Don't warn how well equations solved",
    b(7) + "NDS Do no displays" + b(12) + "SSI Several subintervals; extrap after each",
    b(7) + "NWR Do no writes" + b(14) + "M28 Use MA28 routines (rather than MA48)",
    b(7) + "NAS Do no assertions" + b(10) + "SUI Save updated formula(initial) data",
    b(7) + "NUD Do no final updates" + b(14) + "Extra Options Screen",
    b(7) + "NSM Don't do simulation" + b(14) + "--------------------",
    b(7) + "NWT Use Newton's method" + b(6) + "DTO Display, Terminal/Text write Options",
    b(7) + "CR  Check-on-read options",
};

// The heading for caller "qg"; caller "mv" gets another one. The marks table also counts lines
// from it.
const std::string menu_heading = b(20) + "QORVA-GENERATED PROGRAM OPTIONS";
const std::string menu_select = "  Select an option   :  <opt>      Deselect an option      : -<opt>";

// Compares the run options as one unbroken block, so a line added, lost or moved inside it fails
// even if the remaining texts are right.
TEST_F(OptionScreensTest, MenuWithStartValues) {
  const auto r = menu(menu_args{});
  ASSERT_FALSE(r.stopped) << r.out;
  const auto lines = lines_of(r.out);
  const int first = find_line(lines, start_menu.front());
  ASSERT_GE(first, 0) << r.out;
  // Stops the test before the loop would index past the end of a screen that was cut short.
  ASSERT_LE(static_cast<std::size_t>(first) + start_menu.size(), lines.size());
  for (std::size_t i = 0; i < start_menu.size(); ++i) {
    EXPECT_EQ(lines[static_cast<std::size_t>(first) + i], start_menu[i]);
  }
  // The heading and program options come first and the instructions last.
  const int head = find_line(lines, menu_heading);
  // find_line gives a negative number when nothing matches, and that would pass the "before"
  // comparison that follows. The heading must therefore be shown to exist first.
  EXPECT_GE(head, 0) << r.out;
  EXPECT_LT(head, first);
  EXPECT_GT(find_line(lines, menu_select), first);
  // Looks at the whole screen, so this also says that no program option is marked at the start.
  EXPECT_EQ(marked(lines), (std::vector<std::string>{"CPU", "IZ1"}));
}

TEST_F(OptionScreensTest, CallerNamesTheProgram) {
  const auto mv = menu(menu_args{}, "mv");
  ASSERT_FALSE(mv.stopped) << mv.out;
  EXPECT_GE(find_line(lines_of(mv.out), b(20) + "MOVRIK OPTIONS"), 0) << mv.out;
  // The match is exact: "qg" works but "QG" is refused, and so are two blanks.
  for (const std::string bad : {"xx", "QG", "  "}) {
    SCOPED_TRACE(bad);
    reset_run_state();
    const auto r = menu(menu_args{}, bad);
    EXPECT_TRUE(r.stopped);
    EXPECT_NE(r.status, 0);
    // Output and error text are joined, so the test does not depend on which of the two carries
    // the message.
    EXPECT_NE((r.out + r.err).find("E-Unexpected CALLER"), std::string::npos) << r.out << r.err;
    // A negative result means the line is absent: the run stops before any run option is shown.
    EXPECT_LT(find_line(lines_of(r.out), start_menu.front()), 0);
  }
}

// Changes one or a few values from the start values per row and compares the full list of marks,
// so a value that marks a second, wrong line fails too.
TEST_F(OptionScreensTest, EachOptionMarksItsOwnLine) {
  struct row {
    // A plain function pointer is enough because the lambdas in the table capture nothing.
    void (*set)(menu_args&);
    std::vector<std::string> marks;  // codes marked in the run-option part, in order
  };
  // Marks are listed as read on the screen, left to right and then down. SVX comes before CPU
  // because it stands one line higher, while RQF comes after CPU because it is the right half of
  // the same line.
  const std::vector<row> rows = {
      {[](menu_args& a) { a.iscmdf = true; }, {"CMF", "CPU", "IZ1"}},
      {[](menu_args& a) { a.ceaa = 'y'; }, {"EAA", "CPU", "IZ1"}},
      {[](menu_args& a) { a.ceaa = 'n'; }, {"CPU", "IZ1"}},
      {[](menu_args& a) { a.svslx = true; }, {"SVX", "CPU", "IZ1"}},
      {[](menu_args& a) { a.rcpu = false; }, {"IZ1"}},
      {[](menu_args& a) { a.reqf = 4; }, {"CPU", "RQF", "IZ1"}},
      {[](menu_args& a) { a.rupiv = false; }, {"CPU", "NRP", "IZ1"}},
      {[](menu_args& a) { a.itref = false; }, {"CPU", "NIR", "IZ1"}},
      {[](menu_args& a) { a.kzc1 = true; }, {"CPU"}},
      {[](menu_args& a) { a.kzc2 = true; }, {"CPU", "IZ1", "KZ2"}},
      {[](menu_args& a) { a.tneq = true; a.tnwe = true; }, {"CPU", "IZ1", "NEQ", "NWE"}},
      {[](menu_args& a) { a.tnds = true; a.tssi = true; }, {"CPU", "IZ1", "NDS", "SSI"}},
      {[](menu_args& a) { a.tnwr = true; a.tm28 = true; }, {"CPU", "IZ1", "NWR", "M28"}},
      {[](menu_args& a) { a.tnas = true; a.suvfi = true; }, {"CPU", "IZ1", "NAS", "SUI"}},
      {[](menu_args& a) { a.tnud = true; a.tnsm = true; a.tnwt = true; },
       {"CPU", "IZ1", "NUD", "NSM", "NWT"}},
      {[](menu_args& a) { a.tcr = true; }, {"CPU", "IZ1", "CR"}},
      {[](menu_args& a) { a.tnax = a.tnsc = a.tnse = true; }, {"CPU", "IZ1"}},
  };
  for (std::size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(i);
    // Made afresh in every round, so a value set by one row can't reach the next.
    menu_args a;
    rows[i].set(a);
    const auto r = menu(a);
    ASSERT_FALSE(r.stopped) << r.out;
    const auto lines = lines_of(r.out);
    // The part examined starts five lines below this one: the heading itself and the four lines
    // after it are left out. A change in the number of lines above the run options must be
    // followed by a change of that 5.
    const int first = find_line(lines, menu_heading);
    // Only the run-option lines: those after the three program-option lines.
    const std::vector<std::string> part(lines.begin() + first + 5, lines.end());
    EXPECT_EQ(marked(part), rows[i].marks) << r.out;
  }
}

// The three program options come first in the result because their part of the menu stands above
// the run options. CPU and IZ1 follow from the start values.
TEST_F(OptionScreensTest, ProgramOptionsAreMarkedByTheirPart) {
  menu_args a;
  a.tbat = true;
  a.tsti = 'u';
  a.tlog = true;
  const auto r = menu(a);
  ASSERT_FALSE(r.stopped) << r.out;
  const auto m = marked(lines_of(r.out));
  EXPECT_EQ(m, (std::vector<std::string>{"BAT", "STI", "LOG", "CPU", "IZ1"}));
}

// Listed in screen order, which the next test uses as its index. DPW stands before DPL here, while
// qgdxo1 takes them the other way round.
const std::vector<std::string> extra_codes = {"DWS", "TWC", "DPW", "DPL", "DDC", "DPN", "D1C", "DOI", "NEL"};

TEST_F(OptionScreensTest, ExtraScreenMarksOnlyTheSwitchesInEffect) {
  // Each switch in turn; the last case is the dialogue's start values.
  for (std::size_t k = 0; k <= extra_codes.size(); ++k) {
    std::array<bool, 9> on{};
    // At k = 9 there is no element to set, and the check keeps the write inside the array.
    if (k < on.size()) on[k] = true;
    SCOPED_TRACE(k);
    const auto r = run_captured([&] {
      // on[3] is passed before on[2] on purpose, to bridge the two orders. For k = 2 the true
      // value goes into the fourth argument and the screen must mark DPW.
      qgdxo1(on[0], on[1], on[3], on[2], on[4], k == extra_codes.size() ? true : on[5], on[6], on[7], on[8], st_);
    });
    ASSERT_FALSE(r.stopped) << r.out;
    const auto lines = lines_of(r.out);
    const std::string code = k < extra_codes.size() ? extra_codes[k] : "DPN";
    // Comparing the whole list catches a missing mark and a surplus one alike.
    EXPECT_EQ(marked(lines), std::vector<std::string>{code}) << r.out;
    EXPECT_GE(find_line(lines, b(15) + "DISPLAY/TERMINAL/TEXT FILE OPTIONS"), 0) << r.out;
    EXPECT_GE(find_line(lines, "   Redisplay options  : /           Return to other Options : Carriage return"), 0)
        << r.out;
  }
}

// Fixes the exact text and columns of the nine lines. DPN has five blanks and an arrow where the
// others have nine blanks, so the codes stay aligned.
TEST_F(OptionScreensTest, ExtraScreenLineLayout) {
  const auto r = run_captured([&] { qgdxo1(false, false, false, false, false, true, false, false, false, st_); });
  const auto lines = lines_of(r.out);
  const std::vector<std::string> expected = {
      b(9) + "DWS Displays, terminal writes at all steps of a multi-step sim",
      b(9) + "TWC Terminal writes in column order",
      b(9) + "DPW Change page width of display file",
      b(9) + "DPL Change page length of display file",
      b(9) + "DDC Change number of figures after decimal point in displays",
      b(5) + "--> DPN New page in display files only if needed",
      b(9) + "D1C In display files, show 1-dimensional array as a column",
      b(9) + "DOI In display files, omit \"identical\" row messages",
      b(9) + "NEL No element labels on ROW_ORDER or COL_ORDER text files",
  };
  const int first = find_line(lines, expected.front());
  ASSERT_GE(first, 0) << r.out;
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(lines[static_cast<std::size_t>(first) + i], expected[i]);
}

// Gives one answer per case and checks the flag, the confirming message and that the other values
// are untouched.
TEST_F(OptionScreensTest, ExtraDialogueSwitches) {
  struct row {
    std::string answer;
    // A pointer to member lets the table name the field an answer is meant to change, so one loop
    // serves all six switches.
    bool extra_args::*flag;
    bool value;
    std::string message;
  };
  // The answers also cover spelling: upper, lower and mixed case are accepted, and "nelx" counts
  // as NEL, so a letter after the third does no harm.
  const std::vector<row> rows = {
      {"dws", &extra_args::tdws, true, "Doing displays and terminal writes at all steps"},
      {"-dws", &extra_args::tdws, false, "Not doing displays and terminal writes at all steps"},
      {"TWC", &extra_args::ttwc, true, "Terminal writes will be in column order"},
      {"-twc", &extra_args::ttwc, false, "Terminal writes will be in row order"},
      {"dpn", &extra_args::tdpn, true, "Will start a new page on display file only when needed"},
      {"-Dpn", &extra_args::tdpn, false, "Each coefficient displayed will start on a new page"},
      {"d1c", &extra_args::td1c, true, "Any one dimensional array will be displayed as a column"},
      {"-d1c", &extra_args::td1c, false, "Any one dimensional array will be displayed as a row"},
      {"doi", &extra_args::tdoi, true, "\"Identical\" messages will be not be given in displays"},
      {"-doi", &extra_args::tdoi, false, "\"Identical\" messages will be given in displays"},
      {"nelx", &extra_args::tnel, true, "Element labels will be not written onROW_ORDER or COL_ORDER text files"},
      {"-nel", &extra_args::tnel, false, "Element labels will be written onROW_ORDER or COL_ORDER text files."},
  };
  for (const auto& c : rows) {
    SCOPED_TRACE(c.answer);
    reset_run_state();
    // The empty answer ends the dialogue. With false the run stays in recovery mode, where a wrong
    // answer is asked again.
    use_lines({c.answer, ""}, false);
    extra_args a;
    // Starts the flag at the opposite value. Otherwise "-dws" would pass on a flag that was false
    // from the start, even if the answer did nothing.
    a.*(c.flag) = !c.value;
    const extra_args before = a;
    const auto r = extra(a);
    ASSERT_FALSE(r.stopped) << r.out;
    EXPECT_EQ(a.*(c.flag), c.value);
    EXPECT_GE(find_line(lines_of(r.out), " " + c.message), 0) << r.out;
    // Nothing else changes.
    a.*(c.flag) = before.*(c.flag);
    // The changed flag has just been put back to its earlier value, so the nine switches and three
    // numbers can be compared in one go.
    EXPECT_EQ(std::tie(a.tdws, a.ttwc, a.tdpl, a.tdpw, a.tddc, a.tdpn, a.td1c, a.tdoi, a.tnel, a.dsppl, a.dsppw,
                       a.dspdec),
              std::tie(before.tdws, before.ttwc, before.tdpl, before.tdpw, before.tddc, before.tdpn, before.td1c,
                       before.tdoi, before.tnel, before.dsppl, before.dsppw, before.dspdec));
    // One prompt takes the code and the second takes the empty answer that ends the dialogue.
    EXPECT_EQ(count_of(lines_of(r.out), " Your selection >"), 2);
  }
}

TEST_F(OptionScreensTest, ExtraDialogueNumbers) {
  struct row {
    std::vector<std::string> answers;  // before the final empty answer
    // These are the values after the dialogue. The flags below them tell whether a number has been
    // changed, and go back to false when the default is restored.
    std::int32_t dsppw, dsppl, dspdec;
    bool tdpw, tdpl, tddc;
    std::string message;
    int refused;  // numbers refused and asked again
  };
  // The cases sit on the limits: width 70 and 200 are taken but 69 and 201 refused, length 20 is
  // taken but 19 refused, and decimals 0 and 10 are taken but 11 refused. A deselection restores
  // the default, so "dpw", "100", "-dpw" ends at 132 with tdpw false; "-dpl" also confirms when
  // nothing was changed before.
  const std::vector<row> rows = {
      {{"dpw", "150"}, 150, 58, 6, true, false, false, "Display page width changed to 150", 0},
      {{"dpw", "69", "201", "70"}, 70, 58, 6, true, false, false, "Display page width changed to 70", 2},
      {{"dpw", "200"}, 200, 58, 6, true, false, false, "Display page width changed to 200", 0},
      {{"dpl", "19", "20"}, 132, 20, 6, false, true, false, "Display page length changed to 20", 1},
      {{"ddc", "0"}, 132, 58, 0, false, false, true,
       "Resetting number of figures after decimal point indisplays to 0", 0},
      {{"ddc", "11", "10"}, 132, 58, 10, false, false, true,
       "Resetting number of figures after decimal point indisplays to 10", 1},
      {{"dpw", "100", "-dpw"}, 132, 58, 6, false, false, false,
       "Resetting display page width to its default value of 132", 0},
      {{"-dpl"}, 132, 58, 6, false, false, false, "Resetting display page length to its default value of 58", 0},
      {{"dpl", "99", "-dpl"}, 132, 58, 6, false, false, false,
       "Resetting display page length to its default value of 58", 0},
      {{"ddc", "3", "-ddc"}, 132, 58, 6, false, false, false,
       "Resetting number of figures after decimal point in displays to 6", 0},
  };
  for (const auto& c : rows) {
    SCOPED_TRACE(c.answers.front() + " " + c.answers.back());
    reset_run_state();
    // The table is const, so the closing empty answer is added to a copy.
    std::vector<std::string> answers = c.answers;
    answers.push_back("");
    use_lines(answers, false);
    extra_args a;
    const auto r = extra(a);
    ASSERT_FALSE(r.stopped) << r.out;
    EXPECT_EQ(a.dsppw, c.dsppw);
    EXPECT_EQ(a.dsppl, c.dsppl);
    EXPECT_EQ(a.dspdec, c.dspdec);
    EXPECT_EQ(a.tdpw, c.tdpw);
    EXPECT_EQ(a.tdpl, c.tdpl);
    EXPECT_EQ(a.tddc, c.tddc);
    const auto lines = lines_of(r.out);
    EXPECT_GE(find_line(lines, " " + c.message), 0) << r.out;
    // A refused number shows one of two texts, so their sum is the number of refusals: 69 and then
    // 201 give 2.
    EXPECT_EQ(occurrences(r.out, "Please input the integer again.") +
                  occurrences(r.out, "Your response must be greater than or equal to"),
              c.refused)
        << r.out;
    // The question itself appears once even when numbers are refused, since the second and third
    // tries are asked for with the shorter text. The current value shown is still the 132 from
    // before the answer.
    if (c.answers.front() == "dpw") {
      EXPECT_EQ(occurrences(r.out, "Please enter new page width (between 70 and 200)."), 1);
      EXPECT_EQ(occurrences(r.out, "(Current value is 132.)"), 1);
    }
  }
}

TEST_F(OptionScreensTest, ExtraDialogueRedisplayHelpAndInvalidCodes) {
  // "nrp" belongs to the main menu, so help for it is not found here, while "dpl" is an option of
  // this screen and is explained.
  use_lines({"/", "?nrp", "?dpl", "xyz", "-", ""}, false);
  extra_args a;
  const auto r = extra(a);
  ASSERT_FALSE(r.stopped) << r.out;
  const auto lines = lines_of(r.out);
  // Shown on entry and after "/" only.
  EXPECT_EQ(count_of(lines, b(15) + "DISPLAY/TERMINAL/TEXT FILE OPTIONS"), 2) << r.out;
  EXPECT_GE(find_line(lines, "  Either 'nrp' is not an option or help is not available yet."), 0) << r.out;
  EXPECT_NE(r.out.find(" DPL  Change page length of display file "), std::string::npos) << r.out;
  // "xyz" and a lone "-" are invalid codes; the answer is asked for again.
  EXPECT_EQ(count_of(lines, "  Invalid option code"), 2) << r.out;
  // Six answers were queued and each takes one prompt, whether it is a redisplay, a help request,
  // an invalid code or the empty end.
  EXPECT_EQ(count_of(lines, " Your selection >"), 6);
  // Asking for help on DPL must not select it, and the invalid codes must not disturb the start
  // value of DPN.
  EXPECT_TRUE(a.tdpn);
  EXPECT_FALSE(a.tdpl);
}

// Covers the cases where nobody is there to correct an answer: the run must end with a failure
// status instead of asking again.
TEST_F(OptionScreensTest, InvalidCodeStopsInBatchOrWithStoredInput) {
  struct row {
    bool tbat;
    char tsti;
  };
  // One reason is enough in each row: batch alone, or stored input 'u' or 'a' alone.
  for (const row c : {row{true, 'n'}, row{false, 'u'}, row{false, 'a'}}) {
    SCOPED_TRACE(std::string(1, c.tsti) + (c.tbat ? " bat" : ""));
    reset_run_state();
    use_lines({"dws", "abc", ""});  // non-recovery mode
    extra_args a;
    a.tbat = c.tbat;
    a.tsti = c.tsti;
    const auto r = extra(a);
    EXPECT_TRUE(r.stopped);
    EXPECT_NE(r.status, 0);
    EXPECT_TRUE(a.tdws);  // the change before the invalid code stays
    EXPECT_GE(find_line(lines_of(r.out), "  Invalid option code"), 0) << r.out;
    // One prompt for "dws" and one for "abc"; the queued empty answer is not reached.
    EXPECT_EQ(count_of(lines_of(r.out), " Your selection >"), 2);
  }
  // BAT chosen in this dialogue while the run is still in recovery mode: the
  // invalid code stops the run all the same (never asked again, never a
  // success).
  reset_run_state();
  // The invalid code comes first this time, so a dialogue that wrongly went on would read "dws"
  // and set tdws.
  use_lines({"abc", "dws", ""}, false);
  extra_args a;
  a.tbat = true;
  const auto r = extra(a);
  EXPECT_TRUE(r.stopped) << r.out;
  EXPECT_NE(r.status, 0);
  EXPECT_FALSE(a.tdws);
  EXPECT_EQ(count_of(lines_of(r.out), " Your selection >"), 1);
}

TEST_F(OptionScreensTest, SecondVisitStartsFromTheFirstVisitsValues) {
  // One queue serves both visits. The first empty answer ends the first visit, and "-twc" with the
  // last empty answer is left for the second.
  use_lines({"dpw", "90", "twc", "", "-twc", ""}, false);
  extra_args a;
  auto r = extra(a);
  ASSERT_FALSE(r.stopped) << r.out;
  EXPECT_EQ(a.dsppw, 90);
  EXPECT_TRUE(a.ttwc);
  // Passes the same struct with no reset in between, so the second visit continues from width 90
  // with TWC on.
  r = extra(a);
  ASSERT_FALSE(r.stopped) << r.out;
  EXPECT_EQ(a.dsppw, 90);
  EXPECT_TRUE(a.tdpw);
  EXPECT_FALSE(a.ttwc);
  // The second screen shows the values the first visit left.
  const auto m = marked(lines_of(r.out));
  // TWC is still marked although this visit turns it off: the screen is drawn on entry, before
  // "-twc" is read, and is not drawn again.
  EXPECT_EQ(m, (std::vector<std::string>{"TWC", "DPW", "DPN"}));
}

}  // namespace
