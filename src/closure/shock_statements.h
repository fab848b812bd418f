// The shock statements of the Command file (cmchsh): which components of the
// variables of the condensed system are shocked, and by how much.
//
// Statements are taken by keyword in a fixed order, not in file order: every
// "shock" statement, then "final_level", "change", "percent_change", then the
// additional forms ("ashock", "achange", "apercent_change") and last the
// target forms ("tshock", "tfinal_level", "tchange", "tpercent_change").
// Each statement chooses components (all exogenous components of a
// variable, listed numbers, or an argument list), reads one value per chosen
// component (a list with repeat counts, "uniform", "rate%", a text or Header
// Array file, a whole header or one element's slice of it, or a coefficient's
// values, optionally after "select from" which picks the chosen components
// out of a value for every component), converts it (shock_conversion.h) and
// merges it into the shock array. An automated homogeneity simulation
// without statements makes one of its own per variable of its kind.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "base/fixed_text.h"
#include "base/termination.h"
#include "closure/component_statements.h"
#include "tables/krcm.h"

namespace shock_statements {

using text15 = fixed_text::text<15>;
using text12 = fixed_text::text<12>;

// Everything cmchsh reads and fills. Numbers count from 1 (element 0 of a
// span is number 1); the outputs are the caller's arrays.
struct cmchsh_args {
  std::string_view caller = "qg";  // "qg", "mv" or "ln"
  char autohomosimtodo = ' ';      // "r"/"n": automated real/nominal homogeneity simulation
  // The variables of the condensed system.
  std::int32_t numcvc = 0;
  std::span<const text15> cvcnam;
  std::span<const std::int32_t> cvcncp;
  std::span<const char> cvctp;
  std::span<const char> cvcvpqtype;
  std::span<const text12> cvclvn;
  std::span<const std::int32_t> cvcnin;  // number of arguments of each
  std::span<const std::int32_t> cvcstn;  // their argument sets, one variable after another
  bool levok = true;                     // a statement may name a variable by its levels name
  // Set, subset and variable tables for argument lists and labels (null:
  // not available); ssinav: set and subset information is available.
  const component_statements::model_tables* tables = nullptr;
  bool ssinav = false;
  // The exogenous components (a component list).
  std::int32_t mmlist = 0;
  std::span<const std::int32_t> exocom;
  std::int32_t texlis = 0;
  std::span<const std::int32_t> exolis;
  // Out: the shocked components (a component list and status letters "y"/"n")
  // and the shock values.
  std::span<std::int32_t> shkcmp;
  std::int32_t* tshlis = nullptr;
  std::span<std::int32_t> shockl;  // capacity mmlist
  std::int32_t* tshock = nullptr;
  std::int32_t mmshk = 0;
  std::span<float> shock;          // capacity mmshk
  std::span<char> bset, sset;      // at least one letter per column
  std::int32_t mmcomp = 1;
  std::span<std::int32_t> comps;   // capacity mmcomp
  // Shock file unit; the run is a closure analysis (one zero shock when there
  // is no statement), and its closure has errors (the statements are passed
  // over, taken as read, with a note: their components have no status to
  // check them against); the automatic complementarity shock is asked for.
  std::int32_t shkun = 0;
  bool closure_analysis = false;
  bool closure_failed = false;
  bool autshk = false;
  // The model's own coefficients are 1 .. numucs (those above were added by
  // the system); -1: every coefficient is the model's own.
  std::int32_t numucs = -1;
};

// Processes every shock statement of the stored Command file cm; every
// statement taken stays marked as taken.
void cmchsh(const cmchsh_args& a, const krcm::cmf_store& cm, termination::status_ref errmes);

// The statements of the stored Command file cm that begin with one of
// keywords, taken as read and left unchecked, for a closure analysis whose closure has
// errors; when there were any, a note that counts them, what naming them
// ("shock", "subtotal"). Returns their number.
std::int32_t pass_over_statements(std::span<const std::string_view> keywords, std::string_view what,
                                  const krcm::cmf_store& cm, termination::status_ref errmes);

// The name of the Header Array shock file kept open between statements ("" when
// none), and the unit it is open on.
std::string open_header_file();

}  // namespace shock_statements
