// Splitting the statement loops of the Auxiliary Statement file into files of
// their own, so that the statements of each loop can be positioned and read
// again for every repetition of the loop.
//
// split_axs_loops copies the Statement file record by record: the statements
// inside a loop (between a loop-begin and a loop-end action record) go to a
// temporary file of that loop, a loop-begin record standing both in the
// enclosing file and at the head of the loop's file. assign_loop_axs_files
// later gives each record of the loop table the unit of the file that holds
// the statements following it. Loop files are matched to loop records by
// order alone.
//
// The copy checks what it reads: every record's framing (a length that is
// negative, longer than the copy buffer, or not repeated after the payload),
// a file that ends inside a record, a loop-end record without an open loop and
// loops still open at the end all stop the run with "Bad Read in axs file"
// and a line saying what is wrong. Temporary files are created exclusively.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "base/termination.h"

namespace axs_splitting {

// Longest record payload the copy takes.
inline constexpr std::int32_t buffer_length = 40000;
// Length of an action record.
inline constexpr std::int32_t action_length = 11;

struct axs_splitting_state {
  // The units of the Statement file (item 1) and of the loop files, in the
  // order in which the loops begin in the file.
  std::vector<std::int32_t> unit_list;
};
axs_splitting_state& vars();

// Splits the file axsfile (full name with suffix); axsun is the unit reserved for it, on which it is closed (kept) on
// return. Each loop file is left open on its own unit, marked as a temporary copy and registered for deletion at the
// end of the run. Stops, tag "split_axs_loops": "E-Unable to open essential file " followed by the file's name (user
// error: the Statement file, or a loop file reopened for reading),
// "E-Unable to create a loop file of the Auxiliary Statement file" (user error), "E-Run out of open files" (user error:
// either open failed because the run holds as many files open as it may, said so), "Bad Read in axs file" (read
// error, the file damaged, above), and a failed write of a loop file (write error). Each ends the run.
void split_axs_loops(std::int32_t axsun, std::string_view axsfile, termination::status_ref errmes);

// Gives each of the first numloop loop records its statement-file unit.
// Stops with "Stack not done" when begin and end records do not balance.
void assign_loop_axs_files(std::int32_t numloop, termination::status_ref errmes);

}  // namespace axs_splitting
