// The general reader of number lists (krinrdia).
#include "textdata/krinrdia.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <type_traits>
#include <vector>

#include "base/fixed_text.h"
#include "base/io_reports.h"
#include "base/kr_callinfo.h"
#include "base/kr_output.h"
#include "base/krrun.h"
#include "fileio/fio.h"
#include "startup/answers.h"
#include "textdata/data_lines.h"
#include "textnum/install_constants.h"
#include "textnum/numconv.h"
#include "textnum/text_scan.h"

namespace {

constexpr std::string_view tag_krinrdia = "KRINRDIA";

using kr_output::num;
using krinrdia_limits::mmline;
using krinrdia_limits::mmread;

using kr_output::out;


enum class kind { single, dbl, integer };

// The array in use and where its values go.
struct target {
  kind k = kind::single;
  std::span<float> s;
  std::span<double> d;
  std::span<std::int32_t> i;
  std::int64_t st = 1;
  std::int64_t jump = 1;

  // Stores the value decoded last into the k-th target (k from 1).
  void store(std::int64_t k, float sv, double dv, std::int32_t iv) const {
    const auto idx = static_cast<std::size_t>(st + (k - 1) * jump - 1);
    switch (this->k) {
      case kind::single: s[idx] = sv; break;
      case kind::dbl: d[idx] = dv; break;
      case kind::integer: i[idx] = iv; break;
    }
  }
};

// a + b, held at the largest 8-byte value instead of overflowing (both >= 0).
std::int64_t sat_add(std::int64_t a, std::int64_t b) {
  std::int64_t r = 0;
  return __builtin_add_overflow(a, b, &r) ? std::numeric_limits<std::int64_t>::max() : r;
}

std::string with_commas(std::int64_t value, termination::status_ref errmes) {
  std::string text(40, ' ');
  std::int32_t len = 0;
  krpi8tc(value, true, text, len, errmes);
  return std::string(fixed_text::trim_right(text));
}

// Shows the faulty line (or only the faulty item, for long lines of a file)
// with "?" under the fault, and the explanation.
void fault_display(std::string_view line, std::int32_t tstart, std::int32_t tend, std::int32_t lerpos,
                   bool isterm, char tab, std::string_view mes) {
  const std::string_view trimmed = fixed_text::trim_right(line);
  if (!isterm && (lerpos > 78 || trimmed.size() > 79)) {
    const std::string_view item = fixed_text::trim_right(
        line.substr(static_cast<std::size_t>(tstart - 1), static_cast<std::size_t>(tend - tstart + 1)));
    out("\\\\n " + kr_output::literal_text(item));
    out(" " + std::string(item.empty() ? 0 : item.size() - 1, ' ') + "?");
  } else {
    out("\\\\n " + kr_output::literal_text(trimmed));
    std::string marker(static_cast<std::size_t>(std::max(lerpos, 1)), ' ');
    for (std::size_t p = 0; p + 1 < marker.size() && p < line.size(); ++p) {
      if (line[p] == tab) marker[p] = tab;
    }
    marker.back() = '?';
    out(" " + marker);
  }
  out(" " + std::string(fixed_text::trim_right(mes)));
}

// Style "ft" on an unformatted file: one record holding the values in the
// binary form of the array's kind.
bool read_ft_unformatted(std::int32_t unit, const target& t, std::int64_t number) {
  std::vector<std::byte> rec;
  const int ios = fio::read_record(unit, rec);
  const std::size_t width = t.k == kind::dbl ? sizeof(double) : 4;
  if (ios == fio::iostat_end) {
    out("\\\\n  End of file reached unexpectedly while reading data from a text file.");
    return false;
  }
  if (ios != 0 || rec.size() / width < static_cast<std::uint64_t>(number)) {
    out("\\\\n  There was an error reading data from a text file.");
    return false;
  }
  for (std::int64_t k = 1; k <= number; ++k) {
    const std::byte* p = rec.data() + static_cast<std::size_t>(k - 1) * width;
    float sv = 0;
    double dv = 0;
    std::int32_t iv = 0;
    switch (t.k) {
      case kind::single: std::memcpy(&sv, p, width); break;
      case kind::dbl: std::memcpy(&dv, p, width); break;
      case kind::integer: std::memcpy(&iv, p, width); break;
    }
    t.store(k, sv, dv, iv);
  }
  return true;
}

// The next line of a text data file with something in front of its
// comment: that front part in line, whole (blank-padded to mmread when
// shorter), so that the check of its length sees all of it; false at the
// end of the file or a failed read (after the message, and the stop of a run
// not in recovery mode).
bool next_data_line(std::int32_t unit, std::string& line, bool isrec, termination::status_ref errmes) {
  for (;;) {
    std::string rec;
    if (fio::read_line(unit, rec) != 0) {
      out("\\\\n Error reading from file.");
      if (!isrec) termination::error_stop(tag_krinrdia, errmes.view(), termination::inp_non_recov_err_id);
      return false;
    }
    std::int32_t front = 0;
    krisex(rec, front, errmes);
    if (front <= 0) continue;
    const auto n = static_cast<std::size_t>(front);
    line = fixed_text::pad(std::string_view(rec).substr(0, n), std::max<std::size_t>(n, mmread));
    return true;
  }
}

}  // namespace

