// The file layer: stands in for a Fortran run time's unit I/O. Files are known
// by unit number; formatted sequential lines, unformatted sequential records
// (framed by a 4-byte little-endian length before and after the payload),
// direct-access fixed-length records and stream access at 1-based byte
// positions. It never stops the run: every operation returns an I/O status
// (0 ok, iostat_end at end of file, a positive code for an error) and keeps the
// message of the operation that failed.
//
// Status codes: an error reported by the operating system is its errno value
// (2 no such file, 13 permission denied, 17 file exists, 21 is a directory,
// 28 no space left, ...); errors found by this layer use the codes 5001 and up
// below. message_of(code) gives the general text of a code, last_message(unit)
// the full message of the failed operation (with the file name).
//
// Writes are buffered; the buffer goes to the file on flush, close, a read of
// the same unit and whenever it fills. Every unit is flushed and closed by
// close_all, by the run-state reset and at the normal end of the process.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace fio {

inline constexpr int iostat_end = -1;  // end of file
inline constexpr int iostat_eor = -2;  // end of record

// Errors found by the file layer itself (operating-system errors are errno values).
inline constexpr int err_option_conflict = 5001;  // operation does not fit the unit's access or form
inline constexpr int err_bad_option = 5002;       // bad record number or position, no such record, no file name
inline constexpr int err_missing_option = 5003;   // direct access opened without a record length
inline constexpr int err_already_open = 5004;     // file already connected to another unit for writing
inline constexpr int err_bad_unit = 5005;         // unit not connected, or a negative unit number
inline constexpr int err_bad_action = 5007;       // write on a read-only unit or read on a write-only unit
inline constexpr int err_record_length = 5015;    // record longer than the record length / 4-byte framing
inline constexpr int err_corrupt_file = 5017;     // broken record framing or a record cut short
inline constexpr int err_line_too_long = 5018;    // formatted line longer than the reader's bound
inline constexpr int err_not_regular = 5019;      // a device, pipe or socket that cannot serve the open
inline constexpr int err_run_input = 5020;        // a file the run reads: never written over
inline constexpr int err_dangling_link = 5021;    // a new file named by a symbolic link to nothing
inline constexpr int err_changed_under_run = 5022;  // the run's file replaced, moved away or removed under the run

// Longest formatted line a reader takes when it names no bound of its own.
inline constexpr std::size_t default_max_line = std::size_t{1} << 20;

enum class file_status { old, new_file, replace, unknown, scratch };
enum class file_access { sequential, direct, stream };
enum class file_form { formatted, unformatted };
enum class file_action { readwrite, read, write };

struct open_spec {
  std::string name;  // file name (trailing blanks removed by the caller); ignored for scratch
  file_status status = file_status::unknown;
  file_access access = file_access::sequential;
  file_form form = file_form::formatted;
  file_action action = file_action::readwrite;
  // Record length in bytes: required for direct access; for formatted
  // sequential files the longest line that may be written (0: no limit).
  std::int64_t recl = 0;
  bool append = false;  // position at the end on opening
  // A report of the run (its LOG, a report file): what it writes stays
  // after a run that does not complete (see begin_run).
  bool report = false;
  // A trial open (a test record written, then the unit discarded): a
  // temporary it needs for new contents has no name where the file system
  // allows, and so leaves nothing the run's record must name.
  bool trial = false;
};

