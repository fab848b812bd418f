// What every fuzz target does around its own work: keeps the program's echo
// and stop reports off the fuzzer's output, puts each input into a scratch
// file of this process, or runs each input in a fresh temporary directory
// that is the current directory meanwhile.
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "base/run_state.h"
#include "base/stop.h"

namespace fuzz_input {

inline void silence_stdout() { (void)std::freopen("/dev/null", "w", stdout); }

// The input written to "/tmp/<stem>_<pid><suffix>"; returns that path.
inline std::string write_scratch(std::string_view stem, std::string_view suffix, const std::uint8_t* data,
                                 std::size_t size) {
  const std::string path = "/tmp/" + std::string(stem) + "_" + std::to_string(::getpid()) + std::string(suffix);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  return path;
}

// The bytes written to a file.
inline void write_file(const std::string& path, const std::uint8_t* data, std::size_t size) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

// A fresh directory under the system's temporary directory, current while
// this lives; the previous directory is current again and the directory is
// removed with everything in it when this goes. With as_tmpdir it is also the
// system's temporary directory meanwhile (TMPDIR), so that the temporary
// files the code under test makes go with it.
class scratch_dir {
 public:
  explicit scratch_dir(std::string_view stem, bool as_tmpdir = false) : saved_(std::filesystem::current_path()) {
    std::string templ = (std::filesystem::temp_directory_path() / (std::string(stem) + "XXXXXX")).string();
    std::vector<char> buf(templ.begin(), templ.end());
    buf.push_back('\0');
    if (::mkdtemp(buf.data()) == nullptr) throw std::runtime_error("cannot make a temporary directory");
    path_ = buf.data();
    std::filesystem::current_path(path_);
    if (as_tmpdir) {
      const char* old = ::getenv("TMPDIR");
      saved_tmpdir_ = old ? std::optional<std::string>(old) : std::nullopt;
      ::setenv("TMPDIR", path_.c_str(), 1);
      set_tmpdir_ = true;
    }
  }
  ~scratch_dir() {
    std::error_code ec;
    std::filesystem::current_path(saved_, ec);
    std::filesystem::remove_all(path_, ec);
    if (set_tmpdir_) {
      if (saved_tmpdir_) {
        ::setenv("TMPDIR", saved_tmpdir_->c_str(), 1);
      } else {
        ::unsetenv("TMPDIR");
      }
    }
  }
  scratch_dir(const scratch_dir&) = delete;
  scratch_dir& operator=(const scratch_dir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::string file(std::string_view name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path saved_;
  std::filesystem::path path_;
  bool set_tmpdir_ = false;
  std::optional<std::string> saved_tmpdir_;
};

// One input written to <file_name> in a fresh scratch directory and handed to
// read(path) between two resets of the run state. A stop of the run is the
// expected end for a damaged input; anything else escaping is a finding.
template <class Read>
void run_file_input(std::string_view stem, std::string_view file_name, const std::uint8_t* data,
                    std::size_t size, Read&& read) {
  reset_run_state();
  {
    scratch_dir dir(stem);
    const std::string path = dir.file(file_name);
    write_file(path, data, size);
    try {
      read(path);
    } catch (const termination::run_stop&) {
    }
    reset_run_state();
  }
}

}  // namespace fuzz_input
