// Writing the values of one coefficient, one updated coefficient or one
// variable, whole or a part of it, to one destination.
//
//   qgwcvva        the full writer: a Header Array header ("har", "han"), a
//                  text data-file array ("txt", or "ter" for the terminal),
//                  a paged display on the Display file ("dsp"), or a copy
//                  into an array of the caller ("arr-gaps" keeps each value
//                  at its place in the whole array, "arr-nogaps" puts them
//                  one after another). The part is given per argument by the
//                  set it ranges over (the declared set or a subset of it) or
//                  by one fixed element.
//   qgwcuvv        the short form: the whole array in row order, kind "uc"
//                  standing for the updated values of a coefficient.
//   parse_subsets  the chains of subset declarations from each set ranged
//                  over up to the argument's declared set.
//
// install_value_writers puts these writers, and the other writers of this
// group that the READ/WRITE/DISPLAY statements reach, into the services
// table of the statement executor and into the hooks of coefficient storage
// and update completion.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "base/termination.h"

namespace value_writers {

inline constexpr std::int32_t max_args = 15;
inline constexpr std::int32_t max_subset_steps = 60;

using args15 = std::array<std::int32_t, max_args>;

// The arguments of qgwcvva. The sizes of the caller's copy arrays are those
// of the spans.
struct qgwcvva_args {
  std::string_view csvctp;  // "cs" or "vc"
  std::int32_t csvcno = 0;
  bool writeupdatedvalues = false;
  std::string_view writeto;  // "har", "han", "txt", "ter", "dsp", "arr-gaps", "arr-nogaps"
  std::int32_t thiswrun = 0;
  std::string_view headin;
  std::string_view speclname;
  bool writetextarrayheading = false;
  std::string_view txoo = "row";
  char datsep = ',';
  bool writereal = false;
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

// Tag "QGWCVVA".
void qgwcvva(const qgwcvva_args& a, termination::status_ref errmes);

// Tag "QGWCUVV".
void qgwcuvv(std::string_view csvctp, std::int32_t csvcno, std::string_view writeto, std::int32_t wrun,
             std::string_view headin, std::string_view speclname, bool writetextarrayheading, bool writereal,
             termination::status_ref errmes);

// For each of the nind arguments that ranges over a set (localargeltno 0):
// nssmap(i) the number of subset steps from localargsetno(i) up to
// fullargsetno(i), negated when the set ranged over is not of type "n"; the
// declarations of the steps follow one another in ssdecn; ssmpsk holds per
// step the start of that subset's element map less 1 (positive count) or the
// declaration number (negative count). Tag "parse_subsets".
void parse_subsets(std::int32_t nind, args15& nssmap, std::span<std::int64_t> ssmpsk, std::span<std::int32_t> ssdecn,
                   bool ignorepostsimss, std::int32_t localnumsstouse, const args15& localargeltno,
                   const args15& localargsetno, const args15& fullargsetno, termination::status_ref errmes);

// The long name of a Header Array write (blank, "%none%" or given).
std::string header_long_name(std::string_view csvctp, std::int32_t csvcno, std::string_view speclname);

void install_value_writers();

}  // namespace value_writers
