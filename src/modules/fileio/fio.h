// The file layer: stands in for a Fortran run time's unit I/O. Files are known
// by unit number; formatted sequential lines, unformatted sequential records
// (framed by a 4-byte little-endian length before and after the payload),
// direct-access fixed-length records and stream access at 1-based byte
// positions. It never stops the run: every operation returns an I/O status
// (0 ok, iostat_end at end of file, a positive code for an error) and keeps the
// message of the operation that failed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace fio {

inline constexpr int iostat_end = -1;  // end of file
inline constexpr int iostat_eor = -2;  // end of record

enum class file_status { old, new_file, replace, unknown, scratch };
enum class file_access { sequential, direct, stream };
enum class file_form { formatted, unformatted };
enum class file_action { readwrite, read, write };

struct open_spec {
  std::string name;  // file name (trailing blanks removed by the caller)
  file_status status = file_status::unknown;
  file_access access = file_access::sequential;
  file_form form = file_form::formatted;
  file_action action = file_action::readwrite;
  std::int64_t recl = 0;  // record length in bytes for direct access
  bool append = false;    // position at the end on opening
};

// Opening and closing.
int open(int unit, const open_spec& spec);
int close(int unit, bool delete_file = false);
bool is_open(int unit);

// Inquire.
bool exists(std::string_view name);
std::optional<int> unit_of(std::string_view name);  // unit a file is open on
std::optional<std::string> name_of(int unit);        // name of the file open on a unit
std::optional<open_spec> spec_of(int unit);

// Message of the last failed operation on this unit (or of the last failed
// open when the unit is not open), and the text of an I/O status code.
std::string last_message(int unit);
std::string message_of(int iostat);

// Formatted sequential: one line per record. Reading accepts a trailing
// carriage return and a last line without a newline.
int write_line(int unit, std::string_view line);
int read_line(int unit, std::string& line);

// Unformatted sequential records.
int write_record(int unit, std::span<const std::byte> payload);
int read_record(int unit, std::vector<std::byte>& payload);
int skip_record(int unit);

// Direct access: records numbered from 1, each of recl bytes.
int write_direct(int unit, std::int64_t record, std::span<const std::byte> payload);
int read_direct(int unit, std::int64_t record, std::span<std::byte> payload);

// Stream access at 1-based byte positions.
int write_stream(int unit, std::int64_t pos, std::span<const std::byte> bytes);
int read_stream(int unit, std::int64_t pos, std::span<std::byte> bytes);
std::optional<std::int64_t> file_size(int unit);

// Positioning of sequential files.
int rewind(int unit);
int backspace(int unit);
int flush(int unit);
int end_file(int unit);  // truncate at the current position
int seek_end(int unit);  // position after the last record

// Closes every open unit (end of a test or run).
void close_all();

}  // namespace fio
