// The full solution of a step for one solution column (qgpbu).
#include "multistep/step_solution.h"

#include <algorithm>
#include <span>

#include "base/kr_callinfo.h"
#include "lu/step_vectors.h"
#include "simstep/storage_layout.h"
#include "tables/condensed_tables.h"
#include "tables/mvinc1.h"
#include "tables/sim_work_arrays.h"

namespace step_solution {
namespace {
constexpr std::string_view tag = "QGPBU ";

template <typename T>
std::span<T> whole(std::optional<std::vector<T>>& v) {
  return v ? std::span<T>(*v) : std::span<T>();
}
template <typename T>
std::span<const T> whole_c(const std::optional<std::vector<T>>& v) {
  return v ? std::span<const T>(*v) : std::span<const T>();
}
}  // namespace

void qgpbu(const pbu_args& a, termination::status_ref errmes) {
  kr_callinfo::guard guard(tag);
  auto& sim = mvinc1::sim();
  auto& m5 = mvinc5::vars();
  if (a.kstepa == 1 && a.kmstsl == 1) {
    std::int64_t n = 0;
    for (std::int32_t k = 0; k < sim.numbvc; ++k) n += (*sim.bvcncp)[static_cast<std::size_t>(k)];
    m5.qbcol = static_cast<std::int32_t>(n);
  }
  const std::int32_t totcol = sim.totcol;
  auto fulsol = whole(m5.fulsol);
  if (fulsol.size() < static_cast<std::size_t>(std::max(totcol, m5.qbcol))) {
    termination::status_stop(tag, "E-FULSOL too short", termination::prog_err_id, errmes);
    return;
  }
  auto cumcol = mvinc5::cumcol_view();
  if (a.ksubto == 1) {
    if (a.cprdos) {
      const auto cpfsol = whole_c(m5.cpfsol);
      for (std::int32_t j = 0; j < totcol; ++j) {
        fulsol[static_cast<std::size_t>(j)] =
            static_cast<float>(static_cast<double>(cpfsol[static_cast<std::size_t>(j)]) * a.cpslfr);
      }
      auto ms = mvinc5::mstsol_view();
      const auto cpmsol = whole_c(m5.cpmsol);
      for (std::int32_t k = 1; k <= m5.qbcol; ++k) ms(k, 1, 1) = cpmsol[static_cast<std::size_t>(k - 1)];
    } else {
      const std::span<const float> endsol(&cumcol(1, 1), static_cast<std::size_t>(std::max(sim.totrow, 0)));
      const std::int32_t numcvc = sim.numcvc;
      const auto cut = [&](auto& v) { return std::span<const std::int32_t>(v->data(), static_cast<std::size_t>(numcvc)); };
      lu_vectors::fulsln(numcvc, cut(sim.cvcncp), cut(sim.endcmp), cut(sim.excmp), cut(sim.shcomp),
                         whole_c(m5.endlst), whole_c(m5.exlst), whole_c(m5.shlst), whole_c(m5.shock), endsol,
                         fulsol);
      if (a.cpdoap) {
        auto cpfsol = whole(m5.cpfsol);
        std::copy_n(fulsol.begin(), std::min<std::size_t>(cpfsol.size(), static_cast<std::size_t>(totcol)),
                    cpfsol.begin());
        auto ms = mvinc5::mstsol_view();
        auto cpmsol = whole(m5.cpmsol);
        for (std::int32_t k = 1; k <= m5.qbcol && static_cast<std::size_t>(k) <= cpmsol.size(); ++k) {
          cpmsol[static_cast<std::size_t>(k - 1)] = ms(k, 1, 1);
        }
      }
    }
  } else {
    if (a.cprdos || (a.cpdoap && a.cprsar)) {
      termination::status_stop(tag, "E-Step copies of subtotals are not available in this program",
                               termination::prog_err_id, errmes);
      return;
    }
    const std::span<const float> endsol(&cumcol(1, a.ksubto), static_cast<std::size_t>(std::max(sim.totrow, 0)));
    lu_vectors::qgfssb(m5.tshock, whole_c(m5.shock), sim.totrow, endsol, m5.mmncol, totcol, fulsol, a.ksubto,
                       whole_c(m5.shenv), errmes);
    if (errmes.is_error()) return;
  }
  storage_layout::qgspdv("c", fulsol, {}, errmes);
}

}  // namespace step_solution
