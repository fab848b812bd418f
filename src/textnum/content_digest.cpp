// SHA-256 of a run of bytes and of a file's first bytes, read through a descriptor of its own.
#include "textnum/content_digest.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <algorithm>
#include <cstring>
#include <vector>

namespace content_digest {
namespace {

// Bytes added in pieces gather in a 64-byte buffer, and each full buffer is folded into eight
// running 32-bit words. Taking the digest pads the data through that same path, which alters the
// state, so it has to be the last call on an object. The file function opens the name, checks the
// size against the limit, streams the wanted bytes through one hasher and reports nothing at all
// if any step fails.
constexpr std::array<std::uint32_t, 64> k = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};

// n must stay within 1 to 31: a shift by 32 is undefined for a 32-bit value.
std::uint32_t rotr(std::uint32_t x, int n) { return (x >> n) | (x << (32 - n)); }

}  // namespace

sha256::sha256()
    : h_{0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a, 0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19} {}

void sha256::block(const unsigned char* p) {
  std::array<std::uint32_t, 64> w{};
  for (int i = 0; i < 16; ++i) {
    // Bytes are joined high byte first whatever the machine's own order, so 61 62 63 80 becomes
    // 0x61626380.
    w[i] = (std::uint32_t{p[4 * i]} << 24) | (std::uint32_t{p[4 * i + 1]} << 16) | (std::uint32_t{p[4 * i + 2]} << 8) |
           std::uint32_t{p[4 * i + 3]};
  }
  for (int i = 16; i < 64; ++i) {
    const std::uint32_t s0 = rotr(w[i - 15], 7) ^ rotr(w[i - 15], 18) ^ (w[i - 15] >> 3);
    const std::uint32_t s1 = rotr(w[i - 2], 17) ^ rotr(w[i - 2], 19) ^ (w[i - 2] >> 10);
    w[i] = w[i - 16] + s0 + w[i - 7] + s1;
  }
  // The rounds work on copies, because the old h_ values are still needed for the sums at the end.
  // Unsigned arithmetic wraps modulo 2^32, as the algorithm requires.
  std::uint32_t a = h_[0], b = h_[1], c = h_[2], d = h_[3], e = h_[4], f = h_[5], g = h_[6], h = h_[7];
  for (int i = 0; i < 64; ++i) {
    const std::uint32_t t1 = h + (rotr(e, 6) ^ rotr(e, 11) ^ rotr(e, 25)) + ((e & f) ^ (~e & g)) + k[i] + w[i];
    const std::uint32_t t2 = (rotr(a, 2) ^ rotr(a, 13) ^ rotr(a, 22)) + ((a & b) ^ (a & c) ^ (b & c));
    h = g;
    g = f;
    f = e;
    e = d + t1;
    d = c;
    c = b;
    b = a;
    a = t1 + t2;
  }
  h_[0] += a, h_[1] += b, h_[2] += c, h_[3] += d, h_[4] += e, h_[5] += f, h_[6] += g, h_[7] += h;
}

void sha256::add(std::span<const std::byte> bytes) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  std::size_t n = bytes.size();
  length_ += n;
  // Between calls fill_ stays below 64, since a full buffer is folded in at once. With fill_ at 60
  // and 10 bytes arriving, 4 complete the block and 6 start the next.
  while (n > 0) {
    const std::size_t take = std::min(n, buf_.size() - fill_);
    std::memcpy(buf_.data() + fill_, p, take);
    fill_ += take, p += take, n -= take;
    if (fill_ == buf_.size()) block(buf_.data()), fill_ = 0;
  }
}

void sha256::add(std::string_view text) { add(std::as_bytes(std::span<const char>(text.data(), text.size()))); }

std::string sha256::hex() {
  // Taken before the padding, because add() counts the padding bytes in length_ too.
  const std::uint64_t bits = length_ * 8;
  const unsigned char one = 0x80;
  add(std::as_bytes(std::span<const unsigned char>(&one, 1)));
  // Zeros run until 8 bytes are left in a block for the bit count. After 3 data bytes the marker
  // leaves fill_ at 4 and 52 zeros follow; after 60 it leaves 61, so 3 zeros finish that block and
  // 56 go into another.
  const unsigned char zero = 0;
  while (fill_ != 56) add(std::as_bytes(std::span<const unsigned char>(&zero, 1)));
  std::array<unsigned char, 8> len{};
  // The bit count goes in high byte first; these 8 bytes fill the block, so the last add() folds
  // it in.
  for (int i = 0; i < 8; ++i) len[static_cast<std::size_t>(i)] = static_cast<unsigned char>(bits >> (56 - 8 * i));
  add(std::as_bytes(std::span<const unsigned char>(len)));
  static constexpr char digits[] = "0123456789abcdef";
  std::string out;
  for (const std::uint32_t v : h_) {
    for (int s = 28; s >= 0; s -= 4) out += digits[(v >> s) & 0xf];
  }
  return out;
}

std::optional<file_identity> of_file(std::string_view name, std::int64_t limit) {
  const std::string path(name);
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  struct stat st {};
  // Asking the descriptor rather than the name ties the size to the very file being read.
  // Directories, pipes and devices are turned away.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return std::nullopt;
  }
  file_identity id;
  id.size = st.st_size;
  // A limit of 0 reads nothing and gives the digest of no bytes; id.size remains the whole file's
  // size in every case.
  std::int64_t left = limit < 0 ? id.size : limit;
  if (left > id.size) {
    ::close(fd);
    return std::nullopt;
  }
  sha256 sum;
  std::vector<std::byte> buf(std::size_t{1} << 16);
  while (left > 0) {
    const auto want = static_cast<std::size_t>(std::min<std::int64_t>(left, static_cast<std::int64_t>(buf.size())));
    const ssize_t got = ::read(fd, buf.data(), want);
    // A read interrupted by a signal is simply tried again.
    if (got < 0 && errno == EINTR) continue;
    // Zero here means the file ended before the size found earlier, so a digest of fewer bytes
    // than asked for is not returned.
    if (got <= 0) {
      ::close(fd);
      return std::nullopt;
    }
    sum.add(std::span<const std::byte>(buf.data(), static_cast<std::size_t>(got)));
    left -= got;
  }
  ::close(fd);
  id.digest = sum.hex();
  return id;
}

}  // namespace content_digest
