// The jobs and system facts of module krjobs: starting a program without
// waiting for it, sleeping, the program's path, the current directory, whether
// files and directories exist, and the name of the operating system.

#include "startup/krjobs.h"

#include <fcntl.h>
#include <spawn.h>
#include <signal.h>
#include <sys/auxv.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/utsname.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>
#include <thread>

#include "base/fixed_text.h"
#include "base/process_args.h"
#include "base/run_state.h"
#include "fileio/fio.h"

extern char** environ;

namespace krjobs {

namespace {

krjobs_state g;
const bool registered = run_state::add_reset([] { g = krjobs_state{}; });

constexpr std::string_view caption_unknown = "Unknwon/ Error retrieving info";

// Collects the launched jobs that have ended, so that none stays a zombie,
// keeping how each ended.
void collect_ended_jobs() {
  for (auto& j : g.launched) {
    if (j.ended) continue;
    int status = 0;
    const pid_t r = ::waitpid(j.pid, &status, WNOHANG);
    if (r == j.pid) {
      j.ended = true;
      j.wait_status = status;
    } else if (r < 0 && errno == ECHILD) {
      // Collected elsewhere: ended, how is unknown.
      j.ended = true;
      j.wait_status = -1;
    }
  }
}

const krjobs_state::job* find_job(std::int32_t processhandle) {
  if (processhandle <= 0) return nullptr;
  for (const auto& j : g.launched) {
    if (j.pid == static_cast<pid_t>(processhandle)) return &j;
  }
  return nullptr;
}

std::int32_t exit_code_of(int wait_status) {
  if (wait_status < 0) return -1;
  if (WIFEXITED(wait_status)) return WEXITSTATUS(wait_status);
  if (WIFSIGNALED(wait_status)) return 128 + WTERMSIG(wait_status);
  return -1;
}

// The name for a system call: without trailing blanks. False for an
// all-blank name, which names nothing.
bool usable_name(std::string_view name, std::string& out) {
  out = std::string(fixed_text::trim_right(name));
  return !out.empty();
}

}  // namespace

krjobs_state& vars() { return g; }

std::string krosversionwmic() {
  struct utsname u {};
  if (::uname(&u) != 0) return fixed_text::pad(caption_unknown, caption_width);
  std::string caption = u.sysname;
  caption += ' ';
  caption += u.release;
  caption += ' ';
  caption += u.machine;
  return fixed_text::pad(caption, caption_width);
}

int krlaunchjob(const std::vector<std::string>& args, std::string_view workdir, std::int32_t visibility,
                std::int32_t& threadhandle, std::int32_t& processhandle, std::string_view output_file) {
  threadhandle = 0;
  processhandle = 0;
  collect_ended_jobs();
  if (args.empty() || args.front().empty()) return EINVAL;

  std::vector<char*> argv;
  argv.reserve(args.size() + 1);
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  int rc = posix_spawn_file_actions_init(&actions);
  if (rc != 0) return rc;
  // A job started without waiting does not read the terminal.
  rc = posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  const std::string output(fixed_text::trim_right(output_file));
  if (rc == 0 && !output.empty()) {
    rc = posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                          0644);
    if (rc == 0) rc = posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
  }
  // The job's environment: this process's, with its number as the starter's.
  std::string prefix(starter_variable);
  prefix.push_back('=');
  std::string starter = prefix;
  starter.append(std::to_string(::getpid()));
  std::vector<char*> envp;
  for (char** e = environ; e != nullptr && *e != nullptr; ++e) {
    const std::string_view entry(*e);
    if (entry.starts_with(prefix)) continue;
    envp.push_back(*e);
  }
  envp.push_back(const_cast<char*>(starter.c_str()));
  envp.push_back(nullptr);
  pid_t pid = 0;
  if (rc == 0) rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return rc;
  g.launched.push_back({pid, false, 0});
  processhandle = static_cast<std::int32_t>(pid);
  return 0;
}

