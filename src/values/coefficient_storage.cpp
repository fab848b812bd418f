// Coefficient storage as a whole and the low-memory modes.
#include "values/coefficient_storage.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "base/kr_callinfo.h"
#include "base/qgdebg.h"
#include "base/run_state.h"
#include "runfiles/qgslc.h"
#include "startup/file_close.h"
#include "startup/file_names.h"
#include "startup/file_open.h"
#include "startup/unit_pool.h"
#include "tables/condensed_tables.h"
#include "tables/element_names.h"
#include "tables/qbqgcom1.h"
#include "tables/qgbas1.h"
#include "tables/qgchel.h"
#include "tables/table.h"
#include "tables/table_store.h"
#include "tables/tables_hooks.h"
#include "values/array_sizes.h"
#include "values/coefficient_reads.h"
#include "values/range_checks.h"
#include "values/values_hooks.h"

namespace coefficient_storage {

namespace {

// Allocates, frees, saves and reloads coefficient values so that a run can hold fewer of them in
// memory at once. qgchmembefig prepares the coefficients of a statement before it runs, and
// qgchmemaftig drops those that no later statement needs. In the minimum-memory mode the two pass
// values to each other through scratch files written and read by qgrwcsscr. The flags in g, shared
// through vars(), steer the passes and the saving of values, and the statement lists in csrig tell
// which coefficients are involved.
coefficient_storage_state g;
// The bool exists so that the reset is registered during static initialisation. A reset puts a
// fresh state in g, so references obtained from vars() stay valid but see the new values.
const bool registered = run_state::add_reset([] { g = coefficient_storage_state{}; });

using table_store::at;

bool allocated(std::int32_t cs) { return at(qbqgcom1::vars().csisallocated, cs); }

void allocate(std::int32_t cs, termination::status_ref errmes) {
  tables_hooks::call(tables_hooks::hooks().qgal1cv2, "qgal1cv2", true, true, cs, errmes);
}
void release(std::int32_t cs, termination::status_ref errmes) {
  tables_hooks::call(tables_hooks::hooks().qgda1c, "qgda1c", cs, errmes);
}

void memory_totals(termination::status_ref errmes) { array_sizes::qgcsmem(errmes); }

// Start (after this many entries) of statement ig's list in csrig.
std::int64_t list_skip(std::int32_t ig) {
  // csrig holds the lists of all statements end to end, and ncsrig their lengths. With lengths 2,
  // 3 and 1, statement 3 has skip 5 and its list starts at entry 6; statement 1 has skip 0.
  const auto& c = qbqgcom1::vars();
  std::int64_t skip = 0;
  for (std::int32_t k = 1; k < ig; ++k) skip += at(c.ncsrig, k);
  return skip;
}

// Pads with zeros on the left, so 42 becomes "0042". Longer numbers are kept whole, and the size
// test stops the unsigned subtraction from wrapping.
std::string four_digits(std::int32_t n) {
  std::string s = std::to_string(n);
  return std::string(s.size() < 4 ? 4 - s.size() : 0, '0') + s;
}

}  // namespace

void write_values(std::string_view kind, std::int32_t csno, std::int32_t unit, std::string_view header,
                  std::string_view longname, termination::status_ref errmes) {
  // The copy to the coefficient-values file is an ordinary write of the
  // coefficient's current values.
  values_hooks::call(values_hooks::hooks().qgwcuvv, "qgwcuvv", kind == "csw" ? "cs" : kind, csno, "har", unit,
                     header, longname, false, false, errmes);
}

// The element numbers are all passed as 0, which makes qgrdpcu read whole sets. The text layout it
// returns is dropped, since a Header Array file has none.
void read_values(std::int32_t csno, std::int32_t unit, std::string_view header, bool postsim,
                 std::string_view chstel, termination::status_ref errmes) {
  // The whole coefficient: each argument over its own declared set.
  const auto& t = qbqgcom1::vars();
  std::array<std::int32_t, 7> sets{};
  // The cap protects the seven entries of sets. A coefficient with more arguments is still stopped
  // by qgrdpcu, which tests the uncapped count.
  const std::int32_t nind = std::min(at(t.csnind, csno), 7);
  for (std::int32_t j = 1; j <= nind; ++j)
    sets[static_cast<std::size_t>(j - 1)] = at(table::vars().csstn, at(t.csstnp, csno) + j - 1);
  std::string txoo(1, ' ');
  coefficient_reads::qgrdpcu(unit, 'h', header, "cs", csno, sets, {}, postsim, chstel, false, txoo, errmes);
}

coefficient_storage_state& vars() { return g; }

// Trailing blanks of the fixed-width name must go before the suffix is added. Writing and reading
// back both build the name here, which is how a read finds the file.
std::string scratch_file_name(std::string_view csnam) {
  const std::string_view t = fixed_text::trim(csnam);
  if (t.size() < 2) return std::string(t.substr(0, 1)) + ".har";
  return std::string(t) + ".har";
}

// Coefficients of the post-sim part are passed over. With doalloc, those already allocated are
// left alone and doinit plays no part; without it, the hook is called for each remaining one and
// receives doinit.
void qgalanpcv2(bool doalloc, bool doinit, termination::status_ref errmes) {
  kr_callinfo::guard gd("QGALANPCV2");
  const auto& c = qbqgcom1::vars();
  for (std::int32_t cs = 1; cs <= c.numcs; ++cs) {
    if (at(c.cspostsim, cs) != 'n') continue;
    if (doalloc) {
      if (!allocated(cs)) allocate(cs, errmes);
    } else {
      tables_hooks::call(tables_hooks::hooks().qgal1cv2, "qgal1cv2", false, doinit, cs, errmes);
    }
  }
}

void qgalanpc(termination::status_ref errmes) {
  kr_callinfo::guard gd("QGALANPC");
  qgalanpcv2(true, true, errmes);
}

// Unlike qgalanpcv2 this makes no difference between the parts of the run, so post-sim
// coefficients are released too.
void qgdaac(termination::status_ref errmes) {
  kr_callinfo::guard gd("QGDAAC");
  const auto& c = qbqgcom1::vars();
  for (std::int32_t cs = 1; cs <= c.numcs; ++cs) {
    if (allocated(cs)) release(cs, errmes);
  }
}

// Forgets sizes and subset maps. The map starts become 0, so they must be set again before qgrdpcu
// turns one into an offset.
void qgbpre(termination::status_ref errmes) {
  (void)errmes;
  kr_callinfo::guard gd("QGBPRE");
  auto& sim = mvinc1::sim();
  sim.tprcm = 0;
  sim.tpicm = 0;
  auto& c = qbqgcom1::vars();
  if (c.csdim) {
    std::fill(c.csdim->begin(), c.csdim->end(), 1);
    const auto mm = static_cast<std::size_t>(c.mmncs);
    for (std::int32_t cs = 1; cs <= c.numcs; ++cs) {
      const std::int32_t n = std::min(at(c.csnind, cs), qbqgcom1::max_args);
      // Only dimensions that belong to an argument become -1; the others keep the 1 set above.
      // With mmncs 100, coefficient 5 and three arguments, the 0-based entries 4, 104 and 204
      // change.
      for (std::int32_t k = 0; k < n; ++k) (*c.csdim)[static_cast<std::size_t>(cs - 1) + static_cast<std::size_t>(k) * mm] = -1;
    }
  }
  mvinc6::vars().nssmp = 0;
  for (std::int32_t s = 1; s <= c.numss; ++s) at(c.ssmpst, s) = 0;
}

// Sizes the work arrays by the largest set outside the post-sim part, and by at least 1. Sets of
// 12 and 40 elements with a post-sim set of 500 give 40. Above 100 the present arrays are kept.
void qgchmmtog(termination::status_ref errmes) {
  kr_callinfo::guard gd("QGChMMTOG");
  const auto& c = qbqgcom1::vars();
  std::int32_t largest = 1;
  for (std::int32_t s = 1; s <= c.numst; ++s) {
    if (at(c.stpostsim, s) == 'n') largest = std::max(largest, at(c.ssz, s));
  }
  if (largest > 100) return;
  auto& b = mvinc1b::vars();
  b.dmmtog = largest;
  // The old arrays are freed before new ones are made with the same three limits.
  mvinc1b::deallril(errmes);
  mvinc1b::allril(b.mmmvrs, b.mmmvis, b.mmmvlg, errmes);
}

void qgchmembefig(std::int32_t ig, termination::status_ref errmes) {
  kr_callinfo::guard gd("QGChMemBefIG");
  const auto& c = qbqgcom1::vars();
  const bool minmem = qgbas1::vars().datamanipminmem;
  const std::int64_t skip = list_skip(ig);
  const std::int32_t n = at(c.ncsrig, ig);
  const std::string_view kind = at(c.igtp, ig).view();
  // For "rd" and "fm" the first list entry gets storage but is not read back from scratch. Other
  // kinds have no such entry and get 0.
  const std::int32_t main = (n >= 1 && (kind == "rd" || kind == "fm")) ? at(c.csrig, skip + 1) : 0;
  const bool read_back = minmem && n > 1;
  bool any = false;
  if (main > 0 && !allocated(main)) {
    allocate(main, errmes);
    if (!read_back) {
      memory_totals(errmes);
      return;
    }
    any = true;
  } else if (!read_back) {
    return;
  }
  for (std::int32_t k = 2; k <= n; ++k) {
    const std::int32_t cs = at(c.csrig, skip + k);
    // An entry listed twice is loaded once, because it is allocated by the time it comes up again.
    if (cs <= 0 || allocated(cs)) continue;
    allocate(cs, errmes);
    qgrwcsscr('r', cs, errmes);
    any = true;
  }
  if (any) memory_totals(errmes);
}

// Works only in the two memory-saving modes. The statement is marked done before its kind is
// tested, so kinds that free nothing are marked as well.
void qgchmemaftig(std::int32_t ig, termination::status_ref errmes) {
  const auto& b1 = qgbas1::vars();
  if (!b1.datamaniplowmem && !b1.datamanipminmem) return;
  kr_callinfo::guard gd("QGChMemAftIG");
  auto& c = qbqgcom1::vars();
  at(c.igdone, ig) = true;
  const std::string_view kind = at(c.igtp, ig).view();
  if (kind != "ds" && kind != "fm" && kind != "st" && kind != "wr") return;

  // Inside a loop nothing is freed.
  std::int32_t depth = 0;
  // Counts the loops still open at ig: begin, begin, end leaves depth 1. The search for later
  // users looks forward only, so it would miss an earlier statement of the loop that runs again.
  for (std::int32_t k = 1; k <= ig; ++k) {
    if (at(c.igtp, k).view() != "lp") continue;
    const char be = c.loopigarray[static_cast<std::size_t>(at(c.igtbn, k) - 1)].beginendtype;
    if (be == 'b') {
      ++depth;
    } else if (be == 'e') {
      --depth;
    } else {
      termination::status_stop("QGChMemAftIG", "E-Expect begin or end", termination::prog_err_id, errmes);
      return;
    }
  }
  if (depth > 0) return;
  if (depth < 0) {
    termination::status_stop("QGChMemAftIG", "E-Expect LoopDepth non-negative", termination::prog_err_id, errmes);
    return;
  }

  const std::int64_t skip = list_skip(ig);
  const std::int32_t n = at(c.ncsrig, ig);
  const bool prelim = mvinc1::sim().prelim;
  const bool debug234 = qgdebg::is_on(qgdebg::skip_unallocated_coefficients);
  // Statements after ig that run on this pass, with the starts of their lists.
  std::vector<std::pair<std::int32_t, std::int64_t>> later;
  {
    std::int64_t s = skip + n;
    for (std::int32_t k = ig + 1; k <= c.numig; ++k) {
      const std::string_view t = at(c.igtp, k).view();
      const char pf = at(c.igpostsim, k);
      const bool set_pass = (t == "st" || t == "ss") && ((prelim && pf == 'n') || (g.postsimpass2 && pf == 'y'));
      if (at(c.doig, k) == 'y' || set_pass) later.emplace_back(k, s);
      // Advances for statements that are not collected too, as their lists still take up room in
      // csrig.
      s += at(c.ncsrig, k);
    }
  }
  std::vector<std::int32_t> seen;
  bool freed = false;
  for (std::int32_t e = 1; e <= n; ++e) {
    const std::int32_t cs = at(c.csrig, skip + e);
    // In an "fm" list such an entry ends the search for coefficients to free; in other lists it is
    // just skipped.
    if (cs <= 0) {
      if (kind == "fm") break;
      continue;
    }
    if (std::find(seen.begin(), seen.end(), cs) != seen.end()) continue;
    seen.push_back(cs);
    if (!allocated(cs)) continue;
    if (at(c.cssize, cs) <= 1 || (at(c.csmpdm, cs) > 0 && at(c.csmpcd, cs) > 0)) continue;
    bool needed_other = false, needed_har_write = false;
    for (const auto& [k, s] : later) {
      const std::string_view t = at(c.igtp, k).view();
      // With debug option 234 on, later "ds" and "wr" statements do not keep a coefficient
      // allocated.
      const bool counts = t == "fm" || t == "rd" || t == "st" || ((t == "ds" || t == "wr") && !debug234);
      if (!counts) continue;
      bool in_list = false;
      for (std::int32_t j = 1; j <= at(c.ncsrig, k) && !in_list; ++j) in_list = at(c.csrig, s + j) == cs;
      if (!in_list) continue;
      if (t == "wr") {
        const std::int32_t fl = at(c.wrfln, at(c.igtbn, k));
        if (fl > 0 && at(c.flfm, fl) == 'h') {
          needed_har_write = true;
          // The search goes on, because a further statement may need the coefficient for another
          // reason.
          continue;
        }
      }
      needed_other = true;
      break;
    }
    if (needed_other) continue;
    if (needed_har_write) return;
    // The test and the optional save both need the values, so they have to come before the
    // release.
    if (at(c.csvrp, cs) != 0) {
      // The values about to be freed are range-tested as initial values.
      bool rtsiok = true, contsi = true;
      range_checks::qgpcuv(cs, 's', 1, 1, 1, false, false, 1.0, 0.1F, 's', qgrcw2::vars().udrtst,
                           qgrcw2::vars().inrtst, rtsiok, contsi, errmes);
      if (!rtsiok) {
        termination::status_stop("QGChMemAftIG", "E-Range test failed", termination::user_err_id, errmes);
        return;
      }
    }
    // The values go out under the coefficient's number as header, "0042" for 42, with name and
    // label cut or padded to 70 characters.
    if (g.wrcvl && !prelim) {
      std::string lname = std::string(fixed_text::trim(at(c.csnam, cs).view())) + " " + at(c.cslb, cs).str();
      lname.resize(70, ' ');
      write_values("csw", cs, qgslc::vars().slcun, four_digits(cs), lname, errmes);
    }
    release(cs, errmes);
    freed = true;
  }
  if (b1.datamanipminmem) {
    const std::int32_t main = n >= 1 ? at(c.csrig, skip + 1) : 0;
    // The save has to come before the loop that releases the list. If the first coefficient was
    // already freed above, because nothing later needs it, no scratch file is written.
    if (main > 0 && allocated(main)) qgrwcsscr('w', main, errmes);
    for (std::int32_t e = 1; e <= n; ++e) {
      const std::int32_t cs = at(c.csrig, skip + e);
      if (cs > 0 && allocated(cs)) release(cs, errmes);
    }
    memory_totals(errmes);
  } else if (freed) {
    memory_totals(errmes);
  }
}

// The file is named after the coefficient and its header is the plain number, "42" for 42, in both
// directions. A write opens the file as new and a read expects it to exist.
void qgrwcsscr(char action, std::int32_t csno, termination::status_ref errmes) {
  constexpr std::string_view tag = "QGRWCSSCR";
  kr_callinfo::guard gd(tag);
  if (action != 'w' && action != 'r') {
    termination::status_stop(tag, std::string("E-Unexpected ACTION: ") + action, termination::prog_err_id, errmes);
    return;
  }
  const auto& c = qbqgcom1::vars();
  std::int32_t unit = 0;
  std::string desc = "scrun ";
  kruni2("new", unit, desc, errmes);
  std::string full(512, ' ');
  krflpn(fixed_text::trim(qgbas1::vars().progscratchdir.view()), scratch_file_name(at(c.csnam, csno).view()), full,
         errmes);
  bool ok = false;
  opflpn(unit, fixed_text::trim(full), action == 'w' ? "new" : "old", "header", ok, errmes);
  if (!ok) {
    termination::status_stop(tag, "E-Did not open scratch file", termination::user_err_id, errmes);
    return;
  }
  const std::string header = std::to_string(csno);
  if (action == 'w') {
    write_values("cs", csno, unit, header, at(c.csnam, csno).view(), errmes);
  } else {
    read_values(csno, unit, header, g.postsim, qgchel::vars().chstel.view(), errmes);
  }
  // Kept on closing so that a later 'r' call can find the values again.
  clfile(unit, "keep", errmes);
  krunit("end", unit, errmes);
}

}  // namespace coefficient_storage
