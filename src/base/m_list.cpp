// The three growable lists: of text values (kr_list_str), of references to
// 32-character names (kr_list_ch32) and of integers (kr_list_int), with their
// out-of-range and never-created reports.

#include "base/m_list.h"

#include <algorithm>
#include <iostream>
#include <limits>
#include <string>
#include <type_traits>
#include <utility>

#include "base/fortran_format.h"
#include "base/stop.h"

namespace {

constexpr std::string_view destroy_warning =
    "WARNING: list is not in use check code for destructor ";

[[noreturn]] void stop_not_initialized() { termination::immediate_stop("list is not initialized"); }

// Capacity after growth: twice the item count, computed without overflow; at
// least one slot, so that a list created with no room can still take items.
std::size_t grown_capacity(std::int32_t count) {
  const std::int64_t twice = 2 * static_cast<std::int64_t>(count);
  return static_cast<std::size_t>(
      std::clamp<std::int64_t>(twice, 1, std::numeric_limits<std::int32_t>::max()));
}

std::size_t initial_capacity(std::int32_t capacity) {
  return capacity > 0 ? static_cast<std::size_t>(capacity) : 0;
}

// A position of an existing item (1..count).
bool is_item(std::int32_t pos, std::int32_t count) { return pos >= 1 && pos <= count; }

// Position where an insert may put a new item (1..count+1).
bool is_insert_pos(std::int32_t pos, std::int32_t count) {
  return pos >= 1 && static_cast<std::int64_t>(pos) <= static_cast<std::int64_t>(count) + 1;
}

std::size_t slot(std::int32_t pos) { return static_cast<std::size_t>(pos - 1); }

// The console line of a text list used out of range, e.g.
// " Get List 'BadEQ' out of bounds at pos            5 size=           3".
void out_of_bounds_line(std::string_view operation, const m_str::str& name, std::int32_t pos,
                        std::int32_t count) {
  std::cout << ' ' << operation << " List '" << name.view() << "' out of bounds at pos "
            << ffmt::list_directed(pos) << " size="
            << ffmt::list_directed(count) << '\n';
  std::cout.flush();
}

void destroy_warning_line() {
  std::cout << ' ' << destroy_warning << '\n';
  std::cout.flush();
}

template <class List>
void require_created(const List& list) {
  if (list.list_size < 0) stop_not_initialized();
}

// Takes over other's items, count and name, leaving other never-created.
template <class List>
void take_over(List& self, List& other) {
  self.list_p = std::move(other.list_p);
  self.list_size = other.list_size;
  self.list_name = std::move(other.list_name);
  other.list_p.reset();
  other.list_size = -1;
  other.list_name = m_str::str();
  if constexpr (requires { self.list_vol; }) {
    self.list_vol = other.list_vol;
    other.list_vol = 0;
  }
}

// When every slot is taken, the slots become twice the item count, the items
// moved across.
template <class List>
void grow_if_full(List& list) {
  auto& slots = *list.list_p;
  if (static_cast<std::size_t>(list.list_size) < slots.size()) return;
  std::remove_reference_t<decltype(slots)> grown(grown_capacity(list.list_size));
  std::move(slots.begin(), slots.begin() + list.list_size, grown.begin());
  slots = std::move(grown);
  if constexpr (requires { list.list_vol; }) list.list_vol = static_cast<std::int32_t>(slots.size());
}

// Items pos..count move one slot up (insert) or pos+1..count one slot down (delete).
template <class Item>
void shift_up(std::vector<Item>& slots, std::int32_t pos, std::int32_t count) {
  for (std::int32_t i = count; i >= pos; --i) slots[slot(i + 1)] = std::move(slots[slot(i)]);
}

template <class Item>
void shift_down(std::vector<Item>& slots, std::int32_t pos, std::int32_t count) {
  for (std::int32_t i = pos; i < count; ++i) slots[slot(i)] = std::move(slots[slot(i + 1)]);
}

}  // namespace

