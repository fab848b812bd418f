// Block m00056, the first backsolve block: the differences of the import and
// export price indices, the real factor returns, the transport margins and
// the trade prices, the factor demands and value-added prices and the prices
// and quantities of intermediate inputs. Routines read the variables that
// earlier routines of the block have just written (atmfsd before ptrans and
// qtmfsd, pcif before pms), so the table order is part of the result.
//
// Sums are accumulated in double precision from 0, each single-precision term
// widened; the expression holding a sum is finished in double precision and
// rounded once before the store (negated after the rounding where the formula
// begins with a minus). Everything else is single precision, in the order
// and grouping written.
#include <array>
#include <cstdint>

#include "model/backsolve_update/backsolve_update_trov.h"
#include "model/model_arrays.h"

namespace trov_backsolve_update {

namespace {

using backsolve_blocks::backsolve_frame;
using backsolve_blocks::backsolve_info;
using model_arrays::cs;
using model_arrays::vc;

// c3_ir(i,r), c2_ir(i,r), c1_ir(i,r): the price-index differences.
void s01619(backsolve_frame& f) {
  const auto pm_ir = vc<2>(255), c3_ir = vc<2>(260), sm_ir = cs<2>(174);
  const auto px_i = vc<1>(256);
  for (std::int32_t r = 1; r <= f.size(1); ++r)
    for (std::int32_t i = 1; i <= f.size(2); ++i) c3_ir(i, r) = (pm_ir(i, r) - px_i(i)) * sm_ir(i, r);
}

void s01620(backsolve_frame& f) {
  const auto px_ir = vc<2>(254), c2_ir = vc<2>(259), sx_ir = cs<2>(170);
  const auto px_i = vc<1>(256);
  for (std::int32_t r = 1; r <= f.size(1); ++r)
    for (std::int32_t i = 1; i <= f.size(2); ++i) c2_ir(i, r) = (px_ir(i, r) - px_i(i)) * sx_ir(i, r);
}

void s01621(backsolve_frame& f) {
  const auto c1_ir = vc<2>(258), sx_ir = cs<2>(170), sm_ir = cs<2>(174);
  const auto px_i = vc<1>(256);
  const auto v257 = vc<0>(257);
  for (std::int32_t r = 1; r <= f.size(1); ++r)
    for (std::int32_t i = 1; i <= f.size(2); ++i) c1_ir(i, r) = (sx_ir(i, r) - sm_ir(i, r)) * (px_i(i) - v257());
}

// pfactreal(e,r) and compvalad(j,r): pm and qo read through the maps of
// sets 6 and 7 in set 9.
void s01622(backsolve_frame& f) {
  const auto pfactreal = vc<2>(159), pm = vc<2>(5);
  const auto v38 = vc<1>(38);
  for (std::int32_t e = 1; e <= f.size(6); ++e)
    for (std::int32_t r = 1; r <= f.size(1); ++r) pfactreal(e, r) = pm(f.ss(16, e), r) - v38(r);
}

void s01623(backsolve_frame& f) {
  const auto compvalad = vc<2>(168), qo = vc<2>(14);
  const auto v167 = vc<1>(167);
  for (std::int32_t j = 1; j <= f.size(7); ++j)
    for (std::int32_t r = 1; r <= f.size(1); ++r) compvalad(j, r) = qo(f.ss(17, j), r) - v167(r);
}

// pcif(i,r,s): the margin terms summed over the transport modes m of set 3
// (atm read through the map of set 3 in set 2), then the tax and technical
// change terms.
void s01624(backsolve_frame& f) {
  const auto vtfsd_msh = cs<4>(99);
  const auto fobshr = cs<3>(101), trnshr = cs<3>(102), c370 = cs<3>(370);
  const auto pm = vc<2>(5), tx = vc<2>(113);
  const auto pcif = vc<3>(28), txs = vc<3>(114);
  const auto atm = vc<1>(120), atf = vc<1>(121), ats = vc<1>(122), atd = vc<1>(123), pt = vc<1>(127);
  for (std::int32_t s = 1; s <= f.size(1); ++s)
    for (std::int32_t r = 1; r <= f.size(1); ++r)
      for (std::int32_t i = 1; i <= f.size(2); ++i) {
        double p = f.sum(3, [&](std::int32_t m) { return (vtfsd_msh(m, i, r, s) * trnshr(i, r, s)) * atm(f.ss(1, m)); });
        const double q = f.sum(3, [&](std::int32_t m) { return -((vtfsd_msh(m, i, r, s) * trnshr(i, r, s)) * pt(m)); });
        p += wide(fobshr(i, r, s) * txs(i, r, s) + (tx(i, r) * fobshr(i, r, s) - pm(f.ss(13, i), r) * fobshr(i, r, s)));
        p += wide(atf(i) * c370(i, r, s));
        p += wide(c370(i, r, s) * ats(r));
        p += wide(c370(i, r, s) * atd(s));
        pcif(i, r, s) = -static_cast<float>(q + p);
      }
}

// atmfsd(m,i,r,s), then ptrans and qtmfsd, which read it.
void s01625(backsolve_frame& f) {
  const auto atmfsd = vc<4>(119);
  const auto atm = vc<1>(120), atf = vc<1>(121), ats = vc<1>(122), atd = vc<1>(123);
  for (std::int32_t m = 1; m <= f.size(3); ++m)
    for (std::int32_t i = 1; i <= f.size(2); ++i)
      for (std::int32_t r = 1; r <= f.size(1); ++r)
        for (std::int32_t s = 1; s <= f.size(1); ++s)
          atmfsd(m, i, r, s) = atd(s) + (ats(r) + (atm(f.ss(1, m)) + atf(i)));
}

void s01626(backsolve_frame& f) {
  const auto vtfsd_msh = cs<4>(99), atmfsd = vc<4>(119);
  const auto ptrans = vc<3>(125);
  const auto pt = vc<1>(127);
  for (std::int32_t s = 1; s <= f.size(1); ++s)
    for (std::int32_t r = 1; r <= f.size(1); ++r)
      for (std::int32_t i = 1; i <= f.size(2); ++i)
        ptrans(i, r, s) = static_cast<float>(
            f.sum(3, [&](std::int32_t m) { return (pt(m) - atmfsd(m, i, r, s)) * vtfsd_msh(m, i, r, s); }));
}

void s01627(backsolve_frame& f) {
  const auto qtmfsd = vc<4>(118), atmfsd = vc<4>(119);
  const auto qxs = vc<3>(27);
  for (std::int32_t m = 1; m <= f.size(3); ++m)
    for (std::int32_t i = 1; i <= f.size(2); ++i)
      for (std::int32_t r = 1; r <= f.size(1); ++r)
        for (std::int32_t s = 1; s <= f.size(1); ++s) qtmfsd(m, i, r, s) = qxs(i, r, s) - atmfsd(m, i, r, s);
}

// pms(i,r,s) from the pcif just computed, and pfob(i,r,s).
void s01628(backsolve_frame& f) {
  const auto pms = vc<3>(26), pcif = vc<3>(28), v116 = vc<3>(116);
  const auto v115 = vc<2>(115);
  for (std::int32_t i = 1; i <= f.size(2); ++i)
    for (std::int32_t r = 1; r <= f.size(1); ++r)
      for (std::int32_t s = 1; s <= f.size(1); ++s) pms(i, r, s) = (v115(i, s) + v116(i, r, s)) + pcif(i, r, s);
}

void s01629(backsolve_frame& f) {
  const auto pfob = vc<3>(29), txs = vc<3>(114);
  const auto pm = vc<2>(5), tx = vc<2>(113);
  for (std::int32_t i = 1; i <= f.size(2); ++i)
    for (std::int32_t r = 1; r <= f.size(1); ++r)
      for (std::int32_t s = 1; s <= f.size(1); ++s) pfob(i, r, s) = (pm(f.ss(13, i), r) - tx(i, r)) - txs(i, r, s);
}

// qfe(e,j,r): three sums over the factors k weighted by SVA(k,j,r) times
// d = c80 - c71, the own-factor and activity terms with h = c71 - 1 and
// f = c80 - 1, and the technical change terms with g = d * C00267 - f.
void s01630(backsolve_frame& f) {
  const auto sva = cs<3>(79), pfe = vc<3>(15), afeall = vc<3>(98), qfe = vc<3>(16);
  const auto c71 = cs<2>(71), c80 = cs<2>(80), c267 = cs<2>(267);
  const auto ps = vc<2>(13), qo = vc<2>(14), aoall = vc<2>(80);
  const auto aosec = vc<1>(78), aoreg = vc<1>(79), avasec = vc<1>(81), avareg = vc<1>(82);
  const auto afecom = vc<1>(95), afesec = vc<1>(96), afereg = vc<1>(97);
  for (std::int32_t r = 1; r <= f.size(1); ++r)
    for (std::int32_t e = 1; e <= f.size(6); ++e)
      for (std::int32_t j = 1; j <= f.size(7); ++j) {
        const float dj = c80(j, r) - c71(j, r), h = c71(j, r) - 1.0F, fj = c80(j, r) - 1.0F;
        const std::int32_t j9 = f.ss(17, j);
        double a = f.sum(6, [&](std::int32_t k) { return -((sva(k, j, r) * dj) * pfe(k, j, r)); });
        const double b = f.sum(6, [&](std::int32_t k) { return (sva(k, j, r) * dj) * afecom(k); });
        a += wide((-(c71(j, r) * ps(j9, r)) - qo(j9, r)) + pfe(e, j, r) * c80(j, r));
        a -= wide(aosec(j) * h);
        a -= wide(h * aoreg(r));
        a -= wide(aoall(j, r) * h);
        a -= wide(avasec(j) * h);
        a -= wide(h * avareg(r));
        a += b;
        double c = f.sum(6, [&](std::int32_t k) { return (sva(k, j, r) * dj) * afeall(k, j, r); });
        const float g = dj * c267(j, r) - fj;
        a -= wide(fj * afecom(e));
        a += wide(afesec(j) * g);
        a += wide(g * afereg(r));
        c += a;
        c -= wide(fj * afeall(e, j, r));
        qfe(e, j, r) = -static_cast<float>(c);
      }
}

// pva(j,r): three sums over the factors e weighted by SVA(e,j,r) and two
// technical change terms.
void s01631(backsolve_frame& f) {
  const auto sva = cs<3>(79), pfe = vc<3>(15), afeall = vc<3>(98);
  const auto c267 = cs<2>(267), pva = vc<2>(65);
  const auto afecom = vc<1>(95), afesec = vc<1>(96), afereg = vc<1>(97);
  for (std::int32_t r = 1; r <= f.size(1); ++r)
    for (std::int32_t j = 1; j <= f.size(7); ++j) {
      const double p = f.sum(6, [&](std::int32_t e) { return -(sva(e, j, r) * pfe(e, j, r)); });
      double q = f.sum(6, [&](std::int32_t e) { return sva(e, j, r) * afecom(e); });
      const double rr = f.sum(6, [&](std::int32_t e) { return sva(e, j, r) * afeall(e, j, r); });
      q += p;
      q += wide(afesec(j) * c267(j, r));
      q += wide(c267(j, r) * afereg(r));
      pva(j, r) = -static_cast<float>(rr + q);
    }
}

void s01632(backsolve_frame& f) {
  const auto afe = vc<3>(71), afeall = vc<3>(98);
  const auto afecom = vc<1>(95), afesec = vc<1>(96), afereg = vc<1>(97);
  for (std::int32_t e = 1; e <= f.size(6); ++e)
    for (std::int32_t j = 1; j <= f.size(7); ++j)
      for (std::int32_t r = 1; r <= f.size(1); ++r)
        afe(e, j, r) = ((afecom(e) + afesec(j)) + afereg(r)) + afeall(e, j, r);
}

// qfm(i,j,r), pf(i,j,r), pfm(i,j,r): the intermediate inputs, domestic prices
// pm read through the map of set 2 in set 9.
void s01633(backsolve_frame& f) {
  const auto fmshr = cs<3>(81), qf = vc<3>(68), tfd = vc<3>(99), tfm = vc<3>(100), qfm = vc<3>(20);
  const auto c56 = cs<1>(56);
  const auto pim = vc<2>(8), pm = vc<2>(5);
  for (std::int32_t r = 1; r <= f.size(1); ++r)
    for (std::int32_t j = 1; j <= f.size(7); ++j)
      for (std::int32_t i = 1; i <= f.size(2); ++i) {
        const float a = c56(i) - c56(i) * fmshr(i, j, r);
        const float b = (1.0F - fmshr(i, j, r)) * c56(i);
        float t = pim(i, r) * a - pm(f.ss(13, i), r) * b;
        t = t - qf(i, j, r);
        t = t - b * tfd(i, j, r);
        qfm(i, j, r) = -(a * tfm(i, j, r) + t);
      }
}

void s01634(backsolve_frame& f) {
  const auto fmshr = cs<3>(81), tfd = vc<3>(99), tfm = vc<3>(100), pf = vc<3>(67);
  const auto pim = vc<2>(8), pm = vc<2>(5);
  for (std::int32_t r = 1; r <= f.size(1); ++r)
    for (std::int32_t j = 1; j <= f.size(7); ++j)
      for (std::int32_t i = 1; i <= f.size(2); ++i) {
        const float u = 1.0F - fmshr(i, j, r);
        pf(i, j, r) = ((pm(f.ss(13, i), r) * u + pim(i, r) * fmshr(i, j, r)) + u * tfd(i, j, r)) +
                      fmshr(i, j, r) * tfm(i, j, r);
      }
}

void s01635(backsolve_frame& f) {
  const auto pfm = vc<3>(19), tfm = vc<3>(100);
  const auto pim = vc<2>(8);
  for (std::int32_t i = 1; i <= f.size(2); ++i)
    for (std::int32_t j = 1; j <= f.size(7); ++j)
      for (std::int32_t r = 1; r <= f.size(1); ++r) pfm(i, j, r) = tfm(i, j, r) + pim(i, r);
}

const std::array<backsolve_blocks::block_row, 17> m00056_table{{
    {{"c3_ir", 260, "c3_irEQ", 225, 1031}, s01619},
    {{"c2_ir", 259, "c2_irEQ", 224, 1029}, s01620},
    {{"c1_ir", 258, "c1_irEQ", 223, 1027}, s01621},
    {{"pfactreal", 159, "REALRETURN", 114, 720}, s01622},
    {{"compvalad", 168, "COMPVALADEQ", 123, 744}, s01623},
    {{"pcif", 28, "FOBCIF", 81, 570}, s01624},
    {{"atmfsd", 119, "TRANSTECHANGE", 79, 562}, s01625},
    {{"ptrans", 125, "TRANSCOSTINDEX", 78, 561}, s01626},
    {{"qtmfsd", 118, "QTRANS_MFSD", 75, 547}, s01627},
    {{"pms", 26, "MKTPRICES", 70, 514}, s01628},
    {{"pfob", 29, "EXPRICES", 68, 510}, s01629},
    {{"qfe", 16, "ENDWDEMAND", 44, 455}, s01630},
    {{"pva", 65, "VAPRICE", 42, 451}, s01631},
    {{"afe", 71, "AFEWORLD", 41, 443}, s01632},
    {{"qfm", 20, "INDIMP", 49, 464}, s01633},
    {{"pf", 67, "ICOMPRICE", 48, 463}, s01634},
    {{"pfm", 19, "DMNDIPRICES", 46, 459}, s01635},
}};

}  // namespace

backsolve_blocks::block m00056_rows() { return m00056_table; }

}  // namespace trov_backsolve_update
