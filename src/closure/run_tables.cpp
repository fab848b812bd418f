// Views over the run's set, element, subset and condensed-variable tables.

#include "closure/run_tables.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "tables/condensed_tables.h"
#include "tables/element_names.h"
#include "tables/qbqgcom1.h"

namespace closure_run_tables {
namespace {

// The first n entries of an array, or nothing when it is not there or
// shorter.
template <typename T>
std::span<const T> first(const std::optional<std::vector<T>>& a, std::int64_t n) {
  if (!a || n < 0 || static_cast<std::size_t>(n) > a->size()) return {};
  return std::span<const T>(a->data(), static_cast<std::size_t>(n));
}

template <typename T>
bool has(const std::optional<std::vector<T>>& a, std::int64_t n) {
  return a && n >= 0 && static_cast<std::size_t>(n) <= a->size();
}

}  // namespace

bool settled_subsets(std::vector<std::int32_t>& ssltsn, std::vector<std::int32_t>& ssbgsn) {
  const auto& q = qbqgcom1::vars();
  const std::int32_t numss = q.numss;
  ssltsn.clear();
  ssbgsn.clear();
  if (numss == 0) return true;
  // Every subset's map is placed once the preliminary pass has built it; a
  // subset of the post-sim part gets its map when its statement is carried
  // out in the post-sim job, and until then it links no sets.
  if (numss < 0 || !has(q.ssltsn, numss) || !has(q.ssbgsn, numss) || !has(q.ssios, numss) ||
      !has(q.ssmpst, numss + 1) || !mvinc6::vars().ssmp.has_value()) {
    return false;
  }
  const bool flags = has(q.sspostsim, numss);
  ssltsn.assign(q.ssltsn->begin(), q.ssltsn->begin() + numss);
  ssbgsn.assign(q.ssbgsn->begin(), q.ssbgsn->begin() + numss);
  for (std::int32_t k = 1; k <= numss; ++k) {
    if (table_store::at(q.ssmpst, k) > 0) continue;
    if (!flags || table_store::at(q.sspostsim, k) != 'y') return false;
    ssltsn[static_cast<std::size_t>(k - 1)] = 0;
    ssbgsn[static_cast<std::size_t>(k - 1)] = 0;
  }
  return true;
}

run_tables::run_tables()
    : stnam_(first(qbqgcom1::vars().stnam, qbqgcom1::vars().numst)),
      stel_(mvinc3::vars().stel ? std::span<const fixed_text::text<12>>(*mvinc3::vars().stel)
                                : std::span<const fixed_text::text<12>>()),
      cvclvn_(first(mvinc1::sim().cvclvn, mvinc1::sim().numcvc)),
      cvcnam_(first(mvinc1::sim().cvcnam, mvinc1::sim().numcvc)),
      stelst_{first(qbqgcom1::vars().stelst, qbqgcom1::vars().numst)},
      t_{.numst = qbqgcom1::vars().numst,
         .stnam = stnam_,
         .ssz = first(qbqgcom1::vars().ssz, qbqgcom1::vars().numst),
         .elad = first(qbqgcom1::vars().stadd, qbqgcom1::vars().numst),
         .stel = stel_,
         .sttp = first(qbqgcom1::vars().sttp, qbqgcom1::vars().numst),
         .stelst = stelst_,
         .numss = qbqgcom1::vars().numss,
         .ssltsn = first(qbqgcom1::vars().ssltsn, qbqgcom1::vars().numss),
         .ssbgsn = first(qbqgcom1::vars().ssbgsn, qbqgcom1::vars().numss),
         .ssmpst = first(qbqgcom1::vars().ssmpst, qbqgcom1::vars().numss + 1),
         .ssios = first(qbqgcom1::vars().ssios, qbqgcom1::vars().numss),
         .ssmp = mvinc6::vars().ssmp ? first(mvinc6::vars().ssmp,
                                             std::min<std::int64_t>(mvinc6::vars().nssmp,
                                                                    static_cast<std::int64_t>(mvinc6::vars().ssmp->size())))
                                     : std::span<const std::int64_t>(),
         .numvc = mvinc1::sim().numcvc,
         .vcnam = cvcnam_,
         .cvclvn = cvclvn_,
         .vcnind = first(mvinc1::sim().cvcnin, mvinc1::sim().numcvc),
         .vcstn = first(mvinc1::sim().cvcstn, mvinc1::sim().ncvcsn)} {
  const auto& q = qbqgcom1::vars();
  const auto& s1 = mvinc1::sim();
  const std::int32_t numst = q.numst, numcvc = s1.numcvc;
  // The sets with their elements, and the condensed variables with their
  // argument sets.
  have_ = numst >= 0 && has(q.stnam, numst) && has(q.ssz, numst) && has(q.stadd, numst) && has(q.sttp, numst) &&
          has(q.stelst, numst) && mvinc3::vars().stel.has_value() && numcvc >= 0 && has(s1.cvcnam, numcvc) &&
          has(s1.cvclvn, numcvc) && has(s1.cvcnin, numcvc) && has(s1.cvcstn, s1.ncvcsn);
  if (!have_) return;
  maps_ = settled_subsets(ssltsn_, ssbgsn_);
  if (!maps_) return;
  t_.ssltsn = ssltsn_;
  t_.ssbgsn = ssbgsn_;
}

}  // namespace closure_run_tables
