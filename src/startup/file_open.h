// Opening sequential and stream files. Every named sequential or stream file
// of a run is opened here, on a unit that the caller has taken from the unit
// pool. opseq opens one file with a status ("old", "wro", "new", "nwk") and a
// form ("formatted", "unformatted", "stream"), checks that the file is there
// and open, proves that a new file can be written, retries a failed attempt
// and registers the file with the action "keep". opsfpn is the general opener
// that takes a kind ("header", "formatted", "unformatted", "print") instead
// of a form, converts files of other compilers' run times when asked to,
// explains a failure, recognises Header Array files and echoes the open.
// A failed open never stops the run: the caller gets openok false.
#pragma once

#include <cstdint>
#include <string_view>

#include "base/fixed_text.h"
#include "base/termination.h"

namespace file_open {

// Tries of opseq and the milliseconds between them (the sleep service makes
// it one second).
inline constexpr int maxtries = 4;
inline constexpr std::int32_t sleepbeforenexttry = 20;

// The record of the last opseq call.
struct oseq_record {
  // Reason of the last try: 0 none; 1 not open after opening, or a rewind or
  // close failed; 3 the test write or a deletion failed; 4 an old file does
  // not exist; 22 a binary file of another compiler's run time.
  std::int32_t omess = 0;
  std::int32_t openiostat = 0;  // status value of the open that made opseq give up
  bool openiostatset = false;   // openiostat holds a value to report
  bool inqerr = false;          // the failure was a file query, not an open
};

// The record of the last opsfpn call.
struct krcvnm_record {
  char convch = 'n';                  // 'y' when the file opened is a converted temporary copy
  fixed_text::text<512> convnm;       // the name actually opened
  fixed_text::text<512> convor;       // the name the caller gave
};

struct file_open_state {
  oseq_record oseq;
  krcvnm_record krcvnm;
  // Milliseconds handed to the sleep service between two tries of opseq;
  // 0 means no wait at all (tests set it so that retries cost no time).
  std::int32_t retry_wait_ms = sleepbeforenexttry;
};

file_open_state& vars();

// An error of the operating system's open of a new file that no retry can
// change: a read-only file system (EROFS), no permission to write (EACCES,
// EPERM), a folder that is not there (ENOENT, ENOTDIR). opseq gives up at
// its first such failure.
bool is_permanent_open_error(int ios);

}  // namespace file_open

// Opens the file fname on unit with status and form. dsrecl is the record
// length wanted for a formatted file (0 or less: none); acrecl receives the
// length used (0 when none). A status or form it does not know stops with
// "E-Unexpected STATUS or FORM" (internal error, tag "OPSEQ "); a context that
// takes internal errors gives it back, and opseq returns with openok false and
// nothing opened. An open that failed for want of file handles stops through
// opnofh.
void opseq(std::int32_t unit, std::string_view fname, std::string_view status, std::string_view form,
           std::int32_t dsrecl, std::int32_t& acrecl, bool& openok, termination::status_ref errmes);

// The general opener: status as for opseq, ftype the kind of file. Stops, tag
// "OPSFPN" (internal errors): "E-UNEXPECTED STATUS: " followed by status,
// " OR TYPE: " and ftype; "E-PRINT FILES CANNOT BE OLD FILES";
// "E-CONVNM not long enough" (fname longer than 512 characters);
// "E-Expect UNDESC=y but found UNDESC=" followed by the pool's answer (a
// converted copy not marked temporary); "E-Expect OMESS=0. old/wro cases" and
// "E-Expect OMESS=0. new/nwk cases" (a reason code of opseq that the failure
// report does not know). A context that takes internal errors gives the stop
// back, and opsfpn returns: before any open for the first three, with the file
// open after the UNDESC check, with openok false after the failure report. It
// stops as opseq does too.
void opsfpn(std::int32_t unit, std::string_view fname, std::string_view status, std::string_view ftype,
            std::int32_t dsrecl, std::int32_t& acrecl, bool& openok, termination::status_ref errmes);

// opsfpn without a record length.
void opflpn(std::int32_t unit, std::string_view fname, std::string_view status, std::string_view ftype,
            bool& openok, termination::status_ref errmes);

// Called after an open finally failed, to report exhausted file handles of
// another compiler's run time; reports nothing else on this system, but an open
// that failed because the run holds as many files open as the system lets it
// (EMFILE), or the system's table of open files is full (ENFILE), says so,
// naming the file and the limit, and stops the run with
// "E-Run out of open files" (class user_err_id): every caller's own status for
// a file it could not open would send the modeller looking for a file that is
// there. A context that takes user errors gives the stop back (tag "OPNOFH"),
// and opnofh returns with the text in errmes.
void opnofh(std::string_view fname, std::int32_t flen, std::int32_t iostat, termination::status_ref errmes);

// For error EMFILE or ENFILE: says that the run has run out of open files and
// cannot do what (such as "open \"r.sl4\"", its names made literal for the
// output), with the limit of open files and how to raise it, or that the
// system's table is full, and answers true; for any other error says nothing
// and answers false. The caller stops the run.
bool say_out_of_open_files(std::string_view what, int error);
