// A left-hand side whose rank was lost to rounding: its report and stop.
#include <algorithm>
#include <cstdio>
#include <cmath>
#include <string>
#include <vector>

#include "base/kr_output.h"
#include "lu/failure_reports.h"
#include "lu/report_labels.h"
#include "simstep/orsng.h"
#include "simstep/singular_lhs.h"
#include "tables/condensed_tables.h"
#include "tables/qbqgcom1.h"
#include "tables/table_store.h"

namespace singular_lhs {

namespace {
constexpr std::string_view tag = "QGS3C";
constexpr std::size_t shown = 20;
// A component takes part in the null direction when it is at least this
// share of the largest; a homogeneity movement holds when every judged
// component is within this share of its expected value.
constexpr float part_share = 1e-3f;
constexpr float movement_share = 1e-2f;

using kr_output::out;

// Each column's letter and whether its variable is a percentage-change one,
// walking the condensed system's endogenous components in column order.
void column_types(std::int32_t n, std::vector<char>& vpq, std::vector<char>& percent) {
  const auto un = static_cast<std::size_t>(std::max(n, 0));
  vpq.assign(un, 'u');
  percent.assign(un, 0);
  const auto& q = qbqgcom1::vars();
  const auto& s = mvinc1::sim();
  const auto vcstat = table_store::whole(q.vcstat);
  const auto vctp = table_store::whole(q.vctp);
  const auto vcvpq = table_store::whole(q.vcvpqtype);
  const auto endcmp = table_store::whole(s.endcmp);
  std::size_t col = 0;
  std::int32_t kc = 0;
  const auto nv = std::min<std::size_t>(vcstat.size(), static_cast<std::size_t>(std::max(q.numvc, 0)));
  for (std::size_t v = 0; v < nv && col < un; ++v) {
    if (vcstat[v] != 'c') continue;
    ++kc;
    if (static_cast<std::size_t>(kc - 1) >= endcmp.size()) break;
    const std::int32_t e = endcmp[static_cast<std::size_t>(kc - 1)];
    const char letter = v < vcvpq.size() ? vcvpq[v] : 'u';
    const bool pct = v < vctp.size() && vctp[v] == 'p';
    for (std::int32_t k = 0; k < e && col < un; ++k, ++col) {
      vpq[col] = letter;
      percent[col] = pct ? 1 : 0;
    }
  }
}

}  // namespace

char homogeneity_movement(std::span<const float> x, std::span<const char> vpq, std::span<const char> percent) {
  // A part of the model that the closure holds apart (an exogenous price
  // that only some equations see) adjusts in its own way along the
  // movement: the movement holds when more than half of the components
  // that it moves take its size (their median), and more than half of
  // those that it leaves stay put, the size a visible part of the direction.
  float big = 0.0f;
  for (const float v : x) big = std::max(big, std::fabs(v));
  for (const char kind : {'n', 'r'}) {
    const auto moves = [&](char l) { return l == 'v' || (kind == 'n' ? l == 'p' : l == 'q'); };
    const auto stays = [&](char l) { return l == 'n' || (kind == 'n' ? l == 'q' : l == 'p'); };
    std::vector<float> moving, staying;
    for (std::size_t j = 0; j < x.size(); ++j) {
      if (moves(vpq[j]) && percent[j] != 0) moving.push_back(x[j]);
      else if (stays(vpq[j])) staying.push_back(x[j]);
    }
    if (moving.empty()) continue;
    std::vector<float> sorted = moving;
    std::nth_element(sorted.begin(), sorted.begin() + static_cast<std::ptrdiff_t>(sorted.size() / 2), sorted.end());
    const float size = sorted[sorted.size() / 2];
    if (!(std::fabs(size) >= part_share * big) || size == 0.0f) continue;
    const float tol = movement_share * std::fabs(size);
    const auto with_size = std::count_if(moving.begin(), moving.end(), [&](float v) { return std::fabs(v - size) <= tol; });
    const auto put = std::count_if(staying.begin(), staying.end(), [&](float v) { return std::fabs(v) <= tol; });
    if (2 * static_cast<std::size_t>(with_size) > moving.size() && 2 * static_cast<std::size_t>(put) >= staying.size() + (staying.empty() ? 0 : 1))
      return kind;
  }
  return ' ';
}

bool report_lost_rank(const lu_rank::probe_result& p, std::span<const float> y, termination::status_ref errmes) {
  const auto n = static_cast<std::int32_t>(p.x.size());
  const std::vector<std::int32_t> unknowns = lu_rank::moving_unknowns(p.x, part_share);
  const std::vector<std::int32_t> cancelling = lu_rank::cancelling_equations(p);
  const std::vector<std::int32_t> equations = lu_rank::moving_unknowns(y, part_share);
  out("\\\\n  %% Left-hand-side matrix is NUMERICALLY singular.");
  out("   Its equations are dependent but for rounding error: a test solve with its");
  out("   LU decomposition gave a solution whose terms");
  out("   cancel in " + std::to_string(cancelling.size()) + " equation(s) by a factor of " +
      kr_output::real_text(static_cast<float>(std::min(p.ratio, 1e38))) + " (the limit is " +
      kr_output::real_text(static_cast<float>(lu_rank::singular_ratio)) + ").");
  out("  (Numerical rank seems to be at most " + std::to_string(n - 1) + " of " + std::to_string(n) + ".)");
  out("\\\\n  The " + std::to_string(unknowns.size()) + " endogenous component(s) that move in the null direction:");
  for (std::size_t k = 0; k < std::min(shown, unknowns.size()); ++k)
    out("    " + lu_labels::column_label(unknowns[k], errmes));
  if (unknowns.size() > shown) out("    (and " + std::to_string(unknowns.size() - shown) + " more)");
  out("  The " + std::to_string(equations.size()) + " equation(s) that are dependent:");
  for (std::size_t k = 0; k < std::min(shown, equations.size()); ++k)
    out("    " + lu_labels::row_label(equations[k], errmes));
  if (equations.size() > shown) out("    (and " + std::to_string(equations.size() - shown) + " more)");
  std::vector<char> vpq;
  std::vector<char> percent;
  column_types(n, vpq, percent);
  const char kind = homogeneity_movement(p.x, vpq, percent);
  if (kind == 'n') {
    out("\\\\n  The null direction is the nominal homogeneity movement: every price and");
    out("   value up together, quantities unchanged. No exogenous variable fixes");
    out("   the level of prices and values, so the price level is free. Make a");
    out("   price exogenous, such as the numeraire pendwwld.");
  } else if (kind == 'r') {
    out("\\\\n  The null direction is the real homogeneity movement: every quantity and");
    out("   value up together, prices unchanged. No exogenous variable fixes");
    out("   the level of quantities and values, so the scale of the economy is");
    out("   free. Make a quantity exogenous, such as an endowment.");
  }
  if (orsng::vars().nmsgco) {
    out("\\\\n  (Going on as the statement \"numerically singular continue = yes ;\" asks:");
    out("   the results along the null direction are arbitrary.)");
    return false;
  }
  out("\\\\n  To solve such a system on purpose, put the statement");
  out("   \"numerically singular continue = yes ;\" in your Command file.");
  lu_failures::qgsin1().lhsing = true;
  termination::status_stop(tag, lu_failures::lhs_numerically_singular, termination::user_err_id, errmes);
  return true;
}

}  // namespace singular_lhs
