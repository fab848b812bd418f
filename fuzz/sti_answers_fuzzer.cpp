// Fuzz target: an arbitrary file used as the Stored-input file, its lines
// taken as the answers of a run: free text, whole numbers, numbers in a
// range, a list of numbers and letter choices, in turn, until the file ends.
// A wrong file must end in a fatal stop (the run_stop exception), never in a
// crash, an out-of-bounds access, an unbounded allocation or a leak. No
// answer is taken as a file name, so that nothing outside the scratch file is
// touched.
#include <unistd.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>

#include "fuzz_input.h"
#include "base/krrun.h"
#include "base/run_state.h"
#include "base/stop.h"
#include "fileio/fio.h"
#include "startup/answers.h"
#include "startup/unit_pool.h"

namespace {

// More answers than any input of the fuzzer's length holds lines: the loop
// ends by the stop at the end of the file.
constexpr int max_answers = 1 << 16;

void answer_all(const std::string& path) {
  std::string st(70, ' ');
  std::int32_t unit = 0;
  krunit("new", unit, st);
  fio::open_spec spec;
  spec.name = path;
  spec.status = fio::file_status::old;
  spec.action = fio::file_action::read;
  if (fio::open(unit, spec) != 0) return;
  krssti("u", unit, st);
  krsrec(false, st);
  for (int k = 0; k < max_answers; ++k) {
    switch (k % 5) {
      case 0: {
        std::string answer(512, ' ');
        krincs(answer, st);
        break;
      }
      case 1: {
        std::int32_t value = 0;
        krinnt(value, st);
        break;
      }
      case 2: {
        std::int32_t value = 0;
        krbet(-5, 5, value, st);
        break;
      }
      case 3: {
        std::array<std::int32_t, 6> values{};
        krinia(6, values, 1, 3, 2, st);
        break;
      }
      default: {
        std::string choice(1, ' ');
        ansck(choice, "yn ", st);
        break;
      }
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // Answers are echoed and the stops write their reports: keep them off the
  // fuzzer's output.
  fuzz_input::silence_stdout();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  reset_run_state();
  const std::string path = fuzz_input::write_scratch("sti_answers_fuzzer", ".sti", data, size);
  try {
    answer_all(path);
  } catch (const termination::run_stop&) {
    // The end of the answers, or a wrong one: the run ends, as expected.
  }
  reset_run_state();
  std::remove(path.c_str());
  return 0;
}
