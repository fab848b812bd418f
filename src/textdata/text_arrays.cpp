// One array block of a text data file: rwrictx, rwrictxss, wronestring and
// the matrix headings of txsmhd.
#include "textdata/text_arrays.h"

#include <algorithm>
#include <new>
#include <vector>

#include "base/fixed_text.h"
#include "base/fortran_format.h"
#include "base/kr_callinfo.h"
#include "textnum/int_checks.h"
#include "base/kr_output.h"
#include "base/message_text.h"
#include "fileio/fio.h"
#include "startup/file_names.h"
#include "textdata/array_values.h"
#include "textdata/how_much_data.h"
#include "textdata/kroardie.h"
#include "textdata/textdata_hooks.h"

namespace {

using kr_output::out;
using message_text::lit;

// Gives back one blank rather than an empty text, so a name spliced into a heading takes up at
// least one character.
std::string trimmed(std::string_view s) {
  const std::string_view t = fixed_text::trim_right(s);
  return t.empty() ? std::string(" ") : std::string(t);
}

std::string strip(std::string_view s) { return std::string(fixed_text::trim(s)); }

// A line holding one blank (the message routing drops trailing blanks).
void blank_line(std::int32_t unit) {
  // A unit above 0 is written straight to the file. Other units go through the terminal routing
  // with the same single blank.
  if (unit > 0) {
    fio::write_line(unit, " ");
  } else {
    kr_output::kr_to_out_1("t", 0, " ");
  }
}

// The element text of csdim arguments of sets stn at elements meln.
std::string element_text(std::int32_t csdim, char sep, const std::array<std::int32_t, 15>& stn,
                         const std::array<std::int64_t, 15>& meln, const textdata::set_tables& sets,
                         termination::status_ref errmes) {
  // krses3i8 fills a blank field of 1024 characters and returns the used length in lsech, so the
  // result is cut to that length and the padding dropped. With csdim 0 or less the text is empty
  // whatever the field holds.
  std::string sech(1024, ' ');
  std::int32_t lsech = 0;
  krses3i8(csdim, std::string(1, sep), stn, meln, sets, sech, lsech, errmes);
  if (csdim <= 0) return "";
  return sech.substr(0, static_cast<std::size_t>(lsech));
}

// Fills a heading with plus signs up to column 78 after the given number of blanks. A text of 60
// characters with 2 blanks becomes 62 and gets 16 plus signs. One that already reaches 78 gets no
// plus sign, and the callers trim the blanks left at its end.
std::string plus_fill(std::string text, std::size_t blanks) {
  text += std::string(blanks, ' ');
  if (text.size() < 78) text += std::string(78 - text.size(), '+');
  return text;
}

}  // namespace

// Does two separate jobs: with dowrite it writes the heading of one matrix, and with usesei it
// returns in csexp the expression for the matrix. meln is overwritten at the two matrix
// dimensions, so write_matrices passes a copy. Without usesei, csexp and lcsexp stay as the caller
// set them, which is why the caller starts lcsexp at 0.
void txsmhd(bool dowrite, std::int32_t actun, std::int32_t csdim, bool usesei, std::string_view csname, char sep,
            const std::array<std::int32_t, 15>& stn, std::array<std::int64_t, 15>& meln,
            const std::array<std::int32_t, 15>& rqmap, const std::array<std::int32_t, 15>& rqsz,
            const textdata::set_tables& sets, krrun::field_ref csexp, std::int32_t& lcsexp,
            termination::status_ref errmes) {
  constexpr std::string_view tag = "TXSMHD";
  kr_callinfo::guard g(tag);
  // rqmap counts array dimensions from 1. An entry of 0, for a file dimension that does not exist,
  // falls back to index 0 instead of running below the array. Entries 2 and 3 give d1=1 and d2=2.
  const std::size_t d1 = static_cast<std::size_t>(std::max(rqmap[0], 1) - 1);
  const std::size_t d2 = static_cast<std::size_t>(std::max(rqmap[1], 1) - 1);
  const std::string name = trimmed(csname);
  if (dowrite) {
    // The two dimensions the matrix runs over are marked -1 for the heading, which speaks of them
    // as %1 and %2. The expression built further down needs 0 in the same places, so the marks are
    // set again there.
    meln[d1] = -1;
    meln[d2] = -1;
    if (usesei) {
      const std::string head = "! The matrix " + name + element_text(csdim, sep, stn, meln, sets, errmes);
      const std::string rest = "with %1 in " + sets.set_name(stn[d1]) + " and %2 in " + sets.set_name(stn[d2]) + ".";
      const std::string whole = head + " " + rest;
      // The one-line form has to leave room for the fill: 72 characters and 2 blanks make 74, so
      // at least 4 plus signs follow up to column 78. A longer text is split before "with %1", and
      // the second line starts with its own "!" so that it stays a comment.
      if (whole.size() > 72) {
        kr_output::kr_to_out_1("u", actun, lit(fixed_text::trim_right(head)));
        kr_output::kr_to_out_1("u", actun, lit(fixed_text::trim_right(plus_fill("!  " + rest, 1))));
      } else {
        kr_output::kr_to_out_1("u", actun, lit(fixed_text::trim_right(plus_fill(whole, 2))));
      }
    } else {
      // Without set elements the heading shows positions: each argument is passed as a region of
      // size 1 starting at its value in meln, the two -1 marks included.
      std::array<std::int32_t, 15> starts{}, sizes{};
      sizes.fill(1);
      for (std::size_t k = 0; k < 15; ++k) starts[k] = static_cast<std::int32_t>(meln[k]);
      std::string pos(256, ' ');
      std::int32_t lpos = 0;
      krcpsz2(std::max(csdim, 1), 15, starts, sizes, pos, lpos, errmes);
      const std::string text = "! The " + pos.substr(0, static_cast<std::size_t>(lpos)) + " submatrix with %1=1-" +
                               std::to_string(rqsz[0]) + ", %2=1-" + std::to_string(rqsz[1]) + ".";
      // This form is not split over two lines, so a text above 70 characters stops the run. At 70
      // characters and 2 blanks, 6 plus signs still fit.
      if (text.size() > 70) {
        termination::status_stop(tag, "E-Line too long", termination::prog_err_id, errmes);
        return;
      }
      kr_output::kr_to_out_1("u", actun, lit(fixed_text::trim_right(plus_fill(text, 2))));
    }
  }
  // Runs whether or not a heading was written, because spreadsheet lines need the expression for
  // their corner cell even when they have no heading.
  if (usesei) {
    meln[d1] = 0;
    meln[d2] = 0;
    const std::string exp = std::string(fixed_text::trim_right(csname)) + element_text(csdim, sep, stn, meln, sets, errmes);
    // csexp is a field of fixed length owned by the caller. The length is checked first, so an
    // expression is stored whole or not at all.
    if (exp.size() > csexp.size()) {
      termination::status_stop(tag, "E-CSEXP too short", termination::prog_err_id, errmes);
      return;
    }
    csexp.set(exp);
    lcsexp = static_cast<std::int32_t>(exp.size());
  }
}

