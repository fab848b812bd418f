// Finding a named record on a sequential file (psfils, posfil), sizing and
// skipping counted-block arrays (rhmd1v2, rhmd1, skarb), and the size and list
// of headers of either file layout (rhmdv2, rhmd1h, lsthd2).

#include "har_array/find_headers.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <vector>

#include "base/fixed_text.h"
#include "base/fortran_format.h"
#include "base/io_reports.h"
#include "base/kr_output.h"
#include "base/krbas1.h"
#include "base/m_list.h"
#include "fileio/fio.h"
#include "har/har_files.h"
#include "har_array/header_queries.h"
#include "har_array/seq_layout.h"
#include "startup/file_close.h"
#include "startup/unit_pool.h"

namespace {

constexpr std::string_view psfils_tag = "PSFILS";
constexpr std::string_view posfil_tag = "POSFIL";
constexpr std::string_view rhmd1v2_tag = "RHMD1V2";
constexpr std::string_view skarb_tag = "SKARB";
constexpr std::string_view rhmdv2_tag = "RHMDV2";
constexpr std::string_view lsthd2_tag = "LSTHD2";

// The fill before each counted-block record on the system's files.
constexpr std::string_view four_blanks = "    ";
// Shortest element of the list of header names.
constexpr std::size_t min_head_length = 40;

std::int32_t le32(const std::byte* b) {
  std::uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | std::to_integer<std::uint32_t>(b[i]);
  return static_cast<std::int32_t>(v);
}

std::int64_t le64(const std::byte* b) {
  std::uint64_t v = 0;
  for (int i = 7; i >= 0; --i) v = (v << 8) | std::to_integer<std::uint64_t>(b[i]);
  return static_cast<std::int64_t>(v);
}

std::string as_text(const std::byte* b, std::size_t n) {
  std::string s(n, ' ');
  if (n > 0) std::memcpy(s.data(), b, n);
  return s;
}

bool is_stream(std::int32_t unit) {
  const auto spec = fio::spec_of(unit);
  return spec && spec->access == fio::file_access::stream;
}

// Steps over the framed records of a unit one by one, handing out the first
// bytes of each. On a sequential unit the file layer keeps the position; on a
// stream unit the byte position of the next record is kept here (1-based),
// and the unit is left after each record read.
class record_walker {
 public:
  explicit record_walker(std::int32_t unit) : unit_(unit), stream_(is_stream(unit)) {
    if (stream_) pos_ = fio::position(unit).value_or(1);
  }

  bool stream() const { return stream_; }
  std::int64_t position() const { return pos_; }

  // The first n bytes of the next record into head, the record's payload
  // length into length; the unit then stands after the record. The I/O
  // status: iostat_end at the end of the file, iostat_eor for a record
  // shorter than n.
  int next(std::size_t n, std::vector<std::byte>& head, std::int32_t& length) {
    head.assign(n, std::byte{0});
    if (!stream_) {
      std::vector<std::byte> payload;
      if (const int ios = fio::read_record(unit_, payload); ios != 0) return ios;
      length = static_cast<std::int32_t>(payload.size());
      if (payload.size() < n) return fio::iostat_eor;
      std::copy_n(payload.begin(), n, head.begin());
      return 0;
    }
    std::array<std::byte, 4> lead{};
    if (const int ios = fio::read_stream(unit_, pos_, lead); ios != 0) return ios;
    length = le32(lead.data());
    if (length < 0) return fio::err_corrupt_file;
    if (static_cast<std::size_t>(length) < n) return fio::iostat_eor;
    if (const int ios = fio::read_stream(unit_, pos_ + 4, head); ios != 0) return ios;
    // The trailing length, which leaves the unit after the record.
    std::array<std::byte, 4> tail{};
    if (const int ios = fio::read_stream(unit_, pos_ + 4 + length, tail); ios != 0) return ios;
    pos_ += static_cast<std::int64_t>(length) + 8;
    return 0;
  }

  // Back to the start of the file.
  void rewound() { pos_ = 1; }

