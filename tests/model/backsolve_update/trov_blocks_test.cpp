// trov's backsolve and update blocks as the main program walks them, over
// the coefficient tables of the model's description and small sets (set 1
// of 2 elements, set 2 of 3, set 3 of 2 within both sets 2 and 9, set 6 of 3
// and set 7 of 4 within set 9 of 5, sets 12, 13 within 7 and 24, 25 within 6). What each routine computes is
// compared with the transcript by the routine probe
// (tools/backsolve_update_probe); here: the range tests that end the first
// three update blocks, the empty blocks, and the echo lines, call-stack
// labels and the bookkeeping after each statement, byte for byte as the
// model gives them, for one block of each kind.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "base/kr_callinfo.h"
#include "base/process_args.h"
#include "base/run_state.h"
#include "model/backsolve_update/backsolve_update_trov.h"
#include "model/equations/equation_blocks_trov.h"
#include "model/model_descriptor.h"
#include "model/storage_hooks.h"
#include "support/hook_tables.h"
#include "support/run_state_fixture.h"
#include "support/stop_capture.h"
#include "support/trov_storage_fixture.h"
#include "tables/condensed_tables.h"
#include "tables/qbqgcom1.h"
#include "tables/qgbas1.h"
#include "tables/table.h"
#include "tables/tables_hooks.h"
#include "values/range_checks.h"

namespace trov_blocks_test {

using json = nlohmann::json;
using test_support::lines_of;
using test_support::run_captured;

constexpr float marker = -7777.0F;  // an update array no routine has written

// The range restriction of a coefficient as the description writes it, one
// character per entry ("GE0LE1" two bounds).
struct restriction {
  std::int32_t csno;
  std::string text;
  bool two_bounds = false;
};

// The coefficient tables of trov's description that the range tests read
// (names, argument sets, types, restrictions); restrictions as the model
// states them: a flat text of bounds and, per coefficient, where its text
// starts, negative for two bounds.
void coefficient_tables(const std::vector<restriction>& ranges) {
  std::ifstream in(std::string(TROV_SOURCE_DIR) + "/models/trov/trov.json");
  const json model = json::parse(in);
  const auto& cs = model.at("coefficients");
  const auto n = cs.size();
  auto& q = qbqgcom1::vars();
  auto& t = table::vars();
  q.numcs = q.mmncs = static_cast<std::int32_t>(n);
  q.csnam = std::vector<fixed_text::text<12>>(n);
  q.cstp = std::vector<char>(n, 'r');
  q.csnind = std::vector<std::int32_t>(n, 0);
  q.csstnp = std::vector<std::int32_t>(n, 1);
  q.csvrp = std::vector<std::int32_t>(n, 0);
  std::vector<std::int32_t> stn;
  for (std::size_t k = 0; k < n; ++k) {
    const auto& c = cs[k];
    const std::string name = c.at(c.at("name").is_string() ? "name" : "storage").get<std::string>();
    (*q.csnam)[k] = std::string_view(name);
    (*q.cstp)[k] = c.at("type").get<std::string>()[0];
    (*q.csstnp)[k] = static_cast<std::int32_t>(stn.size()) + 1;
    for (const auto& arg : c.at("args")) stn.push_back(arg.is_object() ? arg.at("set").get<std::int32_t>() : arg.get<std::int32_t>());
    (*q.csnind)[k] = static_cast<std::int32_t>(c.at("args").size());
  }
  t.csstn = stn;
  std::string text;
  for (const auto& r : ranges) {
    const auto start = static_cast<std::int32_t>(text.size()) + 1;
    table_store::at(q.csvrp, r.csno) = r.two_bounds ? -start : start;
    text += r.text;
  }
  t.csvrst = std::vector<char>(text.begin(), text.end());
  qbqgcom1::arg_lists().tpcsvr = static_cast<std::int32_t>(text.size());
}

class TrovBlocksTest : public test_support::reset_around_each {
 protected:
  // The model's tables with the given restrictions, its sets and storage,
  // every coefficient 1, every variable 0 and every update array marked.
  void set_up(const std::vector<restriction>& ranges = {}) {
    reset_run_state();
    coefficient_tables(ranges);
    trov_test::use_sets({{1, 2}, {2, 3}, {3, 2}, {6, 3}, {7, 4}, {9, 5}, {12, 2}, {13, 2}, {24, 2}, {25, 1}},
                        {{1, {1, 3}},
                         {13, {1, 3, 5}},
                         {14, {2, 4}},
                         {16, {2, 3, 4}},
                         {17, {1, 2, 4, 5}},
                         {22, {1, 3}},
                         {25, {2, 4}},
                         {75, {1, 2}},
                         {78, {3}}});
    trov_test::use_variables_and_updates();
    model_storage::install_hooks();
    auto& q = qbqgcom1::vars();
    q.stelst = std::vector<char>(trov_test::trov_sets, 'n');
    const auto ncs = static_cast<std::size_t>(q.mmncs);
    q.cssize = std::vector<std::int64_t>(ncs, 0);
    q.dwkpos = std::vector<std::int64_t>(ncs, 0);
    q.csisallocated = std::vector<bool>(ncs, true);
    q.csrangecheckedthisstep = std::vector<char>(ncs, 'n');
    for (std::int32_t cs = 1; cs <= q.numcs; ++cs) {
      auto* slot = model_storage::coefficient_slot(cs);
      if (slot == nullptr || !slot->exists) continue;
      table_store::at(q.cssize, cs) = static_cast<std::int64_t>(slot->real_values.size() + slot->int_values.size());
      std::fill(slot->real_values.begin(), slot->real_values.end(), 1.0F);
      if (auto* u = model_storage::update_slot(cs); u && u->exists) u->real_values.assign(u->real_values.size(), marker);
    }
    // The bookkeeping after each statement marks it done in a data job of
    // low memory.
    qgbas1::vars().datamaniplowmem = true;
    constexpr std::int32_t statements = 1681;  // trov's
    q.numig = q.mmnig = statements;
    q.igdone = std::vector<bool>(statements, false);
    q.igtp = std::vector<fixed_text::text<2>>(statements, "ud");
  }

