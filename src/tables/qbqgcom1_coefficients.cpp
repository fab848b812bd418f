// Coefficient table: the shared core qbqgalcs (with the model compiler's
// extension qbalcs), the run-time allocator allcs, the argument sizes and
// multipliers of a coefficient, the constant texts and the string work store.
#include <algorithm>
#include <string>
#include <vector>

#include "tables/qbqgcom1.h"
#include "tables/qgbas1.h"
#include "tables/tables_hooks.h"

namespace tables_hooks {
// The function-local static is built on first use, so entries can be filled in during start-up
// whatever order the translation units are initialised in. Callers get a reference to the one
// shared table.
table& hooks() {
  static table t;  // filled once by the groups that provide the entries
  return t;
}
}  // namespace tables_hooks

namespace qbqgcom1 {

namespace {

constexpr std::string_view qbqgalcs_tag = "QBQGALCS";
constexpr std::string_view qbalcs_tag = "QBALCS";
constexpr std::string_view allcs_tag = "ALLCS ";
constexpr std::string_view incsize_tag = "IncSizeMVStrWork";
constexpr std::string_view allmvchconst_tag = "ALLMVCHCONST";
constexpr std::string_view allmvstr_tag = "ALLMVSTR";

// The coefficient core keeps its contents under "d" but has no early return
// and no second attempt; a "d" to a smaller maximum keeps what fits.
constexpr table_store::rules cs_core{false, true, true, false, true, false};

// Zero-based offset of entry (entity, k) in a table stored column by column, with the entity
// number running fastest. Both numbers start at 1: with maximum 10, entity 3 and k 2 give 2 + 10 *
// 1 = 12. The maximum must be the one the array was allocated with, or the offset lands on another
// entity.
std::size_t pos2(std::int32_t entity, std::int32_t k, std::int32_t maximum) {
  return static_cast<std::size_t>(entity - 1) + static_cast<std::size_t>(maximum) * static_cast<std::size_t>(k - 1);
}

}  // namespace

// desval goes in both as the wanted and as the least acceptable size, so no smaller table is asked
// for.
void qbqgalcs(std::string_view action, std::int32_t desval, termination::status_ref errmes) {
  qbqgcom1_state& s = vars();
  table_store::group grp;
  grp.add(s.csnam).add(s.cslb).add(s.cstp).add(s.csnind).add(s.csstnp).add(s.cspostsim)
      .add(s.csow, false).add(s.csvrp).add(s.csvpqtype).add(s.csmptp).add(s.csmpdm).add(s.csmpcd)
      .add(s.csiufm).add(s.csdif).add(s.cschlen).add(s.csas);
  table_store::allocate_group(qbqgalcs_tag, action, grp, s.mmncs, desval, desval, cs_core, errmes);
}

void qbalcs(std::string_view action, std::int32_t desval, std::int32_t /*minval*/,
            termination::status_ref errmes) {
  qbqgcom1_state& s = vars();
  // Read before the core call, which is handed s.mmncs itself; the second group call needs the
  // maximum that applied to the extension arrays until now.
  std::int32_t before = s.mmncs;
  qbqgalcs(action, desval, errmes);
  table_store::group grp;
  grp.add(s.cssm).add(s.cslsbn).add(s.cslmdn);
  table_store::allocate_group(qbalcs_tag, action, grp, before, s.mmncs, s.mmncs, cs_core, errmes);
}

// The core has to run first, because the run-time arrays below take their size from the s.mmncs it
// leaves.
void allcs(std::int32_t maximum, termination::status_ref errmes) {
  qbqgcom1_state& s = vars();
  qbqgalcs("p", maximum, errmes);
  table_store::group grp;
  // csdim and csmult get max_args entries per coefficient, the layout pos2 addresses. The flag
  // false and the size -1 describe a coefficient without values; all1mvvec replaces them when it
  // allocates.
  grp.add(s.cschwkst, 0)
      .add_shaped(s.csdim, 1, max_args)
      .add_extra(s.ucwkst, 1)
      .add(s.dwkpos)
      .add_shaped(s.csmult, 1, max_args)
      .add(s.cssmch)
      .add(s.cscalc)
      .add(s.csnud)
      .add(s.csrangecheckedthisstep)
      .add(s.mvsinglevectargetarr)
      .add(s.mvdoublevectargetarr)
      .add(s.mvintvectargetarr)
      .add(s.mvcharvectargetarr)
      .add(s.csisallocated, false)
      .add(s.cssize, -1)
      .add(s.mvucsinglevectargetarr)
      .add(s.mvucdoublevectargetarr)
      .add(s.csucisallocated, false);
  std::int32_t m = s.mmncs;
  table_store::allocate_group(allcs_tag, "p", grp, m, s.mmncs, s.mmncs, table_store::recreating, errmes);
}

// Stores the size of each argument and the product of the sizes before it. Sizes 4, 3, 5 give
// csdim 4, 3, 5 and csmult 1, 4, 12; csarrpos later uses these multipliers to turn argument
// numbers into a position. Both arrays must exist already, so allcs comes first.
void set_cs_multipliers(std::int32_t ic, std::span<const std::int32_t> csstn) {
  qbqgcom1_state& s = vars();
  const std::int32_t n = std::min(table_store::at(s.csnind, ic), max_args);
  const std::int32_t first = table_store::at(s.csstnp, ic);
  // Kept in 64 bits because a product of set sizes can pass the 32-bit range.
  std::int64_t mult = 1;
  for (std::int32_t k = 1; k <= max_args; ++k) {
    // Slots past the last argument get size 1; a coefficient without arguments gets 1 everywhere.
    std::int32_t size = 1;
    // csstnp holds a 1-based start in csstn, hence the -2: start 7 and k = 2 read index 7, the
    // eighth entry. The set sizes must be known by now, since allst starts them at -1.
    if (k <= n) size = table_store::at(s.ssz, csstn[static_cast<std::size_t>(first + k - 2)]);
    (*s.csdim)[pos2(ic, k, s.mmncs)] = size;
    (*s.csmult)[pos2(ic, k, s.mmncs)] = mult;
    // After the last argument the multiplier stays that of the last argument.
    if (k < n) mult *= size;
  }
}

void allmvchconst(termination::status_ref errmes) {
  qbqgcom1_state& s = vars();
  // The dimensions are set first because the allocations below read them.
  s.dimmvchconst = 5000;
  s.dimlenmvchconst = 50;
  table_store::allocate_one<char>(allmvchconst_tag, s.mvchconst, s.dimmvchconst, errmes, ' ');
  table_store::allocate_one<std::int32_t>(allmvchconst_tag, s.lenmvchconst, s.dimlenmvchconst, errmes, 0);
  s.nummvchconst = 0;
  s.topmvchconst = 0;
}

void allmvstr(std::int32_t mxmvstr, termination::status_ref errmes) {
  qbqgcom1_state& s = vars();
  // A request of zero or less still gives one entry.
  s.mmmvstr = std::max(1, mxmvstr);
  s.dimmvstrwork = 20000;
  table_store::allocate_one<std::int32_t>(allmvstr_tag, s.mvstrlen, s.mmmvstr, errmes, 0);
  table_store::allocate_one<std::int32_t>(allmvstr_tag, s.mvstrstartpos, s.mmmvstr, errmes, 0);
  table_store::allocate_one<char>(allmvstr_tag, s.mvstrwork, s.dimmvstrwork, errmes, ' ');
  s.topmvstrwork = 0;
}

// The used head of the store is saved, the store replaced and the head copied back. With 300
// characters in use and a new size of 500, the 300 are kept and the other 200 are blank.
void incsizemvstrwork(std::int32_t newsize, termination::status_ref errmes) {
  qbqgcom1_state& s = vars();
  std::vector<char> kept;
  if (s.mvstrwork) {
    // The clamp keeps the copied range inside the vector, whatever the used length says.
    const auto top = static_cast<std::size_t>(std::clamp<std::int32_t>(s.topmvstrwork, 0,
                                                                      static_cast<std::int32_t>(s.mvstrwork->size())));
    kept.assign(s.mvstrwork->begin(), s.mvstrwork->begin() + static_cast<std::ptrdiff_t>(top));
  }
  // From here the text exists only in kept, so old and new store are not held at the same time.
  table_store::free_one(incsize_tag, s.mvstrwork, errmes);
  const std::int32_t n = std::max(1, newsize);
  if (!table_store::allocate_one<char>(incsize_tag, s.mvstrwork, n, errmes, ' ')) return;
  s.dimmvstrwork = newsize;
  // Only what fits the new size is copied back.
  const std::size_t fit = std::min(kept.size(), s.mvstrwork->size());
  std::copy_n(kept.begin(), fit, s.mvstrwork->begin());
}

// Under "d" the values are freed and allocated again; under "p" an existing vector is left alone
// if doalloc is set, and only refilled if it is not.
void all1mvvec(std::string_view action, bool doalloc, bool doinit, std::int32_t ic,
               std::span<const std::int32_t> csstn, std::optional<double> fill_value, termination::status_ref errmes) {
  constexpr std::string_view tag = "ALL1MVVec";
  qbqgcom1_state& s = vars();
  const char tp = table_store::at(s.cstp, ic);
  const bool dbl = qgbas1::vars().usedoublec;
  // Looks at the vector itself, while csisallocated is only a flag; the "d" branch compares the
  // two.
  auto holder_allocated = [&]() -> bool {
    switch (tp) {
      case 'r': return dbl ? table_store::at(s.mvdoublevectargetarr, ic).vector.has_value()
                           : table_store::at(s.mvsinglevectargetarr, ic).vector.has_value();
      case 'i': return table_store::at(s.mvintvectargetarr, ic).vector.has_value();
      case 's': return table_store::at(s.mvcharvectargetarr, ic).vector.has_value();
      default: return false;
    }
  };
  auto expect_allocated = [&] {
    termination::status_stop(tag, "E-Expect ThisCSNO to be allocated", termination::prog_err_id, errmes);
  };
  bool allocate = false;
  const auto act = table_store::classify(action);
  if (act == table_store::action_kind::d) {
    if (table_store::at(s.csisallocated, ic)) {
      // String coefficients skip the holder test, because the allocation below creates no vector
      // for them and only the flag is set.
      if (tp != 'r' && tp != 'i' && tp != 's') {
        termination::error_stop(tag, errmes.view(), termination::dealloc_err_id, -1);
      } else if (tp != 's' && !holder_allocated()) {
        table_store::dealloc_failure(tag, errmes);
      } else {
        // Resetting an empty holder does nothing, so all four can be cleared without asking which
        // one was in use.
        table_store::at(s.mvsinglevectargetarr, ic).vector.reset();
        table_store::at(s.mvdoublevectargetarr, ic).vector.reset();
        table_store::at(s.mvintvectargetarr, ic).vector.reset();
        table_store::at(s.mvcharvectargetarr, ic).vector.reset();
      }
      table_store::at(s.csisallocated, ic) = false;
    }
    if (!doalloc) return expect_allocated();
    allocate = true;
  } else {
    if (act != table_store::action_kind::p)
      termination::status_stop(tag, "E-Unexpected ACTION: " + std::string(action), termination::prog_err_id, errmes);
    // Given back by a context: the action is taken as "p".
    const bool is_alloc = table_store::at(s.csisallocated, ic);
    // Fill and multipliers are skipped as well, so existing values stay untouched.
    if (doalloc && is_alloc) return;
    if (!doalloc && !is_alloc) return expect_allocated();
    allocate = doalloc;
  }
  if (allocate) {
    const std::int64_t size = tables_hooks::call(tables_hooks::hooks().qgcvsizi8, "qgcvsizi8", "cs", ic, errmes);
    bool ok = true;
    switch (tp) {
      case 'r':
        ok = dbl ? table_store::allocate_one(tag, table_store::at(s.mvdoublevectargetarr, ic).vector, size, errmes)
                 : table_store::allocate_one(tag, table_store::at(s.mvsinglevectargetarr, ic).vector, size, errmes);
        break;
      case 'i': ok = table_store::allocate_one(tag, table_store::at(s.mvintvectargetarr, ic).vector, size, errmes); break;
      default: break;  // string coefficients live in the character memory
    }
    // Leaving here keeps the flag false, so it is set only after the allocation succeeded.
    if (!ok) return;
    table_store::at(s.csisallocated, ic) = true;
    if (tp != 's') table_store::at(s.cssize, ic) = size;
  }
  // Fill when asked and the fill switch is on.
  if (doinit && fill_value) {
    const double fill = *fill_value;
    if (tp == 'r' && dbl) {
      // usedoublec must not have changed since the allocation, as it alone picks the holder
      // dereferenced here.
      auto& v = *table_store::at(s.mvdoublevectargetarr, ic).vector;
      std::fill(v.begin(), v.end(), fill);
    } else if (tp == 'r') {
      auto& v = *table_store::at(s.mvsinglevectargetarr, ic).vector;
      std::fill(v.begin(), v.end(), static_cast<float>(fill));
    } else if (tp == 'i') {
      auto& v = *table_store::at(s.mvintvectargetarr, ic).vector;
      // The cast drops the fraction: a fill value of 2.9 stores 2.
      std::fill(v.begin(), v.end(), static_cast<std::int32_t>(fill));
    }
  }
  // Sizes and multipliers are renewed only together with the vector; a mere refill does not read
  // csstn.
  if (allocate) set_cs_multipliers(ic, csstn);
}

}  // namespace qbqgcom1
