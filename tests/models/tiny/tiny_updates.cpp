// The tiny test model's backsolve and update blocks.
#include "models/tiny/tiny_updates.h"

#include <algorithm>
#include <string>

#include "base/kr_callinfo.h"
#include "base/kr_output.h"
#include "diagnostics/aritherror.h"
#include "model/tiny_model.h"
#include "startup/arith_checks.h"
#include "tables/condensed_tables.h"
#include "tables/psimmod1.h"
#include "tables/qbqgcom1.h"
#include "tables/table_store.h"
#include "values/range_checks.h"
#include "values/update_completion.h"

namespace tiny_model {

namespace {
constexpr std::int32_t s_com = 1, s_reg = 2;
constexpr std::int32_t cs_vout = 1;
constexpr std::int32_t vc_p = 1, vc_x = 2;
constexpr std::int32_t ud_vout = 1;  // the update's number in model order

std::int32_t size(std::int32_t set) { return std::max(0, table_store::at(qbqgcom1::vars().ssz, set)); }
}  // namespace

void m00003(std::int32_t, termination::status_ref) {}

void s00003(const update_block_args& a, std::span<const float> vout, std::span<const float> p,
            std::span<const float> x, std::span<float> u, termination::status_ref errmes) {
  const std::string label = [] {
    std::string l = "update VOUT";
    l.resize(32, ' ');
    return l;
  }();
  kr_callinfo::callinfo_push(label);
  const std::string_view where = "at line 26 in the QVT file";
  kraprw(" before calculating update of coefficient \"VOUT\"", where, errmes);
  auto& ae = aritherror::vars();
  ae.currentaction = "update of coefficient \"VOUT\"";
  ae.currentaction2 = where;
  ae.currentigno = 0;  // the description lists no statement for the update
  ae.currentigtp = "ud";
  ae.currentactno1 = ud_vout;
  ae.currentactno2 = 0;
  const std::int32_t ncom = size(s_com), nreg = size(s_reg);
  std::size_t pos = 0;
  for (std::int32_t r = 1; r <= nreg; ++r) {
    for (std::int32_t c = 1; c <= ncom; ++c, ++pos) {
      u[pos] = (p[static_cast<std::size_t>(c - 1)] / 100.0f + x[pos] / 100.0f) * vout[pos];
    }
  }
  kraprw2(true, a.axtun, false, 0, " while calculating update of coefficient \"VOUT\"", where, errmes);
  const auto& q = qbqgcom1::vars();
  update_completion::qguda2(a.dwkun, table_store::at(q.dwkpos, cs_vout), a.kstep, a.nstep, a.method,
                            table_store::at(q.cssize, cs_vout), vout, u, true, 'p', errmes);
  kraprw2(true, a.axtun, true, cs_vout, " while completing update of coefficient \"VOUT\"", " ", errmes);
  kr_callinfo::callinfo_pop(label);
}

void m00004(const update_block_args& a, bool& rtsiok, bool& contsi, termination::status_ref errmes) {
  if (mvinc1::sim().echo1) kr_output::kr_to_out("t", 0, "Update of \"VOUT\"");
  auto& st = storage();
  // The update array has the coefficient's shape (made on first use).
  auto& u = st.updates[cs_vout];
  u.resize(st.coefficients[cs_vout].size(), 0.0f);
  s00003(a, st.coefficients[cs_vout], st.variables[vc_p], st.variables[vc_x], u, errmes);
  range_checks::qgpcuv(cs_vout, 'u', a.kstepa, a.kmstsl, a.ksinta, a.autacc, psimmod1::vars().postsimpass3, a.silen,
                       a.minsil, a.minsfl, a.udrtst, a.inrtst, rtsiok, contsi, errmes);
}

}  // namespace tiny_model
