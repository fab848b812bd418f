// Fuzz target: an arbitrary file opened as the BCV file of an earlier run
// (a Header Array file) and its set part read into the model tables: the
// version, set sizes, names, types and size bounds, the subset tables and
// the element-status letters, then the element names and addresses. The
// model's numbers of sets, subsets and subset-map entries are those the
// file's own "SSZ ", "SSIO" and "SSMP" headers hold (a model that matches
// the file), within bounds. A damaged file must end in a fatal stop (the
// run_stop exception), never in a crash, an out-of-bounds access or an
// unbounded allocation.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_input.h"
#include "base/fixed_text.h"
#include "base/run_state.h"
#include "base/stop.h"
#include "fileio/fio.h"
#include "har/har_files.h"
#include "har/har_reader.h"
#include "har_array/header_queries.h"
#include "runfiles/bcv_reader.h"
#include "startup/unit_pool.h"
#include "tables/element_names.h"
#include "tables/qbqgcom1.h"

namespace {

constexpr std::int32_t unit = 9002;
constexpr std::int32_t max_sets = 256;
constexpr std::int32_t max_map = 1 << 16;
constexpr std::int32_t max_elements = 1 << 16;

// The length of a header of the file, when it has it and it is within 0..limit.
std::int32_t count_on_file(std::string_view header, std::int32_t fallback, std::int32_t limit, std::string& errmes) {
  if (!har_files::file_has_header(unit, header)) return fallback;
  std::int32_t n = 0;
  hahmd1(unit, header, n, errmes);
  return n >= 0 && n <= limit ? n : fallback;
}

void read_bcv(const std::string& path) {
  std::string errmes(70, ' ');
  std::int32_t pool = 0;
  krunit("begin", pool, errmes);
  fio::open_spec spec;
  spec.name = path;
  spec.status = fio::file_status::old;
  spec.access = fio::file_access::stream;
  spec.form = fio::file_form::unformatted;
  if (fio::open(unit, spec) != 0) return;
  read_header_methods::create_har_file_index(unit);

  const std::int32_t numstf = count_on_file("SSZ ", 3, max_sets, errmes);
  auto& t = qbqgcom1::vars();
  t.numss = count_on_file("SSIO", 3, max_sets, errmes);
  mvinc6::vars().nssmp = count_on_file("SSMP", 5, max_map, errmes);
  std::vector<std::int32_t> szub(static_cast<std::size_t>(std::max(1, numstf)), 0);
  std::int32_t neltf = 0;
  bcv_reader::qgrtb1(unit, numstf, szub, false, neltf, errmes);

  const std::int32_t mmel = std::clamp(neltf, 1, max_elements);
  std::int32_t numst = 0;
  std::vector<std::int32_t> elad(static_cast<std::size_t>(std::max(1, numstf)), 0);
  std::vector<fixed_text::text<12>> stel(static_cast<std::size_t>(mmel));
  if (!t.ssz || !t.stelst) return;
  bcv_reader::qgrtb2(unit, numstf, numst, *t.ssz, szub, elad, *t.stelst, mmel, stel, false, errmes);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // The fatal stops write their reports: keep them off the fuzzer's output.
  fuzz_input::silence_stdout();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz_input::run_file_input("bcv_read_fuzzer", "old.bcv", data, size, read_bcv);
  return 0;
}
