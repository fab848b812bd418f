/*
 * Drives the pool of units 51 to 1074 through krunit and kruni2, and checks what each slot keeps:
 * its description, width, temporary-copy state and header-array mark. The helpers wrap one request
 * each, and the fixture resets the run state and sends "begin", so a test's first unit is 51.
 * Requests that must fail run inside run_captured, which reports the stop, the exit status and the
 * printed text. One test repeats refusals under an error context, where the caller gets a status
 * back and the pool must be unchanged.
 */
#include "startup/unit_pool.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "base/krbas1.h"
#include "base/run_state.h"
#include "base/termination_types.h"
#include "fileio/fio.h"
#include "support/file_fixtures.h"
#include "support/stop_capture.h"

namespace {

using test_support::run_captured;
using test_support::run_result;

// Takes a unit with a description and expects the status to stay blank. The start value -7 lies
// outside the pool, so a call that hands out nothing cannot pass for a good one.
std::int32_t take(std::string_view description) {
  std::int32_t unit = -7;
  std::string status(70, ' ');
  kruni2("new", unit, description, status);
  EXPECT_EQ(status, std::string(70, ' '));
  return unit;
}

// The length of the text passed in decides how much of the description comes back. The "#" fill
// shows up in the result wherever kruni2 writes nothing.
std::string desc_of(std::int32_t unit, std::size_t length = 6) {
  std::string d(length, '#');
  std::string status(70, ' ');
  kruni2("desc", unit, d, status);
  return d;
}

// Gives the temporary-copy answer as one letter padded to six characters, "y" or "n" for a unit in
// use.
std::string tempc(std::int32_t unit) {
  std::string d(6, '#');
  std::string status(70, ' ');
  kruni2("tempc?", unit, d, status);
  return d;
}

// The "width" action returns the width in the argument that carried the unit in. The parameter is
// a copy, so the caller's unit number survives.
std::int32_t width_of(std::int32_t unit) {
  std::string status(70, ' ');
  krunit("width", unit, status);
  return unit;
}

// For actions that must succeed: the status has to stay blank. A number krunit writes back is lost
// with the copy, so "new" goes through take or a direct call.
void request(std::string_view action, std::int32_t unit) {
  std::string status(70, ' ');
  krunit(action, unit, status);
  EXPECT_EQ(status, std::string(70, ' ')) << action;
}

class UnitPoolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_run_state();
    request("begin", 0);
  }
  void TearDown() override { reset_run_state(); }
};

TEST_F(UnitPoolTest, UnitsAreHandedOutFromFiftyOneAndGivenBack) {
  struct step {
    const char* action;
    std::int32_t unit;      // unit given ("end") or expected ("new")
  };
  // Each "new" gets the lowest free number: with 51 and 52 taken and 51 given back, the next two
  // are 51 and 53. After 52 and 51 are given back, the next three are 51, 52 and 54.
  const std::vector<step> steps = {
      {"new", 51}, {"new", 52}, {"end", 51}, {"new", 51}, {"new", 53},
      {"end", 52}, {"end", 51}, {"new", 51}, {"new", 52}, {"new", 54},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(std::string(s.action) + " " + std::to_string(s.unit));
    std::int32_t unit = s.unit;
    std::string status(70, ' ');
    // The expected number must come from the call, not from the value passed in.
    if (std::string_view(s.action) == "new") unit = -1;
    krunit(s.action, unit, status);
    EXPECT_EQ(unit, s.unit);
    EXPECT_EQ(status, std::string(70, ' '));
  }
  // "begin" frees every slot again.
  request("begin", 0);
  EXPECT_EQ(take("X"), 51);
}

