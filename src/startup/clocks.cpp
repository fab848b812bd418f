// Clocks, dates and elapsed time, and the seeding of the run time's random
// generator.
#include "startup/clocks.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <new>

#include "base/fixed_text.h"
#include "base/fortran_format.h"
#include "base/io_reports.h"
#include "base/kr_callinfo.h"
#include "base/kr_output.h"
#include "base/krbas1.h"
#include "base/run_state.h"
#include "startup/startup_hooks.h"
#include "textnum/fp_random.h"
#include "textnum/numconv.h"

namespace clocks {

namespace {

// Reads the local clock and turns it into date and time texts, moments and elapsed times, and also
// holds the run time's random generator and its seeding. read_clock feeds krdate, krtime and
// krwalltime; krielaps cuts the first two texts back into year, day of the year and second of the
// day, so their fixed columns matter to it. krrelaps2 subtracts a starting moment from that result
// and prints the difference, and krrelaps wraps it. krsrnd seeds the generator from
// nd_random_number draws and records the state through a hook.
clocks_state g;
// Initialising this constant is what registers the callback that puts g back to its starting
// values; the bool itself carries no information.
const bool registered = run_state::add_reset([] { g = clocks_state{}; });

constexpr std::string_view tag_krdate = "KRDATE";
constexpr std::string_view tag_krtime = "KRTIME";
constexpr std::string_view tag_krtdc = "KRTDC";
constexpr std::string_view tag_krmnth = "KRMNTH";
constexpr std::string_view tag_krielaps = "KRIELAPS";
constexpr std::string_view tag_krrelaps = "KRRELAPS";
constexpr std::string_view tag_krrelaps2 = "KRRELAPS2";
constexpr std::string_view tag_krsrnd = "KRSRND";

constexpr std::int64_t seconds_per_day = 86400;
constexpr std::int32_t first_table_year = 2000;

// Seconds of each year 2000 to 2101 and the leap-year flag of each year 2000
// to 2103, for the wall-clock count.
constexpr std::array<bool, 104> leap_year_table = [] {
  std::array<bool, 104> t{};
  for (std::size_t i = 0; i < t.size(); ++i) t[i] = (first_table_year + static_cast<int>(i)) % 4 == 0;
  return t;
}();
constexpr std::array<std::int64_t, 102> year_seconds_table = [] {
  std::array<std::int64_t, 102> t{};
  // These are 366 and 365 days of 86400 seconds.
  for (std::size_t i = 0; i < t.size(); ++i) t[i] = leap_year_table[i] ? 31622400 : 31536000;
  return t;
}();
// Seconds of each month in a common year and in a leap year.
constexpr std::array<std::int64_t, 12> month_seconds_common = {2678400, 2419200, 2678400, 2592000,
                                                               2678400, 2592000, 2678400, 2678400,
                                                               2592000, 2678400, 2592000, 2678400};
// Differs from the common-year table in February alone: 29 days, 2505600 seconds, instead of 28
// days, 2419200.
constexpr std::array<std::int64_t, 12> month_seconds_leap = {2678400, 2505600, 2678400, 2592000,
                                                             2678400, 2592000, 2678400, 2678400,
                                                             2592000, 2678400, 2592000, 2678400};

bool leap(std::int32_t year) { return year % 4 == 0; }

// Beyond the tables (after 2102) the same rule gives the same numbers.
std::int64_t year_seconds(std::int32_t year) {
  // Year 2000 is entry 0 and 2101 is entry 101, the last; 2102 and years before 2000 take the
  // formula below.
  const std::int32_t i = year - first_table_year;
  if (i >= 0 && i < static_cast<std::int32_t>(year_seconds_table.size())) {
    return year_seconds_table[static_cast<std::size_t>(i)];
  }
  return leap(year) ? 31622400 : 31536000;
}
bool leap_for_months(std::int32_t year) {
  const std::int32_t i = year - first_table_year;
  if (i >= 0 && i < static_cast<std::int32_t>(leap_year_table.size())) {
    return leap_year_table[static_cast<std::size_t>(i)];
  }
  return leap(year);
}

bool is_stopping() {
  // kristp wants a status text. It gets a throwaway one, so asking the question cannot disturb the
  // caller's errmes.
  std::string st(termination::status_width, ' ');
  return kristp(st);
}

// Integer in a fixed number of positions, right-aligned; "?" in every
// position for a clock that cannot be read.
std::string field(bool readable, std::int64_t value, std::string_view descriptor, std::size_t width) {
  if (!readable) return std::string(width, '?');
  // A value that does not fit its descriptor gives asterisks. The width stays the same in every
  // case, which the column positions in krdate and krielaps rely on.
  return ffmt::format_int(value, descriptor).value_or(std::string(width, '*'));
}

bool all_digits(std::string_view s) {
  // An empty text counts as not numeric, and so does one with blanks, question marks or asterisks
  // from field.
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The error flow shared by the date and elapsed-time routines: a step that
// left a new error in the status ends the routine with an error return,
// unless the status held an error on entry or the program is stopping (then
// the routine carries on and delivers what it can).
struct error_flow {
  termination::status_ref& errmes;
  // This and stopping are fixed when the object is built, so it must be created before the first
  // step that can set an error. give_up, in contrast, looks at the current status each time. The
  // reference is declared first because this initialiser reads it.
  bool had_error = errmes.is_error();
  bool stopping = is_stopping();
  bool carry_on() const { return had_error || stopping; }
  bool give_up() const { return errmes.is_error() && !carry_on(); }
};

}  // namespace

clocks_state& vars() { return g; }

clock_reading read_clock() {
  // A source set in the state replaces the system clock for everything that reads the time through
  // this function.
  if (g.source != nullptr) return g.source();
  clock_reading r;
  const auto now = std::chrono::system_clock::now();
  const std::time_t t = std::chrono::system_clock::to_time_t(now);
  std::tm local{};
  if (t == static_cast<std::time_t>(-1) || localtime_r(&t, &local) == nullptr) {
    r.readable = false;
    return r;
  }
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  // The C library counts years from 1900 and months from 0, so tm_year 125 and tm_mon 0 become
  // 2025 and 1.
  r.year = local.tm_year + 1900;
  r.month = local.tm_mon + 1;
  r.day = local.tm_mday;
  r.hour = local.tm_hour;
  r.minute = local.tm_min;
  r.second = std::min(local.tm_sec, 59);  // a leap second reads as the one before it
  // The remainder is negative for a moment before 1970; -250, for instance, becomes 750.
  r.millisecond = static_cast<std::int32_t>(ms < 0 ? ms + 1000 : ms);
  return r;
}

// Splits the seconds into days, hours, minutes and seconds and leaves out the parts that are zero.
// For 93784: 1 day leaves 7384, 2 hours leave 184, and that is 3 minutes and 4 seconds. Zero and
// negative differences give the fixed text.
std::string elapsed_text(std::int64_t seconds) {
  if (seconds < 1) return "less than one second.";
  const std::int64_t days = seconds / seconds_per_day;
  std::int64_t rest = seconds % seconds_per_day;
  const std::int64_t hours = rest / 3600;
  rest %= 3600;
  const std::int64_t minutes = rest / 60;
  const std::int64_t secs = rest % 60;
  std::string text;
  if (days >= 1) text += field(true, days, "I4", 4) + " days, ";
  if (hours >= 1) text += field(true, hours, "I2", 2) + " hours, ";
  if (minutes >= 1) text += field(true, minutes, "I2", 2) + " minutes, ";
  if (secs >= 1) text += field(true, secs, "I2", 2) + " seconds.";
  return text;
}

std::vector<std::int32_t> seed_from_draws(std::int32_t n) {
  // A count of zero or less gives an empty seed, and no number is drawn.
  std::vector<std::int32_t> seed(static_cast<std::size_t>(std::max<std::int32_t>(n, 0)), 0);
  const auto low = [](std::int64_t d) {
    // Going through unsigned types keeps the bit pattern of the half, whatever the sign of the
    // draw.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(d)));
  };
  const auto high = [](std::int64_t d) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(d) >> 32));
  };
  if (n == 1) {
    seed[0] = low(nd_random_number::next_random_i8());
    return seed;
  }
  std::size_t i = 0;
  // One 64-bit draw fills two elements, low half first. For n = 5, two draws fill elements 0 to 3
  // and the low half of a third goes into element 4. Writing the test as i + 1 < size avoids
  // subtracting from an unsigned size that may be zero.
  for (; i + 1 < seed.size(); i += 2) {
    const std::int64_t d = nd_random_number::next_random_i8();
    seed[i] = low(d);
    seed[i + 1] = high(d);
  }
  if (i < seed.size()) seed[i] = low(nd_random_number::next_random_i8());
  return seed;
}

