// The result files' entries in the hook tables of the lower groups: the
// closure routines reach the model identity and the variable headers; the
// run files reach the model identity, the history text and the set elements
// of an SLC file; the text data routines move regions over subset maps
// (qgtricss); the value routines reach the writers behind READ, WRITE and
// DISPLAY statements; the step's files reach the Equations file's check and
// writer; the LU layer's final check of the left-hand side lists its empty
// rows and columns, its description of the condensed system's equation
// blocks goes to the Equations file and its reports name rows by equation.
// Filled when the program is loaded.
#include <algorithm>
#include <vector>

#include "base/kr_output.h"
#include "closure/closure_hooks.h"
#include "fileio/fio.h"
#include "lu/condensed_info.h"
#include "lu/lu_hooks.h"
#include "results/empty_rows_columns.h"
#include "results/equation_labels.h"
#include "results/equations_file.h"
#include "results/history.h"
#include "results/model_identity.h"
#include "results/set_headers.h"
#include "results/set_writers.h"
#include "results/text_arrays.h"
#include "results/transfers.h"
#include "results/write_tables.h"
#include "results/value_display.h"
#include "results/value_writers.h"
#include "results/variable_headers.h"
#include "results/set_header_writers.h"
#include "runfiles/qgun1.h"
#include "runfiles/runfiles_hooks.h"
#include "simstep/step_file_hooks.h"
#include "statements/statement_blocks.h"
#include "textdata/textdata_hooks.h"
#include "tables/condensed_tables.h"
#include "tables/element_names.h"
#include "tables/qbqgcom1.h"
#include "tables/qgrun1.h"
#include "tables/sim_work_arrays.h"
#include "tables/table.h"
#include "values/values_hooks.h"

