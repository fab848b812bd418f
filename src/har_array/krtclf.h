// Unformatted sequential files written by programs built with other
// compilers: the test of a file's record layout and the conversion between
// the two known layouts.
//
// Layout codes (compared exactly, trailing blanks aside):
//   "fuj"  Fujitsu layout, read in full or written: each record is a 4-byte
//          little-endian length L, the L payload bytes and L again (this
//          system's own framing); "fuq" reads it as a quick test only;
//   "lah"  Lahey layout, read in full or written: the byte 253 begins the
//          file, each record has a start and an end marker of 1 to 4 bytes
//          (har_array/record_layouts.h); "laq" is its quick test.
// A quick test reads only the first record's start length and passes when it
// is 4, the length of the header name record that begins a Header Array file.
#pragma once

#include <cstdint>
#include <string_view>

#include "base/termination.h"

// Reads rdflnm in the layout rdfltp and, unless wrfltp is blank, writes the
// same records to the file wrflnm in the layout wrfltp ("lah" or "fuj"); an
// existing file of that name is deleted first. doneok comes back true when
// the routine came to its end, also after refusing a file; result, for a quick
// test, whether the file passed, and for a conversion whether the whole input
// was read to its end in the expected layout. A file that cannot be opened,
// an empty file or one not in the layout gives result false with one of the
// messages "Unable to open old file", "Unable to delete existing version of
// file", "Unable to open new file", "This is an emtpy file", "This is not a
// Lahey file" or "This is not a Fujitsu file" (output mode "t"), none of them
// when silent. Unknown codes stop the run (class prog_err_id,
// "E-Unexpected RDFLTP" or "E-Unexpected WRFLTP", the text put in errmes); a
// read that fails or a file that ends inside a record, with errmes as it stands
// (class end_in_read_err_id), a failed write (write_err_id), a failed rewind
// ("E-Rewind error ", read_err_id, the text put in errmes) and a record buffer
// that cannot be allocated (alloc_err_id) stop it too. Tag "KRTCLF". A context
// that takes the class gives the stop back, and krtclf returns with doneok
// false (nothing opened after an unknown code; after a stop during the copy the
// partial output deleted).
//
// The records are written to a new file of a name of its own next to wrflnm
// (wrflnm followed by ".part", or ".part2" to ".part9" when that is taken),
// which gets the name wrflnm only when the whole input was converted; in every
// other case, a stop of the run included, it is deleted, so that no partial
// output is ever left under wrflnm. A quick test therefore never leaves an
// output file. The input file is never changed, and an output name that
// denotes the input file itself is refused as an existing version that cannot
// be deleted.
void krtclf(std::string_view rdfltp, std::string_view rdflnm, std::string_view wrfltp,
            std::string_view wrflnm, bool silent, bool& doneok, bool& result, termination::status_ref errmes);

// When the run converts binary files of other compilers on opening
// (run-control position 10), tests filnam quietly with the quick test "laq"
// and sets omess to 22 when the file is in the Lahey layout; otherwise omess
// is left as it was. Tag "KRLAHTBF".
void krlahtbf(std::string_view filnam, std::int32_t& omess, termination::status_ref errmes);
