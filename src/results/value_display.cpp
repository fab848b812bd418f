// Displays of values on the Display file: the entry that gathers a part over
// subsets first (qgdspss), one paged display (qgdsp) and the moves between
// compact and full arrays through subset maps (qgtricss).

#include "results/value_display.h"

#include <algorithm>
#include <numeric>

#include "base/fixed_text.h"
#include "base/kr_callinfo.h"
#include "base/kr_output.h"
#include "base/run_state.h"
#include "har_array/echo.h"
#include "tables/element_names.h"
#include "tables/qbqgcom1.h"
#include "tables/table.h"
#include "textdata/krcxsz.h"
#include "textdata/krses.h"
#include "textdata/wrparl.h"
#include "textdata/wrrimt.h"
#include "textnum/install_constants.h"

namespace value_display {

namespace {

// Shows an array, or a part of it, on the Display file. When the part is reached through subset
// maps, qgdspss has qgtricss gather it into a compact work array and then describes that array to
// qgdsp as if it were complete; otherwise it goes straight to qgdsp. That method composes the
// titles, then hands titles and values to wrrimt, or prints a note when there is nothing to show.
// The page and line reached are kept in this shared state, so displays without pages of their own
// follow on from one another.
qgdspc_state g;
// The value is not used; its initializer registers the reset, so a new run begins with a fresh
// page and line count.
const bool registered = run_state::add_reset([] { g = qgdspc_state{}; });

constexpr std::string_view tricss_tag = "QGTRICSS";
constexpr std::string_view dsp_tag = "QGDSP";
constexpr std::size_t line_len = 200;

using table_store::at;
using table_store::whole;

// Cuts and then pads, so the result is exactly 200 characters whatever comes in, as the line
// printers here are told to expect.
std::string line200(std::string_view s) { return fixed_text::pad(s.substr(0, std::min(s.size(), line_len)), line_len); }

// The argument text of sets (and elements) as the echoes write it.
std::string argument_text(std::int32_t cdim, const std::array<std::int32_t, 15>& sets, const sizes15& elts,
                          termination::status_ref errmes) {
  // krses3 takes its element numbers as 32-bit integers, so they are copied over first. It fills a
  // blank buffer of 128 characters, of which only the reported length is returned.
  const auto& t = qbqgcom1::vars();
  std::vector<std::int32_t> e(15, 0);
  for (std::size_t i = 0; i < 15; ++i) e[i] = static_cast<std::int32_t>(elts[i]);
  std::string text(128, ' ');
  std::int32_t len = 0;
  krses3(cdim, sets, e, ',', whole(t.stnam), whole(t.stelst), whole(t.stadd), whole(mvinc3::vars().stel), text, len,
         errmes);
  return text.substr(0, static_cast<std::size_t>(std::max(len, 0)));
}

// Template lines printed as one record each.
void print_lines(std::int32_t unit, const std::vector<std::string>& lines, std::int32_t n, std::int32_t width,
                 std::string_view page, termination::status_ref errmes) {
  // The page number is the single parameter handed over, the one a "%1" in the lines stands for.
  const std::vector<std::string> pars{std::string(page)};
  const std::array<std::int32_t, 1> lens{static_cast<std::int32_t>(page.size())};
  wrparl(unit, static_cast<std::int32_t>(line_len), lines, 1, n, pars, 1, lens, width, errmes);
}

}  // namespace

qgdspc_state& vars() { return g; }

// Moves values between a compact array and a larger one: 'f' takes them from the big array, 't'
// puts them into it. All checks come before the first move, so a stop leaves both arrays as they
// were.
void qgtricss(const tricss_args& a, termination::status_ref errmes) {
  kr_callinfo::guard gd(tricss_tag);
  const int nflags = int{a.usesinglearr} + int{a.usedoublearr} + int{a.useintarr} + int{a.usechararr};
  if (nflags != 1) {
    termination::status_stop(tricss_tag, "E-Logicals problem", termination::prog_err_id, errmes);
    return;
  }
  // The product runs over all 15 sizes, so unused dimensions must be 1, not 0. For strings it
  // counts characters: 3 by 4 strings of 12 make 144.
  std::int64_t size = 1;
  for (const auto d : a.dimsmallarray) size *= d;
  if (a.usechararr) size *= a.lenstringstotransfer;
  // The small vector is picked in this order of flags; usesdvect matters only for real data, where
  // it chooses between double and single precision.
  const std::int64_t have = a.useintarr    ? static_cast<std::int64_t>(a.sivect.size())
                            : a.usechararr ? static_cast<std::int64_t>(a.scvect.size())
                            : a.usesdvect  ? static_cast<std::int64_t>(a.sdvect.size())
                                           : static_cast<std::int64_t>(a.svect.size());
  if (have < size) {
    kr_output::kr_to_out("t", 0, "SIZE=", std::to_string(size), ", RelevantSize=", std::to_string(have));
    termination::status_stop(tricss_tag, "E-DSVECT/DSIVECT/DSCVECT problem", termination::prog_err_id, errmes);
    return;
  }
  // The last position used must lie inside the big array: start 3 with size 2 ends at 3 + 2 - 1 =
  // 4 and needs a size of at least 4.
  for (std::size_t i = 0; i < 15; ++i)
    if (a.dimsmallarray[i] + a.bigstposarray[i] - 1 > a.dimbigarray[i]) {
      termination::status_stop(tricss_tag, "E-BS,DS,DB problem", termination::prog_err_id, errmes);
      return;
    }
  // A dimension is either held at a position or ranged over from its beginning, so a start beyond
  // 1 goes only with a size of 1.
  for (std::size_t i = 0; i < 15; ++i)
    if (a.bigstposarray[i] > 1 && a.dimsmallarray[i] > 1) {
      termination::status_stop(tricss_tag, "E-BS,DS problem", termination::prog_err_id, errmes);
      return;
    }
  if (a.act != 't' && a.act != 'f') {
    termination::status_stop(tricss_tag, "E-ACT problem", termination::prog_err_id, errmes);
    return;
  }
  // Running totals of the map steps, so that each dimension finds its own stretch of ssmpsk.
  // Counts of 2, 0 and -1 give 0, 2, 2, 3: the third dimension uses step 3. The sign tells the
  // kind of map and does not affect the count.
  std::array<std::int64_t, 16> mapsk{};
  for (std::size_t d = 0; d < 15; ++d) mapsk[d + 1] = mapsk[d] + std::abs(a.nssmap[d]);
  if (a.bignumdims > 9) {
    termination::status_stop(tricss_tag, "E-Not implemented for BigNumDims>9", termination::prog_err_id, errmes);
    return;
  }
  // Nothing to move. Leaving here also keeps a string length of 0 from reaching the division in
  // the loop below.
  if (size == 0) return;

  const auto& t = qbqgcom1::vars();
  const auto ssmp = whole(mvinc6::vars().ssmp);
  const auto ssios = whole(t.ssios);
  const auto step = [&](std::int64_t m) { return a.ssmpsk[static_cast<std::size_t>(m - 1)]; };
  // The current subscripts of the small array, counted from 1 and advanced at the foot of the
  // loop.
  std::array<std::int64_t, 15> k{};
  k.fill(1);
  const auto nd = static_cast<std::size_t>(std::max(a.bignumdims, 0));
  // For strings the size counts characters, so it is divided back into whole strings; each turn
  // moves one string or one number.
  for (std::int64_t s = 1; s <= size / (a.usechararr ? a.lenstringstotransfer : 1); ++s) {
    // The big position of the current small tuple.
    std::int64_t lin = 1, mult = 1;
    for (std::size_t d = 0; d < nd; ++d) {
      std::int64_t p = k[d];
      const std::int32_t nm = a.nssmap[d];
      if (nm > 0) {
        // With a positive count each step looks the position up in a stored map, and the result is
        // the input of the next step, so the order of the steps matters. With an offset of 10,
        // position 2 reads the twelfth entry of ssmp.
        for (std::int64_t m = mapsk[d] + 1; m <= mapsk[d] + nm; ++m) p = ssmp[static_cast<std::size_t>(step(m) + p - 1)];
      } else if (nm < 0) {
        // With a negative count a step only shifts the position by a stored offset: position 2
        // with an offset of 4 becomes 6.
        for (std::int64_t m = mapsk[d] + 1; m <= mapsk[d] - nm; ++m) p += ssios[static_cast<std::size_t>(step(m) - 1)];
      }
      p += a.bigstposarray[d] - 1;
      // The first dimension varies fastest. In a 3 by 4 array, positions 2 and 3 give 1 + 1 * 1 +
      // 2 * 3 = 8.
      lin += (p - 1) * mult;
      mult *= a.dimbigarray[d];
    }
    const auto si = static_cast<std::size_t>(s - 1), bi = static_cast<std::size_t>(lin - 1);
    if (a.useintarr) {
      if (a.act == 'f') a.sivect[si] = a.intarr[bi];
      else a.intarr[bi] = a.sivect[si];
    } else if (a.usechararr) {
      const auto ls = static_cast<std::size_t>(a.lenstringstotransfer);
      const std::size_t sp = si * ls;
      // In the big array a string may take more room than is moved, and the move may begin inside
      // it. For the third string, with 12 characters each and charstpos 1, it starts at offset 24.
      const std::size_t bp = bi * static_cast<std::size_t>(a.lenstringsinmemory) + static_cast<std::size_t>(a.charstpos - 1);
      for (std::size_t c = 0; c < ls; ++c) {
        if (a.act == 'f') a.scvect[sp + c] = a.chararr[bp + c];
        else a.chararr[bp + c] = a.scvect[sp + c];
      }
    } else if (a.usesdvect) {
      if (a.usedoublearr) {
        if (a.act == 'f') a.sdvect[si] = a.doublearr[bi];
        else a.doublearr[bi] = a.sdvect[si];
      } else {
        if (a.act == 'f') a.sdvect[si] = a.singlearr[bi];
        else a.singlearr[bi] = static_cast<float>(a.sdvect[si]);
      }
    } else if (a.usedoublearr) {
      if (a.act == 'f') a.svect[si] = static_cast<float>(a.doublearr[bi]);
      else a.doublearr[bi] = a.svect[si];
    } else {
      if (a.act == 'f') a.svect[si] = a.singlearr[bi];
      else a.singlearr[bi] = a.svect[si];
    }
    // Steps the subscripts like a counter: the first one to stay within its size ends the loop,
    // the others return to 1. Sizes 2 by 2 run (1,1), (2,1), (1,2), (2,2).
    for (std::size_t d = 0; d < 15; ++d) {
      if (++k[d] <= a.dimsmallarray[d]) break;
      k[d] = 1;
    }
  }
}

// The arguments are taken by value, because they are rewritten below to describe the gathered
// array and the caller's copy must not change.
void qgdspss(display_args a, termination::status_ref errmes) {
  bool steps = false;
  for (std::int32_t i = 0; i < std::min(a.cdim, 15); ++i) steps = steps || a.nssmap[static_cast<std::size_t>(i)] != 0;
  // Without arguments, or with no map step on any of them, the array can be shown where it stands
  // and no work array is made.
  if (a.cdim <= 0 || !steps) return qgdsp(a, errmes);
  std::int64_t p = 1;
  // Room is taken for the full array rather than the part, and for at least one value, so the work
  // arrays are not empty.
  for (std::int32_t i = 0; i < a.cdim; ++i) p *= a.dimarray[static_cast<std::size_t>(i)];
  p = std::max<std::int64_t>(p, 1);
  // Double precision data is gathered into the single precision work array too, so after the move
  // both real kinds are displayed as single.
  const bool real = a.usesinglearray || a.usedoublearray;
  std::vector<float> rwork(static_cast<std::size_t>(real ? p : 1));
  std::vector<std::int32_t> iwork(static_cast<std::size_t>(real ? 1 : p));
  std::vector<double> none(1);
  std::vector<char> nochar(1);
  tricss_args t;
  t.act = 'f';
  t.bignumdims = a.cdim;
  t.svect = rwork;
  t.dname = "DWA";
  t.sdvect = none;
  t.sivect = iwork;
  t.scvect = nochar;
  t.dimsmallarray = a.hmtowritearray;
  // The big array is only read ('f'): the spans are taken without const.
  t.usesinglearr = a.usesinglearray;
  t.singlearr = {const_cast<float*>(a.singlearray.data()), a.singlearray.size()};
  t.usedoublearr = a.usedoublearray;
  t.doublearr = {const_cast<double*>(a.doublearray.data()), a.doublearray.size()};
  t.useintarr = a.useintarray;
  t.intarr = {const_cast<std::int32_t*>(a.intarray.data()), a.intarray.size()};
  t.dimbigarray = a.dimarray;
  t.bigstposarray = a.stposarray;
  t.nssmap = a.nssmap;
  t.ssmpsk = a.ssmpsk;
  qgtricss(t, errmes);
  // The gathered array holds nothing but the part, so its sizes are the part's and it starts at 1
  // in each dimension. The set numbers stay as they were, and by them qgdsp can still tell a part
  // from the whole.
  a.dimarray = a.hmtowritearray;
  a.stposarray.fill(1);
  a.usesinglearray = real;
  a.singlearray = rwork;
  a.usedoublearray = false;
  a.doublearray = {};
  a.intarray = iwork;
  qgdsp(a, errmes);
}

void qgdsp(display_args& a, termination::status_ref errmes) {
  // 1. Page settings.
  if (a.dspwid < 70 || a.dspwid > 200 || a.dsplpg < 20) {
    termination::status_stop(dsp_tag, "E-DSPWID or DSPLPG not as expected", termination::prog_err_id, errmes);
    return;
  }
  // A number of decimals out of range is brought to the nearest limit instead of stopping: 12
  // becomes 10. The change is made in the caller's arguments.
  a.ndec = std::clamp(a.ndec, 0, 10);
  auto& c = g;
  // 3. Whole or part.
  bool whole_array = true;
  // One differing argument makes it a part: a later start, a fixed element, a smaller size or
  // another set. A scalar has no arguments and counts as the whole.
  for (std::int32_t i = 0; i < a.cdim; ++i) {
    const auto iu = static_cast<std::size_t>(i);
    if (a.stposarray[iu] > 1 || a.eltnoarray[iu] != 0 || a.hmtowritearray[iu] < a.dimarray[iu] ||
        a.smallsetnoarray[iu] != a.bigsetnoarray[iu])
      whole_array = false;
  }
  // 4. Argument texts and the name.
  std::string dtext, stext;
  if (a.cdim > 0) {
    dtext = argument_text(a.cdim, a.bigsetnoarray, sizes15{}, errmes);
    stext = argument_text(a.cdim, a.smallsetnoarray, a.eltnoarray, errmes);
  }
  std::string nm(fixed_text::trim_right(a.cname));
  // An all-blank name keeps one blank, so that the quotes in the title are not left empty.
  if (nm.empty()) nm = a.cname.substr(0, 1);
  // 5. Title.
  std::string title;
  // The "%1" stays in the title as a marker, since the page number is known only when a page is
  // printed.
  const std::string page_prefix = a.dspanp ? "Page %1 of " : "";
  if (whole_array) title = page_prefix + "Display of (all of) '" + nm + dtext + "'.";
  else title = page_prefix + "Display of the " + nm + stext + " part of";
  // 6. Size line.
  std::string sizes = "1";
  if (a.cdim > 0) {
    std::int32_t acdim = a.cdim, len = 0;
    std::string buf(200, ' ');
    krcxsz2i8(acdim, a.hmtowritearray, buf, len, errmes);
    sizes = buf.substr(0, static_cast<std::size_t>(len));
  }
  std::string size_line = whole_array ? " This coefficient is of size " + sizes + "."
                                      : " '" + nm + dtext + "'." + " This part is of size " + sizes + ".";
  std::string_view code;
  if (a.usesinglearray) code = "RE";
  else if (a.usedoublearray) code = "DL";
  else if (a.useintarray) code = "2I";
  else {
    termination::status_stop(dsp_tag, "E-Should not get here", termination::prog_err_id, errmes);
    return;
  }
  std::string words(20, ' ');
  std::int32_t lw = 0;
  descdatatype(code, words, lw);
  size_line += " " + words.substr(0, static_cast<std::size_t>(lw)) + " data.";
  // 7-8. Page header, footer and main heading.
  std::vector<std::string> phead{title, size_line};
  for (const auto& l : a.label)
    if (!fixed_text::trim_right(l).empty()) phead.push_back(l);
  // The page settings were checked above, so the width is at least 70 and the line has at least 66
  // dashes.
  const std::string dashes(static_cast<std::size_t>(a.dspwid - 4), '-');
  std::vector<std::string> pfoot, mhead;
  // With pages of its own, a display repeats its title and size on each page. Otherwise these
  // become a heading printed once, and the page header belongs to the Display file as a whole.
  if (a.dspanp) {
    phead.push_back(dashes);
    pfoot = {dashes, title};
  } else {
    if (a.caller != "qg") {
      termination::status_stop(dsp_tag, "E-Unexpected CALLER", termination::prog_err_id, errmes);
      return;
    }
    mhead.push_back(std::string(line_len, '+'));
    mhead.push_back(title);
    // The lines after the title are taken from phead, so this has to come before phead is replaced
    // below.
    mhead.insert(mhead.end(), phead.begin() + 1, phead.end());
    mhead.emplace_back(" ");
    phead = {"Page %1 of this Display file", dashes};
  }
  // The counts are taken before the lists are filled up with blank lines, so they give the lines
  // really in use.
  const auto nphead = static_cast<std::int32_t>(phead.size());
  const auto npfoot = static_cast<std::int32_t>(pfoot.size());
  const auto nmhead = static_cast<std::int32_t>(mhead.size());
  const auto fill = [](std::vector<std::string>& v, std::size_t n) {
    for (auto& l : v) l = line200(l);
    v.resize(std::max(v.size(), n), std::string(line_len, ' '));
  };
  // These lengths must agree with mphead, mpfoot and mmhead below, which tell wrrimt how many
  // lines each list holds.
  fill(phead, 5);
  fill(pfoot, 4);
  fill(mhead, 8);

  // 9. An empty part: a note instead of the matrices.
  bool empty = false;
  // One size of 0 empties the part. A scalar has no sizes to test and is never empty.
  for (std::int32_t i = 0; i < a.cdim; ++i) empty = empty || a.hmtowritearray[static_cast<std::size_t>(i)] == 0;
  if (empty) {
    const std::string note = "\\\\n\\\\n  (There is no data to show since one of the sets is empty.)\\\\n\\\\n";
    if (!a.dspanp) {
      kr_output::kr_to_out("f", a.dspun, "\\\\n\\\\n\\\\n ");
      print_lines(a.dspun, mhead, nmhead, a.dspwid, std::to_string(c.dspcpn), errmes);
      // Lines written here bypass wrrimt, so they are counted by hand to let the next display go
      // on from the right line.
      c.dspcln += nmhead + 3;
      kr_output::kr_to_out("f", a.dspun, note);
      c.dspcln += 5;
    } else {
      std::int32_t ff = 12;
      krbnf1("ff", ff, errmes);
      kr_output::kr_to_out("f", a.dspun, std::string(1, static_cast<char>(ff)));
      c.dspcln = 0;
      c.dspcpn = 1;
      print_lines(a.dspun, phead, nphead, a.dspwid, "1", errmes);
      c.dspcln += nphead;
      kr_output::kr_to_out("f", a.dspun, note);
      c.dspcln += 5;
      // Blank lines push the footer to the foot of the page. With 60 lines to a page and 9 used,
      // 60 - 9 - 3 = 48 are written. Unit 0 gets none.
      if (a.dspun != 0)
        for (std::int32_t k = 0; k < a.dsplpg - c.dspcln - 3; ++k) kr_output::kr_to_out("f", a.dspun, " ");
      print_lines(a.dspun, pfoot, npfoot, a.dspwid, "1", errmes);
    }
    return;
  }

  // 10. The matrices.
  const auto& t = qbqgcom1::vars();
  // wrrimt is given the element addresses as 64-bit integers, so stadd is copied. The copy must
  // live until the call is over.
  std::vector<std::int64_t> elad;
  for (const auto s : whole(t.stadd)) elad.push_back(s);
  wrrimt_args w;
  w.adim = a.cdim;
  w.dimarray = a.dimarray;
  w.stposarray = a.stposarray;
  w.usesinglearray = a.usesinglearray;
  w.sizesinglearray = static_cast<std::int64_t>(a.singlearray.size());
  w.singlearray = a.singlearray;
  w.usedoublearray = a.usedoublearray;
  w.sizedoublearray = static_cast<std::int64_t>(a.doublearray.size());
  w.doublearray = a.doublearray;
  w.useintarray = a.useintarray;
  w.sizeintarray = static_cast<std::int64_t>(a.intarray.size());
  w.intarray = a.intarray;
  w.hmtowritearray = a.hmtowritearray;
  w.outfmt = {1};
  // The third and fifth values are the page and line to start from. A display with its own pages
  // starts both at 0; the other kind continues from the shared state.
  if (a.dspanp) w.pgefmt = {a.dsplpg, a.dspwid, 0, 3, 0, 9};
  else w.pgefmt = {a.dsplpg, a.dspwid, c.dspcpn, 0, c.dspcln, 9};
  w.cntfmt = {1, 1, 1, 1};
  // The fourth value is the reverse of dspoim: 0 when it is set, 1 when it is not.
  w.valfmt = {9, a.ndec, 1, a.dspoim ? 0 : 1, 1};
  w.mphead = 5;
  w.mpfoot = 4;
  w.mmhead = 8;
  w.nphead = nphead;
  w.npfoot = npfoot;
  w.nmhead = nmhead;
  w.phead = phead;
  w.pfoot = pfoot;
  w.mhead = mhead;
  w.lout = a.dspun;
  w.intflg = false;
  w.fpfm = true;
  w.nemhst = a.dspanp ? 0 : nmhead;
  w.usesei = true;
  w.cname = a.cname;
  w.setnoarray = a.smallsetnoarray;
  w.eltnoarray = a.eltnoarray;
  w.lenstringsinstel = 12;
  w.mmnst = t.mmnst;
  w.stnm = whole(t.stnam);
  w.stelst = whole(t.stelst);
  w.elad = elad;
  w.mmel = mvinc3::vars().mmel;
  w.stel = whole(mvinc3::vars().stel);
  w.d1drow = a.d1drow;
  wrrimt(w, errmes);
  // 11. The printer's result.
  if (!fixed_text::trim_right(w.result).empty()) {
    std::string r = w.result;
    // Any text in the result is a failure. Its first character is made 'E' so that it takes the
    // form of the other error codes given to status_stop.
    r[0] = 'E';
    termination::status_stop(dsp_tag, fixed_text::trim_right(r), termination::user_err_id, errmes);
    return;
  }
  if (!a.dspanp) {
    // The printer has moved the page and line on; storing them lets the next display continue from
    // there. Displays with pages of their own leave the shared position alone here.
    c.dspcpn = w.pgefmt[2];
    c.dspcln = w.pgefmt[4];
  }
}

}  // namespace value_display
