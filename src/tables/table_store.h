// The allocation protocol shared by every allocator of the model tables.
//
// A table is a group of parallel allocatable arrays indexed by entity number
// (1-based; element 0 of a vector is entity 1). A group's allocator names its
// arrays in a `group` and hands the group, the action text and the sizes to
// `allocate_group`, which carries out the protocol:
//   "p"    first allocation; an array that is already allocated is a failed
//          allocation (class alloc_err_id, status 5014)
//   "d"    enlargement; depending on the group's rules either keeping the
//          entries that exist (and giving the new ones their defaults) or
//          freeing and allocating again without contents
//   "dnc"  free and allocate again without contents (where the group accepts it)
//   "?p"   allocate when absent, re-create when smaller than asked, else keep
//          (where the group accepts it)
//   other  "E-Unexpected ACTION" (class prog_err_id), then as for "p" if the stop
//          returns; groups without the test treat it as "p".
// Freeing an array that is not allocated stops with class dealloc_err_id, status 1.
// Every stop hands the caller's status text to termination::error_stop under
// the allocator's own tag; when the stop returns (an error-handling context is
// active) the protocol goes on with its next step, so a failed array stays
// absent.
//
// Members may be one-dimensional (entity), or have a fixed number of rows
// before and/or columns after the entity index (column-major, first index
// fastest): an enlargement keeps every kept entity's values in their places.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <new>
#include <optional>
#include <span>
#include <stdexcept>
#include <string_view>
#include <utility>
#include <vector>

#include "base/termination.h"

namespace table_store {

// An allocatable array with lower bound 1: absent until allocated.
template <typename T>
using alloc_array = std::optional<std::vector<T>>;

// Status numbers of the failure reports.
inline constexpr std::int32_t alloc_status = 5014;  // no memory, or already allocated
inline constexpr std::int32_t dealloc_status = 1;   // nothing allocated to free
inline constexpr std::string_view unexpected_action = "E-Unexpected ACTION";

enum class action_kind { p, d, dnc, query_p, other };

// The kind of an action text; trailing blanks do not count ("p  " is "p",
// "pq" is other).
action_kind classify(std::string_view action);

// All of an array as a span (empty while it is not allocated).
template <typename T>
std::span<const T> whole(const alloc_array<T>& v) {
  return v ? std::span<const T>(*v) : std::span<const T>();
}
template <typename T>
std::span<T> whole(alloc_array<T>& v) {
  return v ? std::span<T>(*v) : std::span<T>();
}

// Element k (1-based) of an allocated array.
template <typename T>
T& at(alloc_array<T>& a, std::int64_t k) {
  return (*a)[static_cast<std::size_t>(k - 1)];
}
template <typename T>
const T& at(const alloc_array<T>& a, std::int64_t k) {
  return (*a)[static_cast<std::size_t>(k - 1)];
}

// Logical arrays are std::vector<bool>: their elements are proxies.
inline std::vector<bool>::reference at(alloc_array<bool>& a, std::int64_t k) {
  return (*a)[static_cast<std::size_t>(k - 1)];
}
inline bool at(const alloc_array<bool>& a, std::int64_t k) { return (*a)[static_cast<std::size_t>(k - 1)]; }

// One array of a group as the protocol sees it.
class member {
 public:
  virtual ~member() = default;
  virtual bool allocated() const = 0;
  // Moves the array's contents aside for an enlargement (keeps it allocated).
  virtual void keep_aside() = 0;
  virtual void release() = 0;  // frees the array (it must be allocated)
  // Allocates for n entities (n <= 0: empty); false when it is already
  // allocated or the memory is not there.
  virtual bool allocate(std::int64_t n) = 0;
  // Gives entities from..n their default (when the member has one).
  virtual void set_defaults(std::int64_t from, std::int64_t n) = 0;
  // Copies the first `kept` entities kept aside back and drops the copy.
  virtual void restore(std::int64_t kept, std::int64_t n) = 0;
};

template <typename T>
class array_member final : public member {
 public:
  // rows entries before and cols entries after the entity index; `extra`
  // entities beyond the maximum (an array of maximum + 1 entries has 1).
  // size_var, when given, follows the number of entities allocated.
  array_member(alloc_array<T>& a, std::optional<T> def, std::int64_t rows, std::int64_t cols,
               std::int64_t extra = 0, std::int32_t* size_var = nullptr)
      : a_(a), def_(std::move(def)), rows_(rows < 1 ? 1 : rows), cols_(cols < 1 ? 1 : cols),
        extra_(extra < 0 ? 0 : extra), size_var_(size_var) {}
  bool allocated() const override { return a_.has_value(); }
  void keep_aside() override {
    if (a_) saved_ = std::move(*a_);
  }
  void release() override { a_.reset(); }
  bool allocate(std::int64_t n) override {
    if (a_) return false;
    try {
      const std::int64_t len = rows_ * entities(n) * cols_;
      a_.emplace(static_cast<std::size_t>(len));
    } catch (const std::bad_alloc&) {
      a_.reset();
      return false;
    } catch (const std::length_error&) {
      a_.reset();
      return false;
    }
    if (size_var_) *size_var_ = static_cast<std::int32_t>(entities(n));
    return true;
  }
  void set_defaults(std::int64_t from, std::int64_t n) override {
    if (!def_ || !a_) return;
    const std::int64_t e_n = entities(n);
    for (std::int64_t c = 0; c < cols_; ++c)
      for (std::int64_t e = std::max<std::int64_t>(from, 1); e <= e_n; ++e)
        for (std::int64_t r = 0; r < rows_; ++r) (*a_)[index(r, e, c, e_n)] = *def_;
  }
  void restore(std::int64_t kept, std::int64_t n) override {
    if (a_ && saved_) {
      const std::int64_t old_n = static_cast<std::int64_t>(saved_->size()) / (rows_ * cols_);
      const std::int64_t e_n = entities(n);
      const std::int64_t k = std::min({kept, e_n, old_n});
      for (std::int64_t c = 0; c < cols_; ++c)
        for (std::int64_t e = 1; e <= k; ++e)
          for (std::int64_t r = 0; r < rows_; ++r)
            (*a_)[index(r, e, c, e_n)] = std::move((*saved_)[index(r, e, c, old_n)]);
    }
    saved_.reset();
  }

