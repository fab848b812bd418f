// The general statements after the LOG file and the kind of run: program
// switches and display, Newton reporting and information files, check-on-read
// and complementarity, the LU path, the run-wide switches, Header Array
// versions, homogeneity and threads.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "base/krbas1.h"
#include "textnum/krdphs.h"
#include "base/mslave.h"
#include "base/termination.h"
#include "cmdfile/cmf_settings.h"
#include "support/qgopcf_fixture.h"
#include "tables/qgbas1.h"
#include "tables/memory_sharing.h"
#include "tables/qgchel.h"
#include "tables/qgrun1.h"

namespace {

using test_support::contains;
using test_support::qgopcf_args;
using test_support::run_result;
using test_support::trim;

// Runs statement lists through the command-file reader and checks what it leaves in args, in the
// shared settings and in the printed text. A test that makes several runs calls fresh() between
// them, then sets up whatever starting values it needs; setting them before fresh() would not be
// reliable.
class GeneralStatementRowsTest : public test_support::qgopcf_fixture {
 protected:
  // A run that must go through, printing every message given.
  void passes(const std::vector<std::string>& statements, const std::vector<std::string>& printed = {}) {
    const run_result r = run(statements);
    // ASSERT leaves only this helper, not the test that called it. After an unexpected stop the
    // test body goes on, and out_ still holds the text of an earlier run.
    ASSERT_FALSE(r.stopped) << r.out;
    for (const auto& p : printed) EXPECT_TRUE(contains(r.out, p)) << "missing '" << p << "' in\n" << r.out;
    out_ = r.out;
  }
  // A run that must stop with a non-zero exit, the status text and the message given.
  void stops(const std::vector<std::string>& statements, const std::string& status, const std::string& message) {
    // The status is filled with a known text, padded to its 70 characters, before the run. A case
    // that expects "W-as it came" therefore shows that the stop printed its message but left the
    // status untouched, while a case with an "E-" text shows that the stop wrote it.
    args.errmes = "W-as it came";
    args.errmes.resize(70, ' ');
    const run_result r = run(statements);
    EXPECT_TRUE(r.stopped) << r.out;
    EXPECT_NE(r.status, 0);
    EXPECT_EQ(trim(args.errmes), status);
    // An empty message means that the status alone is compared, for stops whose printed text is
    // not pinned down.
    if (!message.empty()) {
      EXPECT_TRUE(contains(r.out, message)) << "missing '" << message << "' in\n" << r.out;
    }
  }
  // Printed text of the last run that passes() saw through to its end; stops() does not change it.
  std::string out_;
};

// Gives the shared settings themselves, not a copy, so tests can also plant starting values
// through it.
cmf_settings::cmf_settings_state& cs() { return cmf_settings::vars(); }

// ---- The order of the visit ----------------------------------------------------------

TEST_F(GeneralStatementRowsTest, StatementsAreConfirmedInTheFixedOrderWhateverTheirOrderInTheFile) {
  // The statements stand in the reverse of the order in which their messages are expected: EAA
  // comes last here but is confirmed first. The search depth line has no statement of its own; it
  // belongs to the LU block that is printed by default.
  passes({"WriteHAV2 = always ;", "servants = 1 ;", "arithmetic problems = warn ;", "complementarity do_approx_run = no ;",
          "check-on-read all = no ;", "report newton errors = all ;", "NRP = yes ;", "EAA = yes ;"});
  const std::vector<std::string> in_order = {
      "(Echoing all activity.)",
      "(Not reusing pivots.)",
      "(Report Newton errors at all stages)",
      "(Will not do approx run for complementarities.)",
      " Search depth for LU is set to 32",
      "(Arithmetic problems will not be fatal.)",
      "(Will be a master program with 1 servants.)",
      "(Will always write version 2 header arrays.)"};
  std::size_t at = 0;
  for (const auto& m : in_order) {
    // The search starts at the previous hit, so a message that was printed too early is not found
    // and the order is proved along with the presence.
    const std::size_t found = out_.find(m, at);
    ASSERT_NE(found, std::string::npos) << "'" << m << "' not after the message before it in\n" << out_;
    at = found;
  }
  // The check-on-read statement has no message in the list above, so its effect is looked up in
  // the stored letters instead.
  EXPECT_EQ(qgchel::vars().chstel.view(), "nnnn");
}

// ---- Yes/no statements of every group -------------------------------------------

TEST_F(GeneralStatementRowsTest, YesNoStatementsSetTheirSwitchAndConfirmIt) {
  // The value functions are called after the run and read either args or the shared state of
  // krbas1. Several switches hold the opposite of the statement's word: NRP = yes must leave rupiv
  // false, NWE = no must leave wrnens true, and postsim = no must set nopostsimprocessing. A new
  // row needs the sense of the field, not of the statement.
  const struct {
    std::string statement;
    std::function<bool(qgopcf_args&)> value;
    bool expected;
    std::string message;
  } cases[] = {
      {"NRP = yes ;", [](qgopcf_args& a) { return a.rupiv; }, false, "(Not reusing pivots.)"},
      {"NWE = no ;", [](qgopcf_args& a) { return a.wrnens; }, true, "(Warning how well equations are solved.)"},
      {"IZ1 = yes ;", [](qgopcf_args& a) { return a.kzc1; }, false, "(Ignoring zero coefficients on step 1.)"},
      {"KZ2 = yes ;", [](qgopcf_args& a) { return a.kzc2; }, true, "(Keeping zero coefficients on steps 2,3 etc.)"},
      {"NEQ = yes ;", [](qgopcf_args& a) { return a.tneq; }, true, "(Doing no equations.)"},
      {"NUD = no ;", [](qgopcf_args& a) { return a.tnud; }, false, "(Doing the final updates.)"},
      {"DPN = yes ;", [](qgopcf_args& a) { return a.dspanp; }, false,
       "(New page will be started on display file only when needed.)"},
      {"D1C = yes ;", [](qgopcf_args& a) { return a.d1drow; }, false,
       "(Will display 1-dimensional arrays as columns.)"},
      {"DOI = yes ;", [](qgopcf_args& a) { return a.dspoim; }, true,
       R"(("Identical" row messages will be suppressed in displays.))"},
      {"NEL = yes ;", [](qgopcf_args& a) { return a.neltx; }, true,
       "(No element labels will be written on text files.)"},
      {"SUI = yes ;", [](qgopcf_args& a) { return a.suvfi; }, true, "(Saving updated formula(initial) data.)"},
      {"statements to shock variable with none exogenous are ok = yes ;",
       [](qgopcf_args& a) { return a.sh0xok; }, true,
       R"(("Shock <x> = select from .." ok even if <x> has none exogenous.))"},
      {"levels results = no ;", [](qgopcf_args& a) { return a.dolev; }, false,
       "(Will not put levels results on Solution file.)"},
      {"randomize = yes ;", [](qgopcf_args& a) { return a.randst; }, true, "(Randomizing at the start.)"},
      {"complementarity do_approx_run = yes ;", [](qgopcf_args& a) { return a.cpalsc; }, true,
       "(Will do approx run for complementarities.)"},
      {"complementarity report_state_changes = no ;", [](qgopcf_args& a) { return a.cprpsc; }, false,
       "(Not reporting state changes for complementarities.)"},
      {"complementarity redo_steps = yes ;", [](qgopcf_args& a) { return a.cprsar; }, true,
       "(Will redo steps if state changes during approx run.)"},
      {"complementarity do_acc_run = no ;", [](qgopcf_args& a) { return a.cpskac; }, true,
       "(Will not do accurate run for complementarities.)"},
      {"auto_shocks = yes ;", [](qgopcf_args& a) { return a.autshk; }, true, "(Will apply any automatic shocks.)"},
      {"LU decompose transpose = yes ;", [](qgopcf_args& a) { return a.ludecomposetranspose; }, true,
       "(Will LU decompose transpose of LHS Matrix.)"},
      {"postsim = no ;", [](qgopcf_args& a) { return a.nopostsimprocessing; }, true,
       "(Will NOT do postsim processing.)"},
      {"WHS = no ;", [](qgopcf_args&) { return krbas1::vars().writesparseha; }, false,
       "(Not Writing Header arrays Sparsely.)"},
      {"ESH = yes ;", [](qgopcf_args&) { return krbas1::vars().echosparseheaderreadswrites; }, true,
       "(Echoing Sparse Header Reads and Writes.)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.statement);
    fresh();
    passes({c.statement}, {c.message});
    EXPECT_EQ(c.value(args), c.expected);
  }
}

TEST_F(GeneralStatementRowsTest, SwitchesThatFollowOthersWhetherOrNotTheirStatementIsThere) {
  // DWS: displays at all steps follow terminal writes at all steps.
  args.wtalls = true;
  // The two flags start out different, so the true found after a run without statements can only
  // have come from wtalls.
  args.dsalls = false;
  passes({});
  EXPECT_TRUE(args.dsalls);
  fresh();
  passes({"DWS = yes ;"}, {"(Doing displays and writes to terminal at all steps.)"});
  EXPECT_TRUE(args.wtalls && args.dsalls);
  // TWC: the order of terminal writes is rewritten from the flag.
  fresh();
  // A word that is neither order comes out as "row", while "col" survives a run without the
  // statement. With TWC = no even an incoming "col" is turned into "row".
  args.wtmo = "xyz";
  passes({});
  EXPECT_EQ(args.wtmo, "row");
  fresh();
  args.wtmo = "col";
  passes({});
  EXPECT_EQ(args.wtmo, "col");
  fresh();
  args.wtmo = "col";
  passes({"TWC = no ;"}, {"(Writes to the terminal will be in row order.)"});
  EXPECT_EQ(args.wtmo, "row");
  // Assertions: absent, the policy follows NAS; present, it wins over NAS.
  fresh();
  // doasch and tnas have to agree whichever statement set them. NAS = yes alone gives 'n'; adding
  // assertions = warn gives 'w' and clears tnas again; assertions = no sets tnas without any NAS
  // statement; with neither statement the policy is 'y'.
  passes({"NAS = yes ;"}, {"(Doing no assertions.)"});
  EXPECT_EQ(qgbas1::vars().doasch, 'n');
  fresh();
  passes({"NAS = yes ;", "assertions = warn ;"}, {"(Will only warn about assertion failures.)"});
  EXPECT_EQ(qgbas1::vars().doasch, 'w');
  EXPECT_FALSE(args.tnas);
  fresh();
  passes({"assertions = no ;"}, {"(Will ignore any assertion failures.)"});
  EXPECT_TRUE(args.tnas);
  fresh();
  passes({});
  EXPECT_EQ(qgbas1::vars().doasch, 'y');
}

TEST_F(GeneralStatementRowsTest, NewtonMethodAndItsReporting) {
  // Planted as false here and before the NWT = yes run, so that the true found there shows that
  // choosing Newton's method also turns on the reporting of initial errors, although no reporting
  // statement is given.
  cs().rnwterrinit = false;
  passes({"NWT = no ;"}, {"(Not using Newtons method.)"});
  EXPECT_FALSE(args.nwtyes || args.usenwt || args.nwtask || cs().rnwterrinit);
  fresh();
  cs().rnwterrinit = false;
  passes({"NWT = yes ;"}, {"(Using Newtons method.)"});
  EXPECT_TRUE(args.nwtyes && args.usenwt && args.nwtask && cs().rnwterrinit);
  fresh();
  // The four reporting flags widen with the word: "final" leaves the initial and end flags set and
  // the other two clear, "all" sets all four, and "no" clears all four even when a min_error
  // statement is present. The expected message stops before the number, so the printed form of 0.1
  // is not tied down.
  passes({"report newton min_error = 0.1 ;", "report newton errors = final ;"},
         {"(Will only report equations where Newton residual exceeds ", "(Report Newton errors after the simulation)"});
  EXPECT_FLOAT_EQ(cs().nwtres, 0.1f);
  EXPECT_TRUE(cs().rnwterrinit && cs().rnwterrend);
  EXPECT_FALSE(cs().rnwterrsubint || cs().rnwterrall);
  fresh();
  passes({"report newton min_error = 0.1 ;", "report newton errors = no ;"}, {"(Do not report Newton errors)"});
  EXPECT_FALSE(cs().rnwterrinit || cs().rnwterrend || cs().rnwterrsubint || cs().rnwterrall);
  fresh();
  passes({"report newton errors = all ;"}, {"(Report Newton errors at all stages)"});
  EXPECT_TRUE(cs().rnwterrinit && cs().rnwterrend && cs().rnwterrsubint && cs().rnwterrall);
}

// ---- Option statements ----------------------------------------------------------------

TEST_F(GeneralStatementRowsTest, OptionStatementsStoreTheirLetterOrWord) {
  // The fields are of different kinds, so the value functions turn them into strings to share one
  // table. A flag is shown as a letter, for example "f" for fatal and "w" for a warning. The
  // stored letter need not be the first of the word given: IfNeeded is held as 'y', and
  // approx_as_subtot = yes as 'f', for the first subtotal. That last row is compared untrimmed,
  // which also pins the field's length of 12.
  const struct {
    std::string statement;
    std::function<std::string(qgopcf_args&)> value;
    std::string expected;
    std::string message;  // empty: silent
  } cases[] = {
      {"SSL = last ;", [](qgopcf_args& a) { return trim(a.tssl); }, "l", ""},
      {"SUP = all ;", [](qgopcf_args& a) { return trim(a.tsup); }, "a", ""},
      {"set elements read style = flexible ;", [](qgopcf_args& a) { return std::string(a.serqvt ? "q" : "f"); },
       "f", "(Will check set elements read using flexible style syntax.)"},
      {"complementarity state/bound_error = warn ;",
       [](qgopcf_args& a) { return std::string(a.cpsbef ? "f" : "w"); }, "w",
       "(State/bound errors for complementarities will not be fatal.)"},
      {"complementarity approx_as_subtot = yes ;", [](qgopcf_args& a) { return a.cpapproxassubtotset; },
       "f" + std::string(11, ' '), "(Approximate solution will be first subtotal.)"},
      {"complementarity approx_as_subtot = last ;", [](qgopcf_args& a) { return trim(a.cpapproxassubtotset); },
       "l", "(Approximate solution will be last subtotal.)"},
      {"arithmetic problems = warn ;",
       [](qgopcf_args&) { return std::string(krbas1::vars().arithmeticproblemfatal ? "f" : "w"); }, "w",
       "(Arithmetic problems will not be fatal.)"},
      {"pivots modify MA48 = above ;", [](qgopcf_args& a) { return a.modifypivotinfocmffile; }, "above",
       "(Will modify pivots for MA48"},
      {"pivots keep adding MA48 = yes ;", [](qgopcf_args& a) { return a.keepaddingrupivcmffile; }, "yes",
       "(Will keep adding to pivot set for MA48.)"},
      {"WriteHAV2 = IfNeeded ;", [](qgopcf_args&) { return std::string(1, krbas1::vars().writehav2char); }, "y",
       "(Will write version 2 header arrays only if needed.)"},
      {"WriteHAV3 = Never ;", [](qgopcf_args&) { return std::string(1, krbas1::vars().writehav3char); }, "n",
       "(Will never write version 3 header arrays.)"},
      {"homogeneity check = nominal ;", [](qgopcf_args&) { return std::string(1, qgbas1::vars().homotypetocheck); },
       "n", ""},
      {"homogeneity simulation = real ;",
       [](qgopcf_args&) { return std::string(1, qgbas1::vars().autohomosimtodo); }, "r", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.statement);
    fresh();
    // A silent row passes an empty list, so only the stored value is checked for it.
    passes({c.statement}, c.message.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.message});
    EXPECT_EQ(c.value(args), c.expected);
  }
  // Absent, the approximate-solution choice is blank whatever came in.
  fresh();
  // Planted as the letter that "last" would store, so the blank found afterwards must have been
  // written by the run.
  args.cpapproxassubtotset = "l" + std::string(11, ' ');
  passes({});
  EXPECT_EQ(trim(args.cpapproxassubtotset), "");
}

TEST_F(GeneralStatementRowsTest, DuplicateHeaderPolicyIsHandedToItsKeeper) {
  passes({"duplicate headers = ignore ;"},
         {"They will be ignored - not even a warning  will be issued.)"});
  std::string policy(1, ' ');
  std::string found(1, ' ');
  // Called with "?", krdphs hands back the policy it holds in its second argument. The policy
  // lives there and not in args, so it has to be asked for.
  krdphs("?", policy, found, 0, st_);
  EXPECT_EQ(policy, "i");
  fresh();
  krdphs("?", policy, found, 0, st_);
  // The policy held before the run is compared with the one after it, rather than with a fixed
  // letter: without a statement the run must neither change it nor print about it.
  const std::string before = policy;
  passes({});
  EXPECT_FALSE(contains(out_, "Duplicate headers"));
  krdphs("?", policy, found, 0, st_);
  EXPECT_EQ(policy, before);
}

// ---- Check-on-read ----------------------------------------------------------------------

TEST_F(GeneralStatementRowsTest, CheckOnReadSettings) {
  // The four letters stand for sets, elements, coefficients and exact, in that order. In the first
  // three yes is stored as 'f', warn as 'w' and no as 'n', so sets = no, elements = warn,
  // coefficients = yes gives "nwf" plus the default 'n' for exact. The fourth holds 'y' or 'n' and
  // refuses warn. "all" covers the first three letters, may stand beside exact, and may not be
  // combined with sets.
  const struct {
    std::vector<std::string> statements;
    std::string chstel;  // empty: the run stops
    std::string status;
  } cases[] = {
      {{}, "wfnn", ""},
      {{"check-on-read all = yes ;"}, "fffn", ""},
      {{"check-on-read all = warn ;", "check-on-read exact = yes ;"}, "wwwy", ""},
      {{"check-on-read exact = no ;"}, "wfnn", ""},
      {{"check-on-read sets = no ;", "check-on-read elements = warn ;", "check-on-read coefficients = yes ;"},
       "nwfn", ""},
      {{"check-on-read all = no ;", "check-on-read sets = yes ;"}, "", "E:Check-on-read problem"},
      {{"check-on-read exact = warn ;"}, "", "E-Unexpected check-on-read statement"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.statements.empty() ? std::string("none") : c.statements.front());
    fresh();
    // Makes sure that the run starts from "wynn". The default result "wfnn" then shows that the
    // second letter is rewritten from 'y' to 'f' even when there is no check-on-read statement.
    ASSERT_EQ(qgchel::vars().chstel.view(), "wynn");
    // A row without letters is one that must stop; the "%%" that begins the error messages is all
    // that is asked of the text.
    if (c.chstel.empty()) {
      stops(c.statements, c.status, "%%");
    } else {
      passes(c.statements);
      EXPECT_EQ(qgchel::vars().chstel.view(), c.chstel);
    }
  }
}

// ---- Values with ranges --------------------------------------------------------------

TEST_F(GeneralStatementRowsTest, NumbersInRangeAreTakenAndConfirmed) {
  // The limits themselves are accepted: 70 and 200 for the width, 20 for the length, 0 and 10 for
  // the decimals, 0 and 0.9 for the fraction. Integers and floats both widen exactly to double, so
  // one comparison serves all rows. That is why 0.9f is expected: the float is about 0.89999998
  // and would not match the double 0.9.
  const struct {
    std::string statement;
    std::function<double(qgopcf_args&)> value;
    double expected;
    std::string message;
  } cases[] = {
      {"RQF = 3 ;", [](qgopcf_args& a) { return a.reqf; }, 3, "(Requiring 3 figures accuracy.)"},
      {"display width = 70 ;", [](qgopcf_args& a) { return a.dsppw; }, 70, "(Display file width set to 70.)"},
      {"display width = 200 ;", [](qgopcf_args& a) { return a.dsppw; }, 200, "(Display file width set to 200.)"},
      {"display length = 20 ;", [](qgopcf_args& a) { return a.dsppl; }, 20, "(Display file length set to 20.)"},
      {"display length = 100000 ;", [](qgopcf_args& a) { return a.dsppl; }, 100000, "set to 100000.)"},
      {"display decimals = 0 ;", [](qgopcf_args& a) { return a.dspdec; }, 0,
       "(0 figures after decimal place in display files.)"},
      {"display decimals = 10 ;", [](qgopcf_args& a) { return a.dspdec; }, 10, "(10 figures after"},
      {"complementarity steps_approx_run = 4 ;", [](qgopcf_args& a) { return a.cpstar; }, 4,
       "(Approximate run will use 4 Euler steps.)"},
      {"complementarity redo_step_min_fraction = 0.9 ;", [](qgopcf_args& a) { return a.cpslmf; }, 0.9f,
       "(Complmentarities: redo_step_min_fraction set at "},
      {"complementarity redo_step_min_fraction = 0 ;", [](qgopcf_args& a) { return a.cpslmf; }, 0.0,
       "(Complmentarities: redo_step_min_fraction set at "},
      {"threads = 0 ;", [](qgopcf_args&) { return qgrun1::vars().numthreadsforsm; }, 0, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.statement);
    fresh();
    passes({c.statement}, c.message.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.message});
    EXPECT_DOUBLE_EQ(c.value(args), c.expected);
  }
}

