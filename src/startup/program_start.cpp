// Program start-up (krstrt) and the banner lines.
#include "startup/program_start.h"

#include <cblas.h>
#include <malloc.h>
#include <omp.h>
#include <pthread.h>
#include <sys/auxv.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/fixed_text.h"
#include "base/io_reports.h"
#include "base/kr_callinfo.h"
#include "base/kr_output.h"
#include "base/krbas1.h"
#include "base/krrun.h"
#include "base/run_signals.h"
#include "fileio/fio.h"
#include "startup/answers.h"
#include "startup/clocks.h"
#include "startup/command_line.h"
#include "startup/krjobs.h"
#include "startup/log_files.h"
#include "startup/program_options.h"
#include "startup/unit_pool.h"
#include "textnum/fp_random.h"
#include "textnum/krdphs.h"
#include "textnum/program_identity.h"

// OpenBLAS's own stop of its thread pool (the one it runs before a fork);
// weak, so that a build whose OpenBLAS has none keeps only the count of one.
extern "C" int blas_thread_shutdown_(void) __attribute__((weak));
// OpenBLAS's work buffers: taken once, kept by the library for its later calls.
extern "C" void* blas_memory_alloc(int procpos) __attribute__((weak));
extern "C" void blas_memory_free(void* buffer) __attribute__((weak));

namespace {

// ---- The BLAS library under a cap on the address space --------------------
// OpenBLAS starts its threads when it is loaded, before main, as many as
// there are processors, each with a work buffer of 128 MiB; under a cap on
// the address space (ulimit -v) that fails, and the library then ends the
// process or waits for ever. The program runs the library in one thread
// (kr_quiet_blas_threads), so a process under a cap is started again at
// once, before any library is set up, with the library's thread count set
// to one in its environment. A process without a cap, or one started so,
// goes on as it is.
// The program is started again through /proc/self/exe, the very file that
// runs, wherever the system found it (argv[0] need not be a path) and
// whatever has become of the name it was found under; where /proc is not
// mounted, through the path the system executed (from the auxiliary
// vector), the name it was found under. The system names a
// process after the last part of the path it executes, so the process
// started again would be called "exe", and ps -C, pgrep and top would not
// find the run under the program's name: it takes back the name it was
// started under, the last part of argv[0], which is the start's own name
// (a shell, and the master starting a servant, execute the path they pass as
// argv[0]), at most 15 characters as the system keeps it.
constexpr std::string_view blas_threads_setting = "OPENBLAS_NUM_THREADS=1";
constexpr std::string_view restarted_name = "exe";
constexpr std::size_t max_environment = 4096;
char* g_environment[max_environment + 2];

bool blas_threads_set(char** envp) {
  for (char** e = envp; e != nullptr && *e != nullptr; ++e) {
    if (std::string_view(*e) == blas_threads_setting) return true;
  }
  return false;
}

// The process started again (named "exe" by the system) takes the last part
// of argv[0] as its name.
void name_after_start(char** argv) {
  std::array<char, 17> now{};
  if (::prctl(PR_GET_NAME, now.data()) != 0 || std::string_view(now.data()) != restarted_name) return;
  if (argv[0] == nullptr) return;
  std::string_view start(argv[0]);
  start = start.substr(start.rfind('/') + 1);
  if (start.empty() || start == restarted_name) return;
  std::array<char, 16> name{};
  start.copy(name.data(), name.size() - 1);
  ::prctl(PR_SET_NAME, name.data());
}

void blas_threads_before_start(int /*argc*/, char** argv, char** envp) {
  struct rlimit cap {};
  if (::getrlimit(RLIMIT_AS, &cap) != 0 || cap.rlim_cur == RLIM_INFINITY) return;
  if (argv == nullptr) return;
  if (blas_threads_set(envp)) {
    name_after_start(argv);
    return;
  }
  std::size_t n = 0;
  for (char** e = envp; e != nullptr && *e != nullptr; ++e) {
    const std::string_view entry(*e);
    if (entry.starts_with("OPENBLAS_NUM_THREADS=")) continue;
    if (n == max_environment) return;  // too many to copy: the start goes on as it is
    g_environment[n++] = *e;
  }
  g_environment[n++] = const_cast<char*>(blas_threads_setting.data());
  g_environment[n] = nullptr;
  // Returns only when the program cannot be started again; it then goes on.
  ::execve("/proc/self/exe", argv, g_environment);
  // No /proc: the path the system executed to start this process (the
  // folder is still the one it started in), the same file unless another
  // hand has put a file under that name since.
  if (const auto* executed = reinterpret_cast<const char*>(::getauxval(AT_EXECFN)); executed != nullptr)
    ::execve(executed, argv, g_environment);
}

}  // namespace

