// Record-layout converter for unformatted sequential files written by the run
// times of other builds of the suite.
//
// Layout codes:
//   "fuj", "fuq"  fixed-marker layout (this system's): each record is a 4-byte
//                 little-endian length L, the L data bytes and L again;
//   "lah", "laq"  variable-marker layout: the byte 253 starts the file, each
//                 record is a leading marker of 1 to 4 bytes holding L, the data
//                 and a trailing marker holding L + (size of the leading marker)
//                 with its bytes in reverse order.
// "fuq" and "laq" as the code to read only test the start of the file;
// "fuj" and "lah" read the whole file record by record.
#pragma once

#include <cstdint>
#include <string_view>

#include "subs/base/termination.h"

// Reads rdflnm in the layout rdfltp and, unless wrfltp is blank, writes the
// same records to the new file wrflnm in the layout wrfltp. doneok and result
// come back 1 and 1 when the test found the layout or the conversion reached
// the end of the file; result 0 for a failed test, a marker that does not
// agree, or a file that cannot be opened, deleted or created. silent non-zero
// suppresses the messages about those cases. Read errors and an end of file
// inside a record stop the run (classes 23700, 23500), write errors too (23600).
//
// The new file is written under a name of its own, created exclusively next
// to wrflnm, and renamed to wrflnm only when the conversion succeeded; a
// conversion that fails leaves no output file behind.
void krtclf(std::string_view rdfltp, std::string_view rdflnm, std::string_view wrfltp,
            std::string_view wrflnm, std::int32_t silent, std::int32_t& doneok, std::int32_t& result,
            termination::status_ref errmes);

// When the run converts binary files of other compilers on open (run-control
// position 10), tests whether fname is in the variable-marker layout and then
// sets omess to 22; otherwise omess is left unchanged.
void krlahtbf(std::string_view fname, std::int32_t& omess, termination::status_ref errmes);

namespace krtclf_layout {

// Bytes of a variable-marker marker holding x (1 to 4; x below 2 to the power 30).
int marker_size(std::int64_t x);

}  // namespace krtclf_layout
