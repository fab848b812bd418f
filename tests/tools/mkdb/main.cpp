// mkdb: writes a small, asymmetric data base for trov whose accounts balance
// exactly, deterministically from a seed. Test equipment.
//
//   mkdb [--seed N] [--size R,G,E] [--break-size|--break-produced|--break-fixed] [--json FILE] VOCABULARY DIR
//       writes DIR/sets.har, data.har, parm.har and povd.har (one file per
//       logical file of the vocabulary, named in lower case), each header
//       where the vocabulary puts it (sets the vocabulary makes from others,
//       or leaves open, have none); the seed draws the flows and parameters,
//       and its parity the investment rule; --json also writes the values meant,
//       in the layout of --dump; --size makes a larger base of the same shape
//       with R regions, G traded goods and E endowments (5, 6 and 8 by default,
//       and at least that); --break-size gives the set of demanded
//       goods one element too many, so that its size is no longer the sum of
//       the sizes of the traded goods and the endowments; --break-produced
//       does the same to the produced goods (no longer the traded goods and
//       the capital goods); --break-fixed gives the unskilled labour kinds
//       (set 36), which the model fixes at three, a fourth endowment.
//   mkdb --dump --json FILE VOCABULARY DIR
//       reads every header of the vocabulary back from DIR through the Header
//       Array reader and writes them to FILE as JSON:
//       {"FILE": {"HEAD": {"type": "r"|"i"|"c", "dims": [...], "values": [...]}}}
//       (values first index fastest; a character header's values are its
//       strings, trailing blanks cut).
//
// How the base is made. The free flows are drawn positive: trade at the
// exporter's market prices, margins on each route, domestic and imported
// purchases split over agents, endowment purchases. Every other flow follows
// from them so that each account balances in whole numbers: taxes are rounded
// rates times their bases, agents' values are market values plus taxes,
// exports at world prices plus margins give imports at world prices, import
// use by agent is a split of import supply, margin supply is a split of
// margin use, the capital endowment of a traded sector is what makes its
// costs the output value net of its output tax, and saving is what income
// leaves after spending. World saving then equals world net investment
// because every market clears, not because a step sets it. Where a draw
// would leave a residual too small, private purchases or purchases of the
// capital-goods sector are raised and the accounts derived again.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/krrun.h"
#include "base/process_args.h"
#include "base/stop.h"
#include "fileio/fio.h"
#include "har/har_files.h"
#include "har/har_queries.h"
#include "har/har_reader.h"
#include "har_array/char_headers.h"
#include "har_array/har_put.h"
#include "har_array/numeric_headers.h"
#include "har_array/partial_access.h"
#include "startup/file_open.h"
#include "startup/unit_pool.h"
#include "support/tool_run.h"
#include "tools/har_json/har_json.h"

