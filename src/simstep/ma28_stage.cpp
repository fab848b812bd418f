// The other ways a step comes to its decomposition and the paths back: MA28
// (with the known pivots of an earlier step when they fit), the
// decomposition read from an old LU file or from the pivot work file, a
// structurally singular left-hand side, the growth of the LU storage with
// the redo of the step, and the comparison of six LU alternatives.
#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "textnum/array_view.h"
#include "base/run_state.h"
#include "base/fixed_text.h"
#include "textnum/install_constants.h"
#include "base/kr_output.h"
#include "base/qgdebg.h"
#include "fileio/fio.h"
#include "lu/lhs_memory.h"
#include "lu/lu_common.h"
#include "lu/ma28_data.h"
#include "lu/nonzero_intake.h"
#include "lu/qgmnz.h"
#include "lu/scaling.h"
#include "runfiles/qgun1.h"
#include "runfiles/run_counts.h"
#include "simstep/lu_file_step.h"
#include "simstep/ma28_step.h"
#include "simstep/pivot_work_file.h"
#include "simstep/singular_lhs.h"
#include "simstep/step_records.h"
#include "simstep/step_solve.h"
#include "simstep/step_state.h"
#include "startup/clocks.h"
#include "startup/file_close.h"
#include "startup/krmanref.h"
#include "startup/unit_pool.h"
#include "tables/condensed_tables.h"
#include "tables/memory_sharing.h"
#include "tables/qglg1.h"
#include "tables/qgpf1.h"
#include "tables/qgrun1.h"
#include "tables/sim_work_arrays.h"

