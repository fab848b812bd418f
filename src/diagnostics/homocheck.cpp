// The check of an automated homogeneity simulation's results and its result
// file.
#include "diagnostics/homocheck.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <span>
#include <vector>

#include "base/fixed_text.h"
#include "base/kr_callinfo.h"
#include "base/kr_output.h"
#include "base/m_str_ops.h"
#include "base/sorting.h"
#include "diagnostics/homotest.h"
#include "diagnostics/report_labels.h"
#include "har_array/har_put.h"
#include "har_array/new_files.h"
#include "startup/file_names.h"
#include "startup/unit_pool.h"
#include "tables/condensed_tables.h"
#include "tables/element_names.h"
#include "tables/qbqgcom1.h"
#include "tables/qgbas1.h"
#include "tables/sim_work_arrays.h"
#include "tables/table.h"
#include "tables/table_store.h"
#include "textdata/krcta2.h"
#include "textnum/numconv.h"

namespace homocheck {

namespace {

// Checks whether a homogeneity simulation gave the results that theory predicts. qgthsim decides
// which variables can be tested, builds a vector of expected results beside the simulated ones,
// and turns each pair into an error metric with calcmetric. The worst component of each failing
// variable goes to a printed table, and the figures go to a Header Array file. Expected values,
// metrics and solution share one layout, the components of condensed and backsolved variables in
// variable order, so each loop must step over them in the same way.
constexpr std::string_view tag = "QGTHSIM";
// The percentage change expected of a percentage-change variable that scales with the shock.
constexpr float simshockpercent = 1.0f;
// Fills the expected result where none can be given. Such components still get a metric, but their
// variables are not tested and have no header in the file.
constexpr float unknownvalue = 999999.0f;
// With a tolerance of 0, any metric other than exactly zero counts as an error.
constexpr float homotol = 0.0f;

using kr_output::out;
using table_store::at;

std::string rtrim(std::string_view s) { return std::string(fixed_text::trim_right(s)); }

// The table line of variable ivar whose worst component is cmpno.
std::string outputbadvar(std::int32_t ivar, std::int32_t cmpno, std::int32_t nbad, std::int32_t nvaruat,
                         float maxmetric, termination::status_ref errmes) {
  const auto& q = qbqgcom1::vars();
  const auto& m3 = mvinc3::vars();
  std::vector<std::string> stelst;
  for (std::int32_t s = 1; s <= q.numst; ++s) stelst.emplace_back(1, at(q.stelst, s));
  const std::vector<fixed_text::text<12>> nostel;
  // Falls back to an empty list when the element table is not allocated, so that krcta2 can be
  // called in either case.
  const auto& stel = m3.stel ? *m3.stel : nostel;
  std::string label(128, ' ');
  std::int32_t lchar = 0;
  krcta2(ivar, cmpno, q.mmnvc, q.numvc, *q.vcnam, table_store::whole(q.vcnind), qbqgcom1::arg_lists().dvcstn,
         table_store::whole(table::vars().vcstn), q.mmnst, stelst, table_store::whole(q.ssz),
         table_store::whole(q.stadd), m3.mmel, stel, ",", true, label, lchar, errmes);
  label.resize(static_cast<std::size_t>(std::clamp<std::int32_t>(lchar, 0, 128)));
  // Splits the label at the first parenthesis and drops the closing one: "x1(food,mel)" gives the
  // name "x1" and the elements "food,mel". A label without a parenthesis is all name.
  const auto open = label.find('(');
  std::string name = label.substr(0, open), elements;
  if (open != std::string::npos && !label.empty()) elements = label.substr(open + 1, label.size() - open - 2);
  return report_labels::table_line(name, maxmetric, nbad, nvaruat, elements);
}

}  // namespace

float calcmetric(float e, float s) {
  // Near zero the plain difference is used, with its sign: 0 expected and 0.3 found give -0.3.
  // Otherwise the error is relative to the smaller size and not negative: 200 and 210 give 10 /
  // 200 = 0.05. The divisor is thus at least 1, and callers take the absolute value before
  // comparing metrics.
  if (std::fabs(e) < 1.0f || std::fabs(s) < 1.0f) return e - s;
  return std::fabs(e - s) / std::min(std::fabs(e), std::fabs(s));
}

std::string shortenvarname(std::string_view name) { return homotest::shorteneqname(name); }

std::string result_file_name(char kind, termination::status_ref errmes) {
  std::string suffix(32, ' ');
  std::int32_t lsuf = 0;
  krsuf("sln", suffix, lsuf, errmes);
  // The solution file's name loses its usual suffix before the ending is added, so a root of
  // "model" gives "model-rhomo-sim.har" for a real check and "model-nhomo-sim.har" for any other
  // kind.
  std::string root(fixed_text::trim(qgbas1::vars().slnfil.view()));
  kromsf(root, fixed_text::trim(suffix), errmes);
  std::string name = rtrim(root) + (kind == 'r' ? "-rhomo-sim.har" : "-nhomo-sim.har");
  if (name.size() > 512) name.resize(512);
  return name;
}

void qgthsim(std::int32_t /*slnun*/, bool /*slnop*/, step_data::step_columns& step, termination::status_ref errmes) {
  kr_callinfo::guard guard(tag);
  const auto& q = qbqgcom1::vars();
  const auto& m5 = mvinc5::vars();
  const char kind = qgbas1::vars().autohomosimtodo;
  const bool real = kind == 'r';
  // Types expected to move with the shock: 'v' in both kinds of check, 'q' in a real one and 'p'
  // in a nominal one. None of them is among the types given a zero expectation below.
  const auto scaled = [real](char vpq) { return vpq == 'v' || (real ? vpq == 'q' : vpq == 'p'); };
  // Selects the variables that have a place in the solution vector. Each loop that advances a
  // position p must use this same filter, or all later components would be compared with the wrong
  // results.
  const auto insystem = [&q](std::int32_t v) { return at(q.vcstat, v) == 'c' || at(q.vcstat, v) == 'b'; };

  // 1. Title.
  out(R"(\\n)");
  out(real ? report_labels::framed(33, " checking REAL homogeneity sim ", 33, '=')
           : report_labels::framed(32, " checking NOMINAL homogeneity sim ", 31, '='));

  // 2. Unspecified classes.
  report_labels::list_unspecified_types();

  // 3. Tested variables. The levels of a change variable before the
  // simulation follow those of the in-system variables before it that have
  // levels; a run that kept none has none to expect (such a variable is
  // taken as one without levels).
  const auto nv = static_cast<std::size_t>(std::max(q.numvc, 0));
  // One element more than there are variables, so the 1-based variable number serves as the index.
  std::vector<bool> haszeroshock(nv + 1, false), isknown(nv + 1, false), nolevels(nv + 1, false);
  std::vector<std::size_t> levpos(nv + 1, 0);
  std::int32_t nvar = 0, numknown = 0;
  std::size_t qlev = 0;
  for (std::int32_t v = 1; v <= q.numvc; ++v) {
    const auto iv = static_cast<std::size_t>(v);
    const char vpq = at(q.vcvpqtype, v);
    haszeroshock[iv] = vpq == 'n' || (real ? vpq == 'p' : vpq == 'q');
    if (!insystem(v)) continue;
    const auto m = static_cast<std::size_t>(at(q.ncp, v));
    const std::int32_t lev = at(q.vclev, v);
    nvar += at(q.ncp, v);
    // levpos is where the levels of v start and qlev where they end. Variables of 3 and 4
    // components with levels start at 0 and 3 and leave qlev at 7.
    levpos[iv] = qlev;
    if (lev != 0) qlev += m;
    // qlev has already moved past this variable, so the test asks whether all of its levels are
    // present. A negative lev needs no stored levels, since its value is read from text later.
    const bool kept = lev < 0 || (lev > 0 && m5.prelev && qlev <= m5.prelev->size());
    nolevels[iv] = at(q.vctp, v) == 'c' && !kept;
    // A change variable without levels can still be tested when zero is expected, because no level
    // is needed to know that result.
    const bool tested = vpq != 'u' && (at(q.vctp, v) == 'p' || (at(q.vctp, v) == 'c' && (!nolevels[iv] || haszeroshock[iv])));
    isknown[iv] = tested;
    if (tested) ++numknown;
  }
  // Beyond this point there is at least one tested variable, so the summary matrix and its first
  // dimension are not empty.
  if (numknown == 0) {
    out(R"(\\n %% No variable has meaningful results on Solution)");
    out("  file containing expected homogeneity results, so no point in continuing.");
    termination::status_stop(tag, "E-No meaningful \"expected\" results", termination::user_err_id, errmes);
    return;
  }

  // 4. Expected results.
  const auto n = static_cast<std::size_t>(nvar);
  std::vector<float> allresvec(n, unknownvalue), metrics(n, 0.0f);
  bool nolevel_listed = false;
  {
    std::size_t p = 0;
    for (std::int32_t v = 1; v <= q.numvc; ++v) {
      if (!insystem(v)) continue;
      const auto iv = static_cast<std::size_t>(v);
      const auto m = static_cast<std::size_t>(at(q.ncp, v));
      const std::int32_t lev = at(q.vclev, v);
      const char vpq = at(q.vcvpqtype, v);
      if (vpq != 'u') {
        // Zero is the expectation for every specified type; only the scaled types are overwritten
        // below.
        std::fill_n(allresvec.begin() + static_cast<std::ptrdiff_t>(p), m, 0.0f);
        if (scaled(vpq)) {
          float constant = 0.0f;
          if (at(q.vctp, v) == 'c' && lev < 0) {
            bool isok = false;
            krchtr(fixed_text::trim(at(q.vclevc, v).view()), isok, constant, errmes);
          }
          for (std::size_t j = 0; j < m; ++j) {
            float& e = allresvec[p + j];
            if (at(q.vctp, v) == 'p') {
              e = simshockpercent;
            } else if (nolevels[iv]) {
              e = unknownvalue;
            } else {
              // nolevels was false for a change variable that gets here, which ensures that a
              // positive lev has its values in prelev.
              const float level = lev < 0 ? constant : (*m5.prelev)[levpos[iv] + j];
              // A change variable is measured in units of its level, so a level of 250 and a 1
              // percent shock give an expected change of 2.5.
              e = level * simshockpercent / 100.0f;
            }
          }
          if (at(q.vctp, v) == 'c' && nolevels[iv]) {
            if (!nolevel_listed) {
              out(report_labels::framed(27, " VARIABLE(CHANGE) without ORIG_LEVEL value ", 27) + R"(\\n)");
              nolevel_listed = true;
            }
            out("    " + rtrim(at(q.vcnam, v).view()));
          }
        }
      }
      // Also done for unspecified variables, which keep the unknown value but still occupy their
      // components.
      p += m;
    }
  }

  // 5. Metrics.
  const std::span<const float> endsol = step.endsol();
  // A component past the end of the solution is taken as a result of 0.
  for (std::size_t i = 0; i < n; ++i) metrics[i] = calcmetric(allresvec[i], i < endsol.size() ? endsol[i] : 0.0f);

  // 6. and 7. Evaluation and the table lines.
  std::vector<float> checksummary(static_cast<std::size_t>(numknown) * 3, 0.0f), worstmetrics;
  std::vector<std::string> badvaroutput;
  {
    std::size_t p = 0, k = 0;
    const auto nk = static_cast<std::size_t>(numknown);
    for (std::int32_t v = 1; v <= q.numvc; ++v) {
      if (!insystem(v)) continue;
      const auto m = static_cast<std::size_t>(at(q.ncp, v));
      if (isknown[static_cast<std::size_t>(v)]) {
        std::int32_t nbad = 0;
        for (std::size_t j = 0; j < m; ++j)
          if (std::fabs(metrics[p + j]) > homotol) ++nbad;
        if (nbad > 0) {
          std::size_t w = p;
          float maxmetric = 0.0f;
          for (std::size_t j = 0; j < m; ++j) {
            // With >= the last of several equally bad components is the one reported.
            if (std::fabs(metrics[p + j]) >= maxmetric) {
              maxmetric = std::fabs(metrics[p + j]);
              w = p + j;
            }
          }
          // The summary keeps the metric with its sign, while the table and its sorting use the
          // absolute value.
          checksummary[k] = metrics[w];
          checksummary[k + nk] = w < endsol.size() ? endsol[w] : 0.0f;
          checksummary[k + 2 * nk] = allresvec[w];
          badvaroutput.push_back(outputbadvar(v, static_cast<std::int32_t>(w - p + 1), nbad,
                                              static_cast<std::int32_t>(m), maxmetric, errmes));
          worstmetrics.push_back(maxmetric);
        }
        // Advances for good variables too, leaving their rows at zero. The rows thus stay in step
        // with the list of names written to the file, which holds every tested variable.
        ++k;
      }
      p += m;
    }
  }

  // 8. Report.
  out("");
  if (!badvaroutput.empty()) {
    const auto badcount = static_cast<std::int32_t>(worstmetrics.size());
    std::vector<std::int32_t> sortorder(worstmetrics.size());
    krqsort(badcount, true, worstmetrics, sortorder);
    out(report_labels::framed(16, " Summary of tested variable components with nonzero metric (NZM) ", 16) + R"(\\n)");
    out("     Variable       |    MaxErrMet       |    nNZM  / var Size | Component with MaxErrMet");
    out(report_labels::table_rule());
    // sortorder holds 1-based positions. worstmetrics and badvaroutput were filled together, so a
    // position in one is the same variable in the other.
    for (std::int32_t i : sortorder) out(badvaroutput[static_cast<std::size_t>(i - 1)]);
    out("");
  } else {
    out(" SUCCESS: all tested variables are homogenous");
  }

  // 9. The result file.
  const std::string fname = result_file_name(kind, errmes);
  std::int32_t unit = 0;
  if (!report_labels::open_report_file(fname, tag, unit, errmes)) return;
  {
    std::vector<std::string> names;
    for (std::int32_t v = 1; v <= q.numvc; ++v)
      if (isknown[static_cast<std::size_t>(v)]) names.push_back(fixed_text::pad(shortenvarname(at(q.vcnam, v).view()).substr(0, 12), 12));
    for (std::string_view e : {"MaxErrMet", "SimResult", "ExpectedRes"}) names.push_back(fixed_text::pad(e, 12));
    const std::vector<std::string_view> stel(names.begin(), names.end());
    const putheaders::sizes7 dims = {numknown, 3, 1, 1, 1, 1, 1};
    const putheaders::sizes7 start = {1, 1, 1, 1, 1, 1, 1};
    const std::string_view stname[2] = {"CondVarNames", "SummaryInfo"};
    const std::int32_t elno[2] = {0, 0};
    // Both dimensions take their labels from the one list stel: variable names from position 1,
    // the three column names from numknown + 1.
    const std::int32_t elad[2] = {1, numknown + 1};
    putheaders::put7re(unit, "0000", checksummary, dims, start, dims, true, true, 2, "VarSummary", true, 2, stname,
                       "kk", elno, elad, numknown + 3, stel, "Summary across checked condensed Variables", false,
                       errmes);
  }
  {
    const auto& m3 = mvinc3::vars();
    std::vector<char> stel;
    if (m3.stel)
      for (const auto& e : *m3.stel) report_labels::append_elements(stel, e.view());
    // Appended after the model's own elements, so that the extra dimension can find its labels
    // from position mmel + 1 on.
    for (std::string_view d : {"Metric", "SimResult", "ExpectedRes"}) report_labels::append_elements(stel, d);
    const report_labels::set_tables sets{table_store::whole(q.ssz), table_store::whole(q.stnam),
                                         table_store::whole(q.stelst), table_store::whole(q.stadd)};
    constexpr std::int32_t dimout = 15;
    std::size_t p = 0;
    for (std::int32_t v = 1; v <= q.numvc; ++v) {
      if (!insystem(v)) continue;
      const auto m = static_cast<std::size_t>(at(q.ncp, v));
      // Done before the tests that skip a variable, so p is already the end of this one's
      // components and p - m their start.
      p += m;
      // Narrower than the test for the summary: a change variable without levels that was tested
      // against zero has a summary row but no header of its own.
      const bool has_header =
          at(q.vcvpqtype, v) != 'u' && (at(q.vctp, v) == 'p' || (at(q.vctp, v) == 'c' && !nolevels[static_cast<std::size_t>(v)]));
      if (!has_header) continue;
      const std::int32_t nind = at(q.vcnind, v);
      // The added dimension must fit as well, so a variable with 15 or more indices gets no
      // header.
      if (nind + 1 > dimout) continue;
      std::array<std::int32_t, dimout> sizes{}, setnos{}, elad{}, elno{};
      std::array<fixed_text::text<40>, dimout> names{};
      std::array<char, dimout> status{};
      report_labels::krreinf(nind, at(q.vcstnp, v), table_store::whole(table::vars().vcstn), sets, dimout,
                             {sizes, names, setnos, status, elad, elno}, errmes);
      // krreinf described the variable's own indices; the next slot is filled by hand for the
      // dimension that holds the three kinds of value.
      const auto d = static_cast<std::size_t>(nind);
      sizes[d] = 3;
      names[d] = "Details";
      status[d] = 'k';
      elad[d] = m3.mmel + 1;
      // The added dimension comes last and so varies slowest: all m metrics, then all m simulated
      // results, then all m expected ones.
      std::vector<float> values(m * 3);
      for (std::size_t j = 0; j < m; ++j) {
        const std::size_t i = p - m + j;
        values[j] = metrics[i];
        values[j + m] = i < endsol.size() ? endsol[i] : 0.0f;
        values[j + 2 * m] = allresvec[i];
      }
      const std::string vname = fixed_text::pad(at(q.vcnam, v).view(), 15);
      // The header is named by the variable number in four digits, such as "0012" for variable 12.
      // Numbers start at 1, so "0000" stays free for the summary.
      report_labels::write_labelled(unit,
                                    {.header = m_str::str_from_int(v, "I4.4").to_string(),
                                     .values = values,
                                     .ndims = nind + 1,
                                     .dims = {sizes, names, setnos, status, elad, elno},
                                     .csname = vname,
                                     .stel = stel,
                                     .lname = "Detailed Infomation for variable " + vname,
                                     .report = false},
                                    errmes);
    }
  }

  // 10. End.
  out(R"(\\n)");
  out(real ? report_labels::framed(31, " END OF REAL homogeneity sim check ", 32, '=')
           : report_labels::framed(31, " END OF NOMINAL homogeneity sim check ", 31, '='));
  out(R"(\\n)");
  // The file is closed before its unit number goes back to the pool.
  clnwhf(unit, "keep", errmes);
  krunit("end", unit, errmes);
}

}  // namespace homocheck
