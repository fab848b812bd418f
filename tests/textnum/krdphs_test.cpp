/*
 * Drives krdphs through its one-letter actions and checks what each leaves in the run state, on
 * the terminal and in the status text. Setting ("s") and querying ("?") work on two positions that
 * outlive a call, krrcon(16) for the policy and krrcon(18) for the found flag; an occurrence ("o")
 * raises the flag for a unit, and the closing report ("m") depends on both. Calls that may stop
 * the run or print go through run_captured, which hands back the stop, the exit status and the
 * text.
 */
#include "textnum/krdphs.h"

#include <gtest/gtest.h>

#include <string>

#include "base/run_state.h"
#include "base/termination.h"
#include "fileio/fio.h"
#include "support/file_fixtures.h"
#include "support/run_state_fixture.h"
#include "support/stop_capture.h"

namespace {

using status70 = fixed_text::text<70>;
using test_support::run_captured;
using test_support::run_result;

// A one-blank message is an empty record: one blank on the terminal.
const std::string report_head =
    " \n %%WARNING. There have been duplicate headers on at least one file.\n";
const std::string report_tail = " See the LOG file (if is one) for details.\n \n";

class KrdphsTest : public test_support::reset_before_each {
 protected:
  // Tests leave units 71 and 72 open, and two of them use unit 71. TearDown runs before the
  // destructor of dir_, so the files are closed while the directory object still exists.
  void TearDown() override { fio::close_all(); }

  // A new file open on the unit, as the closing of a new Header Array file has it.
  std::string open_new(std::int32_t unit, const std::string& name) {
    fio::open_spec spec;
    spec.name = dir_.file(name);
    spec.status = fio::file_status::replace;
    EXPECT_EQ(fio::open(unit, spec), 0);
    return spec.name;
  }

  static void set_policy(const char* policy, const char* occurred) {
    status70 st;
    krdphs("s", policy, occurred, 0, st);
  }

