// The preamble of a new text data file (txtbgf), a character array as strings
// (txwcar) and a set mapping with its comments (wrmptx).

#include "textdata/text_writers.h"

#include <algorithm>
#include <string>

#include "base/io_reports.h"
#include "base/kr_callinfo.h"
#include "base/kr_output.h"
#include "base/message_text.h"
#include "fileio/fio.h"

namespace {

using message_text::lit;

std::string trimmed(std::string_view s) { return std::string(fixed_text::trim_right(s)); }

}  // namespace

// The action is compared with its trailing blanks ignored, so "top" padded to a fixed width is
// accepted. Nothing is written before this check passes.
void txtbgf(std::string_view action, std::int32_t outun, termination::status_ref errmes) {
  constexpr std::string_view tag = "TXTBGF";
  kr_callinfo::guard g(tag);
  if (fixed_text::trim_right(action) != "top") {
    termination::status_stop(tag, "E-Unexpected ACTION", termination::prog_err_id, errmes);
    return;
  }
  static constexpr std::string_view lines[] = {"*",
                                               "* In what follows, any part of a line beginning with !",
                                               "* is treated as a comment.",
                                               "* [This is the KORAMEL comment style.]",
                                               "*",
                                               " ",
                                               "$offeolcom",
                                               "$eolcom !",
                                               " "};
  // The first line that fails ends the loop. The lines before it have already gone to the unit.
  for (const auto line : lines) {
    const int ios = fio::write_line(outun, line);
    if (ios != 0) {
      termination::error_stop(tag, errmes.view(), termination::write_err_id, ios, outun);
      return;
    }
  }
}

// All six range checks run before the first line is written, so a bad argument leaves no partial
// array on the unit.
void txwcar(std::int32_t unit, const krdup1::name_list& arr, std::int32_t dimarr, std::int32_t arrst,
            std::int32_t nput, std::int32_t chl, bool wrhdln, std::string_view header, std::string_view lname,
            termination::status_ref errmes) {
  constexpr std::string_view tag = "TXWCAR";
  const auto check = [&](std::int32_t first, std::int32_t second, std::string_view code) {
    tstlei(first, second, code, errmes);
    if (errmes.is_error()) {
      termination::error_stop(tag, errmes.view(), termination::user_err_id);
      return false;
    }
    return true;
  };
  // The first name's length stands for the whole list. An empty list gives 0, which no chl of 1 or
  // more can satisfy, so it stops at the second check even when nput is 0.
  const auto eltlen = static_cast<std::int32_t>(arr.size() > 0 ? arr(1).size() : 0);
  // The checks run left to right and stop at the first failure. The last one tests the final
  // position: arrst 3 with nput 4 ends at string 6, so dimarr must be at least 6. With nput 0 the
  // loop below writes no strings, only the how-much-data line.
  if (!check(1, chl, "E 1 110") || !check(chl, eltlen, "E 1 120") || !check(chl, 2048, "E 1 130") ||
      !check(1, arrst, "E 1 140") || !check(0, nput, "E 1 150") || !check(arrst + nput - 1, dimarr, "E 1 160"))
    return;
  const std::string count = std::to_string(nput) + " strings length " + std::to_string(chl);
  if (wrhdln) {
    // The ";" that closes the how-much-data part moves to the long-name line here; without a
    // heading it follows the count directly.
    kr_output::kr_to_out_1("u", unit, " " + count + lit(" header \"" + trimmed(header) + "\"  longname"));
    kr_output::kr_to_out_1("u", unit, lit("  \"" + trimmed(lname) + "\" ;"));
  } else {
    kr_output::kr_to_out_1("u", unit, " " + count + " ;");
  }
  for (std::int32_t i = 0; i < nput; ++i) {
    const std::string_view s = arr(arrst + i);
    // The string is cut to chl characters first and loses its trailing blanks afterwards, so a
    // written line can be shorter than the announced length.
    kr_output::kr_to_out_1("u", unit, lit(fixed_text::trim_right(s.substr(0, std::min<std::size_t>(s.size(), static_cast<std::size_t>(chl))))));
  }
}

