/*
 * Checks four routines that prepare a run: qgipfl clears flags, cmdbop reads the "debug options ="
 * statement, qgpop settles which actions are done, and qbcdpd reports them. For cmdbop the
 * statements are first put in the Command file store, and the results are read from the debg
 * array, the status text and the captured output. The qgpop tests go through run_qgpop, which
 * copies plain structs into the routine's arguments and back, so a row can state just what differs
 * from a default run. Rows that expect a stop also check the exit status.
 */
#include "cmdfile/debug_options.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "support/cmf_store_fixture.h"
#include "support/run_state_fixture.h"
#include "support/stop_capture.h"
#include "tables/qglg1.h"
#include "tables/qgrun1.h"

namespace {

using test_support::cmst;
using test_support::fill_cmf_store;
using test_support::find_line;
using test_support::lines_of;
using test_support::run_captured;

std::string trim(const std::string& s) { return std::string(fixed_text::trim_right(s)); }

// Terminal records without the blank that begins each of them and without
// trailing blanks.
std::vector<std::string> out_lines(const std::string& text) {
  std::vector<std::string> lines = lines_of(text);
  for (auto& l : lines) {
    // Only the one record blank is removed, so a message that begins with its own blank, such as "
    // %% No debug options listed.", keeps it and must be searched for with it.
    if (!l.empty() && l[0] == ' ') l.erase(0, 1);
    l = trim(l);
  }
  return lines;
}

class DebugOptionsTest : public test_support::reset_around_each {
 protected:
  std::string errmes = std::string(70, ' ');
  std::vector<std::int32_t> debg = std::vector<std::int32_t>(400, 0);

