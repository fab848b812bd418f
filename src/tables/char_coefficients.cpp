// The two memories of the character-valued coefficients (allchcsmem,
// allchcsmemps), the slot of one element (getoffset1vchcs, get1vchcs,
// put1vchcs), and the sum of allocated coefficient memory (csucmemalloc).

#include "tables/char_coefficients.h"

#include <algorithm>
#include <string>

#include "textnum/install_constants.h"
#include "base/kr_output.h"
#include "base/run_state.h"
#include "tables/condensed_tables.h"
#include "tables/memory_sharing.h"
#include "tables/qbqgcom1.h"
#include "tables/table.h"
#include "tables/qgbas1.h"
#include "tables/tables_hooks.h"

namespace {

// "d" frees and allocates again without contents; "?p" allocates only when
// the memory is absent or too small.
constexpr table_store::rules memory_rules{.return_when_large_enough = false,
                                          .d_keeps = false,
                                          .accepts_dnc = false,
                                          .accepts_query_p = true,
                                          .check_unknown = true,
                                          .retry_with_min = false};

// Allocates one of the two memories by the action; on "p" marks the text
// coefficients of its part (cspostsim equal to `part`) as allocated.
void allocate_memory(std::string_view tag, std::string_view action, table_store::alloc_array<char>& memory,
                     std::int64_t& dim, std::int64_t n, char part, termination::status_ref errmes) {
  table_store::group grp;
  grp.add(memory, ' ');
  table_store::allocate_group(tag, action, grp, dim, n, n, memory_rules, errmes);
  if (table_store::classify(action) != table_store::action_kind::p) return;
  qbqgcom1::qbqgcom1_state& t = qbqgcom1::vars();
  if (!t.cstp || !t.cspostsim || !t.csisallocated) return;
  const std::int32_t last = std::min<std::int32_t>(t.numcs, static_cast<std::int32_t>(t.cstp->size()));
  for (std::int32_t k = 1; k <= last; ++k) {
    const auto i = static_cast<std::size_t>(k - 1);
    if ((*t.cstp)[i] == 's' && (*t.cspostsim)[i] == part) (*t.csisallocated)[i] = true;
  }
}

// Coefficient k as a valid entry of the coefficient tables.
bool coefficient_known(std::int32_t k) {
  const qbqgcom1::qbqgcom1_state& t = qbqgcom1::vars();
  return k >= 1 && k <= t.numcs && t.cstp && k <= static_cast<std::int32_t>(t.cstp->size());
}

// The memory of coefficient k's part with its allocated length and the text
// of its length error.
struct memory_of {
  table_store::alloc_array<char>* memory;
  std::int64_t dim;
  std::string_view error;
  bool post;
};
memory_of memory_for(std::int32_t k) {
  if (table_store::at(qbqgcom1::vars().cspostsim, k) == 'y') {
    auto& p = psimmod2::vars();
    return {&p.chcsmemps, p.dimchcsmemps, "E-DimCHCSMemPS error", true};
  }
  auto& m = mvinc4::vars();
  return {&m.chcsmem, m.dimchcsmem, "E-DimCHCSMem error", false};
}
// Number of values of coefficient k (qgcvsizi8 of the value services).
std::int64_t values_of(std::int32_t k, termination::status_ref errmes) {
  return tables_hooks::call(tables_hooks::hooks().qgcvsizi8, "qgcvsizi8", "cs", k, errmes);
}

}  // namespace

namespace mvinc4 {

namespace {
mvinc4_state g;
const bool registered = run_state::add_reset([] { g = mvinc4_state{}; });
}  // namespace

mvinc4_state& vars() { return g; }

void allchcsmem(std::string_view action, std::int64_t n, termination::status_ref errmes) {
  allocate_memory("ALLCHCSMem", action, g.chcsmem, g.dimchcsmem, n, 'n', errmes);
}

}  // namespace mvinc4

