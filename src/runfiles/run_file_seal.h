// What a run that reuses the Equations and SLC files of an earlier run must
// match. The saving run notes the identity (size and SHA-256 digest of the
// contents) of every data file it reads. Near the start of each of the two
// files, as it makes them, it writes the header "XXSF", which says that the
// file's closing headers follow; as the files are closed to be kept, it adds
// those at their ends: "XXDI", one line per data file (logical name, size,
// digest, the name the file had), and then "XXSU", the count and the digest
// of every byte of the file before it: the count is the place at which XXSU
// itself stands. Readers that do not know the headers find the rest of the
// file as before.
//
// The reusing run checks each file's own digest as it opens it (a changed
// byte is a damaged file; a file that says its closing headers follow but
// lacks them was cut short) and keeps what it read in a record of the reused
// files, which the run hands to the check of the data files: once it knows
// the names its Command file gives the data files, that check makes sure
// that the files are of this model (every data file they recorded is one of
// its logical files) and that the data files that are there are those both
// files recorded, naming the file at fault: the Equations file, the SLC
// file, or the data files (changed since the files were saved). A data file
// that is not there cannot be checked: the run goes on with a warning. A
// file that holds neither header nor XXSF (saved by an earlier release) is
// used with a warning that it cannot be checked. In the older layout (debug
// option 184) the headers are written the same way, and read back from the
// file's bytes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/termination.h"

namespace run_file_seal {

// One data file as a saving run read it.
struct data_file {
  std::string lname;  // logical name
  std::int64_t size = 0;
  std::string digest;
  std::string name;  // the actual name it had
};

// The saving run: the data file of logical name lname, just opened as name.
void note_data_file(std::string_view lname, std::string_view name);

// The saving run: the header XXSF on unit (a new Equations or SLC file, its
// first headers just written), which says that the closing headers follow.
void mark(std::int32_t unit, termination::status_ref errmes);

// The saving run: the headers added to the Header Array file on unit (the
// Equations or SLC file, about to be closed and kept).
void seal(std::int32_t unit, termination::status_ref errmes);

// What the reusing run read from one of the two files as it opened it.
struct reused_file {
  bool present = false;  // the file holds the records
  std::string name;      // the file's name
  std::vector<data_file> data;
};

// The record of the reused Equations and SLC files: made where the files are
// opened, handed to where the data files are checked.
struct reused_files {
  reused_file eq, slc;
  // Whether either file holds identities to check the data files against.
  bool has_records() const { return eq.present || slc.present; }
};

// The reusing run: the Equations file ("eq") or the SLC file ("slc") of the earlier run, just opened on unit: its own
// digest checked (a mismatch stops the run, in the caller's reading_run_file guard), what it holds put in the reused
// file's record. Stops (class user_err_id, tag "QGONDF") with "E-Equations file changed since it was saved" or
// "E-SLC file changed since it was saved" (a changed byte, a checksum that does not count every byte before its
// header), or "E-Equations file not complete" or "E-SLC file not complete" (XXSF without the closing headers). Each
// ends the run.
bool check_opened(std::string_view which, std::int32_t unit, reused_file& record, termination::status_ref errmes);

// The reusing run: the data files its Command file names, by logical name (an empty name: none given; every logical
// file of the model is listed), checked against the identities recorded by the Equations and SLC files; a named data
// file that cannot be read is passed over with a warning. Stops (class user_err_id, tag "QGOADF") with
// "E-Equations file of another model", "E-SLC file of another model", "E-One data file not named",
// "E-Data files not those the Equations file was saved from", "E-Equations and SLC files not of this run's data",
// "E-Equations file not of this run's data" or "E-SLC file not of this run's data". Each ends the run.
struct named_data_file {
  std::string lname;
  std::string name;
};
bool check_data(const reused_files& reused, const std::vector<named_data_file>& files,
                termination::status_ref errmes);

}  // namespace run_file_seal
