// Component lists and status-letter arrays: copying, emptying, restricting and
// converting between the two forms.
#include "closure/list_forms.h"

#include <algorithm>
#include <cstddef>

#include "base/io_reports.h"
#include "base/kr_callinfo.h"
#include "textnum/array_view.h"

namespace closure_lists {
namespace {

using arrays::at;

}  // namespace

void eqptr(std::int32_t nvar, std::span<const std::int32_t> oldnum, std::int32_t /*mmlist*/,
           std::int32_t totold, std::span<const std::int32_t> oldlis, std::span<std::int32_t> newnum,
           std::int32_t& totnew, std::span<std::int32_t> newlis, termination::status_ref /*errmes*/) {
  std::copy_n(oldnum.begin(), nvar, newnum.begin());
  totnew = totold;
  std::copy_n(oldlis.begin(), totold, newlis.begin());
}

void zroptr(std::int32_t nvar, std::span<std::int32_t> newcom, std::int32_t& totnew,
            termination::status_ref /*errmes*/) {
  std::fill_n(newcom.begin(), nvar, 0);
  totnew = 0;
}

void mcptr(std::int32_t nvar, std::span<const std::int32_t> vectle, std::span<const std::int32_t> oldnum,
           std::span<std::int32_t> newnum, std::int32_t& totnew, std::int32_t& navmac,
           termination::status_ref /*errmes*/) {
  navmac = 0;
  for (std::size_t v = 0; v < static_cast<std::size_t>(nvar); ++v) {
    newnum[v] = (vectle[v] == 1 && oldnum[v] == 1) ? 1 : 0;
    navmac += newnum[v];
  }
  totnew = 0;
}

void ssltc(char ch1, char ch2, std::span<const std::int32_t> scomp, std::span<const std::int32_t> list,
           std::span<const std::int32_t> ncomp, std::int32_t ncol, std::int32_t nvar, std::int32_t mmlist,
           std::int32_t dchlst, std::int32_t schlst, std::span<char> chlst, termination::status_ref errmes) {
  kr_callinfo::guard g("SSLTC");
  ssltc2(false, ch1, ch2, scomp, list, ncomp, ncol, nvar, mmlist, dchlst, schlst, chlst, errmes);
}

void ssltc2(bool justspecial, char ch1, char ch2, std::span<const std::int32_t> scomp,
            std::span<const std::int32_t> list, std::span<const std::int32_t> ncomp, std::int32_t ncol,
            std::int32_t nvar, std::int32_t /*mmlist*/, std::int32_t dchlst, std::int32_t schlst,
            std::span<char> chlst, termination::status_ref errmes) {
  kr_callinfo::guard g("SSLTC2");
  const std::int64_t last = static_cast<std::int64_t>(schlst) + ncol - 1;
  // Never beyond the caller's array, whatever its stated length.
  const std::int64_t usable = std::min<std::int64_t>(dchlst, static_cast<std::int64_t>(chlst.size()));
  if (last > usable) {
    tstlei(static_cast<std::int32_t>(last), static_cast<std::int32_t>(usable), "E 1 110", errmes);
    return;
  }
  if (!justspecial && ncol > 0) std::fill(chlst.begin() + at(schlst), chlst.begin() + at(last) + 1, ch2);
  std::int64_t pos = schlst;
  std::size_t k = 0;
  for (std::size_t v = 0; v < static_cast<std::size_t>(nvar); ++v) {
    const std::int32_t size = ncomp[v];
    const std::int32_t count = scomp[v];
    if (count == size) {
      std::fill_n(chlst.begin() + at(pos), size, ch1);
    } else if (count > 0) {
      for (std::int32_t e = 0; e < count; ++e) chlst[at(pos + list[k + static_cast<std::size_t>(e)] - 1)] = ch1;
      k += static_cast<std::size_t>(count);
    }
    pos += size;
  }
}

void ssctl(char ch1, std::int32_t /*dchlst*/, std::int32_t schlst, std::span<const char> chlst, std::int32_t nvar,
           std::span<const std::int32_t> ncomp, std::int32_t /*dscomp*/, std::int32_t scskip,
           std::span<const std::int32_t> scomp, std::int32_t dslist, std::string_view dslnam,
           std::int32_t slskip, std::span<std::int32_t> slist, std::int32_t& tslist,
           termination::status_ref errmes) {
  kr_callinfo::guard g("SSCTL");
  std::int64_t pos = schlst;
  tslist = 0;
  // Never beyond the caller's entry array, whatever its stated length.
  const std::int64_t room = std::min<std::int64_t>(dslist, static_cast<std::int64_t>(slist.size()));
  for (std::size_t v = 0; v < static_cast<std::size_t>(nvar); ++v) {
    const std::int32_t n = ncomp[v];
    if (n == 0) continue;
    const auto first = chlst.begin() + at(pos);
    const auto end = first + n;
    std::int32_t count = 0;
    if (std::all_of(first, end, [&](char c) { return c == *first; })) {
      count = *first == ch1 ? n : 0;
    } else {
      for (std::int32_t j = 1; j <= n; ++j) {
        if (chlst[at(pos + j - 1)] != ch1) continue;
        ++count;
        ++tslist;
        incpar(static_cast<std::int64_t>(slskip) + tslist, room, dslnam, errmes);
        if (static_cast<std::int64_t>(slskip) + tslist > room) return;
        slist[at(static_cast<std::int64_t>(slskip) + tslist)] = j;
      }
    }
    pos += n;
    if (count != scomp[static_cast<std::size_t>(scskip) + v]) {
      termination::status_stop("SSCTL", "E-Count mismatch", termination::prog_err_id, errmes);
      return;
    }
  }
}

}  // namespace closure_lists