// Opening and closing. Opening a unit that is already open closes it first.
// A file may be connected to several units only when all of them read it.
// Status old: the file must exist; new: it must not exist; replace: a new
// file takes the place of an existing one; unknown: opened when it exists,
// else made; scratch: an unnamed file, removed when closed.
//
// Opening a pipe or socket with any status but replace is refused with
// err_not_regular before the open (which would wait for a writer): the files
// a run reads are read by position. A pipe that replace writes into must have
// a reader: the open fails with ENXIO when none has it open within a second.
//
// Replace never removes what is not a regular file. An existing character
// device or pipe is opened as it is for sequential writing (a LOG sent to
// /dev/null); for other access, and for a block device or socket, the open
// fails with err_not_regular; a directory gives EISDIR. An existing regular
// file that may not be written is refused (EACCES), never deleted. Its new
// contents go to a temporary file in the same folder, which takes the file's
// name when the unit is closed (or flushed), or, while a run is under way,
// when the run completes (see begin_run): a run that stops half-way leaves
// the old file whole. (Where no temporary file can be made in that folder, the file is
// overwritten in place, as a writable file in a read-only folder must be.)
// The new file takes the old file's owner and group where the system allows
// it, and its permission bits, never wider: group bits go down to the
// others' bits when the group cannot be kept. A name that is a symbolic link
// is replaced through the link: the new file takes the place of the link's
// target, and the link stays. A second hard link of the old file keeps the
// old contents (the new file is a new file).
//
// A unit whose writing failed keeps the error: every later flush and close
// (and write that empties its buffer) returns it; closing never gives the new
// contents the file's name. A file that the open made (status new, or replace
// or unknown of a name that was not there) is removed again when its writing
// failed, so no file cut short stands under the name of a complete one.
int open(int unit, const open_spec& spec);

// A file the run made or wrote that no longer stands under its name: the
// name is now a symbolic link or another file, or (must_exist: an existing
// file is to be opened again) nothing, the file moved away or removed by
// another hand. changed_under_run gives err_changed_under_run then, else 0;
// open refuses such a name with that code (status old: also a name where
// nothing stands), so that the run never writes or reads anything but what
// it made.
int changed_under_run(std::string_view name, bool must_exist);

// Files the run reads: a new or replacing open (status new or replace, or
// unknown for writing) of such a file is refused with err_run_input before
// anything is written (deleting is the caller's affair). note_input records an
// existing file (the same file under any spelling of its path); a file that
// this run made itself (opened new or replaced) is not recorded, so that a
// run may read back its own work files and write them again.
void note_input(std::string_view name);
bool is_input(std::string_view name);
// The unit's writing failed (a write, a flush, or the write of buffered
// bytes before a read); its error stays until the unit is closed.
bool write_failed(int unit);
// Closing a unit that is not open does nothing and returns 0. With
// delete_file the file is removed (only a regular file: a device or pipe is
// left as it is), a file being replaced with its old contents. A close that
// fails (the buffered bytes cannot be written, say) still gives up the unit
// and returns the error once: the unit is then no longer open, and closing it
// again returns 0. A caller that must know whether its lines reached the file
// flushes the unit first.
int close(int unit, bool delete_file = false);
bool is_open(int unit);
// The unit writes to a pipe or character device: nothing written can be taken
// back, and closing it ends the stream for the program reading it.
bool passes_through(int unit);

// Inquire. By name, a file counts as the same file under any spelling of its
// path (the same file on disk, or the same canonical path). A file being
// replaced is known by its own name, not by that of its temporary file.
bool exists(std::string_view name);                  // an existing file that is not a directory
std::optional<int> unit_of(std::string_view name);   // lowest unit the file is open on
std::optional<std::string> name_of(int unit);        // name given when the unit was opened (none for scratch)
// name_of into a text the caller keeps (its storage reused): false, with the
// text emptied, when the unit has no name.
bool name_into(int unit, std::string& name);
std::optional<open_spec> spec_of(int unit);

// Message of the last operation on this unit when it failed, else empty (an
// operation that succeeds clears the message of an earlier failure); and the
// general text of an I/O status code.
std::string last_message(int unit);
std::string message_of(int iostat);

// Formatted sequential: one line per record. Reading accepts a trailing
// carriage return and a last line without a newline. A line of more than
// max_chars characters (carriage return not counted) is not read: the read
// gives err_line_too_long with a message naming the bound, holds no more than
// the bound in memory and leaves the unit where the line starts. Writing on a
// sequential file makes the written record the last one (the rest of the file
// is cut off).
int write_line(int unit, std::string_view line);
int read_line(int unit, std::string& line, std::size_t max_chars = default_max_line);

// Unformatted sequential records. They go on stream units too, which take
// the same framing, so that one file may carry records written one after
// another among bytes written at positions (a file of the older sequential
// layout that holds Header Array headers as well). On a stream unit a record
// is read at the unit's position (skip_record moves over one there) and
// written at the end of the file, after everything written before by either
// kind of write, whatever position a read or the Header Array layer's own
// bookkeeping left the unit at; an end of file met there leaves no condition
// behind. (A stream unit is not backspaced: its reader keeps the positions it
// returns to.)
int write_record(int unit, std::span<const std::byte> payload);
int read_record(int unit, std::vector<std::byte>& payload);
// Moves past one record without transferring data (a line on formatted files,
// at most default_max_line characters long).
int skip_record(int unit);

