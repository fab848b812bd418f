// The rows of the equations of the welfare contributions (blocks m00044 to
// m00047) and the submatrices several of them share. Every value is computed
// in single precision in the order written, unless a routine says otherwise;
// a negated entry is tested for zero before its sign changes (the frame's
// test does not depend on the sign).
#pragma once

#include <cstdint>
#include <string_view>

#include "model/equation_blocks.h"
#include "model/model_arrays.h"

namespace trov_equations::contributions {

using equation_blocks::submatrix_frame;
using equation_blocks::submatrix_info;

// An equation of these blocks: the constants its routines share.
struct equation_id {
  std::string_view name;
  std::int32_t eqno = 0, statement = 0;
  std::int32_t ceq = 0;  // its condensed number, the row of its count cells
};

// The description of the submatrix of variable `variable` (number vcno,
// condensed number cvc) in equation e.
constexpr submatrix_info submatrix(const equation_id& e, std::string_view variable, std::int32_t vcno, std::int32_t cvc,
                                   bool merging = false, routine_frames::index_list indices = {}) {
  return {.equation = e.name, .eqno = e.eqno, .statement = e.statement, .variable = variable, .vcno = vcno,
          .ceq = e.ceq, .cvc = cvc, .merging = merging, .indices = indices};
}

// EVSCALFACT(r) x 0.01, the factor of region r's contributions.
class ev_scale {
 public:
  float operator()(std::int32_t r) const { return c_(r) * 0.01F; }

 private:
  arrays::array_view<float, 1> c_ = model_arrays::cs<1>(168);
};

// fn(k) for k = 1 .. |set|.
template <typename Fn>
void each(std::int32_t set, Fn&& fn) {
  const std::int32_t n = submatrix_frame::size(set);
  for (std::int32_t k = 1; k <= n; ++k) fn(k);
}

// The column within a variable of its component (a, b) over (set sa, set
// sb), or (a, b, c) over (set sa, set sb, set sc): first argument fastest.
inline std::int32_t col(std::int32_t sa, std::int32_t a, std::int32_t b) { return a + submatrix_frame::size(sa) * (b - 1); }
inline std::int32_t col(std::int32_t sa, std::int32_t sb, std::int32_t a, std::int32_t b, std::int32_t c) {
  return a + submatrix_frame::size(sa) * ((b - 1) + submatrix_frame::size(sb) * (c - 1));
}

// Rows r over set 1; entries(r) makes the row's entries.
template <typename Entries>
void rows_r(submatrix_frame& f, Entries&& entries) {
  each(1, [&](std::int32_t r) { f.row(r, [&] { entries(r); }); });
}

// Rows (a, r), a over set sa, r over set 1: row col(sa, a, r), r outer.
template <typename Entries>
void rows_ar(submatrix_frame& f, std::int32_t sa, Entries&& entries) {
  each(1, [&](std::int32_t r) { each(sa, [&](std::int32_t a) { f.row(col(sa, a, r), [&] { entries(a, r); }); }); });
}

// Rows (a, b, c) over (set sa, set sb, set sc): row col(sa, sb, a, b, c), c
// outermost, a innermost.
template <typename Entries>
void rows_abc(submatrix_frame& f, std::int32_t sa, std::int32_t sb, std::int32_t sc, Entries&& entries) {
  each(sc, [&](std::int32_t c) {
    each(sb, [&](std::int32_t b) {
      each(sa, [&](std::int32_t a) { f.row(col(sa, sb, a, b, c), [&] { entries(a, b, c); }); });
    });
  });
}

// ---- The government's goods: rows (i, r) over (set 2, set 1), at pm (set
// 9, good i placed by subset 13) or pim (set 2). First own(i, r) at good i's
// column, then for every good k (the index XX01) num(i, k, r) / GOVEXP(r)
// (division divno, recorded with r, i, k) in double precision times
// rest(k, r) widened, rounded once, merged where k = i.
template <typename Own, typename Num, typename Rest>
void government_goods(submatrix_frame& f, bool at_pm, std::int32_t divno, Own&& own, Num&& num, Rest&& rest) {
  const auto govexp = model_arrays::cs<1>(35);
  const auto column = [&](std::int32_t i, std::int32_t r) { return at_pm ? col(9, f.ss(13, i), r) : col(2, i, r); };
  rows_ar(f, 2, [&](std::int32_t i, std::int32_t r) {
    f.add(column(i, r), own(i, r));
    each(2, [&](std::int32_t k) {
      const double q = f.divide(num(i, k, r), govexp(r), divno, {r, i, k});
      f.add(column(k, r), static_cast<float>(q * static_cast<double>(rest(k, r))));
    });
  });
}

// ---- Technology terms of a row per region r, shared by the equations of
// all technical change and those of its parts.

// -(t VOA(m17(j), r)) at aosec(j), or at aoall(j, r).
inline void output_shift(submatrix_frame& f, bool at_all) {
  const ev_scale t;
  const auto voa = model_arrays::cs<2>(31);
  rows_r(f, [&](std::int32_t r) {
    each(7, [&](std::int32_t j) { f.add(at_all ? col(7, j, r) : j, -(t(r) * voa(f.ss(17, j), r))); });
  });
}

// -(t VVA(j, r)) at avasec(j).
inline void value_added_shift(submatrix_frame& f) {
  const ev_scale t;
  const auto vva = model_arrays::cs<2>(77);
  rows_r(f, [&](std::int32_t r) { each(7, [&](std::int32_t j) { f.add(j, -(t(r) * vva(j, r))); }); });
}

// -(t (VIFA(i, j, r) + VDFA(i, j, r))) at afall(i, j, r), j outer, i inner.
inline void input_shift(submatrix_frame& f) {
  const ev_scale t;
  const auto vdfa = model_arrays::cs<3>(19), vifa = model_arrays::cs<3>(20);
  rows_r(f, [&](std::int32_t r) {
    each(7, [&](std::int32_t j) {
      each(2, [&](std::int32_t i) { f.add(col(2, 7, i, j, r), -(t(r) * (vifa(i, j, r) + vdfa(i, j, r)))); });
    });
  });
}

// -(t VFA(m7(i), j, r)) at afeall(i, j, r), j outer, i over set 6 inner.
inline void factor_shift(submatrix_frame& f) {
  const ev_scale t;
  const auto vfa = model_arrays::cs<3>(30);
  rows_r(f, [&](std::int32_t r) {
    each(7, [&](std::int32_t j) {
      each(6, [&](std::int32_t i) { f.add(col(6, 7, i, j, r), -(t(r) * vfa(f.ss(7, i), j, r))); });
    });
  });
}

}  // namespace trov_equations::contributions
