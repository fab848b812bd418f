// Block m00020: statements 1611 to 1659, the condensation coefficients
// C00366 to C00390 (routines s00336 to s00360): sums of the margin flows and
// shares over the regions, the margins' share C00370 of the import flows and
// the sums that use it.
//
// Sets: r, s, t, u over 1; i, j over 2; m, n over 3; no subset maps. Inputs:
// c00025 VIMS, c00026 VIWS, c00054 MTAX, c00088 MSHRS, c00102 TRNSHR (2,1,1),
// c00090 VTMFSD, c00096 VTMUSESHR, c00099 VTFSD_MSH (3,2,1,1), c00168
// EVSCALFACT (1), and C00370 (2,1,1), computed by statement 1619 of this
// block before the six formulas that read it. F(r) is c00168(r)*0.01.
#include <array>

#include "model/formulas/condensation.h"
#include "model/formulas/formula_blocks.h"

namespace trov_formulas {

namespace {

// C00366(m) = SUM(u,S1, SUM(t,S1, SUM(j,S2, c00096(m,j,t,u))))
void s00336(const routine_args& a) {
  run(a, [](frame& f) {
    const auto use = f.cs<4>(96, {3, 2, 1, 1});
    const auto out = f.cs<1>(366, {3});
    f.each({3}, [&](int m) {
      out(m) = f.fsum(
          1, [&](int u) { return f.sum(1, [&](int t) { return f.sum(2, [&](int j) { return use(m, j, t, u); }); }); });
    });
  });
}

// C00367(m,i) = SUM(u,S1, SUM(t,S1, c00096(m,i,t,u)))
void s00337(const routine_args& a) {
  run(a, [](frame& f) {
    const auto use = f.cs<4>(96, {3, 2, 1, 1});
    const auto out = f.cs<2>(367, {3, 2});
    f.each({3, 2}, [&](int m, int i) {
      out(m, i) = f.fsum(1, [&](int u) { return f.sum(1, [&](int t) { return use(m, i, t, u); }); });
    });
  });
}

// C00368(m,r) = SUM(u,S1, SUM(j,S2, c00096(m,j,r,u)))
void s00338(const routine_args& a) {
  run(a, [](frame& f) {
    const auto use = f.cs<4>(96, {3, 2, 1, 1});
    const auto out = f.cs<2>(368, {3, 1});
    f.each({3, 1}, [&](int m, int r) {
      out(m, r) = f.fsum(1, [&](int u) { return f.sum(2, [&](int j) { return use(m, j, r, u); }); });
    });
  });
}

// C00369(m,r) = SUM(t,S1, SUM(j,S2, c00096(m,j,t,r)))
void s00339(const routine_args& a) {
  run(a, [](frame& f) {
    const auto use = f.cs<4>(96, {3, 2, 1, 1});
    const auto out = f.cs<2>(369, {3, 1});
    f.each({3, 1}, [&](int m, int r) {
      out(m, r) = f.fsum(1, [&](int t) { return f.sum(2, [&](int j) { return use(m, j, t, r); }); });
    });
  });
}

// C00370(i,s,r) = SUM(n,S3, c00099(n,i,s,r)*c00102(i,s,r))
void s00340(const routine_args& a) {
  run(a, [](frame& f) {
    const auto msh = f.cs<4>(99, {3, 2, 1, 1});
    const auto trnshr = f.cs<3>(102, {2, 1, 1});
    const auto out = f.cs<3>(370, {2, 1, 1});
    f.each({2, 1, 1}, [&](int i, int s, int r) {
      out(i, s, r) = f.fsum(3, [&](int n) { return msh(n, i, s, r) * trnshr(i, s, r); });
    });
  });
}

// C00371 to C00374 sum the terms -(c00090*F(r)); C00375 to C00378 multiply
// the sum of c00090 by F(r) in double and change the sign of the result.

// C00371(m,r) = SUM(t,S1, SUM(j,S2, -(c00090(m,j,t,r)*F(r))))
void s00341(const routine_args& a) {
  run(a, [](frame& f) {
    const auto vtm = f.cs<4>(90, {3, 2, 1, 1});
    const auto evs = f.cs<1>(168, {1});
    const auto out = f.cs<2>(371, {3, 1});
    f.each({3, 1}, [&](int m, int r) {
      const float fr = evs(r) * hundredth;
      out(m, r) = f.fsum(1, [&](int t) { return f.sum(2, [&](int j) { return -(vtm(m, j, t, r) * fr); }); });
    });
  });
}

// C00372(i,r) = SUM(t,S1, SUM(n,S3, -(c00090(n,i,t,r)*F(r))))
void s00342(const routine_args& a) {
  run(a, [](frame& f) {
    const auto vtm = f.cs<4>(90, {3, 2, 1, 1});
    const auto evs = f.cs<1>(168, {1});
    const auto out = f.cs<2>(372, {2, 1});
    f.each({2, 1}, [&](int i, int r) {
      const float fr = evs(r) * hundredth;
      out(i, r) = f.fsum(1, [&](int t) { return f.sum(3, [&](int n) { return -(vtm(n, i, t, r) * fr); }); });
    });
  });
}

// C00373(s,r) = SUM(j,S2, SUM(n,S3, -(c00090(n,j,s,r)*F(r))))
void s00343(const routine_args& a) {
  run(a, [](frame& f) {
    const auto vtm = f.cs<4>(90, {3, 2, 1, 1});
    const auto evs = f.cs<1>(168, {1});
    const auto out = f.cs<2>(373, {1, 1});
    f.each({1, 1}, [&](int s, int r) {
      const float fr = evs(r) * hundredth;
      out(s, r) = f.fsum(2, [&](int j) { return f.sum(3, [&](int n) { return -(vtm(n, j, s, r) * fr); }); });
    });
  });
}

// C00374(r) = SUM(t,S1, SUM(j,S2, SUM(n,S3, -(c00090(n,j,t,r)*F(r)))))
void s00344(const routine_args& a) {
  run(a, [](frame& f) {
    const auto vtm = f.cs<4>(90, {3, 2, 1, 1});
    const auto evs = f.cs<1>(168, {1});
    const auto out = f.cs<1>(374, {1});
    f.each({1}, [&](int r) {
      const float fr = evs(r) * hundredth;
      out(r) = f.fsum(1, [&](int t) {
        return f.sum(2, [&](int j) { return f.sum(3, [&](int n) { return -(vtm(n, j, t, r) * fr); }); });
      });
    });
  });
}

// C00375(m,r) = -(SUM(t,S1, SUM(j,S2, c00090(m,j,t,r)))*F(r))
void s00345(const routine_args& a) {
  run(a, [](frame& f) {
    const auto vtm = f.cs<4>(90, {3, 2, 1, 1});
    const auto evs = f.cs<1>(168, {1});
    const auto out = f.cs<2>(375, {3, 1});
    f.each({3, 1}, [&](int m, int r) {
      const double s = f.sum(1, [&](int t) { return f.sum(2, [&](int j) { return vtm(m, j, t, r); }); });
      out(m, r) = -static_cast<float>(s * static_cast<double>(evs(r) * hundredth));
    });
  });
}

// C00376(i,r) = -(SUM(t,S1, SUM(n,S3, c00090(n,i,t,r)))*F(r))
void s00346(const routine_args& a) {
  run(a, [](frame& f) {
    const auto vtm = f.cs<4>(90, {3, 2, 1, 1});
    const auto evs = f.cs<1>(168, {1});
    const auto out = f.cs<2>(376, {2, 1});
    f.each({2, 1}, [&](int i, int r) {
      const double s = f.sum(1, [&](int t) { return f.sum(3, [&](int n) { return vtm(n, i, t, r); }); });
      out(i, r) = -static_cast<float>(s * static_cast<double>(evs(r) * hundredth));
    });
  });
}

// C00377(s,r) = -(SUM(j,S2, SUM(n,S3, c00090(n,j,s,r)))*F(r))
void s00347(const routine_args& a) {
  run(a, [](frame& f) {
    const auto vtm = f.cs<4>(90, {3, 2, 1, 1});
    const auto evs = f.cs<1>(168, {1});
    const auto out = f.cs<2>(377, {1, 1});
    f.each({1, 1}, [&](int s, int r) {
      const double t = f.sum(2, [&](int j) { return f.sum(3, [&](int n) { return vtm(n, j, s, r); }); });
      out(s, r) = -static_cast<float>(t * static_cast<double>(evs(r) * hundredth));
    });
  });
}

// C00378(r) = -(SUM(t,S1, SUM(j,S2, SUM(n,S3, c00090(n,j,t,r))))*F(r))
void s00348(const routine_args& a) {
  run(a, [](frame& f) {
    const auto vtm = f.cs<4>(90, {3, 2, 1, 1});
    const auto evs = f.cs<1>(168, {1});
    const auto out = f.cs<1>(378, {1});
    f.each({1}, [&](int r) {
      const double s = f.sum(
          1, [&](int t) { return f.sum(2, [&](int j) { return f.sum(3, [&](int n) { return vtm(n, j, t, r); }); }); });
      out(r) = -static_cast<float>(s * static_cast<double>(evs(r) * hundredth));
    });
  });
}

// C00379(m,i,r) = SUM(t,S1, c00088(i,t,r)*c00102(i,t,r)*c00099(m,i,t,r))
void s00349(const routine_args& a) {
  run(a, [](frame& f) {
    const auto mshrs = f.cs<3>(88, {2, 1, 1});
    const auto msh = f.cs<4>(99, {3, 2, 1, 1});
    const auto trnshr = f.cs<3>(102, {2, 1, 1});
    const auto out = f.cs<3>(379, {3, 2, 1});
    f.each({3, 2, 1}, [&](int m, int i, int r) {
      out(m, i, r) = f.fsum(1, [&](int t) { return mshrs(i, t, r) * trnshr(i, t, r) * msh(m, i, t, r); });
    });
  });
}

// C00380(i,r) = SUM(t,S1, c00088(i,t,r)*C00370(i,t,r))
void s00350(const routine_args& a) {
  run(a, [](frame& f) {
    const auto mshrs = f.cs<3>(88, {2, 1, 1});
    const auto c370 = f.cs<3>(370, {2, 1, 1});
    const auto out = f.cs<2>(380, {2, 1});
    f.each({2, 1}, [&](int i, int r) { out(i, r) = f.fsum(1, [&](int t) { return mshrs(i, t, r) * c370(i, t, r); }); });
  });
}

// C00381(m,i,r) = SUM(t,S1, -(c00088(i,t,r)*c00102(i,t,r)*c00099(m,i,t,r)))
void s00351(const routine_args& a) {
  run(a, [](frame& f) {
    const auto mshrs = f.cs<3>(88, {2, 1, 1});
    const auto msh = f.cs<4>(99, {3, 2, 1, 1});
    const auto trnshr = f.cs<3>(102, {2, 1, 1});
    const auto out = f.cs<3>(381, {3, 2, 1});
    f.each({3, 2, 1}, [&](int m, int i, int r) {
      out(m, i, r) = f.fsum(1, [&](int t) { return -(mshrs(i, t, r) * trnshr(i, t, r) * msh(m, i, t, r)); });
    });
  });
}

// C00382(i,r) = -SUM(t,S1, c00025(i,t,r))
void s00352(const routine_args& a) {
  run(a, [](frame& f) {
    const auto vims = f.cs<3>(25, {2, 1, 1});
    const auto out = f.cs<2>(382, {2, 1});
    f.each({2, 1}, [&](int i, int r) { out(i, r) = -f.fsum(1, [&](int t) { return vims(i, t, r); }); });
  });
}

// -SUM(t,S1, SUM(j,S2, sign x(j,t,r)*c00102(j,t,r)*c00099(m,j,t,r))) into
// coefficient `to` over (m in S3, r), x being MTAX (54) or VIWS (26), the
// terms with their signs changed when minus_terms: C00383, C00387, C00388.
void margin_sum(frame& f, std::int32_t to, std::int32_t x_no, bool minus_terms) {
  const auto x = f.cs<3>(x_no, {2, 1, 1});
  const auto msh = f.cs<4>(99, {3, 2, 1, 1});
  const auto trnshr = f.cs<3>(102, {2, 1, 1});
  const auto out = f.cs<2>(to, {3, 1});
  f.each({3, 1}, [&](int m, int r) {
    out(m, r) = -f.fsum(1, [&](int t) {
      return f.sum(2, [&](int j) {
        const float p = x(j, t, r) * trnshr(j, t, r) * msh(m, j, t, r);
        return minus_terms ? -p : p;
      });
    });
  });
}

// C00383(m,r) = -SUM(t,S1, SUM(j,S2, -(c00054(j,t,r)*c00102(j,t,r)*c00099(m,j,t,r))))
void s00353(const routine_args& a) {
  run(a, [](frame& f) { margin_sum(f, 383, 54, true); });
}

// -SUM(t,S1, -(x(i,t,r)*C00370(i,t,r))) into coefficient `to` over (i in S2, r),
// x being MTAX (54) or VIWS (26): C00384, C00389.
void minus_over_t(frame& f, std::int32_t to, std::int32_t x_no) {
  const auto x = f.cs<3>(x_no, {2, 1, 1});
  const auto c370 = f.cs<3>(370, {2, 1, 1});
  const auto out = f.cs<2>(to, {2, 1});
  f.each({2, 1}, [&](int i, int r) { out(i, r) = -f.fsum(1, [&](int t) { return -(x(i, t, r) * c370(i, t, r)); }); });
}

// -SUM(j,S2, -(x(j,s,r)*C00370(j,s,r))) into coefficient `to` over (s in S1, r):
// C00385, C00390.
void minus_over_j(frame& f, std::int32_t to, std::int32_t x_no) {
  const auto x = f.cs<3>(x_no, {2, 1, 1});
  const auto c370 = f.cs<3>(370, {2, 1, 1});
  const auto out = f.cs<2>(to, {1, 1});
  f.each({1, 1}, [&](int s, int r) { out(s, r) = -f.fsum(2, [&](int j) { return -(x(j, s, r) * c370(j, s, r)); }); });
}

// C00384(i,r) = -SUM(t,S1, -(c00054(i,t,r)*C00370(i,t,r)))
void s00354(const routine_args& a) {
  run(a, [](frame& f) { minus_over_t(f, 384, 54); });
}

// C00385(s,r) = -SUM(j,S2, -(c00054(j,s,r)*C00370(j,s,r)))
void s00355(const routine_args& a) {
  run(a, [](frame& f) { minus_over_j(f, 385, 54); });
}

// C00386(r) = -SUM(t,S1, SUM(j,S2, -(c00054(j,t,r)*C00370(j,t,r))))
void s00356(const routine_args& a) {
  run(a, [](frame& f) {
    const auto mtax = f.cs<3>(54, {2, 1, 1});
    const auto c370 = f.cs<3>(370, {2, 1, 1});
    const auto out = f.cs<1>(386, {1});
    f.each({1}, [&](int r) {
      out(r) = -f.fsum(1, [&](int t) { return f.sum(2, [&](int j) { return -(mtax(j, t, r) * c370(j, t, r)); }); });
    });
  });
}

// C00387(m,r) = -SUM(t,S1, SUM(j,S2, c00054(j,t,r)*c00102(j,t,r)*c00099(m,j,t,r)))
void s00357(const routine_args& a) {
  run(a, [](frame& f) { margin_sum(f, 387, 54, false); });
}

// C00388(m,r) = -SUM(t,S1, SUM(j,S2, -(c00026(j,t,r)*c00102(j,t,r)*c00099(m,j,t,r))))
void s00358(const routine_args& a) {
  run(a, [](frame& f) { margin_sum(f, 388, 26, true); });
}

// C00389(i,r) = -SUM(t,S1, -(c00026(i,t,r)*C00370(i,t,r)))
void s00359(const routine_args& a) {
  run(a, [](frame& f) { minus_over_t(f, 389, 26); });
}

// C00390(s,r) = -SUM(j,S2, -(c00026(j,s,r)*C00370(j,s,r)))
void s00360(const routine_args& a) {
  run(a, [](frame& f) { minus_over_j(f, 390, 26); });
}

constexpr std::array m00020_table{
    compiled(condensation<336>, s00336), compiled(condensation<337>, s00337), compiled(condensation<338>, s00338),
    compiled(condensation<339>, s00339), compiled(condensation<340>, s00340), compiled(condensation<341>, s00341),
    compiled(condensation<342>, s00342), compiled(condensation<343>, s00343), compiled(condensation<344>, s00344),
    compiled(condensation<345>, s00345), compiled(condensation<346>, s00346), compiled(condensation<347>, s00347),
    compiled(condensation<348>, s00348), compiled(condensation<349>, s00349), compiled(condensation<350>, s00350),
    compiled(condensation<351>, s00351), compiled(condensation<352>, s00352), compiled(condensation<353>, s00353),
    compiled(condensation<354>, s00354), compiled(condensation<355>, s00355), compiled(condensation<356>, s00356),
    compiled(condensation<357>, s00357), compiled(condensation<358>, s00358), compiled(condensation<359>, s00359),
    compiled(condensation<360>, s00360),
};

}  // namespace

rows_of_block m00020_rows() { return m00020_table; }

}  // namespace trov_formulas
