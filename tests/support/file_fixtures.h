// Helpers for tests that work on real files: a fresh temporary directory
// (also as the current directory), hex fixtures, reading and writing whole
// files and their lines.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace test_support {

// A fresh directory under the system's temporary directory, removed again
// with everything in it.
class temp_dir {
 public:
  temp_dir() {
    std::string templ = (std::filesystem::temp_directory_path() / "trovtestXXXXXX").string();
    std::vector<char> buf(templ.begin(), templ.end());
    buf.push_back('\0');
    const char* made = ::mkdtemp(buf.data());
    EXPECT_NE(made, nullptr);
    // Without its directory a test must not go on: it would work on files
    // relative to wherever it runs.
    if (!made) throw std::runtime_error("cannot make a temporary directory");
    path_ = made;
  }
  ~temp_dir() {
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }
  temp_dir(const temp_dir&) = delete;
  temp_dir& operator=(const temp_dir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::string file(const std::string& name) const { return (path_ / name).string(); }
  // Names of the entries of the directory, sorted.
  std::vector<std::string> entries() const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(path_)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

 private:
  std::filesystem::path path_;
};

// A hex fixture under tests/data: pairs of hex digits separated by white
// space; '#' starts a comment.
inline std::string hex_fixture(const std::string& relative) {
  std::string path = TROV_TEST_DATA;
  path += '/';
  path += relative;
  std::ifstream in(path);
  EXPECT_TRUE(in) << relative;
  std::string out, line;
  while (std::getline(in, line)) {
    line = line.substr(0, line.find('#'));
    std::istringstream words(line);
    std::string w;
    while (words >> w) out.push_back(static_cast<char>(std::stoi(w, nullptr, 16)));
  }
  return out;
}

inline std::string file_bytes(const std::string& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void put_file(const std::string& p, const std::string& bytes) {
  std::ofstream out(p, std::ios::binary);
  out << bytes;
}

// The lines of a text file, without their line ends.
inline std::vector<std::string> file_lines(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::vector<std::string> out;
  std::string line;
  while (std::getline(in, line)) out.push_back(line);
  return out;
}

// A text file holding the lines, each ended by a line feed.
inline void write_lines(const std::filesystem::path& p, const std::vector<std::string>& lines) {
  std::ofstream out(p, std::ios::binary);
  for (const auto& l : lines) out << l << '\n';
}

// Makes a directory the current one; the previous one is current again when
// this goes.
class current_dir {
 public:
  explicit current_dir(const std::filesystem::path& dir) : saved_(std::filesystem::current_path()) {
    std::filesystem::current_path(dir);
  }
  ~current_dir() {
    std::error_code ec;
    std::filesystem::current_path(saved_, ec);
  }
  current_dir(const current_dir&) = delete;
  current_dir& operator=(const current_dir&) = delete;

 private:
  std::filesystem::path saved_;
};

// A fresh temporary directory that is the current directory while it lives.
class temp_work_dir : public temp_dir {
 public:
  temp_work_dir() : cwd_(path()) {}

 private:
  current_dir cwd_;
};

}  // namespace test_support
