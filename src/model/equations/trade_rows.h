// Submatrices that several equations of the blocks m00032 to m00038, m00048
// and m00049 share in form, over their own sets, maps and coefficients:
// - the government's share of a good: the quotient of GOVEXP times the share
//   of domestic or imported goods (PRICEINDEXREG, MKTCLIMP, VWLDOUTUSE);
// - rows (m, r) of a subset of goods, m innermost: the market clearing of
//   margin and non-margin goods and the export values, prices and
//   quantities (MKTCLTRD_*, VREGEX_ir_*, PREGEX_ir_*, QREGEX_ir_*) and the
//   export and import prices (EXPPRICE_*, IMPPRICE1_*);
// - the regional sums over destinations s of VIWS(j,s,r) FOBSHR(j,s,r) of
//   REGDEMPRICE, VGDP_r and PGDP_r;
// - rows (i, s) of the import values and prices with a sum over the regions
//   r (VREGIM_is, PREGIM_is);
// - rows i of world output and use (VWLDOUT, VWLDOUTUSE, PWLDUSE).
// Every value is computed in single precision in the order written unless a
// function says otherwise; "negate" puts a minus before the finished value
// (the frame's zero test does not depend on it).
#pragma once

#include <cstdint>

#include "model/equation_blocks.h"
#include "model/model_arrays.h"
#include "textnum/array_view.h"

namespace trov_equations {

// ---- Shares of GOVEXP.

// q times the share of good j in region r, q a double quotient: at
// pm(m13(j), r) the domestic share 1 - GMSHR(j,r), at pim(j, r) GMSHR(j,r);
// the product rounded once.
inline void government_share(equation_blocks::submatrix_frame& f, const arrays::array_view<float, 2>& gmshr,
                             bool imported, std::int32_t j, std::int32_t r, double q) {
  if (imported) {
    f.add(j + f.size(2) * (r - 1), static_cast<float>(q * static_cast<double>(gmshr(j, r))));
  } else {
    f.add(f.ss(13, j) + f.size(9) * (r - 1), static_cast<float>(q * static_cast<double>(1.0F - gmshr(j, r))));
  }
}

// ---- Rows (m, r) of a subset of the goods of set 2.

struct goods_rows {
  std::int32_t set = 0;   // the set of m
  std::int32_t in_2 = 0;  // subset placing it in set 2 (k = its map)
  std::int32_t in_9 = 0;  // subset placing it in set 9
};

// The margin goods and the others, with their places in sets 2 and 9.
inline constexpr goods_rows margin_goods{.set = 3, .in_2 = 1, .in_9 = 14};
inline constexpr goods_rows nonmargin_goods{.set = 4, .in_2 = 2, .in_9 = 15};

// entries(m, k, r) for every row m + N(r - 1), r outermost.
template <typename Entries>
void each_goods_row(equation_blocks::submatrix_frame& f, const goods_rows& g, Entries&& entries) {
  const std::int32_t n1 = f.size(1), n = f.size(g.set);
  for (std::int32_t r = 1; r <= n1; ++r) {
    for (std::int32_t m = 1; m <= n; ++m) {
      const std::int32_t k = f.ss(g.in_2, m);
      f.row(m + n * (r - 1), [&] { entries(m, k, r); });
    }
  }
}

// The constant v at (m9(m), r) of qo or pm, or at (k, r) of a variable over
// (set 2, set 1).
inline void goods_constant(equation_blocks::submatrix_frame& f, const goods_rows& g, bool in_9, float v) {
  const std::int32_t n9 = f.size(9), n2 = f.size(2);
  each_goods_row(f, g, [&](std::int32_t m, std::int32_t k, std::int32_t r) {
    f.add_constant(in_9 ? f.ss(g.in_9, m) + n9 * (r - 1) : k + n2 * (r - 1), v);
  });
}

// C(m, r) at pm(m9(m), r), C over the rows' own set.
inline void goods_at_pm(equation_blocks::submatrix_frame& f, const goods_rows& g, std::int32_t coef) {
  const auto c = model_arrays::cs<2>(coef);
  const std::int32_t n9 = f.size(9);
  each_goods_row(f, g, [&](std::int32_t m, std::int32_t, std::int32_t r) {
    f.add(f.ss(g.in_9, m) + n9 * (r - 1), c(m, r));
  });
}

// C(x, r) at (k, r) of a variable over (set 2, set 1), x the row's own
// element m (C over its set) or its good k (mapped: C over set 2).
inline void goods_at_good(equation_blocks::submatrix_frame& f, const goods_rows& g, std::int32_t coef, bool mapped,
                          bool negate) {
  const auto c = model_arrays::cs<2>(coef);
  const std::int32_t n2 = f.size(2);
  each_goods_row(f, g, [&](std::int32_t m, std::int32_t k, std::int32_t r) {
    const float v = c(mapped ? k : m, r);
    f.add(k + n2 * (r - 1), negate ? -v : v);
  });
}

// C(k, r, s) at (k, r, s) for every s, of a variable and C over
// (set 2, set 1, set 1).
inline void goods_per_destination(equation_blocks::submatrix_frame& f, const goods_rows& g, std::int32_t coef,
                                  bool negate) {
  const auto c = model_arrays::cs<3>(coef);
  const std::int32_t n1 = f.size(1), n2 = f.size(2);
  each_goods_row(f, g, [&](std::int32_t, std::int32_t k, std::int32_t r) {
    for (std::int32_t s = 1; s <= n1; ++s) {
      const float v = c(k, r, s);
      f.add(k + n2 * (r - 1) + n2 * n1 * (s - 1), negate ? -v : v);
    }
  });
}

// The variable of an import price routine.
enum class source_at { pm, tx, txs };

// For every source region s: SM_IRS(k, s, r) at (k, s, r) of txs, at (k, s)
// of tx, and negated at (m9(m), s) of pm.
inline void goods_by_source(equation_blocks::submatrix_frame& f, const goods_rows& g, source_at at) {
  const auto sm = model_arrays::cs<3>(177);
  const std::int32_t n1 = f.size(1), n2 = f.size(2), n9 = f.size(9);
  each_goods_row(f, g, [&](std::int32_t m, std::int32_t k, std::int32_t r) {
    const std::int32_t b = at == source_at::pm ? f.ss(g.in_9, m) : 0;
    for (std::int32_t s = 1; s <= n1; ++s) {
      const float v = sm(k, s, r);
      switch (at) {
        case source_at::pm: f.add(b + n9 * (s - 1), -v); break;
        case source_at::tx: f.add(k + n2 * (s - 1), v); break;
        case source_at::txs: f.add(k + n2 * (s - 1) + n2 * n1 * (r - 1), v); break;
      }
    }
  });
}

// ---- Rows r of the regions: the sales to every destination s.

// The terms of a row r that REGSUPRICE, REGDEMPRICE, VGDP_r and PGDP_r
// share, over the views of their coefficients made once per routine.
class region_terms {
 public:
  explicit region_terms(equation_blocks::submatrix_frame& f) : f_(f) {}

