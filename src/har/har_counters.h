// Counters of non-zero elements, one per memory type, in the data-block
// modules of their types (the sparse writers of each type select their
// entries by the same test). Each walks the indexer's region, starting at
// its first element, and leaves the indexer restarted.
#pragma once

#include <cstdint>

#include "base/m_str.h"
#include "har/har_indexer.h"
#include "har/har_view.h"

namespace har_data_write_r_r {
// Elements that differ from zero (a NaN counts, -0.0 does not).
inline bool counts(float v) { return v != 0.0f || v != v; }
void compute_sparsity_r(har_arrays::view1d<const float> array, indexing_types::indexer* index,
                        std::int64_t& count);
}  // namespace har_data_write_r_r

namespace har_data_write_d_d {
inline bool counts(double v) { return v != 0.0 || v != v; }
void compute_sparsity_d(har_arrays::view1d<const double> array, indexing_types::indexer* index,
                        std::int64_t& count);
}  // namespace har_data_write_d_d

namespace har_data_write_i_i {
inline bool counts(std::int32_t v) { return v != 0; }
void compute_sparsity_i(har_arrays::view1d<const std::int32_t> array, indexing_types::indexer* index,
                        std::int64_t& count);
}  // namespace har_data_write_i_i

namespace har_data_write_q_q {
inline bool counts(std::int64_t v) { return v != 0; }
void compute_sparsity_q(har_arrays::view1d<const std::int64_t> array, indexing_types::indexer* index,
                        std::int64_t& count);
}  // namespace har_data_write_q_q

namespace har_data_write_l_l {
// Elements that are true (4-byte value not 0).
inline bool counts(har_arrays::logical4 v) { return v != 0; }
void compute_sparsity_l(har_arrays::view1d<const har_arrays::logical4> array, indexing_types::indexer* index,
                        std::int64_t& count);
}  // namespace har_data_write_l_l

namespace har_data_write_c_c {
// Strings (one flat run of characters; the indexer's first dimension runs
// over the characters of one string) that hold a character other than the
// blank. The fourth argument is not used.
void compute_sparsity_c(har_arrays::view1d<const char> array, indexing_types::indexer* index,
                        std::int64_t& count, std::int32_t unused = 0);
// Of the strings strings of len characters side by side from p, those that
// hold a character other than the blank (as compute_sparsity_c counts them).
std::int64_t non_blank_strings(const char* p, std::int64_t strings, std::int64_t len);
}  // namespace har_data_write_c_c

namespace har_data_write_s_c {
// Strings of length above 0, and the longest length (0 when all are empty).
inline bool counts(const m_str::str& s) { return m_str::ilen(s) > 0; }
void compute_sparsity_s(har_arrays::view1d<const m_str::str> array, indexing_types::indexer* index,
                        std::int64_t& count, std::int32_t& longest);
}  // namespace har_data_write_s_c
