// Fuzz target: an arbitrary text as a component list of a variable of six
// components. The lines of the text are parsed as the pieces of one list
// (started, continued, ended) three times, the list ended by a ";", by the
// first word that is not part of it, and by a count of six; then the words
// of the text follow the variable in a stored Command-file statement
// ("subtotal x <words> ;") whose variable and component list are read. A
// wrong list must be reported (or end in a fatal stop, the run_stop
// exception), never in a crash, an out-of-bounds access or an unbounded
// allocation.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "fuzz_input.h"
#include "base/run_state.h"
#include "base/stop.h"
#include "cmdfile/argument_lists.h"
#include "cmdfile/component_lists.h"
#include "support/choice_model_fixture.h"
#include "support/cmf_store_fixture.h"

namespace {

// Room for more numbers than the variable has, so that too many is seen
// by the parser rather than by the room.
constexpr std::int32_t room = 8;
// Longest line a caller hands over (a Command-file statement's limit).
constexpr std::size_t max_line = 500;
constexpr std::size_t max_lines = 64;

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  std::string line;
  while (lines.size() < max_lines && std::getline(in, line)) lines.push_back(line.substr(0, max_line));
  return lines;
}

// The lines as the pieces of one list: ntot > 0 a count, else endni or endsco.
void parse_pieces(const std::vector<std::string>& lines, std::int32_t ntot, bool endni, bool endsco, bool dupok,
                  std::string& errmes) {
  std::vector<std::int32_t> comp(room, 0);
  std::int32_t nsofar = 0, endpos = 0;
  bool ok = true, isinc = true, fndend = false;
  if (lines.empty()) {
    clcmp2("w", "", true, "x", 6, room, "MMCOMP", comp, 0, ntot, nsofar, ok, isinc, fndend, endpos, endni, endsco,
           dupok, errmes);
    return;
  }
  for (std::size_t k = 0; k < lines.size(); ++k) {
    const bool first = k == 0, last = k + 1 == lines.size();
    const char* action = first ? (last ? "w" : "s") : (last ? "e" : "c");
    clcmp2(action, lines[k], true, "x", 6, room, "MMCOMP", comp, 0, ntot, nsofar, ok, isinc, fndend, endpos, endni,
           endsco, dupok, errmes);
    if (!ok || fndend) return;
  }
}

// The words of the text after the variable of a stored statement, in the
// stored form: single blanks between words, no ";" or "!" inside.
void statement_list(const std::string& text, std::string& errmes) {
  std::string cleaned = text;
  for (char& c : cleaned) {
    if (c == ';' || c == '!' || c == '\0' || c == '\r' || c == '\n' || c == '\t') c = ' ';
  }
  std::istringstream in(cleaned);
  std::string statement = "subtotal x", word;
  while (statement.size() < max_line && in >> word) statement += " " + word;
  statement = statement.substr(0, max_line) + " ;";
  test_support::fill_cmf_store({statement});
  const test_support::choice_model m;
  std::string vnam(20, ' ');
  char which = ' ';
  std::int32_t vnum = 0, ncmp = 0, nextp = 0;
  bool isinc = false;
  std::vector<std::int32_t> comps(room, 0);
  cmgvcl(1, 10, nextp, vnam, which, vnum, m.nvar(), m.vcnam, m.vectle, true, m.vclvn, room, "MMCOMP", comps, ncmp,
         isinc, test_support::store(), errmes);
}

// Each parse from a fresh run state and a blank status.
template <typename F>
void guarded(F&& f) {
  reset_run_state();
  std::string errmes(70, ' ');
  try {
    f(errmes);
  } catch (const termination::run_stop&) {
    // A list the parser refuses so that the run ends: an expected outcome.
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // The parser reports wrong words: keep them off the fuzzer's output.
  fuzz_input::silence_stdout();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  {
    fuzz_input::scratch_dir dir("component_list_fuzzer");
    const auto lines = lines_of(text);
    guarded([&](std::string& e) { parse_pieces(lines, 0, false, true, false, e); });
    guarded([&](std::string& e) { parse_pieces(lines, 0, true, false, true, e); });
    guarded([&](std::string& e) { parse_pieces(lines, 6, false, false, false, e); });
    guarded([&](std::string& e) { statement_list(text, e); });
    reset_run_state();
  }
  return 0;
}