// Direct access: records numbered from 1, each of recl bytes. A shorter
// payload is padded (blanks on formatted files, zero bytes otherwise); a
// shorter read buffer takes the start of the record. Reading a record beyond
// the end of the file gives err_bad_option; writing there extends the file.
int write_direct(int unit, std::int64_t record, std::span<const std::byte> payload);
int read_direct(int unit, std::int64_t record, std::span<std::byte> payload);

// Stream access at 1-based byte positions (or at the current position).
// Writing beyond the end extends the file; a read that reaches the end gives
// iostat_end with the bytes that were there. Both leave the unit positioned
// after the bytes transferred.
int write_stream(int unit, std::int64_t pos, std::span<const std::byte> bytes);
int read_stream(int unit, std::int64_t pos, std::span<std::byte> bytes);
int write_stream(int unit, std::span<const std::byte> bytes);
int read_stream(int unit, std::span<std::byte> bytes);
// Stream writing without a copy: the caller lays its bytes out in the unit's
// write buffer itself. stream_room gives room for n bytes there (n at most
// 256 KiB), after the bytes already written to the buffer; nullptr when the
// unit is not open or n is larger. Bytes the caller staged in an earlier room
// and has not committed stay as the first bytes of the room (the room may
// move when the unit writes meanwhile: ask for it again, with the staged
// bytes counted in n, before each use, and keep no pointer across other
// operations on the unit). commit_stream(unit, pos, n) then writes the first
// n staged bytes at pos exactly as write_stream(unit, pos, those bytes)
// does: the same checks, status and message, the same writes of the buffer
// to the file, the unit left after them. The room is given up by the commit
// (whatever its status); a commit of 0 bytes only gives it up (no checks,
// status 0, the unit's position left as it is).
std::byte* stream_room(int unit, std::size_t n);
int commit_stream(int unit, std::int64_t pos, std::size_t n);
// A read_stream of a few bytes that leaves the unit's read buffer as it is:
// for walking over the small fields of records far apart in a large file,
// which then reads only those bytes. Two exceptions fill the read buffer:
// bytes inside an announced read (see expect_read) come from the fill it
// announced; and a peek of up to 64 bytes that starts less than 32 KiB past
// the buffered bytes, the next length field of a forward walk over records,
// fills the buffer from its offset on, as the walk's next read would.
int peek_stream(int unit, std::int64_t pos, std::span<std::byte> bytes);
// Announces that the next read from pos on wants n bytes (a record or group
// of records whose extent the caller knows): the fill of the read buffer that
// starts at pos reads those n bytes (at most the buffer's size) in place of
// the usual first window after a jump, and a peek_stream of bytes among them
// fills them in at once, so that the read that follows finds them buffered.
// Reads past them refill as usual. The announcement holds for the next fill
// only, and a pos below 1 or an n below 1 withdraws it. It never changes what
// a read gives, only how many bytes are read at once. Returns 0, or
// err_bad_unit (with no message) when the unit is not open.
int expect_read(int unit, std::int64_t pos, std::int64_t n);
// A hint that the n bytes from pos on are to be read soon: a unit that reads
// through a mapping asks the processor to bring the first of them (at most
// prefetch_bytes) into its cache. Nothing else changes: not the unit, its
// position, status or message (an unknown unit or bytes beyond the mapping
// are passed over).
inline constexpr std::int64_t prefetch_bytes = 8192;
void prefetch_read(int unit, std::int64_t pos, std::int64_t n);
// The n bytes at pos when the unit's read buffer already holds them all:
// after the checks of read_stream, data points at them in that buffer and the
// unit is left after them, as read_stream leaves it. data is nullptr (status
// 0, nothing moved) when the buffer does not hold them all; the caller then
// reads them with read_stream. The bytes stay valid only until the next
// operation on the unit (any read, write, positioning or close may refill or
// free the buffer): use them at once, never keep the pointer.
int view_stream(int unit, std::int64_t pos, std::size_t n, const std::byte*& data);
// A record framed by a 4-byte little-endian length L before and after its L
// bytes, at pos, when the unit's read buffer already holds all of it (L + 8
// bytes) and it lies within the file: after the checks of read_stream,
// length receives L, data points at the L bytes (the trailing length follows
// them) and the unit is left after the record, as reading it whole leaves it.
// data is nullptr (status 0, nothing moved) otherwise: a length not held, a
// negative one, or a record not held whole or reaching past the end of the
// file; the caller then reads it with read_stream. The bytes are valid as
// view_stream's.
int view_framed(int unit, std::int64_t pos, std::int32_t& length, const std::byte*& data);
// A read_stream of consecutive bytes from pos on into several places in
// turn (each span filled before the next), handed to the system in one call
// where it can: for records whose parts go to different places. Bytes the
// read buffer holds are not used; it is left as it is.
int read_stream_scattered(int unit, std::int64_t pos, std::span<const std::span<std::byte>> parts);
std::optional<std::int64_t> file_size(int unit);
std::optional<std::int64_t> position(int unit);  // 1-based position of the next byte

