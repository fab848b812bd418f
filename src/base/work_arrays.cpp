// The three shared work arrays (krcwk, kriwk, krrwk): their allocation, their
// release and the stops when either fails.

#include "base/work_arrays.h"

#include <algorithm>
#include <new>
#include <stdexcept>
#include <string_view>

#include "base/run_state.h"

namespace {

constexpr std::int32_t alloc_status = 5014;  // already allocated, or no memory
constexpr std::int32_t dealloc_status = 1;   // nothing allocated to free

// A fresh vector of max(n, 0) default entries in target; false when the
// memory is not there (or the count is beyond what a vector can hold).
template <typename T>
bool allocate(std::optional<std::vector<T>>& target, std::int64_t n) {
  try {
    target.emplace(static_cast<std::size_t>(std::max<std::int64_t>(n, 0)));
  } catch (const std::bad_alloc&) {
    target.reset();
    return false;
  } catch (const std::length_error&) {
    target.reset();
    return false;
  }
  return true;
}

}  // namespace

namespace krcwk {

namespace {
krcwk_state g;
const bool registered = run_state::add_reset([] { g = krcwk_state{}; });
constexpr std::string_view kracw_tag = "KRACW ";
constexpr std::string_view krdcw_tag = "KRDCW ";
}  // namespace

krcwk_state& vars() { return g; }

void kracw(std::int32_t n, termination::status_ref errmes) {
  g.dcwork = n;
  if (g.cwork || !allocate(g.cwork, n))
    termination::error_stop(kracw_tag, errmes.view(), termination::alloc_err_id, alloc_status);
}

void krdcw(termination::status_ref errmes) {
  if (!g.cwork) {
    termination::error_stop(krdcw_tag, errmes.view(), termination::dealloc_err_id, dealloc_status);
    return;
  }
  g.cwork.reset();
}

}  // namespace krcwk

namespace kriwk {

namespace {
kriwk_state g;
const bool registered = run_state::add_reset([] { g = kriwk_state{}; });
constexpr std::string_view kraiw_tag = "KRAIW ";
constexpr std::string_view krdiw_tag = "KRDIW ";
}  // namespace

kriwk_state& vars() { return g; }

void kraiw(std::int32_t n, termination::status_ref errmes) {
  g.diwork = n;
  if (g.iwork || !allocate(g.iwork, n))
    termination::error_stop(kraiw_tag, errmes.view(), termination::alloc_err_id, alloc_status);
}

void krdiw(termination::status_ref errmes) {
  if (!g.iwork) {
    termination::error_stop(krdiw_tag, errmes.view(), termination::dealloc_err_id, dealloc_status);
    return;
  }
  g.iwork.reset();
}

}  // namespace kriwk

namespace krrwk {

namespace {
krrwk_state g;
const bool registered = run_state::add_reset([] { g = krrwk_state{}; });
constexpr std::string_view krarw_tag = "KRARW ";
constexpr std::string_view krarwi8_tag = "KRARWI8";
}  // namespace

krrwk_state& vars() { return g; }

void krarw(std::int32_t n, termination::status_ref errmes) {
  g.drwork = n;
  if (g.rwork || !allocate(g.rwork, n))
    termination::error_stop(krarw_tag, errmes.view(), termination::alloc_err_id, alloc_status);
}

void krarwi8(std::int64_t n, termination::status_ref errmes) {
  g.drwork = n;
  // A count whose byte size would overflow is refused before any memory is asked for.
  if (g.rwork || n > max_entries || !allocate(g.rwork, n))
    termination::error_stop(krarwi8_tag, errmes.view(), termination::alloc_err_id, alloc_status);
}

void krdrw(termination::status_ref /*errmes*/) { g.rwork.reset(); }

}  // namespace krrwk