 private:
  std::int32_t unit_;
  bool stream_;
  std::int64_t pos_ = 1;
};

using kr_output::num;

// Skips one counted-block array from its first record on (skarb's step for
// one array). Returns false when the run was stopped and the stop returned.
bool skip_one_array(record_walker& walk, std::int32_t unit, std::string_view filpb, krrun::field_ref tfilpb,
                    termination::status_ref errmes) {
  const std::size_t nfill = filpb.size();
  std::vector<std::byte> head;
  std::int32_t length = 0;

  // The fill and the counter of the next record (4-byte or 8-byte counter).
  const auto read_counter = [&](bool wide, std::int64_t& counter) {
    if (const int ios = walk.next(nfill + (wide ? 8 : 4), head, length); ios != 0) {
      termination::read_stop(skarb_tag, ios, unit, errmes);
      return false;
    }
    tfilpb.set(as_text(head.data(), nfill));
    counter = wide ? le64(head.data() + nfill) : le32(head.data() + nfill);
    return true;
  };
  const auto further_fill_ok = [&]() {
    if (tfilpb.view() == filpb) return true;
    termination::status_stop(skarb_tag, "Header Corrupted: Non blank at start", termination::user_err_id, errmes);
    return false;
  };
  const auto caller_stop = [&]() {
    termination::error_stop(skarb_tag, errmes.view(), termination::user_err_id);
    return false;
  };

  std::int64_t k = 0;
  if (!read_counter(false, k)) return false;
  if (tfilpb.view() != filpb) {
    const std::string text = "Header Corrupted: Non blank at start:" + std::string(tfilpb.view());
    termination::status_stop(skarb_tag, text, termination::user_err_id, errmes);
    return false;
  }

  if (k == -1) {
    if (!walk.stream()) {
      termination::status_stop(skarb_tag, "E-V3-Header not allowed on 4B file", termination::prog_err_id, errmes);
      return false;
    }
    std::int64_t n = 0;
    if (!read_counter(true, n) || !further_fill_ok()) return false;
    if (n < 1) {
      termination::status_stop(skarb_tag, "E-Expect NRECI8 to be at least 1", termination::prog_err_id, errmes);
      return false;
    }
    std::int64_t previous = n;
    for (std::int64_t r = 1; r <= n - 1; ++r) {
      std::int64_t counter = 0;
      if (!read_counter(true, counter) || !further_fill_ok()) return false;
      if (counter != previous - 1) {
        termination::status_stop(skarb_tag, "E-Expect KRECI8 to decrease by 1 [1]", termination::prog_err_id, errmes);
        return false;
      }
      previous = counter;
    }
    if (previous != 1) {
      termination::status_stop(skarb_tag, "E-Expect KRECI8=1 at the end", termination::prog_err_id, errmes);
      return false;
    }
    return true;
  }
  if (k < 0) {
    termination::status_stop(skarb_tag, "E-Unexpected negative NREC", termination::prog_err_id, errmes);
    return false;
  }
  if (k == 0) {
    std::int64_t counter = 0;
    if (!read_counter(false, counter) || !further_fill_ok()) return false;
    return caller_stop();
  }
  std::int64_t previous = k;
  for (std::int64_t r = 1; r <= k - 1; ++r) {
    std::int64_t counter = 0;
    if (!read_counter(false, counter) || !further_fill_ok()) return false;
    if (counter != previous - 1) return caller_stop();
    previous = counter;
  }
  if (previous != 1) return caller_stop();
  return true;
}

}  // namespace

void psfils(std::int32_t unit, std::string_view char_, krrun::field_ref tempch, bool& succes,
            termination::status_ref errmes) {
  if (char_.size() != tempch.size()) {
    termination::error_stop(psfils_tag, "CHAR and TMPCH not the same length", termination::prog_err_id);
    return;
  }
  record_walker walk(unit);
  std::vector<std::byte> head;
  std::int32_t length = 0;
  int ends = 0;
  for (;;) {
    const int ios = walk.next(char_.size(), head, length);
    if (ios == fio::iostat_end) {
      // Rewound at each end of the file: once to search from the start, and
      // for good when the second pass ends too.
      ++ends;
      krrew(unit, errmes);
      walk.rewound();
      if (ends == 2) {
        succes = false;
        return;
      }
      continue;
    }
    if (ios != 0) {
      kr_output::kr_to_out("t", 0, "Header is: ", fixed_text::pad(char_, 80));
      termination::error_stop(psfils_tag, errmes.view(), termination::read_err_id, ios, unit);
      return;
    }
    const std::string found = as_text(head.data(), head.size());
    tempch.set(found);
    if (found == char_) {
      succes = true;
      return;
    }
  }
}

void posfil(std::int32_t unit, std::string_view char_, krrun::field_ref tempch, termination::status_ref errmes) {
  bool found = false;
  psfils(unit, char_, tempch, found, errmes);
  if (found) return;
  kr_output::kr_to_out("t", 0, " %% While searching unit number ", num(unit), R"(,\\n  unable to find header ')",
                       fixed_text::trim_right(char_), "'.");
  krtun(unit);
  const std::string text = "E-Header \"" + std::string(char_) + "\" not found";
  termination::status_stop(posfil_tag, text, termination::user_err_id, errmes);
}

