// Base of the fixtures of tests whose code takes units from the pool: each
// test starts and ends with a fresh run state, starts with the pool begun, and
// has a fresh temporary directory.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "base/run_state.h"
#include "startup/unit_pool.h"
#include "support/file_fixtures.h"

namespace test_support {

// A blank status or error-message text of 70 characters.
inline std::string blank70() { return std::string(70, ' '); }

class unit_pool_fixture : public ::testing::Test {
 protected:
  // description: what take_unit() describes its units as.
  explicit unit_pool_fixture(std::string_view description = "TEST  ") : description_(description) {}

  void SetUp() override {
    reset_run_state();
    std::int32_t unit = 0;
    std::string st = blank70();
    krunit("begin", unit, st);
  }
  void TearDown() override { reset_run_state(); }

  // A unit taken from the pool.
  std::int32_t take_unit() const {
    std::int32_t unit = 0;
    std::string st = blank70();
    kruni2("new", unit, std::string_view(description_), st);
    return unit;
  }

  temp_dir dir;

 private:
  std::string description_;
};

}  // namespace test_support