  // The update blocks' context under automatic accuracy: a failed range test
  // of an updated value clears contsi (the subinterval is redone).
  trov::update_block_context update_context() {
    return {.autacc = true, .silen = 0.5, .minsil = 0.01F, .minsfl = 'c', .udrtst = 'u', .method = "euler",
            .contsi = contsi_, .rtsiok = rtsiok_, .errmes = st_};
  }
  trov::backsolve_block_context backsolve_context() { return {.axtun = axtun, .errmes = st_}; }

  static update_blocks::block update_block(std::string_view name) {
    for (const auto& b : trov_backsolve_update::listed_update_blocks()) {
      if (b.name == name) return b.rows ? b.rows() : update_blocks::block{};
    }
    ADD_FAILURE() << name;
    return {};
  }
  // Whether the routine of coefficient csno has written its update array
  // (one of at least one element).
  static bool updated(std::int32_t csno) {
    const auto& u = trov_test::update_values(csno);
    EXPECT_FALSE(u.empty()) << csno;
    return !u.empty() && u.front() != marker;
  }

  static constexpr std::int32_t axtun = 61;
  test_support::keep_table<tables_hooks::table> keep_{tables_hooks::hooks()};
  bool contsi_ = true, rtsiok_ = true;
  std::string st_ = std::string(70, ' ');
};

// Which coefficients the first update blocks test, in their order: a range
// GE 0 on one coefficient and every variable -150 (every new value below 0)
// end the block right after that coefficient's update when the block tests
// it, under automatic accuracy: its report, contsi and rtsiok cleared, the
// coefficients after it not updated; a coefficient the block does not test
// leaves the block running. VFM's test opens m00059, on the values m00058
// left in its update array (here a marker below 0).
TEST_F(TrovBlocksTest, EveryRangeTestEndsItsBlock) {
  struct block_case {
    std::string_view block;
    std::vector<std::int32_t> members;  // updated by the block, in order
    std::vector<std::int32_t> tested;   // range-tested, in order
  };
  const std::vector<block_case> blocks{
      {"m00058", {1, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21}, {9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20}},
      {"m00059", {22, 23, 24, 25, 26, 27, 28, 29}, {21, 22, 23, 24, 25, 26, 27, 28, 29}},
      {"m00060", {83, 90}, {83, 90}},
      {"m00061", {109, 113, 118, 119, 120}, {}},
  };
  for (const auto& b : blocks) {
    std::vector<std::int32_t> all = b.members;
    if (b.block == "m00059") all.insert(all.begin(), 21);
    for (std::int32_t cs : all) {
      SCOPED_TRACE(std::string(b.block) + ", GE 0 on coefficient " + std::to_string(cs));
      set_up({{cs, "GE0"}});
      cplog4::vars().autac0 = true;
      for (auto& slot : model_storage::vars().vc) std::fill(slot.real_values.begin(), slot.real_values.end(), -150.0F);
      contsi_ = rtsiok_ = true;
      const auto r = run_captured([&] { update_blocks::run_block(update_block(b.block), update_context()); });
      ASSERT_FALSE(r.stopped) << r.out;
      const bool tested = std::find(b.tested.begin(), b.tested.end(), cs) != b.tested.end();
      EXPECT_EQ(contsi_, !tested);
      EXPECT_EQ(rtsiok_, !tested);
      const std::string report = "  %% Test that updated values of " +
                                 std::string(table_store::at(qbqgcom1::vars().csnam, cs).trimmed()) + " GE 0 fails since";
      EXPECT_EQ(test_support::find_line(lines_of(r.out), report) >= 0, tested) << r.out;
      // Updated: the members up to the one whose test failed (none when it
      // is VFM's, which opens m00059), or all of them.
      std::size_t last = b.members.size();
      if (tested) last = std::find(b.members.begin(), b.members.end(), cs) - b.members.begin() + 1;
      if (last > b.members.size()) last = 0;
      for (std::size_t k = 0; k < b.members.size(); ++k) EXPECT_EQ(updated(b.members[k]), k < last) << b.members[k];
    }
  }
}

// The kinds of bound a restriction takes, each failing with the value the
// report shows (its first failing component) or, in range, not: GE, GT
// (exactly 0 fails), LE, LT (no change fails LT 1), and two bounds failing
// the second. Every coefficient is 1 and the variables 0 but one.
TEST_F(TrovBlocksTest, RangeKinds) {
  struct range_case {
    const char* what;
    std::string_view block;
    restriction range;
    std::int32_t variable;  // set to `value` everywhere
    float value;
    const char* bound;      // the failing bound as the report names it, "" for none
    const char* component;  // the first failing component and its value
  };
  const std::vector<range_case> cases{
      {"VDGA GE 0, pgd -150", "m00058", {9, "GE0"}, 3, -150.0F, "VDGA GE 0", "VDGA(1,1)=-0.5000000"},
      {"VDGA GE 0, pgd 50", "m00058", {9, "GE0"}, 3, 50.0F, "", ""},
      {"VDGA GT 0, pgd -100: exactly 0", "m00058", {9, "GT0"}, 3, -100.0F, "VDGA GT 0", "VDGA(1,1)=0.000000"},
      {"VIFA LE 1, pfm 50", "m00058", {20, "LE1"}, 19, 50.0F, "VIFA LE 1", "VIFA(1,1,1)=1.500000"},
      {"VST LT 1, no change", "m00059", {29, "LT1"}, 30, 0.0F, "VST LT 1", "VST(1,1)=1.000000"},
      {"VDEP GE 0 LE 1.5, kb 60", "m00059", {24, "GE0LE1.5", true}, 24, 60.0F, "VDEP LE 1.5", "VDEP(1)=1.600000"},
      {"VDEP GE 0 LE 1.5, kb 40", "m00059", {24, "GE0LE1.5", true}, 24, 40.0F, "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    set_up({c.range});
    cplog4::vars().autac0 = true;
    auto& v = trov_test::variable_values(c.variable);
    v.assign(v.size(), c.value);
    contsi_ = rtsiok_ = true;
    const auto r = run_captured([&] { update_blocks::run_block(update_block(c.block), update_context()); });
    ASSERT_FALSE(r.stopped) << r.out;
    const bool fails = *c.bound != '\0';
    EXPECT_EQ(contsi_, !fails);
    const auto l = lines_of(r.out);
    const int at = test_support::find_line(l, std::string("  %% Test that updated values of ") + c.bound + " fails since");
    EXPECT_EQ(at >= 0, fails) << r.out;
    if (at >= 0) {
      EXPECT_EQ(l[static_cast<std::size_t>(at) + 1], std::string("    ") + c.component);
    }
    EXPECT_EQ(test_support::find_line(l, "  Redoing this subinterval.") >= 0, fails) << r.out;
  }
}

// m00064 to m00067 have no statement: they return at once, writing nothing
// and leaving contsi as they found it. The descriptor's lists come on with
// the equation blocks.
TEST_F(TrovBlocksTest, EmptyUpdateBlocksReturnAtOnce) {
  set_up();
  mvinc1::sim().echo1 = true;
  const auto listed = trov_backsolve_update::listed_update_blocks();
  ASSERT_EQ(listed.size(), 10u);
  for (std::size_t k = 6; k < 10; ++k) {
    SCOPED_TRACE(listed[k].name);
    EXPECT_EQ(listed[k].name, "m0006" + std::to_string(k - 2));
    EXPECT_EQ(listed[k].rows, nullptr);
    contsi_ = false;
    const auto r = run_captured([&] { update_blocks::run_block(update_block(listed[k].name), update_context()); });
    EXPECT_EQ(r.out, "");
    EXPECT_FALSE(contsi_);
  }
  for (std::int32_t cs : {1, 21, 90, 120, 155}) EXPECT_FALSE(updated(cs)) << cs;
  EXPECT_EQ(trov_backsolve_update::model_backsolve_blocks().size(), 2u);
  EXPECT_EQ(trov_backsolve_update::model_update_blocks().size(), 10u);
  EXPECT_EQ(trov_equations::model_blocks().size(), 34u);
  EXPECT_EQ(trov::trov_model().backsolve_blocks.size(), trov_backsolve_update::model_backsolve_blocks().size());
  EXPECT_EQ(trov::trov_model().update_blocks.size(), trov_backsolve_update::model_update_blocks().size());
  EXPECT_EQ(trov::trov_model().equation_blocks.size(), trov_equations::model_blocks().size());
}

// A block walked with echo on and the call stack traced: for every routine
// its echo line, its label pushed, and after it the bookkeeping call; the
// statements marked done are the routines' own (the last for a routine of
// several).
class TrovBlockWalkTest : public TrovBlocksTest {
 protected:
  void SetUp() override {
    TrovBlocksTest::SetUp();
    set_up();
    mvinc1::sim().echo1 = true;
    process_args::set(std::vector<std::string>{"--trace=1"});
    kr_callinfo::init_callinfo(0.0F, true, 55);
  }
  void TearDown() override {
    process_args::set(std::vector<std::string>{});
    TrovBlocksTest::TearDown();
  }
  // The echo lines, the routines' labels pushed and the bookkeeping calls,
  // as the trace shows them.
  static std::vector<std::string> walk(const std::string& out) {
    std::vector<std::string> l;
    for (const auto& line : lines_of(out)) {
      const bool traced = line.find(">>>") != std::string::npos || line.find("<<<") != std::string::npos;
      if (!traced || line.rfind(" 1 >>>backsolve ", 0) == 0 || line.rfind(" 1 >>>update ", 0) == 0 ||
          line == " 1 >>>QGChMemAftIG") {
        l.push_back(line);
      }
    }
    return l;
  }
  void expect_done(const std::vector<std::int32_t>& statements) {
    const auto& done = *qbqgcom1::vars().igdone;
    for (std::int32_t s : statements) EXPECT_TRUE(done[static_cast<std::size_t>(s - 1)]) << s;
    EXPECT_EQ(std::count(done.begin(), done.end(), true), static_cast<std::ptrdiff_t>(statements.size()));
  }
};

TEST_F(TrovBlockWalkTest, SecondBacksolveBlock) {
  struct member {
    const char* variable;
    const char* equation;
    std::int32_t statement;
  };
  const std::array<member, 14> m00057{{{"pfd", "DMNDDPRICE", 457},
                                       {"af", "AFWORLD", 418},
                                       {"qva", "VADEMAND", 406},
                                       {"ava", "AVAWORLD", 398},
                                       {"ao", "AOWORLD", 394},
                                       {"qpm", "PHHLDAGRIMP", 377},
                                       {"ppm", "PHHIPRICES", 371},
                                       {"ppd", "PHHDPRICE", 367},
                                       {"qgm", "GHHLDAGRIMP", 339},
                                       {"pg", "GCOMPRICE", 338},
                                       {"pgm", "GHHIPRICES", 335},
                                       {"pgd", "GHHDPRICE", 334},
                                       {"qg", "GOVDMNDS", 330},
                                       {"pgov", "GPRICEINDEX", 329}}};
  const auto r = run_captured([&] { backsolve_blocks::run_block(trov_backsolve_update::m00057_rows(), backsolve_context()); });
  ASSERT_FALSE(r.stopped) << r.out;
  std::vector<std::string> want;
  std::vector<std::int32_t> statements;
  for (const auto& m : m00057) {
    want.push_back(std::string("  Backsolving for variable '") + m.variable + "' using equation '" + m.equation + "'");
    want.push_back(std::string(" 1 >>>backsolve ") + m.variable);
    want.push_back(" 1 >>>QGChMemAftIG");
    statements.push_back(m.statement);
  }
  EXPECT_EQ(walk(r.out), want);
  expect_done(statements);
}

TEST_F(TrovBlockWalkTest, FirstUpdateBlock) {
  const std::array<const char*, 15> m00058{{"VERNUM", "SAVE", "VDGA", "VDGM", "VIGA", "VIGM", "VDPA", "VDPM", "VIPA",
                                            "VIPM", "EVOA", "EVFA", "VDFA", "VIFA", "VFM"}};
  const auto r = run_captured([&] { update_blocks::run_block(trov_backsolve_update::m00058_rows(), update_context()); });
  ASSERT_FALSE(r.stopped) << r.out;
  std::vector<std::string> want;
  for (const char* c : m00058) {
    want.push_back(std::string(" Update of \"") + c + "\"");
    want.push_back(std::string(" 1 >>>update ") + c);
    want.push_back(" 1 >>>QGChMemAftIG");
  }
  EXPECT_EQ(walk(r.out), want);
  expect_done({6, 138, 143, 147, 152, 156, 161, 164, 169, 172, 177, 182, 187, 192, 200});
}

}  // namespace trov_blocks_test
