/*
 * Runs the whole options dialogue through qgcop, with answers typed at a terminal or taken from a
 * Stored-input file, and checks the settings it leaves, the text it shows and the way it ends.
 * Results live in two places, the switches passed as an argument and the library's modules, so
 * dialogue_args gathers both. The fixture's call() copies the presets into the modules, runs the
 * dialogue under capture and copies the modules back, after which tests read args_. Values such as
 * check-on-read are read straight from their module. Loops reset the run state before a case, and
 * also renew args_ where they check it.
 */
#include "cmdfile/options_dialogue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "base/krbas1.h"
#include "base/krrun.h"
#include "startup/file_close.h"
#include "startup/file_open.h"
#include "startup/log_files.h"
#include "support/stop_capture.h"
#include "support/stored_input_fixture.h"
#include "base/qgdebg.h"
#include "fileio/fio.h"
#include "tables/mvinc1.h"
#include "tables/qgchel.h"
#include "tables/qgdspi.h"
#include "tables/qgdspl.h"
#include "tables/qgpf1.h"
#include "tables/qgrun1.h"

namespace {

using test_support::run_captured;
using test_support::run_result;

// Shorter than the 70 characters the dialogue is given, so call() pads it with blanks.
constexpr std::string_view banner = "<trov 12-JUL-2021 (a QORVA-generated program)>";

// What the dialogue settles, preset to values that differ from those it
// gives them, so that each value it must set is seen to be set: the run's
// switches (the base), and the library's settings, which the dialogue leaves
// in their modules (put there before the call and read back after it).
struct dialogue_args : qgcop_switches {
  // Presets the switches of the base to the opposite of their start values, as
  // EmptyAnswerLeavesEveryStartValue lists them. If a start value changes, the preset here must
  // change too, or that test can no longer see it being set.
  dialogue_args() {
    kzc1 = kzc2 = iscmdf = true;
    dsalls = wtalls = svef = true;
    tneq = tnds = tnwr = tnud = tnsm = true;
    // A value the dialogue doesn't give: it settles on a blank, "y" or "n".
    ceaa = "z";
    use48 = tlogop = false;
    kptlog = tnas = usenwt = suvfi = true;
  }
  // From here to neltx are the settings kept in modules. A new one needs a line in to_modules and
  // another in from_modules, or a test would be comparing its own preset.
  bool ascpv = false;
  bool scpvoc = true;
  std::int32_t reqf = 9;
  bool rcpu = false;
  bool svslx = true;
  bool rupiv = false;
  bool itref = false;
  std::int32_t dsppw = 1;
  std::int32_t dsppl = 1;
  std::int32_t dspdec = 1;
  std::string wtmo = "xxx";
  bool wrnens = false;
  std::int32_t nsint = 7;
  // Starts as zeros, unlike the other presets, because DebugOptionsAreAsked looks for the few
  // switches that become 1.
  std::vector<std::int32_t> debg = std::vector<std::int32_t>(400, 0);
  bool dspanp = true;
  bool dspoim = true;
  bool d1drow = false;
  bool neltx = true;
  // Seventy blanks, handed to the dialogue as an argument of its own and not through a module.
  std::string errmes = std::string(70, ' ');

