// The updated data files written at the end of a run (qgwfudf): for every
// logical data file that is to have an updated version, the updated values
// of the coefficients read from it that the simulation changed (and of the
// coefficients FORMULA(INITIAL) statements ask to write there), the element
// headers of the sets and subsets read from it, creation information and the
// history of the run. The same passes write the updated data read from the
// terminal and the file of updated FORMULA(INITIAL) data ("SUI").
//
// A Header Array data file's updated version exists already (the run-file
// layer made it, TRANSFER statements added to it): the pass adds at its end.
// A text data file's updated version is made here. The entry of the logical
// files after the last one (numfl + 1) describes the terminal's updated file,
// the one after it (numfl + 2) the SUI file.
#pragma once

#include <string_view>

#include "base/termination.h"
#include "closure/step_data.h"

namespace updated_data_files {

// prognv: the program's name-and-version text; extuf: write the terminal's
// updated data; suvfi and suvfiaskedbyuser (both needed): write the SUI file
// named suifil; step: the step's record, whose calculations and their steps
// every file's history records. Tag "QGWFUDF". Its stops (besides those of the writers it calls): opening a pass's
// file, "E-SUIFIL not opened", "E-SaveFileName same as orig name" (the debug copy of an updated file would overwrite
// it), "E-ENDSEQ failed", "E-New text file not opened" (internal errors), "E-WRO header file not opened" (user
// error), and a failed line of the terminal's updated file as a write error with the caller's status text; a text
// file read in an order it does not know, "E-Unexpected RDTXOR: " and the letter (internal error); an original file
// that the element headers cannot be copied from, "E-Did not open original file" (user error). The stop ends the
// run.
void qgwfudf(std::string_view prognv, bool extuf, bool suvfi, bool suvfiaskedbyuser, std::string_view suifil,
             const step_data::step_columns& step, termination::status_ref errmes);

}  // namespace updated_data_files