void krinrdia(std::int32_t readun, std::string_view style, bool usesinglearray,
              std::int64_t dimsinglearray, std::span<float> singlearray, bool usedoublearray,
              std::int64_t dimdoublearray, std::span<double> doublearray, bool useintarray,
              std::int64_t dimintarray, std::span<std::int32_t> intarray, std::int64_t st,
              std::int64_t number, std::int64_t jump, bool& doneok, termination::status_ref errmes) {
  kr_callinfo::guard guard(tag_krinrdia);
  doneok = false;
  if (static_cast<int>(usesinglearray) + static_cast<int>(usedoublearray) + static_cast<int>(useintarray) != 1) {
    termination::status_stop(tag_krinrdia, "E-Problem with logicals", termination::prog_err_id, errmes);
    return;
  }
  const std::string_view sty = fixed_text::trim_right(style);
  bool isterm = false;
  bool isfile = false;
  bool ft = false;
  if (sty == "kr") {
    isfile = readun != 0;
    isterm = readun == 0;
  } else if (sty == "ft") {
    if (readun == 0) {
      termination::status_stop(tag_krinrdia, "E-Bad terminal STYLE", termination::prog_err_id, errmes);
      return;
    }
    isfile = true;
    ft = true;
  } else {
    termination::status_stop(tag_krinrdia, "E-Unexpected STYLE", termination::prog_err_id, errmes);
    return;
  }
  if (st < 1 || number < 0 || jump < 1) {
    termination::status_stop(tag_krinrdia, "E-ST/NUMBER/JUMP problem", termination::prog_err_id, errmes);
    return;
  }

  target t;
  t.st = st;
  t.jump = jump;
  std::int64_t dim = 0;
  std::string_view dimname;
  if (usesinglearray) {
    t.k = kind::single;
    t.s = singlearray;
    dimname = "Single";
    dim = std::min<std::int64_t>(dimsinglearray, static_cast<std::int64_t>(singlearray.size()));
  } else if (usedoublearray) {
    t.k = kind::dbl;
    t.d = doublearray;
    dimname = "Double";
    dim = std::min<std::int64_t>(dimdoublearray, static_cast<std::int64_t>(doublearray.size()));
  } else {
    t.k = kind::integer;
    t.i = intarray;
    dimname = "Int";
    dim = std::min<std::int64_t>(dimintarray, static_cast<std::int64_t>(intarray.size()));
  }
  // The last target, st + (number-1)*jump, must lie in the array (an
  // overflowing position never does).
  std::int64_t last = 0;
  const bool overflow = number > 0 && (__builtin_mul_overflow(number - 1, jump, &last) ||
                                       __builtin_add_overflow(last, st, &last));
  if (number > 0 && (overflow || dim < last)) {
    out("ST=" + num(st) + ", NUMBER=" + num(number));
    out("Dim" + std::string(dimname) + "Array=" + num(dim) + ", JUMP=" + num(jump));
    termination::status_stop(tag_krinrdia, "E-Dim" + std::string(dimname) + "Array problem", termination::prog_err_id,
                             errmes);
    return;
  }
  const bool isrec = krrec(errmes);
  std::int32_t tabcode = 9;
  krbnf1("tab", tabcode, errmes);
  const char tab = static_cast<char>(tabcode);

  if (ft) {
    const auto spec = fio::spec_of(readun);
    if (spec && spec->form == fio::file_form::unformatted) {
      doneok = read_ft_unformatted(readun, t, number);
    } else {
      switch (t.k) {
        case kind::single: doneok = list_directed::read(readun, singlearray, st, number, jump); break;
        case kind::dbl: doneok = list_directed::read(readun, doublearray, st, number, jump); break;
        case kind::integer: doneok = list_directed::read(readun, intarray, st, number, jump); break;
      }
    }
    return;
  }

  const std::string_view expecting = t.k == kind::single ? "Expecting one or more single precision real numbers."
                                     : t.k == kind::dbl  ? "Expecting one or more double precision real numbers."
                                                         : "Expecting one or more integers.";
  for (;;) {  // one pass over all the numbers
    std::int64_t nsofar = 0;
    std::int32_t tstart = 1;
    std::int32_t tend = 1;
    std::string line(mmread, ' ');
    bool fault = false;
    std::string mes;
    std::int32_t lerpos = 1;
    for (;;) {  // one line
      if (nsofar == number) {
        doneok = true;
        return;
      }
      if (nsofar > number) {
        mes = "Expecting " + with_commas(number, errmes) + " numbers but found (at least) " +
              with_commas(nsofar, errmes) + ".";
        mes = mes.substr(0, mmread);
        lerpos = tend;
        fault = true;
        break;
      }
      line.assign(mmread, ' ');
      if (isfile) {
        // A line of a text data file is read whole: what stands in front of
        // its comment past the 500th character is refused, never cut off.
        doneok = next_data_line(readun, line, isrec, errmes);
      } else {
        krinc2(readun, line, doneok, errmes);
      }
      if (!doneok) return;
      if (!fixed_text::trim_right(std::string_view(line).substr(mmline)).empty()) {
        if (isfile) out("\\\\n (Reading real data from a text file.)");
        out(" %% Line is too long. Line length should not exceed " + num(mmline) + ".");
        out(" Positions 1 to 70 in this line are \\\\n '" +
            kr_output::literal_text(fixed_text::trim_right(std::string_view(line).substr(0, 70))) + "'");
        out(" Positions " + num(460) + " to " + num(mmread) + " in this line are \\\\n '" +
            kr_output::literal_text(fixed_text::trim_right(std::string_view(line).substr(459, mmread - 459))) + "'");
        break;
      }
      bool found = false;
      krgnw2(line, 1, true, ",", found, tstart, tend, errmes);
      while (found) {
        const auto item = [&] {
          return std::string_view(line).substr(static_cast<std::size_t>(tstart - 1),
                                               static_cast<std::size_t>(tend - tstart + 1));
        };
        bool isok = false;
        std::int64_t nhere = 0;
        float sv = 0;
        double dv = 0;
        std::int32_t iv = 0;
        std::string itemmes(mmread, ' ');
        std::int32_t errpos = 1;
        krctmrdi(item(), t.k == kind::single, t.k == kind::integer, isok, nhere, sv, dv, iv, itemmes,
                 errpos, errmes);
        if (!isok) {
          mes = expecting;
          lerpos = tstart + errpos - 1;
          fault = true;
          break;
        }
        // Only the wanted values are stored; the full count is kept so that
        // surplus values are noticed at the end of the line.
        const std::int64_t take = std::max<std::int64_t>(0, std::min(nhere, number - nsofar));
        for (std::int64_t k = 1; k <= take; ++k) t.store(nsofar + k, sv, dv, iv);
        nsofar = sat_add(nsofar, nhere);

        krgnw2(line, tend + 1, true, ",", found, tstart, tend, errmes);
        if (found && item() == ",") krgnw2(line, tend + 1, true, ",", found, tstart, tend, errmes);
      }
      if (fault) break;
    }
    if (fault) fault_display(line, tstart, tend, lerpos, isterm, tab, mes);
    doneok = false;
    if (!isrec) {
      termination::error_stop(tag_krinrdia, errmes.view(), termination::inp_non_recov_err_id);
      return;
    }
    if (isfile) return;
    if (number == 1) {
      out("\\\\n Please input the number again.");
    } else {
      out("\\\\n Please input the " + num(number) + " numbers again.");
    }
  }
}