// Both kinds write the domain size, the long name and then one line per domain element. A value
// above the codomain size, or zero, is written with a warning comment and does not stop the run. A
// negative value stops kind 'i' but only gets the warning in kind 'c'.
void wrmptx(char wrtp, std::int32_t outun, std::string_view mapnam, std::int32_t, std::span<const std::int32_t> mapint,
            std::int32_t mapisk, std::int32_t domstn, std::int32_t codstn, std::int32_t,
            std::span<const std::int32_t> ssz, std::span<const fixed_text::text<12>> stnam,
            std::span<const std::int32_t> elad, std::int32_t, std::span<const fixed_text::text<12>> stel,
            termination::status_ref errmes) {
  constexpr std::string_view tag = "WRMPTX";
  kr_callinfo::guard g(tag);
  const auto set = [](auto span, std::int32_t s) { return span[static_cast<std::size_t>(s - 1)]; };
  const std::string domset = trimmed(set(stnam, domstn).view());
  const std::string codset = trimmed(set(stnam, codstn).view());
  const std::int32_t ndom = set(ssz, domstn);
  const std::int32_t ncod = set(ssz, codstn);
  // An elad entry below 1 means that the set has no element names in stel.
  const bool domknown = set(elad, domstn) >= 1;
  const bool codknown = set(elad, codstn) >= 1;
  const auto name = [&](std::int32_t s, std::int32_t e) {
    // Both elad and e count from 1, hence the 2 taken off: a set starting at 5 has its element 3
    // at index 6, the seventh name. Valid only when the set's names are known and e lies within
    // the set.
    return std::string(stel[static_cast<std::size_t>(set(elad, s) + e - 2)].view());
  };
  std::string lname = "Mapping " + trimmed(mapnam) + " from " + domset + "(" + std::to_string(ndom) + ") to " + codset +
                      "(" + std::to_string(ncod) + ")";
  // The cut comes before the quotes are added, so the closing quote and ";" survive a long name.
  if (lname.size() > 70) lname.resize(70);
  const auto put = [&](std::string line) {
    kr_output::kr_to_out_1("u", outun, lit(fixed_text::trim_right(line)));
  };
  // A line of 128 characters: the value from column 1, the comment from col.
  const auto value_line = [&](const std::string& value, std::size_t col, const std::string& comment) {
    std::string line(128, ' ');
    line.replace(0, std::min(value.size(), line.size()), value.substr(0, line.size()));
    // A comment starting at column 11 has 118 characters of room and is cut beyond that. It is
    // laid over the value, so the value must end before col.
    const std::size_t room = 128 - (col - 1);
    line.replace(col - 1, std::min(comment.size(), room), comment.substr(0, room));
    return line.substr(0, 128);
  };
  if (wrtp == 'i') {
    put(" " + std::to_string(ndom) + " integer longname");
    put(" \"" + trimmed(lname) + "\" ;");
    for (std::int32_t k = 1; k <= ndom; ++k) {
      // mapisk is the number of entries before this map: with mapisk 10, element 1 is read from
      // index 10.
      const std::int32_t v = mapint[static_cast<std::size_t>(mapisk + k - 1)];
      if (v < 0) {
        errmes.set("E-At line __LINE__: Negative integer not allowed in krpitc");
        termination::error_stop("KRPITC", errmes.view(), termination::prog_err_id);
        return;
      }
      std::string comment;
      // Zero passes the negative test above and is caught here. This case must stay first, because
      // the others may use v to look up a codomain name.
      if (v < 1 || v > ncod) {
        comment = "! %% Value not in the required range 1 to " + std::to_string(ncod);
      } else if (domknown && codknown) {
        comment = "! " + trimmed(name(domstn, k)) + " maps to " + trimmed(name(codstn, v));
      } else if (codknown) {
        comment = "! Element number " + std::to_string(k) + " of set " + domset + " maps to " + trimmed(name(codstn, v));
      } else if (domknown) {
        comment = "! " + name(domstn, k) + " maps to element number " + std::to_string(v) + " of set " + codset;
      } else {
        comment = "! Element number " + std::to_string(k) + " of set " + domset + " maps to element number " +
                  std::to_string(v) + " of set " + codset;
      }
      // The largest 4-byte integer has ten digits and fills columns 1 to 10, so a comment at
      // column 11 never overwrites it.
      put(value_line(std::to_string(v), 11, comment));
    }
  } else if (wrtp == 'c') {
    // Tested before the count line goes out, so this stop writes nothing. Unknown domain names are
    // no obstacle, as they only change the comment.
    if (!codknown) {
      termination::status_stop(tag, "E-Unexpected CODESK for WRTP c", termination::prog_err_id, errmes);
      return;
    }
    put(" " + std::to_string(ndom) + " strings length 12 longname");
    put(" \"" + trimmed(lname) + "\" ;");
    for (std::int32_t k = 1; k <= ndom; ++k) {
      const std::int32_t v = mapint[static_cast<std::size_t>(mapisk + k - 1)];
      // The line is still written, which keeps the number of lines equal to the announced ndom.
      if (v < 1 || v > ncod) {
        // No name to write: the name is left blank and the comment says why.
        put(value_line(std::string(12, ' '), 16, "! %% Value not in the required range 1 to " + std::to_string(ncod)));
        continue;
      }
      const std::string cod = name(codstn, v);
      const std::string comment = domknown ? "! " + trimmed(name(domstn, k)) + " maps to " + trimmed(cod)
                                           : "! Element number " + std::to_string(k) + " of set " + domset +
                                                 " maps to " + trimmed(cod);
      // The name takes columns 1 to 12, leaving three blanks before the comment at column 16.
      put(value_line(fixed_text::pad(cod, 12), 16, comment));
    }
  } else {
    termination::status_stop(tag, "E-Unexpected WRTP", termination::prog_err_id, errmes);
  }
}
