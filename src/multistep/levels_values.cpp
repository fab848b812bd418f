// Levels values before and after the simulation, and the results put into
// the variables' storage.
#include "multistep/levels_values.h"

#include <string>

#include "base/fixed_text.h"
#include "base/kr_callinfo.h"
#include "startup/arith_checks.h"
#include "tables/qbqgcom1.h"
#include "tables/qgbas1.h"
#include "textnum/numconv.h"
#include "values/value_access.h"
#include "values/value_copies.h"

namespace levels_values {

namespace {

using table_store::at;

// Moves levels values and results between arrays that hold them end to end, one block of ncp
// values per variable. Each routine walks the variable tables in ascending order and keeps its own
// running offsets, so a block's place follows from the sizes of the blocks before it, and the
// walks must apply the same status test to stay in step. qgorlv fills prelev before the
// simulation, and qgfnlv later reads it at the same offsets to make pstlev. qgetsp uses a second
// layout, the store, which also has room for variables of status B that have no results.
bool with_results(char status) { return status == 'c' || status == 'b'; }

// Goes into levres only. prelev holds no entry at all for a variable without levels.
constexpr float no_level = 1.0E10f;

}  // namespace

// tlval is added to, never reset, so the caller sets its starting value. Variables of 4, 2 and 5
// components with vclev 7, 0 and -1 give y, n, y and add 9.
void qglevc(std::int32_t numbvc, std::span<char> vclvc1, std::int32_t& tlval, termination::status_ref errmes) {
  constexpr std::string_view tag = "QGLVEC";
  kr_callinfo::guard guard(tag);
  const auto& q = qbqgcom1::vars();
  std::int32_t j = 0;
  for (std::int32_t k = 1; k <= q.numvc; ++k) {
    if (!with_results(at(q.vcstat, k))) continue;
    if (j >= static_cast<std::int32_t>(vclvc1.size())) {
      termination::status_stop(tag, "E-Unexpected KBVC", termination::prog_err_id, errmes);
      return;
    }
    if (at(q.vclev, k) != 0) {
      vclvc1[static_cast<std::size_t>(j)] = 'y';
      tlval += at(q.ncp, k);
    } else {
      vclvc1[static_cast<std::size_t>(j)] = 'n';
    }
    ++j;
  }
  // The test in the loop catches more variables than vclvc1 can hold; this one also catches too
  // few, or a vclvc1 longer than numbvc.
  if (j != numbvc) termination::status_stop(tag, "E-Unexpected KBVC", termination::prog_err_id, errmes);
}

// The sign of vclev picks the source: negative for the text in vclevc, positive for a coefficient
// number, zero for no levels.
void qgorlv(bool jstpre, std::int32_t mbncol, std::int32_t dlevres, std::span<float> levres, std::int32_t mmlval,
            std::span<float> prelev, termination::status_ref errmes) {
  constexpr std::string_view tag = "QGORLV";
  kr_callinfo::guard guard(tag);
  auto stop = [&](std::string_view text) { termination::status_stop(tag, text, termination::prog_err_id, errmes); };
  if (!jstpre && dlevres < mbncol - 1) return stop("E-DLEVRES problem");
  const auto& q = qbqgcom1::vars();
  const std::string caller = qgbas1::vars().isqgprog ? "qg" : "mv";
  // r is the offset in levres and s the offset in prelev. After a variable of 4 components with
  // levels and one of 2 without, r is 6 but s is 4.
  std::int64_t r = 0, s = 0;
  for (std::int32_t k = 1; k <= q.numvc; ++k) {
    if (!with_results(at(q.vcstat, k))) continue;
    const std::int32_t n = at(q.ncp, k);
    const std::int32_t c = at(q.vclev, k);
    // Tested only for variables with levels, since the others write nothing to prelev. The smaller
    // of the declared length and the span's size is the limit.
    if (c != 0 && s + n > std::min<std::int64_t>(mmlval, static_cast<std::int64_t>(prelev.size())))
      return stop("E-MMLVAL problem");
    if (!jstpre && r + n > std::min<std::int64_t>(dlevres, static_cast<std::int64_t>(levres.size())))
      return stop("E-DLEVRES problem");
    if (c < 0) {
      bool ok = false;
      float value = 0.0f;
      // The constant is converted once and then given to every component of the variable.
      krchtr(at(q.vclevc, k).view(), ok, value, errmes);
      if (!ok || errmes.is_error()) return stop("E-VCLEVC conversion error");
      for (std::int32_t i = 0; i < n; ++i) {
        prelev[static_cast<std::size_t>(s + i)] = value;
        if (!jstpre) levres[static_cast<std::size_t>(r + i)] = value;
      }
      s += n;
    } else if (c > 0) {
      std::vector<double> dummy_d(1);
      std::vector<std::int32_t> dummy_i(1);
      // s is 0-based and the position passed is 1-based, hence s + 1; the same holds for r + 1
      // below.
      value_copies::qgcuvtvsd(caller, "cs", c, false, static_cast<std::int64_t>(prelev.size()), prelev, s + 1, false, 1, dummy_d, 1,
                1, dummy_i, 1, errmes);
      if (errmes.is_error()) return;
      if (!jstpre) {
        value_copies::qgcuvtvsd(caller, "cs", c, false, static_cast<std::int64_t>(levres.size()), levres, r + 1, false, 1, dummy_d,
                  1, 1, dummy_i, 1, errmes);
        if (errmes.is_error()) return;
      }
      s += n;
    } else if (!jstpre) {
      for (std::int32_t i = 0; i < n; ++i) levres[static_cast<std::size_t>(r + i)] = no_level;
    }
    // r moves on for every variable with results, because levres has a place for each result
    // column; s moves only in the branches that filled prelev.
    if (!jstpre) r += n;
  }
}

void qgfnlv(bool jstpst, std::string_view which, std::span<const char> bvctp, std::span<const float> endsol,
            std::int32_t mmlval, std::span<const float> prelev, std::span<float> pstlev,
            termination::status_ref errmes) {
  constexpr std::string_view tag = "QGFNLV";
  kr_callinfo::guard guard(tag);
  auto stop = [&](std::string_view text) { termination::status_stop(tag, text, termination::prog_err_id, errmes); };
  kraprw("before working out final levels values in routine QGFNLV", " ", errmes);
  if (errmes.is_error()) return;
  const std::string w(fixed_text::trim_right(which));
  if (w != "post" && w != "change") return stop("E-Unexpected WHICH");
  if (w == "change" || !jstpst) return stop("E-Unexpected call to QGFNLV");
  const auto& q = qbqgcom1::vars();
  // e runs over endsol and counts every variable with results; f runs over prelev and pstlev and
  // counts only those with levels.
  std::int64_t e = 0, f = 0;
  std::int32_t j = 0;
  for (std::int32_t k = 1; k <= q.numvc; ++k) {
    if (!with_results(at(q.vcstat, k))) continue;
    const std::int32_t n = at(q.ncp, k);
    if (at(q.vclev, k) != 0) {
      // bvctp is indexed by j, which also counts variables without levels, so it lines up with the
      // results and not with pstlev.
      const char tp = bvctp[static_cast<std::size_t>(j)];
      if (tp != 'p' && tp != 'c') return stop("E-Unexpected TYPE,VCLEV");
      if (f + n > std::min<std::int64_t>(mmlval, static_cast<std::int64_t>(pstlev.size()))) return stop("E-MMLVAL problem");
      for (std::int32_t i = 0; i < n; ++i) {
        const auto ei = static_cast<std::size_t>(e + i);
        const auto fi = static_cast<std::size_t>(f + i);
        if (tp == 'p') {
          // Worked in double and rounded to float once at the end. A level of 200 with a result of
          // 5 gives h = 1.05 and 210; a result of -100 gives 0.
          const double h = static_cast<double>(endsol[ei]) / 100.0 + 1.0;
          pstlev[fi] = static_cast<float>(static_cast<double>(prelev[fi]) * h);
        } else {
          pstlev[fi] = prelev[fi] + endsol[ei];
        }
      }
      f += n;
    }
    e += n;
    ++j;
  }
  kraprw("while working out final levels values in routine QGFNLV", " ", errmes);
}

void qgetsp(std::span<const float> endsol, std::int32_t dsmres, std::span<float> simres,
            termination::status_ref errmes) {
  constexpr std::string_view tag = "QGETSP";
  kr_callinfo::guard guard(tag);
  const auto& q = qbqgcom1::vars();
  const auto& b = qgbas1::vars();
  // Both positions are 1-based: p in the store, qpos in endsol. Blocks c of 3, B of 2 and c of 4
  // start at p = 1, 4, 6 and at qpos = 1, 4, 4.
  std::int64_t p = 1, qpos = 1;
  for (std::int32_t k = 1; k <= q.numvc; ++k) {
    const char s = at(q.vcstat, k);
    if (s != 'c' && s != 'b' && s != 'B') continue;
    const std::int32_t n = at(q.ncp, k);
    // Compares the running position with the start recorded in the tables before anything is
    // written for this variable, so a disagreement stops the run instead of putting results under
    // another variable.
    if (p != at(q.vcwkst, k)) {
      termination::status_stop(tag, "E-VCWKST/SimResStart problem", termination::prog_err_id, errmes);
      return;
    }
    if (s == 'c' || s == 'b') {
      if (b.isqgprog) {
        const std::vector<std::int32_t> none(1, 0);
        value_access::qg1datcv("qg", "vc", k, static_cast<std::int64_t>(endsol.size()), endsol, qpos, 1, none, 1, errmes);
        if (errmes.is_error()) return;
      } else {
        if (p + n - 1 > std::min<std::int64_t>(dsmres, static_cast<std::int64_t>(simres.size()))) {
          termination::status_stop(tag, "E-DSMRES problem", termination::prog_err_id, errmes);
          return;
        }
        for (std::int32_t i = 0; i < n; ++i)
          simres[static_cast<std::size_t>(p - 1 + i)] = endsol[static_cast<std::size_t>(qpos - 1 + i)];
      }
      qpos += n;
    } else if (b.ismovrik) {
      for (std::int32_t i = 0; i < n; ++i) simres[static_cast<std::size_t>(p - 1 + i)] = 0.0f;
    }
    p += n;
  }
}

}  // namespace levels_values
