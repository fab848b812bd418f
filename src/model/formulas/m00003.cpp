// Block m00003: statements 107 to 221: the set-size formulas of SIZE_ENDW,
// SIZE_DEMD, SIZE_CGDS and SIZE_PROD, the two assertions on the set sizes,
// the set formula of ENDWS_COMM followed by its SET statement, and library
// statements.
#include <array>

#include "model/formulas/formula_blocks.h"
#include "model/formulas/formula_frame.h"

namespace trov_formulas {

namespace {

// An assertion on three set sizes: c1 = c2 + c3, added in single precision
// and compared exactly (a NaN fails).
template <std::int32_t C1, std::int32_t C2, std::int32_t C3>
void sizes_add_up(const routine_args& a) {
  run(a, [](frame& f) {
    const auto left = f.cs<0>(C1, {});
    const auto b = f.cs<0>(C2, {});
    const auto c = f.cs<0>(C3, {});
    f.once([&] {
      const float right = b() + c();
      if (!(left() == right)) f.assertion_fails({});
    });
  });
}

// Statement 119: the set ENDWS_COMM of the elements k of set 6 where the
// integer coefficient c00007(k) is above 0, as flags in the region of
// subset 75; the SET statement 118 that follows turns them into positions.
void s00008(const routine_args& a) {
  run(a, [](frame& f) {
    const auto c7 = f.cs_int<1>(7, {6});
    std::int64_t* flag = f.set_formula_region(75, 6);
    f.each({6}, [&](int k) { flag[k - 1] = c7(k) > 0 ? 1 : 0; });
  });
}

constexpr std::array m00003_table{
    compiled({fm, 107, 2, 315, "SIZE_ENDW"}, set_size_formula<3, 6>),
    compiled({fm, 109, 3, 319, "SIZE_DEMD"}, set_size_formula<4, 8>),
    // SIZE_DEMD = SIZE_TRAD + SIZE_ENDW
    compiled({statement_kind::assertion, 110, 4, 321, "", gated}, sizes_add_up<4, 2, 3>),
    compiled({fm, 112, 5, 326, "SIZE_CGDS"}, set_size_formula<5, 5>),
    compiled({fm, 114, 6, 330, "SIZE_PROD"}, set_size_formula<6, 7>),
    // SIZE_PROD = SIZE_TRAD + SIZE_CGDS
    compiled({statement_kind::assertion, 115, 7, 332, "", gated}, sizes_add_up<6, 2, 5>),
    rwd(117),
    compiled({statement_kind::set_formula, 119, 8, 346, "ENDWS_COMM"}, s00008),
    set(118),
    subset(120),
    subset(121),
    subset(122),
    set(123),
    subset(124),
    subset(125),
    subset(126),
    set(127),
    subset(128),
    subset(129),
    subset(130),
    subset(131),
    subset(132),
    subset(133),
    subset(134),
    rwd(139),
    rwd(144),
    rwd(148),
    rwd(153),
    rwd(157),
    rwd(162),
    rwd(165),
    rwd(170),
    rwd(173),
    rwd(178),
    rwd(183),
    rwd(188),
    rwd(193),
    rwd(201),
    rwd(204),
    rwd(207),
    rwd(212),
    rwd(217),
    rwd(221),
};
}  // namespace

rows_of_block m00003_rows() { return m00003_table; }

}  // namespace trov_formulas
