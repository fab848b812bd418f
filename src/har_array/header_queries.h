// Header queries and size and type checks.
//
// What a header of an indexed Header Array file holds (data type, stored
// dimensions and sizes, number of items, string length), answered from the
// file's header index without reading its data; checks of the sizes and the
// data type a caller expects against those found on a file; and the pick of
// one value out of an array held as a flat column-major vector.
//
// Data type letters: "r" 4-byte real, "d" 8-byte real, "i" 4-byte integer,
// "c" character; in messages "real", "double precision", "integer",
// "character". Sizes come 15 per header, a size beyond the stored dimensions
// being 1. The number of items is the product of the stored sizes (1 without
// dimensions); for a character header it is the number of strings.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "base/termination.h"
#include "har/har_setinfo.h"

// The header's data type letter (founddatatp1), number of stored dimensions
// (numdim), 15 sizes (dimsz, 1 beyond numdim), number of items (totalhere),
// basic record and stored string length. The unit must hold an indexed
// Header Array file; a header it does not hold stops the run in the file
// layer ("Header <name> not on file", class user_err_id). findheaderfirst and
// backspaceatend have no effect. With knowtp the type is checked against
// exdatatp1 with krcdt2 (not exact: "r" and "d" pass for each other); a
// mismatch stops the run with "E-Unexpected data type" (class user_err_id).
void hahmdv3(std::int32_t thisunit, std::string_view header, bool findheaderfirst, bool backspaceatend,
             bool knowtp, char exdatatp1, char& founddatatp1, std::int32_t& numdim,
             std::array<std::int64_t, 15>& dimsz, std::int64_t& totalhere,
             krbas1_procedures::tphabasicinfo& thishabasicinfo, std::int32_t& lenstrings,
             termination::status_ref errmes);

// hahmdv3 with 4-byte sizes and total; a double-precision header is reported
// with the letter "r". Sizes or a total above 2147483647 are cut to 2147483647.
// Besides hahmdv3's stops, a total that is negative or larger than the file's
// size in bytes is reported and stops the run with
// "E-Header claims more entries than its file holds" (user error, tag
// "HAHMD7"); a context that takes the class gives it back, and hahmd7 returns
// with the outputs as found.
void hahmd7(std::int32_t thisunit, std::string_view header, bool findheaderfirst, bool backspaceatend,
            bool knowtp, char exdatatp1, char& founddatatp1, std::int32_t& numdim,
            std::array<std::int32_t, 15>& dimsz, std::int32_t& totalhere, termination::status_ref errmes);

// The number of items of the header (no type check). The two give the same.
void hahmd0(std::int32_t thisunit, std::string_view thisheader, std::int32_t& ndata,
            termination::status_ref errmes);
void hahmd1(std::int32_t unit, std::string_view header, std::int32_t& ndata, termination::status_ref errmes);

// Compares the 15 sizes a caller requires (rqsz) with the fldim sizes found
// on a file (flsz, 0 <= fldim <= 15). perfm: they agree dimension by
// dimension (required sizes beyond fldim all 1). szok: they agree once every
// size of 1 is dropped from both lists (a required 3x1x4 agrees with a found
// 3x4). When szok is false two lines are written in output mode "t":
//   "\\n Expecting <what> of size <required> but found"
//   "     <what> of size <found, 1s included> on the file."
// with <what> the dataslicestring without trailing blanks.
void krchmd2(std::span<const std::int32_t, 15> rqsz, std::int32_t fldim, std::span<const std::int32_t, 15> flsz,
             std::string_view dataslicestring, bool& szok, bool& perfm, termination::status_ref errmes);
// The same with 8-byte sizes; first sets flsz(fldim + 1 .. 15) to 1 in the
// caller's array.
void krchmd2i8(std::span<const std::int64_t, 15> rqsz, std::int32_t fldim, std::span<std::int64_t, 15> flsz,
               std::string_view dataslicestring, bool& szok, bool& perfm, termination::status_ref errmes);
// krchmd2 and krchmd2i8 with the words "data".
void krchmd(std::span<const std::int32_t, 15> rqsz, std::int32_t fldim, std::span<const std::int32_t, 15> flsz,
            bool& szok, bool& perfm, termination::status_ref errmes);
void krchmdi8(std::span<const std::int64_t, 15> rqsz, std::int32_t fldim, std::span<std::int64_t, 15> flsz,
              bool& szok, bool& perfm, termination::status_ref errmes);

// Compares the expected type letter extp with the letter found newtp. dtok is
// true when they are equal or, unless needexact, both are "r" or "d". A
// mismatch writes in output mode "t"
//   " \\nExpected <word of extp> data but found <word of newtp> data on the file."
// An extp other than r, i, c, d stops the run ("E-Unexpected EXTP: <letter>",
// class prog_err_id, tag "KRCDT2"), as does, when the letters differ, such a
// newtp ("E-Unexpected NEWTP: <letter>"); the status text is put into errmes
// first. A context that takes the class gives the stop back, and krcdt2 returns
// without the mismatch line (dtok unchanged after a bad extp, false after a bad
// newtp).
void krcdt2(bool needexact, char extp, char newtp, bool& dtok, termination::status_ref errmes);
// The exact comparison, for expected letters r, i and c only (another stops
// the run with "E-Unexpected EXTP: <letter>", class prog_err_id).
void krcdt(char extp, char newtp, bool& dtok, termination::status_ref errmes);

// One element of an array of sizearrays (<= 15) dimensions dimarray held as a
// flat column-major vector: the element at argposarray (element numbers from
// 1), position formed in 4-byte arithmetic. Exactly one of the use flags
// chooses the vector (4-byte real, 8-byte real, 4-byte integer) with its
// declared size; the element goes into the matching output, the other two
// outputs are 0. Refusals put the status into errmes and stop the run (class
// prog_err_id): "E-SizeArrays problem" (more than 15 dimensions), "E-Problem with
// logicals" (not exactly one flag; the line "NHERE=<count>" is written
// first), "E-ArrPosition error" (position outside the vector).
void get1vria(bool usesinglearray, std::int32_t sizesinglearray, std::span<const float> singlearray,
              bool usedoublearray, std::int32_t sizedoublearray, std::span<const double> doublearray,
              bool useintarray, std::int32_t sizeintarray, std::span<const std::int32_t> intarray,
              std::int32_t sizearrays, std::span<const std::int32_t> dimarray,
              std::span<const std::int32_t> argposarray, float& singlevalue, double& doublevalue,
              std::int32_t& intvalue, termination::status_ref errmes);
// The same given the 1-based position arrposition in the vector, with 8-byte
// declared sizes; sizearrays and dimarray have no effect. A position beyond the
// span given is refused like one beyond the declared size. Tag "GET1VRIAP"; its
// stops, as for get1vria: "E-Problem with logicals" and "E-ArrPosition error".
// The stop ends the run.
void get1vriap(bool usesinglearray, std::int64_t sizesinglearray, std::span<const float> singlearray,
               bool usedoublearray, std::int64_t sizedoublearray, std::span<const double> doublearray,
               bool useintarray, std::int64_t sizeintarray, std::span<const std::int32_t> intarray,
               std::int32_t sizearrays, std::span<const std::int32_t> dimarray, std::int64_t arrposition,
               float& singlevalue, double& doublevalue, std::int32_t& intvalue, termination::status_ref errmes);
