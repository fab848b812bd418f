#include "tables/krcm.h"

#include <algorithm>
#include <new>
#include <stdexcept>
#include <utility>

#include "base/run_state.h"

namespace krcm {

namespace {

krcm_state g;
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
    std::vector<T> fresh(static_cast<std::size_t>(std::max<std::int32_t>(n, 0)), fill);
    target = std::move(fresh);
  } catch (const std::bad_alloc&) {
    target.reset();
    return false;
  } catch (const std::length_error&) {
    target.reset();
    return false;
  }
  return true;
}

// The "p" allocation: all three arrays at once, none of them allocated yet.
void allocate_store(std::int32_t nstat, std::int32_t nchar, termination::status_ref errmes) {
  g.mmcm = nstat;
  g.mmcmch = nchar;
  if (g.cmst || g.cmen || g.cmch) {
    termination::error_stop(kralcm_tag, errmes.view(), termination::alloc_err_id, alloc_status);
    return;
  }
  if (!allocate(g.cmst, nstat, std::int32_t{0}) || !allocate(g.cmen, nstat, std::int32_t{0}) ||
      !allocate(g.cmch, nchar, ' ')) {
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

void kralcm(std::string_view action, std::int32_t nstat, std::int32_t nchar, termination::status_ref errmes) {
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

bool line_store::push_back(std::string_view line) {
  line = line.substr(0, std::min<std::size_t>(line.size(), static_cast<std::size_t>(rdwid)));
  while (!line.empty() && line.back() == ' ') line.remove_suffix(1);
  if (chars_.size() + line.size() > max_chars) return false;
  chars_.append(line);
  ends_.push_back(static_cast<std::uint32_t>(chars_.size()));
  return true;
}

void kralcmfl(std::int32_t nlines, termination::status_ref errmes, std::int64_t nchars) {
  g.cmflines.reset();
  g.dimcmflines = nlines;
  const auto chars = static_cast<std::size_t>(std::clamp<std::int64_t>(nchars, 0, line_store::max_chars));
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
