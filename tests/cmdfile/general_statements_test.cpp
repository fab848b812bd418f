/*
 * Feeds general statements of a command file (LOG, SIMULATION, NIR, EAA, CPU, NSC and NSE) to the
 * subsystem and checks the switches, terminal text and LOG files that come out. A test prepares
 * args and the module-wide vars(), passes its statements to run(), then reads the outcome from
 * those same places, from the captured output and from the directory behind dir_. Tests that loop
 * over a table call fresh() in each round before they set anything up, so any preparation has to
 * follow that call. A refusal shows as r.stopped with a nonzero status, and args.errmes is then
 * compared with the status text.
 */
#include "cmdfile/general_statements.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "base/krbas1.h"
#include "base/krrun.h"
#include "base/mslave.h"
#include "base/run_state.h"
#include "fileio/fio.h"
#include "startup/clocks.h"
#include "startup/file_close.h"
#include "startup/file_open.h"
#include "startup/log_files.h"
#include "startup/unit_pool.h"
#include "support/cmf_store_fixture.h"
#include "support/qgopcf_fixture.h"
#include "support/file_fixtures.h"
#include "support/stop_capture.h"
#include "tables/krcm.h"
#include "tables/qganalpolclosure.h"
#include "tables/qgclospluszeros.h"
#include "tables/qgrun1.h"

