// The shock, right-hand-side and full-solution vectors of a step.
#include "lu/step_vectors.h"

#include <algorithm>
#include <cctype>
#include <cstddef>

#include "base/io_reports.h"
#include "base/kr_callinfo.h"
#include "textnum/array_view.h"

namespace lu_vectors {

namespace {
// Prepares the shocks for one linear solve and afterwards merges solution and shocks into
// component order. The shock vector is compact: it holds one value per shocked component, variable
// after variable, so a shock is found by counting the shocked components before it. Component
// lists and the solution are consumed the same way, through running cursors, which is why their
// order must match that of the variables. Nothing is kept between calls; the arrays handed in
// carry the data. Positions count from 1 and at() turns them into indexes.
constexpr std::string_view tag_qgnwsh = "QGNWSH";
constexpr std::string_view tag_lncirh = "LNCIRH";
constexpr std::string_view tag_qgfssb = "QGFSSB";

using arrays::at;

// Trailing blanks and case are ignored, so a padded "$DEL_NEWTON   " equals "$del_Newton". The
// casts to unsigned char are needed because tolower is undefined for most negative values.
bool same_name(std::string_view a, std::string_view b) {
  while (!a.empty() && a.back() == ' ') a.remove_suffix(1);
  while (!b.empty() && b.back() == ' ') b.remove_suffix(1);
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  }
  return true;
}
}  // namespace

void qgnwsh(std::string_view action, std::int32_t numcvc, std::span<const fixed_text::text<15>> cvcnam,
            std::span<const std::int32_t> shcmp, std::int32_t tshock, std::span<float> shock,
            termination::status_ref errmes) {
  kr_callinfo::guard g(tag_qgnwsh);
  std::int32_t pos = 0;
  for (std::int32_t i = 1; i <= numcvc && pos == 0; ++i) {
    if (same_name(cvcnam[at(i)].view(), "$del_Newton")) pos = i;
  }
  if (pos == 0) {
    termination::status_stop(tag_qgnwsh, "E-Newton variable not found", termination::prog_err_id, errmes);
    return;
  }
  std::int32_t nbef = 0;
  // Skips the shocks of the earlier variables: with counts 2, 0, 1 and the Newton variable third,
  // nbef is 2 and its shock is number 3.
  for (std::int32_t i = 1; i < pos; ++i) nbef += shcmp[at(i)];
  // Slot nbef + 1 must exist, so nbef equal to tshock is already too large.
  if (nbef >= tshock) {
    termination::status_stop(tag_qgnwsh, "E-NBEF problem", termination::prog_err_id, errmes);
    return;
  }
  if (action == "add") {
    shock[at(nbef + 1)] = 1.0f;
  } else if (action == "only") {
    std::fill(shock.begin(), shock.begin() + tshock, 0.0f);
    shock[at(nbef + 1)] = 1.0f;
  } else {
    termination::status_stop(tag_qgnwsh, "E-Unexpected ACTION", termination::prog_err_id, errmes);
  }
}

void lncirh(std::int32_t nvar, std::span<const std::int32_t> vectle, std::int32_t nequat,
            std::span<const std::int32_t> shockc, std::int32_t /*tshlis*/, std::span<const std::int32_t> shockl,
            std::span<const float> shock, std::span<const float> a, std::span<const std::int32_t> irn,
            std::span<const std::int64_t> colptr, std::span<float> sbtcol, std::int32_t& nshuse,
            std::span<std::int32_t> nshcol, std::int32_t& numrhs, termination::status_ref /*errmes*/) {
  kr_callinfo::guard g(tag_lncirh);
  numrhs = 0;
  nshuse = 0;
  std::fill(sbtcol.begin(), sbtcol.begin() + nequat, 0.0f);
  std::int64_t passed = 0;   // columns of the earlier variables
  std::int32_t listed = 0;   // entries of shockl consumed
  for (std::int32_t iv = 1; iv <= nvar; ++iv) {
    const std::int32_t len = vectle[at(iv)];
    const std::int32_t cnt = shockc[at(iv)];
    if (cnt != 0) {
      // Position of each component among the variable's shocked components.
      if (cnt == len) {
        for (std::int32_t k = 1; k <= len; ++k) nshcol[at(k)] = k;
      } else {
        // The work array still holds the previous variable's positions, and 0 has to mean not
        // shocked. With 4 components and listed numbers 2 and 4 it becomes 0, 1, 0, 2.
        std::fill(nshcol.begin(), nshcol.begin() + len, 0);
        for (std::int32_t i = 1; i <= cnt; ++i) nshcol[at(shockl[at(listed + i)])] = i;
        listed += cnt;
      }
      for (std::int32_t k = 1; k <= len; ++k) {
        const std::int32_t p = nshcol[at(k)];
        if (p == 0) continue;
        const float s = shock[at(nshuse + p)];
        const std::int64_t col = passed + k;
        for (std::int64_t e = colptr[at(col)]; e < colptr[at(col + 1)]; ++e) {
          float& t = sbtcol[at(irn[at(e)])];
          t = a[at(e)] * s + t;
        }
      }
      // Moves past this variable's shocks in both cases, while listed moves only when list entries
      // were read.
      nshuse += cnt;
    }
    passed += len;
  }
}