namespace psimmod2 {

namespace {
psimmod2_state g;
const bool registered = run_state::add_reset([] { g = psimmod2_state{}; });

// First and last position (1-based) of the element's slot in its memory;
// false (after the stop) when the slot does not lie inside the memory.
bool slot_of(std::string_view tag, std::int32_t k, const arg_positions& args, std::int64_t& first,
             std::int64_t& last, const memory_of& m, bool report_top) {
  std::int64_t offset = 0;
  getoffset1vchcs(k, args, offset);
  const qbqgcom1::qbqgcom1_state& t = qbqgcom1::vars();
  first = static_cast<std::int64_t>(table_store::at(t.cschwkst, k)) + offset;
  last = first + table_store::at(t.cschlen, k) - 1;
  if (first >= 1 && last <= m.dim && m.memory->has_value() &&
      last <= static_cast<std::int64_t>((*m.memory)->size()))
    return true;
  if (report_top && !m.post) {
    kr_output::kr_to_out("t", 0, "NewTop=" + std::to_string(last) + ", DimCHCSMem=" + std::to_string(m.dim));
  }
  termination::error_stop(tag, m.error, termination::prog_err_id);
  return false;
}

}  // namespace

psimmod2_state& vars() { return g; }

void allchcsmemps(std::string_view action, std::int64_t n, termination::status_ref errmes) {
  allocate_memory("ALLCHCSMemPS", action, g.chcsmemps, g.dimchcsmemps, n, 'y', errmes);
}

void getoffset1vchcs(std::int32_t k, const arg_positions& args, std::int64_t& offset) {
  static constexpr std::string_view tag = "GetOffset1VCHCS";
  offset = 0;
  if (!coefficient_known(k)) {
    termination::error_stop(tag, "E - csno out of range", termination::prog_err_id);
    return;
  }
  const qbqgcom1::qbqgcom1_state& t = qbqgcom1::vars();
  const std::int32_t nind = table_store::at(t.csnind, k);
  if (nind > static_cast<std::int32_t>(args.size())) {
    termination::error_stop(tag, "E-NIND/MMCSARG problem", termination::prog_err_id);
    return;
  }
  if (table_store::at(t.cstp, k) != 's') {
    termination::error_stop(tag, "E-Expect string-valued Coeff here", termination::prog_err_id);
    return;
  }
  const auto& csstn = table::vars().csstn;
  const std::int32_t start = table_store::at(t.csstnp, k);
  std::int64_t multiplier = 1;
  for (std::int32_t j = 0; j < nind; ++j) {
    offset += (static_cast<std::int64_t>(args[static_cast<std::size_t>(j)]) - 1) * multiplier;
    multiplier *= table_store::at(t.ssz, table_store::at(csstn, start + j));
  }
  offset *= table_store::at(t.cschlen, k);
}

void get1vchcs(std::int32_t k, const arg_positions& args, std::int32_t l, std::int32_t p, std::span<char> text,
               std::int32_t& last, termination::status_ref /*errmes*/) {
  static constexpr std::string_view tag = "Get1VCHCS";
  if (!coefficient_known(k)) {
    termination::error_stop(tag, "E - csno out of range", termination::prog_err_id);
    return;
  }
  const std::int32_t len = table_store::at(qbqgcom1::vars().cschlen, k);
  const std::int64_t room = std::min<std::int64_t>(l, static_cast<std::int64_t>(text.size()));
  if (p < 1 || static_cast<std::int64_t>(p) + len - 1 > room) {
    termination::error_stop(tag, "E-Not room in output array", termination::prog_err_id);
    return;
  }
  const memory_of m = memory_for(k);
  std::int64_t first = 0, slot_last = 0;
  if (!slot_of(tag, k, args, first, slot_last, m, false)) return;
  std::copy_n((*m.memory)->begin() + (first - 1), len, text.begin() + (p - 1));
  last = p + len - 1;
}

void put1vchcs(std::int32_t k, const arg_positions& args, std::int32_t /*unused*/, std::string_view source,
               std::int32_t q, std::int32_t m, termination::status_ref /*errmes*/) {
  static constexpr std::string_view tag = "Put1VCHCS";
  if (!coefficient_known(k)) {
    termination::error_stop(tag, "E - csno out of range", termination::prog_err_id);
    return;
  }
  const memory_of mem = memory_for(k);
  std::int64_t first = 0, last = 0;
  if (!slot_of(tag, k, args, first, last, mem, true)) return;
  const std::int64_t width = last - first + 1;
  const std::int64_t take = std::min<std::int64_t>(m, width);
  std::vector<char>& memory = **mem.memory;
  for (std::int64_t i = 0; i < width; ++i) {
    // Characters beyond the value, or beyond the end of the source, are blanks.
    const std::int64_t from = static_cast<std::int64_t>(q) - 1 + i;
    const bool have = i < take && from >= 0 && from < static_cast<std::int64_t>(source.size());
    memory[static_cast<std::size_t>(first - 1 + i)] = have ? source[static_cast<std::size_t>(from)] : ' ';
  }
}

void csucmemalloc(termination::status_ref errmes) {
  static constexpr std::string_view tag = "CSUCMemAlloc";
  std::int32_t chprl = 0, chpi = 0;
  krbnf1("chprl", chprl, errmes);
  krbnf1("chpi", chpi, errmes);
  qgmemwf::qgmemwf_state& w = qgmemwf::vars();
  w.coeffmemalloc = 0.0f;
  w.updatedcoeffmemalloc = 0.0f;
  const qbqgcom1::qbqgcom1_state& t = qbqgcom1::vars();
  const auto flag = [](const table_store::alloc_array<bool>& a, std::int32_t k) {
    return a.has_value() && k <= static_cast<std::int32_t>(a->size()) && (*a)[static_cast<std::size_t>(k - 1)];
  };
  for (std::int32_t k = 1; k <= t.numcs; ++k) {
    const bool allocated = flag(t.csisallocated, k);
    const bool updated = flag(t.csucisallocated, k);
    if (!allocated && !updated) continue;
    const char type = table_store::at(t.cstp, k);
    std::int64_t bytes = 0;
    if (type == 'r') {
      bytes = static_cast<std::int64_t>(chprl) * values_of(k, errmes);
      if (qgbas1::vars().usedoublec) bytes *= 2;  // a double-precision twin too
    } else if (type == 'i') {
      bytes = static_cast<std::int64_t>(chpi) * values_of(k, errmes);
    } else if (type != 's') {
      termination::status_stop(tag, std::string("E-Unexpected CSTP: ") + type, termination::prog_err_id, errmes);
      return;
    }
    if (allocated) w.coeffmemalloc += static_cast<float>(bytes);
    if (updated) w.updatedcoeffmemalloc += static_cast<float>(bytes);
  }
  w.coeffmemalloc += static_cast<float>(mvinc4::vars().dimchcsmem) + static_cast<float>(g.dimchcsmemps);
}

}  // namespace psimmod2
