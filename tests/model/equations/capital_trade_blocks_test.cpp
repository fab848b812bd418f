// Single compiled routines of the equation blocks m00027 to m00031 on small
// data worked out here: the order of their single- and double-precision
// operations replayed bit for bit in C++ float and double, the record of the
// first zero divisor, and the 4-byte arithmetic of the switch c00087. The
// rows are those the routines hand to the nonzero store (row within the
// equation, entries as column within the variable and value).
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "base/krbas1.h"
#include "closure/step_data.h"
#include "diagnostics/aritherror.h"
#include "model/equation_blocks.h"
#include "model/equations/equation_blocks_trov.h"
#include "model/model_descriptor.h"
#include "startup/startup_hooks.h"
#include "support/hook_tables.h"
#include "support/run_state_fixture.h"
#include "support/stop_capture.h"
#include "support/trov_equation_tables.h"
#include "support/trov_storage_fixture.h"

namespace {

using trov_test::int_values;
using trov_test::values;

struct entry {
  std::int32_t col = 0;
  float value = 0.0F;
  // The same column and the same bits.
  bool operator==(const entry& o) const {
    return col == o.col && std::bit_cast<std::uint32_t>(value) == std::bit_cast<std::uint32_t>(o.value);
  }
};
struct handed_row {
  std::int32_t row = 0;
  std::vector<entry> entries;
  bool operator==(const handed_row&) const = default;
};
void PrintTo(const handed_row& r, std::ostream* os) {
  *os << "row " << r.row << ":";
  for (const entry& e : r.entries) *os << " (" << e.col << ", " << e.value << ")";
}

std::vector<handed_row> seen;
std::vector<std::int32_t> qgier_codes;

using sizes_t = std::map<std::int32_t, std::int32_t>;
using maps_t = std::map<std::int32_t, std::vector<std::int64_t>>;

class CapitalTradeBlocksTest : public test_support::reset_around_each {
 protected:
  void SetUp() override {
    reset_around_each::SetUp();
    startup_hooks::hooks().qgier = [](std::int32_t ier, std::int32_t, termination::status_ref) {
      qgier_codes.push_back(ier);
    };
    equation_blocks::watch_rows([](const equation_blocks::submatrix_info&, std::int32_t row,
                                   std::span<const float> ent, std::span<const std::int32_t> icn) {
      handed_row r{row, {}};
      for (std::size_t k = 0; k < ent.size(); ++k) r.entries.push_back({icn[k], ent[k]});
      seen.push_back(r);
    });
  }
  void TearDown() override {
    equation_blocks::watch_rows(nullptr);
    reset_around_each::TearDown();
  }

  // trov's storage and the tables of the equations part over the sets given,
  // arithmetic problems as warnings.
  void use(const sizes_t& sizes, const maps_t& maps = {}) {
    reset_run_state();
    trov_test::use_sets(sizes, maps);
    trov_test::use_equation_tables(st_);
    krbas1::vars().arithmeticproblemfatal = false;
  }

  std::vector<handed_row> run(std::int32_t n) {
    seen.clear();
    qgier_codes.clear();
    const auto* row = trov_equations::routine(n);
    EXPECT_NE(row, nullptr) << n;
    if (row == nullptr) return {};
    std::int32_t strhnz = 0;
    step_data::step_columns step{mvinc5::vars(), mvinc1::sim()};
    const trov::equation_block_context ctx{.axtun = 61, .kstep = 1, .pgdoeq = true, .strhnz = strhnz,
                                           .errmes = st_, .step = step};
    const auto r = test_support::run_captured([&] { equation_blocks::run_submatrix(row->info, row->body, ctx); });
    EXPECT_FALSE(r.stopped) << r.out;
    return seen;
  }

