// Version-1 data records: the data that follow the descriptor of a version-1
// header.
//
// RL and RE headers (an array of up to seven dimensions, 4-byte reals on
// file), FULL storage (payload offsets; every payload begins with 4 blanks):
//   dimensions record  L = 40       remaining (2S+1), 7, seven int4 sizes
//   per slice:  bounds L = 64       remaining, seven int4 start/end pairs
//               values L = 8 + 4n   remaining, n values (the slice's box)
// SPSE storage:
//   head record        L = 96       N, 4, 4, 80 blanks
//   entries records    L = 16 + 8n  remaining, N, n, n int4 positions, n values
// 1C headers (strings of one length l):  L = 16 + n*l   remaining, total, n, strings
// 2I and 2R headers (two dimensions):    L = 32 + 4n    remaining, sizes,
//                                        row range, column range, n values
// "remaining" counts the records of the header's data still to come, this one
// included. Counts on file are 4 bytes: arrays of 2^31 or more values cannot
// be written in version 1 and are refused.
//
// Every record write and read is checked (read_write_error_handler); sizes and
// counts read from a file are checked before they size or address anything,
// so a damaged header ends in the two-line report and a fatal stop. Every
// routine that walks an indexer leaves it restarted, except that a reader of
// an empty array leaves it as it was.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "base/m_str.h"
#include "har/har_indexer.h"
#include "har/har_objects.h"
#include "har/har_view.h"

namespace har_data_write_methods {

// Cuts a dense array of acdim dimensions of the given sizes into boxes of at
// most maxwrt values: the leading dimensions whole, one dimension cut into
// runs, every later one a single index. nrec receives the number of slices,
// nwrites their value counts and st_end_pos their ranges (14 rows per slice,
// column-major: start and end of dimension k in rows 2k-1 and 2k; rows
// beyond acdim hold 1). Both vectors are replaced.
void compute_appropriate_slice(std::int32_t acdim, std::span<const std::int64_t> numtousearray, std::int64_t maxwrt,
                               std::vector<std::int32_t>& st_end_pos, std::vector<std::int32_t>& nwrites,
                               std::int32_t& nrec);

}  // namespace har_data_write_methods

// RL / RE writers (memory type first, file type 4-byte real) and readers
// (file type first, memory type second). nnon_zero: the container's count of
// non-zero elements; issparse: SPSE storage.
namespace har_data_write_r_r {
void write_header_r_r_v1(std::int32_t unitnr, har_arrays::view1d<const float> array, indexing_types::indexer* index,
                         std::int64_t nnon_zero, bool issparse);
void read_header_r_r_v1(std::int32_t unitnr, har_arrays::view1d<float> array, indexing_types::indexer* index,
                        bool issparse);
}  // namespace har_data_write_r_r

namespace har_data_write_i_r {
void write_header_i_r_v1(std::int32_t unitnr, har_arrays::view1d<const std::int32_t> array,
                         indexing_types::indexer* index, std::int64_t nnon_zero, bool issparse);
}  // namespace har_data_write_i_r

namespace har_data_write_d_r {
void write_header_d_r_v1(std::int32_t unitnr, har_arrays::view1d<const double> array,
                         indexing_types::indexer* index, std::int64_t nnon_zero, bool issparse);
}  // namespace har_data_write_d_r

namespace har_data_write_r_d {
void read_header_r_d_v1(std::int32_t unitnr, har_arrays::view1d<double> array, indexing_types::indexer* index,
                        bool issparse);
}  // namespace har_data_write_r_d

// Reading FULL records into integers rounds halves away from zero; reading
// SPSE records into integers truncates toward zero.
namespace har_data_write_r_i {
void read_header_r_i_v1(std::int32_t unitnr, har_arrays::view1d<std::int32_t> array,
                        indexing_types::indexer* index, bool issparse);
}  // namespace har_data_write_r_i

namespace putheaders_v1 {

// Record limits: characters of a 1C record, values of a 2I / 2R record (each
// less the record's own 4).
inline constexpr std::int32_t crecl = 30000;
inline constexpr std::int32_t irecl = 4000;
inline constexpr std::int32_t rrecl = 4000;

// 1C from the container's characters (indexer: string length, then strings).
void write_header_1c(std::int32_t unitnr, header_info_types::header_info* hinfo);
// 1C from the container's string objects, each cut or padded to len_out.
void write_header_1c_s(std::int32_t unitnr, header_info_types::header_info* hinfo, std::int32_t len_out);
// 1C of count names lying side by side from chars, stride characters each,
// each without its trailing blanks cut or padded to len_out (as
// write_header_1c_s writes the string objects of the trimmed names).
void write_header_1c_names(std::int32_t unitnr, const char* chars, std::size_t stride, std::int64_t count,
                           std::int32_t len_out);
// 2I / 2R from the container's integers / reals; the sizes are the first two
// on-file dimensions (1 where missing). max_rec_len is raised to the longest
// record written (2R first sets it to 0).
void write_header_2i(std::int32_t unitnr, header_info_types::header_info* hinfo, std::int64_t& max_rec_len);
void write_header_2r(std::int32_t unitnr, header_info_types::header_info* hinfo, std::int64_t& max_rec_len);

// 1C into characters (indexer: string length, then strings) or into string
// objects (strings of ch_len characters on file, trailing blanks removed).
// For characters, onfile_clen is the stored string length when known (else the
// walk's string length is taken as stored): each memory string receives the
// first characters of its stored string, as many as the walk's string length
// and the stored length both allow; the rest of the memory string is left as it
// was. max_rec_len is raised to the longest record read.
void read_header_1c(std::int32_t unitnr, har_arrays::view1d<char> cvec, indexing_types::indexer* index,
                    std::int64_t& max_rec_len, std::int64_t onfile_clen = -1);
void read_header_1c_s(std::int32_t unitnr, har_arrays::view1d<m_str::str> svec, indexing_types::indexer* index,
                      std::int32_t ch_len, std::int64_t& max_rec_len);
// 2I / 2R into integers, reals or (widened) 8-byte reals; max_rec_len (the
// header's longest record) bounds the values of one record.
void read_header_2i(std::int32_t unitnr, har_arrays::view1d<std::int32_t> array, indexing_types::indexer* index,
                    std::int64_t max_rec_len);
void read_header_2r(std::int32_t unitnr, har_arrays::view1d<float> array, indexing_types::indexer* index,
                    std::int64_t max_rec_len);
void read_header_2r_d(std::int32_t unitnr, har_arrays::view1d<double> array, indexing_types::indexer* index,
                      std::int64_t max_rec_len);

}  // namespace putheaders_v1
