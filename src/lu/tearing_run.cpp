// The tearing of the run's left-hand side: the Command file's tear case, the
// run's tables and store handed to the reordering and to the output step.
#include <algorithm>
#include <string>
#include <vector>

#include "base/kr_callinfo.h"
#include "closure/step_data.h"
#include "cmdfile/statement_access.h"
#include "lu/qgmnz.h"
#include "lu/report_labels.h"
#include "lu/tearing.h"
#include "lu/tearing_output.h"
#include "tables/condensed_tables.h"
#include "tables/element_names.h"
#include "tables/krcm.h"
#include "tables/memory_sharing.h"
#include "tables/qbqgcom1.h"
#include "tables/qgbas1.h"
#include "tables/sim_work_arrays.h"
#include "tables/table.h"
#include "tables/tables_hooks.h"

namespace lu_tear {

namespace {

// Gathers what the tearing needs from the global tables and the step's record, runs tear(), and
// hands its result to write_tear_files. The two input structures hold views into the tables rather
// than copies, so the tables must stay in place until both calls are done. The tear_result is the
// only data passed from the first call to the second, and the output step is reached only when
// tear() returns true.
constexpr std::string_view tag = "QGTearCVE";

// Gives a view of the first n items. A table that is not allocated gives an empty view, and n is
// clamped to 0 and the table's size, so a count of 12 over 10 items gives 10.
template <typename T>
std::span<const T> first(const std::optional<std::vector<T>>& v, std::int64_t n) {
  if (!v) return {};
  return std::span<const T>(*v).first(static_cast<std::size_t>(std::clamp<std::int64_t>(n, 0, v->size())));
}
// Takes the whole table without a count, for the argument lists, which are reached through the
// positions in vcstnp and eqstnp.
template <typename T>
std::span<const T> all(const std::optional<std::vector<T>>& v) {
  return v ? std::span<const T>(*v) : std::span<const T>();
}

}  // namespace

void qgtearcve(const step_data::step_columns& step, const krcm::cmf_store& cm, termination::status_ref errmes) {
  kr_callinfo::guard guard(tag);
  bool found = false;
  std::string tearcase(512, ' ');
  std::int32_t ival = 0;
  float rval = 0.0f;
  cmpsc("tear-case =", "c", 3, found, tearcase, ival, rval, cm, errmes);
  if (errmes.is_error()) return;
  if (!found) {
    termination::status_stop(tag, "E-Expect \"tear-case = <TearCase> ;\" in Command file", termination::user_err_id,
                             errmes);
    return;
  }
  const auto& q = qbqgcom1::vars();
  const auto& s = mvinc1::sim();
  const auto& w = mvinc5::vars();
  const auto& g = qgmnz::vars();
  // A negative count becomes 0 here, because the casts to size_t below would turn it into a huge
  // length.
  const auto eqnz = static_cast<std::int64_t>(std::max(g.eqnz, 0));
  static const std::vector<fixed_text::text<12>> no_elements;
  const auto& stel = mvinc3::vars().stel ? *mvinc3::vars().stel : no_elements;

  tear_inputs in;
  in.stnam = first(q.stnam, q.numst);
  in.ssz = first(q.ssz, q.numst);
  in.stadd = first(q.stadd, q.numst);
  in.stel = stel;
  in.vcnam = first(q.vcnam, q.numvc);
  in.vcstat = first(q.vcstat, q.numvc);
  in.vchasios = first(q.vchasios, q.numvc);
  in.vcnind = first(q.vcnind, q.numvc);
  in.vcstnp = first(q.vcstnp, q.numvc);
  in.vcstn = all(table::vars().vcstn);
  in.eqnam = first(q.eqnam, q.numeq);
  in.eqstat = first(q.eqstat, q.numeq);
  in.eqnind = first(q.eqnind, q.numeq);
  in.eqstnp = first(q.eqstnp, q.numeq);
  in.eqstn = all(q.eqstn);
  in.neq = first(q.neq, q.numeq);
  in.cvcncp = first(s.cvcncp, s.numcvc);
  in.totrow = s.totrow;
  in.totcol = s.totcol;
  in.lhsmap = step.lhsmap();
  // The store's arrays may be longer than the number of entries in use, so each view is cut to
  // eqnz, and to the array's own size if that is smaller.
  in.eqrow = std::span<const std::int32_t>(g.eqrow).first(static_cast<std::size_t>(std::min<std::int64_t>(eqnz, g.eqrow.size())));
  in.eqcol = std::span<const std::int32_t>(g.eqcol).first(static_cast<std::size_t>(std::min<std::int64_t>(eqnz, g.eqcol.size())));
  in.eqcoef = std::span<const float>(g.eqcoef).first(static_cast<std::size_t>(std::min<std::int64_t>(eqnz, g.eqcoef.size())));
  const std::int32_t numss = q.numss;
  // The chain, the level and the status text are local to each call, so a look-up leaves errmes as
  // it was. The answer starts as false and stays so unless the hook sets it.
  in.in_set = [numss](std::int32_t small, std::int32_t big) {
    bool answer = false;
    std::int32_t level = 0;
    std::vector<std::int32_t> chain(60, 0);  // DSSDECN local to QGTearCVE
    std::string st(termination::status_width, ' ');
    tables_hooks::call(tables_hooks::hooks().qbsmis, "qbsmis", small, big, true, numss, answer, level,
                       std::span<std::int32_t>(chain), st);
    return answer;
  };
  in.row_label = [](std::int32_t r) {
    std::string st(termination::status_width, ' ');
    return lu_labels::row_label(r, st);
  };
  in.col_label = [](std::int32_t c) {
    std::string st(termination::status_width, ' ');
    return lu_labels::column_label(c, st);
  };

  tear_result t;
  if (!tear(tearcase, in, t, errmes)) return;

  output_inputs out;
  out.slnfil = qgbas1::vars().slnfil.view();
  out.cndwkfil = qgmemwf::vars().cndwkfil;
  out.totrow = s.totrow;
  const std::int64_t rows = std::max<std::int64_t>(step.mmnrow(), 0);
  const std::span<const float> cumcol = step.cumcol_all();
  // The view takes the smallest of the step's row count, TOTROW and the column data at hand. With
  // 90 rows and TOTROW = 100 it has 90 items, and the test below stops the run.
  out.rhs = cumcol.first(
      static_cast<std::size_t>(std::clamp<std::int64_t>(std::min<std::int64_t>(rows, s.totrow), 0, cumcol.size())));
  // write_tear_files takes the first TOTROW items of this view and indexes them without a test of
  // its own, so a short one must not get past here.
  if (static_cast<std::int32_t>(out.rhs.size()) < s.totrow) {
    termination::status_stop(tag, "E-Right-hand side shorter than TOTROW", termination::prog_err_id, errmes);
    return;
  }
  out.vcstat = in.vcstat;
  // The length of this view is the NUMCVC that write_tear_files compares with its count of status
  // letters "c".
  out.cvcnam = first(s.cvcnam, s.numcvc);
  out.numbvc = s.numbvc;
  out.bvcncp = first(s.bvcncp, s.numbvc);
  out.mmlist = w.mmlist;
  out.eqrow = in.eqrow;
  out.eqcol = in.eqcol;
  out.eqcoef = in.eqcoef;
  write_tear_files(t, out, errmes);
}

}  // namespace lu_tear
