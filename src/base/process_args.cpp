// The words of the process command line, kept by main and handed out by number.

#include "base/process_args.h"

namespace process_args {
namespace {
// The process's own arguments: fixed for the life of the process.
std::vector<std::string> g_words;
std::string g_program;
}  // namespace

void set(int argc, const char* const* argv) {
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
