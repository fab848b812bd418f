// Preloaded into a run (LD_PRELOAD) by the whole-program checks of runs
// that can make no thread: every pthread_create fails with EAGAIN, as under
// a limit on a user's processes or with the system's table of them full.
#include <pthread.h>

#include <cerrno>

extern "C" int pthread_create(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*) { return EAGAIN; }
