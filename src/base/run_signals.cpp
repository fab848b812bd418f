// The handlers of the signals that end a run, and the stop for them.

#include "base/run_signals.h"

#include <signal.h>

#include <atomic>
#include <csignal>

#include "base/krrun.h"
#include "base/run_state.h"
#include "base/termination.h"

namespace run_signals {
namespace {

// Set by the handler (the one thing it does): the signal's number.
std::atomic<int> g_received{0};
static_assert(std::atomic<int>::is_always_lock_free);

struct signal_state {
  bool stopped = false;  // the stop for the signal has begun
};
signal_state g;
const bool g_reg = run_state::add_reset([] {
  g = signal_state{};
  g_received.store(0, std::memory_order_relaxed);
});

// A second signal while the first still waits for the run to reach a
// routine (a long computation) ends the process at once, as without the
// handler.
extern "C" void note_signal(int sig) {
  if (g_received.exchange(sig, std::memory_order_relaxed) != 0) {
    ::signal(sig, SIG_DFL);
    ::raise(sig);
  }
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
  sa.sa_handler = note_signal;
  sigemptyset(&sa.sa_mask);
  // Interrupted system calls go on: the run stops at its next routine, and a
  // terminal read waits in poll, which a signal always interrupts.
  sa.sa_flags = SA_RESTART;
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

bool pending() { return g_received.load(std::memory_order_relaxed) != 0 && !g.stopped; }

void stop(std::string_view where) {
  if (!pending()) return;
  g.stopped = true;  // before any routine is entered below
  std::string st(termination::status_width, ' ');
  if (kristp(st)) return;  // the run is ending already
  termination::error_stop(where, "E-Stopped by signal " + received_name(), termination::signal_err_id);
}

std::string received_name() {
  const int sig = g_received.load(std::memory_order_relaxed);
  return sig == 0 ? std::string() : name_of(sig);
}

}  // namespace run_signals
