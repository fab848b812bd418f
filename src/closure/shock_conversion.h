// Turning the values of one shock statement into shocks and merging them
// into the shock array (the shock statements reader, cmchsh, runs these for
// each statement after its values are in the working area).
//
// The shock array holds one value per shocked component, variables in order
// and, within a variable, components in increasing order. A statement's
// values stand in the working area after the shocks already given: value k
// (k = 1 .. ncsh) at position tshock + ncsh + k, for component comps(k).
//
// Levels, changes and percentage changes become the variable's own kind of
// shock (a change for type "c", a percentage change for type "p") using the
// pre-simulation levels; "rate%" values are percentage changes of an ad
// valorem rate, turned into the percentage change of its power. Additional
// statements (ashock, achange, apercent_change) combine with a shock already
// given to a component, target statements (tshock, ...) replace it; every
// new shock is inserted in its place.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/termination.h"

namespace shock_conversion {

// The shock array and the shocked status of every column ("n" not shocked,
// "y" shocked, "a"/"t" first shocked by an additional or target statement;
// "A"/"T"/"N" while one such statement is merged).
struct shock_array {
  std::span<float> shock;          // shock(p) at shock[p - 1]
  std::int32_t* tshock = nullptr;  // values in use
  std::span<std::int32_t> shkcmp;  // shocked components of each variable
  std::span<char> sset;            // letter of column c at sset[c - 1]
};

// One statement of variable vnum, as the component choice left it.
struct statement {
  std::int32_t vnum = 0;
  std::int32_t before = 0;  // columns of the variables before it
  std::int32_t ncomp = 0;   // its number of components
  char cvctp = 'p';         // its type letter
  std::string vname;        // its name, for messages
  char thistp = 's';        // class: s, l, c, p, a (additional), t (target)
  char thistp2 = ' ';       // form: ' ', l, c, p
  bool ratepc = false;      // "rate%" in a shock statement
  std::int32_t ncsh = 0;    // values in the working area
  std::int32_t number = 0;  // components in comps
  std::vector<std::int32_t> comps;
  std::int32_t orshkc = 0;  // the variable's shocks before the statement
  std::vector<std::int32_t> origcomps;  // their component numbers
  std::int32_t exocom = -1;             // its exogenous components (-1: not known)
};

// The keyword of the statement's form in messages: "final_level", "change",
// "percent_change" or "rate%".
std::string form_word(const statement& st);

// One value X on the level L of its component, in the variable's kind of
// shock. form: 'l' final level, 'c' change, 'p' percentage change, 'r' rate%.
// ok false (after the message and the stop) when it cannot be done;
// levels_coeff names the levels in the zero-level message, label the
// component's elements in parentheses.
float convert_value(const statement& st, char form, float x, double level, std::string_view levels_coeff,
                    std::string_view label, bool& ok, termination::status_ref errmes);

// Step of conversion over the statement's values (forms l, c, p and rate%);
// levels(j) the pre-simulation level of component j (at levels[j - 1]).
// label(j): the component's elements, "(...)", made only for the message of
// a zero level; it may stop the run through errmes.
using label_fn = std::string (*)(const void* ctx, std::int32_t comp, termination::status_ref errmes);
bool convert_statement(const shock_array& a, const statement& st, std::span<const float> levels,
                       std::string_view levels_coeff, label_fn label, const void* label_ctx,
                       termination::status_ref errmes);

// Additional and target statements combine with or replace the shocks their
// components already have, and keep only their newly shocked components;
// then every new value is inserted in component order and tshock grows.
// Stops, tag "CMCHSH": an ashock of a variable neither change nor
// percentage-change, "E-Invalid ashock statement" (user error); the internal
// errors "E-Expect SSET equal to N", "E-Expect NCSH=NUMBER version 2",
// "E-Unexpected NextPos" and "E-TPSHK error". Each ends the run.
bool merge_statement(const shock_array& a, statement& st, termination::status_ref errmes);

}  // namespace shock_conversion
