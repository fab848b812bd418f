// Block m00021: statements 1661 to 1681, the condensation coefficients
// C00391 to C00401 (routines s00361 to s00371), the last of them: sums over
// the regions and commodities of the import flows VIWS with the margins'
// shares, and the difference of two export and import shares.
//
// Sets: a, b over 1; c over 2; d over 3; no subset maps. Where there are two
// sums, the one over set 1 is the outer. Inputs: c00026 VIWS, c00102 TRNSHR
// (2,1,1), c00099 VTFSD_MSH (3,2,1,1), c00170 SX_IR, c00174 SM_IR (2,1), and
// C00370 (2,1,1) of block m00020.
#include <array>

#include "model/formulas/condensation.h"
#include "model/formulas/formula_blocks.h"

namespace trov_formulas {

namespace {

// The term c00026(c,b,a)*c00102(c,b,a)*c00099(d,c,b,a), left to right.
struct viws_margin {
  explicit viws_margin(frame& f)
      : viws(f.cs<3>(26, {2, 1, 1})), msh(f.cs<4>(99, {3, 2, 1, 1})), trnshr(f.cs<3>(102, {2, 1, 1})) {}
  float operator()(int d, int c, int b, int a) const { return viws(c, b, a) * trnshr(c, b, a) * msh(d, c, b, a); }
  real_array<3> viws;
  real_array<4> msh;
  real_array<3> trnshr;
};

// C00391(a) = -SUM(b,S1, -SUM(c,S2, c00026(c,b,a)*C00370(c,b,a))): the inner
// total subtracts its terms and is added to the outer one.
void s00361(const routine_args& a) {
  run(a, [](frame& f) {
    const auto viws = f.cs<3>(26, {2, 1, 1});
    const auto c370 = f.cs<3>(370, {2, 1, 1});
    const auto out = f.cs<1>(391, {1});
    f.each({1}, [&](int x) {
      out(x) = -f.fsum(1, [&](int b) { return f.sum(2, [&](int c) { return -(viws(c, b, x) * c370(c, b, x)); }); });
    });
  });
}

// C00392(d,a) = -SUM(b,S1, SUM(c,S2, c00026(c,b,a)*c00102(c,b,a)*c00099(d,c,b,a)))
void s00362(const routine_args& a) {
  run(a, [](frame& f) {
    const viws_margin term(f);
    const auto out = f.cs<2>(392, {3, 1});
    f.each({3, 1}, [&](int d, int x) {
      out(d, x) = -f.fsum(1, [&](int b) { return f.sum(2, [&](int c) { return term(d, c, b, x); }); });
    });
  });
}

// C00393(d,a) = SUM(b,S1, SUM(c,S2, -(c00026(c,b,a)*c00102(c,b,a)*c00099(d,c,b,a))))
void s00363(const routine_args& a) {
  run(a, [](frame& f) {
    const viws_margin term(f);
    const auto out = f.cs<2>(393, {3, 1});
    f.each({3, 1}, [&](int d, int x) {
      out(d, x) = f.fsum(1, [&](int b) { return f.sum(2, [&](int c) { return -term(d, c, b, x); }); });
    });
  });
}

// C00394(c,a) = SUM(b,S1, -(c00026(c,b,a)*C00370(c,b,a)))
void s00364(const routine_args& a) {
  run(a, [](frame& f) {
    const auto viws = f.cs<3>(26, {2, 1, 1});
    const auto c370 = f.cs<3>(370, {2, 1, 1});
    const auto out = f.cs<2>(394, {2, 1});
    f.each({2, 1},
           [&](int c, int x) { out(c, x) = f.fsum(1, [&](int b) { return -(viws(c, b, x) * c370(c, b, x)); }); });
  });
}

// C00395(b,a) = SUM(c,S2, -(c00026(c,b,a)*C00370(c,b,a)))
void s00365(const routine_args& a) {
  run(a, [](frame& f) {
    const auto viws = f.cs<3>(26, {2, 1, 1});
    const auto c370 = f.cs<3>(370, {2, 1, 1});
    const auto out = f.cs<2>(395, {1, 1});
    f.each({1, 1},
           [&](int b, int x) { out(b, x) = f.fsum(2, [&](int c) { return -(viws(c, b, x) * c370(c, b, x)); }); });
  });
}

// C00396(a) = SUM(b,S1, -SUM(c,S2, c00026(c,b,a)*C00370(c,b,a)))
void s00366(const routine_args& a) {
  run(a, [](frame& f) {
    const auto viws = f.cs<3>(26, {2, 1, 1});
    const auto c370 = f.cs<3>(370, {2, 1, 1});
    const auto out = f.cs<1>(396, {1});
    f.each({1}, [&](int x) {
      out(x) = f.fsum(1, [&](int b) { return f.sum(2, [&](int c) { return -(viws(c, b, x) * c370(c, b, x)); }); });
    });
  });
}

// C00397(d,a) = SUM(b,S1, SUM(c,S2, c00026(c,b,a)*c00102(c,b,a)*c00099(d,c,b,a)))
void s00367(const routine_args& a) {
  run(a, [](frame& f) {
    const viws_margin term(f);
    const auto out = f.cs<2>(397, {3, 1});
    f.each({3, 1}, [&](int d, int x) {
      out(d, x) = f.fsum(1, [&](int b) { return f.sum(2, [&](int c) { return term(d, c, b, x); }); });
    });
  });
}

// C00398(d,c,a) = -SUM(b,S1, -(c00026(c,b,a)*c00102(c,b,a)*c00099(d,c,b,a)))
void s00368(const routine_args& a) {
  run(a, [](frame& f) {
    const viws_margin term(f);
    const auto out = f.cs<3>(398, {3, 2, 1});
    f.each({3, 2, 1},
           [&](int d, int c, int x) { out(d, c, x) = -f.fsum(1, [&](int b) { return -term(d, c, b, x); }); });
  });
}

// C00399(c,a) = -SUM(b,S1, -(c00026(c,b,a)*C00370(c,b,a)))
void s00369(const routine_args& a) {
  run(a, [](frame& f) {
    const auto viws = f.cs<3>(26, {2, 1, 1});
    const auto c370 = f.cs<3>(370, {2, 1, 1});
    const auto out = f.cs<2>(399, {2, 1});
    f.each({2, 1},
           [&](int c, int x) { out(c, x) = -f.fsum(1, [&](int b) { return -(viws(c, b, x) * c370(c, b, x)); }); });
  });
}

// C00400(d,c,a) = -SUM(b,S1, c00026(c,b,a)*c00102(c,b,a)*c00099(d,c,b,a))
void s00370(const routine_args& a) {
  run(a, [](frame& f) {
    const viws_margin term(f);
    const auto out = f.cs<3>(400, {3, 2, 1});
    f.each({3, 2, 1}, [&](int d, int c, int x) { out(d, c, x) = -f.fsum(1, [&](int b) { return term(d, c, b, x); }); });
  });
}

// C00401(a) = -SUM(c,S2, -(c00170(c,a)-c00174(c,a)))
void s00371(const routine_args& a) {
  run(a, [](frame& f) {
    const auto sx = f.cs<2>(170, {2, 1});
    const auto sm = f.cs<2>(174, {2, 1});
    const auto out = f.cs<1>(401, {1});
    f.each({1}, [&](int x) { out(x) = -f.fsum(2, [&](int c) { return -(sx(c, x) - sm(c, x)); }); });
  });
}

constexpr std::array m00021_table{
    compiled(condensation<361>, s00361), compiled(condensation<362>, s00362), compiled(condensation<363>, s00363),
    compiled(condensation<364>, s00364), compiled(condensation<365>, s00365), compiled(condensation<366>, s00366),
    compiled(condensation<367>, s00367), compiled(condensation<368>, s00368), compiled(condensation<369>, s00369),
    compiled(condensation<370>, s00370), compiled(condensation<371>, s00371),
};

}  // namespace

rows_of_block m00021_rows() { return m00021_table; }

}  // namespace trov_formulas
