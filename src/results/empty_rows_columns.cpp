// Empty rows and columns of a matrix and the names of rows and columns.
#include "results/empty_rows_columns.h"

#include <cmath>
#include <vector>

#include "base/kr_callinfo.h"
#include "base/kr_output.h"
#include "base/message_text.h"
#include "startup/krmanref.h"
#include "textdata/krcta2.h"
#include "textnum/krdup1.h"
#include "textnum/numconv.h"

namespace empty_rows_columns {

namespace {

// Counts the entries of a sparse matrix by row and by column and reports those that have none or
// have only zeros. eqrcz2 does the counting and printing and returns the outcome as flags; it
// turns a row number into a name with kreqn0 and a column number with eqdvlh, which both walk the
// blocks in order and add up their sizes. Where names are not used, the numbers go through
// run_list. Rows, columns, sets and components are numbered from 1, so table lookups take off 1.
// Names are printed as they are found, so an error can leave a partial list.
std::vector<fixed_text::text<1>> letter_names(std::span<const char> v) {
  std::vector<fixed_text::text<1>> out;
  for (char c : v) out.emplace_back(std::string_view(&c, 1));
  return out;
}

using message_text::say;

// Numbers printed in runs of consecutive numbers.
class run_list {
 public:
  // The state of the open run stays in the members between calls, so one object serves one list;
  // the callers here add numbers in rising order.
  void add(std::int32_t n, termination::status_ref errmes) {
    krlstc(0, 78, line_, true, n, islast_, last_, rngst_, curend_, errmes);
  }
  void flush(termination::status_ref errmes) {
    // Ends the list without a new number. It has to follow the last add, because a run still open
    // is held only in the members.
    krlstc(0, 78, line_, false, 0, islast_, last_, rngst_, curend_, errmes);
  }