// Three passes per variable write the endogenous, exogenous and shocked components in that order,
// each with its own cursors. fulsol is not cleared first, so the three groups together must name
// every component.
void fulsln(std::int32_t numcvc, std::span<const std::int32_t> ncomp, std::span<const std::int32_t> endcmp,
            std::span<const std::int32_t> excmp, std::span<const std::int32_t> shcmp,
            std::span<const std::int32_t> endlst, std::span<const std::int32_t> exlst,
            std::span<const std::int32_t> shlst, std::span<const float> shock, std::span<const float> endsol,
            std::span<float> fulsol) {
  std::int64_t ndone = 0, nend = 0, nshk = 0, nendl = 0, nexl = 0, nshl = 0;
  for (std::int32_t i = 1; i <= numcvc; ++i) {
    const std::int32_t nc = ncomp[at(i)];
    if (endcmp[at(i)] == nc) {
      for (std::int32_t c = 1; c <= nc; ++c) fulsol[at(ndone + c)] = endsol[at(++nend)];
    } else if (endcmp[at(i)] > 0) {
      for (std::int32_t k = 0; k < endcmp[at(i)]; ++k) fulsol[at(ndone + endlst[at(++nendl)])] = endsol[at(++nend)];
    }
    if (excmp[at(i)] == nc) {
      for (std::int32_t c = 1; c <= nc; ++c) fulsol[at(ndone + c)] = 0.0f;
    } else {
      for (std::int32_t k = 0; k < excmp[at(i)]; ++k) fulsol[at(ndone + exlst[at(++nexl)])] = 0.0f;
    }
    if (shcmp[at(i)] == nc) {
      for (std::int32_t c = 1; c <= nc; ++c) fulsol[at(ndone + c)] = shock[at(++nshk)];
    } else {
      for (std::int32_t k = 0; k < shcmp[at(i)]; ++k) fulsol[at(ndone + shlst[at(++nshl)])] = shock[at(++nshk)];
    }
    ndone += nc;
  }
}

void qgfssb(std::int32_t tshock, std::span<const float> shock, std::int32_t totrow, std::span<const float> endsol,
            std::int32_t mmncol, std::int32_t totcol, std::span<float> fulsol, std::int32_t ksubto,
            std::span<const char> shenv, termination::status_ref errmes) {
  kr_callinfo::guard g(tag_qgfssb);
  std::fill(fulsol.begin(), fulsol.begin() + totcol, 0.0f);
  std::int32_t kend = 0, kshk = 0;
  // shenv is stored column by column: with mmncol 10 and ksubto 3, sub is 20 and component 4 has
  // its letter at 24.
  const std::int64_t sub = static_cast<std::int64_t>(ksubto - 1) * mmncol;
  for (std::int32_t i = 1; i <= totcol; ++i) {
    const char own = shenv[at(i)];
    if (own == 'n') {
      ++kend;
      // kend goes on counting past totrow without reading endsol there, so that the test after the
      // loop sees the full surplus.
      fulsol[at(i)] = kend <= totrow ? endsol[at(kend)] : 0.0f;
    } else if (own == 's') {
      // Counted even when the subtotal leaves this shock out; otherwise the later shocks would be
      // read one place too early.
      ++kshk;
      if (shenv[at(sub + i)] == 's' && kshk <= tshock) fulsol[at(i)] = shock[at(kshk)];
    }
  }
  tsteqi(kend, totrow, "E 1 360", errmes);
  if (errmes.is_error()) {
    termination::error_stop(tag_qgfssb, errmes.view(), termination::user_err_id);
    return;
  }
  tsteqi(kshk, tshock, "E 2 360", errmes);
  if (errmes.is_error()) {
    termination::error_stop(tag_qgfssb, errmes.view(), termination::user_err_id);
    return;
  }
}

}  // namespace lu_vectors
