// The table of the file layer's live read-only mappings and the guard that
// turns a bus error inside one of them (its file cut short by another
// process) into a read error of its unit.

#include "fileio/fio_internal.h"

#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>

namespace fio::detail {

map_slot g_map_slots[map_slot_count];
std::uintptr_t g_page_bytes = 4096;
bool g_map_reads = true;  // off only for tests comparing with the read buffer
std::atomic<bool> g_bus_guarded{false};

namespace {

struct sigaction g_bus_before {};

extern "C" void on_bus_error(int sig, siginfo_t* info, void* context) {
  const auto addr = reinterpret_cast<std::uintptr_t>(info->si_addr);
  for (map_slot& s : g_map_slots) {
    const std::uintptr_t base = s.base.load(std::memory_order_acquire);
    if (base == 0 || addr < base) continue;
    const std::size_t len = s.len.load(std::memory_order_relaxed);
    if (addr - base >= len) continue;
    const std::uintptr_t from = addr & ~(g_page_bytes - 1);
    const std::uintptr_t end = (base + len + g_page_bytes - 1) & ~(g_page_bytes - 1);
    void* p = ::mmap(reinterpret_cast<void*>(from), end - from, PROT_READ,
                     MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0);
    if (p == MAP_FAILED) break;  // nothing to put there: the fault takes its course
    s.damaged.store(true, std::memory_order_release);
    return;  // the access is made again, and finds zeros
  }
  if ((g_bus_before.sa_flags & SA_SIGINFO) != 0 && g_bus_before.sa_sigaction != nullptr) {
    g_bus_before.sa_sigaction(sig, info, context);
    return;
  }
  if (g_bus_before.sa_handler != SIG_DFL && g_bus_before.sa_handler != SIG_IGN) {
    g_bus_before.sa_handler(sig);
    return;
  }
  // The default action: the fault made again (or the signal raised again) ends the process.
  struct sigaction dfl {};
  dfl.sa_handler = SIG_DFL;
  sigemptyset(&dfl.sa_mask);
  ::sigaction(sig, &dfl, nullptr);
  if (info->si_code <= 0) ::raise(sig);  // sent, not a fault
}

}  // namespace

void guard_bus_errors() {
  if (g_bus_guarded.load(std::memory_order_relaxed)) return;
  const long page = ::sysconf(_SC_PAGESIZE);
  if (page > 0) g_page_bytes = static_cast<std::uintptr_t>(page);
  struct sigaction sa {};
  sa.sa_sigaction = on_bus_error;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESTART;
  if (::sigaction(SIGBUS, &sa, &g_bus_before) == 0) g_bus_guarded.store(true, std::memory_order_relaxed);
}

// A free slot for a mapping, or -1.
int free_map_slot() {
  for (std::size_t k = 0; k < map_slot_count; ++k) {
    if (g_map_slots[k].base.load(std::memory_order_relaxed) == 0) return static_cast<int>(k);
  }
  return -1;
}


}  // namespace fio::detail
