// A Header Array file on one unit for the tests of the routines that read and
// write headers by name: written fresh, closed and opened again (indexed from
// the file), or opened again after a stop with a fresh run state.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "base/krrun.h"
#include "base/run_state.h"
#include "har/har_reader_test_util.h"
#include "support/file_fixtures.h"

namespace test_support {

class by_name_file_test : public ::testing::Test {
 protected:
  by_name_file_test(std::int32_t unit, std::string_view file) : unit_(unit), file_(file) {}

  void SetUp() override {
    reset_run_state();
    path_ = dir_.file(file_);
    har_test::open_har(unit_, path_, true);
  }
  void TearDown() override {
    har_test::close_har(unit_);
    reset_run_state();
  }
  // After a stop: a fresh run state, with the file opened and indexed again.
  void restart() {
    reset_run_state();
    har_test::open_har(unit_, path_, false);
  }
  // Closes the file written and opens it again, indexed from the file.
  void reopen() {
    har_test::close_har(unit_);
    har_test::open_har(unit_, path_, false);
  }
  void set_echo(std::string_view eha) {
    std::string st(70, ' ');
    krseha(eha, st);
  }

  std::int32_t unit_;
  std::string file_;
  temp_dir dir_;
  std::string path_;
  std::string st_ = std::string(70, ' ');
};

}  // namespace test_support