 private:
  std::int64_t entities(std::int64_t n) const { return (n < 0 ? 0 : n) + extra_; }
  std::size_t index(std::int64_t r, std::int64_t e, std::int64_t c, std::int64_t e_n) const {
    return static_cast<std::size_t>(r + rows_ * ((e - 1) + e_n * c));
  }
  alloc_array<T>& a_;
  std::optional<T> def_;
  std::int64_t rows_, cols_, extra_;
  std::int32_t* size_var_;
  std::optional<std::vector<T>> saved_;
};

// The arrays of one group.
class group {
 public:
  // An array of one entry per entity; `def` is given to fresh entries.
  template <typename T>
  group& add(alloc_array<T>& a) {
    members_.push_back(std::make_unique<array_member<T>>(a, std::nullopt, 1, 1));
    return *this;
  }
  template <typename T, typename D>
  group& add(alloc_array<T>& a, D def) {
    members_.push_back(std::make_unique<array_member<T>>(a, std::optional<T>(T(def)), 1, 1));
    return *this;
  }
  // An array (rows, entity, cols) in column-major order: rows fixed entries
  // before the entity index, cols fixed entries after it; `extra` entities
  // beyond the maximum.
  template <typename T>
  group& add_shaped(alloc_array<T>& a, std::int64_t rows, std::int64_t cols,
                    std::optional<T> def = std::nullopt, std::int64_t extra = 0) {
    members_.push_back(std::make_unique<array_member<T>>(a, std::move(def), rows, cols, extra));
    return *this;
  }
  // An array of maximum + extra entries.
  template <typename T>
  group& add_extra(alloc_array<T>& a, std::int64_t extra, std::optional<T> def = std::nullopt) {
    return add_shaped(a, 1, 1, std::move(def), extra);
  }
  // Adds the array only when it is allocated (companions of a group that
  // grow with it once they exist).
  template <typename T>
  group& add_present(alloc_array<T>& a, std::optional<T> def = std::nullopt, std::int64_t rows = 1,
                     std::int64_t cols = 1, std::int64_t extra = 0) {
    if (a) add_shaped(a, rows, cols, std::move(def), extra);
    return *this;
  }
  // A companion with its own size variable, which follows the new size.
  template <typename T>
  group& add_present_sized(alloc_array<T>& a, std::int32_t& size_var, std::optional<T> def = std::nullopt) {
    if (a) members_.push_back(std::make_unique<array_member<T>>(a, std::move(def), 1, 1, 0, &size_var));
    return *this;
  }
  std::vector<std::unique_ptr<member>>& members() { return members_; }

