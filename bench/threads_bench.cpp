// The row sums of the program's parallel loops (the residual check and the
// residual sums of the solve: per row a few coefficients times gathered
// solution values, a double sum, an absolute sum and a maximum) on 1 thread,
// on the count the program chooses (parallel_rows::threads_for) and on 2, 4
// and the default number of threads, side by side.
//
// Each timed round is one loop followed by serial work of the calling thread
// (TROV_BENCH_GAP_MS, default 20 ms, as a step's other work would follow the
// loop): the threads' wait after the loop falls into that gap, so the
// processor time over wall time of loop and gap shows what the threads cost.
// The paths alternate within each round, after one warm-up of each; the
// minimum loop time and the median processor-over-wall figure are printed.
//
//   build/bench/threads_bench [rows ...]      (default 20000 .. 3000000)
// Environment: TROV_BENCH_ROUNDS (default 7), TROV_BENCH_GAP_MS.
// Built only with -DTROV_BUILD_BENCHMARKS=ON.
#include <omp.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <random>
#include <string>
#include <vector>

#include "textnum/parallel_rows.h"

namespace {

using clock_type = std::chrono::steady_clock;

double cpu_seconds() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

std::int64_t env_int(const char* name, std::int64_t fallback) {
  const char* v = std::getenv(name);
  return v != nullptr && *v != '\0' ? std::strtoll(v, nullptr, 10) : fallback;
}

// A matrix of the trade-like kind: 4 entries a row, columns near the row and
// one far away.
struct rows_matrix {
  std::int64_t n = 0;
  std::vector<std::int64_t> start;
  std::vector<std::int32_t> col;
  std::vector<float> coef, soln;
  std::vector<double> val;
  std::vector<float> abv, mx;
};

rows_matrix make_matrix(std::int64_t n) {
  rows_matrix m;
  m.n = n;
  std::mt19937_64 rng(static_cast<std::uint64_t>(n));
  std::uniform_real_distribution<float> u(-1.0f, 1.0f);
  m.start.push_back(0);
  for (std::int64_t i = 0; i < n; ++i) {
    for (std::int64_t d : {std::int64_t{0}, std::int64_t{1}, std::int64_t{3}}) {
      m.col.push_back(static_cast<std::int32_t>((i + d) % n));
      m.coef.push_back(u(rng));
    }
    m.col.push_back(static_cast<std::int32_t>(rng() % static_cast<std::uint64_t>(n)));
    m.coef.push_back(u(rng));
    m.start.push_back(static_cast<std::int64_t>(m.col.size()));
  }
  for (std::int64_t j = 0; j < n; ++j) m.soln.push_back(u(rng));
  m.val.assign(static_cast<std::size_t>(n), 0.0);
  m.abv.assign(static_cast<std::size_t>(n), 0.0f);
  m.mx.assign(static_cast<std::size_t>(n), 0.0f);
  return m;
}

void row_sums(rows_matrix& m, int threads) {
  const std::int64_t n = m.n;
  const std::int64_t* start = m.start.data();
  const std::int32_t* col = m.col.data();
  const float* coef = m.coef.data();
  const float* soln = m.soln.data();
#pragma omp parallel for schedule(static) num_threads(threads) if (threads > 1)
  for (std::int64_t i = 0; i < n; ++i) {
    double v = 0.0;
    float a = 0.0f, x = 0.0f;
    for (std::int64_t k = start[i]; k < start[i + 1]; ++k) {
      const float t = coef[k] * soln[col[k]];
      v += static_cast<double>(t);
      a += std::fabs(t);
      x = std::max(x, soln[col[k]]);
    }
    m.val[static_cast<std::size_t>(i)] = v;
    m.abv[static_cast<std::size_t>(i)] = a;
    m.mx[static_cast<std::size_t>(i)] = x;
  }
}

void busy_for(double seconds) {
  const auto t0 = clock_type::now();
  volatile double sink = 0.0;
  while (std::chrono::duration<double>(clock_type::now() - t0).count() < seconds) sink = sink + 1.0;
}

struct figures {
  std::vector<double> loop, ratio;
};

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0.0 : v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::int64_t> sizes;
  for (int k = 1; k < argc; ++k) sizes.push_back(std::strtoll(argv[k], nullptr, 10));
  if (sizes.empty()) sizes = {20000, 100000, 300000, 1000000, 3000000};
  const int rounds = static_cast<int>(env_int("TROV_BENCH_ROUNDS", 7));
  const double gap = static_cast<double>(env_int("TROV_BENCH_GAP_MS", 20)) * 1e-3;
  const int maxt = omp_get_max_threads();
  std::printf("default threads %d, gap %.0f ms, %d rounds; loop: minimum ms; cpu/wall: median of loop + gap\n",
              maxt, gap * 1e3, rounds);
  for (std::int64_t n : sizes) {
    rows_matrix m = make_matrix(n);
    std::vector<int> counts = {1, parallel_rows::threads_for(n), 2, 4, maxt};
    std::vector<figures> f(counts.size());
    for (int r = -1; r < rounds; ++r) {
      for (std::size_t q = 0; q < counts.size(); ++q) {
        const std::size_t p = (q + static_cast<std::size_t>(std::max(r, 0))) % counts.size();
        const double c0 = cpu_seconds();
        const auto t0 = clock_type::now();
        row_sums(m, counts[p]);
        const double loop = std::chrono::duration<double>(clock_type::now() - t0).count();
        busy_for(gap);
        const double wall = std::chrono::duration<double>(clock_type::now() - t0).count();
        const double cpu = cpu_seconds() - c0;
        if (r < 0) continue;
        f[p].loop.push_back(loop);
        f[p].ratio.push_back(cpu / wall);
      }
    }
    std::printf("rows %8lld:", static_cast<long long>(n));
    for (std::size_t p = 0; p < counts.size(); ++p) {
      std::printf("  %s%d: %.2f ms %.2f", p == 1 ? "chosen " : "t", counts[p],
                  *std::min_element(f[p].loop.begin(), f[p].loop.end()) * 1e3, median(f[p].ratio));
    }
    std::printf("\n");
  }
  return 0;
}