  // Must run before the dialogue, so that the modules hold the wrong values it is expected to
  // replace.
  void to_modules() const {
    auto& mv = mvinc1::vars();
    auto& pf = qgpf1::vars();
    auto& di = qgdspi::vars();
    auto& dl = qgdspl::vars();
    auto& r1 = qgrun1::vars();
    mv.ascpv = ascpv, mv.scpvoc = scpvoc, mv.reqf = reqf;
    pf.rcpu = rcpu, pf.svslx = svslx, pf.rupiv = rupiv, pf.itref = itref, pf.wrnens = wrnens;
    di.dsppw = dsppw, di.dsppl = dsppl, di.dspdec = dspdec;
    dl.dspanp = dspanp, dl.dspoim = dspoim, dl.d1drow = d1drow;
    r1.wtmo = wtmo, r1.nsint = nsint, r1.neltx = neltx;
    // std::copy doesn't check its target, so the module's array must have room for at least the
    // 400 elements held here.
    std::copy(debg.begin(), debg.end(), qgdebg::vars().debg.begin());
  }
  // The reverse of to_modules, field by field. It overwrites the presets, so a field keeps its
  // preset value afterwards only if the dialogue left the module alone.
  void from_modules() {
    const auto& mv = mvinc1::vars();
    const auto& pf = qgpf1::vars();
    const auto& di = qgdspi::vars();
    const auto& dl = qgdspl::vars();
    const auto& r1 = qgrun1::vars();
    ascpv = mv.ascpv, scpvoc = mv.scpvoc, reqf = mv.reqf;
    rcpu = pf.rcpu, svslx = pf.svslx, rupiv = pf.rupiv, itref = pf.itref, wrnens = pf.wrnens;
    dsppw = di.dsppw, dsppl = di.dsppl, dspdec = di.dspdec;
    dspanp = dl.dspanp, dspoim = dl.dspoim, d1drow = dl.d1drow;
    wtmo = r1.wtmo.str(), nsint = r1.nsint, neltx = r1.neltx;
    debg.assign(qgdebg::vars().debg.begin(), qgdebg::vars().debg.end());
  }
};

// Supplies the ways to feed and run the dialogue. Tests pick typed() or stored(), and both end in
// call().
class OptionsDialogue : public test_support::stored_input_fixture {
 protected:
  OptionsDialogue() : stored_input_fixture("cmdfile", true) {}

  void SetUp() override {
    stored_input_fixture::SetUp();
    // Without a wait between tries, the tests that name a missing command file don't hold up the
    // run.
    file_open::vars().retry_wait_ms = 0;
    file_close::vars().retry_wait_ms = 0;
  }

  // The dialogue with the answers typed at the terminal (recovery mode).
  run_result typed(const std::string& answers, std::string_view caller = "qg") {
    // The answers must be in place before the dialogue starts to read. The text has to contain its
    // own line ends, and an empty line is the answer that leaves the menu.
    terminal(answers);
    return call(caller);
  }
  // The dialogue with the answers taken from a Stored-input file named by "-sti".
  run_result stored(const std::vector<std::string>& answers) {
    use_lines(answers);
    // Says that the Stored-input file was named on the command line, which makes an invalid code
    // stop the run.
    krbas1::vars().sticml = true;
    return call("qg");
  }

  // The one place where the dialogue is started. A stop is caught by run_captured, so the modules
  // are read back in that case too and args_ shows how far the dialogue got.
  run_result call(std::string_view caller) {
    auto& a = args_;
    a.to_modules();
    // The struct is passed as the switches, which are its base, and its errmes separately.
    const run_result r = run_captured([&] { qgcop(caller, fixed_text::pad(banner, 70), a, a.errmes); });
    a.from_modules();
    return r;
  }

  // Counts text anywhere in the output, so it also finds a prompt or a heading that shares its
  // line with something else.
  static int count(const std::string& text, const std::string& piece) {
    int n = 0;
    for (auto p = text.find(piece); p != std::string::npos; p = text.find(piece, p + 1)) ++n;
    return n;
  }
  static bool has_line(const run_result& r, const std::string& line) {
    return test_support::find_line(test_support::lines_of(r.out), line) >= 0;
  }

  // Writes the file into the test's directory but returns the bare name, which is what the tests
  // hand to the dialogue and later look up.
  std::string command_file(const std::string& name) {
    write_lines(dir_ / name, {"solution file = run ;"});
    return name;
  }

