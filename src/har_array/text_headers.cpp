// Copying the lines of a text or direct-access file into a result file, as a
// character header or a record group of the older layout, and back out again
// (krdt4b).

#include "har_array/text_headers.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <span>
#include <string>
#include <type_traits>
#include <vector>

#include "base/fixed_text.h"
#include "base/kr_callinfo.h"
#include "base/krbas1.h"
#include "base/work_arrays.h"
#include "fileio/fio.h"
#include "har/har_files.h"
#include "har_array/char_headers.h"
#include "har_array/find_headers.h"
#include "har_array/header_queries.h"
#include "startup/direct_records.h"

namespace {

constexpr std::string_view tag = "KRDT4B";
constexpr std::size_t mmline = krdt4b_mmline;

// The work lines are handed to the character-header routines as one run of
// characters: line k (from 1) starts at (k - 1) * 1024.
static_assert(sizeof(krcwk::work_line) == krcwk::lcwork);
static_assert(std::is_trivially_copyable_v<krcwk::work_line>);

// The kinds of file an action names.
enum class kind { text, direct, seq, har };

struct action_info {
  std::string_view name;
  kind from;
  kind to;
};

constexpr std::array<action_info, 9> actions{{
    {"tto4b", kind::text, kind::seq},
    {"ttoha", kind::text, kind::har},
    {"dto4b", kind::direct, kind::seq},
    {"dtoha", kind::direct, kind::har},
    {"4btot", kind::seq, kind::text},
    {"4btod", kind::seq, kind::direct},
    {"hatot", kind::har, kind::text},
    {"hatod", kind::har, kind::direct},
    {"4bto4b", kind::seq, kind::seq},
}};

// The long name of a text held under a header name.
std::string_view long_name_of(std::string_view header) {
  if (header == "QBFL") return "Lines of the QORVA Input file";
  if (header == "CMDF") return "Lines of the Command file";
  if (header == "STFL") return "Lines of the STI file used to run QORVA";
  return "[Written by KRDT4B]";
}

std::int32_t get_le32(const std::byte* b) {
  std::uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<std::uint32_t>(b[i]);
  return static_cast<std::int32_t>(v);
}

void put_le32(std::vector<std::byte>& out, std::int32_t value) {
  const auto v = static_cast<std::uint32_t>(value);
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::byte>((v >> (8 * i)) & 0xFFu));
}

void put_chars(std::vector<std::byte>& out, std::string_view s) {
  for (const char c : s) out.push_back(static_cast<std::byte>(c));
}

bool write_rec(std::int32_t unit, const std::vector<std::byte>& rec, termination::status_ref errmes) {
  const int ios = fio::write_record(unit, rec);
  if (ios != 0) {
    termination::error_stop(tag, errmes.view(), termination::write_err_id, ios, unit);
    return false;
  }
  return true;
}

// Records 1 and 2 of a group: the header name; 4 blanks, line count, line width.
bool write_group_head(std::int32_t unit, std::string_view header, std::int32_t totlin, std::int32_t maxl,
                      termination::status_ref errmes) {
  std::vector<std::byte> rec;
  put_chars(rec, header);
  if (!write_rec(unit, rec, errmes)) return false;
  rec.clear();
  put_chars(rec, "    ");
  put_le32(rec, totlin);
  put_le32(rec, maxl);
  return write_rec(unit, rec, errmes);
}

// A line record of a group: 4 blanks and the first maxl characters of the line.
bool write_group_line(std::int32_t unit, std::string_view line, std::int32_t maxl, termination::status_ref errmes) {
  std::vector<std::byte> rec;
  put_chars(rec, "    ");
  put_chars(rec, fixed_text::pad(line, static_cast<std::size_t>(maxl)));
  return write_rec(unit, rec, errmes);
}

