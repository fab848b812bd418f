// Number and text conversion: reading integers and reals from texts, reading
// items of number lists and comma-separated integer lists, writing integers
// and reals into texts, placing a text in a field with an ellipsis, testing
// characters for digits and letters, and printing runs of integers as ranges.
//
// Texts are fixed-length and blank-padded; positions are 1-based. A text the
// routine writes (krrun::field_ref, termination::status_ref) keeps its own
// length: results are blank-padded or cut to it. Letters ("l", "c", ...) are
// one-character texts; only their first character counts. Every routine takes
// the status text errmes last; most never write it.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "base/krrun.h"
#include "base/termination.h"

// ---- Readers -----------------------------------------------------------------

// The integer of the first free-format item of char1 (its low 4 bytes). A
// negative value also sets errmes to "E-Character is not a digit" and prints
// the error-return lines for "KRCHTI" (not a stop). A text without an integer
// item stops the run with "E-Bad integer for item 1 in list input" (user error,
// tag "KRCHTI", or "KRCHTI8" for krchti8); a context that takes user errors
// gives it back, and the routine returns with the value unchanged and errmes
// not set.
void krchti(std::string_view char1, std::int32_t& int1, termination::status_ref errmes);
void krchti8(std::string_view char1, std::int64_t& int8, termination::status_ref errmes);

// The single- or double-precision real of the first free-format item; isok
// false when the text holds no value or its first item is not a real.
void krchtr(std::string_view ch, bool& isok, float& value, termination::status_ref errmes);
void krchtdbl(std::string_view ch, bool& isok, double& value, termination::status_ref errmes);

// A non-negative integer written with digits only (leading zeros allowed).
// alldigits false with mess "found <c> which is not a digit" at the first other
// character; okbuttoolarge true with mess
// "largest integer allowed is 2147483647" when the value is too large. int_ is
// -1 unless a value is read. An installation's largest integer that reads as no
// real stops with "E-Error converting MaxInt to real" (internal error, tag
// "KRCTIP2"); a context that takes internal errors gives it back, and krctip2
// returns with int_ -1 and the text in errmes.
void krctip2(std::string_view chstr, bool& alldigits, bool& okbuttoolarge, krrun::field_ref mess,
             std::int32_t& int_, termination::status_ref errmes);
// krctip2 reduced to success (isint) or failure (int_ = -1).
void krctip(std::string_view chstr, bool& isint, std::int32_t& int_, termination::status_ref errmes);
// A non-negative 8-byte integer written with digits only; no range check.
void krcti8p(std::string_view chstr, bool& isinti8, std::int64_t& inti8,
             termination::status_ref errmes);

// One item of a number list: a value, or a repeat count, "*" and a value. The
// value is an integer (needinteger), a single-precision real (needsingle) or a
// double-precision real. On failure mes says what is wrong and errpos where.
void krctmrdi(std::string_view charst, bool needsingle, bool needinteger, bool& isok,
              std::int64_t& number, float& singlevalue, double& doublevalue, std::int32_t& intvalue,
              krrun::field_ref mes, std::int32_t& errpos, termination::status_ref errmes);
// krctmrdi for a single-precision value.
void krctmr(std::string_view charst, bool& isok, std::int64_t& number, float& value,
            krrun::field_ref mes, std::int32_t& errpos, termination::status_ref errmes);

// A comma-separated list of non-negative integers into values(1..maxnumvalues)
// (values[0] is values(1)). doneok only when every item was read. Stops, tag
// "KRPLI" (internal errors): "E-TempString is not long enough" (a list longer
// than 128 characters); "E-MaxNumValues is not large enough" (more items than
// maxnumvalues or than values holds). The stop ends the run.
void krpli(std::string_view inputstring, std::int32_t maxnumvalues, std::int32_t& numvalues,
           std::span<std::int32_t> values, bool& doneok, termination::status_ref errmes);

// An integer that may begin with "-", otherwise digits only.
void krctai(std::string_view text, bool& isint, std::int32_t& int_, termination::status_ref errmes);

