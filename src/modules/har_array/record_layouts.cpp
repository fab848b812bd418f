/*
 * Puts a single record marker on a stream unit, or takes one off it, at the unit's current
 * position. The low two bits of a marker's first stored value byte tell how many bytes follow, so
 * a start marker can be decoded without knowing its size beforehand. Nothing is kept between
 * calls: the caller moves the data bytes itself and carries the start marker's size over to the
 * end marker.
 */
#include "modules/har_array/record_layouts.h"

#include <array>
#include <cstddef>

#include "modules/fileio/fio.h"
#include "modules/har/krtclf.h"

namespace {

constexpr std::string_view wr_lse_tag = "WR_LSE";
constexpr std::string_view get_rl_tag = "get_rl";

// Largest value a marker can hold.
constexpr std::int64_t marker_limit = (std::int64_t{1} << 30) - 1;

// The I/O status that some run times give at the end of a file read byte by byte.
constexpr int end_of_file_status = 80;

}  // namespace

// The value is written as given, so for "e" the caller must already have added the start marker's
// size: length 63 has a one-byte start marker, and its end value 64 needs two bytes.
void wr_lse(std::int32_t wrun, std::string_view action, std::int32_t rlen, std::int32_t& nextra,
            termination::status_ref errmes) {
  if (action != "s" && action != "e") {
    errmes.set("E-Unexpected ACTION");
    termination::error_stop(wr_lse_tag, errmes.view(), termination::prog_err_id);
    return;
  }
  if (rlen < 0 || rlen > marker_limit) {
    errmes.set("E-Record length out of range");
    termination::error_stop(wr_lse_tag, errmes.view(), termination::prog_err_id);
    return;
  }
  const int count = krtclf_layout::marker_size(rlen);
  // For rlen 100, count is 2 and v is 401 (hex 191): "s" stores 91 01, "e" stores 01 91.
  nextra = count - 1;
  // Byte k of the marker is byte k of 4 V + n, little-endian.
  const std::uint64_t v = static_cast<std::uint64_t>(rlen) * 4 + static_cast<std::uint64_t>(nextra);
  std::array<std::byte, 4> bytes{};
  for (int k = 0; k < count; ++k) {
    const int at = action == "s" ? k : count - 1 - k;
    bytes[static_cast<std::size_t>(at)] = static_cast<std::byte>((v >> (8 * k)) & 0xFF);
  }
  const int ios = fio::write_stream(wrun, std::span<const std::byte>(bytes.data(), static_cast<std::size_t>(count)));
  if (ios != 0) termination::error_stop(wr_lse_tag, errmes.view(), termination::write_err_id, ios, wrun);
}

void get_rl(std::int32_t rdun, bool /*silent*/, std::int32_t& rlen, std::int32_t& rl_size, bool& eof,
            termination::status_ref errmes) {
  rlen = -1;
  rl_size = -1;
  eof = false;
  std::array<std::byte, 4> bytes{};
  int ios = fio::read_stream(rdun, std::span<std::byte>(bytes.data(), 1));
  // Only an end before the first byte counts as the normal end of the records.
  if (ios < 0 || ios == end_of_file_status) {
    eof = true;
    return;
  }
  if (ios != 0) {
    termination::error_stop(get_rl_tag, errmes.view(), termination::read_err_id, ios, rdun);
    return;
  }
  const int more = std::to_integer<int>(bytes[0]) & 3;
  for (int k = 1; k <= more; ++k) {
    ios = fio::read_stream(rdun, std::span<std::byte>(bytes.data() + k, 1));
    if (ios < 0) {
      termination::error_stop(get_rl_tag, errmes.view(), termination::end_in_read_err_id, std::nullopt, rdun);
      return;
    }
    if (ios != 0) {
      termination::error_stop(get_rl_tag, errmes.view(), termination::read_err_id, ios, rdun);
      return;
    }
  }
  std::uint32_t v = 0;
  for (int k = 0; k <= more; ++k) v |= std::to_integer<std::uint32_t>(bytes[static_cast<std::size_t>(k)]) << (8 * k);
  // Set only once the whole marker is in, so a failure part way leaves both at -1.
  rl_size = more;
  rlen = static_cast<std::int32_t>(v >> 2);
}