// Reads the next record of a group, which must hold at least `need` bytes
// (a shorter one cannot be read as the group says and is a read error).
bool read_group_rec(std::int32_t unit, std::size_t need, std::vector<std::byte>& rec, termination::status_ref errmes) {
  int ios = fio::read_record(unit, rec);
  if (ios == 0 && rec.size() < need) ios = fio::err_corrupt_file;
  if (ios != 0) {
    termination::read_stop(tag, ios, unit, errmes);
    return false;
  }
  return true;
}

// Record 2 of a group: its fill into tfilpb, the line count and the line width.
bool read_group_sizes(std::int32_t unit, std::int32_t& totlin, std::int32_t& maxl, termination::status_ref errmes) {
  std::vector<std::byte> rec;
  if (!read_group_rec(unit, 12, rec, errmes)) return false;
  krbas1::vars().tfilpb = std::string_view(reinterpret_cast<const char*>(rec.data()), 4);
  totlin = get_le32(rec.data() + 4);
  maxl = get_le32(rec.data() + 8);
  return true;
}

// The next line record of a group: its fill into tfilpb and its maxl
// characters into the (blanked) line buffer.
bool read_group_line(std::int32_t unit, std::int32_t maxl, std::string& line, termination::status_ref errmes) {
  const auto width = static_cast<std::size_t>(std::max(maxl, 0));
  line.assign(mmline, ' ');
  std::vector<std::byte> rec;
  if (!read_group_rec(unit, 4 + width, rec, errmes)) return false;
  const auto* chars = reinterpret_cast<const char*>(rec.data());
  krbas1::vars().tfilpb = std::string_view(chars, 4);
  line.replace(0, width, chars + 4, width);
  return true;
}

// One line of a text file into the line buffer, cut to 512 characters.
// Returns the I/O status (0, end of file, or an error).
int read_text_line(std::int32_t unit, std::string& line) {
  std::string got;
  const int ios = fio::read_line(unit, got);
  if (ios == 0) line = fixed_text::pad(got, mmline);
  return ios;
}

// Writes a line to a text file without trailing blanks, at least one character.
bool write_text_line(std::int32_t unit, std::string_view line, termination::status_ref errmes) {
  std::string_view out = fixed_text::trim_right(line);
  if (out.empty()) out = " ";
  const int ios = fio::write_line(unit, out);
  if (ios != 0) {
    termination::error_stop(tag, errmes.view(), termination::write_err_id, ios, unit);
    return false;
  }
  return true;
}

bool rewind_unit(std::int32_t unit, termination::status_ref errmes) {
  const int ios = fio::rewind(unit);
  if (ios != 0) {
    termination::read_stop(tag, ios, unit, errmes);
    return false;
  }
  return true;
}

// Record i of the direct-access file into the first lldaf characters of the
// (blanked) line buffer.
void read_direct_line(std::int32_t unit, std::int32_t i, std::int32_t lldaf, std::string& line,
                      termination::status_ref errmes) {
  std::string rec(static_cast<std::size_t>(std::max(lldaf, 0)), ' ');
  qbgtrc(unit, i, rec, errmes);
  line.assign(mmline, ' ');
  line.replace(0, rec.size(), rec);
}

// The work lines as one run of characters.
char* work_chars() { return reinterpret_cast<char*>(krcwk::vars().cwork->data()); }

// Frees the work lines when a copy ends early (a stop that an error-handling
// context lets return), so that the next copy can allocate them again.
class work_lines_release {
 public:
  ~work_lines_release() {
    if (armed_) krcwk::vars().cwork.reset();
  }
  void arm() { armed_ = true; }
  void disarm() { armed_ = false; }

 private:
  bool armed_ = false;
};

