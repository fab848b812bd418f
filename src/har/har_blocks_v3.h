// Version-3 numeric data blocks: the readers and writers of every pair of
// memory type and file type, and the block skipper.
//
// A data block is one or more records (each an int4 length L, L payload bytes
// and L again). Payload of a full record:
//   0  8 blanks | 8 int8 records remaining (this one included, the last 1)
//   16 int8 n   | 24 int8 first index | 32 n values of the file type
// and of a sparse record (only the non-zero elements):
//   the same 32 bytes, then n int8 positions (1-based ordinals among the
//   elements of the walked region, ascending), then the n values.
// A block always has at least one record; an empty region (full) or one
// without a non-zero element (sparse) is one record with n = 0 (L = 32).
// Writers put at most 7996 values (full) or 3996 entries (sparse) in one
// record; readers accept records of up to 10000 values or 5000 entries.
//
// The module of two letters holds the writer of memory type (first letter)
// to file type (second letter) and the reader of file type (first letter) to
// memory type (second letter). Memory arrays are the data container's 1-D
// views; positions come from the container's indexer, which every routine
// leaves restarted (a reader of an empty array leaves it as it was).
//
// Damaged blocks (a cut record, a length that disagrees with its count, a
// count beyond the reader's buffer, a sparse position outside the region)
// end in the record check's two-line report and a fatal stop.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "har/har_indexer.h"
#include "har/har_records.h"
#include "har/har_view.h"

namespace har_blocks {

// Fields of a version-3 data record (numeric or character) that every reader
// uses.
struct v3_record_head {
  std::int64_t nrec = 0;   // records remaining, this one included
  std::int64_t n = 0;      // values or entries in the record
  std::int64_t first = 0;  // first index
};

// Reads the next record of a version-3 block at the unit's position and
// checks its framing and blank lead-in (8 bytes) under routine and place, its
// count n (0 to capacity) and, for a numeric record (width > 0), that its
// length is 32 + n * (width + 8 when sparse). Returns false when a failure
// was reported and the stop returned (the record must then not be used).
bool read_v3_record(std::int32_t unit, har_records::record& rec, v3_record_head& head, std::string_view routine,
                    std::int32_t place, std::int64_t capacity, std::int64_t width, bool sparse);

// Reads the positions of a sparse record (after its 32 fixed bytes) into pos
// and checks each lies in 1 to nelem. Returns false when a failure was
// reported and the stop returned.
bool read_v3_positions(const har_records::record& rec, std::int64_t n, std::int64_t nelem,
                       std::vector<std::int64_t>& pos, std::string_view routine, std::int32_t place);

// Reads the records of a block from the unit's position up to and including
// the one whose records-remaining field is 1, checking each, so that the unit
// ends up just after the block. Used by readers whose target has no element.
void consume_block_v3(std::int32_t unit, std::string_view routine, std::int32_t place);

}  // namespace har_blocks

namespace har_data_read {

// Moves the unit past one version-3 data block without reading its values.
void skip_data_block_v3(std::int32_t unit);

}  // namespace har_data_read

// The readers: read_header_<file type>_<memory type>(unit, array, index,
// issparse) reads one block from the unit's current position into the
// positions the indexer walks, converting each value.
// The writers: write_header_<memory type>_<file type>(unitnr, array, index,
// nnon_zero, issparse) writes one block of the region the indexer walks.
// nnon_zero is the container's count of non-zero elements (used by the sparse
// form).

namespace har_data_write_r_r {
void read_header_r_r(std::int32_t unit, har_arrays::view1d<float> array, indexing_types::indexer* index,
                     bool issparse);
void write_header_r_r(std::int32_t unitnr, har_arrays::view1d<const float> array, indexing_types::indexer* index,
                      std::int64_t nnon_zero, bool issparse);
}  // namespace har_data_write_r_r

