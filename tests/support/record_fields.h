// The framed records of an unformatted sequential file (the Auxiliary
// Statement file's layout), and a reader of one record's fields in order.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "support/file_fixtures.h"

namespace test_support {

// The payloads of the framed records of a file.
inline std::vector<std::string> records(const std::string& path) {
  const std::string b = file_bytes(path);
  std::vector<std::string> out;
  std::size_t at = 0;
  while (at + 4 <= b.size()) {
    std::uint32_t n = 0;
    for (int k = 3; k >= 0; --k) n = (n << 8) | static_cast<unsigned char>(b[at + static_cast<std::size_t>(k)]);
    out.push_back(b.substr(at + 4, n));
    at += 8 + n;
  }
  return out;
}

// Reads the fields of one record in order.
class fields {
 public:
  explicit fields(std::string r) : r_(std::move(r)) {}
  std::string text(std::size_t n) {
    need(n);
    std::string s = r_.substr(at_, n);
    at_ += n;
    return s;
  }
  std::int32_t i4() {
    need(4);
    std::uint32_t u = 0;
    for (int k = 3; k >= 0; --k) u = (u << 8) | static_cast<unsigned char>(r_[at_ + static_cast<std::size_t>(k)]);
    at_ += 4;
    return static_cast<std::int32_t>(u);
  }
  bool done() const { return at_ == r_.size(); }

 private:
  void need(std::size_t n) const {
    if (at_ + n > r_.size()) throw std::runtime_error("record too short");
  }
  std::string r_;
  std::size_t at_ = 0;
};

}  // namespace test_support
