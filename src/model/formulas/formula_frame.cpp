// The checks of a statement routine's bindings against the storage and the
// subset maps.
#include "model/formulas/formula_frame.h"

#include <string>

#include "base/fixed_text.h"
#include "base/termination.h"
#include "model/storage_registry.h"
#include "tables/element_names.h"
#include "tables/psimmod1.h"
#include "tables/qbqgcom1.h"
#include "tables/table_store.h"

namespace trov_formulas {

namespace {
// Checks the subset maps that statement routines use and reports the failures. The lookups find a
// subset's start in the shared ssmp array through ssmpst and test that stretch against the array's
// length; map and first also test entries against the size of the big set. Failures go through
// stop, which marks the frame failed, and the caller gets an empty map, 0 or nullptr. Later
// lookups then return at once, and loops run through each, nest or once are skipped.
constexpr std::string_view tag = "TROV_FORMULAS";

// The coefficient's name when the model tables hold it, else its storage name.
std::string coefficient_name(std::int32_t n) {
  const auto& c = qbqgcom1::vars();
  // A number outside the name table, or a name that is blank after trimming, falls through to the
  // storage name.
  if (c.csnam && n >= 1 && n <= static_cast<std::int32_t>(c.csnam->size())) {
    std::string name(fixed_text::trim(table_store::at(c.csnam, n).view()));
    if (!name.empty()) return name;
  }
  std::string s = std::to_string(n);
  // Pads to five digits: 7 gives c00007. The min keeps the unsigned subtraction from wrapping when
  // a number has more than five characters.
  return "c" + std::string(5 - std::min<std::size_t>(5, s.size()), '0') + s;
}
}  // namespace

void no_statement(const routine_args& a) {
  termination::status_stop(tag, "E-A statement routine was called without its statement", termination::prog_err_id,
                           a.status);
}

void frame::stop(const std::string& text, int error_type) {
  // Set before the stop is reported, so that if status_stop returns, the frame already counts as
  // failed.
  failed_ = true;
  termination::status_stop(tag, text, error_type, status_);
}

void frame::not_allocated(std::int32_t n) {
  stop("E-Coefficient " + coefficient_name(n) + " is not allocated when the formula runs", termination::prog_err_id);
}

subset_map frame::map(std::int32_t s, std::int32_t small, std::int32_t big) {
  if (failed_) return {};
  const auto& c = qbqgcom1::vars();
  const auto& m6 = mvinc6::vars();
  const std::int32_t n = size(small);
  const std::int32_t nbig = size(big);
  const std::int64_t start =
      c.ssmpst && s >= 1 && s <= static_cast<std::int32_t>(c.ssmpst->size()) ? table_store::at(c.ssmpst, s) : 0;
  const std::int64_t have = m6.ssmp ? static_cast<std::int64_t>(m6.ssmp->size()) : 0;
  // Positions are 1-based and the last one needed is start + n - 1: start 11 with 5 elements needs
  // 15 entries. An empty set needs no map, so it passes here and returns below before ssmp is
  // dereferenced.
  if (n > 0 && (start < 1 || start + n - 1 > have)) {
    stop("E-Subset " + std::to_string(s) + " has no map of the " + std::to_string(n) + " elements of set " +
             std::to_string(small),
         termination::prog_err_id);
    return {};
  }
  if (n == 0) return {};
  const std::int64_t* first = m6.ssmp->data() + (start - 1);
  // Each entry is checked now because subset_map's operator() does no range check of its own.
  for (std::int32_t i = 1; i <= n; ++i) {
    if (first[i - 1] < 1 || first[i - 1] > nbig) {
      stop("E-Subset " + std::to_string(s) + " places element " + std::to_string(i) + " of set " +
               std::to_string(small) + " at position " + std::to_string(first[i - 1]) + " of set " +
               std::to_string(big) + ", which has " + std::to_string(nbig),
           termination::prog_err_id);
      return {};
    }
  }
  // The map borrows a pointer into ssmp and copies nothing, so it is usable only while that
  // storage stays in place.
  return subset_map(first);
}

std::int64_t frame::first(std::int32_t s, std::int32_t big) {
  if (failed_) return 0;
  const auto& c = qbqgcom1::vars();
  const auto& m6 = mvinc6::vars();
  const std::int64_t start =
      c.ssmpst && s >= 1 && s <= static_cast<std::int32_t>(c.ssmpst->size()) ? table_store::at(c.ssmpst, s) : 0;
  const std::int64_t have = m6.ssmp ? static_cast<std::int64_t>(m6.ssmp->size()) : 0;
  // A missing start or one outside the map becomes position 0, which the next test rejects
  // together with a bad entry.
  const std::int64_t pos = start >= 1 && start <= have ? (*m6.ssmp)[static_cast<std::size_t>(start - 1)] : 0;
  if (pos < 1 || pos > size(big)) {
    stop(
        "E-Subset " + std::to_string(s) + " gives no position in set " + std::to_string(big) + " for its first element",
        termination::prog_err_id);
    return 0;
  }
  return pos;
}

std::int64_t* frame::set_formula_region(std::int32_t s, std::int32_t n) {
  if (failed_) return nullptr;
  // Opened before start and length are read, since opening can place the region at the end of the
  // map.
  open_set_formula_region(s, n, psimmod1::vars().postsimpass2);
  const auto& c = qbqgcom1::vars();
  auto& m6 = mvinc6::vars();
  const std::int64_t start =
      c.ssmpst && s >= 1 && s <= static_cast<std::int64_t>(c.ssmpst->size()) ? table_store::at(c.ssmpst, s) : 0;
  const std::int64_t have = m6.ssmp ? static_cast<std::int64_t>(m6.ssmp->size()) : 0;
  if (start < 1 || start + size(n) - 1 > have) {
    stop("E-The subset map has no room for the set formula's region of subset " + std::to_string(s),
         termination::prog_err_id);
    return nullptr;
  }
  return m6.ssmp->data() + (start - 1);
}

}  // namespace trov_formulas
