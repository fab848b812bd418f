// The solve of a step (qgs3c).
#include "simstep/step_solve.h"

#include <algorithm>
#include <cstddef>
#include <span>
#include <string>
#include <vector>

#include "base/kr_callinfo.h"
#include "base/kr_output.h"
#include "lu/qgmnz.h"
#include "lu/rhs_solve.h"
#include "tables/condensed_tables.h"
#include "tables/qgpf1.h"
#include "tables/qgrun1.h"
#include "tables/sim_work_arrays.h"

namespace step_solve {

namespace {
constexpr std::string_view tag = "QGS3C";

// Solves the nsubto + 1 columns starting at first (leading dimension ld).
void solve_columns(qgs3c_args& a, float* first, std::int32_t ld, termination::status_ref errmes) {
  auto& mv = mvinc5::vars();
  auto& g = qgmnz::vars();
  auto& pf = qgpf1::vars();
  const std::int32_t n = mvinc1::sim().totrow;
  // The scaled matrix is R M C of the matrix M factorised. When M is the
  // transpose of the left-hand side A, A x = b is M^T (R^-1 x) = C b: the
  // right-hand side takes the column factors and the solution the row
  // factors, the other way round from the plain case.
  std::span<const float> rhs_factors, solution_factors;
  if (a.scaleq) {
    rhs_factors = a.ludecomposetranspose ? std::span<const float>(*mv.cscal) : std::span<const float>(*mv.rscal);
    solution_factors = a.ludecomposetranspose ? std::span<const float>(*mv.rscal) : std::span<const float>(*mv.cscal);
    for (std::int32_t c = 0; c <= mv.nsubto; ++c)
      for (std::int32_t i = 0; i < n; ++i) first[static_cast<std::size_t>(c) * ld + i] *= rhs_factors[i];
  }
  lu_solve::qgs1c_args s;
  s.totrow = n;
  s.cumcol = std::span<float>(first, static_cast<std::size_t>(ld) * (mv.nsubto + 1));
  s.mmnrw2 = ld;
  s.nsubto = mv.nsubto;
  s.rhs = *mv.rhs;
  s.f.use48 = a.use48;
  s.f.trans = a.ludecomposetranspose;
  s.f.mmnz48 = g.mmnz48;
  s.f.a = g.eqcoef.data();
  s.f.irn = g.eqrow.data();
  s.f.keep = mv.ikeep1->data();
  s.f.cntl = a.cntl;
  s.f.icntl = a.icntl;
  s.f.error = a.error;
  s.f.info = a.info;
  s.f.iww = mv.iww->data();
  s.lhs.transposed = a.ludecomposetranspose;
  s.lhs.lhsnz = a.lhnzor;
  if (a.use48) {
    s.lhs.use48 = true;
    s.lhs.keep = *mv.ikeep1;
    s.lhs.coefor = g.eqcoef;
    s.lhs.rowor = g.eqrow;
  } else {
    // MA28: the factors fill positions 1 .. lhscst - 1 of the value and
    // column arrays; the residual checks read the copy kept above them.
    s.f.icn = g.eqcol.data();
    s.f.licn = a.lhscst - 1;
    s.f.dima = g.mmnz1;
    s.lhs.use48 = false;
    s.lhs.lhsst = 1;
    const bool copy = a.lhscst <= g.mmnz1 && a.lhsrst <= g.mmnz;
    if (copy) {
      const auto c0 = static_cast<std::size_t>(a.lhscst - 1), r0 = static_cast<std::size_t>(a.lhsrst - 1);
      s.lhs.coefor = std::span<float>(g.eqcoef).subspan(c0);
      const auto cols = std::span<const std::int32_t>(g.eqcol).subspan(c0);
      const auto rows = std::span<const std::int32_t>(g.eqrow).subspan(r0);
      // The copy of a transposed left-hand side holds the equations as its
      // columns and the variables as its rows.
      s.lhs.rowor = a.ludecomposetranspose ? cols : rows;
      s.lhs.color = a.ludecomposetranspose ? rows : cols;
      s.lhs.transposed = false;
    }
    if (!copy) s.lhs.lhsnz = 0;
  }
  s.wk = {*mv.itrefr, *mv.simrw, *mv.itrefy, *mv.itrfdr, *mv.itrfar};
  // MA28 without the kept copy: nothing to refine or check against.
  const bool copy = a.use48 || a.lhscst <= g.mmnz1;
  s.itref = pf.itref && copy;
  s.wrnens = pf.wrnens && copy;
  s.rcpu = pf.rcpu;
  s.scaleq = a.scaleq;
  s.rscal = rhs_factors;
  s.cscal = solution_factors;
  lu_solve::qgs1c(s, errmes);
}
}  // namespace

void qgs3c(qgs3c_args& a, termination::status_ref errmes) {
  kr_callinfo::guard guard(tag);
  auto& mv = mvinc5::vars();
  const auto& r = qgrun1::vars();
  solve_columns(a, mv.cumcol->data(), mv.mmnrow, errmes);
  if (errmes.is_error()) return;
  kr_output::kr_to_out("t", 0, " (Cumulative solution obtained.)");
  if (a.kstepa != 1 || r.kmstsl != 1) return;
  const char* const note[] = {"", "", " (Second cumulative solution obtained.)", " (Third cumulative solution obtained.)"};
  for (std::int32_t m = 2; m <= std::min(mv.nmstsl, 3); ++m) {
    auto ms = mvinc5::mstsol_view();
    solve_columns(a, &ms(1, 1, m), mv.mbncol, errmes);
    if (errmes.is_error()) return;
    kr_output::kr_to_out("t", 0, note[m]);
  }
}

}  // namespace step_solve
