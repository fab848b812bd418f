// The checks of the one binding of the generated routines' arrays.
#include "model/model_arrays.h"

#include <algorithm>

#include "base/fixed_text.h"
#include "statements/guarded_arithmetic.h"
#include "tables/qbqgcom1.h"
#include "tables/table_store.h"

namespace model_arrays::detail {

namespace {

constexpr std::string_view tag = "MODEL_ARRAYS";

// A name of the model tables when they hold one, else the storage name
// (prefix and the number in five digits).
template <typename Names>
std::string name_of(const Names& names, std::int32_t n, const char* prefix) {
  if (names && n >= 1 && n <= static_cast<std::int32_t>(names->size())) {
    std::string name(fixed_text::trim(table_store::at(names, n).view()));
    if (!name.empty()) return name;
  }
  std::string s = std::to_string(n);
  return prefix + std::string(5 - std::min<std::size_t>(5, s.size()), '0') + s;
}

std::string array_name(kind k, std::int32_t n) {
  const auto& c = qbqgcom1::vars();
  switch (k) {
    case kind::variable: return "variable " + name_of(c.vcnam, n, "v");
    case kind::update: return "the update array of coefficient " + name_of(c.csnam, n, "c");
    default: return "coefficient " + name_of(c.csnam, n, "c");
  }
}

const char* kind_word(kind k) {
  switch (k) {
    case kind::variable: return "variable";
    case kind::update: return "update array";
    default: return "coefficient";
  }
}

}  // namespace

bool check_shape(kind k, std::int32_t n, const model_storage::array_slot& slot, const std::vector<std::int64_t>& ext,
                 std::size_t rank, std::span<const std::int32_t> sets, termination::status_ref status) {
  const bool rank_fits = rank == 0 ? ext.empty() || (ext.size() == 1 && ext[0] == 1) : ext.size() == rank;
  if (!rank_fits) {
    return termination::status_stop(tag,
                                     "E-Rank " + std::to_string(rank) + " asked of " + kind_word(k) + " " +
                                         std::to_string(n) + ", which has " + std::to_string(ext.size()) +
                                         " dimensions",
                                     termination::prog_err_id, status);
  }
  if (rank == 0) return true;
  const std::vector<std::int32_t>& dims = slot.dims;
  for (std::size_t d = 0; d < rank; ++d) {
    const bool declared = d < dims.size();
    const std::int32_t set = d < sets.size() ? sets[d] : (declared && dims[d] > 0 ? dims[d] : 0);
    if (set <= 0) continue;
    // A set the size table does not hold counts as empty, as when the
    // storage was given its extents.
    const auto& ssz = qbqgcom1::vars().ssz;
    const std::int32_t size =
        ssz && set <= static_cast<std::int32_t>(ssz->size()) ? guarded_arithmetic::operations::size(set) : 0;
    // A dimension of fixed extent, or one whose set the routine does not
    // name, must have room for the set's elements; a dimension over the set
    // of a routine's loop has that set's size.
    const bool fixed = declared && dims[d] < 0;
    const bool named = d < sets.size();
    if (fixed || !named ? size <= ext[d] : size == ext[d]) continue;
    // A set larger than the room a fixed extent gives: the data give the set
    // more elements than the model allows for (a user error). A dimension
    // over a set whose extent is not the set's size: the storage and the
    // sets disagree (an internal error).
    return termination::status_stop(tag,
                                     "E-Set " + std::to_string(set) + " has " + std::to_string(size) +
                                         " elements, but " + array_name(k, n) + " has room for " +
                                         std::to_string(ext[d]) + " in argument " + std::to_string(d + 1),
                                     fixed ? termination::user_err_id : termination::prog_err_id, status);
  }
  return true;
}

void end_after(const std::string& status) { termination::krstop(status); }

}  // namespace model_arrays::detail
