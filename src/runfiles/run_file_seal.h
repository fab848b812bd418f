// What a run that reuses the Equations and SLC files of an earlier run must
// match. The saving run notes the identity (size and SHA-256 digest of the
// contents) of every data file it reads, and, as the two files are closed
// to be kept, adds two headers at their ends: "XXDI", one line per data file
// (logical name, size, digest, the name the file had), and then "XXSU", the
// count and the digest of every byte of the file before it. Readers that do
// not know the headers find the rest of the file as before.
//
// The reusing run checks each file's own digest as it opens it (a changed
// byte is a damaged file), keeps the data identities, and once it knows the
// names its Command file gives the data files, checks them against what both
// files recorded, naming the file at fault: the Equations file, the SLC
// file, or the data files (changed since the files were saved). A file that
// holds neither header (saved by an earlier release) is used with a warning
// that it cannot be checked. In the older layout (debug option 184) the
// headers are written the same way, and read back from the file's bytes.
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

// The saving run: the headers added to the Header Array file on unit (the
// Equations or SLC file, about to be closed and kept).
void seal(std::int32_t unit, termination::status_ref errmes);

// The reusing run: the Equations file ("eq") or the SLC file ("slc") of the
// earlier run, just opened on unit: its own digest checked (a mismatch stops
// the run, in the caller's reading_run_file guard), its data identities
// kept for check_data. Returns false when the run stops.
bool check_opened(std::string_view which, std::int32_t unit, termination::status_ref errmes);

// The reusing run: the data files its Command file names, by logical name
// (an empty name: none given), checked against the identities recorded by
// the Equations and SLC files. Returns false when the run stops.
struct named_data_file {
  std::string lname;
  std::string name;
};
bool check_data(const std::vector<named_data_file>& files, termination::status_ref errmes);

// Whether a reusing run has identities to check its data files against.
bool has_records();

}  // namespace run_file_seal