// Whether every character up to the last non-blank is a digit (false for a blank text).
void kralldg(std::string_view text, bool& answer, termination::status_ref errmes);

// ---- Writers -----------------------------------------------------------------

// Digits of posint (at least 0), left-justified; length = number of digits. A
// text too short for the digits, or a negative posint, stops the run (internal
// errors, tag "KRPITC"): "E-Character string not long enough in KRPITC" (char_
// then holds the digits cut to its length),
// "E-Negative integer not allowed in KRPITC" (char_ and length unchanged). A
// context that takes internal errors gives the stop back, and krpitc returns.
void krpitc(std::int32_t posint, krrun::field_ref char_, std::int32_t& length,
            termination::status_ref errmes);
// As krpitc for 8 bytes, with usecomma a comma between groups of three digits.
// Its stops (tag "KRPI8TC") are "E-Character string not long enough in KRPI8TC"
// and "E-Negative integer not allowed in KRPI8TC", given back as krpitc's are.
void krpi8tc(std::int64_t posint, bool usecomma, krrun::field_ref char_, std::int32_t& length,
             termination::status_ref errmes);
// Digits with a leading "-" for a negative value.
void kraitc(std::int32_t int_, krrun::field_ref char_, std::int32_t& length,
            termination::status_ref errmes);
// Digits always preceded by "+" or "-".
void kristc(std::int32_t int_, krrun::field_ref char_, std::int32_t& lchar,
            termination::status_ref errmes);

// The value with ndec decimals right-aligned in char_(1:W-1) (W = its length),
// in exponent form when it does not fit; a zero is "0." and ndec zeros followed
// by "*" in position W. An ndec with ndec + 2 not below W stops with
// "E-NDEC too large", a negative one with "E-NDEC too small" (user errors, tag
// "RTOCH "); the stop ends the run.
void rtoch(float real, std::int32_t ndec, krrun::field_ref char_, termination::status_ref errmes);

// Places incs in the field outcs: posch "l", "c" or "r" when it fits; when it
// does not, an ellipsis ".." by posellipsis: "l" keeps the end, "c" both ends,
// "d" the decimals, "r" the start. Stops, tag "KRPTCS2" (internal errors):
// "E-WIDTH too small" (outcs of 2 characters or fewer); "E-Unexpected POSCH" (a
// fitting text with posch none of the three). The stop ends the run.
void krptcs2(std::string_view posch, std::string_view incs, krrun::field_ref outcs,
             std::string_view posellipsis, termination::status_ref errmes);
// krptcs2 with posellipsis "r".
void krptcs(std::string_view posch, std::string_view incs, krrun::field_ref outcs,
            termination::status_ref errmes);

// Adds the range rngst..rngend ("7" or "7-12") to line, whose first actwid
// characters are usable and whose first curend characters are in use. The
// first range of a line follows one blank, later ones ", ". When the range
// does not fit, the line is closed with ",", printed (mode "u", unit lunit)
// and restarted with the range alone. With mustpr the line is then printed
// and emptied (curend 0).
void krlspr(std::int32_t lunit, krrun::field_ref line, std::int32_t actwid, std::int32_t& curend,
            std::int32_t rngst, std::int32_t rngend, bool mustpr, termination::status_ref errmes);

// Gathers a rising sequence of integers (isnew true, value new_) into runs and
// prints them as ranges ("3-5, 9, 11-12") on unit lunit, mode "u"; a call with
// isnew false closes the sequence. line, islast, last, rngst and curend are
// the caller's state between calls.
void krlstc(std::int32_t lunit, std::int32_t llwid, krrun::field_ref line, bool isnew,
            std::int32_t new_, bool& islast, std::int32_t& last, std::int32_t& rngst,
            std::int32_t& curend, termination::status_ref errmes);

// ---- Character tests -----------------------------------------------------------

// True for "0" to "9".
void krisdg(char ch, bool& answer, termination::status_ref errmes);
// True for "a" to "z" and "A" to "Z".
void krislt(char ch, bool& answer, termination::status_ref errmes);
