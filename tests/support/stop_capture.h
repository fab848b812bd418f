// Runs a piece of code that may end the run, capturing what it writes on the
// terminal and the exit status it ends with.
#pragma once

#include <gtest/gtest.h>

#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "base/stop.h"

namespace test_support {

struct run_result {
  bool stopped = false;  // ended by termination::run_stop
  int status = -1;       // its exit status
  std::string out;       // standard output
  std::string err;       // standard error
};

template <typename F>
run_result run_captured(F&& f) {
  run_result r;
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  try {
    f();
  } catch (const termination::run_stop& stop) {
    r.stopped = true;
    r.status = stop.status;
  }
  std::cout.flush();
  std::cerr.flush();
  r.out = testing::internal::GetCapturedStdout();
  r.err = testing::internal::GetCapturedStderr();
  return r;
}

inline std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) out.push_back(line);
  return out;
}

// The output of a run without the line of its elapsed time (which two runs
// compared need not share: the clock may pass a second between them).
inline std::string timeless(const std::string& out) {
  std::string kept;
  for (const std::string& line : lines_of(out)) {
    if (line.find("Total elapsed time is:") == std::string::npos) kept += line + "\n";
  }
  return kept;
}

// What the run wrote as its messages say it: each record of the output
// without the blank it starts with.
inline std::string message_text(const run_result& r) {
  std::string text;
  for (const std::string& line : lines_of(r.out)) text += (line.empty() ? line : line.substr(1)) + "\n";
  return text;
}

// The terminal text as one run of words, for a search of a message: every
// line end followed by blanks (each record starts with one, the continuation
// of a folded line with more), with the blanks before it, becomes one blank. A message naming a file is
// folded or not by the length of the file's path, which depends on the
// folder the tests run in.
inline std::string unfolded(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n' && i + 1 < text.size() && text[i + 1] == ' ') {
      // A blank the folded line kept at its end counts with the others.
      while (!out.empty() && out.back() == ' ') out.pop_back();
      while (i + 1 < text.size() && text[i + 1] == ' ') ++i;
      out += ' ';
    } else {
      out += text[i];
    }
  }
  return out;
}

// Position of the first line equal to `line` at or after `from`, or -1.
inline int find_line(const std::vector<std::string>& lines, const std::string& line, int from = 0) {
  for (int i = from; i < static_cast<int>(lines.size()); ++i) {
    if (lines[static_cast<std::size_t>(i)] == line) return i;
  }
  return -1;
}

}  // namespace test_support
