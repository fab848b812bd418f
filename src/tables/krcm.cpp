// The statement store of the Command file (kralcm) and the store of its lines
// (kralcmfl).

#include "tables/krcm.h"

#include <algorithm>
#include <new>
#include <stdexcept>
#include <utility>

#include "base/run_state.h"
#include "textnum/text_scan.h"

namespace krcm {

namespace {

krcm_state g;
// The keyword index is part of this state, so a reset drops it together with the arrays it points
// to.
const bool registered = run_state::add_reset([] { g = krcm_state{}; });

constexpr std::string_view kralcm_tag = "KRALCM";
constexpr std::string_view kralcmfl_tag = "KRALCMFL";
constexpr std::int32_t alloc_status = 5014;  // already allocated, or no memory
constexpr std::int32_t dealloc_status = 1;   // nothing allocated to free

// A fresh array of max(n, 0) entries, each `fill`; false when the memory is
// not there.
template <typename T>
bool allocate(std::optional<std::vector<T>>& target, std::int32_t n, const T& fill) {
  try {
    // A negative n must become 0 before the cast, or it would turn into a huge unsigned size. The
    // array is completed before target is touched.
    std::vector<T> fresh(static_cast<std::size_t>(std::max<std::int32_t>(n, 0)), fill);
    target = std::move(fresh);
  } catch (const std::bad_alloc&) {
    target.reset();
    return false;
  } catch (const std::length_error&) {
    // Thrown when the count is more than a vector can ever hold; treated like lack of memory.
    target.reset();
    return false;
  }
  return true;
}

// The "p" allocation: all three arrays at once, none of them allocated yet.
void allocate_store(std::int32_t nstat, std::int32_t nchar, termination::status_ref errmes) {
  // Both capacities are set before the checks, so they show the requested sizes even if the stop
  // returns.
  g.mmcm = nstat;
  g.mmcmch = nchar;
  if (g.cmst || g.cmen || g.cmch) {
    termination::error_stop(kralcm_tag, errmes.view(), termination::alloc_err_id, alloc_status);
    return;
  }
  if (!allocate(g.cmst, nstat, std::int32_t{0}) || !allocate(g.cmen, nstat, std::int32_t{0}) ||
      !allocate(g.cmch, nchar, ' ')) {
    // All or nothing: if cmch cannot be had, cmst and cmen, made just before, are dropped too, so
    // a later "p" does not find them allocated.
    g.cmst.reset();
    g.cmen.reset();
    g.cmch.reset();
    termination::error_stop(kralcm_tag, errmes.view(), termination::alloc_err_id, alloc_status);
  }
}

// Frees one array of the store; a missing one is a deallocation failure.
template <typename T>
void free_array(std::optional<std::vector<T>>& a, termination::status_ref errmes) {
  if (!a) {
    termination::error_stop(kralcm_tag, errmes.view(), termination::dealloc_err_id, dealloc_status);
    return;
  }
  a.reset();
}

}  // namespace

krcm_state& vars() { return g; }

// The spans point into the run's own vectors, so a view taken before kralcm or a reset must not be
// used afterwards. The counts are copies and do not follow later changes.
cmf_store store() {
  cmf_store cm;
  cm.mmcmch = g.mmcmch;
  if (g.cmch) cm.cmch = *g.cmch;
  cm.mmcm = g.mmcm;
  if (g.cmst) cm.cmst = *g.cmst;
  if (g.cmen) cm.cmen = *g.cmen;
  cm.ncm = g.ncm;
  return cm;
}

void kralcm(std::string_view action, std::int32_t nstat, std::int32_t nchar, termination::status_ref errmes) {
  // Cleared before the arrays change: new ones could land at the same addresses with the same
  // sizes, and the old index would then seem to serve them.
  g.index.clear();
  if (action == "p") {
    allocate_store(nstat, nchar, errmes);
  } else if (action == "d") {
    free_array(g.cmst, errmes);
    free_array(g.cmen, errmes);
    free_array(g.cmch, errmes);
    allocate_store(nstat, nchar, errmes);
  } else {
    termination::error_stop(kralcm_tag, "E-Unexpected ACTION", termination::prog_err_id);
  }
}

namespace {

std::string upper(std::string_view word) {
  std::string out(word);
  for (char& c : out) c = text_scan_detail::upper_ascii(c);
  return out;
}

}  // namespace

// First words model, PRINT, Model give group 0 = {1, 2, 3}, group 1 = {1, 3} and group 2 = {2};
// statement 3 then has group 1, slot 1 as its place.
void keyword_index::build(const store_id& id, const std::vector<std::string>& first_words) {
  clear();
  id_ = id;
  groups_.emplace_back();  // group 0: every statement
  keys_of_group_.emplace_back();
  places_.resize(first_words.size());
  groups_[0].reserve(first_words.size());
  for (std::size_t i = 0; i < first_words.size(); ++i) {
    const auto k = static_cast<std::int32_t>(i + 1);
    groups_[0].push_back(k);
    // The current number of groups is the number a new group would get; for a word already known
    // it is ignored. keys_of_group_ grows in step because the same number indexes both.
    const auto [it, fresh] = group_of_.try_emplace(upper(first_words[i]), static_cast<std::int32_t>(groups_.size()));
    if (fresh) {
      groups_.emplace_back();
      keys_of_group_.emplace_back();
    }
    // Taken only after the possible emplace_back, which may move the groups and leave an earlier
    // reference dangling.
    auto& members = groups_[static_cast<std::size_t>(it->second)];
    places_[i] = place{it->second, static_cast<std::int32_t>(members.size())};
    members.push_back(k);
  }
  built_ = true;
}

const std::vector<std::int32_t>* keyword_index::group(std::string_view word) const {
  // Group 0 exists only after build, so the index must be built before this call.
  if (word.empty()) return &groups_[0];
  const auto it = group_of_.find(upper(word));
  return it == group_of_.end() ? nullptr : &groups_[static_cast<std::size_t>(it->second)];
}

std::size_t& keyword_index::cursor(const std::string& key, std::string_view first_word) {
  const auto found = cursors_.find(key);
  if (found != cursors_.end()) return found->second.at;
  std::int32_t gr = 0;
  // Throws when no statement has this first word, so the caller must first learn from group that
  // the group exists.
  if (!first_word.empty()) gr = group_of_.at(upper(first_word));
  // Each key is listed once, when its cursor is created, so that released can find every cursor of
  // a group. The returned reference survives later insertions, but not clear or build.
  keys_of_group_[static_cast<std::size_t>(gr)].push_back(key);
  return cursors_.emplace(key, key_cursor{gr, 0}).first->second.at;
}

void keyword_index::released(std::int32_t k) {
  if (!built_ || k < 1 || static_cast<std::size_t>(k) > places_.size()) return;
  const place p = places_[static_cast<std::size_t>(k - 1)];
  const auto move_back = [&](std::int32_t gr, std::size_t slot) {
    for (const std::string& key : keys_of_group_[static_cast<std::size_t>(gr)]) {
      std::size_t& at = cursors_.at(key).at;
      // Cursors only move back. If slot 2 is released, a cursor at 5 goes to 2 and one at 1 stays.
      at = std::min(at, slot);
    }
  };
  // Group 0 holds every statement in order, so statement k is in its slot k - 1.
  move_back(0, static_cast<std::size_t>(k - 1));
  move_back(p.group, static_cast<std::size_t>(p.slot));
}

void release_statement(const cmf_store& cm, std::int32_t k) {
  if (k < 1 || static_cast<std::size_t>(k) > cm.cmst.size()) return;
  auto& v = cm.cmst[static_cast<std::size_t>(k - 1)];
  // A taken statement at -41 becomes 41 again; a positive start is left alone, so releasing twice
  // does no harm.
  v = v < 0 ? -v : v;
  // cm may describe a caller's own arrays; the run's index is told only when cmst is the run's
  // own.
  if (g.index.built() && g.cmst && g.cmst->data() == cm.cmst.data()) g.index.released(k);
}

bool line_store::push_back(std::string_view line) {
  // The cut comes before the trimming, so blanks that end the first 512 characters of a longer
  // line are removed too. A blank line is still stored, with length 0.
  line = line.substr(0, std::min<std::size_t>(line.size(), static_cast<std::size_t>(rdwid)));
  while (!line.empty() && line.back() == ' ') line.remove_suffix(1);
  // Tested before anything is appended, so each end position fits in 32 bits. Lines "AB " and "C"
  // give ends 2 and 3.
  if (chars_.size() + line.size() > max_chars) return false;
  chars_.append(line);
  ends_.push_back(static_cast<std::uint32_t>(chars_.size()));
  return true;
}

void kralcmfl(std::int32_t nlines, termination::status_ref errmes, std::int64_t nchars) {
  g.cmflines.reset();
  g.dimcmflines = nlines;
  const auto chars = static_cast<std::size_t>(std::clamp<std::int64_t>(nchars, 0, line_store::max_chars));
  // A negative count must be caught here, before the cast to an unsigned size below.
  bool ok = nlines >= 0;
  if (ok) {
    try {
      line_store fresh;
      fresh.reserve(static_cast<std::size_t>(nlines), chars);
      g.cmflines = std::move(fresh);
    } catch (const std::bad_alloc&) {
      ok = false;
    } catch (const std::length_error&) {
      ok = false;
    }
  }
  if (!ok) {
    g.cmflines.reset();
    termination::error_stop(kralcmfl_tag, errmes.view(), termination::alloc_err_id, alloc_status);
  }
}

}  // namespace krcm
