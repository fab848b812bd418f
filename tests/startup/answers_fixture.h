// Shared set-up of the answer-reading tests: a temporary directory, the
// Stored-input file taken from a fixture of answers (one per line, under
// tests/data/answers/), files opened on pool units, and standard input
// replaced by a text for the cases that need the terminal.
#pragma once

#include <filesystem>

#include "support/stored_input_fixture.h"

namespace answers_test {

namespace fs = std::filesystem;

class AnswersFixture : public test_support::stored_input_fixture {
 protected:
  // enter: the temporary directory is the current directory during each test.
  explicit AnswersFixture(bool enter = false) : stored_input_fixture("answers", enter) {}
};

}  // namespace answers_test
