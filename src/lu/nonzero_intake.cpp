// The nonzero intake of a step (qganz2), the count limit (qgnztl) and the
// check that the counted nonzeros fit the store (qbinz).
#include "lu/nonzero_intake.h"

#include <array>
#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "base/array_view.h"
#include "base/install_constants.h"
#include "base/kr_callinfo.h"
#include "base/kr_output.h"
#include "base/numconv.h"
#include "fileio/fio.h"
#include "runfiles/run_counts.h"
#include "startup/krmanref.h"
#include "tables/condensed_tables.h"
#include "tables/sim_work_arrays.h"

namespace lu_intake {

namespace {
constexpr std::string_view tag_qganz2 = "QGANZ2";
constexpr std::string_view tag_qgnztl = "QGNZTL";
constexpr std::string_view tag_qbinz = "QBINZ";
constexpr std::int64_t int4_limit = 2147483647;

using arrays::at;
using kr_output::out;

char status_of(std::int32_t col, std::int32_t calc) {
  return mvinc5::shenv_view()(col, calc);
}

void write_or_stop(placement& p, std::int32_t unit, float v, std::int32_t row, std::int32_t col,
                   termination::status_ref errmes) {
  int ios = 0;
  write_entry(unit, v, row, col, ios);
  if (ios == 0) return;
  kr_output::kr_to_out("t", 0, "At write error, TOTNZ=", std::to_string(p.totnz_at_entry),
                       " (may not be quite up-to-date)");
  termination::error_stop(p.tag, errmes.view(), termination::write_err_id, ios, unit);
  termination::error_stop(p.tag, errmes.view(), termination::user_err_id);
}

// Raises the count by one and stores the entry, or sends it to the
// equations work file, or counts it only.
void count_and_store(placement& p, float v, std::int32_t rowpos, std::int32_t col, std::string_view desc,
                     termination::status_ref errmes) {
  if (p.n + 1 > int4_limit) {
    qgnztl(desc, errmes);
    return;
  }
  ++p.n;
  if (p.n <= p.mmnz) {
    p.eqcoef[at(p.n)] = v;
    p.eqrow[at(p.n)] = rowpos;
    p.eqcol[at(p.n)] = col;
  } else {
    const auto& rc = run_counts::vars();
    if (rc.use2un) write_or_stop(p, rc.e2kun, v, rowpos, col, errmes);
  }
}
}  // namespace

void write_entry(std::int32_t unit, float value, std::int32_t row, std::int32_t col, int& ios) {
  std::array<std::byte, 12> rec{};
  std::memcpy(rec.data(), &value, 4);
  std::memcpy(rec.data() + 4, &row, 4);
  std::memcpy(rec.data() + 8, &col, 4);
  ios = fio::write_record(unit, rec);
}

void read_entry(std::int32_t unit, float& value, std::int32_t& row, std::int32_t& col, int& ios) {
  std::vector<std::byte> rec;
  ios = fio::read_record(unit, rec);
  if (ios == 0 && rec.size() < 12) ios = fio::err_record_length;
  if (ios != 0) return;
  std::memcpy(&value, rec.data(), 4);
  std::memcpy(&row, rec.data() + 4, 4);
  std::memcpy(&col, rec.data() + 8, 4);
}

void place_plain(placement& p, float v, std::int32_t rowpos, std::int32_t col, termination::status_ref errmes) {
  count_and_store(p, v, rowpos, col, "eq", errmes);
  if (p.strhs && v != 0.0f && status_of(col, 1) == 's') {
    write_or_stop(p, p.ewkun, v, rowpos, col, errmes);
    ++p.recs;
  }
}

void place_rhs_mode(placement& p, float v, std::int32_t rowpos, std::int32_t col, bool rhs_zero_ok,
                    bool ewk_needs_shock, termination::status_ref errmes) {
  auto& mv = mvinc5::vars();
  const char st = status_of(col, 1);
  if (st == 'n') {
    count_and_store(p, v, rowpos, (*mv.lhsmap)[at(col)], "lhs", errmes);
    return;
  }
  if (st != 's') return;
  if (v == 0.0f && !rhs_zero_ok) return;
  ++p.rhs;
  const float xs = (*mv.xshock)[at(col)];
  const float t = xs * v;
  auto cum = mvinc5::cumcol_view();
  cum(rowpos, 1) += t;
  const bool has_mst = p.second || p.third;
  if (p.second) mvinc5::mstsol_view()(rowpos, 1, 2) += (*mv.xshoc2)[at(col)] * v;
  if (p.third) mvinc5::mstsol_view()(rowpos, 1, 3) += (*mv.xshoc3)[at(col)] * v;
  for (std::int32_t j = 1; j <= mv.nsubto; ++j) {
    if (status_of(col, 1 + j) != 's') continue;
    cum(rowpos, 1 + j) += t;
    if (has_mst && p.second) mvinc5::mstsol_view()(rowpos, 1 + j, 2) += (*mv.xshoc2)[at(col)] * v;
    if (has_mst && p.third) mvinc5::mstsol_view()(rowpos, 1 + j, 3) += (*mv.xshoc3)[at(col)] * v;
  }
  if (p.strhs && v != 0.0f && (!ewk_needs_shock || xs != 0.0f)) {
    write_or_stop(p, p.ewkun, v, rowpos, col, errmes);
    ++p.recs;
  }
}

void qganz2(const batch& b, const destination& d, std::int32_t kstep, std::int32_t ewkun, bool strhs,
            bool calcnewterrsubmatrix, termination::status_ref errmes) {
  const std::int32_t rowpos = b.nrowbf + b.row;
  auto& mv = mvinc5::vars();
  if (calcnewterrsubmatrix && b.nz == 1) (*mv.newterr)[at(rowpos)] = b.ent[0];
  const auto& m1 = mvinc1::sim();
  placement p{d.eqcoef, d.eqrow, d.eqcol, d.mmnz, ewkun, strhs, false, false, d.totnz, 0, 0, d.totnz, tag_qganz2};
  if (m1.fmrhsc) {
    p.second = mv.nmstsl > 1 && kstep == 1;
    p.third = mv.nmstsl > 2 && kstep == 1;
  }
  for (std::int32_t i = 1; i <= b.nz; ++i) {
    const float v = b.ent[at(i)];
    if (v == 0.0f && !m1.kzc) continue;
    const std::int32_t col = b.ncolbf + b.icn[at(i)];
    if (m1.fmrhsc) place_rhs_mode(p, v, rowpos, col, false, false, errmes);
    else place_plain(p, v, rowpos, col, errmes);
  }
  d.smnz += static_cast<std::int32_t>(p.n - d.totnz);
  d.totnz = static_cast<std::int32_t>(p.n);
  if (m1.fmrhsc) d.rhsnz += p.rhs;
  d.strhnz += p.recs;
  b.nz = 0;
}

void qgnztl(std::string_view descstring, termination::status_ref errmes) {
  kr_callinfo::guard g(tag_qgnztl);
  std::string maxtext(20, ' ');
  std::int32_t len = 0, maxint = 0;
  bool isint = false;
  krbnfc("max int", maxtext, len, errmes);
  const std::string text = maxtext.substr(0, static_cast<std::size_t>(std::max(len, 0)));
  krctip(text, isint, maxint, errmes);
  if (!isint) {
    termination::status_stop(tag_qgnztl, "E-Expect integer from max int call", termination::prog_err_id, errmes);
    return;
  }
  std::string place;
  if (descstring == "eq") place = "in the Equations Matrix";
  else if (descstring == "lhs") place = "on the LHS";
  else {
    termination::status_stop(tag_qgnztl, "E-Unexpected DescString: " + std::string(descstring),
                             termination::prog_err_id, errmes);
    return;
  }
  kr_output::kr_to_out("t", 0, "\\\\n %% It seems that there are more than " + text + " nonzeros " + place +
                                   ".\\\\n   At present KORAMEL does not allow this.");
  krmanref::manreftt("krd9.4.1.1", "See section 4.1.1 of KRD-9.", errmes);
  termination::status_stop(tag_qgnztl, "E-MMNZ too large", termination::user_err_id, errmes);
}

void qbinz(std::string_view type, std::string_view psect, std::int32_t mmnz, std::string_view dname,
           std::int64_t actnz, termination::status_ref errmes) {
  kr_callinfo::guard g(tag_qbinz);
  if (type != "eq") {
    termination::status_stop(tag_qbinz, "E-Unexpected type", termination::prog_err_id, errmes);
    return;
  }
  if (actnz <= mmnz) return;
  const std::string sect(fixed_text::trim_right(psect));
  out(" ** There are " + std::to_string(actnz) + " nonzeros in the Equations file.");
  out(" Not enough room in memory has been allocated for these nonzeros.");
  out("\\\\n To rectify this, you must change the PARAMETER '" + std::string(fixed_text::trim_right(dname)));
  if (sect == "main") out("  declared in the main program you are now running from");
  else if (sect == "mv") out("  declared in MOVRIK Include file MVINC from");
  else out("  declared in subroutine '" + sect + "' (in the program you are now running) from");
  out("    its present value of " + std::to_string(mmnz) + " to at least " + std::to_string(actnz) + ".");
  out("  If this program can carry out multi-step simulations, you will\\\\n   probably need to make this parameter "
      "twice as large as suggested above,");
  out(" and you will probably have to increase the value of the parameter MMNZ1 set");
  out("   in the same part of the code. MMNZ1 must be at least as large as MMNZ.\\\\n  If you will use MA48 routines, "
      "we suggest setting MMNZ1 equal to MMNZ.");
  out("  If you will use MA28 routines, as a rough rule of thumb, we suggest\\\\n   making MMNZ1 about 20 per cent "
      "larger than MMNZ.");
  if (sect == "mv") {
    out("\\\\n    (Use a text editor to edit Include file MVINC.\\\\n     Then recompile and relink MOVRIK following\\\\n     "
        "your machine-specific documentation.)");
  } else {
    out("\\\\n  Either use a text editor to edit this QORVA-generated program\\\\n    or rerun QORVA and choose Code option "
        "CDM.");
    out("  (In either case you must then recompile and relink the program.)");
  }
  termination::status_stop(tag_qbinz, "E-Must increase MMNZ", termination::user_err_id, errmes);
}

}  // namespace lu_intake
