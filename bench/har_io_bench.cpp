// Header Array files beside plain I/O of the same bytes, measured fairly.
//
// Cases:
//   Full      one version-3 header of N 4-byte reals (default 100 million),
//             written, then read back whole;
//   Sparse    the same with every other value zero (stored sparse);
//   Many      a data file of H headers (default 3000) of 200 to 3000 values
//             each: reals, integers, strings and labelled reals, version 1
//             and 3, written whole, then read header by header by name in a
//             random order (the open, which indexes the file, included); the
//             header path's phases (the open, registration, writes, the
//             freeing of the index and the file's close; the open, the reads, the freeing
//             and the close) are reported apart on one more line, each the
//             least of its rounds;
//   Slice     the slice of one element of a labelled header of 10 million
//             reals, read with gtrslc.
// Each case is compared with plain POSIX I/O of the same bytes: the same file
// size written in the layer's piece size (256 KiB), and read back in that
// piece size (for Many: each header's bytes read at its place, in the same
// random order; for Slice: the header's bytes, which the layer reads whole).
//
// Fairness: one warm-up of each path, then R rounds (default 6) in which the
// two paths alternate which goes first. Before each timed write the dirty
// pages of both files are flushed (fdatasync); before each timed read the
// file's pages are dropped from the page cache (posix_fadvise DONTNEED) for
// both paths alike, so both read from the disk. Write and read are timed
// apart; the minimum and median of each path are reported with their ratio
// (header / plain) as counters and as one line per case on stderr, with the
// processor time (user and system) of each path's write and read.
//
// Environment: TROV_BENCH_DIR (directory of the files, default "."),
// TROV_BENCH_VALUES, TROV_BENCH_HEADERS, TROV_BENCH_ROUNDS, TROV_BENCH_WARM
// (set to 1: keep the read caches, so that reads measure CPU cost only),
// TROV_BENCH_KEEP (set to 1: leave the files written, to compare them).
// Built only with -DTROV_BUILD_BENCHMARKS=ON.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "base/fixed_text.h"
#include "base/krrun.h"
#include "base/run_state.h"
#include "base/termination.h"
#include "fileio/fio.h"
#include "har/har_construct.h"
#include "har/har_files.h"
#include "har/har_labels.h"
#include "har/har_reader.h"
#include "har/har_writer.h"
#include "har_array/older_setinfo.h"

