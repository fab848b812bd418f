// What every fuzz target does around its own work: keeps the program's echo
// and stop reports off the fuzzer's output, and puts each input into a
// scratch file of this process.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <string_view>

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

}  // namespace fuzz_input
