// Block m00044: the welfare contributions of the government's imports, of
// demand and trade volumes and of all allocative effects, CONT_EV_qgmir to
// CONT_EV_alleffr (equations 189 to 196, condensed 161 to 168). The
// CONT_EV_qgmir routines of pm and pim divide by GOVEXP and merge the
// own-good term with the sum over all goods; the sums over goods and trade
// flows of the pop routines are formed in double precision and rounded once.
#include <array>

#include "model/equations/contribution_rows.h"
#include "model/equations/equation_blocks_trov.h"

namespace trov_equations::contributions {

namespace {

using equation_blocks::compiled;
using equation_blocks::equation;
using equation_blocks::library;
using model_arrays::cs;

// ---- CONT_EV_qgmir(i, r): the government's imports. W = (IGTAX(i, r)
// 0.01) EVSCALFACT(r).

constexpr equation_id qgmir{"CONT_EV_qgmir", 189, 933, 161};
constexpr std::array<routine_frames::loop_index, 3> idx_qgmir{{{"r", 1}, {"i", 2}, {"XX01", 2}}};

class import_tax_weight {
 public:
  float operator()(std::int32_t i, std::int32_t r) const { return (igtax_(i, r) * 0.01F) * ev_(r); }

 private:
  arrays::array_view<float, 2> igtax_ = cs<2>(40);
  arrays::array_view<float, 1> ev_ = cs<1>(168);
};

void s01232(submatrix_frame& f) {
  const import_tax_weight w;
  const auto vga = cs<2>(34), gmshr = cs<2>(63);
  const auto c56 = cs<1>(56);
  government_goods(
      f, true, 1, [&](auto i, auto r) { return -(((c56(i) - 1.0F) * w(i, r)) * (1.0F - gmshr(i, r))); },
      [&](auto i, auto k, auto r) { return -(vga(k, r) * w(i, r)); }, [&](auto k, auto r) { return 1.0F - gmshr(k, r); });
}

void s01233(submatrix_frame& f) {
  const import_tax_weight w;
  const auto vga = cs<2>(34), gmshr = cs<2>(63);
  const auto c56 = cs<1>(56);
  government_goods(
      f, false, 3, [&](auto i, auto r) { return (c56(i) - (c56(i) - 1.0F) * gmshr(i, r)) * w(i, r); },
      [&](auto i, auto k, auto r) { return -(vga(k, r) * w(i, r)); }, [&](auto k, auto r) { return gmshr(k, r); });
}

// pop: W times the constant 0, a zero kept only with zeros kept.
void s01234(submatrix_frame& f) {
  const import_tax_weight w;
  rows_ar(f, 2, [&](std::int32_t i, std::int32_t r) { f.add(r, -(w(i, r) * 0.0F)); });
}

void s01235(submatrix_frame& f) {
  const import_tax_weight w;
  rows_ar(f, 2, [&](std::int32_t i, std::int32_t r) { f.add(r, -w(i, r)); });
}

// ---- CONT_EV_qgdr(r) and CONT_EV_qgdir(i, r): the government's demand for
// domestic goods, p(i, r) = (DGTAX(i, r) 0.01) EVSCALFACT(r): -p at qgd, and
// at pop the sum of p over the goods (per region) or p itself.

constexpr equation_id qgdr{"CONT_EV_qgdr", 190, 935, 162};
constexpr equation_id qgdir{"CONT_EV_qgdir", 191, 937, 163};

class domestic_tax_weight {
 public:
  float operator()(std::int32_t i, std::int32_t r) const { return (dgtax_(i, r) * 0.01F) * ev_(r); }

