// The registry of the model's storage: one slot per number, built from the
// shape tables of the model in use.
#include "model/storage_registry.h"

#include <charconv>
#include <limits>
#include <string>

#include "base/run_state.h"
#include "base/termination.h"

namespace model_storage {
namespace {

// Keeps one process-wide table of array slots for coefficients, updates and variables, and turns a
// slot's shape into extents and an element count. The table is built on first access from the
// chosen model's rows, or at once when a model is selected. Lookups go through that lazy access,
// so they work straight after a reset. A rebuild or reset replaces the vectors, so slot pointers
// taken earlier must not be kept across one.
constexpr std::string_view tag_storage = "STORAGE";

storage_state g;
const storage_model* g_model = nullptr;  // the model in use; trov's when none was chosen

// Where two rows name the same number the later row wins, and numbers outside 1 to n are dropped.
void fill_slots(std::vector<array_slot>& slots, std::int32_t n, std::span<const shape_row> rows) {
  slots.assign(static_cast<std::size_t>(n), array_slot{});
  std::vector<std::int32_t> numbers;
  for (const shape_row& row : rows) {
    numbers.clear();
    if (!parse_numbers(row.numbers, numbers)) {
      // The shape tables are the program's own: a list that does not read is
      // an internal error, and none of its numbers get the shape.
      termination::error_stop(tag_storage, "E-Bad number list in a storage table: " + std::string(row.numbers),
                              termination::prog_err_id);
      continue;
    }
    for (std::int32_t k : numbers) {
      if (k < 1 || k > n) continue;
      array_slot& s = slots[static_cast<std::size_t>(k - 1)];
      s.exists = true;
      s.type = row.type;
      s.dims = row.dims;
    }
  }
}

void build() {
  const storage_model& m = g_model ? *g_model : trov_storage();
  g = storage_state{};
  g.model = &m;
  fill_slots(g.cs, m.ncs, m.coefficients);
  fill_slots(g.uc, m.ncs, m.updates);
  fill_slots(g.vc, m.nvc, m.variables);
}

// The reset leaves g_model alone, so the next access rebuilds fresh slots for the same model.
const bool registered = run_state::add_reset([] { g = storage_state{}; });

array_slot* slot_of(std::vector<array_slot>& slots, std::int32_t k) {
  if (k < 1 || k > static_cast<std::int32_t>(slots.size())) return nullptr;
  return &slots[static_cast<std::size_t>(k - 1)];
}

}  // namespace

storage_state& vars() {
  (void)registered;
  if (!g.model) build();
  return g;
}

// Keeps only the address of m, which must therefore outlive its use here.
void use_model(const storage_model& m) {
  g_model = &m;
  build();
}

array_slot* coefficient_slot(std::int32_t csno) { return slot_of(vars().cs, csno); }
array_slot* update_slot(std::int32_t csno) { return slot_of(vars().uc, csno); }
array_slot* variable_slot(std::int32_t vcno) { return slot_of(vars().vc, vcno); }

// Appends to out without clearing it: "1-3, 7" adds 1, 2, 3 and 7. A descending range such as
// "5-3" fails, and numbers read before a failure stay in out.
bool parse_numbers(std::string_view list, std::vector<std::int32_t>& out) {
  std::size_t pos = 0;
  while (pos < list.size()) {
    while (pos < list.size() && (list[pos] == ' ' || list[pos] == ',')) ++pos;
    if (pos >= list.size()) break;
    std::int32_t first = 0, last = 0;
    auto r = std::from_chars(list.data() + pos, list.data() + list.size(), first);
    if (r.ec != std::errc{}) return false;
    pos = static_cast<std::size_t>(r.ptr - list.data());
    last = first;
    if (pos < list.size() && list[pos] == '-') {
      r = std::from_chars(list.data() + pos + 1, list.data() + list.size(), last);
      if (r.ec != std::errc{} || last < first) return false;
      pos = static_cast<std::size_t>(r.ptr - list.data());
    }
    for (std::int32_t k = first; k <= last; ++k) out.push_back(k);
  }
  return true;
}

// A negative dimension is a fixed extent and a positive one a 1-based index into ssz: dims -3, 2
// with sizes 10, 25 give 3, 25. Zero, an index past the table or a negative size gives 0.
std::vector<std::int64_t> extents_of(const array_slot& slot, std::span<const std::int32_t> ssz) {
  std::vector<std::int64_t> e;
  e.reserve(slot.dims.size());
  for (std::int32_t d : slot.dims) {
    std::int64_t n = 0;
    if (d < 0) {
      n = -static_cast<std::int64_t>(d);
    } else if (d >= 1 && static_cast<std::size_t>(d) <= ssz.size()) {
      n = ssz[static_cast<std::size_t>(d - 1)];
    }
    e.push_back(n < 0 ? 0 : n);
  }
  return e;
}

// Returns -1 when the size in bytes would overflow 64 bits; bytes must be positive. No extents at
// all count as one element.
std::int64_t element_count(const std::vector<std::int64_t>& extents, std::int64_t bytes) {
  std::int64_t n = 1;
  const std::int64_t limit = std::numeric_limits<std::int64_t>::max() / bytes;
  for (std::int64_t e : extents) {
    if (e == 0) return 0;
    // Dividing first keeps the product below from overflowing.
    if (n > limit / e) return -1;
    n *= e;
  }
  return n;
}

}  // namespace model_storage
