// The sparse row and column structures of the own pivot ordering: one block
// held by columns (sorted row numbers and values, with a small augment list
// of recent fill-in) and by rows (column numbers), the power-of-two growth
// rule of their arrays, the operations that keep them compact and sorted
// while elimination adds fill-in and removes pivoted lines, the largest
// magnitude of a column, the ordered search, and the conversion from the
// column-compressed form the analysis hands over.
//
// Lists are 1-based in meaning: position p of a list is element p-1 of its
// vector, whose size is the list's capacity.
#pragma once

#include <cstdint>
#include <vector>

#include "lu/list_pool.h"

namespace ma50flo_types {

// The lists' storage, from the ordering's own pool.
using list_ints = std::vector<std::int32_t, list_pool::allocator<std::int32_t>>;
using list_reals = std::vector<float, list_pool::allocator<float>>;

// A sorted list of (row, value) pairs.
struct ind_val {
  std::int32_t ipow = 0;     // capacity = pow2(ipow); -1 once merged away
  std::int32_t vec_len = 0;  // positions in use (may include stale ones)
  list_ints ivec;
  list_reals rvec;
  bool has_arrays() const { return !ivec.empty(); }
  std::int32_t& row(std::int32_t p) { return ivec[static_cast<std::size_t>(p - 1)]; }
  float& val(std::int32_t p) { return rvec[static_cast<std::size_t>(p - 1)]; }
  void release() {
    list_ints().swap(ivec);
    list_reals().swap(rvec);
  }
};

// One column.
struct ivec_p {
  std::int32_t nelement = 0;      // active entries in base and aug together
  std::int32_t nscreened_rows = 0;
  std::int32_t nelement_aug = 0;  // active entries in aug
  std::int32_t vec_len_aug = 0;
  float maxent = 0.0f;
  bool max_known = false;
  ind_val base;
  ind_val aug;
};

// One row.
struct rowvec_p {
  std::int32_t nelement = 0;       // active entries
  float nscreened_rows = 0.0f;     // estimated entries in set-aside columns
  std::int32_t vec_len = 0;
  list_ints ivec;  // column numbers
  std::int32_t& col(std::int32_t p) { return ivec[static_cast<std::size_t>(p - 1)]; }
  void release() { list_ints().swap(ivec); }
};

// The rows and columns already pivoted or set aside (1-based).
struct used_flags {
  std::vector<std::uint8_t> used_row, used_col;
  bool row(std::int32_t r) const { return used_row[static_cast<std::size_t>(r - 1)] != 0; }
  bool col(std::int32_t c) const { return used_col[static_cast<std::size_t>(c - 1)] != 0; }
  void set_row(std::int32_t r) { used_row[static_cast<std::size_t>(r - 1)] = 1; }
  void set_col(std::int32_t c) { used_col[static_cast<std::size_t>(c - 1)] = 1; }
};
used_flags& used();

// pow2(k) = 2^(k-1), k = 1..31.
std::int32_t pow2(std::int32_t k);
// The index into pow2 of the capacity for `len` positions: the smallest power
// of two strictly greater than len (0 positions give capacity 1).
std::int32_t capacity_index(std::int64_t len);

void cv_merge(ind_val& base, ind_val& aug);
void merge_col_val_vec(ivec_p& col);
// Adds the packed entries of fill_in's base list (fill_in.nelement of them) to
// the column's augment list.
void merge_col_val_fill(ivec_p& col, ivec_p& fill_in);
void resize_row_vec(rowvec_p& row, std::int32_t nadd);
void filter_row_col(rowvec_p& row);

}  // namespace ma50flo_types

namespace ma50flo_methods {

float get_maxent(ma50flo_types::ivec_p& col);
// Position of row itarget in list positions istart..iend, or 0 (also when that
// row is used).
std::int32_t find_in_ordered_row(std::int32_t itarget, const ma50flo_types::ind_val& list, std::int32_t istart,
                                 std::int32_t iend);
// Fills both structures (in their initial state, sized m and n) from column-
// compressed form: column j at positions col_starts(j)..col_starts(j+1)-1 of
// row_numbers and values, the last column up to ne (all 1-based).
void convert_hsl(std::vector<ma50flo_types::rowvec_p>& row_col_map, std::vector<ma50flo_types::ivec_p>& col_row_map,
                 std::int32_t m, std::int32_t n, std::int32_t ne, const std::int32_t* row_numbers,
                 const std::int32_t* col_starts, const float* values);

}  // namespace ma50flo_methods
