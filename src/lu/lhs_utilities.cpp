// The label of a column of the left-hand side (qglhscoldesc), the model's
// indices of the stored left-hand side back from the keep array (qgolhs),
// and the comparison of two sparse matrices (qgcsp).
#include "lu/lhs_utilities.h"

#include <algorithm>
#include <string>

#include "base/kr_callinfo.h"
#include "base/kr_output.h"
#include "base/m_str.h"
#include "tables/condensed_tables.h"
#include "tables/qbqgcom1.h"
#include "tables/sim_work_arrays.h"
#include "textdata/krcta2.h"
#include "textnum/array_view.h"

namespace lu_lhs {

namespace {
using arrays::at;
using kr_output::out;
using kr_output::real_text;
}  // namespace

// Three independent services on a sparse left-hand side: finding and naming the variable behind a
// column, undoing the permutations of an analysis, and comparing two matrices. The column search
// walks the condensed variables with a running count of their endogenous components, and
// qglhscoldesc passes its result to the label routine. The other two work only on the arrays given
// to them. Positions are counted from 1 throughout, with at() turning them into array indices.
lhs_column locate_lhs_column(std::int32_t lhscolnumber, std::span<const char> vcstat,
                             std::span<const std::int32_t> endcmp, std::span<const std::int32_t> cvcncp,
                             std::span<const std::int32_t> endlst) {
  std::int32_t passed = 0, listpos = 0, kc = 0;
  for (std::size_t v = 0; v < vcstat.size(); ++v) {
    if (vcstat[v] != 'c') continue;
    ++kc;
    if (at(kc) >= endcmp.size() || at(kc) >= cvcncp.size()) break;
    const std::int32_t e = endcmp[at(kc)];
    const bool all = e == cvcncp[at(kc)];
    // Example: endogenous counts 2 and 3 and column 4. The first variable covers columns 1 and 2,
    // so column 4 is the second endogenous component of the second one. If that one has 5
    // components and the first is fully endogenous, the component number is entry 2 of endlst.
    if (passed + e >= lhscolnumber) {
      const std::int32_t k = lhscolnumber - passed;
      if (all) return {static_cast<std::int32_t>(v + 1), k, kc};
      const std::int64_t p = static_cast<std::int64_t>(listpos) + k;
      if (p < 1 || at(p) >= endlst.size()) return {};
      return {static_cast<std::int32_t>(v + 1), endlst[at(p)], kc};
    }
    passed += e;
    // A fully endogenous variable has no entries in endlst, so only the others move the list
    // position.
    if (!all) listpos += e;
  }
  return {};
}

std::string qglhscoldesc(std::int32_t lhscolnumber, const component_statements::model_tables& labels,
                         termination::status_ref errmes) {
  constexpr std::string_view tag = "QGLHSCOLDESC";
  kr_callinfo::guard guard(tag);
  const auto& q = qbqgcom1::vars();
  const auto& s = mvinc1::sim();
  // The view is cut to numvc statuses, or to the table's length if that is shorter; a negative
  // numvc counts as 0.
  const auto vcstat = table_store::whole(q.vcstat).first(
      std::min<std::size_t>(table_store::whole(q.vcstat).size(), static_cast<std::size_t>(std::max(q.numvc, 0))));
  const lhs_column c = locate_lhs_column(lhscolnumber, vcstat, table_store::whole(s.endcmp),
                                         table_store::whole(s.cvcncp), table_store::whole(mvinc5::vars().endlst));
  std::string text(512, ' ');
  std::int32_t len = 0;
  krcta2(c.cvcno, c.cmpno, labels.numvc, labels.numvc, labels.vcnam, labels.vcnind,
         static_cast<std::int32_t>(labels.vcstn.size()), labels.vcstn, labels.numst, labels.stelst, labels.ssz,
         labels.elad, static_cast<std::int32_t>(labels.stel.size()), labels.stel, ",", true, text, len, errmes);
  // The clamp keeps the length within the 512 characters of the buffer, whatever length was
  // returned.
  return text.substr(0, static_cast<std::size_t>(std::clamp<std::int32_t>(len, 0, 512)));
}

void qgolhs(std::int32_t lhsnz, std::int32_t totrow, std::span<std::int32_t> eqrow, std::span<std::int32_t> eqcol,
            std::span<std::int32_t> keep, termination::status_ref errmes) {
  constexpr std::string_view tag = "QGOLHS";
  kr_callinfo::guard guard(tag);
  const std::int64_t n = totrow, l = lhsnz;
  // The permuted rows are copied to the upper half, because the lower half is overwritten with
  // model rows while they are still being looked up. The -1 marks an entry that no column has
  // claimed yet.
  for (std::int64_t p = 1; p <= l; ++p) {
    eqcol[at(p)] = -1;
    eqrow[at(l + p)] = eqrow[at(p)];
  }
  // Inverts the row permutation: with n = 3 and keep(1..3) = 3, 1, 2, the positions 7, 8, 9 become
  // 2, 3, 1. This must be complete before the loop below translates rows through it.
  for (std::int64_t i = 1; i <= n; ++i) keep[at(2 * n + keep[at(i)])] = static_cast<std::int32_t>(i);
  // Two tables of n + 1 column starts follow each other, at 4n+1..5n+1 and 5n+2..6n+2, so keep
  // needs at least 6n + 2 elements. A column's entries can lie in two stretches, one from each
  // table.
  const std::int64_t iptrd = 4 * n, iptro = 5 * n + 1;
  for (std::int64_t k = 1; k <= n; ++k) {
    const std::int32_t col = keep[at(n + k)];
    for (std::int64_t base : {iptrd, iptro}) {
      // Start positions: column k occupies keep(base+k) .. keep(base+k+1) - 1.
      const std::int64_t lo = std::max<std::int64_t>(keep[at(base + k)], 1);
      // Both ends are cut to 1..l, so a start outside the entries cannot lead to a write outside
      // them; an entry missed that way is found by the last loop.
      const std::int64_t hi = std::min<std::int64_t>(keep[at(base + k + 1)], l + 1);
      for (std::int64_t p = lo; p < hi; ++p) {
        eqcol[at(p)] = col;
        eqrow[at(p)] = keep[at(2 * n + eqrow[at(l + p)])];
      }
    }
  }
  for (std::int64_t p = 1; p <= l; ++p) {
    if (eqcol[at(p)] > 0) continue;
    kr_output::kr_to_out("t", 0, " (EQCOL(" + std::to_string(p) + ") is not positive.)");
    termination::status_stop(tag, "E-EQCOL problem", termination::prog_err_id, errmes);
    return;
  }
}

// For each non-zero entry of matrix 1 the same column of matrix 2 is searched from its start, so
// the order of rows within a column does not matter. The comparison goes one way: an entry found
// only in matrix 2 is not listed.
void qgcsp(std::int32_t nrow, std::int32_t nz1, std::span<const float> coef1, std::span<const std::int32_t> row1,
           std::span<const std::int32_t> colpt1, std::int32_t nz2, std::span<const float> coef2,
           std::span<const std::int32_t> row2, std::span<const std::int32_t> colpt2, termination::status_ref errmes) {
  constexpr std::string_view tag = "QGCSP";
  constexpr std::int32_t maxerrors = 20;
  kr_callinfo::guard guard(tag);
  // A larger nz1 is allowed, since matrix 1 may store explicit zeros, which are skipped below.
  if (nz1 < nz2) {
    termination::status_stop(tag, "E-NZ problem", termination::prog_err_id, errmes);
    return;
  }
  // The last column has no following pointer, so its end comes from the number of entries. nrow
  // serves as the number of columns too: the matrices are taken as square.
  auto end_of = [&](std::span<const std::int32_t> colpt, std::int32_t nz, std::int32_t j) {
    return j < nrow ? colpt[at(j + 1)] : nz + 1;
  };
  std::int32_t errors = 0;
  for (std::int32_t j = 1; j <= nrow && errors < maxerrors; ++j) {
    for (std::int32_t k1 = colpt1[at(j)]; k1 < end_of(colpt1, nz1, j) && errors < maxerrors; ++k1) {
      const float v1 = coef1[at(k1)];
      if (v1 == 0.0f) continue;
      const std::int32_t r = row1[at(k1)];
      bool found = false;
      for (std::int32_t k2 = colpt2[at(j)]; k2 < end_of(colpt2, nz2, j) && errors < maxerrors; ++k2) {
        if (row2[at(k2)] != r) continue;
        // Values must be exactly equal; there is no tolerance for rounding.
        if (coef2[at(k2)] == v1) {
          found = true;
          break;
        }
        out("\\\\n Entry number " + std::to_string(k1) + " in matrix 1 has a different value  in matrix 2.\\\\n This "
            "entry is equal to " + real_text(v1) + " in matrix 1 but to " + real_text(coef2[at(k2)]) + " in matrix 2.");
        out(" This entry is in row " + std::to_string(r) + " and column " + std::to_string(j) + " of both matrices.");
        ++errors;
      }
      // The limit is tested again here because the search may just have listed the twentieth
      // difference.
      if (found || errors >= maxerrors) continue;
      out("\\\\n Entry number " + std::to_string(k1) + " in matrix 1 is not in matrix 2.\\\\n This entry is equal to " +
          real_text(v1) + ".");
      out(" This entry is in row " + std::to_string(r) + " and column " + std::to_string(j) + " of matrix 1.");
      ++errors;
    }
  }
  if (errors > 0) termination::status_stop(tag, "E-Matrices not equal", termination::prog_err_id, errmes);
}

}  // namespace lu_lhs
