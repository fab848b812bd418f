// krbas1_variables: the run state shared by start-up, the unit pool and the
// fatal stop. Members are grouped by the routines that fill them.
#pragma once

#include <array>
#include <cstdint>

#include "base/fixed_text.h"

namespace krbas1 {

// The unit pool: slot s (1-based) holds the unit 50 + s.
inline constexpr std::int32_t krunit_first = 51;
inline constexpr std::int32_t krunit_slots = 1024;
inline constexpr std::int32_t krunit_last = krunit_first + krunit_slots - 1;  // 1074

struct krbas1_variables {
  // Set only by the internal-program-error banner; makes the exit status 4.
  bool krinternalerroroccurred = false;
  // Set by the checked integer arithmetic (krintop, krrintop) when an operation overflows.
  bool intarithproblem = false;
  // The arithmetic-problem switches, set by start-up and changed by the
  // Command-file statement "arithmetic problems = fatal|warn ;": true when an
  // arithmetic problem stops the run (false: it is a warning), and the
  // problems found so far in the run, fatal or not.
  bool arithmeticproblemfatal = true;
  std::int32_t numberarithmeticproblemsfound = 0;

  // The I/O library's message of the last failed open (a successful open
  // leaves it unchanged).
  fixed_text::text<1024> iomsgstring;

  // The unit pool (kruni2): six parallel tables over the slots 1..1024,
  // element 0 for slot 1. They hold nothing meaningful until "begin".
  std::array<std::int32_t, krunit_slots> krunitnumber{};       // unit number of the slot
  std::array<bool, krunit_slots> unitalloc{};                  // slot in use
  std::array<fixed_text::text<6>, krunit_slots> undsc{};       // description given with "new"
  std::array<std::int32_t, krunit_slots> unitwidth{};          // line width (132 when taken, at most 999)
  std::array<char, krunit_slots> istempcopyopen = [] {         // "?" free, "n" in use, "y" temporary copy
    std::array<char, krunit_slots> a{};
    a.fill('?');
    return a;
  }();
  std::array<bool, krunit_slots> krishafile{};                 // file on the unit is a Header Array file

  // Cached environment values, each read at most once per run.
  // The directory of temporary files (TEMP), filled by the first krlahtmn.
  bool envvaluetempknown = false;
  fixed_text::text<512> envvaluetempasstring;  // blank when TEMP is unset or blank
  // The installation directory (KRDIR), filled by the first getkrdir.
  bool envvaluekrdirknown = false;
  fixed_text::text<512> envvaluekrdirasstring;
  bool envkrdirdefined = false;  // the directory came from KRDIR, not the built-in default

  // How Header Array files are written: set by the program options WHS, SH2,
  // SH3, ESH and by the Command file. The version letters: "n" never, "a"
  // always, "y" only when needed.
  bool writesparseha = true;                       // write sparse Header Arrays
  float sparsehamaxfraction = 0.4f;                // sparse when the fraction of zeros exceeds it (never changed)
  char writehav3char = 'y';                        // when to write version-3 headers
  char writehav2char = 'n';                        // when to write version-2 headers
  bool echosparseheaderreadswrites = false;        // echo sparse header reads and writes

  // ---- Run start moment, current directory and program path (start-up),
  // clocks and the command line (clocks.cpp, command_line.cpp) ----
  // The start moment of the run, taken once at start-up with krielaps: year,
  // day number of the year (1 January = 1), seconds since midnight. Every
  // elapsed-time report of the run measures from it.
  std::int32_t runstartyear = 0;
  std::int32_t runstartdayno = 0;
  std::int32_t runstartsecondsno = 0;
  // The current directory and the running program's full path, found by
  // start-up (krpncd); the end of run names them in the report file.
  bool currentdirectoryknown = false;
  fixed_text::text<512> currentdirectory;
  bool programfullpathnameknown = false;
  fixed_text::text<512> programfullpathname;
  bool pgknowscputimes = false;  // set by every reading of processor time
  // The joined command line (characters 1..1024; 1025..2048 stay blank).
  fixed_text::text<2048> krcommandline;
  bool cmfcml = false;            // "-cmf" on the command line
  fixed_text::text<512> cmdfil;   // ... its Command file
  bool sticml = false;            // "-sti" on the command line
  fixed_text::text<512> stifil;   // ... its Stored-input file
  bool logcml = false;            // "-log": LOG file, output also on the terminal
  bool loncml = false;            // "-lon" or "-los": LOG file only
  fixed_text::text<512> logfil;   // ... the LOG file of either
  // Further words kept for the main program, in order, with their lengths.
  std::array<fixed_text::text<512>, 20> pgotherwordscommandline{};
  std::array<std::int32_t, 20> lenpgotherwordscmdline{};
  std::int32_t pgnumotherwordscommandline = 0;   // how many were kept
  std::int32_t pgmaxotherwordscommandline = 15;  // how many are allowed (at most 20)

  // ---- Older sequential layout and the write types of the result files ----
  // Buffer that the fill text before each counted-block record, and the first
  // four characters of records looked at, are read into.
  fixed_text::text<4> tfilpb;
  // Whether putcv echoes a header write; the writers of metadata headers clear
  // it around their writes.
  bool putcv_write_log_report = true;
  // How the Solution file with its companions, the Equations file and the
  // Environment and LU files are written: "ha" (Header Array) or "4b" (older
  // sequential layout, debug option 184).
  fixed_text::text<2> programslfilewritetype = "ha";
  fixed_text::text<2> programeqfilewritetype = "ha";
  fixed_text::text<2> programenvfilewritetype = "ha";
  // The sparse LU analysis: compress policy of its block kernel ("yes", "few"
  // or "no "), growth rate of the nonzero store, and the run totals of
  // processor seconds spent in compresses and in enlargements of the store.
  fixed_text::text<3> compressma48a = "no ";
  fixed_text::text<8> increasemmnzratema48 = "veryfast";
  float totalcpuforcompressionsma48a = 0.0f;
  float totalcpuforreallocatesma48 = 0.0f;
  // Submatrix rows are gathered on several threads, each into a store of its
  // own. Nothing sets it yet: every row goes to the main nonzero store.
  bool inmultithreadmode = false;
};

krbas1_variables& vars();

}  // namespace krbas1
