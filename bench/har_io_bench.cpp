// Writing and reading a Header Array header of 100 million 4-byte reals
// (version 3, full and sparse storage), beside a plain write and read of the
// same number of bytes on the same disk. Reported per case: the time of the
// header's write and read (the benchmark's time), the plain time and their
// ratio (aim: at most 1.5).
//
// Built only with -DTROV_BUILD_BENCHMARKS=ON. Files go to the directory named
// by TROV_BENCH_DIR (default: the current directory) and are removed after.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "base/run_state.h"
#include "fileio/fio.h"
#include "har/har_construct.h"
#include "har/har_files.h"
#include "har/har_reader.h"
#include "har/har_writer.h"

namespace {

using clock_type = std::chrono::steady_clock;
using data_container_types::data_args;
using har_arrays::view1d;

constexpr std::int64_t nvalues = 100'000'000;
constexpr std::int32_t unit = 9001;

std::string bench_file(const std::string& name) {
  const char* dir = std::getenv("TROV_BENCH_DIR");
  return (std::filesystem::path(dir != nullptr ? dir : ".") / name).string();
}

double seconds_since(clock_type::time_point t0) {
  return std::chrono::duration<double>(clock_type::now() - t0).count();
}

void open_stream(const std::string& path, bool fresh) {
  fio::open_spec spec;
  spec.name = path;
  spec.status = fresh ? fio::file_status::replace : fio::file_status::old;
  spec.access = fio::file_access::stream;
  spec.form = fio::file_form::unformatted;
  if (fio::open(unit, spec) != 0) std::abort();
  read_header_methods::create_har_file_index(unit);
}

void close_stream() {
  har_files::remove_har_file_index(unit);
  fio::close(unit);
}

// Writes the values as a version-3 header, then reopens the file (indexing
// it) and reads them back. Returns the file's size.
std::int64_t har_write_read(const std::string& path, std::vector<float>& values, std::vector<float>& back) {
  reset_run_state();
  open_stream(path, true);
  data_args a;
  a.rdat = view1d<float>(values.data(), nvalues);
  a.data_dim = std::vector<std::int32_t>{static_cast<std::int32_t>(nvalues)};
  create_header_methods::set_header_data_obj(unit, "BIG", 'r', std::nullopt, a);
  har_data_write::write_header_to_file(unit, "BIG", 3);
  close_stream();

  open_stream(path, false);
  data_args b;
  b.rdat = view1d<float>(back.data(), nvalues);
  b.data_dim = std::vector<std::int32_t>{static_cast<std::int32_t>(nvalues)};
  create_header_methods::register_header_data_obj(unit, "BIG", std::nullopt, b);
  read_header_methods::read_header_data(unit, "BIG");
  const std::int64_t size = fio::file_size(unit).value_or(0);
  close_stream();
  return size;
}

// Writes `bytes` bytes taken from the source (cyclically) and reads them back
// into the buffer (of that size), in pieces of 1 MiB, by the system calls.
void plain_write_read(const std::string& path, const std::vector<float>& values, std::int64_t bytes,
                      std::vector<char>& buffer) {
  constexpr std::int64_t piece = 1 << 20;
  const auto* src = reinterpret_cast<const char*>(values.data());
  const auto src_bytes = static_cast<std::int64_t>(values.size() * sizeof(float));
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
  const int in = ::open(path.c_str(), O_RDONLY);
  if (in < 0) std::abort();
  for (std::int64_t done = 0; done < bytes;) {
    const std::int64_t n = std::min(piece, bytes - done);
    if (::read(in, buffer.data() + done, static_cast<std::size_t>(n)) != n) std::abort();
    done += n;
  }
  ::close(in);
}

void run_case(benchmark::State& state, bool sparse) {
  std::vector<float> values(static_cast<std::size_t>(nvalues));
  for (std::int64_t k = 0; k < nvalues; ++k) {
    // Sparse: every other value zero (more than 40% zeros, so stored sparse).
    values[static_cast<std::size_t>(k)] = sparse && k % 2 == 1 ? 0.0f : static_cast<float>(k % 1000) + 0.5f;
  }
  std::vector<float> back(static_cast<std::size_t>(nvalues));
  std::vector<char> plain_buffer;
  const std::string har_path = bench_file("har_io_bench.har");
  const std::string plain_path = bench_file("har_io_bench.bin");
  double har_total = 0.0, plain_total = 0.0;
  std::int64_t bytes = 0;
  for (auto _ : state) {
    const auto t0 = clock_type::now();
    bytes = har_write_read(har_path, values, back);
    const double har_s = seconds_since(t0);
    // The plain read fills a buffer of the file's size, as the header's read
    // fills its array: made (and touched) before the clock starts.
    if (static_cast<std::int64_t>(plain_buffer.size()) != bytes) plain_buffer.assign(static_cast<std::size_t>(bytes), 0);
    const auto t1 = clock_type::now();
    plain_write_read(plain_path, values, bytes, plain_buffer);
    const double plain_s = seconds_since(t1);
    state.SetIterationTime(har_s);
    har_total += har_s;
    plain_total += plain_s;
    if (back != values) state.SkipWithError("values read back differ");
  }
  std::filesystem::remove(har_path);
  std::filesystem::remove(plain_path);
  state.counters["file_MB"] = static_cast<double>(bytes) / 1.0e6;
  state.counters["har_s"] = benchmark::Counter(har_total, benchmark::Counter::kAvgIterations);
  state.counters["plain_s"] = benchmark::Counter(plain_total, benchmark::Counter::kAvgIterations);
  state.counters["ratio"] = plain_total > 0.0 ? har_total / plain_total : 0.0;
  state.SetBytesProcessed(2 * bytes * static_cast<std::int64_t>(state.iterations()));
  reset_run_state();
}

void BM_HarV3FullWriteRead(benchmark::State& state) { run_case(state, false); }
void BM_HarV3SparseWriteRead(benchmark::State& state) { run_case(state, true); }

BENCHMARK(BM_HarV3FullWriteRead)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(BM_HarV3SparseWriteRead)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

}  // namespace
