// The nonzero intake of a step (qganz2), the count limit (qgnztl) and the
// check that the counted nonzeros fit the store (qbinz).
#include "lu/nonzero_intake.h"

#include <array>
#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "base/kr_callinfo.h"
#include "base/kr_output.h"
#include "closure/step_data.h"
#include "fileio/fio.h"
#include "runfiles/run_counts.h"
#include "startup/krmanref.h"
#include "tables/condensed_tables.h"
#include "textnum/array_view.h"
#include "textnum/install_constants.h"
#include "textnum/numconv.h"

namespace lu_intake {

namespace {
// The three tags name the routine a stop is reported under. Those of qgnztl and qbinz go straight
// to their guards and stops, while that of qganz2 travels inside the placement as p.tag and comes
// out only in write_or_stop.
constexpr std::string_view tag_qganz2 = "QGANZ2";
constexpr std::string_view tag_qgnztl = "QGNZTL";
constexpr std::string_view tag_qbinz = "QBINZ";
// Highest count a 4-byte integer holds. Running counts are kept in 64 bits, so n + 1 can be
// compared with it without overflowing.
constexpr std::int64_t int4_limit = 2147483647;

using arrays::at;
using kr_output::out;

// Shared write path for the equations work file and the EWK file. The count in the message is the
// one the placement was made with, so entries placed since then are not in it.
void write_or_stop(placement& p, std::int32_t unit, float v, std::int32_t row, std::int32_t col,
                   termination::status_ref errmes) {
  int ios = 0;
  write_entry(unit, v, row, col, ios);
  if (ios == 0) return;
  kr_output::kr_to_out("t", 0, "At write error, TOTNZ=", std::to_string(p.totnz_at_entry),
                       " (may not be quite up-to-date)");
  termination::error_stop(p.tag, errmes.view(), termination::write_err_id, ios, unit);
  // Given back by a context: stopped again, as the user's error.
  termination::error_stop(p.tag, errmes.view(), termination::user_err_id);
}
}  // namespace

// The fields are copied bytewise to offsets 0, 4 and 8, which makes the record exactly 12 bytes in
// the machine's own byte order. read_entry relies on the same offsets, so the two must change
// together.
void write_entry(std::int32_t unit, float value, std::int32_t row, std::int32_t col, int& ios) {
  std::array<std::byte, 12> rec{};
  std::memcpy(rec.data(), &value, 4);
  std::memcpy(rec.data() + 4, &row, 4);
  std::memcpy(rec.data() + 8, &col, 4);
  ios = fio::write_record(unit, rec);
}

// On failure the three outputs keep their former values, so ios has to be tested before they are
// used.
void read_entry(std::int32_t unit, float& value, std::int32_t& row, std::int32_t& col, int& ios) {
  // One record's buffer for every read of the thread (the file layer sets
  // its length), not a fresh one per record.
  thread_local std::vector<std::byte> rec;
  ios = fio::read_record(unit, rec);
  // A record shorter than 12 bytes would be read past its end by the copies below and is turned
  // into a length error. A longer one passes, and only its first 12 bytes count.
  if (ios == 0 && rec.size() < 12) ios = fio::err_record_length;
  if (ios != 0) return;
  std::memcpy(&value, rec.data(), 4);
  std::memcpy(&row, rec.data() + 4, 4);
  std::memcpy(&col, rec.data() + 8, 4);
}

// Takes raw pointers and extents once, so that the loops over entries index memory directly
// instead of asking the step for each array. The result must be settled anew after any of these
// arrays is reallocated.
column_tables settle_tables(step_data::step_columns& step) {
  const auto& rc = run_counts::vars();
  const auto status = step.shenv();
  const auto cum = step.cumcol();
  const auto mst = step.mstsol();
  return column_tables{.status = status.data(),
                       .status_rows = status.extent(0),
                       .lhsmap = step.lhsmap().data(),
                       .xshock = step.xshock().data(),
                       .xshoc2 = step.xshoc2().data(),
                       .xshoc3 = step.xshoc3().data(),
                       .cum = cum.data(),
                       .cum_rows = cum.extent(0),
                       .mst = mst.data(),
                       .mst_rows = mst.extent(0),
                       .mst_plane = mst.extent(0) * mst.extent(1),
                       .nsubto = step.nsubto(),
                       .nmstsl = step.nmstsl(),
                       .use2un = rc.use2un,
                       .e2kun = rc.e2kun};
}

// Continues counting past the capacity so that the final count shows how much room is needed. With
// mmnz = 100 and n = 100, the entry raises n to 101 and is not stored; it goes to e2kun if use2un
// is set and otherwise leaves only its count.
void count_beyond_store(placement& p, float v, std::int32_t rowpos, std::int32_t col, std::string_view desc,
                        termination::status_ref errmes) {
  // Tested before the increment: at n = 2147483647 the entry is neither counted nor written, so n
  // stays convertible to the caller's 4-byte total.
  if (p.n + 1 > int4_limit) {
    qgnztl(desc, errmes);
    return;
  }
  ++p.n;
  if (p.n <= p.mmnz) {
    p.eqcoef[at(p.n)] = v;
    p.eqrow[at(p.n)] = rowpos;
    p.eqcol[at(p.n)] = col;
  } else if (p.tables.use2un) {
    write_or_stop(p, p.tables.e2kun, v, rowpos, col, errmes);
  }
}

void write_ewk(placement& p, float v, std::int32_t rowpos, std::int32_t col, termination::status_ref errmes) {
  write_or_stop(p, p.ewkun, v, rowpos, col, errmes);
  ++p.recs;
}

// Adds shock times value to the row's sums: column 1 of the solution for the total, column 1 + j
// for subtotal j. With rowpos = 3 and cum_rows = 10, subtotal 2 is at cum offset 2 + 20 = 22,
// which is cumcol(3, 3).
void add_shocked(const column_tables& t, bool second, bool third, float v, std::int32_t rowpos, std::int32_t col) {
  const std::size_t c = at(col);
  const float xs = t.xshock[c];
  const float s = xs * v;
  float* const cum = t.cum + at(rowpos);
  cum[0] += s;
  // The second and third solutions' planes of this row.
  float* const m2 = second ? t.mst + at(rowpos) + t.mst_plane : nullptr;
  // A null m2 or m3 marks a solution that is not being formed; its shock array is then never read.
  float* const m3 = third ? t.mst + at(rowpos) + 2 * t.mst_plane : nullptr;
  if (m2) m2[0] += t.xshoc2[c] * v;
  if (m3) m3[0] += t.xshoc3[c] * v;
  for (std::int32_t j = 1; j <= t.nsubto; ++j) {
    // Status column 1 + j says whether this column is shocked in subtotal j, so an entry can count
    // in the total and in only some subtotals.
    if (t.status[c + j * t.status_rows] != 's') continue;
    cum[j * t.cum_rows] += s;
    if (m2) m2[j * t.mst_rows] += t.xshoc2[c] * v;
    if (m3) m3[j * t.mst_rows] += t.xshoc3[c] * v;
  }
}

// Works in two stages over one index i: a fast loop on local copies of the count, then the general
// placement from the first entry the fast loop could not finish. Both must apply the same rules,
// since the point of change depends only on how full the store is and which files are written. The
// caller's counters are updated once, at the end.
void qganz2(const batch& b, const destination& d, const intake_pass& pass, termination::status_ref errmes) {
  const std::int32_t rowpos = b.nrowbf + b.row;
  const std::int32_t nz = b.nz;
  const std::int32_t kstep = pass.kstep;
  const bool strhs = pass.strhs;
  // Done ahead of the zero filter, so an error term of zero is recorded too. The entry still goes
  // through the normal placement afterwards.
  if (pass.newton_terms && nz == 1) pass.step.newterr()[at(rowpos)] = b.ent[0];
  const auto& m1 = mvinc1::sim();
  const bool kzc = m1.kzc;
  const bool rhsmode = m1.fmrhsc;
  const float* const ent = b.ent;
  const std::int32_t* const icn = b.icn;
  const std::int32_t ncolbf = b.ncolbf;
  // The common entries first, on plain views: left-hand-side entries while
  // they fit the store (in the right-hand-side mode those of "n" columns
  // under their column's map, the sums of the shocked columns' entries when
  // no EWK records are written, and the dropped entries of other columns; in
  // the plain mode every entry when no EWK records are written). The first
  // entry that needs more (the store full, an EWK record) and every one
  // after it take the general placement below.
  std::int64_t n = d.totnz;
  // Because mmnz is a 4-byte integer, n < room_end also keeps n + 1 within the count limit, and
  // the fast loops need no limit test.
  const std::int64_t room_end = d.mmnz;
  float* const coef = d.eqcoef.data();
  std::int32_t* const rows = d.eqrow.data();
  std::int32_t* const cols = d.eqcol.data();
  std::int32_t i = 0;
  std::int32_t rhs = 0, recs = 0;
  if (rhsmode) {
    const char* const status = pass.step.shenv().data();
    const std::int32_t* const lhsmap = pass.step.lhsmap().data();
    column_tables shock;  // settled at the batch's first entry of a shocked column
    bool settled = false, second = false, third = false;
    for (; i < nz; ++i) {
      const float v = ent[i];
      if (v == 0.0f && !kzc) continue;
      const std::int32_t col = ncolbf + icn[i];
      const char st = status[col - 1];
      if (st == 'n') {
        // Leaves before anything is stored or counted and with i unchanged, so the general loop
        // takes this same entry exactly once.
        if (n >= room_end) break;
        coef[n] = v;
        rows[n] = rowpos;
        cols[n] = lhsmap[col - 1];
        ++n;
      } else if (st == 's') {
        // Reached only when zeros are kept (kzc): a zero still takes a place under an "n" column,
        // but adds nothing to the right-hand side and is not counted there.
        if (v == 0.0f) continue;
        // Must come before add_shocked: the general path forms the sums as well as the EWK record,
        // and an entry handled in both would be added twice.
        if (strhs) break;
        if (!settled) {
          shock = settle_tables(pass.step);
          settled = true;
          // The second and third solutions are summed only in step 1, and only when that many
          // solutions are asked for.
          second = shock.nmstsl > 1 && kstep == 1;
          third = shock.nmstsl > 2 && kstep == 1;
        }
        ++rhs;
        add_shocked(shock, second, third, v, rowpos, col);
      }
    }
  } else if (!strhs) {
    for (; i < nz; ++i) {
      const float v = ent[i];
      if (v == 0.0f && !kzc) continue;
      if (n >= room_end) break;
      coef[n] = v;
      rows[n] = rowpos;
      cols[n] = ncolbf + icn[i];
      ++n;
    }
  }
  if (i < nz) {
    // Built from d.totnz, then given the fast loop's progress. With totnz = 98, mmnz = 100 and
    // five nonzero entries of "n" columns, the fast loop stores two and stops at i = 2, n = 100;
    // the other three raise n to 103, and smnz grows by 5.
    placement p(d.eqcoef, d.eqrow, d.eqcol, d.mmnz, pass.ewkun, strhs, d.totnz, tag_qganz2, pass.step);
    p.n = n;
    p.rhs = rhs;
    if (rhsmode) {
      p.second = p.tables.nmstsl > 1 && kstep == 1;
      p.third = p.tables.nmstsl > 2 && kstep == 1;
      for (; i < nz; ++i) {
        const float v = ent[i];
        if (v == 0.0f && !kzc) continue;
        place_rhs_mode(p, v, rowpos, ncolbf + icn[i], false, false, errmes);
      }
    } else {
      for (; i < nz; ++i) {
        const float v = ent[i];
        if (v == 0.0f && !kzc) continue;
        place_plain(p, v, rowpos, ncolbf + icn[i], errmes);
      }
    }
    n = p.n;
    rhs = p.rhs;
    recs = p.recs;
  }
  // Has to precede the update of totnz, which is the base of the difference; in the other order
  // smnz would gain nothing.
  d.smnz += static_cast<std::int32_t>(n - d.totnz);
  d.totnz = static_cast<std::int32_t>(n);
  if (rhsmode) d.rhsnz += rhs;
  d.strhnz += recs;
  b.nz = 0;
}

void qgnztl(std::string_view descstring, termination::status_ref errmes) {
  kr_callinfo::guard g(tag_qgnztl);
  std::string maxtext(20, ' ');
  std::int32_t len = 0, maxint = 0;
  bool isint = false;
  krbnfc("max int", maxtext, len, errmes);
  // A negative length is taken as zero, since converted to an unsigned size it would ask for the
  // whole buffer.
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
  // Checked before the sizes, so an unexpected type stops even when the nonzeros would fit.
  if (type != "eq") {
    termination::status_stop(tag_qbinz, "E-Unexpected type", termination::prog_err_id, errmes);
    return;
  }
  if (actnz <= mmnz) return;
  // Trailing blanks are removed so that a padded name such as "main  " still matches the
  // comparisons below.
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
