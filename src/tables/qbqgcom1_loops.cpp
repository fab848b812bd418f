// Loop tables and the small lookups of the module: loop indices on the
// stack of enclosing loops, the outermost loop around a statement, the
// submatrix of an equation and variable, and the position of a value of a
// coefficient or variable from its argument numbers.
#include <string>

#include "tables/qbqgcom1.h"
#include "textnum/text_scan.h"

namespace qbqgcom1 {

namespace {

constexpr std::string_view findsmno_tag = "FindSMNo";
constexpr std::string_view addloopig_tag = "AddLoopIG";
constexpr std::string_view pushloopig_tag = "PushLoopIG";

// The name takes the same 12-character form as the entries of innam, so both sides of the
// comparison are built alike.
std::string padded12(std::string_view name) { return fixed_text::text<12>(name).str(); }

// 1-based position of a value, with the first argument running fastest. Multipliers 1, 4, 12 and
// arguments 2, 3, 1 give 2 + 2 * 4 + 0 * 12 = 10. Without arguments the position is 1. Arguments
// are not checked against the set sizes.
std::int64_t arrpos(std::int32_t nind, const alloc_array<std::int64_t>& mult, std::int32_t entity,
                    std::int32_t maximum, const std::array<std::int32_t, max_args>& args) {
  if (nind <= 0) return 1;
  std::int64_t pos = args[0];
  for (std::int32_t k = 2; k <= nind && k <= max_args; ++k) {
    // Same layout as pos2 in the coefficient file; the two must change together.
    const std::size_t at = static_cast<std::size_t>(entity - 1) +
                           static_cast<std::size_t>(maximum) * static_cast<std::size_t>(k - 1);
    pos += static_cast<std::int64_t>(args[static_cast<std::size_t>(k - 1)] - 1) * (*mult)[at];
  }
  return pos;
}

}  // namespace

// Searches the stack from its oldest entry, so the outermost of several loops with the same index
// name wins. If none matches, the three numbers stay -1.
void indexisloopindex2(std::string_view thisindexname, std::int32_t mmnin,
                       const std::vector<text<12>>& innam, bool& isloopindex,
                       std::int32_t& indexnumber, std::int32_t& setnumber,
                       std::int32_t& loopnumber, termination::status_ref errmes) {
  const qbqgcom1_state& s = vars();
  indexnumber = -1;
  setnumber = -1;
  loopnumber = -1;
  isloopindex = false;
  const std::string name = padded12(thisindexname);
  for (std::int32_t i = 1; i <= s.toploopigstack && i <= dimloopigstack; ++i) {
    const tploopig& lp = s.loopigstack[static_cast<std::size_t>(i - 1)];
    // Entries whose index number lies outside the name table are passed over, which also guards
    // the access to innam below.
    if (lp.indexnumber < 1 || lp.indexnumber > mmnin ||
        lp.indexnumber > static_cast<std::int32_t>(innam.size()))
      continue;
    bool equal = false;
    iccheq(name, innam[static_cast<std::size_t>(lp.indexnumber - 1)].view(), equal, errmes);
    if (equal) {
      isloopindex = true;
      indexnumber = lp.indexnumber;
      setnumber = lp.setnumber;
      // The loop number can be -1 although the index was found: when igtbn is not allocated or the
      // statement number is out of its range.
      loopnumber = s.igtbn && lp.igno >= 1 && lp.igno <= s.mmnig ? table_store::at(s.igtbn, lp.igno) : -1;
      return;
    }
  }
}

void indexisloopindex(std::string_view thisindexname, std::int32_t mmnin,
                      const std::vector<text<12>>& innam, bool& isloopindex,
                      std::int32_t& indexnumber, std::int32_t& setnumber,
                      termination::status_ref errmes) {
  std::int32_t loopnumber = -1;
  indexisloopindex2(thisindexname, mmnin, innam, isloopindex, indexnumber, setnumber, loopnumber, errmes);
}

// Returns the start of the outermost loop around a statement, or the statement itself if there is
// none. With loops 10 to 50 and 20 to 30, statement 25 gives 10 and statement 60 gives 60. Begin
// and end statements do not count as inside their own loop.
std::int32_t enclosing_loop_start_igno(std::int32_t igno) {
  const qbqgcom1_state& s = vars();
  for (std::int32_t i = 1; i <= s.numloopig && i <= dimloopigarray; ++i) {
    const tploopig& lp = s.loopigarray[static_cast<std::size_t>(i - 1)];
    if (lp.beginendtype != 'b') continue;
    // Stopping here relies on the begin records being in ascending statement order; the same order
    // makes the first hit the outermost loop.
    if (lp.igno > igno) break;
    if (lp.igno < igno && igno < lp.matchingigno) return lp.igno;
  }
  return igno;
}

// smno is assigned only on a match; a missing table ends in the same error as a missing pair.
void findsmno(std::int32_t eqno, std::int32_t vcno, std::int32_t& smno,
              termination::status_ref errmes) {
  const qbqgcom1_state& s = vars();
  if (s.sminfo) {
    for (std::int32_t i = 1; i <= s.numsm && i <= static_cast<std::int32_t>(s.sminfo->size()); ++i) {
      const tpsubmatinfo& sm = table_store::at(s.sminfo, i);
      if (sm.eqno == eqno && sm.vcno == vcno) {
        smno = i;
        return;
      }
    }
  }
  errmes.set("E-Did not find SMNO");
  termination::error_stop(findsmno_tag, errmes.view(), termination::prog_err_id);
}

void vcarrpos(std::int32_t thisvcno, const std::array<std::int32_t, max_args>& argarray,
              std::int64_t& arrposition, termination::status_ref) {
  const qbqgcom1_state& s = vars();
  arrposition = arrpos(table_store::at(s.vcnind, thisvcno), s.vcmult, thisvcno, s.mmnvc, argarray);
}

// Needs the multipliers stored by set_cs_multipliers, so the coefficient must have been set up
// first.
void csarrpos(std::int32_t thiscsno, const std::array<std::int32_t, max_args>& argarray,
              std::int64_t& arrposition, termination::status_ref) {
  const qbqgcom1_state& s = vars();
  arrposition = arrpos(table_store::at(s.csnind, thiscsno), s.csmult, thiscsno, s.mmncs, argarray);
}

// Records must be added in ascending statement order, as enclosing_loop_start_igno depends on it.
bool add_loopig(const tploopig& rec, termination::status_ref errmes) {
  qbqgcom1_state& s = vars();
  if (s.numloopig >= dimloopigarray) {
    errmes.set("E-More than 600 loop statements");
    termination::error_stop(addloopig_tag, errmes.view(), termination::user_err_id);
    return false;
  }
  s.loopigarray[static_cast<std::size_t>(s.numloopig)] = rec;
  ++s.numloopig;
  return true;
}

bool push_loopig(const tploopig& rec, termination::status_ref errmes) {
  qbqgcom1_state& s = vars();
  if (s.toploopigstack >= dimloopigstack) {
    errmes.set("E-More than 500 nested loops");
    termination::error_stop(pushloopig_tag, errmes.view(), termination::user_err_id);
    return false;
  }
  // The count before the increment is the zero-based index of the next free slot. A full stack is
  // left unchanged.
  s.loopigstack[static_cast<std::size_t>(s.toploopigstack)] = rec;
  ++s.toploopigstack;
  return true;
}

}  // namespace qbqgcom1
