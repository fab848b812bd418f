// Extrapolating the updated data.
#include "multistep/data_extrapolation.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "base/fortran_format.h"
#include "textnum/fp_random.h"
#include "textnum/install_constants.h"
#include "base/kr_callinfo.h"
#include "base/kr_output.h"
#include "base/m_str.h"
#include "base/qgdebg.h"
#include "har_array/numeric_headers.h"
#include "multistep/extrapolation.h"
#include "startup/arith_checks.h"
#include "startup/file_close.h"
#include "startup/file_open.h"
#include "startup/unit_pool.h"
#include "tables/argument_sets.h"
#include "tables/condensed_tables.h"
#include "tables/mvinc1.h"
#include "tables/qbqgcom1.h"
#include "tables/qgbas1.h"
#include "tables/sim_work_arrays.h"
#include "values/array_sizes.h"
#include "values/range_checks.h"
#include "values/value_access.h"
#include "values/values_hooks.h"
#include "har_array/partial_access.h"
#include "tables/argument_sets.h"

namespace data_extrapolation {

namespace {

// Combines the two or three calculations of a subinterval into one updated value per coefficient
// component. qgextdat picks the coefficients to treat, opens one input file per calculation and
// one output file, and takes the coefficients in turn: the values go into consecutive blocks of
// one work array, extrapolate_values reduces them to the first block, and the result is stored,
// written and range-tested. extrapolate_values works a run of components on scratch first and
// falls back to the component routines when a floating-point flag or an incomparable value turns
// up. The tallies gather over the treated coefficients and leave through dsum and dnpfig.
constexpr std::string_view tag = "QGEXTDAT";

using kr_output::num;
using kr_output::real_text;

}  // namespace

// The result overwrites the values of calculation 1, so a component can be worked from this array
// only once: the quick pass keeps its results in ext until a whole run is accepted. Fewer than two
// calculations leave work as it is. After a stop the components before the failing one have
// already been replaced.
void extrapolate_values(std::span<double> work, std::int64_t n, const calculations& calc,
                        const component_tallies& tally, termination::status_ref errmes,
                        std::string_view coefficient) {
  const std::int32_t nmstsl = calc.nmstsl;
  const std::span<const std::int32_t> mstsl = calc.mstsl;
  const std::string_view method = calc.method;
  const std::int32_t machf = calc.machf;
  const std::int32_t reqf = calc.reqf;
  const bool keep_records = tally.keep_records;
  const bool first = tally.first;
  const std::span<fixed_text::text<4>> records = tally.records;
  accuracy_reports::statistics& stats = tally.stats;
  const std::span<std::int32_t> dnpfig = tally.dnpfig;
  if (nmstsl < 2) return;
  const bool three = nmstsl == 3;
  const bool each_component = qgdebg::is_on(qgdebg::component_accuracy);
  // Here i counts from 0 and k from 1: with n = 100, column(5, 2) is work[105].
  const auto column = [&](std::int64_t i, std::int32_t k) {
    return work[static_cast<std::size_t>(i + (k - 1) * n)];
  };
  // The counts and the record of component i (from 0) of its code and figures.
  const auto count = [&](std::int64_t i, std::int32_t code, std::int32_t nfig) {
    if (each_component) {
      kr_output::kr_to_out("t", 0, " Component number ", num(i + 1), ": ", num(nfig), " figures agree, code ",
                           std::string(fixed_text::trim_right(accuracy_reports::code_label(code))), ".");
    }
    // Codes start at 1, so code 7 is counted in slot 6.
    const auto c = static_cast<std::size_t>(code - 1);
    ++stats.sum[c];
    stats.minf[c] = std::min(stats.minf[c], nfig);
    // Codes 5 and 6 come with nfig = -1, which has no slot here. Such a component is in stats.sum
    // but not in dnpfig, so the entries of dnpfig can add up to less than the number of
    // components.
    if (nfig >= 0 && static_cast<std::size_t>(nfig) < dnpfig.size()) ++dnpfig[static_cast<std::size_t>(nfig)];
    const auto k = static_cast<std::size_t>(i);
    // An empty records span switches the update off while the counts go on.
    if (keep_records && k < records.size()) {
      std::string rec(records[k].view());
      accuracy_reports::update_data_record(rec, first, machf, nfig, code);
      records[k] = rec;
    }
  };
  // Component i through qgrex1 and qgtds; false after a stop.
  const auto one_component = [&](std::int64_t i) {
    // The values are fetched before the result is stored, since work[i] is also column(i, 1).
    const double r1 = column(i, 1);
    const double r2 = column(i, 2);
    const double r3 = three ? column(i, 3) : 0.0;
    double e = 0.0;
    // qgrex1 takes the method, machf and reqf from the mvinc1 tables, while the qgtds call below
    // takes those of calc, so the value and the counted code can rest on different settings.
    extrapolation::qgrex1(nmstsl, mstsl, r1, r2, r3, e, errmes);
    if (errmes.is_error()) return false;
    work[static_cast<std::size_t>(i)] = e;
    // Two results allow no convergence test, so they leave the counts and records alone.
    if (!three) return true;
    std::int32_t code = 0, nfig = 0, lnfig = 0;
    extrapolation::qgtds(3, 3, mstsl, static_cast<float>(r1), static_cast<float>(r2), static_cast<float>(r3), method,
                         machf, reqf, code, nfig, ' ', lnfig, errmes);
    if (errmes.is_error()) return false;
    if (!coefficient.empty() && qgdebg::is_on(qgdebg::coefficient_accuracy_details)) {
      // The flags stay raised for the coefficient's report after the loop.
      bool isprob = false;
      std::string prbdsc(termination::status_width, ' ');
      kraprb(false, isprob, prbdsc, errmes);
      if (isprob) {
        const std::string label(fixed_text::trim_right(accuracy_reports::code_label(code)));
        kr_output::kr_to_out("t", 0, "\\\\n ** Arith prob with comp ", num(i + 1), " of Coefficient \"",
                             std::string(fixed_text::trim_right(coefficient)), "\"");
        kr_output::kr_to_out("t", 0, "NMSTSL=3. First 2 results are ", real_text(r1), " and ", real_text(r2), ".");
        kr_output::kr_to_out("t", 0, "Third result is ", real_text(r3), ", extrapolated result is ", real_text(e), ".");
        kr_output::kr_to_out("t", 0, " ", num(nfig), " figures agree, code ", label, ".");
      }
    }
    count(i, code, nfig);
    return true;
  };

  // The components in runs of at most extrapolation::run_length with one look
  // at the floating-point flags per run: the values of qgrex1 and the
  // classification of qgtds (the one qgrex1 made when both are made alike)
  // worked out for the run, then taken in order. A run that raised a flag, or
  // met values the figure count cannot compare, is walked again component by
  // component from its values, as is every run that starts with a flag up.
  const auto& sim = mvinc1::sim();
  // value_walk mirrors qgrex1 with the settings of the tables, count_walk mirrors qgtds with those
  // of calc. When the two agree, the classification made for the value also serves for the count
  // and a component is classified once instead of twice.
  const extrapolation::run_walk value_walk(nmstsl, mstsl, sim.method.view(), sim.machf, mvinc1::vars().reqf);
  const extrapolation::run_walk count_walk(nmstsl, mstsl, method, machf, reqf);
  const bool same = value_walk.same_as(nmstsl, mstsl, method, machf, reqf);
  std::vector<double> ext(static_cast<std::size_t>(std::min<std::int64_t>(n, extrapolation::run_length)));
  std::vector<extrapolation::classification> found(ext.size());
  bool pending = extrapolation::flag_up();
  for (std::int64_t i0 = 0; i0 < n; i0 += extrapolation::run_length) {
    const std::int64_t m = std::min<std::int64_t>(extrapolation::run_length, n - i0);
    if (!pending) {
      bool comparable = true;
      for (std::int64_t q = 0; q < m; ++q) {
        const auto uq = static_cast<std::size_t>(q);
        const double r1 = column(i0 + q, 1);
        const double r2 = column(i0 + q, 2);
        const double r3 = three ? column(i0 + q, 3) : 0.0;
        extrapolation::classification c;
        // The loop goes on after a failure because ext and found are only scratch: a run marked
        // here is worked again below.
        if (!value_walk.extrapolate(r1, r2, r3, ext[uq], c)) comparable = false;
        if (!three) continue;
        if (same) {
          found[uq] = c;
        } else if (!count_walk.classify(static_cast<float>(r1), static_cast<float>(r2), static_cast<float>(r3), ' ',
                                        found[uq])) {
          comparable = false;
        }
      }
      // Results and counts are taken over only for a whole accepted run. Doing so inside the loop
      // above would destroy the calculation 1 values that the fallback reads, and would count
      // components twice.
      if (comparable && !extrapolation::flag_up()) {
        for (std::int64_t q = 0; q < m; ++q) {
          const auto uq = static_cast<std::size_t>(q);
          work[static_cast<std::size_t>(i0 + q)] = ext[uq];
          if (three) count(i0 + q, found[uq].code, found[uq].nfig);
        }
        continue;
      }
      // The flags were down when the run began: what is up now the run
      // raised, and the component routines raise it again where it arises.
      m_ieee::reset_ieee();
    }
    for (std::int64_t i = i0; i < i0 + m; ++i) {
      if (!one_component(i)) return;
    }
    // A flag left up by the component routines would make the check after a quick run meaningless,
    // so the next run then goes component by component too.
    pending = extrapolation::flag_up();
  }
}

// The sizes and figures are checked before a file is opened. When no coefficient is marked, the
// routine returns with contsi true and with dsum and dnpfig as the caller passed them.
void qgextdat(const extdat_args& a, std::int32_t mmres, std::span<std::int32_t> dsum, std::int32_t mmfig,
              std::span<std::int32_t> dnpfig, bool& rtsiok, bool& contsi, termination::status_ref errmes) {
  kr_callinfo::guard guard(tag);
  contsi = true;
  const auto& q = qbqgcom1::vars();
  std::vector<std::int32_t> treated;
  // The csiufm array is tested in the loop condition, so when it is absent the search ends at once
  // with nothing to treat.
  for (std::int32_t cs = 1; cs <= q.numcs && q.csiufm; ++cs) {
    if ((*q.csiufm)[static_cast<std::size_t>(cs - 1)] == 'y') treated.push_back(cs);
  }
  if (treated.empty()) return;
  kraprw("before calling subroutine QGEXTDAT", " ", errmes);
  if (errmes.is_error()) return;
  if (mmres != accuracy_reports::mmres || mmfig != accuracy_reports::mmfig) {
    termination::status_stop(tag, "E-LMMRES,LMMFIG problem", termination::prog_err_id, errmes);
    return;
  }
  std::int32_t machf = 0;
  krbnf1("machf", machf, errmes);
  if (errmes.is_error()) return;
  // With machf = 6 a requirement of 9 figures becomes 6, and a negative one becomes 0, which turns
  // the required-accuracy code off.
  const std::int32_t reqf = std::clamp(mvinc1::vars().reqf, 0, std::max(machf, 0));
  // A component that agrees to machine accuracy is counted at index machf, so machf may not pass
  // mmfig, the last index of the counts.
  if (machf > mmfig) {
    termination::status_stop(tag, "E 1 861", termination::prog_err_id, errmes);
    return;
  }
  std::fill(dnpfig.begin(), dnpfig.end(), 0);
  std::fill(dsum.begin(), dsum.end(), 0);

  auto& m5 = mvinc5::vars();
  const std::int32_t nmstsl = a.step.nmstsl();
  const std::span<const std::int32_t> mstsl(a.step.mstsl().data(), static_cast<std::size_t>(std::max(nmstsl, 0)));
  const std::string_view method = mvinc1::sim().method.view();

  // The files of the calculations and the one of the extrapolated values.
  static constexpr std::array<std::string_view, 3> descriptions = {"UC5UN ", "UC6UN ", "UC7UN "};
  // The first nmstsl slots belong to the calculations and the last one to the output: with two
  // calculations slot 2 is the output, although its name is still asked for as number 4.
  std::vector<std::int32_t> units(static_cast<std::size_t>(nmstsl) + 1, 0);
  std::vector<std::string> names(units.size());
  for (std::int32_t k = 1; k <= nmstsl + 1; ++k) {
    const bool uc8 = k == nmstsl + 1;
    std::string desc(descriptions[static_cast<std::size_t>(std::min(k, nmstsl) - 1)]);
    auto& unit = units[static_cast<std::size_t>(k - 1)];
    kruni2("new", unit, desc, errmes);
    if (errmes.is_error()) return;
    std::string name(512, ' ');
    qgbas1::getucxfilename(uc8 ? 4 : k, a.ksint, name, errmes);
    names[static_cast<std::size_t>(k - 1)] = std::string(fixed_text::trim(name));
    bool ok = false;
    // The calculations' files have to exist already, while the output file is created here.
    opflpn(unit, names[static_cast<std::size_t>(k - 1)], uc8 ? "new" : "old", "header", ok, errmes);
    if (!ok) {
      termination::status_stop(tag,
                                std::string(uc8 ? "E-Error opening UC8 file: " : "E-Error opening UC5/6/7 file: ") +
                                    names[static_cast<std::size_t>(k - 1)],
                                termination::user_err_id, errmes);
      return;
    }
  }

  accuracy_reports::statistics stats;
  stats.reset(machf);
  std::vector<std::int32_t> npfig(static_cast<std::size_t>(mmfig) + 1, 0);
  // The records come from the classification, which needs three calculations.
  const bool keep_records = nmstsl == 3 && (a.autacc || a.nsint > 1);
  // Start of the current coefficient's records in the one array that holds those of all treated
  // coefficients. Sizes 12 and 5 give records 0 to 11 and 12 to 16. A datum finds its own record
  // again in the next subinterval only if the same coefficients are treated in the same order.
  std::int64_t record_start = 0;
  for (const std::int32_t cs : treated) {
    const std::int64_t n = array_sizes::qgcvsizi8("cs", cs, errmes);
    if (errmes.is_error()) return;
    const std::string header = ffmt::format_int(cs, "I4.4").value_or("****");
    std::vector<double> work(static_cast<std::size_t>(n * std::max(nmstsl, 1)));
    std::vector<float> single(static_cast<std::size_t>(std::max<std::int64_t>(n, 1)));
    // Each calculation's values of the coefficient, in its own shape (first
    // index fastest), read flat.
    std::array<std::int32_t, mvinc5::max_full_args> shape{};
    mvinc5::getsizesarray("cs", cs, shape, errmes);
    if (errmes.is_error()) return;
    for (std::int32_t k = 1; k <= nmstsl; ++k) {
      std::string lname(70, ' ');
      std::int32_t ndimf = 0;
      krbas1_procedures::tphasetandeltinfo seinfo{};
      krbas1_procedures::tphabasicinfo basic{};
      partial_access::read_request req;
      req.readunit = units[static_cast<std::size_t>(k - 1)];
      req.header = header;
      // A size left at 0 is asked for as 1, so a 3 by 4 shape followed by zeros becomes 3, 4, 1, 1
      // and so on. The amount to read equals the full size, so the whole array comes in one
      // request.
      for (std::size_t d = 0; d < 15; ++d) req.dimarray[d] = req.hmtoreadarray[d] = std::max(shape[d], 1);
      req.readintosingle = true;
      req.singlearr = single;
      req.labels = false;
      partial_access::getv3hace(req, partial_access::read_results{lname, ndimf, seinfo, basic}, errmes);
      if (errmes.is_error()) return;
      // The buffer is refilled for each calculation, so its values are moved out before the next
      // read. With n = 12, calculation 2 goes to work[12] to work[23].
      for (std::int64_t i = 0; i < n; ++i)
        work[static_cast<std::size_t>((k - 1) * n + i)] = single[static_cast<std::size_t>(i)];
    }
    std::span<fixed_text::text<4>> records;
    if (keep_records && m5.datnfga) {
      const auto total = static_cast<std::int64_t>(m5.datnfga->size());
      // If the records would run past the array the span stays empty, and the coefficient is
      // counted without them.
      if (record_start + n <= total)
        records = std::span<fixed_text::text<4>>(*m5.datnfga).subspan(static_cast<std::size_t>(record_start),
                                                                      static_cast<std::size_t>(n));
    }
    extrapolate_values(work, n, {nmstsl, mstsl, method, machf, reqf}, {keep_records, a.ksint == 1, records, stats, npfig},
                       errmes, (*q.csnam)[static_cast<std::size_t>(cs - 1)].view());
    if (errmes.is_error()) return;
    record_start += n;
    bool fatal = false;
    krapw2("while extrapolating to find updated values",
           "  for Coefficient " + std::string(fixed_text::trim_right((*q.csnam)[static_cast<std::size_t>(cs - 1)].view())),
           false, fatal, errmes);
    // Storing has to come before the write below, because qgwcuvv is handed the coefficient's
    // number and no values.
    value_access::qgvtcuv("uc", cs, true, 0, {}, 1, static_cast<std::int64_t>(work.size()), work, 1, errmes);
    if (errmes.is_error()) return;
    const std::string lname = fixed_text::pad(
        "Updated " + std::string(fixed_text::trim_right((*q.csnam)[static_cast<std::size_t>(cs - 1)].view())) +
            " end subint " + num(a.ksint),
        70);
    values_hooks::call(values_hooks::hooks().qgwcuvv, "qgwcuvv", "uc", cs, "har", units.back(),
                       std::string_view(header), std::string_view(lname), false, true, errmes);
    if (errmes.is_error()) return;
    if (q.csvrp && (*q.csvrp)[static_cast<std::size_t>(cs - 1)] != 0 &&
        (a.udrtst == 'e' || a.udrtst == 'b' || a.udrtst == 'w')) {
      std::array<std::int32_t, mvinc5::max_full_args> sizes{};
      mvinc5::getsizesarray("cs", cs, sizes, errmes);
      std::array<std::int32_t, 7> dims{};
      for (std::size_t d = 0; d < 7; ++d) dims[d] = std::max(sizes[d], 1);
      // The read buffer is no longer needed for this coefficient, so it is reused to give the
      // range test the extrapolated values in single precision.
      for (std::int64_t i = 0; i < n; ++i) single[static_cast<std::size_t>(i)] = static_cast<float>(work[static_cast<std::size_t>(i)]);
      bool cont = true;
      range_checks::qgcuv(cs, 'e', dims, single, dims, a.silen, a.minsil, a.minsfl, rtsiok, cont, errmes);
      // One failing coefficient is enough: nothing later in the loop sets contsi back to true.
      if (a.autacc && !cont) contsi = false;
    }
  }
  // The debug switch decides for every file opened above, the output file included.
  const bool keep = qgdebg::is_on(qgdebg::keep_intermediate_updates);
  for (std::size_t k = 0; k < units.size(); ++k) {
    clseq(units[k], keep ? "keep" : "delete", errmes);
    krunit("end", units[k], errmes);
  }
  if (nmstsl == 3) {
    kr_output::kr_to_out("t", 0, "\\\\n NEXT SUMMARY IS FOR ALL UPDATED DATA\\\\n");
    stats.npfig.fill(0);
    stats.lnpfig.fill(0);
    // The data were classified with a blank type, for which the levels figures are the ordinary
    // ones, so both tables get the same counts.
    for (std::size_t f = 0; f < npfig.size() && f < stats.npfig.size(); ++f) stats.npfig[f] = stats.lnpfig[f] = npfig[f];
    accuracy_reports::qgwexs("t", 0, machf, false, true, stats, false, a.ksint == 1 ? "od" : "", errmes);
    if (errmes.is_error()) return;
  }
  // The copies stop at the shorter of the two arrays. With two calculations nothing was
  // classified, so the figure counts handed back are zero.
  for (std::size_t c = 0; c < dsum.size() && c < stats.sum.size(); ++c) dsum[c] = stats.sum[c];
  for (std::size_t f = 0; f < dnpfig.size() && f < npfig.size(); ++f) dnpfig[f] = npfig[f];
  kraprw("while updating coefficients in subroutine QGEXTDAT", " ", errmes);
}

}  // namespace data_extrapolation