void report_total_elapsed_time(termination::status_ref errmes) {
  const auto& v = krbas1::vars();
  // The fixed first text with three blank ones is the combination krrelaps2 recognises as the
  // total of the run, for which it also writes the plain seconds to the report. The run's starting
  // moment must be in the krbas1 variables by now.
  krrelaps(total_elapsed_text, " ", " ", " ", v.runstartyear, v.runstartdayno, v.runstartsecondsno, errmes);
}

}  // namespace clocks

namespace runtime_random {

namespace {
runtime_random_state g;
const bool registered = run_state::add_reset([] { g = runtime_random_state{}; });

constexpr std::size_t words = 4;  // 64-bit words of the state
// k must lie between 1 and 63, since a shift by 64 is undefined; the calls here use 7 and 45.
std::uint64_t rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
}  // namespace

runtime_random_state& vars() { return g; }

// Each 64-bit word of the state is exchanged as two 32-bit integers, which makes 8.
std::int32_t seed_size() { return static_cast<std::int32_t>(2 * words); }

// Packs pairs of integers into the state words, low half first, the same order in which get_seed
// takes them apart. A short seed is filled up with zeros, and elements beyond the eighth are
// ignored.
void put_seed(std::span<const std::int32_t> seed) {
  std::array<std::uint64_t, words> s{};
  for (std::size_t k = 0; k < words; ++k) {
    const auto part = [&seed](std::size_t i) -> std::uint64_t {
      // The cast to 32 unsigned bits prevents sign extension: a seed element of -1 must not fill
      // the upper half of the word with ones.
      return i < seed.size() ? static_cast<std::uint32_t>(seed[i]) : 0U;
    };
    s[k] = part(2 * k) | (part(2 * k + 1) << 32);
  }
  // From an all-zero state the generator would return zero for ever, as shifts, rotations and
  // exclusive-ors of zeros stay zero. The starting state is used instead.
  if (std::all_of(s.begin(), s.end(), [](std::uint64_t w) { return w == 0; })) {
    g = runtime_random_state{};
    return;
  }
  g.s = s;
}

std::vector<std::int32_t> get_seed() {
  std::vector<std::int32_t> seed(2 * words);
  for (std::size_t k = 0; k < words; ++k) {
    seed[2 * k] = static_cast<std::int32_t>(static_cast<std::uint32_t>(g.s[k]));
    seed[2 * k + 1] = static_cast<std::int32_t>(static_cast<std::uint32_t>(g.s[k] >> 32));
  }
  return seed;
}

// One step of the xoshiro256** generator. The order of the updates is part of the algorithm, and
// changing it changes the sequence that a given seed produces.
double random_number() {
  auto& s = g.s;
  // The result and t both come from s[1] as it was before this step, so they are computed ahead of
  // the updates.
  const std::uint64_t result = rotl(s[1] * 5, 7) * 9;
  const std::uint64_t t = s[1] << 17;
  s[2] ^= s[0];
  s[3] ^= s[1];
  s[1] ^= s[2];
  s[0] ^= s[3];
  s[2] ^= t;
  s[3] = rotl(s[3], 45);
  // The upper 53 bits fill a double exactly; scaled by 2 to the power -53 they lie from 0 up to,
  // but not including, 1.
  return static_cast<double>(result >> 11) * 0x1.0p-53;
}

}  // namespace runtime_random

