// The open-file registry that the fatal stop and the end of run act on (add,
// find, change, delete and print entries) and the list of active error-handling
// contexts.

#include "base/termination_types.h"

#include <iostream>
#include <string>

#include "base/fortran_format.h"
#include "base/run_state.h"
#include "base/stop.h"
#include "base/termination.h"

namespace termination_types {
namespace {
termination_types_state g;
const bool g_reg = run_state::add_reset([] {
  // Release the chain record by record so that a long registry cannot exhaust
  // the stack through nested destructors.
  while (g.ft_start) g.ft_start = std::move(g.ft_start->next);
  g = termination_types_state{};
});
}  // namespace

termination_types_state& vars() { return g; }

void add_file_handle(std::int32_t unit_nr, std::string_view description, std::string_view faction,
                     std::string_view fname) {
  auto rec = std::make_unique<file_termination>();
  rec->unit_nr = unit_nr;
  rec->file_description = description;
  rec->faction = faction;
  rec->fname = fname;
  if (g.ft_last != nullptr) {
    if (g.ft_last->next) {
      termination::immediate_stop("FILE_TERMINATION: next of last should not be associated");
    }
    g.ft_last->next = std::move(rec);
    g.ft_last = g.ft_last->next.get();
  } else {
    if (g.ft_start) termination::immediate_stop("FILE_TERMINATION: start not be associated");
    g.ft_start = std::move(rec);
    g.ft_last = g.ft_start.get();
  }
}

file_termination* find_file_handle(std::int32_t unit_nr) {
  for (file_termination* p = g.ft_start.get(); p != nullptr; p = p->next.get()) {
    if (p->unit_nr == unit_nr) return p;
  }
  return nullptr;
}

void set_file_handle(std::int32_t unit_nr, std::string_view description, std::string_view faction) {
  file_termination* p = find_file_handle(unit_nr);
  if (p == nullptr) {
    std::cout << "  Unit Number " << ffmt::list_directed(unit_nr) << " with description " << description
              << " not in list" << '\n';
    return;
  }
  p->file_description = description;
  p->faction = faction;
}

void delete_file_handle(std::int32_t unit_nr) {
  file_termination* prev = nullptr;
  for (file_termination* p = g.ft_start.get(); p != nullptr; prev = p, p = p->next.get()) {
    if (p->unit_nr != unit_nr) continue;
    std::unique_ptr<file_termination>& link = prev ? prev->next : g.ft_start;
    if (g.ft_last == p) g.ft_last = prev;
    link = std::move(p->next);  // frees the record
    return;
  }
}

void print_file_handles() {
  for (const file_termination* p = g.ft_start.get(); p != nullptr; p = p->next.get()) {
    std::cout << ffmt::list_directed(p->unit_nr) << ' ' << p->file_description.view()
              << p->faction.view() << '\n';
  }
}

void destroy_file_termination_type() {
  while (g.ft_start) g.ft_start = std::move(g.ft_start->next);
  g.ft_last = nullptr;
}

void activate_error_handling(std::string_view rname) {
  if (kr_list_str::list_str_size(g.extra_output) < 0) {
    kr_list_str::create_list_str(g.extra_output, 10, "extra_output");
  }
  kr_list_str::list_str_append(g.extra_output, m_str::str(rname));
}

void deactivate_error_handling(std::string_view rname) {
  const std::int32_t n = kr_list_str::list_str_size(g.extra_output);
  for (std::int32_t i = 1; i <= n; ++i) {
    if (m_str::equals_str_char(kr_list_str::list_str_get(g.extra_output, i), rname)) {
      kr_list_str::list_str_delete(g.extra_output, i);
      return;
    }
  }
}

bool names_the_lhs(std::string_view status) { return status.find("LHS") != std::string_view::npos; }

namespace {

// Each context: its name in the list, and its rule, the stops it takes (by
// class and status text; a signal's stop is taken by none, see takes).
struct context_row {
  context which;
  std::string_view name;
  bool (*takes)(int error_type, std::string_view status);
};

constexpr context_row context_rows[] = {
    // The servant's: its stop writes the master's stop file, and the run ends.
    {context::servant, "IsSlave", [](int, std::string_view) { return false; }},
    {context::closure_analysis, "qgmven1clos", [](int, std::string_view) { return true; }},
    // The main program reports the memory asked for, then stops.
    {context::first_lu_store, "qgprog_first_lu_store",
     [](int error_type, std::string_view) { return error_type == termination::alloc_err_id; }},
    // The arithmetic-error report goes on, the failure a warning of it.
    {context::expression_walk, "qgier_walk",
     [](int error_type, std::string_view) {
       return error_type == termination::prog_err_id || error_type == termination::user_err_id;
     }},
    {context::singular_step, "qgmveqb1_sing", [](int, std::string_view status) { return names_the_lhs(status); }},
};

const context_row& row_of(context c) {
  for (const context_row& row : context_rows) {
    if (row.which == c) return row;
  }
  termination::immediate_stop("ERROR_CONTEXT: a context without a row");
}

}  // namespace

bool takes(context c, int error_type, std::string_view status) {
  return error_type != termination::signal_err_id && row_of(c).takes(error_type, status);
}

std::string_view name_of(context c) { return row_of(c).name; }

std::vector<context> open_contexts() {
  std::vector<context> open;
  const std::int32_t n = kr_list_str::list_str_size(g.extra_output);
  for (std::int32_t i = 1; i <= n; ++i) {
    const std::string name = fixed_text::pad(kr_list_str::list_str_get(g.extra_output, i).view(), 30);
    const std::string_view trimmed = fixed_text::trim_right(name);
    for (const context_row& row : context_rows) {
      if (trimmed == row.name) open.push_back(row.which);
    }
  }
  return open;
}

}  // namespace termination_types