  // The presets on entry and the results afterwards. It keeps the results between calls, so a loop
  // has to assign a new dialogue_args before a case that depends on the presets.
  dialogue_args args_;
};

// The one answer is an empty line. Since the presets differ, the checks show that the dialogue
// sets its start values itself and doesn't rely on what was there.
TEST_F(OptionsDialogue, EmptyAnswerLeavesEveryStartValue) {
  // Set to something other than the default "wynn" for the same reason as the presets; it is not
  // part of dialogue_args.
  qgchel::vars().chstel = "nnnn";
  const run_result r = typed("\n");
  ASSERT_FALSE(r.stopped) << r.out;
  const auto& a = args_;
  EXPECT_TRUE(a.ascpv);
  EXPECT_FALSE(a.scpvoc);
  EXPECT_EQ(a.reqf, 0);
  EXPECT_FALSE(a.kzc1);
  EXPECT_FALSE(a.kzc2);
  EXPECT_FALSE(a.iscmdf);
  EXPECT_TRUE(a.rcpu);
  EXPECT_FALSE(a.svslx);
  EXPECT_TRUE(a.rupiv);
  EXPECT_TRUE(a.itref);
  EXPECT_EQ(a.dsppw, 132);
  EXPECT_EQ(a.dsppl, 58);
  EXPECT_EQ(a.dspdec, 6);
  EXPECT_FALSE(a.dsalls);
  EXPECT_FALSE(a.wtalls);
  EXPECT_EQ(a.wtmo, "row");
  EXPECT_TRUE(a.wrnens);
  EXPECT_EQ(a.nsint, 1);
  EXPECT_FALSE(a.dspanp);
  EXPECT_FALSE(a.dspoim);
  EXPECT_TRUE(a.d1drow);
  EXPECT_FALSE(a.neltx);
  EXPECT_FALSE(a.svef);
  // Joined with "or", so one true switch is enough to fail.
  EXPECT_FALSE(a.tneq || a.tnds || a.tnwr || a.tnud || a.tnsm);
  EXPECT_EQ(a.ceaa, " ");
  EXPECT_TRUE(a.use48);
  EXPECT_TRUE(a.tlogop);
  EXPECT_FALSE(a.kptlog);
  EXPECT_FALSE(a.tnas);
  EXPECT_FALSE(a.usenwt);
  EXPECT_FALSE(a.suvfi);
  EXPECT_EQ(qgchel::vars().chstel.str(), "wynn");
  // The menu once, one question, recovery mode kept.
  EXPECT_EQ(count(r.out, "QORVA-GENERATED PROGRAM OPTIONS"), 1);
  EXPECT_EQ(count(r.out, "Your selection >"), 1);
  EXPECT_TRUE(krrec(st_));
}

// The caller's code picks the heading, and an unknown code stops the run before the first
// question.
TEST_F(OptionsDialogue, CallerNamesTheMenu) {
  const run_result mv = typed("\n", "mv");
  ASSERT_FALSE(mv.stopped);
  EXPECT_EQ(count(mv.out, "MOVRIK OPTIONS"), 1);

  const run_result bad = typed("\n", "xx");
  EXPECT_TRUE(bad.stopped);
  EXPECT_NE(bad.status, 0);
  EXPECT_NE(bad.out.find("(E-Unexpected CALLER)"), std::string::npos) << bad.out;
  EXPECT_EQ(bad.out.find("Your selection >"), std::string::npos);
}

// One selection or deselection of an option that sets one value.
struct switch_case {
  // What is typed, without the empty line that ends the dialogue; the test adds that.
  std::string answers;
  // Picks the value to check. A function and not a pointer to member, so that a row can also test
  // a comparison such as ceaa == "y".
  std::function<bool(const dialogue_args&)> value;
  bool expected;
  std::string message;
};

// Checks the value and the message together. For "iz1" the expected false is also the start value,
// so there it is the message that shows the answer was taken.
TEST_F(OptionsDialogue, SwitchOptionsSetTheirValueAndConfirm) {
  using A = dialogue_args;
  // Several options work in reverse: "nir", "nrp", "nwe" and "m28" set their value to false, and
  // the form with a minus sets it to true. "NRPX" is taken as NRP. After "-eaa" the value is "n",
  // not the blank it has when nothing was answered.
  const std::vector<switch_case> cases = {
      {"iz1\n", [](const A& a) { return a.kzc1; }, false, " Ignoring zero coefficients in step 1"},
      {"-iz1\n", [](const A& a) { return a.kzc1; }, true, " Not ignoring zero coefficients in step 1"},
      {"KZ2\n", [](const A& a) { return a.kzc2; }, true, " Keeping zero coefficients in steps 2,3 etc"},
      {"-cpu\n", [](const A& a) { return a.rcpu; }, false, " Not reporting CPU times"},
      {"svx\n", [](const A& a) { return a.svslx; }, true, " Selecting variables on SLX file (later)"},
      {"neq\n", [](const A& a) { return a.tneq; }, true, " Not doing equations"},
      {"nds\n-nds\n", [](const A& a) { return a.tnds; }, false, " Doing displays"},
      {"nwr\n", [](const A& a) { return a.tnwr; }, true, " Not doing writes"},
      {"nud\n", [](const A& a) { return a.tnud; }, true, " Not doing updates"},
      {"nsm\n", [](const A& a) { return a.tnsm; }, true, " Not doing simulation"},
      {"nir\n", [](const A& a) { return a.itref; }, false, " Not doing iterative refinement"},
      {"Nrp\n", [](const A& a) { return a.rupiv; }, false, " Not reusing pivots"},
      {"NRPX\n", [](const A& a) { return a.rupiv; }, false, " Not reusing pivots"},
      {"nrp\n-NRP\n", [](const A& a) { return a.rupiv; }, true, " Reusing pivots"},
      {"nwe\n", [](const A& a) { return a.wrnens; }, false,
       " Warnings will not be given re how well equations are solved"},
      {"m28\n", [](const A& a) { return a.use48; }, false, " Will use MA28 routines to solve equations"},
      {"m28\n-m28\n", [](const A& a) { return a.use48; }, true, " Will use MA48 routines to solve equations"},
      {"nwt\n", [](const A& a) { return a.usenwt; }, true, " Will use Newton's method to solve equations"},
      {"nas\n", [](const A& a) { return a.tnas; }, true, " Not checking assertions"},
      {"sui\n", [](const A& a) { return a.suvfi; }, true,
       " Saving updated values of data initialised via formula(initial)s"},
      {"eaa\n", [](const A& a) { return a.ceaa == "y"; }, true, " Echoing all activity"},
      {"-eaa\n", [](const A& a) { return a.ceaa == "n"; }, true, " Not echoing all activity"},
  };
  for (const auto& c : cases) {
    reset_run_state();
    args_ = dialogue_args{};
    // "iz1\n" becomes "iz1\n\n": the code, then the empty answer that leaves the menu.
    const run_result r = typed(c.answers + "\n");
    ASSERT_FALSE(r.stopped) << c.answers << r.out;
    EXPECT_EQ(c.value(args_), c.expected) << c.answers;
    EXPECT_TRUE(has_line(r, c.message)) << c.answers << r.out;
    // A plain selection confirms with a message and doesn't draw the menu again.
    EXPECT_EQ(count(r.out, "QORVA-GENERATED PROGRAM OPTIONS"), 1) << c.answers;
  }
}

// Checks both numbers in every row, so that an answer for one which also changed the other would
// fail.
TEST_F(OptionsDialogue, NumbersForFiguresAndSubintervals) {
  struct number_case {
    std::string answers;
    std::int32_t reqf;
    std::int32_t nsint;
    std::string message;
  };
  // A negative number of figures is accepted and becomes 0, as "-3" shows. One subinterval is not
  // taken as an answer to SSI: after "1" the question comes again and "3" is used. Deselecting
  // brings back 0 and 1.
  const std::vector<number_case> cases = {
      {"rqf\n-3\n", 0, 1, " Default figures of accuracy changed"},
      {"rqf\n5\n", 5, 1, " Default figures of accuracy changed"},
      {"rqf\n5\n-rqf\n", 0, 1, " Not changing default figures of accuracy"},
      {"ssi\n4\n", 0, 4, " More than one subinterval"},
      {"ssi\n1\n3\n", 0, 3, " More than one subinterval"},
      {"ssi\n4\n-ssi\n", 0, 1, " Only one subinterval"},
  };
  for (const auto& c : cases) {
    reset_run_state();
    args_ = dialogue_args{};
    const run_result r = typed(c.answers + "\n");
    ASSERT_FALSE(r.stopped) << c.answers << r.out;
    EXPECT_EQ(args_.reqf, c.reqf) << c.answers;
    EXPECT_EQ(args_.nsint, c.nsint) << c.answers;
    EXPECT_TRUE(has_line(r, c.message)) << c.answers << r.out;
  }
}

// The settings are four letters that start as "wynn". CRN sets the four to "n", while CRW and CRF
// change the first three and leave the last as "n". Deselecting goes back to "wynn", even when
// "-crw" follows "crf".
TEST_F(OptionsDialogue, CheckOnReadSettings) {
  struct cr_case {
    std::string answers;
    std::string chstel;
    std::string message;
  };
  const std::vector<cr_case> cases = {
      {"crn\n", "nnnn", " Check-on-read turned off"},
      {"crw\n", "wwwn", " Check-on-read discrepancies generate warnings"},
      {"CRF\n", "yyyn", " Check-on-read discrepancies are fatal"},
      {"crf\n-crw\n", "wynn", " Check-on-read reverts to the default checks"},
  };
  for (const auto& c : cases) {
    reset_run_state();
    const run_result r = typed(c.answers + "\n");
    ASSERT_FALSE(r.stopped) << c.answers << r.out;
    EXPECT_EQ(qgchel::vars().chstel.str(), c.chstel) << c.answers;
    EXPECT_TRUE(has_line(r, c.message)) << c.answers << r.out;
  }
  // A mark against the check-on-read line of the menu once one is chosen.
  reset_run_state();
  // The menu is shown on entry, before "crn", and again after "/". The mark must therefore appear
  // once, in the second one.
  const run_result marked = typed("crn\n/\n\n");
  EXPECT_EQ(count(marked.out, "--> CR  Check-on-read options"), 1) << marked.out;
}

// "cr" by itself chooses nothing: it explains the three-letter codes, as the question mark forms
// do.
TEST_F(OptionsDialogue, CheckOnReadExplanationInsteadOfHelp) {
  for (const std::string answer : {"cr", "?cr", "?CRN"}) {
    reset_run_state();
    const run_result r = typed(answer + "\n\n");
    ASSERT_FALSE(r.stopped) << answer << r.out;
    EXPECT_TRUE(has_line(r, "     CRN       No check-on-read (ie, turned off)")) << answer << r.out;
    EXPECT_TRUE(has_line(r, "     CRF       Check-on-read discrepancies are fatal")) << answer;
    EXPECT_EQ(r.out.find("Invalid option code"), std::string::npos) << answer;
    // Asking about CRN must not turn the checks off, so the default is still there.
    EXPECT_EQ(qgchel::vars().chstel.str(), "wynn") << answer;
  }
}

TEST_F(OptionsDialogue, InvalidCodesAreAskedAgainInteractively) {
  // "cr" and "deb" are accepted as they stand but have no deselected form, so with a minus they
  // count as invalid, as does a minus alone.
  for (const std::string answer : {"xyz", "-cr", "-deb", "-"}) {
    reset_run_state();
    const run_result r = typed(answer + "\nnrp\n\n");
    ASSERT_FALSE(r.stopped) << answer << r.out;
    EXPECT_EQ(count(r.out, " Invalid option code"), 1) << answer << r.out;
    // Shows that the "nrp" typed after the invalid code was still read and obeyed.
    EXPECT_FALSE(args_.rupiv) << answer;
    // Three answers are read: the invalid code, "nrp" and the empty line.
    EXPECT_EQ(count(r.out, "Your selection >"), 3) << answer;
  }
}

TEST_F(OptionsDialogue, InvalidCodeStopsABatchRun) {
  // BAT chosen at the menu, or a Stored-input file named on the command line.
  const run_result bat = typed("bat\nxyz\n\n");
  EXPECT_TRUE(bat.stopped);
  EXPECT_EQ(bat.status, 1);
  // The batch choice already counts within the same dialogue: the invalid answer right after "bat"
  // ends the run, although the run itself changes mode at the end of the dialogue.
  EXPECT_EQ(count(bat.out, " Invalid option code"), 1) << bat.out;
  EXPECT_NE(bat.out.find("(ERROR RETURN FROM ROUTINE:QGCOP)"), std::string::npos) << bat.out;

  reset_run_state();
  const run_result sti = stored({"xyz", ""});
  EXPECT_TRUE(sti.stopped);
  EXPECT_EQ(sti.status, 1);
  EXPECT_EQ(count(sti.out, " Invalid option code"), 1) << sti.out;
}

// The old codes are still recognised, so they stop the run with a reason of their own instead of
// being reported as invalid, even at the terminal.
TEST_F(OptionsDialogue, WithdrawnOptionsStopTheRun) {
  struct withdrawn_case {
    std::string answer;
    std::string status;
    // True where a longer explanation must come before the stop.
    bool explains;
  };
  // Selecting and deselecting are treated alike: "-nax" and "-nse" stop the run as well.
  const std::vector<withdrawn_case> cases = {
      {"nax", "(E-Option NAX no longer supported)", false},
      {"-nax", "(E-Option NAX no longer supported)", false},
      {"nsc", "(E-Options NSC/NSE no longer available)", true},
      {"-nse", "(E-Options NSC/NSE no longer available)", true},
  };
  for (const auto& c : cases) {
    reset_run_state();
    const run_result r = typed(c.answer + "\n\n");
    EXPECT_TRUE(r.stopped) << c.answer;
    EXPECT_EQ(r.status, 1) << c.answer;
    EXPECT_NE(r.out.find(c.status), std::string::npos) << c.answer << r.out;
    // Turns "found" into a bool and compares it with the row, so the NAX rows also check that the
    // explanation is absent.
    EXPECT_EQ(r.out.find(" %% The options NSC and NSE are no longer available.") != std::string::npos,
              c.explains)
        << c.answer;
  }
}

// A command file named on the command line settles the matter: the menu is shown once, no question
// is asked and the dialogue returns.
TEST_F(OptionsDialogue, CommandFileOnTheCommandLine) {
  auto& cl = krbas1::vars();
  cl.cmfcml = true;
  cl.cmdfil = command_file("run.cmf");
  cl.logcml = true;  // no LOG question even so
  // There are no answers at all, so a question would find nothing to read.
  const run_result r = typed("");
  ASSERT_FALSE(r.stopped) << r.out;
  EXPECT_TRUE(args_.iscmdf);
  // Opened to see that it can be read, and closed again by the dialogue that
  // opened it: the run reads it by name.
  EXPECT_EQ(fio::unit_of("run.cmf"), std::nullopt);
  EXPECT_FALSE(args_.tlogop);
  EXPECT_TRUE(has_line(r, "  (Taking inputs from a command file.)")) << r.out;
  EXPECT_EQ(r.out.find("Your selection >"), std::string::npos);
  EXPECT_EQ(r.out.find("Command file to use"), std::string::npos);
  EXPECT_EQ(r.out.find("log file   [B]"), std::string::npos);
  EXPECT_EQ(count(r.out, "QORVA-GENERATED PROGRAM OPTIONS"), 1);
  // With a command file nobody can be asked again, so recovery mode is off and the run is marked
  // as reading from the file.
  EXPECT_FALSE(krrec(st_));
  EXPECT_TRUE(krcmdf(st_));
}

// Stops the run, in contrast to a name typed at the menu, where a failed open leads back to the
// questions.
TEST_F(OptionsDialogue, CommandFileOnTheCommandLineThatCannotBeOpened) {
  auto& cl = krbas1::vars();
  cl.cmfcml = true;
  cl.cmdfil = "missing.cmf";
  const run_result r = typed("");
  EXPECT_TRUE(r.stopped);
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.out.find("(E-Unable to open Command file)"), std::string::npos) << r.out;
  // The preset is true, so false shows that the switch was cleared and not set again when the open
  // failed.
  EXPECT_FALSE(args_.iscmdf);
}

