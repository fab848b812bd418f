// Module aritherror: the record of the action that generated code is carrying
// out and of the first arithmetic error met in it; qgier, the report that
// reads it; and qbedz, the report of the divisions by zero that the model
// allows.
//
// Every generated statement routine fills the action part before it computes
// and before its "before calculating" arithmetic-problem check; the error part
// is written at the first arithmetic error of an action only. Nothing resets
// the record during a run: each action overwrites the action part.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/fixed_text.h"
#include "base/termination.h"
#include "startup/startup_hooks.h"

namespace aritherror {

// Most indices that can be active at an error.
inline constexpr int maxactiveind = 10;

struct aritherror_state {
  // Action part.
  fixed_text::text<120> currentaction;   // kind and name of the action
  fixed_text::text<120> currentaction2;  // where the action comes from
  std::int32_t currentigno = 0;          // statement number (model order)
  fixed_text::text<2> currentigtp;       // kind code: "fm", "st", "as", "ud", "sm", "bs"
  std::int32_t currentactno1 = 0;        // formula, update or equation number
  std::int32_t currentactno2 = 0;        // variable number for "sm" and "bs", else 0

  // Error part. The index tables are used from element 1 to numactiveind;
  // element 0 is not used.
  std::int32_t numactiveind = 0;
  std::array<fixed_text::text<12>, maxactiveind + 1> errorindname{};
  std::array<std::int32_t, maxactiveind + 1> errorindsetno{};
  std::array<std::int32_t, maxactiveind + 1> errorindval{};
  float errorrval1 = 0.0F;  // operands of the failing operation
  float errorrval2 = 0.0F;
  // Ordinal of the failing operation among those of its kind in the action's
  // expression, from 1; only the member of the failing kind is set.
  std::int32_t errordivno = 0;
  std::int32_t errorpowerno = 0;
  std::int32_t errorsqrtno = 0;
  std::int32_t errorlogeno = 0;
  std::int32_t errorlog10no = 0;
  std::int32_t errorlognormalno = 0;
  std::int32_t errorcumlognormalno = 0;

  // Declared with the record and not used by this program; they stay zero.
  float errorival1 = 0.0F;
  float errorival2 = 0.0F;
  std::array<std::int32_t, maxactiveind> errorlival{};
  bool errorisassertion = false;
  bool errorisdatadepndntset = false;
  std::int32_t mvier = 0;
  std::int32_t mvsun = 0;
  std::int32_t mvtun = 0;
};

aritherror_state& vars();

// Fills the action part of the record: what every generated routine does
// before it calculates.
void record_action(std::string_view action, std::string_view action2, std::int32_t igno, std::string_view igtp,
                   std::int32_t actno1, std::int32_t actno2);

// Error codes of the arithmetic-problem checks, which have already printed the
// problem: a problem found after a calculation, and a problem found while
// completing the update of a coefficient.
inline constexpr std::int32_t ier_after_calculation = startup_hooks::ier_after_calculation;
inline constexpr std::int32_t ier_completing_update = startup_hooks::ier_completing_update;

// The name of the element at position pos of set setno as the reports print
// it: its name without trailing blanks, or the position in digits when the
// set's element names are not known.
std::string element_name(std::int32_t setno, std::int32_t pos);

// The name of the compiled statement's header in the Auxiliary Table file
// for action kind actp ("fm", "sm", "bs" or "ud"): FM43, SME3V5, BSE3V5, UD7.
// Any other kind stops with "E-Unexpected ACTP: " followed by the kind and " [Expect fm,sm,bs or ud]" (internal
// error, tag "QGIERHeader"); it ends the run.
void qgierheader(std::string_view actp, std::int32_t actno1, std::int32_t actno2, std::string& thisheader,
                 std::int32_t& lenthisheader, termination::status_ref errmes);

// The coefficients (positive) and variables (negated) that the updates of
// coefficient csno involve, each once, in the order of the update tables.
// Tables that do not agree stop with "E-UDCVISkip problem" or "E-NumCoefVar problem" (internal errors, tag
// "QGIER"); it ends the run.
std::vector<std::int32_t> update_operands(std::int32_t csno, termination::status_ref errmes);

// The expression step of the report of an ordinary action (every code but
// the update completion): reads the action's compiled statement from the
// Auxiliary Table file on axtun (header FM<n>, UD<n>, SME<n>V<m> or
// BSE<n>V<m>), prints, for a full report (ier from -99 up) of any kind but a
// submatrix, the operands of the failing operation as the expression walker
// locates them, then the whole expression, and returns the coefficients
// (positive) and variables (negated) on its right-hand side, coefficients
// first, each in increasing number; a submatrix lists coefficients only. A
// failure of the walk is a warning, and the report goes on without the
// operands. Tag "QGIER". An unknown action kind stops with "E-Unexpected currentIGTP:" followed by the kind
// (internal error; it ends the run). The walk runs inside the expression-walk context, which gives back its
// internal and user errors, among them "E-Unexpected NUMDIM or LenStrings", "E-Unexpected ier" and
// "E-Did not find assignment operator": the report then says the expression cannot be read, puts back the status
// it came in with and returns an empty list.
std::vector<std::int32_t> expression_operands(std::int32_t ier, std::int32_t axtun, termination::status_ref errmes);

}  // namespace aritherror

// The arithmetic-error report of the action recorded in aritherror, with the
// error code ier of its first error (2 to 4 divisions, 11 to 14 and 21 to 24
// powers, 31 to 35 square root, logarithms, LOGNORMAL and CUMLOGNORMAL), or a
// continuation code of the arithmetic-problem checks: -100 after a
// calculation (axtun the unit of the Auxiliary Table file), -120 while
// completing an update (axtun the number of the coefficient). Ends by
// stopping the run with the code's status text (class user_err_id), which
// ends the run: no error-handling context open while qgier runs takes it.
// The texts: "E-Division by zero", "E-Unexpected division of zero by zero",
// "E-Unexpected division of nonzero by zero", "E-Zero raised to power zero", "E-Zero raised to negative power",
// "E-Negative number raised to power zero", "E-Negative raised to non-integer power",
// "E-integer raised to negative power in int expression", "E-square root of a negative number",
// "E-loge of zero or of a negative number", "E-log10 of zero or of a negative number",
// "E-LOGNORMAL of zero or of a negative number", "E-CUMLOGNORMAL of zero or of a negative number", and
// "E-Arithmetic error" for both continuation codes. ier 1 stops with "E-Do not expect IER=1 here", a code not
// listed with "E-Unexpected IER=" followed by the code (internal errors), which end the run. A caller's status
// that already holds an error, or one set by the listing of the operands, makes it return before the final stop.
// Tag "QGIER".
void qgier(std::int32_t ier, std::int32_t axtun, termination::status_ref errmes);

// Reports the divisions by zero that the model allows, counted in one action:
// nzdz zero divided by zero (the default zdzval used) and nndz nonzero divided
// by zero (ndzval). igtype "fm" for a formula. Tag "QBEDZ".
void qbedz(std::int32_t nzdz, float zdzval, std::int32_t nndz, float ndzval, std::string_view igtype,
           termination::status_ref errmes);
