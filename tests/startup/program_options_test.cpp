/*
 * Runs the option dialogue entry krcbop, and the routines behind it, with prepared answers and
 * checks what they print, which files they leave and what state they set. Answers come from a
 * Stored-input file named as if on the command line, or from text handed to terminal().
 * run_captured collects the output and reports whether the run stopped and with what status. The
 * state is then read back through calls such as krlog, krsti, krsif and krrec, which use the
 * fixture's st_, and through the krbas1 and qgdebg variables. That state outlives a single call,
 * so loops over several runs set it up afresh before each one.
 */
#include "startup/program_options.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "base/krbas1.h"
#include "base/qgdebg.h"
#include "base/termination_types.h"
#include "startup/options_fixture.h"
#include "support/stop_capture.h"
#include "textnum/program_identity.h"

namespace {

using options_test::banner;
using options_test::OptionsFixture;
using test_support::find_line;
using test_support::lines_of;
using test_support::run_captured;

namespace fs = std::filesystem;

// Expected after a refusal when recovery is off. The terminal test also searches for this text to
// show that its refusals did not stop the run.
const std::string batch_stop = " (E-Unexpected input in non-recovery mode)";

// The checks of the table below run as lambdas, so the helpers are public.
class ProgramOptionsTest : public OptionsFixture {
 public:
  using OptionsFixture::file_lines;
  using OptionsFixture::st_;

  // The lines appear in this order in the terminal text (others may lie
  // between them).
  static void expect_in_order(const std::vector<std::string>& lines, const std::vector<std::string>& wanted,
                              const std::string& text) {
    // The search resumes one line past the last match, so a text listed twice must appear twice.
    // The plain_options.sti row relies on this with its repeated "Running in batch" and "Brief
    // prompts".
    int at = 0;
    for (const auto& w : wanted) {
      const int i = find_line(lines, w, at);
      // find_line gives -1 when nothing matches, which is below any value of at. A failed ASSERT
      // leaves this helper but not the calling test, so the caller's later checks still run.
      ASSERT_GE(i, at) << "missing or out of order: [" << w << "]\n" << text;
      at = i + 1;
    }
  }
  // A result message of the dialogue as the terminal shows it.
  static std::string msg(const std::string& m) { return " " + m; }

  // The menu line of two options with their markers, as shown.
  static std::string menu_line(bool on1, const std::string& left, bool on2, const std::string& right) {
    // An option that is off gets three blanks in place of the arrow, so the columns stay aligned.
    // The caller pads the left label, to 26 characters in the calls here: with both options on,
    // the BAT line reads "   --> BAT Run in batch          --> STI Take inputs ...".
    return std::string("   ") + (on1 ? "-->" : "   ") + " " + left + (on2 ? "-->" : "   ") + " " + right;
  }

  static bool exists(const std::string& name) { return fs::exists(name); }