  // entry(j, s, v) for s over set 1, then j over set 2, with v =
  // VIWS(j,s,r) FOBSHR(j,s,r).
  template <typename Entry>
  void each_sale(std::int32_t r, Entry&& entry) const {
    for (std::int32_t s = 1; s <= n1; ++s) {
      for (std::int32_t j = 1; j <= n2; ++j) entry(j, s, viws_(j, s, r) * fobshr_(j, s, r));
    }
  }
  // (VIWS FOBSHR)(j,s,r) at pm(m13(j), s).
  void sales_at_pm(std::int32_t r, bool negate) const {
    each_sale(r, [&](std::int32_t j, std::int32_t s, float v) {
      f_.add(f_.ss(13, j) + n9 * (s - 1), negate ? -v : v);
    });
  }
  // C(j, r) at pm(m13(j), r) for every good j of set 2.
  void goods_at_pm(std::int32_t r, const arrays::array_view<float, 2>& c) const {
    for (std::int32_t j = 1; j <= n2; ++j) f_.add(f_.ss(13, j) + n9 * (r - 1), c(j, r));
  }
  // -VST(m, r) at pm(m14(m), r) for every margin good m.
  void margins_at_pm(std::int32_t r) const {
    for (std::int32_t m = 1; m <= n3; ++m) f_.add(f_.ss(14, m) + n9 * (r - 1), -vst_(m, r));
  }

