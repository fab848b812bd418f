// The Closure Information file and the Set/Variable Information file: qgwcli
// opens the file as a new text file of 132 characters a line and writes its
// body through the closure subsystem's writer (closure_info::enwcli) from the
// model's set tables and the variables of the condensed system and the
// backsolved ones (status "c" or "b"), in model order, with the exogenous
// components of the closure in the Closure Information file.
// write_information_file makes the whole file: that body, the
// "#NCVARIABLES" section (closure_info::vncsvi) and the close.
#pragma once

#include <cstdint>
#include <string_view>

#include "base/termination.h"

namespace info_files {

// action "cli" (Closure Information file) or "svi" (Set/Variable
// Information file); clifil the file's name; cliun receives the unit on
// which it is left open; wrss asks for the "#SUBSETS" section. Tag "QGWCLI". Another action stops with
// "E-Unexpected ACTION " and the action (internal error), a file that cannot be opened (either kind) with
// "E-Unable to open Closure Info file" (user error); the stop ends the run.
void qgwcli(std::string_view action, std::string_view clifil, std::int32_t& cliun, bool wrss,
            termination::status_ref errmes);

// The whole file of action ("cli" or "svi") under name: qgwcli's body with
// the "#SUBSETS" section, the "#NCVARIABLES" section of the variables outside
// the condensed and backsolved ones, and the file closed. The unit is taken
// and given up here; nothing of the file is left open.
void write_information_file(std::string_view action, std::string_view name, termination::status_ref errmes);

}  // namespace info_files
