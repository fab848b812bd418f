// A stand-in servant for the tests of the master's servant routines, until the
// whole program can run as a servant: started as the master starts a
// servant (-servant<k>=<work directory>), it takes up the servant's identity
// as the program does (the "IsSlave" error handling, its file names, its
// Running file) and then follows the plan in the file "standin-plan" of its
// work directory, one word a line:
//   log <text>   appends a line to its LOG file
//   sleep <ms>   pauses
//   wait-stop    waits (at most 30 s) until the master asks it to stop
//   outrange     writes "outrange" to its Master Stop file
//   fatal        stops with an error (the fatal stop tells the master)
//   exit <n>     ends at once with exit status n (no Finished file)
//   kill         ends by signal 9 (no Finished file)
//   finish       ends the run normally (its Finished file is written)
// Without "-servant" words, or before its Running file with the plan's first
// word "no-running", it ends with status 3 at once. Its command-line words
// are written to "standin-words" of its work directory. Test equipment only.
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "base/fixed_text.h"
#include "base/mslave.h"
#include "base/stop.h"
#include "base/termination.h"
#include "base/termination_types.h"
#include "multistep/servant_files.h"
#include "multistep/servants.h"
#include "startup/servant_stop.h"
#include "startup/unit_pool.h"

namespace {

std::vector<std::string> read_plan(const std::string& dir) {
  std::vector<std::string> plan;
  std::ifstream in(dir + "/standin-plan");
  for (std::string line; std::getline(in, line);) {
    if (!line.empty()) plan.push_back(line);
  }
  return plan;
}

int run(int argc, char** argv) {
  std::vector<std::string> words(argv + 1, argv + argc);
  if (words.empty() || words[0].rfind("-servant", 0) != 0 || words[0].size() < 10 || words[0][9] != '=') return 3;
  const std::string dir = words[0].substr(10);
  {
    std::ofstream w(dir + "/standin-words");
    for (const auto& word : words) w << word << '\n';
  }
  const auto plan = read_plan(dir);
  if (!plan.empty() && plan.front() == "no-running") return 3;

  std::string st(termination::status_width, ' ');
  std::int32_t unit = 0;
  krunit("begin", unit, st);
  auto& ms = mslave::vars();
  ms.thisslavekmstsl = words[0][8] - '0';
  ms.isslave = true;
  termination_types::error_context::open_for_run(termination_types::context::servant);
  ms.thisslaveworkdir = fixed_text::pad(dir, 512);
  mslave_methods::slaveshortnames(st);
  mslave_methods::thisslavefilenames(st);
  if (!mslave_methods::writeslaverunningfile(st)) return 4;

  // Its LOG, as the program's is, from its start.
  const std::string log(fixed_text::trim_right(ms.thisslavelogfile));
  std::ofstream(log) << "servant " << ms.thisslavekmstsl << " started\n";
  for (const auto& step : plan) {
    if (step.rfind("log ", 0) == 0) {
      std::ofstream(log, std::ios::app) << step.substr(4) << '\n';
    } else if (step.rfind("sleep ", 0) == 0) {
      std::this_thread::sleep_for(std::chrono::milliseconds(std::stoi(step.substr(6))));
    } else if (step == "wait-stop") {
      bool stop = false;
      for (int i = 0; i < 300 && !stop; ++i) {
        servants::qgslst(stop, st);
        if (!stop) std::this_thread::sleep_for(std::chrono::milliseconds(100));
      }
      std::ofstream(log, std::ios::app) << (stop ? "told to stop" : "never told to stop") << '\n';
    } else if (step == "outrange") {
      qgcmsf("outrange", st);
    } else if (step == "fatal") {
      termination::error_stop("STANDIN", "E-Stand-in servant failed", termination::user_err_id);
    } else if (step.rfind("exit ", 0) == 0) {
      ::_exit(std::stoi(step.substr(5)));
    } else if (step == "kill") {
      ::raise(SIGKILL);
    } else if (step == "finish") {
      termination::krstop(st);
    }
  }
  return 5;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return run(argc, argv);
  } catch (const termination::run_stop& stop) {
    return stop.status;
  }
}
