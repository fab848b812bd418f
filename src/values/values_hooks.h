// The services of the result files that the value routines call at run time:
// the writers behind READ, WRITE and DISPLAY statements (the values of a
// coefficient or variable, whole or in part, to a file, the terminal, the
// Display file or an array of the caller; the elements of one set or of every
// set; a set mapping; a coefficient as a text array in column order or to a
// GAMS file), also used by the memory-saving modes, the value dump and the
// completion of updates. The result files fill the entries when the program
// is loaded; the value routines call through `call` (see base/base_hooks.h).
//
// The argument records of the value writer and of the mapping writer are
// declared here, once: the callers fill them and the writers take them as
// they are.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "base/base_hooks.h"
#include "base/termination.h"

namespace values_hooks {

using status_ref = termination::status_ref;
using args15 = std::array<std::int32_t, 15>;

// The arguments of the value writer (qgwcvva). The sizes of the caller's copy
// arrays are those of the spans.
struct qgwcvva_args {
  std::string_view csvctp;  // "cs" or "vc"
  std::int32_t csvcno = 0;
  bool writeupdatedvalues = false;
  std::string_view writeto;  // "har", "han", "txt", "ter", "dsp", "arr-gaps", "arr-nogaps"
  std::int32_t thiswrun = 0;
  std::string_view headin;
  std::string_view speclname;  // long name of a Header Array write
  bool writetextarrayheading = false;
  std::string_view txoo = "row";  // text layout
  char datsep = ',';
  bool writereal = false;  // an integer coefficient written as reals
  std::span<float> outarray;
  std::int64_t outarraystartpos = 1;
  bool copytooutarraydbl = false;
  std::span<double> outarraydbl;
  std::int64_t outarraydblstartpos = 1;
  bool copytooutintarray = false;
  std::span<std::int32_t> outintarray;
  std::int64_t outintarraystartpos = 1;
  bool usearginfo = false;
  args15 argsetno{}, argeltno{};
  bool ignorepostsimss = false;
  std::int32_t numsstouse = 0;
};

// The arguments of the mapping writer (qgwmap): the file and header, the
// mapping's kind and coefficient, its argument sets, the part written, the
// long name found in the Auxiliary Table file (fndlnm) and the unit.
struct mapping_args {
  std::int32_t flno = 0;
  std::string_view thisheader;
  char wrmapc = ' ';
  std::int32_t csno = 0;
  args15 fullargsetno{}, argsetno{}, argeltno{};
  bool fndlnm = false;
  std::string_view longnamefromqvtfile;
  std::int32_t actun = 0;
  std::int32_t numsstouse = 0;
  bool ignorepostsimss = true;
};

struct table {
  // The values of one coefficient, updated coefficient or variable.
  // Filled by results/results_hooks.cpp.
  void (*qgwcvva)(const qgwcvva_args& a, status_ref errmes) = nullptr;
  // The short form: the whole array, kind "uc" for updated values.
  // Filled by results/results_hooks.cpp.
  void (*qgwcuvv)(std::string_view csvctp, std::int32_t csvcno, std::string_view writeto, std::int32_t wrun,
                  std::string_view headin, std::string_view speclname, bool writetextarrayheading, bool writereal,
                  status_ref errmes) = nullptr;
  // The elements of one set (flform "h", "t" or "g"), and of every set.
  // Filled by results/results_hooks.cpp.
  void (*qgwse)(char flform, std::int32_t actun, std::int32_t setno, std::string_view header,
                std::string_view lname, status_ref errmes) = nullptr;
  // Filled by results/results_hooks.cpp.
  void (*qgwase)(char flform, std::int32_t actun, bool fstpas, bool postsimpass3, status_ref errmes) = nullptr;
  // A set mapping.
  // Filled by results/results_hooks.cpp.
  void (*qgwmap)(const mapping_args& a, status_ref errmes) = nullptr;
  // A coefficient (csno), or a variable (-csno), as a text array in column order.
  // Filled by results/results_hooks.cpp.
  void (*qgwctxa)(std::int32_t csno, std::int32_t dimargarrays, const args15& thiswrarg,
                  const args15& thiswrseteltisin, std::int32_t outunit, std::int32_t numsstouse,
                  status_ref errmes) = nullptr;
  // A WRITE(TABLE): statement igno, write thiswriteno, to unit wrun.
  // Filled by results/results_hooks.cpp.
  void (*qgwrtbl)(std::int32_t igno, std::int32_t thiswriteno, std::int32_t wrun, status_ref errmes) = nullptr;
  // A coefficient written to a GAMS file with its sizes.
  // Filled by results/results_hooks.cpp.
  void (*gams_write)(std::int32_t csno, std::int32_t unit, const args15& sizes, status_ref errmes) = nullptr;
  // A TRANSFER statement, by statement number; doud: transfers to updated
  // files are carried out on this pass.
  // Filled by results/results_hooks.cpp.
  void (*qgtrhd)(std::string_view caller, std::int32_t igno, bool doud, status_ref errmes) = nullptr;
};

// The one table of the program (registrations, not run state).
table& hooks();

using base_hooks::call;

}  // namespace values_hooks
