// The TRANSFER statement after "xtransfer", read token by token through the
// statement tokenizer (qbstr):
//   [ "(" IFHEADEREXISTS ")" ] ( "header" | UNREAD | UNWRITTEN )
//     FROM FILE source TO ( FILE destination | UPDATED FILE ) ;
// The source must be an old Header Array logical file, a destination a new
// one; the header must not clash with the WRITE, TRANSFER and READ
// statements accepted before it (header_conflicts). An accepted statement is
// appended to the transfer table; a wrong one is reported and adds nothing.
#pragma once

#include <cstdint>

#include "base/termination.h"
#include "statements/statement_reader.h"

namespace transfer_statement {

// One TRANSFER statement; entry numtr + 1 of the transfer table must exist.
// eof: the text ended before the statement was complete. tbn: the number of
// the entry added (0 when none). Tag "QBSTR ". A parser state it does not know stops with "E-Unexpected state"
// (internal error); it ends the run.
void qbstr(bool& eof, std::int32_t& tbn, const statement_reader::statement_text& s, termination::status_ref errmes);

}  // namespace transfer_statement
