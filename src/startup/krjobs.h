// Module krjobs: jobs and facts about the system the program runs on -
// starting another program without waiting, sleeping, the running program's
// own path, the current directory, whether a name is an existing file or
// directory, and the operating system's name. Nothing here passes through a
// command shell. None of these routines pushes a tag on the call stack.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/krrun.h"
#include "base/termination.h"

namespace krjobs {

// Width of the operating-system caption.
inline constexpr std::size_t caption_width = 128;

// Module state.
struct krjobs_state {
  // Processes started by krlaunchjob: each is collected (no zombie left) by
  // the first krlaunchjob or krisjobdone call after it ends, which keeps its
  // wait status for the job-done query.
  struct job {
    pid_t pid = 0;
    bool ended = false;
    int wait_status = 0;
  };
  std::vector<job> launched;
  // When set, krsleep hands the whole seconds to this function instead of
  // sleeping (tests observe the pauses without waiting).
  void (*sleeper)(std::int32_t seconds) = nullptr;
};
krjobs_state& vars();

// The operating system's caption: "<system> <release> <machine>" from uname,
// blank-padded to 128 characters; "Unknwon/ Error retrieving info" when the
// query fails.
std::string krosversionwmic();

// Starts a program without waiting for it. args[0] is the program (a path, or
// a name looked up in PATH) and the rest its arguments, passed as they are:
// no shell sees them. Standard input of the job is the null device, as for a
// background job. Returns 0 when the program was started, otherwise the
// system's error number (so a job that cannot start is reported). workdir and
// visibility are not used; threadhandle is set to 0 and processhandle to the
// job's process number (0 when it did not start). With output_file the job's
// standard output and standard error go to that file (made anew), so that
// what a job writes to the terminal is kept apart from the caller's.
int krlaunchjob(const std::vector<std::string>& args, std::string_view workdir, std::int32_t visibility,
                std::int32_t& threadhandle, std::int32_t& processhandle, std::string_view output_file = {});

// The job-done query: true when the job krlaunchjob started under
// processhandle has ended, with exitcode its exit status (128 plus the signal
// number when a signal ended it). waitms > 0 waits up to that many
// milliseconds for the end. A handle this run did not launch answers false
// with exitcode 0.
bool krisjobdone(std::int32_t threadhandle, std::int32_t processhandle, std::int32_t waitms,
                 std::int32_t& exitcode, termination::status_ref errmes);

// How an ended job ended, for messages: "exit status 3" or "signal 9
// (Killed)"; "still running" or "not a job of this run" otherwise.
std::string how_job_ended(std::int32_t processhandle);

// Whether a job of this run that has not ended is stopped (by SIGSTOP or a
// terminal's stop, say), from its process state as the system shows it;
// false for a job that runs, has ended or is not known.
bool job_is_stopped(std::int32_t processhandle);

// Ends every job of this run that has not ended: SIGTERM to each (and
// SIGCONT, so that a stopped job takes it), up to grace_ms for them to end,
// then SIGKILL to any still there; each is collected before this returns.
// Gives the number of jobs that had to be killed.
int stop_jobs(std::int32_t grace_ms);

// The environment variable through which a started job learns its starter's
// process number: the job's start-up (watch_starter) asks to be sent SIGTERM
// when that process ends, so that no job outlives the run that started it.
inline constexpr const char* starter_variable = "TROV_STARTED_BY";

// In a job started by krlaunchjob: asks the system for SIGTERM when the
// starting process ends, and raises it at once when that process has ended
// already. Does nothing in a program that was not started so.
void watch_starter();

// Whole seconds that krsleep sleeps for waitmilliseconds: the milliseconds
// over 1000 in single precision, rounded half away from zero, at least 1.
std::int32_t krsleep_seconds(std::int32_t waitmilliseconds);
// Sleeps krsleep_seconds(waitmilliseconds) seconds.
void krsleep(std::int32_t waitmilliseconds);

// The running program's file, an absolute name with its links resolved:
// from /proc/self/exe, or where /proc is not mounted from the path the
// system executed (the process's auxiliary vector), else from argv[0]
// (looked up through PATH where it names no folder). Empty when none of
// them gives a file.
std::string program_file();

// Full path of the running program (program_file). fullnamefoundok is 1
// when found and it fits the caller's text, else 0 with a blank name;
// relativenamefoundok is always 0.
void krgetprogrampathname(krrun::field_ref thisprogrampathname, std::int32_t& fullnamefoundok,
                          std::int32_t& relativenamefoundok);

// The current working directory; foundok 1, or 0 with a blank name when it
// cannot be found or does not fit the caller's text.
void krgetcurrentdirectory(krrun::field_ref currentdirectoryname, std::int32_t& foundok);

// fileexists 1 when the trimmed name is an existing entry that is not a
// directory; 0 for a directory, a missing name or an all-blank name.
// knowresult is always 1.
void krfileexists(std::string_view thisfile, std::int32_t& knowresult, std::int32_t& fileexists,
                  termination::status_ref errmes);

// direxists 1 when the trimmed name is an existing directory; knowresult is
// always 1.
void krdirexists(std::string_view thisdir, std::int32_t& knowresult, std::int32_t& direxists,
                 termination::status_ref errmes);

// Called with a file name before the name is used; nothing to do on this system.
void ic_filename(std::string_view fname);

}  // namespace krjobs
