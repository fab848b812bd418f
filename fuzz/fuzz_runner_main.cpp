// A replay-and-mutate driver for the fuzz targets, for builds without
// libFuzzer (g++, the plain and the sanitized test builds). It links one
// target's LLVMFuzzerTestOneInput, runs every file of the corpus through it,
// then a fixed-seed loop of mutated corpus inputs (bit flips, byte changes,
// 4-byte values, inserts, deletes, duplicated pieces, truncations, splices of
// two corpus files) for a given time or number of runs.
//
//   <target> [-seed=N] [-seconds=S] [-runs=N] [-max_len=N] [-artifact_prefix=P] corpus...
//
// A corpus argument is a file or a directory of files. The driver decides
// nothing about an input: the run fails only by a crash or a sanitizer
// report. The input of such a run is written to <prefix>crash-<seed>-<run>
// (the prefix defaults to the current directory) before the process ends, so
// that it can be replayed by naming that file as the corpus. A corpus that
// cannot be read, or holds no file, is a usage error (status 2): a short run
// must not pass by running nothing.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
// Optional in a target.
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* argc, char*** argv);
// Present in builds with a sanitizer.
extern "C" __attribute__((weak)) void __sanitizer_set_death_callback(void (*callback)());

namespace {

using bytes = std::vector<std::uint8_t>;

// The input being run, kept where a crash handler can write it out.
bytes g_current;
char g_artifact[4096] = "";

void write_artifact() {
  if (g_artifact[0] == '\0') return;
  const int fd = ::open(g_artifact, O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) return;
  std::size_t done = 0;
  while (done < g_current.size()) {
    const ssize_t n = ::write(fd, g_current.data() + done, g_current.size() - done);
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  ::close(fd);
  static const char note[] = "fuzz runner: the input of the failed run is in ";
  (void)!::write(2, note, sizeof note - 1);
  (void)!::write(2, g_artifact, std::strlen(g_artifact));
  (void)!::write(2, "\n", 1);
}

void on_signal(int sig) {
  write_artifact();
  std::signal(sig, SIG_DFL);
  std::raise(sig);
}

struct options {
  std::uint64_t seed = 1;
  double seconds = 0;
  std::int64_t runs = -1;  // -1: by time only
  std::size_t max_len = 65536;
  std::string artifact_prefix;
  std::vector<std::string> corpus;
};

bool starts(std::string_view s, std::string_view p) { return s.substr(0, p.size()) == p; }

bool parse(int argc, char** argv, options& o) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view a = argv[i];
    const auto value = [&](std::string_view key) { return std::string(a.substr(key.size())); };
    try {
      if (starts(a, "-seed=")) {
        o.seed = std::stoull(value("-seed="));
      } else if (starts(a, "-seconds=")) {
        o.seconds = std::stod(value("-seconds="));
      } else if (starts(a, "-runs=")) {
        o.runs = std::stoll(value("-runs="));
      } else if (starts(a, "-max_len=")) {
        o.max_len = std::stoull(value("-max_len="));
      } else if (starts(a, "-artifact_prefix=")) {
        o.artifact_prefix = value("-artifact_prefix=");
      } else if (starts(a, "-")) {
        std::fprintf(stderr, "fuzz runner: unknown option %s\n", argv[i]);
        return false;
      } else {
        o.corpus.emplace_back(a);
      }
    } catch (const std::exception&) {
      std::fprintf(stderr, "fuzz runner: bad value in %s\n", argv[i]);
      return false;
    }
  }
  if (o.corpus.empty()) {
    std::fprintf(stderr,
                 "usage: %s [-seed=N] [-seconds=S] [-runs=N] [-max_len=N] [-artifact_prefix=P] corpus...\n",
                 argc > 0 ? argv[0] : "fuzz_runner");
    return false;
  }
  if (o.seconds <= 0 && o.runs < 0) o.runs = 0;  // the corpus alone
  return true;
}

bool read_file(const std::filesystem::path& p, bytes& out) {
  std::ifstream in(p, std::ios::binary);
  if (!in) return false;
  out.assign(std::istreambuf_iterator<char>(in), {});
  return true;
}

