#include "har_array/echo.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/krrun.h"
#include "base/run_state.h"
#include "support/stop_capture.h"

namespace {

using sizes15 = std::array<std::int64_t, 15>;

sizes15 sizes(std::initializer_list<std::int64_t> s) {
  sizes15 out{};
  out.fill(77);  // beyond nsize: must not be looked at
  std::copy(s.begin(), s.end(), out.begin());
  return out;
}

// A message as the terminal shows it: one line after the carriage-control blank.
std::string terminal(const std::string& line) { return " " + line + "\n"; }

class EchoTest : public ::testing::Test {
 protected:
  void SetUp() override { reset_run_state(); }
  void set_echo(std::string_view eha) {
    std::string st(70, ' ');
    krseha(eha, st);
  }
  std::string st_ = std::string(70, ' ');
};

TEST_F(EchoTest, LinesOfReadsAndWrites) {
  struct row {
    std::string_view act, type;
    std::int32_t nsize;
    sizes15 size;
    std::int32_t strlen;
    bool rphead;
    std::string_view header;
    std::string expected;
  };
  const row rows[] = {
      {"w", "i", 1, sizes({12}), 1, false, "", "(Written integer array, size 12.)"},
      {"r", "c", 1, sizes({40}), 12, false, "", "(Read array of strings, each of length 12, size 40.)"},
      {"r", "r", 2, sizes({3, 4}), 1, true, "ABCD", "(Read real array, size 3x4, header \"ABCD\".)"},
      {"w", "s", 2, sizes({1, 5}), 1, false, "", "(Written real (single) array, size 1x5.)"},
      {"w", "d", 2, sizes({3, 0}), 1, false, "", "(Written real (double) array, size 3x0.)"},
      {"r", "r", 3, sizes({3, 1, 1}), 1, false, "", "(Read real array, size 3.)"},
      {"r", "r", 3, sizes({2, 1, 3}), 1, false, "", "(Read real array, size 2x1x3.)"},
      {"r", "i", 2, sizes({1, 1}), 1, false, "", "(Read integer array, size 1.)"},
      {"r", "i", 0, sizes({}), 1, false, "", "(Read integer array, size 1.)"},
      {"r", "r", 15, sizes({2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 4}), 1, false, "",
       "(Read real array, size 2x1x1x1x1x1x1x1x1x1x1x1x1x1x4.)"},
      {"w", "r", 1, sizes({5000000000}), 1, true, "big ", "(Written real array, size 5000000000, header \"big\".)"},
      // A blank header still shows one character between the quotation marks.
      {"w", "r", 1, sizes({2}), 1, true, "    ", "(Written real array, size 2, header \" \".)"},
  };
  for (const row& r : rows) {
    const auto out = test_support::run_captured(
        [&] { rprwhsv3(r.act, r.type, r.nsize, r.size, r.strlen, r.rphead, r.header, 78, st_); });
    EXPECT_FALSE(out.stopped);
    EXPECT_EQ(out.out, terminal(r.expected)) << r.expected;
  }
  EXPECT_EQ(st_, std::string(70, ' '));  // the status text is never written
}

TEST_F(EchoTest, FourByteSizesForRealAndIntegerArrays) {
  const std::vector<std::int32_t> s = {3, 4, 1};
  const auto out = test_support::run_captured([&] { rprwhs("r", "i", 3, s, true, "ABCD", 78, st_); });
  EXPECT_EQ(out.out, terminal("(Read integer array, size 3x4, header \"ABCD\".)"));
}

TEST_F(EchoTest, LocalEchoWritesAndOffWritesNothing) {
  set_echo("local");
  auto out = test_support::run_captured([&] { rprwhsv3("w", "i", 1, sizes({12}), 1, false, "", 78, st_); });
  EXPECT_EQ(out.out, terminal("(Written integer array, size 12.)"));

  set_echo("off");
  // Nothing is tested while the echo is off: wrong words pass.
  out = test_support::run_captured([&] { rprwhsv3("xx", "q", 1, sizes({12}), 1, true, "ABCD", 3, st_); });
  EXPECT_FALSE(out.stopped);
  EXPECT_EQ(out.out, "");
  // rprwhs tests its type whatever the setting.
  out = test_support::run_captured([&] { rprwhs("r", "c", 1, std::vector<std::int32_t>{2}, false, "", 78, st_); });
  EXPECT_TRUE(out.stopped);
  EXPECT_EQ(out.status, 4);
  EXPECT_NE(out.out.find("E-Unexpected TYPE: c"), std::string::npos) << out.out;
}

TEST_F(EchoTest, RefusalsAreInternalErrors) {
  struct row {
    std::string_view act, type, header;
    std::string message;
  };
  const std::string long_header(70, 'H');
  const row rows[] = {
      {"rw", "r", "ABCD", "E-length error"},
      {"r", "", "ABCD", "E-length error"},
      {"x", "r", "ABCD", "E-ACT or TYPE incorrect"},
      {"r", "R", "ABCD", "E-ACT or TYPE incorrect"},
      {"w", "z", "ABCD", "E-ACT or TYPE incorrect"},
      {"r", "r", long_header, "E-LINWID too small"},
  };
  for (const row& r : rows) {
    reset_run_state();
    const auto out =
        test_support::run_captured([&] { rprwhsv3(r.act, r.type, 2, sizes({3, 4}), 1, true, r.header, 78, st_); });
    EXPECT_TRUE(out.stopped) << r.message;
    EXPECT_EQ(out.status, 4) << r.message;
    EXPECT_NE(out.out.find(r.message), std::string::npos) << out.out;
    EXPECT_NE(out.out.find("RPRWHSV3"), std::string::npos) << out.out;
  }
}

TEST_F(EchoTest, LineWidthBoundary) {
  // "(Read real array, size 3x4" is 26 characters: the name goes in at
  // position 27, so a name of k characters needs 27 + k < linwid.
  auto out = test_support::run_captured([&] { rprwhsv3("r", "r", 2, sizes({3, 4}), 1, true, "ABCD", 32, st_); });
  EXPECT_FALSE(out.stopped);
  out = test_support::run_captured([&] { rprwhsv3("r", "r", 2, sizes({3, 4}), 1, true, "ABCD", 31, st_); });
  EXPECT_TRUE(out.stopped);
}

TEST_F(EchoTest, TypeCodeWordsAndTests) {
  struct row {
    std::string_view code;
    std::string words;  // empty: unchanged
    // char int double realsingle real seteltinfo 7dim 2dim v3
    std::array<bool, 9> is;
  };
  const row rows[] = {
      {"1C", "string-valued", {1, 0, 0, 0, 0, 0, 0, 0, 0}},  {"2I", "integer", {0, 1, 0, 0, 0, 0, 0, 1, 0}},
      {"2R", "real (single)", {0, 0, 0, 1, 1, 0, 0, 1, 0}},  {"RL", "real (single)", {0, 0, 0, 1, 1, 0, 1, 0, 0}},
      {"RE", "real (single)", {0, 0, 0, 1, 1, 1, 1, 0, 0}},  {"DL", "real (double)", {0, 0, 1, 0, 1, 0, 1, 0, 0}},
      {"DE", "real (double)", {0, 0, 1, 0, 1, 1, 1, 0, 0}},  {"cl", "string-valued", {1, 0, 0, 0, 0, 0, 0, 0, 1}},
      {"ce", "string-valued", {1, 0, 0, 0, 0, 1, 0, 0, 1}},  {"il", "integer", {0, 1, 0, 0, 0, 0, 0, 0, 1}},
      {"ie", "integer", {0, 1, 0, 0, 0, 1, 0, 0, 1}},        {"rl", "real (single)", {0, 0, 0, 1, 1, 0, 0, 0, 1}},
      {"re ", "real (single)", {0, 0, 0, 1, 1, 1, 0, 0, 1}}, {"dl", "real (double)", {0, 0, 1, 0, 1, 0, 0, 0, 1}},
      {"de", "real (double)", {0, 0, 1, 0, 1, 1, 0, 0, 1}},  {"1c", "", {0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"XX", "", {0, 0, 0, 0, 0, 0, 0, 0, 0}},               {" re", "", {0, 0, 0, 0, 0, 0, 0, 0, 0}},
  };
  for (const row& r : rows) {
    const std::array<bool, 9> got = {datatpischar(r.code),       datatpisint(r.code),  datatpisdouble(r.code),
                                     datatpisrealsingle(r.code), datatpisreal(r.code), datatphasseteltinfo(r.code),
                                     datatpis7dim(r.code),       datatpis2dim(r.code), datatpisv3(r.code)};
    EXPECT_EQ(got, r.is) << "'" << r.code << "'";

    std::string desc = "unchanged      ";
    std::int32_t len = -5;
    descdatatype(r.code, desc, len);
    if (r.words.empty()) {
      EXPECT_EQ(desc, "unchanged      ");
      EXPECT_EQ(len, -5);
    } else {
      EXPECT_EQ(desc, r.words + std::string(15 - r.words.size(), ' '));
      EXPECT_EQ(len, static_cast<std::int32_t>(r.words.size()));
    }
  }
  // A short receiving text is cut.
  std::string short_desc = "    ";
  std::int32_t len = 0;
  descdatatype("re", short_desc, len);
  EXPECT_EQ(short_desc, "real");
  EXPECT_EQ(len, 13);
}

}  // namespace
