// Clocks, dates and elapsed time: processor time, wall-clock seconds, the
// program's date text ("05-MAR-2021"), time text ("14:03:59") and time stamp
// ("at 14:03:59 on 05-MAR-2021"), the moment of now as year, day number and
// seconds since midnight, elapsed-time reports, and the seeding of the run
// time's random-number generator.
//
// Texts the routines write (krrun::field_ref) keep their own length: results
// are blank-padded or cut to it. Every routine with a status text takes it last.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/krrun.h"
#include "base/termination.h"
#include "startup/runtime_random.h"

namespace clocks {

// One reading of the local clock. An unreadable clock gives readable false;
// its date and time then show as "??-???-????" and "??:??:??".
struct clock_reading {
  bool readable = true;
  std::int32_t year = 2000;
  std::int32_t month = 1;  // 1 to 12 from a sound clock
  std::int32_t day = 1;
  std::int32_t hour = 0;
  std::int32_t minute = 0;
  std::int32_t second = 0;
  std::int32_t millisecond = 0;
};

using clock_source = clock_reading (*)();

struct clocks_state {
  // When set, the date, time and wall-clock routines read this instead of the
  // system clock (tests fix the moment of now).
  clock_source source = nullptr;
};
clocks_state& vars();

// The local clock now (or the source set in vars()).
clock_reading read_clock();

// Month abbreviations, January first.
inline constexpr std::array<std::string_view, 12> month_names = {
    "JAN", "FEB", "MAR", "APR", "MAY", "JUN", "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};

// Days of a common year before the first of each month; from March on a year
// divisible by 4 has one more (there is no century rule).
inline constexpr std::array<std::int32_t, 12> days_before_month = {0,   31,  59,  90,  120, 151,
                                                                   181, 212, 243, 273, 304, 334};

// Widths of the texts.
inline constexpr std::size_t date_width = 11;
inline constexpr std::size_t time_width = 8;
inline constexpr std::size_t stamp_width = 26;  // "at " + time + " on " + date
inline constexpr std::size_t elapsed_width = 80;

// The leading text with which the end of run reports the total elapsed time;
// with the other texts blank it also writes the seconds into the report file.
inline constexpr std::string_view total_elapsed_text = " Total elapsed time is:";

// The elapsed-time text for a number of seconds: days, hours, minutes and
// seconds, each only when not zero, or "less than one second." below one.
std::string elapsed_text(std::int64_t seconds);

// Prints the total elapsed time since the start of the run (the start moment
// in krbas1_variables): krrelaps with total_elapsed_text and blank other
// texts. Called by the end of run.
void report_total_elapsed_time(termination::status_ref errmes);

// A seed of n 4-byte integers drawn from the program's own generator
// (nd_random_number): for n = 1 the low half of one draw; otherwise one draw
// per pair of positions, its low half first, and for an odd n the low half of
// one more draw in the last position.
std::vector<std::int32_t> seed_from_draws(std::int32_t n);

}  // namespace clocks

// Processor time used so far, in seconds. Pushes nothing on the call stack;
// sets pgknowscputimes.
void krcpu(float& time);
// The same reading (taken in single precision) widened to double precision.
void krcpud(double& time, termination::status_ref errmes);
// Wall-clock seconds (milliseconds as the fraction) since 00:00 on 1 January
// 2000, local time.
double krwalltime();

// The date text "dd-MMM-yyyy", blank-padded or cut to the caller's length.
void krdate(krrun::field_ref text, termination::status_ref errmes);
// The time text "hh:mm:ss", blank-padded or cut.
void krtime(krrun::field_ref text, termination::status_ref errmes);
// The time stamp "at hh:mm:ss on dd-MMM-yyyy" into a text of at least 40
// characters, blank-padded. A shorter text stops with "E-TMDATE too short" (26
// characters or fewer) or "E-LEN(TMDATE) problem" (internal errors, tag
// "KRTDC"); a context that takes internal errors gives the stop back, and krtdc
// returns with tmdate unchanged and the text in errmes.
void krtdc(krrun::field_ref tmdate, termination::status_ref errmes);
// The month abbreviation (3 characters) of the month digits "01" to "12"; other
// digits give "???" and stop the run with "E-Unexpected MM" (internal error,
// tag "KRMNTH"; not when errmes already holds an error or the program is
// stopping); a context that takes internal errors gives it back, and krmnth
// returns with the text in errmes.
void krmnth(std::string_view mm, krrun::field_ref month, termination::status_ref errmes);
// The moment of now: year, day number of the year, seconds since midnight; -1
// each when they cannot be found. A date whose month is none of month_names
// stops with "E-Unexpected Month: " followed by the three letters (internal
// error, tag "KRIELAPS"); it ends the run.
void krielaps(std::int32_t& year, std::int32_t& dayno, std::int32_t& secondsno,
              termination::status_ref errmes);
// Prints texts 1 to 4 and the time elapsed since the start moment.
void krrelaps(std::string_view text1, std::string_view text2, std::string_view text3,
              std::string_view text4, std::int32_t startyear, std::int32_t startdayno,
              std::int32_t startsecondsno, termination::status_ref errmes);
// krrelaps that also returns the elapsed-time text (blank-padded) and its length.
void krrelaps2(std::string_view text1, std::string_view text2, std::string_view text3,
               std::string_view text4, std::int32_t startyear, std::int32_t startdayno,
               std::int32_t startsecondsno, krrun::field_ref elapsed, std::int32_t& lenelapsed,
               termination::status_ref errmes);
// Seeds the run time's random generator from the program's own generator when
// the switch is on, and in every case keeps its present seed in
// qbqgcom1::vars().origseedvalues. No memory for the new seed stops with
// "E-Failed to allocate PutSeed" (allocation failure, tag "KRSRND"), and none
// for the kept copy as an allocation failure with errmes as it stands (the
// stop's class report names the memory); the stop ends the run.
void krsrnd(bool setseed, termination::status_ref errmes);