// Every file named, and every regular file of every directory named (sorted,
// so that the order of the runs does not depend on the file system).
bool load_corpus(const std::vector<std::string>& names, std::vector<bytes>& corpus) {
  for (const auto& name : names) {
    std::error_code ec;
    std::vector<std::filesystem::path> files;
    if (std::filesystem::is_directory(name, ec)) {
      for (const auto& e : std::filesystem::directory_iterator(name, ec)) {
        if (e.is_regular_file()) files.push_back(e.path());
      }
      if (ec) {
        std::fprintf(stderr, "fuzz runner: cannot list %s\n", name.c_str());
        return false;
      }
      std::sort(files.begin(), files.end());
    } else {
      files.emplace_back(name);
    }
    for (const auto& f : files) {
      bytes b;
      if (!read_file(f, b)) {
        std::fprintf(stderr, "fuzz runner: cannot read %s\n", f.c_str());
        return false;
      }
      corpus.push_back(std::move(b));
    }
  }
  if (corpus.empty()) {
    std::fprintf(stderr, "fuzz runner: the corpus holds no file\n");
    return false;
  }
  return true;
}

// Values that often sit on a boundary of a length, a count or a type.
constexpr std::array<std::uint8_t, 10> interesting8 = {0, 1, 2, 7, 0x20, 0x7f, 0x80, 0xfe, 0xff, 0x0a};
constexpr std::array<std::uint32_t, 10> interesting32 = {0u,          1u,          4u,          0xffu,
                                                         0x100u,      0x7fffu,     0xffffu,     0x7fffffffu,
                                                         0x80000000u, 0xffffffffu};

class mutator {
 public:
  mutator(std::uint64_t seed, const std::vector<bytes>& corpus, std::size_t max_len)
      : rng_(seed), corpus_(corpus), max_len_(max_len) {}

  bytes next() {
    bytes b = corpus_[pick(corpus_.size())];
    const std::size_t n = 1 + pick(4);
    for (std::size_t k = 0; k < n; ++k) mutate(b);
    if (b.size() > max_len_) b.resize(max_len_);
    return b;
  }

 private:
  std::size_t pick(std::size_t n) { return n == 0 ? 0 : std::uniform_int_distribution<std::size_t>(0, n - 1)(rng_); }
  std::uint8_t byte() { return static_cast<std::uint8_t>(pick(256)); }

  void mutate(bytes& b) {
    switch (pick(10)) {
      case 0:  // flip one bit
        if (!b.empty()) b[pick(b.size())] ^= static_cast<std::uint8_t>(1u << pick(8));
        break;
      case 1:  // a random byte
        if (!b.empty()) b[pick(b.size())] = byte();
        break;
      case 2:  // a boundary byte
        if (!b.empty()) b[pick(b.size())] = interesting8[pick(interesting8.size())];
        break;
      case 3: {  // a boundary 4-byte value, little-endian, or a small change of the one there
        if (b.size() < 4) break;
        const std::size_t at = pick(b.size() - 3);
        std::uint32_t v = interesting32[pick(interesting32.size())];
        if (pick(2) == 0) {
          std::memcpy(&v, &b[at], 4);
          v += static_cast<std::uint32_t>(static_cast<std::int32_t>(pick(33)) - 16);
        }
        std::memcpy(&b[at], &v, 4);
        break;
      }
      case 4: {  // insert random bytes
        const std::size_t at = pick(b.size() + 1);
        const std::size_t n = 1 + pick(8);
        bytes ins(n);
        for (auto& c : ins) c = byte();
        b.insert(b.begin() + static_cast<std::ptrdiff_t>(at), ins.begin(), ins.end());
        break;
      }
      case 5: {  // delete a piece
        if (b.empty()) break;
        const std::size_t at = pick(b.size());
        const std::size_t n = 1 + pick(std::min<std::size_t>(b.size() - at, 64));
        b.erase(b.begin() + static_cast<std::ptrdiff_t>(at), b.begin() + static_cast<std::ptrdiff_t>(at + n));
        break;
      }
      case 6: {  // duplicate a piece in place
        if (b.empty()) break;
        const std::size_t at = pick(b.size());
        const std::size_t n = 1 + pick(std::min<std::size_t>(b.size() - at, 64));
        const bytes piece(b.begin() + static_cast<std::ptrdiff_t>(at), b.begin() + static_cast<std::ptrdiff_t>(at + n));
        b.insert(b.begin() + static_cast<std::ptrdiff_t>(pick(b.size() + 1)), piece.begin(), piece.end());
        break;
      }
      case 7:  // truncate
        b.resize(pick(b.size() + 1));
        break;
      case 8: {  // splice: the front of this input, the back of another
        const bytes& other = corpus_[pick(corpus_.size())];
        const std::size_t cut = pick(b.size() + 1);
        const std::size_t from = pick(other.size() + 1);
        b.resize(cut);
        b.insert(b.end(), other.begin() + static_cast<std::ptrdiff_t>(from), other.end());
        break;
      }
      default: {  // copy a piece of another input over this one
        const bytes& other = corpus_[pick(corpus_.size())];
        if (b.empty() || other.empty()) break;
        const std::size_t from = pick(other.size());
        const std::size_t at = pick(b.size());
        const std::size_t n = std::min({other.size() - from, b.size() - at, 1 + pick(64)});
        std::copy_n(other.begin() + static_cast<std::ptrdiff_t>(from), n, b.begin() + static_cast<std::ptrdiff_t>(at));
        break;
      }
    }
  }

