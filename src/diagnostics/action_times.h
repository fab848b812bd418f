// CPU and elapsed time per action.
//
// When the Command file asks for the CPU time of each action ("CPU =
// each-action"), every compiled statement routine of a pass that echoes
// starts its clock with qgicpu1act and stops it with qgcpu1act, which prints
// one line with the time and keeps it: formulas by formula number, backsolves
// by variable, updates by updated coefficient, and the ten longest submatrices
// in a table of their own. After each part of a pass the main program calls
// qgcpu1act with a negative statement number for the report of the longest
// times of that kind (at most ten). Times are processor seconds, or
// wall-clock seconds ("Elapsed") when more than one thread is configured for
// the kind.
#pragma once

#include <cstdint>
#include <string_view>

#include "base/krrun.h"
#include "base/termination.h"

// Starts the clock of an action of kind acttp ("fm", "sm", "bs" or "ud").
// Tag "QGICPU1Act". Another kind stops with "E-Unexpected ACTTP: " followed by
// the kind (internal error); it ends the run.
void qgicpu1act(std::string_view acttp, double& startcpuvalue, termination::status_ref errmes);

// igno > 0: the end of an action (statement igno; vcno the variable for "sm"
// and "bs"): prints its time and keeps it. igno < 0: the report of the
// longest times of kind acttp. igno 0: nothing but the kind check.
// Tag "QGCPU1Act". Another kind stops as in qgicpu1act; a table of the longest
// submatrix times that has no entry yet while its smallest time is not zero
// stops with "E-Expect MinSMTopCPUTime zero" (internal errors). The stop ends
// the run.
void qgcpu1act(std::string_view acttp, double startcpuvalue, std::int32_t igno, std::int32_t vcno,
               termination::status_ref errmes);

// The text naming an action, blank-padded or cut to actstring's length. For
// "ud" igno is the number of the updated coefficient. Any other kind leaves
// actstring unchanged. Tag "QGCPU1ActString".
void qgcpu1actstring(std::string_view acttp, std::int32_t igno, std::string_view varname,
                     krrun::field_ref actstring, termination::status_ref errmes);

// A time as text: "zero" for exactly 0, else F14.4 without leading blanks,
// with "0.0000" replaced by "less than 0.0001".
void qgcpu1actcpustring(float cpuseconds, krrun::field_ref cpustring, termination::status_ref errmes);
