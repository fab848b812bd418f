// Reference strings for the edit descriptors were taken once from a formatted
// WRITE of the same values and descriptors; they are checked in as tables.
#include "base/fortran_format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "support/run_state_fixture.h"

namespace {

class FortranFormat : public test_support::reset_before_each {};

// Left-adjusted and trimmed, as the text conversions use the field.
std::string adjusted(const std::string& s) {
  std::size_t b = s.find_first_not_of(' ');
  // A field of blanks only gives an empty string; "   1.000000    " gives "1.000000".
  if (b == std::string::npos) return {};
  std::size_t e = s.find_last_not_of(' ');
  return s.substr(b, e - b + 1);
}

// One row of a reference table. The value is a double, so these rows go through the double
// overload, and expected is the whole field with its blanks.
struct real_case {
  double value;
  const char* descriptor;
  const char* expected;
};

// The integer counterpart; the value is wide enough for the 32-bit limits and their negatives.
struct int_case {
  long long value;
  const char* descriptor;
  const char* expected;
};

// 1PG15.7E2 shows 7 significant digits in fixed form for magnitudes from 0.1 up to 10**7, with
// four blanks in place of the exponent. Outside that range it changes to one digit before the
// point and 7 after it, as for 12345678 and 0.00001.
TEST_F(FortranFormat, DefaultRealFormExamples) {
  const struct {
    double value;
    const char* text;
  } cases[] = {
      {1.0, "1.000000"},      {0.0, "0.000000"},          {123.456, "123.4560"},
      {0.5, "0.5000000"},     {12345678.0, "1.2345678E+07"}, {0.00001, "1.0000000E-05"},
  };
  for (const auto& c : cases) {
    // The default form is applied to single-precision values.
    auto got = ffmt::format_real(static_cast<float>(c.value), "1PG15.7E2");
    // An assertion that leaves the test, since the checks below dereference the result.
    ASSERT_TRUE(got.has_value()) << c.value;
    // The width is checked apart, because adjusted drops the blanks that make it up.
    EXPECT_EQ(got->size(), 15u) << c.value;
    EXPECT_EQ(adjusted(*got), c.text) << c.value;
  }
}

TEST_F(FortranFormat, SingleAndDoubleArgumentsPickTheirOwnDigits) {
  // The float overload keeps the decimal the value was written as; the exact
  // binary value of 1.0E-5 in single precision lies just below it.
  EXPECT_EQ(ffmt::format_real(1.0e-5f, "1PG15.7E2"), "  1.0000000E-05");
  // Widened to double, the same number loses its short decimal form and shows the digits of its
  // binary value.
  EXPECT_EQ(ffmt::format_real(static_cast<double>(1.0e-5f), "1PG15.7E2"), "  9.9999997E-06");
  EXPECT_EQ(ffmt::format_real_single(0.1f, "1PG15.8E2"), " 0.10000000    ");
  // "-Infinity" needs 9 characters, so a field of 6 takes the short form.
  EXPECT_EQ(ffmt::format_real_single(-std::numeric_limits<float>::infinity(), "F6.1"), "  -Inf");
  // A decimal halfway between two results rounds to the side of the value:
  // 0.15 in single precision lies above 0.15, 0.45 below 0.45.
  EXPECT_EQ(ffmt::format_real(0.15f, "F4.1"), " 0.2");
  EXPECT_EQ(ffmt::format_real(0.45f, "F4.1"), " 0.4");
  // 2.5 and 0.125 are exact in binary and so are true ties; these go to the even digit, giving 2
  // and 0.12.
  EXPECT_EQ(ffmt::format_real(2.5f, "F3.0"), " 2.");
  EXPECT_EQ(ffmt::format_real(0.125f, "F5.2"), " 0.12");
  // Integer arguments go to the double overload.
  EXPECT_EQ(ffmt::format_real(3, "F4.1"), " 3.0");
}

// The F rows cover the field limits. A value that does not fit becomes asterisks, as 1.0e100 in
// F12.2. Negative zero, and small negatives that round to zero, keep their sign. The zero before
// the point is dropped when the width needs it: F7.5 gives "0.50000" but "-.00100", and F0.3,
// which takes the least width, gives ".500". Rounding may add a digit: 99.995 in F6.2 becomes
// "100.00" and just fills the field.
TEST_F(FortranFormat, RealDescriptorsMatchReferenceTable) {
  // In the E rows a three-digit exponent pushes out the letter unless an exponent width is given:
  // 1.0e100 is "0.1000+101" in E12.4 and "0.1000E+101" in E12.4E3. With E2 given it cannot be
  // shown and the field is asterisks. G picks its form after rounding: 0.099999999 becomes
  // 0.1000000 at 7 digits and stays fixed, but at 8 digits it is still below 0.1 and takes an
  // exponent; 9999999.5 is fixed at 8 digits and has an exponent at 7.
  const real_case cases[] = {
    {1.0, "F12.2", "        1.00"},
    {0.0, "F12.2", "        0.00"},
    {123.456, "F12.2", "      123.46"},
    {0.5, "F12.2", "        0.50"},
    {12345678.0, "F12.2", " 12345678.00"},
    {0.00001, "F12.2", "        0.00"},
    {-0.0, "F12.2", "       -0.00"},
    {9999999.5, "F12.2", "  9999999.50"},
    {0.099999999, "F12.2", "        0.10"},
    {1.0e-100, "F12.2", "        0.00"},
    {1.0e100, "F12.2", "************"},
    {-0.001, "F12.2", "       -0.00"},
    {0.125, "F12.2", "        0.12"},
    {-123.456, "F12.2", "     -123.46"},
    {99.995, "F12.2", "      100.00"},
    {1.5e-310, "F12.2", "        0.00"},
    {1.0, "F7.5", "1.00000"},
    {0.0, "F7.5", "0.00000"},
    {123.456, "F7.5", "*******"},
    {0.5, "F7.5", "0.50000"},
    {12345678.0, "F7.5", "*******"},
    {0.00001, "F7.5", "0.00001"},
    {-0.0, "F7.5", "-.00000"},
    {9999999.5, "F7.5", "*******"},
    {0.099999999, "F7.5", "0.10000"},
    {1.0e-100, "F7.5", "0.00000"},
    {1.0e100, "F7.5", "*******"},
    {-0.001, "F7.5", "-.00100"},
    {0.125, "F7.5", "0.12500"},
    {-123.456, "F7.5", "*******"},
    {99.995, "F7.5", "*******"},
    {1.5e-310, "F7.5", "0.00000"},
    {1.0, "F6.2", "  1.00"},
    {0.0, "F6.2", "  0.00"},
    {123.456, "F6.2", "123.46"},
    {0.5, "F6.2", "  0.50"},
    {12345678.0, "F6.2", "******"},
    {0.00001, "F6.2", "  0.00"},
    {-0.0, "F6.2", " -0.00"},
    {9999999.5, "F6.2", "******"},
    {0.099999999, "F6.2", "  0.10"},
    {1.0e-100, "F6.2", "  0.00"},
    {1.0e100, "F6.2", "******"},
    {-0.001, "F6.2", " -0.00"},
    {0.125, "F6.2", "  0.12"},
    {-123.456, "F6.2", "******"},
    {99.995, "F6.2", "100.00"},
    {1.5e-310, "F6.2", "  0.00"},
    {1.0, "1PG15.8E2", "  1.0000000    "},
    {0.0, "1PG15.8E2", "  0.0000000    "},
    {123.456, "1PG15.8E2", "  123.45600    "},
    {0.5, "1PG15.8E2", " 0.50000000    "},
    {12345678.0, "1PG15.8E2", "  12345678.    "},
    {0.00001, "1PG15.8E2", " 1.00000000E-05"},
    {-0.0, "1PG15.8E2", " -0.0000000    "},
    {9999999.5, "1PG15.8E2", "  9999999.5    "},
    {0.099999999, "1PG15.8E2", " 9.99999990E-02"},
    {1.0e-100, "1PG15.8E2", "***************"},
    {1.0e100, "1PG15.8E2", "***************"},
    {-0.001, "1PG15.8E2", "-1.00000000E-03"},
    {0.125, "1PG15.8E2", " 0.12500000    "},
    {-123.456, "1PG15.8E2", " -123.45600    "},
    {99.995, "1PG15.8E2", "  99.995000    "},
    {1.5e-310, "1PG15.8E2", "***************"},
    {1.0, "1PG15.7E2", "   1.000000    "},
    {0.0, "1PG15.7E2", "   0.000000    "},
    {123.456, "1PG15.7E2", "   123.4560    "},
    {0.5, "1PG15.7E2", "  0.5000000    "},
    {12345678.0, "1PG15.7E2", "  1.2345678E+07"},
    {0.00001, "1PG15.7E2", "  1.0000000E-05"},
    {-0.0, "1PG15.7E2", "  -0.000000    "},
    {9999999.5, "1PG15.7E2", "  9.9999995E+06"},
    {0.099999999, "1PG15.7E2", "  0.1000000    "},
    {1.0e-100, "1PG15.7E2", "***************"},
    {1.0e100, "1PG15.7E2", "***************"},
    {-0.001, "1PG15.7E2", " -1.0000000E-03"},
    {0.125, "1PG15.7E2", "  0.1250000    "},
    {-123.456, "1PG15.7E2", "  -123.4560    "},
    {99.995, "1PG15.7E2", "   99.99500    "},
    {1.5e-310, "1PG15.7E2", "***************"},
    {1.0, "E12.4", "  0.1000E+01"},
    {0.0, "E12.4", "  0.0000E+00"},
    {123.456, "E12.4", "  0.1235E+03"},
    {0.5, "E12.4", "  0.5000E+00"},
    {12345678.0, "E12.4", "  0.1235E+08"},
    {0.00001, "E12.4", "  0.1000E-04"},
    {-0.0, "E12.4", " -0.0000E+00"},
    {9999999.5, "E12.4", "  0.1000E+08"},
    {0.099999999, "E12.4", "  0.1000E+00"},
    {1.0e-100, "E12.4", "  0.1000E-99"},
    {1.0e100, "E12.4", "  0.1000+101"},
    {-0.001, "E12.4", " -0.1000E-02"},
    {0.125, "E12.4", "  0.1250E+00"},
    {-123.456, "E12.4", " -0.1235E+03"},
    {99.995, "E12.4", "  0.1000E+03"},
    {1.5e-310, "E12.4", "  0.1500-309"},
    {1.0, "E12.4E3", " 0.1000E+001"},
    {0.0, "E12.4E3", " 0.0000E+000"},
    {123.456, "E12.4E3", " 0.1235E+003"},
    {0.5, "E12.4E3", " 0.5000E+000"},
    {12345678.0, "E12.4E3", " 0.1235E+008"},
    {0.00001, "E12.4E3", " 0.1000E-004"},
    {-0.0, "E12.4E3", "-0.0000E+000"},
    {9999999.5, "E12.4E3", " 0.1000E+008"},
    {0.099999999, "E12.4E3", " 0.1000E+000"},
    {1.0e-100, "E12.4E3", " 0.1000E-099"},
    {1.0e100, "E12.4E3", " 0.1000E+101"},
    {-0.001, "E12.4E3", "-0.1000E-002"},
    {0.125, "E12.4E3", " 0.1250E+000"},
    {-123.456, "E12.4E3", "-0.1235E+003"},
    {99.995, "E12.4E3", " 0.1000E+003"},
    {1.5e-310, "E12.4E3", " 0.1500E-309"},
    {1.0, "1PE12.4", "  1.0000E+00"},
    {0.0, "1PE12.4", "  0.0000E+00"},
    {123.456, "1PE12.4", "  1.2346E+02"},
    {0.5, "1PE12.4", "  5.0000E-01"},
    {12345678.0, "1PE12.4", "  1.2346E+07"},
    {0.00001, "1PE12.4", "  1.0000E-05"},
    {-0.0, "1PE12.4", " -0.0000E+00"},
    {9999999.5, "1PE12.4", "  1.0000E+07"},
    {0.099999999, "1PE12.4", "  1.0000E-01"},
    {1.0e-100, "1PE12.4", "  1.0000-100"},
    {1.0e100, "1PE12.4", "  1.0000+100"},
    {-0.001, "1PE12.4", " -1.0000E-03"},
    {0.125, "1PE12.4", "  1.2500E-01"},
    {-123.456, "1PE12.4", " -1.2346E+02"},
    {99.995, "1PE12.4", "  9.9995E+01"},
    {1.5e-310, "1PE12.4", "  1.5000-310"},
    {1.0, "F0.3", "1.000"},
    {0.0, "F0.3", ".000"},
    {123.456, "F0.3", "123.456"},
    {0.5, "F0.3", ".500"},
    {12345678.0, "F0.3", "12345678.000"},
    {0.00001, "F0.3", ".000"},
    {-0.0, "F0.3", "-.000"},
    {9999999.5, "F0.3", "9999999.500"},
    {0.099999999, "F0.3", ".100"},
    {1.0e-100, "F0.3", ".000"},
    {-0.001, "F0.3", "-.001"},
    {0.125, "F0.3", ".125"},
    {-123.456, "F0.3", "-123.456"},
    {99.995, "F0.3", "99.995"},
    {1.5e-310, "F0.3", ".000"},
    {1.0, "F5.0", "   1."},
    {0.0, "F5.0", "   0."},
    {123.456, "F5.0", " 123."},
    {0.5, "F5.0", "   0."},
    {12345678.0, "F5.0", "*****"},
    {0.00001, "F5.0", "   0."},
    {-0.0, "F5.0", "  -0."},
    {9999999.5, "F5.0", "*****"},
    {0.099999999, "F5.0", "   0."},
    {1.0e-100, "F5.0", "   0."},
    {1.0e100, "F5.0", "*****"},
    {-0.001, "F5.0", "  -0."},
    {0.125, "F5.0", "   0."},
    {-123.456, "F5.0", "-123."},
    {99.995, "F5.0", " 100."},
    {1.5e-310, "F5.0", "   0."},
    {1.0, "G12.4", "   1.000    "},
    {0.0, "G12.4", "   0.000    "},
    {123.456, "G12.4", "   123.5    "},
    {0.5, "G12.4", "  0.5000    "},
    {12345678.0, "G12.4", "  0.1235E+08"},
    {0.00001, "G12.4", "  0.1000E-04"},
    {-0.0, "G12.4", "  -0.000    "},
    {9999999.5, "G12.4", "  0.1000E+08"},
    {0.099999999, "G12.4", "  0.1000    "},
    {1.0e-100, "G12.4", "  0.1000E-99"},
    {1.0e100, "G12.4", "  0.1000+101"},
    {-0.001, "G12.4", " -0.1000E-02"},
    {0.125, "G12.4", "  0.1250    "},
    {-123.456, "G12.4", "  -123.5    "},
    {99.995, "G12.4", "   100.0    "},
    {1.5e-310, "G12.4", "  0.1500-309"},
    {1.0, "1PG10.3E2", "  1.00    "},
    {0.0, "1PG10.3E2", "  0.00    "},
    {123.456, "1PG10.3E2", "  123.    "},
    {0.5, "1PG10.3E2", " 0.500    "},
    {12345678.0, "1PG10.3E2", " 1.235E+07"},
    {0.00001, "1PG10.3E2", " 1.000E-05"},
    {-0.0, "1PG10.3E2", " -0.00    "},
    {9999999.5, "1PG10.3E2", " 1.000E+07"},
    {0.099999999, "1PG10.3E2", " 0.100    "},
    {1.0e-100, "1PG10.3E2", "**********"},
    {1.0e100, "1PG10.3E2", "**********"},
    {-0.001, "1PG10.3E2", "-1.000E-03"},
    {0.125, "1PG10.3E2", " 0.125    "},
    {-123.456, "1PG10.3E2", " -123.    "},
    {99.995, "1PG10.3E2", "  100.    "},
    {1.5e-310, "1PG10.3E2", "**********"},
    {1.0, "E9.3", "0.100E+01"},
    {0.0, "E9.3", "0.000E+00"},
    {123.456, "E9.3", "0.123E+03"},
    {0.5, "E9.3", "0.500E+00"},
    {12345678.0, "E9.3", "0.123E+08"},
    {0.00001, "E9.3", "0.100E-04"},
    {-0.0, "E9.3", "-.000E+00"},
    {9999999.5, "E9.3", "0.100E+08"},
    {0.099999999, "E9.3", "0.100E+00"},
    {1.0e-100, "E9.3", "0.100E-99"},
    {1.0e100, "E9.3", "0.100+101"},
    {-0.001, "E9.3", "-.100E-02"},
    {0.125, "E9.3", "0.125E+00"},
    {-123.456, "E9.3", "-.123E+03"},
    {99.995, "E9.3", "0.100E+03"},
    {1.5e-310, "E9.3", "0.150-309"},
  };
  for (const auto& c : cases) {
    auto got = ffmt::format_real(c.value, c.descriptor);
    // A rejected descriptor ends the test here, while a wrong text below is reported and the loop
    // goes on to the other rows.
    ASSERT_TRUE(got.has_value()) << c.descriptor << " " << c.value;
    EXPECT_EQ(*got, c.expected) << c.descriptor << " " << c.value;
  }
}

TEST_F(FortranFormat, ScaleFactorsMatchReferenceTable) {
  // In E editing the value is kept and the exponent makes up for the shift: 1.5 is 15.000E-01
  // under 2P, with two digits before the point, and 0.0015E+03 under -2P, with two zeros after it.
  // G editing uses the factor only in its exponent form, so under 3P 1.5 stays 1.500 while 5.0e-3
  // becomes 500.00E-05.
  const real_case cases[] = {
    {1.5, "1PF10.3", "    15.000"},
    {0.123, "1PF10.3", "     1.230"},
    {-98765.4321, "1PF10.3", "**********"},
    {0.0, "1PF10.3", "     0.000"},
    {5.0e-3, "1PF10.3", "     0.050"},
    {1.5, "-1PF10.3", "     0.150"},
    {0.123, "-1PF10.3", "     0.012"},
    {-98765.4321, "-1PF10.3", " -9876.543"},
    {0.0, "-1PF10.3", "     0.000"},
    {5.0e-3, "-1PF10.3", "     0.001"},
    {1.5, "2PF9.1", "    150.0"},
    {0.123, "2PF9.1", "     12.3"},
    {-98765.4321, "2PF9.1", "*********"},
    {0.0, "2PF9.1", "      0.0"},
    {5.0e-3, "2PF9.1", "      0.5"},
    {1.5, "-2PE12.4", "  0.0015E+03"},
    {0.123, "-2PE12.4", "  0.0012E+02"},
    {-98765.4321, "-2PE12.4", " -0.0099E+07"},
    {0.0, "-2PE12.4", "  0.0000E+00"},
    {5.0e-3, "-2PE12.4", "  0.0050E+00"},
    {1.5, "2PE12.4", "  15.000E-01"},
    {0.123, "2PE12.4", "  12.300E-02"},
    {-98765.4321, "2PE12.4", " -98.765E+03"},
    {0.0, "2PE12.4", "  00.000E+00"},
    {5.0e-3, "2PE12.4", "  50.000E-04"},
    {1.5, "3PG14.4", "     1.500    "},
    {0.123, "3PG14.4", "    0.1230    "},
    {-98765.4321, "3PG14.4", "   -987.65E+02"},
    {0.0, "3PG14.4", "     0.000    "},
    {5.0e-3, "3PG14.4", "    500.00E-05"},
  };
  for (const auto& c : cases) {
    auto got = ffmt::format_real(c.value, c.descriptor);
    ASSERT_TRUE(got.has_value()) << c.descriptor << " " << c.value;
    EXPECT_EQ(*got, c.expected) << c.descriptor << " " << c.value;
  }
}

// The number after the point is the least count of digits, and the sign comes on top: -45 is "
// -045" in I5.3, but needs five characters in I4.4 and gives asterisks. With a least count of 0
// the value zero leaves the field blank. I0 takes just the width needed. In I10 the value
// 2147483647 fits exactly and its negative does not.
TEST_F(FortranFormat, IntegerDescriptorsMatchReferenceTable) {
  const int_case cases[] = {
    {0, "I5", "    0"},
    {7, "I5", "    7"},
    {-45, "I5", "  -45"},
    {12345, "I5", "12345"},
    {-123, "I5", " -123"},
    {2147483647, "I5", "*****"},
    {-2147483647, "I5", "*****"},
    {1, "I5", "    1"},
    {0, "I4.4", "0000"},
    {7, "I4.4", "0007"},
    {-45, "I4.4", "****"},
    {12345, "I4.4", "****"},
    {-123, "I4.4", "****"},
    {2147483647, "I4.4", "****"},
    {-2147483647, "I4.4", "****"},
    {1, "I4.4", "0001"},
    {0, "I0", "0"},
    {7, "I0", "7"},
    {-45, "I0", "-45"},
    {12345, "I0", "12345"},
    {-123, "I0", "-123"},
    {2147483647, "I0", "2147483647"},
    {-2147483647, "I0", "-2147483647"},
    {1, "I0", "1"},
    {0, "I3", "  0"},
    {7, "I3", "  7"},
    {-45, "I3", "-45"},
    {12345, "I3", "***"},
    {-123, "I3", "***"},
    {2147483647, "I3", "***"},
    {-2147483647, "I3", "***"},
    {1, "I3", "  1"},
    {0, "I5.3", "  000"},
    {7, "I5.3", "  007"},
    {-45, "I5.3", " -045"},
    {12345, "I5.3", "12345"},
    {-123, "I5.3", " -123"},
    {2147483647, "I5.3", "*****"},
    {-2147483647, "I5.3", "*****"},
    {1, "I5.3", "  001"},
    {0, "I10", "         0"},
    {7, "I10", "         7"},
    {-45, "I10", "       -45"},
    {12345, "I10", "     12345"},
    {-123, "I10", "      -123"},
    {2147483647, "I10", "2147483647"},
    {-2147483647, "I10", "**********"},
    {1, "I10", "         1"},
    {0, "I4.0", "    "},
    {7, "I4.0", "   7"},
    {-45, "I4.0", " -45"},
    {12345, "I4.0", "****"},
    {-123, "I4.0", "-123"},
    {2147483647, "I4.0", "****"},
    {-2147483647, "I4.0", "****"},
    {1, "I4.0", "   1"},
  };
  for (const auto& c : cases) {
    auto got = ffmt::format_int(c.value, c.descriptor);
    ASSERT_TRUE(got.has_value()) << c.descriptor << " " << c.value;
    EXPECT_EQ(*got, c.expected) << c.descriptor << " " << c.value;
  }
}

TEST_F(FortranFormat, IntegerExtremesAndRealsByIDescriptor) {
  // The lowest 64-bit integer has no positive counterpart in its type, so a conversion that simply
  // negates it would overflow.
  EXPECT_EQ(ffmt::format_int(std::numeric_limits<std::int64_t>::min(), "I0"), "-9223372036854775808");
  // The largest one has 19 digits and fills the field with no blank to spare.
  EXPECT_EQ(ffmt::format_int(std::numeric_limits<std::int64_t>::max(), "I19"), "9223372036854775807");
  EXPECT_EQ(ffmt::format_real(41.6, "I5"), "   42");
  EXPECT_EQ(ffmt::format_real(-2.4, "I0"), "-2");
  // NaN has no integer value, so the field is filled with asterisks instead of the result being
  // empty.
  EXPECT_EQ(ffmt::format_real(std::nan(""), "I3"), "***");
}

TEST_F(FortranFormat, DescriptorSpellings) {
  // Parentheses, blanks, lower case and a comma after the scale factor are accepted.
  const char* same[] = {"1PG15.8E2", "(1PG15.8E2)", "((1PG15.8E2))", " 1p g15.8e2 ", "1P,G15.8E2"};
  for (const char* d : same) EXPECT_EQ(ffmt::format_real(2.5, d), "  2.5000000    ") << d;
  // The exponent letter D is written as given.
  EXPECT_EQ(ffmt::format_real(1.0e20, "1PG24.15D3"), "  1.000000000000000D+020");
  // The three exponent digits asked for by D3 are written even when the first is zero; sign,
  // digits and exponent leave one blank of the 20.
  EXPECT_EQ(ffmt::format_real(-2.5e-7, "1PG20.11D3"), " -2.50000000000D-007");
  // In the fixed form the D does not show: 11 significant digits are followed by five blanks, the
  // room of the letter, the sign and three digits.
  EXPECT_EQ(ffmt::format_real(3.0, "1PG20.11D3"), "   3.0000000000     ");
}

TEST_F(FortranFormat, SignificantDigitsFillTheFixedFieldExactly) {
  // With d = 15 in "1PG20.15D3" the fixed branch needs 16 characters but has 15:
  // only a zero (its leading "0" dropped) fits, everything else is asterisks.
  EXPECT_EQ(ffmt::format_real(0.0, "1PG20.15D3"), ".00000000000000     ");
  EXPECT_EQ(ffmt::format_real(1.0, "1PG20.15D3"), std::string(20, '*'));
  // This value takes the exponent form, which needs 22 characters here: the first digit, the
  // point, 15 decimals and 5 for the exponent.
  EXPECT_EQ(ffmt::format_real(1.0e20, "1PG20.15E3"), std::string(20, '*'));
}

// The long word is used as soon as it fits: "Infinity" needs 8 characters and "-Infinity" 9, so
// minus infinity is short in F8.2 and long in F9.2. Below 3 characters, or 4 with the sign, there
// are only asterisks. The words stand at the right edge under G too, without the blanks that
// follow a fixed number.
TEST_F(FortranFormat, NonFiniteValues) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const real_case cases[] = {
      {inf, "F5.1", "  Inf"},       {inf, "F3.1", "Inf"},          {-inf, "F8.2", "    -Inf"},
      {-inf, "F9.2", "-Infinity"},  {nan, "E9.2", "      NaN"},     {-inf, "F2.0", "**"},
      {-inf, "F4.1", "-Inf"},       {-inf, "F3.1", "***"},         {inf, "E10.3", "  Infinity"},
      {-inf, "G12.4", "   -Infinity"}, {inf, "F8.1", "Infinity"},
  };
  // The optional is compared directly with the text; an empty one is unequal to it, so no check is
  // needed first.
  for (const auto& c : cases) EXPECT_EQ(ffmt::format_real(c.value, c.descriptor), c.expected) << c.descriptor;
}

