// The older sequential layout: arrays stored as runs of counted-block records.
//
// Every record is framed by a 4-byte length before and after its payload. A
// counted-block record's payload is
//   fill text (n characters; none on work files) | krec | total | nhere | values
// with krec the records still to come (this one included), total the value
// count of the whole array (the same in every record) and nhere the values in
// this record: 32-bit integers, 32-bit reals, or strings of the writer's
// string length w with all w characters. An array of T values with B values
// per record takes ceil(T / B) records, and one record (krec 1, total 0,
// nhere 0) when it is empty.
//
// Writers append at the unit's current position; readers start there and
// leave the unit after the array. Units are unformatted sequential, except for
// xmrcbd, which reads a unit opened for stream access.
//
// Character arrays are held as one run of characters: dimarr strings of
// lenarr characters one after another (element k, from 1, starts at
// (k - 1) * lenarr). Positions and sizes are counted from 1; sums of
// positions are formed in 64 bits. No routine reads or writes outside the
// caller's array: at most dimarr elements, and never more than the span holds.
//
// Internal checks carry codes such as "E 1 110" and stop the run as internal
// program errors; when an error-handling context lets such a stop return, the
// routine stops the run itself as a user error with the same status text.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "base/krrun.h"
#include "base/termination.h"

// ---- Writers with fill: B = mrecl - 4 values (strings: (mrecl - 4) / w) ----
void wr1i1b(std::int32_t unit, std::int32_t dimarr, std::span<const std::int32_t> arr, std::int32_t arrst,
            std::int32_t total, std::int32_t mrecl, std::string_view filpb, termination::status_ref errmes);
void wr1r1b(std::int32_t unit, std::int32_t dimarr, std::span<const float> arr, std::int32_t arrst,
            std::int32_t total, std::int32_t mrecl, std::string_view filpb, termination::status_ref errmes);
void wr1c1b(std::int32_t unit, std::int32_t dimarr, std::string_view arr, std::int32_t lenarr, std::int32_t arrst,
            std::int32_t total, std::int32_t mrecl, std::string_view filpb, termination::status_ref errmes);

// ---- Readers with fill ----
// total receives the array's value count as its first record states it; the
// values land from position arrst on. filpb is the fill expected; tfilpb, of
// the same length, receives the fill read. When the array does not fit,
// r1i1bd, r1r1bd and r1c1bd stop through the size check with the array's name
// dimnam and both sizes, rd1i1b with check "E 3 240"; no value goes beyond
// dimarr.
void r1i1bd(std::int32_t unit, std::int32_t dimarr, std::string_view dimnam, std::span<std::int32_t> arr,
            std::int32_t arrst, std::int32_t& total, std::string_view filpb, krrun::field_ref tfilpb,
            termination::status_ref errmes);
void r1r1bd(std::int32_t unit, std::int32_t dimarr, std::string_view dimnam, std::span<float> arr,
            std::int32_t arrst, std::int32_t& total, std::string_view filpb, krrun::field_ref tfilpb,
            termination::status_ref errmes);
// Each string is read with the length lenarr of the array's elements.
void r1c1bd(std::int32_t unit, std::int32_t dimarr, std::string_view dimnam, std::span<char> arr,
            std::int32_t lenarr, std::int32_t arrst, std::int32_t& total, std::string_view filpb,
            krrun::field_ref tfilpb, termination::status_ref errmes);
void rd1i1b(std::int32_t unit, std::int32_t dimarr, std::span<std::int32_t> arr, std::int32_t arrst,
            std::int32_t& total, std::string_view filpb, krrun::field_ref tfilpb, termination::status_ref errmes);

// The strings of lentor characters of a counted-block array with fill, read
// from a unit opened for stream access (it reads the record lengths itself).
// Each string goes into the first lentor characters of an element; the rest of
// the element keeps its contents. Tag "XMRCBD". Its stops, user errors: lentor
// beyond lenarr, after the sizes, "E-ATTEMPT TO READ TOO MANY CHARACTERS"; an
// array too small for the total (incpar's message first)
// "E-Parameter value problem"; damaged records texts that begin
// "Header Corrupted: " with no "E-" ("Array start too small",
// "Wrong size for fill string", "record length do not match [1]",
// "NHERE too small", "NHERE too large", "Non blanks at start",
// "Records missing", "Different number of entries",
// "Not enough data in Header"); and "E--END OF FILE DURING READ" (end of file)
// or "E--READ ERROR" (read error) for a read that fails. A context that takes
// the class gives the stop back, and xmrcbd returns with the strings read so
// far.
void xmrcbd(std::int32_t unit, std::int32_t dimarr, std::string_view dimnam, std::span<char> arr,
            std::int32_t lenarr, std::int32_t arrst, std::int32_t lentor, std::int32_t& total,
            std::string_view filpb, krrun::field_ref tfilpb, termination::status_ref errmes);

// ---- The file-level header XXWT ----
// action "wr": writes XXWT holding thisfilewritetype ("ha": a Header Array
// character header of one string of 2 characters, version 1; "4b": the name
// record "XXWT" and one counted-block record with four blanks of fill), then
// refuses a value other than "ha" and "4b" with "E-Unexpected WriteType:".
// action "rd": thisfilewritetype receives the write type read from the file
// from its start, "4b" when no XXWT is among its first six named records; the
// unit is rewound before and after. XXWT is read in either form.
void krflwt(std::string_view action, std::int32_t thisunit, krrun::field_ref thisfilewritetype,
            termination::status_ref errmes);

// ---- The file-level header XXNB (the fill length of the file's records) ----
// action "wr": writes XXNB, a Header Array integer header of one row and one
// column holding numberofblanks (putiv). action "rd": numberofblanks receives
// the value of XXNB when the unit's header index holds it (getimc), else 4.
// Any other action stops with "E-Unexpected ACTION:" and the action.
void krflnb(std::string_view action, std::int32_t thisunit, std::int32_t& numberofblanks,
            termination::status_ref errmes);

// The core of the counted-block routines, shared by the work-file arrays
// (counted blocks without fill).
namespace counted_blocks {

// Values to write: 4-byte integers, 4-byte reals, or strings of `width`
// characters one after another.
struct source {
  std::span<const std::int32_t> ints{};
  std::span<const float> reals{};
  std::string_view chars{};
  std::int32_t width = 0;
  enum class kind { ints, reals, chars } what = kind::ints;
};

// Where read values go; the same three kinds.
struct target {
  std::span<std::int32_t> ints{};
  std::span<float> reals{};
  std::span<char> chars{};
  std::int32_t width = 0;
  enum class kind { ints, reals, chars } what = kind::ints;
};

// Writes one array (tag: the routine's name in stops). With a fill text the
// counters take 4 value units of mrecl, without one 3.
void write_array(std::string_view tag, std::int32_t unit, std::int32_t dimarr, const source& arr, std::int32_t arrst,
                 std::int32_t total, std::int32_t mrecl, std::optional<std::string_view> filpb,
                 termination::status_ref errmes);

// What the records of a read carry besides the values: with filpb a fill
// text, read into tfilpb; with dimnam the room for the array is checked by
// the size check under that name, otherwise by check "E 3 240".
struct read_extras {
  std::optional<std::string_view> filpb;
  krrun::field_ref* tfilpb = nullptr;
  std::optional<std::string_view> dimnam;
};

// Reads one array, its records as x says.
void read_array(std::string_view tag, std::int32_t unit, std::int32_t dimarr, target& arr, std::int32_t arrst,
                std::int32_t& total, const read_extras& x, termination::status_ref errmes);

}  // namespace counted_blocks
