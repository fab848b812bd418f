// The check that a statement about to put a header on a Header Array file
// does not clash with the statements accepted before it (qbswtr).
//
// A WRITE to a Header Array file and every TRANSFER are checked before they
// are counted in their tables: a new file must not receive the same header
// twice, and a header that a READ takes from an old file is written again to
// that file's updated version. Each clash is a semantic error of the
// statement being read (reported at its token, counted, krok cleared) with
// its explanation on the terminal or LOG and the Information file; at most
// one clash is reported per table compared.
#pragma once

#include <cstdint>
#include <string_view>

#include "base/termination.h"
#include "statements/statement_reader.h"

namespace header_conflicts {

// Codes of a transfer of all unread and of all unwritten headers.
inline constexpr std::string_view all_unread = " % r";
inline constexpr std::string_view all_unwritten = " % w";

// Checks the header wrhead (4 characters, or one of the two codes) about to
// go to logical file wrflno: wrfltp "w" a new file, "u" the updated version
// of the old file wrflno. The earlier writes (numwr), transfers (numtr) and
// reads (numrd) of qbqgcom1 are compared; for a code, the source file of the
// transfer being read is taken from trfln1(numtr + 1). sttok: the position
// the errors are reported at. Returns true (notok) when a clash was
// reported. A file number below 1 or a blank header stops the run with "E-Unexpected WRFLNO/WRHEAD", another kind
// with "E-Unexpected WRFLTP" (internal errors, tag "QBSWTR"); the stop ends the run.
bool qbswtr(std::int32_t wrflno, std::string_view wrhead, char wrfltp, std::int32_t sttok,
            const statement_reader::statement_text& s, termination::status_ref errmes);

}  // namespace header_conflicts