TEST_F(UnitPoolTest, TheUnitAfterTheLastIsRefused) {
  // The pool has 1024 slots: these calls take 51 to 1073, and the next one takes the last, 50 +
  // 1024 = 1074.
  for (std::int32_t i = 1; i <= 1023; ++i) ASSERT_EQ(take("F"), 50 + i);
  EXPECT_EQ(take("LAST"), 1074);

  std::int32_t unit = 123;
  std::string status(70, ' ');
  const run_result r = run_captured([&] { krunit("new", unit, status); });
  ASSERT_TRUE(r.stopped);
  EXPECT_EQ(r.status, 1);  // user error
  // The request went in through krunit, yet the error names KRUNI2, where the work is done.
  EXPECT_NE(r.out.find("(ERROR RETURN FROM ROUTINE:KRUNI2)"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("(E - No unit numbers left)"), std::string::npos) << r.out;
  EXPECT_EQ(fixed_text::trim_right(status), "E - No unit numbers left");
  // A refused "new" leaves the caller's unit as it was.
  EXPECT_EQ(unit, 123);
}

TEST_F(UnitPoolTest, Descriptions) {
  struct desc_case {
    const char* given;
    std::size_t answer_length;
    const char* answer;
  };
  // A slot keeps six characters: shorter text is padded, longer text cut. The answer is then
  // fitted to the caller's length, so "SLCUN " read into three characters gives "SLC" and "ab"
  // read into ten gains blanks.
  const std::vector<desc_case> cases = {
      {"ab", 6, "ab    "},   {"ABCDEFGH", 6, "ABCDEF"}, {"LHS   ", 6, "LHS   "},
      {"SLCUN ", 3, "SLC"},  {"ab", 10, "ab        "},  {"xyz", 0, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.given);
    const std::int32_t unit = take(c.given);
    EXPECT_EQ(desc_of(unit, c.answer_length), c.answer);
  }
  // krunit hands out units with a blank description.
  std::int32_t unit = 0;
  std::string status(70, ' ');
  krunit("new", unit, status);
  EXPECT_EQ(desc_of(unit), "      ");
  // "end" keeps the description of the slot.
  request("end", 51);
  // Unit 51 belongs to the first case, "ab"; the later cases took the units after it.
  EXPECT_EQ(desc_of(51), "ab    ");
}

TEST_F(UnitPoolTest, Widths) {
  const std::int32_t unit = take("W");
  EXPECT_EQ(width_of(unit), 132);
  struct width_case {
    const char* action;
    std::int32_t width;
  };
  // The number after "w" is read as list input: blanks before it are skipped and a comma ends it,
  // so "w7,9" gives 7. Widths above 999 become 999.
  const std::vector<width_case> cases = {
      {"w80", 80}, {"w5000", 999}, {"w999", 999}, {"w132   ", 132}, {"w 40", 40}, {"w1000", 999}, {"w7,9", 7},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.action);
    request(c.action, unit);
    EXPECT_EQ(width_of(unit), c.width);
  }
  // A new unit starts at 132 again; "end" keeps the width.
  request("w200", unit);
  request("end", unit);
  EXPECT_EQ(width_of(unit), 200);
  // The same slot must come back here, or the width of 132 below would say nothing about the
  // reset.
  EXPECT_EQ(take("W"), unit);
  EXPECT_EQ(width_of(unit), 132);
}

TEST_F(UnitPoolTest, TemporaryCopyState) {
  const std::int32_t unit = take("ab");
  EXPECT_EQ(tempc(unit), "n     ");
  std::string status(70, ' ');
  // kruni2 takes the unit by reference, so it gets a copy and the constant stays usable for the
  // checks.
  std::int32_t u = unit;
  kruni2("tempcopy", u, "", status);
  EXPECT_EQ(tempc(unit), "y     ");
  kruni2("nottempc", u, "", status);
  EXPECT_EQ(tempc(unit), "n     ");
  EXPECT_EQ(status, std::string(70, ' '));

  // After "end" the slot is free and the question is refused.
  request("end", unit);
  std::string answer(6, '#');
  std::string st(70, ' ');
  u = unit;
  const run_result r = run_captured([&] { kruni2("tempc?", u, answer, st); });
  ASSERT_TRUE(r.stopped);
  EXPECT_EQ(r.status, 4);  // internal program error
  // The printed line still shows "ab", because "end" keeps the description; the status quotes "?",
  // the state of a freed slot.
  EXPECT_NE(r.out.find("KRUNI2. ACTION=tempc?. UNIT=    51. UNDESC=ab\n"), std::string::npos) << r.out;
  EXPECT_EQ(fixed_text::trim_right(st), "E-Unexpected value \"?\" in IsTempCopyOpen array");
}

TEST_F(UnitPoolTest, EndOnUnitsInAndOutOfThePool) {
  // A unit of the pool that was never taken: silently given back.
  std::int32_t unit = 60;
  std::string status(70, ' ');
  const run_result ok = run_captured([&] { krunit("end", unit, status); });
  EXPECT_FALSE(ok.stopped);
  EXPECT_EQ(ok.out, "");
  EXPECT_EQ(status, std::string(70, ' '));

  // 50 and 1075 are the nearest numbers outside the pool on either side.
  for (std::int32_t bad : {50, 1075, 0, -1}) {
    SCOPED_TRACE(bad);
    reset_run_state();
    request("begin", 0);
    std::int32_t u = bad;
    std::string st(70, ' ');
    const run_result r = run_captured([&] { krunit("end", u, st); });
    ASSERT_TRUE(r.stopped);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find("(E - LUNIT does not exist)"), std::string::npos) << r.out;
  }
}