TEST_F(OptionsDialogue, CommandFileNamedAsAnAnswer) {
  const std::string name = command_file("given.cmf");
  // No empty line follows the name: a command file that opens ends the dialogue by itself.
  const run_result r = typed("cmf\n" + name + "\n");
  ASSERT_FALSE(r.stopped) << r.out;
  EXPECT_TRUE(args_.iscmdf);
  EXPECT_EQ(fio::unit_of(name), std::nullopt);
  // cmdfil is text of fixed width, so the trailing blanks go before it is compared.
  EXPECT_EQ(fixed_text::trim_right(krbas1::vars().cmdfil.view()), name);
  EXPECT_TRUE(has_line(r, "  Command file to use")) << r.out;
  EXPECT_TRUE(has_line(r, "  (Taking inputs from a command file.)")) << r.out;
  EXPECT_FALSE(krrec(st_));
  EXPECT_TRUE(krcmdf(st_));
}

TEST_F(OptionsDialogue, CommandFileThatCannotBeOpenedLetsTheDialogueGoOn) {
  // "missing.cmf" fails to open, "n" answers the question that follows, "-cmf" is then taken at
  // the menu, and the empty line ends the dialogue.
  const run_result r = typed("cmf\nmissing.cmf\nn\n-cmf\n\n");
  ASSERT_FALSE(r.stopped) << r.out;
  EXPECT_FALSE(args_.iscmdf);
  EXPECT_TRUE(has_line(r, " Unable to open command file")) << r.out;
  EXPECT_TRUE(has_line(r, " Not taking inputs from a Command file")) << r.out;
  // The failed attempt must leave no trace in the run's mode: still recovery, and not reading a
  // command file.
  EXPECT_TRUE(krrec(st_));
  EXPECT_FALSE(krcmdf(st_));
}

