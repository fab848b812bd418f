// Arithmetic-problem checks.
//
// Generated code computes in single precision with the floating-point traps
// off, so an overflow, a division by zero or an invalid operation only raises
// a flag. Around every calculation the generated routines call kraprw before
// and kraprw2 after it: a check tests the flags, clears them, counts the
// problem and, by the run's setting "arithmetic problems = fatal|warn ;",
// either stops the run as a user error or issues a warning (printed in full
// for the first 20 problems of the run, silently counted afterwards). The
// integer-overflow flag of the checked integer arithmetic is reported too.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "base/termination.h"
#include "textnum/krdup1.h"

namespace arith_checks {

// Problems printed in full with warnings; later ones are only counted.
inline constexpr std::int32_t max_reported_warnings = 20;

// The arithmetic-problem switches of the run are arithmeticproblemfatal and
// numberarithmeticproblemsfound of krbas1_variables (base/krbas1.h).

}  // namespace arith_checks

// Reads the overflow, division-by-zero and invalid-operation flags. None
// raised: isprob = false, prbdsc unchanged. Otherwise isprob = true and prbdsc
// names the raised flags joined by ", "; with reset the three flags are
// cleared. errmes is not used.
void kraprb(bool reset, bool& isprob, termination::status_ref prbdsc,
            termination::status_ref errmes);

// The core check. report asks for the detailed arithmetic-error report (qgier)
// with axtun, or with updatecsno when whilecompletingupdate; prbln1 and prbln2
// say where the problem occurred. A fatal problem sets foundonehereandfatal
// and, when stopiffindandfatal, stops the run with "E-Arithmetic problem - "
// followed by the description (user error, tag "KRAPW3"; after qgier's report
// when report); a warning sets errmes to "W-Arithmetic problem - " and the
// description. The stop ends the run.
void krapw3(bool report, std::int32_t axtun, bool whilecompletingupdate, std::int32_t updatecsno,
            std::string_view prbln1, std::string_view prbln2, bool stopiffindandfatal,
            bool& foundonehereandfatal, termination::status_ref errmes);

// The check after a calculation of generated code: krapw3 that stops on a
// fatal problem.
void kraprw2(bool report, std::int32_t axtun, bool whilecompletingupdate, std::int32_t updatecsno,
             std::string_view prbln1, std::string_view prbln2, termination::status_ref errmes);

// The check before a calculation (and after calculations of other
// subsystems): no detailed report, stops on a fatal problem.
void kraprw(std::string_view prbln1, std::string_view prbln2, termination::status_ref errmes);

// krapw3 without the detailed report and with the caller's stop switch.
void krapw2(std::string_view prbln1, std::string_view prbln2, bool stopiffindandfatal,
            bool& foundonehereandfatal, termination::status_ref errmes);

// The check of a calculation on one component of a variable: when a flag is
// raised, the component's label (variable and set tables as for krcta2) is
// added to mesln2 and krapw2 reports and clears the problem. aprres, sep and
// addquo are not used: the label always has "," and quoted element names.
// Arguments (in, out or in-out; size; meaning):
//   stopiffindandfatal    in   flag             stop the run at once on a fatal problem
//   vcno                  in   scalar           number of the variable calculated
//   cmpno                 in   scalar           number of its component
//   mesln1                in   text             first line of a report (what was being done)
//   mesln2                in   text             start of the second line; the label follows it
//   mmnvc                 in   scalar           capacity of the variable tables
//   numvc                 in   scalar           number of variables
//   vcnam                 in   numvc names      variable names
//   vcnind                in   array of numvc   number of arguments of each variable
//   dvcstn                in   scalar           entries of vcstn
//   vcstn                 in   array of dvcstn  argument sets, variable after variable
//   mmnst                 in   scalar           capacity of the set tables
//   stelst                in   set letters      "k": the set's element names are known
//   ssz                   in   array of sets    size of each set
//   elad                  in   array of sets    position in stel of each set's first element
//   mmel                  in   scalar           entries of stel
//   stel                  in   mmel names       element names
//   aprres                in   flag             unused here: the label is always built in one form
//   sep                   in   text             unused here: the label always has "," between elements
//   addquo                in   flag             unused here: element names are always quoted
//   foundonehereandfatal  out  flag             a fatal problem was found here
//   errmes                out  status text      blank, "W-..." for a warning, "E-..." for a fatal problem
void krapsc(bool stopiffindandfatal, std::int32_t vcno, std::int32_t cmpno,
            std::string_view mesln1, std::string_view mesln2, std::int32_t mmnvc,
            std::int32_t numvc, const krdup1::name_list& vcnam,
            std::span<const std::int32_t> vcnind, std::int32_t dvcstn,
            std::span<const std::int32_t> vcstn, std::int32_t mmnst,
            const krdup1::name_list& stelst, std::span<const std::int32_t> ssz,
            std::span<const std::int32_t> elad, std::int32_t mmel, const krdup1::name_list& stel,
            bool aprres, std::string_view sep, bool addquo, bool& foundonehereandfatal,
            termination::status_ref errmes);
