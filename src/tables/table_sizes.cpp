// The first allocation of the model tables: their maxima from the counts of the
// model and of the extra statements, then every table group in order.

#include "tables/table_sizes.h"

#include <algorithm>

#include "base/qgdebg.h"
#include "tables/complementarity_table.h"
#include "tables/condensed_tables.h"
#include "tables/qbqgcom1.h"
#include "tables/qgbas1.h"
#include "tables/sim_work_arrays.h"

namespace table_sizes {

namespace {

constexpr std::string_view tag = "QGPROG";

bool set_max(std::int64_t value, std::string_view what, std::int32_t& out, termination::status_ref errmes) {
  if (!table_store::fits_int32(tag, value, what, errmes)) return false;
  out = static_cast<std::int32_t>(std::max<std::int64_t>(1, value));
  return true;
}

}  // namespace

bool compute(const model_counts& c, bool debug165, table_maxima& out, termination::status_ref errmes) {
  const std::int64_t m = debug165 ? 0 : 1;
  const std::int64_t dw = std::int64_t{c.nexds} + c.nexwr;
  const std::int64_t sets = std::int64_t{c.numst} + c.nexst + 50 * m + 7 * dw;
  return set_max(std::int64_t{c.numig} + c.nexig + 3050 * m + 14 * dw, "Number of statements", out.statements,
                 errmes) &&
         set_max(c.numfm, "Number of formulas", out.formulas, errmes) &&
         set_max(std::int64_t{c.tcsrig} + 2 * (std::int64_t{c.nexst} + 50 * m + 7 * dw) + c.nexwr + c.nexds,
                 "Statement coefficient lists", out.csrig, errmes) &&
         set_max(sets, "Number of sets", out.sets, errmes) &&
         set_max(std::int64_t{c.numss} + c.nexss + 3000 * m + 7 * dw, "Number of subsets", out.subsets, errmes) &&
         set_max(c.numcs, "Number of coefficients", out.coefficients, errmes) &&
         set_max(c.ncsstn, "Coefficient argument lists", out.csstn, errmes) &&
         set_max(std::int64_t{c.numwr} + c.nexwr, "Number of writes", out.writes, errmes) &&
         set_max(std::int64_t{c.numtr} + c.nextr, "Number of transfers", out.transfers, errmes) &&
         set_max(c.numrd, "Number of reads", out.reads, errmes) &&
         set_max(std::int64_t{c.numds} + c.nexds, "Number of displays", out.displays, errmes) &&
         set_max(std::int64_t{c.numfl} + c.nexfl + 3, "Number of files", out.files, errmes) &&
         set_max(c.does_equations ? c.numvc : 1, "Number of variables", out.variables, errmes) &&
         set_max(c.does_equations ? c.numeq : 1, "Number of equations", out.equations, errmes) &&
         set_max(c.does_equations ? c.neqstn : 1, "Equation argument lists", out.eqstn, errmes) &&
         set_max(c.mxmvstr, "Number of work strings", out.strings, errmes);
}

bool compute(const model_counts& c, table_maxima& out, termination::status_ref errmes) {
  return compute(c, qgdebg::is_on(qgdebg::table_size_details), out, errmes);
}

void allocate_string_tables(std::int32_t mxmvstr, termination::status_ref errmes) {
  qbqgcom1::allmvchconst(errmes);
  qbqgcom1::allmvstr(std::max(1, mxmvstr), errmes);
}

bool allocate_model_tables(const model_counts& c, termination::status_ref errmes) {
  table_maxima m;
  if (!compute(c, m, errmes)) return false;
  const auto at_least_1 = [](std::int32_t k) { return std::max(1, k); };
  const bool eq = c.does_equations;
  auto& t = qbqgcom1::vars();
  mvinc1::allcmv(at_least_1(c.tcsmvc), errmes);
  qbqgcom1::allig(m.statements, errmes);
  qbqgcom1::allfm(m.formulas, errmes);
  std::int32_t nin = at_least_1(c.numin);
  mvinc5::allin(nin, errmes);
  qbqgcom1::allrig(m.csrig, errmes);
  qbqgcom1::allst("p", m.sets, errmes);
  qgbas1::qgantermssetexp(t.mmnst, errmes);
  qgbas1::qganumsetsingleton(t.mmnst, errmes);
  qbqgcom1::allss("p", m.subsets, errmes);
  qbqgcom1::allcs(m.coefficients, errmes);
  if (qgbas1::vars().isqgprog) table_store::allocate_one<std::int32_t>(tag, t.cspos, t.mmncs, errmes);
  mvinc1::allcss(m.csstn, errmes);
  qbqgcom1::qgalwr(m.writes, errmes);
  qbqgcom1::alltr(m.transfers, errmes);
  qbqgcom1::qgalrd(m.reads, errmes);
  qbqgcom1::qgalds(m.displays, errmes);
  qbqgcom1::allfl(m.files, errmes);
  qbqgcom1::allvc(m.variables, errmes);
  mvinc1::allvcs(eq ? at_least_1(c.nvcstn) : 1, errmes);
  qbqgcom1::alleq(m.equations, errmes);
  qbqgcom1::alleqs(m.eqstn, errmes);
  mvinc1::alloccinfo(eq ? at_least_1(c.topeqoccinfo) : 1, eq ? at_least_1(c.topvcoccinfo) : 1, errmes);
  mvinc1::allcvc(eq ? at_least_1(c.numcvc) : 1, errmes);
  mvinc1::allbvc(eq ? at_least_1(c.numbvc) : 1, errmes);
  mvinc1::allcvs(c.does_simulation ? at_least_1(c.xcvcsn) : 1, errmes);
  mvinc1::allbvs(c.does_simulation ? at_least_1(c.xbvcsn) : 1, errmes);
  mvcomp::qgalcp("p", at_least_1(c.numcp), errmes);
  return true;
}

}  // namespace table_sizes
