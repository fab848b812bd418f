// Program start-up: the one call with which every run begins, and the banner.
// krstrt puts the run-control string and the unit and version block into a
// known state, records when the run started, starts the unit pool, opens the
// temporary LOG file, parses the command line, applies the program options
// given there and prints the banner: the program's identification and release
// lines, the current directory, the path of the running program, the
// compiler, the BLAS library and thread count, the source revision and the
// operating system.
#pragma once

#include <cstdint>
#include <string_view>

#include "base/termination.h"

namespace program_start {

// Width of the banner text.
inline constexpr std::size_t banner_width = 70;

}  // namespace program_start

// Starts the run. banner heads the LOG file and the banner lines; options asks
// for the program-options dialogue (off in this program: the options given on
// the command line are applied and nothing is asked); progname is the
// 6-character program name ("QGPROG") and version the program version
// integer. The main program sets the allowed number of extra command-line
// words before the call. Errors of the command line, the program options, the
// temporary LOG file and the unit pool stop the run before the banner.
void krstrt(std::string_view banner, bool options, std::string_view progname, std::int32_t version,
            termination::status_ref errmes);

// Prints the identification line (the banner) and the release lines.
void echprv(std::string_view banner, termination::status_ref errmes);

// Finds, keeps (in krbas1_variables) and prints the current directory and
// the full path of the running program; either that cannot be found leaves
// its known flag false and is reported in words.
void krpncd(termination::status_ref errmes);

// Prints the BLAS line and, from thread 0 of one parallel region, the
// maximum number of threads of the parallel run time.
void kr_echo_omp_info(termination::status_ref errmes);

// Large blocks come from the heap and stay in it when they are freed: the
// arrays of a step's left-hand side and factors are freed and asked for
// again at every step, and as mappings of their own each would be handed
// back to the system and faulted in anew, page by page (at a million
// equations more system time than the formulas take). Results do not depend
// on it. Called by krstrt.
void kr_keep_freed_memory();

// Large pages for the heap's new parts, given their size when first
// touched: the heap is grown ahead, untouched, to hold `ahead` bytes and at
// least as much as it holds in use (when there is not that much room at its
// top already), and all of it grown since the last call is asked for large
// pages. Called before a large block is made (the left-hand side's store).
// No room is taken under a limit on the address space or when the system
// counts every address it hands out. Nothing is done when the heap policy is
// not set or the heap is not the program's break.
void kr_heap_large_pages(std::size_t ahead);

// Large pages (2 MiB) for a large block of the heap that holds nothing yet
// (all zero, or contents of no use): a factorisation streams through factors
// of up to some gigabytes and reads its work column at random rows, and with
// small pages most of those loads would first miss the address translation.
// The whole large pages inside the block are asked for; those not yet known
// to be large lose their small pages, which come back zero, as large pages,
// when they are next touched. Freed blocks keep their pages, so a block made
// again where one was costs nothing more. Called for the left-hand side's
// store, made or freed, and the step's work arrays. Nothing is done when the
// heap policy is not set or the heap is not the program's break (a
// sanitizer's allocator). Results do not depend on it.
void kr_large_pages(void* block, std::size_t bytes);

// kr_large_pages for a block that must read zero: the parts that lose their
// pages come back zero, and only the rest (pages kept from a freed block,
// the block's ends) is written. A fresh block of some hundred megabytes of
// which a run uses the front thus takes no memory for the rest. Without the
// heap policy, or where large pages are refused, the whole block is written.
void kr_large_zero_pages(void* block, std::size_t bytes);

// Gives back the whole large pages inside a large block about to be freed
// whose place the blocks made next will not take (a store that grows: its
// contents saved, the larger one made elsewhere): freed memory is otherwise
// kept, and the run's peak would hold both. The pages come back, zero, as
// large pages if the place is touched again (they are no longer among those
// kept). Nothing is done when the heap policy is not set or the heap is not
// the program's break.
void kr_give_back_pages(void* block, std::size_t bytes);

// Keeps OpenBLAS to the calling thread for the whole run and lets go of the
// pool of threads it started when it was loaded. The LU kernels run every BLAS
// call on the calling thread (lu::blas_one_thread), so the pool would only
// spin, idle, and its spinning would count in the processor times the LOG
// reports. Results do not depend on it. Called by krstrt. Under a cap on the
// address space that leaves no room for the library's work buffer the run stops
// with "E-Insufficient memory" (allocation failure, tag "KRQBTH"); it ends the
// run.
void kr_quiet_blas_threads();

// Prints the source revision line.
void kr_echo_svn_rev();

// Prints the operating system's caption.
void kreopsys(termination::status_ref errmes);
