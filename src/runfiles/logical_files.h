// Logical files of the model and their actual files.
//
// Every logical file (a row of the file table) has up to nine actual file
// names (afn) with a state letter each (afs): slot 1 the file as named, slot
// 2 its updated version, slots 3 to 9 intermediate update files. qgoadf gives
// every logical file of the run its slot-1 name from the "file" statements
// (or the model's fixed name), checks the names and opens the original files
// for reading and creates the new ones; qgcfn checks a slot before a name is
// used; qgcofl switches the reading or the writing unit to another logical
// file; qgrlut derives record lengths of text files from the READ widths.
//
// Names are compared by the installation's rule (exactly when file names are
// case-sensitive, as on this system). Clashes between an existing and a new
// file are found on the names as given, before any file is opened, created
// or emptied.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/termination.h"
#include "runfiles/run_file_seal.h"
#include "tables/krcm.h"

namespace logical_files {

// The units of the data files and what is open on them.
struct data_units_state {
  std::int32_t rdun = 0;     // unit all reading is done on
  std::int32_t wrun = 0;     // unit all writing is done on
  std::int32_t lfnord = 0;   // logical file open on rdun, 0 none
  std::int32_t lfnowr = 0;   // logical file open on wrun, 0 none
  char lffowr = ' ';         // form letter of the file open on wrun
  std::int32_t rdfsno = 1;   // slot in use for reading
  std::int32_t wrfsno = 1;   // slot in use for writing
};
data_units_state& vars();

// Slot slot (1..9) of logical file row in the actual-file tables: its name
// without trailing blanks, and its state letter.
std::string afn(std::int32_t row, std::int32_t slot);
char& afs(std::int32_t row, std::int32_t slot);

// Checks a logical file number (1..mmnfl), a slot (1..9) and that the name
// is not blank; stops the run (internal error, tag "QGCFN") otherwise, with
// "E-ARG1 problem", "E-ARG2 problem" or "E-AFN problem". The stop ends the run.
void qgcfn(std::int32_t arg1, std::int32_t arg2, termination::status_ref errmes);

// Closes the logical file open on unit (lfnop, 0 none) keeping it and opens newfil for reading (type "r") or for
// writing after its last record ("w"); newfm "h" Header Array, "t" text (recl must then be 0). Records the state
// letters in afs column fsno. Stops, tag "QGCOFL": "E-Unexpected type: <type>", "E-Unexpected form: <form>",
// "E-Expect RECL=0", "E-ACREC differs from RECL" (internal errors); "E-New file not opened" (user error). Each ends the
// run. A file for writing whose end cannot be reached does not stop the run: errmes is set to
// "E-Could not go to end of file" and qgcofl returns with the file open and recorded.
void qgcofl(std::string_view newfil, std::int32_t unit, std::int32_t& lfnop, char lffop, char type, char newfm,
            std::int32_t newfno, std::int32_t fsno, std::int32_t recl, termination::status_ref errmes);

// Record lengths of logical files from the READs of the spreadsheet layouts.
// A READ of a logical file out of range stops the run with "E-FLNO out of range" (internal error, tag "QGRLUT"),
// which ends the run.
void qgrlut(termination::status_ref errmes);

// What the opening of the data files takes (and suifil, which it names).
struct qgoadf_args {
  bool tnwr = false;    // "NWR = yes ;": the run does no writes (the write switch is qgrun1's dowr)
  bool usoebc = false;  // the run starts from existing Equations and BCV files
  run_file_seal::reused_files reused;  // what they hold, as the run opened them
  bool pgdoud = false;  // the model has UPDATE statements
  bool doud = false;    // this run does updates
  bool extuf = false;   // data read from the terminal may be updated
  bool suvfi = false;   // updated values of FORMULA(INITIAL) data are saved
  bool suvfiaskedbyuser = false;  // in/out: the user asked for that file
  bool anyinu = false;  // the model has FORMULA(INITIAL)s whose values are updated
  bool dopostsimpass1 = false;
  bool pgdsim = false;  // the program simulates
  bool extif = false;   // an extra logical file is provided for
  bool ucshm = false;
  bool autacc = false;
  std::int32_t nmstsl = 1;  // multi-step calculations
  std::int32_t mstsl1 = 1;  // steps of the first
  std::int32_t nsint = 1;   // subintervals
  std::string method = "      ";
  std::string prognv = std::string(70, ' ');  // identification for creation records
  std::string suifil = std::string(512, ' ');  // out: file for FORMULA(INITIAL) values
};

// Names and opens the data files of the run: the original and new files
// ("file" statements), then, in a run with updates, the updated files
// ("updated file", "updated terminal data", "updated formula initial data"),
// each created once to prove it can be written, and, in a simulation, the
// intermediate update files (a stem per logical file followed by the
// suffixes of "ud3" to "ud9"), each used one created and deleted again.
// Every name clash is found on the names as given before any file is opened,
// created or emptied; a name from the Command file that fails is not asked
// for again: the run stops. A name typed at the terminal that fails may be
// typed again when the user asks for that (krdfnm). cm: the stored Command file.
// Its stops, tag "QGOADF":
//   user errors      the original and new files: "E-Suffix lengths not equal", "E-Original file name specified twice",
//                    "E-One data file not named", "E-File name conflict", "E-Unable to open original data file" (a
//                    Header Array file typed at the terminal) or "E-File not opened"; the updated files:
//                    "E-Unknown logical file name", "E-Do not update NEW file", "E-Updated file name specified twice",
//                    "E-One updated data file not named", "E-Updated terminal data file not named",
//                    "E-Updated formula initial data file not named", "E-Update file name same as orig file name",
//                    "E-Update file name problem", "E-Unable to open updated data file"; the intermediate files:
//                    "E 1 430" (no row for the extra logical file), "E-Intermediate file name specified twice",
//                    "E-Must start from original data", "E-Intermediate file name problem", "E-File not opened"
//   internal errors  "E-Unexpected FLTYP", "E-LCHINT too large"
// and those of qgcfn, qgcofl and, in a run that reuses Equations or SLC files, run_file_seal::check_data. Each ends
// the run.
void qgoadf(qgoadf_args& a, const krcm::cmf_store& cm, termination::status_ref errmes);

// The BCV file on bcvun holds at least as many sets and subsets as the
// model; numstf, numssf and nssmpf receive the items of "SSZ ", "SSIO" and
// "SSMP". Fewer stop the run with "E-Incompatible BCV file" (user error, tag
// "QGNTB1"), which ends the run; where the sets it lacks are those of the
// post-sim part (an element that a post-sim statement names makes one), the
// words name them and say what to do.
// The sets first to last (numbers in the set table) that belong to the
// post-sim part, one a line: a set "S@<element>" as made for the element
// that a post-sim statement names, any other as a set of the post-sim part.
void say_postsim_sets(std::int32_t first, std::int32_t last);

void qgntb1(std::int32_t bcvun, std::int32_t numst, std::int32_t numss, std::int32_t& numstf, std::int32_t& numssf,
            std::int32_t& nssmpf, termination::status_ref errmes);

// The Display file (when open) has a name of its own among the data files.
// Stops, tag "QGNTDS": "E-Display file is same as for another file" (user
// error); "E-FLEN/LDSPF problem", "E-Unexpected FSNO", "E-Unexpected LFNO"
// (internal errors). Each ends the run.
void qgntds(bool dspop, std::string_view dspfil, termination::status_ref errmes);

// Before the files of name slot wrfsno are written: the extra row when it
// is needed, and every slot to be written named. Without room for the extra
// row the run stops with "MMNFL is less than NUMFL+1" (internal error, tag
// "QGOCUF"; the text has no "E-" in front), which ends the run.
void qgocuf(std::int32_t wrfsno, bool extuf, bool extif, bool ucshm, bool suvfi, termination::status_ref errmes);

}  // namespace logical_files