  const std::int32_t n1 = equation_blocks::submatrix_frame::size(1), n2 = equation_blocks::submatrix_frame::size(2);
  const std::int32_t n3 = equation_blocks::submatrix_frame::size(3), n9 = equation_blocks::submatrix_frame::size(9);

 private:
  equation_blocks::submatrix_frame& f_;
  const arrays::array_view<float, 3> viws_ = model_arrays::cs<3>(26), fobshr_ = model_arrays::cs<3>(101);
  const arrays::array_view<float, 2> vst_ = model_arrays::cs<2>(29);
};

// Rows r, m over set 3: C(m, r) at atm(m1(m)).
inline void margins_at_atm(equation_blocks::submatrix_frame& f, std::int32_t coef) {
  const auto c = model_arrays::cs<2>(coef);
  const std::int32_t n1 = f.size(1), n3 = f.size(3);
  for (std::int32_t r = 1; r <= n1; ++r) {
    f.row(r, [&] {
      for (std::int32_t m = 1; m <= n3; ++m) f.add(f.ss(1, m), c(m, r));
    });
  }
}

// Rows r, j over set 2: C(j, r) GMSHR(j, r) at pim(j, r).
inline void imports_at_pim(equation_blocks::submatrix_frame& f, std::int32_t coef) {
  const auto c = model_arrays::cs<2>(coef), gmshr = model_arrays::cs<2>(63);
  const std::int32_t n1 = f.size(1), n2 = f.size(2);
  for (std::int32_t r = 1; r <= n1; ++r) {
    f.row(r, [&] {
      for (std::int32_t j = 1; j <= n2; ++j) f.add(j + n2 * (r - 1), c(j, r) * gmshr(j, r));
    });
  }
}

// Rows r (merging): -(VIWS FOBSHR)(j,s,r) at tx(j, s), then C(j, r) at
// tx(j, r).
inline void sales_at_tx(equation_blocks::submatrix_frame& f, std::int32_t coef) {
  const region_terms t(f);
  const auto c = model_arrays::cs<2>(coef);
  const std::int32_t n1 = t.n1, n2 = t.n2;
  for (std::int32_t r = 1; r <= n1; ++r) {
    f.row(r, [&] {
      t.each_sale(r, [&](std::int32_t j, std::int32_t s, float v) { f.add(j + n2 * (s - 1), -v); });
      for (std::int32_t j = 1; j <= n2; ++j) f.add(j + n2 * (r - 1), c(j, r));
    });
  }
}

// Rows r (merging): -(VIWS FOBSHR)(j,s,r) at txs(j, s, r), then
// VXWD(j,r,s) at txs(j, r, s).
inline void sales_at_txs(equation_blocks::submatrix_frame& f) {
  const region_terms t(f);
  const auto vxwd = model_arrays::cs<3>(27);
  const std::int32_t n1 = t.n1, n2 = t.n2;
  for (std::int32_t r = 1; r <= n1; ++r) {
    f.row(r, [&] {
      t.each_sale(r, [&](std::int32_t j, std::int32_t s, float v) {
        f.add(j + n2 * (s - 1) + n2 * n1 * (r - 1), -v);
      });
      for (std::int32_t s = 1; s <= n1; ++s) {
        for (std::int32_t j = 1; j <= n2; ++j) f.add(j + n2 * (r - 1) + n2 * n1 * (s - 1), vxwd(j, r, s));
      }
    });
  }
}

// Rows r (merging): -VXWD(j,r,s) at qxs(j, r, s), then VIWS(j,s,r) at
// qxs(j, s, r).
inline void trade_at_qxs(equation_blocks::submatrix_frame& f) {
  const auto viws = model_arrays::cs<3>(26), vxwd = model_arrays::cs<3>(27);
  const std::int32_t n1 = f.size(1), n2 = f.size(2);
  for (std::int32_t r = 1; r <= n1; ++r) {
    f.row(r, [&] {
      for (std::int32_t s = 1; s <= n1; ++s) {
        for (std::int32_t j = 1; j <= n2; ++j) f.add(j + n2 * (r - 1) + n2 * n1 * (s - 1), -vxwd(j, r, s));
      }
      for (std::int32_t s = 1; s <= n1; ++s) {
        for (std::int32_t j = 1; j <= n2; ++j) f.add(j + n2 * (s - 1) + n2 * n1 * (r - 1), viws(j, s, r));
      }
    });
  }
}

// ---- Rows (i, s) of imports, i over set 2, with a sum over the regions r.

// entries(i, s) for every row i + N2(s - 1), s outermost.
template <typename Entries>
void each_import_row(equation_blocks::submatrix_frame& f, Entries&& entries) {
  const std::int32_t n1 = f.size(1), n2 = f.size(2);
  for (std::int32_t s = 1; s <= n1; ++s) {
    for (std::int32_t i = 1; i <= n2; ++i) f.row(i + n2 * (s - 1), [&] { entries(i, s); });
  }
}

// The variable of an import routine.
enum class import_at { pm, tx, txs, ats };

// For every r: at pm(m13(i), r) -(VIWS FOBSHR)(i,r,s), at tx(i, r) and
// txs(i, r, s) (VIWS FOBSHR)(i,r,s), at ats(r) VIWS(i,r,s) C00370(i,r,s).
inline void imports_by_region(equation_blocks::submatrix_frame& f, import_at at) {
  const auto viws = model_arrays::cs<3>(26);
  const auto other = model_arrays::cs<3>(at == import_at::ats ? 370 : 101);
  const std::int32_t n1 = f.size(1), n2 = f.size(2), n9 = f.size(9);
  each_import_row(f, [&](std::int32_t i, std::int32_t s) {
    for (std::int32_t r = 1; r <= n1; ++r) {
      const float v = viws(i, r, s) * other(i, r, s);
      switch (at) {
        case import_at::pm: f.add(f.ss(13, i) + n9 * (r - 1), -v); break;
        case import_at::tx: f.add(i + n2 * (r - 1), v); break;
        case import_at::txs: f.add(i + n2 * (r - 1) + n2 * n1 * (s - 1), v); break;
        case import_at::ats: f.add(r, v); break;
      }
    }
  });
}

// For every m of set 3: C00398(m, i, s) at atm(m1(m)).
inline void imports_at_atm(equation_blocks::submatrix_frame& f) {
  const auto c = model_arrays::cs<3>(398);
  const std::int32_t n3 = f.size(3);
  each_import_row(f, [&](std::int32_t i, std::int32_t s) {
    for (std::int32_t m = 1; m <= n3; ++m) f.add(f.ss(1, m), c(m, i, s));
  });
}

// ---- Rows i of world output and use, i over set 2.

// Rows i, r over set 1: C(i, r) at (m13(i), r) of pm or qo.
inline void world_by_region(equation_blocks::submatrix_frame& f, std::int32_t coef, bool negate) {
  const auto c = model_arrays::cs<2>(coef);
  const std::int32_t n1 = f.size(1), n2 = f.size(2), n9 = f.size(9);
  for (std::int32_t i = 1; i <= n2; ++i) {
    f.row(i, [&] {
      for (std::int32_t r = 1; r <= n1; ++r) f.add(f.ss(13, i) + n9 * (r - 1), negate ? -c(i, r) : c(i, r));
    });
  }
}

// The variable over (set 2, set 7, set 1) of a world-use routine.
enum class use_at { qf, tfd, tfm };

// Rows i, r over set 1, then j over set 7, at (i, j, r): qf -V, tfd
// -((1 - FMSHR(i,j,r)) V), tfm -(V FMSHR(i,j,r)), V = VFA(m8(i), j, r).
inline void world_use(equation_blocks::submatrix_frame& f, use_at at) {
  const auto vfa = model_arrays::cs<3>(30), fmshr = model_arrays::cs<3>(81);
  const std::int32_t n1 = f.size(1), n2 = f.size(2), n7 = f.size(7);
  for (std::int32_t i = 1; i <= n2; ++i) {
    const std::int32_t a = f.ss(8, i);
    f.row(i, [&] {
      for (std::int32_t r = 1; r <= n1; ++r) {
        for (std::int32_t j = 1; j <= n7; ++j) {
          const std::int32_t col = i + n2 * (j - 1) + n2 * n7 * (r - 1);
          switch (at) {
            case use_at::qf: f.add(col, -vfa(a, j, r)); break;
            case use_at::tfd: f.add(col, -((1.0F - fmshr(i, j, r)) * vfa(a, j, r))); break;
            case use_at::tfm: f.add(col, -(vfa(a, j, r) * fmshr(i, j, r))); break;
          }
        }
      }
    });
  }
}

}  // namespace trov_equations
