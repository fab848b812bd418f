// Shared set-up of the answer-reading tests: a temporary directory, the
// Stored-input file taken from a fixture of answers (one per line, under
// tests/data/answers/), files opened on pool units, and standard input
// replaced by a text for the cases that need the terminal.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "modules/fileio/fio.h"
#include "subs/base/run_state.h"
#include "subs/startup/krrun.h"
#include "subs/startup/unit_pool.h"

namespace answers_test {

namespace fs = std::filesystem;

class AnswersFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_run_state();
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = fs::temp_directory_path() /
           (std::string("answers_test_") + info->test_suite_name() + "_" + info->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    saved_cin_ = std::cin.rdbuf();
  }
  void TearDown() override {
    std::cin.rdbuf(saved_cin_);
    std::cin.clear();
    fio::close_all();
    reset_run_state();
    fs::remove_all(dir_);
  }

  static std::string fixture(const std::string& name) {
    return std::string(TROV_TEST_DATA) + "/answers/" + name;
  }

  // Opens a file on a unit from the pool.
  std::int32_t open_file(const fs::path& path, fio::file_status status, fio::file_action action) {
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
    const fs::path copy = dir_ / name;
    fs::copy_file(fixture(name), copy, fs::copy_options::overwrite_existing);
    return use_sti_path(copy, state, batch);
  }
  std::int32_t use_sti_path(const fs::path& path, char state = 'u', bool batch = true) {
    const std::int32_t unit = open_file(path, fio::file_status::old,
                                        state == 'a' ? fio::file_action::readwrite : fio::file_action::read);
    krssti(std::string(1, state), unit, st_);
    krsrec(!batch, st_);
    return unit;
  }
  // A Stored-input file holding the given lines.
  std::int32_t use_lines(const std::vector<std::string>& lines, bool batch = true) {
    const fs::path path = dir_ / "lines.sti";
    std::ofstream f(path, std::ios::binary);
    for (const auto& l : lines) f << l << '\n';
    f.close();
    return use_sti_path(path, 'u', batch);
  }

  // Standard input reads the text from here on.
  void terminal(const std::string& text) {
    term_.str(text);
    term_.clear();
    std::cin.rdbuf(term_.rdbuf());
    std::cin.clear();
  }

  static std::vector<std::string> file_lines(const fs::path& path) {
    std::ifstream f(path, std::ios::binary);
    std::vector<std::string> out;
    std::string line;
    while (std::getline(f, line)) out.push_back(line);
    return out;
  }

  fs::path dir_;
  std::string st_ = std::string(70, ' ');
  std::istringstream term_;
  std::streambuf* saved_cin_ = nullptr;
};

}  // namespace answers_test
