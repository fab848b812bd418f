// Compact printing of component numbers, the "which components" report and
// element positions up a chain of subsets.
#include "closure/list_printing.h"

#include <algorithm>
#include <cstddef>
#include <string>

#include "base/fixed_text.h"
#include "base/io_reports.h"
#include "base/kr_callinfo.h"
#include "base/kr_output.h"
#include "textnum/array_view.h"

namespace closure_lists {
namespace {

// Turns lists of component numbers into short lines of text and follows an element through chained
// subset maps. Printing runs downwards: prcmp asks prcmpc for one line at a time, prcmpc cuts the
// list into runs of consecutive numbers, and prseqc passes a run on to prdshc as a range or to
// prnumc number by number. They share the line text and chleft, the count of free columns, while
// the count of numbers placed travels back up and tells prcmp where the next line starts. avlc
// words the report around such a list; clcma1 stands apart from the printing.
constexpr std::string_view tag_prcmp = "PRCMP";
constexpr std::string_view tag_prdshc = "PRDSHC";
constexpr std::string_view tag_avlc = "AVLC";
constexpr std::string_view tag_clcma1 = "CLCMA1";

using arrays::at;
using kr_output::num;

// Writes text at the next free column of line (width - chleft + 1).
void put(std::string& line, std::int32_t width, std::int32_t& chleft, std::string_view text) {
  // With width 20 and chleft 13, seven columns are used and the text goes in at offset 7. The
  // caller must have checked that text fits into chleft columns; a longer one would stretch the
  // line past width and make chleft negative.
  const auto from = static_cast<std::size_t>(width - chleft);
  if (line.size() < static_cast<std::size_t>(width)) line.resize(static_cast<std::size_t>(width), ' ');
  line.replace(from, text.size(), text);
  chleft -= static_cast<std::int32_t>(text.size());
}

}  // namespace

void prnumc(std::int32_t number, std::int32_t which, std::int32_t width, std::int32_t& chleft, std::string& line,
            bool& isroom, termination::status_ref /*errmes*/) {
  isroom = false;
  // chleft below width means the line already holds something. The separator goes in before the
  // number is known to fit, so a refused number can still leave its comma at the end of the line.
  if (which == 1 && chleft < width) {
    if (chleft >= 2) {
      put(line, width, chleft, ", ");
    } else {
      if (chleft == 1) put(line, width, chleft, ",");
      return;
    }
  }
  const std::string digits = num(number);
  // A number must leave one column free behind it, where a closing comma can still go: with chleft
  // 2, the number 7 is placed but 12 is refused.
  if (static_cast<std::int32_t>(digits.size()) >= chleft) return;
  put(line, width, chleft, digits);
  isroom = true;
}

void prdshc(std::int32_t num1, std::int32_t num2, std::int32_t width, std::int32_t& chleft, std::string& line,
            bool& isroom, termination::status_ref errmes) {
  const auto l1 = static_cast<std::int32_t>(num(num1).size());
  const auto l2 = static_cast<std::int32_t>(num(num2).size());
  const bool empty = chleft >= width;
  // Beyond the digits, 4 covers the dash with its two blanks and one column kept free; 6 adds the
  // comma and blank before the range. The range 3 - 5 thus needs 6 columns on an empty line and 8
  // on a started one.
  const std::int32_t need = l1 + l2 + (empty ? 4 : 6);
  if (chleft < need) {
    if (width - chleft >= 2 && chleft >= 1) put(line, width, chleft, ",");
    isroom = false;
    return;
  }
  prnumc(num1, 1, width, chleft, line, isroom, errmes);
  if (isroom && chleft >= 3) {
    put(line, width, chleft, " - ");
    prnumc(num2, 2, width, chleft, line, isroom, errmes);
    if (isroom) return;
  }
  // need already covers the room that prnumc asks for, so control gets here only if the two
  // reckonings disagree.
  termination::status_stop(tag_prdshc, "E-Expected room", termination::prog_err_id, errmes);
}

void prseqc(std::span<const std::int32_t> comp, std::int32_t stseq, std::int32_t endseq, std::int32_t width,
            std::int32_t& chleft, std::string& line, std::int32_t& newdn, bool& isroom,
            termination::status_ref errmes) {
  newdn = 0;
  if (stseq < 1) {
    tstlei(1, stseq, "E 1 110", errmes);
    return;
  }
  if (stseq > endseq) {
    tstlei(stseq, endseq, "E 1 120", errmes);
    return;
  }
  // A range is placed whole, so newdn is then the full count or 0. A run of two is written as
  // single numbers and may be divided: newdn is 1 and the second number opens the next line.
  if (endseq - stseq + 1 >= 3) {
    prdshc(comp[at(stseq)], comp[at(endseq)], width, chleft, line, isroom, errmes);
    if (isroom) newdn = endseq - stseq + 1;
    return;
  }
  for (std::int32_t k = stseq; k <= endseq; ++k) {
    prnumc(comp[at(k)], 1, width, chleft, line, isroom, errmes);
    if (!isroom) return;
    ++newdn;
  }
}

void prcmpc(std::int32_t ndim, std::span<const std::int32_t> comp, std::int32_t total, std::int32_t nignor,
            std::int32_t maxwid, std::string& line, std::int32_t& actwid, std::int32_t& ndone,
            termination::status_ref errmes) {
  ndone = 0;
  actwid = 0;
  if (nignor < 0) {
    tstlei(0, nignor, "E 1 110", errmes);
    return;
  }
  if (total < 1) {
    tstlei(1, total, "E 1 120", errmes);
    return;
  }
  if (static_cast<std::int64_t>(nignor) + total > ndim ||
      static_cast<std::size_t>(nignor) + static_cast<std::size_t>(total) > comp.size()) {
    tstlei(nignor + total, ndim, "E 1 130", errmes);
    return;
  }
  if (maxwid < 1) {
    tstlei(1, maxwid, "E 1 140", errmes);
    return;
  }
  line.assign(static_cast<std::size_t>(maxwid), ' ');
  std::int32_t chleft = maxwid;
  std::int32_t k = nignor + 1;
  const std::int32_t last = nignor + total;
  while (k <= last) {
    // The run grows while the next number is exactly one higher, so a repeated or lower number
    // starts a new run. The comparison is made in 64 bits because adding 1 to the largest 32-bit
    // number would overflow.
    std::int32_t e = k;
    while (e < last && static_cast<std::int64_t>(comp[at(e + 1)]) == static_cast<std::int64_t>(comp[at(e)]) + 1) ++e;
    std::int32_t newdn = 0;
    bool isroom = true;
    // With width 12 and the numbers 3 4 5 8 9 12, the line becomes "3 - 5, 8, 9" with one column
    // left; 12 gets only its comma there, ndone is 5 and the next line starts at 12.
    prseqc(comp, k, e, maxwid, chleft, line, newdn, isroom, errmes);
    ndone += newdn;
    if (!isroom || errmes.is_error()) break;
    k = e + 1;
  }
  actwid = maxwid - chleft;
}

void prcmp(std::int32_t unit, std::int32_t ndim, std::span<const std::int32_t> comp, std::int32_t total,
           std::int32_t nignor, std::int32_t maxwid, termination::status_ref errmes) {
  const std::int32_t width = std::min(maxwid, prcmp_max_width);
  std::int32_t start = nignor;
  std::int32_t left = total;
  // The body runs at least once, so a total below 1 still reaches the check in prcmpc.
  do {
    std::string line;
    std::int32_t actwid = 0;
    std::int32_t ndone = 0;
    prcmpc(ndim, comp, left, start, width, line, actwid, ndone, errmes);
    if (errmes.is_error()) return;
    // A number too long for the width would leave start and left unchanged, and without this stop
    // the loop would not end.
    if (ndone < 1) {
      termination::status_stop(tag_prcmp, "E-No room to write next part", termination::user_err_id, errmes);
      return;
    }
    // Trimming drops the blank of a separator whose number went to the next line and keeps the
    // comma.
    kr_output::kr_to_out_1("u", unit,
                           " " + std::string(fixed_text::trim_right(std::string_view(line).substr(
                                     0, static_cast<std::size_t>(actwid)))));
    start += ndone;
    left -= ndone;
  } while (left > 0);
}

void avlc(std::string_view desc, std::int32_t /*nvar*/, std::int32_t wanted, const krdup1::name_list& var,
          std::span<const std::int32_t> vectle, std::span<const std::int32_t> comp, std::int32_t mmlist,
          std::int32_t /*totlis*/, std::span<const std::int32_t> list, std::int32_t nlistu, std::int32_t llinew,
          termination::status_ref errmes) {
  kr_callinfo::guard g(tag_avlc);
  const std::int32_t navail = comp[at(wanted)];
  const std::int32_t ntot = vectle[at(wanted)];
  if (navail < 1) {
    tstlei(1, navail, "E 1 110", errmes);
    return;
  }
  if (navail > ntot) {
    tstlei(navail, ntot, "E 1 120 ", errmes);
    return;
  }
  const std::string name = kr_output::literal_text(fixed_text::trim_right(var(wanted)));
  const std::string what = kr_output::literal_text(fixed_text::trim(desc));
  kr_output::kr_to_out_1("t", 0, " ");
  // When all components are selected, list has no entries for the variable, so prcmp must not be
  // called: it would print entries of later variables.
  if (navail == ntot) {
    if (!what.empty() && what != "original") {
      kr_output::kr_to_out("t", 0, " All ", num(ntot), " components of variable '", name, "' are\\\\n     ", what,
                           ".");
    } else {
      kr_output::kr_to_out("t", 0, " Variable '", name, "' has ", num(ntot), " components.");
    }
  } else {
    kr_output::kr_to_out("t", 0, " Just ", num(navail), " of the ", num(ntot), " components of variable '", name,
                         "' are\\\\n   ", what, ". These are components numbered:");
    prcmp(0, mmlist, list, navail, nlistu, llinew, errmes);
  }
  kr_output::kr_to_out_1("t", 0, " ");
}

void clcma1(std::int32_t indval, std::int32_t indno, std::span<const std::int64_t> ssmpst,
            std::span<const char> sttp, std::int32_t numss, std::span<const std::int64_t> ssios, std::int32_t narg,
            std::span<const std::int32_t> arg, std::span<const std::int32_t> xarg, std::int64_t nssmp,
            std::span<const std::int64_t> ssmp, std::span<const std::int32_t> smapsk, std::int32_t nsmap,
            std::span<const std::int32_t> ssmaps, std::int32_t& xelt, termination::status_ref errmes) {
  if (indno > narg) {
    xelt = 1;
    return;
  }
  if (arg[at(indno)] < 0) {
    xelt = xarg[at(indno)];
    return;
  }
  // The chain ends where the next argument's begins, or at nsmap for the last one. With smapsk 0,
  // 2 and nsmap 3, argument 1 uses ssmaps(1..2) and argument 2 uses ssmaps(3). An empty chain has
  // end equal to first - 1, skips the loop and gives indval back.
  const std::int32_t first = smapsk[at(indno)] + 1;
  const std::int32_t end = indno < narg ? smapsk[at(indno + 1)] : nsmap;
  if (end < first - 1) {
    termination::status_stop(tag_clcma1, "E-Bad LEVEL", termination::prog_err_id, errmes);
    return;
  }
  std::int64_t x = indval;
  // The type of the argument's starting set decides how every step of the chain is taken: by
  // adding an offset, or by looking the position up in ssmp.
  const bool intertemporal = sttp[at(arg[at(indno)])] == 'i';
  for (std::int32_t m = first; m <= end; ++m) {
    const std::int32_t s = ssmaps[at(m)];
    if (s < 1 || s > numss) {
      termination::status_stop(tag_clcma1, intertemporal ? "E-Bad SSIOS POS" : "E-Bad POS1",
                               termination::prog_err_id, errmes);
      return;
    }
    if (intertemporal) {
      x += ssios[at(s)];
      continue;
    }
    // A subset whose map starts at 11 takes position 3 to ssmp(13), and the value found there is
    // the position for the next step.
    const std::int64_t p = ssmpst[at(s)] + x - 1;
    if (p < 1 || p > nssmp || static_cast<std::size_t>(p) > ssmp.size()) {
      termination::status_stop(tag_clcma1, "E-Bad SSMP POS", termination::prog_err_id, errmes);
      return;
    }
    x = ssmp[at(p)];
  }
  xelt = static_cast<std::int32_t>(x);
}

}  // namespace closure_lists