// Writes one string of a character array as a line of its own, followed by "!" and a label made
// from its argument positions. thisstringnumber counts from 1 within stringchararray, which may be
// the caller's array or the packed work copy.
void wronestring(std::int32_t actun, std::int64_t thisstringnumber, std::span<const char> stringchararray,
                 std::int32_t charstpos, std::int32_t lenstringsinmemory, std::int32_t lenstringstoreadorwrite,
                 std::int32_t csdim, const std::array<std::int64_t, 15>& thisargposarray,
                 const std::array<std::int32_t, 15>& setnoarray, const textdata::set_tables& sets,
                 std::int32_t llstel, termination::status_ref errmes) {
  constexpr std::string_view tag = "WrOneString";
  kr_callinfo::guard g(tag);
  // Strings lie lenstringsinmemory characters apart in memory.
  const std::int64_t skip = static_cast<std::int64_t>(lenstringsinmemory) * (thisstringnumber - 1) + charstpos - 1;
  // skip is the index from 0 of the string's first character. With 12 characters per string,
  // string 3 and charstpos 1, it is 12*2+1-1 = 24. A string number or charstpos below 1 can make
  // it negative, and the copy would then start before the array.
  if (skip < 0) {
    termination::status_stop(tag, "E-Expect SkipPosCharArray at least 0", termination::prog_err_id, errmes);
    return;
  }
  // Copies no more than both lengths allow. If the strings in memory are shorter than those
  // written, the rest of the field keeps the blanks that line was filled with.
  const std::int32_t n = std::min(lenstringsinmemory, lenstringstoreadorwrite);
  if (skip + n > static_cast<std::int64_t>(stringchararray.size())) {
    termination::status_stop(tag, "E-SizeStringCharArray problem", termination::prog_err_id, errmes);
    return;
  }
  std::string line(1024, ' ');
  std::copy_n(stringchararray.begin() + skip, n, line.begin());
  // For strings of 12 characters the text takes indexes 0 to 11, the "!" stands at 14 and the
  // label starts at 17. The two blanks on either side of the "!" keep it apart from both.
  line[static_cast<std::size_t>(lenstringstoreadorwrite + 2)] = '!';
  // The label field is as long as the room left in line after its starting point, so whatever
  // kratc3i8 puts in it fits the replacement below.
  std::string label(1024 - static_cast<std::size_t>(lenstringstoreadorwrite + 5), ' ');
  std::int32_t llabel = 0;
  kratc3i8(csdim, thisargposarray, true, setnoarray, sets, llstel, ":", false, false, {}, label, llabel, errmes);
  line.replace(static_cast<std::size_t>(lenstringstoreadorwrite + 5), static_cast<std::size_t>(llabel),
               label.substr(0, static_cast<std::size_t>(llabel)));
  kr_output::kr_to_out_1("u", actun, lit(fixed_text::trim_right(line)));
}

namespace {

// The values of a block, in the caller's array or in a work vector, read
// one at a time as text for spreadsheet lines.
struct values_ref {
  // These flags choose the span that is read. write_matrices sets them from the array's own
  // switches, of which check_call lets exactly one through.
  bool single = false, dbl = false, integer = false;
  std::span<float> s;
  std::span<double> d;
  std::span<std::int32_t> i;
  std::int64_t offset = 0;  // position of the block's first value, less 1

  // k counts the block's values in file order. With offset 4, value 1 is read from index 4. With a
  // work copy the offset is 0 and value 1 is at index 0.
  std::string sso(std::int64_t k) const {  // k from 1
    const auto p = static_cast<std::size_t>(offset + k - 1);
    // A format that yields no text gives "*" in the cell, so the line keeps its number of cells.
    if (single) return strip(ffmt::format_real_single(s[p], "1PG15.8E2").value_or("*"));
    // Fifteen significant digits with a three-digit exponent need 22
    // characters: a field of 20 would hold only asterisks.
    if (dbl) return ffmt::format_real(d[p], "1PG23.15D3").value_or("*");
    // Integers keep their field of 10 columns here, and doubles theirs of 23, while sse strips its
    // cells to the bare number.
    return ffmt::format_int(i[p], "I10").value_or("*");
  }
  std::string sse(std::int64_t k) const {
    const auto p = static_cast<std::size_t>(offset + k - 1);
    if (single) return strip(ffmt::format_real_single(s[p], "1PG15.8E2").value_or("*"));
    // Labelled lines ask for 7 decimals of a double where sso asks for 15, so the two layouts do
    // not carry the same precision.
    if (dbl) return strip(ffmt::format_real(d[p], "1PG15.7E2").value_or("*"));
    return std::to_string(i[p]);
  }
};

// Puts the separator between items and not after the last. An empty first item therefore gives a
// line that starts with the separator, which the continuation lines of labelled rows rely on.
std::string join(const std::vector<std::string>& items, std::string_view sep) {
  std::string line;
  for (std::size_t k = 0; k < items.size(); ++k) {
    if (k > 0) line += sep;
    line += items[k];
  }
  return line;
}

// One block moved by rwrictx: what its steps share. Each step returns false
// when the transfer ends there (doneok or the status text tells why).
struct block_transfer {
  static constexpr std::string_view tag = "RWRICTX";

  // The array description belongs to the caller and is changed in place: a read whose sizes were
  // not known stores the sizes found, and a read stores the layout found.
  textdata::text_array& a;
  bool readwritedirectly;
  bool& doneok;
  termination::status_ref errmes;

