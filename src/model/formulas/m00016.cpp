// Block m00016: statements 1411 to 1459, the condensation coefficients
// C00266 to C00290 (routines s00236 to s00260): the tax term of the
// government's and firms' demand, sums of SVA, STC and VFA, and the sums of
// ETAX over the sets of endowments and of the industries that use them.
//
// Sets: r over 1, i over 2, e over 6 (or 24, 25), f over 6, j over 7 (or 12,
// 13). An index over a smaller set reads the inputs through its subset map:
// e of set 6 reads VFA and STC at its position in set 8 (subset 7), j of set
// 12 or 13 reads ETAX, SVA, c00071 and c00080 at its position in set 7
// (subsets 22 and 25), e of set 24 or 25 reads ETAX at its position in set 6
// (subsets 75 and 78). Inputs: VFA 30 (8,7,1), IGTAX 40, IPTAX 43 (2,1),
// IFTAX 46 (2,7,1), ETAX 48 (6,7,1), c00056 (2), GMSHR 63 (2,1), c00071 (7,1),
// SVA 79 (6,7,1), c00080 (7,1), FMSHR 81 (2,7,1), STC 82 (8,7,1), EVSCALFACT
// 168 (1). m(r) is EVSCALFACT(r)*0.01.
#include <array>

#include "model/formulas/condensation.h"
#include "model/formulas/formula_blocks.h"