namespace {

using json = nlohmann::json;

// splitmix64: the same sequence on every machine.
struct rng {
  std::uint64_t s;
  std::uint64_t next() {
    std::uint64_t z = (s += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // A whole number in lo .. hi.
  std::int64_t draw(std::int64_t lo, std::int64_t hi) {
    return lo + static_cast<std::int64_t>(next() % static_cast<std::uint64_t>(hi - lo + 1));
  }
};

// An array of the base: dims, values first index fastest.
struct array {
  std::vector<std::int64_t> dims;
  std::vector<double> v;
  char type = 'r';
  array() = default;
  array(std::vector<std::int64_t> d, char t = 'r') : dims(std::move(d)), type(t) {
    std::int64_t n = 1;
    for (auto x : dims) n *= x;
    v.assign(static_cast<std::size_t>(n), 0.0);
  }
  double& operator()(std::initializer_list<std::int64_t> idx) {
    std::int64_t pos = 0, stride = 1, k = 0;
    for (auto i : idx) {
      pos += i * stride;
      stride *= dims[static_cast<std::size_t>(k++)];
    }
    return v[static_cast<std::size_t>(pos)];
  }
};

// Splits total into n whole parts of at least 1, in proportion to the weights
// (the remainder to the parts with the largest fractions, lowest index first).
std::vector<std::int64_t> split(std::int64_t total, const std::vector<std::int64_t>& w) {
  const auto n = static_cast<std::int64_t>(w.size());
  if (total < n) throw std::runtime_error("split: total below the number of parts");
  std::int64_t wsum = 0;
  for (auto x : w) wsum += x;
  const std::int64_t rest = total - n;
  std::vector<std::int64_t> out(w.size());
  std::vector<std::pair<std::int64_t, std::size_t>> frac;
  std::int64_t given = 0;
  for (std::size_t k = 0; k < w.size(); ++k) {
    out[k] = 1 + rest * w[k] / wsum;
    given += out[k] - 1;
    frac.push_back({-(rest * w[k] % wsum), k});
  }
  std::sort(frac.begin(), frac.end());
  for (std::int64_t k = 0; k < rest - given; ++k) ++out[frac[static_cast<std::size_t>(k)].second];
  return out;
}

// tax = base * rate, rate in thousandths, rounded half away from zero.
std::int64_t tax(std::int64_t base, std::int64_t permille) {
  const std::int64_t m = base * (permille < 0 ? -permille : permille);
  const std::int64_t t = (m + 500) / 1000;
  return permille < 0 ? -t : t;
}

struct base {
  std::map<int, std::vector<std::string>> sets;  // by set number
  std::map<int, array> coef;                      // by coefficient number
};

// What a base may break on purpose.
struct breaks {
  bool size = false, produced = false, fixed = false;
};

// The sizes of a base: regions, traded goods, endowments (at least those of
// the standard base).
struct sizes {
  std::int64_t regions = 5, goods = 6, endowments = 8;
};

base make(std::uint64_t seed, const breaks& brk, const sizes& sz) {
  rng g{seed * 7919 + 17};
  base b;
  // Sets. Sizes differ wherever two sets index one array, and every subset
  // but the margin and capital goods is placed off the start of its
  // enclosing set, so that a wrong map or a swapped index shows.
  //   regions 5, of which 3 with household tables (positions 1, 3, 5);
  //   traded goods 6 (the margin goods first and last), capital goods 1,
  //   sectors 7;
  //   endowments 8: three unskilled (set 36) and two skilled (set 37) labour
  //   kinds, land and pasture (sluggish: the flag of coefficient 7 is 1),
  //   capital (set 26); the labour kinds and capital are mobile (set 25),
  //   as the poverty equations need;
  //   farm sectors 3 (livestock 1, others 2), other sectors 4; food goods 2,
  //   feed goods 2, each with its complement in set 2;
  //   household tables: sector groups 2 (farm, other: set 27), strata 4,
  //   earning sources 7 of which 6 paid by sectors, household kinds 5,
  //   consumption categories 4, and the ten income kinds of the poverty
  //   elasticities (set 49), one for each of the real poverty-income
  //   equations, transfers last.
  // One thing has one name in every set that holds it (land and capital are
  // endowments, earning sources and income kinds; unskilled and skilled are
  // earning sources and income kinds): the model's one-element sets, which
  // its equations pick an element by, lie in all of them.
  // A larger base (--size) keeps this shape: more regions after these, none
  // with household tables; more traded goods before the last margin good, each
  // a sector outside farming, neither food nor feed; more endowments before
  // capital, each sluggish (labour and capital stay as the fixed sets want them).
  std::vector<std::string> reg{"north", "isles", "plain", "coast", "ridge"};
  std::vector<std::string> trad{"haul", "grain", "herds", "fibre", "tools", "ships"};
  const std::vector<std::string> marg{"haul", "ships"};
  const std::vector<std::string> capg{"capgoods"};
  std::vector<std::string> endw{"handA", "land", "handB", "handC", "craftA", "pasture", "craftB", "capital"};
  std::vector<std::int64_t> sluggish{1, 5};
  std::vector<std::string> more_goods;
  for (auto k = static_cast<std::int64_t>(reg.size()); k < sz.regions; ++k) reg.push_back("reg" + std::to_string(k + 1));
  for (auto k = static_cast<std::int64_t>(trad.size()); k < sz.goods; ++k) more_goods.push_back("good" + std::to_string(k + 1));
  trad.insert(trad.end() - 1, more_goods.begin(), more_goods.end());
  for (auto k = static_cast<std::int64_t>(endw.size()); k < sz.endowments; ++k) {
    sluggish.push_back(static_cast<std::int64_t>(endw.size()) - 1);
    endw.insert(endw.end() - 1, "endw" + std::to_string(k + 1));
  }
  const auto R = static_cast<std::int64_t>(reg.size()), T = static_cast<std::int64_t>(trad.size()),
             E = static_cast<std::int64_t>(endw.size());
  const std::int64_t M = 2, P = T + 1;
  const std::vector<std::int64_t> mpos{0, T - 1};  // positions of the margin goods in set 2
  const std::int64_t cgds = T, stock = E - 1;
  // Goods outside farming, food and feed, in the order of set 2, the last
  // margin good after the added ones.
  auto with_more = [&](std::vector<std::string> head) {
    head.insert(head.end(), more_goods.begin(), more_goods.end());
    head.push_back("ships");
    return head;
  };
  b.sets[1] = reg;
  b.sets[2] = trad;
  b.sets[3] = marg;
  b.sets[5] = capg;
  b.sets[6] = endw;
  std::vector<std::string> prod = trad;
  prod.push_back("capgoods");
  if (brk.produced) prod.push_back("spare");
  b.sets[7] = prod;
  std::vector<std::string> demd = endw;
  demd.insert(demd.end(), trad.begin(), trad.end());
  if (brk.size) demd.push_back("spare");
  b.sets[8] = demd;
  b.sets[12] = {"grain", "herds", "fibre"};
  b.sets[13] = with_more({"haul", "tools"});
  b.sets[13].push_back("capgoods");
  b.sets[16] = {"grain", "herds"};
  b.sets[17] = with_more({"haul", "fibre", "tools"});
  b.sets[18] = {"herds"};
  b.sets[19] = {"grain", "fibre"};
  b.sets[20] = {"grain", "tools"};
  b.sets[21] = with_more({"haul", "herds", "fibre"});
  b.sets[26] = {"capital"};
  b.sets[36] = {"handA", "handB", "handC"};
  if (brk.fixed) b.sets[36].push_back("craftA");
  b.sets[37] = {"craftA", "craftB"};
  b.sets[27] = {"farm", "nonfarm"};
  b.sets[30] = {"st1", "st2", "st3", "st4"};
  b.sets[31] = {"transfers", "unskilled", "skilled", "capital", "land", "ownfarm", "ownfirm"};
  b.sets[32] = {"unskilled", "skilled", "capital", "land", "ownfarm", "ownfirm"};
  b.sets[33] = {"rural", "urban", "mixed", "remote", "nomad"};
  b.sets[34] = {"north", "plain", "ridge"};
  b.sets[35] = {"staples", "clothing", "services", "durables"};
  b.sets[49] = {"land", "ag_unsk", "ag_sk", "nag_unsk", "nag_sk", "unskilled", "skilled", "ag_cap", "nag_cap", "transfers"};
  const std::int64_t V = 5, PR = 3, PC = 4, ST = 4, SRC = 7, SRS = 6, K27 = 2, EL = 10;
  const std::int64_t MOB = E - static_cast<std::int64_t>(sluggish.size());
  const std::vector<std::int64_t> povreg{0, 2, 4};  // positions of set 34 in set 1

  // Free draws.
  array vxmd({T, R, R}), xrate({T, R, R}), vtmfsd({M, T, R, R}), mrate({T, R, R});
  for (auto& x : vxmd.v) x = static_cast<double>(g.draw(60, 900));
  for (auto& x : xrate.v) x = static_cast<double>(g.draw(-40, 80));
  for (auto& x : vtmfsd.v) x = static_cast<double>(g.draw(3, 70));
  for (auto& x : mrate.v) x = static_cast<double>(g.draw(0, 200));
  std::vector<std::int64_t> vstw(static_cast<std::size_t>(R));
  for (auto& x : vstw) x = g.draw(1, 9);
  array impw({T, P + 2, R});  // import split weights: sectors, private, government
  for (auto& x : impw.v) x = static_cast<double>(g.draw(1, 12));
  array vdfm({T, P, R}), vdpm({T, R}), vdgm({T, R}), vfm({E, P, R});
  for (auto& x : vdfm.v) x = static_cast<double>(g.draw(20, 400));
  for (auto& x : vdpm.v) x = static_cast<double>(g.draw(1500, 6000));
  for (auto& x : vdgm.v) x = static_cast<double>(g.draw(200, 1500));
  for (auto& x : vfm.v) x = static_cast<double>(g.draw(50, 1800));
  array rdf({T, P, R}), rif({T, P, R}), rdp({T, R}), rip({T, R}), rdg({T, R}), rig({T, R}), ret({E, P, R});
  for (auto* a : {&rdf, &rif, &rdp, &rip, &rdg, &rig, &ret})
    for (auto& x : a->v) x = static_cast<double>(g.draw(0, 150));
  array rout({T, R}), rinc({E, R});
  for (auto& x : rout.v) x = static_cast<double>(g.draw(-40, 100));
  for (auto& x : rinc.v) x = static_cast<double>(g.draw(50, 300));
  std::vector<std::int64_t> depshare(static_cast<std::size_t>(R)), kbmult(static_cast<std::size_t>(R));
  for (auto& x : depshare) x = g.draw(300, 700);
  for (auto& x : kbmult) x = g.draw(8, 15);

  auto I = [](double x) { return static_cast<std::int64_t>(x); };
  auto D = [](std::int64_t x) { return static_cast<double>(x); };

  // Trade.
  array xtax({T, R, R}), vxwd({T, R, R}), viws({T, R, R}), mtax({T, R, R}), vims({T, R, R}), vst({M, R});
  for (std::int64_t i = 0; i < T; ++i)
    for (std::int64_t r = 0; r < R; ++r)
      for (std::int64_t s = 0; s < R; ++s) {
        xtax({i, r, s}) = D(tax(I(vxmd({i, r, s})), I(xrate({i, r, s}))));
        vxwd({i, r, s}) = vxmd({i, r, s}) + xtax({i, r, s});
        double m = 0;
        for (std::int64_t k = 0; k < M; ++k) m += vtmfsd({k, i, r, s});
        viws({i, r, s}) = vxwd({i, r, s}) + m;
        mtax({i, r, s}) = D(tax(I(viws({i, r, s})), I(mrate({i, r, s}))));
        vims({i, r, s}) = viws({i, r, s}) + mtax({i, r, s});
      }
  for (std::int64_t k = 0; k < M; ++k) {
    std::int64_t tot = 0;
    for (std::int64_t i = 0; i < T; ++i)
      for (std::int64_t r = 0; r < R; ++r)
        for (std::int64_t s = 0; s < R; ++s) tot += I(vtmfsd({k, i, r, s}));
    const auto parts = split(tot, vstw);
    for (std::int64_t r = 0; r < R; ++r) vst({k, r}) = D(parts[static_cast<std::size_t>(r)]);
  }
  // Import use by agent: a split of import supply.
  array vifm({T, P, R}), vipm({T, R}), vigm({T, R});
  for (std::int64_t i = 0; i < T; ++i)
    for (std::int64_t s = 0; s < R; ++s) {
      std::int64_t tot = 0;
      for (std::int64_t r = 0; r < R; ++r) tot += I(vims({i, r, s}));
      std::vector<std::int64_t> w;
      for (std::int64_t a = 0; a < P + 2; ++a) w.push_back(I(impw({i, a, s})));
      const auto parts = split(tot, w);
      for (std::int64_t j = 0; j < P; ++j) vifm({i, j, s}) = D(parts[static_cast<std::size_t>(j)]);
      vipm({i, s}) = D(parts[static_cast<std::size_t>(P)]);
      vigm({i, s}) = D(parts[static_cast<std::size_t>(P + 1)]);
    }

  // The accounts that depend on the domestic draws, derived again after each
  // adjustment until every residual is large enough.
  array vdfa({T, P, R}), vifa({T, P, R}), vdpa({T, R}), vipa({T, R}), vdga({T, R}), viga({T, R});
  array evfa({E, P, R}), evoa({E, R});
  std::vector<double> vdep(static_cast<std::size_t>(R)), vkb(static_cast<std::size_t>(R)),
      save(static_cast<std::size_t>(R));
  for (int round = 0;; ++round) {
    if (round > 200) throw std::runtime_error("the accounts do not settle");
    bool again = false;
    for (std::int64_t r = 0; r < R; ++r) {
      for (std::int64_t i = 0; i < T; ++i) {
        for (std::int64_t j = 0; j < P; ++j) {
          vdfa({i, j, r}) = vdfm({i, j, r}) + D(tax(I(vdfm({i, j, r})), I(rdf({i, j, r}))));
          vifa({i, j, r}) = vifm({i, j, r}) + D(tax(I(vifm({i, j, r})), I(rif({i, j, r}))));
        }
        vdpa({i, r}) = vdpm({i, r}) + D(tax(I(vdpm({i, r})), I(rdp({i, r}))));
        vipa({i, r}) = vipm({i, r}) + D(tax(I(vipm({i, r})), I(rip({i, r}))));
        vdga({i, r}) = vdgm({i, r}) + D(tax(I(vdgm({i, r})), I(rdg({i, r}))));
        viga({i, r}) = vigm({i, r}) + D(tax(I(vigm({i, r})), I(rig({i, r}))));
      }
      for (std::int64_t e = 0; e < E; ++e)
        for (std::int64_t j = 0; j < P; ++j)
          if (!(e == stock && j < T)) evfa({e, j, r}) = vfm({e, j, r}) + D(tax(I(vfm({e, j, r})), I(ret({e, j, r}))));
      // Capital of each traded sector: costs equal output value less output tax.
      for (std::int64_t i = 0; i < T; ++i) {
        double vom = vdpm({i, r}) + vdgm({i, r});
        for (std::int64_t j = 0; j < P; ++j) vom += vdfm({i, j, r});
        for (std::int64_t s = 0; s < R; ++s) vom += vxmd({i, r, s});
        for (std::int64_t k = 0; k < M; ++k)
          if (i == mpos[static_cast<std::size_t>(k)]) vom += vst({k, r});
        const std::int64_t rate = I(rout({i, r}));
        const auto voa = static_cast<std::int64_t>(std::llround(vom * 1000.0 / D(1000 + rate)));
        double other = 0;
        for (std::int64_t k = 0; k < T; ++k) other += vdfa({k, i, r}) + vifa({k, i, r});
        for (std::int64_t e = 0; e < E; ++e)
          if (e != stock) other += evfa({e, i, r});
        const double resid = D(voa) - other;
        if (resid < 0.2 * D(voa)) {
          vdpm({i, r}) += std::ceil(0.25 * other - resid) + 50;
          again = true;
          continue;
        }
        evfa({stock, i, r}) = resid;
        const std::int64_t em = std::llround(resid * 1000.0 / D(1000 + I(ret({stock, i, r}))));
        vfm({stock, i, r}) = D(em);
      }
    }
    if (again) continue;
    // Endowment income, depreciation, taxes and saving.
    for (std::int64_t r = 0; r < R; ++r) {
      double fy = 0, taxes = 0, spend = 0, reginv = 0;
      for (std::int64_t e = 0; e < E; ++e) {
        double vom = 0;
        for (std::int64_t j = 0; j < P; ++j) vom += vfm({e, j, r});
        evoa({e, r}) = vom - D(tax(I(vom), I(rinc({e, r}))));
        fy += vom;
        for (std::int64_t j = 0; j < P; ++j) taxes += evfa({e, j, r}) - vfm({e, j, r});
      }
      for (std::int64_t k = 0; k < T; ++k) reginv += vdfa({k, cgds, r}) + vifa({k, cgds, r});
      for (std::int64_t e = 0; e < E; ++e) reginv += evfa({e, cgds, r});
      const auto dep = static_cast<double>(I(reginv) * depshare[static_cast<std::size_t>(r)] / 1000);
      vdep[static_cast<std::size_t>(r)] = dep;
      vkb[static_cast<std::size_t>(r)] = dep * D(kbmult[static_cast<std::size_t>(r)]);
      fy -= dep;
      for (std::int64_t i = 0; i < T; ++i) {
        taxes += vdpa({i, r}) - vdpm({i, r}) + vipa({i, r}) - vipm({i, r}) + vdga({i, r}) - vdgm({i, r}) +
                 viga({i, r}) - vigm({i, r});
        for (std::int64_t j = 0; j < P; ++j) taxes += vdfa({i, j, r}) - vdfm({i, j, r}) + vifa({i, j, r}) - vifm({i, j, r});
        double vom = vdpm({i, r}) + vdgm({i, r}), voa = 0;
        for (std::int64_t j = 0; j < P; ++j) vom += vdfm({i, j, r});
        for (std::int64_t s = 0; s < R; ++s) vom += vxmd({i, r, s});
        for (std::int64_t k = 0; k < M; ++k)
          if (i == mpos[static_cast<std::size_t>(k)]) vom += vst({k, r});
        for (std::int64_t k = 0; k < T; ++k) voa += vdfa({k, i, r}) + vifa({k, i, r});
        for (std::int64_t e = 0; e < E; ++e) voa += evfa({e, i, r});
        taxes += vom - voa;
        for (std::int64_t s = 0; s < R; ++s) taxes += xtax({i, r, s}) + mtax({i, s, r});
        spend += vdpa({i, r}) + vipa({i, r}) + vdga({i, r}) + viga({i, r});
      }
      const double sv = fy + taxes - spend;
      save[static_cast<std::size_t>(r)] = sv;
      if (sv < 0.05 * (fy + taxes)) {
        // More investment: purchases of the capital-goods sector rise.
        vdfm({r % T, cgds, r}) += std::ceil(0.06 * (fy + taxes) - sv) + 100;
        again = true;
      }
    }
    if (!again) break;
  }

  auto put = [&](int n, array a) { b.coef[n] = std::move(a); };
  array ver(std::vector<std::int64_t>{});
  ver.v = {1.0};
  put(1, ver);
  array slug({E}, 'i');
  for (auto e : sluggish) slug({e}) = 1;
  put(7, slug);
  array sv({R}), dp({R}), kb({R});
  for (std::int64_t r = 0; r < R; ++r) {
    sv({r}) = save[static_cast<std::size_t>(r)];
    dp({r}) = vdep[static_cast<std::size_t>(r)];
    kb({r}) = vkb[static_cast<std::size_t>(r)];
  }
  put(8, sv);
  put(9, vdga);
  put(10, vdgm);
  put(11, viga);
  put(12, vigm);
  put(13, vdpa);
  put(14, vdpm);
  put(15, vipa);
  put(16, vipm);
  put(17, evoa);
  put(18, evfa);
  put(19, vdfa);
  put(20, vifa);
  put(21, vfm);
  put(22, vifm);
  put(23, vdfm);
  put(24, dp);
  put(25, vims);
  put(26, viws);
  put(27, vxwd);
  put(28, vxmd);
  put(29, vst);
  put(83, kb);
  put(90, vtmfsd);

  // Parameters: multiples of 1/64 (elasticities) or 1/1024 (shares), so
  // that single precision holds them exactly. Ranges, from the formulas and
  // equations that read them:
  //   56 and 89, substitution elasticities between domestic goods and
  //   imports and among import sources: 1.5 to 4, the second twice the first;
  //   61, income parameter of private demand: 0.5 to 1.5; 65, substitution
  //   parameter: inside 0 to 1;
  //   71, between value added and intermediate inputs, below 1, and 80,
  //   among endowments, above 1: neither 0 nor 1 nor equal to the other, for
  //   the demand for endowments and the market for sluggish endowments take
  //   terms in 71, 71 - 1, 80, 80 - 1 and 80 - 71, each dropped when zero;
  //   74, among the inputs of the farm sectors other than livestock, above 1;
  //   75, among the feed inputs of livestock, below 1: their intermediate
  //   demands take terms in c and c - 1;
  //   86, flexibility of the expected rate of return: 5 to 20 (no compiled
  //   routine reads it);
  //   87, the investment rule: its equations take 87 and 1 - 87 as weights,
  //   so one regime drops one half of their terms: odd seeds 1, even seeds 0,
  //   and the tests run both;
  //   108, transformation elasticity of sluggish endowments among sectors:
  //   negative (-1.5 to -0.25), with the composite price of the endowment
  //   on the other side of the supply;
  //   113, sum of the distribution parameters of regional spending: 1;
  //   135, transformation elasticity of mobile endowments between farm and
  //   other sectors: negative (-2 to -0.25), as 108, for the supply to each
  //   sector group has the same form (a positive one makes each group's
  //   supply fall as its price rises, and where that slope nears the
  //   demand's the left-hand side is near singular);
  //   181, labour supply elasticity of the earning sources paid by sectors:
  //   0.25 to 1;
  //   188, regional parameter of the household tables: 0.5 to 2 (no
  //   compiled routine reads it);
  //   209, weight of technology in real poverty incomes: 1 (0 would drop the
  //   technology terms);
  //   210, poverty elasticities by income kind: -2 to 2, never 0.
  auto fill = [&](std::vector<std::int64_t> dims, std::int64_t lo, std::int64_t hi, double unit) {
    array a(std::move(dims));
    for (auto& x : a.v) x = static_cast<double>(g.draw(lo, hi)) * unit;
    return a;
  };
  auto shares = [&](std::vector<std::int64_t> dims) {
    // Shares over the first argument: multiples of 1/1024 summing to 1.
    array a(dims);
    const std::int64_t n = dims.empty() ? 1 : dims[0];
    for (std::size_t at = 0; at < a.v.size(); at += static_cast<std::size_t>(n)) {
      std::vector<std::int64_t> w;
      for (std::int64_t k = 0; k < n; ++k) w.push_back(g.draw(1, 20));
      const auto parts = split(1024, w);
      for (std::int64_t k = 0; k < n; ++k) a.v[at + static_cast<std::size_t>(k)] = D(parts[static_cast<std::size_t>(k)]) / 1024.0;
    }
    return a;
  };
  array esdm = fill({T}, 96, 256, 1.0 / 64);
  array esmm({T});
  for (std::int64_t i = 0; i < T; ++i) esmm({i}) = 2 * esdm({i});
  put(56, esdm);
  put(89, esmm);
  put(61, fill({T, R}, 32, 96, 1.0 / 64));
  put(65, fill({T, R}, 6, 58, 1.0 / 64));
  put(71, fill({P, R}, 8, 56, 1.0 / 64));
  put(74, fill({P, R}, 72, 128, 1.0 / 64));
  put(75, fill({P, R}, 8, 56, 1.0 / 64));
  put(80, fill({P, R}, 72, 120, 1.0 / 64));
  put(86, fill({R}, 5, 20, 1.0));
  array rors(std::vector<std::int64_t>{}, 'i');
  rors.v = {static_cast<double>(seed % 2)};
  put(87, rors);
  put(108, fill({E, R}, -96, -16, 1.0 / 64));
  array dpsm({R});
  for (auto& x : dpsm.v) x = 1.0;
  put(113, dpsm);
  put(135, fill({MOB, R}, -128, -16, 1.0 / 64));

  // Households.
  put(181, fill({SRS, R}, 16, 64, 1.0 / 64));
  // Category codes of our own, not consecutive; every category has a good,
  // two of them two goods.
  const std::array<int, 4> code{3, 7, 8, 12};
  // (An added good takes the categories in turn.)
  std::vector<int> good_code{3, 8, 3, 12, 7};
  for (std::size_t k = 0; k < more_goods.size(); ++k) good_code.push_back(code[k % code.size()]);
  good_code.push_back(8);
  array pccd({PC}, 'i'), gdcd({T}, 'i');
  for (std::int64_t k = 0; k < PC; ++k) pccd({k}) = code[static_cast<std::size_t>(k)];
  for (std::int64_t i = 0; i < T; ++i) gdcd({i}) = good_code[static_cast<std::size_t>(i)];
  put(182, pccd);
  put(183, gdcd);
  put(184, fill({PC, R}, 48, 96, 1.0 / 64));
  put(185, shares({PC, R}));
  put(186, shares({PC, R}));
  array gamm = fill({PC, R}, 6, 32, 1.0 / 64);
  put(187, gamm);
  put(188, fill({R}, 32, 128, 1.0 / 64));
  put(189, fill({V, PR}, -64, 64, 1.0 / 64));
  array qpup({V, PC, PR});
  for (std::int64_t v = 0; v < V; ++v)
    for (std::int64_t i = 0; i < PC; ++i)
      for (std::int64_t r = 0; r < PR; ++r)
        qpup({v, i, r}) = gamm({i, povreg[static_cast<std::size_t>(r)]}) + D(g.draw(16, 192)) / 64.0;
  put(190, qpup);
  put(200, shares({SRC, V, ST, PR}));
  put(201, fill({V, PR, ST}, 40, 900, 1.0));
  put(205, shares({K27, V, SRS, ST, PR}));
  put(206, shares({K27, V, SRS, ST, PR}));
  array pswi(std::vector<std::int64_t>{}, 'i');
  pswi.v = {1.0};
  put(209, pswi);
  array elas({V, EL, ST, PR});
  for (auto& x : elas.v) x = static_cast<double>(g.draw(8, 128) * (g.draw(0, 1) ? 1 : -1)) / 64.0;
  put(210, elas);
  // 200, 205 and 206 are stored with the household kind first: bring the
  // share's own set to its place.
  auto permute = [&](const array& a, std::vector<std::int64_t> dims, std::function<std::vector<std::int64_t>(std::vector<std::int64_t>)> from) {
    array out(dims);
    std::vector<std::int64_t> idx(dims.size(), 0);
    for (std::size_t pos = 0; pos < out.v.size(); ++pos) {
      std::int64_t p = pos;
      for (std::size_t d = 0; d < dims.size(); ++d) {
        idx[d] = p % dims[d];
        p /= dims[d];
      }
      const auto src = from(idx);
      std::int64_t q = 0, stride = 1;
      for (std::size_t d = 0; d < src.size(); ++d) {
        q += src[d] * stride;
        stride *= a.dims[d];
      }
      out.v[pos] = a.v[static_cast<std::size_t>(q)];
    }
    return out;
  };
  b.coef[200] = permute(b.coef[200], {V, SRC, ST, PR}, [](auto x) { return std::vector<std::int64_t>{x[1], x[0], x[2], x[3]}; });
  b.coef[205] = permute(b.coef[205], {V, K27, SRS, ST, PR}, [](auto x) { return std::vector<std::int64_t>{x[1], x[0], x[2], x[3], x[4]}; });
  b.coef[206] = permute(b.coef[206], {V, K27, SRS, ST, PR}, [](auto x) { return std::vector<std::int64_t>{x[1], x[0], x[2], x[3], x[4]}; });
  return b;
}

json to_json(const array& a) {
  json j;
  j["type"] = std::string(1, a.type);
  // Integers go to a full integer header, reals to a real header without set
  // labelling.
  j["stored_type"] = a.type == 'i' ? "2I" : "RL";
  j["dims"] = a.dims;
  if (a.type == 'i') {
    std::vector<std::int64_t> v;
    for (auto x : a.v) v.push_back(static_cast<std::int64_t>(x));
    j["values"] = v;
  } else {
    j["values"] = a.v;
  }
  return j;
}

json load(const std::string& path) {
  std::ifstream in(path);
  if (!in) throw std::runtime_error("cannot read " + path);
  return json::parse(in);
}

std::string lower(std::string s) {
  for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

std::string path_of(const std::string& dir, const std::string& file) { return dir + "/" + lower(file) + ".har"; }

void write_base(const base& b, const json& vocab, const std::string& dir) {
  const int unit = 60;
  for (const auto& [file, about] : vocab.at("files").items()) {
    fio::open_spec spec;
    spec.name = path_of(dir, file);
    spec.status = fio::file_status::replace;
    spec.access = fio::file_access::stream;
    spec.form = fio::file_form::unformatted;
    if (fio::open(unit, spec) != 0) throw std::runtime_error(fio::last_message(unit));
    read_header_methods::create_har_file_index(unit);
    std::string st(70, ' ');
    krseha("off", st);
    for (const auto& row : vocab.at("sets")) {
      if (!row.contains("file") || row.at("file") != file) continue;
      const auto& el = b.sets.at(row.at("set").get<int>());
      std::string arr;
      for (const auto& e : el) arr += (e + std::string(12, ' ')).substr(0, 12);
      const auto n = static_cast<std::int32_t>(el.size());
      putcv(unit, row.at("header").get<std::string>(), arr, 12, n, 1, n, 12,
            row.at("about").get<std::string>().substr(0, 70), st);
    }
    for (const auto& row : vocab.at("coefficients")) {
      if (row.at("file") != file) continue;
      const auto& a = b.coef.at(row.at("coef").get<int>());
      const auto hdr = row.at("header").get<std::string>();
      const auto lname = row.at("about").get<std::string>().substr(0, 70);
      if (a.type == 'i') {
        std::vector<std::int32_t> v;
        for (auto x : a.v) v.push_back(static_cast<std::int32_t>(x));
        const auto n = static_cast<std::int32_t>(v.size());
        putim(unit, hdr, v, n, 1, n, 1, lname, st);
      } else {
        std::vector<float> v(a.v.begin(), a.v.end());
        putheaders::sizes7 dims{1, 1, 1, 1, 1, 1, 1}, start{1, 1, 1, 1, 1, 1, 1};
        for (std::size_t d = 0; d < a.dims.size(); ++d) dims[d] = a.dims[d];
        putheaders::put7r(unit, hdr, v, dims, start, dims, lname, false, st);
      }
    }
    har_files::remove_har_file_index(unit);
    test_support::close_written(unit, spec.name);
  }
}

json meant(const base& b, const json& vocab) {
  json out = json::object();
  for (const auto& row : vocab.at("sets")) {
    if (!row.contains("file")) continue;  // made from other sets, or not in the data
    json j;
    j["type"] = "c";
    j["stored_type"] = "1C";
    const auto& el = b.sets.at(row.at("set").get<int>());
    j["dims"] = {static_cast<std::int64_t>(el.size())};
    j["values"] = el;
    out[row.at("file").get<std::string>()][row.at("header").get<std::string>()] = j;
  }
  for (const auto& row : vocab.at("coefficients"))
    out[row.at("file").get<std::string>()][row.at("header").get<std::string>()] =
        to_json(b.coef.at(row.at("coef").get<int>()));
  return out;
}

json dump(const json& vocab, const std::string& dir) {
  json out = json::object();
  std::map<std::string, std::vector<std::string>> headers;
  for (const auto& kind : {"sets", "coefficients"})
    for (const auto& row : vocab.at(kind))
      if (row.contains("file")) headers[row.at("file")].push_back(row.at("header"));
  for (const auto& [file, list] : headers) {
    std::string st(70, ' ');
    std::int32_t unit = 0;
    krunit("new", unit, st);
    bool ok = false;
    opflpn(unit, path_of(dir, file), "old", "header", ok, st);
    if (!ok) throw std::runtime_error("cannot open " + path_of(dir, file));
    for (const auto& hdr : list) {
      out[file][hdr] = har_json::read_header(unit, hdr);
    }
    fio::close(unit);
    krunit("end", unit, st);
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    test_support::start_tool_run();
    process_args::set(std::vector<std::string>{});
    std::vector<std::string> args(argv + 1, argv + argc);
    std::uint64_t seed = 1;
    breaks brk;
    sizes sz;
    bool dump_mode = false;
    std::string json_out;
    std::vector<std::string> pos;
    for (std::size_t k = 0; k < args.size(); ++k) {
      if (args[k] == "--seed" && k + 1 < args.size()) seed = std::stoull(args[++k]);
      else if (args[k] == "--size" && k + 1 < args.size()) {
        char c1 = 0, c2 = 0;
        std::istringstream in(args[++k]);
        if (!(in >> sz.regions >> c1 >> sz.goods >> c2 >> sz.endowments) || c1 != ',' || c2 != ',' || !in.eof() ||
            sz.regions < 5 || sz.goods < 6 || sz.endowments < 8)
          throw std::runtime_error("--size R,G,E: at least 5 regions, 6 goods and 8 endowments");
      } else if (args[k] == "--break-size") brk.size = true;
      else if (args[k] == "--break-produced") brk.produced = true;
      else if (args[k] == "--break-fixed") brk.fixed = true;
      else if (args[k] == "--json" && k + 1 < args.size()) json_out = args[++k];
      else if (args[k] == "--dump") dump_mode = true;
      else pos.push_back(args[k]);
    }
    if (pos.size() != 2) {
      std::cerr << "usage: mkdb [--seed N] [--size R,G,E] [--break-size|--break-produced|--break-fixed] [--json FILE] VOCABULARY DIR | "
                   "mkdb --dump --json FILE VOCABULARY DIR\n";
      return 2;
    }
    const json vocab = load(pos[0]);
    if (dump_mode) {
      // The reader echoes to the terminal: the values go to a file.
      if (json_out.empty()) throw std::runtime_error("--dump needs --json FILE");
      const json read = dump(vocab, pos[1]);
      std::ofstream o(json_out);
      o << read.dump() << "\n";
      if (!o) throw std::runtime_error("cannot write " + json_out);
      return 0;
    }
    const base b = make(seed, brk, sz);
    write_base(b, vocab, pos[1]);
    if (!json_out.empty()) {
      std::ofstream o(json_out);
      o << meant(b, vocab).dump() << "\n";
      if (!o) throw std::runtime_error("cannot write " + json_out);
    }
  } catch (const termination::run_stop& stop) {
    return stop.status == 0 ? 1 : stop.status;
  } catch (const std::exception& e) {
    std::cerr << "mkdb: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
