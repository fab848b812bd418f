// The LOG file, the temporary LOG file and the report file. Start-up opens a
// temporary LOG file at once so that nothing printed before the user names
// a LOG file is lost; its contents are copied into the user's LOG file when
// that is opened, or it is deleted (or kept) after the input phase. The
// report file receives the name of the LOG file and, at the end of the run,
// its status lines.
#pragma once

#include <cstdint>
#include <string_view>

#include "base/termination.h"

namespace log_files {

// The line written at the end of the temporary LOG file when it is copied;
// it bounds the copy.
inline constexpr std::string_view marker_line = "$$$XYXYXY$$$";
// Free temporary names tried before giving up.
inline constexpr int max_temporary_names = 200;
// The first words of every LOG file of the program, on its first line that is
// not blank (the line above it holds one blank).
inline constexpr std::string_view first_words = "This KORAMEL log file was created ";

// The first bytes of a file are those of a LOG of the program: its first
// line that is not blank begins, after its leading blanks, with first_words.
// The file layer asks it of a file it finds under a LOG's earlier name.
bool is_log_head(std::string_view head);

// The end of run's lines about the LOG file: the LOG mode becomes "n" (what
// follows reaches the terminal only); unless the run is silent, "Output has
// also been written to log file" and its name on the terminal; then, on the
// LOG file only, a line of one blank and " This run ended " with the time
// stamp; the LOG file is closed and kept. The temporary LOG (a run that
// stopped before it opened its LOG) is deleted instead, unless what the run
// said went to that file alone (logmode "l", or a silent run): it is then
// kept and named on the terminal. Nothing happens for a logmode other than "l" and "b".
// The LOG is synced before its close: where that fails, the terminal says so
// with the file layer's message, and the result is false (the run then ends
// with an error status: its LOG may not survive a power cut).
bool finish_log_file(char logmode, std::int32_t logunit, bool silent, termination::status_ref errmes);

// Before the end of run reports how the run went: the lines written to the LOG
// file (logmode "l" or "b") must have reached it. When they cannot be written
// and no error is pending (status), the run stops with the write-error class
// (tag "CheckLogWritten"; the stop's text then "E-WRITE ERROR"), which ends the
// run.
void check_log_written(char logmode, std::int32_t logunit, std::string_view status);

// The end of run's report-file lines, when a report file is in use: whether
// the program path and the current directory are known (and which they
// are), "Internal error = yes|no", "Status = ok|error" and, after an error,
// "Error = " with the final status. The report file is closed and kept.
void write_report_file_lines(std::string_view final_status, termination::status_ref errmes);

}  // namespace log_files

// Opens the temporary LOG file and makes it the LOG (mode "b"); its first lines
// name the time, the program (banner) and the release. No temporary name that
// can be opened (or a folder that cannot be written) stops with
// "E-Unable to open temporary log file" (user error, tag "KRTLOG"); it ends the
// run.
void krtlog(std::string_view banner, termination::status_ref errmes);

// Copies the temporary LOG file into the user's LOG file, already open on
// newunit, and deletes the temporary file. The caller then makes newunit the
// LOG. Stops, tag "KRPLOG": "E-Unexpected TLOGCH" (internal error; the LOG is
// not the temporary one); "E--END OF FILE DURING READ" (end of file during a
// read) and "E--READ ERROR" (read error) reading the temporary file back; a
// failed write of either file as a write error (when the temporary file cannot
// be flushed, newunit's file is left as it was before the run). The stop ends
// the run.
void krplog(std::int32_t newunit, termination::status_ref errmes);

// Ends the temporary LOG file after the input phase when no LOG file was
// chosen: with inuse true it is deleted and the LOG switched off, or kept as
// the LOG when keep is true; inuse becomes false. Then krlfrp. With inuse true
// and the LOG not the temporary one the run stops with "E-Unexpected TLOGCH"
// (internal error, tag "KRTLG"); it ends the run.
void krtlg(bool& inuse, bool keep, termination::status_ref errmes);

// Writes "Log file = " and the LOG file's name into the report file when a
// report file and a LOG file are in use.
void krlfrp(termination::status_ref errmes);

// Appends the lines of the existing text file fname (each cut to 256
// characters, trailing blanks removed) to the file open on unit. A file that
// cannot be opened stops with "E-Unable to open old text file" (user error, tag
// "KRAPTF"); a failed read or write stops as a read or write error. The stop
// ends the run.
void kraptf(std::int32_t unit, std::string_view fname, termination::status_ref errmes);
