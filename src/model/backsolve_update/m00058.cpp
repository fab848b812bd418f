// Block m00058, the first update block: VERNUM, saving, the government's and
// households' purchases, endowments and the firms' purchases, each
// range-tested after its update but VERNUM, SAVE and VFM (whose test opens
// m00059). Loops run with the coefficient's last index outermost and its
// first innermost.
#include <array>
#include <cstdint>

#include "model/backsolve_update/backsolve_update_trov.h"
#include "model/backsolve_update/update_loops.h"
#include "model/model_arrays.h"

namespace trov_backsolve_update {

namespace {

using model_arrays::vc;
using update_blocks::update;
using update_blocks::update_frame;
using update_blocks::update_info;
using update_blocks::update_statement;
using update_blocks::update_tested;

// A coefficient over (set 2, set 1), the percentage change of the product of
// two variables of its shape.
template <typename X, typename Y>
void over_goods_and_regions(update_frame& f, X&& x, Y&& y) {
  const auto c = f.value<2>(), u = f.change<2>();
  f.statement([&] {
    for (std::int32_t r = 1; r <= f.size(1); ++r)
      for (std::int32_t i = 1; i <= f.size(2); ++i) u(i, r) = product_change(x(i, r), y(i, r), c(i, r));
  });
}

// VERNUM: its change is 0 at every step.
constexpr std::array<update_statement, 1> st_vernum{{{6, 1, 195}}};
void s01650(update_frame& f) {
  const auto u = f.change<0>();
  f.statement([&] { u() = 0.0F; });
}

constexpr std::array<update_statement, 1> st_save{{{138, 2, 410}}};
void s01657(update_frame& f) { regional_product(f, 1, 2); }

constexpr std::array<update_statement, 1> st_vdga{{{143, 3, 427}}};
void s01658(update_frame& f) { over_goods_and_regions(f, vc<2>(3), vc<2>(4)); }

// VDGM and VDPM: pm read through the map of set 2 in set 9.
constexpr std::array<update_statement, 1> st_vdgm{{{147, 4, 436}}};
void s01659(update_frame& f) {
  const auto pm = vc<2>(5);
  over_goods_and_regions(f, vc<2>(4), [&](std::int32_t i, std::int32_t r) { return pm(f.ss(13, i), r); });
}

constexpr std::array<update_statement, 1> st_viga{{{152, 5, 447}}};
void s01660(update_frame& f) { over_goods_and_regions(f, vc<2>(6), vc<2>(7)); }

constexpr std::array<update_statement, 1> st_vigm{{{156, 6, 456}}};
void s01661(update_frame& f) { over_goods_and_regions(f, vc<2>(7), vc<2>(8)); }

constexpr std::array<update_statement, 1> st_vdpa{{{161, 7, 473}}};
void s01662(update_frame& f) { over_goods_and_regions(f, vc<2>(9), vc<2>(10)); }

constexpr std::array<update_statement, 1> st_vdpm{{{164, 8, 480}}};
void s01663(update_frame& f) {
  const auto pm = vc<2>(5);
  over_goods_and_regions(f, vc<2>(10), [&](std::int32_t i, std::int32_t r) { return pm(f.ss(13, i), r); });
}

constexpr std::array<update_statement, 1> st_vipa{{{169, 9, 491}}};
void s01664(update_frame& f) { over_goods_and_regions(f, vc<2>(11), vc<2>(12)); }

constexpr std::array<update_statement, 1> st_vipm{{{172, 10, 498}}};
void s01665(update_frame& f) { over_goods_and_regions(f, vc<2>(8), vc<2>(12)); }

// EVOA(i,r), i over set 6: ps and qo read through the map of set 6 in set 9.
constexpr std::array<update_statement, 1> st_evoa{{{177, 11, 515}}};
void s01666(update_frame& f) {
  const auto c = f.value<2>(), u = f.change<2>();
  const auto ps = vc<2>(13), qo = vc<2>(14);
  f.statement([&] {
    for (std::int32_t r = 1; r <= f.size(1); ++r)
      for (std::int32_t i = 1; i <= f.size(6); ++i) {
        const std::int32_t i9 = f.ss(16, i);
        u(i, r) = product_change(ps(i9, r), qo(i9, r), c(i, r));
      }
  });
}

// EVFA, VDFA, VIFA over (set n, set 7, set 1).
template <typename X, typename Y>
void over_inputs_firms_and_regions(update_frame& f, std::int32_t n, X&& x, Y&& y) {
  const auto c = f.value<3>(), u = f.change<3>();
  f.statement([&] {
    for (std::int32_t r = 1; r <= f.size(1); ++r)
      for (std::int32_t j = 1; j <= f.size(7); ++j)
        for (std::int32_t i = 1; i <= f.size(n); ++i) u(i, j, r) = product_change(x(i, j, r), y(i, j, r), c(i, j, r));
  });
}

constexpr std::array<update_statement, 1> st_evfa{{{182, 12, 526}}};
void s01667(update_frame& f) { over_inputs_firms_and_regions(f, 6, vc<3>(15), vc<3>(16)); }

constexpr std::array<update_statement, 1> st_vdfa{{{187, 13, 537}}};
void s01668(update_frame& f) { over_inputs_firms_and_regions(f, 2, vc<3>(17), vc<3>(18)); }

constexpr std::array<update_statement, 1> st_vifa{{{192, 14, 548}}};
void s01669(update_frame& f) { over_inputs_firms_and_regions(f, 2, vc<3>(19), vc<3>(20)); }

// VFM(i,j,r) over parts of (set 6, set 7, set 1): the agricultural factors i
// of set 25 in the firms of set 12 and of set 13 with their prices pmagr and
// pmnagr, then the factors of set 24 in every firm with pmes; the change 0
// elsewhere (the frame clears the array first), the last statement standing
// where the parts meet.
constexpr std::array<update_statement, 3> st_vfm{{{198, 15, 562}, {199, 16, 564}, {200, 17, 566}}};
void s01670(update_frame& f) {
  const auto c = f.value<3>(), u = f.change<3>();
  const auto qfe = vc<3>(16), pmes = vc<3>(23);
  const auto pmagr = vc<2>(21), pmnagr = vc<2>(22);
  const auto agricultural = [&](std::int32_t firms, std::int32_t firm_map, const auto& price) {
    for (std::int32_t r = 1; r <= f.size(1); ++r)
      for (std::int32_t jj = 1; jj <= f.size(firms); ++jj) {
        const std::int32_t j = f.ss(firm_map, jj);
        for (std::int32_t ii = 1; ii <= f.size(25); ++ii) {
          const std::int32_t i = f.ss(78, ii);
          u(i, j, r) = product_change(qfe(i, j, r), price(ii, r), c(i, j, r));
        }
      }
  };
  f.statement(1, [&] { agricultural(12, 22, pmagr); });
  f.statement(2, [&] { agricultural(13, 25, pmnagr); });
  f.statement(3, [&] {
    for (std::int32_t r = 1; r <= f.size(1); ++r)
      for (std::int32_t j = 1; j <= f.size(7); ++j)
        for (std::int32_t ii = 1; ii <= f.size(24); ++ii) {
          const std::int32_t i = f.ss(75, ii);
          u(i, j, r) = product_change(qfe(i, j, r), pmes(ii, j, r), c(i, j, r));
        }
  });
}

const std::array<update_blocks::block_row, 15> m00058_table{{
    update({"VERNUM", 1, 'c', st_vernum}, s01650),
    update({"SAVE", 8, 'p', st_save}, s01657),
    update_tested({"VDGA", 9, 'p', st_vdga}, s01658),
    update_tested({"VDGM", 10, 'p', st_vdgm}, s01659),
    update_tested({"VIGA", 11, 'p', st_viga}, s01660),
    update_tested({"VIGM", 12, 'p', st_vigm}, s01661),
    update_tested({"VDPA", 13, 'p', st_vdpa}, s01662),
    update_tested({"VDPM", 14, 'p', st_vdpm}, s01663),
    update_tested({"VIPA", 15, 'p', st_vipa}, s01664),
    update_tested({"VIPM", 16, 'p', st_vipm}, s01665),
    update_tested({"EVOA", 17, 'p', st_evoa}, s01666),
    update_tested({"EVFA", 18, 'p', st_evfa}, s01667),
    update_tested({"VDFA", 19, 'p', st_vdfa}, s01668),
    update_tested({"VIFA", 20, 'p', st_vifa}, s01669),
    update({"VFM", 21, 'p', st_vfm}, s01670),
}};

}  // namespace

update_blocks::block m00058_rows() { return m00058_table; }

}  // namespace trov_backsolve_update