// A bad descriptor gives an empty result, not a field of asterisks. The scale factors listed are
// the first ones out of range on each side: with 4 decimals an E descriptor takes factors from -3
// to 5, so 6P and -4P are refused. Others lack a part, have an unclosed parenthesis, ask for more
// digits than the width (I5.6) or put an exponent width on F or I.
TEST_F(FortranFormat, InvalidDescriptorsAreRejected) {
  const char* bad[] = {"",      "()",     "X5",     "F12",     "F12.",   "E0.3",    "G15.0",   "I5.6",
                       "I",     "F12.2x", "G15.7E0", "6PE12.4", "-4PE12.4", "A10",   "F1.2.3",  "I99999",
                       "(F6.2", "1P",     "I5E2",    "F6.2E2"};
  for (const char* d : bad) {
    EXPECT_FALSE(ffmt::format_real(1.0, d).has_value()) << d;
    EXPECT_FALSE(ffmt::format_int(1, d).has_value()) << d;
  }
  // A real descriptor is no integer descriptor.
  EXPECT_FALSE(ffmt::format_int(1, "F6.2").has_value());
  // Width 0 means as wide as needed, so a least digit count above it is allowed here, unlike in
  // I5.6.
  EXPECT_TRUE(ffmt::format_int(1, "I0.3").has_value());
}