void rhmd1v2(std::int32_t unit, bool isblnk, bool noskip, std::int32_t& ndata, termination::status_ref errmes) {
  auto& tfilpb = krbas1::vars().tfilpb;
  const bool stream = is_stream(unit);
  const std::int64_t start = stream ? fio::position(unit).value_or(1) : 0;
  const std::size_t nfill = isblnk ? four_blanks.size() : 0;

  record_walker walk(unit);
  std::vector<std::byte> head;
  std::int32_t length = 0;
  if (const int ios = walk.next(nfill + 8, head, length); ios != 0) {
    termination::read_stop(rhmd1v2_tag, ios, unit, errmes);
    return;
  }
  if (isblnk) tfilpb = as_text(head.data(), nfill);
  const std::int32_t krec = le32(head.data() + nfill);
  ndata = le32(head.data() + nfill + 4);

  if (noskip) {
    const int ios = stream ? fio::read_stream(unit, start, std::span<std::byte>()) : fio::backspace(unit);
    if (ios != 0) termination::read_stop(rhmd1v2_tag, ios, unit, errmes);
    return;
  }
  if (krec > 1) {
    if (!isblnk) {
      termination::status_stop(rhmd1v2_tag, "Deprecated feature HAR without blank", termination::user_err_id, errmes);
      return;
    }
    skarb(unit, 1, four_blanks, tfilpb, errmes);
  }
}

void rhmd1(std::int32_t unit, bool isblnk, std::int32_t& ndata, termination::status_ref errmes) {
  rhmd1v2(unit, isblnk, false, ndata, errmes);
}

void skarb(std::int32_t unit, std::int32_t nskip, std::string_view filpb, krrun::field_ref tfilpb,
           termination::status_ref errmes) {
  if (filpb.size() != tfilpb.size()) {
    termination::status_stop(skarb_tag, "File size is wrong", termination::user_err_id, errmes);
    return;
  }
  if (nskip < 1) {
    termination::error_stop(skarb_tag, errmes.view(), termination::user_err_id);
    return;
  }
  record_walker walk(unit);
  for (std::int32_t i = 1; i <= nskip; ++i) {
    if (!skip_one_array(walk, unit, filpb, tfilpb, errmes)) return;
  }
  // The walk leaves a stream unit after the last record read already, which
  // is the start of the next record.
}

void rhmdv2(std::int32_t thisunit, std::string_view readstyle, std::string_view header, bool headermustexist,
            bool& found, std::int32_t& ndata, termination::status_ref errmes) {
  const std::string_view style = fixed_text::trim_right(readstyle);
  if (style == "ha") {
    found = har_files::file_has_header(thisunit, header);
    if (found) hahmd0(thisunit, header, ndata, errmes);
  } else if (style == "4b") {
    psfils(thisunit, header, krbas1::vars().tfilpb, found, errmes);
    if (found) rhmd1(thisunit, true, ndata, errmes);
  } else {
    termination::status_stop(rhmdv2_tag, "E-Unexpected ReadStyle:" + std::string(readstyle), termination::prog_err_id, errmes);
    return;
  }
  if (found) return;
  ndata = -1;
  if (headermustexist) {
    kr_output::kr_to_out("t", 0, "Header \"", fixed_text::trim_right(header), "\" not found.");
    termination::status_stop(rhmdv2_tag, "E-Header not found", termination::prog_err_id, errmes);
  }
}

void rhmd1h(std::int32_t unit, std::string_view header, std::int32_t& ndata, termination::status_ref errmes) {
  fixed_text::text<2> writetype;
  krflwt("rd", unit, writetype, errmes);
  bool found = false;
  rhmdv2(unit, writetype.view(), header, true, found, ndata, errmes);
}

void lsthd2(std::int32_t unit, bool counto, bool ishafile, std::int32_t mmhead, std::string_view dname,
            std::span<std::string> head, std::int32_t& nhead, termination::status_ref errmes) {
  if (!counto && std::any_of(head.begin(), head.end(), [](const std::string& h) { return h.size() < min_head_length; })) {
    termination::status_stop(lsthd2_tag, "E-Strings in HEAD() array may be too short", termination::prog_err_id, errmes);
    return;
  }
  // Only elements that the caller holds and allows are filled.
  const auto store = [&](std::int32_t n, std::string_view name) {
    if (n < 1 || n > mmhead || static_cast<std::size_t>(n) > head.size()) return;
    std::string& h = head[static_cast<std::size_t>(n - 1)];
    h = fixed_text::pad(name, h.size());
  };

  if (ishafile) {
    kr_list_str::list_str names;
    har_files::get_headers_on_file(unit, names);
    nhead = std::max(kr_list_str::list_str_size(names), 0);
    if (!counto) {
      incpar(nhead, mmhead, dname, errmes);
      for (std::int32_t i = 1; i <= nhead; ++i) store(i, kr_list_str::list_str_get(names, i).view());
    }
    kr_list_str::list_str_destroy(names);
  } else {
    krrew(unit, errmes);
    nhead = 0;
    record_walker walk(unit);
    std::vector<std::byte> first;
    std::int32_t length = 0;
    for (;;) {
      const int ios = walk.next(4, first, length);
      if (ios == fio::iostat_end) break;
      if (ios != 0) {
        termination::read_stop(lsthd2_tag, ios, unit, errmes);
        return;
      }
      const std::string name = as_text(first.data(), first.size());
      if (fixed_text::trim_right(name).empty()) continue;
      ++nhead;
      if (!counto) {
        incpar(nhead, mmhead, dname, errmes);
        store(nhead, name);
      }
    }
  }
  krrew(unit, errmes);
}
