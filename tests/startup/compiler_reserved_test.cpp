#include "startup/compiler_reserved.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "support/run_state_fixture.h"
#include "support/stop_capture.h"

namespace {

using test_support::find_line;
using test_support::lines_of;
using test_support::run_captured;

class CompilerReservedTest : public test_support::reset_around_each {};

struct placeholder_case {
  std::string tag;  // as on the error-return line, trailing blank kept
  std::function<void(termination::status_ref)> call;
};

TEST_F(CompilerReservedTest, EveryPlaceholderRefusesWithTheCommonReport) {
  const std::vector<std::int32_t> iv = {1, 2};
  const std::vector<std::string> tv = {"a", "b"};
  const std::vector<placeholder_case> cases = {
      {"QBCDFA", [](auto e) { qbcdfa(1, 2, true, e); }},
      {"QBCDSC", [](auto e) { qbcdsc(e); }},
      {"QBSAOR",
       [&](auto e) {
         qbsaor(1, 2, 3, 4, 5, 6, 7, 8, iv, iv, iv, iv, tv, iv, iv, tv, 9, 10, tv, 11, tv, e);
       }},
      {"QBSCVI", [&](auto e) { qbscvi(1, 2, 3, iv, iv, 4, "D", iv, e); }},
      {"QBSEL ", [](auto e) { qbsel(3, "line", e); }},
      {"QBSESC", [](auto e) { qbsesc(true, false, e); }},
      {"QBSGNL", [](auto e) { qbsgnl(1, true, false, "line", 4, e); }},
      {"QBSGNT", [](auto e) { qbsgnt(true, 'c', 1, "tok", 3, e); }},
      {"QBSGSC", [](auto e) { qbsgsc(";", true, false, false, " ", e); }},
      {"QBSME ", [](auto e) { qbsme(1, 2, e); }},
      {"QBSSE ", [](auto e) { qbsse(1, 2, e); }},
      {"QBSSNM", [](auto e) { qbssnm(1, 2, e); }},
      {"QBTTK9", [&](auto e) { qbttk9(60, 2, "ARR", tv, 1, "c", 0, "x", 1, e); }},
      {"QBCNSI", [](auto e) { qbcnsi(e); }},
      {"QBTMO ", [&](auto e) { qbtmo(60, 2, "ARR", tv, 1, 2, 3, 4, e); }},
  };
  for (const auto& c : cases) {
    fixed_text::text<70> errmes;
    const auto r = run_captured([&] { c.call(errmes); });
    EXPECT_FALSE(r.stopped) << c.tag;
    EXPECT_EQ(errmes.trimmed(), "E-Routine should not be called") << c.tag;
    const auto lines = lines_of(r.out);
    const std::string trimmed_tag(fixed_text::trim_right(c.tag));
    const int msg = find_line(lines, "  Subroutine '" + trimmed_tag + "' should not be called in this setting.");
    ASSERT_GE(msg, 0) << c.tag << "\n" << r.out;
    const int krncal = find_line(lines, "   (ERROR RETURN FROM ROUTINE: KRNCAL)", msg);
    ASSERT_GT(krncal, msg) << r.out;
    EXPECT_EQ(lines[static_cast<std::size_t>(krncal + 1)], "   (E-Routine should not be called)");
    // Then the routine's own error-return line, its tag as stored.
    EXPECT_EQ(lines[static_cast<std::size_t>(krncal + 2)],
              "   (ERROR RETURN FROM ROUTINE: " + c.tag + ")")
        << r.out;
  }
}

TEST_F(CompilerReservedTest, CommonReportCutsTheStatusToTheCallersText) {
  fixed_text::text<10> errmes;
  const auto r = run_captured([&] { krncal("QBXX", errmes); });
  EXPECT_FALSE(r.stopped);
  EXPECT_EQ(errmes.view(), "E-Routine ");
  EXPECT_NE(r.out.find("   (E-Routine)"), std::string::npos) << r.out;
}

TEST_F(CompilerReservedTest, IncpPlaceholderDoesNothing) {
  std::string errmes = "W-earlier warning";
  const auto r = run_captured([&] { qbincp(10, 3, "MMNZ", errmes); });
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(errmes, "W-earlier warning");
}

}  // namespace
