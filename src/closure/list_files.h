// Component lists on files. A list is stored under a count header (the
// per-variable counts) and a list header made of the count header's first
// three characters and "L" (the entries). On a Header Array file (write type
// "ha") they are two integer headers of one column; on a file of the older
// sequential layout ("4b") a record holding the count header's name, then the
// counts and the entries as counted-block arrays with a fill of four blanks.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "base/termination.h"

namespace closure_lists {

// Reads the list stored under header on unit into numcom(1..nvar) and list
// (capacity mmlist, named name2 when the list does not fit), totlis the
// entries read. knowreadtype: readtype ("ha" or "4b") is the file's write
// type; otherwise it is read from the file. Every check stops the run, except
// entries out of order: a warning per pair and errmes
// "W-Components not in increasing order". The checks are internal errors,
// tag "RPTRD": "E-FILPB/TFILPB problem" (the older layout's fill),
// "E-Unexpected ReadType:" and the type, "E-Expect NCREAD=1"; the counts and
// entries checked against nvar, mmlist and vectle stop with texts that lack
// the "E-" (such as "NVAR is less than 1", "MMLIST is less than TOTLIS"). A
// context that takes the class gives each back, and rptrd returns with the
// list as far as it was read.
void rptrd(std::int32_t unit, std::string_view header, bool knowreadtype, std::string_view readtype,
           std::int32_t nvar, std::span<const std::int32_t> vectle, std::span<std::int32_t> numcom,
           std::int32_t& totlis, std::int32_t mmlist, std::string_view name2, std::span<std::int32_t> list,
           termination::status_ref errmes);

// The status rptrd leaves after entries out of order, and whether a status is
// it (as far as the status is long).
inline constexpr std::string_view unordered_status = "W-Components not in increasing order";
bool is_unordered(std::string_view status);

// Writes numcom(1..nvar) and list(1..totlis) under header in write type
// writetype ("ha" or "4b"; a unit not open for stream access always gets the
// "4b" form). complname: the long name of the count header. Stops, tag
// "WRPTR": another type on a stream unit, "E-Unexpected WriteType:" and the
// type; list and count headers alike, "E-Headers must not agree" (internal
// errors; capacities checked with texts that lack the "E-", such as "MMLIST
// is less than TOTLIS"); the name record refused, "E-Write error" (write
// failed, with the status and the unit). A context that takes the class
// gives each back, and wrptr returns with the list not (fully) written.
void wrptr(std::int32_t unit, std::string_view header, std::string_view writetype, std::string_view complname,
           std::int32_t nvar, std::int32_t mmcomp, std::span<const std::int32_t> numcom, std::int32_t totlis,
           std::int32_t mmlist, std::span<const std::int32_t> list, termination::status_ref errmes);

}  // namespace closure_lists
