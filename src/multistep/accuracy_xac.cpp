// The Extrapolation Accuracy file and the overall accuracy summaries.
#include "multistep/accuracy_xac.h"

#include <algorithm>
#include <array>

#include "base/fortran_format.h"
#include "textnum/fp_random.h"
#include "textnum/install_constants.h"
#include "base/kr_callinfo.h"
#include "base/kr_output.h"
#include "base/qgdebg.h"
#include "fileio/fio.h"
#include "multistep/accuracy_reports.h"
#include "multistep/extrapolation.h"
#include "tables/condensed_tables.h"
#include "tables/mvinc1.h"
#include "tables/qbqgcom1.h"
#include "tables/memory_sharing.h"
#include "values/value_copies.h"

namespace accuracy_xac {

namespace {

constexpr std::string_view exsl_tag = "QGEXSL";
constexpr std::string_view woas_tag = "QGWOAS";

// The fallback has the width of the field, so a value that cannot be formatted does not shift the
// columns after it.
std::string g15(float v) { return ffmt::format_real(v, "1PG15.6E2").value_or(std::string(15, '*')); }

// Walks a component list: per variable its count, then the listed numbers.
class list_walk {
 public:
  // Keeps views and copies nothing, so the lists must outlive the walk.
  list_walk(std::span<const std::int32_t> counts, std::span<const std::int32_t> entries)
      : counts_(counts), entries_(entries) {}
  // A variable beyond the end of the counts has nothing listed, which lets an empty list stand for
  // none.
  std::int32_t count(std::int32_t var) const {
    return static_cast<std::size_t>(var - 1) < counts_.size() ? counts_[static_cast<std::size_t>(var - 1)] : 0;
  }
  // Whether component j of variable var (ncp components, n listed) is listed.
  bool listed(std::int32_t n, std::int32_t ncp, std::int32_t j) {
    // A fully listed variable takes no entries, so the position must not move here.
    if (n == ncp) return true;
    // Compares with the next unused entry alone. This needs entries in ascending order within each
    // variable, variables in sequence, and one call per component: with 4 components and entries 2
    // and 4, the calls for 1 and 3 leave the position and those for 2 and 4 advance it.
    if (n == 0 || next_ >= entries_.size() || entries_[next_] != j) return false;
    ++next_;
    return true;
  }
  // Compared with the expected total at the end of a walk; an entry out of order holds the
  // position back and shows up there.
  std::size_t used() const { return next_; }

