// Block m00019: statements 1561 to 1609, the condensation coefficients
// C00341 to C00365 (routines s00311 to s00335): the endowment taxes summed
// over the industries, and sums over the regions of the trade taxes and
// flows.
//
// Sets: a, c over 6; b, i, k over 1 unless a sum says otherwise; j over the
// set each row gives; m over 2; p over 3. Sets 3 and 4 lie within set 2: an
// element j of set 3 (or 4) reads c00027 and c00175 at its position in set 2
// (subset 1, or 2), and c00029 and c00176 at j itself. Inputs: c00027,
// c00028 (2,1,1), c00029 (3,1), c00034 VGA (2,1), c00048 ETAX (6,7,1),
// c00052 XTAXD (2,1,1), c00063 GMSHR (2,1), c00071 (7,1), c00079 SVA (6,7,1),
// c00080 (7,1), c00088 MSHRS (2,1,1), c00168 EVSCALFACT (1), c00169 VTMD
// (3,1), c00175 SX_IRS (2,1,1), c00176 SXT_IR (3,1), C00217, C00259 (2,1),
// C00267 (7,1). F(x) is c00168(x)*0.01.
#include <array>

#include "model/formulas/condensation.h"
#include "model/formulas/formula_blocks.h"

namespace trov_formulas {

namespace {

// -(SUM(k,S7, term(k,a,b))*F(b)) into coefficient `to` over (a in S6, b):
// C00341, C00343, C00344.
template <typename Term>
void over_industries(frame& f, std::int32_t to, Term term) {
  const auto evs = f.cs<1>(168, {1});
  const auto out = f.cs<2>(to, {6, 1});
  f.each({6, 1}, [&](int a, int b) {
    const float fb = evs(b) * hundredth;
    out(a, b) = -static_cast<float>(f.sum(7, [&](int k) { return term(k, a, b); }) * static_cast<double>(fb));
  });
}

// C00341(a,b) = -(SUM(k,S7, (c00071(k,b)-1)*c00048(a,k,b))*F(b))
void s00311(const routine_args& a) {
  run(a, [](frame& f) {
    const auto etax = f.cs<3>(48, {6, 7, 1});
    const auto c71 = f.cs<2>(71, {7, 1});
    over_industries(f, 341, [&](int k, int e, int b) { return (c71(k, b) - 1.0F) * etax(e, k, b); });
  });
}

// C00342(a,c,b) = -(SUM(k,S7, -((c00080(k,b)-c00071(k,b))*c00048(a,k,b)*c00079(c,k,b)))*F(b))
void s00312(const routine_args& a) {
  run(a, [](frame& f) {
    const auto etax = f.cs<3>(48, {6, 7, 1});
    const auto c71 = f.cs<2>(71, {7, 1});
    const auto sva = f.cs<3>(79, {6, 7, 1});
    const auto c80 = f.cs<2>(80, {7, 1});
    const auto evs = f.cs<1>(168, {1});
    const auto out = f.cs<3>(342, {6, 6, 1});
    f.each({6, 6, 1}, [&](int e, int c, int b) {
      const float fb = evs(b) * hundredth;
      const double s = f.sum(7, [&](int k) { return -((c80(k, b) - c71(k, b)) * etax(e, k, b) * sva(c, k, b)); });
      out(e, c, b) = -static_cast<float>(s * static_cast<double>(fb));
    });
  });
}

// C00343(a,b) = -(SUM(k,S7, (c00080(k,b)-1)*c00048(a,k,b))*F(b))
void s00313(const routine_args& a) {
  run(a, [](frame& f) {
    const auto etax = f.cs<3>(48, {6, 7, 1});
    const auto c80 = f.cs<2>(80, {7, 1});
    over_industries(f, 343, [&](int k, int e, int b) { return (c80(k, b) - 1.0F) * etax(e, k, b); });
  });
}

// C00344(a,b) = -(SUM(k,S7, -(((c00080(k,b)-c00071(k,b))*C00267(k,b)-(c00080(k,b)-1))*c00048(a,k,b)))*F(b))
void s00314(const routine_args& a) {
  run(a, [](frame& f) {
    const auto etax = f.cs<3>(48, {6, 7, 1});
    const auto c71 = f.cs<2>(71, {7, 1});
    const auto c80 = f.cs<2>(80, {7, 1});
    const auto c267 = f.cs<2>(267, {7, 1});
    over_industries(f, 344, [&](int k, int e, int b) {
      return -(((c80(k, b) - c71(k, b)) * c267(k, b) - (c80(k, b) - 1.0F)) * etax(e, k, b));
    });
  });
}

// sign * SUM(k,S1, term(j,i,k)) into coefficient `to` over (j in Sj, i): the
// sums over the last index of a coefficient over (2,1,1).
template <typename Term>
void over_regions(frame& f, std::int32_t to, std::int32_t js, bool negate, Term term) {
  const auto out = f.cs<2>(to, {js, 1});
  f.each({js, 1}, [&](int j, int i) {
    const float s = f.fsum(1, [&](int k) { return term(j, i, k); });
    out(j, i) = negate ? -s : s;
  });
}

// C00345(j,i) = -SUM(k,S1, c00052(j,i,k))
void s00315(const routine_args& a) {
  run(a, [](frame& f) {
    const auto xtaxd = f.cs<3>(52, {2, 1, 1});
    over_regions(f, 345, 2, true, [&](int j, int i, int k) { return xtaxd(j, i, k); });
  });
}

// C00346(j,i) = -SUM(k,S1, -c00028(j,i,k) - c00052(j,i,k)): the total subtracts
// c00028 and then c00052
void s00316(const routine_args& a) {
  run(a, [](frame& f) {
    const auto c28 = f.cs<3>(28, {2, 1, 1});
    const auto xtaxd = f.cs<3>(52, {2, 1, 1});
    const auto out = f.cs<2>(346, {2, 1});
    f.each({2, 1}, [&](int j, int i) {
      out(j, i) = -static_cast<float>(f.sum_parts(1, [&](int k) {
        return std::array{-c28(j, i, k), -xtaxd(j, i, k)};
      }));
    });
  });
}

// C00347(j,i) = -SUM(k,S1, c00027(j,i,k))
void s00317(const routine_args& a) {
  run(a, [](frame& f) {
    const auto c27 = f.cs<3>(27, {2, 1, 1});
    over_regions(f, 347, 2, true, [&](int j, int i, int k) { return c27(j, i, k); });
  });
}

// C00348(j,i) = -SUM(k,S1, -c00027(j,i,k))
void s00318(const routine_args& a) {
  run(a, [](frame& f) {
    const auto c27 = f.cs<3>(27, {2, 1, 1});
    over_regions(f, 348, 2, true, [&](int j, int i, int k) { return -c27(j, i, k); });
  });
}

// C00349(j,i) = SUM(k,S1, -c00027(j,i,k)) + (1-c00063(j,i))*C00217(j,i)
void s00319(const routine_args& a) {
  run(a, [](frame& f) {
    const auto c27 = f.cs<3>(27, {2, 1, 1});
    const auto gmshr = f.cs<2>(63, {2, 1});
    const auto c217 = f.cs<2>(217, {2, 1});
    const auto out = f.cs<2>(349, {2, 1});
    f.each({2, 1}, [&](int j, int i) {
      const double s = f.sum(1, [&](int k) { return -c27(j, i, k); });
      out(j, i) = static_cast<float>(s + static_cast<double>((1.0F - gmshr(j, i)) * c217(j, i)));
    });
  });
}

// C00350(j,i) = SUM(k,S1, c00027(j,i,k))
void s00320(const routine_args& a) {
  run(a, [](frame& f) {
    const auto c27 = f.cs<3>(27, {2, 1, 1});
    over_regions(f, 350, 2, false, [&](int j, int i, int k) { return c27(j, i, k); });
  });
}

// C00351(j,i) = SUM(k,S1, -c00027(j,i,k)) + (-((1-c00063(j,i))*c00034(j,i)))
void s00321(const routine_args& a) {
  run(a, [](frame& f) {
    const auto c27 = f.cs<3>(27, {2, 1, 1});
    const auto vga = f.cs<2>(34, {2, 1});
    const auto gmshr = f.cs<2>(63, {2, 1});
    const auto out = f.cs<2>(351, {2, 1});
    f.each({2, 1}, [&](int j, int i) {
      const double s = f.sum(1, [&](int k) { return -c27(j, i, k); });
      out(j, i) = static_cast<float>(s + static_cast<double>(-((1.0F - gmshr(j, i)) * vga(j, i))));
    });
  });
}

// -(SUM(k,S1, x(p(j),i,k)) + y(j,i)) into coefficient `to` over (j in Sj, i),
// p the map of subset s into set 2: C00352 and C00361.
void sum_plus_own(frame& f, std::int32_t to, std::int32_t x_no, std::int32_t y_no, std::int32_t js, std::int32_t s) {
  const auto x = f.cs<3>(x_no, {2, 1, 1});
  const auto y = f.cs<2>(y_no, {js, 1});
  const auto p = f.map(s, js, 2);
  const auto out = f.cs<2>(to, {js, 1});
  f.each({js, 1}, [&](int j, int i) {
    const double t = f.sum(1, [&](int k) { return x(p(j), i, k); });
    out(j, i) = -static_cast<float>(t + static_cast<double>(y(j, i)));
  });
}

// -SUM(k,S1, x(p(j),i,k)), or -SUM(k,S1, -x(p(j),i,k)) with minus_terms, into
// coefficient `to` over (j in Sj, i): C00353 to C00355 and C00362 to C00364.
void minus_sum_mapped(frame& f, std::int32_t to, std::int32_t x_no, std::int32_t js, std::int32_t s, bool minus_terms) {
  const auto x = f.cs<3>(x_no, {2, 1, 1});
  const auto p = f.map(s, js, 2);
  over_regions(f, to, js, true, [&](int j, int i, int k) { return minus_terms ? -x(p(j), i, k) : x(p(j), i, k); });
}

// C00352(j,i), j over set 3: -(SUM(k,S1, c00027(j,i,k)) + c00029(j,i))
void s00322(const routine_args& a) {
  run(a, [](frame& f) { sum_plus_own(f, 352, 27, 29, 3, 1); });
}

// C00353(j,i), j over set 3: -SUM(k,S1, -c00027(j,i,k))
void s00323(const routine_args& a) {
  run(a, [](frame& f) { minus_sum_mapped(f, 353, 27, 3, 1, true); });
}

// C00354(j,i), j over set 4: -SUM(k,S1, c00027(j,i,k))
void s00324(const routine_args& a) {
  run(a, [](frame& f) { minus_sum_mapped(f, 354, 27, 4, 2, false); });
}

// C00355(j,i), j over set 4: -SUM(k,S1, -c00027(j,i,k))
void s00325(const routine_args& a) {
  run(a, [](frame& f) { minus_sum_mapped(f, 355, 27, 4, 2, true); });
}

// C00356(j,i) = SUM(k,S1, -(F(i)*c00027(j,i,k))) + C00259(j,i)
void s00326(const routine_args& a) {
  run(a, [](frame& f) {
    const auto c27 = f.cs<3>(27, {2, 1, 1});
    const auto evs = f.cs<1>(168, {1});
    const auto c259 = f.cs<2>(259, {2, 1});
    const auto out = f.cs<2>(356, {2, 1});
    f.each({2, 1}, [&](int j, int i) {
      const float fi = evs(i) * hundredth;
      const double s = f.sum(1, [&](int k) { return -(fi * c27(j, i, k)); });
      out(j, i) = static_cast<float>(s + static_cast<double>(c259(j, i)));
    });
  });
}

// C00357(j,i) = SUM(k,S1, F(i)*c00027(j,i,k))
void s00327(const routine_args& a) {
  run(a, [](frame& f) {
    const auto c27 = f.cs<3>(27, {2, 1, 1});
    const auto evs = f.cs<1>(168, {1});
    over_regions(f, 357, 2, false, [&](int j, int i, int k) { return (evs(i) * hundredth) * c27(j, i, k); });
  });
}

// C00358(j,i) = -(SUM(k,S1, c00027(j,i,k))*F(i))
void s00328(const routine_args& a) {
  run(a, [](frame& f) {
    const auto c27 = f.cs<3>(27, {2, 1, 1});
    const auto evs = f.cs<1>(168, {1});
    const auto out = f.cs<2>(358, {2, 1});
    f.each({2, 1}, [&](int j, int i) {
      const double s = f.sum(1, [&](int k) { return c27(j, i, k); });
      out(j, i) = -static_cast<float>(s * static_cast<double>(evs(i) * hundredth));
    });
  });
}

// C00359(j,i) = -(SUM(k,S1, -c00027(j,i,k))*F(i))
void s00329(const routine_args& a) {
  run(a, [](frame& f) {
    const auto c27 = f.cs<3>(27, {2, 1, 1});
    const auto evs = f.cs<1>(168, {1});
    const auto out = f.cs<2>(359, {2, 1});
    f.each({2, 1}, [&](int j, int i) {
      const double s = f.sum(1, [&](int k) { return -c27(j, i, k); });
      out(j, i) = -static_cast<float>(s * static_cast<double>(evs(i) * hundredth));
    });
  });
}

// C00360(i) = -((((A + B) - C) - D)*F(i)), formed A, B, C, D:
//   A = SUM(k,S1, SUM(m,S2, -c00027(m,i,k))),  B = SUM(p,S3, -c00029(p,i)),
//   C = SUM(k,S1, SUM(m,S2, -c00027(m,k,i))),  D = SUM(p,S3, -c00169(p,i)).
void s00330(const routine_args& a) {
  run(a, [](frame& f) {
    const auto c27 = f.cs<3>(27, {2, 1, 1});
    const auto c29 = f.cs<2>(29, {3, 1});
    const auto evs = f.cs<1>(168, {1});
    const auto vtmd = f.cs<2>(169, {3, 1});
    const auto out = f.cs<1>(360, {1});
    f.each({1}, [&](int i) {
      const double sa = f.sum(1, [&](int k) { return f.sum(2, [&](int m) { return -c27(m, i, k); }); });
      const double sb = f.sum(3, [&](int p) { return -c29(p, i); });
      const double sc = f.sum(1, [&](int k) { return f.sum(2, [&](int m) { return -c27(m, k, i); }); });
      const double sd = f.sum(3, [&](int p) { return -vtmd(p, i); });
      out(i) = -static_cast<float>((((sa + sb) - sc) - sd) * static_cast<double>(evs(i) * hundredth));
    });
  });
}

// C00361(j,i), j over set 3: -(SUM(k,S1, c00175(j,i,k)) + c00176(j,i))
void s00331(const routine_args& a) {
  run(a, [](frame& f) { sum_plus_own(f, 361, 175, 176, 3, 1); });
}

// C00362(j,i), j over set 3: -SUM(k,S1, -c00175(j,i,k))
void s00332(const routine_args& a) {
  run(a, [](frame& f) { minus_sum_mapped(f, 362, 175, 3, 1, true); });
}

// C00363(j,i), j over set 4: -SUM(k,S1, c00175(j,i,k))
void s00333(const routine_args& a) {
  run(a, [](frame& f) { minus_sum_mapped(f, 363, 175, 4, 2, false); });
}

// C00364(j,i), j over set 4: -SUM(k,S1, -c00175(j,i,k))
void s00334(const routine_args& a) {
  run(a, [](frame& f) { minus_sum_mapped(f, 364, 175, 4, 2, true); });
}

// C00365(j,i) = -SUM(k,S1, c00088(j,k,i)), over the second index of c00088
void s00335(const routine_args& a) {
  run(a, [](frame& f) {
    const auto mshrs = f.cs<3>(88, {2, 1, 1});
    over_regions(f, 365, 2, true, [&](int j, int i, int k) { return mshrs(j, k, i); });
  });
}

constexpr std::array m00019_table{
    compiled(condensation<311>, s00311), compiled(condensation<312>, s00312), compiled(condensation<313>, s00313),
    compiled(condensation<314>, s00314), compiled(condensation<315>, s00315), compiled(condensation<316>, s00316),
    compiled(condensation<317>, s00317), compiled(condensation<318>, s00318), compiled(condensation<319>, s00319),
    compiled(condensation<320>, s00320), compiled(condensation<321>, s00321), compiled(condensation<322>, s00322),
    compiled(condensation<323>, s00323), compiled(condensation<324>, s00324), compiled(condensation<325>, s00325),
    compiled(condensation<326>, s00326), compiled(condensation<327>, s00327), compiled(condensation<328>, s00328),
    compiled(condensation<329>, s00329), compiled(condensation<330>, s00330), compiled(condensation<331>, s00331),
    compiled(condensation<332>, s00332), compiled(condensation<333>, s00333), compiled(condensation<334>, s00334),
    compiled(condensation<335>, s00335),
};

}  // namespace

rows_of_block m00019_rows() { return m00019_table; }

}  // namespace trov_formulas