// Positioning. rewind: sequential and stream files; backspace: formatted and
// unformatted sequential files (after an end of file it only steps back over
// the end-of-file condition); end_file: cuts the file at the current position;
// seek_end: positions after the last record.
int rewind(int unit);
int backspace(int unit);
// Flushing a unit that is not open does nothing. Flushing a file being
// replaced also gives it its name at once: the old file goes then (while a
// run is under way: what the unit wrote becomes what the run holds under
// the name, which it takes when the run completes).
int flush(int unit);
// The unit's written data on the disk (its buffered writes, then fdatasync of
// a regular file): 0 or an I/O status with the message of what failed.
int sync(int unit);
int end_file(int unit);
int seek_end(int unit);

// The run's files take their names at its end. After begin_run, a file
// that a unit makes, replaces or changes in place is written beside its
// name, in a temporary (".<name>.trov-new-" and six characters), and a file
// it deletes stays: until the run completes, the name holds what stood
// there before the run (or nothing), whatever ends the run (a kill, a power
// cut), and a file that the run made is either absent or complete. Every
// open, inquiry and deletion by name reaches the run's new contents
// meanwhile (path_now gives them to a caller that reads the file by other
// means); commit_run gives them their names. Not so for reports, for the
// files of a folder whose files other processes of the run read while it
// goes (note_shared_folder), and after write_under_names: those are written
// under their names, journalled as below.
//
// The run's journal. After begin_run, every file that a unit makes,
// replaces (its temporary taking the name), changes in place or deletes is
// journalled under its name, once: the file that stood there before keeps
// its contents on disk under a temporary name beside it (".<name>.trov-old-"
// and six characters), and the file the run put there is known. The end of
// the run then either commits (commit_run: the earlier contents go, the
// run's files stay) or undoes (undo_run: every unit still writing is closed
// without keeping what it wrote, every earlier file takes its name back and
// every file the run made goes, as do the folders it made that are empty
// then; an earlier file that cannot take its name back, or would be put
// over a file another hand put there, stays under its temporary name and
// is listed with it). Reports of the run (open_spec::report, keep_after_failure) are not
// journalled: they stay. Without begin_run (a test of the layer) nothing is
// journalled; reset commits. Not journalled either: a file overwritten in
// place because no temporary can be made in its folder.
void begin_run();
// begin_run has been called: a run of the program is under way.
bool run_begun();
// A folder the run made (removed by undo_run when it is empty by then).
void note_made_directory(std::string_view path);
// A file that the run writes other than through a unit (a copy made by the
// system, say), given before it is written and again after: it is
// journalled as a unit's file is (what stood there is moved aside first).
// Gives err_changed_under_run (and notes nothing) when the run's file of
// that name was replaced by another hand (see changed_under_run), the errno
// of a file standing there that cannot be moved aside (or of the record's
// entry that says so first: the file is then not to be written), else 0.
int note_external(std::string_view name);
// The same for a file whose new contents are to wait beside its name until
// the run completes: write_to receives where to write them (a temporary, or
// the name itself where the file is written under its name, note_external
// then called); external_written tells that they are written (complete) or
// not (they go). stage_external returns 0, err_changed_under_run or the
// errno of a temporary that cannot be made.
int stage_external(std::string_view name, std::string& write_to);
void external_written(std::string_view name, const std::string& written, bool complete);
// Deletes the file name as closing a unit on it with delete_file would
// (while a run is under way, through the journal). Returns 0 or errno.
int remove(std::string_view name);
// The unit's file is a report of the run from now on (what the journal
// holds of it is dropped: the file stays as the run leaves it).
void keep_after_failure(int unit);
// The LOG of the results that stand is not lost by a run that stops: a
// report opened over an earlier regular file of its name (its new contents
// not yet under the name) keeps that earlier file beside it as
// "<name>.earlier" (a second name of the file, or a copy where the file
// system gives none), unless a regular file stands under that name
// already, the earlier report a run that did not complete left, which then
// stays as it is. The earlier report goes when the run's files take their
// names (commit_run: among the earlier contents its commit drops); a run
// that does not complete, or writes nothing, leaves it, and earlier_report
// gives its name (empty: none). Nothing happens while no run is under way,
// nor in a process that writes under its names (a servant). A LOG that never
// took the earlier one's place (its first write failed) leaves it under its
// name: earlier_report is then empty, and the second name this run gave the
// earlier LOG goes.
void keep_earlier_report(int unit);
std::string earlier_report();
// A regular file found under "<name>.earlier" is taken for the earlier
// report a run left only where the program recognises it from its first
// bytes (the recogniser is the program's, set for the run; none set: every
// regular file).
// Whatever else stands there (a file of the user's, a symbolic link, a
// folder, a pipe) is not the program's: it stays as it is, no commit removes
// it, the report's earlier file is not kept, and earlier_report_left gives
// its name (empty: none).
using report_recogniser = bool (*)(std::string_view head);
void set_report_recogniser(report_recogniser recognise);
std::string earlier_report_left();
struct undone_file {
  std::string name;  // as the run named it first
  bool kept_earlier = false;  // an earlier file stands under the name again
  // Not undone in full (error, the errno of what failed): earlier, when not
  // empty, is the temporary name under which the earlier file stays, since
  // it could not take its name back (the only copy of what stood there:
  // never removed); left, when not empty, is the temporary holding what the
  // run wrote of the file, which could not be removed. Both empty: the
  // file the run made could not be removed.
  int error = 0;
  std::string earlier;
  std::string left;
};
// The files whose writing undo_run undid, in the order the run first wrote
// them, then those it could not undo in full.
[[nodiscard]] std::vector<undone_file> undo_run();
// What a commit did. not_named: the files whose new contents could not
// take their names (error; left: where they are) because another hand put
// something under the name; the others took theirs. error, when not 0: the
// commit could not finish (the errno of what failed, what the step that
// failed: "open", "data", "record", "rename", "delete" or "sync", file the
// name it failed on, if any), and then either
// - no name changed (undone true): a new file could not be reached or its
//   data not made sure on the disk, the commit's record could not be made
//   durable, or its first rename failed; the run's files were undone as
//   undo_run undoes them (undone lists them, as undo_run does), so the
//   names hold the earlier set and the run's record is gone (or listed);
// - or some names hold the new contents already (undone false): the run's
//   record stays as it is, with the new contents it names, and the next run
//   in its folder finishes the commit; pending lists the files that still
//   hold their earlier contents, each with where its new contents are.
// record_error: the commit finished, but its record could not be removed
// (errno): the next run in its folder finds every name it gives done.
struct commit_outcome {
  std::vector<undone_file> not_named;
  int error = 0;
  std::string what;
  std::string file;
  bool undone = false;
  std::vector<undone_file> undone_files;
  std::vector<undone_file> pending;
  int record_error = 0;
};
// Gives the run's new contents their names, all as one; what it deleted
// goes. Each new file's data are synced to the disk, then the commit (every
// rename, deletion and earlier copy to drop) is written to the run's record
// and synced, the new files with no name yet take their temporaries' names,
// then the renames, each over the earlier file, then the folders are
// synced, and only then do the earlier contents and the record go (a
// record that a power cut brings back names a commit that stands whole,
// which the next run removes without a word; fio_record.cpp).
[[nodiscard]] commit_outcome commit_run();
// The files of this process are written under their names (a servant: its
// master reads them while it goes).
void write_under_names();
// The files of the folder path are written under their names (a servant's
// work folder).
void note_shared_folder(std::string_view path);
// The journal holds the file name as one of the run's (made, replaced,
// changed in place or deleted by it): undo_run takes it back and lists it.
bool journalled(std::string_view name);
// A file the run made under its name and has put out of its hands since
// (renamed into the place of a signal file, which another process of the
// run reads and removes): the journal forgets it, so that undo_run neither
// removes it nor misses it.
void forget_made(std::string_view name);
// Where the run's present contents of the file name stand: its new
// contents beside the name while the run writes it, else name itself.
std::string path_now(std::string_view name);
// The file on disk that the unit reads and writes (a temporary while its
// name waits for the end of the run; one with no name yet is reached, in
// this process, through the unit's descriptor); none for scratch files.
std::optional<std::string> path_of(int unit);

