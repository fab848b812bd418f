// Module read_write_error_handler: the checks made after every read and write
// of a Header Array record, and the file and header they concern.
//
// The context (file name and header name) is recorded by the header reader
// and writer; the data-block readers and writers record none, so a failure
// deep inside a block still names the file and header recorded last.
//
// A failed check writes two lines on the terminal and/or LOG file
//    %%Error-Encountered error while reading file \\b"<file>"\\b at header "<name>"
//            This happened in routine <routine> at line <place>
// and stops the run through termination::error_stop: a failed read, or a
// record whose length or size fields no valid file holds, as a user error
// (user_err_id: the file is damaged); a failed write (the second word of the
// first line then "writing") as a write error of the file (write_err_id).
// When an active error-handling context makes the stop return, check_read
// goes on with its next test.
#pragma once

#include "base/m_str.h"

namespace read_write_error_handler {

// Status texts of the failed tests (trailing blanks are part of the texts).
inline constexpr std::string_view err_read = "E-Error in read";
inline constexpr std::string_view err_end_of_file = "E-End of file during read";
inline constexpr std::string_view err_length_mismatch = "E-Record length mismatch ";
inline constexpr std::string_view err_nonblank = "E-Nonblank at start of record ";
inline constexpr std::string_view err_write = "E-Error in write";
// A size field inside a record (a dimension or a count) that no valid file
// holds: negative, or an element count beyond 2147483647.
inline constexpr std::string_view err_bad_size = "E-Bad size in record ";

// Module data: both texts keep their last value until the next set_error_info.
struct error_context {
  m_str::str filename{""};  // name of the file, in double quotes
  m_str::str headname{""};  // header name without trailing blanks, in double quotes
};
error_context& vars();

// Records the file open on the unit and the header being handled.
void set_error_info(std::int32_t unit, std::string_view header_name);

// Checks a record just read: I/O status (0 ok, > 0 error, < 0 end of file),
// the length fields before and after the payload, and the payload's lead-in
// as read (a text of length 0 when the record has none). Returns true when
// every test passed; after a failure it returns only when the stop returned.
bool check_read(std::string_view routine, std::int32_t place, int status, std::int32_t len_before,
                std::int32_t len_after, std::string_view lead_in);

// Checks a write just made: a positive status fails. Returns true when it passed.
bool check_write(std::string_view routine, std::int32_t place, int status);

// The report of a failed test with the given status text: the two lines and
// the stop. Used by the checks above and by the record layer for damaged
// length and size fields.
void report_failure(std::string_view routine, std::int32_t place, std::string_view status_text);

// A header that no valid file holds, though each of its records was read
// well: a line names the file and header recorded last and says what is
// wrong (by default: its descriptor is not one of a Header Array file, a
// storage type unknown, say), then the run stops with the status text as a
// user error.
inline constexpr std::string_view damaged_descriptor = "it is not as a Header Array file holds a header.";
// A data block with records left after the last value of its header.
inline constexpr std::string_view damaged_records_left = "its data go on in records after the header's last value.";
void report_damaged(std::string_view routine, std::string_view status_text,
                    std::string_view cause = damaged_descriptor);

}  // namespace read_write_error_handler
