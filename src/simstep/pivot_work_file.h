// The pivot-information work file: what a later step of a simulation needs
// to refactorise its left-hand side with a known pivot sequence instead of
// analysing it afresh.
//
// The file is unformatted sequential. Its records are heads of exactly four
// characters ("LH1 ", "LH2 ", "PIV1", "PIV2", "MA48", "MA28", "IKP1",
// "IKP2"), counted integers (four blanks, one 4-byte integer) and arrays
// written as counted blocks with a fill of four blanks, at most 7996 values
// a record (records of 8000 four-byte words). A data record begins with four
// blanks, so a search for a head never stops at one.
//
// Two generations live on the file: the step-1 group "LH1 " with its "PIV1"
// block, and "LH2 " with the "PIV2" block of the latest later step. A writer
// either rewinds and starts the file afresh, or positions just after a head
// and writes from there, which discards everything that followed. The
// writers keep the heads a later step positions at: after an MA48 "PIV1"
// block the file ends with "LH2 ", after an MA28 one with "PIV2".
//
// The step driver owns the marks kept beside the file (the head of the block
// the next reuse reads, the head of the pattern group in use, the count of
// the pattern saved); they travel in one pivot_marks record. The run-wide
// switch telling that a "PIV2" block may be reused is qgpiv2lh2.
//
// Every failure ends the run: a missing head through the header search, a wrong
// head or count with the texts below, end of file with class 23500, other read
// errors 23700, write errors 23600. No reader stores beyond the array it is
// given, whatever the file holds. Every stop here is under the tag "QGPWK ".
// Those of the records' own helpers: "E-Write error on PWK file" (write error,
// with the status and the unit), "E-PWK array beyond its dimension" (internal
// error: a writer asked for more values than its array holds; the in-memory
// copy is then dropped), "E-Counted integer record too short" (internal error).
// A context that gives one of these back leaves the routine going on with the
// records that follow (a writer) or with a count of 0 (a reader). Some texts of
// the readers below have no "E-" in front: the stop prints them, and leaves them
// in the status when it gives them back, with "E-" put before them.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "base/termination.h"