namespace har_data_write_r_d {
void read_header_r_d(std::int32_t unit, har_arrays::view1d<double> array, indexing_types::indexer* index,
                     bool issparse);
void write_header_r_d(std::int32_t unitnr, har_arrays::view1d<const float> array, indexing_types::indexer* index,
                      std::int64_t nnon_zero, bool issparse);
}  // namespace har_data_write_r_d

namespace har_data_write_r_i {
void read_header_r_i(std::int32_t unit, har_arrays::view1d<std::int32_t> array, indexing_types::indexer* index,
                     bool issparse);
void write_header_r_i(std::int32_t unitnr, har_arrays::view1d<const float> array, indexing_types::indexer* index,
                      std::int64_t nnon_zero, bool issparse);
}  // namespace har_data_write_r_i

namespace har_data_write_d_r {
void read_header_d_r(std::int32_t unit, har_arrays::view1d<float> array, indexing_types::indexer* index,
                     bool issparse);
void write_header_d_r(std::int32_t unitnr, har_arrays::view1d<const double> array, indexing_types::indexer* index,
                      std::int64_t nnon_zero, bool issparse);
}  // namespace har_data_write_d_r

namespace har_data_write_d_d {
void read_header_d_d(std::int32_t unit, har_arrays::view1d<double> array, indexing_types::indexer* index,
                     bool issparse);
void write_header_d_d(std::int32_t unitnr, har_arrays::view1d<const double> array, indexing_types::indexer* index,
                      std::int64_t nnon_zero, bool issparse);
}  // namespace har_data_write_d_d

namespace har_data_write_d_i {
void read_header_d_i(std::int32_t unit, har_arrays::view1d<std::int32_t> array, indexing_types::indexer* index,
                     bool issparse);
void write_header_d_i(std::int32_t unitnr, har_arrays::view1d<const double> array, indexing_types::indexer* index,
                      std::int64_t nnon_zero, bool issparse);
}  // namespace har_data_write_d_i

namespace har_data_write_i_r {
void read_header_i_r(std::int32_t unit, har_arrays::view1d<float> array, indexing_types::indexer* index,
                     bool issparse);
void write_header_i_r(std::int32_t unitnr, har_arrays::view1d<const std::int32_t> array,
                      indexing_types::indexer* index, std::int64_t nnon_zero, bool issparse);
}  // namespace har_data_write_i_r

namespace har_data_write_i_d {
void read_header_i_d(std::int32_t unit, har_arrays::view1d<double> array, indexing_types::indexer* index,
                     bool issparse);
void write_header_i_d(std::int32_t unitnr, har_arrays::view1d<const std::int32_t> array,
                      indexing_types::indexer* index, std::int64_t nnon_zero, bool issparse);
}  // namespace har_data_write_i_d

namespace har_data_write_i_i {
void read_header_i_i(std::int32_t unit, har_arrays::view1d<std::int32_t> array, indexing_types::indexer* index,
                     bool issparse);
void write_header_i_i(std::int32_t unitnr, har_arrays::view1d<const std::int32_t> array,
                      indexing_types::indexer* index, std::int64_t nnon_zero, bool issparse);
}  // namespace har_data_write_i_i

namespace har_data_write_l_l {
void read_header_l_l(std::int32_t unit, har_arrays::view1d<har_arrays::logical4> array,
                     indexing_types::indexer* index, bool issparse);
void write_header_l_l(std::int32_t unitnr, har_arrays::view1d<const har_arrays::logical4> array,
                      indexing_types::indexer* index, std::int64_t nnon_zero, bool issparse);
}  // namespace har_data_write_l_l

namespace har_data_write_q_q {
void read_header_q_q(std::int32_t unit, har_arrays::view1d<std::int64_t> array, indexing_types::indexer* index,
                     bool issparse);
void write_header_q_q(std::int32_t unitnr, har_arrays::view1d<const std::int64_t> array,
                      indexing_types::indexer* index, std::int64_t nnon_zero, bool issparse);
}  // namespace har_data_write_q_q