TEST_F(UnitPoolTest, RefusedActions) {
  struct refusal {
    const char* action;
    bool via_krunit;
    int exit_status;
    const char* status;
    const char* printed;  // a line printed before the stop ("" none)
    const char* routine;  // routine named in the error return
  };
  // Actions are matched with their case, so "BEGIN" is refused. The description and temporary-copy
  // actions are turned away by krunit itself, hence the routine KRUNIT, although kruni2 accepts
  // them.
  const std::vector<refusal> cases = {
      {"BEGIN", false, 1, "E - Unexpected Action - BEGIN", "", "KRUNI2"},
      {"old", false, 1, "E - Unexpected Action - old", "", "KRUNI2"},
      {"w?", false, 4, "E - bad KRUNIT action (w?)", " KRUNI2 called with invalid action = (w?)", "KRUNI2"},
      {"w?", true, 4, "E - bad KRUNIT action (w?)", " KRUNI2 called with invalid action = (w?)", "KRUNI2"},
      {"desc", true, 4, "E-Unexpected ACTION:desc", "", "KRUNIT"},
      {"tempcopy", true, 4, "E-Unexpected ACTION:tempcopy", "", "KRUNIT"},
      {"nottempc", true, 4, "E-Unexpected ACTION:nottempc", "", "KRUNIT"},
      {"tempc?", true, 4, "E-Unexpected ACTION:tempc?", "", "KRUNIT"},
      // Any other action beginning with "w" is a width setting; its number must be there.
      {"wide", true, 1, "E-Bad integer for item 1 in list input", "", "KRCHTI"},
      {"w", false, 1, "E-Bad integer for item 1 in list input", "", "KRCHTI"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.action) + (c.via_krunit ? " (krunit)" : " (kruni2)"));
    reset_run_state();
    request("begin", 0);
    // Unit 51 is in use before each call, so the refusal comes from the action and not from a free
    // slot.
    take("A");
    std::int32_t unit = 51;
    std::string status(70, ' ');
    std::string d(6, ' ');
    const run_result r = run_captured([&] {
      if (c.via_krunit) {
        krunit(c.action, unit, status);
      } else {
        kruni2(c.action, unit, d, status);
      }
    });
    ASSERT_TRUE(r.stopped);
    EXPECT_EQ(r.status, c.exit_status);
    // The number reader stops without writing the caller's status text.
    EXPECT_EQ(fixed_text::trim_right(status), std::string_view(c.routine) == "KRCHTI" ? "" : c.status);
    EXPECT_NE(r.out.find("(" + std::string(c.status) + ")"), std::string::npos) << r.out;
    if (*c.printed) {
      EXPECT_NE(r.out.find(c.printed), std::string::npos) << r.out;
    }
    EXPECT_NE(r.out.find("(ERROR RETURN FROM ROUTINE:" + std::string(c.routine) + ")"), std::string::npos) << r.out;
  }
  // "begin" followed by blanks is "begin".
  reset_run_state();
  request("begin", 0);
  take("A");
  request("begin     ", 0);
  // Getting 51 again shows that the padded "begin" freed the slot held by "A".
  EXPECT_EQ(take("B"), 51);
}

TEST_F(UnitPoolTest, HeaderArrayMarks) {
  const std::int32_t unit = take("HA");
  std::string status(70, ' ');
  // Starting from true, the flag can only become false if the getter writes it.
  bool flag = true;
  krbas1_procedures::getkrishafile(unit, flag, status);
  EXPECT_FALSE(flag);
  krbas1_procedures::setkrishafile(unit, true, status);
  krbas1_procedures::getkrishafile(unit, flag, status);
  EXPECT_TRUE(flag);
  // "begin" leaves the marks as they were; "new" clears the mark of its slot.
  request("begin", 0);
  // The array is indexed from the pool's first unit: unit 51 is element 0. It is read directly
  // because the getter refuses a unit not in use.
  EXPECT_TRUE(krbas1::vars().krishafile[0]);
  EXPECT_EQ(take("HA"), unit);
  krbas1_procedures::getkrishafile(unit, flag, status);
  EXPECT_FALSE(flag);
  // "end" clears it too.
  krbas1_procedures::setkrishafile(unit, true, status);
  request("end", unit);
  EXPECT_FALSE(krbas1::vars().krishafile[0]);
  EXPECT_EQ(status, std::string(70, ' '));

  // A unit not in use stops the run as an internal error.
  for (bool set : {true, false}) {
    SCOPED_TRACE(set ? "set" : "get");
    std::string st(70, ' ');
    // True again, so the check after the stop shows that a refused get still sets the flag to
    // false.
    bool f = true;
    const run_result r = run_captured([&] {
      if (set) {
        krbas1_procedures::setkrishafile(unit, true, st);
      } else {
        krbas1_procedures::getkrishafile(unit, f, st);
      }
    });
    ASSERT_TRUE(r.stopped);
    EXPECT_EQ(r.status, 4);
    EXPECT_NE(r.out.find("(E-Unit not allocated)"), std::string::npos) << r.out;
    if (!set) {
      EXPECT_FALSE(f);
    }
  }
}

