// Block m00011: statements 1072 to 1147, the strata's utility parameters
// aPHIUP to aEPUP (v over set 33, i and k over set 35, r over set 34, R(r)
// the position of r in set 1 through subset 91), VPAP, REGHCOUNT, sUS and
// sSS, with the library statements between them. No division has a
// zero-by-zero default; an exponential or a logarithm is taken in double
// precision. aPHIUP, aEPSINUP, VPAP and REGHCOUNT only on a first or
// preliminary pass.
#include <array>
#include <cmath>

#include "model/formulas/formula_blocks.h"
#include "model/formulas/formula_frame.h"

namespace trov_formulas {

namespace {

constexpr auto no_default = zero_rule::no_default;

// The parameters of the strata's demand that the formulas read, by
// category (set 35) and the region's position in set 1.
struct strata {
  array_ref<float, 2> app, c185, c186, c187;
  subset_map R;
  explicit strata(frame& f)
      : app(f.cs<2>(184, {35, 1})),
        c185(f.cs<2>(185, {35, 1})),
        c186(f.cs<2>(186, {35, 1})),
        c187(f.cs<2>(187, {35, 1})),
        R(f.map(91, 34, 1)) {}
};

// aPHIUP(v,i,r) = [c00185(i,R(r)) + c00186(i,R(r)) * E] / (E + 1), E = e^c00189(v,r); loops r, i, v.
void s00164(const routine_args& a) {
  run(a, [](frame& f) {
    const strata p(f);
    const auto c189 = f.cs<2>(189, {33, 34});
    const auto aphiup = f.cs<3>(191, {33, 35, 34});
    f.nest({34, 35, 33}, [&](int r, int i, int v) {
      const double e = std::exp(static_cast<double>(c189(v, r)));
      const double num = p.c185(i, p.R(r)) + p.c186(i, p.R(r)) * e;
      aphiup(v, i, r) = static_cast<float>(f.divide(num, e + 1.0, {v, i, r}, no_default));
    });
  });
}

// aEPSINUP(v,r) = 1 / X, X = S - (1 + E)^2 / E,
// S = SUM(i,S35,(c00186(i,R(r)) - c00185(i,R(r))) * ln(aQPUP(v,i,r) - c00187(i,R(r)))),
// E = e^c00189(v,r); loops r, v.
void s00165(const routine_args& a) {
  run(a, [](frame& f) {
    const strata p(f);
    const auto c189 = f.cs<2>(189, {33, 34});
    const auto aqpup = f.cs<3>(190, {33, 35, 34});
    const auto aepsinup = f.cs<2>(192, {33, 34});
    f.nest({34, 33}, [&](int r, int v) {
      const double s = f.sum(35, [&](int i) {
        const float spread = p.c186(i, p.R(r)) - p.c185(i, p.R(r));
        const float above = aqpup(v, i, r) - p.c187(i, p.R(r));
        return spread * f.loge(above, {v, r, i});
      });
      const double e = std::exp(static_cast<double>(c189(v, r)));
      const double x = s - f.divide((1.0 + e) * (1.0 + e), e, {v, r}, no_default, 1);
      aepsinup(v, r) = static_cast<float>(f.divide(1.0, x, {v, r}, no_default, 2));
    });
  });
}

// aABSHAREUP(v,i,r) = aPHIUP(v,i,r) + [aPP(i,R(r)) * c00187(i,R(r)) - aPHIUP(v,i,r) * S1] / S2,
// S1 = SUM(k,S35,aPP(k,R(r)) * c00187(k,R(r))), S2 = SUM(k,S35,aQPUP(v,k,r) * aPP(k,R(r))); loops r, i, v.
void s00166(const routine_args& a) {
  run(a, [](frame& f) {
    const strata p(f);
    const auto aqpup = f.cs<3>(190, {33, 35, 34});
    const auto aphiup = f.cs<3>(191, {33, 35, 34});
    const auto aabshareup = f.cs<3>(193, {33, 35, 34});
    f.nest({34, 35, 33}, [&](int r, int i, int v) {
      const double s1 = f.sum(35, [&](int k) { return p.app(k, p.R(r)) * p.c187(k, p.R(r)); });
      const double s2 = f.sum(35, [&](int k) { return aqpup(v, k, r) * p.app(k, p.R(r)); });
      const double num = p.app(i, p.R(r)) * p.c187(i, p.R(r)) - aphiup(v, i, r) * s1;
      aabshareup(v, i, r) = static_cast<float>(aphiup(v, i, r) + f.divide(num, s2, {v, i, r}, no_default));
    });
  });
}

// aMBSHAREUP(v,i,r) = aPHIUP(v,i,r) - aEPSINUP(v,r) * (c00186(i,R(r)) - c00185(i,R(r))); loops r, i, v.
void s00167(const routine_args& a) {
  run(a, [](frame& f) {
    const strata p(f);
    const auto aphiup = f.cs<3>(191, {33, 35, 34});
    const auto aepsinup = f.cs<2>(192, {33, 34});
    const auto ambshareup = f.cs<3>(194, {33, 35, 34});
    f.nest({34, 35, 33}, [&](int r, int i, int v) {
      ambshareup(v, i, r) = aphiup(v, i, r) - aepsinup(v, r) * (p.c186(i, p.R(r)) - p.c185(i, p.R(r)));
    });
  });
}

// aAPEUP(v,i,k,r) = (N / D) * aPHIUP(v,i,r) * aPHIUP(v,k,r) / [aABSHAREUP(v,i,r) * aABSHAREUP(v,k,r)],
// N = SUM(m,S35,aPP(m,R(r)) * aQPUP(v,m,r) - aPP(m,R(r)) * c00187(m,R(r))) as one running sum,
// D = SUM(m,S35,aPP(m,R(r)) * aQPUP(v,m,r)); loops r, k, i, v.
void s00168(const routine_args& a) {
  run(a, [](frame& f) {
    const strata p(f);
    const auto aqpup = f.cs<3>(190, {33, 35, 34});
    const auto aphiup = f.cs<3>(191, {33, 35, 34});
    const auto aabshareup = f.cs<3>(193, {33, 35, 34});
    const auto aapeup = f.cs<4>(195, {33, 35, 35, 34});
    f.nest({34, 35, 35, 33}, [&](int r, int k, int i, int v) {
      double n = 0.0;
      f.each({35}, [&](int m) {
        n += p.app(m, p.R(r)) * aqpup(v, m, r);
        n -= p.app(m, p.R(r)) * p.c187(m, p.R(r));
      });
      const double d = f.sum(35, [&](int m) { return p.app(m, p.R(r)) * aqpup(v, m, r); });
      const float shares = aabshareup(v, i, r) * aabshareup(v, k, r);
      const double num = f.divide(n, d, {v, i, k, r}, no_default, 1) * aphiup(v, i, r) * aphiup(v, k, r);
      aapeup(v, i, k, r) = static_cast<float>(f.divide(num, shares, {v, i, k, r}, no_default, 2));
    });
  });
}

// aAPEiiUP(v,i,r) = -[SUM(k,S35,IF(k <> i, aAPEUP(v,i,k,r) * aABSHAREUP(v,k,r)))] / aABSHAREUP(v,i,r);
// loops r, i, v.
void s00169(const routine_args& a) {
  run(a, [](frame& f) {
    const auto aabshareup = f.cs<3>(193, {33, 35, 34});
    const auto aapeup = f.cs<4>(195, {33, 35, 35, 34});
    const auto aapeiiup = f.cs<3>(196, {33, 35, 34});
    f.nest({34, 35, 33}, [&](int r, int i, int v) {
      double others = 0.0;
      f.each({35}, [&](int k) {
        if (k != i) others += aapeup(v, i, k, r) * aabshareup(v, k, r);
      });
      aapeiiup(v, i, r) = static_cast<float>(f.divide(-others, aabshareup(v, i, r), {v, i, r}, no_default));
    });
  });
}

// aAPEUP(v,i,i,r) = aAPEiiUP(v,i,r): the diagonal only; loops r, i, v.
void s00170(const routine_args& a) {
  run(a, [](frame& f) {
    const auto aapeup = f.cs<4>(195, {33, 35, 35, 34});
    const auto aapeiiup = f.cs<3>(196, {33, 35, 34});
    f.nest({34, 35, 33}, [&](int r, int i, int v) { aapeup(v, i, i, r) = aapeiiup(v, i, r); });
  });
}

// aEYUP(v,i,r) = aMBSHAREUP(v,i,r) / aABSHAREUP(v,i,r); loops r, i, v.
void s00171(const routine_args& a) {
  run(a, [](frame& f) {
    const auto aabshareup = f.cs<3>(193, {33, 35, 34});
    const auto ambshareup = f.cs<3>(194, {33, 35, 34});
    const auto aeyup = f.cs<3>(197, {33, 35, 34});
    f.nest({34, 35, 33}, [&](int r, int i, int v) {
      aeyup(v, i, r) = static_cast<float>(f.divide(ambshareup(v, i, r), aabshareup(v, i, r), {v, i, r}, no_default));
    });
  });
}

// aEPUP(v,i,k,r) = aABSHAREUP(v,k,r) * (aAPEUP(v,i,k,r) - aEYUP(v,i,r)); loops r, k, i, v.
void s00172(const routine_args& a) {
  run(a, [](frame& f) {
    const auto aabshareup = f.cs<3>(193, {33, 35, 34});
    const auto aapeup = f.cs<4>(195, {33, 35, 35, 34});
    const auto aeyup = f.cs<3>(197, {33, 35, 34});
    const auto aepup = f.cs<4>(198, {33, 35, 35, 34});
    f.nest({34, 35, 35, 33}, [&](int r, int k, int i, int v) {
      aepup(v, i, k, r) = aabshareup(v, k, r) * (aapeup(v, i, k, r) - aeyup(v, i, r));
    });
  });
}

// VPAP(i,q) = SUM(k,S2,IF(c00183(k) = c00182(i), VPA(k,q))), i over set 35, q over set 1; loops q, i.
void s00173(const routine_args& a) {
  run(a, [](frame& f) {
    const auto vpa = f.cs<2>(36, {2, 1});
    const auto c182 = f.cs_int<1>(182, {35});
    const auto c183 = f.cs_int<1>(183, {2});
    const auto vpap = f.cs<2>(199, {35, 1});
    f.nest({1, 35}, [&](int q, int i) {
      double total = 0.0;
      f.each({2}, [&](int k) {
        if (c183(k) == c182(i)) total += vpa(k, q);
      });
      vpap(i, q) = static_cast<float>(total);
    });
  });
}

// REGHCOUNT(v,r) = SUM(s,S30,STRATHCOUNT(v,r,s)); loops r, v.
void s00174(const routine_args& a) {
  run(a, [](frame& f) {
    const auto strathcount = f.cs<3>(201, {33, 34, 30});
    const auto reghcount = f.cs<2>(202, {33, 34});
    f.nest({34, 33}, [&](int r, int v) { reghcount(v, r) = f.fsum(30, [&](int s) { return strathcount(v, r, s); }); });
  });
}

// Z(e,i,r) = [SUM(a,SG,EVFA(SSF(i),SSG(a),r))] / [SUM(b,SG,SUM(c,SN,EVFA(SSF(c),SSG(b),r)))],
// (all,i,SN)(all,r,S1); e the first entry of subset E (a position in set 27),
// i over the factor set N placed in set 6 by subset F, the sector set G placed
// in set 7 by subset SSG: sUS and sSS; loops r, i.
template <std::int32_t Z, std::int32_t N, std::int32_t F, std::int32_t G, std::int32_t SSG,
          std::int32_t E>
void sector_share(const routine_args& a) {
  run(a, [](frame& f) {
    const auto evfa = f.cs<3>(18, {6, 7, 1});
    const auto z = f.cs<3>(Z, {27, N, 1});
    const auto factor = f.map(F, N, 6);
    const auto sector = f.map(SSG, G, 7);
    const std::int64_t e = f.first(E, 27);
    f.nest({1, N}, [&](int r, int i) {
      const double own = f.sum(G, [&](int s) { return evfa(factor(i), sector(s), r); });
      const double all =
          f.sum(G, [&](int s) { return f.sum(N, [&](int c) { return evfa(factor(c), sector(s), r); }); });
      z(e, i, r) = static_cast<float>(f.divide(own, all, {i, r}, no_default));
    });
  });
}

constexpr std::array m00011_table{
    compiled({fm, 1072, 164, 5056, "aPHIUP", gated, divides, names<"v", "i", "r">, sets<33, 35, 34>}, s00164),
    // The divisions record v and r, the logarithm v, r and i.
    compiled({fm, 1076, 165, 5062, "aEPSINUP", gated, divides, names<"v", "r", "i">, sets<33, 34, 35>}, s00165),
    compiled({fm, 1079, 166, 5069, "aABSHAREUP", false, divides, names<"v", "i", "r">, sets<33, 35, 34>}, s00166),
    compiled({fm, 1081, 167, 5076, "aMBSHAREUP"}, s00167),
    compiled({fm, 1083, 168, 5083, "aAPEUP", false, divides, names<"v", "i", "k", "r">, sets<33, 35, 35, 34>}, s00168),
    compiled({fm, 1085, 169, 5090, "aAPEiiUP", false, divides, names<"v", "i", "r">, sets<33, 35, 34>}, s00169),
    compiled({fm, 1086, 170, 5094, "aAPEUP"}, s00170),
    compiled({fm, 1088, 171, 5100, "aEYUP", false, divides, names<"v", "i", "r">, sets<33, 35, 34>}, s00171),
    compiled({fm, 1090, 172, 5109, "aEPUP"}, s00172),
    compiled({fm, 1094, 173, 5138, "VPAP", gated}, s00173),
    rwd(1107),
    rwd(1115),
    compiled({fm, 1118, 174, 5250, "REGHCOUNT", gated}, s00174),
    set(1123),
    subset(1124),
    subset(1125),
    subset(1126),
    set(1127),
    subset(1128),
    subset(1129),
    subset(1130),
    // sUS over set 12, at e88
    compiled({fm, 1132, 175, 5327, "sUS", false, divides, names<"i", "r">, sets<36, 1>},
             sector_share<203, 36, 92, 12, 22, 88>),
    // sUS over set 13, at e89
    compiled({fm, 1133, 176, 5330, "sUS", false, divides, names<"i", "r">, sets<36, 1>},
             sector_share<203, 36, 92, 13, 25, 89>),
    // sSS over set 12, at e88
    compiled({fm, 1135, 177, 5339, "sSS", false, divides, names<"i", "r">, sets<37, 1>},
             sector_share<204, 37, 95, 12, 22, 88>),
    // sSS over set 13, at e89
    compiled({fm, 1136, 178, 5343, "sSS", false, divides, names<"i", "r">, sets<37, 1>},
             sector_share<204, 37, 95, 13, 25, 89>),
    set(1137),
    subset(1138),
    set(1139),
    subset(1140),
    set(1141),
    subset(1142),
    set(1143),
    subset(1144),
    subset(1146),
    subset(1147),
};
}  // namespace

rows_of_block m00011_rows() { return m00011_table; }

}  // namespace trov_formulas
