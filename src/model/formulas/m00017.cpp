// Block m00017: statements 1461 to 1509, the condensation coefficients
// C00291 to C00315 (routines s00261 to s00285): the sums of ETAX, SVA,
// AGREVSHR and NAGREVSHR over the industries and endowments, and their
// scaled totals.
//
// Sets: r over 1; j over 7, 12 or 13; e and f over 6, 24 or 25, as each row
// says. An index of set 12 or 13 in a set-7 argument reads at its position in
// set 7 (subsets 22 and 25), one of set 24 or 25 in the first argument of
// ETAX at its position in set 6 (subsets 75 and 78), and j of VOA(j,r) at
// its position in set 9 (subset 17); AGREVSHR and NAGREVSHR are dimensioned
// over set 25 in their first argument and take e directly. Inputs: VOA 31
// (9,1), ETAX 48 (6,7,1), c00071 (7,1), VVA 77 (7,1), SVA 79 (6,7,1), c00080
// (7,1), AGREVSHR 131, NAGREVSHR 132 (25,7,1), EVSCALFACT 168 (1), C00234,
// C00236 (1), C00267 (7,1), C00269 (6,1).
//
// Shorthands, in single precision: m(r) = EVSCALFACT(r)*0.01,
// D(j,r) = c00080(j,r) - c00071(j,r), X(j,r) = D(j,r)*C00267(j,r) - (c00080(j,r) - 1).
#include <array>

#include "model/formulas/condensation.h"
#include "model/formulas/formula_blocks.h"

