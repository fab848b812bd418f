// Version-3 character data blocks: arrays of strings written as a block of
// full or sparse character records, and read back.
//
// Two memory forms:
//   c  fixed-length strings one after another in one run of characters; the
//      indexer's first dimension is the position within a string (its size
//      is the string length L), the following ones step from string to
//      string. Stored length: without trailing blanks.
//   s  an array of string objects (`str`); the indexer walks the elements.
//      Stored length: the object's own length, trailing blanks kept.
//
// Payload of a full record (every string, in file order):
//   0 8 blanks | 8 int8 records remaining | 16 int8 n | 24 int8 first ordinal
//   32 n entries, each an int4 stored length k followed by k characters
// and of a sparse record (only the non-blank strings):
//   the same 32 bytes, n int8 string ordinals (ascending), then the entries.
// A record holds 29996 div (L + 4) strings (full) or 29996 div (L + 12)
// entries (sparse), at least 1; a block has at least one record.
//
// Every routine leaves the indexer restarted. A reader whose target has no
// string passes over the block's records so that a scan stays in step.
// Damaged blocks (a cut record, a length that disagrees with its entries, a
// stored length beyond the file string length, a count beyond the reader's
// buffer, an ordinal outside the array) end in the record check's two-line
// report and a fatal stop.
//
// The copiers of character arrays (copy_header_c_c, copy_header_s_s) are
// declared with the other copiers in har_copy.h.
#pragma once

#include <cstdint>
#include <string>

#include "base/m_str.h"
#include "har/har_indexer.h"
#include "har/har_view.h"

namespace har_data_write_c_c {

// Writes the block of the strings the indexer walks; nnon_zero is the
// container's count of non-blank strings (used by the sparse form).
void write_header_c_c(std::int32_t unit, har_arrays::view1d<const char> array, indexing_types::indexer* index,
                      std::int64_t nnon_zero, bool issparse);

// Reads a block whose strings have file_clen characters on file into the
// strings the indexer walks: each is cut or blank-padded to the memory
// string length.
void read_header_c_c(std::int32_t unit, har_arrays::view1d<char> array, indexing_types::indexer* index,
                     bool issparse, std::int32_t file_clen);

}  // namespace har_data_write_c_c

namespace har_data_write_s_c {

// Writes the block of the string objects the indexer walks; nnon_zero is the
// count of non-empty strings, c_len the longest length (the container's).
void write_header_s_c(std::int32_t unit, har_arrays::view1d<const m_str::str> array,
                      indexing_types::indexer* index, std::int64_t nnon_zero, bool issparse, std::int32_t c_len);

// Writes the block that write_header_s_c writes for the string objects of
// count names without their trailing blanks, the names lying side by side
// from chars, stride characters each (nnon_zero, c_len: the counts of those
// trimmed names), with no objects made.
void write_header_names(std::int32_t unit, const char* chars, std::size_t stride, std::int64_t count,
                        std::int64_t nnon_zero, bool issparse, std::int32_t c_len);

// Reads a block into string objects holding exactly the stored characters.
void read_header_c_s(std::int32_t unit, har_arrays::view1d<m_str::str> array, indexing_types::indexer* index,
                     bool issparse, std::int32_t file_clen);

// The checks of read_header_c_s on a block of n strings (n at least 1, a
// whole array of one run), with every report and stop as it makes them, but
// no string kept: only the first element's text goes to first when given
// (empty when the block gives it none).
void check_header_c_s(std::int32_t unit, std::int64_t n, bool issparse, std::int32_t file_clen, std::string* first);

}  // namespace har_data_write_s_c
