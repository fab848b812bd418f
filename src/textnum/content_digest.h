// The SHA-256 digest of a run of bytes and of a file's first bytes: the
// identity by contents that a run records of the files it reads and of the
// files it saves for a later run (the Equations and SLC files), so that the
// later run can tell other or changed contents from the ones recorded.
//
// The digest is an identity check against mistakes (a file replaced, edited
// or mixed up between runs), not a security boundary: nothing keeps whoever
// can write the files from writing the recorded digests to match.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace content_digest {

// The digest in the making: bytes are added in pieces, the digest taken once.
class sha256 {
 public:
  sha256();
  void add(std::span<const std::byte> bytes);
  void add(std::string_view text);
  // The digest as 64 lower-case hexadecimal digits; the object is spent.
  std::string hex();

 private:
  void block(const unsigned char* p);
  std::array<std::uint32_t, 8> h_{};
  std::array<unsigned char, 64> buf_{};
  std::size_t fill_ = 0;
  std::uint64_t length_ = 0;
};

// A file's size and the digest of its first `limit` bytes (all of them when
// limit is negative); none when it cannot be read, or is shorter than limit.
struct file_identity {
  std::int64_t size = 0;
  std::string digest;
};
std::optional<file_identity> of_file(std::string_view name, std::int64_t limit = -1);

}  // namespace content_digest
