// The visit of the general Command-file statements by qgopcf, as data: one row
// per statement (or per group of statements with rules of their own), in the
// order in which qgopcf visits them. Each row says how its statement is read
// (yes/no, option letters, an integer, a real, a file name, a first letter,
// or a step of its own), which setting it changes, what it prints and which
// values it refuses. visit_rows() walks the table; only qgopcf uses it.
#pragma once

#include <array>
#include <cstdint>
#include <limits>
#include <span>
#include <string>
#include <string_view>

#include "base/krrun.h"
#include "base/message_text.h"
#include "base/termination.h"
#include "cmdfile/general_statements.h"

namespace general_statements_detail {

inline constexpr std::string_view tag = "QGOPCF";

// Everything one visit works on: qgopcf's record (a copy of the caller's:
// the settings stay the caller's own, held by reference), the caller's name
// without trailing blanks, the Command file's root name and the visit's own
// working flags.
struct context : qgopcf_context {
  std::string who;
  bool cmrtok = false;
  std::string root;
  // Working flags of the visit.
  bool twc = false;             // terminal writes in column order
  bool check_all = false;       // a "check-on-read all" statement was given
};

enum class read_way {
  yes_no,           // 'keyword = yes|no ;' on a flag
  yes_no_inverted,  // the same on the negation of the flag
  option,           // 'keyword = word ;', the word's first letter one of `letters`
  integer,          // a non-negative integer, range-checked
  real,             // a real number, range-checked
  file_name,        // a file name with "<cmf>" replaced; its presence is a write switch
  first_letter,     // a word whose first character must be one of `letters`
  step,             // a statement (or group) with rules of its own
};

struct row {
  std::string_view keyword;
  read_way way = read_way::step;
  std::int32_t word = 0;  // position of the value word (option, value and name rows)
  std::string_view letters;
  // yes_no: the yes-text and the no-text. option: the message for each
  // letter, in the order of `letters` (empty: none). integer, real: the text
  // before and after the value in the confirmation (empty: silent).
  std::array<std::string_view, 5> says{};
  bool& (*flag)(context&) = nullptr;              // yes/no target; presence of a file name
  krrun::field_ref (*text)(context&) = nullptr;   // file name target
  char& (*letter)(context&) = nullptr;            // first-letter target
  bool (*on_letter)(context&, char) = nullptr;    // effect of an option letter; false: the run stopped
  std::int32_t& (*int_target)(context&) = nullptr;
  float& (*real_target)(context&) = nullptr;
  // Accepted values of an integer or real (a real compares in single precision).
  double lowest = -std::numeric_limits<double>::infinity();
  double highest = std::numeric_limits<double>::infinity();
  bool store_first = false;        // the value is stored before it is checked
  std::string_view refused;        // printed when the value is refused
  int refused_class = 0;           // class of that stop
  std::string_view refused_status; // its status text; empty: the caller's status as received
  bool (*step)(context&) = nullptr;              // false: the run stopped
  bool (*when)(const context&) = nullptr;        // visited only when this is true
  void (*before)(context&) = nullptr;            // done first, present or not
  bool (*after)(context&, bool present) = nullptr;  // done last, present or not; false: stopped
};

// The rows in the order of the visit.
std::span<const row> rows();

// Visits every row in order; false when the run was stopped (or a routine
// called reported an error into errmes).
bool visit_rows(context& c);

// The LOG file the Command file (or, in a servant run, the master) asks for.
bool log_file_step(context& c);

// Prints one message in output mode "t".
using message_text::say;

}  // namespace general_statements_detail
