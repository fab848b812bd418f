#include "tables/parser_stacks.h"

#include <gtest/gtest.h>

#include <string>

#include "base/fixed_text.h"
#include "base/run_state.h"
#include "support/stop_capture.h"

namespace {

using table_store::at;
using test_support::run_captured;

class ParserStacksTest : public ::testing::Test {
 protected:
  void SetUp() override { reset_run_state(); }
  void TearDown() override { reset_run_state(); }
  std::string st_ = fixed_text::text<70>("E-caller's status").str();
};

TEST_F(ParserStacksTest, OperatorStackGrowsKeepingEntriesWithTwiceTheCapacityForRpopsk) {
  auto& s = qbstack::vars();
  qbstack::qbaopk("p", 3, 3, st_);
  EXPECT_EQ(s.mmopsk, 3);
  ASSERT_EQ(s.rpopsk->size(), 6u);
  at(s.opsk, 3) = "SUM";
  for (int k = 1; k <= 6; ++k) at(s.rpopsk, k) = k;
  at(s.oelsk, 2) = 4;
  qbstack::qbaopk("d  ", 6, 4, st_);
  EXPECT_EQ(s.mmopsk, 6);
  ASSERT_EQ(s.rpopsk->size(), 12u);
  EXPECT_EQ(at(s.opsk, 3).trimmed(), "SUM");
  for (int k = 1; k <= 6; ++k) EXPECT_EQ(at(s.rpopsk, k), k);
  EXPECT_EQ(at(s.oelsk, 2), 4);
  // Equal size reallocates and keeps; smaller keeps the first entries.
  qbstack::qbaopk("d", 6, 6, st_);
  EXPECT_EQ(at(s.opsk, 3).trimmed(), "SUM");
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
    if (*c.first) qbmvim::qbafskqbrwof(c.first, 2, 2, st_);
    const auto r = run_captured([&] { qbmvim::qbafskqbrwof(c.second, 4, 4, st_); });
    EXPECT_TRUE(r.stopped) << c.what;
    EXPECT_NE(r.out.find(c.expected), std::string::npos) << c.what << "\n" << r.out;
    if (std::string(c.expected) != "(IOSTAT value is 1.)") {
      EXPECT_NE(r.out.find("QBAFSKQBRWOF"), std::string::npos) << c.what;
    }
  }
}

TEST_F(ParserStacksTest, EmptyGroupAndInitialValues) {
  qbstack::qbavtk("p", 0, 0, st_);
  EXPECT_EQ(qbstack::vars().mmvtsk, 0);
  EXPECT_TRUE(qbstack::vars().vtsk->empty());
  EXPECT_EQ(qbstack::vars().divisionecskchar, 's');
  EXPECT_FALSE(qbmvim::vars().doingcode);
  EXPECT_EQ(qbcddec::vars().lmodnm, 0);
}

}  // namespace