// List-directed output has a fixed layout for each type. Singles show 9 significant digits in 17
// characters with a two-digit exponent, doubles 17 digits in 26 characters with a three-digit one.
// Numbers in fixed form are followed by blanks where the exponent would stand.
TEST_F(FortranFormat, ListDirectedMatchesReferenceRecords) {
  EXPECT_EQ(ffmt::list_directed(1.0f), "   1.00000000    ");
  EXPECT_EQ(ffmt::list_directed(1.0), "   1.0000000000000000     ");
  // Nine digits are enough to show that the single nearest to 0.1 is not 0.1 itself; the float
  // overload of format_real keeps the short decimal instead.
  EXPECT_EQ(ffmt::list_directed(0.1f), "  0.100000001    ");
  EXPECT_EQ(ffmt::list_directed(0.1), "  0.10000000000000001     ");
  // The nearest single to 123456789 is 123456792. Its nine digits use up the precision, so nothing
  // follows the point.
  EXPECT_EQ(ffmt::list_directed(123456789.0f), "   123456792.    ");
  EXPECT_EQ(ffmt::list_directed(-1.5e-300), "  -1.5000000000000001E-300");
  EXPECT_EQ(ffmt::list_directed(3.0e38f), "   3.00000001E+38");
  EXPECT_EQ(ffmt::list_directed(static_cast<double>(3.0e38f)), "   3.0000000054977558E+038");
  EXPECT_EQ(ffmt::list_directed(-7.5e-3f), "  -7.49999983E-03");
  EXPECT_EQ(ffmt::list_directed(65536.0f), "   65536.0000    ");
  // Ten digits before the point are more than the nine of a single, so the exponent form is used;
  // the same value as a double stays fixed on the next line.
  EXPECT_EQ(ffmt::list_directed(1.0e9f), "   1.00000000E+09");
  EXPECT_EQ(ffmt::list_directed(static_cast<double>(1.0e9f)), "   1000000000.0000000     ");
  EXPECT_EQ(ffmt::list_directed(0.0f), "   0.00000000    ");
  // Infinity is set at the right edge of the same 17 characters.
  EXPECT_EQ(ffmt::list_directed(std::numeric_limits<float>::infinity()), "         Infinity");
  // The width follows the integer type and not the value: 12 characters for 32 bits, more for 64
  // bits.
  EXPECT_EQ(ffmt::list_directed(std::int32_t{42}), "          42");
  EXPECT_EQ(ffmt::list_directed(std::int64_t{-42}), "                  -42");
  EXPECT_EQ(ffmt::list_directed(true), " T");
  EXPECT_EQ(ffmt::list_directed(false), " F");
}

}  // namespace
