// Position maps, values at selected components, complements and flags of
// component lists.
#include "closure/list_walkers.h"

#include <algorithm>
#include <cstddef>

#include "base/io_reports.h"
#include "textnum/array_view.h"
#include "textnum/int_checks.h"

namespace closure_lists {
namespace {

// Walks packed component lists in which a variable with none or all of its components selected has
// no entries. cntpos and vlset treat one variable and move the caller's cursor past its entries;
// opptr and sbset loop over the variables with cursors of their own, marking components in workin
// and then reading the marks in component order. sbset does its marking through vlset. The lists
// carry no variable numbers, so a cursor that is not moved exactly by the entries of each variable
// makes later variables read the wrong components.
constexpr std::string_view tag_opptr = "OPPTR";

using arrays::at;

}  // namespace

void cntpos(std::int32_t lenvar, std::int32_t numcom, std::int32_t /*mmlist*/, std::int32_t /*totinl*/,
            std::span<const std::int32_t> list, std::int32_t& nlistu, std::span<std::int32_t> positi,
            termination::status_ref /*errmes*/) {
  // A full selection has no entries to read, so the map is the identity and the cursor stays.
  if (numcom == lenvar) {
    for (std::int32_t k = 1; k <= lenvar; ++k) positi[at(k)] = k;
    return;
  }
  if (numcom > lenvar) return;
  std::fill(positi.begin(), positi.begin() + lenvar, 0);
  // For five components and the entries 2, 5 positi becomes 0 1 0 0 2.
  for (std::int32_t i = 1; i <= numcom; ++i) positi[at(list[at(nlistu + i)])] = i;
  nlistu += numcom;
}

void vlset(std::int32_t ntot, std::int32_t nset, std::int32_t value, std::int32_t /*mmlist*/,
           std::int32_t /*totinl*/, std::span<const std::int32_t> list, std::int32_t& nlistu,
           std::span<std::int32_t> setval, termination::status_ref /*errmes*/) {
  if (nset == ntot) {
    std::fill(setval.begin(), setval.begin() + ntot, value);
    return;
  }
  if (nset > ntot) return;
  for (std::int32_t i = 1; i <= nset; ++i) setval[at(list[at(nlistu + i)])] = value;
  nlistu += nset;
}

void opptr(std::int32_t number, std::span<const std::int32_t> maxnum, std::span<const std::int32_t> orignu,
           std::int32_t /*totino*/, std::span<const std::int32_t> origli, std::int32_t mmlist,
           std::int32_t /*dmwork*/, std::span<std::int32_t> finaln, std::int32_t& totinf,
           std::span<std::int32_t> finall, std::span<std::int32_t> workin, termination::status_ref errmes) {
  totinf = 0;
  std::int32_t cursor = 0;
  for (std::int32_t j = 1; j <= number; ++j) {
    const std::int32_t size = maxnum[at(j)];
    const std::int32_t have = orignu[at(j)];
    finaln[at(j)] = size - have;
    // The complement of nothing is everything and the reverse; both are told by finaln alone,
    // without entries, and origli has none to pass over either.
    if (have == 0 || have == size) continue;
    std::fill(workin.begin(), workin.begin() + size, 0);
    for (std::int32_t i = 1; i <= have; ++i) workin[at(origli[at(cursor + i)])] = 1;
    std::int32_t added = 0;
    for (std::int32_t k = 1; k <= size; ++k) {
      if (workin[at(k)] != 0) continue;
      ++totinf;
      // Checked before the write, against the smaller of the stated capacity and the real size of
      // finall.
      incpar(totinf, std::min<std::int64_t>(mmlist, finall.size()), "MMLIST", errmes);
      if (errmes.is_error()) return;
      finall[at(totinf)] = k;
      ++added;
    }
    // A repeated entry marks one component twice: with size 5 and the entries 2, 2 four components
    // are added where 3 are expected.
    if (added != size - have) {
      termination::status_stop(tag_opptr, "E-addition check failed", termination::user_err_id, errmes);
      return;
    }
    cursor += have;
  }
}

void sbset(std::int32_t number, std::span<const std::int32_t> maxnum, std::span<const std::int32_t> bignum,
           std::int32_t mmlist, std::int32_t tbigli, std::span<const std::int32_t> biglis,
           std::span<const std::int32_t> subnum, std::int32_t tsubli, std::span<const std::int32_t> sublis,
           std::int32_t maxfun, std::int32_t dmwork, std::span<std::int32_t> fun, std::int32_t& tbigse,
           std::int32_t& tsubse, std::span<std::int32_t> workin, termination::status_ref errmes) {
  tbigse = 0;
  tsubse = 0;
  std::int32_t bigcur = 0;
  std::int32_t subcur = 0;
  const auto work = std::min<std::int64_t>(dmwork, workin.size());
  for (std::int32_t j = 1; j <= number; ++j) {
    // subcur stays put here too, so a variable skipped in the big selection must have no entries
    // in sublis.
    if (bignum[at(j)] == 0) continue;
    const std::int32_t size = maxnum[at(j)];
    if (size > work) {
      tstlei(size, static_cast<std::int32_t>(work), "E 3 110", errmes);
      return;
    }
    std::fill(workin.begin(), workin.begin() + size, 0);
    // The big selection is marked -1 first and the sub list then overwrites its members with 1, so
    // the order of the two calls matters. With size 5, big 1, 3, 4 and sub 3, workin is -1 0 1 -1
    // 0 and the flags are 0 1 0.
    vlset(size, bignum[at(j)], -1, mmlist, tbigli, biglis, bigcur, workin, errmes);
    vlset(size, subnum[at(j)], 1, mmlist, tsubli, sublis, subcur, workin, errmes);
    for (std::int32_t k = 1; k <= size; ++k) {
      if (workin[at(k)] == 0) continue;
      ++tbigse;
      if (tbigse > maxfun || static_cast<std::size_t>(tbigse) > fun.size()) {
        tstlei(tbigse, maxfun, "E 3 120", errmes);
        return;
      }
      fun[at(tbigse)] = workin[at(k)] == -1 ? 0 : 1;
      if (workin[at(k)] != -1) ++tsubse;
    }
  }
}

}  // namespace closure_lists