  char type = 'r';                        // 'r', 'i' or 'c' as txphmd2 wants it
  std::array<std::int64_t, 15> multarray{};  // position steps of the caller's array
  bool whole = true;                      // the block is the whole array
  std::string act;                        // "r" or "w"
  std::string order;                      // "row", "col", "sse" or "sso"
  // Taken from knosz when reading and forced true when writing, where the caller's counts are the
  // sizes.
  bool knowsz = false;
  bool ssel = false;                      // spreadsheet lines with element labels
  bool ssnel = false;                     // spreadsheet lines without them
  char setsep = ',';
  bool addlab = false;
  // Filled by txphmd2 in prepare_transfer. The later steps take the direction, the number and
  // sizes of the file's dimensions, and their map to array dimensions from here, so none of them
  // may run earlier.
  how_much_data::transfer_plan plan;
  bool direct = false;                    // moved in place, with no work copy
  std::int64_t nvalues = 1;
  // Counted from 1, and filled only when the block goes through a work copy.
  std::vector<std::int64_t> positions;    // the block's positions in the array, in file order
  // Counted from 0. It stays 0 for a work copy, whose first value is the block's first value.
  std::int64_t direct_offset = 0;
  // Of these four vectors, the one matching the array's type is sized, and only when the block is
  // not moved in place.
  std::vector<float> ws;
  std::vector<double> wd;
  std::vector<std::int32_t> wi;
  std::vector<char> wc;
  std::int32_t slen = 0;

  void ld(std::string_view text) const { kr_output::kr_to_out_1("u", a.actun, text); }
  // First character of the string at array position pos.
  std::int64_t charslot(std::int64_t pos) const { return (pos - 1) * a.lenstringsinmemory + a.charstpos - 1; }

