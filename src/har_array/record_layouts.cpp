// Writing and reading the record markers of the Lahey layout on stream units
// (wr_lse, get_rl).

#include "har_array/record_layouts.h"

#include <array>
#include <cstddef>
#include <span>

#include "fileio/fio.h"

namespace {

// Codes and decodes record markers of one to four bytes, whose first byte tells how many follow.
// wr_lse takes that number from further_bytes and writes the bytes forwards or backwards; get_rl
// reads the forward form only. Both set their outputs to -1 first and fill them in only after the
// last byte has succeeded.
constexpr std::string_view wr_lse_tag = "WR_LSE";
constexpr std::string_view get_rl_tag = "get_rl";

// The I/O status that some run times give at the end of a file read byte by byte.
constexpr int end_of_file_status = 80;

}  // namespace

namespace record_layouts {

// The limits are 2^6, 2^14 and 2^22, since the first byte has room for 6 bits of the value and
// each further byte adds 8.
int further_bytes(std::int64_t v) {
  if (v < 64) return 0;
  if (v < 16384) return 1;
  if (v < 4194304) return 2;
  return 3;
}

}  // namespace record_layouts

void wr_lse(std::int32_t wrun, std::string_view action, std::int32_t rlen, std::int32_t& nextra,
            termination::status_ref errmes) {
  nextra = -1;
  const bool start = action == "s";
  if (!start && action != "e") {
    errmes.set("E-Unexpected ACTION");
    termination::error_stop(wr_lse_tag, errmes.view(), termination::prog_err_id);
    return;
  }
  if (rlen < 0 || rlen > record_layouts::max_marker_value) {
    errmes.set("E-Record length out of range");
    termination::error_stop(wr_lse_tag, errmes.view(), termination::prog_err_id);
    return;
  }
  // The range check above keeps 4 * rlen + n within 32 unsigned bits: the largest value gives 4 *
  // (2^30 - 1) + 3 = 2^32 - 1.
  const int n = record_layouts::further_bytes(rlen);
  // Byte k of the marker is byte k of 4 V + n, little-endian.
  const std::uint32_t coded = static_cast<std::uint32_t>(rlen) * 4U + static_cast<std::uint32_t>(n);
  for (int i = 0; i <= n; ++i) {
    // For rlen 100, n is 1 and coded is 401, or 0x191: a start marker goes out as 0x91, 0x01 and
    // an end marker as 0x01, 0x91.
    const int k = start ? i : n - i;
    const std::byte b = static_cast<std::byte>((coded >> (8 * k)) & 0xFFU);
    const int ios = fio::write_stream(wrun, std::span<const std::byte>(&b, 1));
    if (ios != 0) {
      termination::error_stop(wr_lse_tag, errmes.view(), termination::write_err_id, ios, wrun);
      return;
    }
  }
  nextra = n;
}

void get_rl(std::int32_t rdun, bool /*silent*/, std::int32_t& rlen, std::int32_t& rl_size, bool& eof,
            termination::status_ref errmes) {
  rlen = -1;
  rl_size = -1;
  eof = false;
  std::array<std::byte, 4> bytes{};
  int ios = fio::read_stream(rdun, std::span<std::byte>(bytes.data(), 1));
  if (ios < 0 || ios == end_of_file_status) {
    eof = true;
    return;
  }
  if (ios != 0) {
    termination::error_stop(get_rl_tag, errmes.view(), termination::read_err_id, ios, rdun);
    return;
  }
  const int n = std::to_integer<int>(bytes[0]) & 3;
  for (int k = 1; k <= n; ++k) {
    ios = fio::read_stream(rdun, std::span<std::byte>(bytes.data() + k, 1));
    if (ios == fio::iostat_end) {
      termination::error_stop(get_rl_tag, errmes.view(), termination::end_in_read_err_id, std::nullopt, rdun);
      return;
    }
    if (ios != 0) {
      termination::error_stop(get_rl_tag, errmes.view(), termination::read_err_id, ios, rdun);
      return;
    }
  }
  std::uint32_t coded = 0;
  for (int k = 0; k <= n; ++k) coded |= std::to_integer<std::uint32_t>(bytes[static_cast<std::size_t>(k)]) << (8 * k);
  // The shift drops the two count bits: 0x91, 0x01 gives 401, and 401 >> 2 is 100. At most 30 bits
  // remain, so the result is never negative.
  rlen = static_cast<std::int32_t>(coded >> 2);
  rl_size = n;
}
