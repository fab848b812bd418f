// Displays of coefficient and variable values on the Display file.
//
//   qgdspss   the entry of the value writer: when some argument runs over a
//             subset reached through subset maps, the values of the part are
//             first gathered into a compact work array (qgtricss), which is
//             then displayed; otherwise the stored array is displayed as it is.
//   qgdsp     one display: the title and size lines, the note for an empty
//             part, or the paged matrices of the matrix printer (wrrimt),
//             keeping the Display file's page and line counters.
//   qgtricss  moves values between a compact array over subsets (or blocks)
//             of the dimensions of a big array and the big array itself, in
//             either direction, through the subset element maps.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/termination.h"
#include "textdata/textdata_hooks.h"

namespace value_display {

using sizes15 = std::array<std::int64_t, 15>;

// The Display file's page and line counters: they live for the whole run and
// start below the file's opening lines.
struct qgdspc_state {
  std::int32_t dspcpn = 1;   // current page number
  std::int32_t dspcln = 15;  // current line number
};
qgdspc_state& vars();

// The arguments of one display. Exactly one of the three value arrays is in
// use; sets are numbered from 1.
struct display_args {
  std::string caller = "qg";
  std::int32_t dspun = 0;
  std::string cname;  // 40 characters
  std::int32_t cdim = 0;
  sizes15 dimarray{}, stposarray{}, hmtowritearray{};
  bool usesinglearray = false;
  std::span<const float> singlearray;
  bool usedoublearray = false;
  std::span<const double> doublearray;
  bool useintarray = false;
  std::span<const std::int32_t> intarray;
  std::array<std::int32_t, 15> bigsetnoarray{}, smallsetnoarray{};
  sizes15 eltnoarray{};
  std::vector<std::string> label;  // lines of 80 characters
  bool dspanp = false, dspoim = false, d1drow = true;
  std::int32_t dspwid = 132, dsplpg = 58, ndec = 6;
  // Subset steps per dimension and their map starts or declaration numbers.
  std::array<std::int32_t, 15> nssmap{};
  std::span<const std::int64_t> ssmpsk;
};

// Tag "QGDSPSS" (not entered in the call stack).
void qgdspss(display_args a, termination::status_ref errmes);
// Tag "QGDSP" (not entered in the call stack). ndec is clipped to 0 .. 10. Before anything is shown it stops, as
// internal errors, with "E-DSPWID or DSPLPG not as expected" (a width outside 70 .. 200 or fewer than 20 lines a
// page), "E-Should not get here" (no kind of array in use), "E-Unexpected CALLER" (a caller other than "qg" without
// dspanp); a failure of the printer stops, as a user error, with its result text, its first letter made "E". The
// stop ends the run.
void qgdsp(display_args& a, termination::status_ref errmes);

// The arguments of qgtricss: the small vector in use and the big array (one
// kind each); counts of the small array, sizes and block starts of the big
// (the record of the text data routines' hook table).
using tricss_args = textdata_hooks::tricss_args;
// Tag "QGTRICSS". The subset maps and offsets are those of the model tables. Its stops, all internal errors and all
// before anything is copied: "E-Logicals problem" (not exactly one kind of array),
// "E-DSVECT/DSIVECT/DSCVECT problem" (the small vector shorter than its counts), "E-BS,DS,DB problem",
// "E-BS,DS problem", "E-ACT problem", "E-Not implemented for BigNumDims>9". Each ends the run.
void qgtricss(const tricss_args& a, termination::status_ref errmes);

}  // namespace value_display
