// Bases of test fixtures that need nothing but independent run state: every
// test starts from a fresh run state (reset_before_each) and, where a suite
// also wants to leave none behind, ends with one too (reset_around_each).
#pragma once

#include <gtest/gtest.h>

#include "base/run_state.h"

namespace test_support {

class reset_before_each : public ::testing::Test {
 protected:
  void SetUp() override { reset_run_state(); }
};

class reset_around_each : public reset_before_each {
 protected:
  void TearDown() override { reset_run_state(); }
};

}  // namespace test_support
