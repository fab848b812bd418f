// The handlers of the signals that end a run, and the stop for them.

#include "base/run_signals.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <csignal>

#include "base/krrun.h"
#include "base/run_state.h"
#include "base/termination.h"

namespace run_signals {
namespace {

// Set by the handler: the first signal's number (0: none yet).
std::atomic<int> g_received{0};
static_assert(std::atomic<int>::is_always_lock_free);

std::atomic<bool> g_stopping{false};    // the stop for the signal has begun
std::atomic<bool> g_committing{false};  // the run's files take their names
// The first signal that came while the files took their names (or after),
// and whether it has been said.
std::atomic<int> g_after_commit{0};
std::atomic<bool> g_after_said{false};
static_assert(std::atomic<bool>::is_always_lock_free);

struct signal_state {
  bool stopped = false;  // the stop for the signal has begun
};
signal_state g;
const bool g_reg = run_state::add_reset([] {
  g = signal_state{};
  g_received.store(0);
  g_stopping.store(false);
  g_committing.store(false);
  g_after_commit.store(0);
  g_after_said.store(false);
});

// A signal sent by a process (kill, sigqueue, tgkill): that process's
// number; 0 for one the kernel sent (a terminal's Ctrl-C, SI_KERNEL).
pid_t sender_of(const siginfo_t* info) {
  return info != nullptr && info->si_code <= 0 ? info->si_pid : 0;
}

// The handler. While the files take their names every signal is only
// noted. Else the first is noted for the run to stop at its next routine;
// a second before the stop has begun ends the process at once, as without
// the handler, unless it repeats the first from the run's parent (see the
// header); once the stop has begun nothing cuts it short.
extern "C" void note_signal(int sig, siginfo_t* info, void*) {
  if (g_committing.load()) {
    int none = 0;
    g_after_commit.compare_exchange_strong(none, sig);
    return;
  }
  int first = 0;
  if (g_received.compare_exchange_strong(first, sig)) return;
  if (g_stopping.load()) return;
  const pid_t sender = sender_of(info);
  if (sig == first && sender != 0 && sender == ::getppid()) return;
  struct sigaction dfl {};
  dfl.sa_handler = SIG_DFL;
  sigemptyset(&dfl.sa_mask);
  ::sigaction(sig, &dfl, nullptr);
  ::raise(sig);
}

std::string name_of(int sig) {
  switch (sig) {
    case SIGTERM: return "SIGTERM";
    case SIGINT: return "SIGINT";
    case SIGHUP: return "SIGHUP";
    default: return "number " + std::to_string(sig);
  }
}

}  // namespace

void install() {
  struct sigaction sa {};
  sa.sa_sigaction = note_signal;
  sigemptyset(&sa.sa_mask);
  // One handler at a time: what one notes the next one reads.
  for (int sig : {SIGTERM, SIGINT, SIGHUP}) sigaddset(&sa.sa_mask, sig);
  // Interrupted system calls go on: the run stops at its next routine, and a
  // terminal read waits in poll, which a signal always interrupts.
  sa.sa_flags = SA_RESTART | SA_SIGINFO;
  for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
    // A signal ignored by whoever started the run (nohup, a job in the
    // background) stays ignored.
    struct sigaction old {};
    if (::sigaction(sig, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;
    ::sigaction(sig, &sa, nullptr);
  }
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  ::sigaction(SIGXFSZ, &ignore, nullptr);
}

bool pending() { return g_received.load() != 0 && !g.stopped && !g_committing.load(); }

void stop(std::string_view where) {
  if (!pending()) return;
  g.stopped = true;  // before any routine is entered below
  g_stopping.store(true);  // from now on a signal is only noted
  std::string st(termination::status_width, ' ');
  if (kristp(st)) return;  // the run is ending already
  termination::error_stop(where, "E-Stopped by signal " + received_name(), termination::signal_err_id);
}

std::string received_name() {
  const int sig = g_received.load();
  return sig == 0 ? std::string() : name_of(sig);
}

bool begin_commit() {
  // From here a signal is only noted; one that came before is the run's to
  // stop for. (A signal between the two finds the first set: it is noted
  // as one that came during the commit.)
  g_committing.store(true);
  if (g_received.load() == 0 || g.stopped) return true;
  g_committing.store(false);
  return false;
}

std::string after_commit() {
  const int sig = g_after_commit.load();
  if (sig == 0 || g_after_said.exchange(true)) return {};
  return name_of(sig);
}

}  // namespace run_signals
