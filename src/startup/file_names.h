// File names: the suffix of each kind of file by codeword, changing and
// stripping suffixes, full path names from a directory and a relative name,
// short names for messages, double quotes around names, free names for
// temporary files, and what file a unit has (for the terminal, the LOG file
// and the report file).
//
// Names are blank-padded texts (512 characters as a rule): inputs are read in
// their full length, outputs are written blank-padded or cut to the length of
// the caller's text. A misuse stops the run through the fatal stop with the
// routine's tag; under an error-handling context that lets the run go on the
// routine returns with the status text set.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/krrun.h"
#include "base/termination.h"

namespace file_names {

// Number of rows of the codeword table and the width of every suffix.
inline constexpr int codeword_rows = 46;
inline constexpr std::int32_t suffix_width = 4;
// The width of a file name (with its folders): the longest name a run takes.
inline constexpr std::size_t name_width = 512;

// Row `row` (1 to 46) of the codeword table: the codeword and its suffix.
struct codeword_row {
  std::string_view codeword;
  std::string_view suffix;
};
codeword_row codeword_table_row(int row);

// The full path name that krflpn builds, for a given operating-system name
// ("windows" or "unix", as krwopsys gives it) and directory separator. krflpn
// uses this system's own name and separator; the other combination is here so
// that the Windows rules can be checked on any build. Stops, tag "KRFLPN":
// "E-Unexpected operating system: " followed by opsys (padded to 7);
// "E-Expect " followed by the separator and " in DirectoryName here" ("../"
// with no directory left to go up from);
// "E-Unexpected RelativeName starting with ." (internal errors);
// "E-Output name too long" (user error; fullname blank). A context that takes
// the class gives the stop back, and krflpn_for returns with fullname not set
// to a result.
void krflpn_for(std::string_view opsys, char separator, std::string_view directoryname,
                std::string_view relativename, krrun::field_ref fullname,
                termination::status_ref errmes);

// A file name longer than name_width, which no field of the run can hold: says
// so (what the name is, its length, its start and end, and the limit) and stops
// the run with "E-File name too long" (user error, tag), so that no name is
// ever cut to the name of another file. The stop ends the run.
void refuse_long_name(std::string_view tag, std::string_view what, std::string_view name, std::size_t length,
                      termination::status_ref errmes);
// A long text as a message shows it: its first 40 characters, "..." and its
// last 30 (a text of at most 73 characters as it is).
std::string shortened(std::string_view text);

}  // namespace file_names

// ---- Suffixes -----------------------------------------------------------------

// The 4-character suffix of the kind of file named by `code` (compared after
// its trailing blanks, letter case included). lsuf is always 4. An unknown
// codeword stops the run with "E-Unknown codeword: " followed by code (user
// error, tag "KRSUF"); a context that takes user errors gives it back, and
// krsuf returns with suffix unchanged. Pushes no tag.
void krsuf(std::string_view code, krrun::field_ref suffix, std::int32_t& lsuf,
           termination::status_ref errmes);

// newfilename = origfilename with the suffix origfilesuffix at its end replaced
// by newfilesuffix (in its full length). A name that does not end with the old
// suffix stops the run with "E-OrigFileName does not end with OrigFileSuffix"
// (user error, tag "KRCHSF"); it ends the run.
void krchsf(std::string_view origfilename, std::string_view origfilesuffix,
            std::string_view newfilesuffix, krrun::field_ref newfilename);

// newfn = origfn with everything from its last "." replaced by newsuf (or
// newsuf appended when there is no "."). A newfn too short stops the run with
// "E-NEWFN not long enough" (internal error, tag "KRCFE"), after newfn got the
// name cut to its length; it ends the run.
void krcfe(std::string_view origfn, std::string_view newsuf, krrun::field_ref newfn,
           termination::status_ref errmes);

// Position of the last occurrence of desch (full length) in chstr, counting
// overlapping occurrences; found 1 and pos 1-based, or 0 and 0.
void krfplc(std::string_view chstr, std::string_view desch, std::int32_t& found, std::int32_t& pos,
            termination::status_ref errmes);

// ---- Path names ---------------------------------------------------------------

// The full path name of relativename taken relative to directoryname (an
// absolute relativename is the result as it stands). "./" and "../" at the
// start of the relative name are resolved against the directory. Stops as
// krflpn_for does.
void krflpn(std::string_view directoryname, std::string_view relativename, krrun::field_ref fullname,
            termination::status_ref errmes);
