// The layout of the Data Work file and the variable work store (qgapr3) and
// the spreading of a compact results vector over it (qgspdv).

#include "simstep/storage_layout.h"

#include <cstddef>
#include <limits>
#include <string>
#include <vector>

#include "base/kr_callinfo.h"
#include "tables/qbqgcom1.h"
#include "tables/qgbas1.h"
#include "tables/table_store.h"
#include "values/array_sizes.h"
#include "values/value_access.h"

namespace storage_layout {
namespace {

// Computes, from status letters and sizes, where each variable's results and each updated
// coefficient's records start, and later copies a compact results vector to those places. qgapr3
// gathers the sizes from the model tables and passes them to layout_core, which fills the position
// arrays and returns the totals. qgspdv gathers the sizes in the same way, then either passes them
// to spread_core or, in a generated program, hands over the values variable by variable. Both
// sides walk the variables in table order with the same has_results test, and the offsets agree
// only while that holds.
constexpr std::string_view tag_apr3 = "QGAPR3";
constexpr std::string_view tag_spdv = "QGSPDV";
constexpr std::int64_t int4_max = std::numeric_limits<std::int32_t>::max();

// Decides which variables take room in the store. Layout, counting and spreading all ask here, so
// a letter added or removed moves every later offset alike. A 'B' variable takes room but is left
// out of numcbval and is not selected by either spreading action.
bool has_results(char s) { return s == 'c' || s == 'b' || s == 'B'; }

// Turns a 1-based table number into an index. A k of 0 would wrap to a huge unsigned value, so the
// loops that use it start at 1.
std::size_t at0(std::int32_t k) { return static_cast<std::size_t>(k - 1); }

// A total that must stay within 4 bytes.
bool fits4(std::int64_t v, std::string_view what, termination::status_ref errmes) {
  // The limit itself passes. The layout tests p + 1, so the store can hold at most 2147483646
  // values.
  if (v <= int4_max) return true;
  termination::status_stop(tag_apr3, "E-" + std::string(what) + " exceeds the 4-byte integer range",
                           termination::user_err_id, errmes);
  return false;
}

}  // namespace

layout_totals layout_core(const layout_flags& f, const layout_model& m, std::span<std::int64_t> dwkpos,
                          std::span<std::int32_t> vcwkst, termination::status_ref errmes) {
  layout_totals t;
  if (!f.simrun) return t;
  const auto numcs = static_cast<std::int32_t>(m.csiufm.size());
  const auto numvc = static_cast<std::int32_t>(m.vcstat.size());
  // The loops below take their bounds from csiufm and vcstat alone, so the other tables must be at
  // least as long. Longer ones are accepted.
  if (m.cspostsim.size() < m.csiufm.size() || m.cssize.size() < m.csiufm.size() ||
      m.csrecords.size() < m.csiufm.size() || m.vcsize.size() < m.vcstat.size()) {
    termination::status_stop(tag_apr3, "E-Layout tables of unequal lengths", termination::prog_err_id, errmes);
    return t;
  }
  for (std::int32_t h = 1; h <= numcs; ++h) {
    // Coefficients marked post-simulation are left out of this sum, while the Data Work loop
    // further down counts every 'y' coefficient. The two sums are compared there.
    if (m.cspostsim[at0(h)] != 'y' && m.csiufm[at0(h)] == 'y') {
      if (f.ucshm) {
        termination::status_stop(tag_apr3, "E-Expect UCSHM to be false", termination::prog_err_id, errmes);
        return t;
      }
      t.tpucmi8 += m.cssize[at0(h)];
    }
  }
  for (std::int32_t j = 1; j <= numvc; ++j) {
    if (has_results(m.vcstat[at0(j)])) t.xsmresi8 += m.vcsize[at0(j)];
  }
  // The order of the two tests matters. For caller "qg" a false runtcs returns before didpre is
  // looked at; other callers must have didpre true even when no positions are wanted. A return
  // here leaves numcbval, numrowbs and maxucsize at 0.
  if (f.caller == "qg") {
    if (!f.runtcs) return t;
    if (!f.didpre) {
      termination::status_stop(tag_apr3, "E-Expect DIDPRE to be true here", termination::prog_err_id, errmes);
      return t;
    }
  } else {
    if (!f.didpre) {
      termination::status_stop(tag_apr3, "E-Expect DIDPRE to be true here", termination::prog_err_id, errmes);
      return t;
    }
    if (!f.runtcs) return t;
  }
  if (static_cast<std::int64_t>(vcwkst.size()) < static_cast<std::int64_t>(numvc) + 1 ||
      dwkpos.size() < m.csiufm.size()) {
    termination::status_stop(tag_apr3, "E-VCWKST or DWKPOS too short", termination::prog_err_id, errmes);
    return t;
  }
  // Variable work store: positions are 4-byte, so the running total is
  // summed in 8 bytes and checked before it is stored.
  std::int64_t p = 0;
  // Statuses c, n, B with sizes 3, 5, 2 give starts 1, 0, 4, and the closing entry becomes 6, one
  // past the 5 values held.
  for (std::int32_t j = 1; j <= numvc; ++j) {
    if (has_results(m.vcstat[at0(j)])) {
      if (!fits4(p + 1, "Start of variable results", errmes)) return t;
      vcwkst[at0(j)] = static_cast<std::int32_t>(p + 1);
      p += m.vcsize[at0(j)];
    } else {
      vcwkst[at0(j)] = 0;
    }
  }
  if (!fits4(p + 1, "Total of variable results", errmes)) return t;
  vcwkst[at0(numvc + 1)] = static_cast<std::int32_t>(p + 1);

  // Data Work file.
  std::int64_t r = 1, s = 0;
  // r counts records and s counts values. Records of 2 and 3 for two updated coefficients give
  // positions 1 and 3. The positions are 8-byte, so they need no range check.
  for (std::int32_t h = 1; h <= numcs; ++h) {
    if (m.csiufm[at0(h)] == 'y') {
      dwkpos[at0(h)] = r;
      r += m.csrecords[at0(h)];
      s += m.cssize[at0(h)];
      if (m.cssize[at0(h)] > t.maxucsize) t.maxucsize = m.cssize[at0(h)];
    } else {
      dwkpos[at0(h)] = 0;
    }
  }
  if (s != t.tpucmi8) {
    termination::status_stop(tag_apr3, "E-Expect TPUCMI8=XUCMEM", termination::prog_err_id, errmes);
    return t;
  }

  // Result counts.
  const std::int64_t before = t.xsmresi8;
  // With xmnrow 100 and sizes 4 for a 'c', 6 for a 'b' and 5 for a 'B' variable, cb ends at 10,
  // rows at 106 and xsmresi8 at 15.
  std::int64_t cb = 0, rows = f.xmnrow;
  t.xsmresi8 = 0;
  for (std::int32_t j = 1; j <= numvc; ++j) {
    const char st = m.vcstat[at0(j)];
    if (!has_results(st)) continue;
    const std::int64_t n = m.vcsize[at0(j)];
    t.xsmresi8 += n;
    if (st == 'c' || st == 'b') cb += n;
    if (st == 'b') rows += n;
  }
  if (!fits4(cb, "Number of condensed and backsolved values", errmes)) return t;
  if (!fits4(rows, "Number of rows with backsolved values", errmes)) return t;
  t.numcbval = static_cast<std::int32_t>(cb);
  t.numrowbs = static_cast<std::int32_t>(rows);
  if (f.caller == "mv" && t.xsmresi8 != before) termination::status_stop(tag_apr3, "E-XXSMRS problem",
                                                                         termination::prog_err_id, errmes);
  return t;
}

layout_totals qgapr3(const layout_flags& f, termination::status_ref errmes) {
  auto& q = qbqgcom1::vars();
  using table_store::whole;
  const auto numcs = static_cast<std::size_t>(q.numcs);
  const auto numvc = static_cast<std::size_t>(q.numvc);
  // The vectors start as zeros, so coefficients that are not updated and variables without results
  // keep size 0 and are never asked for one.
  std::vector<std::int64_t> cssize(numcs), csrecords(numcs), vcsize(numvc);
  const auto csiufm = whole(q.csiufm).first(numcs);
  const auto cspostsim = whole(q.cspostsim).first(numcs);
  const auto vcstat = whole(q.vcstat).first(numvc);
  for (std::size_t h = 0; h < numcs; ++h) {
    const auto no = static_cast<std::int32_t>(h + 1);
    if (csiufm[h] == 'y') {
      cssize[h] = array_sizes::qgcvsizi8("cs", no, errmes);
      csrecords[h] = value_access::qgcsmr(no, q.mmncs, whole(q.csnind), whole(q.csstnp), 0, {}, q.mmnst,
                                          whole(q.ssz), errmes);
    }
  }
  for (std::size_t j = 0; j < numvc; ++j) {
    if (!has_results(vcstat[j])) continue;
    // A blank status of its own for each variable makes the error test speak of this call only.
    // Its text is then passed on as the stop message.
    std::string st(termination::status_width, ' ');
    vcsize[j] = array_sizes::qgcvsizi8("vc", static_cast<std::int32_t>(j + 1), st);
    if (termination::is_error(st)) {
      termination::status_stop(tag_apr3, st, termination::user_err_id, errmes);
      return {};
    }
  }
  // An absent store becomes an empty span, which layout_core refuses when positions are to be laid
  // out. An absent dwkpos still passes when there are no coefficients.
  std::span<std::int64_t> dwkpos = q.dwkpos ? std::span<std::int64_t>(*q.dwkpos) : std::span<std::int64_t>();
  std::span<std::int32_t> vcwkst = q.vcwkst ? std::span<std::int32_t>(*q.vcwkst) : std::span<std::int32_t>();
  // Without positions to lay out the stores need not exist.
  const bool lays_out = f.simrun && f.runtcs;
  std::vector<std::int64_t> no_dwk;
  std::vector<std::int32_t> no_vcw;
  if (!lays_out) {
    no_dwk.resize(numcs);
    no_vcw.resize(numvc + 1);
    dwkpos = no_dwk;
    vcwkst = no_vcw;
  }
  return layout_core(f, {csiufm, cspostsim, cssize, csrecords, vcstat, vcsize}, dwkpos, vcwkst, errmes);
}

void spread_core(std::string_view action, std::span<const char> vcstat, std::span<const std::int64_t> vcsize,
                 std::span<const float> orig, std::span<float> final, termination::status_ref errmes) {
  kr_callinfo::guard g(tag_spdv);
  if (action != "b" && action != "c") {
    termination::status_stop(tag_spdv, "E-Unexpected ACTION", termination::prog_err_id, errmes);
    return;
  }
  // o counts within orig, f within final. Action "c" with statuses c, b, c and sizes 2, 3, 1
  // copies orig 1 to 2 into final 1 to 2, skips final 3 to 5, and copies orig 3 into final 6.
  std::int64_t o = 0, f = 0;
  for (std::size_t i = 0; i < vcstat.size() && i < vcsize.size(); ++i) {
    const char st = vcstat[i];
    if (!has_results(st)) continue;
    const std::int64_t n = vcsize[i];
    const bool selected = (action == "c" && st == 'c') || (action == "b" && (st == 'b' || st == 'c'));
    if (selected) {
      // Tested before copying, so a variable is copied whole or not at all; those before it stay
      // written.
      if (o + n > static_cast<std::int64_t>(orig.size()) || f + n > static_cast<std::int64_t>(final.size())) {
        termination::status_stop(tag_spdv, "E-Results vector too short", termination::prog_err_id, errmes);
        return;
      }
      for (std::int64_t k = 0; k < n; ++k) final[static_cast<std::size_t>(f + k)] = orig[static_cast<std::size_t>(o + k)];
      o += n;
    }
    f += n;
  }
}

void qgspdv(std::string_view action, std::span<const float> orig, std::span<float> final,
            termination::status_ref errmes) {
  kr_callinfo::guard g(tag_spdv);
  const auto& q = qbqgcom1::vars();
  const auto numvc = static_cast<std::size_t>(q.numvc);
  const auto vcstat = table_store::whole(q.vcstat).first(numvc);
  std::vector<std::int64_t> vcsize(numvc);
  for (std::size_t i = 0; i < numvc; ++i) {
    if (has_results(vcstat[i])) vcsize[i] = array_sizes::qgcvsizi8("vc", static_cast<std::int32_t>(i + 1), errmes);
  }
  if (!qgbas1::vars().isqgprog) {
    spread_core(action, vcstat, vcsize, orig, final, errmes);
    return;
  }
  // In a generated program the values go into each variable's own storage.
  if (action != "b" && action != "c") {
    termination::status_stop(tag_spdv, "E-Unexpected ACTION", termination::prog_err_id, errmes);
    return;
  }
  std::int64_t o = 0;
  for (std::size_t i = 0; i < numvc; ++i) {
    const char st = vcstat[i];
    if (!has_results(st)) continue;
    const std::int64_t n = vcsize[i];
    const bool selected = (action == "c" && st == 'c') || (action == "b" && (st == 'b' || st == 'c'));
    if (!selected) continue;
    // Only orig is measured, because final is not used on this path.
    if (o + n > static_cast<std::int64_t>(orig.size())) {
      termination::status_stop(tag_spdv, "E-Results vector too short", termination::prog_err_id, errmes);
      return;
    }
    // o + 1 is the 1-based place in orig of this variable's first value.
    value_access::qg1datcv("qg", "vc", static_cast<std::int32_t>(i + 1), static_cast<std::int64_t>(orig.size()), orig,
                           o + 1, 0, {}, 0, errmes);
    o += n;
  }
}

}  // namespace storage_layout
