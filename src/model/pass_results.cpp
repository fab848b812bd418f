// The results of a simulation as the parts of a pass share them
// (pass_results.h).

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "base/kr_output.h"
#include "base/krbas1.h"
#include "base/mslave.h"
#include "cmdfile/cmf_settings.h"
#include "fileio/fio.h"
#include "lu/lhs_memory.h"
#include "lu/qgmnz.h"
#include "model/pass_common.h"
#include "model/pass_memory.h"
#include "model/pass_results.h"
#include "model/pass_subtotals.h"
#include "multistep/result_columns.h"
#include "multistep/simulation_results.h"
#include "runfiles/logical_files.h"
#include "runfiles/qgun1.h"
#include "startup/clocks.h"
#include "startup/file_close.h"
#include "tables/condensed_tables.h"
#include "tables/memory_sharing.h"
#include "tables/mvinc1.h"
#include "tables/qbqgcom1.h"
#include "tables/qglg1.h"
#include "tables/sim_work_arrays.h"
#include "values/range_checks.h"

namespace trov::run_control::pass_results {
namespace {

// The words, joined into lines of at most width characters, each begun by lead.
std::string folded(const std::vector<std::string>& words, std::size_t width, const std::string& lead) {
  std::string text;
  std::string line = lead;
  for (const std::string& w : words) {
    if (line.size() > lead.size() && line.size() + 1 + w.size() > width) {
      text += line + R"(\\n)";
      line = lead;
    }
    if (line.size() > lead.size()) line += ' ';
    line += w;
  }
  return text + line;
}

// The words of a text, split at its blanks.
void add_words(std::vector<std::string>& words, std::string_view text) {
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t end = std::min(text.find(' ', at), text.size());
    if (end > at) words.emplace_back(text.substr(at, end - at));
    at = end + 1;
  }
}

}  // namespace

void write_results(run_context& c, termination::status_ref st) {
  loop_state& s = c.loops;
  auto& sim = mvinc1::sim();
  auto& lg = qglg1::vars();
  const auto& u = qgun1::vars();
  simulation_results::qgcmst(u.slnun, s.ssl, sim.numbvc, *sim.bvcncp, std::max(c.step.mbncol(), 1), sim.numcvc, sim.tcndr,
                             lg.sbtop, u.sbtun, lg.ensop, u.ensun, *sim.shcomp, c.step, st);
  if (st.is_error()) return;
  lg.kpsln = true;
  // Its results complete: kept though the run should end with an error
  // later, with a note of what the end of the run would still add.
  keep_solution_at_error_end(u.slnun, solution_end_parts(c.run, c.loops, c.step.nmstsl()));
}

solution_to_come solution_end_parts(const model_run& r, const loop_state& s, std::int32_t nmstsl) {
  solution_to_come c;
  const auto& q = qbqgcom1::vars();
  if (s.dopostsimpass3 && q.stpostsim) {
    const std::size_t n = std::min<std::size_t>(q.stpostsim->size(), static_cast<std::size_t>(std::max(q.numst, 0)));
    c.postsim_sets = std::any_of(q.stpostsim->begin(), q.stpostsim->begin() + static_cast<std::ptrdiff_t>(n),
                                 [](char ch) { return ch == 'y'; });
  }
  c.acsv = nmstsl == 3;
  c.acsd = c.acsv && r.counts.pgdoud;
  c.levels = r.setup.dolev && cmf_settings::vars().dolev && !mslave::vars().isslave;
  c.ha = krbas1::vars().programslfilewritetype.view() == "ha";
  return c;
}