// The same service under another name.
void krflfn(std::string_view directoryname, std::string_view shortfilename,
            krrun::field_ref fullfilename, termination::status_ref errmes);

// The part of a name after its last directory separator (the whole name
// when it has none).
void krshfn(std::string_view thisfilename, krrun::field_ref shortfilename,
            termination::status_ref errmes);

// ---- Double quotes ------------------------------------------------------------

// Removes, in place, the double quotes around a name (only when nothing but
// blanks follows the closing quote). A name longer than 1024 characters stops
// with "E-NEWSTR not long enough" (internal error, tag "KROMQ"); a context that
// takes internal errors gives it back, and kromq returns with string unchanged.
void kromq(krrun::field_ref string, termination::status_ref errmes);
// Puts double quotes around a name unless it already has them. An output text
// too short for the quoted name stops with "E-OutputString too short" (internal
// error, tag "KRADQN"), after it got the quoted name cut to its length; it ends
// the run.
void kradqn(std::string_view inputstring, krrun::field_ref outputstring, termination::status_ref errmes);
// kromq, then removes the suffix from the end of the name, ignoring letter
// case (a suffix as long as the whole name stays). Stops as kromq does, and
// with "E-STR2 too short" (internal error, tag "KROMSF") for a name longer
// than 1024 characters; a context that takes internal errors gives it back,
// and kromsf returns with the suffix not removed.
void kromsf(krrun::field_ref str1, std::string_view suffix, termination::status_ref errmes);

// ---- Temporary names ----------------------------------------------------------

// A name "krxx1" .. "krx99" followed by suffix that names no existing file and
// differs (ignoring case, full length) from nothis; "krxxx" + suffix when
// every one is taken. Leaves no file behind.
void krtmn2(std::string_view suffix, std::string_view nothis, krrun::field_ref fname,
            termination::status_ref errmes);
// krtmn2 with nothis a single blank.
void krtmpn(std::string_view suffix, krrun::field_ref fname, termination::status_ref errmes);

// A free name in the directory of the environment variable TEMP (read once
// per run; "." when unset): directory + "/" + "kr" + 19 random digits +
// suffix. The name is proved free by creating the file exclusively; that
// test file is removed again, so the caller creates the file itself. When no
// name can be had (TEMP names no folder, or every try fails) the run stops
// with "E-Cannot find new temporary file name" (user error, tag "KRLAHTMN"); a
// context that takes user errors gives it back, and krlahtmn returns with
// tmpnam unchanged.
void krlahtmn(std::string_view suffix, krrun::field_ref tmpnam, termination::status_ref errmes);

// ---- Files on units -----------------------------------------------------------

// isfileattached 1 when a file is connected to thisunit, else 0. With
// erroriffail non-zero a unit without a file is reported and stops the run
// with "E-No file connected to unit" (tag "KRFLATUN"; user error for
// typeerroriffail "fatal", internal error otherwise); a context that takes the
// class gives it back, and krflatun returns with isfileattached 0. With an
// error already in errmes, or while the program is stopping, the unit is only
// reported.
void krflatun(std::int32_t thisunit, std::int32_t erroriffail, std::string_view typeerroriffail,
              std::int32_t& isfileattached, termination::status_ref errmes);

// Writes mes with the name of the file on unit filun, to the terminal (outun
// 0) or as a comment line to the file on unit outun. A unit without a named
// file is reported and gives "E-INQUIRE ERROR"; the run goes on.
void kriefn(std::int32_t outun, std::int32_t filun, std::string_view mes, termination::status_ref errmes);

// Writes "fldesc = <name of the file on flunit>" into the report file when
// one is in use.
void krfnrp(std::string_view fldesc, std::int32_t flunit, termination::status_ref errmes);

// ---- Small helpers ------------------------------------------------------------

// Trimmed length of name, at least 1. Pushes no tag.
std::int32_t nlfnam(std::string_view name, std::int32_t maxlen, termination::status_ref errmes);

// Replaces, in place, every inchar of chstring (up to its last non-blank) by
// outchar; both must be exactly one character, else the run stops with
// "E-Expect InChar and OutChar to be single characters" (user error, tag
// "KRRCST"), which ends the run.
void krrcst(krrun::field_ref chstring, std::string_view inchar, std::string_view outchar,
            termination::status_ref errmes);
