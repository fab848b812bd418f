// The LU files of a simulation step.
#include "simstep/lu_file_step.h"

#include <algorithm>
#include <string>

#include "base/kr_output.h"
#include "base/qgdebg.h"
#include "har/har_files.h"
#include "har_array/find_headers.h"
#include "har_array/seq_layout.h"
#include "lu/lu_file.h"
#include "lu/qgmnz.h"
#include "simstep/pivot_work_file.h"
#include "simstep/step_records.h"
#include "startup/file_close.h"
#include "startup/file_names.h"
#include "tables/sim_work_arrays.h"

namespace lu_file_step {

// Checks an old LU file against the step, loads its decomposition into the step's LU store, and
// writes a new LU file. The store is a set of spans over the nonzero arrays, so it must be taken
// again after those arrays are reallocated. read_old_lu first compares the size recorded in the
// file with the store, and either asks for growth or reads the factors in place. Failures travel
// through errmes, which callers test, because the returned outcome stays "read" after an error.
lu_store nonzero_store() {
  auto& g = qgmnz::vars();
  auto& mv = mvinc5::vars();
  lu_store st;
  st.eqcoef = g.eqcoef;
  st.eqrow = g.eqrow;
  st.eqcol = g.eqcol;
  st.ikeep1 = *mv.ikeep1;
  // Without scaling arrays the two spans stay empty, whereas ikeep1 must already be allocated
  // because it is dereferenced unchecked.
  if (mv.rscal) st.rscal = *mv.rscal;
  if (mv.cscal) st.cscal = *mv.cscal;
  st.mmnz = g.mmnz;
  st.mmnz1 = g.mmnz1;
  st.mmnz2 = g.mmnz2;
  return st;
}
namespace {

constexpr std::string_view tag = "QGSIM";

using kr_output::out;

// Whether the file on unit holds the header (Header Array) or the record
// (older layout) named head.
bool holds(std::int32_t unit, bool ha, std::string_view head, termination::status_ref errmes) {
  if (ha) return har_files::file_has_header(unit, head);
  // The older layout is searched by reading records, so each search starts from a rewound file.
  krrew(unit, errmes);
  std::string tempch(4, ' ');
  bool found = false;
  psfils(unit, head, tempch, found, errmes);
  return found;
}

bool is_ha(std::int32_t unit, termination::status_ref errmes) {
  krrew(unit, errmes);
  std::string wt(2, ' ');
  krflwt("rd", unit, wt, errmes);
  return wt == "ha";
}

}  // namespace

void check_old_lu(std::int32_t envun, bool use48, bool& scaleq, termination::status_ref errmes) {
  const termination::reading_run_file reading("an LU file", envun);
  const bool ha = is_ha(envun, errmes);
  if (errmes.is_error()) return;
  if (holds(envun, ha, "MA48", errmes)) {
    if (!use48) {
      termination::reading_run_file::say("holds an LU decomposition made by MA48.");
      out(" %% Old LU file comes from MA48. So please remove\\\\n \"M28 = yes ;\" from your Command file and rerun this.");
      termination::status_stop(tag, "E-LU from MA48 but asked to use MA28", termination::user_err_id, errmes);
      return;
    }
  } else if (!holds(envun, ha, "MA28", errmes)) {
    termination::status_stop(tag, "E-LU file problem", termination::prog_err_id, errmes);
    return;
  } else if (use48) {
    termination::reading_run_file::say("holds an LU decomposition made by MA28.");
    out(" %% Old LU file comes from MA28. So please add\\\\n \"M28 = yes ;\" to your Command file and rerun this.");
    termination::status_stop(tag, "E-LU from MA28 but asked to use MA48", termination::user_err_id, errmes);
    return;
  }
  // The scaling test depends on the layout: a Header Array file is asked for RSCL, the sequential
  // one for SCAL.
  const bool scaled = holds(envun, ha, ha ? "RSCL" : "SCAL", errmes);
  if (scaled && !scaleq) out("\\\\n (Will scale the equations since this was done when producing the LU file.)\\\\n");
  if (!scaled && scaleq) out("\\\\n (Will not scale the equations since this happened when producing the LU file.)\\\\n");
  // The file overrides the caller's wish in both directions, since factors of a scaled matrix only
  // fit scaled equations.
  scaleq = scaled;
  // The searches have moved the file position; rewinding lets the next reader start at the
  // beginning.
  krrew(envun, errmes);
}

read_outcome read_old_lu(std::int32_t envun, std::int32_t pwkun, std::int32_t n, const step_at& at, lu_store& s,
                         lu_flags& f, termination::status_ref errmes) {
  if (at.ksint != 1 || at.kmstsl != 1) {
    termination::status_stop(tag, "E-USELU should not be true", termination::prog_err_id, errmes);
    return read_outcome::read;
  }
  if (!at.usoebc) {
    termination::status_stop(tag, "E-Expect USOEBC true for LNRNLU", termination::prog_err_id, errmes);
    return read_outcome::read;
  }
  const termination::reading_run_file reading("an LU file", envun);
  bool luse48 = false;
  std::int32_t lunzf = 0;
  lu_file::lnrnlu(envun, luse48, lunzf, errmes);
  if (errmes.is_error()) return read_outcome::read;
  bool ok = true;
  auto& w = nwnz::vars();
  auto& m = lnnz2::vars();
  if (luse48) {
    // MA48 uses values and row numbers in parallel, so both arrays must hold lunzf entries; if
    // either is short, both requests become lunzf.
    if (lunzf > s.mmnz || lunzf > s.mmnz1) {
      w.nwmnz = w.nwmnz1 = lunzf;
      ok = false;
    }
    m.minnz = std::max(m.minnz, lunzf);
    m.minnz1 = std::max(m.minnz1, lunzf);
  } else if (s.lhscst > s.mmnz1 && s.lhsrst > s.mmnz) {
    if (lunzf >= s.mmnz1) {
      w.nwmnz1 = lunzf;
      w.nwmnz = s.mmnz;
      ok = false;
    }
    m.minnz = std::max(m.minnz, lunzf);
    m.minnz1 = std::max(m.minnz1, lunzf);
    m.minnz2 = m.minnz1;
  } else {
    // The kept copy sits at the top of both arrays, so the space from its start to the end must be
    // equal in each.
    if (s.mmnz1 - s.lhscst != s.mmnz - s.lhsrst) {
      termination::status_stop(tag, "E-LHSRST,LHSCST,MMNZ/1 problem", termination::prog_err_id, errmes);
      return read_outcome::read;
    }
    const std::int32_t k = s.mmnz1 - s.lhscst + 1;
    // The factors must fit below the kept copy of k entries. With mmnz1 = 1000 and lhscst = 801, k
    // is 200; lunzf = 850 then asks for 1050. The sum is compared in 64 bits so that it cannot
    // wrap.
    if (static_cast<std::int64_t>(k) + lunzf > s.mmnz1) {
      w.nwmnz1 = k + lunzf;
      w.nwmnz = s.mmnz;
      ok = false;
    }
    m.minnz1 = std::max(m.minnz1, k + lunzf);
    m.minnz2 = m.minnz1;
  }
  // The forced request keeps the present sizes; the limit on numnwalnz, which grow_and_redo raises
  // at each allocation, ends the repetition.
  if (qgdebg::is_on(qgdebg::force_lu_reallocation) && at.numnwalnz <= 1) {
    out("QGSIM. Reading LU. Forcing new allocation. NUMNWALNZ=" + std::to_string(at.numnwalnz) + ".");
    w.nwmnz1 = s.mmnz1;
    w.nwmnz = s.mmnz;
    ok = false;
  }
  // Leaving before lnrlu means that no factors have been written into a store that is too small.
  if (!ok) return read_outcome::grow_and_redo;

  const std::int32_t mmnz48 = std::min(s.mmnz, s.mmnz1);
  // MA48 factors come with row numbers and MA28 factors with column numbers; the index array not
  // used is passed as an empty span.
  const lu_file::lu_in in{s.eqcoef.first(static_cast<std::size_t>(luse48 ? mmnz48 : s.mmnz1)),
                          luse48 ? std::span<std::int32_t>() : s.eqcol.first(static_cast<std::size_t>(s.mmnz1)),
                          luse48 ? s.eqrow.first(static_cast<std::size_t>(mmnz48)) : std::span<std::int32_t>(),
                          s.ikeep1,
                          s.rscal,
                          s.cscal,
                          s.lhscst,
                          s.lhsnz};
  const auto r = lu_file::lnrlu(envun, n, in, errmes);
  if (errmes.is_error()) return read_outcome::read;
  if (r.use48 != at.use48) {
    termination::status_stop(tag, "E-Expect LUSE48=USE48", termination::prog_err_id, errmes);
    return read_outcome::read;
  }
  if (r.scaleq != at.scaleq) {
    termination::status_stop(tag, "E-Expect LSCLEQ=SCALEQ", termination::prog_err_id, errmes);
    return read_outcome::read;
  }
  s.idisp[0] = r.idisp[0];
  s.idisp[1] = r.idisp[1];
  f.uselu = true;
  // With autacc the file stays open and luop is left as it was.
  if (!at.autacc) {
    clseq(envun, "keep", errmes);
    f.luop = false;
  }
  if (at.use48 && at.rupiv) pivot_work_file::write_skeleton(pwkun, errmes);
  return read_outcome::read;
}

void write_new_lu(std::int32_t saveun, std::string_view writetype, std::int32_t n, float u, const step_at& at,
                  const lu_store& s, std::int32_t info4, lu_flags& f, termination::status_ref errmes) {
  lu_file::lu_out lu;
  lu.use48 = at.use48;
  lu.u = u;
  lu.nendog = n;
  lu.idisp[0] = s.idisp[0];
  // For MA48 the second idisp slot carries info4, the storage its factorisation reported, instead
  // of a block position.
  lu.idisp[1] = at.use48 ? info4 : s.idisp[1];
  lu.a = s.eqcoef.first(static_cast<std::size_t>(s.mmnz1));
  lu.icn = s.eqcol.first(static_cast<std::size_t>(s.mmnz2));
  lu.irn = s.eqrow.first(static_cast<std::size_t>(s.mmnz));
  lu.ikeep1 = s.ikeep1;
  lu.scaleq = at.scaleq;
  lu.rscal = s.rscal;
  lu.cscal = s.cscal;
  lu_file::lnwlu(saveun, writetype, lu, errmes);
  // After a failed write the file is not closed here and savelu stays set.
  if (errmes.is_error()) return;
  kriefn(0, saveun, " New LU file is", errmes);
  clseq(saveun, "keep", errmes);
  f.savelu = false;
  f.reuslu = false;
}

}  // namespace lu_file_step
