// Helpers for tests that change process-wide state and must put it back:
// an environment variable, standard input.
#pragma once

#include <stdlib.h>

#include <iostream>
#include <optional>
#include <sstream>
#include <string>

namespace test_support {

// Restores an environment variable, or its absence, when the test ends.
class env_guard {
 public:
  explicit env_guard(const char* name) : name_(name) {
    if (const char* v = std::getenv(name)) old_ = v;
  }
  ~env_guard() {
    if (old_) {
      ::setenv(name_, old_->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }
  env_guard(const env_guard&) = delete;
  env_guard& operator=(const env_guard&) = delete;

 private:
  const char* name_;
  std::optional<std::string> old_;
};

// Standard input reads a given text instead of the terminal until restore()
// or the end of this object.
class stdin_text {
 public:
  stdin_text() : saved_(std::cin.rdbuf()) {}
  ~stdin_text() { restore(); }
  stdin_text(const stdin_text&) = delete;
  stdin_text& operator=(const stdin_text&) = delete;

  // Standard input reads the text from here on.
  void set(const std::string& text) {
    text_.str(text);
    text_.clear();
    std::cin.rdbuf(text_.rdbuf());
    std::cin.clear();
  }
  void restore() {
    std::cin.rdbuf(saved_);
    std::cin.clear();
  }

 private:
  std::istringstream text_;
  std::streambuf* saved_;
};

}  // namespace test_support