// With a LOG named on the command line and in use, CMF first asks where output is to go, and the
// answer becomes the LOG's mode.
TEST_F(OptionsDialogue, LogQuestionBeforeTheCommandFile) {
  struct log_case {
    std::string answer;
    char mode;
  };
  // An empty answer means 'b', the default, and "B" shows that capitals are accepted.
  for (const log_case& c : {log_case{"l", 'l'}, log_case{"", 'b'}, log_case{"B", 'b'}}) {
    reset_run_state();
    krtlog(banner, st_);  // a LOG in use (the temporary one), terminal and LOG
    krbas1::vars().logcml = true;
    const std::string name = command_file("log.cmf");
    // The order of the answers follows the questions: first the one about the LOG, then the file
    // name.
    const run_result r = typed("cmf\n" + c.answer + "\n" + name + "\n");
    ASSERT_FALSE(r.stopped) << c.answer << r.out;
    EXPECT_TRUE(args_.iscmdf);
    const auto question = r.out.find("Do you want output to go both to the terminal and the log file");
    const auto file_question = r.out.find("Command file to use");
    ASSERT_NE(question, std::string::npos) << r.out;
    // Compares positions in the output, so the LOG question must be shown first.
    EXPECT_LT(question, file_question);
    char mode = ' ';
    std::int32_t unit = 0;
    // krlog reports through its arguments. The mode starts as a blank, so a LOG that was not set
    // up can't pass for 'l' or 'b'.
    krlog(mode, unit, st_);
    EXPECT_EQ(mode, c.mode) << c.answer;
    // Closes the LOG of this round before the next one opens its own.
    fio::close_all();
  }
}

