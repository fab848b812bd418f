// The line reader of text data files: a record read whole, refused with the
// line shown when it holds more than 500 characters in front of its comment.

#include "textdata/data_lines.h"

#include <algorithm>
#include <string_view>

#include "base/fixed_text.h"
#include "base/kr_output.h"
#include "fileio/fio.h"
#include "textnum/text_scan.h"

namespace data_lines {

outcome read(std::int32_t unit, std::string& rec) {
  const int ios = fio::read_line(unit, rec);
  if (ios == fio::iostat_end) return outcome::end;
  if (ios != 0) return outcome::error;
  if (rec.size() <= max_chars) return outcome::line;

  std::string text(rec);
  std::replace(text.begin(), text.end(), '\t', ' ');
  std::string status(70, ' ');
  std::int32_t front = 0;
  krisex(text, front, status);
  const std::string_view kept =
      fixed_text::trim_right(std::string_view(text).substr(0, static_cast<std::size_t>(std::clamp<std::int32_t>(
                                                                  front, 0, static_cast<std::int32_t>(text.size())))));
  if (kept.size() <= max_chars) return outcome::line;
  kr_output::kr_to_out_1("t", 0, "\\\\n" + kr_output::literal_text(fixed_text::trim_right(rec)));
  kr_output::kr_to_out_1("t", 0,
                         "\\\\n %% Unable to read the file since the \\\\n above line from the file has more than 500 "
                         "characters.\\\\n  Please modify the file to break this line into shorter lines.");
  return outcome::too_long;
}

}  // namespace data_lines
