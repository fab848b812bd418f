// Module data_container_types: the memory side of one array of a Header
// Array sub-header: which typed array holds the values (a view, owned or
// not), its dimension sizes, the string length of character data, the
// indexer that walks it in file order, and the non-zero count with the
// resulting sparsity.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "base/m_str.h"
#include "har/har_arena.h"
#include "har/har_dims.h"
#include "har/har_indexer.h"
#include "har/har_view.h"

namespace data_container_types {

using har_arrays::dim_list;
using har_arrays::logical4;
using har_arrays::view1d;

struct data_container {
  // Memory type: "r", "d", "i", "q", "l", "c", "s"; "v" set without values;
  // blank when it holds nothing.
  char thisdata = ' ';
  bool should_release = false;  // the container owns its data array
  std::int32_t c_len = 0;  // "c": string length; "s": longest length found by counting
  view1d<float> r_dat;
  view1d<double> d_dat;
  view1d<std::int32_t> i_dat;
  view1d<std::int64_t> q_dat;
  view1d<logical4> l_dat;
  view1d<char> c_dat;  // the strings one after another, c_len characters each
  view1d<m_str::str> str_dat;
  std::optional<dim_list> data_dim;  // for "c" without the string length
  indexing_types::indexer* index = nullptr;  // shared, counted
  std::int64_t nnon_zero = 0;
  float sparsity = 0.0f;
  // Keeps alive the array the container was handed with should_release true.
  std::shared_ptr<void> owned;

  data_container() = default;
  data_container(const data_container&) = delete;
  data_container& operator=(const data_container&) = delete;
};

// The optional arguments of set_data, in their order; a member that is
// absent (nullopt, null) is not given. owner keeps alive the array given
// with should_release true (see make_owned).
struct data_args {
  std::optional<view1d<float>> rdat;
  std::optional<view1d<double>> ddat;
  std::optional<view1d<std::int32_t>> idat;
  std::optional<view1d<std::int64_t>> qdat;
  std::optional<view1d<logical4>> ldat;
  std::optional<view1d<char>> cdat;  // a contiguous run of characters
  std::optional<view1d<m_str::str>> strdat;
  std::optional<bool> should_release;
  std::optional<dim_list> data_dim;
  indexing_types::indexer* index = nullptr;
  std::optional<std::int32_t> c_len;
  std::shared_ptr<void> owner;
};

// A new array of n elements to hand over to a container: its view and the
// owner that keeps it alive (pass both with should_release true).
template <typename T>
struct owned_array {
  view1d<T> view;
  std::shared_ptr<void> owner;
};
// The elements (value-initialised) and their count share one block, in the
// current arena of the file's index when it is a small one (the strings of
// a header's names and labels), else from the general allocator.
template <typename T>
owned_array<T> make_owned(std::int64_t n) {
  const std::size_t count = static_cast<std::size_t>(n < 0 ? 0 : n);
  std::shared_ptr<T[]> v = std::allocate_shared<T[]>(har_arena::allocator<T>(), count);
  return {view1d<T>(count > 0 ? v.get() : nullptr, static_cast<std::int64_t>(count)), std::shared_ptr<void>(std::move(v))};
}

// Attaches one array and its shape (errors stop under the tag "set_header_data").
// Given arguments to take over, the container keeps their dimension sizes and
// owner instead of copies.
void set_data(data_container& in_data, const data_args& args);
void set_data(data_container& in_data, data_args&& args);
// Counts the non-zero elements; sets nnon_zero, sparsity and, for "c" and
// "s", c_len.
void compute_data_sparsity(data_container& in_data);
// Empties the container, freeing what it owns; should_release, c_len,
// nnon_zero and sparsity keep their values.
void data_container_destroy(data_container& dat);
// dataout receives its own copy of datain's data, counted.
void copy_data_if_possible(const data_container& datain, data_container& dataout);

// Views of n strings of length clen as one run of characters and back;
// nothing when clen or cdim is 0.
void char_array_to_pointer(char* cdat, std::int32_t clen, std::int32_t cdim, view1d<char>& c_pointer);
void char_vec_to_chlen_pointer(char* cdat, std::int32_t clen, std::int32_t cdim, view1d<char>& c_pointer);

// Number of elements: the product of data_dim in 64 bits (1 when it has none).
std::int64_t element_count(const data_container& dat);

// The sparsity of n elements of which nnon_zero count (in single
// precision; 0 without elements).
float sparsity_of(std::int64_t nnon_zero, std::int64_t n);
// Whether an array of this sparsity is to be stored sparse: the sparse-output
// option is on and the sparsity exceeds the threshold; and so for the array.
bool stored_sparse(float sparsity);
bool stored_sparse(const data_container& dat);

}  // namespace data_container_types
