// Coefficient storage as a whole and the two memory-saving modes.
//
// qgalanpcv2 / qgalanpc allocate (or fill again) every coefficient of the
// normal part, qgdaac frees them all, qgbpre resets the dimension table and
// the subset maps before the first pass, qgchmmtog sizes the interpreter's
// value stacks from the set sizes.
//
// The statement blocks bracket every compiled statement that runs with
// qgchmembefig and qgchmemaftig. The before routine makes sure the
// statement's main coefficient is allocated; in minimum-memory mode it also
// reads back from their scratch files the coefficients the statement uses.
// The after routine, in low-memory and minimum-memory mode only, frees the
// coefficients of the statement that no later statement of the pass needs
// (after their range test and, when asked, their copy to the coefficient-
// values file); in minimum-memory mode it writes the statement's result to its
// scratch file (qgrwcsscr) and frees all its coefficients.
//
// The writer of a coefficient's values belongs to the result files and is
// reached through the value routines' hook table (values/values_hooks.h); the
// read back is qgrdpcu of this group.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/krrun.h"
#include "base/termination.h"

namespace coefficient_storage {

// Writes all values of coefficient csno to the Header Array file on unit
// under header (4 characters) with the long name: kind "csw" to the
// coefficient-values file, kind "cs" to a scratch file, kind "uc" its updated
// values (qgwcuvv).
void write_values(std::string_view kind, std::int32_t csno, std::int32_t unit, std::string_view header,
                  std::string_view longname, termination::status_ref errmes);
// Reads header of the Header Array file on unit back into coefficient csno
// (qgrdpcu), with the post-sim switch and the check-on-read settings.
void read_values(std::int32_t csno, std::int32_t unit, std::string_view header, bool postsim,
                 std::string_view chstel, termination::status_ref errmes);

// Pass switches of the post-sim job, set by the main program.
struct coefficient_storage_state {
  bool postsim = false;       // a post-sim pass is running
  bool postsimpass2 = false;  // the second post-sim pass (its set pass) is running
  bool wrcvl = false;         // write freed coefficients to the coefficient-values file
};
coefficient_storage_state& vars();

void qgalanpcv2(bool doalloc, bool doinit, termination::status_ref errmes);
void qgalanpc(termination::status_ref errmes);
void qgdaac(termination::status_ref errmes);
void qgbpre(termination::status_ref errmes);
void qgchmmtog(termination::status_ref errmes);
void qgchmembefig(std::int32_t ig, termination::status_ref errmes);
// Stops, tag "QGChMemAftIG": "E-Range test failed" (user error: a coefficient about to be freed fails its
// range test as initial values), "E-Expect begin or end", "E-Expect LoopDepth non-negative" (internal
// errors). Each ends the run.
void qgchmemaftig(std::int32_t ig, termination::status_ref errmes);
// action 'w' writes the coefficient's values to its scratch file, 'r' reads them back. Stops, tag
// "QGRWCSSCR": "E-Did not open scratch file" (user error), "E-Unexpected ACTION: " followed by the letter
// (internal error). Each ends the run.
void qgrwcsscr(char action, std::int32_t csno, termination::status_ref errmes);

// Name of the scratch file of a coefficient: its trimmed name followed by
// ".har" (a name shorter than two characters: its first character).
std::string scratch_file_name(std::string_view csnam);

}  // namespace coefficient_storage
