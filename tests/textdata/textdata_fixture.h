// Shared set-up of the text data-file tests: a fresh run state, a temporary
// directory, text files made from lines and opened on units of the pool, and
// files written on a unit read back as lines.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "fileio/fio.h"
#include "support/stored_input_fixture.h"

namespace textdata_test {

class TextDataFixture : public test_support::stored_input_fixture {
 protected:
  TextDataFixture() : stored_input_fixture("answers") {}

  // A text file holding the lines, open for reading on a unit.
  std::int32_t text_file(const std::vector<std::string>& lines) {
    const auto path = dir_ / ("in" + std::to_string(++files_) + ".txt");
    write_lines(path, lines);
    return open_file(path, fio::file_status::old, fio::file_action::read);
  }
  // A new file open for writing; written() closes it and returns its lines.
  std::int32_t out_file() {
    out_path_ = dir_ / ("out" + std::to_string(++files_) + ".txt");
    out_unit_ = open_file(out_path_, fio::file_status::replace, fio::file_action::write);
    return out_unit_;
  }
  std::vector<std::string> written() {
    fio::close(out_unit_);
    return file_lines(out_path_);
  }
  // The written file opened again for reading.
  std::int32_t reopen_written() {
    fio::close(out_unit_);
    return open_file(out_path_, fio::file_status::old, fio::file_action::read);
  }

  int files_ = 0;
  std::filesystem::path out_path_;
  std::int32_t out_unit_ = 0;
};

}  // namespace textdata_test