  // mmdebg is the highest option accepted, and debg keeps its 400 elements whatever is passed, so
  // a lower limit can be tried without a smaller array. Values above 400 would claim more than the
  // array has.
  test_support::run_result run_cmdbop(std::int32_t mmdebg = 400) {
    return run_captured([&] { cmdbop(krcm::store(), mmdebg, debg, errmes); });
  }
  std::vector<std::int32_t> switched_on() const {
    std::vector<std::int32_t> on;
    for (std::size_t i = 0; i < debg.size(); ++i) {
      // Options are numbered from 1, so option 17 is debg[16].
      if (debg[i] != 0) on.push_back(static_cast<std::int32_t>(i + 1));
    }
    return on;
  }
};

// ---- Program flags -------------------------------------------------------------

TEST_F(DebugOptionsTest, QgipflClearsEveryOpenAndKeepFlag) {
  using flag = bool qglg1::qglg1_state::*;
  // The table must name every member, because its size is compared with the size of the struct.
  // That works as long as the struct holds nothing but one-byte bools, and it fails when a flag is
  // added there but not here.
  const std::vector<flag> flags = {
      &qglg1::qglg1_state::axsop, &qglg1::qglg1_state::axtop, &qglg1::qglg1_state::bcvop,
      &qglg1::qglg1_state::cwkop, &qglg1::qglg1_state::dspop, &qglg1::qglg1_state::dwkop,
      &qglg1::qglg1_state::eqsop, &qglg1::qglg1_state::ewkop, &qglg1::qglg1_state::iwkop,
      &qglg1::qglg1_state::slnop, &qglg1::qglg1_state::slxop, &qglg1::qglg1_state::smdop,
      &qglg1::qglg1_state::stpop, &qglg1::qglg1_state::swkop, &qglg1::qglg1_state::uwkop,
      &qglg1::qglg1_state::luop,  &qglg1::qglg1_state::pwkop, &qglg1::qglg1_state::exsop,
      &qglg1::qglg1_state::sbtop, &qglg1::qglg1_state::pnsop, &qglg1::qglg1_state::ensop,
      &qglg1::qglg1_state::savelu, &qglg1::qglg1_state::kpbcv, &qglg1::qglg1_state::kpdsp,
      &qglg1::qglg1_state::kpeqs, &qglg1::qglg1_state::kpsln, &qglg1::qglg1_state::kpslx,
      &qglg1::qglg1_state::kpsmd, &qglg1::qglg1_state::kpstp};
  // Every flag of the block is in the table.
  ASSERT_EQ(flags.size(), sizeof(qglg1::qglg1_state));
  auto& v = qglg1::vars();
  // Every flag is raised first, so one that qgipfl leaves alone shows up as still true.
  for (flag f : flags) v.*f = true;
  qgipfl();
  for (std::size_t i = 0; i < flags.size(); ++i) EXPECT_FALSE(v.*flags[i]) << "flag " << i;
}

// ---- Debug options -------------------------------------------------------------

TEST_F(DebugOptionsTest, ListedOptionsAreSwitchedOnAndCounted) {
  struct row {
    std::string name;
    std::vector<std::string> statements;
    std::vector<std::int32_t> on_before;
    std::vector<std::int32_t> on_after;
    // The number printed counts the words of the list, not the switches: "5 5" turns on one option
    // and prints 2.
    std::string printed;  // empty: nothing at all is printed
  };
  const std::vector<row> rows = {
      {"three options", {"debug options = 1 17 400 ;"}, {}, {1, 17, 400}, "(3 debug options set.)"},
      {"repeated number counted twice", {"debug options = 5 5 ;"}, {}, {5}, "(2 debug options set.)"},
      {"leading zeros", {"debug options = 007 ;"}, {}, {7}, "(1 debug options set.)"},
      {"among other statements", {"method = euler ;", "debug options = 30 ;", "steps = 2 ;"}, {2},
       {2, 30}, "(1 debug options set.)"},
      {"earlier options stay on", {"debug options = 3 ;"}, {9, 300}, {3, 9, 300}, "(1 debug options set.)"},
      {"no statement", {"method = euler ;", "debug = 4 ;"}, {9, 12}, {9, 12}, ""},
  };
  for (const auto& r : rows) {
    // The fixture is built once for all rows, so the status text and debg must be cleared by hand,
    // or options of one row would appear in the next.
    reset_run_state();
    fill_cmf_store(r.statements);
    errmes.assign(70, ' ');
    std::fill(debg.begin(), debg.end(), 0);
    for (std::int32_t n : r.on_before) debg[static_cast<std::size_t>(n - 1)] = 1;
    const auto res = run_cmdbop();
    EXPECT_FALSE(res.stopped) << r.name;
    EXPECT_EQ(trim(errmes), "") << r.name;
    EXPECT_EQ(switched_on(), r.on_after) << r.name;
    // Switches are set to 1, not counted up, so an option listed twice still holds 1.
    EXPECT_TRUE(std::all_of(debg.begin(), debg.end(), [](std::int32_t d) { return d == 0 || d == 1; }))
        << r.name;
    if (r.printed.empty()) {
      EXPECT_EQ(trim(res.out), "") << r.name;
    } else {
      EXPECT_NE(find_line(out_lines(res.out), r.printed), -1) << r.name << "\n" << res.out;
    }
  }
}

TEST_F(DebugOptionsTest, TheStatementIsTakenSoOthersDoNotSeeIt) {
  fill_cmf_store({"method = euler ;", "debug options = 8 ;"});
  run_cmdbop();
  // A statement that has been taken has a negative entry in cmst. The method statement keeps its
  // positive entry, so later readers still find it.
  EXPECT_GT(cmst()[0], 0);
  EXPECT_LT(cmst()[1], 0);
}

TEST_F(DebugOptionsTest, WrongListsStopTheRunWithTheWordMarked) {
  struct row {
    std::string name;
    std::vector<std::string> statements;
    std::int32_t mmdebg;
    std::string status;
    std::string message;
    std::int32_t marked_cmd;   // 0: no statement shown
    // Counted from 1 in the statement: in "debug options = 4 11 ;" the list starts at character 17
    // and the 11 stands at 19. For an empty list the semicolon is marked, also at 17.
    std::int32_t marked_char;  // relative position marked
    // Options are switched on as they are read, so those in front of the wrong word stay on: "2
    // -3" leaves option 2 set.
    std::vector<std::int32_t> on_after;
  };
  // The limit itself is allowed and the next number is not: 401 fails against 400. A number beyond
  // 4 bytes fails as no integer at all, before the limit matters. In the last row the first
  // statement is carried out in full, and the second one causes the stop.
  const std::vector<row> rows = {
      {"above the limit", {"debug options = 401 ;"}, 400, "E-debug option too large",
       " %% Debug options cannot exceed 400.", 1, 17, {}},
      {"above a smaller limit", {"steps = 1 ;", "debug options = 4 11 ;"}, 10, "E-debug option too large",
       " %% Debug options cannot exceed 10.", 2, 19, {4}},
      {"zero", {"debug options = 0 ;"}, 400, "E-integer debug options expected",
       " %% Positive integer debug options expected but not found.", 1, 17, {}},
      {"negative", {"debug options = 2 -3 ;"}, 400, "E-integer debug options expected",
       " %% Positive integer debug options expected but not found.", 1, 19, {2}},
      {"letters", {"debug options = 5a ;"}, 400, "E-integer debug options expected",
       " %% Positive integer debug options expected but not found.", 1, 17, {}},
      {"beyond a 4-byte integer", {"debug options = 12 99999999999 ;"}, 400,
       "E-integer debug options expected", " %% Positive integer debug options expected but not found.", 1,
       20, {12}},
      {"empty list", {"debug options = ;"}, 400, "E-No debug options listed", " %% No debug options listed.", 1,
       17, {}},
      {"two statements", {"debug options = 6 ;", "steps = 1 ;", "debug options = 7 ;"}, 400,
       "E-Two 'DEBUG OPTIONS =' statements",
       " %% Only one \"debug options = ... ;\" statement is allowed in a Command file.", 0, 0, {6}},
  };
  for (const auto& r : rows) {
    reset_run_state();
    fill_cmf_store(r.statements);
    errmes.assign(70, ' ');
    std::fill(debg.begin(), debg.end(), 0);
    const auto res = run_cmdbop(r.mmdebg);
    EXPECT_TRUE(res.stopped) << r.name;
    EXPECT_EQ(res.status, 1) << r.name;
    EXPECT_EQ(trim(errmes), r.status) << r.name;
    EXPECT_EQ(switched_on(), r.on_after) << r.name;
    const auto lines = out_lines(res.out);
    const int message_at = find_line(lines, r.message);
    EXPECT_NE(message_at, -1) << r.name << "\n" << res.out;
    const int shown_at = find_line(lines, " %% Semantic error in Command file statement number " +
                                              std::to_string(r.marked_cmd) + " near");
    // Rows with marked_cmd 0 show no statement, and the search result for statement 0 above is not
    // used.
    if (r.marked_cmd > 0) {
      EXPECT_NE(shown_at, -1) << r.name << "\n" << res.out;
      EXPECT_LT(shown_at, message_at) << r.name;
      EXPECT_NE(find_line(lines, "      character number " + std::to_string(r.marked_char) + "."), -1)
          << r.name << "\n" << res.out;
      // The "?" stands under the first character of the marked word.
      const std::string& shown = r.statements[static_cast<std::size_t>(r.marked_cmd - 1)];
      const int text_at = find_line(lines, " " + shown);
      ASSERT_NE(text_at, -1) << r.name << "\n" << res.out;
      ASSERT_LT(text_at + 1, static_cast<int>(lines.size())) << r.name;
      // The statement is printed with a blank in front, so its character 17 is in column 18, and
      // 17 blanks before the mark put it there.
      EXPECT_EQ(lines[static_cast<std::size_t>(text_at + 1)], std::string(static_cast<std::size_t>(r.marked_char), ' ') + "?")
          << r.name << "\n" << res.out;
    } else {
      EXPECT_NE(find_line(lines, "(1 debug options set.)"), -1) << r.name << "\n" << res.out;
      // The first statement's count must come out before the complaint about the second.
      EXPECT_LT(find_line(lines, "(1 debug options set.)"), message_at) << r.name;
    }
  }
}

// ---- Option post-processing ----------------------------------------------------

struct pop_in {
  // The defaults describe a model that has equations, simulates and does updates, with no
  // complementarities and no switch given. The tn switches can turn these actions off, and a row
  // names just the fields it changes, in the order they are declared here.
  bool pgdoeq = true;
  bool pgdsim = true;
  bool pgdoud = true;
  bool pgdocp = false;
  bool tneq = false;
  bool tnds = false;
  bool tnwr = false;
  bool tnsm = false;
  bool tnud = false;
  bool tnas = false;
  // A blank means that EAA was not given; "y" and "n" are the explicit answers.
  std::string ceaa = " ";
  bool svef = false;
  // Each group holds the number in the model, the number left out and the number counted earlier.
  // The new count is earlier + model - left out: 2 + 5 - 1 gives 6 displays.
  std::int32_t numds = 0, numdso = 0, ndspg = 0;
  std::int32_t numwr = 0, numwro = 0, nwrpg = 0;
  std::int32_t numas = 0, numaso = 0, naspg = 0;
  std::int32_t numtr = 0;
};

// These defaults are the outcome expected for an unchanged pop_in, so an empty row on both sides
// is a complete test. Change the defaults of the two structs together.
struct pop_out {
  bool pgdoeq = true;
  bool pgdods = false;
  bool dowr = false;  // the run's write switch, qgrun1's dowr
  bool pgdsim = true;
  bool pgdoud = true;
  bool pgdoas = false;
  bool doud = true;
  bool echall = false;
  bool svef = false;
  std::int32_t ndspg = 0, nwrpg = 0, naspg = 0;
  // The default comparison covers a new field by itself, but the printing operator below has to be
  // extended by hand.
  bool operator==(const pop_out&) const = default;
};

// GoogleTest prints both sides of a failed comparison through this operator.
std::ostream& operator<<(std::ostream& os, const pop_out& o) {
  return os << "pgdoeq=" << o.pgdoeq << " pgdods=" << o.pgdods << " dowr=" << o.dowr
            << " pgdsim=" << o.pgdsim << " pgdoud=" << o.pgdoud << " pgdoas=" << o.pgdoas
            << " doud=" << o.doud << " echall=" << o.echall << " svef=" << o.svef << " ndspg=" << o.ndspg
            << " nwrpg=" << o.nwrpg << " naspg=" << o.naspg;
}

// Runs qgpop with outputs that start opposite to what a correct run leaves
// where the routine must set them.
pop_out run_qgpop(const pop_in& in, test_support::run_result& res, std::string& errmes) {
  pop_out o;
  o.pgdoeq = in.pgdoeq;
  o.pgdsim = in.pgdsim;
  o.pgdoud = in.pgdoud;
  o.pgdods = true;
  o.dowr = true;
  o.pgdoas = true;
  o.doud = true;
  o.echall = true;
  o.svef = in.svef;
  o.ndspg = in.ndspg;
  o.nwrpg = in.nwrpg;
  o.naspg = in.naspg;
  model_actions m;
  m.pgdoeq = o.pgdoeq, m.pgdods = o.pgdods, m.pgdsim = o.pgdsim, m.pgdoud = o.pgdoud;
  // The write switch is not part of model_actions. It travels through the shared qgrun1 block, so
  // it has to be set before the call and read back after it.
  qgrun1::vars().dowr = o.dowr;
  m.pgdoas = o.pgdoas;
  m.numds = in.numds, m.numdso = in.numdso, m.ndspg = o.ndspg;
  m.numwr = in.numwr, m.numwro = in.numwro, m.nwrpg = o.nwrpg;
  m.numas = in.numas, m.numaso = in.numaso, m.naspg = o.naspg, m.numtr = in.numtr;
  qgcop_switches chosen;
  chosen.tneq = in.tneq, chosen.tnds = in.tnds, chosen.tnwr = in.tnwr, chosen.tnsm = in.tnsm;
  chosen.tnud = in.tnud, chosen.tnas = in.tnas, chosen.ceaa = in.ceaa, chosen.svef = o.svef;
  // If the run stops inside qgpop, the assignment below does not happen and settled keeps these
  // starting values.
  run_actions settled{o.doud, o.echall};
  res = run_captured([&] { settled = qgpop(m, in.pgdocp, chosen, errmes); });
  // m and chosen are changed in place by qgpop, so the results are collected from them after the
  // call; svef comes back through chosen.
  o.pgdoeq = m.pgdoeq, o.pgdods = m.pgdods, o.dowr = qgrun1::vars().dowr, o.pgdsim = m.pgdsim, o.pgdoud = m.pgdoud;
  o.pgdoas = m.pgdoas;
  o.ndspg = m.ndspg, o.nwrpg = m.nwrpg, o.naspg = m.naspg;
  o.doud = settled.doud, o.echall = settled.echall, o.svef = chosen.svef;
  return o;
}

TEST_F(DebugOptionsTest, QgpopCountsDisplaysWritesAndAssertions) {
  struct row {
    std::string name;
    pop_in in;
    pop_out expected;
  };
  // A simulation with updates and no echo throughout; only the counts vary.
  const std::vector<row> rows = {
      {"nothing in the model", {}, {}},
      {"NDS = yes", {.tnds = true, .numds = 4, .ndspg = 3}, {.ndspg = 0}},
      {"displays added to those counted", {.numds = 5, .numdso = 1, .ndspg = 2}, {.pgdods = true, .ndspg = 6}},
      {"all displays left out", {.numds = 2, .numdso = 2}, {.pgdods = false, .ndspg = 0}},
      {"writes", {.numwr = 3, .numwro = 1, .nwrpg = 1}, {.dowr = true, .nwrpg = 3}},
      {"transfers without writes", {.numtr = 2}, {.dowr = true, .nwrpg = 0}},
      {"NWR = yes with transfers", {.tnwr = true, .numwr = 3, .nwrpg = 2, .numtr = 2}, {.dowr = false}},
      {"assertions", {.numas = 4, .numaso = 1, .naspg = 1}, {.pgdoas = true, .naspg = 4}},
      {"NAS = yes", {.tnas = true, .numas = 4, .naspg = 1}, {.pgdoas = false, .naspg = 0}},
      {"counts also without equations",
       {.pgdoeq = false, .numds = 1, .numwr = 2, .numas = 3},
       {.pgdoeq = false, .pgdods = true, .dowr = true, .pgdsim = false, .pgdoud = false, .pgdoas = true,
        .doud = false, .echall = true, .ndspg = 1, .nwrpg = 2, .naspg = 3}},
  };
  for (const auto& r : rows) {
    std::string errmes(70, ' ');
    test_support::run_result res;
    const pop_out got = run_qgpop(r.in, res, errmes);
    EXPECT_FALSE(res.stopped) << r.name;
    EXPECT_EQ(got, r.expected) << r.name;
    EXPECT_EQ(trim(errmes), "") << r.name;
  }
}

TEST_F(DebugOptionsTest, QgpopDecidesSimulationUpdatesAndEcho) {
  struct row {
    std::string name;
    pop_in in;
    pop_out expected;
  };
  // EAA decides the echo when it is given; otherwise there is an echo exactly when there is no
  // simulation. With equations but no simulation svef becomes true, whereas without equations it
  // keeps the value it had. Simulation = no also switches pgdoud off, but a model that asked for
  // no simulation keeps its updates, so doud stays true there. NUD = yes clears doud and leaves
  // pgdoud as it was.
  const std::vector<row> rows = {
      {"simulation, EAA absent: no echo", {}, {.echall = false}},
      {"simulation, EAA = yes", {.ceaa = "y"}, {.echall = true}},
      {"simulation, EAA = no", {.ceaa = "n"}, {.echall = false}},
      {"NEQ = yes keeps svef", {.tneq = true, .svef = true},
       {.pgdoeq = false, .pgdsim = false, .pgdoud = false, .doud = false, .echall = true, .svef = true}},
      {"NEQ = yes leaves svef false", {.tneq = true},
       {.pgdoeq = false, .pgdsim = false, .pgdoud = false, .doud = false, .echall = true, .svef = false}},
      {"no equations, EAA = no", {.pgdoeq = false, .ceaa = "n"},
       {.pgdoeq = false, .pgdsim = false, .pgdoud = false, .doud = false, .echall = false}},
      {"simulation = no", {.tnsm = true},
       {.pgdsim = false, .pgdoud = false, .doud = false, .echall = true, .svef = true}},
      {"simulation = no, EAA = no", {.tnsm = true, .ceaa = "n"},
       {.pgdsim = false, .pgdoud = false, .doud = false, .echall = false, .svef = true}},
      {"no simulation asked by the model", {.pgdsim = false},
       {.pgdsim = false, .doud = true, .echall = true, .svef = true}},
      {"NUD = yes", {.tnud = true}, {.doud = false}},
      {"model does no updates", {.pgdoud = false}, {.pgdoud = false, .doud = false}},
      {"complementarities with updates", {.pgdocp = true}, {}},
      {"complementarities without simulation", {.pgdocp = true, .tnsm = true, .tnud = true},
       {.pgdsim = false, .pgdoud = false, .doud = false, .echall = true, .svef = true}},
  };
  for (const auto& r : rows) {
    std::string errmes(70, ' ');
    test_support::run_result res;
    const pop_out got = run_qgpop(r.in, res, errmes);
    EXPECT_FALSE(res.stopped) << r.name;
    EXPECT_EQ(got, r.expected) << r.name;
  }
}

TEST_F(DebugOptionsTest, QgpopRefusesComplementaritiesWithoutFinalUpdates) {
  // Both rows keep the simulation on, which is what makes the final updates compulsory. With
  // simulation = no, the same NUD = yes passes in the table above.
  const std::vector<std::pair<std::string, pop_in>> rows = {
      {"NUD = yes", {.pgdocp = true, .tnud = true}},
      {"model does no updates", {.pgdoud = false, .pgdocp = true}},
  };
  for (const auto& [name, in] : rows) {
    reset_run_state();
    std::string errmes(70, ' ');
    test_support::run_result res;
    run_qgpop(in, res, errmes);
    EXPECT_TRUE(res.stopped) << name;
    EXPECT_EQ(res.status, 1) << name;
    EXPECT_EQ(trim(errmes), "E-Must do final updates when are complementarities") << name;
    const auto lines = out_lines(res.out);
    EXPECT_NE(find_line(lines, " %% You must do final updates for models containing Complementarity statements."),
              -1)
        << name << "\n" << res.out;
    EXPECT_NE(find_line(lines, "   [Remove \"nud = yes ;\" from your Command file if it is there.]"), -1)
        << name << "\n" << res.out;
  }
}

// ---- Actions report ------------------------------------------------------------

TEST_F(DebugOptionsTest, QbcdpdListsTheActions) {
  struct row {
    std::string name;
    // tnumce below numeq marks a condensed system: 7 of 10 adds the remark to the Equations line,
    // 10 of 10 does not. The other counts produce a line each when they are above 0.
    std::int32_t neqpg, tnumce, numeq, ndspg, nwrpg, naspg, ntrpg;
    // skpsmd has to be true in rows with equations, or qbcdpd stops. nacfat makes having nothing
    // to do fatal, and a simulation alone is enough to avoid that stop.
    bool skpsmd, pgdsim, nacfat;
    std::vector<std::string> lines;
  };
  const std::vector<row> rows = {
      {"equations", 10, 10, 10, 0, 0, 0, 0, true, false, true, {"     o can create the Equations file"}},
      {"condensed equations",
       10, 7, 10, 0, 0, 0, 0, true, false, true,
       {"     o can create the Equations file (for the condensed system)"}},
      {"transfers", 0, 0, 0, 0, 0, 0, 3, false, false, true, {"     o can carry out 3 TRANSFERs"}},
      {"everything in order",
       5, 5, 5, 12, 2, 1, 4, true, true, true,
       {"     o can create the Equations file", "     o can produce 12 DISPLAYs", "     o can carry out 2 WRITEs",
        "     o can check 1 ASSERTIONs", "     o can carry out 4 TRANSFERs",
        "     o can carry out multi-step simulations"}},
      {"simulation alone never stops", 0, 0, 0, 0, 0, 0, 0, true, true, true,
       {"     o can carry out multi-step simulations"}},
      {"nothing, not fatal", 0, 0, 0, 0, 0, 0, 0, false, false, false,
       {"     o can carry out no actions (as yet)"}},
  };
  for (const auto& r : rows) {
    reset_run_state();
    std::string errmes(70, ' ');
    const auto res = run_captured([&] {
      qbcdpd(0, r.neqpg, r.tnumce, r.numeq, r.ndspg, r.nwrpg, r.naspg, r.ntrpg, r.skpsmd, r.pgdsim, r.nacfat,
             errmes);
    });
    EXPECT_FALSE(res.stopped) << r.name;
    std::vector<std::string> lines = out_lines(res.out);
    // Empty records are dropped and the rest is compared as a whole, so an unexpected line or a
    // changed order fails as well as a missing one.
    lines.erase(std::remove(lines.begin(), lines.end(), std::string()), lines.end());
    EXPECT_EQ(lines, r.lines) << r.name << "\n" << res.out;
  }
}

TEST_F(DebugOptionsTest, QbcdpdStopsWhenNothingIsFatalOrEquationsCannotBeKept) {
  struct row {
    std::string name;
    std::int32_t neqpg;
    bool skpsmd;
    int exit_status;
    std::string status;
    std::vector<std::string> printed;
  };
  // The exit status tells the two stops apart: 1 for having no actions, 4 for equations without
  // skpsmd. In the first row the report line is printed before the stop, so both texts are
  // expected.
  const std::vector<row> rows = {
      {"no actions", 0, true, 1, "E-No actions to carry out",
       {"     o can carry out no actions (as yet)", " %% Stopping because are no actions to carry out."}},
      {"equations without skpsmd", 3, false, 4, "E-SKPSMD problem", {}},
  };
  for (const auto& r : rows) {
    reset_run_state();
    std::string errmes(70, ' ');
    // neqpg also serves as tnumce and numeq, so the system is not a condensed one.
    const auto res =
        run_captured([&] { qbcdpd(0, r.neqpg, r.neqpg, r.neqpg, 0, 0, 0, 0, r.skpsmd, false, true, errmes); });
    EXPECT_TRUE(res.stopped) << r.name;
    EXPECT_EQ(res.status, r.exit_status) << r.name;
    EXPECT_EQ(trim(errmes), r.status) << r.name;
    const auto lines = out_lines(res.out);
    // find_line gives -1 for a missing line, so starting at -1 makes one comparison check both
    // that each line is there and that it follows the one before.
    int last = -1;
    for (const auto& p : r.printed) {
      const int at = find_line(lines, p);
      EXPECT_GT(at, last) << r.name << ": " << p << "\n" << res.out;
      last = at;
    }
    // With 3 equations but no skpsmd, the stop has to come before the Equations file is announced.
    EXPECT_EQ(res.out.find("o can create"), std::string::npos) << r.name;
  }
}

}  // namespace
