// Shared set-up of the program-option tests: a fresh working directory (file
// names typed in answers are relative to it), a temporary LOG file as start-up
// opens it, Stored-input files copied from tests/data/options/ or made from
// lines, and standard input replaced by a text for the cases that need the
// terminal.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "base/krbas1.h"
#include "startup/file_close.h"
#include "startup/file_open.h"
#include "startup/log_files.h"
#include "support/stored_input_fixture.h"

namespace options_test {

namespace fs = std::filesystem;

inline constexpr std::string_view banner = "<trov 12-JUL-2021 (a QORVA-generated program)>";

class OptionsFixture : public test_support::stored_input_fixture {
 protected:
  OptionsFixture() : stored_input_fixture("options", true) {}

  void SetUp() override {
    stored_input_fixture::SetUp();
    file_open::vars().retry_wait_ms = 0;
    file_close::vars().retry_wait_ms = 0;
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
    return stored_input_fixture::use_sti(name, 'u', batch);
  }
  std::int32_t use_sti_path(const fs::path& path, bool batch) {
    return stored_input_fixture::use_sti_path(path, 'u', batch);
  }
};

}  // namespace options_test
