// Module qgmnz: the left-hand-side nonzero store. Every nonzero of a step's
// linear system is a triplet (row eqrow, column eqcol, value eqcoef) in three
// parallel arrays, which are also the working storage of the MA48
// factorisation (the adapted analysis and factorisation work on them in
// place and need room beyond the nonzeros for fill-in). Their lengths are
// the sizes users know as MMNZ (rows), MMNZ1 (values) and MMNZ2 (columns).
//
//   allmnz2 / allmnz       (re)allocation: "p" first time, "d" exact sizes,
//                          "e" with a margin proved by trial allocations;
//                          "d" and "e" discard the contents
//   all1eqnzth ...         the per-thread buffers (unused by this program's
//                          single-thread intake, kept for the wrapper)
//   qgsvramnz              enlargement keeping every entry, through a
//                          scratch file, with trial lengths by growth rate
//   qgsvraeqcol            shrinks the column array keeping its first entries
//
// Invariants after every operation: mmnz, mmnz1, mmnz2 are the lengths of
// eqrow, eqcoef, eqcol; mmnz48 = min(mmnz, mmnz1); minmmnz = min(mmnz48, mmnz2).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/termination.h"
#include "textnum/untouched_allocator.h"

namespace qgmnz {

// The store's row and column arrays: made without a write into each
// element, so that an array of some hundred megabytes does not touch every
// page (the factorisation uses only the front of its room). fresh in
// qgmnz.cpp leaves them zero.
using index_array = untouched::vector<std::int32_t>;

struct thread_buffer {
  std::vector<float> eqcoef;
  std::vector<std::int32_t> eqrow, eqcol;
  bool allocated = false;
  std::int32_t eqnz = 0;  // nonzeros stored in the buffer
  std::int32_t mmnz = 0;  // length of each of its three arrays
};

struct qgmnz_state {
  std::vector<float> eqcoef;         // values (1-based in the text: eqcoef[k-1])
  index_array eqrow;                 // row indices
  index_array eqcol;                 // column indices
  bool allocated = false;            // the three arrays exist (allmnz2 "p" was done)
  std::int32_t eqnz = 0;             // nonzeros stored (counts also those sent to the work file)
  std::int32_t mmnz48 = 0;           // min(mmnz, mmnz1): the length MA48 is given
  std::int32_t minmmnz = 0;          // min(mmnz48, mmnz2): the store's capacity
  std::int32_t mmnz = 0, mmnz1 = 0, mmnz2 = 0;  // lengths of eqrow, eqcoef, eqcol
  std::array<thread_buffer, 4> threads;         // per-thread buffers 1..4
  std::int32_t numnwalnz = 0;        // successful enlargements in this run
  std::int32_t numtry1fails = 0, numtry2fails = 0, numtry3fails = 0;  // failed trials by try
  std::int32_t failedattempts = 0;   // failed first and second trials (numtry1fails + numtry2fails)
  std::int32_t enlargements = 0;     // enlargements made (numnwalnz)
  // Scratch file through which contents pass when the store is enlarged.
  std::string qgmnzworkfile = "krxxx.w5k";
  // The most entries one array may be given, -1 for no limit other than the
  // memory: lets a run (and the tests) exercise the fall-backs of a failed
  // allocation without exhausting the machine.
  std::int64_t alloc_limit = -1;
};

qgmnz_state& vars();

// Sets all three arrays to the given length (contents kept where they exist).
void set_size(std::int64_t size);

// (Re)allocates the three arrays: action "p" (must not be allocated yet),
// "d" (discard, then exactly MMNZ = n1, MMNZ1 = n2, MMNZ2 = n3) or "e"
// (discard, then trial allocations at 1.2, 1.1, 1.05 times the sizes; the first
// that succeeds is freed and the arrays settle half-way, at 1.1, 1.05 or 1.025
// times; exact sizes when all trials fail). eqcoef is filled with -246.123;
// eqnz is unchanged. Tag "ALLMNZ2". Stops with "E-Unexpected ACTION" or, for
// n1 above n2, "E-MMNZ/MMNZ1 problem" (internal errors); with the status text errmes
// holds for an allocation that fails or a "p" when the arrays exist (allocation
// error), and for "d" or "e" when they do not (deallocation error). The first
// LU store's context gives back the allocation errors, and allmnz2 then returns
// with the store not allocated (for "p" on an allocated store: as it was); the
// others end the run.
void allmnz2(std::string_view action, std::int32_t n1, std::int32_t n2, std::int32_t n3, termination::status_ref errmes);
// allmnz2 with MMNZ2 = MMNZ1.
void allmnz(std::string_view action, std::int32_t n1, std::int32_t n2, termination::status_ref errmes);

// Per-thread buffers (threadnum 1..4; 0 does nothing; above 4 refused): "p"
// allocates at newsize with count 0; "d" enlarges keeping the first eqnz
// entries. all1eqnzth stops with "E-Unexpected ThreadNum" or
// "E-Unexpected ACTION: " and the action (internal errors, tag "ALL1EQNZTH"),
// and with the status text errmes holds when an allocation fails or "d" would
// shrink below eqnz (allocation error) or finds the buffer not allocated
// (deallocation error); dall1eqnzth stops with "E-Unexpected ThreadNum"
// (internal error, tag "DALL1EQNZTH") or, for a buffer not allocated, with
// errmes's text (deallocation error). The stop ends the run.
void all1eqnzth(std::string_view action, std::int32_t threadnum, std::int32_t newsize, termination::status_ref errmes);
// "p" for threads 1 .. numthreads - 1.
void alleqnzth(std::int32_t numthreads, std::int32_t newsize, termination::status_ref errmes);
void dall1eqnzth(std::int32_t threadnum, termination::status_ref errmes);
void dalleqnzth(std::int32_t numthreads, termination::status_ref errmes);

// Enlarges the arrays chosen by DOWHICH ("3" all three, "fr" values and rows)
// to at least NEWMINVALUE entries, keeping every entry (new value entries
// hold -123.123). Trial lengths follow the run's growth rate ("slow",
// "medium", "fast", "veryfast"). REALLOCNOTDONE comes back true when, for the
// caller "ma48ag", compression was switched on instead and nothing changed. Tag
// "QGSVRAMNZ". Its stops, internal errors: "E-Unexpected DOWHICH: " and the
// word, "E-Negative NewMinValue" (not in 1 .. the 4-byte limit),
// "E-NewMinValue not bigger than TESTVAL",
// "E-Expect integer from max int call",
// "E-Unexpected value of IncreaseMMNZRateMA48: " and the rate,
// "E-Bad TryValue", and "E-NHERE1,CoefDimOrig problem",
// "E-NHERE2,RowDimOrig problem", "E-NHERE3,ColDimOrig problem" (fewer entries
// read back than were saved); the user error "E-Unable to open work file" (the
// scratch file); and, when no length can be had, the status text errmes holds
// (allocation error). The stop ends the run.
void qgsvramnz(std::string_view caller, std::string_view dowhich, bool trymore, std::int64_t newminvalue,
               bool& reallocnotdone, termination::status_ref errmes);

// Makes eqcol exactly newvalue long, keeping its first newvalue entries. Tag
// "QGSVRAEQCOL". Stops with "E-NewValue,DimOrig problem" (newvalue negative or
// above the length) or "E-NHERE,NewValue problem" (fewer entries read back),
// internal errors; with "E-Unable to open work file" (user error, tag
// "QGSVRAMNZ") when the scratch file cannot be opened; and with errmes's text
// when the new eqcol cannot be had (allocation error). The stop ends the run.
void qgsvraeqcol(std::int32_t newvalue, termination::status_ref errmes);

}  // namespace qgmnz
