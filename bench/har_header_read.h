// The benchmarks' reader of one header of an open Header Array file: its
// integers or reals, as many as the header holds.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

#include "har_array/header_queries.h"
#include "har_array/partial_access.h"

namespace bench_har {

// Works in two steps: hahmd7 supplies the dimensions and total, which size the vector and fill the
// request handed to getv3hace. A T of float asks for reals, any other T for integers.
template <typename T>
std::vector<T> read_header(std::int32_t unit, const char* header) {
  std::string st(70, ' ');
  char tp = ' ';
  std::int32_t ndim = 0, total = 0;
  std::array<std::int32_t, 15> dims{};
  hahmd7(unit, header, true, false, false, ' ', tp, ndim, dims, total, st);
  // Holds one element even when total is 0; the resize at the end drops it, so the caller then
  // gets an empty vector.
  std::vector<T> v(static_cast<std::size_t>(std::max(total, 1)));
  partial_access::read_request req;
  req.readunit = unit;
  req.header = header;
  // Sets both arrays alike over all 15 places, with 1 past ndim or for a zero size: 3 x 4 becomes
  // 3, 4, 1, 1 and so on.
  for (std::size_t d = 0; d < 15; ++d)
    req.dimarray[d] = req.hmtoreadarray[d] = d < static_cast<std::size_t>(ndim) ? std::max(dims[d], 1) : 1;
  if constexpr (std::is_same_v<T, float>) {
    req.readintosingle = true;
    req.singlearr = v;
  } else {
    req.readintoint = true;
    req.intarr = v;
  }
  std::string lname(70, ' ');
  std::int32_t ndimf = 0;
  krbas1_procedures::tphasetandeltinfo seinfo{};
  krbas1_procedures::tphabasicinfo basic{};
  partial_access::getv3hace(req, partial_access::read_results{lname, ndimf, seinfo, basic}, st);
  v.resize(static_cast<std::size_t>(total));
  return v;
}

}  // namespace bench_har
