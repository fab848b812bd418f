/*
 * Drives the get and set routines that share one run-control state: single letters reached through
 * krrcon(position) and integers reached through krrcni(element), both counted from 1. A setter
 * stores a letter, and for some settings a unit, and the matching getter turns them back into
 * flags, modes and units. Errors travel through the status text passed to each call, and a bad
 * value either ends the run or is only reported, depending on the routine. Calls expected to stop
 * run inside run_captured, which returns the outcome so that the state can still be inspected.
 * Loops over error cases reset the state each round, because a stopped case leaves its marks
 * behind.
 */
#include "base/krrun.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "base/run_state.h"
#include "support/run_state_fixture.h"
#include "support/stop_capture.h"
#include "textnum/krdphs.h"

namespace {

using status70 = fixed_text::text<70>;
using test_support::run_captured;
using test_support::run_result;

class KrrunTest : public test_support::reset_before_each {
 protected:
  // What start-up does to the run-control string, in its order, with a LOG unit.
  static void start_up(std::int32_t log_unit) {
    status70 st;
    // '?' is a letter that most getters here reject, so a setting that the calls below failed to
    // store would show up as an error instead of passing with an older value.
    krrun::vars().krrcon.fill('?');
    krrun::vars().krrcni.fill(-1);
    krsstp(false, st);
    // Switching the LOG off does not store the unit, so krrcni(3) keeps the -1 filled in above
    // until the last call of this function supplies log_unit.
    krslog(false, 0, " ", st);
    krsrec(true, st);
    krsfpr(true, st);
    krscmf(false, st);
    krssti("n", 0, st);
    krssif(false, 0, st);
    krseha("on", st);
    krsefo(true, st);
    krseci(true, st);
    krsrpt(false, 0, st);
    krstlf(true, st);
    krsclf(true, true, st);
    // krdfro both sets and reads through the same arguments, depending on its action, so it is
    // handed variables even when the setting is merely turned off.
    bool off = false;
    std::int32_t unit = 0;
    std::string name;
    krdfro("so", off, unit, name, st);
    krdfro("se", off, unit, name, st);
    krdphs("s", "d", "n", 0, st);
    krssil(false, st);
    krslog(true, log_unit, "b", st);
  }
};

TEST_F(KrrunTest, SettingsAfterStartUp) {
  start_up(57);
  status70 st;
  EXPECT_TRUE(krrec(st));
  EXPECT_TRUE(krfprt(st));
  EXPECT_FALSE(krcmdf(st));
  fixed_text::text<5> eha;
  kreha(eha, st);
  EXPECT_EQ(eha.view(), "on   ");
  EXPECT_TRUE(krefo(st));
  EXPECT_TRUE(kreci(st));
  EXPECT_TRUE(krtlf(st));
  bool conv = false, report = false;
  krclf(conv, report, st);
  EXPECT_TRUE(conv);
  EXPECT_TRUE(report);
  char logmode = '?';
  std::int32_t logunit = 0;
  krlog(logmode, logunit, st);
  EXPECT_EQ(logmode, 'b');
  EXPECT_EQ(logunit, 57);
  std::int32_t unit = 0;
  EXPECT_FALSE(krrpt(unit, st));
  EXPECT_FALSE(kristp(st));
  char sti = '?';
  krsti(sti, unit, st);
  EXPECT_EQ(sti, 'n');
  EXPECT_FALSE(krsif(unit, st));
  EXPECT_FALSE(krsil(st));
  // One status text went through all the getters above, so a blank here shows that none of them
  // reported an error along the way.
  EXPECT_TRUE(st.blank());
  EXPECT_EQ(krrun::krrcon(16), 'd');
  EXPECT_EQ(krrun::krrcon(18), 'n');
}

// Without start_up the reset state alone has to answer: LOG mode 'n', recovery on, stopping flag
// off, and -1 as the LOG unit that nobody has set.
TEST_F(KrrunTest, DefaultStateServesBeforeStartUp) {
  status70 st;
  char logmode = '?';
  std::int32_t unit = 0;
  krlog(logmode, unit, st);
  EXPECT_EQ(logmode, 'n');
  EXPECT_TRUE(krrec(st));
  EXPECT_FALSE(kristp(st));
  EXPECT_EQ(krrun::krrcni(3), -1);
  EXPECT_TRUE(st.blank());
}

TEST_F(KrrunTest, SettersAndGettersRoundTrip) {
  status70 st;
  std::int32_t unit = 0;
  // Each setting in this run of calls gets a value different from the one start_up gives it, so a
  // setter that ignored its argument and stored the start-up letter would be caught.
  krsrec(false, st);
  EXPECT_FALSE(krrec(st));
  krsfpr(false, st);
  EXPECT_FALSE(krfprt(st));
  krscmf(true, st);
  EXPECT_TRUE(krcmdf(st));
  krssil(true, st);
  EXPECT_TRUE(krsil(st));
  // The units 71 to 74 all differ, so a unit stored in, or read from, the wrong integer element
  // gives a wrong number here.
  krssti("u", 71, st);
  char sti = '?';
  krsti(sti, unit, st);
  EXPECT_EQ(sti, 'u');
  EXPECT_EQ(unit, 71);
  // Just the first letter of the word is kept: "add" is read back as 'a'.
  krssti("add", 72, st);
  krsti(sti, unit, st);
  EXPECT_EQ(sti, 'a');
  EXPECT_EQ(unit, 72);
  krssif(true, 73, st);
  EXPECT_TRUE(krsif(unit, st));
  EXPECT_EQ(unit, 73);
  krsrpt(true, 74, st);
  EXPECT_TRUE(krrpt(unit, st));
  EXPECT_EQ(unit, 74);
  krsstp(true, st);
  EXPECT_TRUE(kristp(st));
  krstlf(false, st);
  EXPECT_FALSE(krtlf(st));
  krsefo(false, st);
  EXPECT_FALSE(krefo(st));
  krseci(false, st);
  EXPECT_FALSE(kreci(st));

  struct EhaCase {
    const char* set;
    const char* get;
  };
  // The getter fills a five-character field, so "on" comes back with three trailing blanks and
  // "off" with two, while "local" fits exactly.
  for (const EhaCase c : {EhaCase{"off", "off  "}, EhaCase{"local", "local"}, EhaCase{"on", "on   "}}) {
    krseha(c.set, st);
    fixed_text::text<5> eha;
    kreha(eha, st);
    EXPECT_EQ(eha.view(), c.get);
  }

  struct ClfCase {
    bool on, report;
    char letter;
    bool get_on, get_report;
  };
  // One letter carries both flags: 'n' for off, 'y' for on without report, 'Y' for on with report.
  // A report request made together with off is therefore lost, and the first case reads it back as
  // false.
  for (const ClfCase c : {ClfCase{false, true, 'n', false, false}, ClfCase{true, false, 'y', true, false},
                          ClfCase{true, true, 'Y', true, true}}) {
    krsclf(c.on, c.report, st);
    EXPECT_EQ(krrun::krrcon(12), c.letter);
    // Both variables start as the opposite of the expected answer, so the getter must write each
    // of them to pass.
    bool on = !c.get_on, report = !c.get_report;
    krclf(on, report, st);
    EXPECT_EQ(on, c.get_on);
    EXPECT_EQ(report, c.get_report);
  }
  EXPECT_TRUE(st.blank());
}

TEST_F(KrrunTest, WriteErrorFlagIsPosition25) {
  status70 st;
  // A reset leaves this position at '?', and the neighbours checked below stay so after both
  // calls, which shows that the setter touches a single position.
  EXPECT_EQ(krrun::krrcon(25), '?');
  krswer(true, st);
  EXPECT_EQ(krrun::krrcon(25), 'y');
  krswer(false, st);
  EXPECT_EQ(krrun::krrcon(25), 'n');
  EXPECT_EQ(krrun::krrcon(24), '?');
  EXPECT_EQ(krrun::krrcon(26), '?');
}

TEST_F(KrrunTest, LogOffKeepsTheUnit) {
  status70 st;
  krslog(true, 61, "l", st);
  char mode = '?';
  std::int32_t unit = 0;
  krlog(mode, unit, st);
  EXPECT_EQ(mode, 'l');
  EXPECT_EQ(unit, 61);
  krslog(false, 0, " ", st);
  EXPECT_EQ(krrun::krrcni(3), 61);
  // -5 is a marker value: finding it unchanged after the call proves that the unit argument was
  // not written.
  unit = -5;
  krlog(mode, unit, st);
  EXPECT_EQ(mode, 'n');
  EXPECT_EQ(unit, -5);  // no unit for "n"
}

TEST_F(KrrunTest, DeleteAtEndFiles) {
  status70 st;
  bool on = true;
  std::int32_t unit = 0;
  // The length of the string passed in decides how much of the name comes back; the getter
  // overwrites those characters and does not resize the string.
  std::string name(20, '?');
  krdfro("?o", on, unit, name, st);
  EXPECT_FALSE(on);
  // With the setting off, a query answers with unit -1000 and a blank name.
  EXPECT_EQ(unit, -1000);
  EXPECT_EQ(name, std::string(20, ' '));

  bool set_on = true;
  std::int32_t set_unit = 77;
  std::string file = "results.sl4";
  krdfro("so", set_on, set_unit, file, st);
  std::string got(15, '?');
  krdfro("?o", on, unit, got, st);
  EXPECT_TRUE(on);
  EXPECT_EQ(unit, 77);
  // The 11 characters of the name are padded with blanks to the 15 of the receiving string; the
  // four-character string below receives just "resu".
  EXPECT_EQ(got, "results.sl4    ");
  std::string cut(4, '?');
  krdfro("?o", on, unit, cut, st);
  EXPECT_EQ(cut, "resu");

  // The DRE setting is separate.
  krdfro("?e", on, unit, got, st);
  EXPECT_FALSE(on);
  EXPECT_EQ(unit, -1000);
  // Turning the setting off hides the unit and name even though 77 and the file name are passed
  // again.
  set_on = false;
  krdfro("so", set_on, set_unit, file, st);
  krdfro("?o", on, unit, got, st);
  EXPECT_FALSE(on);
  EXPECT_EQ(unit, -1000);
  EXPECT_EQ(got, std::string(15, ' '));
}

TEST_F(KrrunTest, BadLetterResetToNAndStops) {
  struct Case {
    int position;
    const char* message;
    std::function<bool(krrun::field_ref)> get;  // the answer as for "n"
  };
  const std::vector<Case> cases = {
      {8, "E-Unexpected Report info in KRRCON(8:8)", [](krrun::field_ref e) { return krsil(e); }},
      {9, "E-Unexpected STI info in KRRCON(9:9)",
       [](krrun::field_ref e) {
         char c = '?';
         std::int32_t u = 0;
         krsti(c, u, e);
         return c != 'n';
       }},
      {10, "E-Unexpected Report info in KRRCON(10:10)", [](krrun::field_ref e) { return krtlf(e); }},
      {11, "E-Unexpected SIF info in KRRCON(11:11)",
       [](krrun::field_ref e) {
         std::int32_t u = 0;
         return krsif(u, e);
       }},
      {12, "E-Unexpected Report info in KRRCON(12:12)",
       [](krrun::field_ref e) {
         bool a = true, b = true;
         krclf(a, b, e);
         return a || b;
       }},
      {19, "E-Unexpected LOG info in KRRCON(19:19)",
       [](krrun::field_ref e) {
         char c = '?';
         std::int32_t u = 0;
         krlog(c, u, e);
         return c != 'n';
       }},
      {23, "E-Unexpected Report info in KRRCON(23:23)",
       [](krrun::field_ref e) {
         std::int32_t u = 0;
         return krrpt(u, e);
       }},
  };
  for (const Case& c : cases) {
    reset_run_state();
    krrun::krrcon(c.position) = '?';
    // A stop cuts the call short before the assignment, so this stays true into the second half,
    // where the false must come from the getter itself.
    bool answer = true;
    status70 st;
    const run_result r = run_captured([&] { answer = c.get(st); });
    EXPECT_TRUE(r.stopped) << c.message;
    EXPECT_NE(r.status, 0) << c.message;
    EXPECT_NE(r.out.find(c.message), std::string::npos) << c.message << "\n" << r.out;
    // The letter is repaired before the run stops, so a later read of the same position finds a
    // valid 'n'.
    EXPECT_EQ(krrun::krrcon(c.position), 'n') << c.message;

    // A caller whose status already holds an error gets the answer for "n" quietly.
    reset_run_state();
    krrun::krrcon(c.position) = 'Z';
    status70 err("E-earlier");
    const run_result quiet = run_captured([&] { answer = c.get(err); });
    EXPECT_FALSE(quiet.stopped) << c.message;
    EXPECT_FALSE(answer) << c.message;
    EXPECT_EQ(krrun::krrcon(c.position), 'n') << c.message;
    // The earlier error is kept; the bad letter does not replace it in the caller's status.
    EXPECT_EQ(err.trimmed(), "E-earlier");
  }
}

TEST_F(KrrunTest, BadLetterLeftInPlaceAndStops) {
  struct Case {
    int position;
    const char* message;
    std::function<void(krrun::field_ref)> get;
  };
  const std::vector<Case> cases = {
      {5, "E-UNEXPECTED VALUE OF KRRCON(5:5)", [](krrun::field_ref e) { krfprt(e); }},
      {7, "E-UNEXPECTED VALUE OF KRRCON(7:7)", [](krrun::field_ref e) { krcmdf(e); }},
      {13, "E-UNEXPECTED VALUE OF KRRCON(13:13)",
       [](krrun::field_ref e) {
         fixed_text::text<5> eha;
         kreha(eha, e);
       }},
      {15, "E-UNEXPECTED VALUE OF KRRCON(15:15)", [](krrun::field_ref e) { krefo(e); }},
      {17, "E-UNEXPECTED VALUE OF KRRCON(17:17)", [](krrun::field_ref e) { kreci(e); }},
  };
  for (const Case& c : cases) {
    reset_run_state();
    krrun::krrcon(c.position) = '?';
    status70 err("E-earlier");  // these raise the error whatever the caller's status
    const run_result r = run_captured([&] { c.get(err); });
    EXPECT_TRUE(r.stopped) << c.message;
    EXPECT_NE(r.status, 0) << c.message;
    EXPECT_NE(r.out.find(c.message), std::string::npos) << c.message << "\n" << r.out;
    // Unlike the getters of the previous test, these do not repair the letter, so another read of
    // the position would stop again.
    EXPECT_EQ(krrun::krrcon(c.position), '?') << c.message;
  }
}

// krrec is the gentle case: it repairs the letter, prints the routine's name and the message, and
// puts the message in the status, but lets the run go on.
TEST_F(KrrunTest, RecoveryModeBadLetterReportsWithoutStopping) {
  krrun::krrcon(1) = 'x';
  status70 st;
  bool answer = true;
  const run_result r = run_captured([&] { answer = krrec(st); });
  EXPECT_FALSE(r.stopped);
  EXPECT_FALSE(answer);
  EXPECT_EQ(krrun::krrcon(1), 'n');
  EXPECT_EQ(st.trimmed(), "E-UNEXPECTED VALUE OF KRRCON(1:1)");
  EXPECT_EQ(r.out, " \n   (ERROR RETURN FROM ROUTINE: KRREC)\n   (E-UNEXPECTED VALUE OF KRRCON(1:1))\n");
  // A status text shorter than the message receives it cut.
  krrun::krrcon(1) = 'x';
  // The string's own length is the limit: its ten characters take "E-UNEXPECT" and the rest of the
  // message is dropped.
  std::string short_status(10, ' ');
  run_captured([&] { krrec(short_status); });
  EXPECT_EQ(short_status, "E-UNEXPECT");
}

TEST_F(KrrunTest, StoppingFlagReadsAnyOtherLetterAsFalse) {
  krrun::krrcon(21) = '?';
  status70 st;
  // Starts as true so that the false below can come only from the getter, which neither stops nor
  // prints for an unknown letter.
  bool answer = true;
  const run_result r = run_captured([&] { answer = kristp(st); });
  EXPECT_FALSE(r.stopped);
  EXPECT_FALSE(answer);
  EXPECT_TRUE(r.out.empty());
}

TEST_F(KrrunTest, SetterChecks) {
  struct Case {
    const char* message;
    std::function<void()> call;
  };
  const std::vector<Case> cases = {
      {"E-Unexpected EHA", [] { status70 s; krseha("ON", s); }},
      {"E-LEN(EHA) problem", [] { status70 s; krseha("localx", s); }},
      {"E-LLEHA problem",
       [] {
         status70 s;
         // Three characters cannot hold a value such as "local", so the getter refuses the field
         // instead of cutting the answer.
         fixed_text::text<3> eha;
         kreha(eha, s);
       }},
      {"E-Unexpected ISSTI", [] { status70 s; krssti("x", 5, s); }},
      {"E-Unexpected OUTCH", [] { status70 s; krslog(true, 64, "t", s); }},
      {"E-Unexpected ACTION xo",
       [] {
         status70 s;
         bool on = false;
         std::int32_t u = 0;
         std::string n(4, ' ');
         krdfro("xo", on, u, n, s);
       }},
  };
  for (const Case& c : cases) {
    reset_run_state();
    const run_result r = run_captured(c.call);
    EXPECT_TRUE(r.stopped) << c.message;
    EXPECT_NE(r.status, 0) << c.message;
    EXPECT_NE(r.out.find(c.message), std::string::npos) << c.message << "\n" << r.out;
  }
  // The unit is stored before the check of the mode.
  reset_run_state();
  run_captured([] { status70 s; krslog(true, 64, "t", s); });
  EXPECT_EQ(krrun::krrcni(3), 64);
  // The mode letter is still the 'n' of a reset state, so the LOG reads as off although unit 64
  // has been stored.
  EXPECT_EQ(krrun::krrcon(19), 'n');
}

TEST_F(KrrunTest, UnknownActionWithErrorStatusChangesNothing) {
  // The same kind of unknown action stops the run when the status is blank, as in the test above;
  // an error already in the status makes the call return quietly instead.
  status70 err("E-earlier");
  bool on = true;
  std::int32_t unit = 5;
  std::string name = "keep";
  // A copy of all the letters, taken before the call, so that a change at any position is noticed,
  // not just at those that belong to krdfro.
  const auto before = krrun::vars().krrcon;
  const run_result r = run_captured([&] { krdfro("zz", on, unit, name, err); });
  EXPECT_FALSE(r.stopped);
  EXPECT_TRUE(on);
  EXPECT_EQ(unit, 5);
  EXPECT_EQ(name, "keep");
  EXPECT_EQ(krrun::vars().krrcon, before);
}

TEST_F(KrrunTest, PositionOutsideTheStringStopsWithoutACrash) {
  // 0 lies just below the first position, 129 is too high and -3 is negative; all three end in the
  // same message and a non-zero status, even though the call is the target of an assignment.
  for (int p : {0, 129, -3}) {
    reset_run_state();
    const run_result r = run_captured([p] { krrun::krrcon(p) = 'y'; });
    EXPECT_TRUE(r.stopped) << p;
    EXPECT_NE(r.status, 0) << p;
    EXPECT_NE(r.out.find("E-Unexpected KRRCON position"), std::string::npos) << r.out;
  }
  const run_result r = run_captured([] { krrun::krrcni(51) = 3; });
  EXPECT_TRUE(r.stopped);
  EXPECT_NE(r.out.find("E-Unexpected KRRCNI element"), std::string::npos) << r.out;
}

}  // namespace
