// The Command-file check: builds the table of statement templates and has the
// Command file's lines (krcm::cmflines) read against it into the statement
// store (krcm).
#pragma once

#include "base/termination.h"

// One reading of the Command file's lines against the statement templates.
//
// prelim true is the counting pass: nothing is printed or stored; krcm::ncm
// then holds the number of statements and cmst(1) the characters they need.
// prelim false is the storing pass into a store sized from those counts
// (krcm::kralcm "d"): every statement is echoed and stored, every wrong
// statement is reported, and if there was one the run stops with
// "E-Error in command file input" (user error). A storing pass without wrong
// statements releases krcm::cmflines, whose lines the store now replaces.
// The method statement accepts "path" only when debug option 130 is on when
// this is called.
void qgrcmf(bool prelim, termination::status_ref errmes);