 private:
  arrays::array_view<float, 2> dgtax_ = cs<2>(39);
  arrays::array_view<float, 1> ev_ = cs<1>(168);
};

void s01237(submatrix_frame& f) {
  const domestic_tax_weight p;
  rows_r(f, [&](std::int32_t r) { each(2, [&](std::int32_t i) { f.add(col(2, i, r), -p(i, r)); }); });
}

// pop: 0 less each p(i, r) in double precision, rounded once and negated (an
// empty set of goods gives -0.0).
void s01238(submatrix_frame& f) {
  const domestic_tax_weight p;
  rows_r(f, [&](std::int32_t r) {
    double d = 0.0;
    each(2, [&](std::int32_t i) { d -= static_cast<double>(p(i, r)); });
    f.add(r, -static_cast<float>(d));
  });
}

void s01240(submatrix_frame& f) {
  const domestic_tax_weight p;
  rows_ar(f, 2, [&](std::int32_t i, std::int32_t r) { f.add(col(2, i, r), -p(i, r)); });
}

void s01241(submatrix_frame& f) {
  const domestic_tax_weight p;
  rows_ar(f, 2, [&](std::int32_t i, std::int32_t r) { f.add(r, p(i, r)); });
}

// ---- CONT_EV_qxsr(r), CONT_EV_qxsirs(i, r, s) over region r's exports and
// CONT_EV_qimr(r), CONT_EV_qimisr(i, s, r) over its imports. A flow of
// region r is a component (a, b, c) of qxs: (i, r, s) an export, (i, s, r)
// an import; p = (T(a, b, c) 0.01) EVSCALFACT(r), T = XTAXD or MTAX. -p at
// qxs, and at pop the sum of p over the flows (per region) or p itself.

constexpr equation_id qxsr{"CONT_EV_qxsr", 192, 939, 164};
constexpr equation_id qxsirs{"CONT_EV_qxsirs", 193, 941, 165};
constexpr equation_id qimr{"CONT_EV_qimr", 194, 943, 166};
constexpr equation_id qimisr{"CONT_EV_qimisr", 195, 945, 167};

class trade_tax_weight {
 public:
  explicit trade_tax_weight(bool imports) : imports_(imports), tax_(cs<3>(imports ? 54 : 52)) {}
  // The region of flow (a, b, c).
  std::int32_t region(std::int32_t b, std::int32_t c) const { return imports_ ? c : b; }
  float operator()(std::int32_t a, std::int32_t b, std::int32_t c) const {
    return (tax_(a, b, c) * 0.01F) * ev_(region(b, c));
  }
  // fn(a, b, c) for every flow of region r: s outer, i inner.
  template <typename Fn>
  void flows_of(std::int32_t r, Fn&& fn) const {
    each(1, [&](std::int32_t s) {
      each(2, [&](std::int32_t i) { imports_ ? fn(i, s, r) : fn(i, r, s); });
    });
  }

