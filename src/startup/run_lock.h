// The locks of a run's files: one run at a time writes a file. The run holds
// an operating-system lock (flock) on a lock file beside each file it writes,
// "<file>.lock", from before it opens its first file to the end of the run,
// when the lock files go. The first is the Solution file's, which covers
// the set of files named after it (its companions, work files and servants'
// work directories); the others cover the files named apart from it (an
// updated data file, a LOG file). The locks die with the process, so a lock
// file left by a run that was killed blocks no later run.
#pragma once

#include <string>
#include <string_view>

namespace run_lock {

enum class outcome { taken, held_by_another, not_possible };

// Takes the lock of the files named after solution_file (the Solution
// file's name with its suffix). A run holds one such lock: once taken, a
// later call does nothing and gives taken. not_possible: no lock file can be
// made there (a folder the run may not write), so no run can write there
// either.
outcome take(std::string_view solution_file);

// Takes the lock of one more file the run writes, as take does; taken at
// once for a file whose lock the run holds already, and for a name that
// stands for something other than a regular file (a device such as
// /dev/null), which no lock file is made beside.
outcome take_file(std::string_view file);

// The Solution file's lock file held (empty when none).
std::string held();

// Gives every lock up and removes the lock files (the end of the run).
void release();

}  // namespace run_lock