  std::mt19937_64 rng_;
  const std::vector<bytes>& corpus_;
  std::size_t max_len_;
};

void set_artifact(const options& o, std::int64_t run) {
  const std::string name = o.artifact_prefix + "crash-" + std::to_string(o.seed) + "-" + std::to_string(run);
  const std::size_t n = std::min(name.size(), sizeof g_artifact - 1);
  std::memcpy(g_artifact, name.data(), n);
  g_artifact[n] = '\0';
}

void run_one(const bytes& b) {
  g_current = b;
  LLVMFuzzerTestOneInput(g_current.data(), g_current.size());
}

}  // namespace

int main(int argc, char** argv) {
  options o;
  if (!parse(argc, argv, o)) return 2;
  std::vector<bytes> corpus;
  if (!load_corpus(o.corpus, corpus)) return 2;
  if (o.artifact_prefix.empty()) {
    std::error_code ec;
    o.artifact_prefix = std::filesystem::current_path(ec).string() + "/";
  }
  // Under the sanitizers their own handlers report a crash; the input is
  // written from their death callback.
  if (__sanitizer_set_death_callback) {
    __sanitizer_set_death_callback(write_artifact);
  } else {
    for (const int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) std::signal(sig, on_signal);
  }
  if (LLVMFuzzerInitialize) LLVMFuzzerInitialize(&argc, &argv);

  std::int64_t run = 0;
  for (const auto& b : corpus) {
    set_artifact(o, run++);
    run_one(b.size() > o.max_len ? bytes(b.begin(), b.begin() + static_cast<std::ptrdiff_t>(o.max_len)) : b);
  }
  const std::int64_t replayed = run;

  mutator m(o.seed, corpus, o.max_len);
  const auto start = std::chrono::steady_clock::now();
  const auto elapsed = [&] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(); };
  std::int64_t mutated = 0;
  while (true) {
    if (o.runs >= 0 && mutated >= o.runs) break;
    if (o.runs < 0 && elapsed() >= o.seconds) break;
    if (o.runs >= 0 && o.seconds > 0 && elapsed() >= o.seconds) break;
    set_artifact(o, run++);
    run_one(m.next());
    ++mutated;
  }
  g_artifact[0] = '\0';
  std::fprintf(stderr, "fuzz runner: %lld corpus inputs and %lld mutated inputs (seed %llu) ran clean in %.1f s\n",
               static_cast<long long>(replayed), static_cast<long long>(mutated),
               static_cast<unsigned long long>(o.seed), elapsed());
  return 0;
}