// The run's record (fio_record.cpp): from its first file on, a run keeps on
// disk, in a hidden file ".trov-run-XXXXXX" that it holds locked while it
// lives, a record of every temporary it makes beside a name, every earlier
// file it sets aside and every file it makes under a name, each written
// before the act; its commit is written there, and made durable, before
// the first name changes. The record is made in the folder the run works in.
// The names this program gives what it leaves beside a user's files, made
// and told by this one pair (owner: the name of the file it stands for, as
// temporary_owner shortens it where needed; unique: the characters that
// make it unique):
//   new_contents  ".<owner>.trov-new-<unique>"  a file's new contents
//   old_contents  ".<owner>.trov-old-<unique>"  a file's earlier contents set aside
//   old_release   ".<owner>.trov-<unique>"      an earlier release's temporary (told only)
//   earlier_log   "<owner>.earlier"             the LOG's earlier file beside the LOG
//   record        ".trov-run-<unique>"          a run's record
//   lock_file     "<owner>.lock"                the lock file of the file owner
//   lock_first    ".trovlock.<unique>"          a lock file before it takes its name
//   work_marker   ".trov-servant-work"          the marker of a servants' work folder
//   work_folder   "<owner>-ms<unique>"          servant <unique>'s (1 to 3) work folder
// kind_of_own_name tells a name's last part: what it is (none: not one of
// these; a temporary or a record only with six unique characters), and its
// owner.
enum class own_name_kind { none, new_contents, old_contents, old_release, earlier_log, record, lock_file, lock_first,
                           work_marker, work_folder };