// Run by the system before the constructors of any library.
__attribute__((section(".preinit_array"), used)) void (*const trov_blas_threads_before_start)(int, char**, char**) =
    &blas_threads_before_start;

namespace {

constexpr std::string_view tag_krstrt = "KRSTRT";
constexpr std::string_view tag_echprv = "ECHPRV";
constexpr std::string_view tag_krpncd = "KRPNCD";
constexpr std::string_view tag_kreopsys = "KREOPSYS";

// The language the program is written in, as the compiler line names it.
constexpr std::string_view language_name = "C++";
// The BLAS library the program is linked with.
constexpr std::string_view blas_line = " BLAS library: OpenBlas";
constexpr std::string_view revision_line = " Koramel source corresponds to revision 1156.";
constexpr std::string_view release_line =
    "  This program accesses some of the routines in the KORAMEL software release";

// Widths of the texts asked for.
constexpr std::size_t release_text_width = 80;
constexpr std::size_t compiler_name_width = 6;
constexpr std::size_t compiler_version_width = 50;

using kr_output::out;

std::string trimmed(std::string_view s) { return std::string(fixed_text::trim_right(s)); }

// The run-control string and the integer block before any setter has run:
// every position "?", every integer -1.
void clear_run_control() {
  auto& r = krrun::vars();
  r.krrcon.fill('?');
  r.krrcni.fill(-1);
}

// The defaults of the run settings, in the order of the run-control table.
void default_run_settings(termination::status_ref errmes) {
  krslog(false, 0, " ", errmes);
  // Recovery mode: on until the input is found to come from a file or a
  // batch (what returns in it: base/krrun.h, krsrec).
  krsrec(true, errmes);
  krsfpr(true, errmes);
  krscmf(false, errmes);
  krssti("n", 0, errmes);
  krssif(false, 0, errmes);
  krseha("on", errmes);
  krsefo(true, errmes);
  krseci(true, errmes);
  krsrpt(false, 0, errmes);
  krstlf(true, errmes);
  krsclf(true, true, errmes);
  bool off = false;
  std::int32_t unit = 0;
  std::string name(1, ' ');
  krdfro("so", off, unit, name, errmes);
  krdfro("se", off, unit, name, errmes);
  krscmp(errmes);
  krdphs("s", "d", "n", 0, errmes);
}

// The compiler line: " C++ compiler = GC64   version ... 64 bit".
void print_compiler_line(termination::status_ref errmes) {
  std::string name(compiler_name_width, ' ');
  krccmp(name, errmes);
  std::string version(compiler_version_width, ' ');
  krccver(version, errmes);
  out(" " + std::string(language_name) + " compiler = " + trimmed(name + version));
}

}  // namespace

