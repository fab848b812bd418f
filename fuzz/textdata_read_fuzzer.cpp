// Fuzz target: an arbitrary file read as a text data file, array after
// array until the file ends: in turn, a how-much-data line read and checked
// (its coefficient and argument list checked against three sets) followed by
// the values it announces, and an array block read through the text-array
// reader into a real array of 16 x 16 x 16, its sizes taken from the file.
// A wrong file must end in a fatal stop (the run_stop exception) or a read
// reported as not done, never in a crash, an out-of-bounds access or an
// unbounded allocation.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_input.h"
#include "textnum/krdup1.h"
#include "base/run_state.h"
#include "base/stop.h"
#include "fileio/fio.h"
#include "startup/unit_pool.h"
#include "textdata/array_values.h"
#include "textdata/how_much_data.h"
#include "textdata/text_arrays.h"

namespace {

// Arrays larger than this are not read (the file alone cannot make them small).
constexpr std::int64_t max_values = std::int64_t{1} << 16;
constexpr std::int32_t max_string_length = 4096;
constexpr int max_blocks = 64;

// One how-much-data line and the values it announces; false when the file
// has no further array or the line was refused.
bool line_and_values(std::int32_t unit, std::string& errmes) {
  std::array<std::int32_t, 15> dimsz{};
  std::int32_t numdim = 0;
  char dattp = ' ';
  std::string dftopt(3, ' ');
  bool imeof = false, isok = false, hdfnd = false, lnfnd = false, cffnd = false;
  bool argfound = false, argok = false;
  std::int32_t lengthstrings = 0, narg = 0;
  std::string header(4, ' '), lname(70, ' '), csname(12, ' '), argstring(256, ' ');
  std::array<std::int32_t, 15> arg{};
  std::array<std::string, 15> arge;
  const std::vector<std::string> sets = {"COM", "REG", "TRAD"};
  const std::vector<std::int64_t> sizes = {3, 2, 2};
  txhmdf2(unit, dimsz, numdim, false, dattp, dftopt, imeof, isok, lengthstrings, hdfnd, header, lnfnd, lname, true,
          cffnd, 3, 3, sets, sizes, csname, argfound, argok, narg, arg, arge, argstring, errmes);
  if (imeof || !isok) return false;

  std::int64_t n = 1;
  for (std::int32_t k = 0; k < numdim && k < 15; ++k) {
    n *= dimsz[static_cast<std::size_t>(k)] < 0 ? 0 : dimsz[static_cast<std::size_t>(k)];
    if (n > max_values) return false;
  }
  std::vector<float> reals;
  std::vector<std::int32_t> ints;
  std::vector<char> chars;
  const bool is_real = dattp == 'r', is_int = dattp == 'i', is_char = dattp == 'c';
  std::int32_t len = 1;
  if (is_real) reals.assign(static_cast<std::size_t>(std::max<std::int64_t>(n, 1)), 0.0f);
  if (is_int) ints.assign(static_cast<std::size_t>(std::max<std::int64_t>(n, 1)), 0);
  if (is_char) {
    if (lengthstrings < 1 || lengthstrings > max_string_length || n * lengthstrings > max_values * 16) return false;
    len = lengthstrings;
    chars.assign(static_cast<std::size_t>(std::max<std::int64_t>(n, 1) * len), ' ');
  }
  if (!is_real && !is_int && !is_char) return false;
  bool doneok = false;
  rdricvtx(unit, dftopt, dimsz, numdim, is_real, static_cast<std::int64_t>(reals.size()), reals, false, 0, {},
           is_int, static_cast<std::int64_t>(ints.size()), ints, is_char, static_cast<std::int64_t>(chars.size()),
           len, 1, len, doneok, errmes, chars);
  return doneok;
}

// One array block read (the default action) through the text-array reader,
// the sizes from the file.
bool block(std::int32_t unit, std::string& errmes) {
  std::vector<float> values(16 * 16 * 16, 0.0f);
  textdata::text_array a;
  a.actun = unit;
  a.knosz = false;
  a.csdim = 3;
  a.dimarray[0] = a.dimarray[1] = a.dimarray[2] = 16;
  a.usesinglearray = true;
  a.sizesinglearray = static_cast<std::int64_t>(values.size());
  a.singlearray = values;
  bool doneok = false;
  rwrictxss(a, {}, doneok, errmes);
  return doneok;
}

void read_all(const std::string& path) {
  std::string errmes(70, ' ');
  std::int32_t unit = 0;
  krunit("begin", unit, errmes);
  krunit("new", unit, errmes);
  fio::open_spec spec;
  spec.name = path;
  spec.status = fio::file_status::old;
  spec.action = fio::file_action::read;
  if (fio::open(unit, spec) != 0) return;
  for (int k = 0; k < max_blocks; ++k) {
    if (!(k % 2 == 0 ? line_and_values(unit, errmes) : block(unit, errmes))) break;
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // The reader reports what it refuses and the stops write their reports:
  // keep them off the fuzzer's output.
  fuzz_input::silence_stdout();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz_input::run_file_input("textdata_read_fuzzer", "data.txt", data, size, read_all);
  return 0;
}
