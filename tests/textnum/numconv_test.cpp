/*
 * Checks conversions between text and numbers in both directions, and the routines that place text
 * in a field or list integers as ranges. krchti and krchti8 stop the run when there is no integer
 * to read, while readers such as krctip2 and krctmrdi return a flag with a substitute value or a
 * message. The integer writers pad the caller's string with blanks and stop if it is too short.
 * Status and run state carry over between calls, so the longer failure tests restore both between
 * stops.
 */
#include "textnum/numconv.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "base/run_state.h"
#include "support/run_state_fixture.h"
#include "support/stop_capture.h"

namespace {

using test_support::run_captured;

// errmes is the status handed to every routine. Seventy blanks mean no error, which is why many
// tests end by comparing it with blanks(70).
class NumConv : public test_support::reset_before_each {
 protected:
  std::string errmes = std::string(70, ' ');
};

std::string blanks(std::size_t n) { return std::string(n, ' '); }

// ---- Readers -----------------------------------------------------------------

TEST_F(NumConv, KrchtiReadsTheFirstFreeFormatItem) {
  // An item ends at a blank, a comma or a slash, and what follows is ignored; leading blanks,
  // zeros and a plus sign are accepted.
  const struct {
    const char* text;
    std::int32_t value;
  } cases[] = {{"  42,7", 42}, {"42", 42}, {"+17 abc", 17}, {" 0009/", 9}, {"2147483647", 2147483647}};
  for (const auto& c : cases) {
    std::int32_t v = -99;
    krchti(c.text, v, errmes);
    EXPECT_EQ(v, c.value) << c.text;
    EXPECT_EQ(errmes, blanks(70)) << c.text;
  }
}

// A negative number is a softer failure than a missing one: the value is still delivered and the
// error return printed, but the run goes on. Callers have to look at the status.
TEST_F(NumConv, KrchtiNegativeValueSetsStatusAndPrintsErrorReturn) {
  std::int32_t v = 0;
  auto r = run_captured([&] { krchti("-5", v, errmes); });
  EXPECT_FALSE(r.stopped);
  EXPECT_EQ(v, -5);
  EXPECT_EQ(fixed_text::trim_right(errmes), "E-Character is not a digit");
  EXPECT_NE(r.out.find("(ERROR RETURN FROM ROUTINE: KRCHTI)"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("(E-Character is not a digit)"), std::string::npos) << r.out;

  // The low 4 bytes of a larger value may be negative too.
  std::string e2(70, ' ');
  // The text is 2^31, one above the largest 4-byte integer. Its low 4 bytes read as -2147483648,
  // so it ends as a negative value and not as a reading failure.
  auto r2 = run_captured([&] { krchti("2147483648", v, e2); });
  EXPECT_EQ(v, std::numeric_limits<std::int32_t>::min());
  EXPECT_EQ(fixed_text::trim_right(e2), "E-Character is not a digit");

  // A short status text gets the message cut.
  std::int64_t v8 = 0;
  std::string e4(8, ' ');
  auto r4 = run_captured([&] { krchti8("  -12 ", v8, e4); });
  EXPECT_EQ(v8, -12);
  EXPECT_EQ(e4, "E-Charac");
  EXPECT_NE(r4.out.find("KRCHTI8"), std::string::npos);
}

TEST_F(NumConv, KrchtiWithoutAnIntegerStopsTheRun) {
  // Each text fails before a value exists: no digits, a fraction, nothing at all, an empty item
  // before the comma, or a number too large even for 8 bytes.
  for (const char* text : {"abc", "1.5", "", "   ", ",5", "99999999999999999999"}) {
    std::int32_t v = 0;
    auto r = run_captured([&] { krchti(text, v, errmes); });
    EXPECT_TRUE(r.stopped) << text;
    EXPECT_NE(r.status, 0) << text;
    EXPECT_NE(r.out.find("KRCHTI"), std::string::npos) << text;
  }
  std::int64_t v8 = 0;
  // The largest 8-byte integer is still read; one more stops the run.
  krchti8("9223372036854775807", v8, errmes);
  EXPECT_EQ(v8, std::numeric_limits<std::int64_t>::max());
  auto r = run_captured([&] { krchti8("9223372036854775808", v8, errmes); });
  EXPECT_TRUE(r.stopped);
}

TEST_F(NumConv, RealReaders) {
  const struct {
    const char* text;
    bool ok;
    double value;
  } cases[] = {
      {",", false, 2},        {"", false, 2},         {"   ", false, 2},     {"1.5abc", false, 2},
      {"1.5 abc", true, 1.5}, {"2", true, 2},         {"  -3.25e2,x", true, -325},
      {"1.0D-3", true, 1e-3}, {".5", true, 0.5},      {"7.", true, 7},       {"/", false, 2},
      {"1e", false, 2},       {".", false, 2},        {"+4d+1", true, 40},   {"x", false, 2},
  };
  for (const auto& c : cases) {
    // Starting from the opposite answer makes a call that leaves ok unset fail the test.
    bool ok = !c.ok;
    float f = 0;
    krchtr(c.text, ok, f, errmes);
    EXPECT_EQ(ok, c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(f, static_cast<float>(c.value)) << c.text;
    }
    double d = 0;
    ok = !c.ok;
    krchtdbl(c.text, ok, d, errmes);
    EXPECT_EQ(ok, c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(d, c.value) << c.text;
    }
  }
  EXPECT_EQ(errmes, blanks(70));
  // Single and double precision are each rounded from the decimal text.
  bool ok = false;
  float f = 0;
  double d = 0;
  krchtr("0.1", ok, f, errmes);
  krchtdbl("0.1", ok, d, errmes);
  EXPECT_EQ(f, 0.1f);
  EXPECT_EQ(d, 0.1);
}

TEST_F(NumConv, Krctip2) {
  const struct {
    const char* text;
    bool alldigits;
    bool toolarge;
    std::int32_t value;
    const char* mess;
  } cases[] = {
      {"2147483647", true, false, 2147483647, ""},
      {"007", true, false, 7, ""},
      {"0", true, false, 0, ""},
      {"2147483648", true, true, -1, "largest integer allowed is 2147483647"},
      {"99999999999", true, true, -1, "largest integer allowed is 2147483647"},
      {"2147483700", true, true, -1, "largest integer allowed is 2147483647"},
      {"000000000000000000002147483647", true, false, 2147483647, ""},
      {"12a", false, false, -1, "found a which is not a digit"},
      {"-1", false, false, -1, "found - which is not a digit"},
      {" 5", false, false, -1, "found   which is not a digit"},
      {"5 6", false, false, -1, "found   which is not a digit"},
      {"1.0", false, false, -1, "found . which is not a digit"},
      {"", false, false, -1, "found   which is not a digit"},
  };
  for (const auto& c : cases) {
    bool alldigits = !c.alldigits;
    bool toolarge = !c.toolarge;
    std::int32_t v = 12345;
    // The filler shows that mess is rewritten over its full length, with blanks on success.
    std::string mess(40, 'x');
    auto r = run_captured([&] { krctip2(c.text, alldigits, toolarge, mess, v, errmes); });
    EXPECT_FALSE(r.stopped) << c.text;
    EXPECT_EQ(r.out, "") << c.text;
    EXPECT_EQ(alldigits, c.alldigits) << c.text;
    EXPECT_EQ(toolarge, c.toolarge) << c.text;
    EXPECT_EQ(v, c.value) << c.text;
    EXPECT_EQ(mess, fixed_text::pad(c.mess, 40)) << c.text;
    EXPECT_EQ(errmes, blanks(70)) << c.text;
  }
  // The message is 28 characters and then blanks; the text is cut to mess.
  bool a = true, t = true;
  std::int32_t v = 0;
  std::string short_mess(10, ' ');
  krctip2("x", a, t, short_mess, v, errmes);
  EXPECT_EQ(short_mess, "found x wh");
}

TEST_F(NumConv, KrctipKrcti8pKrctaiKralldg) {
  bool ok = false;
  std::int32_t v = 0;
  krctip("123", ok, v, errmes);
  EXPECT_TRUE(ok);
  EXPECT_EQ(v, 123);
  // krctip folds both failures of krctip2 into a single false, with -1 as the value.
  krctip("2147483648", ok, v, errmes);
  EXPECT_FALSE(ok);
  EXPECT_EQ(v, -1);
  krctip("1x", ok, v, errmes);
  EXPECT_FALSE(ok);
  EXPECT_EQ(v, -1);

  std::int64_t v8 = -5;
  krcti8p("12345678901", ok, v8, errmes);
  EXPECT_TRUE(ok);
  EXPECT_EQ(v8, 12345678901);
  // The 8-byte reader sets 0 on failure where the 4-byte ones set -1.
  krcti8p("12 3", ok, v8, errmes);
  EXPECT_FALSE(ok);
  EXPECT_EQ(v8, 0);
  krcti8p("   ", ok, v8, errmes);
  EXPECT_FALSE(ok);

  const struct {
    const char* text;
    bool ok;
    std::int32_t value;
  } ai[] = {{"-", false, -1}, {"-12", true, -12}, {"12", true, 12}, {"--1", false, -1},
            {"- 1", false, -1}, {"-2147483647", true, -2147483647}, {"", false, -1}};
  for (const auto& c : ai) {
    krctai(c.text, ok, v, errmes);
    EXPECT_EQ(ok, c.ok) << c.text;
    EXPECT_EQ(v, c.value) << c.text;
  }

  bool ans = true;
  // At least one digit is required, so blank text is false. Trailing blanks are ignored but
  // leading ones are not.
  kralldg("   ", ans, errmes);
  EXPECT_FALSE(ans);
  kralldg("", ans, errmes);
  EXPECT_FALSE(ans);
  kralldg("0123456789   ", ans, errmes);
  EXPECT_TRUE(ans);
  kralldg(" 12", ans, errmes);
  EXPECT_FALSE(ans);
}

TEST_F(NumConv, KrctmrdiListItems) {
  struct item_case {
    const char* text;
    bool single;
    bool integer;
    bool ok;
    std::int64_t number;
    double value;
    std::int32_t errpos;
    const char* mes;
  };
  // What number holds after a failure tells how far the item was read: untouched (-9) when one
  // side of the star is absent, 0 when the count is bad, the count itself when the value is bad.
  // errpos counts from 1, so in "12*1.5" the rejected value starts at 4. An item without a star
  // has count 1, and a count of 0 is accepted. Blanks before a real value are allowed, before an
  // integer they are not.
  const item_case cases[] = {
      {"3*1.5", true, false, true, 3, 1.5, -7, ""},
      {"1.5", true, false, true, 1, 1.5, -7, ""},
      {"0*2", false, false, true, 0, 2, -7, ""},
      {"4* 2.5 ", false, false, true, 4, 2.5, -7, ""},
      {"2*-7", false, true, true, 2, -7, -7, ""},
      {"*1.5", true, false, false, -9, 0, 1, "Expecting a (positive) integer before the \"*\"."},
      {"3*", true, false, false, -9, 0, 2, "Expecting a real number after the \"*\"."},
      {"3*  ", false, true, false, -9, 0, 2, "Expecting a real number after the \"*\"."},
      {"x*2", true, false, false, 0, 0, 1, "Expecting a (positive) integer before \"*\" but found \"x\"."},
      {" 3*2", true, false, false, 0, 0, 1, "Expecting a (positive) integer before \"*\" but found \" 3\"."},
      {"2*abc", true, false, false, 2, 0, 3, "Expecting a single precision real number but found \"abc\"."},
      {"2*abc", false, false, false, 2, 0, 3, "Expecting a double precision real number but found \"abc\"."},
      {"12*1.5", false, true, false, 12, 0, 4, "Expecting an integer but found \"1.5\"."},
      {" 5", false, true, false, 1, 0, 1, "Expecting an integer but found \" 5\"."},
  };
  for (const auto& c : cases) {
    bool ok = !c.ok;
    std::int64_t number = -9;
    float sv = 0;
    double dv = 0;
    std::int32_t iv = 0;
    // Neither errpos nor mes is written on success, so -7 and the '#' filler must survive.
    std::int32_t errpos = -7;
    std::string mes(80, '#');
    krctmrdi(c.text, c.single, c.integer, ok, number, sv, dv, iv, mes, errpos, errmes);
    EXPECT_EQ(ok, c.ok) << c.text;
    EXPECT_EQ(number, c.number) << c.text;
    EXPECT_EQ(errpos, c.errpos) << c.text;
    if (c.ok) {
      EXPECT_EQ(mes, std::string(80, '#')) << c.text;
      if (c.integer) {
        EXPECT_EQ(iv, c.value) << c.text;
      }
      else if (c.single) EXPECT_EQ(sv, static_cast<float>(c.value)) << c.text;
      else EXPECT_EQ(dv, c.value) << c.text;
    } else {
      EXPECT_EQ(mes, fixed_text::pad(c.mes, 80)) << c.text;
    }
  }
  bool ok = false;
  std::int64_t number = 0;
  float value = 0;
  std::int32_t errpos = 0;
  std::string mes(60, ' ');
  krctmr("5*0.25", ok, number, value, mes, errpos, errmes);
  EXPECT_TRUE(ok);
  EXPECT_EQ(number, 5);
  EXPECT_EQ(value, 0.25f);
}

TEST_F(NumConv, KrpliCommaSeparatedIntegers) {
  const struct {
    const char* text;
    bool doneok;
    std::vector<std::int32_t> values;
  } cases[] = {
      {"5", true, {5}},
      {"3,10,25", true, {3, 10, 25}},
      {"3, 10", false, {3, -1}},
      {"3,,4", false, {3}},
      {"1,2,", false, {1, 2, -1}},
      {",1", false, {}},
      {"   ", false, {-1}},
      {"1,x,3", false, {1, -1}},
  };
  for (const auto& c : cases) {
    // The filler 77 differs from all expected values, so an entry counted in n but not written
    // would show.
    std::vector<std::int32_t> values(10, 77);
    std::int32_t n = -5;
    bool doneok = !c.doneok;
    krpli(c.text, 10, n, values, doneok, errmes);
    EXPECT_EQ(doneok, c.doneok) << c.text;
    ASSERT_EQ(n, static_cast<std::int32_t>(c.values.size())) << c.text;
    for (std::size_t i = 0; i < c.values.size(); ++i) EXPECT_EQ(values[i], c.values[i]) << c.text;
  }
}

TEST_F(NumConv, KrpliLimitsStopTheRun) {
  std::vector<std::int32_t> values(3, 0);
  std::int32_t n = 0;
  bool doneok = true;
  // The fourth value exceeds the stated maximum of 3; this is an internal error (status 4), not a
  // doneok of false.
  auto r = run_captured([&] { krpli("1,2,3,4", 3, n, values, doneok, errmes); });
  EXPECT_TRUE(r.stopped);
  EXPECT_EQ(r.status, 4);
  EXPECT_EQ(fixed_text::trim_right(errmes), "E-MaxNumValues is not large enough");
  EXPECT_NE(r.out.find("KRPLI"), std::string::npos);

  // A maximum beyond the array given is caught before the array is overrun.
  reset_run_state();
  errmes = blanks(70);
  r = run_captured([&] { krpli("1,2,3,4", 10, n, values, doneok, errmes); });
  EXPECT_TRUE(r.stopped);
  EXPECT_EQ(values.size(), 3u);

  reset_run_state();
  errmes = blanks(70);
  // The limit applies to the text without its trailing blanks: 129 digits stop the run, while "7"
  // followed by 200 blanks is read.
  std::string long_text(129, '1');
  r = run_captured([&] { krpli(long_text, 3, n, values, doneok, errmes); });
  EXPECT_TRUE(r.stopped);
  EXPECT_EQ(fixed_text::trim_right(errmes), "E-TempString is not long enough");
  // Trailing blanks do not count.
  reset_run_state();
  errmes = blanks(70);
  krpli("7" + std::string(200, ' '), 3, n, values, doneok, errmes);
  EXPECT_TRUE(doneok);
  EXPECT_EQ(values[0], 7);
}

// ---- Writers -----------------------------------------------------------------

TEST_F(NumConv, IntegerWriters) {
  std::string c(12, '#');
  // len is the length of the number alone, without the blanks that fill the rest of the field.
  std::int32_t len = 0;
  krpitc(0, c, len, errmes);
  EXPECT_EQ(c, "0" + blanks(11));
  EXPECT_EQ(len, 1);
  krpitc(2147483647, c, len, errmes);
  EXPECT_EQ(c, "2147483647  ");
  EXPECT_EQ(len, 10);

  // kristc always writes a sign, even for 0, while kraitc writes only a minus. The last row
  // matters because 2147483648 does not fit in 4 bytes, so the value cannot simply be negated.
  const struct {
    std::int32_t v;
    const char* ai;
    const char* is;
  } signed_cases[] = {{-17, "-17", "-17"},
                      {0, "0", "+0"},
                      {5, "5", "+5"},
                      {-2147483647, "-2147483647", "-2147483647"},
                      {std::numeric_limits<std::int32_t>::min(), "-2147483648", "-2147483648"}};
  for (const auto& sc : signed_cases) {
    std::string a(15, '#');
    kraitc(sc.v, a, len, errmes);
    EXPECT_EQ(a, fixed_text::pad(sc.ai, 15)) << sc.v;
    EXPECT_EQ(len, static_cast<std::int32_t>(std::string(sc.ai).size())) << sc.v;
    kristc(sc.v, a, len, errmes);
    EXPECT_EQ(a, fixed_text::pad(sc.is, 15)) << sc.v;
    EXPECT_EQ(len, static_cast<std::int32_t>(std::string(sc.is).size())) << sc.v;
  }

  const struct {
    std::int64_t v;
    bool comma;
    // Commas are counted from the right and none is put in front: 123456 has one and 1234567 two.
    // They add to len, so the largest value needs 19 digits plus 6 commas, 25 characters.
    const char* text;
  } i8[] = {{1000, true, "1,000"},           {999, true, "999"},           {100000000, true, "100,000,000"},
            {1234567, true, "1,234,567"},    {123456, true, "123,456"},    {0, true, "0"},
            {1234567, false, "1234567"},     {9223372036854775807, true, "9,223,372,036,854,775,807"}};
  for (const auto& t : i8) {
    std::string out(30, '#');
    krpi8tc(t.v, t.comma, out, len, errmes);
    EXPECT_EQ(out, fixed_text::pad(t.text, 30)) << t.v;
    EXPECT_EQ(len, static_cast<std::int32_t>(std::string(t.text).size())) << t.v;
  }
  EXPECT_EQ(errmes, blanks(70));
}

TEST_F(NumConv, IntegerWriterFailuresStopAsInternalErrors) {
  std::string c(5, ' ');
  std::int32_t len = 0;
  auto r = run_captured([&] { krpitc(1234567, c, len, errmes); });
  EXPECT_TRUE(r.stopped);
  EXPECT_EQ(r.status, 4);
  // The field receives the leading digits and len the full length of 7, so a len above the field
  // size shows how much was needed.
  EXPECT_EQ(c, "12345");
  EXPECT_EQ(len, 7);
  EXPECT_EQ(errmes.substr(0, 2), "E-");
  EXPECT_NE(r.out.find("KRPITC"), std::string::npos);

  reset_run_state();
  errmes = blanks(70);
  r = run_captured([&] { krpitc(-1, c, len, errmes); });
  EXPECT_TRUE(r.stopped);
  EXPECT_EQ(r.status, 4);
  EXPECT_NE(fixed_text::trim_right(errmes).find("egative"), std::string::npos);

  reset_run_state();
  errmes = blanks(70);
  std::string one(1, ' ');
  // The sign takes a position as well: "-5" needs two characters.
  r = run_captured([&] { kraitc(-5, one, len, errmes); });
  EXPECT_TRUE(r.stopped);
}

TEST_F(NumConv, Rtoch) {
  const struct {
    float v;
    std::int32_t ndec;
    std::size_t w;
    const char* text;
  } cases[] = {
      {8192.0f, 1, 9, "  8192.0 "},
      {0.0f, 1, 9, "     0.0*"},
      {-0.0f, 2, 9, "    0.00*"},
      {1.2e8f, 2, 9, "0.12E+09 "},
      {-1.5f, 2, 8, "  -1.50 "},
      {0.125f, 2, 8, "   0.12 "},
      // 950000 is not below 0.95 x 10^6: exponent form.
      {950000.0f, 1, 9, " 0.1E+07 "},
      {949999.0f, 1, 9, "949999.0 "},
      // Negative values lose one position to the sign.
      {-94999.0f, 1, 9, "-94999.0 "},
      {-95000.0f, 1, 9, "-0.1E+06 "},
  };
  for (const auto& c : cases) {
    std::string out(c.w, '#');
    rtoch(c.v, c.ndec, out, errmes);
    EXPECT_EQ(out, c.text) << c.v << " " << c.ndec;
  }
  std::string nan_out(9, '#');
  rtoch(std::numeric_limits<float>::quiet_NaN(), 1, nan_out, errmes);
  // NaN is right-aligned before the last position, which stays blank.
  EXPECT_EQ(nan_out, "     NaN ");
  EXPECT_EQ(errmes, blanks(70));
}

// Here the exit status is 1, where the integer writers above give 4.
TEST_F(NumConv, RtochBadDecimalsStopAsUserErrors) {
  std::string out(9, ' ');
  auto r = run_captured([&] { rtoch(1.0f, 7, out, errmes); });
  EXPECT_TRUE(r.stopped);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(fixed_text::trim_right(errmes), "E-NDEC too large");
  EXPECT_NE(r.out.find("RTOCH "), std::string::npos);

  reset_run_state();
  errmes = blanks(70);
  r = run_captured([&] { rtoch(1.0f, -1, out, errmes); });
  EXPECT_TRUE(r.stopped);
  EXPECT_EQ(fixed_text::trim_right(errmes), "E-NDEC too small");
}

TEST_F(NumConv, Krptcs2Placement) {
  const struct {
    const char* posch;
    const char* incs;
    std::size_t w;
    const char* ell;
    const char* out;
  } cases[] = {
      {"l", "abc", 7, "r", "abc    "},
      {"c", "abc", 7, "r", "  abc  "},
      {"c", "abcd", 7, "r", " abcd  "},
      {"r", "abc", 7, "r", "    abc"},
      {"r", " ab   ", 7, "r", "     ab"},
      {"l", "abcdefg  ", 7, "r", "abcdefg"},
      {"l", "ABCDEFGHIJKLMNOPQRST", 10, "l", "..MNOPQRST"},
      {"l", "ABCDEFGHIJKLMNOPQRST", 10, "c", "ABCD..RST "},
      {"l", "ABCDEFGHIJKLMNOPQRST", 10, "r", "ABCDEFGH.."},
      {"x", "ABCDE", 3, "c", "A.."},
      {"l", "ABCDE", 4, "c", "A.. "},
      {"l", "12345678.123", 8, "d", "12...123"},
      {"l", "123456789.1234", 10, "d", "123...1234"},
  };
  for (const auto& c : cases) {
    std::string out(c.w, '#');
    krptcs2(c.posch, c.incs, out, c.ell, errmes);
    EXPECT_EQ(out, c.out) << c.incs << " " << c.w << " " << c.posch << c.ell;
  }
  // Cases that leave the field as it was.
  for (const char* ell : {"q", "d"}) {
    // An unknown shortening letter, or "d" for a text without a decimal point, writes nothing and
    // sets no error, so the caller finds the old contents in the field.
    std::string out(5, '#');
    krptcs2("l", "12345678", out, ell, errmes);
    EXPECT_EQ(out, "#####") << ell;
  }
  std::string out(8, '#');
  krptcs2("l", "1234567.12", out, "d", errmes);  // two decimals only
  EXPECT_EQ(out, "########");
  // Decimals that leave no room for the dots: the start is kept instead.
  std::string narrow(6, '#');
  // The point and six decimals take 7 of 6 positions before any dots are added.
  krptcs2("l", "1.234567", narrow, "d", errmes);
  EXPECT_EQ(narrow, "1.23..");
  std::string viaptcs(6, '#');
  // krptcs has no shortening argument and acts like "r".
  krptcs("l", "abcdefgh", viaptcs, errmes);
  EXPECT_EQ(viaptcs, "abcd..");
  EXPECT_EQ(errmes, blanks(70));
}

TEST_F(NumConv, Krptcs2Failures) {
  // A width under 3 cannot hold one character and two dots, and it is refused even when the text
  // itself would fit, as "x" does in 1 or 2.
  for (std::size_t w : {0u, 1u, 2u}) {
    reset_run_state();
    errmes = blanks(70);
    std::string out(w, ' ');
    auto r = run_captured([&] { krptcs2("l", "x", out, "r", errmes); });
    EXPECT_TRUE(r.stopped) << w;
    EXPECT_EQ(r.status, 4);
    EXPECT_EQ(fixed_text::trim_right(errmes), "E-WIDTH too small");
  }
  reset_run_state();
  errmes = blanks(70);
  std::string out(5, ' ');
  // The text fits here, so posch is needed to place it and an unknown letter stops the run.
  auto r = run_captured([&] { krptcs2("z", "x", out, "r", errmes); });
  EXPECT_TRUE(r.stopped);
  EXPECT_EQ(fixed_text::trim_right(errmes), "E-Unexpected POSCH");
}

TEST_F(NumConv, CharacterTests) {
  // All 256 codes are tried because char may be signed: codes from 128 up then arrive as negative
  // values and must still be neither digit nor letter.
  for (int code = 0; code < 256; ++code) {
    const char ch = static_cast<char>(code);
    bool d = false;
    bool l = false;
    krisdg(ch, d, errmes);
    krislt(ch, l, errmes);
    EXPECT_EQ(d, code >= '0' && code <= '9') << code;
    EXPECT_EQ(l, (code >= 'a' && code <= 'z') || (code >= 'A' && code <= 'Z')) << code;
  }
}

TEST_F(NumConv, KrlstcPrintsRunsAsRanges) {
  std::string line(80, ' ');
  // These variables are the memory of krlstc between calls and belong to the caller, who must pass
  // the same ones each time and not change them.
  bool islast = false;
  std::int32_t last = 0, rngst = 0, curend = 0;
  auto r = run_captured([&] {
    // 4 and 5 each follow the last value by one and extend the run that began at 3; 9 does not, so
    // 3-5 is written and a new run starts.
    for (std::int32_t v : {3, 4, 5, 9, 11, 12}) krlstc(0, 80, line, true, v, islast, last, rngst, curend, errmes);
    // The closing call passes no value. It writes the run still open, 11-12, and prints the line;
    // without it both would be lost.
    krlstc(0, 80, line, false, 0, islast, last, rngst, curend, errmes);
  });
  EXPECT_FALSE(r.stopped);
  EXPECT_EQ(r.out, "  3-5, 9, 11-12\n");
  EXPECT_FALSE(islast);
  EXPECT_EQ(curend, 0);
  // A closing call with no run open prints nothing.
  r = run_captured([&] { krlstc(0, 80, line, false, 0, islast, last, rngst, curend, errmes); });
  EXPECT_EQ(r.out, "");
}

TEST_F(NumConv, KrlstcUsesTheNarrowerWidth) {
  // llwid 80 but a line of 12 characters: the usable width is 12.
  std::string line(12, ' ');
  bool islast = false;
  std::int32_t last = 0, rngst = 0, curend = 0;
  auto r = run_captured([&] {
    for (std::int32_t v : {1, 3, 5, 7, 9, 11, 20, 21}) krlstc(0, 80, line, true, v, islast, last, rngst, curend, errmes);
    krlstc(0, 80, line, false, 0, islast, last, rngst, curend, errmes);
  });
  // A full line ends with "," and the next one starts without a blank.
  EXPECT_EQ(r.out, "  1, 3, 5, 7,\n 9, 11,\n 20-21\n");
}

}  // namespace