namespace {

// The Equations file's matrix checked with the rows and columns named by
// number (the step passes no name tables).
bool eqs_empty_rows_by_number(std::int32_t totrow, std::int32_t totcol, std::int64_t eqnz, std::span<const float> eqcoef,
                    std::span<const std::int32_t> eqrow, std::span<const std::int32_t> eqcol,
                    termination::status_ref errmes) {
  const empty_rows_columns::name_tables none{};
  return empty_rows_columns::eqrcz2(totrow, totcol, "eqs", eqnz, eqcoef, eqrow, eqcol, none, totrow + 2, totcol + 2,
                                    errmes)
      .rowne;
}

void wreq4_of_step(std::int32_t eqsuni, std::string_view writetype, const step_file_hooks::table::eqs_contents& c,
                   termination::status_ref errmes) {
  equations_file::wreq4(eqsuni, writetype, c.model, c.versio, c.modeli, c.nvar, c.var, c.ncp,
                        {c.tnumro, c.totnz, c.a, c.irn, c.tnumco, c.colptr}, errmes);
}

// The condensed system's matrix read back from the Equations file, with
// room for as many variables as the condensed tables hold.
step_file_hooks::table::eqs_matrix rdeq4_of_step(std::int32_t eqsun, std::int32_t mmtote, std::span<float> a,
                                                 std::span<std::int32_t> irn, std::span<std::int32_t> colptr,
                                                 termination::status_ref errmes) {
  const auto& sim = mvinc1::sim();
  const std::size_t room = sim.cvcnam ? std::max<std::size_t>(sim.cvcnam->size(), 1) : 1;
  std::vector<fixed_text::text<15>> var(room);
  std::vector<std::int32_t> ncomp(room, 0);
  equations_file::read_room r{var, ncomp, mmtote, a, irn, colptr, 1, 1};
  const termination::reading_run_file reading("an Equations file", eqsun);
  const auto m = equations_file::rdeq4(eqsun, r, errmes);
  return {m.nvar, m.nequat, m.totnz, m.totnum};
}

// The model-description headers of the Equations file: the sets, their
// elements and subset maps, the condensed variables and the condensed
// equation blocks. The sets of the post-sim part are left out and every set
// number on the file counts the sets written.
void equations_headers_of_step(std::int32_t eqsun, std::string_view wt, termination::status_ref errmes) {
  using table_store::whole;
  const auto& q = qbqgcom1::vars();
  const auto& e = mvinc3::vars();
  const auto& m6 = mvinc6::vars();
  const std::int32_t dimpost = static_cast<std::int32_t>(whole(q.stpostsim).size());
  wrsts(eqsun, wt, q.mmnst, q.numst, whole(q.stnam), whole(q.ssz), whole(q.stlb), true, true, dimpost,
        whole(q.stpostsim), errmes);
  if (errmes.is_error()) return;
  const std::span<const fixed_text::text<12>> stel =
      e.stel ? std::span<const fixed_text::text<12>>(*e.stel) : std::span<const fixed_text::text<12>>();
  wrstel(eqsun, wt, q.mmnst, q.numst, whole(q.ssz), whole(q.stelst), e.mmel, stel, true, true, dimpost,
         whole(q.stpostsim), true, whole(q.stadd), whole(q.stszub), errmes);
  if (errmes.is_error()) return;
  const auto vcstn = whole(table::vars().vcstn);
  qgwcva('c', eqsun, wt, q.numvc, whole(q.vcstat), whole(q.vcnind), static_cast<std::int32_t>(vcstn.size()), vcstn,
         whole(q.vclb), whole(q.vcvpqtype), true, q.mmnst, q.numst, whole(q.stpostsim), errmes);
  if (errmes.is_error()) return;
  // The equation blocks of the condensed system.
  std::vector<fixed_text::text<80>> blank_labels;
  std::span<const fixed_text::text<80>> eqlb = whole(q.eqlb);
  if (!q.eqlb) {
    blank_labels.resize(static_cast<std::size_t>(std::max(q.numeq, 0)));
    eqlb = blank_labels;
  }
  lu_ceq::qgwcei(eqsun, q.numeq, whole(q.eqstat), whole(q.eqnam), whole(q.neq), whole(q.eqnind), whole(q.eqstn), eqlb,
                 true, q.mmnst, q.numst, whole(q.stpostsim), errmes);
  if (errmes.is_error()) return;
  wrssmpi8(eqsun, wt, q.mmnss, q.numss, whole(q.ssltsn), whole(q.ssbgsn), whole(q.ssios), whole(q.ssmpst), q.mmnst,
           q.numst, whole(q.sttp), whole(q.ssz), m6.dssmp, m6.nssmp, whole(m6.ssmp), true, true, dimpost,
           whole(q.stpostsim), static_cast<std::int32_t>(whole(q.sspostsim).size()), whole(q.sspostsim), errmes);
}

void equations_variable_types_of_step(std::int32_t eqsun, std::string_view wt, termination::status_ref errmes) {
  const auto& sim = mvinc1::sim();
  wrvctp(eqsun, wt, 'c', sim.numcvc, table_store::whole(sim.cvctp), errmes);
}

// Rows named by number ("number 17"); columns likewise, as the step passes
// no variable tables.
std::string row_text_by_number(std::int32_t row, termination::status_ref errmes) {
  return empty_rows_columns::kreqn0(row, empty_rows_columns::name_tables{}, errmes);
}
std::string column_text_by_number(std::int32_t col, termination::status_ref) {
  return "column number " + std::to_string(col);
}

// The run's set, element and equation-block tables (the blocks of the
// condensed system own the rows), as the names of rows and columns take
// them; each kind is available only once its tables are there.
empty_rows_columns::name_tables run_name_tables() {
  using table_store::whole;
  const auto& q = qbqgcom1::vars();
  const auto& m3 = mvinc3::vars();
  empty_rows_columns::name_tables t;
  t.stav = q.numst > 0 && q.ssz && q.stelst && q.stadd;
  t.stelav = m3.stel.has_value();
  t.mmnst = q.mmnst;
  t.numst = q.numst;
  t.ssz = whole(q.ssz);
  t.stelst = whole(q.stelst);
  t.elad = whole(q.stadd);
  t.mmel = m3.mmel;
  if (m3.stel) t.stel = *m3.stel;
  t.eqav = q.numeq > 0 && q.eqnam && q.eqnind && q.eqstat && q.eqstn;
  t.numeq = q.numeq;
  t.eqnam = whole(q.eqnam);
  t.eqnind = whole(q.eqnind);
  t.eqstat = whole(q.eqstat);
  t.useqst = true;
  t.deqstn = q.deqstn;
  t.eqstn = whole(q.eqstn);
  return t;
}

// A left-hand side with a row or a column without entries that was read
// from the Equations file of an earlier run (the first pass of a run that
// uses one): the file is named, as other damaged run files are, before the
// status. The rows and columns concerned are listed above; the file is at
// fault unless this run's closure, which picks the file's columns that are
// endogenous, leaves them empty.
void name_equations_file() {
  const auto& r = qgrun1::vars();
  if (!r.usoebc || r.ksint != 1 || r.kstepa != 1) return;
  std::string name;
  if (!fio::name_into(qgun1::vars().eqsun, name)) return;
  kr_output::kr_to_out("t", 0, "\\\\n %% The file \"", kr_output::literal_text(name),
                       "\" gave this left-hand side: it is the Equations file\\\\n"
                       "    of an earlier run, taken with this run's closure. If that run had this\\\\n"
                       "    closure, the file is damaged; if not, this closure leaves the rows or\\\\n"
                       "    columns above without entries.");
}

// eqrcz2 over the left-hand side of a step: its rows named by equation and
// its columns by variable (the condensed variables, with their argument sets
// when the caller's variables are those), from the run's tables.
lu_hooks::empty_findings lhs_eqrcz2(const lu_hooks::lhs_triplets& m, const lu_hooks::lhs_names& names,
                                    termination::status_ref errmes) {
  empty_rows_columns::name_tables t = run_name_tables();
  t.nvar = static_cast<std::int32_t>(names.vnam.size());
  t.vnam = names.vnam;
  t.ncomp = names.vectle;
  t.endcmp = names.orendc;
  t.endlst = names.orendl;
  const auto& sim = mvinc1::sim();
  t.vcarav = sim.cvcnin && sim.cvcstn && sim.numcvc == t.nvar;
  if (t.vcarav) {
    t.vcnind = table_store::whole(sim.cvcnin).first(static_cast<std::size_t>(t.nvar));
    t.dvcstn = sim.dcvcsn;
    t.vcstn = table_store::whole(sim.cvcstn);
  }
  const auto f =
      empty_rows_columns::eqrcz2(m.totrow, m.totcol, "lhs", m.nz, m.a, m.irn, m.icn, t, m.dmrwpt, m.dmclpt, errmes);
  if (f.rowne || f.colne) name_equations_file();
  return {.rowne = f.rowne, .rowaez = f.rowaez, .colne = f.colne, .colaez = f.colaez};
}

// The label of a row of the step's left-hand side from the run's set,
// element and equation tables, by number while they are not there.
std::string lhs_row_label(std::int32_t row, termination::status_ref errmes) {
  const auto t = run_name_tables();
  std::string text(128, ' ');
  std::int32_t lchar = 0;
  kreqn0(row, t.stav, t.mmnst, t.numst, t.ssz, t.stelst, t.elad, t.stelav, t.mmel, t.stel, t.eqav,
         qbqgcom1::vars().mmneq, t.numeq, t.eqnam, t.eqnind, t.eqstat, t.useqst, t.deqstn, t.eqstn, text, lchar,
         errmes);
  return text.substr(0, static_cast<std::size_t>(std::clamp<std::int32_t>(lchar, 0, 128)));
}

const bool g_hooks = [] {
  auto& cl = closure_hooks::hooks();
  cl.wmodel = &wmodel;
  cl.rmodel = &rmodel;
  cl.tmodel = &tmodel;
  cl.wrvars = &wrvars;
  cl.rdvars = &rdvars;
  cl.qgwcvva = &value_writers::qgwcvva;
  auto& r = runfiles_hooks::hooks();
  r.rmodel = &rmodel;
  r.qgwhs = &qgwhs;
  r.rdste2 = &rdste2;
  textdata_hooks::hooks().qgtricss = &value_display::qgtricss;
  auto& v = values_hooks::hooks();
  v.qgwcvva = &value_writers::qgwcvva;
  v.qgwcuvv = &value_writers::qgwcuvv;
  v.qgwse = &set_writers::qgwse;
  v.qgwase = &set_writers::qgwase;
  v.qgwmap = &set_writers::qgwmap;
  v.qgwctxa = &text_arrays::qgwctxa;
  v.qgwrtbl = &write_tables::qgwrtbl;
  v.gams_write = &text_arrays::gams_write;
  v.qgtrhd = &transfers::qgtrhd;
  statement_blocks::hooks().qgtrhd = &transfers::qgtrhd;
  auto& sf = step_file_hooks::hooks();
  sf.eqs_empty_rows = &eqs_empty_rows_by_number;
  sf.wreq4 = &wreq4_of_step;
  sf.rdeq4 = &rdeq4_of_step;
  sf.equations_headers = &equations_headers_of_step;
  sf.equations_variable_types = &equations_variable_types_of_step;
  sf.row_text = &row_text_by_number;
  sf.column_text = &column_text_by_number;
  lu_hooks::hooks().eqrcz2 = &lhs_eqrcz2;
  lu_hooks::hooks().wreqi = &equations_file::wreqi;
  lu_hooks::hooks().row_label = &lhs_row_label;
  return true;
}();

}  // namespace
