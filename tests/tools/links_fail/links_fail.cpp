// Preloaded into a run (LD_PRELOAD) by the whole-program checks of runs
// where hard links are refused: every link and linkat fails with EPERM, as
// in a sandbox or on a file system that makes no second name for a file.
// With TROV_LINK_STOP set in the environment, the process stops itself
// (SIGSTOP) at the first such call, before it is refused: the check holds
// the run at that moment, then kills it or cuts the power.
#include <cerrno>
#include <csignal>
#include <cstdlib>

namespace {
void refuse() {
  static bool stopped = false;
  if (!stopped && std::getenv("TROV_LINK_STOP") != nullptr) {
    stopped = true;
    std::raise(SIGSTOP);
  }
  errno = EPERM;
}
}  // namespace

extern "C" int link(const char*, const char*) {
  refuse();
  return -1;
}

extern "C" int linkat(int, const char*, int, const char*, int) {
  refuse();
  return -1;
}
