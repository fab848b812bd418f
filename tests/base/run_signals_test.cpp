// The handler's rule of which signals end the process at once, and the end
// of run's phase in which every signal is only noted. Each case runs in a
// child process of its own (the handlers are the process's, and a case may
// end it by the signal): the child sends itself the signals with the sender
// they would have (rt_sigqueueinfo, which lets a process give a signal it
// sends itself any sender), and the test reads how it ended.
#include "base/run_signals.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <string>
#include <vector>

#include "base/run_state.h"

namespace {

// Who sends a signal: the kernel (a terminal's Ctrl-C), the run's parent
// (`timeout` passing it on), or another process (kill from a shell).
enum class sender { kernel, parent, other };

struct delivery {
  int sig;
  sender from;
};

// A signal as its sender would give it, delivered before the call returns.
void deliver(const delivery& d) {
  siginfo_t info{};
  info.si_signo = d.sig;
  if (d.from == sender::kernel) {
    info.si_code = SI_KERNEL;
  } else {
    info.si_code = SI_USER;
    // Another process: one that is not the parent (the child's own number
    // serves, as the rule reads only whether it is the parent's).
    info.si_pid = d.from == sender::parent ? ::getppid() : ::getpid();
    info.si_uid = ::getuid();
  }
  ::syscall(SYS_rt_sigqueueinfo, ::getpid(), d.sig, &info);
}

struct signal_case {
  const char* what;
  bool commit_first;  // the files have begun to take their names before the signals
  std::vector<delivery> sent;
  int killed_by;          // the signal that ends the process at once, 0: none
  const char* received;   // received_name() after them ("": none to stop for)
  const char* after;      // after_commit()
};

// What the child reports in its exit status.
constexpr int bit_pending = 1;
constexpr int bit_received = 2;
constexpr int bit_after = 4;
constexpr int bit_after_once = 8;
constexpr int bit_commit_refused = 16;

int child(const signal_case& c) {
  reset_run_state();
  // Whatever the test's own runner set, the signals start with their
  // defaults here, as in a program started from a terminal.
  for (int sig : {SIGTERM, SIGINT, SIGHUP}) std::signal(sig, SIG_DFL);
  run_signals::install();
  int bits = 0;
  if (c.commit_first && !run_signals::begin_commit()) bits |= bit_commit_refused;
  for (const delivery& d : c.sent) deliver(d);
  if (run_signals::pending()) bits |= bit_pending;
  if (run_signals::received_name() == c.received) bits |= bit_received;
  if (run_signals::after_commit() == c.after) bits |= bit_after;
  if (run_signals::after_commit().empty()) bits |= bit_after_once;
  return bits;
}

constexpr delivery kernel_int{SIGINT, sender::kernel};
constexpr delivery parent_int{SIGINT, sender::parent};
constexpr delivery other_int{SIGINT, sender::other};
constexpr delivery parent_term{SIGTERM, sender::parent};
constexpr delivery other_term{SIGTERM, sender::other};
constexpr delivery other_hup{SIGHUP, sender::other};

const signal_case cases[] = {
    {"one Ctrl-C", false, {kernel_int}, 0, "SIGINT", ""},
    {"Ctrl-C at timeout: the terminal's, then timeout's to the run and to its group", false,
     {kernel_int, parent_int, parent_int}, 0, "SIGINT", ""},
    {"kill -INT to timeout's process group, then timeout's two", false, {other_int, parent_int, parent_int}, 0,
     "SIGINT", ""},
    {"timeout's own SIGTERM to the run and then to its group", false, {parent_term, parent_term}, 0, "SIGTERM", ""},
    {"Ctrl-C pressed again", false, {kernel_int, kernel_int}, SIGINT, "", ""},
    {"Ctrl-C pressed again at timeout", false, {kernel_int, parent_int, kernel_int}, SIGINT, "", ""},
    {"kill from a shell, twice", false, {other_term, other_term}, SIGTERM, "", ""},
    {"the parent's SIGTERM after a Ctrl-C", false, {kernel_int, parent_term}, SIGTERM, "", ""},
    {"a signal, then SIGHUP from elsewhere", false, {parent_term, other_hup}, SIGHUP, "", ""},
    {"signals of every kind once the files take their names", true,
     {other_term, kernel_int, kernel_int, other_hup, parent_term}, 0, "", "SIGTERM"},
    {"no signal", true, {}, 0, "", ""},
};

TEST(RunSignals, WhichSignalsEndTheProcessAtOnce) {
  for (const signal_case& c : cases) {
    SCOPED_TRACE(c.what);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) ::_exit(child(c));
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    if (c.killed_by != 0) {
      EXPECT_TRUE(WIFSIGNALED(status)) << "ended with exit status " << WEXITSTATUS(status);
      if (WIFSIGNALED(status)) {
        EXPECT_EQ(WTERMSIG(status), c.killed_by);
      }
      continue;
    }
    EXPECT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    if (!WIFEXITED(status)) continue;
    const int bits = WEXITSTATUS(status);
    EXPECT_FALSE(bits & bit_commit_refused) << "begin_commit() refused with no signal";
    EXPECT_EQ((bits & bit_pending) != 0, std::string(c.received) != "") << "pending";
    EXPECT_TRUE(bits & bit_received) << "received_name() is not '" << c.received << "'";
    EXPECT_TRUE(bits & bit_after) << "after_commit() is not '" << c.after << "'";
    EXPECT_TRUE(bits & bit_after_once) << "after_commit() said twice";
  }
}

// A signal that came before the files begin to take their names is the
// run's to stop for: the commit does not begin, and signals stay as before.
TEST(RunSignals, ASignalBeforeTheCommitHoldsItBack) {
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    reset_run_state();
    for (int sig : {SIGTERM, SIGINT, SIGHUP}) std::signal(sig, SIG_DFL);
    run_signals::install();
    deliver(other_term);
    const bool begun = run_signals::begin_commit();
    const bool pending = run_signals::pending();
    // Not begun: a second signal from elsewhere still ends the process.
    deliver(kernel_int);
    ::_exit(begun ? 2 : pending ? 0 : 3);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFSIGNALED(status)) << "ended with exit status " << WEXITSTATUS(status);
  EXPECT_EQ(WTERMSIG(status), SIGINT);
}

}  // namespace