// ---------------------------------------------------------------------------
namespace kr_list_str {

list_str::list_str(list_str&& other) noexcept { take_over(*this, other); }

list_str& list_str::operator=(list_str&& other) noexcept {
  if (this != &other) take_over(*this, other);
  return *this;
}

void create_list_str(list_str& list, std::int32_t capacity, std::string_view name) {
  list.list_p.emplace(initial_capacity(capacity));
  list.list_size = 0;
  list.list_name.set(name);  // in place: no temporary text moved in
}

list_str create_list_str(std::int32_t capacity, std::string_view name) {
  list_str list;
  create_list_str(list, capacity, name);
  return list;
}

void list_str_append(list_str& list, const m_str::str& value) {
  require_created(list);
  grow_if_full(list);
  (*list.list_p)[slot(list.list_size + 1)] = value;
  ++list.list_size;
}

void list_str_insert(list_str& list, const m_str::str& value, std::int32_t pos) {
  require_created(list);
  if (!is_insert_pos(pos, list.list_size)) {
    out_of_bounds_line("Insert", list.list_name, pos, list.list_size);
    termination::end_process(1);
  }
  grow_if_full(list);
  auto& slots = *list.list_p;
  shift_up(slots, pos, list.list_size);
  slots[slot(pos)] = value;
  ++list.list_size;
}

void list_str_delete(list_str& list, std::int32_t pos) {
  require_created(list);
  if (!is_item(pos, list.list_size)) {
    out_of_bounds_line("Delete", list.list_name, pos, list.list_size);
    termination::end_process(1);
  }
  auto& slots = *list.list_p;
  shift_down(slots, pos, list.list_size);
  slots[slot(list.list_size)] = m_str::str();
  --list.list_size;
}

m_str::str list_str_get(const list_str& list, std::int32_t pos) {
  require_created(list);
  if (!is_item(pos, list.list_size)) {
    out_of_bounds_line("Get", list.list_name, pos, list.list_size);
    termination::end_process(1);
  }
  return (*list.list_p)[slot(pos)];
}

void list_str_set(list_str& list, const m_str::str& value, std::int32_t pos) {
  require_created(list);
  if (!is_item(pos, list.list_size)) {
    out_of_bounds_line("Set", list.list_name, pos, list.list_size);
    termination::immediate_stop("entry out of bounds");
  }
  (*list.list_p)[slot(pos)] = value;
}

m_str::str list_str_top(const list_str& list) {
  require_created(list);
  if (list.list_size == 0) return m_str::str("");
  return (*list.list_p)[slot(list.list_size)];
}

m_str::str list_str_pop(list_str& list) {
  require_created(list);
  if (list.list_size == 0) return m_str::str("");
  m_str::str item = std::move((*list.list_p)[slot(list.list_size)]);
  (*list.list_p)[slot(list.list_size)] = m_str::str();
  --list.list_size;
  return item;
}

void list_str_clear(list_str& list) {
  require_created(list);
  auto& slots = *list.list_p;
  for (std::int32_t i = 1; i <= list.list_size; ++i) slots[slot(i)] = m_str::str();
  list.list_size = 0;
}

std::int32_t list_str_size(const list_str& list) { return list.list_size; }

void list_str_destroy(list_str& list) {
  if (list.list_size == -1) return;
  if (!list.list_p) destroy_warning_line();
  list.list_p.reset();
  list.list_name = m_str::str();
  list.list_size = -1;
}

m_str::str join_list_str(const list_str& list, char separator) {
  require_created(list);
  std::string joined;
  for (std::int32_t i = 1; i <= list.list_size; ++i) {
    if (i > 1) joined += separator;
    joined += (*list.list_p)[slot(i)].view();
  }
  return m_str::str(joined);
}

}  // namespace kr_list_str

// ---------------------------------------------------------------------------
namespace kr_list_ch32 {

list_ch32::list_ch32(list_ch32&& other) noexcept { take_over(*this, other); }

list_ch32& list_ch32::operator=(list_ch32&& other) noexcept {
  if (this != &other) take_over(*this, other);
  return *this;
}

namespace {

// The record of slot pos refers to value; a record left there by a pop is reused.
void place(std::unique_ptr<list_item>& record, name32& value) {
  if (!record) record = std::make_unique<list_item>();
  record->val = &value;
}

}  // namespace

void create_list_ch32(list_ch32& list, std::int32_t capacity, std::string_view name) {
  list.list_p.emplace(initial_capacity(capacity));
  list.list_size = 0;
  list.list_vol = static_cast<std::int32_t>(initial_capacity(capacity));
  list.list_name = m_str::str(name);
}

list_ch32 create_list_ch32(std::int32_t capacity, std::string_view name) {
  list_ch32 list;
  create_list_ch32(list, capacity, name);
  return list;
}

void list_ch32_append(list_ch32& list, name32& value) {
  require_created(list);
  grow_if_full(list);
  place((*list.list_p)[slot(list.list_size + 1)], value);
  ++list.list_size;
}

void list_ch32_insert(list_ch32& list, name32& value, std::int32_t pos) {
  require_created(list);
  if (!is_insert_pos(pos, list.list_size)) termination::immediate_stop("entry out of bounds");
  grow_if_full(list);
  auto& slots = *list.list_p;
  // Items pos..count move one slot up; whatever stood in slot count+1 (empty, or
  // a record left by a pop) comes down to pos and is reused.
  auto first = slots.begin() + slot(pos);
  auto last = slots.begin() + slot(list.list_size + 1) + 1;
  std::rotate(first, last - 1, last);
  place(slots[slot(pos)], value);
  ++list.list_size;
}

void list_ch32_delete(list_ch32& list, std::int32_t pos) {
  require_created(list);
  if (!is_item(pos, list.list_size)) termination::immediate_stop("entry out of bounds");
  auto& slots = *list.list_p;
  slots[slot(pos)].reset();
  shift_down(slots, pos, list.list_size);
  slots[slot(list.list_size)].reset();
  --list.list_size;
}

name32& list_ch32_get(const list_ch32& list, std::int32_t pos) {
  require_created(list);
  if (!is_item(pos, list.list_size)) termination::immediate_stop("list_get out of bounds");
  return *(*list.list_p)[slot(pos)]->val;
}

void list_ch32_set(list_ch32& list, name32& value, std::int32_t pos) {
  require_created(list);
  if (!is_item(pos, list.list_size)) termination::immediate_stop("entry out of bounds");
  (*list.list_p)[slot(pos)]->val = &value;
}

name32& list_ch32_top(const list_ch32& list) {
  require_created(list);
  if (list.list_size == 0) termination::immediate_stop("list out of bounds");
  return *(*list.list_p)[slot(list.list_size)]->val;
}

name32& list_ch32_pop(list_ch32& list) {
  require_created(list);
  if (list.list_size == 0) termination::immediate_stop("list out of bounds");
  // The record stays in its slot above the count for the next append there.
  name32& item = *(*list.list_p)[slot(list.list_size)]->val;
  --list.list_size;
  return item;
}

void list_ch32_clear(list_ch32& list) {
  require_created(list);
  auto& slots = *list.list_p;
  for (std::int32_t i = 1; i <= list.list_size; ++i) slots[slot(i)].reset();
  list.list_size = 0;
}

std::int32_t list_ch32_size(const list_ch32& list) { return list.list_size; }

void list_ch32_destroy(list_ch32& list) {
  if (!list.list_p) destroy_warning_line();
  list.list_p.reset();  // frees every record, those left above the count by pops included
  list.list_name = m_str::str();
  list.list_size = -1;
  list.list_vol = 0;
}

}  // namespace kr_list_ch32

