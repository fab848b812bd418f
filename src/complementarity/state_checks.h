// The states of one complementarity at two points of a simulation (qgcps1):
// each component is in state 1 (the variable X at its lower bound L), 2
// (between its bounds, the expression E zero) or 3 (at its upper bound U),
// found from V = X - E against the bounds. Called by the checks driver for
// every complementarity in turn at each of its five moments, qgcps1 reports
// state changes and bound problems, keeps the states the approximate run
// ended in, switches the closure and shocks for the accurate run ("acc"),
// fills the CPINFO values ("end") and, after the last complementarity of an
// "end-step", decides whether the step is redone shorter.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "base/termination.h"

namespace complementarity {

enum class check_action { acc, end_step, end_subint, end, rep_states };

// "acc", "end-step", "end-subint", "end" or "rep-states" (trailing blanks
// aside); nothing for any other text.
std::optional<check_action> action_of(std::string_view text);

// What qgcps1 knows of one complementarity.
struct cp_facts {
  std::string_view cpname;  // name (trailing blanks are dropped in messages)
  std::int32_t cpno = 1;    // its number, 1 to numcp
  std::int32_t numcp = 1;
  char cptp = 'L';          // "L" lower bound only, "U" upper only, "B" both
  char cplbtp = 's';        // kind of each bound: "s" a number, "a" a coefficient
  char cpubtp = 's';
  float cpstlv = 0.0f;      // the bounds of kind "s"
  float cpstuv = 0.0f;
  bool lblevv = false;      // a bound is the levels value of a variable ...
  bool ublevv = false;
  std::int32_t lbcvn = 0;   // ... with this condensed number
  std::int32_t ubcvn = 0;
  std::int32_t ldcvn = 0;   // condensed numbers of the bound-difference variables (0: none)
  std::int32_t udcvn = 0;
  std::int32_t esize = 1;   // components (the product of the complementarity's set sizes)
  std::int32_t cpvcvn = 0;  // condensed numbers of the complementarity, expression and dummy variables
  std::int32_t cpecvn = 0;
  std::int32_t cpdcvn = 0;
  std::string_view cpvcnm;  // name of the levels coefficient of X
  char cpvltp = 'c';        // change types of X and of the expression variable: "p" percentage
  char cpeltp = 'c';
  float cpepst = 0.0f;      // the value E is to take where it must vanish
  float cpeactol = 2.0E-5f;  // expression and variable (bound) tolerances
  float cpbactol = 2.0E-5f;
  bool pgdocpsim = true;    // approximate and accurate runs in force when the simulation started
  bool wrsmei = false;      // the per-subinterval summary heading has been written
  std::int32_t kstep = 0;   // the step just done ("end-step")
  std::span<const std::int32_t> cmpwk1;  // component of X matching each component
  // The elements of component k in parentheses, as its label shows them
  // after the variable's name ("" for a complementarity without sets).
  std::function<std::string(std::int32_t k)> args;
};

// Values of each component (esize each, first index fastest) at the earlier
// ("pre") and the later ("post") point; bound arrays only for kind "a".
struct cp_points {
  std::span<const double> c1pre, e1pre, c1pst, e1pst;
  std::span<const double> lbpre, ubpre, lbpst, ubpst;
};

// The closure and shocks of the condensed system, which "acc" changes: per
// condensed variable (by condensed number - 1) components, columns before
// it and the exogenous, endogenous and shocked counts; per column the
// closure letter ("x"/"n") and the shock flag ("y"); the shock list, one
// value per shocked column in column order, its first tshock entries used.
struct cp_closure {
  std::span<const std::int32_t> cvcncp, colbfc;
  std::span<std::int32_t> excmp, endcmp, shcomp;
  std::span<char> xnenv, shenv;
  std::span<float> shock;
  std::int32_t& tshock;
};

// What qgcps1 leaves for the checks driver.
struct cp_outputs {
  std::span<char> cpcst;   // the state record of all complementarities
  std::int32_t cstsk = 0;  // this complementarity's entries start after cstsk
  std::span<float> starr;  // "end": the CPINFO values, blocks of esize values
  bool& cpacpr;            // a state or bound problem was reported
};

// Tag "QGCPS1". Errors stop the run; warnings leave their text in errmes.
// Its stops:
//   internal errors  "E-CVCNCP problem", "E-Dummy variable was shocked in approx sim", "E-Division by zero 1",
//                    "E-Division by zero 2", "E-Division by zero 3", "E-STFRA0 problem", "E-Unexpected APRPST value",
//                    "E-REPVC/ENDINT problem", "E-Unexpected DPOS value <letter>",
//                    "E-Unexpected VPOS/EPOS value <letters>", "E-No room for the shocks of the accurate run"
//   user errors      "E-Expect no shock in approx run to dummy variable",
//                    "E-Expect no shock in approx run to lower-bound-diff",
//                    "E-Expect no shock in approx run to upper-bound-diff",
//                    "E-Division by zero getting Comp Exp shock", "E-Division by zero getting Comp Var shock"
// Each ends the run.
void qgcps1(check_action action, const cp_facts& f, const cp_points& v, const cp_closure& cl, const cp_outputs& o,
            termination::status_ref errmes);

}  // namespace complementarity
