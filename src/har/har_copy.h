// Copying a region of an array held in memory into another array, of the
// same or another element type, instead of writing it to a Header Array file.
//
// The region is given per dimension by a start and a count, or through
// subset maps or subset shifts (as the indexer's process_mapping takes them).
// Source and target are flat 1-based sequences, first dimension fastest.
// Copy styles:
//   "nogaps"  the region lands packed, in walk order, from stposoutarray on;
//   "gaps"    every element keeps its positions in a target of extents
//             dimoutarray, offset by stposoutarray - 1; other target
//             elements are not touched.
// Leading dimensions that the region takes whole are copied as one run per
// step of the walk.
//
// Every member has the same arguments (only the element types differ):
//   acdim, copystyle, nssmap, ssdecn, ssmp, ssmpst, ssios, numtousearray,
//   dimarray, stposarray, array, dimoutarray, sizeoutarray, stposoutarray,
//   outarray
// and converts each value by the rules of the data blocks (to a 4-byte real
// to nearest, to a 4-byte integer halves away from zero through the 4-byte
// real, NaN and out-of-range values giving -2147483648).
//
// Failures stop the run (class prog_err_id): an invalid copy style under the
// member's own tag, the argument checks under "copy_Header_r_r" for every
// member. Regions, maps and shifts that would reach outside either array are
// refused by the same checks before any element is written.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "base/m_str.h"
#include "har/har_view.h"

namespace har_data_write_methods {

// The checks of a copy's arguments, each reporting the first failing
// dimension: mapped dimensions start at 1, the region lies inside the source,
// in the "gaps" layout the target extents hold the region and are not larger
// than the source's where the count exceeds 1, and the target holds what is
// written.
void test_copy_input(std::int32_t acdim, bool copywithgaps, std::span<const std::int32_t> nssmap,
                     std::span<const std::int64_t> stposarray, std::span<const std::int64_t> dimarray,
                     std::span<const std::int64_t> numtousearray, std::span<const std::int64_t> dimoutarray,
                     std::int64_t stposoutarray, std::int64_t sizeoutarray);

// Number of leading dimensions that the region takes whole (count equal to
// the extent, no subset, start 1); 0 when acdim is 0 or below.
std::int32_t determine_mem_cont_dim(std::int32_t acdim, std::span<const std::int64_t> numtousearray,
                                    std::span<const std::int64_t> dimarray, std::span<const std::int32_t> nssmap,
                                    std::span<const std::int64_t> stposarray);

// The checks of the subset arguments of a partial write: mapped dimensions
// start at 1, the region lies inside each dimension.
void test_write_input(std::span<const std::int64_t> stposarray, std::span<const std::int64_t> numtousearray,
                      std::span<const std::int64_t> dimarray, std::span<const std::int32_t> nssmap,
                      std::int32_t acdim);

}  // namespace har_data_write_methods

namespace har_data_write_r_r {
void copy_header_r_r(std::int32_t acdim, std::string_view copystyle, std::span<const std::int32_t> nssmap,
                     std::span<const std::int32_t> ssdecn, std::span<const std::int64_t> ssmp,
                     std::span<const std::int64_t> ssmpst, std::span<const std::int64_t> ssios,
                     std::span<const std::int64_t> numtousearray, std::span<const std::int64_t> dimarray,
                     std::span<const std::int64_t> stposarray, har_arrays::view1d<const float> array,
                     std::span<const std::int64_t> dimoutarray, std::int64_t sizeoutarray,
                     std::int64_t stposoutarray, har_arrays::view1d<float> outarray);
}  // namespace har_data_write_r_r

namespace har_data_write_d_d {
void copy_header_d_d(std::int32_t acdim, std::string_view copystyle, std::span<const std::int32_t> nssmap,
                     std::span<const std::int32_t> ssdecn, std::span<const std::int64_t> ssmp,
                     std::span<const std::int64_t> ssmpst, std::span<const std::int64_t> ssios,
                     std::span<const std::int64_t> numtousearray, std::span<const std::int64_t> dimarray,
                     std::span<const std::int64_t> stposarray, har_arrays::view1d<const double> array,
                     std::span<const std::int64_t> dimoutarray, std::int64_t sizeoutarray,
                     std::int64_t stposoutarray, har_arrays::view1d<double> outarray);
}  // namespace har_data_write_d_d

