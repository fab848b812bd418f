// Fuzz target: an arbitrary file opened as a Header Array file, indexed, and
// the data of every header read into memory of its type on file. A damaged
// file must end in a fatal stop (the run_stop exception), never in a crash,
// an out-of-bounds access or an unbounded allocation.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "fuzz_input.h"
#include "base/run_state.h"
#include "base/stop.h"
#include "fileio/fio.h"
#include "har/har_construct.h"
#include "har/har_files.h"
#include "har/har_queries.h"
#include "har/har_reader.h"

namespace {

constexpr std::int32_t unit = 9001;
// Arrays larger than this are not read (the file alone cannot make them small).
constexpr std::int64_t max_elements = std::int64_t{1} << 22;

// Reads the "DATA" of one header into an array of its file type.
void read_header(const std::string& name) {
  std::optional<std::vector<std::int32_t>> dims;
  char type = ' ';
  std::int32_t clen = 0;
  kr_header_interface::get_header_info(unit, m_str::str(name), std::nullopt,
                                       {.dims = &dims, .c_len = &clen, .data_type = &type});
  std::int64_t n = 1;
  for (std::int32_t d : dims.value_or(std::vector<std::int32_t>{})) {
    n *= d < 0 ? 0 : d;
    if (n > max_elements) return;
  }
  data_container_types::data_args a;
  a.data_dim = dims.value_or(std::vector<std::int32_t>{});
  std::vector<float> r;
  std::vector<double> d;
  std::vector<std::int32_t> i;
  std::vector<m_str::str> s;
  switch (type) {
    case 'r':
      r.resize(static_cast<std::size_t>(n));
      a.rdat = har_arrays::view1d<float>(r.data(), n);
      break;
    case 'd':
      d.resize(static_cast<std::size_t>(n));
      a.ddat = har_arrays::view1d<double>(d.data(), n);
      break;
    case 'i':
      i.resize(static_cast<std::size_t>(n));
      a.idat = har_arrays::view1d<std::int32_t>(i.data(), n);
      break;
    case 'c':
      s.assign(static_cast<std::size_t>(n), m_str::str(""));
      a.strdat = har_arrays::view1d<m_str::str>(s.data(), n);
      break;
    default:
      return;
  }
  create_header_methods::register_header_data_obj(unit, name, std::nullopt, a);
  read_header_methods::read_header_data(unit, name);
}

}  // namespace

// A fatal stop ends the run by an exception that unwinds past objects held
// through counted pointers: what it leaves is freed with the process. Leaks
// are therefore not reported.
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // The fatal stops write their reports: keep them off the fuzzer's output.
  fuzz_input::silence_stdout();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  reset_run_state();
  const std::string path = fuzz_input::write_scratch("har_read_fuzzer", ".har", data, size);
  try {
    fio::open_spec spec;
    spec.name = path;
    spec.status = fio::file_status::old;
    spec.access = fio::file_access::stream;
    spec.form = fio::file_form::unformatted;
    if (fio::open(unit, spec) != 0) return 0;
    read_header_methods::create_har_file_index(unit);
    kr_list_str::list_str names;
    har_files::get_headers_on_file(unit, names);
    for (std::int32_t k = 1; k <= kr_list_str::list_str_size(names); ++k) {
      read_header(kr_list_str::list_str_get(names, k).to_string());
    }
  } catch (const termination::run_stop&) {
    // A damaged file ends the run: the expected outcome.
  }
  reset_run_state();
  std::remove(path.c_str());
  return 0;
}
