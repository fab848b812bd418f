// Opening a file by a name that the caller gives or that is asked of the
// user (terminal or Stored-input file), optionally with a file-kind suffix
// appended and a default name that an empty answer selects.
#pragma once

#include <cstdint>
#include <string_view>

#include "base/krrun.h"
#include "base/termination.h"

// Finds the name and opens the file on unit (taken from the pool by the
// caller) through opsfpn with status and ftype.
//   knownm   the name is given in name; nothing is asked
//   appsuf   append suffix unless the name already ends with it (any case)
//   offdef   offer defnm as the default of the first question
//   dsrecl   wanted record length; acrecl the one used
//   usnam    receives the name used (its length bounds that name); lusnam its length
//   ftfail   the file is essential: a failed open stops the run
//   openok   the file is open
// A failed open stops the run for an essential file or in non-recovery mode,
// returns for a name the caller gave, and otherwise asks whether to type
// another name. Stops, tag "OPSFL ": "E-NAMEXS too short",
// "DEFNM plus SUFFIX too long" (no "E-" in front; the stop adds it),
// "E-NAME plus SUFFIX too long", "E-NAME too long", "E-Invalid LUSNAM",
// "E-Unexpected NLFNAM value" (internal errors);
// "E-Unable to open an essential file" (user error, ftfail); in non-recovery
// mode a failed open as unacceptable input
// ("E-Unexpected input in non-recovery mode"). A context that takes the class
// gives the stop back, and opsfl returns with openok false.
void opsfl(std::int32_t unit, bool knownm, std::string_view name, std::string_view status,
           std::string_view ftype, bool appsuf, std::string_view suffix, bool offdef,
           std::string_view defnm, std::int32_t dsrecl, std::int32_t& acrecl, krrun::field_ref usnam,
           std::int32_t& lusnam, bool ftfail, bool& openok, termination::status_ref errmes);

// The name is asked; suffix appended.
void opapps(std::int32_t unit, std::string_view status, std::string_view ftype, std::string_view suffix,
            krrun::field_ref fname, bool& openok, termination::status_ref errmes);
// The name is asked, suffix included.
void opfile(std::int32_t unit, std::string_view status, std::string_view ftype, krrun::field_ref fname,
            bool& openok, termination::status_ref errmes);
// The caller's name namexs with suffix appended.
void opflps(std::int32_t unit, std::string_view status, std::string_view ftype, std::string_view namexs,
            std::string_view suffix, krrun::field_ref fname, bool& openok, termination::status_ref errmes);
