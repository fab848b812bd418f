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

void alloc_failure(std::string_view tag, termination::status_ref errmes) {
  termination::error_stop(tag, errmes.view(), termination::alloc_err_id, alloc_status);
}

void dealloc_failure(std::string_view tag, termination::status_ref errmes) {
  termination::error_stop(tag, errmes.view(), termination::dealloc_err_id, dealloc_status);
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
  if (g.cwork || !allocate(g.cwork, n)) alloc_failure(kracw_tag, errmes);
}

void krdcw(termination::status_ref errmes) {
  if (!g.cwork) {
    dealloc_failure(krdcw_tag, errmes);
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
  if (g.iwork || !allocate(g.iwork, n)) alloc_failure(kraiw_tag, errmes);
}

void krdiw(termination::status_ref errmes) {
  if (!g.iwork) {
    dealloc_failure(krdiw_tag, errmes);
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
  if (g.rwork || !allocate(g.rwork, n)) alloc_failure(krarw_tag, errmes);
}

void krarwi8(std::int64_t n, termination::status_ref errmes) {
  g.drwork = n;
  // A count whose byte size would overflow is refused before any memory is asked for.
  if (g.rwork || n > max_entries || !allocate(g.rwork, n)) alloc_failure(krarwi8_tag, errmes);
}

void krdrw(termination::status_ref /*errmes*/) { g.rwork.reset(); }

}  // namespace krrwk
