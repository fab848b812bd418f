// The allocation protocol of the model tables: the actions, the failure stops
// and allocate_group, which allocates, enlarges or renews the arrays of one
// group.

#include "tables/table_store.h"

#include <limits>
#include <string>

#include "base/fixed_text.h"

namespace table_store {

action_kind classify(std::string_view action) {
  const std::string_view a = fixed_text::trim_right(action);
  if (a == "p") return action_kind::p;
  if (a == "d") return action_kind::d;
  if (a == "dnc") return action_kind::dnc;
  if (a == "?p") return action_kind::query_p;
  return action_kind::other;
}

void alloc_failure(std::string_view tag, termination::status_ref errmes) {
  termination::error_stop(tag, errmes.view(), termination::alloc_err_id, alloc_status);
}

void dealloc_failure(std::string_view tag, termination::status_ref errmes) {
  termination::error_stop(tag, errmes.view(), termination::dealloc_err_id, dealloc_status);
}

void unknown_action(std::string_view tag) {
  termination::error_stop(tag, unexpected_action, termination::prog_err_id);
}

namespace {

// Allocates every member for n entities, marking the ones allocated here;
// false when any of them failed (the others stay allocated).
bool allocate_all(group& g, std::int64_t n, std::vector<bool>& fresh) {
  bool ok = true;
  fresh.assign(g.members().size(), false);
  for (std::size_t i = 0; i < g.members().size(); ++i) {
    fresh[i] = g.members()[i]->allocate(n);
    if (!fresh[i]) ok = false;
  }
  return ok;
}

}  // namespace

void allocate_group(std::string_view tag, std::string_view action, group& g, std::int64_t& maximum,
                    std::int64_t desval, std::int64_t minval, const rules& r,
                    termination::status_ref errmes) {
  action_kind act = classify(action);
  if (act == action_kind::dnc && !r.accepts_dnc) act = action_kind::other;
  if (act == action_kind::query_p && !r.accepts_query_p) act = action_kind::other;
  if (act == action_kind::other && !r.check_unknown) act = action_kind::p;

  // Step 1: nothing to do when the group is large enough already.
  if (r.return_when_large_enough && act != action_kind::p && desval <= maximum) return;

  // "?p": allocate when absent, re-create when too small, else keep as is.
  if (act == action_kind::query_p) {
    bool all_there = true;
    for (auto& m : g.members()) all_there = all_there && m->allocated();
    if (all_there && maximum >= desval) return;
    for (auto& m : g.members()) {
      if (m->allocated()) m->release();
    }
  }

  // Step 2: under a keeping "d", put the entries that exist aside.
  const bool keeping = act == action_kind::d && r.d_keeps;
  std::int64_t kept = 0;
  if (keeping && maximum >= 1) {
    for (auto& m : g.members()) m->keep_aside();
    kept = maximum;
  }

  // Step 3: "d" and "dnc" free every array, each of which must be there.
  if (act == action_kind::d || act == action_kind::dnc) {
    for (auto& m : g.members()) {
      if (!m->allocated()) {
        dealloc_failure(tag, errmes);
      } else {
        m->release();
      }
    }
  }

  // Step 4: an unknown action is reported, then treated as "p".
  if (act == action_kind::other) unknown_action(tag);

  // Steps 5 and 6: allocate at the desired maximum, under "d" and "dnc" once
  // more at the smaller one.
  maximum = desval;
  std::vector<bool> fresh;
  bool ok = allocate_all(g, maximum, fresh);
  if (!ok && r.retry_with_min && (act == action_kind::d || act == action_kind::dnc)) {
    // The arrays of the failed attempt are given back before the second one.
    for (std::size_t i = 0; i < fresh.size(); ++i) {
      if (fresh[i]) g.members()[i]->release();
    }
    maximum = minval;
    ok = allocate_all(g, maximum, fresh);
  }
  if (!ok) alloc_failure(tag, errmes);

  // Steps 7 and 8: defaults for the new entries, then the kept ones back
  // (only as many as fit the new maximum).
  const std::int64_t first_new = keeping ? std::min(kept, std::max<std::int64_t>(maximum, 0)) + 1 : 1;
  // An array that was already allocated (a failed "p") is left as it was.
  for (std::size_t i = 0; i < fresh.size(); ++i) {
    member& m = *g.members()[i];
    if (fresh[i]) {
      m.set_defaults(first_new, maximum);
      m.restore(kept, maximum);
    } else {
      m.restore(0, 0);
    }
  }
}

void allocate_group(std::string_view tag, std::string_view action, group& g, std::int32_t& maximum,
                    std::int64_t desval, std::int64_t minval, const rules& r,
                    termination::status_ref errmes) {
  // A maximum beyond a 4-byte count cannot be held: an allocation failure.
  if (desval > std::numeric_limits<std::int32_t>::max()) {
    alloc_failure(tag, errmes);
    return;
  }
  std::int64_t m = maximum;
  allocate_group(tag, action, g, m, desval, minval, r, errmes);
  maximum = static_cast<std::int32_t>(m);
}

bool fits_int32(std::string_view tag, std::int64_t value, std::string_view what,
                termination::status_ref errmes) {
  if (value >= std::numeric_limits<std::int32_t>::min() &&
      value <= std::numeric_limits<std::int32_t>::max())
    return true;
  errmes.set(std::string("E-") + std::string(what) + " too large for a 4-byte count");
  termination::error_stop(tag, errmes.view(), termination::user_err_id);
  return false;
}

}  // namespace table_store