// The rows take values just beyond the limits that the test above accepts, and words where a
// number is due. The kind of refusal matters: 11 decimals is read as a number and fails the range
// test, leaving the status as it was, while -1 is already refused as not being an integer and sets
// an "E-" status.
TEST_F(GeneralStatementRowsTest, NumbersOutOfRangeStopTheRun) {
  const struct {
    std::string statement;
    std::string status;
    std::string message;
  } cases[] = {
      {"display width = 69 ;", "W-as it came", "%% Display width must be between 70 and 200."},
      {"display width = 201 ;", "W-as it came", "%% Display width must be between 70 and 200."},
      {"display length = 19 ;", "W-as it came", "%% Display length must be at least 20."},
      {"display decimals = 11 ;", "W-as it came", "%% Display decimals must be between 0 and 10."},
      {"display decimals = -1 ;", "E-Expected integer in Command file statement", "Expected integer after"},
      {"RQF = many ;", "E-Expected integer in Command file statement", "Expected integer after"},
      {"complementarity steps_approx_run = 0 ;", "E-Must be at least 1 Euler step in approx run", ""},
      {"complementarity redo_step_min_fraction = 0.91 ;", "E-Unexpected redo_step_min_fraction",
       "%% redo_step_min_fraction value must be between zero and 0.9."},
      {"complementarity redo_step_min_fraction = -0.1 ;", "E-Unexpected redo_step_min_fraction", ""},
      {"KRLUEpsColFilter = small ;", "E-Expected real number in Command file statement", ""},
      {"threads = four ;", "E-Expected integer in Command file statement", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.statement);
    fresh();
    stops({c.statement}, c.status, c.message);
  }
  // The fraction is held before it is refused.
  fresh();
  stops({"complementarity redo_step_min_fraction = 0.91 ;"}, "E-Unexpected redo_step_min_fraction", "");
  // The two fields differ after a stop: cpslmf already holds the refused 0.91, whereas dsppw below
  // still has its 80. Code that goes on after a caught stop cannot assume that args is unchanged.
  EXPECT_FLOAT_EQ(args.cpslmf, 0.91f);
  // A width out of range is not taken.
  fresh();
  stops({"display width = 300 ;"}, "W-as it came", "");
  EXPECT_EQ(args.dsppw, 80);
}

