// The FILE statement after "xfile" and the post-sim bracket after "xpostsim",
// read token by token through the statement tokenizer.
//
// qbsfl reads
//   [ "(" qualifier { "," qualifier } ")" ] logical-name { "actual name" | #information# } ;
// with the qualifiers OLD, NEW, FOR_UPDATES (refused here), HEADER, TEXT,
// GAMS, COL_ORDER, ROW_ORDER, SPREADSHEET, SSE and SEPARATOR = "c", and
// appends one entry to the logical-file table when the statement holds no
// error. qbsps reads "( BEGIN ) ;" or "( END ) ;" and moves the post-sim flag
// of the statements that follow.
#pragma once

#include <cstdint>
#include <string>

#include "base/termination.h"
#include "statements/statement_reader.h"

namespace file_statement {

// One FILE statement. eof: the text ended before ";". tbn: the new file's
// number (0 when none was added). fllab: the information text (blank when
// none). Entry numfl + 1 of the table must exist. Tag "QBSFL ".
void qbsfl(bool& eof, std::int32_t& tbn, std::string& fllab, const statement_reader::statement_text& s,
           termination::status_ref errmes);

// One post-sim bracket; eof: the text ended early.
void qbsps(bool& eof, const statement_reader::statement_text& s, termination::status_ref errmes);

}  // namespace file_statement