// ---- Processor and wall-clock time -----------------------------------------------

void krcpu(float& time) {
  // Zeroed first, so that a failing clock call yields a time of 0.
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  time = static_cast<float>(static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9);
  krbas1::vars().pgknowscputimes = true;
}

void krcpud(double& time, termination::status_ref errmes) {
  float t = 0.0F;
  krcpu(t);
  // The value has passed through a float, so the double is no finer than that: from 131072 seconds
  // on, the steps are 1/64 second.
  time = static_cast<double>(t);
}

// Adds up whole years since 2000, whole months of this year, whole days of this month and the time
// of day. Ten seconds past midnight on 2 January 2000 gives 86410. An unreadable clock gives 0.
double krwalltime() {
  using namespace clocks;
  const clock_reading r = read_clock();
  if (!r.readable) return 0.0;
  std::int64_t total = 0;
  for (std::int32_t y = first_table_year; y < r.year; ++y) total += year_seconds(y);
  const auto& months = leap_for_months(r.year) ? month_seconds_leap : month_seconds_common;
  // Only the months already completed are added; the cap of 13 keeps the index within the twelve
  // entries.
  for (std::int32_t m = 1; m < std::min<std::int32_t>(r.month, 13); ++m) {
    total += months[static_cast<std::size_t>(m - 1)];
  }
  total += static_cast<std::int64_t>(r.day - 1) * seconds_per_day + r.hour * 3600 + r.minute * 60 + r.second;
  return static_cast<double>(total) + static_cast<double>(r.millisecond) / 1000.0;
}