TEST_F(UnitPoolTest, RefusalsUnderAnErrorHandlingContextChangeNothing) {
  // All 1024 slots are taken, so the "new" below has none left to give.
  for (std::int32_t i = 1; i <= 1024; ++i) take("F");
  termination_types::error_context analysis(termination_types::context::closure_analysis);
  // This must be a copy, since it is compared with the live variables after the refusals.
  const auto before = krbas1::vars();

  std::int32_t unit = 77;
  std::string status(70, ' ');
  run_captured([&] { krunit("new", unit, status); });
  EXPECT_EQ(unit, 77);
  EXPECT_EQ(fixed_text::trim_right(status), "E - No unit numbers left");

  // 2000 is past the last unit, 1074, so "end" finds no slot to free.
  unit = 2000;
  run_captured([&] { krunit("end", unit, status); });
  EXPECT_EQ(fixed_text::trim_right(status), "E - LUNIT does not exist");

  unit = 51;
  run_captured([&] { krunit("vague", unit, status); });
  EXPECT_EQ(fixed_text::trim_right(status), "E - Unexpected Action - vague");

  const auto& after = krbas1::vars();
  EXPECT_EQ(after.unitalloc, before.unitalloc);
  EXPECT_EQ(after.undsc, before.undsc);
  EXPECT_EQ(after.unitwidth, before.unitwidth);
  EXPECT_EQ(after.istempcopyopen, before.istempcopyopen);
  EXPECT_EQ(after.krishafile, before.krishafile);

  // A refused "tempc?" answers "z".
  std::int32_t u = 60;
  std::string st(70, ' ');
  request("end", 60);
  std::string answer(6, '#');
  // Unit 60 was just freed. Without an error context this question stops the run; here it returns,
  // and "z" takes the place of "y" or "n".
  const run_result r = run_captured([&] { kruni2("tempc?", u, answer, st); });
  EXPECT_FALSE(r.stopped);
  EXPECT_EQ(answer, "z     ");
  analysis.close();
}

TEST_F(UnitPoolTest, KrtunDescribesTheUnitAndItsFile) {
  // In use, described, not connected: only the unit line.
  const std::int32_t described = take("LHS");
  run_result r = run_captured([&] { krtun(described); });
  EXPECT_FALSE(r.stopped);
  // The description is printed at its full six characters, blanks included.
  EXPECT_EQ(r.out, "   [Unit is LHS   ]\n");

  // A blank description and no file: nothing.
  std::int32_t blank = 0;
  std::string status(70, ' ');
  krunit("new", blank, status);
  r = run_captured([&] { krtun(blank); });
  EXPECT_EQ(r.out, "");

  // A connected file: its name follows, then a blank line.
  const test_support::temp_dir dir;
  const std::string name = dir.file("unit_pool_test.txt");
  fio::open_spec spec;
  spec.name = name;
  spec.status = fio::file_status::replace;
  // krtun adds the file's name only once the unit is connected, so the file is opened on the unit
  // already described.
  ASSERT_EQ(fio::open(described, spec), 0);
  r = run_captured([&] { krtun(described); });
  EXPECT_EQ(r.out, "   [Unit is LHS   ]\n   File is: " + name + "\n \n");
  fio::close(described, true);

  // A unit outside the pool stops the run through the lookup.
  r = run_captured([&] { krtun(1075); });
  ASSERT_TRUE(r.stopped);
  EXPECT_NE(r.out.find("(E - LUNIT does not exist)"), std::string::npos) << r.out;
}

}  // namespace
