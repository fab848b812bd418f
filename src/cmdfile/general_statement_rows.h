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
#include "base/termination.h"

namespace general_statements_detail {

inline constexpr std::string_view tag = "QGOPCF";

// The Command file in memory, as the statement-access routines take it.
struct cmf_store {
  std::int32_t mmcmch;
  std::span<const char> cmch;
  std::int32_t mmcm;
  std::span<std::int32_t> cmst;
  std::span<const std::int32_t> cmen;
  std::int32_t ncm;
};

// Everything one visit works on: the Command file, the Command file's root
// name, qgopcf's arguments (by reference) and the visit's own working flags.
struct context {
  cmf_store cm;
  std::string_view caller;
  bool cmrtok;
  std::string root;
  std::string_view prognv;
  std::int32_t& reqf;
  bool &kzc1, &kzc2, &rcpu, &rupiv, &itref;
  std::int32_t &dsppw, &dsppl, &dspdec;
  bool &dsalls, &wtalls;
  krrun::field_ref wtmo;
  bool& wrnens;
  bool &dspanp, &dspoim, &d1drow, &neltx;
  bool &tneq, &tnds, &tnwr, &tnud, &tnsm;
  krrun::field_ref ceaa;
  bool &use48, &tlogop, &tnas, &usenwt, &nwtyes, &nwtask;
  krrun::field_ref tssl, tsup;
  bool &suvfi, &sh0xok, &dolev;
  bool& wrcli;
  krrun::field_ref clifil;
  bool& wrsvi;
  krrun::field_ref svifil;
  bool& wrcdi;
  krrun::field_ref cdifil;
  bool& wrsmz;
  krrun::field_ref smzfil;
  bool &randst, &serqvt, &cpalsc, &cprpsc;
  std::int32_t& cpstar;
  bool& cprsar;
  float& cpslmf;
  bool &cpsbef, &cpskac, &autshk, &stsgse;
  bool offer_csshm;
  krrun::field_ref cpapproxassubtotset;
  bool &cpsubtotonapprox, &ludecomposetranspose, &nopostsimprocessing;
  bool ismastersetcommandline;
  std::int32_t numberslavessetcommandline;
  krrun::field_ref keepaddingrupivcmffile, modifypivotinfocmffile;
  termination::status_ref errmes;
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
void say(std::string_view message);

}  // namespace general_statements_detail
