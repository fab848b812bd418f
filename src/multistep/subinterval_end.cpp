// The end of a subinterval without extrapolation.
#include "multistep/subinterval_end.h"

#include "base/install_constants.h"
#include "base/kr_callinfo.h"
#include "multistep/work_records.h"

namespace subinterval_end {

void qgpext(const pext_args& a, termination::status_ref errmes) {
  constexpr std::string_view tag = "QGPEXT";
  kr_callinfo::guard guard(tag);
  std::int32_t mmr = 0;
  krbnf1("mmrlr", mmr, errmes);
  if (errmes.begins_e()) return;
  if (a.isextp || a.cpsubtotapproxspecial) {
    termination::status_stop(tag, "E-Extrapolation of several calculations is not available",
                              termination::prog_err_id, errmes);
    return;
  }
  if (a.nmstsl == 1 && a.kmstsl == 2) {
    for (std::int32_t c = 1; c <= a.tbcol; ++c) a.endsol[static_cast<std::size_t>(c - 1)] = a.mstsol(c, a.ksubto, 1);
  }
  if (a.ensop) {
    if (!work_records::write_header(tag, a.ensun, {a.ksubto - 1}, errmes)) return;
    work_records::write_vector(a.ensun, a.mbncol, a.endsol, a.tbcol, mmr, errmes);
  }
}

}  // namespace subinterval_end