void krstrt(std::string_view banner, bool options, std::string_view progname, std::int32_t version,
            termination::status_ref errmes) {
  kr_callinfo::guard guard(tag_krstrt);
  errmes.set("");
  clear_run_control();
  // From here on a run that does not complete leaves the files as they were,
  // and a signal that ends it ends it as an error.
  fio::begin_run();
  run_signals::install();
  // A servant ends with the master that started it.
  krjobs::watch_starter();

  nd_random_number::seed_random();

  krspvi(version);
  {
    std::string character(1, ' ');
    std::int32_t line = 0;
    std::int32_t column = 0;
    std::int32_t count = 0;
    krstil("b", 'n', character, line, column, count, errmes);
  }

  // The start moment: every elapsed-time report of the run measures from it.
  auto& v = krbas1::vars();
  krielaps(v.runstartyear, v.runstartdayno, v.runstartsecondsno, errmes);

  krsprn(progname, errmes);

  krsstp(false, errmes);
  termination::krwrn("st", 0);
  {
    std::int32_t unit = 0;
    krunit("begin", unit, errmes);
  }

  default_run_settings(errmes);

  // From here on every terminal message is also written to the temporary LOG file.
  krtlog(banner, errmes);

  krpcml(progname, errmes);

  // Program options given on the command line. Without the dialogue (options
  // off) they are applied and nothing is asked.
  if (options || v.sticml || v.logcml || v.loncml) {
    const bool cmdonly = !options || v.pgnumotherwordscommandline > 0;
    krcbop(banner, true, cmdonly, errmes);
  }

  echprv(banner, errmes);
  krpncd(errmes);
  print_compiler_line(errmes);
  kr_keep_freed_memory();
  kr_quiet_blas_threads();
  kr_echo_omp_info(errmes);
  kr_echo_svn_rev();
  kreopsys(errmes);

  v.arithmeticproblemfatal = true;
  v.numberarithmeticproblemsfound = 0;
}

void echprv(std::string_view banner, termination::status_ref errmes) {
  kr_callinfo::guard guard(tag_echprv);
  out("\\\\n" + trimmed(banner));
  out(release_line);
  std::string release(release_text_width, ' ');
  relinf(release, errmes);
  out(trimmed(release) + "\\\\n");
}

void krpncd(termination::status_ref errmes) {
  kr_callinfo::guard guard(tag_krpncd);
  auto& v = krbas1::vars();
  v.currentdirectoryknown = false;
  v.programfullpathnameknown = false;
  v.currentdirectory = std::string_view();
  v.programfullpathname = std::string_view();

  std::int32_t foundok = 0;
  krjobs::krgetcurrentdirectory(v.currentdirectory, foundok);
  if (foundok == 1) {
    v.currentdirectoryknown = true;
    out("\\\\n Current directory is: \\\\n" + trimmed(v.currentdirectory.view()) + "\\\\n");
  } else {
    v.currentdirectory = std::string_view();
    out("\\\\n Cannot find current directory.\\\\n");
  }

  std::int32_t fullok = 0;
  std::int32_t relativeok = 0;
  krjobs::krgetprogrampathname(v.programfullpathname, fullok, relativeok);
  if (fullok == 1) {
    v.programfullpathnameknown = true;
    out("\\\\n Full path name of running EXE is: " + trimmed(v.programfullpathname.view()));
  } else {
    v.programfullpathname = std::string_view();
    out("\\\\n Cannot find full pathname of running EXE.");
  }
}

void kr_echo_omp_info(termination::status_ref errmes) {
  out(blas_line);
  // Only the thread numbered 0 reads and prints; a stop raised while it
  // prints must not leave the parallel region, so it is carried out after it.
  // The region is a team of that one thread: the others would have nothing
  // to do but wait, spinning, after it. The count it reads is the default
  // for the regions to come all the same.
  std::exception_ptr stopped;
#pragma omp parallel default(none) shared(stopped) num_threads(1)
  {
    if (omp_get_thread_num() == 0) {
      try {
        const int threads = omp_get_max_threads();
        out(" OPENMP number of threads: " + kr_output::num(threads));
      } catch (...) {
        stopped = std::current_exception();
      }
    }
  }
  if (stopped) std::rethrow_exception(stopped);
}