namespace trov_formulas {

namespace {

// D at the set-7 position j, and X besides (a routine binds only the
// coefficients it reads).
struct d_only {
  explicit d_only(frame& f) : c71(f.cs<2>(71, {7, 1})), c80(f.cs<2>(80, {7, 1})) {}
  float d(std::int64_t j, int r) const { return c80(j, r) - c71(j, r); }
  real_array<2> c71, c80;
};
struct d_and_x : d_only {
  explicit d_and_x(frame& f) : d_only(f), c267(f.cs<2>(267, {7, 1})) {}
  float x(std::int64_t j, int r) const { return d(j, r) * c267(j, r) - (c80(j, r) - 1.0F); }
  real_array<2> c267;
};

// C00291(e,r), e over set 25: -(SUM(j,S12, (c00080(j,r)-1)*ETAX(e,j,r))
//   + SUM(j,S13, (c00080(j,r)-1)*ETAX(e,j,r))), two totals added
void s00261(const routine_args& a) {
  run(a, [](frame& f) {
    const auto etax = f.cs<3>(48, {6, 7, 1});
    const auto c80 = f.cs<2>(80, {7, 1});
    const auto ss22 = f.map(22, 12, 7);
    const auto ss25 = f.map(25, 13, 7);
    const auto ss78 = f.map(78, 25, 6);
    const auto out = f.cs<2>(291, {25, 1});
    f.each({25, 1}, [&](int e, int r) {
      const auto term = [&](std::int64_t j) { return (c80(j, r) - 1.0F) * etax(ss78(e), j, r); };
      const double s12 = f.sum(12, [&](int j) { return term(ss22(j)); });
      const double s13 = f.sum(13, [&](int j) { return term(ss25(j)); });
      out(e, r) = -static_cast<float>(s12 + s13);
    });
  });
}

// C00292(e,r), e over set 24: -SUM(j,S7, (c00080(j,r)-1)*ETAX(e,j,r))
void s00262(const routine_args& a) {
  run(a, [](frame& f) {
    const auto etax = f.cs<3>(48, {6, 7, 1});
    const auto c80 = f.cs<2>(80, {7, 1});
    const auto ss75 = f.map(75, 24, 6);
    const auto out = f.cs<2>(292, {24, 1});
    f.each({24, 1}, [&](int e, int r) {
      out(e, r) = -f.fsum(7, [&](int j) { return (c80(j, r) - 1.0F) * etax(ss75(e), j, r); });
    });
  });
}

// -SUM(e,Se, -ETAX(e,j,r)*X(j,r)) into coefficient `to` over (j in Sj, r):
// C00293 to C00295.
template <typename JPos, typename EPos>
void etax_x(frame& f, std::int32_t to, std::int32_t js, std::int32_t es, JPos jpos, EPos epos) {
  const auto etax = f.cs<3>(48, {6, 7, 1});
  const d_and_x dx(f);
  const auto out = f.cs<2>(to, {js, 1});
  f.each({js, 1}, [&](int j, int r) {
    const auto jj = jpos(j);
    const float x = dx.x(jj, r);
    out(j, r) = -f.fsum(es, [&](int e) { return -(etax(epos(e), jj, r) * x); });
  });
}

// C00293(j,r), j over set 12: -SUM(e,S25, -ETAX(e,j,r)*X(j,r))
void s00263(const routine_args& a) {
  run(a, [](frame& f) { etax_x(f, 293, 12, 25, f.map(22, 12, 7), f.map(78, 25, 6)); });
}

// C00294(j,r), j over set 13: -SUM(e,S25, -ETAX(e,j,r)*X(j,r))
void s00264(const routine_args& a) {
  run(a, [](frame& f) { etax_x(f, 294, 13, 25, f.map(25, 13, 7), f.map(78, 25, 6)); });
}

// C00295(j,r) = -SUM(e,S24, -ETAX(e,j,r)*X(j,r))
void s00265(const routine_args& a) {
  run(a, [](frame& f) { etax_x(f, 295, 7, 24, same, f.map(75, 24, 6)); });
}

// C00296(r) = -(A + B + C), the double sums of -ETAX(e,j,r)*X(j,r) over
// (j in S12, e in S25), (j in S13, e in S25) and (j in S7, e in S24); A + B
// first, then C added.
void s00266(const routine_args& a) {
  run(a, [](frame& f) {
    const auto etax = f.cs<3>(48, {6, 7, 1});
    const d_and_x dx(f);
    const auto ss22 = f.map(22, 12, 7);
    const auto ss25 = f.map(25, 13, 7);
    const auto ss75 = f.map(75, 24, 6);
    const auto ss78 = f.map(78, 25, 6);
    const auto out = f.cs<1>(296, {1});
    f.each({1}, [&](int r) {
      const auto term = [&](std::int64_t e, std::int64_t j) { return -(etax(e, j, r) * dx.x(j, r)); };
      const double sa = f.sum(12, [&](int j) { return f.sum(25, [&](int e) { return term(ss78(e), ss22(j)); }); });
      const double sb = f.sum(13, [&](int j) { return f.sum(25, [&](int e) { return term(ss78(e), ss25(j)); }); });
      const double sc = f.sum(7, [&](int j) { return f.sum(24, [&](int e) { return term(ss75(e), j); }); });
      out(r) = -static_cast<float>((sa + sb) + sc);
    });
  });
}

// -SUM(e,Se, -ETAX(e,j,r)*D(j,r)*SVA(f,j,r)) into coefficient `to` over
// (f in S6, j in Sj, r): C00297 to C00299.
template <typename JPos, typename EPos>
void etax_d_sva(frame& f, std::int32_t to, std::int32_t js, std::int32_t es, JPos jpos, EPos epos) {
  const auto etax = f.cs<3>(48, {6, 7, 1});
  const auto sva = f.cs<3>(79, {6, 7, 1});
  const d_only dx(f);
  const auto out = f.cs<3>(to, {6, js, 1});
  f.each({6, js, 1}, [&](int g, int j, int r) {
    const auto jj = jpos(j);
    const float d = dx.d(jj, r);
    out(g, j, r) = -f.fsum(es, [&](int e) { return -(etax(epos(e), jj, r) * d * sva(g, jj, r)); });
  });
}

// C00297(f,j,r), j over set 12: -SUM(e,S25, -ETAX(e,j,r)*D(j,r)*SVA(f,j,r))
void s00267(const routine_args& a) {
  run(a, [](frame& f) { etax_d_sva(f, 297, 12, 25, f.map(22, 12, 7), f.map(78, 25, 6)); });
}

// C00298(f,j,r), j over set 13: as C00297
void s00268(const routine_args& a) {
  run(a, [](frame& f) { etax_d_sva(f, 298, 13, 25, f.map(25, 13, 7), f.map(78, 25, 6)); });
}

// C00299(f,j,r) = -SUM(e,S24, -ETAX(e,j,r)*D(j,r)*SVA(f,j,r))
void s00269(const routine_args& a) {
  run(a, [](frame& f) { etax_d_sva(f, 299, 7, 24, same, f.map(75, 24, 6)); });
}

// -SUM(j,Sj, factor(j,r)*SHR(e,j,r)) into coefficient `to` over (e in S25, r),
// SHR being AGREVSHR (131, j over set 12) or NAGREVSHR (132, over set 13):
// C00300, C00302, C00304, C00306 with factor c00071-1 or c00080-1, and
// C00303, C00307 with the factor -X (the term -X(j,r)*SHR(e,j,r)).
template <typename Factor>
void share_sum(frame& f, std::int32_t to, std::int32_t shr_no, std::int32_t js, std::int32_t sub, Factor factor) {
  const auto shr = f.cs<3>(shr_no, {25, 7, 1});
  const auto jpos = f.map(sub, js, 7);
  const auto out = f.cs<2>(to, {25, 1});
  f.each({25, 1}, [&](int e, int r) {
    out(e, r) = -f.fsum(js, [&](int j) {
      const auto jj = jpos(j);
      return factor(jj, r) * shr(e, jj, r);
    });
  });
}

// -SUM(j,Sj, -D(j,r)*SHR(e,j,r)*SVA(f,j,r)) into coefficient `to` over
// (e in S25, f in S6, r): C00301 and C00305.
void share_d_sva(frame& f, std::int32_t to, std::int32_t shr_no, std::int32_t js, std::int32_t sub) {
  const auto shr = f.cs<3>(shr_no, {25, 7, 1});
  const auto sva = f.cs<3>(79, {6, 7, 1});
  const d_only dx(f);
  const auto jpos = f.map(sub, js, 7);
  const auto out = f.cs<3>(to, {25, 6, 1});
  f.each({25, 6, 1}, [&](int e, int g, int r) {
    out(e, g, r) = -f.fsum(js, [&](int j) {
      const auto jj = jpos(j);
      return -(dx.d(jj, r) * shr(e, jj, r) * sva(g, jj, r));
    });
  });
}

// C00300(e,r), e over set 25: -SUM(j,S12, (c00071(j,r)-1)*AGREVSHR(e,j,r))
void s00270(const routine_args& a) {
  run(a, [](frame& f) {
    const auto c71 = f.cs<2>(71, {7, 1});
    share_sum(f, 300, 131, 12, 22, [&](std::int64_t j, int r) { return c71(j, r) - 1.0F; });
  });
}

// C00301(e,f,r), e over set 25: -SUM(j,S12, -D(j,r)*AGREVSHR(e,j,r)*SVA(f,j,r))
void s00271(const routine_args& a) {
  run(a, [](frame& f) { share_d_sva(f, 301, 131, 12, 22); });
}

// C00302(e,r), e over set 25: -SUM(j,S12, (c00080(j,r)-1)*AGREVSHR(e,j,r))
void s00272(const routine_args& a) {
  run(a, [](frame& f) {
    const auto c80 = f.cs<2>(80, {7, 1});
    share_sum(f, 302, 131, 12, 22, [&](std::int64_t j, int r) { return c80(j, r) - 1.0F; });
  });
}

// C00303(e,r), e over set 25: -SUM(j,S12, -X(j,r)*AGREVSHR(e,j,r))
void s00273(const routine_args& a) {
  run(a, [](frame& f) {
    const d_and_x dx(f);
    share_sum(f, 303, 131, 12, 22, [&](std::int64_t j, int r) { return -dx.x(j, r); });
  });
}

// C00304(e,r), e over set 25: -SUM(j,S13, (c00071(j,r)-1)*NAGREVSHR(e,j,r))
void s00274(const routine_args& a) {
  run(a, [](frame& f) {
    const auto c71 = f.cs<2>(71, {7, 1});
    share_sum(f, 304, 132, 13, 25, [&](std::int64_t j, int r) { return c71(j, r) - 1.0F; });
  });
}

// C00305(e,f,r), e over set 25: -SUM(j,S13, -D(j,r)*NAGREVSHR(e,j,r)*SVA(f,j,r))
void s00275(const routine_args& a) {
  run(a, [](frame& f) { share_d_sva(f, 305, 132, 13, 25); });
}

// C00306(e,r), e over set 25: -SUM(j,S13, (c00080(j,r)-1)*NAGREVSHR(e,j,r))
void s00276(const routine_args& a) {
  run(a, [](frame& f) {
    const auto c80 = f.cs<2>(80, {7, 1});
    share_sum(f, 306, 132, 13, 25, [&](std::int64_t j, int r) { return c80(j, r) - 1.0F; });
  });
}

// C00307(e,r), e over set 25: -SUM(j,S13, -X(j,r)*NAGREVSHR(e,j,r))
void s00277(const routine_args& a) {
  run(a, [](frame& f) {
    const d_and_x dx(f);
    share_sum(f, 307, 132, 13, 25, [&](std::int64_t j, int r) { return -dx.x(j, r); });
  });
}

// C00308(j,r) = SUM(e,S6, -ETAX(e,j,r)*m(r)*c00071(j,r))
void s00278(const routine_args& a) {
  run(a, [](frame& f) {
    const auto etax = f.cs<3>(48, {6, 7, 1});
    const auto c71 = f.cs<2>(71, {7, 1});
    const auto evs = f.cs<1>(168, {1});
    const auto out = f.cs<2>(308, {7, 1});
    f.each({7, 1}, [&](int j, int r) {
      const float m = evs(r) * hundredth;
      out(j, r) = f.fsum(6, [&](int e) { return -(etax(e, j, r) * m * c71(j, r)); });
    });
  });
}

// C00309(j,r) = SUM(e,S6, -ETAX(e,j,r)*m(r))
void s00279(const routine_args& a) {
  run(a, [](frame& f) {
    const auto etax = f.cs<3>(48, {6, 7, 1});
    const auto evs = f.cs<1>(168, {1});
    const auto out = f.cs<2>(309, {7, 1});
    f.each({7, 1}, [&](int j, int r) {
      const float m = evs(r) * hundredth;
      out(j, r) = f.fsum(6, [&](int e) { return -(etax(e, j, r) * m); });
    });
  });
}

// C00310(f,j,r) = SUM(e,S6, -ETAX(e,j,r)*m(r)*D(j,r)*SVA(f,j,r)) + ETAX(f,j,r)*m(r)*c00080(j,r)
void s00280(const routine_args& a) {
  run(a, [](frame& f) {
    const auto etax = f.cs<3>(48, {6, 7, 1});
    const auto sva = f.cs<3>(79, {6, 7, 1});
    const auto c71 = f.cs<2>(71, {7, 1});
    const auto c80 = f.cs<2>(80, {7, 1});
    const auto evs = f.cs<1>(168, {1});
    const auto out = f.cs<3>(310, {6, 7, 1});
    f.each({6, 7, 1}, [&](int g, int j, int r) {
      const float m = evs(r) * hundredth;
      const float d = c80(j, r) - c71(j, r);
      const double s = f.sum(6, [&](int e) { return -(etax(e, j, r) * m * d * sva(g, j, r)); });
      out(g, j, r) = static_cast<float>(s + static_cast<double>(etax(g, j, r) * m * c80(j, r)));
    });
  });
}

// SUM(e,S6, -ETAX(e,j,r)*m(r)*(c00071(j,r)-1)): the sum of C00311 to C00314.
struct etax_scaled {
  explicit etax_scaled(frame& f) : etax(f.cs<3>(48, {6, 7, 1})), c71(f.cs<2>(71, {7, 1})) {}
  double over_e(int j, int r, float m) const {
    return frame::sum(6, [&](int e) { return -(etax(e, j, r) * m * (c71(j, r) - 1.0F)); });
  }
  real_array<3> etax;
  real_array<2> c71;
};

// C00311(j,r) = SUM(e,S6, -ETAX(e,j,r)*m(r)*(c00071(j,r)-1)) - VOA(j,r)*m(r),
// VOA at j's position in set 9 (subset 17)
void s00281(const routine_args& a) {
  run(a, [](frame& f) {
    const etax_scaled es(f);
    const auto voa = f.cs<2>(31, {9, 1});
    const auto evs = f.cs<1>(168, {1});
    const auto ss17 = f.map(17, 7, 9);
    const auto out = f.cs<2>(311, {7, 1});
    f.each({7, 1}, [&](int j, int r) {
      const float m = evs(r) * hundredth;
      out(j, r) = static_cast<float>(es.over_e(j, r, m) - static_cast<double>(voa(ss17(j), r) * m));
    });
  });
}

// C00312(r) = SUM(j,S7, SUM(e,S6, -ETAX(e,j,r)*m(r)*(c00071(j,r)-1))) + C00234(r)
void s00282(const routine_args& a) {
  run(a, [](frame& f) {
    const etax_scaled es(f);
    const auto evs = f.cs<1>(168, {1});
    const auto c234 = f.cs<1>(234, {1});
    const auto out = f.cs<1>(312, {1});
    f.each({1}, [&](int r) {
      const float m = evs(r) * hundredth;
      out(r) = static_cast<float>(f.sum(7, [&](int j) { return es.over_e(j, r, m); }) + static_cast<double>(c234(r)));
    });
  });
}

// C00313(j,r) = SUM(e,S6, -ETAX(e,j,r)*m(r)*(c00071(j,r)-1)) - VVA(j,r)*m(r)
void s00283(const routine_args& a) {
  run(a, [](frame& f) {
    const etax_scaled es(f);
    const auto vva = f.cs<2>(77, {7, 1});
    const auto evs = f.cs<1>(168, {1});
    const auto out = f.cs<2>(313, {7, 1});
    f.each({7, 1}, [&](int j, int r) {
      const float m = evs(r) * hundredth;
      out(j, r) = static_cast<float>(es.over_e(j, r, m) - static_cast<double>(vva(j, r) * m));
    });
  });
}

// C00314(r) = SUM(j,S7, SUM(e,S6, -ETAX(e,j,r)*m(r)*(c00071(j,r)-1))) + C00236(r)
void s00284(const routine_args& a) {
  run(a, [](frame& f) {
    const etax_scaled es(f);
    const auto evs = f.cs<1>(168, {1});
    const auto c236 = f.cs<1>(236, {1});
    const auto out = f.cs<1>(314, {1});
    f.each({1}, [&](int r) {
      const float m = evs(r) * hundredth;
      out(r) = static_cast<float>(f.sum(7, [&](int j) { return es.over_e(j, r, m); }) + static_cast<double>(c236(r)));
    });
  });
}

// C00315(f,r) = SUM(j,S7, SUM(e,S6, ETAX(e,j,r)*m(r)*D(j,r)*SVA(f,j,r)))
//   + SUM(j,S7, -(c00080(j,r)-1)*(ETAX(f,j,r)*m(r))) + C00269(f,r): two totals,
// the second added to the first, then C00269.
void s00285(const routine_args& a) {
  run(a, [](frame& f) {
    const auto etax = f.cs<3>(48, {6, 7, 1});
    const auto sva = f.cs<3>(79, {6, 7, 1});
    const auto c71 = f.cs<2>(71, {7, 1});
    const auto c80 = f.cs<2>(80, {7, 1});
    const auto evs = f.cs<1>(168, {1});
    const auto c269 = f.cs<2>(269, {6, 1});
    const auto out = f.cs<2>(315, {6, 1});
    f.each({6, 1}, [&](int g, int r) {
      const float m = evs(r) * hundredth;
      const double s1 = f.sum(7, [&](int j) {
        const float d = c80(j, r) - c71(j, r);
        return f.sum(6, [&](int e) { return etax(e, j, r) * m * d * sva(g, j, r); });
      });
      const double s2 = f.sum(7, [&](int j) { return -((c80(j, r) - 1.0F) * (etax(g, j, r) * m)); });
      out(g, r) = static_cast<float>((s1 + s2) + static_cast<double>(c269(g, r)));
    });
  });
}

constexpr std::array m00017_table{
    compiled(condensation<261>, s00261), compiled(condensation<262>, s00262), compiled(condensation<263>, s00263),
    compiled(condensation<264>, s00264), compiled(condensation<265>, s00265), compiled(condensation<266>, s00266),
    compiled(condensation<267>, s00267), compiled(condensation<268>, s00268), compiled(condensation<269>, s00269),
    compiled(condensation<270>, s00270), compiled(condensation<271>, s00271), compiled(condensation<272>, s00272),
    compiled(condensation<273>, s00273), compiled(condensation<274>, s00274), compiled(condensation<275>, s00275),
    compiled(condensation<276>, s00276), compiled(condensation<277>, s00277), compiled(condensation<278>, s00278),
    compiled(condensation<279>, s00279), compiled(condensation<280>, s00280), compiled(condensation<281>, s00281),
    compiled(condensation<282>, s00282), compiled(condensation<283>, s00283), compiled(condensation<284>, s00284),
    compiled(condensation<285>, s00285),
};

}  // namespace

rows_of_block m00017_rows() { return m00017_table; }

}  // namespace trov_formulas
