// Block m00018: statements 1511 to 1559, the condensation coefficients
// C00316 to C00340 (routines s00286 to s00310): sums of the endowment taxes
// ETAX, scaled by one hundredth of EVSCALFACT, over the endowments and the
// industries.
//
// Sets: i, j, k over 6; m over 7; r over 1. Inputs: c00030 VFA (8,7,1),
// c00048 ETAX (6,7,1), c00050 PTAX (9,1), c00071 (7,1), c00079 SVA (6,7,1),
// c00080 (7,1), c00168 EVSCALFACT (1), C00267, C00270 (7,1), C00271 (1).
// c00030 and c00050 are read at the positions of j in sets 8 and 9 (subsets
// 7 and 16).
//
// Shorthands, each single precision as written:
//   F(r) = c00168(r)*0.01            H(i,m,r) = (c00048(i,m,r)*0.01)*c00168(r)
//   D(m,r) = c00080(m,r)-c00071(m,r)  E(m,r) = c00080(m,r)-1
//   G(m,r) = D(m,r)*C00267(m,r) - E(m,r)
#include <array>

#include "model/formulas/condensation.h"
#include "model/formulas/formula_blocks.h"

namespace trov_formulas {

namespace {

// The shorthands, over the coefficients a routine reads: ETAX and EVSCALFACT
// always (F, H), c00071 and c00080 for D and E, C00267 besides for G.
struct etax_terms {
  explicit etax_terms(frame& f) : etax(f.cs<3>(48, {6, 7, 1})), evs(f.cs<1>(168, {1})) {}
  float fr(int r) const { return evs(r) * hundredth; }
  float h(int i, int m, int r) const { return (etax(i, m, r) * hundredth) * evs(r); }
  // (c00048(i,m,r)*F(r))
  float ef(int i, int m, int r) const { return etax(i, m, r) * fr(r); }
  real_array<3> etax;
  real_array<1> evs;
};
struct with_d : etax_terms {
  explicit with_d(frame& f) : etax_terms(f), c71(f.cs<2>(71, {7, 1})), c80(f.cs<2>(80, {7, 1})) {}
  float d(int m, int r) const { return c80(m, r) - c71(m, r); }
  float e(int m, int r) const { return c80(m, r) - 1.0F; }
  real_array<2> c71, c80;
};
struct with_g : with_d {
  explicit with_g(frame& f) : with_d(f), c267(f.cs<2>(267, {7, 1})) {}
  float g(int m, int r) const { return d(m, r) * c267(m, r) - e(m, r); }
  real_array<2> c267;
};
// With c00071 but neither c00080 nor G.
struct with_c71 : etax_terms {
  explicit with_c71(frame& f) : etax_terms(f), c71(f.cs<2>(71, {7, 1})) {}
  real_array<2> c71;
};

// C00316(m,r) = SUM(i,S6, (c00048(i,m,r)*F(r))*G(m,r)) + C00270(m,r)
void s00286(const routine_args& a) {
  run(a, [](frame& f) {
    const with_g t(f);
    const auto c270 = f.cs<2>(270, {7, 1});
    const auto out = f.cs<2>(316, {7, 1});
    f.each({7, 1}, [&](int m, int r) {
      const double s = f.sum(6, [&](int i) { return t.ef(i, m, r) * t.g(m, r); });
      out(m, r) = static_cast<float>(s + static_cast<double>(c270(m, r)));
    });
  });
}

// C00317(r) = SUM(m,S7, SUM(i,S6, (c00048(i,m,r)*F(r))*G(m,r))) + C00271(r)
void s00287(const routine_args& a) {
  run(a, [](frame& f) {
    const with_g t(f);
    const auto c271 = f.cs<1>(271, {1});
    const auto out = f.cs<1>(317, {1});
    f.each({1}, [&](int r) {
      const double s = f.sum(7, [&](int m) { return f.sum(6, [&](int i) { return t.ef(i, m, r) * t.g(m, r); }); });
      out(r) = static_cast<float>(s + static_cast<double>(c271(r)));
    });
  });
}

// C00318(j,m,r) = SUM(i,S6, ((c00048(i,m,r)*F(r))*D(m,r))*c00079(j,m,r))
//   - (c00048(j,m,r)*F(r))*E(m,r) - c00030(j,m,r)*F(r), c00030 at j's position in set 8
void s00288(const routine_args& a) {
  run(a, [](frame& f) {
    const with_d t(f);
    const auto vfa = f.cs<3>(30, {8, 7, 1});
    const auto sva = f.cs<3>(79, {6, 7, 1});
    const auto ss7 = f.map(7, 6, 8);
    const auto out = f.cs<3>(318, {6, 7, 1});
    f.each({6, 7, 1}, [&](int j, int m, int r) {
      const double s = f.sum(6, [&](int i) { return (t.ef(i, m, r) * t.d(m, r)) * sva(j, m, r); });
      out(j, m, r) = static_cast<float>(s - static_cast<double>(t.ef(j, m, r) * t.e(m, r)) -
                                        static_cast<double>(vfa(ss7(j), m, r) * t.fr(r)));
    });
  });
}

// C00319(m,r) = -SUM(i,S6, H(i,m,r)*c00071(m,r))
void s00289(const routine_args& a) {
  run(a, [](frame& f) {
    const with_c71 t(f);
    const auto out = f.cs<2>(319, {7, 1});
    f.each({7, 1}, [&](int m, int r) { out(m, r) = -f.fsum(6, [&](int i) { return t.h(i, m, r) * t.c71(m, r); }); });
  });
}

// C00320(m,r) = -SUM(i,S6, H(i,m,r))
void s00290(const routine_args& a) {
  run(a, [](frame& f) {
    const etax_terms t(f);
    const auto out = f.cs<2>(320, {7, 1});
    f.each({7, 1}, [&](int m, int r) { out(m, r) = -f.fsum(6, [&](int i) { return t.h(i, m, r); }); });
  });
}

// C00321(j,m,r) = H(j,m,r)*c00080(m,r) - SUM(i,S6, (H(i,m,r)*D(m,r))*c00079(j,m,r))
void s00291(const routine_args& a) {
  run(a, [](frame& f) {
    const with_d t(f);
    const auto sva = f.cs<3>(79, {6, 7, 1});
    const auto out = f.cs<3>(321, {6, 7, 1});
    f.each({6, 7, 1}, [&](int j, int m, int r) {
      const double s = f.sum(6, [&](int i) { return (t.h(i, m, r) * t.d(m, r)) * sva(j, m, r); });
      out(j, m, r) = static_cast<float>(static_cast<double>(t.h(j, m, r) * t.c80(m, r)) - s);
    });
  });
}

// C00322(r) = -SUM(m,S7, SUM(i,S6, -H(i,m,r)))
void s00292(const routine_args& a) {
  run(a, [](frame& f) {
    const etax_terms t(f);
    const auto out = f.cs<1>(322, {1});
    f.each({1},
           [&](int r) { out(r) = -f.fsum(7, [&](int m) { return f.sum(6, [&](int i) { return -t.h(i, m, r); }); }); });
  });
}

// C00323(m,r) = -SUM(i,S6, H(i,m,r)*(c00071(m,r)-1))
void s00293(const routine_args& a) {
  run(a, [](frame& f) {
    const with_c71 t(f);
    const auto out = f.cs<2>(323, {7, 1});
    f.each({7, 1},
           [&](int m, int r) { out(m, r) = -f.fsum(6, [&](int i) { return t.h(i, m, r) * (t.c71(m, r) - 1.0F); }); });
  });
}

// C00324(r) = -SUM(m,S7, SUM(i,S6, H(i,m,r)*(c00071(m,r)-1)))
void s00294(const routine_args& a) {
  run(a, [](frame& f) {
    const with_c71 t(f);
    const auto out = f.cs<1>(324, {1});
    f.each({1}, [&](int r) {
      out(r) = -f.fsum(7, [&](int m) { return f.sum(6, [&](int i) { return t.h(i, m, r) * (t.c71(m, r) - 1.0F); }); });
    });
  });
}

// C00325(j,r) = -SUM(m,S7, SUM(i,S6, -(H(i,m,r)*D(m,r))*c00079(j,m,r)))
//   - SUM(m,S7, H(j,m,r)*E(m,r)): the first sum negated in double, then the
// second subtracted.
void s00295(const routine_args& a) {
  run(a, [](frame& f) {
    const with_d t(f);
    const auto sva = f.cs<3>(79, {6, 7, 1});
    const auto out = f.cs<2>(325, {6, 1});
    f.each({6, 1}, [&](int j, int r) {
      const double s1 = f.sum(
          7, [&](int m) { return f.sum(6, [&](int i) { return -((t.h(i, m, r) * t.d(m, r)) * sva(j, m, r)); }); });
      const double s2 = f.sum(7, [&](int m) { return t.h(j, m, r) * t.e(m, r); });
      out(j, r) = static_cast<float>(-s1 - s2);
    });
  });
}

// C00326(m,r) = -SUM(i,S6, -H(i,m,r)*G(m,r))
void s00296(const routine_args& a) {
  run(a, [](frame& f) {
    const with_g t(f);
    const auto out = f.cs<2>(326, {7, 1});
    f.each({7, 1}, [&](int m, int r) { out(m, r) = -f.fsum(6, [&](int i) { return -(t.h(i, m, r) * t.g(m, r)); }); });
  });
}

// C00327(r) = -SUM(m,S7, SUM(i,S6, -H(i,m,r)*G(m,r)))
void s00297(const routine_args& a) {
  run(a, [](frame& f) {
    const with_g t(f);
    const auto out = f.cs<1>(327, {1});
    f.each({1}, [&](int r) {
      out(r) = -f.fsum(7, [&](int m) { return f.sum(6, [&](int i) { return -(t.h(i, m, r) * t.g(m, r)); }); });
    });
  });
}

// C00328(j,m,r) = -SUM(i,S6, -(H(i,m,r)*D(m,r))*c00079(j,m,r)) - H(j,m,r)*E(m,r):
// the sum negated in double, then the product subtracted.
void s00298(const routine_args& a) {
  run(a, [](frame& f) {
    const with_d t(f);
    const auto sva = f.cs<3>(79, {6, 7, 1});
    const auto out = f.cs<3>(328, {6, 7, 1});
    f.each({6, 7, 1}, [&](int j, int m, int r) {
      const double s = f.sum(6, [&](int i) { return -((t.h(i, m, r) * t.d(m, r)) * sva(j, m, r)); });
      out(j, m, r) = static_cast<float>(-s - static_cast<double>(t.h(j, m, r) * t.e(m, r)));
    });
  });
}

// C00329(j,r) = -SUM(m,S7, -H(j,m,r))
void s00299(const routine_args& a) {
  run(a, [](frame& f) {
    const etax_terms t(f);
    const auto out = f.cs<2>(329, {6, 1});
    f.each({6, 1}, [&](int j, int r) { out(j, r) = -f.fsum(7, [&](int m) { return -t.h(j, m, r); }); });
  });
}

// C00330(j,r) = -SUM(m,S7, H(j,m,r)*(c00071(m,r)-1))
void s00300(const routine_args& a) {
  run(a, [](frame& f) {
    const with_c71 t(f);
    const auto out = f.cs<2>(330, {6, 1});
    f.each({6, 1},
           [&](int j, int r) { out(j, r) = -f.fsum(7, [&](int m) { return t.h(j, m, r) * (t.c71(m, r) - 1.0F); }); });
  });
}

// C00331(j,k,r) = -SUM(m,S7, -(H(j,m,r)*D(m,r))*c00079(k,m,r))
void s00301(const routine_args& a) {
  run(a, [](frame& f) {
    const with_d t(f);
    const auto sva = f.cs<3>(79, {6, 7, 1});
    const auto out = f.cs<3>(331, {6, 6, 1});
    f.each({6, 6, 1}, [&](int j, int k, int r) {
      out(j, k, r) = -f.fsum(7, [&](int m) { return -((t.h(j, m, r) * t.d(m, r)) * sva(k, m, r)); });
    });
  });
}

// C00332(j,r) = -SUM(m,S7, H(j,m,r)*E(m,r))
void s00302(const routine_args& a) {
  run(a, [](frame& f) {
    const etax_terms t(f);
    const auto c80 = f.cs<2>(80, {7, 1});
    const auto out = f.cs<2>(332, {6, 1});
    f.each({6, 1},
           [&](int j, int r) { out(j, r) = -f.fsum(7, [&](int m) { return t.h(j, m, r) * (c80(m, r) - 1.0F); }); });
  });
}

// C00333(j,r) = -SUM(m,S7, -G(m,r)*H(j,m,r))
void s00303(const routine_args& a) {
  run(a, [](frame& f) {
    const with_g t(f);
    const auto out = f.cs<2>(333, {6, 1});
    f.each({6, 1}, [&](int j, int r) { out(j, r) = -f.fsum(7, [&](int m) { return -(t.g(m, r) * t.h(j, m, r)); }); });
  });
}

// C00334(m,r) = SUM(i,S6, -(c00048(i,m,r)*F(r))*(c00071(m,r)-1))
void s00304(const routine_args& a) {
  run(a, [](frame& f) {
    const with_c71 t(f);
    const auto out = f.cs<2>(334, {7, 1});
    f.each({7, 1}, [&](int m, int r) {
      out(m, r) = f.fsum(6, [&](int i) { return -(t.ef(i, m, r) * (t.c71(m, r) - 1.0F)); });
    });
  });
}

// C00335(r) = SUM(m,S7, SUM(i,S6, -(c00048(i,m,r)*F(r))*(c00071(m,r)-1)))
void s00305(const routine_args& a) {
  run(a, [](frame& f) {
    const with_c71 t(f);
    const auto out = f.cs<1>(335, {1});
    f.each({1}, [&](int r) {
      out(r) =
          f.fsum(7, [&](int m) { return f.sum(6, [&](int i) { return -(t.ef(i, m, r) * (t.c71(m, r) - 1.0F)); }); });
    });
  });
}

// C00336(j,r) = SUM(m,S7, SUM(i,S6, ((c00048(i,m,r)*F(r))*D(m,r))*c00079(j,m,r)))
//   + SUM(m,S7, -E(m,r)*(c00048(j,m,r)*F(r))): two totals
void s00306(const routine_args& a) {
  run(a, [](frame& f) {
    const with_d t(f);
    const auto sva = f.cs<3>(79, {6, 7, 1});
    const auto out = f.cs<2>(336, {6, 1});
    f.each({6, 1}, [&](int j, int r) {
      const double s1 =
          f.sum(7, [&](int m) { return f.sum(6, [&](int i) { return (t.ef(i, m, r) * t.d(m, r)) * sva(j, m, r); }); });
      const double s2 = f.sum(7, [&](int m) { return -(t.e(m, r) * t.ef(j, m, r)); });
      out(j, r) = static_cast<float>(s1 + s2);
    });
  });
}

// C00337(m,r) = SUM(i,S6, (c00048(i,m,r)*F(r))*G(m,r))
void s00307(const routine_args& a) {
  run(a, [](frame& f) {
    const with_g t(f);
    const auto out = f.cs<2>(337, {7, 1});
    f.each({7, 1}, [&](int m, int r) { out(m, r) = f.fsum(6, [&](int i) { return t.ef(i, m, r) * t.g(m, r); }); });
  });
}

// C00338(r) = SUM(m,S7, SUM(i,S6, (c00048(i,m,r)*F(r))*G(m,r)))
void s00308(const routine_args& a) {
  run(a, [](frame& f) {
    const with_g t(f);
    const auto out = f.cs<1>(338, {1});
    f.each({1}, [&](int r) {
      out(r) = f.fsum(7, [&](int m) { return f.sum(6, [&](int i) { return t.ef(i, m, r) * t.g(m, r); }); });
    });
  });
}

// C00339(j,m,r) = SUM(i,S6, ((c00048(i,m,r)*F(r))*D(m,r))*c00079(j,m,r))
//   - (c00048(j,m,r)*F(r))*E(m,r)
void s00309(const routine_args& a) {
  run(a, [](frame& f) {
    const with_d t(f);
    const auto sva = f.cs<3>(79, {6, 7, 1});
    const auto out = f.cs<3>(339, {6, 7, 1});
    f.each({6, 7, 1}, [&](int j, int m, int r) {
      const double s = f.sum(6, [&](int i) { return (t.ef(i, m, r) * t.d(m, r)) * sva(j, m, r); });
      out(j, m, r) = static_cast<float>(s - static_cast<double>(t.ef(j, m, r) * t.e(m, r)));
    });
  });
}

// C00340(j,r) = -((SUM(m,S7, -c00048(j,m,r)) + (-c00050(j,r)))*F(r)), c00050 at
// j's position in set 9 (subset 16); the product in double, rounded, then negated.
void s00310(const routine_args& a) {
  run(a, [](frame& f) {
    const etax_terms t(f);
    const auto ptax = f.cs<2>(50, {9, 1});
    const auto ss16 = f.map(16, 6, 9);
    const auto out = f.cs<2>(340, {6, 1});
    f.each({6, 1}, [&](int j, int r) {
      const double s = f.sum(7, [&](int m) { return -t.etax(j, m, r); }) + static_cast<double>(-ptax(ss16(j), r));
      out(j, r) = -static_cast<float>(s * static_cast<double>(t.fr(r)));
    });
  });
}

constexpr std::array m00018_table{
    compiled(condensation<286>, s00286), compiled(condensation<287>, s00287), compiled(condensation<288>, s00288),
    compiled(condensation<289>, s00289), compiled(condensation<290>, s00290), compiled(condensation<291>, s00291),
    compiled(condensation<292>, s00292), compiled(condensation<293>, s00293), compiled(condensation<294>, s00294),
    compiled(condensation<295>, s00295), compiled(condensation<296>, s00296), compiled(condensation<297>, s00297),
    compiled(condensation<298>, s00298), compiled(condensation<299>, s00299), compiled(condensation<300>, s00300),
    compiled(condensation<301>, s00301), compiled(condensation<302>, s00302), compiled(condensation<303>, s00303),
    compiled(condensation<304>, s00304), compiled(condensation<305>, s00305), compiled(condensation<306>, s00306),
    compiled(condensation<307>, s00307), compiled(condensation<308>, s00308), compiled(condensation<309>, s00309),
    compiled(condensation<310>, s00310),
};

}  // namespace

rows_of_block m00018_rows() { return m00018_table; }

}  // namespace trov_formulas