bool krisjobdone(std::int32_t threadhandle, std::int32_t processhandle, std::int32_t waitms,
                 std::int32_t& exitcode, termination::status_ref errmes) {
  exitcode = 0;
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(std::max(waitms, 0));
  for (;;) {
    collect_ended_jobs();
    const auto* j = find_job(processhandle);
    if (!j) return false;
    if (j->ended) {
      exitcode = exit_code_of(j->wait_status);
      return true;
    }
    if (std::chrono::steady_clock::now() >= until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

std::string how_job_ended(std::int32_t processhandle) {
  collect_ended_jobs();
  const auto* j = find_job(processhandle);
  if (!j) return "not a job of this run";
  if (!j->ended) return "still running";
  const int st = j->wait_status;
  if (st >= 0 && WIFEXITED(st)) return "exit status " + std::to_string(WEXITSTATUS(st));
  if (st >= 0 && WIFSIGNALED(st)) {
    const int sig = WTERMSIG(st);
    const char* name = ::strsignal(sig);
    return "signal " + std::to_string(sig) + (name ? " (" + std::string(name) + ")" : std::string());
  }
  return "an unknown way";
}

bool job_is_stopped(std::int32_t processhandle) {
  collect_ended_jobs();
  const auto* j = find_job(processhandle);
  if (!j || j->ended) return false;
  // The state is the first field after the command's name, which stands in
  // parentheses and may hold blanks and parentheses itself.
  std::ifstream stat("/proc/" + std::to_string(processhandle) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  const std::size_t close = text.rfind(')');
  if (close == std::string::npos || close + 2 >= text.size()) return false;
  const char state = text[close + 2];
  return state == 'T' || state == 't';
}

int stop_jobs(std::int32_t grace_ms) {
  collect_ended_jobs();
  bool any = false;
  for (const auto& j : g.launched) {
    if (j.ended) continue;
    ::kill(j.pid, SIGTERM);
    ::kill(j.pid, SIGCONT);
    any = true;
  }
  if (!any) return 0;
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(std::max(grace_ms, 0));
  for (;;) {
    collect_ended_jobs();
    const bool running = std::any_of(g.launched.begin(), g.launched.end(), [](const auto& j) { return !j.ended; });
    if (!running || std::chrono::steady_clock::now() >= until) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  int killed = 0;
  for (auto& j : g.launched) {
    if (j.ended) continue;
    ::kill(j.pid, SIGKILL);
    ++killed;
    int status = 0;
    pid_t r;
    do {
      r = ::waitpid(j.pid, &status, 0);
    } while (r < 0 && errno == EINTR);
    j.ended = true;
    j.wait_status = r == j.pid ? status : -1;
  }
  return killed;
}

void watch_starter() {
  const char* value = std::getenv(starter_variable);
  if (value == nullptr) return;
  char* end = nullptr;
  const long starter = std::strtol(value, &end, 10);
  ::unsetenv(starter_variable);
  if (end == value || *end != '\0' || starter <= 1) return;
  ::prctl(PR_SET_PDEATHSIG, SIGTERM);
  // The starter may have ended before the request was made.
  if (::getppid() != static_cast<pid_t>(starter)) ::raise(SIGTERM);
}

std::int32_t krsleep_seconds(std::int32_t waitmilliseconds) {
  const float seconds = static_cast<float>(waitmilliseconds) / 1000.0f;
  const long whole = std::lround(seconds);  // halves away from zero
  return whole < 1 ? 1 : static_cast<std::int32_t>(whole);
}

void krsleep(std::int32_t waitmilliseconds) {
  const std::int32_t seconds = krsleep_seconds(waitmilliseconds);
  if (g.sleeper) {
    g.sleeper(seconds);
    return;
  }
  std::this_thread::sleep_for(std::chrono::seconds(seconds));
}

namespace {

// The regular file name, an absolute name with every link resolved; empty
// where there is none.
std::string resolved_file(const std::string& name) {
  std::error_code ec;
  const std::filesystem::path p = std::filesystem::canonical(name, ec);
  if (ec || !std::filesystem::is_regular_file(p, ec)) return std::string();
  return p.string();
}

// The program the shell would have found as argv[0]: argv[0] itself where
// it names a folder, else the first executable file of that name in the
// folders of PATH (an empty entry is the current folder).
std::string program_from_argv0(const std::string& argv0) {
  if (argv0.empty()) return std::string();
  if (argv0.find('/') != std::string::npos) return resolved_file(argv0);
  const char* path = std::getenv("PATH");
  const std::string dirs = path != nullptr ? path : "";
  for (std::size_t at = 0; at <= dirs.size();) {
    std::size_t end = dirs.find(':', at);
    if (end == std::string::npos) end = dirs.size();
    const std::string dir = dirs.substr(at, end - at);
    const std::string candidate = (dir.empty() ? std::string(".") : dir) + "/" + argv0;
    if (::access(candidate.c_str(), X_OK) == 0) {
      if (std::string found = resolved_file(candidate); !found.empty()) return found;
    }
    at = end + 1;
  }
  return std::string();
}

}  // namespace

std::string program_file() {
  std::string buffer(8192, '\0');
  const ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
  // A result that fills the buffer may have been cut: not trusted.
  if (n > 0 && static_cast<std::size_t>(n) < buffer.size()) {
    buffer.resize(static_cast<std::size_t>(n));
    return buffer;
  }
  if (n > 0) return std::string();
  // No /proc: the path the system executed, relative to the folder the
  // program started in (the run has not changed folder before this), then
  // the program's name on its command line.
  if (const auto* executed = reinterpret_cast<const char*>(::getauxval(AT_EXECFN)); executed != nullptr) {
    if (std::string found = resolved_file(executed); !found.empty()) return found;
  }
  return program_from_argv0(process_args::program_name());
}

void krgetprogrampathname(krrun::field_ref thisprogrampathname, std::int32_t& fullnamefoundok,
                          std::int32_t& relativenamefoundok) {
  fullnamefoundok = 0;
  relativenamefoundok = 0;
  const std::string found = program_file();
  if (!found.empty() && found.size() <= thisprogrampathname.size()) {
    fullnamefoundok = 1;
    thisprogrampathname.set(found);
    return;
  }
  thisprogrampathname.set("");
}

void krgetcurrentdirectory(krrun::field_ref currentdirectoryname, std::int32_t& foundok) {
  foundok = 0;
  std::error_code ec;
  const std::string dir = std::filesystem::current_path(ec).string();
  if (!ec && !dir.empty() && dir.size() <= currentdirectoryname.size()) {
    foundok = 1;
    currentdirectoryname.set(dir);
    return;
  }
  currentdirectoryname.set("");
}

void krfileexists(std::string_view thisfile, std::int32_t& knowresult, std::int32_t& fileexists,
                  termination::status_ref errmes) {
  knowresult = 1;
  fileexists = 0;
  std::string name;
  if (!usable_name(thisfile, name)) return;
  if (fio::exists(name)) fileexists = 1;
}

void krdirexists(std::string_view thisdir, std::int32_t& knowresult, std::int32_t& direxists,
                 termination::status_ref errmes) {
  knowresult = 1;
  direxists = 0;
  std::string name;
  if (!usable_name(thisdir, name)) return;
  struct stat st {};
  if (::stat(name.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) direxists = 1;
}

void ic_filename(std::string_view fname) {}

}  // namespace krjobs