TEST_F(OptionsDialogue, NoLogQuestionWithoutALogFile) {
  const std::string name = command_file("plain.cmf");
  // The name comes straight after "cmf". If the LOG question were asked, it would take the name as
  // its answer.
  const run_result r = typed("cmf\n" + name + "\n");
  ASSERT_FALSE(r.stopped) << r.out;
  EXPECT_EQ(r.out.find("log file   [B]"), std::string::npos);
  EXPECT_TRUE(args_.iscmdf);
}

// Follows the choices from the extra screen through to the settings the run uses, some of which
// have the opposite sense.
TEST_F(OptionsDialogue, ExtraScreenValuesBecomeTheOutputs) {
  // "dto" opens the extra screen and "100" is the width asked for by "dpw". Of the three line ends
  // at the close, the first ends "100", the second is the empty answer that leaves the extra
  // screen and the third leaves the main menu.
  const run_result r = typed("dto\ndws\ntwc\nnel\nd1c\ndoi\n-dpn\ndpw\n100\n\n\n");
  ASSERT_FALSE(r.stopped) << r.out;
  // The single choice DWS sets two results, for displays and for terminal writes.
  EXPECT_TRUE(args_.dsalls);
  EXPECT_TRUE(args_.wtalls);
  EXPECT_EQ(args_.wtmo, "col");
  EXPECT_TRUE(args_.neltx);
  // D1C sets d1drow to false, and below "-dpn" sets dspanp to true: both outputs are the reverse
  // of the switch on the screen.
  EXPECT_FALSE(args_.d1drow);
  EXPECT_TRUE(args_.dspoim);
  EXPECT_TRUE(args_.dspanp);
  EXPECT_EQ(args_.dsppw, 100);
  // The main menu again after the extra screen.
  EXPECT_EQ(count(r.out, "QORVA-GENERATED PROGRAM OPTIONS"), 2);
  EXPECT_EQ(count(r.out, "DISPLAY/TERMINAL/TEXT FILE OPTIONS"), 1);

  // A second visit starts from the values the first left; "-dto" opens it too.
  reset_run_state();
  // Back to the presets, so that "col" at the end can't be left over from the first part.
  args_ = dialogue_args{};
  const run_result again = typed("dto\ntwc\n\n-dto\n\n\n");
  ASSERT_FALSE(again.stopped) << again.out;
  EXPECT_EQ(count(again.out, "DISPLAY/TERMINAL/TEXT FILE OPTIONS"), 2);
  // The first extra screen is drawn before "twc" is typed and shows no mark; the second one does.
  EXPECT_EQ(count(again.out, "--> TWC Terminal writes in column order"), 1) << again.out;
  EXPECT_EQ(args_.wtmo, "col");
}

