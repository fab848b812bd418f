// Whole submatrices of new entries added to the entries sent to a fresh
// analysis (qgsim3sm): for every (equation block, condensed variable) pair
// that held a new entry, every position of that submatrix the left-hand
// side lacks is appended as an explicit zero; the left-hand side is then put
// in column order again. When the equation holds the variable once, with
// every argument on its declared set and some of them the equation's
// quantifiers, only the positions that occurrence can produce are added
// (the special case); otherwise the whole rectangle of the block's rows by
// the variable's columns.
#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "base/kr_callinfo.h"
#include "base/kr_output.h"
#include "base/m_str_ops.h"
#include "base/qgdebg.h"
#include "lu/structural.h"
#include "simstep/pivot_reuse_state.h"
#include "tables/condensed_tables.h"
#include "tables/element_names.h"
#include "tables/qbqgcom1.h"
#include "tables/table.h"
#include "textnum/text_scan.h"

namespace pivot_reuse {

namespace {
// Pads the left-hand side with explicit zeros so that submatrices which gained a new entry have
// their possible positions present. For each listed pair it finds the block's offsets, chooses
// between a narrow and a full fill from the occurrence tables, and appends the missing positions
// behind the existing entries. The column pointers stay as they were on entry until the end, when
// one sort brings old and new entries into column order. If the arrays fill up,
// storedsubmatentriesok turns false, nothing more is added, and the entries already appended are
// still counted and sorted.
constexpr std::string_view tagsm = "QGSIM3SM";
constexpr std::int32_t mmarg = 7;

using kr_output::out;
using kr_output::num;
std::string trimmed(std::string_view s) { return std::string(fixed_text::trim_right(s)); }
}  // namespace

void qgsim3sm(reuse_call& c, std::int32_t& lhsnz, termination::status_ref errmes) {
  kr_callinfo::guard g(tagsm);
  store_view s{c.step};
  auto& q = qbqgcom1::vars();
  auto& sim = mvinc1::sim();
  auto& tb = table::vars();
  auto& ib = mvinc1b::vars();
  const std::int32_t t = c.t;
  c.storedsubmatentriesok = true;
  std::int32_t numbernewentries2 = 0;
  // An entry needs a place in all three arrays, so the shortest one sets the limit.
  const std::int64_t room = std::min({s.na(), s.njcn(), s.nirn()});

  // Stores one appended zero; false once the arrays are full.
  const auto store = [&](std::int32_t thiscol, std::int32_t thisrow, bool special) {
    // New entries go behind the lhsnz old ones, and lhsnz itself does not change until all blocks
    // are done. With lhsnz 50 and 3 zeros already added, the next goes to 54.
    const std::int64_t pos = static_cast<std::int64_t>(lhsnz) + numbernewentries2 + 1;
    if (pos > room) {
      c.storedsubmatentriesok = false;
      out(std::string(special ? "SpecialCase1" : "DoFullSubmatrix") +
          ". Setting StoredSubmatEntriesOk false. ThisEqCoefPos=" + num(pos) + ", MaxEqCoefPosUse=" +
          num(c.maxposuse) + ".");
      return false;
    }
    s.a(pos) = 0.0f;
    s.jcn(pos) = thiscol;
    s.irn(pos) = thisrow;
    ++numbernewentries2;
    return true;
  };
  // Whether column thiscol holds row thisrow among the entries held on entry.
  const auto holds = [&](std::int32_t thiscol, std::int32_t thisrow) {
    // The column pointers still describe the old entries only, so zeros appended in this call are
    // not seen. Within one block that does no harm, since the fills below visit each position
    // once.
    for (std::int32_t p = s.colptr(thiscol); p < s.colptr(thiscol + 1); ++p)
      if (s.irn(p) == thisrow) return true;
    return false;
  };

  for (std::int32_t ksubmat = 1; ksubmat <= c.numnewsubmat; ++ksubmat) {
    const std::int32_t e = reuse_call::el(c.newsubmateqno, ksubmat);
    const std::int32_t k = reuse_call::el(c.newsubmatcvcno, ksubmat);
    const std::string_view cvname = table_store::at(sim.cvcnam, k).view();
    std::int32_t v = 0;
    // The pair names a condensed variable, but the occurrence tables use the model's variable
    // numbers. The name is the link between the two, compared without trailing blanks.
    for (std::int32_t i = 1; i <= q.numvc; ++i) {
      if (m_str::equals_text(fixed_text::trim_right(table_store::at(q.vcnam, i).view()), fixed_text::trim_right(cvname))) {
        v = i;
        break;
      }
    }
    if (v == 0) {
      termination::status_stop(tagsm, "E-NewEntryVCNO problem", termination::prog_err_id, errmes);
      return;
    }
    // The block's place in the left-hand side.
    std::int32_t eqrowsbefore = 0, varcolsbefore = 0;
    // Only equations of status 'c' take up rows here, so the others are passed over when the
    // offset is summed.
    for (std::int32_t e2 = 1; e2 < e; ++e2)
      if (table_store::at(q.eqstat, e2) == 'c') eqrowsbefore += table_store::at(q.neq, e2);
    for (std::int32_t k2 = 1; k2 < k; ++k2) varcolsbefore += table_store::at(sim.endcmp, k2);
    const std::int32_t eqrows = table_store::at(q.neq, e), varcols = table_store::at(sim.endcmp, k);
    std::int32_t numrowsbeforesubmat = eqrowsbefore, numcolsbeforesubmat = varcolsbefore;
    std::int32_t numrowssubmat = eqrows, numcolssubmat = varcols;
    // In the transposed system the equation's rows are columns, so offsets and sizes change places
    // together. A block of 4 rows after 10 and 3 columns after 20 lies in rows 11 to 14 and
    // columns 21 to 23; transposed, it lies in rows 21 to 23 and columns 11 to 14.
    if (c.ludecomposetranspose) {
      std::swap(numrowsbeforesubmat, numcolsbeforesubmat);
      std::swap(numrowssubmat, numcolssubmat);
    }
    out("[New submatrix is of size " + num(numrowssubmat) + " by " + num(numcolssubmat) + ".]\\\\n [Eq: " +
        trimmed(table_store::at(q.eqnam, e).view()) + ". Var: " + trimmed(cvname) + ".]");
    std::int32_t numextrathissubmat = 0;

    // The occurrence of v in e: the special case or the full submatrix.
    std::int32_t skip3 = 0;
    // eqoccinfo holds three numbers per submatrix of an equation: the variable, its number of
    // occurrences and its offset into the argument tables. If the earlier equations have 2 and 4
    // submatrices, skip3 is 18 and this equation's first triple is entries 19 to 21.
    for (std::int32_t e2 = 1; e2 < e; ++e2) skip3 += 3 * table_store::at(q.eqnsubmat, e2);
    bool found = false, specialcase1 = false;
    std::int32_t neqall = 0, nvarg = table_store::at(q.vcnind, v);
    std::array<std::int32_t, mmarg> vcallindexnumber{};
    for (std::int32_t sm = 1; sm <= table_store::at(q.eqnsubmat, e); ++sm) {
      const std::int32_t base = skip3 + 3 * (sm - 1);
      if (table_store::at(tb.eqoccinfo, base + 1) != v) continue;
      found = true;
      // Reset for each matching triple, so if the variable appears in several, the last one
      // decides.
      specialcase1 = false;
      const std::int32_t nocc = table_store::at(tb.eqoccinfo, base + 2);
      const std::int32_t vcoccinfoskip = table_store::at(tb.eqoccinfo, base + 3);
      if (nocc != 1) {
        out("[NOCC=" + num(nocc) + " so not SpecialCase.]");
        continue;
      }
      neqall = table_store::at(q.eqnind, e);
      ib.neqall = neqall;
      if (neqall < 1) {
        out("[NEQALL=" + num(neqall) + " so not SpecialCase.]");
        continue;
      }
      vcallindexnumber.fill(-1);
      bool allargsok = true, anyfound = false;
      for (std::int32_t i = 1; i <= nvarg; ++i) {
        // A code from 1 to neqall says which equation quantifier stands in this argument. Any
        // other code leaves -1, and the argument is then treated as free.
        const std::int32_t code = table_store::at(tb.vcoccinfo, vcoccinfoskip + i);
        const std::int32_t set = table_store::at(tb.vcoccsinfo, vcoccinfoskip + i);
        const std::int32_t declared = table_store::at(tb.vcstn, table_store::at(q.vcstnp, v) + i - 1);
        if (set != declared && allargsok) {
          allargsok = false;
          out("[Set AllArgsOk false due to arg number " + num(i) + ", so not SpecialCase.]");
        }
        if (i <= mmarg) {
          if (code >= 1 && code <= neqall) {
            vcallindexnumber[static_cast<std::size_t>(i - 1)] = code;
            anyfound = true;
          } else {
            vcallindexnumber[static_cast<std::size_t>(i - 1)] = -1;
          }
        }
      }
      if (!anyfound) {
        out("[No EQALLs found in variable so not SpecialCase.]");
      } else if (allargsok) {
        if (neqall <= mmarg && nvarg <= mmarg) {
          specialcase1 = true;
        } else {
          out("[One of NEQALL and NVARG more than " + num(mmarg) + ", so not SpecialCase.]");
        }
      }
    }
    if (!found) {
      termination::status_stop(tagsm, "E-Did not find submatrix", termination::prog_err_id, errmes);
      return;
    }

    if (specialcase1) {
      // Unused places get size 1, so loops of fixed depth seven serve every number of quantifiers
      // and arguments.
      std::array<std::int32_t, mmarg> allmax{}, vcssz{}, colmax{}, mjr{}, mjc{};
      const std::int32_t eqstnp = table_store::at(q.eqstnp, e);
      for (std::int32_t i = 1; i <= mmarg; ++i) {
        const auto ii = static_cast<std::size_t>(i - 1);
        allmax[ii] = i <= neqall ? table_store::at(q.ssz, table_store::at(q.eqstn, eqstnp + i - 1)) : 1;
        vcssz[ii] = i <= nvarg ? table_store::at(q.ssz, table_store::at(tb.vcstn, table_store::at(q.vcstnp, v) + i - 1))
                               : 1;
        // An argument tied to a quantifier takes its value from the row, so it must not vary by
        // itself. With quantifiers of sizes 3 and 2 and a variable whose first argument is the
        // first quantifier and whose second is free over 4 elements, colmax starts 1, 4. That
        // gives 6 rows of 4 positions, 24 instead of the full 6 by 12.
        colmax[ii] = (i > nvarg || vcallindexnumber[ii] > 0) ? 1 : vcssz[ii];
      }
      ib.allmax = allmax;
      ib.vcssz = vcssz;
      // Every row tuple (first quantifier outermost), every free-argument tuple inside.
      std::array<std::int32_t, mmarg> r{};
      r.fill(1);
      bool rows_done = false;
      while (!rows_done && c.storedsubmatentriesok) {
        mjr = r;
        std::array<std::int32_t, mmarg> f{};
        f.fill(1);
        bool cols_done = false;
        while (!cols_done && c.storedsubmatentriesok) {
          for (std::int32_t i = 1; i <= mmarg; ++i) {
            const auto ii = static_cast<std::size_t>(i - 1);
            const std::int32_t idx = vcallindexnumber[ii];
            // Tied arguments copy the row's element; free ones follow their own counter.
            mjc[ii] = (i <= nvarg && idx > 0) ? mjr[static_cast<std::size_t>(idx - 1)] : f[ii];
          }
          std::string st(termination::status_width, ' ');
          // The tuples are numbered as equation row and variable column first and swapped only
          // afterwards, because allmax and vcssz describe the block before transposing.
          std::int32_t submatrow = krparg('l', mmarg, neqall, allmax, mjr, st);
          std::int32_t submatcol = krparg('f', mmarg, nvarg, vcssz, mjc, st);
          if (c.ludecomposetranspose) std::swap(submatrow, submatcol);
          const std::int32_t thiscol = numcolsbeforesubmat + submatcol;
          const std::int32_t thisrow = numrowsbeforesubmat + submatrow;
          if (thiscol >= 1 && thiscol <= t && !holds(thiscol, thisrow)) {
            if (store(thiscol, thisrow, true)) {
              ++numextrathissubmat;
              out(" [SpecialCase1. New submatrix entry zero in row=" + num(submatrow) + ", col=" + num(submatcol) +
                  ".]");
            }
          }
          // Next free-argument tuple, the last position fastest.
          std::int32_t i = mmarg;
          // Counts like an odometer: a position at its maximum goes back to 1 and carries to the
          // one before. With colmax 1, 4 and ones after, the tuple 1, 4 carries out of every
          // position, i reaches 0 and the free tuples are finished.
          while (i >= 1) {
            const auto ii = static_cast<std::size_t>(i - 1);
            if (f[ii] < colmax[ii]) {
              ++f[ii];
              break;
            }
            f[ii] = 1;
            --i;
          }
          if (i < 1) cols_done = true;
        }
        std::int32_t i = mmarg;
        // The same carry for the row tuple. Sizes 3 and 2 give 1,1 then 1,2 then 2,1.
        while (i >= 1) {
          const auto ii = static_cast<std::size_t>(i - 1);
          if (r[ii] < allmax[ii]) {
            ++r[ii];
            break;
          }
          r[ii] = 1;
          --i;
        }
        if (i < 1) rows_done = true;
      }
    } else {
      // One mark per row of the block, set from a single pass over each column, spares a search of
      // the column for every position. The size is at least 1 even for an empty block.
      std::vector<char> rowsalreadyhere(static_cast<std::size_t>(std::max(numrowssubmat, 1)), 0);
      for (std::int32_t thiscol = numcolsbeforesubmat + 1;
           thiscol <= numcolsbeforesubmat + numcolssubmat && c.storedsubmatentriesok; ++thiscol) {
        std::fill(rowsalreadyhere.begin(), rowsalreadyhere.end(), 0);
        for (std::int32_t p = s.colptr(thiscol); p < s.colptr(thiscol + 1); ++p) {
          // Entries of the column that belong to other blocks fall outside 1 to numrowssubmat and
          // are ignored.
          const std::int32_t r = s.irn(p) - numrowsbeforesubmat;
          if (r >= 1 && r <= numrowssubmat) rowsalreadyhere[static_cast<std::size_t>(r - 1)] = 1;
        }
        for (std::int32_t r = 1; r <= numrowssubmat; ++r) {
          if (rowsalreadyhere[static_cast<std::size_t>(r - 1)]) continue;
          ++numextrathissubmat;
          // Once the arrays are full the count still rises for the rest of this column, but it is
          // printed only while the flag is true.
          if (c.storedsubmatentriesok) store(thiscol, numrowsbeforesubmat + r, false);
        }
      }
    }
    if (qgdebg::is_on(qgdebg::new_entry_trace) && c.storedsubmatentriesok && numextrathissubmat > 0) {
      out(" [Added an extra " + num(numextrathissubmat) + " entries from this submatrix.]");
    }
  }
  out("NumberNewEntries2=" + num(numbernewentries2));
  // Raised only now, because store works out its positions from the old value. The stops above
  // return before this, leaving lhsnz as it was.
  lhsnz += numbernewentries2;
  mc20a(t, lhsnz, s.g.eqcoef.data(), s.g.eqrow.data(), s.step.colptr().data(), s.g.eqcol.data(), 0);
  // Closes the last column, so that every column j can be read as colptr(j) up to colptr(j + 1) -
  // 1.
  s.colptr(t + 1) = lhsnz + 1;
  // Column numbers are written afresh from the sorted ranges, so jcn agrees with the new order of
  // the entries.
  for (std::int32_t j = 1; j <= t; ++j)
    for (std::int32_t p = s.colptr(j); p < s.colptr(j + 1); ++p) s.jcn(p) = j;
}

}  // namespace pivot_reuse
