// A view over contiguous storage with the layout of the program's arrays:
// 1-based, column-major (first index fastest), 64-bit positions.
#pragma once

#include <array>
#include <cassert>
#include <cstddef>
#include <cstdint>

namespace arrays {

// The 0-based index of a 1-based position (element k of an array is [at(k)]).
constexpr std::size_t at(std::int64_t k) { return static_cast<std::size_t>(k - 1); }

template <typename T, std::size_t Rank>
class array_view {
 public:
  array_view() = default;
  array_view(T* data, const std::array<std::int64_t, Rank>& extents) : data_(data), ext_(extents) {}

  std::int64_t extent(std::size_t dim) const { return ext_[dim]; }  // dim from 0
  std::int64_t size() const {
    std::int64_t n = 1;
    for (auto e : ext_) n *= e;
    return n;
  }
  T* data() const { return data_; }

  // 0-based linear position of the 1-based subscripts.
  template <typename... I>
  std::int64_t position(I... idx) const {
    static_assert(sizeof...(I) == Rank, "wrong number of subscripts");
    const std::int64_t s[] = {static_cast<std::int64_t>(idx)...};
    std::int64_t pos = 0, stride = 1;
    for (std::size_t d = 0; d < Rank; ++d) {
      assert(s[d] >= 1 && s[d] <= ext_[d]);
      pos += (s[d] - 1) * stride;
      stride *= ext_[d];
    }
    return pos;
  }

  template <typename... I>
  T& operator()(I... idx) const {
    return data_[position(idx...)];
  }

 private:
  T* data_ = nullptr;
  std::array<std::int64_t, Rank> ext_{};
};

}  // namespace arrays