TEST_F(OptionsDialogue, DebugOptionsAreAsked) {
  // After "deb" come the count, 2, and then the two switch numbers on one line.
  const run_result r = typed("deb\n2\n3 7\n\n");
  ASSERT_FALSE(r.stopped) << r.out;
  EXPECT_TRUE(has_line(r, " Debug options selected")) << r.out;
  for (std::size_t k = 0; k < args_.debg.size(); ++k) {
    // Switches are numbered from 1, so 3 and 7 are the elements at 2 and 6. The remaining elements
    // must still be 0.
    EXPECT_EQ(args_.debg[k], (k == 2 || k == 6) ? 1 : 0) << "switch " << k + 1;
  }
}

TEST_F(OptionsDialogue, ProgramOptionsTakeEffectAtTheEnd) {
  const run_result r = typed("bat\nbpr\n/\n\n");
  ASSERT_FALSE(r.stopped) << r.out;
  EXPECT_TRUE(has_line(r, " Running in batch")) << r.out;
  EXPECT_TRUE(has_line(r, " Brief prompts")) << r.out;
  // "/" shows the menu again, with the options marked.
  EXPECT_EQ(count(r.out, "QORVA-GENERATED PROGRAM OPTIONS"), 2);
  // BAT was chosen after the first menu was drawn, so the mark stands in the second one alone.
  EXPECT_EQ(count(r.out, "--> BAT Run in batch"), 1) << r.out;
  // Read after the dialogue has ended: recovery mode is off because of "bat", and full prompts are
  // off because of "bpr".
  EXPECT_FALSE(krrec(st_));
  EXPECT_FALSE(krfprt(st_));
}

TEST_F(OptionsDialogue, HelpDoesNotShowTheMenuAgain) {
  const run_result r = typed("?nrp\n\n");
  ASSERT_FALSE(r.stopped) << r.out;
  EXPECT_NE(r.out.find("NRP  Don't reuse pivots"), std::string::npos) << r.out;
  EXPECT_EQ(count(r.out, "QORVA-GENERATED PROGRAM OPTIONS"), 1);
  // Help on NRP explains it without selecting it, so pivots are still reused.
  EXPECT_TRUE(args_.rupiv);
}

TEST_F(OptionsDialogue, StoredInputAnswers) {
  // The same dialogue fed from a file. The "3" answers the question that "ssi" raises, and the
  // empty line ends the dialogue as it does at the terminal.
  const run_result r = stored({"nrp", "ssi", "3", ""});
  ASSERT_FALSE(r.stopped) << r.out;
  EXPECT_FALSE(args_.rupiv);
  EXPECT_EQ(args_.nsint, 3);
  EXPECT_FALSE(args_.iscmdf);
}

}  // namespace
