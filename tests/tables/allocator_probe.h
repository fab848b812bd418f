// A table test of the model compiler's allocators: one row per allocator,
// naming its size variable and its arrays, so that one walk checks for each
// the size set, every array allocated to it, what a growth keeps and the tag
// of its failure report.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "base/fixed_text.h"
#include "support/stop_capture.h"
#include "tables/table_store.h"

namespace test_support {

// One array of a group, seen without its entry type.
struct array_probe {
  std::string name;
  std::function<bool()> allocated;
  std::function<std::size_t()> size;
  std::function<void(std::int64_t)> mark;     // puts a value no fresh entry holds
  std::function<bool(std::int64_t)> marked;   // that value is there
  std::size_t per_entry = 1;                  // entries per unit of the size variable
};

template <typename T>
T marker() {
  if constexpr (std::is_same_v<T, bool>) return true;
  else if constexpr (std::is_same_v<T, char>) return 'x';
  else if constexpr (std::is_arithmetic_v<T>) return T(7);
  else return T("XQ");
}

template <typename T>
bool same(const T& a, const T& b) {
  if constexpr (std::is_arithmetic_v<T>) return a == b;
  else return a.view() == b.view();
}

template <typename T>
array_probe probe(const char* name, table_store::alloc_array<T>& a, std::size_t per_entry = 1) {
  array_probe p;
  p.name = name;
  p.per_entry = per_entry;
  p.allocated = [&a] { return a.has_value(); };
  p.size = [&a] { return a ? a->size() : 0u; };
  p.mark = [&a](std::int64_t k) { table_store::at(a, k) = marker<T>(); };
  p.marked = [&a](std::int64_t k) { return same<T>(table_store::at(a, k), marker<T>()); };
  return p;
}

// How "d" treats the contents: kept (growth) or given up (fresh allocation).
enum class on_growth { keeps, renews };

struct allocator_row {
  const char* tag;
  std::function<void(std::string_view, std::int32_t, std::int32_t)> call;  // action, desval, minval
  std::function<std::int32_t()> size_var;
  std::vector<array_probe> arrays;
  on_growth growth = on_growth::keeps;
  const char* fail_tag = nullptr;  // the tag of the failure report, when not `tag`
};

// "p" with 3, then "d" with 5: every array at the size (times its entries
// per unit), entry 2 kept or renewed; then a second "p" fails
// under the allocator's tag (or, for the renewing kind, a "d" of a freed
// group fails with status 1).
inline void check_allocator(const allocator_row& r, const std::function<void()>& reset) {
  SCOPED_TRACE(r.tag);
  reset();
  r.call("p", 3, 3);
  EXPECT_EQ(r.size_var(), 3);
  for (std::size_t i = 0; i < r.arrays.size(); ++i) {
    const array_probe& a = r.arrays[i];
    ASSERT_TRUE(a.allocated()) << a.name;
    EXPECT_EQ(a.size(), 3u * a.per_entry) << a.name;
    EXPECT_FALSE(a.marked(2)) << a.name;
    a.mark(2);
  }
  r.call("d", 5, 5);
  EXPECT_EQ(r.size_var(), 5);
  for (std::size_t i = 0; i < r.arrays.size(); ++i) {
    const array_probe& a = r.arrays[i];
    EXPECT_EQ(a.size(), 5u * a.per_entry) << a.name;
    EXPECT_EQ(a.marked(2), r.growth == on_growth::keeps) << a.name;
  }
  if (r.growth == on_growth::keeps) {
    const auto again = run_captured([&] { r.call("p", 4, 4); });
    EXPECT_TRUE(again.stopped);
    EXPECT_NE(again.out.find(r.fail_tag ? r.fail_tag : r.tag), std::string::npos) << again.out;
    EXPECT_NE(again.out.find("(IOSTAT value is 5014.)"), std::string::npos) << again.out;
  } else {
    reset();
    const auto freed = run_captured([&] { r.call("d", 4, 4); });
    EXPECT_TRUE(freed.stopped);
    EXPECT_NE(freed.out.find("(IOSTAT value is 1.)"), std::string::npos) << freed.out;
  }
}

}  // namespace test_support
