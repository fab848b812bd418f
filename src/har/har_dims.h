// The dimension sizes of one array of a Header Array sub-header: a short list
// of 4-byte sizes that keeps up to inline_room of them in the object itself,
// so that the sizes of a sub-header (in memory and on file) take no heap
// block of their own. The layer accepts arrays of up to 14 dimensions from
// callers; a file may record more, and a longer list moves to the heap.
// Copies are deep; a moved-from list is empty.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <span>
#include <vector>

namespace har_arrays {

class dim_list {
 public:
  static constexpr std::size_t inline_room = 14;

  using value_type = std::int32_t;
  using size_type = std::size_t;
  using iterator = std::int32_t*;
  using const_iterator = const std::int32_t*;

  dim_list() noexcept {}
  dim_list(std::initializer_list<std::int32_t> sizes) { assign(sizes.begin(), sizes.size()); }
  dim_list(std::span<const std::int32_t> sizes) { assign(sizes.data(), sizes.size()); }  // NOLINT(implicit)
  dim_list(const std::vector<std::int32_t>& sizes) { assign(sizes.data(), sizes.size()); }  // NOLINT(implicit)
  template <typename It>
    requires std::forward_iterator<It>
  dim_list(It first, It last) {
    reserve(static_cast<std::size_t>(std::distance(first, last)));
    for (; first != last; ++first) data()[n_++] = static_cast<std::int32_t>(*first);
  }

  dim_list(const dim_list& o) { assign(o.data(), o.n_); }
  dim_list(dim_list&& o) noexcept { take(o); }
  dim_list& operator=(const dim_list& o) {
    if (this != &o) {
      n_ = 0;
      assign(o.data(), o.n_);
    }
    return *this;
  }
  dim_list& operator=(dim_list&& o) noexcept {
    if (this != &o) {
      free_heap();
      take(o);
    }
    return *this;
  }
  ~dim_list() { free_heap(); }

  std::size_t size() const { return n_; }
  bool empty() const { return n_ == 0; }
  std::size_t capacity() const { return cap_; }
  // Whether the sizes lie outside the object.
  bool on_heap() const { return cap_ > inline_room; }

  std::int32_t* data() { return on_heap() ? heap_ : room_; }
  const std::int32_t* data() const { return on_heap() ? heap_ : room_; }
  std::int32_t& operator[](std::size_t i) { return data()[i]; }
  const std::int32_t& operator[](std::size_t i) const { return data()[i]; }
  std::int32_t& front() { return data()[0]; }
  const std::int32_t& front() const { return data()[0]; }
  iterator begin() { return data(); }
  iterator end() { return data() + n_; }
  const_iterator begin() const { return data(); }
  const_iterator end() const { return data() + n_; }

  void clear() { n_ = 0; }
  void push_back(std::int32_t v) {
    if (n_ == cap_) reserve(2 * static_cast<std::size_t>(cap_));
    data()[n_++] = v;
  }
  // Room for at least n sizes (the sizes held are kept).
  void reserve(std::size_t n) {
    if (n <= cap_) return;
    auto* bigger = new std::int32_t[n];
    if (n_ > 0) std::memcpy(bigger, data(), n_ * sizeof(std::int32_t));
    free_heap();
    heap_ = bigger;
    cap_ = static_cast<std::uint32_t>(n);
  }

  operator std::span<const std::int32_t>() const { return {data(), n_}; }  // NOLINT(implicit)
  std::span<const std::int32_t> span() const { return {data(), n_}; }

  friend bool operator==(const dim_list& a, const dim_list& b) { return std::ranges::equal(a.span(), b.span()); }
  friend bool operator==(const dim_list& a, const std::vector<std::int32_t>& b) {
    return std::ranges::equal(a.span(), b);
  }

 private:
  // Replaces the sizes (n_ is 0 or the list is new).
  void assign(const std::int32_t* p, std::size_t n) {
    reserve(n);
    if (n > 0) std::memcpy(data(), p, n * sizeof(std::int32_t));
    n_ = static_cast<std::uint32_t>(n);
  }
  void free_heap() {
    if (on_heap()) delete[] heap_;
    cap_ = inline_room;
  }
  // Takes o's sizes (its heap block, or a copy of its room); o is left empty.
  void take(dim_list& o) {
    if (o.on_heap()) {
      heap_ = o.heap_;
      cap_ = o.cap_;
      o.cap_ = inline_room;
    } else if (o.n_ > 0) {
      std::memcpy(room_, o.room_, o.n_ * sizeof(std::int32_t));
    }
    n_ = o.n_;
    o.n_ = 0;
  }

  std::uint32_t n_ = 0;
  std::uint32_t cap_ = inline_room;
  union {
    std::int32_t room_[inline_room];
    std::int32_t* heap_;
  };
};

}  // namespace har_arrays
