// The records of the EXS work file, which the driver of the extra statements
// and the WRITE statements' checks both write: apart from either, so that
// neither calls a file that calls it back.
#include "statements/extra_driver.h"

#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "base/io_reports.h"
#include "fileio/fio.h"

namespace extra_driver {

namespace {
constexpr std::string_view tag = "QGPEAC";
}  // namespace

void write_exs_record(std::int32_t exsun, std::string_view kind, std::int32_t igno, termination::status_ref errmes) {
  std::array<std::byte, exs_payload> rec{};
  const std::string head = "    " + std::string(kind.substr(0, 2));
  for (std::size_t i = 0; i < 6; ++i) rec[i] = static_cast<std::byte>(head[i]);
  const auto u = static_cast<std::uint32_t>(igno);
  for (std::size_t i = 0; i < 4; ++i) rec[6 + i] = static_cast<std::byte>((u >> (8 * i)) & 0xffu);
  const int ios = fio::write_record(exsun, rec);
  if (ios != 0) {
    termination::status_stop(tag, "E-Write error on EXS file", termination::write_err_id, errmes, ios, exsun);
  }
}

bool read_exs_record(std::int32_t exsun, std::string& kind, std::int32_t& igno, termination::status_ref errmes) {
  std::vector<std::byte> rec;
  const int ios = fio::read_record(exsun, rec);
  if (ios != 0 || rec.size() < static_cast<std::size_t>(exs_payload)) {
    if (ios < 0 || (ios == 0 && rec.size() < static_cast<std::size_t>(exs_payload))) {
      kreofe(exsun, errmes);
    } else {
      krrerr(exsun, ios, errmes);
    }
    termination::status_stop("QGPROG", "E-Error reading the EXS file", termination::user_err_id, errmes);
    return false;
  }
  kind.assign(2, ' ');
  kind[0] = static_cast<char>(rec[4]);
  kind[1] = static_cast<char>(rec[5]);
  std::uint32_t u = 0;
  for (std::size_t i = 0; i < 4; ++i) u |= std::to_integer<std::uint32_t>(rec[6 + i]) << (8 * i);
  igno = static_cast<std::int32_t>(u);
  return true;
}

}  // namespace extra_driver
