/*
 * Checks how the allocators of the parser's and the compiler's stacks create, grow, shrink and
 * refuse. They work on the shared states of qbstack, qbmvim and qbcddec, which the fixture resets
 * around each test, since a second "p" on allocated arrays stops the run. The usual path is "p" to
 * create a group and then "d" to reallocate it with its entries kept. Calls expected to stop go
 * through run_captured, and the groups that only the compiler fills share one table-driven check.
 */
#include "tables/parser_stacks.h"

#include <gtest/gtest.h>

#include <string>

#include "base/fixed_text.h"
#include "base/run_state.h"
#include "support/stop_capture.h"
#include "tables/allocator_probe.h"

namespace {

using table_store::at;
using test_support::run_captured;

class ParserStacksTest : public ::testing::Test {
 protected:
  void SetUp() override { reset_run_state(); }
  void TearDown() override { reset_run_state(); }
  // The status already holds an error text on entry, and the successful calls must not be misled
  // by it.
  std::string st_ = fixed_text::text<70>("E-caller's status").str();
};

TEST_F(ParserStacksTest, OperatorStackGrowsKeepingEntriesWithTwiceTheCapacityForRpopsk) {
  auto& s = qbstack::vars();
  qbstack::qbaopk("p", 3, 3, st_);
  EXPECT_EQ(s.mmopsk, 3);
  ASSERT_EQ(s.rpopsk->size(), 6u);
  at(s.opsk, 3) = "SUM";
  // Entries are counted from 1 through at; rpopsk has two for each slot of opsk, so 3 slots give
  // 6.
  for (int k = 1; k <= 6; ++k) at(s.rpopsk, k) = k;
  at(s.oelsk, 2) = 4;
  // Blanks after the action are accepted, and the new capacity is the 6, not the 4 that follows
  // it.
  qbstack::qbaopk("d  ", 6, 4, st_);
  EXPECT_EQ(s.mmopsk, 6);
  ASSERT_EQ(s.rpopsk->size(), 12u);
  EXPECT_EQ(at(s.opsk, 3).trimmed(), "SUM");
  for (int k = 1; k <= 6; ++k) EXPECT_EQ(at(s.rpopsk, k), k);
  EXPECT_EQ(at(s.oelsk, 2), 4);
  // Equal size reallocates and keeps; smaller keeps the first entries.
  qbstack::qbaopk("d", 6, 6, st_);
  EXPECT_EQ(at(s.opsk, 3).trimmed(), "SUM");
  // With 2 slots left, rpopsk keeps 2 x 2 = 4 entries, while the "SUM" in slot 3 is lost.
  qbstack::qbaopk("d", 2, 2, st_);
  EXPECT_EQ(s.opsk->size(), 2u);
  EXPECT_EQ(s.rpopsk->size(), 4u);
  EXPECT_EQ(at(s.rpopsk, 4), 4);
  EXPECT_EQ(at(s.oelsk, 2), 4);
}

TEST_F(ParserStacksTest, FailuresOfTheFamily) {
  struct row {
    const char* what;
    const char* first;
    const char* second;
    const char* expected;
  };
  const row rows[] = {
      {"second p", "p", "p", "(IOSTAT value is 5014.)"},
      {"d never created", "", "d", "(IOSTAT value is 1.)"},
      {"dnc is no action here", "p", "dnc", "E-Unexpected ACTION"},
      {"dx", "p", "dx", "E-Unexpected ACTION"},
  };
  for (const row& c : rows) {
    reset_run_state();
    // A row without a first action skips this call, so its "d" meets arrays that were never
    // allocated.
    if (*c.first) qbmvim::qbafskqbrwof(c.first, 2, 2, st_);
    const auto r = run_captured([&] { qbmvim::qbafskqbrwof(c.second, 4, 4, st_); });
    EXPECT_TRUE(r.stopped) << c.what;
    EXPECT_NE(r.out.find(c.expected), std::string::npos) << c.what << "\n" << r.out;
    // The routine's name is not looked for in the stop on arrays never created; the other rows
    // must show it.
    if (std::string(c.expected) != "(IOSTAT value is 1.)") {
      EXPECT_NE(r.out.find("QBAFSKQBRWOF"), std::string::npos) << c.what;
    }
  }
}

TEST_F(ParserStacksTest, EmptyGroupAndInitialValues) {
  // Length 0 is not raised to 1 here: the array exists but is empty.
  qbstack::qbavtk("p", 0, 0, st_);
  EXPECT_EQ(qbstack::vars().mmvtsk, 0);
  EXPECT_TRUE(qbstack::vars().vtsk->empty());
  EXPECT_EQ(qbstack::vars().divisionecskchar, 's');
  EXPECT_FALSE(qbmvim::vars().doingcode);
  EXPECT_EQ(qbcddec::vars().lmodnm, 0);
}

// The groups the compiler alone fills: each allocator sets its capacity,
// sizes its arrays and keeps their entries when it grows.
TEST_F(ParserStacksTest, CompilerOnlyGroups) {
  using test_support::probe;
  using fn = void (*)(std::string_view, std::int32_t, std::int32_t, termination::status_ref);
  auto call = [this](fn f) {
    return [f, this](std::string_view a, std::int32_t d, std::int32_t m) { f(a, d, m, st_); };
  };
  auto& k = qbstack::vars();
  auto& m = qbmvim::vars();
  auto& c = qbcddec::vars();
  // The capacity is given as a lambda because the rows are built before any allocation; a plain
  // value would be fixed at that moment.
  const std::vector<test_support::allocator_row> rows = {
      {"QBAXVK", call(qbstack::qbaxvk), [&] { return k.mxvesk; }, {probe("xvesk", k.xvesk)}},
      {"QBAVNK", call(qbstack::qbavnk), [&] { return k.mmvnsk; }, {probe("vnsk", k.vnsk)}},
      {"QBALBK", call(qbstack::qbalbk), [&] { return k.mmlbsk; },
       {probe("xlbsk", k.xlbsk), probe("xlbsklgno", k.xlbsklgno)}},
      {"QBAFXK", call(qbmvim::qbafxk), [&] { return m.mmfxsk; },
       {probe("fnvtsk", m.fnvtsk), probe("fnrssk", m.fnrssk), probe("fnlnsk", m.fnlnsk)}},
      {"QBAMVK", call(qbmvim::qbamvk), [&] { return m.mmmvsk; },
       {probe("mvvtsk", m.mvvtsk), probe("mvrssk", m.mvrssk), probe("mvlnsk", m.mvlnsk)}},
      {"QBAGIC", call(qbmvim::qbagic), [&] { return m.mmmvic; }, {probe("mvic", m.mvic)}},
      {"QBAGRC", call(qbmvim::qbagrc), [&] { return m.mmmvrc; }, {probe("mvrc", m.mvrc)}},
      {"QBAGIN", call(qbmvim::qbagin), [&] { return m.mmmvin; }, {probe("mvint", m.mvint)}},
      {"QBAGOP", call(qbmvim::qbagop), [&] { return m.mmmvop; }, {probe("mvop", m.mvop)}},
      {"QBAITV", call(qbcddec::qbaitv), [&] { return c.mmiitv; }, {probe("iitval", c.iitval)}},
      {"QBANIT", call(qbcddec::qbanit), [&] { return c.mmniit; },
       {probe("iitnm", c.iitnm), probe("iitos", c.iitos), probe("iitsn1", c.iitsn1), probe("iitsn2", c.iitsn2),
        probe("iitvst", c.iitvst)}},
      {"QBACLK", call(qbcddec::qbaclk), [&] { return c.mmclsk; },
       {probe("clsk", c.clsk), probe("cdecsk", c.cdecsk)}},
      {"QBACEK", call(qbcddec::qbacek), [&] { return c.mmcesk; }, {probe("cesk", c.cesk)}},
      {"QBACDL", call(qbcddec::qbacdl), [&] { return c.mmcdln; }, {probe("codeln", c.codeln)}},
  };
  for (const auto& r : rows) test_support::check_allocator(r, [] { reset_run_state(); });
}

}  // namespace
