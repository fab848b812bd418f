// Coefficient and constant submatrices from their description records
// (qgcsm2w, qgcsm2).
#include "simstep/submatrix_records.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "base/kr_callinfo.h"
#include "base/kr_output.h"
#include "base/krbas1.h"
#include "base/qgdebg.h"
#include "closure/step_data.h"
#include "fileio/fio.h"
#include "lu/lu_common.h"
#include "lu/nonzero_intake.h"
#include "lu/qgmnz.h"
#include "lu/reuse_pattern.h"
#include "lu/submatrix_columns.h"
#include "simstep/lhs_gathering.h"
#include "startup/clocks.h"
#include "tables/qbqgcom1.h"
#include "tables/qgbas1.h"
#include "tables/table.h"
#include "textnum/array_view.h"
#include "textnum/numconv.h"
#include "values/value_copies.h"

namespace submatrix_records {

namespace {
// Reads the records that describe one term of an equation, evaluates the term for every
// combination of its indices and places the values in the step's matrix or right-hand side.
// qgcsm2w reads the leading record, finds the coefficient's storage and dimensions, and calls
// qgcsm2 with the block's offsets. qgcsm2 reads the remaining description and runs the loops. The
// records must be consumed in exactly this order, since both routines read on from the same unit.
// Counts of placed entries go back through the shared eqnz and through strhnz.
constexpr std::string_view tag_qgcsm2 = "QGCSM2";
constexpr std::string_view tag_qgcsm2w = "QGCSM2W";
// Loop indices 1 to 4 belong to the equation and 5 to 8 to the term's extra ones.
constexpr std::int32_t mmall = 8;     // loop indices in all
constexpr std::int32_t max_rank = 11; // coefficient ranks evaluated

using arrays::at;

// The fields of one unformatted record, in order. A record shorter than its
// fields is a read error.
class record_fields {
 public:
  // Each call replaces the buffer and starts again at its first byte, so fields left unread in the
  // previous record are dropped.
  bool read(std::int32_t unit, std::string_view tag, termination::status_ref errmes) {
    pos_ = 0;
    int ios = fio::read_record(unit, bytes_);
    if (ios != 0) {
      fail(unit, ios, tag, errmes);
      return false;
    }
    return true;
  }
  bool int4(std::int32_t& v) { return take(&v, 4); }
  bool chars(std::string& s, std::size_t n) {
    // Filled with blanks first, so the string has length n even when the record is too short.
    s.assign(n, ' ');
    return take(s.data(), n);
  }
  static void fail(std::int32_t unit, int ios, std::string_view tag, termination::status_ref errmes) {
    termination::read_stop(tag, ios, unit, errmes);
    // Given back by a context: stopped again, as the user's error.
    termination::error_stop(tag, errmes.view(), termination::user_err_id);
  }