void column_walk(run_context& c, const column_work& work, termination::status_ref st) {
  loop_state& s = c.loops;
  pass_state& m = c.pass;
  auto& sim = mvinc1::sim();
  auto& lg = qglg1::vars();
  const auto& u = qgun1::vars();
  m.times.backsolve.take(st);
  pass_common::clear_action_times(qbqgcom1::vars().vcbscputime);
  pass_common::trace_start("BACKSOLVE [qgmveqb1]", st);
  const bool echo_at_start = sim.echo1;
  const auto t = result_columns::from_model();
  // The closing calculation reads the previous subinterval's results of
  // each column from the PNS work file and writes this subinterval's to
  // the ENS work file, both from their start; in the accurate run of a
  // complementarity simulation whose subtotals come from the approximate
  // run, the cumulative column's results follow those subtotals' there.
  if (s.closing && sim.isextp && lg.pnsop) krrew(u.pnsun, st);
  const bool after_subtotals = s.closing && pass_subtotals::approximate_subtotals_back(c, st);
  if (st.is_error()) return;
  if (lg.ensop && !after_subtotals) krrew(u.ensun, st);
  // The columns in their order: the subtotals, then the cumulative solution.
  std::vector<std::int32_t> columns;
  for (std::int32_t k = 2; k <= c.step.nsubto() + 1; ++k) columns.push_back(k);
  columns.push_back(1);
  // The single-solution and multi-step arrays come back from their work
  // files when they live there.
  const auto& mw = qgmemwf::vars();
  if (mw.usesol1wk) mvinc5::qgarsol1(true, c.step.qbcol(), sim.method.view(), st);
  mvinc5::qgarmstsol(true, c.step.qbcol(), false, st);
  if (st.is_error()) return;
  for (const std::int32_t ksubto : columns) {
    sim.echo1 = ksubto == 1 ? echo_at_start : false;
    work(ksubto, ksubto == columns.front(), t, st);
    if (st.is_error()) return;
  }
  if (mw.usesol1wk) mvinc5::qgwdsol1(c.step.qbcol(), sim.method.view(), st);
  mvinc5::qgwdmstsol(c.step.qbcol(), false, st);
  sim.echo1 = echo_at_start;
}

void last_memory_report_and_results(run_context& c, std::string_view where, termination::status_ref st) {
  model_run& r = c.run;
  loop_state& s = c.loops;
  if (!qgmemwf::vars().nzshm) {
    auto& big = lu_memory::qgnzbg();
    const auto& g = qgmnz::vars();
    big.mmnzbig = std::max(big.mmnzbig, g.mmnz);
    big.mmnz1big = std::max(big.mmnz1big, g.mmnz1);
    big.mmnz2big = std::max(big.mmnz2big, g.mmnz2);
  }
  pass_memory::memory_report_for(r, s, pass_memory::lu_sizes_now(), st);
  if (st.is_error()) return;
  kr_output::kr_to_out_1("t", 0, R"( [This is probably the most memory that will be used in this run.]\\n)");
  qgmnz::allmnz2("d", 1, 1, 1, st);
  if (st.is_error()) return;
  kr_output::kr_to_out_1("t", 0, "[Deallocated MMNZ memory before QGCMST call (" + std::string(where) + ").]");
  write_results(c, st);
}

std::string solution_note(const solution_to_come& c) {
  std::vector<std::string> parts;
  if (c.postsim_sets) parts.emplace_back("the sets of the post-sim part");
  if (c.acsv || c.acsd) {
    const std::string names = c.acsv && c.acsd ? "ACSV and ACSD" : c.acsv ? "ACSV" : "ACSD";
    parts.push_back(names + (c.acsv && c.acsd ? ", the accuracy summaries" : ", the accuracy summary"));
  }
  if (c.levels) {
    parts.emplace_back(c.ha ? "LV61, LVOK, PLEV, LEVB and LEVA, the levels results" : "the levels results");
  }
  if (parts.empty()) return {};
  std::string list;
  for (std::size_t k = 0; k < parts.size(); ++k) list += (k == 0 ? "" : "; ") + parts[k];
  std::vector<std::string> words;
  add_words(words, "(Its results are complete; it lacks the headers that the end of a completed run adds, "
                   "since this run stopped before that end: " + list + ".)");
  return folded(words, 76, "      ");
}

void keep_solution_at_error_end(std::int32_t slnun, const solution_to_come& c) {
  fio::keep_at_error_end(slnun, solution_note(c));
}

void keep_simulation_files_at_error_end(bool xac_complete) {
  const auto& lg = qglg1::vars();
  if (xac_complete && lg.slxop && lg.kpslx) fio::keep_at_error_end(qgun1::vars().slxun);
  // The updated data files (slot 2 of each logical file, the extra one
  // among them), closed and kept by the closing of the last subinterval.
  const auto& q = qbqgcom1::vars();
  const std::int32_t rows = std::min(q.numfl + 1, q.mmnfl);
  for (std::int32_t r = 1; r <= rows; ++r) {
    const char state = logical_files::afs(r, 2);
    if (state == 'k' || state == 'd') fio::keep_file_at_error_end(logical_files::afn(r, 2));
  }
}

}  // namespace trov::run_control::pass_results
