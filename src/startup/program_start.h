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

// Keeps OpenBLAS to the calling thread for the whole run and lets go of the
// pool of threads it started when it was loaded. The LU kernels run every
// BLAS call on the calling thread (lu::blas_one_thread), so the pool would
// only spin, idle, and its spinning would count in the processor times the
// LOG reports. Results do not depend on it. Called by krstrt.
void kr_quiet_blas_threads();

// Prints the source revision line.
void kr_echo_svn_rev();

// Prints the operating system's caption.
void kreopsys(termination::status_ref errmes);
