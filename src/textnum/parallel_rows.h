// How many threads a parallel loop over rows takes. The program's parallel
// loops split their rows statically over the threads; a loop whose rows are
// few runs on the calling thread (no parallel region at all), and a larger
// one takes only as many threads as have at least rows_per_thread rows each,
// up to the run time's default number of threads. Waking a thread and its
// wait for the next region after the loop cost more than the loops' sums over
// a few hundred thousand rows (bench/threads_bench.cpp measures it: below a
// million rows no count of threads beat one, and beyond it a thread needs
// about half a million rows to pay), so a thread with fewer rows costs more
// processor time than it saves.
#pragma once

#include <omp.h>

#include <algorithm>
#include <cstdint>

namespace parallel_rows {

// Rows each thread of a shared-out loop has at least.
inline constexpr std::int64_t rows_per_thread = 500000;

// Threads for a loop of `rows` rows with at least `per_thread` rows each (1
// when the rows are fewer than two threads' share), at most `max_threads`.
inline int threads_for(std::int64_t rows, std::int64_t per_thread, int max_threads) {
  if (per_thread < 1) per_thread = 1;
  const std::int64_t t = rows / per_thread;
  return static_cast<int>(std::clamp<std::int64_t>(t, 1, std::max(max_threads, 1)));
}

// The same with the default share and the run time's default thread count.
inline int threads_for(std::int64_t rows) {
  if (rows < 2 * rows_per_thread) return 1;
  return threads_for(rows, rows_per_thread, omp_get_max_threads());
}

}  // namespace parallel_rows