// Some words are refused because they are unclear or written differently, not because they are
// unknown: "a" fits both approx and ac, and "Real" fails where the lower-case "real" is accepted.
// Two statements can also clash, as with the two spellings of initialise, which count as one
// setting, or a repeated display width, although both widths are in range. Rows on share_memory
// and ma48 compress carry KoramelLU = no to put the run on the older LU path.
TEST_F(GeneralStatementRowsTest, WrongWordsAndConflictingPairsStopTheRun) {
  const struct {
    std::vector<std::string> statements;
    std::string status;
    std::string message;
  } cases[] = {
      {{"complementarity subtotals = a ;"}, "W-as it came",
       R"(%% Invalid statement "COMPLEMENTARITY SUBTOTALS = a")"},
      {{"initialise coefficients = abc ;"}, "W-as it came",
       R"(Problem interpreting "INITIALISE COEFFICIENTS =" statement)"},
      {{"initialise coefficients = yes ;", "initialize coefficients = no ;"}, "W-as it came",
       R"("INITIALIZE COEFFICIENTS =" cannot both occur.)"},
      {{"KoramelLU = no ;", "share_memory yes ;", "share_memory = no ;"}, "E-Problem with share_memory statements",
       R"(%% Statements "share_memory yes ;" and "share_memory no ;" not both allowed.)"},
      {{"homogeneity check = xyz ;"}, "E-Expect r or n [1]", ""},
      {{"homogeneity simulation = Real ;"}, "E-Expect r or n [2]", ""},
      {{"ma48 compress = slow ;", "KoramelLU = no ;"}, "E-Unexpected option slow in Command file statement",
       "Unexpected word number 4"},
      {{"pivots modify MA48 = sometimes ;"}, "E-Unexpected option sometimes in Command file statement", ""},
      {{"servants = 3 ;"}, "E-Unexpected option 3 in Command file statement", ""},
      {{"display width = 80 ;", "display width = 90 ;"}, "E-Repeated command not allowed here", ""},
      // Statements whose template takes any words may end before their value.
      {{"pivots modify MA48 ;"}, "E-Expected word in Command file statement", R"(Expected word after "pivots modify MA48".)"},
      {{"pivots keep adding MA48 ;"}, "E-Expected word in Command file statement", "Semantic error"},
      {{"pivots keep adding MA48 yes ;"}, "E-Expected word in Command file statement", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.statements.front());
    fresh();
    stops(c.statements, c.status, c.message);
  }
  // The caller of the interpreting solver must offer coefficient memory sharing.
  fresh();
  // All three conditions are set up together: the caller "mv", no offer of coefficient sharing,
  // and the older LU path chosen by the statement. No share_memory statement is needed for the
  // stop.
  args.caller = "mv";
  args.offer_csshm = false;
  stops({"KoramelLU = no ;"}, "E-OFFER_CSSHM problem in MOVRIK", "");
}