 private:
  std::string line_ = std::string(78, ' ');
  bool islast_ = false;
  std::int32_t last_ = 0, rngst_ = 0, curend_ = 0;
};

void manual_references(std::string_view see, termination::status_ref errmes) {
  krmanref::manreftt("krd3.15.1", see, errmes);
  krmanref::manreftt("krd3.15.2", see, errmes);
}

}  // namespace

// Finds the equation block that holds row eqnum by adding up block sizes, then names the element
// inside it. With blocks of 1 and 6 rows, row 5 passes the first block (first becomes 2), lies
// within 2 to 7 and is element 4 of block 2. A number past the last row stops and gives an empty
// string.
std::string kreqn0(std::int32_t eqnum, const name_tables& t, termination::status_ref errmes) {
  constexpr std::string_view tag = "KREQN0";
  kr_callinfo::guard guard(tag);
  // Without the set and element tables no name can be built, so the number is given as text
  // instead of a stop.
  if (!(t.stav && t.stelav && t.eqav)) return "number " + std::to_string(eqnum);
  std::int64_t first = 1;
  std::int32_t stretch = 0;
  for (std::int32_t b = 1; b <= t.numeq; ++b) {
    const std::int32_t nind = t.eqnind[static_cast<std::size_t>(b - 1)];
    // With useqst set, a block whose eqstat is not 'c' takes up no row numbers.
    if (!t.useqst || t.eqstat[static_cast<std::size_t>(b - 1)] == 'c') {
      // A block without arguments keeps the starting value and has one row. A set of size 0 gives
      // no rows, and the range test below cannot then succeed.
      std::int64_t rows = 1;
      for (std::int32_t k = 0; k < nind; ++k) {
        const std::int32_t s = t.eqstn[static_cast<std::size_t>(stretch + k)];
        rows *= t.ssz[static_cast<std::size_t>(s - 1)];
      }
      if (eqnum >= first && eqnum < first + rows) {
        const auto letters = letter_names(t.stelst);
        std::string text(512, ' ');
        std::int32_t len = 0;
        krcta2(b, static_cast<std::int32_t>(eqnum - first + 1), t.numeq, t.numeq, t.eqnam, t.eqnind, t.deqstn, t.eqstn,
               t.mmnst, letters, t.ssz, t.elad, t.mmel, t.stel, ",", true, text, len, errmes);
        // A negative length gives an empty string; an error from krcta2 stays in errmes for the
        // caller to look at.
        return text.substr(0, static_cast<std::size_t>(std::max(len, 0)));
      }
      first += rows;
    }
    // Done for blocks without row numbers as well, since eqstn holds the set numbers of the blocks
    // end to end and a missed step would misread those that follow.
    stretch += nind;
  }
  termination::status_stop(tag, "E-EQBLNO problem no 1", termination::prog_err_id, errmes);
  return {};
}

// Finds the variable and component behind column colno, where columns are the endogenous
// components taken variable by variable. If variable 1 has 3 of 3 endogenous and variable 2 has 2
// of 5, listed in endlst as 2 and 4, then column 5 is position 2 of variable 2 and so component 4.
std::string eqdvlh(std::int32_t colno, const name_tables& t, termination::status_ref errmes) {
  constexpr std::string_view tag = "EQDVLH";
  kr_callinfo::guard guard(tag);
  std::int32_t before = 0, listed = 0;
  for (std::int32_t v = 1; v <= t.nvar; ++v) {
    const auto k = static_cast<std::size_t>(v - 1);
    const std::int32_t cols = t.endcmp[k];
    // Only a partly endogenous variable has entries in endlst; for a wholly endogenous one the
    // position is the component number.
    const bool partial = cols > 0 && cols < t.ncomp[k];
    if (colno <= before + cols) {
      const std::int32_t pos = colno - before;
      const std::int32_t comp = partial ? t.endlst[static_cast<std::size_t>(listed + pos - 1)] : pos;
      if (t.vcarav && t.stav && t.stelav) {
        const auto letters = letter_names(t.stelst);
        std::string text(512, ' ');
        std::int32_t len = 0;
        krcta2(v, comp, t.nvar, t.nvar, t.vnam, t.vcnind, t.dvcstn, t.vcstn, t.mmnst, letters, t.ssz, t.elad, t.mmel,
               t.stel, ",", true, text, len, errmes);
        return text.substr(0, static_cast<std::size_t>(std::max(len, 0)));
      }
      // Without the tables the name still identifies the column, by variable and component number.
      return "Variable \"" + std::string(t.vnam[k].trimmed()) + "\", component number " + std::to_string(comp);
    }
    before += cols;
    // before counts columns and listed counts places used in endlst, so the two move apart after a
    // wholly endogenous variable.
    if (partial) listed += cols;
  }
  termination::status_stop(tag, "E-variable number not found", termination::prog_err_id, errmes);
  return {};
}

// Makes one pass over the entries to count them, then scans the counts twice for rows and twice
// for columns. The type alters the wording and also the weight of a finding: an empty column is a
// problem for "lhs" but only information for "eqs". An early stop returns the flags set so far.
findings eqrcz2(std::int32_t totrow, std::int32_t totcol, std::string_view type, std::int64_t eqnz,
                std::span<const float> eqcoef, std::span<const std::int32_t> eqrow,
                std::span<const std::int32_t> eqcol, const name_tables& t, std::int32_t dmrwpt, std::int32_t dmclpt,
                termination::status_ref errmes) {
  constexpr std::string_view tag = "EQRCZ2";
  kr_callinfo::guard guard(tag);
  findings f;
  const std::string ty(fixed_text::trim_right(type));
  if (ty != "eqs" && ty != "lhs") {
    termination::status_stop(tag, "E-Unexpected type", termination::prog_err_id, errmes);
    return f;
  }
  // Naming a column looks up vcnind for variables up to nvar, so a shorter table is refused before
  // anything is counted.
  if (t.vcarav && static_cast<std::int32_t>(t.vcnind.size()) < t.nvar) {
    termination::status_stop(tag, "E-MMNVR2 problem", termination::prog_err_id, errmes);
    return f;
  }
  // The limit is strict: 10 rows need a dmrwpt of 12 or more. The column limit works the same way.
  if (!(totrow + 1 < dmrwpt)) {
    termination::status_stop(tag, "DMRWPT too small", termination::user_err_id, errmes);
    return f;
  }
  if (!(totcol + 1 < dmclpt)) {
    termination::status_stop(tag, "DMCLPT too small", termination::user_err_id, errmes);
    return f;
  }
  const bool eqs = ty == "eqs";
  // One extra cell lets row and column numbers index directly; cell 0 stays unused.
  std::vector<std::int32_t> rown(static_cast<std::size_t>(totrow) + 1, 0), rownz(rown), coln(static_cast<std::size_t>(totcol) + 1, 0),
      colnz(coln);
  // Entries are counted, not summed, so 2 and -2 at the same place make two nonzero entries and
  // the row is not reported.
  for (std::int64_t e = 0; e < eqnz; ++e) {
    const auto k = static_cast<std::size_t>(e);
    const std::int32_t r = eqrow[k], c = eqcol[k];
    const bool nonzero = eqcoef[k] != 0.0f;  // a value that is not a number is not zero
    // Row and column are tested separately, so an entry whose row is out of range can still count
    // for its column.
    if (r >= 1 && r <= totrow) {
      ++rown[static_cast<std::size_t>(r)];
      if (nonzero) ++rownz[static_cast<std::size_t>(r)];
    }
    if (c >= 1 && c <= totcol) {
      ++coln[static_cast<std::size_t>(c)];
      if (nonzero) ++colnz[static_cast<std::size_t>(c)];
    }
  }
  // When one of these tables is absent kreqn0 could only give back numbers, so they are printed as
  // runs instead.
  const bool row_names = t.eqav && t.stav && t.stelav;

  // Rows: first those with no entry, then those with no nonzero entry.
  for (int pass = 0; pass < 2; ++pass) {
    // A row with no entries has 0 in both counts, so it is listed in both passes and sets rowaez
    // as well as rowne.
    const auto& counts = pass == 0 ? rown : rownz;
    bool any = false;
    run_list numbers;
    for (std::int32_t r = 1; r <= totrow; ++r) {
      if (counts[static_cast<std::size_t>(r)] != 0) continue;
      // The heading and the flag wait for the first hit, so a matrix without such rows prints
      // nothing here.
      if (!any) {
        say("\\\\n %% SERIOUS PROBLEM.");
        if (pass == 0) {
          say(eqs ? "  Each of the following equations has no coefficients shown:"
                  : "  The endogenous part of each of the following equations has \\\\n   no coefficients shown:");
          f.rowne = true;
        } else {
          say(eqs ? "  In each of the following equations, the"
                  : "  In the endogenous part of each of the following equations, the");
          say("   only coefficients shown are zero.");
          f.rowaez = true;
        }
        any = true;
      }
      if (row_names) {
        const std::string name = kreqn0(r, t, errmes);
        if (errmes.is_error()) return f;
        say("   " + name);
      } else {
        numbers.add(r, errmes);
      }
    }
    if (!any) continue;
    // The last run has to be out before the explanation that follows the list.
    if (!row_names) numbers.flush(errmes);
    say("  This makes it IMPOSSIBLE TO CARRY OUT A SIMULATION");
    say(eqs ? "   using this Equations file since any LHS Matrix will be" : "   using this closure since the LHS Matrix is");
    say(pass == 0 ? "   structurally singular." : "   numerically singular and may be structurally singular.");
    manual_references("[see sections 15.1 and 15.2 of KRD-3]", errmes);
    if (!row_names) {
      if (pass == 0) {
        say("\\\\n  Look at a map of the equations (use the program NODRA");
        say("   to produce such a map) to see which equations in");
        say("   your QORVA Input file these numbers correspond to.");
        if (!eqs) {
          say("   (Equation numbers in that map are the same as");
          say("    equation or row numbers in the LHS Matrix.)");
        }
      } else {
        say("\\\\n  Look at a map of the equations (use the program NODRA\\\\n   to produce such a map) to see which "
            "equations in\\\\n   your QORVA Input file these numbers correspond to.");
        if (!eqs) say("   (Equation numbers in that map are the same as\\\\n    equation or row numbers in the LHS Matrix.)");
      }
    }
  }

  // Columns, likewise.
  for (int pass = 0; pass < 2; ++pass) {
    // As with rows, a column without entries is found in both passes and sets both flags.
    const auto& counts = pass == 0 ? coln : colnz;
    bool any = false;
    run_list numbers;
    for (std::int32_t c = 1; c <= totcol; ++c) {
      if (counts[static_cast<std::size_t>(c)] != 0) continue;
      if (!any) {
        // In an Equations file an empty column can be met by making the component exogenous, while
        // in the LHS Matrix it makes the matrix singular.
        say(eqs ? "\\\\n FOR INFORMATION ONLY" : "\\\\n %% SERIOUS PROBLEM.");
        if (pass == 0) {
          say(eqs ? "  Each of the following columns has no coefficients shown."
                  : "  Each of the following columns in the LHS Matrix has no \\\\n   coefficients shown.");
          f.colne = true;
        } else {
          say(eqs ? "  In each of the following columns,\\\\n   the only coefficients shown are zero."
                  : "  In each of the following columns on the LHS,\\\\n   the only coefficients shown are zero.");
          f.colaez = true;
        }
        any = true;
      }
      // eqdvlh numbers columns by endogenous component, which fits the LHS Matrix only; for "eqs"
      // the plain column numbers are listed.
      if (!eqs) {
        const std::string name = eqdvlh(c, t, errmes);
        if (errmes.is_error()) return f;
        say("   " + name);
      } else {
        numbers.add(c, errmes);
      }
    }
    if (!any) continue;
    if (eqs) {
      numbers.flush(errmes);
      say("  In a simulation, the corresponding components of the\\\\n   relevant variables must be made EXOGENOUS.");
      say("\\\\n  Look at a map of the variables (use the program NODRA\\\\n   to produce such a map) to see which "
          "components of\\\\n   which variables these numbers correspond to.");
    } else if (pass == 0) {
      say("  This means the LHS Matrix is structurally singular.");
      manual_references("[See sections 15.1 and 15.2 of KRD-3]", errmes);
    } else {
      // Entries that are present but zero show singularity at these values only, hence the weaker
      // wording than for a column with no entries.
      say("  This means the LHS Matrix is numerically singular, and may be structurally singular.");
      manual_references("[see sections 15.1 and 15.2 of KRD-3]", errmes);
    }
  }
  return f;
}

}  // namespace empty_rows_columns