  test_support::temp_dir dir_;
};

// The rows share one run state, so their order matters: the third and fourth read 'y' only because
// the second set it. The policy answer is blank-padded to the three characters of fat.
TEST_F(KrdphsTest, SetAndQuery) {
  struct Case {
    const char* policy;
    const char* occurred;
    char pos16;
    char pos18;
  };
  const Case cases[] = {{"d", "n", 'd', 'n'}, {"w", "y", 'w', 'y'}, {"i", " ", 'i', 'y'}, {"k", "", 'k', 'y'}};
  for (const Case& c : cases) {  // a blank found flag leaves the previous one
    set_policy(c.policy, c.occurred);
    std::string fat(3, '?'), occ(1, '?');
    status70 st;
    krdphs("?", fat, occ, 0, st);
    EXPECT_EQ(fat, std::string(1, c.pos16) + "  ");
    EXPECT_EQ(occ, std::string(1, c.pos18));
    EXPECT_TRUE(st.blank());
  }
}

TEST_F(KrdphsTest, BadLettersAreReplacedAndStop) {
  struct Case {
    const char* action;
    const char* policy;
    const char* occurred;
    const char* message;
    char pos16;
    char pos18;
  };
  // The policy is stored before the flag letter is judged: "w" with "q" stops, yet position 16
  // already holds 'w'. An unknown action stores nothing, and "s " with its trailing blank counts
  // as unknown.
  const Case cases[] = {
      {"s", "x", "n", "E-Unexpected DUPFAT value to set", 'd', 'n'},
      {"s", "w", "q", "E-Unexpected DUPOCC value to set", 'w', 'n'},
      {"t", "w", "n", "E-Unexpected ACTION=t", 'd', 'n'},
      {"s ", "w", "n", "E-Unexpected ACTION=s", 'd', 'n'},
  };
  for (const Case& c : cases) {
    reset_run_state();
    status70 st;
    const run_result r = run_captured([&] { krdphs(c.action, c.policy, c.occurred, 0, st); });
    EXPECT_TRUE(r.stopped) << c.message;
    EXPECT_NE(r.status, 0) << c.message;
    EXPECT_NE(r.out.find(c.message), std::string::npos) << r.out;
    EXPECT_EQ(krrun::krrcon(16), c.pos16) << c.message;
    EXPECT_EQ(krrun::krrcon(18), c.pos18) << c.message;
  }
  // A run that is already failing is not stopped again.
  reset_run_state();
  status70 err("E-earlier");
  const run_result quiet = run_captured([&] { krdphs("s", "x", "q", 0, err); });
  EXPECT_FALSE(quiet.stopped);
  EXPECT_EQ(krrun::krrcon(16), 'd');
  EXPECT_EQ(krrun::krrcon(18), 'n');
}

TEST_F(KrdphsTest, QueryOfBadPositionsStops) {
  // Written directly, since the "s" action would replace a bad letter. The query puts 'd' back
  // although it stops the run.
  krrun::krrcon(16) = '?';
  std::string fat(1, ' '), occ(1, ' ');
  status70 st;
  const run_result r = run_captured([&] { krdphs("?", fat, occ, 0, st); });
  EXPECT_TRUE(r.stopped);
  EXPECT_NE(r.out.find("E-Unexpected value in KRRCON(16:16)"), std::string::npos);
  EXPECT_EQ(krrun::krrcon(16), 'd');
}

TEST_F(KrdphsTest, EndOfRunReportUnderWarn) {
  const std::string first = open_new(71, "first.har");
  const std::string second = open_new(72, "second.har");
  set_policy("w", "n");
  // Both units report duplicates, but the closing report names only the file on unit 71, the first
  // to report.
  for (std::int32_t unit : {71, 72}) {
    std::string fat(1, ' ');
    status70 local;
    const run_result o = run_captured([&] { krdphs("o", fat, "y", unit, local); });
    EXPECT_FALSE(o.stopped);
    EXPECT_EQ(fat, "w");
  }
  status70 st;
  const run_result r = run_captured([&] { krdphs("m", " ", " ", 0, st); });
  EXPECT_FALSE(r.stopped);
  EXPECT_EQ(r.out, report_head + " First such file is\n " + first + "\n" + report_tail);
  EXPECT_EQ(st.trimmed(), "W-Have been duplicate headers");
  EXPECT_EQ(termination::warning_count_of("general"), 1);

  // A status that already holds an error is not overwritten by the W- text.
  status70 err("E-final");
  run_captured([&] { krdphs("m", " ", " ", 0, err); });
  EXPECT_EQ(err.trimmed(), "E-final");
}

TEST_F(KrdphsTest, NoReportUnlessDuplicatesAndAWarningPolicy) {
  struct Case {
    const char* policy;
    char occurred;
    bool report;
  };
  // Under "ignore" not even the end-of-run warning is given.
  const Case cases[] = {{"w", 'n', false}, {"d", 'y', false}, {"k", 'y', false}, {"i", 'y', false}, {"w", 'y', true}};
  for (const Case& c : cases) {
    reset_run_state();
    set_policy(c.policy, "n");
    // Writing the position directly raises the flag without an "o" call, so no unit is on record;
    // under "d" such a call would stop the run.
    krrun::krrcon(18) = c.occurred;
    status70 st;
    const run_result r = run_captured([&] { krdphs("m", " ", " ", 0, st); });
    // Without a recorded file the report has no file lines.
    EXPECT_EQ(r.out, c.report ? report_head + report_tail : std::string()) << c.policy << c.occurred;
    EXPECT_EQ(termination::warning_count_of("general"), c.report ? 1 : 0);
    EXPECT_EQ(st.blank(), !c.report);
  }
}

// The stop does not lose the finding: position 18 still reads 'y' afterwards.
TEST_F(KrdphsTest, DuplicatesUnderDeleteStopTheRun) {
  open_new(71, "bad.har");
  set_policy("d", "n");
  status70 local;
  std::string fat(1, ' ');
  const run_result r = run_captured([&] { krdphs("o", fat, "y", 71, local); });
  EXPECT_TRUE(r.stopped);
  EXPECT_NE(r.status, 0);
  EXPECT_NE(r.out.find("E-Duplicate headers"), std::string::npos) << r.out;
  EXPECT_EQ(krrun::krrcon(18), 'y');
}

}  // namespace