  test_support::keep_table<startup_hooks::table> keep_{startup_hooks::hooks()};
  std::string st_ = std::string(70, ' ');
};

float f32(double d) { return static_cast<float>(d); }
double f64(float v) { return static_cast<double>(v); }

// INDDOM takes G - ((1 - F) x G) as it stands, which differs from F x G in
// the last bit for these values.
TEST_F(CapitalTradeBlocksTest, DomesticShareKeepsItsGrouping) {
  use({{1, 1}, {2, 1}, {7, 1}, {9, 2}}, {{13, {2}}});
  const float g = 1.004F, fm = 0.431F;
  values(56) = {g};
  values(81) = {fm};
  const float want = g - ((1.0F - fm) * g);
  ASSERT_NE(std::bit_cast<std::uint32_t>(want), std::bit_cast<std::uint32_t>(fm * g));
  EXPECT_EQ(run(549), (std::vector<handed_row>{{1, {{2, want}}}}));  // pm(m13(1), 1)
  EXPECT_EQ(run(553), (std::vector<handed_row>{{1, {{1, want}}}}));  // tfd, its own row
}

// KAPSVCES divides by the sum over the capital goods held in double
// precision; rounding the sum first would give another last bit.
TEST_F(CapitalTradeBlocksTest, CapitalSharesDivideByTheDoubleSum) {
  use({{1, 1}, {9, 3}, {26, 2}}, {{87, {1, 3}}});
  const float v1 = 2.461F, v3 = 0.367F;
  values(31) = {v1, 0.0F, v3};
  const double s = f64(v1) + f64(v3);
  const float q1 = f32(f64(-v1) / s), q3 = f32(f64(-v3) / s);
  ASSERT_NE(std::bit_cast<std::uint32_t>(q1), std::bit_cast<std::uint32_t>(f32(f64(-v1) / f64(f32(s)))));
  EXPECT_EQ(run(585), (std::vector<handed_row>{{1, {{1, q1}, {3, q3}}}}));
}

// SAVEPRICE adds the quotient of its own region to the constant -1 in
// single precision, in the buffer place of the constant.
TEST_F(CapitalTradeBlocksTest, SavePriceMergesInSinglePrecision) {
  use({{1, 2}});
  values(8) = {0.32F, 0.7F};
  values(58) = {2.82F, 1.5F};
  values(59) = {5.99F};
  const float q1 = f32(f64(-(2.82F - 0.32F)) / f64(5.99F)), q2 = f32(f64(-(1.5F - 0.7F)) / f64(5.99F));
  const float own1 = -1.0F + q1, own2 = -1.0F + q2;
  const float own1_double = f32(-1.0 + f64(-(2.82F - 0.32F)) / f64(5.99F));
  ASSERT_NE(std::bit_cast<std::uint32_t>(own1), std::bit_cast<std::uint32_t>(own1_double));
  EXPECT_EQ(run(622), (std::vector<handed_row>{{1, {{1, own1}, {2, q2}}}, {2, {{2, own2}, {1, q1}}}}));
}

// IMPORTDEMAND forms c00089(i) x TRNSHR(i,r,s) once per row and multiplies
// each VTFSD_MSH by it.
TEST_F(CapitalTradeBlocksTest, MarginTermsMultiplyTheRowProduct) {
  use({{1, 1}, {2, 1}, {3, 1}}, {{1, {1}}});
  const float a = 1.82F, b = 0.854F, c = 2.536F;
  values(99) = {a};
  values(89) = {b};
  values(102) = {c};
  ASSERT_NE(std::bit_cast<std::uint32_t>(a * (b * c)), std::bit_cast<std::uint32_t>((a * b) * c));
  EXPECT_EQ(run(654), (std::vector<handed_row>{{1, {{1, -(a * (b * c))}}}}));
  EXPECT_EQ(run(658), (std::vector<handed_row>{{1, {{1, a * (b * c)}}}}));
}

struct error_seen {
  std::int32_t div = 0;
  float num = 0.0F, den = 0.0F;
  std::vector<std::pair<std::string, std::int32_t>> indices;  // name and value
  bool operator==(const error_seen&) const = default;
};
error_seen recorded() {
  const auto& a = aritherror::vars();
  error_seen e{a.errordivno, a.errorrval1, a.errorrval2, {}};
  for (std::int32_t k = 1; k <= a.numactiveind; ++k) {
    e.indices.emplace_back(std::string(a.errorindname[k].trimmed()), a.errorindval[k]);
  }
  return e;
}

// A zero divisor gives the entry 1, kept; the first one of the call is
// recorded (division number, operands, indices) and reported once.
TEST_F(CapitalTradeBlocksTest, ZeroDivisors) {
  // KAPSVCES: the capital goods of region 2 have no output.
  use({{1, 2}, {9, 3}, {26, 2}}, {{87, {1, 3}}});
  values(31) = {1.0F, 0.0F, 3.0F, 0.0F, 0.0F, 0.0F};
  EXPECT_EQ(run(585), (std::vector<handed_row>{{1, {{1, -0.25F}, {3, -0.75F}}}, {2, {{4, 1.0F}, {6, 1.0F}}}}));
  EXPECT_EQ(recorded(), (error_seen{1, -0.0F, 0.0F, {{"r", 2}, {"h", 1}}}));
  EXPECT_EQ(aritherror::vars().errorindsetno[2], 26);
  EXPECT_EQ(qgier_codes, std::vector<std::int32_t>{2});

  // GLOBALINV, qcgds: no global investment; division 5.
  use({{1, 2}});
  values(57) = {2.0F, 3.0F};
  int_values(87) = {4};
  EXPECT_EQ(run(617), (std::vector<handed_row>{{1, {{1, 1.0F}, {2, 1.0F}}}}));
  EXPECT_EQ(recorded(), (error_seen{5, -8.0F, 0.0F, {{"r", 1}}}));
  EXPECT_EQ(qgier_codes, std::vector<std::int32_t>{2});

  // SAVEPRICE: every quotient is 1, so the own-region entry -1 + 1 is 0 and
  // still handed over; the record names the row's region and the quotient's.
  values(8) = {0.5F, 0.25F};
  values(58) = {2.0F, 1.0F};
  EXPECT_EQ(run(622), (std::vector<handed_row>{{1, {{1, 0.0F}, {2, 1.0F}}}, {2, {{2, 0.0F}, {1, 1.0F}}}}));
  EXPECT_EQ(recorded(), (error_seen{1, -1.5F, 0.0F, {{"r", 1}, {"s", 1}}}));
  EXPECT_EQ(qgier_codes, std::vector<std::int32_t>{2});
}

// 1 - c00087 in 4-byte integers: subtracted directly up to a billion either
// way, through the checked subtraction beyond, which gives 1 and raises the
// integer-problem flag when the difference does not fit; the check after the
// routine then reports an integer overflow.
TEST_F(CapitalTradeBlocksTest, SwitchDifferenceInFourByteIntegers) {
  struct switch_case {
    std::int32_t c87;
    std::vector<handed_row> rorg, globalcgds;  // GLOBALINV's rorg, RORGLOBAL's globalcgds
    bool overflow;
  };
  const std::vector<switch_case> cases{
      {1000000000, {{1, {{1, -999999999.0F}}}}, {{1, {{1, 999999999.0F}}}, {2, {{1, 999999999.0F}}}}, false},
      {1000000001, {{1, {{1, -1000000000.0F}}}}, {{1, {{1, 1000000000.0F}}}, {2, {{1, 1000000000.0F}}}}, false},
      {-2147483647, {{1, {{1, 1.0F}}}}, {{1, {{1, -1.0F}}}, {2, {{1, -1.0F}}}}, true},
      {1, {{1, {}}}, {{1, {}}, {2, {}}}, false},  // zero entries dropped
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.c87);
    use({{1, 2}});
    int_values(87) = {c.c87};
    EXPECT_EQ(run(618), c.rorg);
    EXPECT_EQ(run(609), c.globalcgds);
    EXPECT_EQ(krbas1::vars().intarithproblem, c.overflow);
    EXPECT_EQ(st_.starts_with("W-Arithmetic problem - integer overflow"), c.overflow) << st_;
    st_.assign(70, ' ');
  }
}

}  // namespace