// ---- Copying into a file: t or d source, 4b or ha destination ----
void copy_in(const action_info& a, std::int32_t drtun, std::int32_t unfun, std::int32_t lldaf, std::string_view header,
             std::int32_t& totlin, termination::status_ref errmes) {
  const bool text_source = a.from == kind::text;
  std::string line(mmline, ' ');

  // Pass 1: the number of lines (text source) and the line width.
  std::int32_t maxl = 1;
  if (text_source) {
    if (!rewind_unit(drtun, errmes)) return;
    std::int32_t n = 0;
    for (;;) {
      const int ios = read_text_line(drtun, line);
      if (ios == fio::iostat_end) break;
      if (ios != 0) {
        termination::read_stop(tag, ios, drtun, errmes);
        return;
      }
      ++n;
      maxl = std::max(maxl, fixed_text::len_trim(line));
    }
    totlin = n;
    if (!rewind_unit(drtun, errmes)) return;
  } else {
    // A negative count of records to copy is taken as none.
    totlin = std::max(totlin, 0);
    for (std::int32_t i = 1; i <= totlin; ++i) {
      read_direct_line(drtun, i, lldaf, line, errmes);
      maxl = std::max(maxl, fixed_text::len_trim(line));
    }
  }

  work_lines_release release;
  if (a.to == kind::har) {
    krcwk::kracw(totlin, errmes);
    if (!krcwk::vars().cwork) return;
    release.arm();
  } else if (!write_group_head(unfun, header, totlin, maxl, errmes)) {
    return;
  }

  // Pass 2: the copy.
  const auto width = static_cast<std::size_t>(maxl);
  for (std::int32_t i = 1; i <= totlin; ++i) {
    if (text_source) {
      const int ios = read_text_line(drtun, line);
      if (ios != 0) {
        // A file that became shorter since pass 1 ends as an end of file.
        termination::read_stop(tag, ios, drtun, errmes);
        return;
      }
    } else {
      read_direct_line(drtun, i, lldaf, line, errmes);
    }
    if (a.to == kind::seq) {
      if (!write_group_line(unfun, line, maxl, errmes)) return;
    } else {
      (*krcwk::vars().cwork)[static_cast<std::size_t>(i - 1)] = std::string_view(line).substr(0, width);
    }
  }

  if (a.to == kind::har) {
    const std::string_view lines(work_chars(), static_cast<std::size_t>(totlin) * krcwk::lcwork);
    putcv(unfun, header, lines, krcwk::lcwork, totlin, 1, totlin, maxl, long_name_of(header), errmes);
    release.disarm();
    krcwk::krdcw(errmes);
  }
}

// Writes line i to the destination of a "from" action: record i of the
// direct-access file (its first lldaf characters) or the next text line.
bool put_out_line(kind to, std::int32_t drtun, std::int32_t i, std::int32_t lldaf, std::string_view line,
                  termination::status_ref errmes) {
  if (to == kind::direct) {
    qbptrc(drtun, i, line.substr(0, static_cast<std::size_t>(std::max(lldaf, 0))), errmes);
    return true;
  }
  return write_text_line(drtun, line, errmes);
}

// ---- Copying out of a group of the older sequential layout ----
void copy_out_seq(const action_info& a, std::int32_t drtun, std::int32_t unfun, std::int32_t lldaf,
                  std::string_view header, bool& headfd, std::int32_t& totlin, termination::status_ref errmes) {
  psfils(unfun, header, krbas1::vars().tfilpb, headfd, errmes);
  if (!headfd) return;

  std::int32_t n = 0, maxl = 0;
  if (!read_group_sizes(unfun, n, maxl, errmes)) return;
  totlin = n;
  if (a.to == kind::direct && maxl > lldaf) {
    termination::error_stop(tag, "E-LLDAF,MAXL problem", termination::prog_err_id);
    return;
  }
  if (maxl > krdt4b_mmline) {
    termination::error_stop(tag, "E-MMLINE is too small", termination::prog_err_id);
    return;
  }

  std::string line;
  for (std::int32_t i = 1; i <= totlin; ++i) {
    if (!read_group_line(unfun, maxl, line, errmes)) return;
    if (!put_out_line(a.to, drtun, i, lldaf, line, errmes)) return;
  }
}

