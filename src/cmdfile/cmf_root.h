// The root of a Command file's name (the name without its ".cmf" ending), from
// which many file names of a run are made, and the replacing of "<cmf>" in a
// file name by the root of this run's Command file.
#pragma once

#include <cstdint>
#include <string_view>

#include "base/krrun.h"
#include "base/termination.h"

// The root of cmffilenametouse: when the name without trailing blanks is
// longer than 4 characters and ends with ".cmf" (any case), cmrtok is true,
// cmroot the name without those 4 characters (blank-padded) and lcmroot its
// length; otherwise cmrtok is false, cmroot blank and lcmroot 0. A root longer
// than cmroot stops the run ("E-CMROOT not long enough", internal error).
void qgcmrt2(std::string_view cmffilenametouse, bool& cmrtok, krrun::field_ref cmroot, std::int32_t& lcmroot,
             termination::status_ref errmes);

// qgcmrt2 for the Command file this run reads (cmdfil of krbas1).
void qgcmrt(bool& cmrtok, krrun::field_ref cmroot, std::int32_t& lcmroot, termination::status_ref errmes);

// Replaces every "<cmf>" in thisfilename by the root of this run's Command
// file (double quotes around the name removed); "<cmf>" in a name when the
// Command file's name does not end with ".cmf" stops the run (user error).
void qgecmf(krrun::field_ref thisfilename, termination::status_ref errmes);
