#include "startup/clocks.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/krbas1.h"
#include "base/krrun.h"
#include "base/run_state.h"
#include "fileio/fio.h"
#include "support/file_fixtures.h"
#include "support/stop_capture.h"
#include "tables/qbqgcom1.h"
#include "textnum/fp_random.h"

namespace {

using clocks::clock_reading;
using test_support::lines_of;
using test_support::run_captured;

// The moment the fixed clock shows.
clock_reading g_now;
clock_reading fixed_clock() { return g_now; }

clock_reading at(std::int32_t y, std::int32_t mo, std::int32_t d, std::int32_t h = 0, std::int32_t mi = 0,
                 std::int32_t s = 0, std::int32_t ms = 0) {
  return clock_reading{true, y, mo, d, h, mi, s, ms};
}

class ClocksTest : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_run_state();
    g_now = at(2021, 3, 5, 14, 3, 59);
    clocks::vars().source = fixed_clock;
  }
  void TearDown() override {
    fio::close_all();
    reset_run_state();
  }
  std::string st_ = std::string(70, ' ');
};

// ---- Date and time texts --------------------------------------------------------

TEST_F(ClocksTest, DateTimeAndStampTexts) {
  struct row {
    clock_reading when;
    std::string date, time;
  };
  const std::vector<row> rows = {
      {at(2021, 3, 5, 14, 3, 59), "05-MAR-2021", "14:03:59"},
      {at(2000, 1, 1, 0, 0, 0), "01-JAN-2000", "00:00:00"},
      {at(2100, 12, 31, 23, 59, 59), "31-DEC-2100", "23:59:59"},
      {at(2024, 2, 29, 9, 5, 7), "29-FEB-2024", "09:05:07"},
      {at(999, 7, 4, 12, 0, 0), "04-JUL-0999", "12:00:00"},
  };
  for (const auto& r : rows) {
    g_now = r.when;
    std::string date(11, '#');
    std::string time(8, '#');
    std::string stamp(40, '#');
    krdate(date, st_);
    krtime(time, st_);
    krtdc(stamp, st_);
    EXPECT_EQ(date, r.date);
    EXPECT_EQ(time, r.time);
    EXPECT_EQ(stamp, "at " + r.time + " on " + r.date + std::string(14, ' '));
  }
  EXPECT_EQ(st_, std::string(70, ' '));
}

TEST_F(ClocksTest, TextsAreCutOrPaddedToTheCallersLength) {
  std::string date8(8, '#');
  krdate(date8, st_);
  EXPECT_EQ(date8, "05-MAR-2");
  std::string date20(20, '#');
  krdate(date20, st_);
  EXPECT_EQ(date20, "05-MAR-2021         ");
  std::string time20(20, '#');
  krtime(time20, st_);
  EXPECT_EQ(time20, "14:03:59            ");
}

TEST_F(ClocksTest, MonthDigits) {
  std::string month(3, ' ');
  const std::vector<std::pair<std::string, std::string>> rows = {
      {"01", "JAN"}, {"02", "FEB"}, {"09", "SEP"}, {"10", "OCT"}, {"12", "DEC"}};
  for (const auto& [mm, name] : rows) {
    krmnth(mm, month, st_);
    EXPECT_EQ(month, name) << mm;
  }
  // Other digits give "???"; a status that already holds an error is not stopped.
  std::string earlier = "E-earlier";
  for (const std::string mm : {"00", "13", " 1", "1 ", "??"}) {
    const auto r = run_captured([&] { krmnth(mm, month, earlier); });
    EXPECT_FALSE(r.stopped) << mm;
    EXPECT_EQ(month, "???") << mm;
  }
  const auto r = run_captured([&] { krmnth("13", month, st_); });
  ASSERT_TRUE(r.stopped);
  EXPECT_EQ(r.status, 4);  // internal program error
  EXPECT_NE(r.out.find("(E-Unexpected MM)"), std::string::npos) << r.out;
}

