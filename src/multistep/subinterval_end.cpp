// The end of a subinterval: extrapolation, compounding and the ENS work file.
#include "multistep/subinterval_end.h"

#include <algorithm>
#include <vector>

#include "base/kr_callinfo.h"
#include "fileio/fio.h"
#include "multistep/extrapolation.h"
#include "multistep/pass_combination.h"
#include "multistep/work_records.h"
#include "tables/condensed_tables.h"
#include "tables/memory_sharing.h"
#include "textnum/install_constants.h"

namespace subinterval_end {

namespace {

// Closes a subinterval for one solution slot: qgpext forms the slot's result, compounds it with
// the result of the earlier subintervals and leaves the outcome in endsol. The earlier result
// comes either from the PNS record, through read_pns, or from endsol as the caller left it, so
// endsol is both input and output. The accuracy report runs after the compounding, and the ENS
// record is written last, from endsol. A stop in one step ends the routine before the later ones.
constexpr std::string_view tag = "QGPEXT";

// The slot's PNS record into endsol: its subtotal number and the subinterval
// it closes must be this slot's and the one before this. False after a stop.
bool read_pns(const pext_args& a, termination::status_ref errmes) {
  std::vector<std::int32_t> head;
  // The header holds two integers: for ksubto 3 and ksint 5 they must be 2 and 4, and another pair
  // means that the unit stands at the wrong record.
  if (!work_records::read_header(tag, a.pnsun, 2, head, errmes)) return false;
  if (head[0] != a.ksubto - 1) {
    termination::status_stop(tag, "E-Unexepcted SubtNoRead (PNSUN)", termination::prog_err_id, errmes);
    return false;
  }
  if (a.ksint != head[1] + 1) {
    termination::status_stop(tag, "E-Unexpected SubIntRead (PNSUN)", termination::prog_err_id, errmes);
    return false;
  }
  std::int32_t n = 0;
  work_records::read_vector(a.pnsun, a.mbncol, a.endsol, n, errmes);
  if (errmes.is_error()) return false;
  // The count is known only once the vector has been read, so on this stop endsol has already been
  // overwritten.
  if (n != a.tbcol) {
    termination::status_stop(tag, "E-N1/TBCOL problem", termination::prog_err_id, errmes);
    return false;
  }
  return true;
}

// The slot's accuracy report over the XAC-retained components. False after
// a stop.
bool report(const pext_args& a, std::span<const float> extsol, termination::status_ref errmes) {
  if (!qgmemwf::vars().iscndwkfil) {
    termination::status_stop(tag, "E-Expect ISCNDWKFIL to be true", termination::prog_err_id, errmes);
    return false;
  }
  cnd_work::component_list retained;
  if (a.nmstsl >= 2) {
    if (!cnd_work::vars().slxoncndwk) {
      termination::status_stop(tag, "E-Expect SLXONCNDWK to be true", termination::prog_err_id, errmes);
      return false;
    }
    // With tsxlst 0 the limit passed is still 1, while the check below holds the list to exactly
    // tsxlst entries.
    const std::int32_t mmlist = std::max(a.report.tsxlst, 1);
    if (!cnd_work::read_list(tag, "SLXR", "DSLXLST", a.tables->numbvc, a.tables->bvcncp, mmlist, retained, errmes))
      return false;
    if (retained.total != a.report.tsxlst) {
      termination::status_stop(tag, "E-FoudnTSXLSTValue problem", termination::prog_err_id, errmes);
      return false;
    }
  }
  // The arguments are const, so a copy is completed here. It points at retained, which ends with
  // this function, and so serves this one call.
  accuracy_xac::exsl_args r = a.report;
  r.nmstsl = a.nmstsl;
  r.mstsl = a.mstsl;
  r.mstsol = a.mstsol;
  r.extsol = extsol;
  r.retained = &retained;
  r.method = mvinc1::sim().method.view();
  r.ksint = a.ksint;
  r.nsubto = a.nsubto;
  r.ksubto = a.ksubto;
  accuracy_xac::qgexsl(r, *a.tables, errmes);
  if (errmes.is_error()) return false;
  if (a.kpslx) *a.kpslx = a.report.slxop;
  return true;
}

}  // namespace

void qgpext(const pext_args& a, termination::status_ref errmes) {
  kr_callinfo::guard guard(tag);
  std::int32_t mmr = 0;
  krbnf1("mmrlr", mmr, errmes);
  if (errmes.is_error()) return;
  const auto tbcol = static_cast<std::size_t>(a.tbcol);
  if (a.isextp || a.cpsubtotapproxspecial) {
    // Slot 1 is left out: even in the approximate run it goes through the extrapolation branch.
    const bool special_subtotal = a.cpsubtotapproxspecial && a.ksubto != 1;
    std::vector<float> extsol(tbcol);
    if (special_subtotal) {
      for (std::int32_t c = 1; c <= a.tbcol; ++c) extsol[static_cast<std::size_t>(c - 1)] = a.mstsol(c, a.ksubto, 1);
    } else {
      extrapolation::rext_args r;
      r.nmstsl = a.nmstsl;
      r.mstsl = a.mstsl;
      r.tbcol = a.tbcol;
      r.mstsol = a.mstsol;
      r.extsol = extsol;
      r.nsubto = a.nsubto;
      r.ksubto = a.ksubto;
      extrapolation::qgrext(r, *a.tables, errmes);
      if (errmes.is_error()) return;
    }
    if (a.pnsop) {
      if (!read_pns(a, errmes)) return;
    } else {
      // In this case the earlier result is already in endsol, which the compounding is about to
      // replace, so it is kept in pndsol first.
      for (std::size_t c = 0; c < tbcol; ++c) a.pndsol[c] = a.endsol[c];
    }
    // A null scpvoc counts as false, and the value that qgcbs2 leaves is then dropped.
    bool scpvoc = a.scpvoc ? *a.scpvoc : false;
    pass_combination::qgcbs2(a.mbncol, a.tbcol, a.endsol, extsol, *a.tables, a.ksint, scpvoc, a.pndsol, errmes);
    if (a.scpvoc) *a.scpvoc = scpvoc;
    if (errmes.is_error()) return;
    if (special_subtotal) {
      // The compounded subtotal goes back over calculation 1 of this slot, the place that extsol
      // was taken from.
      for (std::int32_t c = 1; c <= a.tbcol; ++c) a.mstsol_store(c, a.ksubto, 1) = a.endsol[static_cast<std::size_t>(c - 1)];
      if (!a.ensop) {
        termination::status_stop(tag, "E-Expect ENSOP true", termination::prog_err_id, errmes);
        return;
      }
      // Slot 2 is the lowest that can reach this branch, so its record starts the unit and those
      // of slots 3, 4 and on can follow it.
      if (a.ksubto == 2) fio::rewind(a.ensun);
    } else {
      if (!report(a, extsol, errmes)) return;
    }
  } else if (a.nmstsl == 1 && a.kmstsl == 2) {
    // A single finished calculation needs no extrapolation. For other values of nmstsl or kmstsl
    // endsol goes on to ENS unchanged.
    for (std::int32_t c = 1; c <= a.tbcol; ++c) a.endsol[static_cast<std::size_t>(c - 1)] = a.mstsol(c, a.ksubto, 1);
  }
  if (a.ensop) {
    // The header goes before the vector, the order in which read_pns takes its own record; slot 3
    // is written as 2.
    if (!work_records::write_header(tag, a.ensun, {a.ksubto - 1}, errmes)) return;
    work_records::write_vector(a.ensun, a.mbncol, a.endsol, a.tbcol, mmr, errmes);
  }
}

}  // namespace subinterval_end
