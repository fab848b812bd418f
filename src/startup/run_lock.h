// The locks of a run's files: one run at a time writes a file. The run holds
// an operating-system lock (flock) on a lock file beside each file it writes
// from before it opens its first file to the end of the run, when the lock
// files go. A lock belongs to the file itself, not to one spelling of its
// name: its lock file is "<file>.lock" beside the file the name comes to when
// every symbolic link in it is resolved, the last one included ("./r.sl4",
// "../run/r.sl4" and a link to r.sl4 all lock "/abs/run/r.sl4.lock"), which is
// where the file layer writes a replaced file's new contents. The lock file
// holds the name as the run holding it wrote it, so that another run can say
// which spelling it met. Where "<file>.lock" would pass the longest name
// its folder takes (NAME_MAX), the lock file is the file's name cut to fit,
// "~", 16 hexadecimal digits of the SHA-256 digest of the whole name and
// ".lock".
//
// The first lock is the Solution file's, which covers the set of files named
// after it (its companions, work files and servants' work directories); the
// others cover the files named apart from it (an updated data file, a LOG
// file, a table of an extra FILE statement, the work files named after the
// Command file). The locks die with the process, so a lock file left by a
// run that was killed blocks no later run.
//
// A lock file holds the name as the run holding it wrote it and, on a second
// line, that run's identity (process, machine, the machine's boot, the
// process's start). It is made whole under a name of the run's own beside
// it (".trovlock.<process>.<number>", locked there where flock works) and
// then given the lock file's name by link(2), which fails where a file
// stands: no lock file stands empty, whenever the run is killed. What a run
// killed before the link left under its own name is removed by the next
// run that locks a file in that folder, once the run named is gone. A file
// that stands under a lock file's name already is taken only when it is
// such a lock file (a regular file of one name holding those two lines) or
// an unfinished one (empty, or cut short in its second line: a power cut,
// an earlier release); it is removed and made again. A symbolic link, a
// second name of another file, or a file holding anything else is left as
// it is, and the outcome says so (in_the_way). At the end a lock file goes from its folder, even
// one renamed meanwhile, and only while it is still the run's own.
//
// Where the folder's file system refuses flock (a network folder without a
// lock service), the lock file itself is the lock: made only where none
// stands (the link), and one that names a run gone from this machine (no
// such process since its boot), or an unfinished one that has not changed
// for 5 seconds (said on the terminal), is removed and made again; the run
// says once that it locks its files so. Where no lock can be had at all (the folder
// may not be written) the outcome says so (not_possible) and problem() why;
// the callers stop the run then, before it writes anything.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace run_lock {

enum class outcome { taken, held_by_another, not_possible, in_the_way };

// Takes the lock of the files named after solution_file (the Solution
// file's name with its suffix). A run holds one such lock: once taken, a
// later call does nothing and gives taken. When the Solution file's name is
// a symbolic link, the files named after it stand beside the link while the
// Solution file is its target: both are locked.
outcome take(std::string_view solution_file);

// Takes the lock of one more file the run writes, as take does; taken at
// once for a file whose lock the run holds already (under any spelling),
// and for a name that stands for something other than a regular file (a
// device such as /dev/null), which no lock file is made beside.
outcome take_file(std::string_view file);

// Takes the lock of the work files named after stem (the Command file's
// name without its suffix): "<stem>.work.lock", beside the name with its
// folder's links resolved (the work files are made beside the name as
// written, not beside a link's target).
outcome take_stem(std::string_view stem);

// Why the last take, take_file or take_stem did not give taken: the lock
// file, the folder it is in, the name under which the run holding it writes
// the file (held_by_another; empty when the lock file does not say), the
// system's reason (not_possible) and what stands under the lock file's name
// (in_the_way).
struct problem_report {
  std::string lock_file;
  std::string folder;
  std::string other_name;
  int error = 0;
  std::string in_the_way;  // what stands under the lock file's name (in_the_way)
};
const problem_report& problem();

// Says on the terminal and in the LOG why the lock of file (what: "the file",
// "the LOG file", ...) was not taken (o as the last take gave it) and returns
// the status text of the stop that follows:
// "E-Another run is writing these files", "E-Unable to lock a file of the run",
// "E-Run out of open files" (the lock file could not be made because the run
// holds as many files open as it may) or
// "E-Something else stands under the name of a lock file". It does not stop the
// run itself: the caller stops with that text.
std::string explain(std::string_view what, std::string_view file, outcome o);

// The file's name with every symbolic link resolved (the last one too) and
// made absolute: the identity of the file its lock belongs to.
std::string resolved(std::string_view file);

// The Solution file's lock file held (empty when none).
std::string held();

// Gives every lock up and removes the lock files (the end of the run).
void release();
// How many lock files left by runs that are gone this run has made again
// as its own.
int taken_over();

// The lock files that the last release could not remove (a folder made
// read-only meanwhile): they block no later run, which takes them over.
std::vector<std::string> left_behind();

}  // namespace run_lock