namespace {

using test_support::banner;
using test_support::contains;
using test_support::count_lines;
using test_support::header_start;
using test_support::qgopcf_args;
using test_support::run_captured;
using test_support::run_result;
using test_support::trim;

// The empty derivation only gives these tests a suite name of their own; args, st_, dir_, run()
// and fresh() are inherited from the shared fixture.
class GeneralStatementsTest : public test_support::qgopcf_fixture {};

// ---- Caller and an ordinary run without statements ---------------------------------

TEST_F(GeneralStatementsTest, OnlyTheTwoKnownCallersAreAccepted) {
  // The caller code has to match exactly: upper case QG is refused although qg is accepted, and a
  // code of two blanks is refused rather than taken as a default.
  const struct {
    std::string caller;
    bool accepted;
  } cases[] = {{"qg", true}, {"mv", true}, {"xx", false}, {"QG", false}, {"  ", false}};
  for (const auto& c : cases) {
    fresh();
    args.caller = c.caller;
    const run_result r = run({});
    EXPECT_EQ(r.stopped, !c.accepted) << c.caller;
    if (!c.accepted) {
      EXPECT_NE(r.status, 0) << c.caller;
      EXPECT_EQ(trim(args.errmes), "E-Unexpected CALLER") << c.caller;
    }
  }
}

TEST_F(GeneralStatementsTest, WithoutStatementsNothingChangesAndNoLogIsOpened) {
  // A name is planted beforehand, because a LOG name that was blank from the start could not show
  // that the run clears it.
  krbas1::vars().logfil = fixed_text::text<512>("left-over.log");
  const qgopcf_args before = args;
  const run_result r = run({"steps = 2 4 ;"});
  ASSERT_FALSE(r.stopped) << r.out;
  EXPECT_EQ(trim(krbas1::vars().logfil.view()), "") << "the absent statement blanks the LOG name";
  EXPECT_EQ(log_mode().first, 'n');
  EXPECT_TRUE(args.tlogop);
  EXPECT_EQ(args.itref, before.itref);
  EXPECT_EQ(args.rcpu, before.rcpu);
  EXPECT_EQ(args.tnsm, before.tnsm);
  EXPECT_EQ(args.ceaa, before.ceaa);
  // The confirmations of LOG, SIMULATION, NIR and EAA open with a parenthesis, so a single one
  // anywhere in the output means that a statement was taken as present. Any new message with a
  // parenthesis would also fail here.
  EXPECT_FALSE(contains(r.out, "(")) << "no statement is confirmed: " << r.out;
  EXPECT_EQ(dir_->entries(), std::vector<std::string>{});
  EXPECT_GT((*krcm::vars().cmst)[0], 0) << "the statement of another subsystem is left for it";
}

// ---- LOG file ---------------------------------------------------------------------

TEST_F(GeneralStatementsTest, LogStatementOpensTheNamedFileWithItsHeader) {
  // With the word yes the LOG takes its name from the command file: Sim.CMF gives Sim.log, so the
  // suffix is recognised in either case while the stem keeps its own. A name given in the
  // statement does not need the cmf suffix, as the sim.txt row shows, and quotes keep the blank in
  // run one.log. Mode b stands for LOG and terminal, l for the LOG alone.
  const struct {
    std::string statement;
    std::string cmf;
    std::string file;
    char mode;
    std::string message;
  } cases[] = {
      {"log file = yes ;", "sim.cmf", "sim.log", 'b', "(Writing output to log file, and also to the terminal.)"},
      {"log file = YES ;", "Sim.CMF", "Sim.log", 'b', "(Writing output to log file, and also to the terminal.)"},
      {"log only = yes ;", "sim.cmf", "sim.log", 'l', "(Writing output to log file only.)"},
      {"log file = <cmf>-a.log ;", "sim.cmf", "sim-a.log", 'b',
       "(Writing output to log file, and also to the terminal.)"},
      {"log only = \"run one.log\" ;", "sim.txt", "run one.log", 'l', "(Writing output to log file only.)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.statement + " / " + c.cmf);
    fresh();
    // No temporary LOG exists in these cases, so the new file has to begin with a header of its
    // own, which the four lines compared below make up.
    args.tlogop = false;
    command_file(c.cmf);
    const run_result r = run({c.statement});
    ASSERT_FALSE(r.stopped) << r.out;
    EXPECT_TRUE(contains(r.out, c.message)) << r.out;
    EXPECT_FALSE(args.tlogop);
    EXPECT_EQ(log_mode().first, c.mode);
    EXPECT_EQ(dir_->entries(), std::vector<std::string>{c.file});
    const auto lines = log_lines(c.file);
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(trim(lines[0]), "");
    EXPECT_EQ(trim(lines[1]), header_start);
    EXPECT_EQ(trim(lines[2]), "  " + std::string(banner));
    EXPECT_EQ(trim(lines[3]), " which accesses some of the routines in the KORAMEL software release");
    // The two counts cover the message with and without a leading blank, since whole lines are
    // compared. It matters for the log only rows, whose announcement must reach the terminal and
    // not the new file.
    EXPECT_EQ(count_lines(lines, "(Writing output to log file only.)") +
                  count_lines(lines, " (Writing output to log file only.)"),
              0)
        << "the announcement precedes the switch to the new LOG";
  }
}

TEST_F(GeneralStatementsTest, NewLogTakesOverTheTemporaryLogWithoutASecondHeader) {
  // A real temporary LOG is started first, and its banner becomes the header that must turn up in
  // the new file. Setting tlogop afterwards tells the run that this LOG exists; the run must clear
  // it once the named LOG has taken over.
  const run_result start = run_captured([&] { krtlog(banner, st_); });
  ASSERT_FALSE(start.stopped) << start.out;
  args.tlogop = true;
  const run_result r = run({"log file = run.log ;", "simulation = yes ;"});
  ASSERT_FALSE(r.stopped) << r.out;
  EXPECT_FALSE(args.tlogop);
  EXPECT_EQ(log_mode().first, 'b');
  EXPECT_EQ(trim(krbas1::vars().logfil.view()), "run.log");
  const auto lines = log_lines("run.log");
  int headers = 0;
  bool announced = false;
  bool simulation = false;
  // Substrings are looked for in every line, as the carried-over text may sit at any position.
  // Counting the headers, rather than noting that one exists, is what exposes a second header
  // written on top of the first.
  for (const auto& l : lines) {
    headers += contains(l, "This KORAMEL log file was created") ? 1 : 0;
    announced = announced || contains(l, "(Writing output to log file, and also to the terminal.)");
    simulation = simulation || contains(l, "(Doing a simulation.)");
  }
  EXPECT_EQ(headers, 1) << "only the temporary LOG's own header";
  EXPECT_TRUE(announced) << "what the temporary LOG held is in the new file";
  EXPECT_TRUE(simulation) << "statements after the LOG statement are reported into the new LOG";
}

TEST_F(GeneralStatementsTest, LogOnlySendsTheLaterMessagesToTheLogAlone) {
  args.tlogop = false;
  // EAA stands before the LOG statement on purpose. Its confirmation still has to land in
  // quiet.log and not on the terminal, so the LOG statement must be acted on first, whatever the
  // order in the command file.
  const run_result r = run({"EAA = yes ;", "log only = quiet.log ;"});
  ASSERT_FALSE(r.stopped) << r.out;
  EXPECT_FALSE(contains(r.out, "(Echoing all activity.)")) << r.out;
  bool echoed = false;
  for (const auto& l : log_lines("quiet.log")) echoed = echoed || contains(l, "(Echoing all activity.)");
  EXPECT_TRUE(echoed);
}

TEST_F(GeneralStatementsTest, ServantWritesToItsOwnLogWhateverTheStatementsSay) {
  // The middle case has no statements at all, and the servant still gets its LOG. The last one
  // would stop an ordinary run, because no LOG name can be derived from sim.txt; a servant must
  // pass over that and also use mode b where the statement says log only.
  const struct {
    std::vector<std::string> statements;
  } cases[] = {{{"log only = other.log ;"}}, {{}}, {{"log file = yes ;"}}};
  for (const auto& c : cases) {
    fresh();
    args.tlogop = false;
    command_file("sim.txt");
    mslave::vars().isslave = true;
    mslave::vars().thisslavelogfile = "servant-3.log";
    // The name is padded with blanks to 512 characters like a fixed-length text, so the blanks
    // have to be dropped before the file is made; the directory must show plain servant-3.log.
    mslave::vars().thisslavelogfile.resize(512, ' ');
    const run_result r = run(c.statements);
    ASSERT_FALSE(r.stopped) << r.out;
    EXPECT_EQ(log_mode().first, 'b');
    EXPECT_FALSE(args.tlogop);
    EXPECT_EQ(dir_->entries(), std::vector<std::string>{"servant-3.log"});
  }
}

TEST_F(GeneralStatementsTest, LogStatementsThatCannotBeHonouredStopTheRun) {
  // An empty message means that the output is not compared for that case. Both sim.txt and plain
  // cmf lack the suffix that the word yes needs, so each leads to the same status. Giving both LOG
  // statements is refused for a servant too, although a single one is ignored there.
  const struct {
    std::string name;
    std::vector<std::string> statements;
    std::string cmf;
    bool servant;
    bool log_already_open;
    std::string status;
    std::string message;
  } cases[] = {
      {"both", {"log file = a.log ;", "log only = b.log ;"}, "sim.cmf", false, false, "W-as it came",
       R"("LOG FILE =" and "LOG ONLY =" cannot both occur.)"},
      {"both in a servant", {"log file = a.log ;", "log only = b.log ;"}, "sim.cmf", true, false, "W-as it came",
       R"("LOG FILE =" and "LOG ONLY =" cannot both occur.)"},
      {"log file yes", {"log file = yes ;"}, "sim.txt", false, false, R"(E-"Log=yes" problem)",
       R"(%% "log file = yes ;" statement not allowed)"},
      {"log only yes", {"log only = Yes ;"}, "cmf", false, false, R"(E-"Log=yes" problem)",
       R"(%% "log only = yes ;" statement not allowed)"},
      {"already open", {"log file = a.log ;"}, "sim.cmf", false, true, "E-Log command invalid",
       "%% LOG file command invalid since a log file is already open.."},
      {"cannot open", {"log file = no-such-dir/a.log ;"}, "sim.cmf", false, false, "E-Unable to open log file",
       ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fresh();
    args.tlogop = false;
    // This text is planted so that the two cases with both statements can show that args.errmes is
    // left as it was; the other cases must replace it with their own status.
    args.errmes = "W-as it came";
    args.errmes.resize(70, ' ');
    command_file(c.cmf);
    mslave::vars().isslave = c.servant;
    std::pair<char, std::int32_t> before{'n', 0};
    if (c.log_already_open) {
      // The LOG that is already open is built by hand: krunit supplies a unit, the file is opened
      // on it, and krslog then switches it on as the current LOG. The order matters, since krslog
      // is handed a unit that must already be connected.
      std::int32_t own = 0;
      krunit("new", own, st_);
      fio::open_spec spec;
      spec.name = dir_->file("given.log");
      spec.status = fio::file_status::replace;
      ASSERT_EQ(fio::open(own, spec), 0);
      krslog(true, own, "b", st_);
      before = {'b', own};
    }
    const run_result r = run(c.statements);
    EXPECT_TRUE(r.stopped);
    EXPECT_NE(r.status, 0) << "a refused LOG statement is not a successful run";
    EXPECT_EQ(trim(args.errmes), c.status);
    if (!c.message.empty()) {
      EXPECT_TRUE(contains(r.out, c.message)) << r.out;
    }
    if (!c.log_already_open) {
      EXPECT_EQ(log_mode(), before) << "no LOG was switched on";
    }
    // The only file allowed is given.log, which the set-up above made itself. In the last case the
    // directory no-such-dir does not exist, so the open fails and must leave nothing behind.
    EXPECT_EQ(dir_->entries(),
              c.log_already_open ? std::vector<std::string>{"given.log"} : std::vector<std::string>{})
        << "no LOG file was made";
    // The LOG name survives the stop if the first statement is a log file one, and stays blank
    // otherwise. For log only = Yes the right side is true, so the name must be blank; for log
    // file = a.log it is false, so a name must be there.
    EXPECT_EQ(trim(krbas1::vars().logfil.view()).empty(), !contains(c.statements[0], "log file"));
  }
}

// ---- Kind of run and reporting -------------------------------------------------

TEST_F(GeneralStatementsTest, SimulationStatementSetsTheKindOfRun) {
  // tnsm is the negative switch: yes clears it and no sets it. The closure words must leave it as
  // it came, which is why analyse-closure is run once with true and once with false going in. Each
  // of them sets its own flag and not the other's.
  const struct {
    std::string word;
    bool tnsm_in;
    bool tnsm;
    bool closure;
    bool policy;
    std::string message;
  } cases[] = {
      {"yes", true, false, false, false, "(Doing a simulation.)"},
      {"no", false, true, false, false, "(Not doing a simulation.)"},
      {"analyse-closure", true, true, true, false, "(Creating SLC and SL4 files for closure analysis.)"},
      {"Analyse-closure", false, false, true, false, "(Creating SLC and SL4 files for closure analysis.)"},
      {"policy-closure-analyse", true, true, false, true,
       "(Creating SLC and SL4 files for analysis of Policy closure.)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.word);
    fresh();
    args.tnsm = c.tnsm_in;
    const run_result r = run({"simulation = " + c.word + " ;"});
    ASSERT_FALSE(r.stopped) << r.out;
    EXPECT_EQ(args.tnsm, c.tnsm);
    EXPECT_EQ(qgclospluszeros::vars().solnisclosurepluszeros, c.closure);
    EXPECT_EQ(qganalpolclosure::vars().analysepolclosure, c.policy);
    EXPECT_TRUE(contains(r.out, c.message)) << r.out;
  }
}

TEST_F(GeneralStatementsTest, NirAndEaaSetTheirSwitches) {
  // NIR is inverted on its way into itref: NIR = yes turns refinement off. The NIR rows start from
  // the opposite itref so that a change is visible, while the EAA rows expect itref to come back
  // unchanged.
  const struct {
    std::string statement;
    bool itref_in;
    bool itref;
    std::string ceaa;
    std::string message;
  } cases[] = {
      {"NIR = yes ;", true, false, "n", "(Not doing iterative refinement of solutions.)"},
      {"NIR = no ;", false, true, "n", "(Doing iterative refinement of solutions.)"},
      {"EAA = yes ;", true, true, "y", "(Echoing all activity.)"},
      {"EAA = No ;", false, false, "n", "(Not echoing all activity.)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.statement);
    fresh();
    args.itref = c.itref_in;
    // For an EAA row ceaa starts at the opposite of the result, so EAA = yes has to turn n into y.
    // For a NIR row the next line puts the expected value back, and the check then shows that NIR
    // leaves ceaa alone.
    args.ceaa = c.ceaa == "y" ? "n" : "y";
    if (c.statement.rfind("NIR", 0) == 0) args.ceaa = c.ceaa;
    const run_result r = run({c.statement});
    ASSERT_FALSE(r.stopped) << r.out;
    EXPECT_EQ(args.itref, c.itref);
    EXPECT_EQ(args.ceaa, c.ceaa);
    EXPECT_TRUE(contains(r.out, c.message)) << r.out;
  }
}

TEST_F(GeneralStatementsTest, CpuStatementReportsCpuTimes) {
  // Words may be shortened and typed in either case: y, N and Each-act act like the full words.
  // Each-action sets both rcpu and rcpueachact, whereas a plain yes sets only the first.
  const struct {
    std::string word;
    bool rcpu_in;
    bool rcpu;
    bool each;
    std::vector<std::string> printed;
    std::vector<std::string> not_printed;
  } cases[] = {
      {"yes", false, true, false, {"[Reporting CPU times]"}, {"[Not reporting", "for each action"}},
      {"YES", false, true, false, {"[Reporting CPU times]"}, {"[Not reporting", "for each action"}},
      {"y", false, true, false, {"[Reporting CPU times]"}, {"for each action"}},
      {"each-action", false, true, true, {"[Reporting CPU times]", "[Reporting CPU times for each action]"}, {}},
      {"Each-act", false, true, true, {"[Reporting CPU times for each action]"}, {"[Not reporting"}},
      {"no", true, false, false, {"[Not reporting CPU times]"}, {"[Reporting CPU times"}},
      {"N", true, false, false, {"[Not reporting CPU times]"}, {"[Reporting CPU times"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.word);
    fresh();
    args.rcpu = c.rcpu_in;
    const run_result r = run({"CPU = " + c.word + " ;"});
    ASSERT_FALSE(r.stopped) << r.out;
    EXPECT_EQ(args.rcpu, c.rcpu);
    EXPECT_EQ(qgrun1::vars().rcpueachact, c.each);
    for (const auto& p : c.printed) EXPECT_TRUE(contains(r.out, p)) << p << "\n" << r.out;
    // Unclosed pieces such as [Reporting CPU times match the general line and the one for each
    // action alike, so the rows for no exclude both with one entry.
    for (const auto& p : c.not_printed) EXPECT_FALSE(contains(r.out, p)) << p << "\n" << r.out;
  }
  // For each action: the general line comes first.
  fresh();
  const run_result r = run({"CPU = each-action ;"});
  // The closing bracket is part of the search text; without it the general line could be confused
  // with the longer one, and the order would prove nothing.
  const auto general = r.out.find("[Reporting CPU times]");
  const auto each = r.out.find("[Reporting CPU times for each action]");
  ASSERT_NE(general, std::string::npos);
  ASSERT_NE(each, std::string::npos);
  EXPECT_LT(general, each);
}

TEST_F(GeneralStatementsTest, RefusedStatementsOfTheKindOfRunStopTheRun) {
  // The status quotes the unexpected word in lower case, so Maybe comes back as maybe. NSC and NSE
  // stop the run even with a proper yes or no after them, and a second CPU statement is an error
  // instead of overriding the first.
  const struct {
    std::vector<std::string> statements;
    std::string status;
    std::string message;
  } cases[] = {
      {{"CPU = Maybe ;"}, R"(E-Unexpected word "maybe" after "CPU =" in Command file)", ""},
      {{"NSC = no ;"}, "E-NSC/NSE statements no longer available",
       R"(%% The statements "NSC = yes|no ;" and "NSE = yes|no ;")"},
      {{"NSE = yes ;"}, "E-NSC/NSE statements no longer available", "are no longer available."},
      {{"CPU = yes ;", "CPU = no ;"}, "E-Repeated command not allowed here", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.statements[0]);
    fresh();
    const run_result r = run(c.statements);
    EXPECT_TRUE(r.stopped);
    EXPECT_NE(r.status, 0);
    EXPECT_EQ(trim(args.errmes), c.status);
    if (!c.message.empty()) {
      EXPECT_TRUE(contains(r.out, c.message)) << r.out;
    }
  }
}

}  // namespace