namespace step_driver {

namespace {
using arrays::at;
using kr_output::num;
using kr_output::out;

// Brings a simulation step to its decomposition by MA28, by an old LU file or by the pivot work
// file, and handles the ways back when that fails. When storage is short, grow_and_redo enlarges
// the arrays, puts back the left-hand side saved by carry_lhs and has the try repeated. When the
// matrix is singular, singular_stage modifies it and asks for a new decomposition. The stages
// share the step record and the global nonzero arrays, and the value returned tells the driver
// where to go next. A separate pair of routines times six alternatives on one saved matrix, one
// pass per call.
pivot_work_file::step_place place(const step& s) {
  pivot_work_file::step_place p;
  p.kstepa = s.a.kstepa;
  p.kmstsl = qgrun1::vars().kmstsl;
  p.ksint = qgrun1::vars().ksint;
  p.rupiv = qgpf1::vars().rupiv;
  p.autacc = s.a.autacc;
  p.rustp1 = s.a.rustp1;
  p.scaleq = s.a.scaleq;
  return p;
}

// The left-hand side kept by carry_lhs when it stays in memory; the buffers
// live on from step to step so that a step does not allocate them again.
struct carried_lhs {
  // Tells grow_and_redo where the copy lies: in these vectors when true, on the equations work
  // file when false.
  bool in_memory = false;
  std::vector<float> eqcoef;
  std::vector<std::int32_t> eqrow, eqcol;
};
carried_lhs g_carried_lhs;
// Initialising this constant registers the reset, which gives back the buffers so that nothing
// kept by one run reaches the next.
const bool g_carried_registered = run_state::add_reset([] { g_carried_lhs = carried_lhs{}; });

// Fills positions first to first + n - 1 from wherever the file stands, so the caller rewinds it
// beforehand. The first failing entry sets the status and ends the loop, leaving the later
// positions as they were.
void read_store(std::int32_t unit, std::int32_t first, std::int32_t n, termination::status_ref errmes) {
  auto& g = qgmnz::vars();
  for (std::int32_t k = first; k < first + n; ++k) {
    int ios = 0;
    lu_intake::read_entry(unit, g.eqcoef[at(k)], g.eqrow[at(k)], g.eqcol[at(k)], ios);
    if (ios != 0) {
      termination::read_stop(tag, ios, unit, errmes);
      return;
    }
  }
}
}  // namespace

// The gathered left-hand side of this try kept so that a growth of the
// storage can carry it to the next try unchanged (as the equation blocks
// left it, before its transpose and scaling): in memory while the run's
// memory plan does not share memory, else on the equations work file.
void carry_lhs(step& s) {
  const auto& rc = run_counts::vars();
  auto& g = qgmnz::vars();
  // Cleared first, so that an early return or a failed write cannot leave the mark of an earlier
  // try in force.
  s.carried = false;
  if (!rc.use2un || !rc.e2kop || !fio::is_open(rc.e2kun)) return;
  // Only entries that found room can be copied: with eqnz = 1200 and minmmnz = 1000, 1000 are
  // kept.
  const std::int32_t nz = std::min(g.eqnz, g.minmmnz);
  auto& kept = g_carried_lhs;
  kept.in_memory = !qgmemwf::vars().nzshm;
  if (kept.in_memory) {
    const auto n = static_cast<std::size_t>(std::max(nz, 0));
    kept.eqcoef.assign(g.eqcoef.begin(), g.eqcoef.begin() + static_cast<std::ptrdiff_t>(n));
    kept.eqrow.assign(g.eqrow.begin(), g.eqrow.begin() + static_cast<std::ptrdiff_t>(n));
    kept.eqcol.assign(g.eqcol.begin(), g.eqcol.begin() + static_cast<std::ptrdiff_t>(n));
    s.carried = true;
    s.carried_nz = nz;
    return;
  }
  // Assigning an empty record drops the buffers of earlier steps, which matters when memory is
  // shared, and also sets in_memory to false so that the file is used.
  kept = carried_lhs{};
  krrew(rc.e2kun, s.errmes);
  for (std::int32_t k = 1; k <= nz; ++k) {
    int ios = 0;
    lu_intake::write_entry(rc.e2kun, g.eqcoef[at(k)], g.eqrow[at(k)], g.eqcol[at(k)], ios);
    if (ios != 0) {
      termination::status_stop(tag, "E-Write error on the equations work file", termination::write_err_id, s.errmes,
                               ios, rc.e2kun);
      return;
    }
  }
  // Set only once all entries are on the file, so a partly written copy is never taken for a whole
  // one.
  s.carried = true;
  s.carried_nz = nz;
}

// Enlarges the LU storage to the sizes in nwnz, restores the carried left-hand side and returns
// redo_try. Whoever calls it must have set nwmnz and nwmnz1 beforehand. Each refusal sets the
// status and returns leave, and those before allmnz leave the arrays untouched.
next grow_and_redo(step& s, growth_trigger t) {
  auto& g = qgmnz::vars();
  auto& nw = nwnz::vars();
  const auto& pf = qgpf1::vars();
  const auto& rc = run_counts::vars();
  // The alternatives are timed in storage of fixed size, so a shortage ends the test instead of
  // growing the arrays between passes.
  if (s.testlualternatives) {
    termination::status_stop(tag, "E-Need to redo testing since MMNZ not large enough", termination::user_err_id,
                             s.errmes);
    return next::leave;
  }
  // Without a carried copy the redo has no matrix to start from, except after an LU file trigger,
  // which is let through. For MA28 with neither itref nor wrnens this is a user error, and the
  // message gives the sizes needed; otherwise it is an internal one.
  if (!s.carried && t != growth_trigger::lu_file) {
    if (t == growth_trigger::ma28 && !(pf.itref || pf.wrnens)) {
      out("\\\\n You need to increase MMNZ and MMNZ1 to at least\\\\n    " + num(nw.nwmnz) + " and " + num(nw.nwmnz1) +
          " respectively.\\\\n    Use \"start with MMNZ\" and \"start with MMNZ1\".");
      krmanref::manreftt("krd3.13.3", "[See section 13.3 of KRD-3.]", s.errmes);
      out(" [If you were using iterative refinement or warning\\\\n   about equations not satisfied well, the\\\\n    "
          "software would increase these automatically for you.]");
      termination::status_stop(tag, "E-Must increase MMNZ or MMNZ1", termination::user_err_id, s.errmes);
      return next::leave;
    }
    termination::status_stop(tag, "E-Expect E2KOP to be true", termination::prog_err_id, s.errmes);
    return next::leave;
  }
  float mb = 0.0f;
  if (qgdebg::is_on(qgdebg::memory_reports)) krhmem("before reallocation of MMNZ,MMNZ1", mb, s.errmes);
  // The value array is never shorter than the row array.
  const std::int32_t n1 = nw.nwmnz, n2 = std::max(nw.nwmnz1, nw.nwmnz);
  // With nwmnz = 500 and nwmnz1 = 450 the sizes passed are 500 and 500. Spans taken over the old
  // arrays must not be used after this call.
  qgmnz::allmnz("e", n1, n2, s.errmes);
  if (s.errmes.is_error()) return next::leave;
  ++nw.nmnzal;
  // Filling the new store with recognisable values makes an entry that is read before being set
  // stand out; it has to come before the carried entries are copied in.
  if (qgdebg::is_on(qgdebg::poison_new_lu_store)) {
    std::fill(g.eqcoef.begin(), g.eqcoef.end(), 66.66f);
    std::fill(g.eqrow.begin(), g.eqrow.end(), -1);
    std::fill(g.eqcol.begin(), g.eqcol.end(), -1);
  }
  ++g.numnwalnz;
  // Under shared memory the largest size reached by each array is recorded; these figures only go
  // up.
  if (qgmemwf::vars().nzshm) {
    auto& big = lu_memory::qgnzbg();
    big.mmnzbig = std::max(big.mmnzbig, g.mmnz);
    big.mmnz1big = std::max(big.mmnz1big, g.mmnz1);
    big.mmnz2big = std::max(big.mmnz2big, g.mmnz2);
  }
  ma48_analysis::memory_report_now(s.a.autacc, mvinc1::sim().pgdsim, false, s.use48, s.errmes);
  if (qgdebg::is_on(qgdebg::memory_reports)) krhmem("after reallocation of MMNZ,MMNZ1", mb, s.errmes);
  if (s.carried) {
    // The carried entries must fit the new arrays, because the copies below write from the first
    // position without a further bound check.
    if (s.carried_nz > g.minmmnz) {
      termination::status_stop(tag, "E-Expect NZHERE=LHNZOR", termination::prog_err_id, s.errmes);
      return next::leave;
    }
    const auto& kept = g_carried_lhs;
    if (kept.in_memory) {
      // The vectors must hold exactly the count noted by carry_lhs; a difference means that the
      // copy and the step no longer belong together.
      if (kept.eqcoef.size() != static_cast<std::size_t>(s.carried_nz)) {
        termination::status_stop(tag, "E-Expect NZHERE=LHNZOR", termination::prog_err_id, s.errmes);
        return next::leave;
      }
      std::copy(kept.eqcoef.begin(), kept.eqcoef.end(), g.eqcoef.begin());
      std::copy(kept.eqrow.begin(), kept.eqrow.end(), g.eqrow.begin());
      std::copy(kept.eqcol.begin(), kept.eqcol.end(), g.eqcol.begin());
    } else {
      krrew(rc.e2kun, s.errmes);
      read_store(rc.e2kun, 1, s.carried_nz, s.errmes);
      if (s.errmes.is_error()) return next::leave;
    }
    if (!s.a.lhrhdn) {
      // Entries in column order over all columns: their column starts again.
      const std::span<std::int32_t> colptr = s.a.step.colptr();
      const std::int32_t totcol = mvinc1::sim().totcol;
      std::int32_t k = 1;
      // Each colptr(j) becomes the first position whose column is j or higher, and the last one is
      // carried_nz + 1. Columns 1, 1, 3 with totcol = 3 give 1, 3, 3, 4: the empty column 2 starts
      // where column 3 does. The scan moves k only forward, so the entries must be sorted by
      // column.
      for (std::int32_t j = 1; j <= totcol + 1; ++j) {
        while (k <= s.carried_nz && g.eqcol[at(k)] < j) ++k;
        colptr[at(j)] = k;
      }
    }
  }
  out("\\\\n (Redoing simulation with MMNZ allocation number " + num(g.numnwalnz) + ".)\\\\n");
  nw.nwalnz = true;
  return next::redo_try;
}

next ma28_stage(step& s) {
  auto& g = qgmnz::vars();
  auto& mv = mvinc5::vars();
  const auto& pf = qgpf1::vars();
  const std::int32_t n = mvinc1::sim().totrow;
  auto& marks = saved().marks;
  // In the comparison of alternatives there is no earlier step to take pivots from:
  // alternatives_start has already set nd28a and the copy positions.
  if (!s.testlualternatives) {
    s.nd28a = pivot_work_file::read_ma28_head(qgun1::vars().pwkun, place(s), s.canupv, s.lhscst, marks, s.idisp,
                                              s.errmes);
    if (s.errmes.is_error()) return next::leave;
  }
  ma28_step::ma28_store st;
  // The spans are cut to the sizes in force, so values and row numbers can differ in length;
  // ikeep1 supplies five blocks of n integers.
  st.eqcoef = std::span<float>(g.eqcoef).first(static_cast<std::size_t>(g.mmnz1));
  st.eqrow = std::span<std::int32_t>(g.eqrow).first(static_cast<std::size_t>(g.mmnz));
  st.eqcol = g.eqcol;
  st.ikeep1 = std::span<std::int32_t>(*mv.ikeep1).first(5 * static_cast<std::size_t>(n));
  st.iww = *mv.iww;
  st.simrw = *mv.simrw;
  st.mmnz = g.mmnz;
  st.mmnz1 = g.mmnz1;
  st.lhsnz = s.lhsnz;
  st.lhscst = s.lhscst;
  st.lhsrst = s.lhsrst;
  ma28_step::ma28_result r;
  // The result record points to the step's own clock, so times noted during the decomposition land
  // there directly.
  r.clock = &s.clock;
  r.nd28a = s.nd28a;
  r.idisp[0] = s.idisp[0];
  r.idisp[1] = s.idisp[1];
  ma28_step::lu_alternatives alt;
  alt.testing = s.testlualternatives;
  const auto o = ma28_step::decompose(s.a.caller, n, pf.uma28, qgun1::vars().pwkun, marks, st, r, alt, s.errmes);
  // The results go back into the step before the outcome is examined, so that the singular and
  // growth paths also see them.
  s.nd28a = r.nd28a;
  s.us28a = r.us28a;
  s.iflag = r.iflag;
  s.idisp[0] = r.idisp[0];
  s.idisp[1] = r.idisp[1];
  if (s.testlualternatives && s.lutestpass >= 1) {
    s.altminmmnz[at(s.lutestpass)] = alt.minmmnz;
    s.altminmmnz1[at(s.lutestpass)] = alt.minmmnz1;
    s.altminmmnz2[at(s.lutestpass)] = alt.minmmnz2;
  }
  switch (o) {
    case ma28_step::next_step::factorised:
      return next::go_on;
    case ma28_step::next_step::grow_and_redo:
      return grow_and_redo(s, growth_trigger::ma28);
    case ma28_step::next_step::singular: {
      s.strank = r.strank;
      // The stored decompositions belong to the unmodified matrix, so both switches go off before
      // singular_stage changes it. If it succeeds, nd28a asks for a fresh analysis, as the old
      // pivots need not suit the new matrix.
      s.uselu = s.reuslu = false;
      const next nx = singular_stage(s);
      if (nx == next::decompose_again) s.nd28a = true;
      return nx;
    }
    case ma28_step::next_step::failed:
      break;
  }
  return next::leave;
}

next lu_file_stage(step& s) {
  auto& g = qgmnz::vars();
  auto& mv = mvinc5::vars();
  auto& lg = qglg1::vars();
  const auto& pf = qgpf1::vars();
  const auto& r = qgrun1::vars();
  const std::int32_t n = mvinc1::sim().totrow;
  if (s.uselu) {
    // The flags are references, so read_old_lu changes the global switches and the step's own
    // uselu and reuslu directly.
    lu_file_step::lu_flags f{lg.luop, lg.savelu, s.uselu, s.reuslu};
    lu_file_step::lu_store st = lu_file_step::nonzero_store();
    // nonzero_store leaves the position and count of the kept copy at their defaults; read_old_lu
    // needs the real ones to work out the free room.
    st.lhscst = s.lhscst;
    st.lhsrst = s.lhsrst;
    st.lhsnz = s.lhsnz;
    lu_file_step::step_at at;
    at.kstepa = s.a.kstepa;
    at.kmstsl = r.kmstsl;
    at.ksint = r.ksint;
    at.use48 = s.use48;
    at.scaleq = s.a.scaleq;
    at.autacc = s.a.autacc;
    at.rupiv = pf.rupiv;
    at.usoebc = r.usoebc;
    at.numnwalnz = g.numnwalnz;
    // MA48's LU file holds a matrix beside its factors: the run's own
    // equations stay the ones the solution is refined on and checked against.
    if (s.use48 && s.fmlhs) {
      // This has to precede read_old_lu, which fills the same nonzero arrays with the contents of
      // the file.
      step_solve::keep_own_lhs(s.lhsnz, s.a.ludecomposetranspose,
                               fio::name_of(qgun1::vars().envun).value_or(""));
    }
    const auto o = lu_file_step::read_old_lu(qgun1::vars().envun, qgun1::vars().pwkun, n, at, st, f, s.errmes);
    if (s.errmes.is_error()) return next::leave;
    if (o == lu_file_step::read_outcome::grow_and_redo) return grow_and_redo(s, growth_trigger::lu_file);
    // The store is a local record: its spans reach the real arrays, but idisp must be copied back
    // by hand.
    s.idisp[0] = st.idisp[0];
    s.idisp[1] = st.idisp[1];
    return next::go_on;
  }
  pivot_work_file::lu_arrays lu{g.eqcoef, g.eqrow, g.eqcol, *mv.ikeep1,
                                mv.rscal ? std::span<float>(*mv.rscal) : std::span<float>(),
                                mv.cscal ? std::span<float>(*mv.cscal) : std::span<float>(),
                                g.mmnz, g.mmnz1, g.mmnz2, g.mmnz48};
  const auto st = pivot_work_file::read_stored_lu(qgun1::vars().pwkun, n, s.use48, s.a.scaleq, pf.itref, pf.wrnens,
                                                  lu, s.errmes);
  if (s.errmes.is_error()) return next::leave;
  if (s.use48) {
    // Under MA48 there is no separate copy at the top of the arrays, so both positions are 1.
    s.lhsnz = s.lhnzor = st.lhsnz;
    s.lhscst = s.lhsrst = 1;
  } else {
    s.idisp[0] = st.idisp[0];
    s.idisp[1] = st.idisp[1];
    if (pf.itref || pf.wrnens) {
      s.lhsnz = s.lhnzor = st.lhsnz;
      s.lhscst = st.lhscst;
      s.lhsrst = st.lhsrst;
    } else {
      // A start one past the end means that there is no kept copy: with mmnz1 = 1000, lhscst
      // becomes 1001. singular_stage and read_old_lu recognise this by comparing the starts with
      // the sizes.
      s.lhscst = g.mmnz1 + 1;
      s.lhsrst = g.mmnz + 1;
    }
  }
  return next::go_on;
}

// Lets qgsimsing report the singular matrix and, where possible, modify it, then prepares the step
// for a new decomposition. MA28's kept copy is moved to the bottom for this and back to the top
// afterwards. Returns leave when nothing was modified.
next singular_stage(step& s) {
  auto& g = qgmnz::vars();
  auto& mv = mvinc5::vars();
  const auto& r = qgrun1::vars();
  const std::int32_t totrow = mvinc1::sim().totrow;
  singular_lhs::singular_step ss;
  ss.kstepa = s.a.kstepa;
  ss.kmstsl = r.kmstsl;
  ss.ksinta = s.a.ksinta;
  ss.use48 = s.use48;
  ss.strank = s.strank;
  ss.totrow = totrow;
  ss.slnun = qgun1::vars().slnun;
  // MA28 has worked in the low positions: the left-hand side is its kept
  // copy, when there is one.
  const bool ma28_copy = !s.use48 && s.lhscst <= g.mmnz1 && s.lhsrst <= g.mmnz;
  if (!s.use48 && ma28_copy) {
    // Moving down in ascending order is needed because the ranges can overlap. With lhscst = 4 and
    // five entries, position 4 is read first and overwritten only by the fourth move.
    for (std::int32_t i = 0; i < s.lhsnz; ++i) {
      g.eqcoef[static_cast<std::size_t>(i)] = g.eqcoef[at(s.lhscst + i)];
      g.eqcol[static_cast<std::size_t>(i)] = g.eqcol[at(s.lhscst + i)];
      g.eqrow[static_cast<std::size_t>(i)] = g.eqrow[at(s.lhsrst + i)];
    }
    // qgsimsing is handed the column starts as well, so the entries must be in column order first.
    sort_by_column(s.a.step, totrow, s.lhsnz);
  }
  singular_lhs::lhs_store lhs;
  // The bound of zero keeps a negative size from turning into a huge unsigned one.
  const auto cap = static_cast<std::size_t>(std::max(g.minmmnz, 0));
  lhs.eqcoef = std::span<float>(g.eqcoef).first(cap);
  lhs.eqrow = std::span<std::int32_t>(g.eqrow).first(cap);
  lhs.eqcol = std::span<std::int32_t>(g.eqcol).first(cap);
  lhs.lhsnz = s.lhsnz;
  lhs.colptr = std::as_const(s.a.step).colptr().first(static_cast<std::size_t>(totrow) + 1);
  lhs.cumcol = s.a.step.cumcol_all();
  lhs.ldcum = s.a.step.mmnrow();
  lhs.ncol = s.a.step.nsubto() + 1;
  const bool modifiable = s.use48 || ma28_copy;
  if (!modifiable) orsng::vars().orsing = true;  // no left-hand side to modify: report only
  const auto o = singular_lhs::qgsimsing(ss, lhs, *mv.ikeep1, *mv.iww, s.errmes);
  // orsing was raised only for the call above; left on, it would limit later reports too.
  if (!modifiable) orsng::vars().orsing = false;
  if (!o.modified) return next::leave;
  s.lhsnz = s.lhnzor = lhs.lhsnz;
  // One Euler step in one subinterval with one calculation and one pass.
  s.a.npassa = 1;
  s.a.step.set_nmstsl(1);
  qgrun1::vars().nsint = 1;
  s.a.autacc = false;
  if (!s.use48) {
    // The kept copy of the modified left-hand side at the top again.
    s.lhscst = g.mmnz1 - s.lhsnz + 1;
    s.lhsrst = g.mmnz - s.lhsnz + 1;
    // Moving up runs from the last entry down, again because of overlap. With mmnz1 = 10 and six
    // entries, lhscst is 5: position 6 goes to 10 and 5 to 9 before positions 1 and 2 are written
    // over them.
    for (std::int32_t i = s.lhsnz; i >= 1; --i) {
      g.eqcoef[at(s.lhscst + i - 1)] = g.eqcoef[at(i)];
      g.eqcol[at(s.lhscst + i - 1)] = g.eqcol[at(i)];
      g.eqrow[at(s.lhsrst + i - 1)] = g.eqrow[at(i)];
    }
  }
  // The pivots found for the singular matrix are not to be reused, so MA48 has to analyse again.
  s.nd48a = true;
  return next::decompose_again;
}

// The six LU alternatives (debug switch 177).
next alternatives_start(step& s) {
  auto& g = qgmnz::vars();
  const std::int32_t totrow = mvinc1::sim().totrow;
  // The empty first text lets the pass number, 1 to 6, serve as the index directly.
  const char* const message[] = {
      "",
      "\\\\n ---> LU decomposing LHS using MA48\\\\n",
      "\\\\n ---> LU decomposing transpose of LHS using MA48\\\\n",
      "\\\\n ---> LU decomposing LHS using MA28\\\\n",
      "\\\\n ---> LU decomposing transpose of LHS using MA28\\\\n",
      "\\\\n ---> LU decomposing LHS using MA48 and Markowitz pivots\\\\n",
      "\\\\n ---> LU decomposing transpose of LHS using MA48 and Markowitz pivots\\\\n"};
  const auto write = [&](const void* p, std::size_t bytes) {
    std::vector<std::byte> b(bytes);
    if (bytes > 0) std::memcpy(b.data(), p, bytes);
    const int ios = fio::write_record(s.lhstrunit, b);
    // A failed write only sets the status; the test after the group of writes stops the pass.
    if (ios != 0) termination::status_stop(tag, "E-Write error on LHSTrUnit", termination::write_err_id, s.errmes, ios,
                                           s.lhstrunit);
  };
  // Only the first call announces the test and saves the matrix; later calls go straight to
  // reading it back.
  if (s.lutestpass == 0) {
    out("\\\\n Comparing CPU times for LU decomposing LHS matrix\\\\n  and its transpose using MA48 and MA28.\\\\n Test "
        "MA48 with and without Markowitz so 6 solves in all.");
    out(" [Note that are not allowing reallocations of MMNZ.\\\\n  Nor are we allowing compressions inside MA50AG, "
        "\\\\n    but (and this is not ideal) there may be compressions\\\\n     inside the MA28 routines.]");
    std::string desc = "LHSTrUnit ";
    kruni2("new", s.lhstrunit, desc, s.errmes);
    fio::open_spec spec;
    spec.status = fio::file_status::scratch;
    spec.form = fio::file_form::unformatted;
    if (fio::open(s.lhstrunit, spec) != 0) {
      termination::status_stop(tag, "E-LHSTrUnit not opened", termination::write_err_id, s.errmes);
      return next::leave;
    }
    const std::int32_t head[2] = {s.lhnzor, totrow};
    write(head, sizeof head);
    const auto nz = static_cast<std::size_t>(s.lhnzor);
    write(g.eqcoef.data(), nz * sizeof(float));
    write(g.eqrow.data(), nz * sizeof(std::int32_t));
    write(g.eqcol.data(), nz * sizeof(std::int32_t));
    if (s.errmes.is_error()) return next::leave;
    s.lutestpass = 1;
  }
  out(message[s.lutestpass]);
  // Each decomposition overwrites the arrays, so every pass starts again from the saved matrix.
  fio::rewind(s.lhstrunit);
  std::vector<std::byte> rec;
  const auto read = [&](void* p, std::size_t bytes) {
    const int ios = fio::read_record(s.lhstrunit, rec);
    // A record shorter than asked for counts as an error even when the read succeeded, since
    // copying it would run past its end.
    if (ios != 0 || rec.size() < bytes) {
      termination::read_stop(tag, ios != 0 ? ios : fio::err_record_length, s.lhstrunit, s.errmes);
      return;
    }
    if (bytes > 0) std::memcpy(p, rec.data(), bytes);
  };
  std::int32_t head[2] = {0, 0};
  // The head is read only to step over it; the number of entries comes from lhnzor.
  read(head, sizeof head);
  const auto nz = static_cast<std::size_t>(s.lhnzor);
  read(g.eqcoef.data(), nz * sizeof(float));
  read(g.eqrow.data(), nz * sizeof(std::int32_t));
  read(g.eqcol.data(), nz * sizeof(std::int32_t));
  if (s.errmes.is_error()) return next::leave;
  s.lhsnz = s.lhnzor;
  const std::int32_t p = s.lutestpass;
  if (p == 2 || p == 4 || p == 6) {
    // Swapping row and column numbers forms the transpose: an entry at row 2, column 5 moves to
    // row 5, column 2. That breaks the column order, so a sort follows.
    for (std::int32_t i = 1; i <= s.lhsnz; ++i) std::swap(g.eqrow[at(i)], g.eqcol[at(i)]);
    sort_by_column(s.a.step, totrow, s.lhsnz);
    out(" [Have formed transpose of LHS matrix.]");
  }
  s.use48 = !(p == 3 || p == 4);
  if (s.use48) {
    // The controls are initialised afresh for each MA48 pass, so the Markowitz setting has to be
    // made after this call.
    ma48i(s.cntl.data(), s.icntl.data());
    qgmkow::vars().markowitzpivots = p == 5 || p == 6;
    if (qgmkow::vars().markowitzpivots) s.icntl[3] = 0;
    s.lhscst = s.lhsrst = 1;
    s.nd48a = true;
  } else {
    s.nd28a = true;
    // Both starts lie beyond usable space, so MA28 works with no kept copy. With mmnz1 = 1000 and
    // mmnz2 = 900, lhscst is 901.
    s.lhscst = std::min(g.mmnz1, g.mmnz2) + 1;
    s.lhsrst = g.mmnz + 1;
    bdma28();
    bdma30();
    bdmc19();
    bdmc23();
  }
  // The clock starts last, so that reading, transposing and sorting are not counted in the pass.
  krcpu(s.lualtstarttime);
  s.clock.xxx1 = s.lualtstarttime;
  krielaps(s.clock.year1, s.clock.day1, s.clock.seconds1, s.errmes);
  return next::go_on;
}

// Closes the timing of the current pass. After passes 1 to 5 it advances the pass number and
// returns go_on; after the sixth it prints all the results and ends the run, so control does not
// come back.
next alternatives_record(step& s) {
  const std::int32_t p = s.lutestpass;
  float now = 0.0f;
  krcpu(now);
  s.altcpu[at(p)] = now - s.lualtstarttime;
  // MA48's storage need is taken from its info array here; ma28_stage has already stored the
  // figures for the MA28 passes.
  if (s.use48) s.altminmmnz[at(p)] = s.altminmmnz1[at(p)] = s.info[3];
  if (p < 6) {
    ++s.lutestpass;
    return next::go_on;
  }
  const char* const text[] = {"\\\\n CPU for LU decomp of LHS using MA48 was ",
                              "\\\\n CPU for LU decomp of transpose of LHS using MA48 was ",
                              "\\\\n CPU for LU decomp of LHS using MA28 was ",
                              "\\\\n CPU for LU decomp of transpose of LHS using MA28 was ",
                              "\\\\n CPU for LU decomp via MA48 and Markowitz pivots was ",
                              "\\\\n CPU for LU decomp of transpose via MA48 and Markowitz was "};
  // This text table has no empty first entry, unlike the one in alternatives_start, so it is
  // indexed through at(k).
  for (std::int32_t k = 1; k <= 6; ++k) {
    const auto i = at(k);
    const bool ma28 = k == 3 || k == 4;
    const std::string sizes =
        ma28 ? " seconds,\\\\n  Min value of MMNZ1=MMNZ2 is " + num(s.altminmmnz1[i]) + " and min value of MMNZ is " +
                   num(s.altminmmnz[i]) + "."
             : " seconds,\\\\n  Min value of MMNZ=MMNZ1 is " + num(s.altminmmnz[i]) + " and min value of MMNZ2 is " +
                   num(s.altminmmnz2[i]) + ".";
    out(std::string(text[i]) + lu::f122(s.altcpu[i]) + sizes);
  }
  // The scratch file is closed before its unit number is given back.
  fio::close(s.lhstrunit, true);
  std::int32_t unit = s.lhstrunit;
  krunit("end", unit, s.errmes);
  // The comparison is the run: it writes no results, so the files the run
  // opened for them are undone (the LOG keeps the comparison).
  termination::krstop_writing_nothing(s.errmes.view());
}

}  // namespace step_driver