TEST_F(ClocksTest, MalformedDateStopsUnlessAnErrorIsPending) {
  g_now = at(2021, 13, 5, 14, 3, 59);
  std::string date(11, ' ');
  const auto r = run_captured([&] { krdate(date, st_); });
  ASSERT_TRUE(r.stopped);
  EXPECT_EQ(r.status, 4);
  EXPECT_NE(r.out.find("(ERROR RETURN FROM ROUTINE:KRMNTH)"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("(E-Unexpected MM)"), std::string::npos) << r.out;

  reset_run_state();
  clocks::vars().source = fixed_clock;
  std::string earlier = "E-earlier error";
  const auto carried = run_captured([&] { krdate(date, earlier); });
  EXPECT_FALSE(carried.stopped);
  EXPECT_EQ(date, "05-\?\?\?-2021");
  // krielaps cannot place an unknown month: it delivers -1s, without a stop.
  std::int32_t y = 0, d = 0, s = 0;
  const auto moment = run_captured([&] { krielaps(y, d, s, earlier); });
  EXPECT_FALSE(moment.stopped);
  EXPECT_EQ(y, -1);
  EXPECT_EQ(d, -1);
  EXPECT_EQ(s, -1);
}

TEST_F(ClocksTest, UnreadableClock) {
  g_now = clock_reading{};
  g_now.readable = false;
  std::string date(11, ' ');
  std::string time(8, ' ');
  std::string earlier = "E-earlier error";
  const auto r = run_captured([&] {
    krdate(date, earlier);
    krtime(time, earlier);
  });
  EXPECT_FALSE(r.stopped);
  EXPECT_EQ(date, "\?\?-\?\?\?-\?\?\?\?");
  EXPECT_EQ(time, "??:??:??");
  EXPECT_EQ(krwalltime(), 0.0);
  // A clock that cannot give the month ends the run when all was well.
  const auto stop = run_captured([&] { krdate(date, st_); });
  ASSERT_TRUE(stop.stopped);
  EXPECT_NE(stop.out.find("(E-Unexpected MM)"), std::string::npos) << stop.out;
}

TEST_F(ClocksTest, StampTextLengthChecks) {
  struct row {
    std::size_t length;
    std::string message;
  };
  for (const row& r : {row{30, "(E-LEN(TMDATE) problem)"}, row{39, "(E-LEN(TMDATE) problem)"},
                       row{25, "(E-TMDATE too short)"}, row{10, "(E-TMDATE too short)"}}) {
    std::string stamp(r.length, ' ');
    std::string st(70, ' ');
    const auto out = run_captured([&] { krtdc(stamp, st); });
    ASSERT_TRUE(out.stopped) << r.length;
    EXPECT_EQ(out.status, 4);
    EXPECT_NE(out.out.find(r.message), std::string::npos) << r.length << out.out;
    reset_run_state();
    clocks::vars().source = fixed_clock;
  }
  // While the program is stopping a short text is refused with the length problem.
  std::string st(70, ' ');
  krsstp(true, st);
  std::string stamp(20, ' ');
  const auto stopping = run_captured([&] { krtdc(stamp, st); });
  ASSERT_TRUE(stopping.stopped);
  EXPECT_NE(stopping.out.find("(E-LEN(TMDATE) problem)"), std::string::npos) << stopping.out;
}

// ---- Moments ------------------------------------------------------------------------

TEST_F(ClocksTest, MomentOfNow) {
  struct row {
    clock_reading when;
    std::int32_t dayno;
  };
  const std::vector<row> rows = {
      {at(2020, 3, 1), 61},   {at(2021, 3, 1), 60},   {at(2020, 2, 29), 60},
      {at(2100, 12, 31), 366}, {at(2021, 1, 1), 1},   {at(2021, 12, 31), 365},
      {at(2023, 7, 15, 23, 59, 59), 196},
  };
  for (const auto& r : rows) {
    g_now = r.when;
    std::int32_t y = 0, d = 0, s = 0;
    krielaps(y, d, s, st_);
    EXPECT_EQ(y, r.when.year);
    EXPECT_EQ(d, r.dayno) << r.when.year << "-" << r.when.month << "-" << r.when.day;
    EXPECT_EQ(s, r.when.hour * 3600 + r.when.minute * 60 + r.when.second);
  }
  EXPECT_EQ(st_, std::string(70, ' '));
}

TEST_F(ClocksTest, WallClockSeconds) {
  g_now = at(2000, 1, 1, 0, 0, 0, 0);
  EXPECT_EQ(krwalltime(), 0.0);
  g_now = at(2001, 1, 2, 0, 0, 0, 500);
  EXPECT_EQ(krwalltime(), 31708800.5);
  // Every fourth year is a leap year, as in the calendar up to 2099.
  using namespace std::chrono;
  const sys_days origin = year{2000} / January / 1;
  for (const clock_reading& r : {at(2020, 3, 1, 1, 2, 3, 4), at(2024, 12, 31, 23, 59, 59, 999),
                                 at(2023, 2, 28, 12, 0, 0), at(2099, 6, 15, 6, 30, 0, 250)}) {
    g_now = r;
    const sys_days day = year{r.year} / r.month / r.day;
    const double expected = static_cast<double>((day - origin).count()) * 86400.0 + r.hour * 3600 +
                            r.minute * 60 + r.second + r.millisecond / 1000.0;
    EXPECT_EQ(krwalltime(), expected) << r.year << "-" << r.month << "-" << r.day;
  }
}

TEST_F(ClocksTest, ProcessorTime) {
  EXPECT_FALSE(krbas1::vars().pgknowscputimes);
  float first = -1.0F;
  krcpu(first);
  EXPECT_TRUE(krbas1::vars().pgknowscputimes);
  EXPECT_GE(first, 0.0F);
  volatile double sink = 0.0;
  for (int i = 0; i < 2000000; ++i) sink = sink + i * 0.5;
  double later = -1.0;
  krcpud(later, st_);
  EXPECT_GE(later, static_cast<double>(first));
  // The double reading is a single-precision reading widened.
  EXPECT_EQ(later, static_cast<double>(static_cast<float>(later)));
}

// ---- Elapsed time ---------------------------------------------------------------------

TEST_F(ClocksTest, ElapsedTexts) {
  const std::vector<std::pair<std::int64_t, std::string>> rows = {
      {192, " 3 minutes, 12 seconds."},
      {90061, "   1 days,  1 hours,  1 minutes,  1 seconds."},
      {59, "59 seconds."},
      {60, " 1 minutes, "},
      {3600, " 1 hours, "},
      {86400 * 12 + 59, "  12 days, 59 seconds."},
      {0, "less than one second."},
      {-5, "less than one second."},
  };
  for (const auto& [seconds, text] : rows) EXPECT_EQ(clocks::elapsed_text(seconds), text) << seconds;
}

TEST_F(ClocksTest, ElapsedSinceAStartMoment) {
  struct row {
    clock_reading now;
    std::int32_t year, dayno, seconds;
    std::string elapsed;
  };
  const std::vector<row> rows = {
      {at(2021, 3, 5, 14, 3, 59), 2021, 64, 14 * 3600 + 3 * 60, "59 seconds."},
      {at(2021, 3, 5, 14, 3, 59), 2021, 64, 14 * 3600 + 2 * 60 + 59, " 1 minutes, "},
      {at(2021, 3, 5, 14, 3, 59), 2021, 64, 14 * 3600 + 3 * 60 + 59, "less than one second."},
      // Over the turn of a leap year and of a common year.
      {at(2021, 1, 1, 0, 1, 40), 2020, 366, 23 * 3600 + 53 * 60 + 20, " 8 minutes, 20 seconds."},
      {at(2022, 1, 1, 0, 1, 40), 2021, 365, 23 * 3600 + 53 * 60 + 20, " 8 minutes, 20 seconds."},
  };
  for (const auto& r : rows) {
    g_now = r.now;
    std::string elapsed(80, '#');
    std::int32_t length = 0;
    const auto out = run_captured(
        [&] { krrelaps2(" Total elapsed time is:", " ", " ", " ", r.year, r.dayno, r.seconds, elapsed, length, st_); });
    EXPECT_EQ(elapsed, r.elapsed + std::string(80 - r.elapsed.size(), ' '));
    EXPECT_EQ(length, static_cast<std::int32_t>(r.elapsed.size()));
    const std::string line = " Total elapsed time is: " + r.elapsed;
    EXPECT_EQ(out.out, " " + std::string(line.substr(0, line.find_last_not_of(' ') + 1)) + "\n");
  }
}

TEST_F(ClocksTest, LeadingTextAndLinesBeforeIt) {
  g_now = at(2021, 3, 5, 14, 3, 59);
  const std::int32_t start = 14 * 3600 + 3 * 60 + 59 - 192;
  // The last non-blank of texts 4, 3, 2 leads; the texts before it get a line each.
  auto r = run_captured([&] { krrelaps("First", " ", "Third part took", "   ", 2021, 64, start, st_); });
  EXPECT_EQ(lines_of(r.out),
            (std::vector<std::string>{" First", " ", " Third part took  3 minutes, 12 seconds."}));
  // A long leading text puts the elapsed time on a line of its own.
  const std::string long_text(60, 'x');
  r = run_captured([&] { krrelaps(long_text, " ", " ", " ", 2021, 64, start, st_); });
  EXPECT_EQ(lines_of(r.out), (std::vector<std::string>{" " + long_text, "    3 minutes, 12 seconds."}));
  // 55 + 23 characters fit on one line.
  const std::string fits(55, 'y');
  r = run_captured([&] { krrelaps(fits, " ", " ", " ", 2021, 64, start, st_); });
  EXPECT_EQ(lines_of(r.out), (std::vector<std::string>{" " + fits + "  3 minutes, 12 seconds."}));
}

TEST_F(ClocksTest, TotalElapsedSecondsGoToTheReportFile) {
  namespace fs = std::filesystem;
  const test_support::temp_dir tmp;
  const fs::path file = tmp.path() / "clocks_test_report.txt";
  fio::open_spec spec;
  spec.name = file.string();
  spec.status = fio::file_status::replace;
  ASSERT_EQ(fio::open(90, spec), 0);
  krsrpt(true, 90, st_);
  auto& v = krbas1::vars();
  v.runstartyear = 2021;
  v.runstartdayno = 64;
  v.runstartsecondsno = 14 * 3600 + 3 * 60 + 59 - 192;
  const auto r = run_captured([&] {
    clocks::report_total_elapsed_time(st_);
    // Only the end of run's own text (with blank other texts) is reported.
    krrelaps(" Total elapsed time is:", "x", " ", " ", 2021, 64, 0, st_);
    krrelaps(" Phase took", " ", " ", " ", 2021, 64, 0, st_);
  });
  EXPECT_EQ(lines_of(r.out).front(), "  Total elapsed time is:  3 minutes, 12 seconds.");
  fio::close(90);
  std::ifstream in(file);
  std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(content, "TotalElapsedSeconds = 192\n");
  fs::remove(file);
}

// ---- Random seed ------------------------------------------------------------------------

TEST_F(ClocksTest, SeedFromDraws) {
  auto& nd = nd_random_number::vars();
  nd.s1 = 0x0123456789ABCDEFLL;
  nd.s2 = 0x1F2E3D4C5B6A7988LL;
  const auto saved = nd;
  std::vector<std::int64_t> draws;
  for (int i = 0; i < 4; ++i) draws.push_back(nd_random_number::next_random_i8());
  const auto low = [](std::int64_t d) { return static_cast<std::int32_t>(static_cast<std::uint32_t>(d)); };
  const auto high = [](std::int64_t d) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(d) >> 32));
  };
  struct row {
    std::int32_t n;
    std::vector<std::int32_t> seed;
  };
  const std::vector<row> rows = {
      {1, {low(draws[0])}},
      {2, {low(draws[0]), high(draws[0])}},
      {3, {low(draws[0]), high(draws[0]), low(draws[1])}},
      {8, {low(draws[0]), high(draws[0]), low(draws[1]), high(draws[1]), low(draws[2]), high(draws[2]),
           low(draws[3]), high(draws[3])}},
  };
  for (const auto& r : rows) {
    nd = saved;
    EXPECT_EQ(clocks::seed_from_draws(r.n), r.seed) << r.n;
  }
}

