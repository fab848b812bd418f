// Work files: arrays that the run writes and reads back itself.
//
// Sequential work files hold arrays as runs of counted-block records without
// a fill text (payload: krec | total | nhere | values); B = mrecl - 3 values
// per record (strings: (mrecl - 3) / w). Callers rewind the unit before the
// first array and then write or read their arrays in a fixed order. The
// arguments and checks are those of the counted-block routines with fill
// (seq_layout.h); a reader whose array is too small stops at check "E 3 240".
//
// Direct-access work files (the Data Work file) hold long vectors of 4-byte
// or 8-byte reals as a block of fixed-length records from record dirst:
//   dirst       int8 krec = data records + 1 | int8 T (vector length)
//   dirst + k   int8 krec = K + 1 - k | int4 numhere | int8 stpos | values
// with 180 values per data record ("mmrdr" - 20), one data record for an
// empty vector, and stpos the 1-based position of the record's first value.
// The file's opener sets a record length of at least 20 bytes plus 180
// values of the chosen width.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "base/termination.h"

// ---- Sequential arrays without fill ----
void wr1i1(std::int32_t unit, std::int32_t dimarr, std::span<const std::int32_t> arr, std::int32_t arrst,
           std::int32_t total, std::int32_t mrecl, termination::status_ref errmes);
void wr1r1(std::int32_t unit, std::int32_t dimarr, std::span<const float> arr, std::int32_t arrst,
           std::int32_t total, std::int32_t mrecl, termination::status_ref errmes);
// arr: dimarr strings of lenarr characters one after another.
void wr1c1(std::int32_t unit, std::int32_t dimarr, std::string_view arr, std::int32_t lenarr, std::int32_t arrst,
           std::int32_t total, std::int32_t mrecl, termination::status_ref errmes);
void rd1i1(std::int32_t unit, std::int32_t dimarr, std::span<std::int32_t> arr, std::int32_t arrst,
           std::int32_t& total, termination::status_ref errmes);
void rd1r1(std::int32_t unit, std::int32_t dimarr, std::span<float> arr, std::int32_t arrst, std::int32_t& total,
           termination::status_ref errmes);
void rd1c1(std::int32_t unit, std::int32_t dimarr, std::span<char> arr, std::int32_t lenarr, std::int32_t arrst,
           std::int32_t& total, termination::status_ref errmes);

// ---- Long vectors on a direct-access file ----
// Writes the first totalsizevectortowrite values of singlevector (when
// writesinglevector) or doublevector (when writedoublevector) as the block
// at record dirst. Exactly one of the two must be chosen
// ("E-Error specifying logicals") and the chosen size must equal the length and
// not exceed the vector ("E-Size error, single case" /
// "E-Size error, double case"); records that do not count down to 1 at the end
// give "E-Expect KREC=1". Failures stop the run as internal errors with the
// text in errmes (tag "WRVDA"); a failed write as a write error with the status
// text errmes holds. The stop ends the run.
void wrvda(std::int32_t outunit, std::int64_t dirst, std::int64_t totalsizevectortowrite, bool writesinglevector,
           std::int64_t totalsizesinglevector, std::span<const float> singlevector, bool writedoublevector,
           std::int64_t totalsizedoublevector, std::span<const double> doublevector,
           termination::status_ref errmes);

// Reads the block at record dirst into the chosen vector. The stored length
// must be the wanted one, the records must count down by one, each record's
// values must start where the previous record's ended (nothing is stored
// outside positions 1 to the wanted length) and the last must count 1. Its
// stops, internal errors under the tag "RDVDA" with the text in errmes: those
// of wrvda's choice and sizes ("E-Error specifying logicals",
// "E-Size error, single case", "E-Size error, double case"),
// "E-Expect TotalNumHere=TotalSizeVectorToRead" (both counts written first),
// "E-Expect KREC to decrease by 1",
// "E-Expect StPos to follow the values before" (both positions written first),
// "E-Too many numbers on the file", "E-Expect KREC=1 at the end",
// "E-Expect NumLeft>=0". A failed read, or a record too short for what it
// claims, stops the run as a read error with the status text errmes holds. The
// stop ends the run.
void rdvda(std::int32_t readunit, std::int64_t dirst, std::int64_t totalsizevectortoread, bool readsinglevector,
           std::int64_t totalsizesinglevector, std::span<float> singlevector, bool readdoublevector,
           std::int64_t totalsizedoublevector, std::span<double> doublevector, termination::status_ref errmes);
