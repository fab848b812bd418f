// Preloaded into a run (LD_PRELOAD) by the whole-program checks of locking:
// every flock fails with ENOLCK, as it does on a network folder whose file
// system has no lock service.
#include <cerrno>

extern "C" int flock(int, int) {
  errno = ENOLCK;
  return -1;
}