 private:
  std::span<const std::int32_t> counts_, entries_;
  std::size_t next_ = 0;
};

// An unknown method gives an empty line, which qgexsl takes as an internal error.
std::string_view method_line(std::string_view method) {
  const auto m = fixed_text::trim_right(method);
  if (m == "gragg") return " Gragg's Method.";
  if (m == "midpt") return " Midpoint Method.";
  if (m == "euler") return " Euler's Method.";
  return {};
}

void write_xac(std::int32_t unit, const std::string& line) { fio::write_line(unit, line); }

// The line of one component with three calculations (the label on a line of
// its own when it is longer than 25 characters).
void component_line(std::int32_t unit, const std::string& label, const std::array<float, 3>& s, float e,
                    std::int32_t code, std::int32_t nfig, char type, std::int32_t lnfig) {
  std::string field = label;
  // The long label gets its own line and the field is left blank, so that the numbers stay in
  // their columns.
  if (label.size() > 25) {
    write_xac(unit, " " + label);
    field.clear();
  }
  std::string line = " " + fixed_text::pad(field, 25);
  for (float v : s) line += " " + g15(v);
  line += " " + g15(e) + " " + std::string(accuracy_reports::code_label(code));
  if (code != 5 && code != 6) line += ffmt::format_int(nfig, "I2").value_or("**");
  // 96 is the full width of what precedes: 1 + 25 for the label, four numbers of 1 + 15, 1 + 3 for
  // the code and 2 for the figures. Codes 5 and 6 have no figures and are filled up here, so the
  // levels part starts in the same column.
  line = fixed_text::pad(line, 96);
  if (type == 'p') line += " L" + ffmt::format_int(lnfig, "I0").value_or("*");
  write_xac(unit, line);
}

}  // namespace

std::vector<std::string> titles_from_model(termination::status_ref errmes) {
  const auto& sim = mvinc1::sim();
  const auto& q = qbqgcom1::vars();
  std::vector<std::string> out;
  for (std::int32_t kb = 1; kb <= sim.numbvc; ++kb) {
    // The buffer is made long beforehand; the used length comes back in len.
    std::string name(512, ' ');
    std::int32_t len = 0;
    value_copies::qgcvac("vb", kb, true, 0, {}, ",", false, name, len, errmes);
    const std::string_view bname = fixed_text::trim_right((*sim.bvcnam)[static_cast<std::size_t>(kb - 1)].view());
    std::string label;
    bool found = false;
    // If either table is absent the loop does not run, and the variable ends as a label that was
    // not found.
    for (std::int32_t v = 0; v < q.numvc && q.vcnam && q.vclb; ++v) {
      if (fixed_text::trim_right((*q.vcnam)[static_cast<std::size_t>(v)].view()) == bname) {
        label = std::string(fixed_text::trim_right((*q.vclb)[static_cast<std::size_t>(v)].view()));
        found = true;
        break;
      }
    }
    if (!found) {
      termination::status_stop(exsl_tag, "E-Problem finding label", termination::prog_err_id, errmes);
      // The titles gathered so far are returned, so the caller has to test errmes before using
      // them.
      return out;
    }
    // A negative length would turn into a huge count in the cast and take the whole padded buffer;
    // it is raised to 0.
    out.push_back(name.substr(0, static_cast<std::size_t>(std::max(len, 0))) + " " + label);
  }
  return out;
}

void qgexsl(const exsl_args& a, const result_columns::tables& t, termination::status_ref errmes) {
  kr_callinfo::guard guard(exsl_tag);
  // Subtotal 1 holds the cumulative results; the others are written just when the debug switch
  // asks for them.
  const bool writing = a.ksubto == 1 || qgdebg::is_on(qgdebg::accuracy_file_every_subtotal);
  const bool detail = writing && a.slxop;
  const bool three = a.nmstsl == 3;
  // With three calculations the work goes on even if no detail is written, because the counts and
  // the records come from the classification. With two there is nothing to do but the detail.
  if (!three && !detail) return;
  std::int32_t machf = 0;
  krbnf1("machf", machf, errmes);
  if (errmes.is_error()) return;
  // Required figures beyond machine accuracy are cut to machf. The inner maximum keeps the upper
  // limit from falling below the lower one, which std::clamp does not allow.
  const std::int32_t reqf = std::clamp(mvinc1::vars().reqf, 0, std::max(machf, 0));
  const std::string_view mode = detail ? "b" : "t";
  const std::int32_t unit = detail ? a.slxun : 0;

  accuracy_reports::statistics stats;
  if (a.ksint == 1 && detail) {
    const auto line = method_line(a.method);
    if (line.empty()) {
      termination::status_stop(exsl_tag, "E-Unexpected method ", termination::prog_err_id, errmes);
      return;
    }
    write_xac(a.slxun, " " + std::string(line));
  }
  // Writes the code table alone, at the first subinterval; the statistics are passed just to fill
  // the argument.
  if (three && a.slxop && a.ksint == 1 && writing) {
    stats.reset(machf);
    accuracy_reports::qgwexs(mode, a.slxun, machf, true, false, stats, false, "", errmes);
    if (errmes.is_error()) return;
  }
  stats.reset(machf);
  if (detail) {
    write_xac(a.slxun, "");
    if (a.nsint == 1) {
      write_xac(a.slxun, "  ---> EXTRAPOLATION RESULTS.");
    } else {
      write_xac(a.slxun, "  ---> EXTRAPOLATION RESULTS for SUBINTERVAL number " +
                             ffmt::format_int(a.ksint, "I0").value_or("") + ".");
    }
    if (a.nsubto != 1) {
      write_xac(a.slxun, "");
      // Subtotals are numbered from the second position: ksubto 2 is subtotal 1, and ksubto 3 is
      // subtotal 2.
      write_xac(a.slxun, a.ksubto == 1 ? "        Cumulative results."
                                       : "        SUBTOTAL number " + ffmt::format_int(a.ksubto - 1, "I0").value_or("") +
                                             ".");
    }
    write_xac(a.slxun, "   ");
  }
  if (a.scshm) {
    termination::status_stop(exsl_tag, "E-SCSHM should not be true", termination::prog_err_id, errmes);
    return;
  }

  // Backs both spans when there is no retained list, so each variable then has a retained count of
  // zero.
  static const std::vector<std::int32_t> none;
  list_walk retained(a.retained ? std::span<const std::int32_t>(a.retained->counts) : std::span<const std::int32_t>(none),
                     a.retained ? std::span<const std::int32_t>(a.retained->entries)
                                : std::span<const std::int32_t>(none));
  const bool with_shocked = qgdebg::is_on(qgdebg::accuracy_file_with_shocked);
  list_walk shocked(a.shocked_counts, a.shlst);
  // The records combine results over subintervals, so they are not needed for a single fixed one.
  const bool keep_records = a.autacc || a.nsint > 1;
  std::string st(termination::status_width, ' ');

  // The listed components of one variable are classified in runs of at most
  // extrapolation::run_length with one look at the floating-point flags per
  // run; a run that raised a flag, or met values the figure count cannot
  // compare, is classified again component by component by qgtds, which
  // reports and stops as it does. A flag up before a run takes every
  // component of it through qgtds.
  struct listed_component {
    // col counts over all variables and picks the result, while j counts within the variable and
    // picks the label. Both start at 1.
    std::int32_t col;
    std::int32_t j;
    bool retained;
  };
  std::vector<listed_component> run;
  run.reserve(static_cast<std::size_t>(extrapolation::run_length));
  std::vector<extrapolation::classification> found(static_cast<std::size_t>(extrapolation::run_length));
  const extrapolation::run_walk fast(a.nmstsl, a.mstsl, a.method, machf, reqf);
  // A flag that is already up would hide whether a run raised one, so such a run goes straight to
  // qgtds.
  bool pending = extrapolation::flag_up();
  const auto solutions = [&](std::int32_t col) {
    return std::array<float, 3>{a.mstsol(col, a.ksubto, 1), a.mstsol(col, a.ksubto, 2), a.mstsol(col, a.ksubto, 3)};
  };
  // What the classification of one component leaves: the counts, its record
  // and its line.
  const auto take = [&](const listed_component& p, std::int32_t kb, char type, const extrapolation::classification& c) {
    const auto k = static_cast<std::size_t>(p.col - 1);
    // Shocked components get a line in the file but do not count in the summary, nor do they get a
    // record.
    if (p.retained) stats.count(c.code, c.nfig, c.lnfig);
    if (a.ksubto == 1) {
      // Oscillating and apparently diverging without a single agreeing figure: the column is
      // marked for the caller. The size tests here and below allow shorter spans to be passed.
      if (c.code == 18 && c.nfig == 0 && keep_records && k < a.mvxtpc.size()) a.mvxtpc[k] = 'b';
      if (p.retained && keep_records && k < a.vnfga.size()) {
        std::string rec(a.vnfga[k].view());
        // The record is changed in a string copy and stored back. The first subinterval starts it
        // afresh; later ones build on what is there.
        accuracy_reports::update_result_record(rec, a.ksint == 1, machf, c.nfig, c.lnfig, c.code);
        a.vnfga[k] = rec;
      }
    }
    if (detail) {
      st.assign(termination::status_width, ' ');
      component_line(a.slxun, result_columns::label(t, kb, p.j, st), solutions(p.col), a.extsol[k], c.code, c.nfig,
                     type, c.lnfig);
    }
  };
  // The gathered run of variable kb; false after a stop.
  const auto flush = [&](std::int32_t kb, char type) {
    // With two calculations there is no classification: the line has both results and the
    // extrapolated one. Detail is certainly on here, since qgexsl returned earlier otherwise.
    if (!three) {
      for (const auto& p : run) {
        write_xac(a.slxun, " " + g15(a.mstsol(p.col, a.ksubto, 1)) + " " + g15(a.mstsol(p.col, a.ksubto, 2)) + " " +
                               g15(a.extsol[static_cast<std::size_t>(p.col - 1)]));
      }
      run.clear();
      return true;
    }
    // The whole run is classified before take is called for any of it. A run that has to be
    // repeated has thus counted nothing and written nothing, and no component is entered twice.
    if (!pending) {
      bool comparable = true;
      for (std::size_t i = 0; i < run.size(); ++i) {
        const auto s = solutions(run[i].col);
        if (!fast.classify(s[0], s[1], s[2], type, found[i])) comparable = false;
      }
      if (comparable && !extrapolation::flag_up()) {
        for (std::size_t i = 0; i < run.size(); ++i) take(run[i], kb, type, found[i]);
        run.clear();
        return true;
      }
      // The flags were down when the run began: what is up now the run
      // raised, and qgtds raises it again where it arises.
      m_ieee::reset_ieee();
    }
    for (const auto& p : run) {
      const auto s = solutions(p.col);
      extrapolation::classification c;
      extrapolation::qgtds(3, 3, a.mstsl, s[0], s[1], s[2], a.method, machf, reqf, c.code, c.nfig, type, c.lnfig,
                           errmes);
      // Components earlier in the run have already been taken by then, so the statistics are
      // incomplete after a stop and must not be used.
      if (errmes.is_error()) return false;
      take(p, kb, type, c);
    }
    // A flag left up by qgtds sends the next run through it as well; once the flags are down, the
    // fast way is taken again.
    pending = extrapolation::flag_up();
    run.clear();
    return true;
  };

  std::int32_t col = 0;
  for (std::int32_t kb = 1; kb <= t.numbvc; ++kb) {
    const std::int32_t ncp = t.bvcncp[static_cast<std::size_t>(kb - 1)];
    const std::int32_t r = retained.count(kb);
    const std::int32_t h = with_shocked ? shocked.count(kb) : 0;
    if (r + h == 0) {
      // The columns of a skipped variable still have to be passed over, or later variables would
      // read the wrong results.
      col += ncp;
      continue;
    }
    if (detail) {
      write_xac(a.slxun, "");
      const std::string title =
          static_cast<std::size_t>(kb - 1) < a.titles.size() ? a.titles[static_cast<std::size_t>(kb - 1)] : "";
      write_xac(a.slxun, "  -->  Variable " + title);
    }
    const char type = t.bvctp[static_cast<std::size_t>(kb - 1)];
    for (std::int32_t j = 1; j <= ncp; ++j) {
      ++col;
      // Both lists are asked before the component is skipped, because each keeps its own position.
      // Joining the two calls with a short-circuiting "or" would leave the shocked list behind for
      // components in both.
      const bool is_retained = retained.listed(r, ncp, j);
      const bool is_shocked = h > 0 && shocked.listed(h, ncp, j);
      if (!is_retained && !is_shocked) continue;
      run.push_back({col, j, is_retained});
      // A full run is worked off at once, which keeps it within the size of found.
      if (static_cast<std::int32_t>(run.size()) == extrapolation::run_length && !flush(kb, type)) return;
    }
    // The rest is worked off before the next variable, since title, type and kb belong to the
    // whole run. An empty run passes through without effect.
    if (!flush(kb, type)) return;
  }
  // Fully listed variables take no numbers of the list.
  if (static_cast<std::int32_t>(retained.used()) != a.tsxlst) {
    termination::status_stop(exsl_tag, "tsxlst /= listus", termination::user_err_id, errmes);
    return;
  }
  if (three && writing) {
    // With one subinterval the cumulative summary is also the final one and is kept as "v". With
    // more, it is printed but not kept.
    const bool keep = a.ksubto == 1 && a.nsint == 1;
    accuracy_reports::qgwexs(mode, unit, machf, false, true, stats, true, keep ? "v" : "", errmes);
    if (errmes.is_error()) return;
    kr_output::kr_to_out(mode, unit,
                         a.slxop || a.autacc ? "\\\\n (The summary above covers the XAC-retained variables.)\\\\n"
                                             : "\\\\n (The summary above covers all endogenous variables.)\\\\n");
  }
  // The caller's totals come from the cumulative results. Its variable histogram takes the levels
  // figures, the ones qgwoas also gives to qgface.
  if (a.ksubto == 1 && three) {
    for (std::size_t c = 0; c < stats.sum.size() && c < a.vsum.size(); ++c) a.vsum[c] = stats.sum[c];
    for (std::int32_t f = 0; f <= machf && static_cast<std::size_t>(f) < a.vnpfig.size(); ++f)
      a.vnpfig[static_cast<std::size_t>(f)] = stats.lnpfig[static_cast<std::size_t>(f)];
  }
}

void qgwoas(const woas_args& a, const result_columns::tables& t, termination::status_ref errmes) {
  kr_callinfo::guard guard(woas_tag);
  if (a.nmstsl != 3) return;
  std::int32_t machf = 0;
  krbnf1("machf", machf, errmes);
  if (errmes.is_error()) return;
  const std::string_view mode = a.slxop ? "b" : "t";
  const std::int32_t unit = a.slxop ? a.slxun : 0;
  // Holds the list read from file for as long as list points to it.
  cnd_work::component_list read;
  const cnd_work::component_list* list = a.retained;
  if (!list) {
    if (!qgmemwf::vars().iscndwkfil || !cnd_work::vars().slxoncndwk) {
      termination::status_stop(woas_tag, "E-Expect SLXONCNDWK to be true", termination::prog_err_id, errmes);
      return;
    }
    // Room for each component of each variable and one more: variables of 3 and 5 components give
    // 9.
    std::int32_t mmlist = 1;
    for (std::int32_t i = 0; i < t.numbvc; ++i) mmlist += t.bvcncp[static_cast<std::size_t>(i)];
    if (!cnd_work::read_list(woas_tag, "SLXR", "DSLXLST", t.numbvc, t.bvcncp, mmlist, read, errmes)) return;
    list = &read;
  }
  accuracy_reports::statistics stats;
  stats.reset(machf);
  list_walk walk(list->counts, list->entries);
  std::int32_t col = 0;
  for (std::int32_t kb = 1; kb <= t.numbvc; ++kb) {
    const std::int32_t ncp = t.bvcncp[static_cast<std::size_t>(kb - 1)];
    const std::int32_t r = walk.count(kb);
    for (std::int32_t j = 1; j <= ncp; ++j) {
      // Advances for unlisted components too, because the records are stored by column.
      ++col;
      if (r == 0 || !walk.listed(r, ncp, j)) continue;
      const auto rec = a.vnfga[static_cast<std::size_t>(col - 1)].view();
      // Positions 2, 4 and 6 hold the values combined over all subintervals; the odd ones are
      // those before the latest.
      const std::int32_t figs = accuracy_reports::record_value(rec, 2);
      const std::int32_t lfigs = accuracy_reports::record_value(rec, 4);
      const std::int32_t code = accuracy_reports::record_value(rec, 6);
      stats.count(code, figs, lfigs);
    }
  }
  // Checked before printing, since a list that does not fit would have tied records to the wrong
  // components.
  if (static_cast<std::int32_t>(walk.used()) != list->total) {
    termination::status_stop(woas_tag, "E-LISTUS problem", termination::prog_err_id, errmes);
    return;
  }
  kr_output::kr_to_out(mode, unit,
                       "\\\\n-----------------------------------------------------\\\\n ACCURACY SUMMARY FOR OVERALL "
                       "RESULTS");
  accuracy_reports::qgwexs(mode, unit, machf, false, true, stats, true, "ov", errmes);
  if (errmes.is_error()) return;
  kr_output::kr_to_out(mode, unit,
                       a.slxop || a.autacc ? "\\\\n (The summary above covers the XAC-retained variables.)\\\\n"
                                           : "\\\\n (The summary above covers all endogenous variables.)\\\\n");
  // Low accuracy found here sets the flag and leaves errmes clear, so the data report still
  // follows; a face below a command-line minimum stops at once.
  accuracy_reports::qgface("end", "v", a.nmstsl, a.autacc, a.nsint, a.nsint, accuracy_reports::mmfig, {},
                           stats.lnpfig, errmes);
  if (errmes.is_error()) return;
  kr_output::kr_to_out(mode, unit,
                       " END OF ACCURACY SUMMARY FOR OVERALL RESULTS\\\\n-----------------------------------------------"
                       "-------");

  // Starts again, so that the data are not added to the variable counts.
  stats.reset(machf);
  for (const auto& d : a.datnfga) {
    const auto rec = d.view();
    // A datum's combined code is at position 4, where a result column has its levels figures. The
    // -1 keeps it out of the levels histogram.
    stats.count(accuracy_reports::record_value(rec, 4), accuracy_reports::record_value(rec, 2), -1);
  }
  kr_output::kr_to_out(mode, unit,
                       "\\\\n-----------------------------------------------------\\\\n ACCURACY SUMMARY FOR OVERALL "
                       "DATA");
  accuracy_reports::qgwexs(mode, unit, machf, false, true, stats, false, "od", errmes);
  if (errmes.is_error()) return;
  // Data are scored by npfig, as they have no levels figures. With no variable face in this call,
  // just the command-line minimums can refuse a low data face.
  accuracy_reports::qgface("end", "d", a.nmstsl, a.autacc, a.nsint, a.nsint, accuracy_reports::mmfig, stats.npfig,
                           {}, errmes);
  if (errmes.is_error()) return;
  kr_output::kr_to_out(mode, unit,
                       " END OF ACCURACY SUMMARY FOR OVERALL DATA\\\\n-------------------------------------------------"
                       "-----");
}

}  // namespace accuracy_xac
