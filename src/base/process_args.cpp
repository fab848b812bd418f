// The words of the process command line, kept by main and handed out by number.

#include "base/process_args.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace process_args {
namespace {
// The process's own arguments: fixed for the life of the process.
std::vector<std::string> g_words;
std::string g_program;

// Standard input, output and error closed when the program starts (">&-")
// would be taken by the first files the run opens, and the terminal's text
// written into them: each closed one is opened on the null device first.
void reserve_standard_descriptors() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    int got;
    do {
      got = ::open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
    } while (got < 0 && errno == EINTR);
    // The lowest free descriptor is taken: fd itself, as those below it are open.
    if (got >= 0 && got != fd) {
      ::dup2(got, fd);
      ::close(got);
    }
  }
}
}  // namespace

void set(int argc, const char* const* argv) {
  reserve_standard_descriptors();
  g_words.clear();
  g_program = argc > 0 ? argv[0] : "";
  for (int i = 1; i < argc; ++i) g_words.emplace_back(argv[i]);
}

void set(std::vector<std::string> words) { g_words = std::move(words); }

int count() { return static_cast<int>(g_words.size()); }

std::string word(int i) {
  if (i < 1 || i > count()) return std::string();
  return g_words[static_cast<std::size_t>(i - 1)];
}

std::string program_name() { return g_program; }

}  // namespace process_args
