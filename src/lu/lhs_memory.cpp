// Bringing all nonzeros of a step into the store and sizing it for the
// factorisation (qgcmnz).
#include "lu/lhs_memory.h"

#include <algorithm>
#include <new>
#include <string>
#include <vector>

#include "base/io_reports.h"
#include "base/kr_callinfo.h"
#include "base/kr_output.h"
#include "base/qgdebg.h"
#include "base/run_state.h"
#include "fileio/fio.h"
#include "lu/lu_common.h"
#include "lu/nonzero_intake.h"
#include "lu/qgmnz.h"
#include "lu/start_sizes.h"
#include "startup/clocks.h"
#include "tables/memory_sharing.h"
#include "textnum/array_view.h"
#include "textnum/install_constants.h"

namespace lu_memory {

namespace {
// Gets all nonzeros of a step into the in-memory store and, when a factorisation follows, makes
// its arrays large enough for it. If part of the nonzeros is on the work file, the part in memory
// is saved to that file or to temporary vectors, the store is made again, and everything is read
// back. If all are in memory, this round trip is made only when an array is too small. The order
// save, rewind, reallocate, rewind if needed, read must be kept, since the file or the vectors
// hold the entries in between. The state g remembers the largest sizes reached, which set a lower
// bound when nzshm is on.
qgnzbg_state g;
// Registers a reset that puts the remembered sizes back to 0.
const bool registered = run_state::add_reset([] { g = qgnzbg_state{}; });
constexpr std::string_view tag = "QGCMNZ";
using arrays::at;

// Writes entries from..to of the store, one record each, in rising order; read_range takes them
// back in file order. The first failed write ends the loop.
void write_range(std::int32_t unit, std::int32_t from, std::int32_t to, termination::status_ref errmes) {
  auto& s = qgmnz::vars();
  for (std::int32_t k = from; k <= to; ++k) {
    int ios = 0;
    lu_intake::write_entry(unit, s.eqcoef[at(k)], s.eqrow[at(k)], s.eqcol[at(k)], ios);
    if (ios != 0) {
      termination::error_stop(tag, errmes.view(), termination::write_err_id, ios, unit);
      // Given back by a context: stopped again, as the user's error.
      termination::error_stop(tag, errmes.view(), termination::user_err_id);
      return;
    }
  }
}

// Reads entries from..to of the store from the work file.
void read_range(std::int32_t unit, std::int32_t from, std::int32_t to, termination::status_ref errmes) {
  auto& s = qgmnz::vars();
  for (std::int32_t k = from; k <= to; ++k) {
    int ios = 0;
    // Read into locals first, so a failed read leaves the entry of the store as it was.
    float v = 0.0f;
    std::int32_t r = 0, c = 0;
    lu_intake::read_entry(unit, v, r, c, ios);
    if (ios == fio::iostat_end) {
      kreofe(unit, errmes);
      termination::error_stop(tag, errmes.view(), termination::user_err_id);
      return;
    }
    if (ios != 0) {
      termination::error_stop(tag, errmes.view(), termination::read_err_id, ios, unit);
      // Given back by a context: stopped again, as the user's error.
      termination::error_stop(tag, errmes.view(), termination::user_err_id);
      return;
    }
    s.eqcoef[at(k)] = v;
    s.eqrow[at(k)] = r;
    s.eqcol[at(k)] = c;
  }
}

void report_memory(std::string_view when, termination::status_ref errmes) {
  if (!qgdebg::is_on(qgdebg::memory_reports)) return;
  float mb = 0.0f;
  krhmem(std::string(when) + " reallocation in QGCMNZ", mb, errmes);
}

// Each array has its own maximum, and none goes down here. Must be called after a reallocation,
// when s holds the new sizes.
void raise_big() {
  const auto& s = qgmnz::vars();
  g.mmnzbig = std::max(g.mmnzbig, s.mmnz);
  g.mmnz1big = std::max(g.mmnz1big, s.mmnz1);
  g.mmnz2big = std::max(g.mmnz2big, s.mmnz2);
}
}  // namespace

qgnzbg_state& qgnzbg() { return g; }

void qgcmnz(bool pgdsim, bool svef, bool use48, bool rcpu, std::int32_t totrow, std::int32_t e2kun,
            termination::status_ref errmes) {
  kr_callinfo::guard guard(tag);
  auto& s = qgmnz::vars();
  const bool nzshm = qgmemwf::vars().nzshm;
  float cpu0 = 0.0f;
  if (nzshm && rcpu) krcpu(cpu0);
  const std::int32_t eqnz = s.eqnz;
  const bool d106 = qgdebg::is_on(qgdebg::smaller_lhs_store);
  // WANT = 2 x eqnz + totrow (2 x eqnz with option 106), checked against the
  // 4-byte range in both cases: a store cut short would lose nonzeros.
  const std::int64_t want64 = 2 * static_cast<std::int64_t>(eqnz) + (d106 ? 0 : totrow);
  // Called before anything is reallocated. Example: eqnz 1,000,000,000 and totrow 200,000,000 give
  // 2,200,000,000, above the limit of 2,147,483,647, so the conversion to 4 bytes must not be
  // reached.
  auto overflow_stop = [&](std::string_view name) {
    kr_output::kr_to_out("t", 0, "\\\\n  %% Integer overflow while calculating ", name, ".");
    kr_output::kr_to_out("t", 0, "\\\\n  Overflow occurred because of large number of nonzeros. KORAMEL\\\\n  cannot solve "
                                 "this system because the maximum array size has\\\\n  been exceeded.");
    kr_output::kr_to_out("t", 0, "  [Must have 2*EQNZ+TOTROW <= 2^31-1, where \\\\n  EQNZ=", std::to_string(eqnz),
                         " and TOTROW=", std::to_string(totrow) + ".]");
    termination::status_stop(tag, "E-integer overflow", termination::user_err_id, errmes);
  };
  if (eqnz > s.minmmnz) {
    // Case A: some nonzeros are on the equations work file.
    if (svef) {
      kr_output::kr_to_out("t", 0, "  [Organising the ", std::to_string(eqnz), " nonzeros on Equations file into memory.]");
    } else {
      kr_output::kr_to_out("t", 0, "  [Organising LHS into memory - are ", std::to_string(eqnz), " nonzeros.]");
    }
    kr_output::write_out();
    // Taken before the store is made again, so that the saving and the reading back use the same
    // split between memory and file.
    const std::int32_t inmem = s.minmmnz;
    std::vector<float> keepv;
    std::vector<std::int32_t> keepr, keepc;
    bool saved_in_memory = false;
    if (pgdsim && qgdebg::is_on(qgdebg::lhs_copy_in_memory)) {
      try {
        keepv.assign(s.eqcoef.begin(), s.eqcoef.begin() + inmem);
        keepr.assign(s.eqrow.begin(), s.eqrow.begin() + inmem);
        keepc.assign(s.eqcol.begin(), s.eqcol.begin() + inmem);
        // Set only after all three copies succeeded. If one fails for lack of memory, the option
        // is switched off and the work file is used instead.
        saved_in_memory = true;
      } catch (const std::bad_alloc&) {
        qgdebg::set(qgdebg::lhs_copy_in_memory, 0);
      }
    }
    if (!saved_in_memory) {
      // The part from memory goes behind the records already on the file. With 4 entries in memory
      // and 10 in all, the file then holds the old entries 5 to 10 followed by 1 to 4.
      fio::seek_end(e2kun);
      write_range(e2kun, 1, inmem, errmes);
    }
    fio::rewind(e2kun);
    report_memory("before", errmes);
    if (!pgdsim) {
      // Without a factorisation there is no need for working room, so the size asked for is just
      // the number of nonzeros.
      qgmnz::allmnz("d", eqnz, eqnz, errmes);
      if (errmes.is_error()) {
        termination::error_stop(tag, errmes.view(), termination::user_err_id);
        return;
      }
    } else {
      if (want64 > lu::int4_max) {
        overflow_stop("MMNZUSE");
        return;
      }
      std::int32_t w1 = static_cast<std::int32_t>(want64), w2 = w1, w3 = w1;
      std::string action = d106 ? "d" : "e";
      if (nzshm) {
        // With nzshm no array is asked for below the largest size it has reached, nor below the
        // stmnz sizes when the first two of those are set.
        w1 = std::max(w1, g.mmnzbig);
        w2 = std::max(w2, g.mmnz1big);
        w3 = std::max(w3, g.mmnz2big);
        const auto& st = qgstmnz::vars();
        if (st.stmnz > 0 && st.stmnz1 > 0) {
          w1 = std::max(w1, st.stmnz);
          w2 = std::max(w2, st.stmnz1);
          w3 = std::max(w3, st.stmnz2);
        }
        if (use48 && (w3 == std::min({g.mmnzbig, g.mmnz1big, g.mmnz2big}) || (st.stmnz2 > 0 && w3 == st.stmnz2))) {
          action = "d";
        }
      } else if (w1 == g.mmnzbig && w2 == g.mmnz1big && w3 == g.mmnz2big) {
        action = "d";
      }
      qgmnz::allmnz2(action, w1, w2, w3, errmes);
    }
    if (nzshm) raise_big();
    report_memory("after", errmes);
    if (saved_in_memory) {
      std::copy(keepv.begin(), keepv.end(), s.eqcoef.begin());
      std::copy(keepr.begin(), keepr.end(), s.eqrow.begin());
      std::copy(keepc.begin(), keepc.end(), s.eqcol.begin());
      // The file holds only the entries that were not in memory, so reading starts behind the
      // restored ones.
      read_range(e2kun, inmem + 1, eqnz, errmes);
    } else {
      // Entries come back in file order, so they can change position: in the example above, old
      // entry 5 becomes entry 1. Value, row and column travel in one record and stay together.
      read_range(e2kun, 1, eqnz, errmes);
    }
  } else if (pgdsim) {
    // Case B: all nonzeros are in the store.
    if (want64 > lu::int4_max) {
      overflow_stop("MMNZUSE");
      return;
    }
    const std::int32_t want = static_cast<std::int32_t>(want64);
    const std::string action = (!nzshm && !d106) ? "e" : "d";
    std::int32_t t1 = 0, t2 = 0, t3 = 0;
    bool needed = false;
    if (nzshm) {
      // Example: want 2300 and a remembered size of 3000 ask for 3000, and an array of 2500 then
      // counts as too small although it could hold want.
      t1 = std::max(want, g.mmnzbig);
      t2 = std::max(want, g.mmnz1big);
      t3 = std::max(want, g.mmnz2big);
      needed = s.mmnz < t1 || s.mmnz1 < t2 || s.mmnz2 < t3;
    } else {
      // Here the present sizes are the lower bound, so enlarging one array never shrinks another.
      t1 = std::max(want, s.mmnz);
      t2 = std::max(want, s.mmnz1);
      t3 = std::max(want, s.mmnz2);
      needed = std::min({s.mmnz, s.mmnz1, s.mmnz2}) < want;
    }
    if (needed) {
      // Everything is in the store, so the file is written from its start and its former content
      // is not needed. Written and read in the same order, the entries keep their positions.
      fio::rewind(e2kun);
      write_range(e2kun, 1, eqnz, errmes);
      report_memory("before", errmes);
      qgmnz::allmnz2(action, t1, t2, t3, errmes);
      if (nzshm) raise_big();
      ++s.numnwalnz;
      report_memory("after", errmes);
      fio::rewind(e2kun);
      read_range(e2kun, 1, eqnz, errmes);
    }
  }
  // Same condition as at the start, where cpu0 was taken; the early returns give no time.
  if (nzshm && rcpu) {
    float cpu1 = 0.0f;
    krcpu(cpu1);
    kr_output::kr_to_out("t", 0, "[CPU for putting nonzeros into memory (NZSHM case) is ", lu::f122(cpu1 - cpu0),
                         " seconds.]");
  }
}

}  // namespace lu_memory
