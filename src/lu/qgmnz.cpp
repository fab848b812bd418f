// The left-hand-side nonzero store of module qgmnz: allocation with proved
// margins, the per-thread buffers, enlargement keeping the contents through a
// scratch file (qgsvramnz) and the shrinking of the column array.

#include "lu/qgmnz.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <optional>
#include <string>
#include <type_traits>

#include "base/kr_callinfo.h"
#include "base/kr_output.h"
#include "base/krbas1.h"
#include "base/krrun.h"
#include "base/qgdebg.h"
#include "base/run_state.h"
#include "fileio/fio.h"
#include "har_array/work_files.h"
#include "lu/lu_common.h"
#include "startup/file_close.h"
#include "startup/file_open.h"
#include "startup/krmanref.h"
#include "startup/program_start.h"
#include "startup/unit_pool.h"
#include "textnum/install_constants.h"
#include "textnum/numconv.h"

using lu::out_t;

namespace qgmnz {

namespace {
// Keeps the triplet store in one state object shared by the whole program and makes each change of
// its array lengths here. Allocation discards and remakes: old arrays go first, then fresh makes
// new ones or reports failure as false, which the callers turn into a stop or a smaller try.
// Enlarging and shrinking instead pass the contents through a scratch file, so that an array's old
// and new copies need not be in memory together. Between the freeing and the read-back that file
// holds the only copy. set_sizes must follow a change of length, since the other code reads the
// cached lengths and not the vectors.
qgmnz_state g;
// Exists for its initialiser, which registers the reset. A reset frees all the arrays and also
// puts the failure counters, the scratch file name and alloc_limit back to their defaults.
const bool registered = run_state::add_reset([] { g = qgmnz_state{}; });

constexpr std::string_view tag_allmnz2 = "ALLMNZ2";
constexpr std::string_view tag_allmnz = "ALLMNZ";
constexpr std::string_view tag_all1 = "ALL1EQNZTH";
constexpr std::string_view tag_dall1 = "DALL1EQNZTH";
constexpr std::string_view tag_svra = "QGSVRAMNZ";
constexpr std::string_view tag_svraeqcol = "QGSVRAEQCOL";
// Two different fills tell entries never set since an allocation from those added by an
// enlargement.
constexpr float fill_new = -246.123f;
constexpr float fill_grown = -123.123f;

// Frees v. A large block's pages, of no more use, are made large ones for
// what takes its place.
template <typename V>
void release(V& v) {
  // The page call needs the block's address, so it comes before the swap. Swapping with an empty
  // temporary gives the memory back, where clear would keep the capacity.
  kr_large_pages(v.data(), v.size() * sizeof(typename V::value_type));
  V().swap(v);
}

// Frees v, which a larger store replaces, its pages given back.
template <typename V>
void let_go(V& v) {
  kr_give_back_pages(v.data(), v.size() * sizeof(typename V::value_type));
  V().swap(v);
}

// Gives v exactly n elements (no contents kept), or leaves it empty and
// answers false when the memory is not there (or the run's limit forbids).
template <typename V>
bool fresh(V& v, std::int64_t n) {
  using T = typename V::value_type;
  // The old block goes first, so its room can serve the new one. The contents are therefore lost
  // even when the call answers false.
  release(v);
  // The limit counts entries of one array, not bytes and not the sum of the three; a negative
  // limit switches the test off.
  if (n < 0 || (g.alloc_limit >= 0 && n > g.alloc_limit)) return false;
  try {
    // Made untouched, in large pages, then set to zero: an index array by
    // writing only where its pages held something (pages that come back
    // fresh are zero already), a value array by its own resize.
    const std::size_t bytes = static_cast<std::size_t>(n) * sizeof(T);
    kr_heap_large_pages(bytes);
    V made;
    // reserve obtains the block without writing elements, which leaves a moment to set up its
    // pages before resize touches them.
    made.reserve(static_cast<std::size_t>(n));
    // The row and column arrays of the store take the first branch, because their resize writes
    // nothing and the zeros must come from here. The thread buffers' index arrays are plain
    // vectors and take the second; their resize writes the zeros.
    if constexpr (std::is_same_v<V, index_array>) kr_large_zero_pages(made.data(), bytes);
    else kr_large_pages(made.data(), bytes);
    made.resize(static_cast<std::size_t>(n));
    // Reached when nothing has thrown, so v is either complete or still empty.
    made.swap(v);
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

// Derives the five cached lengths from the vectors. With 1000 rows, 1200 values and 900 columns,
// mmnz48 is 1000 and minmmnz 900. mmnz48 must be set before minmmnz, which uses it.
void set_sizes() {
  g.mmnz = static_cast<std::int32_t>(g.eqrow.size());
  g.mmnz1 = static_cast<std::int32_t>(g.eqcoef.size());
  g.mmnz2 = static_cast<std::int32_t>(g.eqcol.size());
  g.mmnz48 = std::min(g.mmnz, g.mmnz1);
  g.minmmnz = std::min(g.mmnz48, g.mmnz2);
}

// n x f as a single-precision product truncated toward zero; empty when it
// passes the 4-byte range.
std::optional<std::int32_t> times(std::int64_t n, float f) {
  // Single precision holds whole numbers exactly up to 16777216; above that n itself is rounded
  // before the product is formed. times(1000, 1.2f) gives 1200.
  const float p = static_cast<float>(n) * f;
  // The literal 2147483647.0f rounds to 2147483648, so the second test refuses the first value
  // that would overflow the cast. The negated first test also refuses a NaN.
  if (!(p <= static_cast<float>(lu::int4_max)) || p >= 2147483647.0f) return std::nullopt;
  return static_cast<std::int32_t>(p);
}

// All or nothing: the first failure stops the chain and all three arrays are then emptied. The
// arguments come as rows, values, columns, while the columns are allocated second, hence n3 before
// n2.
bool alloc_three(std::int64_t n1, std::int64_t n2, std::int64_t n3) {
  if (fresh(g.eqrow, n1) && fresh(g.eqcol, n3) && fresh(g.eqcoef, n2)) return true;
  release(g.eqrow);
  release(g.eqcol);
  release(g.eqcoef);
  return false;
}
}  // namespace

qgmnz_state& vars() { return g; }

// Unlike fresh, this keeps the contents, ignores alloc_limit and lets a failed allocation throw. A
// negative size counts as zero.
void set_size(std::int64_t size) {
  std::size_t s = static_cast<std::size_t>(std::max<std::int64_t>(size, 0));
  g.eqcoef.resize(s);
  // The zero is given explicitly because a plain resize of these arrays leaves the added elements
  // unwritten.
  g.eqrow.resize(s, 0);
  g.eqcol.resize(s, 0);
  g.allocated = true;
  set_sizes();
}

void allmnz2(std::string_view action, std::int32_t n1, std::int32_t n2, std::int32_t n3, termination::status_ref errmes) {
  kr_callinfo::guard guard(tag_allmnz2);
  if (action != "p" && action != "d" && action != "e") {
    termination::status_stop(tag_allmnz2, "E-Unexpected ACTION", termination::prog_err_id, errmes);
    return;
  }
  if (action == "p" && g.allocated) {
    // The arrays exist already: a second first allocation fails as such.
    termination::error_stop(tag_allmnz2, errmes.view(), termination::alloc_err_id, 5014);
    return;
  }
  // For "d" and "e" the old arrays are freed before the new sizes are even checked, so each later
  // return finds an empty store with its lengths at zero.
  if (action != "p") {
    if (!g.allocated) {
      termination::error_stop(tag_allmnz2, errmes.view(), termination::dealloc_err_id, 1);
      return;
    }
    release(g.eqrow);
    release(g.eqcol);
    release(g.eqcoef);
    g.allocated = false;
    set_sizes();
  }
  // Rows may not outnumber values, so after a successful call mmnz48 equals mmnz.
  if (n1 > n2) {
    termination::status_stop(tag_allmnz2, "E-MMNZ/MMNZ1 problem", termination::prog_err_id, errmes);
    return;
  }
  bool done = false;
  if (action == "e") {
    constexpr float factor[3] = {1.2f, 1.1f, 1.05f};
    for (int t = 0; t < 3 && !done; ++t) {
      // The three products stand or fall together, so the proportions between the arrays stay
      // nearly the same whichever factor wins.
      const auto s1 = times(n1, factor[t]), s2 = times(n2, factor[t]), s3 = times(n3, factor[t]);
      if (!s1 || !s2 || !s3) continue;  // a product passed the integer range: try skipped
      if (!alloc_three(*s1, *s2, *s3)) {
        kr_output::kr_to_out("t", 0, "(ALLMNZ2 - TRY ", std::to_string(t + 1), " did not work)");
        continue;
      }
      // The memory is there: settle half-way between the request and the trial.
      release(g.eqrow);
      release(g.eqcol);
      release(g.eqcoef);
      // For n1 = 1000 a successful trial at 1200 settles at 1100, which leaves about half of the
      // proved margin free for other allocations.
      const float settle = (1.0f + factor[t]) * 0.5f;
      // The products can be dereferenced untested: settle lies below the factor whose products
      // have just fitted the integer range.
      if (!alloc_three(*times(n1, settle), *times(n2, settle), *times(n3, settle))) {
        out_t("\\\\n ** Reallocation failed.");
        termination::error_stop(tag_allmnz2, errmes.view(), termination::alloc_err_id, 5014);
        return;
      }
      done = true;
    }
  }
  // Serves "p" and "d" directly, and "e" when its three trials were skipped or failed.
  if (!done && !alloc_three(n1, n2, n3)) {
    set_sizes();
    termination::error_stop(tag_allmnz2, errmes.view(), termination::alloc_err_id, 5014);
    return;
  }
  g.allocated = true;
  // Replaces the zeros fresh left. The index arrays stay zero, and eqnz is not touched, so the
  // caller must settle the count itself.
  std::fill(g.eqcoef.begin(), g.eqcoef.end(), fill_new);
  set_sizes();
}

void allmnz(std::string_view action, std::int32_t n1, std::int32_t n2, termination::status_ref errmes) {
  kr_callinfo::guard guard(tag_allmnz);
  allmnz2(action, n1, n2, n2, errmes);
}

void all1eqnzth(std::string_view action, std::int32_t threadnum, std::int32_t newsize, termination::status_ref errmes) {
  kr_callinfo::guard guard(tag_all1);
  if (threadnum > 4) {
    termination::status_stop(tag_all1, "E-Unexpected ThreadNum", termination::prog_err_id, errmes);
    return;
  }
  // Zero and negative thread numbers return silently; buffer 1 sits at index 0 of the array.
  if (threadnum < 1) return;
  thread_buffer& b = g.threads[static_cast<std::size_t>(threadnum - 1)];
  if (action == "p") {
    if (!fresh(b.eqcoef, newsize) || !fresh(b.eqrow, newsize) || !fresh(b.eqcol, newsize)) {
      termination::error_stop(tag_all1, errmes.view(), termination::alloc_err_id, 5014);
      return;
    }
    b.allocated = true;
    b.mmnz = newsize;
    b.eqnz = 0;
  } else if (action == "d") {
    if (!b.allocated) {
      termination::error_stop(tag_all1, errmes.view(), termination::dealloc_err_id, 1);
      return;
    }
    // resize does not pass through fresh, so the run's limit has to be tested here. A size below
    // eqnz would cut off stored nonzeros.
    if (newsize < b.eqnz || (g.alloc_limit >= 0 && newsize > g.alloc_limit)) {
      termination::error_stop(tag_all1, errmes.view(), termination::alloc_err_id, 5014);
      return;
    }
    try {
      // A vector's resize keeps the entries without a scratch file, at the price of holding the
      // old and new block of an array together while it copies.
      b.eqcoef.resize(static_cast<std::size_t>(newsize));
      b.eqrow.resize(static_cast<std::size_t>(newsize));
      b.eqcol.resize(static_cast<std::size_t>(newsize));
    } catch (const std::bad_alloc&) {
      termination::error_stop(tag_all1, errmes.view(), termination::alloc_err_id, 5014);
      return;
    }
    // Set once all three arrays have the new length, so mmnz does not promise room that one of
    // them lacks.
    b.mmnz = newsize;
  } else {
    termination::status_stop(tag_all1, "E-Unexpected ACTION: " + std::string(action), termination::prog_err_id,
                             errmes);
  }
}

void alleqnzth(std::int32_t numthreads, std::int32_t newsize, termination::status_ref errmes) {
  kr_callinfo::guard guard("ALLEQNZTH");
  // numthreads = 4 makes buffers 1 to 3 and numthreads = 1 makes none. Above 5 the loop reaches
  // buffer 5, which all1eqnzth refuses.
  for (std::int32_t i = 1; i <= numthreads - 1; ++i) all1eqnzth("p", i, newsize, errmes);
}

void dall1eqnzth(std::int32_t threadnum, termination::status_ref errmes) {
  kr_callinfo::guard guard(tag_dall1);
  if (threadnum > 4) {
    termination::status_stop(tag_dall1, "E-Unexpected ThreadNum", termination::prog_err_id, errmes);
    return;
  }
  if (threadnum < 1) return;
  thread_buffer& b = g.threads[static_cast<std::size_t>(threadnum - 1)];
  if (!b.allocated) {
    termination::error_stop(tag_dall1, errmes.view(), termination::dealloc_err_id, 1);
    return;
  }
  // eqnz keeps its old value here; the next "p" sets it to zero.
  release(b.eqcoef);
  release(b.eqrow);
  release(b.eqcol);
  b.allocated = false;
  b.mmnz = 0;
}

void dalleqnzth(std::int32_t numthreads, termination::status_ref errmes) {
  kr_callinfo::guard guard("DALLEQNZTH");
  for (std::int32_t i = 1; i <= numthreads - 1; ++i) dall1eqnzth(i, errmes);
}

namespace {
// The scratch file of an enlargement: opened new on a unit of the pool,
// deleted when the call ends.
std::int32_t open_scratch(termination::status_ref errmes) {
  // Returns the unit, or 0 after a failed open, which callers must test before writing. Both users
  // share the one file name in the state, so one such file can be in use at a time.
  std::string blank(70, ' ');
  krsefo(false, blank);
  std::int32_t unit = 0;
  std::string desc = "NZWKUN";
  kruni2("new", unit, desc, errmes);
  bool openok = false;
  opflpn(unit, fixed_text::trim_right(g.qgmnzworkfile), "new", "unformatted", openok, errmes);
  krsefo(true, blank);
  if (!openok) {
    termination::status_stop(tag_svra, "E-Unable to open work file", termination::user_err_id, errmes);
    return 0;
  }
  return unit;
}

void close_scratch(std::int32_t unit, termination::status_ref errmes) {
  // The file is closed and deleted before its unit goes back to the pool, so that nobody is handed
  // a unit still connected.
  clseq(unit, "delete", errmes);
  krunit("end", unit, errmes);
}

// The installation's record limit for the scratch file: "mmrlr" is asked for the values and
// "mmrli" for the indices. The result stays 0 if the lookup sets nothing.
std::int32_t record_cap(std::string_view key, termination::status_ref errmes) {
  std::int32_t value = 0;
  krbnf1(key, value, errmes);
  return value;
}
}  // namespace

void qgsvramnz(std::string_view caller, std::string_view dowhich, bool trymore, std::int64_t newminvalue,
               bool& reallocnotdone, termination::status_ref errmes) {
  kr_callinfo::guard guard(tag_svra);
  reallocnotdone = false;
  if (dowhich != "3" && dowhich != "fr") {
    termination::status_stop(tag_svra, "E-Unexpected DOWHICH: " + std::string(dowhich), termination::prog_err_id,
                             errmes);
    return;
  }
  const bool all = dowhich == "3";
  if (newminvalue <= 0 || newminvalue > lu::int4_max) {
    kr_output::kr_to_out("t", 0, " NewMinValue=", std::to_string(newminvalue));
    termination::status_stop(tag_svra, "E-Negative NewMinValue", termination::prog_err_id, errmes);
    return;
  }
  // The shortest chosen array decides whether there is work. With 1000 rows, 1200 values and 900
  // columns, a request for 950 passes for "3" but is refused for "fr", whose shortest array has
  // 1000.
  std::int64_t testval = std::min(g.mmnz, g.mmnz1);
  if (all) testval = std::min<std::int64_t>(testval, g.mmnz2);
  if (testval >= newminvalue) {
    kr_output::kr_to_out("t", 0, " NewMinValue=", std::to_string(newminvalue), ", TestVal=", std::to_string(testval));
    termination::status_stop(tag_svra, "E-NewMinValue not bigger than TESTVAL", termination::prog_err_id, errmes);
    return;
  }
  auto& kb = krbas1::vars();
  // A prefix test, so longer caller names beginning this way count too.
  const bool from_analysis = caller.substr(0, 6) == "ma48ag";
  // Giving up early: after three failed first or second tries, or four enlargements, compression
  // replaces further growth. This comes before the scratch file and the freeing, so the store is
  // untouched. Once the switch says "yes" the branch is closed and later calls enlarge again.
  if (!qgdebg::is_on(qgdebg::no_automatic_compression) && from_analysis && kb.compressma48a.trimmed() != "yes" &&
      (g.numtry1fails + g.numtry2fails > 2 || g.numnwalnz > 3)) {
    kb.compressma48a = "yes";
    out_t(std::string("\\\\n %%INFORMATION. ") +
          (g.numtry1fails + g.numtry2fails > 2 ? "Looks like cannot increase MMNZ etc much more"
                                               : "Have increased MMNZ etc a few times before") +
          ". So, \\\\n     instead of increasing MMNZ etc,\\\\n " + "   are turning on compression within MA48AG and" +
          "\\\\n     continuing with the same MMNZ etc values.");
    reallocnotdone = true;
    return;
  }
  // The largest integer of the installation.
  std::string maxtext(20, ' ');
  std::int32_t maxlen = 0, maxint = 0;
  bool isint = false;
  krbnfc("max int", maxtext, maxlen, errmes);
  krctip(std::string_view(maxtext).substr(0, static_cast<std::size_t>(std::max(maxlen, 0))), isint, maxint, errmes);
  if (!isint) {
    termination::status_stop(tag_svra, "E-Expect integer from max int call", termination::prog_err_id, errmes);
    return;
  }
  // Near the integer limit the rate is lowered for the rest of the run.
  std::string rate(kb.increasemmnzratema48.trimmed());
  const float nmv = static_cast<float>(newminvalue), lim = 0.98f * static_cast<float>(maxint);
  std::string newrate = rate;
  // With a maxint of 2147483647 the limit is about 2104 million, so "slow" begins near 1754
  // million entries and the step down to "medium" near 1619 million.
  if (1.2f * nmv > lim) {
    if (rate != "slow") newrate = "slow";
  } else if (1.3f * nmv > lim && (rate == "fast" || rate == "veryfast")) {
    newrate = "medium";
  }
  if (newrate != rate) {
    rate = newrate;
    kb.increasemmnzratema48 = rate;
    kr_output::kr_to_out("t", 0, "\\\\n Are setting INCREASE_MMNZ \\\\n  to ", "\"" + rate + "\"",
                         " since new minimum value " + std::to_string(newminvalue) +
                             " for MMNZ\\\\n   is close to the largest value " + std::to_string(maxint) + " allowed.");
    krmanref::manreftt("krd5.5.2.2", "[See section 5.2.2 of KRD-5.]", errmes);
  }
  // Multipliers of the tries before the last, and the settling rule.
  std::vector<float> mult;
  // mult stays empty for "slow" or without trymore, which leaves a single try at newminvalue
  // itself.
  if (trymore && rate != "slow") {
    if (rate == "medium") mult = {1.2f, 1.1f, 1.05f};
    else if (rate == "fast") mult = {1.3f, 1.2f, 1.1f};
    else if (rate == "veryfast") mult = {1.5f, 1.35f, 1.15f};
    else {
      termination::status_stop(tag_svra, "E-Unexpected value of IncreaseMMNZRateMA48: " + rate,
                               termination::prog_err_id, errmes);
      return;
    }
  }
  // How much of a proved trial is kept: "medium" takes half the margin, 1.2 becoming 1.1; "fast"
  // takes five sixths, 1.3 becoming 1.25; "veryfast" takes all of it.
  auto settle = [&](float m) {
    if (rate == "medium") return (m + 1.0f) * 0.5f;
    if (rate == "fast") return (5.0f * m + 1.0f) / 6.0f;
    return m;
  };
  auto trial_of = [&](float m) -> std::int64_t {
    return static_cast<std::int64_t>(static_cast<float>(newminvalue) * m);
  };
  // An array takes part when the longest trial exceeds it, not merely newminvalue. For 1000 at
  // "medium" the longest trial is 1200: an array of 1100 is saved and remade, one of 1300 stays in
  // place.
  std::int64_t largest = newminvalue;
  if (!mult.empty()) largest = std::clamp<std::int64_t>(trial_of(mult[0]), newminvalue, lu::int4_max);
  const bool do_coef = largest > g.mmnz1, do_row = largest > g.mmnz, do_col = all && largest > g.mmnz2;
  // The lengths saved to the file, kept because set_sizes overwrites the cached ones before the
  // read-back is checked.
  const std::int64_t old_coef = g.mmnz1, old_row = g.mmnz, old_col = g.mmnz2;

  // Contents to the scratch file, then the old arrays go.
  const std::int32_t unit = open_scratch(errmes);
  if (unit == 0) return;
  // Full lengths are written, not just the first eqnz entries. The order values, rows, columns
  // must match the reads below.
  if (do_coef) wr1r1(unit, g.mmnz1, g.eqcoef, 1, g.mmnz1, record_cap("mmrlr", errmes), errmes);
  if (do_row) wr1i1(unit, g.mmnz, g.eqrow, 1, g.mmnz, record_cap("mmrli", errmes), errmes);
  if (do_col) wr1i1(unit, g.mmnz2, g.eqcol, 1, g.mmnz2, record_cap("mmrli", errmes), errmes);
  if (do_coef) let_go(g.eqcoef);
  if (do_row) let_go(g.eqrow);
  if (do_col) let_go(g.eqcol);

  auto alloc_at = [&](std::int64_t len, bool last) {
    // A final length may not fall below the old one, or the saved entries would not fit back.
    // Trials that will be freed again use the bare length.
    const auto at = [&](std::int64_t old) { return last ? std::max(old, len) : len; };
    if (do_coef && !fresh(g.eqcoef, at(old_coef))) return false;
    if (do_row && !fresh(g.eqrow, at(old_row))) return false;
    if (do_col && !fresh(g.eqcol, at(old_col))) return false;
    return true;
  };
  auto free_new = [&] {
    if (do_coef) release(g.eqcoef);
    if (do_row) release(g.eqrow);
    if (do_col) release(g.eqcol);
  };
  bool grown = false;
  std::vector<float> pass = mult;
  pass.push_back(1.0f);  // the last try: the new minimum value itself
  // Lengths at or above this one are skipped as hopeless. It starts one above the first trial, so
  // that trial itself is allowed.
  std::int64_t smallest_failed = pass.size() > 1 ? trial_of(pass[0]) + 1 : lu::int4_max + 1;
  bool second_pass = false;
  for (std::size_t t = 0; t < pass.size() && !grown && !reallocnotdone; ++t) {
    const bool last = t + 1 == pass.size();
    std::int64_t trial = newminvalue;
    if (!last) {
      trial = trial_of(pass[t]);
      // Too long for a 4-byte length; a later, smaller multiplier may still fit.
      if (trial > lu::int4_max) continue;
    }
    if (trial < 1 || trial < newminvalue) {
      kr_output::kr_to_out("t", 0, "NewMinValue=", std::to_string(newminvalue), " but TryValue=",
                           std::to_string(trial), ".");
      termination::status_stop(tag_svra, "E-Bad TryValue", termination::prog_err_id, errmes);
      return;
    }
    if (trial >= smallest_failed) continue;
    if (alloc_at(trial, last)) {
      if (!last) {
        free_new();
        const std::int64_t settled = trial_of(settle(pass[t]));
        // Passing true protects longer arrays. For 1000 at "medium" the trial of 1200 settles at
        // 1100, but an array that had 1150 entries gets 1150 again.
        if (!alloc_at(settled, true)) {
          out_t("\\\\n ** Reallocation failed.");
          termination::error_stop(tag_svra, errmes.view(), termination::alloc_err_id, 5014);
          return;
        }
      }
      ++g.numnwalnz;
      grown = true;
      break;
    }
    // A failed try may have made some of the arrays, so these go before the next one.
    free_new();
    if (!last) {
      // When the last multiplier of the first pass fails, two finer ones are tried before the bare
      // minimum. From 1.05 they are about 1.033 and 1.017, so for 1000 entries the tries are 1033,
      // 1016 and 1000. The flag limits this to once per call.
      if (t + 2 == pass.size() && !second_pass && newminvalue < trial) {
        kr_output::kr_to_out("t", 0, " [Trying ", std::to_string(trial), " failed. Trying smaller values.]");
        smallest_failed = trial;
        const float m = pass[t];
        pass = {(2.0f * m + 1.0f) / 3.0f, (m + 2.0f) / 3.0f, 1.0f};
        second_pass = true;
        t = static_cast<std::size_t>(-1);  // the loop's increment starts the new pass at its first try
        continue;
      }
      kr_output::kr_to_out("t", 0, "(QGSVRAMNZ - TRY ", std::to_string(t + 1), " did not work)");
      // Counted by place in the current pass, so failures of the finer pass add to the same first
      // and second counters, whose sum can later bring on compression.
      if (t == 0) ++g.numtry1fails;
      else if (t == 1) ++g.numtry2fails;
      else ++g.numtry3fails;
      smallest_failed = trial;
      continue;
    }
    // The last try failed.
    if (!qgdebg::is_on(qgdebg::no_last_compression_try) && from_analysis && kb.compressma48a.trimmed() != "yes") {
      // A length of 0 with the last flag gives each freed array its old length again, making room
      // for the saved contents.
      if (!alloc_at(0, true)) {
        termination::error_stop(tag_svra, errmes.view(), termination::alloc_err_id, 5014);
        return;
      }
      kb.compressma48a = "yes";
      out_t("\\\\n %%INFORMATION. Could not increase MMNZ etc because");
      out_t("     of insufficient memory.\\\\n ");
      out_t("  Instead turning on compression within MA48AG and\\\\n ");
      out_t("     continuing with the same MMNZ etc values.");
      reallocnotdone = true;
      // Leaves the loop for the restore below, which runs here just as after a successful growth;
      // the caller learns from reallocnotdone that there is no extra room.
      break;
    }
    // Without compression to fall back on the contents are given up, and their file is deleted
    // before the stop.
    close_scratch(unit, errmes);
    termination::error_stop(tag_svra, errmes.view(), termination::alloc_err_id, 5014);
    return;
  }
  g.failedattempts = g.numtry1fails + g.numtry2fails;
  g.enlargements = g.numnwalnz;
  // Restore the contents into the start of the new arrays.
  if (do_coef) std::fill(g.eqcoef.begin(), g.eqcoef.end(), fill_grown);
  // The reads below take the new lengths from these fields as their bounds.
  set_sizes();
  fio::rewind(unit);
  std::int32_t total = 0;
  if (do_coef) {
    rd1r1(unit, g.mmnz1, g.eqcoef, 1, total, errmes);
    // A short read would leave fill values posing as saved entries, so the count must match
    // exactly.
    if (total != old_coef) {
      termination::status_stop(tag_svra, "E-NHERE1,CoefDimOrig problem", termination::prog_err_id, errmes);
      return;
    }
  }
  if (do_row) {
    rd1i1(unit, g.mmnz, g.eqrow, 1, total, errmes);
    if (total != old_row) {
      termination::status_stop(tag_svra, "E-NHERE2,RowDimOrig problem", termination::prog_err_id, errmes);
      return;
    }
  }
  if (do_col) {
    rd1i1(unit, g.mmnz2, g.eqcol, 1, total, errmes);
    if (total != old_col) {
      termination::status_stop(tag_svra, "E-NHERE3,ColDimOrig problem", termination::prog_err_id, errmes);
      return;
    }
  }
  close_scratch(unit, errmes);
}

void qgsvraeqcol(std::int32_t newvalue, termination::status_ref errmes) {
  kr_callinfo::guard guard(tag_svraeqcol);
  const std::int32_t old = static_cast<std::int32_t>(g.eqcol.size());
  // Equal lengths pass, and the array is then simply remade.
  if (old < newvalue || newvalue < 0) {
    termination::status_stop(tag_svraeqcol, "E-NewValue,DimOrig problem", termination::prog_err_id, errmes);
    return;
  }
  const std::int32_t unit = open_scratch(errmes);
  if (unit == 0) return;
  // Only the entries to be kept are written; the rest of the old array is dropped here.
  wr1i1(unit, old, g.eqcol, 1, newvalue, record_cap("mmrli", errmes), errmes);
  // Freed before the smaller array is made, so the shrinking needs no room for both.
  release(g.eqcol);
  kr_output::kr_to_out("t", 0, "  [QGSVRAEQCOL. Reallocating MMNZ2 from ", std::to_string(old), " down to ",
                       std::to_string(newvalue), ".]");
  if (!fresh(g.eqcol, newvalue)) {
    termination::error_stop(tag_svraeqcol, errmes.view(), termination::alloc_err_id, 5014);
    return;
  }
  // mmnz2 follows the new length and minmmnz may drop with it: with mmnz48 at 1000, shrinking the
  // columns from 1200 to 900 lowers the capacity from 1000 to 900.
  set_sizes();
  fio::rewind(unit);
  std::int32_t total = 0;
  rd1i1(unit, newvalue, g.eqcol, 1, total, errmes);
  if (total != newvalue) {
    termination::status_stop(tag_svraeqcol, "E-NHERE,NewValue problem", termination::prog_err_id, errmes);
    return;
  }
  close_scratch(unit, errmes);
}

}  // namespace qgmnz
