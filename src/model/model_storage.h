// The storage of the model's values: one value array per coefficient, one
// update array (and its 8-byte twin) per updated coefficient and one value
// array per variable that needs one, each found by its number.
//
// The element type and the extent of every dimension of each array come from
// three shape tables of a storage model (storage_shapes.cpp for trov's); the
// registry turns them into one slot per number, and the routines of
// storage_hooks.h allocate, hand out and free the slots. The numbers 1 to 300
// are served by the first half of each routine, the numbers from 301 by the
// second, so that the tags of the messages name the half that met a number.
#pragma once

#include <span>
#include <string_view>
#include <vector>

namespace model_storage {

enum class element { real, integer };

// The largest rank of a model array.
inline constexpr std::size_t max_rank = 5;
// Numbers up to this one belong to the first half of every routine.
inline constexpr std::int32_t first_half_last = 300;

// One row of a shape table: the element type, the dimensions first one first
// (a set number when positive, a fixed extent -k when negative; a coefficient
// or variable without indices has the single dimension -1) and the numbers
// that have this shape, written as a list such as "8, 24, 37-38".
struct shape_row {
  element type;
  std::vector<std::int32_t> dims;
  std::string_view numbers;
};

// What a model fixes for its storage.
struct storage_model {
  std::int32_t ncs = 0;  // coefficients 1 to ncs
  std::int32_t nvc = 0;  // variables 1 to nvc
  std::span<const shape_row> coefficients;
  std::span<const shape_row> updates;
  std::span<const shape_row> variables;
};

// trov's own storage model.
const storage_model& trov_storage();

// The storage of one number. "Not allocated" is the flag; the values lie
// contiguously, first index fastest.
struct array_slot {
  bool exists = false;  // the number has an array of this kind
  element type = element::real;
  std::vector<std::int32_t> dims;
  bool allocated = false;
  std::vector<std::int64_t> extents;
  std::vector<float> real_values;
  std::vector<std::int32_t> int_values;
  bool twin_allocated = false;  // the 8-byte twin (update arrays, coefficients)
  std::vector<std::int64_t> twin_extents;
  std::vector<double> twin_values;
};

struct storage_state {
  const storage_model* model = nullptr;
  std::vector<array_slot> cs, uc, vc;  // element k - 1 holds number k
};

// The storage, built from the model in use on first access.
storage_state& vars();

// Makes `m` the model whose storage the routines serve; all storage is freed.
void use_model(const storage_model& m);

// The slot of a number, or nullptr when the number is outside the model.
array_slot* coefficient_slot(std::int32_t csno);
array_slot* update_slot(std::int32_t csno);
array_slot* variable_slot(std::int32_t vcno);

// Parses a number list of a shape table ("1-6, 59, 95"); false on a malformed list.
bool parse_numbers(std::string_view list, std::vector<std::int32_t>& out);

// The extents of a slot's dimensions from the current set sizes (entry s of
// ssz for set s, fixed extents as given, sizes below zero counted as zero).
std::vector<std::int64_t> extents_of(const array_slot& slot, std::span<const std::int32_t> ssz);

// Number of elements of the extents, or -1 when the byte count of elements of
// `bytes` bytes does not fit a signed 64-bit integer.
std::int64_t element_count(const std::vector<std::int64_t>& extents, std::int64_t bytes);

}  // namespace model_storage