// ---- Copying out of a Header Array file ----
void copy_out_har(const action_info& a, std::int32_t drtun, std::int32_t unfun, std::int32_t lldaf,
                  std::string_view header, bool& headfd, std::int32_t& totlin, termination::status_ref errmes) {
  headfd = har_files::file_has_header(unfun, header);
  if (!headfd) return;

  std::int32_t n = 0;
  hahmd1(unfun, header, n, errmes);
  totlin = n;
  work_lines_release release;
  krcwk::kracw(totlin, errmes);
  if (!krcwk::vars().cwork) return;
  release.arm();

  std::int32_t nsread = 0, chl = 0;
  std::string lname(70, ' ');
  const std::span<char> lines(work_chars(), static_cast<std::size_t>(std::max(totlin, 0)) * krcwk::lcwork);
  getcvn(unfun, header, lines, krcwk::lcwork, totlin, 1, nsread, chl, lname, errmes);
  if (nsread != totlin) {
    termination::error_stop(tag, "E-NSRead problem", termination::prog_err_id);
    return;
  }
  if (a.to == kind::direct && chl > lldaf) {
    termination::error_stop(tag, "E-ChLRead is too large", termination::prog_err_id);
    return;
  }

  for (std::int32_t i = 1; i <= totlin; ++i) {
    const std::string_view line = (*krcwk::vars().cwork)[static_cast<std::size_t>(i - 1)].view().substr(0, mmline);
    if (!put_out_line(a.to, drtun, i, lldaf, line, errmes)) return;
  }
  release.disarm();
  krcwk::krdcw(errmes);
}

// ---- Copying a group from one file of the older sequential layout to another ----
void copy_seq_to_seq(std::int32_t drtun, std::int32_t unfun, std::string_view header, bool& headfd,
                     std::int32_t& totlin, termination::status_ref errmes) {
  if (!rewind_unit(drtun, errmes)) return;
  psfils(drtun, header, krbas1::vars().tfilpb, headfd, errmes);
  if (!headfd) return;

  std::int32_t n = 0, maxl = 0;
  if (!read_group_sizes(drtun, n, maxl, errmes)) return;
  totlin = n;
  if (maxl > krdt4b_mmline) {
    termination::error_stop(tag, "E-MMLINE is too small", termination::prog_err_id);
    return;
  }
  if (!write_group_head(unfun, header, totlin, maxl, errmes)) return;
  std::string line;
  for (std::int32_t i = 1; i <= totlin; ++i) {
    if (!read_group_line(drtun, maxl, line, errmes)) return;
    if (!write_group_line(unfun, line, std::max(maxl, 0), errmes)) return;
  }
}

}  // namespace

void krdt4b(std::string_view action, std::int32_t drtun, std::int32_t unfun, std::int32_t lldaf,
            std::string_view header, bool& headfd, std::int32_t& totlin, termination::status_ref errmes) {
  kr_callinfo::guard g(tag);

  const auto found = std::find_if(actions.begin(), actions.end(), [&](const action_info& a) { return a.name == action; });
  if (found == actions.end()) {
    termination::error_stop(tag, std::string("E-Unexpected ACTION: ") + std::string(action), termination::prog_err_id);
    return;
  }
  const action_info& a = *found;
  if ((a.from == kind::direct || a.to == kind::direct) && lldaf > krdt4b_mmline) {
    termination::error_stop(tag, "E-MMLINE is too small", termination::prog_err_id);
    return;
  }
  if (header.size() != 4) {
    termination::error_stop(tag, "E-HEADER problem", termination::prog_err_id);
    return;
  }

  if (a.from == kind::text || a.from == kind::direct) {
    copy_in(a, drtun, unfun, lldaf, header, totlin, errmes);
  } else if (a.to == kind::seq) {
    copy_seq_to_seq(drtun, unfun, header, headfd, totlin, errmes);
  } else if (a.from == kind::seq) {
    copy_out_seq(a, drtun, unfun, lldaf, header, headfd, totlin, errmes);
  } else {
    copy_out_har(a, drtun, unfun, lldaf, header, headfd, totlin, errmes);
  }
}
