// Base of the fixtures of tests that read answers: a fresh run state, a
// temporary directory (optionally the current directory), Stored-input files
// copied from a folder of fixtures under tests/data or made from lines and
// opened on units of the pool, and standard input replaced by a text for the
// cases that need the terminal.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/krrun.h"
#include "base/run_state.h"
#include "fileio/fio.h"
#include "startup/unit_pool.h"
#include "support/file_fixtures.h"
#include "support/process_fixtures.h"

namespace test_support {

class stored_input_fixture : public ::testing::Test {
 protected:
  // data: the folder under tests/data holding the fixtures; enter: the
  // temporary directory is the current directory during each test.
  explicit stored_input_fixture(std::string data, bool enter = false) : data_(std::move(data)) {
    if (enter) cwd_.emplace(dir_);
  }

  void SetUp() override { reset_run_state(); }
  void TearDown() override {
    input_.restore();
    fio::close_all();
    reset_run_state();
  }

  std::string fixture(const std::string& name) const {
    return std::string(TROV_TEST_DATA) + "/" + data_ + "/" + name;
  }

  // Opens a file on a unit from the pool.
  std::int32_t open_file(const std::filesystem::path& path, fio::file_status status, fio::file_action action) {
    std::int32_t unit = 0;
    krunit("new", unit, st_);
    fio::open_spec spec;
    spec.name = path.string();
    spec.status = status;
    spec.action = action;
    EXPECT_EQ(fio::open(unit, spec), 0) << path;
    return unit;
  }

  // The fixture copied into the temporary directory and used as the
  // Stored-input file in state "u" (or "a": an incomplete file, opened for
  // reading and writing). batch switches recovery mode off.
  std::int32_t use_sti(const std::string& name, char state = 'u', bool batch = true) {
    const std::filesystem::path copy = dir_ / name;
    std::filesystem::copy_file(fixture(name), copy, std::filesystem::copy_options::overwrite_existing);
    return use_sti_path(copy, state, batch);
  }
  std::int32_t use_sti_path(const std::filesystem::path& path, char state = 'u', bool batch = true) {
    const std::int32_t unit = open_file(path, fio::file_status::old,
                                        state == 'a' ? fio::file_action::readwrite : fio::file_action::read);
    krssti(std::string(1, state), unit, st_);
    krsrec(!batch, st_);
    return unit;
  }
  // A Stored-input file holding the given lines.
  std::int32_t use_lines(const std::vector<std::string>& lines, bool batch = true) {
    const std::filesystem::path path = dir_ / "lines.sti";
    write_lines(path, lines);
    return use_sti_path(path, 'u', batch);
  }

  // Standard input reads the text from here on.
  void terminal(const std::string& text) { input_.set(text); }

  static std::vector<std::string> file_lines(const std::filesystem::path& path) {
    return test_support::file_lines(path);
  }
  static void write_lines(const std::filesystem::path& path, const std::vector<std::string>& lines) {
    test_support::write_lines(path, lines);
  }
  static bool has(const std::string& text, const std::string& piece) {
    return text.find(piece) != std::string::npos;
  }

 private:
  std::string data_;
  temp_dir tmp_;

 protected:
  std::filesystem::path dir_ = tmp_.path();
  std::string st_ = std::string(70, ' ');

 private:
  std::optional<current_dir> cwd_;
  stdin_text input_;
};

}  // namespace test_support
