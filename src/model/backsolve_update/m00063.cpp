// Block m00063, the last update block with statements: the coefficients
// holding the levels values of levels variables, updated automatically
// (statements 1304 to 1309, no line in the model description), among the
// updates of the shares of earnings, revenue and quantity by stratum. The
// automatic updates of a percentage-change variable take (C × x)/100, those
// of a change variable the variable's value; aPHIUP, whose variable is not in
// the model, takes (C × 0)/100. No range tests.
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

// aPP(j,r) over (set 35, set 1).
constexpr std::array<update_statement, 1> st_app{{{1304, 45, 0}}};
void s01833(update_frame& f) {
  const auto c = f.value<2>(), u = f.change<2>();
  const auto p_app = vc<2>(265);
  f.statement([&] {
    for (std::int32_t r = 1; r <= f.size(1); ++r)
      for (std::int32_t j = 1; j <= f.size(35); ++j) u(j, r) = factor_change(c(j, r), p_app(j, r));
  });
}

// aQPUP(k,j,m) and aPHIUP(k,j,m) over (set 33, set 35, set 34).
template <typename X>
void over_strata_goods_and_regions(update_frame& f, X&& x) {
  const auto c = f.value<3>(), u = f.change<3>();
  f.statement([&] {
    for (std::int32_t m = 1; m <= f.size(34); ++m)
      for (std::int32_t j = 1; j <= f.size(35); ++j)
        for (std::int32_t k = 1; k <= f.size(33); ++k) u(k, j, m) = factor_change(c(k, j, m), x(k, j, m));
  });
}

constexpr std::array<update_statement, 1> st_aqpup{{{1305, 46, 0}}};
void s01839(update_frame& f) { over_strata_goods_and_regions(f, vc<3>(266)); }

constexpr std::array<update_statement, 1> st_aphiup{{{1306, 47, 0}}};
void s01840(update_frame& f) {
  over_strata_goods_and_regions(f, [](std::int32_t, std::int32_t, std::int32_t) { return 0.0F; });
}

// aEPSINUP(k,m) over (set 33, set 34).
constexpr std::array<update_statement, 1> st_aepsinup{{{1307, 48, 0}}};
void s01841(update_frame& f) {
  const auto c = f.value<2>(), u = f.change<2>();
  const auto v268 = vc<2>(268);
  f.statement([&] {
    for (std::int32_t m = 1; m <= f.size(34); ++m)
      for (std::int32_t k = 1; k <= f.size(33); ++k) u(k, m) = factor_change(c(k, m), v268(k, m));
  });
}

// EARNSHR(k,l,m,n) over (set 33, set 31, set 30, set 34): variable 278
// without the index l.
constexpr std::array<update_statement, 1> st_earnshr{{{1112, 42, 5240}}};
void s01849(update_frame& f) {
  const auto c = f.value<4>(), u = f.change<4>();
  const auto v277 = vc<4>(277);
  const auto v278 = vc<3>(278);
  f.statement([&] {
    for (std::int32_t n = 1; n <= f.size(34); ++n)
      for (std::int32_t m = 1; m <= f.size(30); ++m)
        for (std::int32_t l = 1; l <= f.size(31); ++l)
          for (std::int32_t k = 1; k <= f.size(33); ++k)
            u(k, l, m, n) = product_change(v277(k, l, m, n), v278(k, m, n), c(k, l, m, n));
  });
}

// STRATHCOUNT(k,j,m) over (set 33, set 34, set 30) and REGHCOUNT(k,m) over
// (set 33, set 34): their change variables' values.
constexpr std::array<update_statement, 1> st_strathcount{{{1308, 49, 0}}};
void s01850(update_frame& f) {
  const auto u = f.change<3>();
  const auto v279 = vc<3>(279);
  f.statement([&] {
    for (std::int32_t m = 1; m <= f.size(30); ++m)
      for (std::int32_t j = 1; j <= f.size(34); ++j)
        for (std::int32_t k = 1; k <= f.size(33); ++k) u(k, j, m) = v279(k, j, m);
  });
}

constexpr std::array<update_statement, 1> st_reghcount{{{1309, 50, 0}}};
void s01851(update_frame& f) {
  const auto u = f.change<2>();
  const auto v280 = vc<2>(280);
  f.statement([&] {
    for (std::int32_t m = 1; m <= f.size(34); ++m)
      for (std::int32_t k = 1; k <= f.size(33); ++k) u(k, m) = v280(k, m);
  });
}

// EREVSHR and EQSHR (k,j,l,m,n) over (set 33, set 27, set 32, set 30,
// set 34): the share's variable and a second one without the index j.
void over_stratum_shares(update_frame& f, std::int32_t x, std::int32_t y) {
  const auto c = f.value<5>(), u = f.change<5>();
  const auto vx = vc<5>(x);
  const auto vy = vc<4>(y);
  f.statement([&] {
    for (std::int32_t n = 1; n <= f.size(34); ++n)
      for (std::int32_t m = 1; m <= f.size(30); ++m)
        for (std::int32_t l = 1; l <= f.size(32); ++l)
          for (std::int32_t j = 1; j <= f.size(27); ++j)
            for (std::int32_t k = 1; k <= f.size(33); ++k)
              u(k, j, l, m, n) = product_change(vx(k, j, l, m, n), vy(k, l, m, n), c(k, j, l, m, n));
  });
}

constexpr std::array<update_statement, 1> st_erevshr{{{1180, 43, 5389}}};
void s01854(update_frame& f) { over_stratum_shares(f, 285, 286); }

constexpr std::array<update_statement, 1> st_eqshr{{{1187, 44, 5414}}};
void s01855(update_frame& f) { over_stratum_shares(f, 287, 288); }

const std::array<update_blocks::block_row, 9> m00063_table{{
    update({"aPP", 184, 'p', st_app}, s01833),
    update({"aQPUP", 190, 'p', st_aqpup}, s01839),
    update({"aPHIUP", 191, 'p', st_aphiup}, s01840),
    update({"aEPSINUP", 192, 'p', st_aepsinup}, s01841),
    update({"EARNSHR", 200, 'p', st_earnshr}, s01849),
    update({"STRATHCOUNT", 201, 'c', st_strathcount}, s01850),
    update({"REGHCOUNT", 202, 'c', st_reghcount}, s01851),
    update({"EREVSHR", 205, 'p', st_erevshr}, s01854),
    update({"EQSHR", 206, 'p', st_eqshr}, s01855),
}};

}  // namespace

update_blocks::block m00063_rows() { return m00063_table; }

}  // namespace trov_backsolve_update
