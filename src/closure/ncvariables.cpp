// The "#NCVARIABLES" section of the information files (vncsvi).
#include "closure/ncvariables.h"

#include <algorithm>
#include <string>

#include "base/fixed_text.h"
#include "base/fortran_format.h"
#include "base/kr_callinfo.h"
#include "base/kr_output.h"
#include "textnum/array_view.h"

namespace closure_info {
namespace {

// Writes a section made of a heading, a count and, for each listed variable, a fixed-column line
// followed by a line of set numbers when it has arguments. vncsvi first counts the listed
// variables, since the count stands ahead of them, then goes through all variables again, building
// lines with iw and put and sending them out through write_line.
constexpr std::string_view tag_vncsvi = "VNCSVI";
constexpr std::size_t name_length = 15;

using arrays::at;

// value right-justified by the I descriptor (asterisks when it does not fit).
std::string iw(std::int64_t value, std::string_view descriptor) {
  return ffmt::format_int(value, descriptor).value_or("");
}

// Puts text into line from column col (1-based).
void put(std::string& line, std::size_t col, std::string_view text) {
  // Text that would pass the end of the line is cut, so the line keeps its length.
  if (col - 1 >= line.size()) return;
  line.replace(col - 1, std::min(text.size(), line.size() - (col - 1)), text.substr(0, line.size() - (col - 1)));
}

void write_line(std::int32_t unit, std::string_view line) {
  kr_output::kr_to_out_1("u", unit, kr_output::literal_text(fixed_text::trim_right(line)));
}

}  // namespace

void vncsvi(std::string_view action, std::int32_t sviun, std::int32_t numvc, const krdup1::name_list& vcnam,
            std::span<const std::int32_t> vcnind, const krdup1::name_list& vclb, std::span<const std::int32_t> vcncp,
            std::span<const char> vcstat, std::span<const std::int32_t> vcstn, termination::status_ref errmes) {
  kr_callinfo::guard g(tag_vncsvi);
  if (action != "min" && action != "svi") {
    termination::status_stop(tag_vncsvi, "E-Unexpected ACTION", termination::prog_err_id, errmes);
    return;
  }
  // The test is on lower-case letters: a variable with status 'B' is listed, and its status is
  // written as 's'.
  auto listed = [&](std::int32_t i) { return vcstat[at(i)] != 'b' && vcstat[at(i)] != 'c'; };
  std::int32_t nnc = 0;
  for (std::int32_t i = 1; i <= numvc; ++i) {
    if (listed(i)) ++nnc;
  }
  write_line(sviun, "#NCVARIABLES");
  write_line(sviun, iw(nnc, "I5"));
  constexpr std::size_t l = name_length;
  std::size_t s = 0;
  for (std::int32_t i = 1; i <= numvc; ++i) {
    const auto nind = static_cast<std::size_t>(vcnind[at(i)]);
    if (listed(i)) {
      // This is found while writing, so the heading, the count and earlier variables have already
      // gone out.
      if (nind > 7) {
        termination::status_stop(tag_vncsvi, "E-Internal write problem", termination::int_write_err_id, errmes);
        return;
      }
      std::string line(200, ' ');
      put(line, 1, iw(i, "I5"));
      put(line, 7, fixed_text::pad(vcnam(i).substr(0, std::min(l, vcnam(i).size())), l));
      put(line, l + 8, iw(action == "min" ? -1 : vcncp[at(i)], "I10"));
      put(line, l + 19, iw(static_cast<std::int64_t>(nind), "I5"));
      put(line, l + 25, std::string(1, vcstat[at(i)] == 'B' ? 's' : vcstat[at(i)]));
      const std::string_view label = vclb(i);
      // With l = 15 the label starts in column 41 and is cut to 160 characters, which ends it
      // exactly at column 200.
      put(line, l + 26, label.substr(0, std::min(label.size(), 175 - l)));
      write_line(sviun, line);
      if (nind > 0) {
        std::string sets;
        for (std::size_t k = 0; k < nind; ++k) sets += iw(vcstn[s + k], "I5");
        write_line(sviun, sets);
      }
    }
    // vcstn holds the sets of unlisted variables too, so s moves on for every variable: with 2, 1
    // and 3 arguments the third one's sets start at offset 3.
    s += nind;
  }
}

}  // namespace closure_info