namespace {

constexpr std::string_view tag_krqbth = "KRQBTH";
// The BLAS library's work buffer with a margin for its alignment.
constexpr std::size_t blas_buffer_bytes = (std::size_t{128} << 20) + (std::size_t{1} << 20);
constexpr std::size_t mib = std::size_t{1} << 20;

// The address space the process may still take: the cap less what it holds
// now (no bound without a cap).
std::size_t address_space_left() {
  struct rlimit cap {};
  if (::getrlimit(RLIMIT_AS, &cap) != 0 || cap.rlim_cur == RLIM_INFINITY) return SIZE_MAX;
  std::size_t pages = 0;
  if (std::FILE* f = std::fopen("/proc/self/statm", "r")) {
    unsigned long long total = 0;
    if (std::fscanf(f, "%llu", &total) == 1) pages = static_cast<std::size_t>(total);
    std::fclose(f);
  }
  const std::size_t held = pages * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
  return cap.rlim_cur > held ? static_cast<std::size_t>(cap.rlim_cur) - held : 0;
}

// The heap is the program's break (the heap policy is set and no
// sanitizer's allocator stands in for it).
bool heap_is_break = false;
// The heap's end up to which kr_heap_large_pages has asked for large pages.
std::uintptr_t heap_advised_to = 0;
// Room may be taken ahead: no limit on the address space, and the system
// does not count every address it hands out against its memory.
bool heap_room_ahead = false;
// The ranges of the heap known to be in large pages, sorted and apart: their
// pages stay (freed memory is not handed back), so a block made there again
// keeps them.
std::vector<std::pair<std::uintptr_t, std::uintptr_t>> large_ranges;

// The system refuses addresses beyond what its memory and swap can back.
bool strict_commit() {
  std::FILE* f = std::fopen("/proc/sys/vm/overcommit_memory", "r");
  if (f == nullptr) return false;
  int mode = 0;
  const bool read = std::fscanf(f, "%d", &mode) == 1;
  std::fclose(f);
  return read && mode == 2;
}

// The stack each new thread takes.
std::size_t thread_stack_bytes() {
  pthread_attr_t attr;
  std::size_t size = 8 * mib;
  if (::pthread_getattr_default_np(&attr) == 0) {
    ::pthread_attr_getstacksize(&attr, &size);
    ::pthread_attr_destroy(&attr);
  }
  return std::max(size, mib);
}

}  // namespace

void kr_keep_freed_memory() {
  mallopt(M_MMAP_MAX, 0);
  mallopt(M_TRIM_THRESHOLD, INT_MAX);
  // The heap is the program's break when a block just taken lies below it.
  void* probe = std::malloc(64);
  const auto brk = reinterpret_cast<std::uintptr_t>(::sbrk(0));
  heap_is_break = probe != nullptr && reinterpret_cast<std::uintptr_t>(probe) < brk;
  std::free(probe);
  heap_advised_to = brk;
  heap_room_ahead = address_space_left() == SIZE_MAX && !strict_commit();
}

void kr_heap_large_pages(std::size_t ahead) {
  if (!heap_is_break) return;
  // The room kept at the top: what the caller asks for, and at least as
  // much as the heap holds in use (its addresses at most double, not its
  // pages: untouched room takes no memory).
  const struct mallinfo2 heap = ::mallinfo2();
  const std::size_t room = std::max(ahead, heap.uordblks);
  constexpr std::size_t least_room = 8 * mib;  // below this the top's own room serves
  if (heap_room_ahead && room >= least_room && heap.keepcost < room) {
    // Taken from the top (which grows to hold it) and given back at once:
    // freed memory is not handed back to the system.
    if (void* taken = std::malloc(room)) std::free(taken);
  }
  const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
  const std::uintptr_t from = (heap_advised_to + page - 1) & ~(page - 1);
  const std::uintptr_t to = reinterpret_cast<std::uintptr_t>(::sbrk(0)) & ~(page - 1);
  // A failure (a system without large pages) leaves the pages as they are.
  if (to > from && ::madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE) == 0) heap_advised_to = to;
}

