// Reading and writing one record of a direct-access character file (qbgtrc,
// qbptrc).

#include "startup/direct_records.h"

#include <cstddef>
#include <span>
#include <string>

#include "fileio/fio.h"

namespace {
constexpr std::string_view qbgtrc_tag = "QBGTRC";
constexpr std::string_view qbptrc_tag = "QBPTRC";
}  // namespace

void qbgtrc(std::int32_t unit, std::int32_t recno, krrun::field_ref record, termination::status_ref errmes) {
  std::string buf(record.size(), ' ');
  const int ios = fio::read_direct(unit, recno, std::as_writable_bytes(std::span<char>(buf)));
  if (ios != 0) {
    termination::error_stop(qbgtrc_tag, errmes.view(), termination::read_err_id, ios, unit);
    return;
  }
  record.set(buf);
}

void qbptrc(std::int32_t unit, std::int32_t recno, std::string_view record, termination::status_ref errmes) {
  const int ios = fio::write_direct(unit, recno, std::as_bytes(std::span<const char>(record.data(), record.size())));
  if (ios != 0) {
    termination::error_stop(qbptrc_tag, errmes.view(), termination::write_err_id, ios, unit);
  }
}