namespace har_data_write_i_i {
void copy_header_i_i(std::int32_t acdim, std::string_view copystyle, std::span<const std::int32_t> nssmap,
                     std::span<const std::int32_t> ssdecn, std::span<const std::int64_t> ssmp,
                     std::span<const std::int64_t> ssmpst, std::span<const std::int64_t> ssios,
                     std::span<const std::int64_t> numtousearray, std::span<const std::int64_t> dimarray,
                     std::span<const std::int64_t> stposarray, har_arrays::view1d<const std::int32_t> array,
                     std::span<const std::int64_t> dimoutarray, std::int64_t sizeoutarray,
                     std::int64_t stposoutarray, har_arrays::view1d<std::int32_t> outarray);
}  // namespace har_data_write_i_i

namespace har_data_write_r_d {
void copy_header_r_d(std::int32_t acdim, std::string_view copystyle, std::span<const std::int32_t> nssmap,
                     std::span<const std::int32_t> ssdecn, std::span<const std::int64_t> ssmp,
                     std::span<const std::int64_t> ssmpst, std::span<const std::int64_t> ssios,
                     std::span<const std::int64_t> numtousearray, std::span<const std::int64_t> dimarray,
                     std::span<const std::int64_t> stposarray, har_arrays::view1d<const float> array,
                     std::span<const std::int64_t> dimoutarray, std::int64_t sizeoutarray,
                     std::int64_t stposoutarray, har_arrays::view1d<double> outarray);
}  // namespace har_data_write_r_d

namespace har_data_write_i_d {
void copy_header_i_d(std::int32_t acdim, std::string_view copystyle, std::span<const std::int32_t> nssmap,
                     std::span<const std::int32_t> ssdecn, std::span<const std::int64_t> ssmp,
                     std::span<const std::int64_t> ssmpst, std::span<const std::int64_t> ssios,
                     std::span<const std::int64_t> numtousearray, std::span<const std::int64_t> dimarray,
                     std::span<const std::int64_t> stposarray, har_arrays::view1d<const std::int32_t> array,
                     std::span<const std::int64_t> dimoutarray, std::int64_t sizeoutarray,
                     std::int64_t stposoutarray, har_arrays::view1d<double> outarray);
}  // namespace har_data_write_i_d

namespace har_data_write_i_r {
void copy_header_i_r(std::int32_t acdim, std::string_view copystyle, std::span<const std::int32_t> nssmap,
                     std::span<const std::int32_t> ssdecn, std::span<const std::int64_t> ssmp,
                     std::span<const std::int64_t> ssmpst, std::span<const std::int64_t> ssios,
                     std::span<const std::int64_t> numtousearray, std::span<const std::int64_t> dimarray,
                     std::span<const std::int64_t> stposarray, har_arrays::view1d<const std::int32_t> array,
                     std::span<const std::int64_t> dimoutarray, std::int64_t sizeoutarray,
                     std::int64_t stposoutarray, har_arrays::view1d<float> outarray);
}  // namespace har_data_write_i_r

namespace har_data_write_d_r {
void copy_header_d_r(std::int32_t acdim, std::string_view copystyle, std::span<const std::int32_t> nssmap,
                     std::span<const std::int32_t> ssdecn, std::span<const std::int64_t> ssmp,
                     std::span<const std::int64_t> ssmpst, std::span<const std::int64_t> ssios,
                     std::span<const std::int64_t> numtousearray, std::span<const std::int64_t> dimarray,
                     std::span<const std::int64_t> stposarray, har_arrays::view1d<const double> array,
                     std::span<const std::int64_t> dimoutarray, std::int64_t sizeoutarray,
                     std::int64_t stposoutarray, har_arrays::view1d<float> outarray);
}  // namespace har_data_write_d_r

