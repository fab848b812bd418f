// A test fixture for printed arrays: a fresh run state and one output unit on
// a temporary file whose text the test compares with the expected listing.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "base/run_state.h"
#include "fileio/fio.h"
#include "support/file_fixtures.h"

namespace test_support {

class printed_unit : public ::testing::Test {
 protected:
  static constexpr std::int32_t out_unit = 61;

  void SetUp() override { fresh(); }
  // A fresh run state (as after a stop) with the unit opened again on an
  // empty file and a blank status text.
  void fresh() {
    reset_run_state();
    fio::close_all();
    fio::open_spec spec;
    spec.name = dir_.file("out.txt");
    spec.status = fio::file_status::replace;
    ASSERT_EQ(fio::open(out_unit, spec), 0);
    st_ = std::string(70, ' ');
  }
  void TearDown() override {
    fio::close_all();
    reset_run_state();
  }
  // Everything written to the unit so far.
  std::string written() {
    fio::flush(out_unit);
    return file_bytes(dir_.file("out.txt"));
  }

  temp_dir dir_;
  std::string st_ = std::string(70, ' ');
};

}  // namespace test_support