std::string own_name(own_name_kind kind, std::string_view owner = {}, std::string_view unique = {});
own_name_kind kind_of_own_name(std::string_view leaf, std::string* owner = nullptr);

// The identity of this process as the record and the lock files hold it
// ("trov lock: pid ... host ... boot ... start ..."), and whether the run
// such a line names is gone (on this machine, no such process since its
// boot; a run of another machine is taken to be alive).
std::string run_identity();
bool run_gone(std::string_view identity);

// A run that ends with an error keeps the files of it that are complete:
// the unit's file (keep_at_error_end; note, when not empty, says what the
// file lacks of what a completed run gives it, and a later call replaces
// it), the file of that name (keep_file_at_error_end: an updated data file,
// closed), or every file of the run that its closing has closed and kept,
// and every earlier file that closing deleted (keep_closed_at_error_end:
// the run's files closed as at a normal end; the files still open, not
// complete, are not kept, and those the closing deleted, or removed by
// other means, go unsaid). commit_kept gives
// those files their names as commit_run does and makes the deletions (kept
// receives the files by the names the run gave them, each with its note),
// the rest staying for undo_run. Where only some files are kept, a kept file
// that could not take its name keeps its earlier contents (not_named; the
// undo that follows removes its new ones); where the commit could not
// begin (undone), none is kept and the journal stays whole for that undo.
struct kept_file {
  std::string name;
  std::string note;
};
void keep_at_error_end(int unit, std::string_view note = "");
void keep_file_at_error_end(std::string_view name);
void keep_closed_at_error_end();
bool keeps_at_error_end();
[[nodiscard]] commit_outcome commit_kept(std::vector<kept_file>& kept);

