// The lock of a run's files: one run at a time per Solution file (and so per
// set of files named after it: its companions, work files and servants'
// work directories). The run holds an operating-system lock (flock) on a
// lock file beside its Solution file, "<Solution file>.lock", from before
// it opens its first file to the end of the run, when the file goes. The
// lock dies with the process, so a lock file left by a run that was killed
// blocks no later run.
#pragma once

#include <string>
#include <string_view>

namespace run_lock {

enum class outcome { taken, held_by_another, not_possible };

// Takes the lock of the files named after solution_file (the Solution
// file's name with its suffix). A run holds one lock: once taken, a later
// call does nothing and gives taken. not_possible: no lock file can be made
// there (a folder the run may not write), so no run can write there either.
outcome take(std::string_view solution_file);

// The lock file held (empty when none).
std::string held();

// Gives the lock up and removes the lock file (the end of the run).
void release();

}  // namespace run_lock
