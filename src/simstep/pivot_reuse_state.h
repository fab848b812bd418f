// The state of one check whether a step may reuse the pivots of an earlier
// step, shared by the routines of that check: the walk over the new
// left-hand side (pivot_reuse.cpp), the modification of the stored pivot
// sequence (pivot_modify.cpp) and the whole submatrices added for new
// entries (submatrix_fill.cpp). It lives for one call of qgsim3.
//
// During a check the nonzero store holds three regions (T = totrow):
//   1 .. lhsnzpivot              the pattern the stored pivots were chosen
//                                for, rows in eqrow, column starts in colptr;
//                                eqcoef receives this step's values;
//   copyskippos+1 .. +lhsnzorig  this step's entries moved up unchanged,
//                                their column starts in iww(1..T+1);
//   newskip+1 ..                 the new entries as they are found.
// With a check, iww(T+1+j) is the permuted column of column j and the block
// table of the permuted matrix lies in iww from blockskipiww + 1 (four arrays
// of T elements indexed by permuted row: first row of the block, negated
// for a triangular block; last row; block number; block size).
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "base/termination.h"
#include "closure/step_data.h"
#include "lu/qgmnz.h"
#include "simstep/pivot_work_file.h"
#include "tables/sim_work_arrays.h"

namespace pivot_reuse {

// 1-based access to the store, the column starts of the step's record and
// the step's work arrays. The store's vectors may be reallocated by an
// enlargement: nothing here keeps a pointer.
struct store_view {
  explicit store_view(step_data::step_columns& s) : step(s) {}
  step_data::step_columns& step;  // the step's record: the column starts colptr
  qgmnz::qgmnz_state& g = qgmnz::vars();
  mvinc5::mvinc5_state& mv = mvinc5::vars();
  float& a(std::int64_t k) { return g.eqcoef[static_cast<std::size_t>(k - 1)]; }
  std::int32_t& irn(std::int64_t k) { return g.eqrow[static_cast<std::size_t>(k - 1)]; }
  std::int32_t& jcn(std::int64_t k) { return g.eqcol[static_cast<std::size_t>(k - 1)]; }
  std::int32_t& colptr(std::int64_t k) { return step.colptr()[static_cast<std::size_t>(k - 1)]; }
  std::int32_t& iww(std::int64_t k) { return (*mv.iww)[static_cast<std::size_t>(k - 1)]; }
  std::int32_t& keep(std::int64_t k) { return (*mv.ikeep1)[static_cast<std::size_t>(k - 1)]; }
  std::int64_t na() const { return static_cast<std::int64_t>(g.eqcoef.size()); }
  std::int64_t nirn() const { return static_cast<std::int64_t>(g.eqrow.size()); }
  std::int64_t njcn() const { return static_cast<std::int64_t>(g.eqcol.size()); }
};

inline constexpr std::int32_t maxnewsubmat = 600;

// Outcome codes: reuse the pivots (MA48B follows), analyse afresh (MA48A).
inline constexpr std::string_view reuse_code = "6600";
inline constexpr std::string_view fresh_code = "6499";

struct reuse_call {
  step_data::step_columns& step;  // the step's record, set by the caller (qgsim3's own)
  std::int32_t t = 0;  // totrow
  bool rcpu = false, rupiv = false;
  std::int32_t kstepa = 1, kmstsl = 1, ksint = 1;
  std::int32_t pwkun = 0;
  bool keepadding = false, ludecomposetranspose = false;
  pivot_work_file::pivot_marks* marks = nullptr;
  std::int32_t lhsnz = 0;

  // Switches of the call.
  bool maymodifypivotinfo = false, modifypivotinfoonlyifallabove = false;
  bool checkallnewpos = false, checknewpermutedpos = false, justenlarginglhspositions = false;
  bool usepermutedcolorder = false, storednewentriesok = false, rupivaddsubmatfornewentry = false;
  bool localcanreusepivots = true, nomodifyasblocknolongertriang = false, islastlhsentry = false;
  bool storedsubmatentriesok = true;
  bool modifypivotinfo = false, modifypivotinfoallabove = false;
  bool ikeep1read = false;

  std::int32_t lhsnzorig = 0;
  bool lhsnzorigset = false;
  std::int32_t copyskippos = 0, newskipeqcoef = 0, newskipeqrow = 0, newskipeqcol = 0;
  std::int32_t maxposuse = 0, eqcolskipforeqrow = 0;

  // The stored analysis and its offsets (T the order): iptrl 2T, iptru 3T,
  // iptrd 4T, iptro 5T+1, nblock 6T, mblock 6T+1, blockskipiww 2T+1.
  std::int32_t numdiagblocks = 0, nkeep1 = 0;
  std::int32_t iptrl = 0, iptru = 0, iptrd = 0, iptro = 0, nblock = 0, mblock = 0, blockskipiww = 0;

  std::int32_t numbernewentries = 0, numnewabovediag = 0, numnewindiag = 0, numnewbelowdiag = 0;
  std::int32_t currentlhsnumber = 0;