  // krlog answers through its reference arguments, so both start with values that would show up in
  // a failed check. The mode comes back as a one-character string: "n" for no log, "b" for
  // terminal and log, "l" for the log alone. The unit is handed out only when the caller passes a
  // pointer.
  std::string log_mode(std::int32_t* unit = nullptr) {
    char mode = ' ';
    std::int32_t u = -1;
    krlog(mode, u, st_);
    if (unit) *unit = u;
    return std::string(1, mode);
  }
  // Turns a unit into its file name, or an empty string when no file is known for that unit.
  // Despite the name it works for any log unit: the log_file.sti row uses it to find run.log.
  std::string temporary_log_name(std::int32_t unit) {
    const auto spec = fio::spec_of(unit);
    return spec ? spec->name : std::string();
  }
};

// ---- The dialogue driven by a Stored-input file in batch ---------------------

struct dialogue_case {
  // Used twice per row: to place the file on the command line, and inside the expected "Opening
  // Stored-input file" line.
  std::string fixture;
  std::vector<std::string> shown;  // in this order
  int status;                      // -1: the dialogue ends normally
  // Runs after the common checks, while the row's directory and state still exist. May be null
  // when the output and status say enough.
  std::function<void(ProgramOptionsTest&)> check;
};

// Each row is one complete run of the dialogue, with its answers in the named file. Rows with
// status -1 must reach the end of the dialogue; the refusals further down must stop with the given
// status. The rows share no state, since the loop rebuilds the fixture before each.
TEST_F(ProgramOptionsTest, StoredInputDrivesTheDialogue) {
  const std::vector<dialogue_case> cases = {
      {"plain_options.sti",
       {msg("Running in batch"), msg("Running in batch"), msg("Brief prompts"), msg("Full prompts"),
        msg("Brief prompts"), msg("Keeping temporary log file"),
        msg("Not writing Header Arrays in sparse format"), msg("Echoing sparse header reads and writes"),
        msg("Not echoing sparse header reads and writes"), msg("Writing Header Arrays in sparse format")},
       -1,
       [](ProgramOptionsTest& t) {
         // Batch was chosen, so recovery is off. The prompt choices went brief, full, brief, and
         // the last one counts, so full prompts are off as well.
         EXPECT_FALSE(krrec(t.st_));
         EXPECT_FALSE(krfprt(t.st_));
         // Both switches were flipped twice, and the value from the last message stands: sparse
         // writing off then on, echoing on then off.
         EXPECT_TRUE(krbas1::vars().writesparseha);
         EXPECT_FALSE(krbas1::vars().echosparseheaderreadswrites);
         // KLG: the temporary LOG file stays the LOG.
         std::int32_t unit = 0;
         EXPECT_EQ(t.log_mode(&unit), "b");
         EXPECT_TRUE(fs::exists(t.temporary_log_name(unit)));
       }},
      {"header_versions.sti",
       {msg("Set WriteHAV2Char=y"), msg("Only writing V2 header arrays if needed"), msg("Set WriteHAV3Char=n"),
        msg("Never writing V3 header arrays"), msg("Set WriteHAV2Char=a"), msg("Always writing V2 header arrays"),
        msg("Set WriteHAV3Char=y"), msg("Only writing V3 header arrays if needed")},
       -1,
       [](ProgramOptionsTest& t) {
         // Each letter was set twice and the later choice replaces the earlier one: y then a for
         // V2, n then y for V3.
         EXPECT_EQ(krbas1::vars().writehav2char, 'a');
         EXPECT_EQ(krbas1::vars().writehav3char, 'y');
         // Without KLG the temporary LOG file ends with the dialogue.
         EXPECT_EQ(t.log_mode(), "n");
       }},
      {"store_inputs.sti",
       {"  FILE TO STORE INPUTS ON", msg("Storing inputs on a file"), msg("Brief prompts")},
       -1,
       [](ProgramOptionsTest& t) {
         std::int32_t unit = 0;
         EXPECT_TRUE(krsif(unit, t.st_));
         // The store file is still open when the dialogue ends. Closing it first makes sure that
         // everything written is on disk before it is read back.
         fio::close_all();
         const auto lines = t.file_lines("stored.sti");
         ASSERT_GE(lines.size(), 2u);
         EXPECT_EQ(lines[0], "bat  !  This runs the program in \"batch\" mode");
         // The text is 8 characters up to "This", 25 up to the quoted word, 7 for that word and 5
         // for " mode", 45 in all. No trailing blanks are stored with the line.
         EXPECT_EQ(lines[0].size(), 45u);
         EXPECT_EQ(lines[1], "bpr");  // later answers are stored
       }},
      {"store_inputs_off.sti",
       {msg("Storing inputs on a file"), msg("Not storing inputs on a file")},
       -1,
       [](ProgramOptionsTest& t) {
         std::int32_t unit = 0;
         EXPECT_FALSE(krsif(unit, t.st_));
         // Deselecting the option also removes the file that selecting it had created.
         EXPECT_FALSE(fs::exists("stored.sti"));
       }},
      {"log_file.sti",
       {"  Do you want output to go both to the terminal and the log file   [B]  or just to the log file  "
        "[L]?  ([B] is the default)",
        "  FILE TO WRITE OUTPUT TO"},
       -1,
       [](ProgramOptionsTest& t) {
         std::int32_t unit = 0;
         EXPECT_EQ(t.log_mode(&unit), "l");
         // Compares the last seven characters, the length of "run.log", so a directory in front of
         // the name makes no difference.
         EXPECT_EQ(t.temporary_log_name(unit).substr(t.temporary_log_name(unit).size() - 7), "run.log");
         fio::close_all();
         const auto lines = t.file_lines("run.log");
         // The temporary LOG file was copied into it, and then deleted.
         ASSERT_FALSE(lines.empty());
         // The heading is expected in the second line. With a single line the search runs on an
         // empty string, so the check fails cleanly instead of reading past the end.
         EXPECT_NE(std::string(lines.size() > 1 ? lines[1] : "").find("This KORAMEL log file was created"),
                   std::string::npos);
         bool said = false;
         // The announcement may stand anywhere in the log, but the whole line must match,
         // including its leading blank.
         for (const auto& l : lines) said = said || l == " Sending output just to a log file";
         EXPECT_TRUE(said);
       }},
      {"log_file_off.sti",
       {msg("Sending output to a log file (and the terminal)"), msg("Not sending output to a log file")},
       -1,
       [](ProgramOptionsTest& t) {
         EXPECT_EQ(t.log_mode(), "n");
         EXPECT_FALSE(fs::exists("run.log"));
       }},
      {"report.sti",
       {"  FILE TO WRITE REPORTS TO", msg("Writing a report file")},
       -1,
       [](ProgramOptionsTest& t) {
         std::int32_t unit = 0;
         EXPECT_TRUE(krrpt(unit, t.st_));
         fio::close_all();
         const auto lines = t.file_lines("run.rpt");
         // krccmp fills a fixed-width text of six characters. The trailing blanks are trimmed
         // below because the report line is written without them.
         std::string compiler(6, ' ');
         krccmp(compiler, t.st_);
         ASSERT_GE(lines.size(), 6u);
         EXPECT_EQ(lines[0], "[Result]");
         EXPECT_EQ(lines[1], "KRVer Large = 121003");
         // This is the number the loop below passes to krspvi before the dialogue starts, so that
         // call has to come first.
         EXPECT_EQ(lines[2], "PRVer Integer = 41000");
         EXPECT_EQ(lines[3], "C++ compiler = " + std::string(fixed_text::trim_right(compiler)));
         EXPECT_EQ(lines[4], "Release = 12.1.003   January 2020>");
         // rfind with position 0 matches only at the start of the line, which makes it a prefix
         // test. The file name is looked for separately, so the row does not depend on the
         // directory printed between them.
         EXPECT_EQ(lines[5].rfind("STI file = ", 0), 0u) << lines[5];
         EXPECT_NE(lines[5].find("report.sti"), std::string::npos) << lines[5];
       }},
      {"report_twice.sti",
       {msg("Writing a report file"), msg("Is already a report file open"), msg("Not writing a Report file")},
       -1,
       [](ProgramOptionsTest& t) {
         std::int32_t unit = 0;
         EXPECT_FALSE(krrpt(unit, t.st_));
         EXPECT_FALSE(fs::exists("run.rpt"));
       }},
      {"delete_files.sti",
       {"  FILE TO DELETE IF RUN OK", msg("Deleting specified file if run ok"), msg("DRO already chosen"),
        msg("Deleting specified file if run with errors"), msg("DRE already chosen")},
       -1,
       [](ProgramOptionsTest& t) {
         // "?o" asks for the file to delete after a good run, "?e" for the one to delete after
         // errors. The second request for each was answered with "already chosen", so the first
         // name must still be in place.
         for (const auto& [action, name] : {std::pair{"?o", "ok.txt"}, std::pair{"?e", "err.txt"}}) {
           bool on = false;
           std::int32_t unit = 0;
           std::string fname(20, ' ');
           krdfro(action, on, unit, fname, t.st_);
           EXPECT_TRUE(on) << action;
           EXPECT_GT(unit, 50) << action;
           EXPECT_EQ(fixed_text::trim_right(fname), name);
         }
       }},
      {"help_in_dialogue.sti",
       {" " + std::string(" ") + std::string(13, '=') + " BAT  Run in batch " + std::string(46, '='),
        "  End of help - Returned to main menu", "  End of help - Returned to main menu",
        "                    KORAMEL OPTIONS"},
       -1,
       nullptr},
      // Refusals in batch stop the run.
      {"invalid_code.sti", {msg("Brief prompts"), "  Invalid option", batch_stop}, 1, nullptr},
      {"deselect_dro.sti", {"  Invalid option", batch_stop}, 1, nullptr},
      {"bad_log_mode.sti",
       {"  Your choice 'q' is not one of those expected.", "  Your choice must be one of the following:",
        "   b  l", " (E-Unexpected choice in batch)"},
       1,
       nullptr},
      {"bad_header_version.sti",
       {"  Enter N if never write V3 arrays, ", "  enter A if always write V3 arrays, or ",
        "  enter Y (the default) if write V3 arrays if needed.", " (E-Unexpected choice in batch)"},
       1,
       nullptr},
      {"sti_again.sti", {"  Input is already being taken from a Stored-input file.", batch_stop}, 1, nullptr},
      {"sti_off.sti", {"  Cannot turn off Stored-input file input.", batch_stop}, 1, nullptr},
      {"asi_off.sti", {"  Cannot turn off adding to Stored-input file.", batch_stop}, 1, nullptr},
      {"missing_end.sti", {msg("Brief prompts"), " (E--END OF FILE DURING READ)"}, 1, nullptr},
      {"unopened_file.sti", {"  FILE TO STORE INPUTS ON"}, 1, nullptr},
  };

  for (const auto& c : cases) {
    SCOPED_TRACE(c.fixture);
    // The framework calls these two once per test, not once per row. Calling them here gives every
    // row a fresh start, and the framework's own final TearDown then matches the last SetUp.
    // Without them, files such as stored.sti or run.log from one row could decide the existence
    // checks of another.
    TearDown();
    SetUp();
    krspvi(41000);
    start_temporary_log();
    // The delete_files.sti row needs both files to exist. They are made for every row, which does
    // no harm to the others.
    write_lines("ok.txt", {"made by the run"});
    write_lines("err.txt", {"made by the run"});
    sti_on_command_line(c.fixture);
    // Switched on beforehand so that the zero expected after a normal end shows that the dialogue
    // really cleared it.
    qgdebg::set(qgdebg::refinement_condition, 1);
    // The second argument is true where options wait on the command line and false in the terminal
    // tests. The third is false here so that the menu appears.
    const auto r = run_captured([&] { krcbop(banner, true, false, st_); });
    EXPECT_EQ(r.stopped, c.status >= 0) << r.out;
    // A negative status means that no stop is expected, so there is no status to compare.
    if (c.status >= 0) {
      EXPECT_EQ(r.status, c.status) << r.out;
    }
    const auto lines = lines_of(r.out);
    // STI from the command line: batch, and the Stored-input file in use.
    expect_in_order(lines,
                    {"  (Processing command line options.)", "  (Opening Stored-input file '" + c.fixture + "')",
                     menu_line(true, "BAT Run in batch          ", true, "STI Take inputs from a Stored-input file")},
                    r.out);
    expect_in_order(lines, c.shown, r.out);
    // These values are settled when the dialogue ends, so a stopped run is not asked for them.
    // krsti reports 'u' while a Stored-input file is in use and 'n' when there is none.
    if (!r.stopped) {
      EXPECT_EQ(qgdebg::value(qgdebg::refinement_condition), 0);  // the dialogue clears the debug switches
      char state = ' ';
      std::int32_t unit = 0;
      krsti(state, unit, st_);
      EXPECT_EQ(state, 'u');
    }
    if (c.check) c.check(*this);
  }
}

// "sti" while a Stored-input file is in use, its stop given back (a context
// that takes every stop): the dialogue goes on with the file in use, and no
// second one is opened over it.
TEST_F(ProgramOptionsTest, StoredInputAskedForAgainKeepsTheFileInUseWhenTheStopComesBack) {
  krspvi(41000);
  start_temporary_log();
  sti_on_command_line("sti_again_given_back.sti");
  // Must stay alive across the run below, because it is what makes the stop come back to the
  // dialogue. In the table above, the same refusal ends the run with status 1.
  termination_types::error_context analysis(termination_types::context::closure_analysis);
  const auto r = run_captured([&] { krcbop(banner, true, false, st_); });
  ASSERT_FALSE(r.stopped) << r.out;
  EXPECT_NE(r.out.find("  Input is already being taken from a Stored-input file."), std::string::npos) << r.out;
  const std::string opening = "(Opening Stored-input file 'sti_again_given_back.sti')";
  const std::size_t first = r.out.find(opening);
  ASSERT_NE(first, std::string::npos) << r.out;
  // Searching again from one character past the first hit shows that the opening message was
  // printed exactly once.
  EXPECT_EQ(r.out.find(opening, first + 1), std::string::npos) << r.out;
  char state = ' ';
  std::int32_t unit = 0;
  krsti(state, unit, st_);
  EXPECT_EQ(state, 'u');
}

// ---- The dialogue at the terminal (recovery mode) ------------------------------

TEST_F(ProgramOptionsTest, TerminalDialogueAsksAgainAfterRefusals) {
  start_temporary_log();
  // "-dro" and "XYZ" are refused. "sh2" then asks for a letter: "q" is refused, and the empty line
  // after it gives the default y. "/" shows the menu again, "bat" selects batch, and the last
  // empty line ends the dialogue. Every refusal uses up one answer, so changing the sequence
  // shifts the meaning of the lines after it.
  terminal("-dro\nXYZ\nsh2\nq\n\n/\nbat\n\n");
  const auto r = run_captured([&] { krcbop(banner, false, false, st_); });
  ASSERT_FALSE(r.stopped) << r.out;
  const auto lines = lines_of(r.out);
  expect_in_order(lines,
                  {"  " + std::string(60, '+'), "                    KORAMEL OPTIONS",
                   "               ( --> indicates those in effect )",
                   menu_line(false, "BAT Run in batch          ", false, "STI Take inputs from a Stored-input file"),
                   menu_line(false, "BPR Brief prompts         ", false, "SIF Store inputs on a file"),
                   menu_line(false, "LOG Output to log file    ", false, "ASI Add to incomplete Stored-input file"),
                   "  Select an option   :  <opt>      Deselect an option      : -<opt>",
                   "  Help for an option : ?<opt>      Help on all options     : ??",
                   "  Redisplay options  : /           Finish option selection : Carriage return",
                   " Your selection >", msg("Invalid option"), msg("Invalid option"),
                   "  Your choice 'q' is not one of those expected.", " Please enter your choice again.",
                   msg("Set WriteHAV2Char=y"), "                    KORAMEL OPTIONS", msg("Running in batch")},
                  r.out);
  // No refusal stopped the run; batch applies when the dialogue ends.
  EXPECT_EQ(find_line(lines, batch_stop), -1);
  EXPECT_FALSE(krrec(st_));
  EXPECT_EQ(krbas1::vars().writehav2char, 'y');
}

TEST_F(ProgramOptionsTest, StoredInputThatCannotBeOpenedAtTheTerminal) {
  start_temporary_log();
  // The file does not exist, "n" declines to give another name, and the empty line ends the
  // dialogue. The failed attempt must leave the state as if "sti" had never been chosen.
  terminal("sti\nmissing.sti\nn\n\n");
  const auto r = run_captured([&] { krcbop(banner, false, false, st_); });
  ASSERT_FALSE(r.stopped) << r.out;
  expect_in_order(lines_of(r.out), {"  STORED-INPUT FILE TO USE", msg("(Not taking inputs from a Stored-input file)")},
                  r.out);
  char state = ' ';
  std::int32_t unit = 0;
  krsti(state, unit, st_);
  EXPECT_EQ(state, 'n');
  EXPECT_TRUE(krrec(st_));
  EXPECT_TRUE(kreci(st_));  // the echo of Command-file input is back on
}

TEST_F(ProgramOptionsTest, IncompleteStoredInputIsFinishedAtTheTerminal) {
  start_temporary_log();
  // The run adds lines to this file, so it works on a copy in the test directory and the fixture
  // stays unchanged for later runs.
  fs::copy_file(fixture("incomplete.sti"), dir_ / "incomplete.sti");
  // ASI at the terminal; the file then answers "bpr"; at its end the terminal
  // takes over and its answers are added to the file.
  terminal("asi\nincomplete.sti\nklg\n\n");
  const auto r = run_captured([&] { krcbop(banner, false, false, st_); });
  ASSERT_FALSE(r.stopped) << r.out;
  expect_in_order(lines_of(r.out),
                  {msg("Adding to incomplete Stored-input file"), msg("Brief prompts"),
                   msg("Keeping temporary log file")},
                  r.out);
  // Neither answer list contains "bat", yet recovery is off at the end: adding to a Stored-input
  // file brings batch with it.
  EXPECT_FALSE(krrec(st_));
  EXPECT_FALSE(krfprt(st_));
  fio::close_all();
  // "bpr" was in the file from the start. "klg" and the empty line that ended the dialogue were
  // typed at the terminal and added, so the finished file can replay the whole dialogue.
  EXPECT_EQ(file_lines(dir_ / "incomplete.sti"), (std::vector<std::string>{"bpr", "klg", ""}));
}

// ---- Options given on the command line -----------------------------------------

TEST_F(ProgramOptionsTest, CommandLineLogBeforeStoredInputWithoutMenu) {
  for (const bool only_log : {false, true}) {
    SCOPED_TRACE(only_log ? "-lon" : "-log");
    TearDown();
    SetUp();
    const std::int32_t temporary = start_temporary_log();
    // Looked up before the run, while the unit still belongs to the temporary log. Afterwards that
    // file is expected to be gone.
    const std::string temporary_name = temporary_log_name(temporary);
    // Given before the Stored-input option, so the log is already open when that file is opened
    // and the second opening message lands in run.log. This holds for both forms of the option.
    log_on_command_line("run.log", only_log);
    sti_on_command_line("command_line.sti");
    // With the third argument true the menu is skipped, which is why no "OPTIONS" may appear in
    // the output.
    const auto r = run_captured([&] { krcbop(banner, true, true, st_); });
    ASSERT_FALSE(r.stopped) << r.out;
    fio::close_all();
    // With -lon nothing reaches the terminal after the LOG file opens.
    const auto terminal_lines = lines_of(r.out);
    expect_in_order(terminal_lines, {"  (Processing command line options.)", "  (Opening log file 'run.log')"}, r.out);
    EXPECT_FALSE(has(r.out, "OPTIONS"));
    const auto log = file_lines("run.log");
    expect_in_order(log,
                    {"  (Opening log file 'run.log')", "  (Opening Stored-input file 'command_line.sti')"},
                    r.out);
    EXPECT_FALSE(fs::exists(temporary_name));
    std::int32_t unit = 0;
    EXPECT_EQ(log_mode(&unit), only_log ? "l" : "b");
    char state = ' ';
    krsti(state, unit, st_);
    EXPECT_EQ(state, 'u');
    EXPECT_FALSE(krrec(st_));
  }
}

// A log asked for on the command line outranks the dialogue: the attempt to deselect it produces a
// message, the mode stays "b" and run.log is kept.
TEST_F(ProgramOptionsTest, LogFromCommandLineCannotBeTurnedOff) {
  start_temporary_log();
  log_on_command_line("run.log");
  sti_on_command_line("log_on_command_line.sti");
  const auto r = run_captured([&] { krcbop(banner, true, false, st_); });
  ASSERT_FALSE(r.stopped) << r.out;
  expect_in_order(lines_of(r.out),
                  {"                    KORAMEL OPTIONS",
                   menu_line(true, "LOG Output to log file    ", false, "ASI Add to incomplete Stored-input file"),
                   msg("Cannot turn off since -LOG or -LON was on command line")},
                  r.out);
  EXPECT_EQ(log_mode(), "b");
  EXPECT_TRUE(fs::exists("run.log"));
}

// ---- Single routines -----------------------------------------------------------

TEST_F(ProgramOptionsTest, OptionCodes) {
  // Upper and lower case are equal and the first three characters decide, so "batch" passes as
  // "bat". Shorter codes fail, and " ba" shows that a leading blank counts as a character and is
  // not skipped.
  const std::vector<std::pair<std::string, bool>> rows = {
      {"bat", true},  {"BPR", true},  {"Sti", true},   {"asi", true}, {"sif", true}, {"log", true},
      {"rpt", true},  {"klg", true},  {"dro", true},   {"dre", true}, {"whs", true}, {"esh", true},
      {"sh2", true},  {"SH3", true},  {"rh2", true},   {"rh3", true}, {"batch", true}, {"xyz", false},
      {"ba", false},  {"", false},    {"rh4", false},  {" ba", false}};
  for (const auto& [code, want] : rows) {
    // Starts as the opposite of the expected answer, so a call that left it unset would fail the
    // row.
    bool isoption = !want;
    krbop(code, isoption, st_);
    EXPECT_EQ(isoption, want) << code;
  }
}

TEST_F(ProgramOptionsTest, SelectionsOfTheTable) {
  struct row {
    std::string sign, code, message;
    std::function<bool()> effect;
  };
  // These variables are handed to krpbop in every row and keep their values from one row to the
  // next, so the order of the rows matters. For example, "-bat" shows something only because
  // "+BAT" has just set batch.
  bool batch = false, brief = false, storeinputs = false, logfile = false, templog = true, report = false,
       keep = false;
  char state = 'n';
  // A reference, not a copy, so the effect checks see the values as krpbop changes them.
  auto& hv = krbas1::vars();
  const std::vector<row> rows = {
      {"+", "BAT", "Running in batch", [&] { return batch; }},
      {"-", "bat", "Not running in batch", [&] { return !batch; }},
      {"+", "bpr", "Brief prompts", [&] { return brief; }},
      {"-", "bpr", "Full prompts", [&] { return !brief; }},
      {"+", "klg", "Keeping temporary log file", [&] { return keep; }},
      {"-", "klg", "Not keeping temporary log file", [&] { return !keep; }},
      {"-", "whs", "Not writing Header Arrays in sparse format", [&] { return !hv.writesparseha; }},
      {"+", "whs", "Writing Header Arrays in sparse format", [&] { return hv.writesparseha; }},
      {"+", "esh", "Echoing sparse header reads and writes", [&] { return hv.echosparseheaderreadswrites; }},
      {"-", "esh", "Not echoing sparse header reads and writes", [&] { return !hv.echosparseheaderreadswrites; }},
      {"+", "rh2", "Never writing V2 header arrays", [&] { return hv.writehav2char == 'n'; }},
      {"+", "rh3", "Only writing V3 header arrays if needed", [&] { return hv.writehav3char == 'y'; }},
      {"-", "sti", "Not taking inputs from a Stored-input file", [&] { return state == 'n'; }},
      {"-", "asi", "Not adding to an incomplete Stored-input file", [&] { return state == 'n'; }},
      {"-", "sif", "Not storing inputs on a file", [&] { return !storeinputs; }},
      {"-", "rpt", "Not writing a Report file", [&] { return !report; }},
      {"-", "log", "Not sending output to a log file", [&] { return !logfile && templog; }},
      {"-", "rh2", "Invalid option", [] { return true; }},
      {"-", "sh3", "Invalid option", [] { return true; }},
      {"+", "abc", "Invalid option", [] { return true; }},
  };
  for (const auto& c : rows) {
    // Filled with a character that no message contains. The comparison over all 70 positions then
    // shows that the rest of the text was blanked too.
    std::string message(70, '#');
    const auto r = run_captured([&] {
      krpbop(c.sign, c.code, batch, brief, state, storeinputs, logfile, message, banner, templog, report, keep,
             st_);
    });
    // Ends the whole test at the first unexpected stop, since the later rows build on variables
    // that the stopped call may have left half set.
    ASSERT_FALSE(r.stopped) << c.sign << c.code << r.out;
    EXPECT_EQ(message, fixed_text::pad(c.message, 70)) << c.sign << c.code;
    EXPECT_TRUE(c.effect()) << c.sign << c.code;
  }
}

TEST_F(ProgramOptionsTest, StoreInputsAtTheTerminal) {
  bool batch = false, brief = false, storeinputs = false, logfile = false, templog = true, report = false,
       keep = false;
  char state = 'n';
  std::string message(70, ' ');
  // Leaves only the sign open. The other arguments are the test's own variables, so the result of
  // one call is the starting point of the next.
  const auto pbop = [&](const std::string& sign) {
    return run_captured([&] {
      krpbop(sign, "sif", batch, brief, state, storeinputs, logfile, message, banner, templog, report, keep, st_);
    });
  };
  // The first free unit of the pool.
  std::int32_t first_free = 0;
  // Takes a unit and gives it straight back, just to learn its number. If a later "new" returns
  // the same number, the calls in between have kept no unit for themselves.
  krunit("new", first_free, st_);
  krunit("end", first_free, st_);

  // A file that cannot be made, and no other name: nothing changes and the
  // unit goes back to the pool.
  terminal("no_such_directory/stored.sti\nn\n");
  auto r = pbop("+");
  ASSERT_FALSE(r.stopped) << r.out;
  EXPECT_EQ(message, fixed_text::pad("(Not storing inputs on a file)", 70));
  EXPECT_FALSE(batch);
  EXPECT_TRUE(krrec(st_));
  std::int32_t unit = 0;
  krunit("new", unit, st_);
  EXPECT_EQ(unit, first_free);
  krunit("end", unit, st_);

  terminal("stored.sti\n");
  r = pbop("+");
  ASSERT_FALSE(r.stopped) << r.out;
  EXPECT_EQ(message, fixed_text::pad("Storing inputs on a file", 70));
  // Storing inputs turns batch on and recovery off although "bat" was never selected. That fits
  // the first stored line, which is a "bat" answer.
  EXPECT_TRUE(batch);
  EXPECT_TRUE(storeinputs);
  EXPECT_FALSE(krrec(st_));
  EXPECT_TRUE(krsif(unit, st_));
  // The file has to stay open for the deselection below, so it is flushed rather than closed
  // before being read.
  fio::flush(unit);
  EXPECT_EQ(file_lines("stored.sti"), (std::vector<std::string>{"bat  !  This runs the program in \"batch\" mode"}));

  r = pbop("-");
  ASSERT_FALSE(r.stopped) << r.out;
  EXPECT_FALSE(storeinputs);
  EXPECT_FALSE(krsif(unit, st_));
  EXPECT_FALSE(fs::exists("stored.sti"));
  krunit("new", unit, st_);
  EXPECT_EQ(unit, first_free);
}

TEST_F(ProgramOptionsTest, RefusalKeepsTheMessageAndStopsInBatch) {
  // Batch is true here while recovery is still on. The refusal is then printed and the message
  // keeps its old text, whereas in the table of selections, with batch false, "Invalid option"
  // comes back in the message itself.
  bool batch = true, brief = false, storeinputs = false, logfile = false, templog = true, report = false,
       keep = false;
  char state = 'n';
  std::string message = fixed_text::pad("earlier", 70);
  // Recovery mode: the report returns and the message is left as it was.
  auto r = run_captured([&] {
    krpbop("-", "dre", batch, brief, state, storeinputs, logfile, message, banner, templog, report, keep, st_);
  });
  ASSERT_FALSE(r.stopped) << r.out;
  EXPECT_EQ(message, fixed_text::pad("earlier", 70));
  EXPECT_GE(find_line(lines_of(r.out), "  Invalid option"), 0) << r.out;
  // Non-recovery mode: the run stops.
  krsrec(false, st_);
  r = run_captured([&] {
    krpbop("+", "zzz", batch, brief, state, storeinputs, logfile, message, banner, templog, report, keep, st_);
  });
  EXPECT_TRUE(r.stopped);
  EXPECT_EQ(r.status, 1);
}

// These calls break the rules of the interface itself, with a sign, a part name or a table size
// that is not accepted, rather than giving a wrong user answer. The flags are passed only because
// the calls need them and are not checked afterwards.
TEST_F(ProgramOptionsTest, InternalErrorsStopWithStatus4) {
  bool b = false, p = false, s = false, l = false, t = true, rp = false, k = false;
  char state = 'n';
  std::string message(70, ' ');
  const std::vector<std::pair<std::string, std::function<void()>>> rows = {
      {"(E-Unexpcted ONOFF)",
       [&] { krpbop("x", "bat", b, p, state, s, l, message, banner, t, rp, k, st_); }},
      {"(E-Unexpected PART)", [&] { krdbop("KORAMEL", "mid", b, p, state, s, l, st_); }},
      {"(E-Must increase DDNO)",
       [&] {
         // 501 switches are refused, while the 400 used in DebugOptions are accepted.
         std::vector<std::int32_t> sw(501, 0);
         krdbsl(501, sw, st_);
       }},
  };
  for (const auto& [text, call] : rows) {
    // The row before ended in a stop, so the run state is reset before the next call is judged.
    reset_run_state();
    const auto r = run_captured(call);
    EXPECT_TRUE(r.stopped) << text;
    EXPECT_EQ(r.status, 4) << text;
    EXPECT_GE(find_line(lines_of(r.out), " " + text), 0) << r.out;
  }
}

TEST_F(ProgramOptionsTest, EndOfDialogue) {
  // All switches start on, so the checks below can tell which call clears them: krsbop2 with a
  // false last argument leaves them alone, and krsbop sets them all to zero.
  qgdebg::vars().debg.fill(1);
  krsbop2(false, false, false, st_);
  EXPECT_EQ(qgdebg::value(qgdebg::option{400}), 1);
  EXPECT_TRUE(krrec(st_));
  EXPECT_TRUE(krfprt(st_));
  krsbop2(true, true, false, st_);
  // The first two arguments are batch and brief prompts. Each one, when true, turns its opposite
  // off: recovery and full prompts.
  EXPECT_FALSE(krrec(st_));
  EXPECT_FALSE(krfprt(st_));
  EXPECT_EQ(qgdebg::value(qgdebg::each_step_results), 1);
  krsbop(false, false, st_);
  for (const auto v : qgdebg::vars().debg) ASSERT_EQ(v, 0);
}

TEST_F(ProgramOptionsTest, DebugOptions) {
  // Recovery mode: an invalid number is reported and ignored.
  terminal("2\n5, 401\n");
  // Filled with 7, which is neither on nor off, so an entry that krdbsl failed to clear would be
  // noticed.
  std::vector<std::int32_t> sw(400, 7);
  auto r = run_captured([&] { krdbsl(400, sw, st_); });
  ASSERT_FALSE(r.stopped) << r.out;
  expect_in_order(lines_of(r.out),
                  {"  Setting DEBUG options", "  Enter the total number of DEBUG options:",
                   "  Enter the list of DEBUG numbers:", "  DEBUG option number 401 is invalid and has been ignored."},
                  r.out);
  // Option numbers start at 1 and the vector at 0, so option 5 is entry 4. The ignored 401 must
  // leave no trace, and all the other entries must be 0.
  for (std::size_t i = 0; i < sw.size(); ++i) ASSERT_EQ(sw[i], i == 4 ? 1 : 0) << i;

  // No numbers at all.
  terminal("0\n");
  // The vector still holds the 1 from option 5, so this also shows that a count of zero clears
  // earlier choices.
  r = run_captured([&] { krdbsl(400, sw, st_); });
  ASSERT_FALSE(r.stopped) << r.out;
  for (const auto v : sw) ASSERT_EQ(v, 0);

  // Batch: the invalid number stops the run; so does a count beyond the size.
  for (const auto& answers : std::vector<std::vector<std::string>>{{"2", "5 0"}, {"11"}}) {
    reset_run_state();
    use_lines(answers);
    std::vector<std::int32_t> ten(10, 0);
    r = run_captured([&] { krdbsl(10, ten, st_); });
    EXPECT_TRUE(r.stopped) << r.out;
    EXPECT_EQ(r.status, 1) << r.out;
  }
}

}  // namespace