 private:
  bool take(void* dst, std::size_t n) {
    // A field that does not fit leaves the position and the target as they were. Bytes left over
    // at the end of a record are not an error.
    if (pos_ + n > bytes_.size()) return false;
    std::memcpy(dst, bytes_.data() + pos_, n);
    pos_ += n;
    return true;
  }
  std::vector<std::byte> bytes_;
  std::size_t pos_ = 0;
};

// The result is false in every case, so a reader can report the short record and return in one
// statement.
bool short_record(std::int32_t unit, std::string_view tag, termination::status_ref errmes) {
  record_fields::fail(unit, fio::err_record_length, tag, errmes);
  return false;
}

// The term's description.
struct description {
  std::string sign, type;
  // The number of leading characters of char2 that make up the constant's text.
  std::int32_t lchar = 0;
  std::string char2;
  std::int32_t releqn = 0, neqall = 0, nxvall = 0, nall = 0;
  // Set numbers, the neqall equation indices first and the nxvall extra ones after them.
  std::vector<std::int32_t> allsn;
  std::int32_t vnum = 0;
  // One entry per argument of the variable: a positive entry is the loop index that drives it, a
  // negative one a fixed element. Thus 5 follows the first extra index and -3 stays at element 3.
  std::vector<std::int32_t> vipos;
  std::int32_t csno2 = 0, ceqno = 0, cvcno = 0;
  // Coded as vipos is, for the coefficient's arguments; stays empty for a constant term.
  std::vector<std::int32_t> cipos;
};

bool read_description(std::int32_t axsun, description& d, termination::status_ref errmes) {
  auto& q = qbqgcom1::vars();
  record_fields r;
  if (!r.read(axsun, tag_qgcsm2, errmes)) return false;
  std::string tag4;
  bool ok = r.chars(tag4, 4) && r.chars(d.sign, 1) && r.chars(d.type, 2) && r.int4(d.lchar) && r.chars(d.char2, 20) &&
            r.int4(d.releqn) && r.int4(d.neqall) && r.int4(d.nxvall) && r.int4(d.nall);
  // The rest of the record is left unread here although the result is true, so the caller has to
  // test nall before it uses the later fields.
  if (ok && (d.nall < 0 || d.nall > mmall)) {
    // The loop indices cannot be held: checked again, with its message, below.
    d.allsn.clear();
    return true;
  }
  if (ok) {
    d.allsn.assign(static_cast<std::size_t>(d.nall), 0);
    // After the first failure the && stops further reading, and the short record is reported once
    // below.
    for (auto& v : d.allsn) ok = ok && r.int4(v);
    ok = ok && r.int4(d.vnum);
  }
  // vnum must be in range before it is used to look up how many arguments to read.
  if (ok && (d.vnum < 1 || d.vnum > q.numvc)) {
    termination::status_stop(tag_qgcsm2, "E-Unexpected VNUM", termination::prog_err_id, errmes);
    return false;
  }
  if (ok) {
    d.vipos.assign(static_cast<std::size_t>(table_store::at(q.vcnind, d.vnum)), 0);
    for (auto& v : d.vipos) ok = ok && r.int4(v);
    ok = ok && r.int4(d.csno2) && r.int4(d.ceqno) && r.int4(d.cvcno);
  }
  if (!ok) return short_record(axsun, tag_qgcsm2, errmes);
  if (d.type == "cf") {
    if (d.csno2 < 1 || d.csno2 > q.numcs) {
      termination::status_stop(tag_qgcsm2, "E-Unexpected CSNO2", termination::prog_err_id, errmes);
      return false;
    }
    // Only a coefficient term has this second record. Reading it for a constant, or leaving it out
    // for a coefficient, would put every later read on the unit out of step.
    if (!r.read(axsun, tag_qgcsm2, errmes)) return false;
    ok = r.chars(tag4, 4);
    d.cipos.assign(static_cast<std::size_t>(table_store::at(q.csnind, d.csno2)), 0);
    for (auto& v : d.cipos) ok = ok && r.int4(v);
    if (!ok) return short_record(axsun, tag_qgcsm2, errmes);
  } else if (d.type != "rc") {
    termination::status_stop(tag_qgcsm2, "E-Unexpected TYPE: " + d.type, termination::prog_err_id, errmes);
    return false;
  }
  return true;
}

// A sign character applied to a value; false for a character other than + and -.
bool apply_sign(const std::string& sign, float& v) {
  if (sign == "-") v = -v;
  else if (sign != "+") return false;
  return true;
}
}  // namespace

// Evaluates one term: the loops over the equation's indices give the row, the variable's arguments
// give the column, and the value comes from the coefficient array or from a constant converted
// once. Placing is left to the lu_intake routines, which share the placement record p, and the
// counts are taken from p when the loops are done.
void qgcsm2(const pass_switches& s, step_data::step_columns& step, char needsm, std::int32_t rbf, std::int32_t cbf,
            const coefficient_values& cv, std::int32_t& strhnz, termination::status_ref errmes) {
  kr_callinfo::guard guard(tag_qgcsm2);
  std::array<std::int64_t, 15> dims{};
  for (std::size_t k = 0; k < dims.size(); ++k) dims[k] = cv.dimarray[k];
  const bool timed = s.echo1 && qgdebg::is_on(qgdebg::submatrix_times);
  float cpu0 = 0.0f;
  if (timed) krcpu(cpu0);
  if (s.strhs && s.ndewk) {
    termination::status_stop(tag_qgcsm2, "E-STRHS/NDEWK problem", termination::prog_err_id, errmes);
    return;
  }
  description d;
  if (!read_description(s.axsun, d, errmes)) return;
  if (d.nall != d.neqall + d.nxvall) {
    termination::status_stop(tag_qgcsm2, "E-NALL problem", termination::prog_err_id, errmes);
    return;
  }
  if (d.nall > mmall) {
    termination::status_stop(tag_qgcsm2, "E-MMALL too small", termination::prog_err_id, errmes);
    return;
  }
  // Comes after the description has been read, so a skipped term still moves the unit on to the
  // next one.
  if (!s.doeq || needsm == 'n') return;
  // Up to 4 equation indices and 4 extra ones fill the loop table.
  lu_submatrix::check_loop_counts(d.neqall, d.nxvall, d.nall, errmes);
  if (errmes.is_error()) return;

  auto& q = qbqgcom1::vars();
  auto& g = qgmnz::vars();
  lu_intake::placement p(g.eqcoef, g.eqrow, g.eqcol, g.minmmnz, s.ewkun, s.strhs, g.eqnz, tag_qgcsm2, step);
  // Second and third placements are switched on only in the first step, and only where nmstsl is
  // above 1 or 2.
  if (!s.svef) {
    p.second = step.nmstsl() > 1 && s.kstep == 1;
    p.third = step.nmstsl() > 2 && s.kstep == 1;
  }
  // The step's status letters, column map and Newton errors, for the zeros
  // kept in the pattern and the Newton variable's entries.
  const char* const status = step.shenv().data();
  const std::int32_t* const lhsmap = step.lhsmap().data();
  float* const newterr = step.newterr().data();
  if (s.echo1) {
    kr_output::kr_to_out("t", 0, "    Submatrix for variable '" +
                                     std::string(fixed_text::trim_right(table_store::at(q.vcnam, d.vnum).view())) + "'");
  }
  // Unused places have size 1 and run once. Two equation indices of sizes 3 and 2 with one extra
  // index of size 4 give 3, 2, 1, 1, 4, 1, 1, 1: 6 rows and 24 evaluations. The extra indices
  // start at place 5 however few equation indices there are.
  std::array<std::int32_t, mmall> ls{1, 1, 1, 1, 1, 1, 1, 1};
  for (std::int32_t k = 1; k <= d.neqall; ++k) ls[at(k)] = table_store::at(q.ssz, d.allsn[at(k)]);
  for (std::int32_t k = 1; k <= d.nxvall; ++k) ls[at(4 + k)] = table_store::at(q.ssz, d.allsn[at(d.neqall + k)]);

  const std::int32_t nv = static_cast<std::int32_t>(d.vipos.size());
  std::array<std::int32_t, 10> v{1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, vs{1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
  for (std::int32_t k = 1; k <= nv; ++k) {
    // The column number depends on the sizes of the sets the variable is declared on, not on those
    // the loops run over.
    vs[at(k)] = table_store::at(q.ssz, (*table::vars().vcstn)[at(table_store::at(q.vcstnp, d.vnum) + k - 1)]);
    // Fixed elements are set once here; the loops overwrite only the arguments with a positive
    // entry.
    if (d.vipos[at(k)] < 0) v[at(k)] = -d.vipos[at(k)];
  }
  const std::int32_t nc = static_cast<std::int32_t>(d.cipos.size());
  std::array<std::int64_t, 15> c{};
  c.fill(1);
  float constant = 0.0f;
  if (d.type == "cf") {
    for (std::int32_t k = 1; k <= nc; ++k)
      if (d.cipos[at(k)] < 0) c[at(k)] = -d.cipos[at(k)];
  } else {
    bool isok = false;
    // char2 holds 20 characters, so a length from the record outside 0 to 20 is brought into that
    // range before the text is cut.
    const std::size_t len = static_cast<std::size_t>(std::clamp(d.lchar, 0, 20));
    krchtr(std::string_view(d.char2).substr(0, len), isok, constant, errmes);
    if (!isok) {
      termination::status_stop(tag_qgcsm2, "E-Conversion to real failed", termination::prog_err_id, errmes);
      return;
    }
    // A constant gets its sign once, before the loops, which is why the loops negate coefficient
    // values only.
    if (!apply_sign(d.sign, constant)) {
      termination::status_stop(tag_qgcsm2, "E-Unexpected SIGN", termination::prog_err_id, errmes);
      return;
    }
  }
  // Column-major multipliers of the coefficient's dimensions.
  std::array<std::int64_t, 15> mult{};
  // Dimensions 3, 4, 2 give multipliers 1, 3, 12, so subscripts 2, 3, 1 lead to position 1 + 1 + 6
  // + 0 = 8.
  mult[0] = 1;
  for (std::size_t k = 1; k < mult.size(); ++k) mult[k] = mult[k - 1] * dims[k - 1];

  // What every entry of the loop asks is settled once: the kind of term,
  // the sign of a coefficient's values, the array they come from.
  enum class value_source { real8, real4, int4, none };
  const bool is_cf = d.type == "cf";
  const bool negate = d.sign == "-";
  // The first flag that is set wins. With none set, a coefficient term evaluates to 0 throughout.
  const value_source source = cv.usedouble   ? value_source::real8
                              : cv.usesingle ? value_source::real4
                              : cv.useint    ? value_source::int4
                                             : value_source::none;
  const bool kzc = s.kzc;
  const std::int32_t* const cipos = d.cipos.data();
  const std::int32_t* const vipos = d.vipos.data();

  // The count before this term, kept so that the term's own entries can be told apart at the end.
  const std::int64_t eqnz0 = g.eqnz;
  std::int32_t rhsnz = 0;
  std::int32_t rowctr = 0;
  std::array<std::int32_t, mmall> i{};
  // The last equation index runs fastest, so with sizes 3 and 2 the tuple 2, 1 is row 3. Changing
  // the nesting would renumber the rows.
  for (i[0] = 1; i[0] <= ls[0]; ++i[0])
  for (i[1] = 1; i[1] <= ls[1]; ++i[1])
  for (i[2] = 1; i[2] <= ls[2]; ++i[2])
  for (i[3] = 1; i[3] <= ls[3]; ++i[3]) {
    ++rowctr;
    // The extra indices do not move rowctr, so all their values fall in the same row.
    for (i[4] = 1; i[4] <= ls[4]; ++i[4])
    for (i[5] = 1; i[5] <= ls[5]; ++i[5])
    for (i[6] = 1; i[6] <= ls[6]; ++i[6])
    for (i[7] = 1; i[7] <= ls[7]; ++i[7]) {
      float value = constant;
      if (is_cf) {
        std::int64_t pos = 1;
        for (std::int32_t k = 1; k <= nc; ++k) {
          // Only arguments driven by a loop index are refreshed; the fixed ones keep the element
          // set before the loops.
          if (cipos[at(k)] > 0) c[at(k)] = i[at(cipos[at(k)])];
          pos += (c[at(k)] - 1) * mult[at(k)];
        }
        switch (source) {
          case value_source::real8: value = static_cast<float>(cv.doublearr[at(pos)]); break;
          case value_source::real4: value = cv.singlearr[at(pos)]; break;
          case value_source::int4: value = static_cast<float>(cv.intarr[at(pos)]); break;
          case value_source::none: value = 0.0f; break;
        }
        if (negate) value = -value;
      }
      // With kzc set, zeros are placed like other values. Without it they are dropped: at once
      // under svef, otherwise only after the column is known, because the pattern may have to note
      // the position.
      const bool dropped = value == 0.0f && !kzc;
      if (dropped && s.svef) continue;
      for (std::int32_t k = 1; k <= nv; ++k)
        if (vipos[at(k)] > 0) v[at(k)] = i[at(vipos[at(k)])];
      // The first argument runs fastest. With sizes 3 and 4, elements 2 and 3 give column 2 + 3 *
      // 2 = 8. A variable without arguments keeps column 1.
      std::int32_t col = 1;
      if (nv == 1) col = v[0];
      else if (nv == 2) col = v[0] + vs[0] * (v[1] - 1);
      else if (nv == 3) col = v[0] + vs[0] * ((v[1] - 1) + vs[1] * (v[2] - 1));
      else if (nv == 4) col = v[0] + vs[0] * ((v[1] - 1) + vs[1] * ((v[2] - 1) + vs[2] * (v[3] - 1)));
      else if (nv > 4) lu_submatrix::qbvccl(nv, v, vs, col, errmes);
      // rbf and cbf count what lies before the block, so rbf 10 and the third tuple give row 13.
      const std::int32_t row = rbf + rowctr;
      const std::int32_t fullcol = cbf + col;
      if (dropped) {
        // A zero of the left-hand side stays a position of its pattern.
        if (status && lhsmap && status[at(fullcol)] == 'n') reuse_pattern::note_zero(row, lhsmap[at(fullcol)]);
        continue;
      }
      if (s.calcnewterr && d.vnum == s.delnewtvcno) newterr[at(row)] = value;
      if (s.ndewk) {
        termination::status_stop(tag_qgcsm2, "E-Expect NDEWK false", termination::prog_err_id, errmes);
        return;
      }
      // An empty span means that no marks are wanted. Zeros kept through kzc do not mark their
      // column.
      if (!s.filled.empty() && value != 0.0f) s.filled[at(fullcol)] = 1;
      if (s.svef) lu_intake::place_plain(p, value, row, fullcol, errmes);
      else lu_intake::place_rhs_mode(p, value, row, fullcol, true, true, errmes);
      // Returning here skips the updates below, so eqnz and strhnz do not take in a term that
      // failed part way.
      if (errmes.is_error()) return;
    }
  }
  g.eqnz = static_cast<std::int32_t>(p.n);
  rhsnz = p.rhs;
  strhnz += p.recs;
  const std::int32_t smnz = static_cast<std::int32_t>(p.n - eqnz0);
  if (q.ceqrinfo && d.ceqno >= 1 && d.ceqno <= q.numceq && d.cvcno >= 1) {
    // The table is column-major with one row per condensed equation: with numceq 5, equation 2 and
    // variable 3 use cell 2 + 5 * 2 = 12.
    const std::int64_t cell = d.ceqno + static_cast<std::int64_t>(q.numceq) * (d.cvcno - 1);
    if (cell <= static_cast<std::int64_t>(q.ceqrinfo->size()))
      (*q.ceqrinfo)[at(cell)] = static_cast<float>(s.svef ? smnz : smnz + rhsnz);
  }
  if (s.echo1) {
    if (s.svef) lhs_gathering::qbecnz(smnz, errmes);
    else lhs_gathering::qgenz2(smnz, rhsnz, errmes);
    if (timed) {
      float cpu1 = 0.0f;
      krcpu(cpu1);
      kr_output::kr_to_out("t", 0, " [CPU time is " + lu::f122(cpu1 - cpu0) + " seconds.]");
    }
  }
}

// Prepares a term for qgcsm2: checks the numbers in the leading record, points cv at the
// coefficient's values without copying them, and looks up the block's offsets. For a constant term
// cv is passed on with no source set, since the value stands in the next record.
void qgcsm2w(const pass_switches& s, step_data::step_columns& step, std::int32_t& strhnz,
             termination::status_ref errmes) {
  kr_callinfo::guard guard(tag_qgcsm2w);
  auto& kb = krbas1::vars();
  record_fields r;
  // In a generated program each term is preceded by one more record, marked "sf", which has to be
  // consumed before the leading one.
  if (qgbas1::vars().isqgprog) {
    if (!r.read(s.axsun, tag_qgcsm2w, errmes)) return;
    std::string tfil, marker;
    if (!r.chars(tfil, 4) || !r.chars(marker, 2)) {
      short_record(s.axsun, tag_qgcsm2w, errmes);
      return;
    }
    kb.tfilpb = tfil;
    if (marker != "sf") {
      termination::status_stop(tag_qgcsm2w, "E-Expected SF", termination::prog_err_id, errmes);
      return;
    }
  }
  if (!r.read(s.axsun, tag_qgcsm2w, errmes)) return;
  std::string tfil, sttype;
  std::int32_t eqno = 0, vnum = 0, csno = 0;
  if (!r.chars(tfil, 4) || !r.int4(eqno) || !r.int4(vnum) || !r.chars(sttype, 2) || !r.int4(csno)) {
    short_record(s.axsun, tag_qgcsm2w, errmes);
    return;
  }
  kb.tfilpb = tfil;
  if (sttype != "rc" && sttype != "cf") {
    termination::status_stop(tag_qgcsm2w, "E-Unexpected STTYPE: " + sttype, termination::prog_err_id, errmes);
    return;
  }
  auto& q = qbqgcom1::vars();
  // Both numbers index the offset tables in the final call, so they are tested for constant terms
  // too.
  if (vnum < 1 || vnum > q.numvc || eqno < 1 || eqno > q.numeq) {
    termination::status_stop(tag_qgcsm2w, "E-Unexpected EQNO or VNUM", termination::prog_err_id, errmes);
    return;
  }
  coefficient_values cv;
  if (sttype == "cf") {
    if (csno < 1 || csno > q.numcs) {
      termination::status_stop(tag_qgcsm2w, "E-Unexpected CSNO", termination::prog_err_id, errmes);
      return;
    }
    const value_copies::flat_storage st = value_copies::storage_of("cs", csno, errmes);
    if (errmes.is_error()) return;
    if (st.rank > max_rank) {
      termination::status_stop(tag_qgcsm2w, "E-Not yet implemented for PointerDim > 11", termination::prog_err_id,
                               errmes);
      return;
    }
    const std::int64_t size = table_store::at(q.cssize, csno);
    // The shorter of the size in the table and the length of the storage, and never below 0, so
    // the span does not reach past the storage.
    const std::size_t n = static_cast<std::size_t>(std::max<std::int64_t>(std::min(size, st.n), 0));
    const bool isint = table_store::at(q.cstp, csno) == 'i';
    // Sets at most one source. Integer storage is taken first for an integer coefficient, then
    // double precision if the program uses it and the storage exists, then single precision.
    if (isint && st.i) {
      cv.useint = true;
      cv.intarr = std::span<const std::int32_t>(st.i, n);
    } else if (qgbas1::vars().usedoublec && st.d) {
      cv.usedouble = true;
      cv.doublearr = std::span<const double>(st.d, n);
    } else if (st.r) {
      cv.usesingle = true;
      cv.singlearr = std::span<const float>(st.r, n);
    }
    const std::int32_t nind = table_store::at(q.csnind, csno);
    // csdim is stored with one column per argument and mmncs rows, so the stride is mmncs and not
    // numcs. With mmncs 200, the third dimension of coefficient 7 is entry 7 + 200 * 2 = 407.
    for (std::int32_t k = 1; k <= nind && k <= qbqgcom1::max_args; ++k)
      cv.dimarray[at(k)] = table_store::at(q.csdim, csno + static_cast<std::int64_t>(q.mmncs) * (k - 1));
  }
  qgcsm2(s, step, table_store::at(q.smnd, vnum), table_store::at(q.rowbf, eqno), table_store::at(q.colbf, vnum), cv,
         strhnz, errmes);
}

}  // namespace submatrix_records