namespace list_directed {
namespace {

// One value of a list-directed read.
template <typename T>
bool convert(const std::string& item, T& value) {
  if (item.empty()) return false;
  std::string s = item;
  for (char& c : s) {
    if (c == 'd' || c == 'D') c = 'E';
  }
  errno = 0;
  char* end = nullptr;
  if constexpr (std::is_same_v<T, std::int32_t>) {
    const long long v = std::strtoll(s.c_str(), &end, 10);
    if (errno != 0 || v < -2147483647LL || v > 2147483647LL) return false;
    value = static_cast<std::int32_t>(v);
  } else if constexpr (std::is_same_v<T, float>) {
    value = std::strtof(s.c_str(), &end);
  } else {
    value = std::strtod(s.c_str(), &end);
  }
  return end != nullptr && *end == '\0';
}

// A free-form list read of count values at first, first+jump, ... of array:
// it starts on a new record, takes values separated by blanks or commas
// (each optionally r*value) over as many records as it needs and skips the
// rest of the record of its last value. False after a message when a value
// cannot be read or the file ends.
template <typename T>
bool list_read(std::int32_t unit, std::span<T> array, std::int64_t first, std::int64_t count, std::int64_t jump) {
  std::int64_t k = 0;
  while (k < count) {
    std::string rec;
    const data_lines::outcome got = data_lines::read(unit, rec);
    if (got == data_lines::outcome::end) {
      out("\\\\n  End of file reached unexpectedly while reading data from a text file.");
      return false;
    }
    if (got == data_lines::outcome::too_long) return false;
    if (got != data_lines::outcome::line) {
      out("\\\\n  There was an error reading data from a text file.");
      return false;
    }
    std::size_t p = 0;
    while (k < count) {
      while (p < rec.size() && (rec[p] == ' ' || rec[p] == '\t' || rec[p] == ',' || rec[p] == '\r')) ++p;
      if (p >= rec.size()) break;
      std::size_t q = p;
      while (q < rec.size() && rec[q] != ' ' && rec[q] != '\t' && rec[q] != ',' && rec[q] != '\r') ++q;
      std::string item = rec.substr(p, q - p);
      p = q;
      std::int64_t repeat = 1;
      const std::size_t star = item.find('*');
      if (star != std::string::npos) {
        const std::string r = item.substr(0, star);
        if (r.empty() || !std::all_of(r.begin(), r.end(), [](char c) { return c >= '0' && c <= '9'; })) {
          out("\\\\n  There was an error reading data from a text file.");
          return false;
        }
        repeat = std::strtoll(r.c_str(), nullptr, 10);
        item = item.substr(star + 1);
      }
      T value{};
      if (!convert(item, value)) {
        out("\\\\n  There was an error reading data from a text file.");
        return false;
      }
      for (std::int64_t r = 0; r < repeat && k < count; ++r, ++k) {
        array[static_cast<std::size_t>(first - 1 + k * jump)] = value;
      }
    }
  }
  return true;
}

}  // namespace

bool read(std::int32_t unit, std::span<float> array, std::int64_t first, std::int64_t count, std::int64_t jump) {
  return list_read(unit, array, first, count, jump);
}
bool read(std::int32_t unit, std::span<double> array, std::int64_t first, std::int64_t count, std::int64_t jump) {
  return list_read(unit, array, first, count, jump);
}
bool read(std::int32_t unit, std::span<std::int32_t> array, std::int64_t first, std::int64_t count,
          std::int64_t jump) {
  return list_read(unit, array, first, count, jump);
}

}  // namespace list_directed