namespace trov_formulas {

namespace {

// C00266(i,r) = c00056(i)*(IPTAX(i,r)*m(r)) + IGTAX(i,r)*m(r)*(c00056(i)-(c00056(i)-1)*GMSHR(i,r))
//   + SUM(j,S7, IFTAX(i,j,r)*m(r)*(c00056(i)-FMSHR(i,j,r)*c00056(i))): the
// terms before the sum added in single precision.
void s00236(const routine_args& a) {
  run(a, [](frame& f) {
    const auto igtax = f.cs<2>(40, {2, 1});
    const auto iptax = f.cs<2>(43, {2, 1});
    const auto iftax = f.cs<3>(46, {2, 7, 1});
    const auto c56 = f.cs<1>(56, {2});
    const auto gmshr = f.cs<2>(63, {2, 1});
    const auto fmshr = f.cs<3>(81, {2, 7, 1});
    const auto evs = f.cs<1>(168, {1});
    const auto out = f.cs<2>(266, {2, 1});
    f.each({2, 1}, [&](int i, int r) {
      const float m = evs(r) * hundredth;
      const float lead = c56(i) * (iptax(i, r) * m) + igtax(i, r) * m * (c56(i) - (c56(i) - 1.0F) * gmshr(i, r));
      const double s = f.sum(7, [&](int j) { return iftax(i, j, r) * m * (c56(i) - fmshr(i, j, r) * c56(i)); });
      out(i, r) = static_cast<float>(static_cast<double>(lead) + s);
    });
  });
}

// C00267(j,r) = -SUM(e,S6, -SVA(e,j,r))
void s00237(const routine_args& a) {
  run(a, [](frame& f) {
    const auto sva = f.cs<3>(79, {6, 7, 1});
    const auto out = f.cs<2>(267, {7, 1});
    f.each({7, 1}, [&](int j, int r) { out(j, r) = -f.fsum(6, [&](int e) { return -sva(e, j, r); }); });
  });
}

// C00268(j,r) = SUM(e,S6, STC(e,j,r))
void s00238(const routine_args& a) {
  run(a, [](frame& f) {
    const auto stc = f.cs<3>(82, {8, 7, 1});
    const auto ss7 = f.map(7, 6, 8);
    const auto out = f.cs<2>(268, {7, 1});
    f.each({7, 1}, [&](int j, int r) { out(j, r) = f.fsum(6, [&](int e) { return stc(ss7(e), j, r); }); });
  });
}

// C00269(e,r) = SUM(j,S7, -VFA(e,j,r)*m(r))
void s00239(const routine_args& a) {
  run(a, [](frame& f) {
    const auto vfa = f.cs<3>(30, {8, 7, 1});
    const auto evs = f.cs<1>(168, {1});
    const auto ss7 = f.map(7, 6, 8);
    const auto out = f.cs<2>(269, {6, 1});
    f.each({6, 1}, [&](int e, int r) {
      const float m = evs(r) * hundredth;
      out(e, r) = f.fsum(7, [&](int j) { return -(vfa(ss7(e), j, r) * m); });
    });
  });
}

// C00270(j,r) = SUM(e,S6, -VFA(e,j,r)*m(r))
void s00240(const routine_args& a) {
  run(a, [](frame& f) {
    const auto vfa = f.cs<3>(30, {8, 7, 1});
    const auto evs = f.cs<1>(168, {1});
    const auto ss7 = f.map(7, 6, 8);
    const auto out = f.cs<2>(270, {7, 1});
    f.each({7, 1}, [&](int j, int r) {
      const float m = evs(r) * hundredth;
      out(j, r) = f.fsum(6, [&](int e) { return -(vfa(ss7(e), j, r) * m); });
    });
  });
}

// C00271(r) = SUM(j,S7, SUM(e,S6, -VFA(e,j,r)*m(r)))
void s00241(const routine_args& a) {
  run(a, [](frame& f) {
    const auto vfa = f.cs<3>(30, {8, 7, 1});
    const auto evs = f.cs<1>(168, {1});
    const auto ss7 = f.map(7, 6, 8);
    const auto out = f.cs<1>(271, {1});
    f.each({1}, [&](int r) {
      const float m = evs(r) * hundredth;
      out(r) = f.fsum(7, [&](int j) { return f.sum(6, [&](int e) { return -(vfa(ss7(e), j, r) * m); }); });
    });
  });
}

// C00272(e,r) = -(SUM(j,S7, VFA(e,j,r))*m(r)), the product in double
void s00242(const routine_args& a) {
  run(a, [](frame& f) {
    const auto vfa = f.cs<3>(30, {8, 7, 1});
    const auto evs = f.cs<1>(168, {1});
    const auto ss7 = f.map(7, 6, 8);
    const auto out = f.cs<2>(272, {6, 1});
    f.each({6, 1}, [&](int e, int r) {
      const float m = evs(r) * hundredth;
      out(e, r) = -static_cast<float>(f.sum(7, [&](int j) { return vfa(ss7(e), j, r); }) * static_cast<double>(m));
    });
  });
}

// C00273(j,r) = -(SUM(e,S6, VFA(e,j,r))*m(r)), the product in double
void s00243(const routine_args& a) {
  run(a, [](frame& f) {
    const auto vfa = f.cs<3>(30, {8, 7, 1});
    const auto evs = f.cs<1>(168, {1});
    const auto ss7 = f.map(7, 6, 8);
    const auto out = f.cs<2>(273, {7, 1});
    f.each({7, 1}, [&](int j, int r) {
      const float m = evs(r) * hundredth;
      out(j, r) = -static_cast<float>(f.sum(6, [&](int e) { return vfa(ss7(e), j, r); }) * static_cast<double>(m));
    });
  });
}

// C00274(r) = -(SUM(j,S7, SUM(e,S6, VFA(e,j,r)))*m(r)), the product in double
void s00244(const routine_args& a) {
  run(a, [](frame& f) {
    const auto vfa = f.cs<3>(30, {8, 7, 1});
    const auto evs = f.cs<1>(168, {1});
    const auto ss7 = f.map(7, 6, 8);
    const auto out = f.cs<1>(274, {1});
    f.each({1}, [&](int r) {
      const float m = evs(r) * hundredth;
      const double s = f.sum(7, [&](int j) { return f.sum(6, [&](int e) { return vfa(ss7(e), j, r); }); });
      out(r) = -static_cast<float>(s * static_cast<double>(m));
    });
  });
}

// -SUM(e,Se, ETAX(e,j,r)*factor(j,r)) into coefficient `to` over (j in Sj, r):
// C00275 to C00280 and C00286 to C00288. jpos and epos give the positions in
// sets 7 and 6; factor(J, r) takes the set-7 position J.
template <typename JPos, typename EPos, typename Factor>
void minus_etax_sum(frame& f, std::int32_t to, std::int32_t js, std::int32_t es, JPos jpos, EPos epos, Factor factor) {
  const auto etax = f.cs<3>(48, {6, 7, 1});
  const auto out = f.cs<2>(to, {js, 1});
  f.each({js, 1}, [&](int j, int r) {
    const auto jj = jpos(j);
    const float x = factor(jj, r);
    out(j, r) = -f.fsum(es, [&](int e) { return etax(epos(e), jj, r) * x; });
  });
}

// The same without a factor.
template <typename JPos, typename EPos>
void minus_etax_plain(frame& f, std::int32_t to, std::int32_t js, std::int32_t es, JPos jpos, EPos epos) {
  const auto etax = f.cs<3>(48, {6, 7, 1});
  const auto out = f.cs<2>(to, {js, 1});
  f.each({js, 1}, [&](int j, int r) {
    const auto jj = jpos(j);
    out(j, r) = -f.fsum(es, [&](int e) { return etax(epos(e), jj, r); });
  });
}

// C00275(j,r), j over set 12: -SUM(e,S25, ETAX(e,j,r)*c00071(j,r))
void s00245(const routine_args& a) {
  run(a, [](frame& f) {
    const auto c71 = f.cs<2>(71, {7, 1});
    minus_etax_sum(f, 275, 12, 25, f.map(22, 12, 7), f.map(78, 25, 6), [&](auto j, int r) { return c71(j, r); });
  });
}

// C00276(j,r), j over set 13: -SUM(e,S25, ETAX(e,j,r)*c00071(j,r))
void s00246(const routine_args& a) {
  run(a, [](frame& f) {
    const auto c71 = f.cs<2>(71, {7, 1});
    minus_etax_sum(f, 276, 13, 25, f.map(25, 13, 7), f.map(78, 25, 6), [&](auto j, int r) { return c71(j, r); });
  });
}

// C00277(j,r) = -SUM(e,S24, ETAX(e,j,r)*c00071(j,r))
void s00247(const routine_args& a) {
  run(a, [](frame& f) {
    const auto c71 = f.cs<2>(71, {7, 1});
    minus_etax_sum(f, 277, 7, 24, same, f.map(75, 24, 6), [&](auto j, int r) { return c71(j, r); });
  });
}

// C00278(j,r), j over set 12: -SUM(e,S25, ETAX(e,j,r))
void s00248(const routine_args& a) {
  run(a, [](frame& f) { minus_etax_plain(f, 278, 12, 25, f.map(22, 12, 7), f.map(78, 25, 6)); });
}

// C00279(j,r), j over set 13: -SUM(e,S25, ETAX(e,j,r))
void s00249(const routine_args& a) {
  run(a, [](frame& f) { minus_etax_plain(f, 279, 13, 25, f.map(25, 13, 7), f.map(78, 25, 6)); });
}

// C00280(j,r) = -SUM(e,S24, ETAX(e,j,r))
void s00250(const routine_args& a) {
  run(a, [](frame& f) { minus_etax_plain(f, 280, 7, 24, same, f.map(75, 24, 6)); });
}

// -SUM(e,Se, ETAX(e,j,r)*(c00080(j,r)-c00071(j,r))*SVA(f,j,r)) into coefficient
// `to` over (f in S6, j in Sj, r): C00281 to C00283.
template <typename JPos, typename EPos>
void minus_etax_sva(frame& f, std::int32_t to, std::int32_t js, std::int32_t es, JPos jpos, EPos epos) {
  const auto etax = f.cs<3>(48, {6, 7, 1});
  const auto c71 = f.cs<2>(71, {7, 1});
  const auto sva = f.cs<3>(79, {6, 7, 1});
  const auto c80 = f.cs<2>(80, {7, 1});
  const auto out = f.cs<3>(to, {6, js, 1});
  f.each({6, js, 1}, [&](int g, int j, int r) {
    const auto jj = jpos(j);
    const float d = c80(jj, r) - c71(jj, r);
    out(g, j, r) = -f.fsum(es, [&](int e) { return etax(epos(e), jj, r) * d * sva(g, jj, r); });
  });
}

// C00281(f,j,r), j over set 12: -SUM(e,S25, ETAX(e,j,r)*(c00080(j,r)-c00071(j,r))*SVA(f,j,r))
void s00251(const routine_args& a) {
  run(a, [](frame& f) { minus_etax_sva(f, 281, 12, 25, f.map(22, 12, 7), f.map(78, 25, 6)); });
}

// C00282(f,j,r), j over set 13: as C00281
void s00252(const routine_args& a) {
  run(a, [](frame& f) { minus_etax_sva(f, 282, 13, 25, f.map(25, 13, 7), f.map(78, 25, 6)); });
}

// C00283(f,j,r) = -SUM(e,S24, ETAX(e,j,r)*(c00080(j,r)-c00071(j,r))*SVA(f,j,r))
void s00253(const routine_args& a) {
  run(a, [](frame& f) { minus_etax_sva(f, 283, 7, 24, same, f.map(75, 24, 6)); });
}

// -SUM(j,Sj, ETAX(e,j,r)) into coefficient `to` over (e in S25, r): C00284, C00285.
template <typename JPos>
void minus_etax_over_j(frame& f, std::int32_t to, std::int32_t js, JPos jpos) {
  const auto etax = f.cs<3>(48, {6, 7, 1});
  const auto ss78 = f.map(78, 25, 6);
  const auto out = f.cs<2>(to, {25, 1});
  f.each({25, 1}, [&](int e, int r) { out(e, r) = -f.fsum(js, [&](int j) { return etax(ss78(e), jpos(j), r); }); });
}

// C00284(e,r), e over set 25: -SUM(j,S12, ETAX(e,j,r))
void s00254(const routine_args& a) {
  run(a, [](frame& f) { minus_etax_over_j(f, 284, 12, f.map(22, 12, 7)); });
}

// C00285(e,r), e over set 25: -SUM(j,S13, ETAX(e,j,r))
void s00255(const routine_args& a) {
  run(a, [](frame& f) { minus_etax_over_j(f, 285, 13, f.map(25, 13, 7)); });
}

// C00286(j,r), j over set 12: -SUM(e,S25, ETAX(e,j,r)*(c00071(j,r)-1))
void s00256(const routine_args& a) {
  run(a, [](frame& f) {
    const auto c71 = f.cs<2>(71, {7, 1});
    minus_etax_sum(f, 286, 12, 25, f.map(22, 12, 7), f.map(78, 25, 6), [&](auto j, int r) { return c71(j, r) - 1.0F; });
  });
}

// C00287(j,r), j over set 13: -SUM(e,S25, ETAX(e,j,r)*(c00071(j,r)-1))
void s00257(const routine_args& a) {
  run(a, [](frame& f) {
    const auto c71 = f.cs<2>(71, {7, 1});
    minus_etax_sum(f, 287, 13, 25, f.map(25, 13, 7), f.map(78, 25, 6), [&](auto j, int r) { return c71(j, r) - 1.0F; });
  });
}

// C00288(j,r) = -SUM(e,S24, ETAX(e,j,r)*(c00071(j,r)-1))
void s00258(const routine_args& a) {
  run(a, [](frame& f) {
    const auto c71 = f.cs<2>(71, {7, 1});
    minus_etax_sum(f, 288, 7, 24, same, f.map(75, 24, 6), [&](auto j, int r) { return c71(j, r) - 1.0F; });
  });
}

// The three double sums of C00289 and C00290, over (j in S12, e in S25),
// (j in S13, e in S25) and (j in S7, e in S24), formed in this order, the
// first two added, then the third: term(e, j) takes the positions in sets 6
// and 7.
template <typename Term>
double three_regions(frame& f, Term term) {
  const auto ss22 = f.map(22, 12, 7);
  const auto ss25 = f.map(25, 13, 7);
  const auto ss75 = f.map(75, 24, 6);
  const auto ss78 = f.map(78, 25, 6);
  const double a = f.sum(12, [&](int j) { return f.sum(25, [&](int e) { return term(ss78(e), ss22(j)); }); });
  const double b = f.sum(13, [&](int j) { return f.sum(25, [&](int e) { return term(ss78(e), ss25(j)); }); });
  const double c = f.sum(7, [&](int j) { return f.sum(24, [&](int e) { return term(ss75(e), j); }); });
  return (a + b) + c;
}

// C00289(r) = -(the three double sums of ETAX(e,j,r)*(c00071(j,r)-1))
void s00259(const routine_args& a) {
  run(a, [](frame& f) {
    const auto etax = f.cs<3>(48, {6, 7, 1});
    const auto c71 = f.cs<2>(71, {7, 1});
    const auto out = f.cs<1>(289, {1});
    f.each({1}, [&](int r) {
      const double s = three_regions(f, [&](auto e, auto j) { return etax(e, j, r) * (c71(j, r) - 1.0F); });
      out(r) = -static_cast<float>(s);
    });
  });
}

// C00290(f,r) = -(the three double sums of -ETAX(e,j,r)*(c00080(j,r)-c00071(j,r))*SVA(f,j,r))
void s00260(const routine_args& a) {
  run(a, [](frame& f) {
    const auto etax = f.cs<3>(48, {6, 7, 1});
    const auto c71 = f.cs<2>(71, {7, 1});
    const auto sva = f.cs<3>(79, {6, 7, 1});
    const auto c80 = f.cs<2>(80, {7, 1});
    const auto out = f.cs<2>(290, {6, 1});
    f.each({6, 1}, [&](int g, int r) {
      const double s =
          three_regions(f, [&](auto e, auto j) { return -(etax(e, j, r) * (c80(j, r) - c71(j, r)) * sva(g, j, r)); });
      out(g, r) = -static_cast<float>(s);
    });
  });
}

constexpr std::array m00016_table{
    compiled(condensation<236>, s00236), compiled(condensation<237>, s00237), compiled(condensation<238>, s00238),
    compiled(condensation<239>, s00239), compiled(condensation<240>, s00240), compiled(condensation<241>, s00241),
    compiled(condensation<242>, s00242), compiled(condensation<243>, s00243), compiled(condensation<244>, s00244),
    compiled(condensation<245>, s00245), compiled(condensation<246>, s00246), compiled(condensation<247>, s00247),
    compiled(condensation<248>, s00248), compiled(condensation<249>, s00249), compiled(condensation<250>, s00250),
    compiled(condensation<251>, s00251), compiled(condensation<252>, s00252), compiled(condensation<253>, s00253),
    compiled(condensation<254>, s00254), compiled(condensation<255>, s00255), compiled(condensation<256>, s00256),
    compiled(condensation<257>, s00257), compiled(condensation<258>, s00258), compiled(condensation<259>, s00259),
    compiled(condensation<260>, s00260),
};

}  // namespace

rows_of_block m00016_rows() { return m00016_table; }

}  // namespace trov_formulas
