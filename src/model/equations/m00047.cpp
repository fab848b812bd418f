// Block m00047: the welfare contributions of the parts of technical change,
// CONT_EV_tech_aor to CONT_EV_tech_afijr (equations 204 to 211, condensed 176
// to 183). They come in pairs: a row per region r with an entry per sector
// (and good or factor), then a row per sector (and good or factor) and
// region whose one value goes to each variable of the pair's shifter. t =
// EVSCALFACT(r) 0.01.
#include <array>

#include "model/equations/contribution_rows.h"
#include "model/equations/equation_blocks_trov.h"

namespace trov_equations::contributions {

namespace {

using equation_blocks::compiled;
using equation_blocks::equation;
using equation_blocks::library;
using model_arrays::cs;

// The component that the one entry of a row (a, j, r) or (j, r) goes to:
// that of a (a variable over a's set), of j (over set 7), of r (over set 1),
// or (a, j, r) itself.
enum class at { first, sector, region, all };

// Rows (j, r), j over set 7: v(j, r) at the component `c` names.
template <typename V>
void sector_rows(submatrix_frame& f, at c, V&& v) {
  rows_ar(f, 7, [&](std::int32_t j, std::int32_t r) {
    f.add(c == at::region ? r : c == at::all ? col(7, j, r) : j, v(j, r));
  });
}

// Rows (a, j, r), a over set sa, j over set 7: v(a, j, r) at the component
// `c` names.
template <typename V>
void use_rows(submatrix_frame& f, std::int32_t sa, at c, V&& v) {
  rows_abc(f, sa, 7, 1, [&](std::int32_t a, std::int32_t j, std::int32_t r) {
    const std::int32_t column = c == at::first    ? a
                                : c == at::sector ? j
                                : c == at::region ? r
                                                  : col(sa, 7, a, j, r);
    f.add(column, v(a, j, r));
  });
}

// ---- CONT_EV_tech_aor(r) and CONT_EV_tech_aoir(j, r): output-augmenting
// change, -(t VOA(m17(j), r)).

constexpr equation_id tech_aor{"CONT_EV_tech_aor", 204, 962, 176};
constexpr equation_id tech_aoir{"CONT_EV_tech_aoir", 205, 964, 177};

void s01348(submatrix_frame& f) { output_shift(f, false); }
void s01350(submatrix_frame& f) { output_shift(f, true); }

void output_rows(submatrix_frame& f, at c) {
  const ev_scale t;
  const auto voa = cs<2>(31);
  sector_rows(f, c, [&](std::int32_t j, std::int32_t r) { return -(t(r) * voa(f.ss(17, j), r)); });
}

void s01352(submatrix_frame& f) { output_rows(f, at::sector); }
void s01353(submatrix_frame& f) { output_rows(f, at::region); }
void s01354(submatrix_frame& f) { output_rows(f, at::all); }

// ---- CONT_EV_tech_afer(r) and CONT_EV_tech_afeijr(i, j, r): factor-
// augmenting change, -(t VFA(m7(i), j, r)), i over set 6.

constexpr equation_id tech_afer{"CONT_EV_tech_afer", 206, 966, 178};
constexpr equation_id tech_afeijr{"CONT_EV_tech_afeijr", 207, 968, 179};

void s01359(submatrix_frame& f) { factor_shift(f); }

void factor_rows(submatrix_frame& f, at c) {
  const ev_scale t;
  const auto vfa = cs<3>(30);
  use_rows(f, 6, c, [&](std::int32_t i, std::int32_t j, std::int32_t r) { return -(t(r) * vfa(f.ss(7, i), j, r)); });
}

void s01361(submatrix_frame& f) { factor_rows(f, at::first); }
void s01362(submatrix_frame& f) { factor_rows(f, at::sector); }
void s01363(submatrix_frame& f) { factor_rows(f, at::region); }
void s01364(submatrix_frame& f) { factor_rows(f, at::all); }

// ---- CONT_EV_tech_avar(r) and CONT_EV_tech_avajr(j, r): value-added
// augmenting change, -(t VVA(j, r)).

constexpr equation_id tech_avar{"CONT_EV_tech_avar", 208, 970, 180};
constexpr equation_id tech_avajr{"CONT_EV_tech_avajr", 209, 972, 181};

void s01366(submatrix_frame& f) { value_added_shift(f); }

void value_added_rows(submatrix_frame& f, at c) {
  const ev_scale t;
  const auto vva = cs<2>(77);
  sector_rows(f, c, [&](std::int32_t j, std::int32_t r) { return -(t(r) * vva(j, r)); });
}

void s01369(submatrix_frame& f) { value_added_rows(f, at::sector); }
void s01370(submatrix_frame& f) { value_added_rows(f, at::region); }

// ---- CONT_EV_tech_afr(r) and CONT_EV_tech_afijr(i, j, r): input-augmenting
// change, -(t (VIFA(i, j, r) + VDFA(i, j, r))), i over set 2.

constexpr equation_id tech_afr{"CONT_EV_tech_afr", 210, 974, 182};
constexpr equation_id tech_afijr{"CONT_EV_tech_afijr", 211, 976, 183};

void s01375(submatrix_frame& f) { input_shift(f); }

void input_rows(submatrix_frame& f, at c) {
  const ev_scale t;
  const auto vdfa = cs<3>(19), vifa = cs<3>(20);
  use_rows(f, 2, c, [&](std::int32_t i, std::int32_t j, std::int32_t r) {
    return -(t(r) * (vifa(i, j, r) + vdfa(i, j, r)));
  });
}

void s01377(submatrix_frame& f) { input_rows(f, at::first); }
void s01378(submatrix_frame& f) { input_rows(f, at::sector); }
void s01379(submatrix_frame& f) { input_rows(f, at::region); }
void s01380(submatrix_frame& f) { input_rows(f, at::all); }

const std::array<equation_blocks::block_row, 42> m00047_table{{
    equation("CONT_EV_tech_aor"),
    compiled(submatrix(tech_aor, "aosec", 78, 52), s01348), library(),
    compiled(submatrix(tech_aor, "aoall", 80, 54), s01350), library(),
    equation("CONT_EV_tech_aoir"),
    compiled(submatrix(tech_aoir, "aosec", 78, 52), s01352),
    compiled(submatrix(tech_aoir, "aoreg", 79, 53), s01353),
    compiled(submatrix(tech_aoir, "aoall", 80, 54), s01354), library(),
    equation("CONT_EV_tech_afer"), library(), library(), library(),
    compiled(submatrix(tech_afer, "afeall", 98, 70), s01359), library(),
    equation("CONT_EV_tech_afeijr"),
    compiled(submatrix(tech_afeijr, "afecom", 95, 67), s01361),
    compiled(submatrix(tech_afeijr, "afesec", 96, 68), s01362),
    compiled(submatrix(tech_afeijr, "afereg", 97, 69), s01363),
    compiled(submatrix(tech_afeijr, "afeall", 98, 70), s01364), library(),
    equation("CONT_EV_tech_avar"),
    compiled(submatrix(tech_avar, "avasec", 81, 55), s01366), library(), library(),
    equation("CONT_EV_tech_avajr"),
    compiled(submatrix(tech_avajr, "avasec", 81, 55), s01369),
    compiled(submatrix(tech_avajr, "avareg", 82, 56), s01370), library(),
    equation("CONT_EV_tech_afr"), library(), library(), library(),
    compiled(submatrix(tech_afr, "afall", 91, 63), s01375), library(),
    equation("CONT_EV_tech_afijr"),
    compiled(submatrix(tech_afijr, "afcom", 88, 60), s01377),
    compiled(submatrix(tech_afijr, "afsec", 89, 61), s01378),
    compiled(submatrix(tech_afijr, "afreg", 90, 62), s01379),
    compiled(submatrix(tech_afijr, "afall", 91, 63), s01380), library(),
}};

}  // namespace

}  // namespace trov_equations::contributions

equation_blocks::block trov_equations::m00047_rows() { return contributions::m00047_table; }