 private:
  bool imports_;
  arrays::array_view<float, 3> tax_;
  arrays::array_view<float, 1> ev_ = cs<1>(168);
};

// Rows r: -p at every flow of region r.
void trade_per_region(submatrix_frame& f, bool imports) {
  const trade_tax_weight p(imports);
  rows_r(f, [&](std::int32_t r) {
    p.flows_of(r, [&](std::int32_t a, std::int32_t b, std::int32_t c) { f.add(col(2, 1, a, b, c), -p(a, b, c)); });
  });
}

// Rows r, pop: A = 0 + T(1) + ... + T(|set 1|), T(s) = 0 less each p of the
// flows of that s, all in double precision; A rounded once and negated.
void trade_pop_per_region(submatrix_frame& f, bool imports) {
  const trade_tax_weight p(imports);
  rows_r(f, [&](std::int32_t r) {
    double a = 0.0;
    each(1, [&](std::int32_t s) {
      double t = 0.0;
      each(2, [&](std::int32_t i) { t -= static_cast<double>(imports ? p(i, s, r) : p(i, r, s)); });
      a += t;
    });
    f.add(r, -static_cast<float>(a));
  });
}

// Rows (a, b, c), one per flow: -p at qxs(a, b, c), or p at pop(region).
void trade_per_flow(submatrix_frame& f, bool imports, bool at_pop) {
  const trade_tax_weight p(imports);
  rows_abc(f, 2, 1, 1, [&](std::int32_t a, std::int32_t b, std::int32_t c) {
    if (at_pop) {
      f.add(p.region(b, c), p(a, b, c));
    } else {
      f.add(col(2, 1, a, b, c), -p(a, b, c));
    }
  });
}

void s01243(submatrix_frame& f) { trade_per_region(f, false); }
void s01244(submatrix_frame& f) { trade_pop_per_region(f, false); }
void s01246(submatrix_frame& f) { trade_per_flow(f, false, false); }
void s01247(submatrix_frame& f) { trade_per_flow(f, false, true); }
void s01249(submatrix_frame& f) { trade_per_region(f, true); }
void s01250(submatrix_frame& f) { trade_pop_per_region(f, true); }
void s01252(submatrix_frame& f) { trade_per_flow(f, true, false); }
void s01253(submatrix_frame& f) { trade_per_flow(f, true, true); }

// ---- CONT_EV_alleffr(r): all allocative effects of region r, a row per
// region; t = EVSCALFACT(r) 0.01.

constexpr equation_id alleffr{"CONT_EV_alleffr", 196, 947, 168};

// v(i, r) at (i, r) of a variable over (set 2, set 1), for every good i.
template <typename V>
void goods_of_region(submatrix_frame& f, V&& v) {
  rows_r(f, [&](std::int32_t r) { each(2, [&](std::int32_t i) { f.add(col(2, i, r), v(i, r)); }); });
}

// v(i, j, r) at (i, j, r) of a variable over (set 2, set 7, set 1), j outer,
// i inner.
template <typename V>
void uses_of_region(submatrix_frame& f, V&& v) {
  rows_r(f, [&](std::int32_t r) {
    each(7, [&](std::int32_t j) { each(2, [&](std::int32_t i) { f.add(col(2, 7, i, j, r), v(i, j, r)); }); });
  });
}

void s01255(submatrix_frame& f) {
  const ev_scale t;
  const auto dgtax = cs<2>(39);
  goods_of_region(f, [&](auto i, auto r) { return -(t(r) * dgtax(i, r)); });
}

void s01256(submatrix_frame& f) {
  const auto c259 = cs<2>(259);
  rows_r(f, [&](std::int32_t r) { each(2, [&](std::int32_t i) { f.add(col(9, f.ss(13, i), r), c259(i, r)); }); });
}

void s01258(submatrix_frame& f) {
  const ev_scale t;
  const auto dptax = cs<2>(42);
  goods_of_region(f, [&](auto i, auto r) { return -(t(r) * dptax(i, r)); });
}

void s01259(submatrix_frame& f) {
  const auto c308 = cs<2>(308);
  rows_r(f, [&](std::int32_t r) { each(7, [&](std::int32_t j) { f.add(col(9, f.ss(17, j), r), c308(j, r)); }); });
}

// qo: -(t PTAX(n, r)) for every n of set 9, then C00309(j, r) at the
// sector's column, merged.
void s01260(submatrix_frame& f) {
  const ev_scale t;
  const auto ptax = cs<2>(50), c309 = cs<2>(309);
  rows_r(f, [&](std::int32_t r) {
    each(9, [&](std::int32_t n) { f.add(col(9, n, r), -(t(r) * ptax(n, r))); });
    each(7, [&](std::int32_t j) { f.add(col(9, f.ss(17, j), r), c309(j, r)); });
  });
}

void s01262(submatrix_frame& f) {
  const ev_scale t;
  const auto dftax = cs<3>(45);
  uses_of_region(f, [&](auto i, auto j, auto r) { return -(t(r) * dftax(i, j, r)); });
}

// qxs: the exports (i, r, s), then the imports (i, s, r), meeting at s = r.
void s01263(submatrix_frame& f) {
  const ev_scale t;
  const auto xtaxd = cs<3>(52), mtax = cs<3>(54);
  rows_r(f, [&](std::int32_t r) {
    each(1, [&](std::int32_t s) { each(2, [&](std::int32_t i) { f.add(col(2, 1, i, r, s), -(t(r) * xtaxd(i, r, s))); }); });
    each(1, [&](std::int32_t s) { each(2, [&](std::int32_t i) { f.add(col(2, 1, i, s, r), -(t(r) * mtax(i, s, r))); }); });
  });
}

void s01266(submatrix_frame& f) {
  const ev_scale t;
  const auto iptax = cs<2>(43);
  const auto c56 = cs<1>(56);
  goods_of_region(f, [&](auto i, auto r) { return -((t(r) * iptax(i, r)) * c56(i)); });
}

void s01267(submatrix_frame& f) {
  const ev_scale t;
  const auto iptax = cs<2>(43);
  goods_of_region(f, [&](auto i, auto r) { return -(t(r) * iptax(i, r)); });
}

void s01268(submatrix_frame& f) {
  const ev_scale t;
  const auto iptax = cs<2>(43);
  const auto c56 = cs<1>(56);
  goods_of_region(f, [&](auto i, auto r) { return (t(r) * iptax(i, r)) * c56(i); });
}

void s01269(submatrix_frame& f) {
  const ev_scale t;
  const auto iftax = cs<3>(46);
  uses_of_region(f, [&](auto i, auto j, auto r) { return -(t(r) * iftax(i, j, r)); });
}

void s01279(submatrix_frame& f) {
  const ev_scale t;
  const auto iftax = cs<3>(46), fmshr = cs<3>(81);
  const auto c56 = cs<1>(56);
  uses_of_region(f, [&](auto i, auto j, auto r) {
    return -(((t(r) * iftax(i, j, r)) * c56(i)) * (1.0F - fmshr(i, j, r)));
  });
}

void s01280(submatrix_frame& f) {
  const ev_scale t;
  const auto iftax = cs<3>(46), fmshr = cs<3>(81);
  const auto c56 = cs<1>(56);
  uses_of_region(f, [&](auto i, auto j, auto r) {
    return (c56(i) - (fmshr(i, j, r) * c56(i))) * (t(r) * iftax(i, j, r));
  });
}

const std::array<equation_blocks::block_row, 58> m00044_table{{
    equation("CONT_EV_qgmir"),
    compiled(submatrix(qgmir, "pm", 5, 4, true, idx_qgmir), s01232),
    compiled(submatrix(qgmir, "pim", 8, 5, true, idx_qgmir), s01233),
    compiled(submatrix(qgmir, "pop", 32, 19), s01234),
    compiled(submatrix(qgmir, "ug", 37, 23), s01235), library(),
    equation("CONT_EV_qgdr"),
    compiled(submatrix(qgdr, "qgd", 4, 3), s01237),
    compiled(submatrix(qgdr, "pop", 32, 19), s01238), library(),
    equation("CONT_EV_qgdir"),
    compiled(submatrix(qgdir, "qgd", 4, 3), s01240),
    compiled(submatrix(qgdir, "pop", 32, 19), s01241), library(),
    equation("CONT_EV_qxsr"),
    compiled(submatrix(qxsr, "qxs", 27, 16), s01243),
    compiled(submatrix(qxsr, "pop", 32, 19), s01244), library(),
    equation("CONT_EV_qxsirs"),
    compiled(submatrix(qxsirs, "qxs", 27, 16), s01246),
    compiled(submatrix(qxsirs, "pop", 32, 19), s01247), library(),
    equation("CONT_EV_qimr"),
    compiled(submatrix(qimr, "qxs", 27, 16), s01249),
    compiled(submatrix(qimr, "pop", 32, 19), s01250), library(),
    equation("CONT_EV_qimisr"),
    compiled(submatrix(qimisr, "qxs", 27, 16), s01252),
    compiled(submatrix(qimisr, "pop", 32, 19), s01253), library(),
    equation("CONT_EV_alleffr"),
    compiled(submatrix(alleffr, "qgd", 4, 3), s01255),
    compiled(submatrix(alleffr, "pm", 5, 4), s01256), library(),
    compiled(submatrix(alleffr, "qpd", 10, 6), s01258),
    compiled(submatrix(alleffr, "ps", 13, 7), s01259),
    compiled(submatrix(alleffr, "qo", 14, 8, true), s01260), library(),
    compiled(submatrix(alleffr, "qfd", 18, 10), s01262),
    compiled(submatrix(alleffr, "qxs", 27, 16, true), s01263), library(), library(),
    compiled(submatrix(alleffr, "pp", 58, 40), s01266),
    compiled(submatrix(alleffr, "qp", 59, 41), s01267),
    compiled(submatrix(alleffr, "atpm", 64, 44), s01268),
    compiled(submatrix(alleffr, "qf", 68, 45), s01269), library(), library(), library(), library(), library(),
    library(), library(), library(), library(),
    compiled(submatrix(alleffr, "tfd", 99, 71), s01279),
    compiled(submatrix(alleffr, "tfm", 100, 72), s01280), library(),
}};

}  // namespace

}  // namespace trov_equations::contributions

equation_blocks::block trov_equations::m00044_rows() { return contributions::m00044_table; }
