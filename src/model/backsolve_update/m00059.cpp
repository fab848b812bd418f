// Block m00059: the range test of VFM (updated at the end of m00058), then
// the firms' imports and domestic purchases, depreciation, the trade flows
// and the margins of transport, each range-tested after its update.
#include <array>
#include <cstdint>

#include "model/backsolve_update/backsolve_update_trov.h"
#include "model/backsolve_update/update_loops.h"
#include "model/model_arrays.h"

namespace trov_backsolve_update {

namespace {

using model_arrays::vc;
using update_blocks::range_test;
using update_blocks::update_frame;
using update_blocks::update_info;
using update_blocks::update_statement;
using update_blocks::update_tested;

// A coefficient over (set 2, set 7, set 1) from two factors given at (i, j, r).
template <typename X, typename Y>
void over_goods_firms_and_regions(update_frame& f, X&& x, Y&& y) {
  const auto c = f.value<3>(), u = f.change<3>();
  f.statement([&] {
    for (std::int32_t r = 1; r <= f.size(1); ++r)
      for (std::int32_t j = 1; j <= f.size(7); ++j)
        for (std::int32_t i = 1; i <= f.size(2); ++i) u(i, j, r) = product_change(x(i, j, r), y(i, j, r), c(i, j, r));
  });
}

// A trade flow over (set 2, set 1, set 1) from two factors given at (i, r, s).
template <typename X, typename Y>
void over_trade_flows(update_frame& f, X&& x, Y&& y) {
  const auto c = f.value<3>(), u = f.change<3>();
  f.statement([&] {
    for (std::int32_t s = 1; s <= f.size(1); ++s)
      for (std::int32_t r = 1; r <= f.size(1); ++r)
        for (std::int32_t i = 1; i <= f.size(2); ++i) u(i, r, s) = product_change(x(i, r, s), y(i, r, s), c(i, r, s));
  });
}

constexpr std::array<update_statement, 1> st_vifm{{{203, 18, 587}}};
void s01671(update_frame& f) {
  const auto pim = vc<2>(8);
  over_goods_firms_and_regions(f, [&](std::int32_t i, std::int32_t, std::int32_t r) { return pim(i, r); }, vc<3>(20));
}

constexpr std::array<update_statement, 1> st_vdfm{{{206, 19, 594}}};
void s01672(update_frame& f) {
  const auto pm = vc<2>(5);
  over_goods_firms_and_regions(
      f, [&](std::int32_t i, std::int32_t, std::int32_t r) { return pm(f.ss(13, i), r); }, vc<3>(18));
}

constexpr std::array<update_statement, 1> st_vdep{{{211, 20, 611}}};
void s01673(update_frame& f) { regional_product(f, 24, 25); }

constexpr std::array<update_statement, 1> st_vims{{{216, 21, 632}}};
void s01674(update_frame& f) { over_trade_flows(f, vc<3>(26), vc<3>(27)); }

constexpr std::array<update_statement, 1> st_viws{{{220, 22, 641}}};
void s01675(update_frame& f) { over_trade_flows(f, vc<3>(27), vc<3>(28)); }

constexpr std::array<update_statement, 1> st_vxwd{{{224, 23, 650}}};
void s01676(update_frame& f) { over_trade_flows(f, vc<3>(27), vc<3>(29)); }

// VXMD(i,r,s): pm at the exporter r, through the map of set 2 in set 9.
constexpr std::array<update_statement, 1> st_vxmd{{{227, 24, 658}}};
void s01677(update_frame& f) {
  const auto pm = vc<2>(5);
  over_trade_flows(f, [&](std::int32_t i, std::int32_t r, std::int32_t) { return pm(f.ss(13, i), r); }, vc<3>(27));
}

// VST(m,r): pm through the map of set 3 in set 9.
constexpr std::array<update_statement, 1> st_vst{{{231, 25, 668}}};
void s01678(update_frame& f) {
  const auto c = f.value<2>(), u = f.change<2>();
  const auto pm = vc<2>(5), v30 = vc<2>(30);
  f.statement([&] {
    for (std::int32_t r = 1; r <= f.size(1); ++r)
      for (std::int32_t m = 1; m <= f.size(3); ++m) u(m, r) = product_change(pm(f.ss(14, m), r), v30(m, r), c(m, r));
  });
}

const std::array<update_blocks::block_row, 9> m00059_table{{
    range_test(21),
    update_tested({"VIFM", 22, 'p', st_vifm}, s01671),
    update_tested({"VDFM", 23, 'p', st_vdfm}, s01672),
    update_tested({"VDEP", 24, 'p', st_vdep}, s01673),
    update_tested({"VIMS", 25, 'p', st_vims}, s01674),
    update_tested({"VIWS", 26, 'p', st_viws}, s01675),
    update_tested({"VXWD", 27, 'p', st_vxwd}, s01676),
    update_tested({"VXMD", 28, 'p', st_vxmd}, s01677),
    update_tested({"VST", 29, 'p', st_vst}, s01678),
}};

}  // namespace

update_blocks::block m00059_rows() { return m00059_table; }

}  // namespace trov_backsolve_update
