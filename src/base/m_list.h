// Growable lists with 1-based positions and a name used in messages:
//   kr_list_str::list_str    own copies of text values (`str`),
//   kr_list_ch32::list_ch32  references to 32-character names kept alive by the caller,
//   kr_list_int::list_int    4-byte integers.
//
// A list is never-created (item count -1) until create, and again after
// destroy. Capacity is the extent of the slot array; it only grows: when an
// append or insert finds the list full it becomes twice the item count.
// Positions outside the items, and any use of a list that was never created,
// end the process at once (exit status 1) after the message the operation owes.
//
// A list owns its items: it can be moved but not copied, so two variables never
// share one slot array; its storage is released when the variable ends its life.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "base/fixed_text.h"
#include "base/m_str.h"

namespace kr_list_str {

struct list_str {
  // Slot i-1 holds item i for i = 1..list_size; the slots above are empty
  // (never-set values). Absent until create; its size is the capacity.
  std::optional<std::vector<m_str::str>> list_p;
  std::int32_t list_size = -1;
  m_str::str list_name;

  list_str() = default;
  list_str(list_str&& other) noexcept;
  list_str& operator=(list_str&& other) noexcept;
  list_str(const list_str&) = delete;
  list_str& operator=(const list_str&) = delete;
  ~list_str() = default;
};

// An empty list with the given capacity (default 20) and name (default "UKNOWN").
void create_list_str(list_str& list, std::int32_t capacity = 20, std::string_view name = "UKNOWN");
list_str create_list_str(std::int32_t capacity = 20, std::string_view name = "UKNOWN");

void list_str_append(list_str& list, const m_str::str& value);
// Positions 1 to count+1 (count+1 appends).
void list_str_insert(list_str& list, const m_str::str& value, std::int32_t pos);
void list_str_delete(list_str& list, std::int32_t pos);
// A separate copy of item pos.
m_str::str list_str_get(const list_str& list, std::int32_t pos);
void list_str_set(list_str& list, const m_str::str& value, std::int32_t pos);
// A copy of the last item, or an empty text when the list is empty.
m_str::str list_str_top(const list_str& list);
// The last item, removed; an empty text (and no change) when the list is empty.
m_str::str list_str_pop(list_str& list);
void list_str_clear(list_str& list);
// The item count; -1 for a list never created or destroyed.
std::int32_t list_str_size(const list_str& list);
void list_str_destroy(list_str& list);
// Items joined by the one-character separator (empty text for an empty list).
m_str::str join_list_str(const list_str& list, char separator);

}  // namespace kr_list_str

namespace kr_list_ch32 {

using name32 = fixed_text::text<32>;

// Item record: refers to a name owned by the caller.
struct list_item {
  name32* val = nullptr;
};

struct list_ch32 {
  // Slot records; a record left above the count by a pop is reused by the
  // next append at that position.
  std::optional<std::vector<std::unique_ptr<list_item>>> list_p;
  std::int32_t list_size = -1;
  std::int32_t list_vol = 0;  // capacity as set by create and by growth
  m_str::str list_name;

  list_ch32() = default;
  list_ch32(list_ch32&& other) noexcept;
  list_ch32& operator=(list_ch32&& other) noexcept;
  list_ch32(const list_ch32&) = delete;
  list_ch32& operator=(const list_ch32&) = delete;
  ~list_ch32() = default;
};

void create_list_ch32(list_ch32& list, std::int32_t capacity = 20, std::string_view name = "UKNOWN");
list_ch32 create_list_ch32(std::int32_t capacity = 20, std::string_view name = "UKNOWN");

// The name must stay alive while it is in the list; nothing is copied.
void list_ch32_append(list_ch32& list, name32& value);
void list_ch32_insert(list_ch32& list, name32& value, std::int32_t pos);
void list_ch32_delete(list_ch32& list, std::int32_t pos);
name32& list_ch32_get(const list_ch32& list, std::int32_t pos);
void list_ch32_set(list_ch32& list, name32& value, std::int32_t pos);
name32& list_ch32_top(const list_ch32& list);
name32& list_ch32_pop(list_ch32& list);
void list_ch32_clear(list_ch32& list);
std::int32_t list_ch32_size(const list_ch32& list);
void list_ch32_destroy(list_ch32& list);

}  // namespace kr_list_ch32

namespace kr_list_int {

struct list_int {
  // Slot i-1 holds item i; absent until create; its size is the capacity.
  std::optional<std::vector<std::int32_t>> list_p;
  std::int32_t list_size = -1;
  m_str::str list_name;

  list_int() = default;
  list_int(list_int&& other) noexcept;
  list_int& operator=(list_int&& other) noexcept;
  list_int(const list_int&) = delete;
  list_int& operator=(const list_int&) = delete;
  ~list_int() = default;
};

void create_list_int(list_int& list, std::int32_t capacity = 20, std::string_view name = "UKNOWN");
list_int create_list_int(std::int32_t capacity = 20, std::string_view name = "UKNOWN");

void list_int_append(list_int& list, std::int32_t value);
void list_int_insert(list_int& list, std::int32_t value, std::int32_t pos);
void list_int_delete(list_int& list, std::int32_t pos);
std::int32_t list_int_get(const list_int& list, std::int32_t pos);
void list_int_set(list_int& list, std::int32_t value, std::int32_t pos);
std::int32_t list_int_top(const list_int& list);
std::int32_t list_int_pop(list_int& list);
void list_int_clear(list_int& list);
std::int32_t list_int_size(const list_int& list);
void list_int_destroy(list_int& list);

}  // namespace kr_list_int