  // Per row and per column (T each once needed, element k-1 for row or
  // column k), lent by the run's reuse_tables for the call. rowmarks(r) tells where
  // row r was last met in the stored pattern: stamp columnstamp + j for
  // column j of this call, and the position. Stamps of earlier calls are all
  // at most columnstamp, so the table needs no clearing.
  struct row_mark {
    std::int32_t stamp = 0, address = 0;
  };
  std::int32_t columnstamp = 0;
  bool countsused = false;  // some count below was raised in this call
  std::vector<row_mark> rowmarks;
  std::vector<std::int32_t> numnewincol, numnewindiagpermcol, numnewoffdiagpermcol;
  std::vector<std::int32_t> wherenewincol, wherenewinoffdiagcol, wherenewindiagcol, eqcoladdindiag, eqcoladdoffdiag;
  std::vector<std::int32_t> newfoundindiagblock;

  // The distinct (equation block, condensed variable) pairs of the new entries.
  std::int32_t numnewsubmat = 0;
  std::vector<std::int32_t> newsubmateqno, newsubmatcvcno;

  static std::int32_t& el(std::vector<std::int32_t>& v, std::int64_t k) { return v[static_cast<std::size_t>(k - 1)]; }

  // The row marks and the per-column tables are made large enough for the
  // order only when a call first needs them (the row marks by the walk, the
  // per-column tables by a new entry), so that a step whose entries are all
  // at old positions never allocates them; what they gain is zero.
  void need_rows() {
    if (rowmarks.size() < static_cast<std::size_t>(std::max(t, 1))) rowmarks.resize(static_cast<std::size_t>(std::max(t, 1)));
  }
  void need_columns() {
    const auto n = static_cast<std::size_t>(std::max(t, 1));
    for (auto* v : {&numnewincol, &numnewindiagpermcol, &numnewoffdiagpermcol, &wherenewincol, &wherenewinoffdiagcol,
                    &wherenewindiagcol, &eqcoladdindiag, &eqcoladdoffdiag})
      if (v->size() < n) v->resize(n, 0);
  }
};

// The tables of reuse_call that grow with the order, kept from one call to
// the next so that a later step neither allocates nor clears them: they are
// only ever enlarged. The counts (numnewincol, numnewindiagpermcol,
// numnewoffdiagpermcol, newfoundindiagblock) are cleared at the start of a
// call only when an earlier call raised one; the places and shifts
// (wherenew*, eqcoladd*) are written in full before they are read.
struct reuse_tables {
  std::vector<reuse_call::row_mark> rowmarks;
  std::vector<std::int32_t> numnewincol, numnewindiagpermcol, numnewoffdiagpermcol;
  std::vector<std::int32_t> wherenewincol, wherenewinoffdiagcol, wherenewindiagcol, eqcoladdindiag, eqcoladdoffdiag;
  std::vector<std::int32_t> newfoundindiagblock;
  std::vector<std::int32_t> newsubmateqno, newsubmatcvcno;
  std::int32_t nextstamp = 0;  // every stamp in rowmarks is at most this
  bool countsdirty = false;
};
reuse_tables& tables();

// Where a position (permuted row r, permuted column m) lies: "below" (left
// of the diagonal block of row r), "above" or "in" (then with the block's
// number and size, else -1 and -1).
struct position {
  std::string posstring;
  std::int32_t diagblocknumber = -1, diagblocksize = -1;
};
position qgsim3pm2(reuse_call& c, std::int32_t permutedrow, std::int32_t permutedcol);

// qgsim3m rewrites the stored pivot information so that it takes the new
// entries (all in or above the diagonal blocks); qgsim3mi inserts them one
// by one (debug switches 108, 90). qgsim3sm adds whole submatrices of the
// new entries' pairs to the entries sent to a fresh analysis.
//
// qgsim3m's stops, all internal errors but the first:
// "E-EQCOL size above the 4-byte range" (allocation failure, the column store
// it would need); "E-NumDiagBlocks2 problem" (the stored analysis read back has
// other blocks), "E-Unexpected PosString (2): " and
// "E-Unexpected PosString (3): " followed by the position word,
// "E-WhereNewInCol problem", "E-WhereNewInDiagCol problem",
// "E-WhereNewInOffDiagCol problem", with debug switches
// "E-new entry on diagonal in permuted matrix [2]",
// "E-EQCOL permutation problem 1" and "E-EQCOL is not a permutation" (tag
// "QGSIM3M"); "E-Expect entry above diag blocks" and
// "E-new entry on diagonal in permuted matrix [1]" (tag "QGSIM3MI", inserting
// entry by entry under debug switches); and the pivot work file's reads. Each
// ends the run. A triangular diagonal block that a new entry makes
// untriangular, without debug switch 169, sets the status
// "E-Should not get here unless DEBG 169 is set" without a stop: qgsim3m goes
// on, and its caller returns with that status.
void qgsim3m(reuse_call& c, termination::status_ref errmes);
// Stops with "E-NewEntryVCNO problem" (a new pair's variable not found among
// the model's) or "E-Did not find submatrix" (internal errors, tag "QGSIM3SM");
// each ends the run.
void qgsim3sm(reuse_call& c, std::int32_t& lhsnz, termination::status_ref errmes);

}  // namespace pivot_reuse