  // The steps depend on their order: check_call sets the position steps and the layout,
  // prepare_transfer fills the plan and may replace the sizes, check_region counts the values from
  // those sizes, and stage_work_copy needs both the count and the choice of direct.
  bool check_call();
  bool prepare_transfer();
  bool check_region();
  bool block_positions();
  bool stage_work_copy();
  bool read_block();
  bool write_block();
  bool write_matrices();
  void report() const;
};

// The call's switches, the array's sizes and the order asked for.
bool block_transfer::check_call() {
  // Exactly one of the four type switches may be on. The later steps test them one by one, and
  // with two on they would treat the same block as two types.
  const std::int32_t nhere = (a.usesinglearray ? 1 : 0) + (a.usedoublearray ? 1 : 0) + (a.useintarray ? 1 : 0) +
                             (a.usechararray ? 1 : 0);
  if (nhere != 1) {
    out("NHERE=" + std::to_string(nhere));
    termination::status_stop(tag, "E-Problem with logicals", termination::prog_err_id, errmes);
    return false;
  }
  // Starts as true and is cleared by the step that finds the transfer cannot be done.
  doneok = true;
  type = a.useintarray ? 'i' : a.usechararray ? 'c' : 'r';
  // The unit check is for files. Unit 0, the terminal, has nothing attached to look up.
  if (a.actun >= 1) {
    std::int32_t attached = 0;
    krflatun(a.actun, 1, "fatal", attached, errmes);
  }
  // krcmultarr reports into a text of its own, so that its message can be raised again under this
  // tag and as a user error.
  std::string mst(termination::status_width, ' ');
  krcmultarr(a.csdim, a.dimarray, multarray, mst);
  if (termination::is_error(mst)) {
    termination::status_stop(tag, mst, termination::user_err_id, errmes);
    return false;
  }

  // The block is the whole array when each dimension in use starts at 1 and has its full count.
  // With csdim 0 the loop does not run and whole stays true.
  for (std::int32_t k = 0; k < a.csdim; ++k) {
    const auto ku = static_cast<std::size_t>(k);
    if (a.hmtoreadorwritearray[ku] != a.dimarray[ku] || a.stposarray[ku] != 1) whole = false;
  }
  act = std::string(fixed_text::trim_right(a.acttp));
  order = std::string(fixed_text::trim_right(a.dftopt));
  knowsz = a.knosz;
  // The layout is checked here for writing only. On a read the layout comes back from txphmd2, so
  // whatever dftopt holds at this point is not refused.
  if (act == "w") {
    if (order != "row" && order != "col" && order != "sse" && order != "sso") {
      out("DFTOPT=\"" + lit(order) + "\" Allowed values of DFTOPT are row, col, sse or sso");
      termination::status_stop(tag, "E - bad call to RWRICTX", termination::prog_err_id, errmes);
      return false;
    }
    if ((order == "sse" || order == "sso") && a.actun == 0) {
      out("DFTOPT=\"" + lit(order) + "\"");
      out(" Terminal writes (unit " + std::to_string(a.actun) + ") are not allowed for DFTOPT=\"" + lit(order) + "\"");
      termination::status_stop(tag, "E - bad call to RWRICTX", termination::prog_err_id, errmes);
      return false;
    }
    knowsz = true;
  } else if (act != "r") {
    termination::status_stop(tag, "E-Unexpected ACTTP", termination::prog_err_id, errmes);
    return false;
  }
  // These two split the spreadsheet layouts: "sse" gives labelled lines only when set elements are
  // in use, and otherwise falls back to unlabelled ones. They follow the layout asked for and
  // serve the writing steps.
  ssel = order == "sse" && a.usesei;
  ssnel = order == "sso" || (order == "sse" && !a.usesei);
  // The expression in the corner cell stands on the same line as the other cells. When cells are
  // separated by commas, its arguments are separated by ":" so that it does not break into several
  // cells.
  setsep = (act == "w" && (order == "sso" || order == "sse") && a.datsep == ",") ? ':' : ',';

  // Applies to a read whose sizes are still unknown and that goes through a work copy: the starts
  // are then used to compute positions, and one below 1 would point before the array.
  if (!knowsz && !readwritedirectly) {
    for (std::size_t i = 0; i < 15; ++i) {
      if (a.stposarray[i] < 1) {
        out("StposArray(" + std::to_string(i + 1) + ")=" + std::to_string(a.stposarray[i]));
        termination::status_stop(tag, "E-Start pos error", termination::prog_err_id, errmes);
        return false;
      }
    }
  }
  return true;
}

// The "how much data" line (txphmd2), the coefficient's heading when written,
// and whether the block moves in place.
bool block_transfer::prepare_transfer() {
  // Records whether any dimension in use has size 1. It is passed on for writing only.
  bool wras = false;
  addlab = !a.neltx && a.csdim != 0;
  std::array<std::int32_t, 15> orsz{};
  for (std::size_t k = 0; k < 15; ++k) {
    std::int32_t v = 0;
    // txphmd2 takes 32-bit sizes while the region is described in 64 bits. kri8toi4 does the
    // narrowing and has the status text for reporting.
    kri8toi4(a.hmtoreadorwritearray[k], v, errmes);
    orsz[k] = v;
    if (static_cast<std::int32_t>(k) < a.csdim && v == 1) wras = true;
  }
  if (act == "w" && a.usesei) {
    std::string sech(1024, ' ');
    std::int32_t lsech = 0;
    krses3i8(a.csdim, ",", a.setnoarray, a.eltnoarray, a.sets, sech, lsech, errmes);
    const std::string args = a.csdim > 0 ? sech.substr(0, static_cast<std::size_t>(lsech)) : "";
    kr_output::kr_to_out_1("u", a.actun, "\\\\n! Coefficient " + lit(trimmed(a.csname) + args));
  }

  // A local copy, because txphmd2 may change it. On writing the change is dropped and order keeps
  // the layout asked for; on reading it becomes the new order.
  std::string dftopt = order;
  txphmd2(act, a.actun, type, knowsz, a.fixdim, dftopt, a.datsep, a.solnfl, act == "w" && wras, orsz,
          a.lenstringstoreadorwrite, a.usesei, plan, doneok, a.wrhdln, a.wrhead, a.wrlnm, errmes);
  // Ends without raising a stop here: the caller learns the outcome from doneok and the status
  // text.
  if (!doneok) return false;

  if (plan.iswr) {
    direct = readwritedirectly;
  } else {
    if (knowsz) {
      // With known sizes a read in place also needs every start at 1. If one differs, the block
      // goes through the work copy even when the caller asked for a direct transfer.
      const bool starts1 = std::all_of(a.stposarray.begin(), a.stposarray.end(), [](std::int64_t s) { return s == 1; });
      // A file whose sizes match the region is read in place only when the
      // region is the whole array: otherwise its values would land at the
      // wrong positions of the larger array.
      direct = starts1 && (readwritedirectly || (plan.perfm && whole));
    } else {
      for (std::int32_t k = 0; k < 15; ++k) {
        // The sizes found on the file go back to the caller, with 1 for the dimensions the file
        // does not have. A file of 3 by 4 gives 3, 4, 1, 1 and so on, which keeps the products and
        // position sums over all 15 dimensions valid.
        a.hmtoreadorwritearray[static_cast<std::size_t>(k)] = k < plan.rqdim ? plan.rqsz[static_cast<std::size_t>(k)] : 1;
      }
      direct = readwritedirectly;
    }
    // The layout found (at the terminal: the order the user chose) goes back
    // to the caller, which records it for the updated data.
    if (plan.isterm) txortr(plan.rqdim, dftopt, errmes);
    a.dftopt = dftopt;
    // read_block hands this layout to rdricvtx, so it must be the one found and not the one the
    // caller came in with.
    order = dftopt;
  }
  return true;
}

// The number of values, and that the block fits in the caller's array.
bool block_transfer::check_region() {
  // Computed after prepare_transfer because a read may just have replaced the sizes. One dimension
  // of size 0 makes the whole block empty.
  for (std::size_t k = 0; k < 15; ++k) nvalues *= a.hmtoreadorwritearray[k];
  // Not applied when the caller asked for a direct transfer. rwrictxss depends on this, as it
  // passes a work vector described with dimensions of 1.
  if (!readwritedirectly) {
    for (std::int32_t k = 0; k < 15; ++k) {
      const auto ku = static_cast<std::size_t>(k);
      const std::int64_t endpos = a.stposarray[ku] + a.hmtoreadorwritearray[ku] - 1;
      // A start of 3 with a count of 4 ends at 6, so the dimension must be at least 6. A count of
      // 0 touches no element and passes wherever it starts.
      if (endpos > a.dimarray[ku] && a.hmtoreadorwritearray[ku] > 0) {
        out("I=" + std::to_string(k + 1) + "EndPosArray(i)=" + std::to_string(endpos) + ", DimArray(i)=" +
            std::to_string(a.dimarray[ku]));
        out("\\\\n %% The array in subroutine 'RWRICTX' is not large \\\\n  enough to complete this read/write.");
        out("\\\\n For this to succeed, at least one of its dimensions would need to be increased.");
        out("    [Is the amount of data on the file as expected?]");
        // This failure is told by the messages and by doneok alone; no status text is set.
        doneok = false;
        return false;
      }
    }
  }
  return true;
}

// The positions of the block in the caller's array, in file order.
bool block_transfer::block_positions() {
  // The limit holds for blocks that need a work copy. A block moved in place does not come through
  // here.
  if (a.csdim > 10) {
    termination::status_stop(tag, plan.iswr ? "E-Not implemented for CSDIM>10 [1]" : "E-Not implemented for CSDIM>10",
                             termination::prog_err_id, errmes);
    return false;
  }
  try {
    positions.resize(static_cast<std::size_t>(std::max<std::int64_t>(nvalues, 0)));
  } catch (const std::bad_alloc&) {
    termination::error_stop(tag, errmes.view(), termination::alloc_err_id, 5014);
    return false;
  }
  // idx works like an odometer with the first dimension fastest, so the positions come out in
  // column order, the order in which the work copy holds the values.
  std::array<std::int64_t, 15> idx{};
  for (std::int64_t n = 0; n < nvalues; ++n) {
    std::int64_t pos = 1;
    // The sum counts positions from 1. For a 2 by 2 block starting at (2,3) with steps 1 and 5,
    // the first is 1 + 1*1 + 2*5 = 12, followed by 13, 17 and 18.
    for (std::size_t k = 0; k < 15; ++k) pos += (a.stposarray[k] + idx[k] - 1) * multarray[k];
    positions[static_cast<std::size_t>(n)] = pos;
    for (std::size_t k = 0; k < 15; ++k) {
      // Stops at the first dimension that can still advance. One that is used up returns to 0 and
      // carries into the next.
      if (++idx[k] < a.hmtoreadorwritearray[k]) break;
      idx[k] = 0;
    }
  }
  return true;
}

// In place: the block's offset; otherwise its positions and a work copy.
bool block_transfer::stage_work_copy() {
  if (direct) {
    // The position of the block's first value less 1. It is 0 when every start is 1.
    for (std::size_t k = 0; k < 15; ++k) direct_offset += (a.stposarray[k] - 1) * multarray[k];
  }
  slen = a.lenstringstoreadorwrite;
  if (!direct) {
    if (!block_positions()) return false;
    try {
      if (a.usesinglearray) ws.assign(static_cast<std::size_t>(nvalues), 0.0f);
      if (a.usedoublearray) wd.assign(static_cast<std::size_t>(nvalues), 0.0);
      if (a.useintarray) wi.assign(static_cast<std::size_t>(nvalues), 0);
      // Strings are packed slen characters apart in the work copy. The blanks matter when the
      // strings in memory are shorter, since the gathering then fills only part of each slot.
      if (a.usechararray) wc.assign(static_cast<std::size_t>(nvalues * slen), ' ');
    } catch (const std::bad_alloc&) {
      termination::error_stop(tag, errmes.view(), termination::alloc_err_id, 5014);
      return false;
    }
  }
  return true;
}

// Reads the block (rdricvtx), in place or into the work copy and from there
// to its positions.
bool block_transfer::read_block() {
  // rdricvtx gets the file's own dimensions, which may be fewer than the array's. The remaining
  // entries are 1.
  std::array<std::int32_t, 15> rdsz{};
  rdsz.fill(1);
  for (std::int32_t k = 0; k < plan.rqdim; ++k) rdsz[static_cast<std::size_t>(k)] = plan.rqsz[static_cast<std::size_t>(k)];
  bool ok = false;
  if (direct) {
    // The spans start at the block's first value. For strings the offset is turned into
    // characters, while charstpos is passed separately and is not added here.
    rdricvtx(a.actun, order, rdsz, plan.rqdim, a.usesinglearray, a.sizesinglearray,
             a.singlearray.subspan(static_cast<std::size_t>(direct_offset)), a.usedoublearray, a.sizedoublearray,
             a.doublearray.subspan(a.usedoublearray ? static_cast<std::size_t>(direct_offset) : 0), a.useintarray,
             a.sizeintarray, a.intarray.subspan(a.useintarray ? static_cast<std::size_t>(direct_offset) : 0),
             a.usechararray, a.sizechararray, a.lenstringsinmemory, a.charstpos, slen, ok, errmes,
             a.chararray.subspan(a.usechararray ? static_cast<std::size_t>(direct_offset * a.lenstringsinmemory) : 0));
    doneok = ok;
  } else {
    // The work copy is described as a tight array: nvalues values, or for strings slen characters
    // each, beginning at character 1.
    rdricvtx(a.actun, order, rdsz, plan.rqdim, a.usesinglearray, nvalues, ws, a.usedoublearray, nvalues, wd,
             a.useintarray, nvalues, wi, a.usechararray, nvalues * slen, slen, 1, slen, ok, errmes, wc);
    doneok = ok;
    // After a failed read nothing is copied out, so on this path the caller's values stay as they
    // were.
    if (!ok) return false;
    for (std::int64_t n = 0; n < nvalues; ++n) {
      // positions counts from 1 and the spans from 0. charslot expects the position from 1, which
      // is why 1 is added back for strings.
      const auto p = static_cast<std::size_t>(positions[static_cast<std::size_t>(n)] - 1);
      const auto nu = static_cast<std::size_t>(n);
      if (a.usesinglearray) a.singlearray[p] = ws[nu];
      if (a.usedoublearray) a.doublearray[p] = wd[nu];
      if (a.useintarray) a.intarray[p] = wi[nu];
      if (a.usechararray) {
        // Copies the shorter of the two lengths. With 8 characters on the file and 12 in memory,
        // the last 4 characters in memory are left untouched.
        std::copy_n(wc.begin() + n * slen, std::min(slen, a.lenstringsinmemory),
                    a.chararray.begin() + charslot(static_cast<std::int64_t>(p) + 1));
      }
    }
  }
  return doneok;
}

// Writes the block: gathered in file order unless in place, then as matrices.
bool block_transfer::write_block() {
  // The reverse of the copy in read_block, over the same positions, so the matrices can be written
  // from consecutive values.
  if (!direct) {
    for (std::int64_t n = 0; n < nvalues; ++n) {
      const auto p = static_cast<std::size_t>(positions[static_cast<std::size_t>(n)] - 1);
      const auto nu = static_cast<std::size_t>(n);
      if (a.usesinglearray) ws[nu] = a.singlearray[p];
      if (a.usedoublearray) wd[nu] = a.doublearray[p];
      if (a.useintarray) wi[nu] = a.intarray[p];
      if (a.usechararray) {
        const std::int32_t m = std::min(slen, a.lenstringsinmemory);
        std::copy_n(a.chararray.begin() + charslot(static_cast<std::int64_t>(p) + 1), m, wc.begin() + n * slen);
      }
    }
  }
  // An empty block gets a note in place of matrices and still counts as done, so the report
  // follows. It also keeps sizes of 0 out of write_matrices.
  if (nvalues == 0) {
    ld(" ! (Is no data to show.)\\\\n");
    return true;
  }
  return write_matrices();
}

// The block as matrices of its first two file dimensions, one after the
// other over the rest: row or column groups, or spreadsheet lines.
bool block_transfer::write_matrices() {
  const std::int32_t rqdim = plan.rqdim;
  if (rqdim > 10) {
    termination::status_stop(tag, "E-Not implemented for RQDIM>10 [2]", termination::prog_err_id, errmes);
    return false;
  }
  // A block of 3 by 4 by 2 by 5 gives r=3, c=4 and nmat=10. With one dimension it is a single
  // column, c=1.
  const std::int64_t r = plan.rqsz[0];
  const std::int64_t c = rqdim >= 2 ? plan.rqsz[1] : 1;
  std::int64_t nmat = 1;
  for (std::int32_t k = 2; k < rqdim; ++k) nmat *= plan.rqsz[static_cast<std::size_t>(k)];
  if (rqdim >= 3 && !ssnel) {
    ld("! (This array is shown as " + std::to_string(nmat) + " matrices - each of size " + std::to_string(r) + "x" +
       std::to_string(c) + ".)" + (a.usechararray ? "\\\\n" : ""));
  }
  // Sets and first elements of the array's dimensions for labels.
  std::array<std::int32_t, 15> stn{};
  std::array<std::int64_t, 15> first{};  // element of index 1, 0 when unfixed
  for (std::int32_t k = 0; k < 15; ++k) {
    const auto ku = static_cast<std::size_t>(k);
    if (k >= a.csdim) continue;
    if (a.usesei) {
      stn[ku] = a.setnoarray[ku];
      if (a.eltnoarray[ku] > 0) {
        // An argument fixed at one element can stand for one position only, so its count has to be
        // 1.
        if (a.hmtoreadorwritearray[ku] != 1) {
          termination::status_stop(tag, "E-Expect ORSZ=1", termination::prog_err_id, errmes);
          return false;
        }
        // A value above 0 in first keeps this element in every label; 0 means that the label
        // follows the running index.
        first[ku] = a.eltnoarray[ku];
      } else if (a.stposarray[ku] != 1) {
        termination::status_stop(tag, "E-Expect ORST=1", termination::prog_err_id, errmes);
        return false;
      }
    } else {
      stn[ku] = 1;
      // Without sets, a dimension of size 1 is labelled with its real position in the array.
      // Longer ones are numbered from 1 within the block, wherever the region starts.
      if (a.hmtoreadorwritearray[ku] == 1) first[ku] = a.stposarray[ku];
    }
  }
  // Hides from the writing code below whether the values lie in the caller's array or in the work
  // copy. The offset makes value 1 the block's first value in both cases.
  const values_ref vals{a.usesinglearray, a.usedoublearray, a.useintarray,
                        direct ? a.singlearray : std::span<float>(ws),
                        direct ? a.doublearray : std::span<double>(wd),
                        direct ? a.intarray : std::span<std::int32_t>(wi), direct ? direct_offset : 0};
  // A file dimension may belong to a later array dimension: if rqmap starts with 2, file dimension
  // 1 gives index 1. An entry of 0 is taken as dimension 1.
  const auto dimof = [&](std::int32_t filedim) {  // array dimension (from 0) of file dimension filedim (from 1)
    const std::int32_t m = plan.rqmap[static_cast<std::size_t>(filedim - 1)];
    return static_cast<std::size_t>(std::max(m, 1) - 1);
  };
  // The set of file dimension filedim for labels; 0 for a dimension the
  // block does not have (the values of one dimension run over no second
  // set, so they get no column labels).
  const auto set_of = [&](std::int32_t filedim) { return filedim <= rqdim ? stn[dimof(filedim)] : 0; };
  std::array<std::int32_t, 15> midx{};  // file indices 3..rqdim of the matrix (from 1)
  midx.fill(1);
  std::int32_t mxprow = static_cast<std::int32_t>(c);
  // With mcprow 132 this gives (132-52)/16 = 5 values a line with labels and 131/16 = 8 without.
  // With no limit, a whole row of c values goes on one line.
  if (a.mcprow > 0) mxprow = ssel ? (a.mcprow - 52) / 16 : (a.mcprow - 1) / 16;
  // A narrow limit can give 0, as (60-52)/16 does. At least one value per line is needed, since
  // mxprow also divides the columns into chunks.
  mxprow = std::max(mxprow, 1);
  for (std::int64_t m = 0; m < nmat; ++m) {
    if (m > 0) {
      // Moves on to the next matrix with the third file dimension fastest, matching the order of
      // the values. A dimension past its size returns to 1 and the next one advances.
      for (std::int32_t k = 2; k < rqdim; ++k) {
        const auto ku = static_cast<std::size_t>(k);
        if (++midx[ku] <= plan.rqsz[ku]) break;
        midx[ku] = 1;
      }
    }
    // Current elements of every array dimension.
    std::array<std::int64_t, 15> meln{};
    // Fixed elements keep their number and the dimensions from the third on take the matrix's
    // index. The two matrix dimensions stay 0 unless they are fixed.
    for (std::size_t k = 0; k < 15; ++k) meln[k] = first[k];
    for (std::int32_t k = 3; k <= rqdim; ++k) {
      const auto d = dimof(k);
      if (first[d] == 0) meln[d] = midx[static_cast<std::size_t>(k - 1)];
    }
    // For the third matrix of size 3 by 4, m is 2 and 24 values come before it.
    const std::int64_t base = m * r * c;  // values before this matrix
    std::string csexp(256, ' ');
    std::int32_t lcsexp = 0;
    if ((order == "row" || order == "col") && rqdim >= 2) {
      // txsmhd overwrites entries of the array it is given, and meln is still needed for the
      // labels of the strings below.
      auto mm = meln;
      txsmhd(true, a.actun, a.csdim, a.usesei, a.csname, setsep, stn, mm, plan.rqmap, plan.rqsz, a.sets, csexp,
             lcsexp, errmes);
    }
    const auto d1 = dimof(1);
    const auto d2 = dimof(2);
    if (order == "row" || order == "col") {
      const bool bycol = order == "col";
      const std::int64_t ngroups = bycol ? c : r;
      for (std::int64_t gi = 1; gi <= ngroups; ++gi) {
        // Values lie in column order. In a 3 by 4 matrix, row 2 starts at value 2 and jumps by 3,
        // taking 2, 5, 8 and 11. Column 2 starts at value 4 and takes 4, 5 and 6.
        const std::int64_t st = bycol ? base + (gi - 1) * r + 1 : base + gi;
        const std::int64_t count = bycol ? r : c;
        const std::int64_t jump = bycol ? 1 : r;
        if (a.usechararray) {
          ld(std::string(bycol ? "! The entries in column " : "! The entries in row ") + std::to_string(gi) +
             " of this matrix");
          for (std::int64_t e = 0; e < count; ++e) {
            const std::int64_t k = st + e * jump;  // value number in file order
            std::array<std::int64_t, 15> argpos{};
            // A running dimension has 0 in meln and gets 1 here for the moment. The two matrix
            // dimensions are then replaced by the row and column of this string unless they are
            // fixed.
            for (std::size_t q = 0; q < 15; ++q) argpos[q] = meln[q] > 0 ? meln[q] : 1;
            const std::int64_t i1 = bycol ? e + 1 : gi;
            const std::int64_t i2 = bycol ? gi : e + 1;
            if (first[d1] == 0) argpos[d1] = i1;
            if (rqdim >= 2 && first[d2] == 0) argpos[d2] = i2;
            if (direct) {
              // In place, the string number counts from the start of the caller's array, so the
              // block's offset is added. The work copy starts with the block and takes k as it is.
              wronestring(a.actun, direct_offset + k, a.chararray, a.charstpos, a.lenstringsinmemory, slen, a.csdim,
                          argpos, stn, a.sets, a.lenstringsinstel, errmes);
            } else {
              wronestring(a.actun, k, wc, 1, slen, slen, a.csdim, argpos, stn, a.sets, a.lenstringsinstel, errmes);
            }
          }
          // Strings are complete at this point; the call below handles groups of numbers.
          continue;
        }
        const auto dg = bycol ? d2 : d1;
        // A fixed element names the group by its own number, otherwise the group's place in the
        // matrix does.
        const std::int64_t elnor = first[dg] > 0 ? first[dg] : gi;
        // The group is described by its start, count and jump within the full span, so a row needs
        // no copy even though its values lie r apart. Both the start and the element number count
        // from 1.
        kroardie("u", a.actun, a.usesinglearray, static_cast<std::int64_t>(vals.s.size()), vals.s, a.usedoublearray,
                 static_cast<std::int64_t>(vals.d.size()), vals.d, a.useintarray,
                 static_cast<std::int64_t>(vals.i.size()), vals.i, vals.offset + st, count, jump, addlab, a.usesei,
                 gi == 1, bycol ? "2" : "1", rqdim == 1 ? " " : (bycol ? "1" : "2"), set_of(bycol ? 2 : 1),
                 static_cast<std::int32_t>(elnor), set_of(bycol ? 1 : 2), static_cast<std::int32_t>(a.sets.stnm.size()),
                 a.sets.stelst, a.sets.elad, static_cast<std::int64_t>(a.sets.stel.size()), a.sets.stel, errmes);
      }
    } else {
      // Spreadsheet lines.
      if (ssel && rqdim >= 2) {
        auto mm = meln;
        // Called for the expression even when no heading is wanted. The heading is written from
        // three dimensions on, where several matrices have to be told apart.
        txsmhd(rqdim > 2, a.actun, a.csdim, a.usesei, a.csname, setsep, stn, mm, plan.rqmap, plan.rqsz, a.sets, csexp,
               lcsexp, errmes);
      }
      std::string expr = lcsexp > 0 ? csexp.substr(0, static_cast<std::size_t>(lcsexp)) : "Unknown_Name";
      // Keeps the corner cell within 50 characters: 47 of the expression and the 3 that mark the
      // cut.
      if (expr.size() > 50) {
        expr.resize(47);
        expr += ".. ";
      }
      const bool rowlabels = ssel;
      const std::int32_t colset = rqdim >= 2 ? stn[d2] : 0;
      // Rounds up. With 10 columns and 4 values a line there are 3 chunks: columns 1 to 4, 5 to 8,
      // and 9 to 10.
      const std::int64_t nchunks = (c + mxprow - 1) / mxprow;
      // Only the first character of datsep is used between cells, and a blank when it is empty.
      const std::string sep = a.datsep.empty() ? " " : a.datsep.substr(0, 1);
      if (ssel && colset > 0 && a.sets.known(colset)) {
        // The column names are split into the same chunks as the values, but all their lines come
        // first, ahead of the first row.
        for (std::int64_t ch = 0; ch < nchunks; ++ch) {
          std::vector<std::string> items;
          if (rowlabels) items.push_back(expr);
          for (std::int64_t j = ch * mxprow + 1; j <= std::min<std::int64_t>(c, (ch + 1) * mxprow); ++j) {
            const std::int64_t e = first[d2] > 0 ? first[d2] : j;
            // elad holds the position from 1 of the set's first element in stel. With 11 there,
            // element 3 is at position 13, which is index 12. A position outside the table gives a
            // blank label of 12 characters.
            const std::int64_t p = a.sets.elad[static_cast<std::size_t>(colset - 1)] + e - 1;
            items.push_back(p >= 1 && static_cast<std::size_t>(p) <= a.sets.stel.size()
                                ? std::string(a.sets.stel[static_cast<std::size_t>(p - 1)].view())
                                : std::string(12, ' '));
          }
          kr_output::kr_to_out_1("f", a.actun, lit(fixed_text::trim_right(join(items, sep))));
        }
      }
      const std::int32_t rowset = stn[d1];
      for (std::int64_t i = 1; i <= r; ++i) {
        for (std::int64_t ch = 0; ch < nchunks; ++ch) {
          std::vector<std::string> items;
          if (rowlabels) {
            // A continuation line gets an empty label cell, so its values start in the same cell
            // as those of the row's first line.
            if (ch > 0) {
              items.emplace_back();
            } else if (rowset > 0 && a.sets.known(rowset)) {
              const std::int64_t e = first[d1] > 0 ? first[d1] : i;
              const std::int64_t p = a.sets.elad[static_cast<std::size_t>(rowset - 1)] + e - 1;
              items.push_back(p >= 1 && static_cast<std::size_t>(p) <= a.sets.stel.size()
                                  ? std::string(a.sets.stel[static_cast<std::size_t>(p - 1)].view())
                                  : std::string(12, ' '));
            } else {
              // A row whose set is not known is labelled by its number, such as "#3".
              items.push_back("#" + std::to_string(i));
            }
          }
          for (std::int64_t j = ch * mxprow + 1; j <= std::min<std::int64_t>(c, (ch + 1) * mxprow); ++j) {
            // Steps across a row of values held in column order. With r=3 and base 0, row 2 and
            // column 3 is value 2+2*3 = 8.
            const std::int64_t k = base + i + (j - 1) * r;
            items.push_back(ssel ? vals.sse(k) : vals.sso(k));
          }
          kr_output::kr_to_out_1("f", a.actun, lit(fixed_text::trim_right(join(items, sep))));
        }
      }
    }
    // Separates one matrix from the next. Blocks of strings do not get this line.
    if (!a.usechararray) blank_line(a.actun);
  }
  return true;
}

// The transfer's report line (rprwhsv3) on a file.
void block_transfer::report() const {
  if (!(a.report && a.actun > 0)) return;
  std::array<std::int64_t, 15> sizes{};
  sizes.fill(1);
  for (std::size_t k = 0; k < 15; ++k) sizes[k] = plan.rqsz[k];
  // Writing tells single and double reals apart as "s" and "d". Reading reports both as "r", and
  // integers and strings keep their letter in either direction.
  const std::string rtype = (plan.iswr && a.usesinglearray) ? "s" : (plan.iswr && a.usedoublearray) ? "d" : std::string(1, type);
  textdata_hooks::call(textdata_hooks::hooks().rprwhsv3, "rprwhsv3", std::string_view(act), std::string_view(rtype),
                       plan.rqdim, sizes, a.usechararray ? slen : 0, false, std::string_view(), 78, errmes);
}

}  // namespace

