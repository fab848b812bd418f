// The Equations file: the linearised model's coefficient matrix at the first
// step, in compressed-column form, with what a reader needs to interpret it.
//
//   wreqi   the equation-block headers EQNM, EQSZ, EQNA, EQAR, EQLB
//   wreq4   MODL, VARS and VNCP of the condensed variables, then the matrix:
//           NROW (rows), NONZ (values), RPOS (row of each value) and CPTR
//           (first position of each column; no end pointer)
//   rdneq   the counts of a file (rdneqsl those it shares with a Solution
//           file), for the checks against the Auxiliary files
//   rdeq4   reads the identification, the variables and the matrix back,
//           appends the end pointer and checks every row number and column
//           pointer before a caller can index with them
//
// Both layouts are written and read: "ha" (Header Array headers) and "4b"
// (name records each followed by a counted block with a fill of four
// blanks; NROW as a record of four blanks and one 4-byte integer).
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "base/fixed_text.h"
#include "base/krrun.h"
#include "base/termination.h"

namespace equations_file {

// The matrix as it goes to the file: tnumro rows, totnz entries (a, irn), and
// tnumco column pointers.
struct matrix_in {
  std::int32_t tnumro = 0;
  std::int32_t totnz = 0;
  std::span<const float> a;
  std::span<const std::int32_t> irn;
  std::int32_t tnumco = 0;
  std::span<const std::int32_t> colptr;
};

// Tag "WREQ4". The model name and identifier are written with the run's
// widths, 8 and 60 characters. A write type other than "ha" or "4b" stops
// (internal error), and so does a matrix whose counts pass the ends of its arrays, with "E-Matrix beyond its arrays",
// both before anything is written; a failed write of the "4b" NROW record stops with the caller's status text as a
// write error. The stop ends the run.
void wreq4(std::int32_t eqsuni, std::string_view writetype, std::string_view model, std::int32_t versio,
           std::string_view modeli, std::int32_t nvar, std::span<const fixed_text::text<15>> var,
           std::span<const std::int32_t> ncp, const matrix_in& m, termination::status_ref errmes);

// Tag "WREQI ". eqstn holds the quantifier set numbers of all blocks (the
// total of eqnind); a shorter array stops with "DEQSTN < NEQSTN" (user error, a text without the "E-" in front), and
// a numeq beyond the other arrays with "E-NUMEQ exceeds the arrays" (internal error), both before anything is
// written. The stop ends the run.
void wreqi(std::int32_t lunit, std::string_view writetype, std::int32_t numeq,
           std::span<const fixed_text::text<20>> eqnam, std::span<const std::int32_t> eqsz,
           std::span<const std::int32_t> eqnind, std::span<const std::int32_t> eqstn,
           std::span<const fixed_text::text<80>> eqlb, termination::status_ref errmes);

// What rdeq4 reads. The capacities are those of the spans given: var and
// ncomp (mmvnme), a (llicn), irn (llirn), colptr (mmtcol); mmtote is the
// most rows the caller allows. Entries go from position entst, pointers from
// ptrst; the pointers (end pointer included) index the caller's arrays.
struct matrix_out {
  fixed_text::text<8> model;
  std::int32_t versio = 0;
  fixed_text::text<60> modeli;
  std::int32_t nvar = 0;
  std::int32_t nequat = 0;  // rows
  std::int32_t totnz = 0;   // entries
  std::int32_t totnum = 0;  // columns (components of the variables)
};
struct read_room {
  std::span<fixed_text::text<15>> var;
  std::span<std::int32_t> ncomp;
  std::int32_t mmtote = 0;
  std::span<float> a;
  std::span<std::int32_t> irn;
  std::span<std::int32_t> colptr;
  std::int32_t entst = 1, ptrst = 1;
};

// Tag "RDEQ4". Prints " The model has <columns> variables and <rows>
// equations." before reading the entries. Stops (user error) with
// "E-MMTCOL too small", "E-MMTOTE too small", and "E--TYPE: 2" at the first
// row number outside 1..rows or column pointer below 1 or above the next;
// and with the checks (internal errors) "E 1  80" and "E 1  90" (entst or ptrst below 1, before anything is read),
// "E 2 115" (a "4b" NROW record whose fill is not blank), "E 2 120" (NONZ and RPOS of different counts) and
// "E 4 130" (a CPTR of another count than the columns). A "4b" file whose NROW record is missing or cut stops with
// "E-End of file reading NROW" or "E-NROW record too short" (user errors), another failed read of it with the
// caller's status text as a read error; a layout other than "ha" or "4b" with "E-Unexpected ThisReadType:" and the
// layout (internal error); a step it calls that returns with an error status is stopped again, as a user error, with
// that status text. The stop ends the run.
matrix_out rdeq4(std::int32_t eqsuni, const read_room& room, termination::status_ref errmes);

// The counts an Equations file or a Solution file holds. A count of a header
// the file lacks is -1; numeq -1, neqstn 0 and eqalav false for a file of
// the older layout without equation-block records.
struct file_counts {
  // rdneqsl: shared by Equations and Solution files.
  std::int32_t nvar = 0;     // variables (VARS)
  std::int32_t nvarstn = 0;  // argument set numbers (VCAR)
  std::int32_t maxncp = 0;   // most components of a variable
  bool stav = false;         // set names, sizes and labels
  std::int32_t numst = 0;
  std::int32_t numstel = 0;  // element names
  bool stelav = false;       // known-element letters (ELST)
  bool vcalav = false;       // variable arguments and labels (VCAR, VCLB)
  bool ssinav = false;       // subset tables and maps
  std::int32_t numss = -1, nssmp = -1;
  // rdneq: the matrix and the equation blocks.
  std::int32_t numeq = -1, neqstn = 0;
  bool eqalav = false;
  std::int32_t nequat = 0, eqnz = 0, numcol = 0;
};

// Tag "RDNEQSL". The layout is readtype when knowreadtype, else the file's
// XXWT; another layout stops with "E-Unexpected ThisReadType:".
void rdneqsl(std::int32_t eqsun, bool knowreadtype, std::string_view readtype, file_counts& c,
             termination::status_ref errmes);

// Tag "RDNEQ ". rdneqsl, then the rows (NROW), the entries (NONZ), the
// column pointers (CPTR) and the equation blocks (EQNM, EQAR, EQLB). A "4b" file whose NROW record is missing or
// cut stops with "E-End of file reading NROW" or "E-NROW record too short" (user errors), another failed read of it
// with the caller's status text as a read error; a failed read of the "ha" NROW header stops again, as a user
// error, with the status text of that read. The stop ends the run.
void rdneq(std::int32_t eqsun, bool knowreadtype, std::string_view readtype, file_counts& c,
           termination::status_ref errmes);

}  // namespace equations_file