// ---- Date and time texts -------------------------------------------------------

void krmnth(std::string_view mm, krrun::field_ref month, termination::status_ref errmes) {
  using namespace clocks;
  kr_callinfo::guard guard(tag_krmnth);
  static constexpr std::array<std::string_view, 12> month_digits = {"01", "02", "03", "04", "05", "06",
                                                                    "07", "08", "09", "10", "11", "12"};
  // The text must have both digits: "1" is padded to "1 " and does not match "01". krdate
  // therefore formats the month with a leading zero.
  const std::string digits = fixed_text::pad(mm, 2);
  const auto it = std::find(month_digits.begin(), month_digits.end(), digits);
  if (it != month_digits.end()) {
    month.set(month_names[static_cast<std::size_t>(it - month_digits.begin())]);
    return;
  }
  month.set("???");
  // While the program is stopping the end of run itself stamps its lines:
  // stopping again from here would start the end of run over and over.
  if (errmes.is_error() || is_stopping()) return;
  // The status is set as well as the stop requested, since krdate decides by errmes whether to
  // give up.
  errmes.set("E-Unexpected MM");
  termination::error_stop(tag_krmnth, "E-Unexpected MM", termination::prog_err_id);
}

void krdate(krrun::field_ref text, termination::status_ref errmes) {
  using namespace clocks;
  kr_callinfo::guard guard(tag_krdate);
  const error_flow flow{errmes};
  const clock_reading r = read_clock();
  std::string day = field(r.readable, r.day, "I2", 2);
  std::string year = field(r.readable, r.year, "I4", 4);
  // I2 pads with a blank, so day 7 arrives as " 7" and becomes "07".
  if (day[0] == ' ') day[0] = '0';
  if (year[0] == ' ') year[0] = '0';
  std::string month(3, ' ');
  krmnth(field(r.readable, r.month, "I2.2", 2), month, errmes);
  if (flow.give_up()) {
    peret(tag_krdate);
    return;
  }
  // Eleven characters: day in columns 0 to 1, month name in 3 to 5, year in 7 to 10. krielaps cuts
  // the text at these places.
  text.set(day + "-" + month + "-" + year);
}

void krtime(krrun::field_ref text, termination::status_ref errmes) {
  using namespace clocks;
  kr_callinfo::guard guard(tag_krtime);
  const clock_reading r = read_clock();
  // Hours, minutes and seconds start at columns 0, 3 and 6, as krielaps expects. An unreadable
  // clock gives question marks here without an error.
  text.set(field(r.readable, r.hour, "I2.2", 2) + ":" + field(r.readable, r.minute, "I2.2", 2) + ":" +
           field(r.readable, r.second, "I2.2", 2));
}

void krtdc(krrun::field_ref tmdate, termination::status_ref errmes) {
  using namespace clocks;
  kr_callinfo::guard guard(tag_krtdc);
  const error_flow flow{errmes};
  std::string date(date_width, ' ');
  std::string time(time_width, ' ');
  krdate(date, errmes);
  if (flow.give_up()) {
    peret(tag_krtdc);
    return;
  }
  krtime(time, errmes);
  if (flow.give_up()) {
    peret(tag_krtdc);
    return;
  }
  // The finished text takes 26 characters: "at ", 8 for the time, " on " and 11 for the date. This
  // test is skipped while the program is stopping; the one for 40 below applies in every case.
  if (tmdate.size() <= 25 && !flow.stopping) {
    errmes.set("E-TMDATE too short");
    termination::error_stop(tag_krtdc, "E-TMDATE too short", termination::prog_err_id);
    return;
  }
  if (tmdate.size() < 40) {
    errmes.set("E-LEN(TMDATE) problem");
    termination::error_stop(tag_krtdc, "E-LEN(TMDATE) problem", termination::prog_err_id);
    return;
  }
  tmdate.set("at " + time + " on " + date);
}