// What runs that died left (for a run that holds the locks of the files it
// names, before it writes anything): every record of a run that is gone,
// in the folders of names and the folder the run works in, is finished (a commit that stands whole on it: the renames it
// names are made, so that the names hold the complete new set) or undone
// (its temporaries go; earlier contents it set aside take their names back
// where the name holds nothing or the dead run's own file; the folders it
// made go, a servant's work folder with its files), and goes, its removal
// synced (a record of a run that ended before its commit and left nothing
// else is listed as removed). Only a record that stands where it was made
// is acted on (its header's folder and record inodes are those of the
// folder it stands in and its own, wherever that folder is now reached): a
// copy, a record that cannot be read (cut in its header, another release's,
// its bytes failing their check) is listed and left; one whose folder was
// moved to another file system after its run died is listed with the
// names its commit would have changed, and goes with the new contents
// beside them. Of what a record names, only the run's own is acted on:
// files in the folders the run's files stood in (no ".." and no linked
// folder on the way), known by their inode on the record's file system as
// it is now, temporaries by their own pattern beside the file named, a
// file under a name only where this run writes it or a lock file of the
// dead run stands in its folder, and nothing this run reads; what fails
// that is listed as left. Nothing a record does not name is touched: a
// temporary beside one of names that no record names (an earlier
// release's, planted, another user's) is listed as left. Nothing of a live
// run is touched.
struct tidied_file {
  enum class act {
    finished,            // a commit's rename made (or found made): file holds the new contents
    not_finished,        // ... not made (error; ENOENT: the new contents are gone): they stay in temporary
    removed,             // new contents that never took the name, removed
    not_removed,
    put_back,            // earlier contents back under the name
    not_put_back,        // ... not (error; EEXIST: another file stands there): they stay in temporary
    folder_removed,      // a servant's work folder (temporary)
    folder_not_removed,
    left_unnamed,        // a temporary no record names, left as it is
    left_named,          // a file a record names that is not the record's to act on (why), left
    record_unread,       // a record (temporary) that cannot be read (why), left
    record_elsewhere,    // a record (temporary) made in another folder (file): a copy, left
    record_removed,      // the record (temporary) of a run that ended before its commit, removed:
                         // count files of that run removed with it, no name changed
    record_moved,        // the record (temporary) of a dead run whose folder (file, as named then)
                         // was moved to another file system: names its commit would have
                         // changed, count of its new contents removed; the record removed
  };
  enum class cause {
    none,
    outside,        // not in the folders the run's files stood in, or through a linked folder
    not_temporary,  // not a temporary of the program beside the file the entry names
    read_by_run,    // a file this run reads
    cut,            // cut short in its header
    other_version,  // another release's record (file: its first line)
    not_record,     // not a run record (file: its first line)
    damaged,        // its bytes fail their check before its end
    not_run_file,   // a file that neither this run writes nor a lock file of that run stands beside
    not_own_folder, // a folder that is not a servant's work folder holding only its files
  };
  act what = act::removed;
  std::string temporary;
  std::string file;
  int error = 0;
  cause why = cause::none;
  int count = 0;                    // record_removed, record_moved
  std::vector<std::string> names;   // record_moved
};
// reads: the files this run reads, never acted on; solution_file: the
// Solution file this run writes, whose lock covers the files named after it
// ("<its name without suffix>.<suffix>"), which are this run's to write too.
// A servant's work folder
// is one whose name ends "-ms" and its number (1 to 3), that holds
// work_marker and otherwise only files whose names begin with work_prefix
// (or temporaries of this program beside them).
std::vector<tidied_file> tidy_killed_runs(const std::vector<std::string>& names, const std::vector<std::string>& reads,
                                          std::string_view work_marker, std::string_view work_prefix = {},
                                          std::string_view solution_file = {});
// How many files the last tidy_killed_runs finished, removed or put back.
int tidied_at_start();

// Closes every open unit (end of a test or run).
void close_all();

// Closes every unit and forgets every message: the file layer as at a fresh
// start (called by the run-wide reset of the base library).
void reset();

}  // namespace fio
