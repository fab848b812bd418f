// Module array_utils: a coefficient's values of any rank seen as one flat
// sequence, without copying.
//
// The values of a coefficient are reached through pointer records that hold
// one array view per rank: prvalues1 .. prvalues15 (4-byte reals),
// pdvalues1 .. pdvalues15 (8-byte reals) and pivalues1 .. pivalues15
// (4-byte integers). flatten_ptr_array gives 1-based, stride-1 views onto
// member `pointerdim` of all three records; writing through a view changes
// the coefficient. Members must be contiguous in column-major order and
// offer data() and size() (the number of elements).
#pragma once

#include <cstdint>
#include <string_view>

#include "base/termination.h"
#include "textnum/array_view.h"

namespace array_utils {

// Ranks that can be flattened.
inline constexpr std::int32_t min_rank = 1;
inline constexpr std::int32_t max_rank = 14;

// Tag of the stop for a rank outside 1 to 14.
inline constexpr std::string_view flatten_tag = "flatten_ptr_array";

namespace detail {

template <typename T, typename M>
arrays::array_view<T, 1> flat(const M& member) {
  // The element count is carried as a 4-byte integer.
  const auto n = static_cast<std::int32_t>(member.size());
  return arrays::array_view<T, 1>(member.data(), {static_cast<std::int64_t>(n)});
}

// The view onto the k-th of the listed members (k from 1).
template <typename T, typename Rec, typename... Members>
arrays::array_view<T, 1> member_view(const Rec& rec, std::int32_t k, Members... members) {
  arrays::array_view<T, 1> out;
  std::int32_t i = 0;
  ((++i == k ? (out = flat<T>(rec.*members), true) : false) || ...);
  return out;
}

}  // namespace detail

template <typename RRec, typename DRec, typename IRec>
void flatten_ptr_array(const RRec& cvrp, const DRec& cvdp, const IRec& cvip, arrays::array_view<float, 1>& r_ptr,
                       arrays::array_view<double, 1>& d_ptr, arrays::array_view<std::int32_t, 1>& i_ptr,
                       std::int32_t pointerdim) {
  if (pointerdim < min_rank || pointerdim > max_rank) {
    termination::error_stop(flatten_tag, "Pointer Dim to large for Cflatten", termination::prog_err_id);
    return;  // the views stay as they were
  }
  r_ptr = detail::member_view<float>(
      cvrp, pointerdim, &RRec::prvalues1, &RRec::prvalues2, &RRec::prvalues3, &RRec::prvalues4,
      &RRec::prvalues5, &RRec::prvalues6, &RRec::prvalues7, &RRec::prvalues8, &RRec::prvalues9,
      &RRec::prvalues10, &RRec::prvalues11, &RRec::prvalues12, &RRec::prvalues13, &RRec::prvalues14);
  d_ptr = detail::member_view<double>(
      cvdp, pointerdim, &DRec::pdvalues1, &DRec::pdvalues2, &DRec::pdvalues3, &DRec::pdvalues4,
      &DRec::pdvalues5, &DRec::pdvalues6, &DRec::pdvalues7, &DRec::pdvalues8, &DRec::pdvalues9,
      &DRec::pdvalues10, &DRec::pdvalues11, &DRec::pdvalues12, &DRec::pdvalues13, &DRec::pdvalues14);
  i_ptr = detail::member_view<std::int32_t>(
      cvip, pointerdim, &IRec::pivalues1, &IRec::pivalues2, &IRec::pivalues3, &IRec::pivalues4,
      &IRec::pivalues5, &IRec::pivalues6, &IRec::pivalues7, &IRec::pivalues8, &IRec::pivalues9,
      &IRec::pivalues10, &IRec::pivalues11, &IRec::pivalues12, &IRec::pivalues13, &IRec::pivalues14);
}

}  // namespace array_utils