namespace {

// The whole large pages inside a block.
std::pair<std::uintptr_t, std::uintptr_t> large_inside(void* block, std::size_t bytes) {
  constexpr std::uintptr_t large = 2 * mib;
  const auto at = reinterpret_cast<std::uintptr_t>(block);
  return {(at + large - 1) & ~(large - 1), (at + bytes) & ~(large - 1)};
}

void zero(std::uintptr_t a, std::uintptr_t b) {
  if (b > a) std::memset(reinterpret_cast<void*>(a), 0, b - a);
}

// kr_large_pages; with zeroed, the block is also left all zero, written only
// where its pages were kept (the parts that lose their pages come back zero).
void large_pages(void* block, std::size_t bytes, bool zeroed) {
  const auto at = reinterpret_cast<std::uintptr_t>(block);
  const auto [lo, hi] = large_inside(block, bytes);
  // A failure (a system without large pages) leaves the pages as they are.
  if (!heap_is_break || hi <= lo || ::madvise(reinterpret_cast<void*>(lo), hi - lo, MADV_HUGEPAGE) != 0) {
    if (zeroed) zero(at, at + bytes);
    return;
  }
  if (zeroed) {
    zero(at, lo);
    zero(hi, at + bytes);
  }
  // The parts not yet in large pages lose their small ones: they come back,
  // as large pages, zero, when they are next touched.
  std::uintptr_t from = lo;
  auto drop = [](std::uintptr_t a, std::uintptr_t b) {
    if (b > a) ::madvise(reinterpret_cast<void*>(a), b - a, MADV_DONTNEED);
  };
  auto it = std::lower_bound(large_ranges.begin(), large_ranges.end(), lo,
                             [](const auto& r, std::uintptr_t v) { return r.second < v; });
  for (auto k = it; k != large_ranges.end() && k->first < hi; ++k) {
    drop(from, std::min(k->first, hi));
    if (zeroed) zero(std::max(k->first, lo), std::min(k->second, hi));
    from = std::max(from, k->second);
  }
  drop(from, hi);
  // [lo, hi) joins the ranges known to be in large pages (kept sorted and apart).
  std::uintptr_t nlo = lo, nhi = hi;
  auto last = it;
  for (; last != large_ranges.end() && last->first <= nhi; ++last) {
    nlo = std::min(nlo, last->first);
    nhi = std::max(nhi, last->second);
  }
  large_ranges.insert(large_ranges.erase(it, last), {nlo, nhi});
}

}  // namespace

void kr_large_pages(void* block, std::size_t bytes) { large_pages(block, bytes, false); }

void kr_large_zero_pages(void* block, std::size_t bytes) { large_pages(block, bytes, true); }

void kr_give_back_pages(void* block, std::size_t bytes) {
  if (!heap_is_break) return;
  const auto [lo, hi] = large_inside(block, bytes);
  if (hi <= lo || ::madvise(reinterpret_cast<void*>(lo), hi - lo, MADV_DONTNEED) != 0) return;
  // [lo, hi) leaves the ranges whose pages are kept: a block made there
  // later finds it zero.
  std::vector<std::pair<std::uintptr_t, std::uintptr_t>> kept;
  kept.reserve(large_ranges.size() + 1);
  for (const auto& r : large_ranges) {
    if (r.first < lo) kept.emplace_back(r.first, std::min(r.second, lo));
    if (r.second > hi) kept.emplace_back(std::max(r.first, hi), r.second);
  }
  large_ranges.swap(kept);
}

void kr_quiet_blas_threads() {
  openblas_set_num_threads(1);
  if (blas_thread_shutdown_ != nullptr) blas_thread_shutdown_();
  if (address_space_left() == SIZE_MAX) return;
  // Under a cap on the address space: the library's work buffer is taken
  // now, while the run holds little, or the run stops with the program's
  // own report; the library would wait for ever for a buffer it cannot get.
  if (blas_memory_alloc != nullptr && blas_memory_free != nullptr) {
    void* probe = ::mmap(nullptr, blas_buffer_bytes, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (probe == MAP_FAILED) {
      out("\\\\n %% The BLAS library's work buffer of 128 MiB does not fit under the limit on the");
      out("    address space of this process (ulimit -v): allow it more.");
      termination::error_stop(tag_krqbth, "E-Insufficient memory", termination::alloc_err_id, ENOMEM);
      return;
    }
    ::munmap(probe, blas_buffer_bytes);
    blas_memory_free(blas_memory_alloc(1));
  }
  // The threads of the parallel loops, each with its stack, bounded so that
  // they take no more than half of what is left.
  const std::size_t per_thread = thread_stack_bytes() + mib;
  const std::size_t threads = 1 + address_space_left() / 2 / per_thread;
  if (threads < static_cast<std::size_t>(omp_get_max_threads())) omp_set_num_threads(static_cast<int>(threads));
}

void kr_echo_svn_rev() { out(revision_line); }

void kreopsys(termination::status_ref errmes) {
  kr_callinfo::guard guard(tag_kreopsys);
  out(" Operating System is " + trimmed(krjobs::krosversionwmic()));
}
