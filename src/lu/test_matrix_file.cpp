// The test matrix file of the own pivot ordering.
#include "lu/test_matrix_file.h"

#include <cstring>
#include <string>

#include "base/kr_callinfo.h"
#include "fileio/fio.h"
#include "startup/unit_pool.h"

namespace ma50flo_methods {

namespace {

// Loads a matrix from an unformatted file in two stages: the four records are read and checked
// against each other, then convert_hsl builds the two structures from the plain arrays. Each
// record's expected size comes from the first one, so the order of reading is fixed. The
// structures are not touched until every check has passed.
constexpr std::string_view tag = "PARSE_MATRIX";

// The record's 4-byte items, when it holds exactly count of them.
template <typename T>
bool items(const std::vector<std::byte>& rec, std::int64_t count, std::vector<T>& out) {
  // The size must match exactly: 3 items need 12 bytes, and both 8 and 16 are refused. The 64-bit
  // product cannot overflow for a 32-bit count.
  if (count < 0 || static_cast<std::int64_t>(rec.size()) != count * 4) return false;
  out.resize(static_cast<std::size_t>(count));
  if (count > 0) std::memcpy(out.data(), rec.data(), rec.size());
  return true;
}

}  // namespace

void parse_matrix(std::vector<ma50flo_types::rowvec_p>& row_col_map,
                  std::vector<ma50flo_types::ivec_p>& col_row_map, std::int32_t& m, std::int32_t& n,
                  std::int32_t& ne, termination::status_ref errmes, std::string_view path) {
  kr_callinfo::guard guard(tag);
  std::int32_t unit = 0;
  krunit("new", unit, errmes);
  if (errmes.is_error()) return;
  fio::open_spec spec;
  spec.name = std::string(path);
  spec.status = fio::file_status::old;
  spec.form = fio::file_form::unformatted;
  spec.action = fio::file_action::read;
  const int ios_open = fio::open(unit, spec);
  if (ios_open != 0) {
    krunit("end", unit, errmes);
    termination::status_stop(tag, "E-Unable to open test matrix file " + std::string(path),
                             termination::user_err_id, errmes, ios_open);
    return;
  }
  std::vector<std::byte> rec;
  std::vector<std::int32_t> head, rows, starts;
  std::vector<float> values;
  bool fits = true;
  auto read = [&]() {
    const int ios = fio::read_record(unit, rec);
    if (ios != 0) {
      fio::close(unit);
      // The unit is given back through a copy, because read_stop still needs the number for its
      // report.
      std::int32_t u = unit;
      krunit("end", u, errmes);
      termination::read_stop(tag, ios, unit, errmes);
      return false;
    }
    return true;
  };
  if (!read()) return;
  fits = items(rec, 3, head) && head[0] >= 0 && head[1] >= 0 && head[2] >= 0;
  if (fits) {
    // The sizes are stored before the other records are checked, so they can be set even when the
    // file is then found damaged.
    m = head[0];
    n = head[1];
    ne = head[2];
    if (!read()) return;
    fits = items(rec, ne, rows);
  }
  if (fits) {
    if (!read()) return;
    fits = items(rec, n, starts);
  }
  if (fits) {
    if (!read()) return;
    fits = items(rec, ne, values);
  }
  fio::close(unit);
  krunit("end", unit, errmes);
  // Every row number in 1..m; the column starts from 1, never decreasing,
  // within ne + 1.
  for (std::int32_t r : rows) fits = fits && r >= 1 && r <= m;
  // An empty column repeats the start of the next one. With ne = 4 the starts 1, 3, 3, 5 pass:
  // column 2 is empty, and so is column 4, which starts at ne + 1.
  for (std::size_t j = 0; fits && j < starts.size(); ++j) {
    const std::int32_t lo = j == 0 ? 1 : starts[j - 1];
    fits = starts[j] >= lo && starts[j] <= ne + 1 && (j > 0 || starts[j] == 1);
  }
  if (!fits) {
    termination::status_stop(tag, "E-Test matrix file damaged", termination::user_err_id, errmes);
    return;
  }
  row_col_map.assign(static_cast<std::size_t>(m), {});
  col_row_map.assign(static_cast<std::size_t>(n), {});
  convert_hsl(row_col_map, col_row_map, m, n, ne, rows.data(), starts.data(), values.data());
}

}  // namespace ma50flo_methods