// ---------------------------------------------------------------------------
namespace kr_list_int {

list_int::list_int(list_int&& other) noexcept { take_over(*this, other); }

list_int& list_int::operator=(list_int&& other) noexcept {
  if (this != &other) take_over(*this, other);
  return *this;
}

void create_list_int(list_int& list, std::int32_t capacity, std::string_view name) {
  list.list_p.emplace(initial_capacity(capacity), 0);
  list.list_size = 0;
  list.list_name = m_str::str(name);
}

list_int create_list_int(std::int32_t capacity, std::string_view name) {
  list_int list;
  create_list_int(list, capacity, name);
  return list;
}

void list_int_append(list_int& list, std::int32_t value) {
  require_created(list);
  grow_if_full(list);
  (*list.list_p)[slot(list.list_size + 1)] = value;
  ++list.list_size;
}

void list_int_insert(list_int& list, std::int32_t value, std::int32_t pos) {
  require_created(list);
  if (!is_insert_pos(pos, list.list_size)) termination::immediate_stop("entry out of bounds");
  grow_if_full(list);
  auto& slots = *list.list_p;
  shift_up(slots, pos, list.list_size);
  slots[slot(pos)] = value;
  ++list.list_size;
}

void list_int_delete(list_int& list, std::int32_t pos) {
  require_created(list);
  if (!is_item(pos, list.list_size)) termination::immediate_stop("entry out of bounds");
  auto& slots = *list.list_p;
  shift_down(slots, pos, list.list_size);
  slots[slot(list.list_size)] = 0;
  --list.list_size;
}

std::int32_t list_int_get(const list_int& list, std::int32_t pos) {
  require_created(list);
  if (!is_item(pos, list.list_size)) termination::immediate_stop("list_get out of bounds");
  return (*list.list_p)[slot(pos)];
}

void list_int_set(list_int& list, std::int32_t value, std::int32_t pos) {
  require_created(list);
  if (!is_item(pos, list.list_size)) termination::immediate_stop("entry out of bounds");
  (*list.list_p)[slot(pos)] = value;
}

std::int32_t list_int_top(const list_int& list) {
  require_created(list);
  if (list.list_size == 0) termination::immediate_stop("list out of bounds");
  return (*list.list_p)[slot(list.list_size)];
}

std::int32_t list_int_pop(list_int& list) {
  require_created(list);
  if (list.list_size == 0) termination::immediate_stop("list out of bounds");
  const std::int32_t item = (*list.list_p)[slot(list.list_size)];
  (*list.list_p)[slot(list.list_size)] = 0;
  --list.list_size;
  return item;
}

void list_int_clear(list_int& list) {
  require_created(list);
  auto& slots = *list.list_p;
  std::fill_n(slots.begin(), list.list_size, 0);
  list.list_size = 0;
}

std::int32_t list_int_size(const list_int& list) { return list.list_size; }

void list_int_destroy(list_int& list) {
  if (!list.list_p) destroy_warning_line();
  list.list_p.reset();
  list.list_name = m_str::str();
  list.list_size = -1;
}

}  // namespace kr_list_int