// Runs the steps in their fixed order and stops at the first that returns false, so a transfer
// that failed is not reported. With readwritedirectly the fit of the region is not checked, and
// the caller answers for it.
void rwrictx(textdata::text_array& a, bool readwritedirectly, bool& doneok, termination::status_ref errmes) {
  kr_callinfo::guard g(block_transfer::tag);
  block_transfer t{a, readwritedirectly, doneok, errmes};
  if (!t.check_call() || !t.prepare_transfer() || !t.check_region() || !t.stage_work_copy()) return;
  if (t.plan.isrd ? !t.read_block() : !t.write_block()) return;
  t.report();
}

// Moves a block that may be picked out of the array by subset maps. Without maps it hands the
// array to rwrictx. With maps the block goes through a work vector, and the qgtricss hook moves
// the values between that vector and the array.
void rwrictxss(textdata::text_array& a, const textdata::subset_maps& maps, bool& doneok,
               termination::status_ref errmes) {
  constexpr std::string_view tag = "RWRICTXSS";
  kr_callinfo::guard g(tag);
  const std::int32_t nhere = (a.usesinglearray ? 1 : 0) + (a.usedoublearray ? 1 : 0) + (a.useintarray ? 1 : 0) +
                             (a.usechararray ? 1 : 0);
  if (nhere != 1) {
    out("NHERE=" + std::to_string(nhere));
    termination::status_stop(tag, "E-Problem with logicals", termination::prog_err_id, errmes);
    return;
  }
  doneok = true;
  bool usessmap = false;
  // One non-zero entry among the dimensions in use is enough to need the mapped route.
  for (std::int32_t k = 0; k < std::min(a.csdim, 15); ++k) {
    if (maps.nssmap[static_cast<std::size_t>(k)] != 0) usessmap = true;
  }
  const bool writing = fixed_text::trim_right(a.acttp) == "w";
  if (!usessmap) {
    // Reads are not marked direct here; prepare_transfer can still choose that for a block that is
    // the whole array.
    bool direct = false;
    if (writing) {
      if (a.csdim < 1) {
        direct = true;
      } else {
        std::int32_t last = 0;  // last dimension whose count is not 1
        for (std::int32_t k = 1; k <= std::min(a.csdim, 15); ++k) {
          if (a.hmtoreadorwritearray[static_cast<std::size_t>(k - 1)] != 1) last = k;
        }
        // The block lies in one piece if every dimension up to the last one with a count other
        // than 1 is complete. In an array of 4 by 5 by 6, counts 4, 5, 1 go direct, while 4, 1, 6
        // do not because the second dimension is incomplete.
        direct = true;
        for (std::int32_t k = 1; k <= last; ++k) {
          const auto ku = static_cast<std::size_t>(k - 1);
          if (a.hmtoreadorwritearray[ku] != a.dimarray[ku]) direct = false;
        }
      }
    }
    rwrictx(a, direct, doneok, errmes);
    return;
  }
  // Stops before any work space is taken or anything is read from the file.
  if (a.usechararray && !writing) {
    termination::status_stop(tag, "E-Not implemented (read char strings when USESSMAP is true)",
                             termination::prog_err_id, errmes);
    return;
  }

  std::int64_t needed = 1;
  for (std::size_t k = 0; k < 15; ++k) needed *= a.hmtoreadorwritearray[k];
  const std::int32_t slen = a.lenstringstoreadorwrite;
  std::vector<float> svect;
  std::vector<std::int32_t> ivect;
  std::vector<char> cvect;
  try {
    // The vectors of the types not in use get length 1, and the one for strings has room for at
    // least one string.
    cvect.assign(static_cast<std::size_t>(a.usechararray ? std::max<std::int64_t>(needed, 1) * slen : 1), ' ');
    ivect.assign(static_cast<std::size_t>(a.useintarray ? needed : 1), 0);
    svect.assign(static_cast<std::size_t>((a.usesinglearray || a.usedoublearray) ? needed : 1), 0.0f);
  } catch (const std::bad_alloc&) {
    termination::error_stop(tag, errmes.view(), termination::alloc_err_id, 5014);
    return;
  }
  textdata_hooks::tricss_args t;
  t.dname = "SizeTempSingle";
  t.bignumdims = a.csdim;
  // The hook's arguments and the description w below both refer to these same vectors; that is how
  // the values pass between the two calls. The vectors must not be resized from here on.
  t.svect = svect;
  t.sivect = ivect;
  t.scvect = cvect;
  t.dimsmallarray = a.hmtoreadorwritearray;
  t.usesinglearr = a.usesinglearray;
  t.usedoublearr = a.usedoublearray;
  t.useintarr = a.useintarray;
  t.usechararr = a.usechararray;
  t.singlearr = a.singlearray;
  t.doublearr = a.doublearray;
  t.intarr = a.intarray;
  t.chararr = a.chararray;
  t.lenstringsinmemory = a.lenstringsinmemory;
  t.charstpos = a.charstpos;
  t.lenstringstotransfer = slen;
  t.dimbigarray = a.dimarray;
  t.bigstposarray = a.stposarray;
  t.nssmap = maps.nssmap;
  t.ssmpsk = maps.ssmpsk;

  // The block as the work vector of the array's type.
  textdata::text_array w = a;
  // Starts of 1 make the offset 0, so the block begins at the front of the work vector. The
  // dimensions of 1 do not describe the block's size, which is why w has to be passed with the
  // direct flag on.
  w.dimarray = textdata::text_array::ones();
  w.stposarray = textdata::text_array::ones();
  // A double array also travels through svect, so w is marked as single for both real types, and
  // the hook gets the real type of the caller's array in t.
  w.usesinglearray = a.usesinglearray || a.usedoublearray;
  w.sizesinglearray = static_cast<std::int64_t>(svect.size());
  w.singlearray = svect;
  w.usedoublearray = false;
  w.sizedoublearray = 1;
  w.doublearray = {};
  w.sizeintarray = static_cast<std::int64_t>(ivect.size());
  w.intarray = ivect;
  w.sizechararray = static_cast<std::int64_t>(cvect.size());
  w.chararray = cvect;
  // The strings are packed in cvect without gaps, whatever their spacing in the caller's array.
  w.lenstringsinmemory = slen;
  w.charstpos = 1;
  bool ok = false;
  if (!writing) {
    // Reading fills the work vector first and spreads it over the array afterwards. A failed read
    // returns before the hook is called, so the array is not touched.
    rwrictx(w, true, ok, errmes);
    if (!ok) {
      termination::status_stop(tag, "E-Stop because of RWRICTX error [1]", termination::user_err_id, errmes);
      return;
    }
    // rwrictx stored the layout it found in w, and the caller expects it in a.
    a.dftopt = w.dftopt;
    t.act = 't';
    textdata_hooks::call(textdata_hooks::hooks().qgtricss, "qgtricss", t, errmes);
  } else {
    t.act = 'f';
    // Writing goes the other way round: the hook has to gather the values before rwrictx runs, or
    // the initial zeros or blanks would be written.
    textdata_hooks::call(textdata_hooks::hooks().qgtricss, "qgtricss", t, errmes);
    rwrictx(w, true, ok, errmes);
    if (!ok) {
      termination::status_stop(tag, "E-Stop because of RWRITX error [2]", termination::user_err_id, errmes);
      return;
    }
  }
  doneok = true;
}