namespace har_data_write_r_i {
void copy_header_r_i(std::int32_t acdim, std::string_view copystyle, std::span<const std::int32_t> nssmap,
                     std::span<const std::int32_t> ssdecn, std::span<const std::int64_t> ssmp,
                     std::span<const std::int64_t> ssmpst, std::span<const std::int64_t> ssios,
                     std::span<const std::int64_t> numtousearray, std::span<const std::int64_t> dimarray,
                     std::span<const std::int64_t> stposarray, har_arrays::view1d<const float> array,
                     std::span<const std::int64_t> dimoutarray, std::int64_t sizeoutarray,
                     std::int64_t stposoutarray, har_arrays::view1d<std::int32_t> outarray);
}  // namespace har_data_write_r_i

namespace har_data_write_d_i {
void copy_header_d_i(std::int32_t acdim, std::string_view copystyle, std::span<const std::int32_t> nssmap,
                     std::span<const std::int32_t> ssdecn, std::span<const std::int64_t> ssmp,
                     std::span<const std::int64_t> ssmpst, std::span<const std::int64_t> ssios,
                     std::span<const std::int64_t> numtousearray, std::span<const std::int64_t> dimarray,
                     std::span<const std::int64_t> stposarray, har_arrays::view1d<const double> array,
                     std::span<const std::int64_t> dimoutarray, std::int64_t sizeoutarray,
                     std::int64_t stposoutarray, har_arrays::view1d<std::int32_t> outarray);
}  // namespace har_data_write_d_i

namespace har_data_write_l_l {
void copy_header_l_l(std::int32_t acdim, std::string_view copystyle, std::span<const std::int32_t> nssmap,
                     std::span<const std::int32_t> ssdecn, std::span<const std::int64_t> ssmp,
                     std::span<const std::int64_t> ssmpst, std::span<const std::int64_t> ssios,
                     std::span<const std::int64_t> numtousearray, std::span<const std::int64_t> dimarray,
                     std::span<const std::int64_t> stposarray, har_arrays::view1d<const har_arrays::logical4> array,
                     std::span<const std::int64_t> dimoutarray, std::int64_t sizeoutarray,
                     std::int64_t stposoutarray, har_arrays::view1d<har_arrays::logical4> outarray);
}  // namespace har_data_write_l_l

namespace har_data_write_q_q {
void copy_header_q_q(std::int32_t acdim, std::string_view copystyle, std::span<const std::int32_t> nssmap,
                     std::span<const std::int32_t> ssdecn, std::span<const std::int64_t> ssmp,
                     std::span<const std::int64_t> ssmpst, std::span<const std::int64_t> ssios,
                     std::span<const std::int64_t> numtousearray, std::span<const std::int64_t> dimarray,
                     std::span<const std::int64_t> stposarray, har_arrays::view1d<const std::int64_t> array,
                     std::span<const std::int64_t> dimoutarray, std::int64_t sizeoutarray,
                     std::int64_t stposoutarray, har_arrays::view1d<std::int64_t> outarray);
}  // namespace har_data_write_q_q

// Character arrays: one character, or one string object, per element.
namespace har_data_write_c_c {
void copy_header_c_c(std::int32_t acdim, std::string_view copystyle, std::span<const std::int32_t> nssmap,
                     std::span<const std::int32_t> ssdecn, std::span<const std::int64_t> ssmp,
                     std::span<const std::int64_t> ssmpst, std::span<const std::int64_t> ssios,
                     std::span<const std::int64_t> numtousearray, std::span<const std::int64_t> dimarray,
                     std::span<const std::int64_t> stposarray, har_arrays::view1d<const char> array,
                     std::span<const std::int64_t> dimoutarray, std::int64_t sizeoutarray,
                     std::int64_t stposoutarray, har_arrays::view1d<char> outarray);
}  // namespace har_data_write_c_c

namespace har_data_write_s_c {
void copy_header_s_s(std::int32_t acdim, std::string_view copystyle, std::span<const std::int32_t> nssmap,
                     std::span<const std::int32_t> ssdecn, std::span<const std::int64_t> ssmp,
                     std::span<const std::int64_t> ssmpst, std::span<const std::int64_t> ssios,
                     std::span<const std::int64_t> numtousearray, std::span<const std::int64_t> dimarray,
                     std::span<const std::int64_t> stposarray, har_arrays::view1d<const m_str::str> array,
                     std::span<const std::int64_t> dimoutarray, std::int64_t sizeoutarray,
                     std::int64_t stposoutarray, har_arrays::view1d<m_str::str> outarray);
}  // namespace har_data_write_s_c
