// The handlers of the signals that end a run, and the stop for them.

#include "base/run_signals.h"

#include <signal.h>

#include <atomic>
#include <csignal>
#include <ctime>

#include "base/krrun.h"
#include "base/run_state.h"
#include "base/termination.h"

namespace run_signals {
namespace {

// Set by the handler (the one thing it does): the signal's number.
std::atomic<int> g_received{0};
static_assert(std::atomic<int>::is_always_lock_free);

// The sender of the signal noted first (0: the kernel, a terminal's
// Ctrl-C) and when it came (CLOCK_MONOTONIC, in milliseconds).
std::atomic<long> g_sender{0};
std::atomic<long> g_when_ms{0};
std::atomic<bool> g_stopping{false};  // the stop for the signal has begun
static_assert(std::atomic<long>::is_always_lock_free && std::atomic<bool>::is_always_lock_free);

struct signal_state {
  bool stopped = false;  // the stop for the signal has begun
};
signal_state g;
const bool g_reg = run_state::add_reset([] {
  g = signal_state{};
  g_received.store(0, std::memory_order_relaxed);
  g_stopping.store(false, std::memory_order_relaxed);
});


// How long a signal from the sender of the first still counts as the same
// request: `timeout` signals the program and then its process group, a
// user presses Ctrl-C twice.
constexpr long same_request_ms = 2000;

long now_ms() {
  struct timespec t {};
  ::clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<long>(t.tv_sec) * 1000 + static_cast<long>(t.tv_nsec / 1000000);
}

// A second signal while the first still waits for the run to reach a
// routine (a long computation) ends the process at once, as without the
// handler, unless it comes from the first one's sender within a moment (the
// same request, sent twice). Once the stop has begun nothing cuts it short:
// the run is putting its files back.
extern "C" void note_signal(int sig, siginfo_t* info, void*) {
  const long sender = info != nullptr && info->si_code <= 0 ? static_cast<long>(info->si_pid) : 0;
  const long at = now_ms();
  int first = 0;
  if (g_received.compare_exchange_strong(first, sig, std::memory_order_relaxed)) {
    g_sender.store(sender, std::memory_order_relaxed);
    g_when_ms.store(at, std::memory_order_relaxed);
    return;
  }
  if (g_stopping.load(std::memory_order_relaxed)) return;
  if (sender == g_sender.load(std::memory_order_relaxed) &&
      at - g_when_ms.load(std::memory_order_relaxed) < same_request_ms)
    return;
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

bool pending() { return g_received.load(std::memory_order_relaxed) != 0 && !g.stopped; }

void stop(std::string_view where) {
  if (!pending()) return;
  g.stopped = true;  // before any routine is entered below
  g_stopping.store(true, std::memory_order_relaxed);  // from now on a signal is only noted
  std::string st(termination::status_width, ' ');
  if (kristp(st)) return;  // the run is ending already
  termination::error_stop(where, "E-Stopped by signal " + received_name(), termination::signal_err_id);
}

std::string received_name() {
  const int sig = g_received.load(std::memory_order_relaxed);
  return sig == 0 ? std::string() : name_of(sig);
}

}  // namespace run_signals
