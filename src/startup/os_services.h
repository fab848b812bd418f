// Operating-system services: environment variables and the installation
// directory, whether a file exists, copying and deleting files, making and
// removing directories, and small terminal and thread helpers. Files and
// directories are handled through the C++ and POSIX libraries; no name ever
// passes through a command shell. The jobs and system facts are in module krjobs (startup/krjobs.h).
#pragma once

#include <cstdint>
#include <string_view>
#include <system_error>

#include "base/krrun.h"
#include "base/termination.h"

namespace os_services {

// Longest environment value read (a longer value is cut).
inline constexpr std::size_t env_value_width = 5120;
// Shortest text getkrdir accepts for the directory.
inline constexpr std::size_t krdir_width = 512;
// The built-in installation directory of a Windows build.
inline constexpr std::string_view windows_default_krdir = "C:\\KR";

// Tries and pauses (milliseconds, slept as whole seconds) of krd1fl.
inline constexpr int maxtries = 6;
inline constexpr std::int32_t sleepbeforecheck = 12;
inline constexpr std::int32_t sleepbeforenexttry = 28;

}  // namespace os_services

// The value of the environment variable named by the trimmed envtoget: leading
// blanks kept, trailing blanks dropped, blank-padded into env; lenv its length,
// or -1 when the variable is unset or blank. A value that does not fit env
// (with two characters to spare) is cut. A value of the full 5120 characters
// read into a longer env stops with "E-ENV2 too short" (internal error, tag
// "KRGETENV"), which a context that takes internal errors gives back, krgetenv
// then returning with env and lenv unchanged. Pushes no tag.
void krgetenv(std::string_view envtoget, krrun::field_ref env, std::int32_t& lenv,
              termination::status_ref errmes);

// The installation directory: KRDIR, read once per run. When KRDIR is unset or
// blank a Windows build answers "C:\KR" (lenv 5); this build answers a blank
// directory and lenv -1. env must hold at least 512 characters, else the run
// stops with "E-ENV too short" (internal error, tag "GETKRDIR"), which a
// context that takes internal errors gives back, getkrdir then returning with
// env and lenv unchanged.
void getkrdir(krrun::field_ref env, std::int32_t& lenv, termination::status_ref errmes);

// Copies infile to outfile (replacing it). Either name may stand between double
// quotes. A failed copy is not reported: callers test for the file, and why
// (when given) receives the system's reason (clear after a copy made). An outfile
// that the run wrote and another hand has replaced since stops with
// "E-A file of the run was replaced during the run" (user error, tag "KRCPFL");
// it ends the run.
void krcpfl(std::string_view infile, std::string_view outfile, termination::status_ref errmes,
            std::error_code* why = nullptr);

// Makes a directory (and any missing parents). Not reported when it fails.
void krmkdir(std::string_view directoryname, termination::status_ref errmes);

// Removes an empty directory. Not reported when it fails.
void krrmdir(std::string_view directoryname, termination::status_ref errmes);

// Deletes every file of a directory (its subdirectories stay); a symbolic
// link in the directory's place is not followed. Not reported when it fails.
void krdfld(std::string_view thisdirectory, termination::status_ref errmes);

// fileexists 1 when filename names an existing file that is not a directory.
// Pushes no tag.
void krflexst(std::string_view filename, std::int32_t& fileexists, termination::status_ref errmes);

// Deletes one file: up to six attempts, one second apart, alternating the two
// methods of krtd1fl. When the file is still there and fataliffail is true
// the run stops with "E-Unable to delete file" (user error, tag "KRD1FL");
// otherwise it returns silently. The stop ends the run.
void krd1fl(std::string_view thisfilename, bool fataliffail, termination::status_ref errmes);

// One attempt to delete a file: methodtouse "opsys" asks the system to
// remove it; "ownopen" opens it as an existing file and closes it with
// deletion. Any other method stops the run with "E-Unexpected MethodToUse
// <method>" (internal error, tag "KRTD1FL"), which ends the run.
void krtd1fl(std::string_view thisfilename, std::string_view methodtouse, termination::status_ref errmes);

// A line break before a terminal answer is read, on Windows only.
void krcpmt(termination::status_ref errmes);

// Number of the calling thread for per-thread buffers: always 0.
std::int32_t krthreadnum();