// ---- Moments and elapsed time ----------------------------------------------------

void krielaps(std::int32_t& year, std::int32_t& dayno, std::int32_t& secondsno,
              termination::status_ref errmes) {
  using namespace clocks;
  kr_callinfo::guard guard(tag_krielaps);
  const error_flow flow{errmes};
  // All three stay -1 until every step has succeeded, so a caller gets a whole moment or none.
  // krrelaps2 tests the year for this.
  year = -1;
  dayno = -1;
  secondsno = -1;
  std::string date(date_width, ' ');
  std::string time(time_width, ' ');
  krdate(date, errmes);
  if (flow.give_up()) {
    peret(tag_krielaps);
    return;
  }
  krtime(time, errmes);
  if (flow.give_up()) {
    peret(tag_krielaps);
    return;
  }
  const std::string_view d(date);
  const std::string_view t(time);
  // A clock that could not be read leaves nothing to convert (only met while
  // carrying on past an earlier error).
  if (!all_digits(d.substr(7, 4)) || !all_digits(d.substr(0, 2)) || !all_digits(t.substr(0, 2)) ||
      !all_digits(t.substr(3, 2)) || !all_digits(t.substr(6, 2))) {
    return;
  }
  std::int32_t y = 0;
  std::int32_t day = 0;
  krchti(d.substr(7, 4), y, errmes);
  krchti(d.substr(0, 2), day, errmes);
  if (flow.give_up()) {
    peret(tag_krielaps);
    return;
  }
  const std::string_view mon = d.substr(3, 3);
  const auto it = std::find(month_names.begin(), month_names.end(), mon);
  if (it == month_names.end()) {
    if (flow.carry_on()) return;
    const std::string message = "E-Unexpected Month: " + std::string(mon);
    errmes.set(message);
    termination::error_stop(tag_krielaps, message, termination::prog_err_id);
    return;
  }
  const auto m = static_cast<std::size_t>(it - month_names.begin());
  // days_before_month counts for a common year, hence the extra day from March on (m is 0 for
  // January). 1 March of a leap year gives 1 + 59 + 1 = 61.
  std::int32_t n = day + days_before_month[m];
  if (m >= 2 && leap(y)) ++n;
  std::int32_t hours = 0;
  std::int32_t minutes = 0;
  std::int32_t seconds = 0;
  krchti(t.substr(0, 2), hours, errmes);
  krchti(t.substr(3, 2), minutes, errmes);
  krchti(t.substr(6, 2), seconds, errmes);
  if (flow.give_up()) {
    peret(tag_krielaps);
    return;
  }
  year = y;
  dayno = n;
  // Seconds since midnight: 13:05:09 gives 300 + 46800 + 9 = 47109.
  secondsno = minutes * 60 + hours * 3600 + seconds;
}

