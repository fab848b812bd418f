// The body of the Closure Information and Set/Variable Information files
// (enwcli).
#include "closure/closure_info_file.h"

#include <algorithm>
#include <string>

#include "base/fixed_text.h"
#include "base/fortran_format.h"
#include "base/kr_callinfo.h"
#include "fileio/fio.h"
#include "textnum/array_view.h"

namespace closure_info {
namespace {

constexpr std::string_view tag_enwcli = "ENWCLI";
constexpr std::size_t set_name_length = 12;
constexpr std::size_t var_name_length = 15;

using arrays::at;

// A value that format_int cannot write gives an empty text, not a blank field, so in a line joined
// from several numbers the later fields would move left.
std::string iw(std::int64_t value, std::string_view descriptor) {
  return ffmt::format_int(value, descriptor).value_or("");
}

// Puts text into line from column col (1-based), never past its end.
void put(std::string& line, std::size_t col, std::string_view text) {
  if (col - 1 >= line.size()) return;
  // Text beyond the room is cut: in a line of 200 columns a label put at column 32 keeps at most
  // 169 characters.
  const std::size_t room = line.size() - (col - 1);
  line.replace(col - 1, std::min(text.size(), room), text.substr(0, room));
}

std::string fitted(std::string_view text, std::size_t width) {
  return std::string(fixed_text::pad(text.substr(0, std::min(width, text.size())), width));
}

}  // namespace

// The argument sets and the exogenous components of the variables are packed one variable after
// another with no index, so the variable loop finds them by two running positions, argpos and
// cursor, which must move on for a variable even when nothing of it is printed.
void enwcli(std::string_view action, std::int32_t cliun, const info_tables& t, bool wrstat, bool wrss,
            termination::status_ref errmes) {
  kr_callinfo::guard g(tag_enwcli);
  if (action != "cli" && action != "svi") {
    termination::status_stop(tag_enwcli, "E-Unexpected ACTION", termination::prog_err_id, errmes);
    return;
  }
  const bool cli = action == "cli";
  bool failed = false;
  // Every line is one record; a failed write stops the run.
  auto line_out = [&](std::string_view text) {
    // After the first failed write nothing more goes to the unit, even if error_stop comes back;
    // this also covers the lines written outside the loops that test failed.
    if (failed) return;
    if (const int ios = fio::write_line(cliun, text); ios != 0) {
      failed = true;
      termination::error_stop(tag_enwcli, "E-Write error", termination::write_err_id, ios, cliun);
    }
  };
  auto trimmed_out = [&](const std::string& text) { line_out(fixed_text::trim_right(text)); };

  line_out("#SETS");
  line_out(iw(t.numst, "I5"));
  for (std::int32_t s = 1; s <= t.numst && !failed; ++s) {
    const std::int32_t size = t.ssz[at(s)];
    std::string line(200, ' ');
    put(line, 1, iw(s, "I5"));
    put(line, 7, fitted((*t.stnam)(s), set_name_length));
    // A negative size is written as -1 whatever its value, so the reader meets one form for "not
    // known".
    put(line, 19, iw(size < 0 ? -1 : size, "I10"));
    put(line, 31, std::string(1, t.stelst[at(s)]));
    put(line, 32, (*t.stlb)(s));
    trimmed_out(line);
    if (t.stelst[at(s)] == 'k' && size > 0) {
      for (std::int32_t e = 0; e < size; ++e) {
        line_out(fitted((*t.stel)(static_cast<std::int32_t>(t.elad[at(s)] + e)), set_name_length));
      }
    }
  }

  line_out("#VARIABLES");
  line_out(iw(t.numvc, "I10"));
  constexpr std::size_t l = var_name_length;
  std::size_t argpos = 0;
  std::int32_t cursor = 0;  // entries of the exogenous list already passed
  for (std::int32_t v = 1; v <= t.numvc && !failed; ++v) {
    const std::int32_t n = t.vectle[at(v)];
    const std::int32_t nex = t.orexco[at(v)];
    const auto nind = static_cast<std::size_t>(t.vcnind[at(v)]);
    char letter = '?';
    // With n = 5, nex = 5 gives 'X', 0 gives 'N' and 2 gives 'x'. Equality is tested first, so a
    // variable with no components gets 'X'. Action "svi" keeps '?'.
    if (cli) letter = nex == n ? 'X' : nex == 0 ? 'N' : 'x';
    std::string line(200, ' ');
    put(line, 1, iw(v, "I5"));
    put(line, 7, fitted((*t.vcnam)(v), l));
    // With l = 15 the name fills columns 7 to 21, the component count 23 to 32, the argument count
    // 34 to 38, the letter 40, and the label starts at 41.
    put(line, l + 8, iw(n, "I10"));
    put(line, l + 19, iw(static_cast<std::int64_t>(nind), "I5"));
    put(line, l + 25, std::string(1, letter));
    put(line, l + 26, (*t.vclb)(v));
    trimmed_out(line);
    if (nind > 7) {
      termination::status_stop(tag_enwcli, "E-Internal write problem", termination::int_write_err_id, errmes);
      return;
    }
    if (nind > 0) {
      std::string sets;
      for (std::size_t k = 0; k < nind; ++k) sets += iw(t.vcstn[argpos + k], "I5");
      trimmed_out(sets);
    }
    argpos += nind;
    // The list orexli has entries just for variables that are partly exogenous; a count of 0 or n
    // says everything by itself and takes no entry.
    if (nex > 0 && nex < n) {
      if (cli) {
        line_out(iw(nex, "I9"));
        std::int32_t k = 0;
        while (k < nex) {
          const std::int32_t first = t.orexli[static_cast<std::size_t>(cursor + k)];
          std::int32_t last = first;
          // Consecutive numbers are joined into ranges: components 1 2 3 7 give the pairs "1 3"
          // and "7 7", then "0 0" as the end mark. Numbers out of ascending order would give more,
          // shorter ranges.
          while (k + 1 < nex && t.orexli[static_cast<std::size_t>(cursor + k + 1)] == last + 1) {
            ++k;
            ++last;
          }
          line_out(iw(first, "I9") + iw(last, "I9"));
          ++k;
        }
        line_out(iw(0, "I9") + iw(0, "I9"));
      }
      // Done for "svi" too, which prints no ranges, so that the position stays right whatever the
      // action.
      cursor += nex;
    }
  }
  if (failed) return;

  if (wrstat && t.numvc > 0) {
    auto letters_out = [&](std::span<const char> letters, bool b_as_s) {
      // Rows hold 40 letters: 85 variables give rows of 40, 40 and 5.
      for (std::int32_t first = 0; first < t.numvc; first += 40) {
        std::string row;
        for (std::int32_t v = first; v < std::min(first + 40, t.numvc); ++v) {
          const char c = letters[static_cast<std::size_t>(v)];
          row += b_as_s && c == 'B' ? 's' : c;
        }
        line_out(row);
      }
    };
    // A '?' as the first status letter stands for the whole list and leaves the section out.
    // Reading it needs numvc > 0, tested above.
    if (t.vcstat[0] != '?') {
      line_out("#VCSTAT");
      letters_out(t.vcstat, true);
    }
    line_out("#VCTP");
    letters_out(t.vctp, false);
  }
  if (wrss) {
    line_out("#SUBSETS");
    line_out(iw(t.numss, "I6"));
    for (std::int32_t k = 1; k <= t.numss; ++k) {
      line_out(iw(k, "I6") + iw(t.ssltsn[at(k)], "I6") + iw(t.ssbgsn[at(k)], "I6"));
    }
  }
}

}  // namespace closure_info
