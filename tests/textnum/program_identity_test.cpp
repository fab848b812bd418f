/*
 * Pins the program name, version, release and compiler entries of the run-control arrays krrcon
 * and krrcni. The tests call a setter, then look at the result from two sides: straight in the
 * array slots and through the getter, which fills a text of the caller's width. Both sides share
 * one run state, so the order of reset, set and read matters. The last test follows the version
 * and release integers into a HAR header and back out again.
 */
#include "har_array/creation_info.h"
#include "textnum/program_identity.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "base/krrun.h"
#include "base/run_state.h"
#include "har/har_reader_test_util.h"
#include "har_array/numeric_headers.h"
#include "support/file_fixtures.h"
#include "support/run_state_fixture.h"
#include "support/stop_capture.h"
#include "textnum/install_constants.h"

namespace {

using test_support::run_captured;
using test_support::run_result;

// Both ends are included, so positions(31, 38) gives eight characters; a last below first gives an
// empty string.
std::string positions(int first, int last) {
  std::string s;
  for (int p = first; p <= last; ++p) s += krrun::krrcon(p);
  return s;
}

class ProgramIdentityTest : public test_support::reset_before_each {
 protected:
  std::string status = std::string(70, ' ');
};

TEST_F(ProgramIdentityTest, ProgramNameIsStoredUpperCaseInEightCharacters) {
  const struct {
    std::string given;
    std::string stored;
  } cases[] = {
      {"abc", "ABC     "},
      {"QGPROG", "QGPROG  "},
      {"longername", "LONGERNA"},
      {"Mix3d_x", "MIX3D_X "},
      {"", "        "},
  };
  // No reset between the cases: a shorter name has to blank out what the longer one before it
  // left. After LONGERNA the eighth character must turn from A into the blank of "MIX3D_X ".
  for (const auto& c : cases) {
    krsprn(c.given, status);
    EXPECT_EQ(positions(31, 38), c.stored) << c.given;
  }
  EXPECT_EQ(status, std::string(70, ' '));
  // Nothing else of the run-control string changes.
  EXPECT_EQ(positions(27, 28), "G6");
  // Position 39 follows the name directly. The ninth letter of "longername" would have landed here
  // if the name were not cut at eight, and the later, shorter names would not have hidden it.
  EXPECT_EQ(krrun::krrcon(39), '?');
}

TEST_F(ProgramIdentityTest, ProgramNameIntoTextsOfEveryLength) {
  krsprn("qgprog", status);
  const struct {
    std::size_t width;
    std::string expected;
  } cases[] = {{8, "QGPROG  "}, {4, "QGPR"}, {12, "QGPROG      "}, {0, ""}};
  for (const auto& c : cases) {
    // The x filling exposes positions that krprn leaves unwritten: at width 12 the last four must
    // come back as blanks, not as x.
    std::string name(c.width, 'x');
    krprn(name);
    EXPECT_EQ(name, c.expected);
  }
}

TEST_F(ProgramIdentityTest, ProgramVersionReadsOneWhileUnset) {
  std::int32_t version = 0;
  krpvi(version, status);
  EXPECT_EQ(version, 1);
  const struct {
    std::int32_t stored;
    std::int32_t read;
  } cases[] = {{41000, 41000}, {0, 0}, {-1, 1}, {-7, 1}};
  // The slot keeps the negative number as it was given; the change to 1 happens when krpvi reads
  // it. Zero is not negative and passes through unchanged.
  for (const auto& c : cases) {
    krspvi(c.stored);
    EXPECT_EQ(krrun::krrcni(15), c.stored);
    krpvi(version, status);
    EXPECT_EQ(version, c.read);
  }
}

TEST_F(ProgramIdentityTest, ReleaseTextAndInteger) {
  EXPECT_EQ(krrun::krrcni(14), -1);
  const struct {
    std::size_t width;
    std::string expected;
  } cases[] = {
      {41, "<KORAMEL Release 12.1.003   January 2020>"},
      {10, "<KORAMEL R"},
      {45, "<KORAMEL Release 12.1.003   January 2020>    "},
  };
  for (const auto& c : cases) {
    std::string text(c.width, 'x');
    relinf(text, status);
    EXPECT_EQ(text, c.expected);
  }
  // Asking for the text also stores the release as an integer: 12.1.003 becomes 12 * 10000 + 1 *
  // 1000 + 3 = 121003, replacing the -1 seen before the first call.
  EXPECT_EQ(krrun::krrcni(14), 121003);
}

TEST_F(ProgramIdentityTest, CompilerTableInBothDirections) {
  const struct {
    const char* code;
    const char* name;
  } rows[] = {{"L9", "LF90  "}, {"L5", "LF95  "}, {"I3", "IF32  "}, {"I6", "IF64  "},
              {"4I", "IF64IT"}, {"UN", "Unix  "}, {"??", "??    "}, {"GU", "GFUnix"},
              {"G3", "GF32  "}, {"G6", "GF64  "}, {"C3", "GC32  "}, {"C6", "GC64  "}};
  for (const auto& row : rows) {
    EXPECT_EQ(program_identity::compiler_code(row.name), row.code);
    EXPECT_EQ(program_identity::compiler_name(row.code), row.name);
    // Writing the two characters directly, not through krscmp, lets krccmp be tried with codes of
    // compilers other than the one building the test.
    krrun::krrcon(27) = row.code[0];
    krrun::krrcon(28) = row.code[1];
    std::string name(6, 'x');
    krccmp(name, status);
    EXPECT_EQ(name, row.name);
  }
  EXPECT_FALSE(program_identity::compiler_code("GF64").has_value());  // names are 6 characters
  EXPECT_FALSE(program_identity::compiler_name("XX").has_value());
}

TEST_F(ProgramIdentityTest, BuildCompilerIsStoredAndReported) {
  krscmp(status);
  EXPECT_EQ(status, std::string(70, ' '));
  const std::string code = positions(27, 28);
  EXPECT_EQ(program_identity::compiler_name(code), program_identity::build_compiler_name());
#if defined(__GNUC__)
  EXPECT_EQ(code, sizeof(void*) == 8 ? "C6" : "C3");
#endif

  std::string name(6, ' ');
  krccmp(name, status);
  EXPECT_EQ(name, program_identity::build_compiler_name());

  // The compiler line of the banner joins the name and the version text.
  std::string version(50, 'x');
  krccver(version, status);
  // The name is six characters and the version text fifty, hence 56. Of the three blanks expected
  // before "version", two are the padding of a name such as "GC64  " and the third opens the
  // version text.
  const std::string line = fixed_text::pad(name + version, 56);
  const std::string trimmed(fixed_text::trim_right(line));
#if defined(__GNUC__)
  const std::string bits = sizeof(void*) == 8 ? " 64 bit" : " 32 bit";
  EXPECT_EQ(trimmed, name.substr(0, 4) + "   version " + __VERSION__ + bits);
#endif
  std::string short_version(10, 'x');
  krccver(short_version, status);
  EXPECT_EQ(short_version, version.substr(0, 10));
}

TEST_F(ProgramIdentityTest, CompilerNameIntoATextTooShort) {
  krscmp(status);
  // Five characters: an internal program error, unless the status already holds an error.
  std::string name(5, 'x');
  const run_result r = run_captured([&] { krccmp(name, status); });
  EXPECT_TRUE(r.stopped);
  EXPECT_NE(r.status, 0);
  EXPECT_EQ(fixed_text::trim_right(status), "E-CMPILE not long enough");
  EXPECT_NE(r.out.find("E-CMPILE not long enough"), std::string::npos) << r.out;

  reset_run_state();
  krscmp(status);
  std::string err_status = fixed_text::pad("E-earlier problem", 70);
  const run_result r2 = run_captured([&] { krccmp(name, err_status); });
  EXPECT_FALSE(r2.stopped);
  // With an error already in the status the call goes on and delivers what fits, and the earlier
  // message survives.
  EXPECT_EQ(name, program_identity::build_compiler_name().substr(0, 5));
  EXPECT_EQ(fixed_text::trim_right(err_status), "E-earlier problem");
}

TEST_F(ProgramIdentityTest, UnknownCompilerCodeStopsTheRun) {
  krrun::krrcon(27) = 'X';
  krrun::krrcon(28) = 'Y';
  std::string name(6, ' ');
  const run_result r = run_captured([&] { krccmp(name, status); });
  EXPECT_TRUE(r.stopped);
  EXPECT_NE(r.status, 0);
  EXPECT_EQ(fixed_text::trim_right(status), "E-Unknown compiler:XY");
}

TEST_F(ProgramIdentityTest, OperatingSystemOfTheBuild) {
#if defined(_WIN32)
  const std::string os = "windows";
#else
  const std::string os = "unix";
#endif
  const struct {
    std::size_t width;
    std::string expected;
  } cases[] = {{7, fixed_text::pad(os, 7)}, {10, fixed_text::pad(os, 10)}, {3, os.substr(0, 3)}};
  for (const auto& c : cases) {
    std::string text(c.width, 'x');
    krwopsys(text, status);
    EXPECT_EQ(text, c.expected);
  }
}

TEST_F(ProgramIdentityTest, VersionIntegersAreWrittenAsXxpr) {
  constexpr std::int32_t unit = 9133;
  test_support::temp_dir dir;
  const std::string path = dir.file("pr.har");
  const struct {
    std::int32_t version;  // -1: never set
    bool release_set;
    std::int32_t row1, row2;
  } cases[] = {
      {7, true, 7, 121003},
      {-1, true, 1, 121003},
      {250, false, 250, -1},
  };
  for (const auto& c : cases) {
    // Without this reset the version 7 of the first case would still be there in the second, and
    // the release of the second in the third, so neither unset value would be tested.
    reset_run_state();
    if (c.version >= 0) krspvi(c.version);
    if (c.release_set) {
      std::string text(60, ' ');
      relinf(text, status);
    }
    std::string eha_st(70, ' ');
    krseha("on", eha_st);
    har_test::open_har(unit, path, true);
    const auto out = run_captured([&] { krwpri(unit, status); });
    EXPECT_FALSE(out.stopped);
    EXPECT_EQ(out.out, "");  // an "XX" header is not echoed
    har_test::close_har(unit);

    har_test::open_har(unit, path, false);
    std::vector<std::int32_t> got(2, 0);
    std::int32_t rows = 0;
    std::int32_t cols = 0;
    std::string lname(50, '?');
    getivn(unit, "XXPR", got, 2, 1, rows, cols, lname, status);
    har_test::close_har(unit);
    EXPECT_EQ(rows, 2);
    EXPECT_EQ(cols, 1);
    // An unset version is written as 1, an unset release as the raw -1: only the version goes
    // through the same substitution that krpvi makes.
    EXPECT_EQ(got, (std::vector<std::int32_t>{c.row1, c.row2})) << c.version;
    EXPECT_EQ(lname, "Program and KORAMEL Release version integers      ");
  }
  EXPECT_EQ(status, std::string(70, ' '));
}

}  // namespace