namespace pivot_work_file {

// Longest record in four-byte words: 4 of them go to the fill and counters.
inline constexpr std::int32_t mmi = 8000;
inline constexpr std::int32_t mmr = 8000;

// The step driver's marks kept beside the file from one step to the next.
struct pivot_marks {
  std::string pivath = "????";  // head of the pivot block the next reuse reads
  std::string lhsath = "????";  // head of the pattern group in use
  std::int32_t lhsnzpivot = 0;  // entries of the pattern last saved
  std::int32_t lhsnz1 = 0;      // entries of the step-1 pattern
};

// Where the step stands and what the file is for.
struct step_place {
  std::int32_t kstepa = 1;  // step within the calculation
  std::int32_t kmstsl = 1;  // multi-step calculation
  std::int32_t ksint = 1;   // subinterval
  bool rupiv = true;        // pivots are reused between steps
  bool autacc = false;      // automatic accuracy: step 1 keeps its whole decomposition
  bool rustp1 = false;      // this step repeats the stored step-1 decomposition
  bool scaleq = false;      // the equations are scaled
};

// Writes a four-character head record.
void write_head(std::int32_t unit, std::string_view head, termination::status_ref errmes);
// Reads one record and returns its first four characters (a failed read
// stops as a read error or end of file, which ends the run).
std::string read_head(std::int32_t unit, termination::status_ref errmes);
// Rewinds and leaves the unit right after the first record beginning with head.
void position_at(std::int32_t unit, std::string_view head, termination::status_ref errmes);

// While the run's memory plan does not share memory, the records written
// since a writer last started the file afresh are also kept in memory, and
// the reuse readers (operations 5 to 8) take them from there; a read the
// copy cannot serve as the file would goes to the file. forget lets the copy
// go, as when the file is closed.
void forget(std::int32_t unit);

// Operation 1: the pattern of the left-hand side (rows of the lhsnz entries
// in column order, then colptr(1..n)) under "LH1 " (step 1 of calculation 1)
// or "LH2 ", followed by "PIV1" or "PIV2". With modifypivotinfo the rows come
// from eqcol after position eqcolskipforeqrow, else from eqrow.
struct lhs_pattern {
  std::int32_t lhsnz = 0;
  std::int32_t n = 0;
  bool modifypivotinfo = false;
  std::span<const std::int32_t> eqrow;
  std::span<const std::int32_t> eqcol;
  std::int32_t eqcolskipforeqrow = 0;
  std::span<const std::int32_t> colptr;
};
void write_lhs_pattern(std::int32_t unit, const step_place& at, const lhs_pattern& p, pivot_marks& marks,
                       termination::status_ref errmes);

// Operation 2: the MA48 pivot block: "MA48", the l kept row indices, the lhsnz
// column indices, the keep head and the keep array (6n + 3 nb + 2 values).
// Under automatic accuracy on step 1 of calculation 1 (not when it repeats
// the stored decomposition) also the l factor values and, when scaled, the
// row and column scaling factors. A "PIV1" block is followed by "LH2 ".
// after_analysis: written by the analysis driver (never the values).
// A later step positions at "PIV2", which exists only after that step wrote
// its pattern group: the driver calls this after a new analysis or a
// modification of the pivot information, not after a plain reuse.
struct ma48_block {
  std::int32_t l = 0;
  std::int32_t lhsnz = 0;
  std::int32_t n = 0;
  bool modifypivotinfo = false;
  bool after_analysis = false;
  std::span<const std::int32_t> eqrow;
  std::span<const std::int32_t> eqcol;
  std::span<const std::int32_t> ikeep1;
  std::span<const float> eqcoef;
  std::span<const float> rscal;
  std::span<const float> cscal;
};
// After the analysis, a keep array shorter than 6n + 2 stops with
// "E-N1 problem" and more kept rows than entries with "E-ROWKP problem"
// (internal errors), before anything is written, which ends the run. A block
// count of the keep array beyond n (or the array too short for it) stops with
// "E-NunDiagBlocks problem" after the analysis, "E-NumDiagBlocks problem"
// otherwise, or "E-N1 problem" (internal errors), which end the run too.
void write_ma48_block(std::int32_t unit, const step_place& at, const ma48_block& b, pivot_marks& marks,
                      termination::status_ref errmes);

// The left-hand side that MA28 keeps at the top of its arrays.
struct kept_lhs {
  std::int32_t lhscst = 0, lhsrst = 0;  // first positions of values/columns and of rows
  bool itref = false, wrnens = false;   // the solve needs the unfactorised left-hand side
};

// Operation 3: the MA28 pivot block: "MA28", idisp(1), the idisp(2) column
// indices, the keep array (5n), with the values, scaling factors and kept
// left-hand side under the condition of operation 2. Step 1 rewinds and
// starts with "PIV1" and ends with "PIV2"; later steps write after "PIV2".
struct ma28_block {
  std::int32_t n = 0;
  const std::int32_t* idisp = nullptr;  // idisp(1), idisp(2)
  std::span<const std::int32_t> eqrow;
  std::span<const std::int32_t> eqcol;
  std::span<const std::int32_t> ikeep1;
  std::span<const float> eqcoef;
  std::span<const float> rscal;
  std::span<const float> cscal;
  std::int32_t mmnz1 = 0;
};
void write_ma28_block(std::int32_t unit, const step_place& at, const ma28_block& b, const kept_lhs& kept,
                      pivot_marks& marks, termination::status_ref errmes);

// Operation 4: rewinds and writes "LH1 ", "PIV1", "LH2 ".
void write_skeleton(std::int32_t unit, termination::status_ref errmes);

// Operation 5: reads the MA48 block under marks.pivath for MA48B. Unless
// justikeep1, the rows go to eqrow (sizeeqrowread their count) and the columns
// to eqcol (their count must be lhsnz); the keep array to ikeep1. keepinplace:
// the caller's ikeep1 still holds the keep array an earlier read of this step
// put there (it is then not copied again when that read took it from the same
// record of the in-memory image, unchanged since). afteranalysis: the block was
// written after the analysis (its row count must then be ikeep1(6n+2) - 1).
// Stops, internal errors: "E-THEAD should be MA48" (the block's head),
// "E-THEAD should be " followed by "IKP1" or "IKP2" (the keep array's head),
// "E-N1 problem" (keep array too short for n), "E-NumDiagBlocks problem" (its
// block count beyond n); user errors, with no "E-" in front: "lhsnz /= n1"
// (column count not lhsnz), "nkeep1 /= n1" (keep array not of its length),
// "ikeep1(6*totrow+2)-1 /= n2" (row count not the analysis's). Each ends the
// run.
struct ma48_read {
  std::int32_t numdiagblocks = 0, nkeep1 = 0, sizeeqrowread = -1;
};
struct ma48_read_into {
  bool justikeep1 = false;
  bool afteranalysis = false;
  std::span<std::int32_t> eqrow;
  std::span<std::int32_t> eqcol;
  std::span<std::int32_t> ikeep1;
};
ma48_read read_ma48_block(std::int32_t unit, std::int32_t n, std::int32_t lhsnz, const pivot_marks& marks,
                          const ma48_read_into& into, termination::status_ref errmes, bool keepinplace = false);

// Operation 6: reads the MA28 block under marks.pivath: idisp, the columns into
// eqcol and the keep array (5n values) into ikeep1. Stops with
// "E-THEAD should be MA28" (the block's head) or "5*totrow is not equal N1"
// (keep array not 5n long; no "E-" in front), internal errors; each ends the
// run.
void read_ma28_block(std::int32_t unit, std::int32_t n, const pivot_marks& marks, std::int32_t idisp[2],
                     std::span<std::int32_t> eqcol, std::span<std::int32_t> ikeep1, termination::status_ref errmes);

// Operation 7: whether MA28A must run. It must on step 1 of calculation 1,
// without reuse, or when the reuse stage refused (canupv false); otherwise
// the head under marks.pivath gives idisp(1) and the factor count idisp(2),
// and MA28A must run when the stored factors would reach the kept
// left-hand side at lhscst. A head other than "MA28" stops in the comparison
// of the two texts (internal error, tag "TSTEQC"), which ends the run.
bool read_ma28_head(std::int32_t unit, const step_place& at, bool canupv, std::int32_t lhscst,
                    const pivot_marks& marks, std::int32_t idisp[2], termination::status_ref errmes);

// Operation 8: reads the pattern group under marks.lhsath: rows into eqrow
// (marks.lhsnzpivot of them), colptr(1..n), and colptr(n+1) = lhsnzpivot + 1.
// Counts other than those stop with "lhsnzPivot /= n1" (rows) or "totrow /= n1"
// (column starts), user errors with no "E-" in front; each ends the run.
void read_lhs_pattern(std::int32_t unit, std::int32_t n, const pivot_marks& marks, std::span<std::int32_t> eqrow,
                      std::span<std::int32_t> colptr, termination::status_ref errmes);

// Operation 9: reads the stored step-1 decomposition of the "PIV1" block.
struct stored_lu {
  std::int32_t numdiagblocks = 0, nkeep1 = 0;
  std::int32_t lhsnz = 0, lhnzor = 0;   // MA48: column count; MA28 with the kept copy: its count
  std::int32_t idisp[2] = {0, 0};       // MA28
  std::int32_t lhscst = 0, lhsrst = 0;  // MA28 with the kept copy
};
struct lu_arrays {
  std::span<float> eqcoef;        // mmnz1 values
  std::span<std::int32_t> eqrow;  // mmnz
  std::span<std::int32_t> eqcol;  // mmnz2
  std::span<std::int32_t> ikeep1;
  std::span<float> rscal, cscal;
  std::int32_t mmnz = 0, mmnz1 = 0, mmnz2 = 0, mmnz48 = 0;
};
// Stops, all internal errors: "E-THEAD should be MA48" or
// "E-THEAD should be MA28" (the "PIV1" block is not the package's),
// "E-Expect IKP1 here", "E-N1 problem" and "E-NumDiagBlocks problem" (the keep
// array does not fit n), "E-Problem reading in LHS" (MA28's kept left-hand side
// does not fit the store), and, with no "E-" in front,
// "nkeep1 is not equal n1", "n2 is not equal n3", "idisp(2) is not equal n3",
// "totrow is not equal n3" (a scaling vector not n long) and
// "lhsnz is not equal n3" (the counts of the file's arrays disagree). The
// singular-step context gives back the one that names the LHS, and
// read_stored_lu then returns with the counts read so far; the others end the
// run.
stored_lu read_stored_lu(std::int32_t unit, std::int32_t n, bool use48, bool scaleq, bool itref, bool wrnens,
                         const lu_arrays& lu, termination::status_ref errmes);

}  // namespace pivot_work_file