void krrelaps2(std::string_view text1, std::string_view text2, std::string_view text3,
               std::string_view text4, std::int32_t startyear, std::int32_t startdayno,
               std::int32_t startsecondsno, krrun::field_ref elapsed, std::int32_t& lenelapsed,
               termination::status_ref errmes) {
  using namespace clocks;
  kr_callinfo::guard guard(tag_krrelaps2);
  const error_flow flow{errmes};
  // Gives the caller a blank text of length 1 on the paths that return early.
  elapsed.set(" ");
  lenelapsed = 1;

  std::int32_t year = -1;
  std::int32_t dayno = -1;
  std::int32_t secondsno = -1;
  krielaps(year, dayno, secondsno, errmes);
  if (flow.give_up()) {
    peret(tag_krrelaps2);
    return;
  }
  // Without the moment of now (carrying on past an error) there is nothing to report.
  if (year < 0) return;

  std::int64_t days = 0;
  // Whole years are added first and the difference of the day numbers, which may be negative,
  // afterwards. From day 365 of 2023 at second 86390 to day 1 of 2024 at second 5: 365 + 1 - 365 =
  // 1 day, and 86400 + 5 - 86390 = 15 seconds.
  for (std::int32_t y = startyear; y < year; ++y) days += leap(y) ? 366 : 365;
  days += dayno - startdayno;
  const std::int64_t seconds = days * seconds_per_day + secondsno - startsecondsno;

  const bool others_blank =
      fixed_text::trim_right(text2).empty() && fixed_text::trim_right(text3).empty() &&
      fixed_text::trim_right(text4).empty();
  if (others_blank && fixed_text::equal_padded(text1, total_elapsed_text)) {
    std::int32_t rptunit = 0;
    // krrpt gets a status of its own, so its outcome does not reach errmes.
    std::string st(termination::status_width, ' ');
    if (krrpt(rptunit, st)) {
      kr_output::kr_to_out("f", rptunit, "TotalElapsedSeconds = ", kr_output::num(seconds));
    }
  }

  const std::string text = elapsed_text(seconds);
  elapsed.set(text);
  // The caller's field may be shorter than the text, and the length must not point past its end.
  lenelapsed = static_cast<std::int32_t>(std::min(text.size(), elapsed.size()));

  // The last non-blank of texts 4, 3, 2 leads the elapsed time; the texts
  // before it get a line each.
  const std::array<std::string_view, 4> texts = {text1, text2, text3, text4};
  std::size_t lead = 0;
  // Stops at 1, so the unsigned index cannot wrap, and text1 leads when the other three are blank.
  // With text1 and text3 filled, lead is 2: text1 and a blank line come first, then text3 with the
  // elapsed time.
  for (std::size_t i = 3; i >= 1; --i) {
    if (!fixed_text::trim_right(texts[i]).empty()) {
      lead = i;
      break;
    }
  }
  const auto line_of = [](std::string_view s) {
    const std::string_view trimmed = fixed_text::trim_right(s);
    return trimmed.empty() ? std::string(" ") : std::string(trimmed);
  };
  for (std::size_t i = 0; i < lead; ++i) kr_output::kr_to_out_1("t", 0, line_of(texts[i]));
  const std::string_view leading = fixed_text::trim_right(texts[lead]);
  // A pair that is too long for one line is split, with the elapsed time indented on the second.
  if (leading.size() + text.size() > 78) {
    kr_output::kr_to_out_1("t", 0, line_of(leading));
    kr_output::kr_to_out("t", 0, "  ", text);
  } else {
    kr_output::kr_to_out_1("t", 0, (std::string(leading) + " " + text).substr(0, elapsed_width));
  }
}

void krrelaps(std::string_view text1, std::string_view text2, std::string_view text3,
              std::string_view text4, std::int32_t startyear, std::int32_t startdayno,
              std::int32_t startsecondsno, termination::status_ref errmes) {
  kr_callinfo::guard guard(clocks::tag_krrelaps);
  const clocks::error_flow flow{errmes};
  // The text and its length are needed only for the call; what this routine delivers is the lines
  // krrelaps2 prints.
  std::string elapsed(clocks::elapsed_width, ' ');
  std::int32_t lenelapsed = 0;
  krrelaps2(text1, text2, text3, text4, startyear, startdayno, startsecondsno, elapsed, lenelapsed, errmes);
  if (flow.give_up()) peret(clocks::tag_krrelaps);
}

// ---- Random seed -------------------------------------------------------------------

void krsrnd(bool setseed, termination::status_ref errmes) {
  kr_callinfo::guard guard(clocks::tag_krsrnd);
  const std::int32_t n = runtime_random::seed_size();
  // Without setseed the generator is left alone and its present state is merely recorded.
  if (setseed) {
    std::vector<std::int32_t> seed;
    try {
      seed = clocks::seed_from_draws(n);
    } catch (const std::bad_alloc&) {
      errmes.set("E-Failed to allocate PutSeed");
      termination::error_stop(clocks::tag_krsrnd, "E-Failed to allocate PutSeed", termination::alloc_err_id,
                              5014);
      return;
    }
    runtime_random::put_seed(seed);
  }
  // The seed is kept in the model tables.
  auto* where = startup_hooks::call(startup_hooks::hooks().kept_seed, "kept_seed");
  // Without a place to keep the seed there is nothing to record, and a new seed already put in
  // stays in force.
  if (where == nullptr) return;
  auto& kept = *where;
  try {
    // Created at the first use and overwritten afterwards. The content is read back from the
    // generator, so it shows the state in force even where put_seed replaced the seed it was
    // given.
    if (!kept) kept.emplace(static_cast<std::size_t>(n), 0);
    *kept = runtime_random::get_seed();
  } catch (const std::bad_alloc&) {
    termination::error_stop(clocks::tag_krsrnd, errmes.view(), termination::alloc_err_id, 5014);
    return;
  }
}
