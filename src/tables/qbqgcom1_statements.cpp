// Statement, equation, formula and update tables: their run-time allocators,
// the model compiler's cores, the equation argument starts, the tables of the
// condensed system's equations and the record of the slowest submatrices.
#include <algorithm>

#include "tables/qbqgcom1.h"

namespace qbqgcom1 {

namespace {

// The full protocol without early return or default fill ("d" keeps the
// contents, "dnc" re-creates, a second attempt with the minimum).
constexpr table_store::rules full_core{false, true, true, false, true, true};
// The short form: "d" frees and allocates again, any other action allocates.
constexpr table_store::rules short_core{false, false, false, false, false, false};

// Allocates a group for the first time at n entries, under the given tag.
void first_allocation(std::string_view tag, table_store::group& grp, std::int32_t n,
                      termination::status_ref errmes) {
  // The counter goes in as a local copy, so nothing written to it reaches the module state; each
  // caller has already stored n in its table's own counter.
  std::int32_t m = n;
  table_store::allocate_group(tag, "p", grp, m, n, n, table_store::recreating, errmes);
}

}  // namespace

void allig(std::int32_t n1, termination::status_ref errmes) {
  qbqgcom1_state& s = vars();
  s.mmnig = n1;
  table_store::group grp;
  grp.add(s.ncsrig).add(s.igtp).add(s.doig).add(s.igpostsim).add(s.iglno).add(s.igcno).add(s.igtbn)
      .add(s.igdone, false);
  first_allocation("ALLIG ", grp, n1, errmes);
}

void allrig(std::int32_t n1, termination::status_ref errmes) {
  qbqgcom1_state& s = vars();
  s.dcsrig = n1;
  table_store::group grp;
  grp.add(s.csrig);
  first_allocation("ALLRIG", grp, n1, errmes);
}

// Shares the counter mmnig with allig but passes it directly, not as a copy. The groups differ:
// doig and igdone are in allig's only, igsc, igec and the igend arrays in this one only.
void qbalig(std::string_view action, std::int32_t desval, std::int32_t minval,
            termination::status_ref errmes) {
  qbqgcom1_state& s = vars();
  table_store::group grp;
  grp.add(s.igtp).add(s.iglno).add(s.igsc).add(s.igec).add(s.igtbn).add(s.igpostsim).add(s.ncsrig)
      .add(s.igsyer).add(s.igsmer).add(s.igiskw).add(s.igcno).add(s.igendlno).add(s.igendcno)
      .add(s.igslineqn).add(s.igelineqn);
  table_store::allocate_group("QBALIG", action, grp, s.mmnig, desval, minval, full_core, errmes);
}

void qbacrg(std::string_view action, std::int32_t desval, std::int32_t minval,
            termination::status_ref errmes) {
  qbqgcom1_state& s = vars();
  table_store::group grp;
  grp.add(s.csrig);
  table_store::allocate_group("QBACRG", action, grp, s.dcsrig, desval, minval, full_core, errmes);
}

// csrig is one flat list, so the start is 1 plus the counts of all earlier entries. With ncsrig =
// 2, 0, 3 the starts are 1, 3, 3, and ig = 4 gives 6, one past the end. An ig of 1 or less returns
// 1. The sum is redone on each call, so the cost grows with ig.
std::int64_t csrig_start(std::int32_t ig) {
  const qbqgcom1_state& s = vars();
  std::int64_t start = 1;
  for (std::int32_t k = 1; k < ig; ++k) start += table_store::at(s.ncsrig, k);
  return start;
}

void alleq(std::int32_t n1, termination::status_ref errmes) {
  qbqgcom1_state& s = vars();
  s.mmneq = n1;
  table_store::group grp;
  grp.add(s.eqnind).add(s.eqstnp).add(s.neq).add(s.rowbf).add(s.eqpgch).add(s.eqstat).add(s.eqlb)
      .add(s.eqnam).add(s.eqnsubmat);
  first_allocation("ALLEQ ", grp, n1, errmes);
}

// eqstn has two counters: this allocator records its size in deqstn, while qbaest passes mmestn. A
// bounds check has to use the counter of the allocator that ran.
void alleqs(std::int32_t n1, termination::status_ref errmes) {
  qbqgcom1_state& s = vars();
  s.deqstn = n1;
  table_store::group grp;
  grp.add(s.eqstn);
  first_allocation("ALLEQS", grp, n1, errmes);
}

void qbaleq(std::string_view action, std::int32_t desval, termination::status_ref errmes) {
  qbqgcom1_state& s = vars();
  table_store::group grp;
  grp.add(s.eqnam).add(s.eqnind).add(s.eqstnp).add(s.eqign).add(s.eqstat).add(s.eqlb).add(s.eqsm)
      .add(s.eqnsubmat).add(s.eqorig).add(s.eqendename_lno).add(s.eqendename_cno)
      .add(s.eqendformula_lno).add(s.eqendformula_cno).add(s.eqhomotopycsno);
  table_store::allocate_group("QBALEQ", action, grp, s.mmneq, desval, desval, short_core, errmes);
}

void qbaest(std::string_view action, std::int32_t desval, std::int32_t minval,
            termination::status_ref errmes) {
  qbqgcom1_state& s = vars();
  table_store::group grp;
  grp.add(s.eqstn);
  table_store::allocate_group("QBAEST", action, grp, s.mmestn, desval, minval, full_core, errmes);
}

// A running sum over eqnind, which must be filled for 1 to numeq first. With counts 2, 0, 3 the
// starts are 1, 3, 3: an equation without arguments shares its start with the next, so read the
// count along with the start.
void compute_eqstnp() {
  qbqgcom1_state& s = vars();
  std::int32_t start = 1;
  for (std::int32_t e = 1; e <= s.numeq; ++e) {
    table_store::at(s.eqstnp, e) = start;
    start += table_store::at(s.eqnind, e);
  }
}

// The first pass over eqstat fixes numceq and with it the size of ceqnam, the second fills the
// names in equation order. Both must test for the same status, or k would run past the array or
// leave entries unfilled.
void setup_condensed_equations(std::int32_t numcvc, termination::status_ref errmes) {
  qbqgcom1_state& s = vars();
  s.numceq = 0;
  for (std::int32_t e = 1; e <= s.numeq; ++e) {
    if (table_store::at(s.eqstat, e) == 'c') ++s.numceq;
  }
  // Both arrays are dropped before the first allocation, so if that fails and the routine returns,
  // ceqrinfo does not keep cells of an earlier layout.
  s.ceqnam.reset();
  s.ceqrinfo.reset();
  if (!table_store::allocate_one<text<20>>("QGRXT2", s.ceqnam, s.numceq, errmes)) return;
  std::int32_t k = 0;
  for (std::int32_t e = 1; e <= s.numeq; ++e) {
    if (table_store::at(s.eqstat, e) == 'c') table_store::at(s.ceqnam, ++k) = table_store::at(s.eqnam, e);
  }
  // Widened before multiplying: 50000 equations by 50000 variables make 2500000000 cells, more
  // than a signed 32-bit integer holds. A negative numcvc counts as 0.
  const std::int64_t cells = static_cast<std::int64_t>(s.numceq) * std::max(0, numcvc);
  table_store::allocate_one<float>("QGRXT2", s.ceqrinfo, cells, errmes, -1.0f);
}

// Keeps the largest times in an unsorted table by overwriting the smallest. If three slots hold 5,
// 2, 7 with the minimum at position 2, a time of 4 replaces the 2, and the rescan gives minimum 4,
// again at position 2.
void record_submatrix_time(std::int32_t vcno, std::int32_t eqno, float cputime) {
  qbqgcom1_state& s = vars();
  // The negated test also turns away a NaN time; a time equal to the minimum changes nothing.
  if (!(cputime > s.minsmtopcputime)) return;
  if (s.minsmtopcpupos < 1) s.minsmtopcpupos = 1;
  s.smtopcpuinfo[static_cast<std::size_t>(s.minsmtopcpupos - 1)] = {vcno, eqno, cputime};
  // The new minimum: only a strictly smaller time moves the position.
  s.minsmtopcpupos = 1;
  // The overwritten slot held the old minimum, and the next smallest may be anywhere, so the whole
  // table is scanned again.
  s.minsmtopcputime = s.smtopcpuinfo[0].cputime;
  for (std::int32_t i = 2; i <= numsmcpuinfo; ++i) {
    if (s.smtopcpuinfo[static_cast<std::size_t>(i - 1)].cputime < s.minsmtopcputime) {
      s.minsmtopcpupos = i;
      s.minsmtopcputime = s.smtopcpuinfo[static_cast<std::size_t>(i - 1)].cputime;
    }
  }
}

// These eight arrays are also in qbalfm's group, under the same counter mmnfm. This routine does
// not allocate the others, such as fmlscs and fmncsi.
void allfm(std::int32_t n1, termination::status_ref errmes) {
  qbqgcom1_state& s = vars();
  s.mmnfm = n1;
  table_store::group grp;
  grp.add(s.fmhasras).add(s.fmsizelhsmapinfo).add(s.fminit).add(s.fmlscn).add(s.fmtp)
      .add(s.fmhasrandom).add(s.fmloopcontrolloopindex).add(s.fmloopcontrolchecktype);
  first_allocation("ALLFM ", grp, n1, errmes);
}

void qbalfm(std::string_view action, std::int32_t desval, std::int32_t minval,
            termination::status_ref errmes) {
  qbqgcom1_state& s = vars();
  table_store::group grp;
  grp.add(s.fmlscs).add(s.fmlscn).add(s.fmncsi).add(s.fmcsip).add(s.fminit).add(s.fmastp).add(s.fmtp)
      .add(s.fmlb).add(s.fmsm).add(s.fmhasras).add(s.fminitwrudv).add(s.fminitwrudvfileno)
      .add(s.fminitwrudvheader).add(s.fminitwrudvlongname).add(s.fmsizelhsmapinfo).add(s.fmhasrandom)
      .add(s.fmloopcontrolloopindex).add(s.fmloopcontrolchecktype).add(s.fmloopcontrolloopigno);
  table_store::allocate_group("QBALFM", action, grp, s.mmnfm, desval, minval, full_core, errmes);
}

void allud(std::int32_t n1, termination::status_ref errmes) {
  qbqgcom1_state& s = vars();
  s.mmnud = n1;
  table_store::group grp;
  grp.add(s.udlscn).add(s.udncvi).add(s.udcvip).add(s.udtp);
  first_allocation("ALLUD ", grp, n1, errmes);
}

// Like eqstn, udcvi has one counter for each allocator: dimudcvi here, mmncvu in qbacvu.
void alludcvi(std::int32_t n1, termination::status_ref errmes) {
  qbqgcom1_state& s = vars();
  s.dimudcvi = n1;
  table_store::group grp;
  grp.add(s.udcvi);
  first_allocation("ALLUDCVI", grp, n1, errmes);
}

void qbacvu(std::string_view action, std::int32_t desval, std::int32_t minval,
            termination::status_ref errmes) {
  qbqgcom1_state& s = vars();
  table_store::group grp;
  grp.add(s.udcvi);
  table_store::allocate_group("QBACVU", action, grp, s.mmncvu, desval, minval, full_core, errmes);
}

// The group is allud's four arrays plus udastp and udlscs. desval also serves as the minimum, so
// no smaller size can be asked for.
void qbalud(std::string_view action, std::int32_t desval, termination::status_ref errmes) {
  qbqgcom1_state& s = vars();
  table_store::group grp;
  grp.add(s.udlscn).add(s.udncvi).add(s.udcvip).add(s.udtp).add(s.udastp).add(s.udlscs);
  table_store::allocate_group("QBALUD", action, grp, s.mmnud, desval, desval, short_core, errmes);
}

}  // namespace qbqgcom1