namespace {

using clock_type = std::chrono::steady_clock;
using data_container_types::data_args;
using har_arrays::view1d;

constexpr std::int32_t unit = 9001;
constexpr std::int64_t piece = 256 * 1024;  // the file layer's buffer

std::int64_t env_int(const char* name, std::int64_t fallback) {
  const char* v = std::getenv(name);
  return v != nullptr && *v != '\0' ? std::strtoll(v, nullptr, 10) : fallback;
}
bool warm_reads() { return env_int("TROV_BENCH_WARM", 0) != 0; }

std::string bench_file(const std::string& name) {
  const char* dir = std::getenv("TROV_BENCH_DIR");
  return (std::filesystem::path(dir != nullptr ? dir : ".") / name).string();
}

double seconds_since(clock_type::time_point t0) {
  return std::chrono::duration<double>(clock_type::now() - t0).count();
}

// Processor time (user and system) of this thread so far, in seconds: on a
// shared machine it shows the work of each path apart from the time spent
// waiting for a processor or the disk.
double thread_cpu_seconds() {
  rusage u{};
  ::getrusage(RUSAGE_THREAD, &u);
  auto s = [](const timeval& t) { return static_cast<double>(t.tv_sec) + 1e-6 * static_cast<double>(t.tv_usec); };
  return s(u.ru_utime) + s(u.ru_stime);
}

// Writes back the file's dirty pages; with drop, also takes its pages out of
// the page cache so that the next read comes from the disk.
void settle(const std::string& path, bool drop) {
  const int fd = ::open(path.c_str(), O_RDONLY);
  if (fd < 0) return;
  ::fdatasync(fd);
  if (drop) ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
  ::close(fd);
}

// A file written is opened to replace it; a file read is opened with action
// read, as the program opens its input files (status old).
void open_stream(const std::string& path, bool fresh) {
  fio::open_spec spec;
  spec.name = path;
  spec.status = fresh ? fio::file_status::replace : fio::file_status::old;
  spec.access = fio::file_access::stream;
  spec.form = fio::file_form::unformatted;
  if (!fresh) spec.action = fio::file_action::read;
  if (fio::open(unit, spec) != 0) std::abort();
  read_header_methods::create_har_file_index(unit);
}

void close_stream() {
  har_files::remove_har_file_index(unit);
  fio::close(unit);
}

// ------------------------------------------------------------- plain I/O

// Writes `bytes` bytes taken cyclically from src as a new file, in pieces.
void plain_write(const std::string& path, const char* src, std::int64_t src_bytes, std::int64_t bytes) {
  ::unlink(path.c_str());  // a new file, as the header's file is made anew
  const int out = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (out < 0) std::abort();
  for (std::int64_t done = 0; done < bytes;) {
    const std::int64_t at = done % src_bytes;
    const std::int64_t n = std::min({piece, bytes - done, src_bytes - at});
    if (::write(out, src + at, static_cast<std::size_t>(n)) != n) std::abort();
    done += n;
  }
  ::close(out);
}

// Reads each extent (offset, length) in the order given, in pieces, into dst
// at the extent's own place: every byte of the file lands in memory of its
// own, as the header reads fill arrays of their own.
void plain_read(const std::string& path, const std::vector<std::pair<std::int64_t, std::int64_t>>& extents,
                char* dst) {
  const int in = ::open(path.c_str(), O_RDONLY);
  if (in < 0) std::abort();
  for (const auto& [off, len] : extents) {
    for (std::int64_t done = 0; done < len;) {
      const std::int64_t n = std::min(piece, len - done);
      if (::pread(in, dst + off + done, static_cast<std::size_t>(n), off + done) != n) std::abort();
      done += n;
    }
  }
  ::close(in);
}

// ------------------------------------------------------------ the rounds

struct timings {
  std::vector<double> har_write, har_read, plain_write, plain_read;
  std::vector<double> har_cpu, plain_cpu;  // processor time of write plus read
};

double min_of(const std::vector<double>& v) { return v.empty() ? 0.0 : *std::min_element(v.begin(), v.end()); }
double median_of(std::vector<double> v) {
  if (v.empty()) return 0.0;
  std::sort(v.begin(), v.end());
  const std::size_t m = v.size() / 2;
  return v.size() % 2 == 1 ? v[m] : 0.5 * (v[m - 1] + v[m]);
}

// One path of a case: its write and its read, each preceded by the settling
// of both files, timed apart.
struct path_ops {
  std::function<void()> write;
  std::function<void()> read;
};

void run_rounds(benchmark::State& state, const char* label, const std::string& har_path,
                const std::string& plain_path, const path_ops& har, const path_ops& plain) {
  const std::int64_t rounds = std::max<std::int64_t>(1, env_int("TROV_BENCH_ROUNDS", 6));
  timings t;
  auto one = [&](const path_ops& p, const std::string& path, std::vector<double>* w, std::vector<double>* r,
                 std::vector<double>* cpu) {
    settle(har_path, false);
    settle(plain_path, false);
    double c0 = thread_cpu_seconds();
    auto t0 = clock_type::now();
    p.write();
    if (w != nullptr) w->push_back(seconds_since(t0));
    double c = thread_cpu_seconds() - c0;
    settle(path, !warm_reads());
    c0 = thread_cpu_seconds();
    t0 = clock_type::now();
    p.read();
    if (r != nullptr) r->push_back(seconds_since(t0));
    c += thread_cpu_seconds() - c0;
    if (cpu != nullptr) cpu->push_back(c);
  };
  for (auto _ : state) {
    one(har, har_path, nullptr, nullptr, nullptr);  // warm-up of both
    one(plain, plain_path, nullptr, nullptr, nullptr);
    for (std::int64_t k = 0; k < rounds; ++k) {
      if (k % 2 == 0) {
        one(har, har_path, &t.har_write, &t.har_read, &t.har_cpu);
        one(plain, plain_path, &t.plain_write, &t.plain_read, &t.plain_cpu);
      } else {
        one(plain, plain_path, &t.plain_write, &t.plain_read, &t.plain_cpu);
        one(har, har_path, &t.har_write, &t.har_read, &t.har_cpu);
      }
    }
    std::vector<double> har_total, plain_total;
    for (std::size_t k = 0; k < t.har_write.size(); ++k) {
      har_total.push_back(t.har_write[k] + t.har_read[k]);
      plain_total.push_back(t.plain_write[k] + t.plain_read[k]);
    }
    state.SetIterationTime(min_of(har_total));
    auto ratio = [](double a, double b) { return b > 0.0 ? a / b : 0.0; };
    state.counters["har_min_s"] = min_of(har_total);
    state.counters["har_med_s"] = median_of(har_total);
    state.counters["plain_min_s"] = min_of(plain_total);
    state.counters["plain_med_s"] = median_of(plain_total);
    state.counters["ratio_min"] = ratio(min_of(har_total), min_of(plain_total));
    state.counters["ratio_med"] = ratio(median_of(har_total), median_of(plain_total));
    state.counters["w_ratio_min"] = ratio(min_of(t.har_write), min_of(t.plain_write));
    state.counters["r_ratio_min"] = ratio(min_of(t.har_read), min_of(t.plain_read));
    state.counters["cpu_ratio_min"] = ratio(min_of(t.har_cpu), min_of(t.plain_cpu));
    std::fprintf(stderr,
                 "%-7s %s reads | write min/med: har %.4f/%.4f plain %.4f/%.4f (x%.2f, med x%.2f) | read min/med: har %.3f/%.3f "
                 "plain %.3f/%.3f (x%.2f) | total ratio min x%.2f med x%.2f | cpu min/med: har %.3f/%.3f plain "
                 "%.3f/%.3f (x%.2f)  [%lld rounds]\n",
                 label, warm_reads() ? "warm" : "cold", min_of(t.har_write), median_of(t.har_write),
                 min_of(t.plain_write), median_of(t.plain_write), ratio(min_of(t.har_write), min_of(t.plain_write)),
                 ratio(median_of(t.har_write), median_of(t.plain_write)),
                 min_of(t.har_read), median_of(t.har_read), min_of(t.plain_read), median_of(t.plain_read),
                 ratio(min_of(t.har_read), min_of(t.plain_read)), ratio(min_of(har_total), min_of(plain_total)),
                 ratio(median_of(har_total), median_of(plain_total)), min_of(t.har_cpu), median_of(t.har_cpu),
                 min_of(t.plain_cpu), median_of(t.plain_cpu), ratio(min_of(t.har_cpu), min_of(t.plain_cpu)),
                 static_cast<long long>(rounds));
  }
  if (env_int("TROV_BENCH_KEEP", 0) == 0) {
    std::filesystem::remove(har_path);
    std::filesystem::remove(plain_path);
  }
  reset_run_state();
}

// ------------------------------------------------------ one large header

void big_case(benchmark::State& state, bool sparse) {
  const std::int64_t n = env_int("TROV_BENCH_VALUES", 100'000'000);
  std::vector<float> values(static_cast<std::size_t>(n));
  for (std::int64_t k = 0; k < n; ++k) {
    // Sparse: every other value zero (more than 40% zeros, so stored sparse).
    values[static_cast<std::size_t>(k)] = sparse && k % 2 == 1 ? 0.0f : static_cast<float>(k % 1000) + 0.5f;
  }
  std::vector<float> back(static_cast<std::size_t>(n));
  const std::string har_path = bench_file("har_io_bench.har");
  const std::string plain_path = bench_file("har_io_bench.bin");
  std::int64_t bytes = 0;
  std::vector<char> plain_buffer;

  path_ops har{[&] {
                 reset_run_state();
                 open_stream(har_path, true);
                 data_args a;
                 a.rdat = view1d<float>(values.data(), n);
                 a.data_dim = std::vector<std::int32_t>{static_cast<std::int32_t>(n)};
                 create_header_methods::set_header_data_obj(unit, "BIG", 'r', std::nullopt, a);
                 har_data_write::write_header_to_file(unit, "BIG", 3);
                 close_stream();
               },
               [&] {
                 open_stream(har_path, false);
                 data_args b;
                 b.rdat = view1d<float>(back.data(), n);
                 b.data_dim = std::vector<std::int32_t>{static_cast<std::int32_t>(n)};
                 create_header_methods::register_header_data_obj(unit, "BIG", std::nullopt, b);
                 read_header_methods::read_header_data(unit, "BIG");
                 bytes = fio::file_size(unit).value_or(0);
                 close_stream();
               }};
  // The file's size, known after the first write of the header's path.
  har.write();
  har.read();
  bytes = static_cast<std::int64_t>(std::filesystem::file_size(har_path));
  // The plain read fills a buffer of the file's size, as the header's read
  // fills its array: made (and touched) before any clock starts.
  plain_buffer.assign(static_cast<std::size_t>(bytes), 0);
  const auto* src = reinterpret_cast<const char*>(values.data());
  const auto src_bytes = static_cast<std::int64_t>(values.size() * sizeof(float));
  path_ops plain{[&] { plain_write(plain_path, src, src_bytes, bytes); },
                 [&] { plain_read(plain_path, {{0, bytes}}, plain_buffer.data()); }};
  run_rounds(state, sparse ? "Sparse" : "Full", har_path, plain_path, har, plain);
  if (back != values) state.SkipWithError("values read back differ");
  state.counters["file_MB"] = static_cast<double>(bytes) / 1.0e6;
}

void BM_HarFull(benchmark::State& state) { big_case(state, false); }
void BM_HarSparse(benchmark::State& state) { big_case(state, true); }

// ------------------------------------------------------ many small headers

struct small_header {
  std::string name;
  char kind;  // r reals, i integers, c strings, l labelled reals
  std::int32_t version;
  std::vector<std::int32_t> dims;
  std::vector<float> r;
  std::vector<std::int32_t> i;
  std::vector<char> c;  // strings of string_len characters
  // The texts the caller hands over with the array, made before any clock
  // starts (a program has its set and element names at hand): the long name,
  // and for "l" the labels' name, set names and joined element names.
  std::string long_name;
  std::string label_name;
  std::string sets[2];
  std::string joined;
};
constexpr std::int32_t string_len = 12;

std::vector<small_header> make_headers(std::int64_t count) {
  std::mt19937_64 rng(20261217);
  std::uniform_int_distribution<std::int32_t> size(200, 3000);
  std::vector<small_header> hs;
  for (std::int64_t k = 0; k < count; ++k) {
    small_header h;
    // Names of 4 characters (version 1 holds no longer): a letter per thousand.
    char digits[4];
    std::snprintf(digits, sizeof digits, "%03d", static_cast<int>(k % 1000));
    h.name = std::string(1, static_cast<char>('A' + (k / 1000) % 26)) + digits;
    h.kind = "ricl"[k % 4];
    h.version = (k / 4) % 2 == 0 ? 1 : 3;
    const std::int32_t n = size(rng);
    const std::int32_t a = 10 + static_cast<std::int32_t>(k % 21);
    h.dims = h.kind == 'c' ? std::vector<std::int32_t>{n} : std::vector<std::int32_t>{a, std::max(1, n / a)};
    const std::int64_t m = h.kind == 'c' ? n : static_cast<std::int64_t>(h.dims[0]) * h.dims[1];
    for (std::int64_t e = 0; e < m; ++e) {
      switch (h.kind) {
        case 'i': h.i.push_back(static_cast<std::int32_t>(rng() % 100000)); break;
        case 'c': {
          const std::string s = fixed_text::pad("s" + std::to_string(rng() % 100000), string_len);
          h.c.insert(h.c.end(), s.begin(), s.end());
          break;
        }
        default: h.r.push_back(static_cast<float>(rng() % 10000) * 0.25f); break;
      }
    }
    h.long_name = "Header " + h.name + " of a data file";
    if (h.kind == 'l') {
      h.label_name = "C" + h.name;
      h.sets[0] = "REG" + std::to_string(h.dims[0]);
      h.sets[1] = "COM" + std::to_string(h.dims[1]);
      for (std::int32_t e = 1; e <= h.dims[0]; ++e) h.joined += fixed_text::pad("reg" + std::to_string(e), 12);
      for (std::int32_t e = 1; e <= h.dims[1]; ++e) h.joined += fixed_text::pad("com" + std::to_string(e), 12);
    }
    hs.push_back(std::move(h));
  }
  return hs;
}

// What the caller hands over for one header, made before any clock starts (a
// program has its arrays, their sizes and its labels at hand): the timed
// loops go through these in the order of their calls, as plain I/O's loop
// goes through its extents made beforehand.
struct write_call {
  const small_header* h = nullptr;
  char type = 'r';
  data_args a;
  std::array<std::string_view, 2> sets;
  std::vector<std::int32_t> elemaddr;
  std::vector<std::int32_t> elementnums;
};
struct read_call {
  std::string name;
  data_args b;
};

write_call make_write_call(const small_header& h) {
  write_call w;
  w.h = &h;
  w.type = h.kind == 'l' ? 'r' : h.kind;
  data_args& a = w.a;
  if (h.kind == 'c') {
    a.cdat = view1d<char>(const_cast<char*>(h.c.data()), static_cast<std::int64_t>(h.c.size()));
    a.c_len = string_len;
  } else if (h.kind == 'i') {
    a.idat = view1d<std::int32_t>(const_cast<std::int32_t*>(h.i.data()), static_cast<std::int64_t>(h.i.size()));
  } else {
    a.rdat = view1d<float>(const_cast<float*>(h.r.data()), static_cast<std::int64_t>(h.r.size()));
  }
  a.data_dim = h.dims;
  w.sets = {h.sets[0], h.sets[1]};
  w.elemaddr = {1, h.dims[0] + 1};
  w.elementnums = {0, 0};
  return w;
}

const m_str::str data_role("DATA");

// Registers one header for writing (with its names and, for "l", its labels).
void register_small(const write_call& w) {
  const small_header& h = *w.h;
  create_header_methods::set_header_data_obj(unit, h.name, w.type, std::nullopt, w.a);
  m_str::str key;
  create_header_methods::set_header_lname_via_hname(unit, h.name, h.long_name, key);
  create_header_methods::add_header_friend(unit, h.name, data_role, key);
  if (h.kind != 'l') return;
  create_header_methods::set_header_sname_via_hname(unit, h.name, h.label_name, key);
  create_header_methods::add_header_friend(unit, h.name, data_role, key);
  create_header_methods::set_header_setel_info_via_hname(unit, h.name, w.sets, "kk", h.joined, 12, w.elemaddr, h.dims,
                                                         w.elementnums, key);
  create_header_methods::add_header_friend(unit, h.name, data_role, key);
}

void BM_HarManySmall(benchmark::State& state) {
  const std::int64_t count = env_int("TROV_BENCH_HEADERS", 3000);
  const std::vector<small_header> hs = make_headers(count);
  std::vector<std::size_t> order(hs.size());
  for (std::size_t k = 0; k < order.size(); ++k) order[k] = k;
  std::shuffle(order.begin(), order.end(), std::mt19937_64(7));
  // Arrays the reads fill, made before any clock starts.
  std::vector<std::vector<float>> r(hs.size());
  std::vector<std::vector<std::int32_t>> in(hs.size());
  std::vector<std::vector<char>> c(hs.size());
  for (std::size_t k = 0; k < hs.size(); ++k) {
    r[k].assign(hs[k].r.size(), 0.0f);
    in[k].assign(hs[k].i.size(), 0);
    c[k].assign(hs[k].c.size(), ' ');
  }
  std::vector<write_call> writes;
  for (const small_header& h : hs) writes.push_back(make_write_call(h));
  std::vector<read_call> reads;
  for (std::size_t k : order) {
    const small_header& h = hs[k];
    read_call rc;
    rc.name = h.name;
    rc.b.data_dim = h.dims;
    if (h.kind == 'c') {
      rc.b.cdat = view1d<char>(c[k].data(), static_cast<std::int64_t>(c[k].size()));
      rc.b.c_len = string_len;
    } else if (h.kind == 'i') {
      rc.b.idat = view1d<std::int32_t>(in[k].data(), static_cast<std::int64_t>(in[k].size()));
    } else {
      rc.b.rdat = view1d<float>(r[k].data(), static_cast<std::int64_t>(r[k].size()));
    }
    reads.push_back(std::move(rc));
  }
  const std::string har_path = bench_file("har_io_bench_many.har");
  const std::string plain_path = bench_file("har_io_bench_many.bin");

  // The header path's phases, each round's: the write's open (the run's state
  // reset, the file and its index made), the registration of the headers,
  // their writes and the close (the index freed, then the file);
  // the read's open (the indexing), the header reads and the close.
  enum phase : std::size_t { w_open, w_register, w_write, w_free, w_close, r_open, r_reads, r_free, r_close, phases };
  std::array<std::vector<double>, phases> split;
  path_ops har{[&] {
                 const auto t_open = clock_type::now();
                 reset_run_state();
                 open_stream(har_path, true);
                 split[w_open].push_back(seconds_since(t_open));
                 double reg = 0.0;
                 double wr = 0.0;
                 for (const write_call& w : writes) {
                   const auto t0 = clock_type::now();
                   register_small(w);
                   const auto t1 = clock_type::now();
                   har_data_write::write_header_to_file(unit, w.h->name, w.h->version);
                   reg += std::chrono::duration<double>(t1 - t0).count();
                   wr += seconds_since(t1);
                 }
                 split[w_register].push_back(reg);
                 split[w_write].push_back(wr);
                 auto t0 = clock_type::now();
                 har_files::remove_har_file_index(unit);
                 split[w_free].push_back(seconds_since(t0));
                 t0 = clock_type::now();
                 fio::close(unit);
                 split[w_close].push_back(seconds_since(t0));
               },
               [&] {
                 auto t0 = clock_type::now();
                 open_stream(har_path, false);
                 split[r_open].push_back(seconds_since(t0));
                 t0 = clock_type::now();
                 for (const read_call& rc : reads) {
                   create_header_methods::register_header_data_obj(unit, rc.name, std::nullopt, rc.b);
                   read_header_methods::read_header_data(unit, rc.name);
                 }
                 split[r_reads].push_back(seconds_since(t0));
                 t0 = clock_type::now();
                 har_files::remove_har_file_index(unit);
                 split[r_free].push_back(seconds_since(t0));
                 t0 = clock_type::now();
                 fio::close(unit);
                 split[r_close].push_back(seconds_since(t0));
               }};
  har.write();
  har.read();
  // Each header's bytes: from its name record to the next header's.
  open_stream(har_path, false);
  std::vector<std::int64_t> starts;
  for (const small_header& h : hs) {
    std::int64_t pos = 0;
    har_files::file_has_header(unit, h.name, std::nullopt, &pos);
    starts.push_back(pos - 1);
  }
  const std::int64_t bytes = fio::file_size(unit).value_or(0);
  close_stream();
  std::vector<std::int64_t> sorted = starts;
  std::sort(sorted.begin(), sorted.end());
  std::vector<std::pair<std::int64_t, std::int64_t>> extents;
  for (std::size_t k : order) {
    const auto next = std::upper_bound(sorted.begin(), sorted.end(), starts[k]);
    extents.emplace_back(starts[k], (next == sorted.end() ? bytes : *next) - starts[k]);
  }
  std::vector<char> plain_buffer(static_cast<std::size_t>(bytes), 0);
  std::vector<char> source(static_cast<std::size_t>(bytes), 'x');
  path_ops plain{[&] { plain_write(plain_path, source.data(), bytes, bytes); },
                 [&] { plain_read(plain_path, extents, plain_buffer.data()); }};
  for (auto& v : split) v.clear();  // the rounds' own, without the first write and read
  run_rounds(state, "Many", har_path, plain_path, har, plain);
  std::fprintf(stderr,
               "Many    header path, min of its rounds (ms) | write: open %.2f, register %.2f, write %.2f, index freed %.2f, "
               "file closed %.2f | read: open %.2f, reads %.2f, index freed %.2f, file closed %.2f\n",
               1e3 * min_of(split[w_open]), 1e3 * min_of(split[w_register]), 1e3 * min_of(split[w_write]), 1e3 * min_of(split[w_free]),
               1e3 * min_of(split[w_close]), 1e3 * min_of(split[r_open]), 1e3 * min_of(split[r_reads]),
               1e3 * min_of(split[r_free]), 1e3 * min_of(split[r_close]));
  for (std::size_t k = 0; k < hs.size(); ++k) {
    if (r[k] != hs[k].r || in[k] != hs[k].i || c[k] != hs[k].c) {
      state.SkipWithError("values read back differ");
      break;
    }
  }
  state.counters["headers"] = static_cast<double>(count);
  state.counters["file_MB"] = static_cast<double>(bytes) / 1.0e6;
}

// ------------------------------------------------ the slice of one element

void BM_HarSlice(benchmark::State& state) {
  const std::vector<std::int32_t> dims{50, 200, 1000};  // REG x COM x TIM, 10 million reals
  const std::int64_t n = static_cast<std::int64_t>(dims[0]) * dims[1] * dims[2];
  std::vector<float> values(static_cast<std::size_t>(n));
  for (std::int64_t k = 0; k < n; ++k) values[static_cast<std::size_t>(k)] = static_cast<float>(k % 4099) + 0.5f;
  const std::int64_t slice_n = static_cast<std::int64_t>(dims[0]) * dims[1];
  std::vector<float> slice(static_cast<std::size_t>(slice_n));
  const std::string har_path = bench_file("har_io_bench_slice.har");
  const std::string plain_path = bench_file("har_io_bench_slice.bin");
  const char* sets[3] = {"REG", "COM", "TIM"};
  const char* prefix[3] = {"r", "c", "t"};
  bool ok = true;

  path_ops har{[&] {
                 reset_run_state();
                 open_stream(har_path, true);
                 data_args a;
                 a.rdat = view1d<float>(values.data(), n);
                 a.data_dim = dims;
                 create_header_methods::set_header_data_obj(unit, "SLC", 'r', std::nullopt, a);
                 m_str::str key;
                 create_header_methods::set_header_sname_via_hname(unit, "SLC", "SLC", key);
                 create_header_methods::add_header_friend(unit, "SLC", m_str::str("DATA"), key);
                 std::string joined;
                 std::vector<std::int32_t> first;
                 std::int32_t at = 1;
                 for (int d = 0; d < 3; ++d) {
                   first.push_back(at);
                   for (std::int32_t e = 1; e <= dims[static_cast<std::size_t>(d)]; ++e)
                     joined += fixed_text::pad(prefix[d] + std::to_string(e), 8);
                   at += dims[static_cast<std::size_t>(d)];
                 }
                 const std::vector<std::string_view> names{sets[0], sets[1], sets[2]};
                 create_header_methods::set_header_setel_info_via_hname(unit, "SLC", names, "kkk", joined, 8, first, dims,
                                                                        std::vector<std::int32_t>{0, 0, 0}, key);
                 create_header_methods::add_header_friend(unit, "SLC", m_str::str("DATA"), key);
                 har_data_write::write_header_to_file(unit, "SLC", 3);
                 close_stream();
               },
               [&] {
                 open_stream(har_path, false);
                 std::int32_t slicedim = 3;
                 std::array<std::int32_t, 7> nels{};
                 bool sliceok = false, noroom = false;
                 std::string lname(70, ' '), mes(70, ' ');
                 std::string errmes(termination::status_width, ' ');
                 gtrslc(unit, "SLC", "t777", slicedim, true, slice,
                                       static_cast<std::int32_t>(slice.size()), "", 1, nels, 7, lname, false, sliceok,
                                       noroom, mes, errmes);
                 ok = ok && sliceok;
                 close_stream();
               }};
  har.write();
  har.read();
  const std::int64_t bytes = static_cast<std::int64_t>(std::filesystem::file_size(har_path));
  std::vector<char> plain_buffer(static_cast<std::size_t>(bytes), 0);
  const auto* src = reinterpret_cast<const char*>(values.data());
  path_ops plain{[&] { plain_write(plain_path, src, n * 4, bytes); },
                 [&] { plain_read(plain_path, {{0, bytes}}, plain_buffer.data()); }};
  run_rounds(state, "Slice", har_path, plain_path, har, plain);
  const float* expected = values.data() + 776 * slice_n;
  if (!ok || !std::equal(slice.begin(), slice.end(), expected)) state.SkipWithError("slice read back differs");
  state.counters["file_MB"] = static_cast<double>(bytes) / 1.0e6;
}

BENCHMARK(BM_HarFull)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
BENCHMARK(BM_HarSparse)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
BENCHMARK(BM_HarManySmall)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
BENCHMARK(BM_HarSlice)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

}  // namespace