 private:
  std::vector<std::unique_ptr<member>> members_;
};

// How a group's allocator treats the actions.
struct rules {
  // Step 1 of the cores: an action other than "p" whose size does not exceed
  // the current maximum returns at once without any change.
  bool return_when_large_enough = false;
  // "d" keeps the entries that exist (else it frees and allocates again,
  // contents lost).
  bool d_keeps = false;
  bool accepts_dnc = false;
  bool accepts_query_p = false;
  // An unknown action stops "E-Unexpected ACTION" (then goes on as "p");
  // without the test it is taken as "p".
  bool check_unknown = true;
  // On a failed allocation under "d" or "dnc", try once more with minval.
  bool retry_with_min = false;
};

// Rules of the cores that keep their contents (sets, subsets, coefficients).
inline constexpr rules keeping_core{true, true, true, false, true, true};
// Rules of the groups that free and allocate again under "d".
inline constexpr rules recreating{false, false, false, false, true, false};

// Carries out the protocol on a group whose current maximum is `maximum`;
// on return `maximum` holds the maximum the arrays have (desval, or minval
// after a retry). `minval` is used only with rules.retry_with_min.
void allocate_group(std::string_view tag, std::string_view action, group& g, std::int64_t& maximum,
                    std::int64_t desval, std::int64_t minval, const rules& r,
                    termination::status_ref errmes);

// The same for a 4-byte maximum.
void allocate_group(std::string_view tag, std::string_view action, group& g, std::int32_t& maximum,
                    std::int64_t desval, std::int64_t minval, const rules& r,
                    termination::status_ref errmes);

// The failure reports, for allocators that handle an array by hand.
void alloc_failure(std::string_view tag, termination::status_ref errmes);
void dealloc_failure(std::string_view tag, termination::status_ref errmes);
void unknown_action(std::string_view tag);

// Allocates one array of n entries (n <= 0: empty) with an optional value,
// stopping with the allocation failure when it is already allocated or the
// memory is not there.
template <typename T>
bool allocate_one(std::string_view tag, alloc_array<T>& a, std::int64_t n,
                  termination::status_ref errmes, std::optional<T> def = std::nullopt) {
  array_member<T> m(a, def, 1, 1);
  if (!m.allocate(n)) {
    alloc_failure(tag, errmes);
    return false;
  }
  m.set_defaults(1, n);
  return true;
}

// Frees one array, stopping with the deallocation failure when it is absent.
template <typename T>
void free_one(std::string_view tag, alloc_array<T>& a, termination::status_ref errmes) {
  if (!a) {
    dealloc_failure(tag, errmes);
    return;
  }
  a.reset();
}

// Checks that a sum or product of counts fits a 4-byte count; false (and the
// stop "E-<what> too large" of class user_err_id) when it does not.
bool fits_int32(std::string_view tag, std::int64_t value, std::string_view what,
                termination::status_ref errmes);

}  // namespace table_store
