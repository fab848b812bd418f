// Fuzz target: an arbitrary text as the rest of an extra Command-file
// statement after its keyword. The text is read to its end by the statement
// tokenizer, and parsed as a FILE statement and as a post-sim bracket. A
// wrong statement must be reported (or end in a fatal stop, the run_stop
// exception), never in a crash, an out-of-bounds access or a read past the
// statement's end.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_input.h"
#include "base/run_state.h"
#include "base/stop.h"
#include "statements/file_statement.h"
#include "statements/statement_reader.h"
#include "support/cmf_store_fixture.h"
#include "tables/qbqgcom1.h"

namespace {

// Longest statement a Command file holds.
constexpr std::size_t max_statement = 4096;

// The statement "<keyword> <text>" as the only stored one, read from just
// after the keyword, each parse from a fresh run state.
template <typename F>
void guarded(const std::string& keyword, const std::string& text, F&& f) {
  reset_run_state();
  std::string errmes(70, ' ');
  const std::string stmt = keyword + " " + text.substr(0, max_statement);
  test_support::fill_cmf_store({stmt});
  qbpflags::vars().semchk = true;
  qbsdec::vars().rdcpos = static_cast<std::int32_t>(keyword.size()) + 1;
  const statement_reader::statement_text s{test_support::store(), 1, static_cast<std::int32_t>(stmt.size())};
  try {
    f(s, errmes);
  } catch (const termination::run_stop&) {
    // A statement refused so that the run ends: an expected outcome.
  }
  if (qbsdec::vars().rdcpos > s.cmchen) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz_input::silence_stdout();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  guarded("xset", text, [](const auto& s, std::string& e) {
    for (std::size_t n = 0; n <= max_statement + 1; ++n) {
      statement_reader::token t;
      statement_reader::qbsnt2(t, s, e);
      if (t.type == 'f') return;
      if (t.text.size() > statement_reader::token_width) __builtin_trap();
    }
    __builtin_trap();  // every call reads at least one character
  });
  guarded("xfile", text, [](const auto& s, std::string& e) {
    qbqgcom1::qbalfl("p", 2, e);
    bool eof = false;
    std::int32_t tbn = 0;
    std::string fllab;
    file_statement::qbsfl(eof, tbn, fllab, s, e);
  });
  guarded("xpostsim", text, [](const auto& s, std::string& e) {
    bool eof = false;
    file_statement::qbsps(eof, s, e);
  });
  reset_run_state();
  return 0;
}