TEST_F(GeneralStatementRowsTest, ComplementaritySubtotalsAndInitialValues) {
  passes({"complementarity subtotals = APPROX ;"}, {"(Subtotals will be calculated on approximate run.)"});
  EXPECT_TRUE(args.cpsubtotonapprox);
  fresh();
  // Planted as true, the opposite of what the statement asks for, so that a run that ignored the
  // statement would fail.
  args.cpsubtotonapprox = true;
  passes({"complementarity subtotals = ac ;"}, {"(Subtotals will be calculated on accurate run.)"});
  EXPECT_FALSE(args.cpsubtotonapprox);
  fresh();
  args.cpsubtotonapprox = true;
  passes({"complementarity do_approx_run = no ;"});
  EXPECT_FALSE(args.cpsubtotonapprox) << "absent, it follows the approximate run";

  // "0" and "NO" both end with the value 0, so incflg alone tells them apart: "0" initialises to
  // zero and "NO" does not initialise. "Yes" stores the same as "0" but is confirmed with the word
  // zero.
  const struct {
    std::string statement;
    bool incflg;
    float incfrl;
    std::string message;
  } cases[] = {
      {"initialise coefficients = 1.5 ;", true, 1.5f, "(Will initialise all coefficients to 1.5.)"},
      {"initialise coefficients = 0 ;", true, 0.0f, "(Will initialise all coefficients to 0.)"},
      {"initialize coefficients = NO ;", false, 0.0f, "(Will not initialise coefficients.)"},
      {"initialise coefficients = Yes ;", true, 0.0f, "(Will initialise all coefficients to zero.)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.statement);
    fresh();
    // Both settings start out wrong, the value as 7 and the flag as the opposite of the expected
    // one. The "NO" row thus shows that the value is reset to 0 even though it will not be used.
    cs().incfrl = 7.0f;
    cs().incflg = !c.incflg;
    passes({c.statement}, {c.message});
    EXPECT_EQ(cs().incflg, c.incflg);
    EXPECT_FLOAT_EQ(cs().incfrl, c.incfrl);
  }
}

// ---- The LU path -----------------------------------------------------------------------

TEST_F(GeneralStatementRowsTest, OwnLuPathByDefaultWithItsParameterBlock) {
  // M28 = yes would clear use48 on the older LU path, so the flag starts as true to show that this
  // path leaves it alone.
  args.use48 = true;
  passes({"M28 = yes ;", "KRLUSearchDepth = 50 ;", "KRLUHarwellReuseU = 0.5 ;"},
         {" Using Koramel optimized version of LU decompositions", " Search depth for LU is set to 50",
          " Column Filter threshold is set to ", " Harwell paramter for reuse is set to "});
  EXPECT_TRUE(cs().usekrlu);
  EXPECT_EQ(cs().lu_max_search, 50);
  EXPECT_FLOAT_EQ(cs().lu_reuse_u, 0.5f);
  // No statement sets the column filter here, so 0.05 is its default, just as 32 is the default
  // search depth in the runs that do not give one.
  EXPECT_FLOAT_EQ(cs().lu_eps_col, 0.05f);
  EXPECT_TRUE(args.use48) << "M28 is not read on the own path";
  EXPECT_FALSE(qgmemwf::vars().nzshm);

  fresh();
  passes({"KRLUOptimize = yes ;"}, {"(Performing no simulations but optimize the LU parameters.)"});
  EXPECT_FALSE(contains(out_, "Search depth")) << "no block while the parameters are optimised";
  fresh();
  passes({"KRLUOptimize = no ;"}, {"(Not performing no simulations but optimize the LU parameters.)",
                                   " Search depth for LU is set to 32"});

  // Modified equations are withdrawn on the own path, with an input warning.
  fresh();
  // The counter is read first and only the increase is checked, so warnings counted earlier do not
  // matter.
  const std::int32_t warnings = termination::warning_count_of("input");
  passes({"structurally singular solve modified equations = yes ;"},
         {"%%W-solving modified equations not implemented for new LU algorithm.", "    The option will be ignored."});
  // The statement asks for yes, but the flag is withdrawn and the run goes on with a warning
  // instead of stopping.
  EXPECT_FALSE(args.stsgse);
  EXPECT_EQ(termination::warning_count_of("input"), warnings + 1);
}

TEST_F(GeneralStatementRowsTest, OlderLuPathWithMemorySharing) {
  // Sharing of coefficients needs the caller's offer as well as the statement. With both, csshm
  // and nzshm are set, and the two MA48 settings move to "yes" and "medium" without statements of
  // their own.
  args.offer_csshm = true;
  passes({"KoramelLU = no ;", "share_memory yes ;"},
         {"(Using Pre Release 12 version (HSL LU + reuse of pivots).)", " [Sharing memory.]",
          "(Will do compressions in MA48A since are sharing memory.)",
          "(Will increase MMNZ at a medium rate in MA48 since are sharing memory.)"});
  EXPECT_FALSE(cs().usekrlu);
  EXPECT_TRUE(qgmemwf::vars().csshm && qgmemwf::vars().nzshm);
  EXPECT_EQ(krbas1::vars().compressma48a.view(), "yes");
  // The views show the whole stored field with its padding, eight characters here and three for
  // compressma48a, which is why "no " is expected with a blank further down.
  EXPECT_EQ(krbas1::vars().increasemmnzratema48.view(), "medium  ");
  EXPECT_FALSE(contains(out_, "Search depth"));

  fresh();
  args.offer_csshm = true;
  // no_coeff takes back the sharing of coefficients only, so nzshm stays set. An explicit ma48
  // compress = few also wins over the "yes" that sharing would bring.
  passes({"KoramelLU = no ;", "share_memory = yes ;", "share_memory no_coeff ;", "ma48 compress = few ;"},
         {" [Sharing memory, but coefficients do not.]", "(Will do only a FEW compressions in MA48A.)"});
  EXPECT_FALSE(qgmemwf::vars().csshm);
  EXPECT_TRUE(qgmemwf::vars().nzshm);
  EXPECT_EQ(krbas1::vars().compressma48a.view(), "few");

  fresh();
  // Without sharing, the compression setting stays at "no ", and the increase rate comes from its
  // own statement. Here M28 = yes does take effect and clears use48, unlike on the own LU path.
  passes({"KoramelLU = no ;", "share_memory y ;", "M28 = yes ;", "Markowitz pivots in MA48 = yes ;",
          "ma48 use_original = yes ;", "ma48 increase_mmnz = slow ;"},
         {"(Using MA28 routines (rather than MA48).)", "(Will select Markowitz pivots in MA48.)",
          "(Will use original version of MA48 routines.)", "(Will increase MMNZ slowly in MA48.)"});
  EXPECT_FALSE(qgmemwf::vars().nzshm) << "'y' is not the whole word yes";
  EXPECT_FALSE(args.use48);
  EXPECT_TRUE(qgmkow::vars().markowitzpivots && qg48or::vars().use48orig);
  EXPECT_EQ(krbas1::vars().compressma48a.view(), "no ");
  EXPECT_EQ(krbas1::vars().increasemmnzratema48.view(), "slow    ");
}

// ---- Servants, files and threads ----------------------------------------------------------

TEST_F(GeneralStatementRowsTest, ServantsFromTheStatementOrTheCommandLine) {
  passes({"servants = 2 ;"}, {"(Will be a master program with 2 servants.)"});
  EXPECT_TRUE(mslave::vars().ismaster);
  EXPECT_EQ(mslave::vars().numberslaves, 2);
  EXPECT_EQ(mslave::vars().maxnumberslaves, 2);
  fresh();
  passes({"servants = no ;"}, {"(Will not be a master program.)"});
  EXPECT_FALSE(mslave::vars().ismaster);
  fresh();
  // A run that is itself a servant must not become a master: the statement is accepted, but it
  // sets nothing and prints nothing about a master.
  mslave::vars().isslave = true;
  // The name is padded with blanks to 512 characters, 13 for the name and 499 blanks.
  mslave::vars().thisslavelogfile = "servant-1.log" + std::string(499, ' ');
  args.tlogop = false;  // no temporary LOG to take over
  passes({"servants = 2 ;"});
  EXPECT_FALSE(mslave::vars().ismaster);
  EXPECT_FALSE(contains(out_, "master"));
  fresh();
  // The number from the command line wins: 1 is used although the statement asks for 2, and the
  // message names the source.
  args.ismastersetcommandline = true;
  args.numberslavessetcommandline = 1;
  passes({"servants = 2 ;"}, {"[Will be master with 1 servants (from command line)]"});
  EXPECT_EQ(mslave::vars().numberslaves, 1);
}

TEST_F(GeneralStatementRowsTest, InformationFilesAndThreads) {
  // Supplies the name that <cmf> stands for; its ending is dropped, so "<cmf>.cli" becomes
  // "sim.cli".
  command_file("sim.cmf");
  // Both the flag and the name are planted as if left from before, to show that a run without the
  // matching statement clears the two together.
  args.wrsvi = true;
  args.svifil = "old.svi" + std::string(505, ' ');
  passes({"closure information file = <cmf>.cli ;", "submatrix nonzeros information file = \"my nz.txt\" ;",
          "threads = 4 ;"});
  EXPECT_TRUE(args.wrcli);
  EXPECT_EQ(trim(args.clifil), "sim.cli");
  EXPECT_TRUE(args.wrsmz);
  EXPECT_EQ(trim(args.smzfil), "my nz.txt");
  EXPECT_FALSE(args.wrsvi) << "absent, the file is not written";
  EXPECT_EQ(trim(args.svifil), "");
  const auto& r = qgrun1::vars();
  // The one statement sets two of the four thread counts, sm and ud; the fm and bs counts stay at
  // 1.
  EXPECT_EQ(r.numthreadsforsm, 4);
  EXPECT_EQ(r.numthreadsforud, 4);
  EXPECT_EQ(r.numthreadsforfm, 1);
  EXPECT_EQ(r.numthreadsforbs, 1);
  fresh();
  // Without a threads statement the planted 6 is put back to 1, so the count does not carry over.
  // This differs from threads = 0, which is stored as 0.
  qgrun1::vars().numthreadsforsm = 6;
  passes({});
  EXPECT_EQ(qgrun1::vars().numthreadsforsm, 1);
}

}  // namespace
