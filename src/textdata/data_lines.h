// Reading the value lines of a text data file: one record at a time, with
// the format's limit on the length of a line checked, so that values past
// the limit are never dropped or read without notice.
#pragma once

#include <cstdint>
#include <string>

namespace data_lines {

// Most characters a line of a text data file may hold in front of its
// comment.
inline constexpr std::size_t max_chars = 500;

enum class outcome { line, end, error, too_long };

// Reads the next record of the formatted file open on unit into rec (a
// trailing carriage return dropped). A record whose text in front of its
// comment ("!" starts one, "!!" stands for "!", tabulation characters count
// as blanks), trailing blanks removed, holds more than max_chars characters
// is refused: it is shown, followed by the message that the file cannot be
// read since the line has more than 500 characters, and the outcome is
// too_long. The end of the file and a read error are returned without a
// message (the callers have their own).
outcome read(std::int32_t unit, std::string& rec);

}  // namespace data_lines
