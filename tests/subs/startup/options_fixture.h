// Shared set-up of the program-option tests: a fresh working directory (file
// names typed in answers are relative to it), a temporary LOG file as start-up
// opens it, Stored-input files copied from tests/data/options/ or made from
// lines, and standard input replaced by a text for the cases that need the
// terminal.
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
#include "subs/startup/file_close.h"
#include "subs/startup/file_open.h"
#include "subs/startup/krbas1.h"
#include "subs/startup/krrun.h"
#include "subs/startup/log_files.h"
#include "subs/startup/unit_pool.h"

namespace options_test {

namespace fs = std::filesystem;

inline constexpr std::string_view banner = "<trov 12-JUL-2021 (a QORVA-generated program)>";

class OptionsFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_run_state();
    file_open::vars().retry_wait_ms = 0;
    file_close::vars().retry_wait_ms = 0;
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = fs::temp_directory_path() /
           (std::string("options_test_") + info->test_suite_name() + "_" + info->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    saved_dir_ = fs::current_path();
    fs::current_path(dir_);
    saved_cin_ = std::cin.rdbuf();
  }
  void TearDown() override {
    std::cin.rdbuf(saved_cin_);
    std::cin.clear();
    fio::close_all();
    reset_run_state();
    fs::current_path(saved_dir_);
    fs::remove_all(dir_);
  }

  static std::string fixture(const std::string& name) {
    return std::string(TROV_TEST_DATA) + "/options/" + name;
  }

  // The temporary LOG file of start-up: every terminal message is written to
  // it too (LOG mode "b"). Returns its unit.
  std::int32_t start_temporary_log() {
    krtlog(banner, st_);
    char mode = ' ';
    std::int32_t unit = 0;
    krlog(mode, unit, st_);
    return unit;
  }

  // As if the command line held "-sti name": the fixture is copied into the
  // working directory and named as the Stored-input file; recovery mode off.
  void sti_on_command_line(const std::string& name) {
    fs::copy_file(fixture(name), dir_ / name, fs::copy_options::overwrite_existing);
    auto& cl = krbas1::vars();
    cl.sticml = true;
    cl.stifil = name;
    krsrec(false, st_);
  }
  // As if the command line held "-log name" (or "-lon name" with only_log).
  void log_on_command_line(const std::string& name, bool only_log = false) {
    auto& cl = krbas1::vars();
    (only_log ? cl.loncml : cl.logcml) = true;
    cl.logfil = name;
  }

  // A Stored-input file in use in state "u" (batch: recovery mode off).
  std::int32_t use_sti(const std::string& name, bool batch = true) {
    fs::copy_file(fixture(name), dir_ / name, fs::copy_options::overwrite_existing);
    return use_sti_path(dir_ / name, batch);
  }
  std::int32_t use_lines(const std::vector<std::string>& lines, bool batch = true) {
    write_lines(dir_ / "lines.sti", lines);
    return use_sti_path(dir_ / "lines.sti", batch);
  }
  std::int32_t use_sti_path(const fs::path& path, bool batch) {
    std::int32_t unit = 0;
    krunit("new", unit, st_);
    fio::open_spec spec;
    spec.name = path.string();
    spec.status = fio::file_status::old;
    spec.action = fio::file_action::read;
    EXPECT_EQ(fio::open(unit, spec), 0) << path;
    krssti("u", unit, st_);
    krsrec(!batch, st_);
    return unit;
  }

  // Standard input reads the text from here on.
  void terminal(const std::string& text) {
    term_.str(text);
    term_.clear();
    std::cin.rdbuf(term_.rdbuf());
    std::cin.clear();
  }

  static void write_lines(const fs::path& path, const std::vector<std::string>& lines) {
    std::ofstream f(path, std::ios::binary);
    for (const auto& l : lines) f << l << '\n';
  }
  static std::vector<std::string> file_lines(const fs::path& path) {
    std::ifstream f(path, std::ios::binary);
    std::vector<std::string> out;
    std::string line;
    while (std::getline(f, line)) out.push_back(line);
    return out;
  }
  static bool has(const std::string& text, const std::string& piece) {
    return text.find(piece) != std::string::npos;
  }

  fs::path dir_;
  fs::path saved_dir_;
  std::string st_ = std::string(70, ' ');
  std::istringstream term_;
  std::streambuf* saved_cin_ = nullptr;
};

}  // namespace options_test
