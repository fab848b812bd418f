// The record of the action under way and of its first arithmetic error, with
// the names, headers and operands that the reports of such errors give of it
// (the reports themselves: aritherror.cpp).

#include "diagnostics/aritherror.h"

#include <algorithm>
#include <string>

#include "base/kr_callinfo.h"
#include "base/run_state.h"
#include "tables/element_names.h"
#include "tables/qbqgcom1.h"
#include "textnum/numconv.h"

namespace aritherror {
namespace {
// Holds the single record that is filled before a calculation and read by the error reports
// through vars(), and turns the numbers kept in it and in the model tables into names, header
// names and operand lists. record_action has to run before the calculation it describes, or a
// report would name the previous action. The remaining functions read tables or their arguments
// and leave the record unchanged.
aritherror_state g_vars;
// Initialising this constant is what registers the reset; the lambda then replaces the whole
// record, action part and error part together.
const bool g_reg = run_state::add_reset([] { g_vars = aritherror_state{}; });

using table_store::at;

// Positions count from 1, and k is 64-bit so that an offset plus a position can be tested before
// it is used as an index. An unallocated table gives false.
template <typename T>
bool in_table(const table_store::alloc_array<T>& a, std::int64_t k) {
  return a && k >= 1 && k <= static_cast<std::int64_t>(a->size());
}
}  // namespace

aritherror_state& vars() { return g_vars; }

void record_action(std::string_view action, std::string_view action2, std::int32_t igno, std::string_view igtp,
                   std::int32_t actno1, std::int32_t actno2) {
  auto& a = g_vars;
  a.currentaction = action;
  a.currentaction2 = action2;
  a.currentigno = igno;
  a.currentigtp = igtp;
  a.currentactno1 = actno1;
  a.currentactno2 = actno2;
}

std::string element_name(std::int32_t setno, std::int32_t pos) {
  const auto& q = qbqgcom1::vars();
  const auto& stel = mvinc3::vars().stel;
  if (in_table(q.stadd, setno) && stel) {
    // stadd gives the 1-based place in stel of the set's first element: with stadd 41, position 3
    // is element 43, which is index 42.
    const std::int64_t k = static_cast<std::int64_t>(at(q.stadd, setno)) + pos - 1;
    if (pos >= 1 && k >= 1 && k <= static_cast<std::int64_t>(stel->size())) {
      const std::string_view name = (*stel)[static_cast<std::size_t>(k - 1)].trimmed();
      if (!name.empty()) return std::string(name);
    }
  }
  return std::to_string(pos);
}

void qgierheader(std::string_view actp, std::int32_t actno1, std::int32_t actno2, std::string& thisheader,
                 std::int32_t& lenthisheader, termination::status_ref errmes) {
  constexpr std::string_view tag = "QGIERHeader";
  kr_callinfo::guard g(tag);
  const auto digits = [&](std::int32_t n) {
    std::string field(20, ' ');
    std::int32_t len = 0;
    krpitc(n, field, len, errmes);
    return field.substr(0, static_cast<std::size_t>(std::max(len, 0)));
  };
  std::string h;
  if (actp == "fm") {
    h = "FM" + digits(actno1);
  } else if (actp == "sm") {
    h = "SME" + digits(actno1) + "V" + digits(actno2);
  } else if (actp == "bs") {
    h = "BSE" + digits(actno1) + "V" + digits(actno2);
  } else if (actp == "ud") {
    h = "UD" + digits(actno1);
  } else {
    termination::status_stop(tag, "E-Unexpected ACTP: " + std::string(actp) + " [Expect fm,sm,bs or ud]",
                             termination::prog_err_id, errmes);
    return;
  }
  // The text is padded to 40 characters but the length counts the name alone, so SME3V5 returns 6
  // and the caller can cut the blanks off.
  thisheader = fixed_text::pad(h, 40);
  lenthisheader = static_cast<std::int32_t>(std::min<std::size_t>(h.size(), 40));
}

std::vector<std::int32_t> update_operands(std::int32_t csno, termination::status_ref errmes) {
  constexpr std::string_view tag = "QGIER";
  const auto& q = qbqgcom1::vars();
  std::int64_t capacity = 0;
  // Summing the counts with repeats included gives an upper bound for the list, since repeated
  // entries are dropped below.
  for (std::int32_t u = 1; u <= q.numud; ++u) {
    if (at(q.udlscn, u) == csno) capacity += at(q.udncvi, u);
  }
  std::vector<std::int32_t> list;
  if (capacity <= 0) return list;
  std::int64_t offset = 0;
  for (std::int32_t u = 1; u <= q.numud; ++u) {
    const std::int32_t n = at(q.udncvi, u);
    if (at(q.udlscn, u) == csno) {
      for (std::int32_t k = 1; k <= n; ++k) {
        if (!in_table(q.udcvi, offset + k)) {
          termination::status_stop(tag, "E-UDCVISkip problem", termination::prog_err_id, errmes);
          return list;
        }
        const std::int32_t entry = at(q.udcvi, offset + k);
        if (std::find(list.begin(), list.end(), entry) != list.end()) continue;
        if (static_cast<std::int64_t>(list.size()) >= capacity) {
          termination::status_stop(tag, "E-NumCoefVar problem", termination::prog_err_id, errmes);
          return list;
        }
        list.push_back(entry);
      }
    }
    // The entries of all updates lie end to end in udcvi, so the offset must advance for updates
    // of other coefficients too. With counts 2, 3 and 1, the third update's entry is element 6.
    offset += n;
    if (offset > q.dimudcvi) {
      termination::status_stop(tag, "E-UDCVISkip problem", termination::prog_err_id, errmes);
      return list;
    }
  }
  return list;
}

}  // namespace aritherror