TEST_F(ClocksTest, SeedingTheRunTimesGenerator) {
  // Switch off: the generator is not changed, its present seed is kept.
  const std::vector<std::int32_t> before = runtime_random::get_seed();
  ASSERT_FALSE(qbqgcom1::vars().origseedvalues.has_value());
  krsrnd(false, st_);
  ASSERT_TRUE(qbqgcom1::vars().origseedvalues.has_value());
  EXPECT_EQ(*qbqgcom1::vars().origseedvalues, before);
  EXPECT_EQ(runtime_random::get_seed(), before);
  EXPECT_EQ(static_cast<std::int32_t>(before.size()), runtime_random::seed_size());

  // Switch on: the seed comes from the program's own generator and is kept.
  nd_random_number::vars().s1 = 42;
  nd_random_number::vars().s2 = 4242;
  const auto saved = nd_random_number::vars();
  const auto expected = clocks::seed_from_draws(runtime_random::seed_size());
  nd_random_number::vars() = saved;
  krsrnd(true, st_);
  EXPECT_EQ(runtime_random::get_seed(), expected);
  EXPECT_EQ(*qbqgcom1::vars().origseedvalues, expected);

  // Putting the kept seed back repeats the numbers.
  const double a = runtime_random::random_number();
  const double b = runtime_random::random_number();
  EXPECT_NE(runtime_random::get_seed(), expected);
  runtime_random::put_seed(*qbqgcom1::vars().origseedvalues);
  EXPECT_EQ(runtime_random::random_number(), a);
  EXPECT_EQ(runtime_random::random_number(), b);
  EXPECT_EQ(st_, std::string(70, ' '));
}

TEST_F(ClocksTest, RunTimeGenerator) {
  const std::vector<std::int32_t> seed = {1, -2, 3, -4, 5, -6, 7, -8};
  runtime_random::put_seed(seed);
  EXPECT_EQ(runtime_random::get_seed(), seed);
  for (int i = 0; i < 1000; ++i) {
    const double x = runtime_random::random_number();
    ASSERT_GE(x, 0.0);
    ASSERT_LT(x, 1.0);
  }
  // An all-zero seed cannot drive the generator: it gives the default state.
  reset_run_state();
  const auto fresh = runtime_random::get_seed();
  runtime_random::put_seed(std::vector<std::int32_t>(8, 0));
  EXPECT_EQ(runtime_random::get_seed(), fresh);
  EXPECT_NE(fresh, std::vector<std::int32_t>(8, 0));
}

}  // namespace
