// Module krcm: the Command file held in memory for the whole run.
//
// Every accepted statement is kept as a run of characters in cmch, one
// statement after another; statement i (from 1) occupies positions cmst(i) to
// cmen(i) of cmch (positions from 1; a negative cmst marks a statement already
// taken by keyword). When the Command file is rewritten with command-line
// parameters its lines are kept in cmflines and the reader takes them from
// there instead of from a file.
//
// The store is sized in two passes by the Command-file reader: one statement
// and one character at start-up ("p", 1, 1); after the counting pass (which
// leaves the number of characters needed in cmst(1)) it is made anew at the
// counted sizes ("d") and filled. The capacities are hard limits checked by
// the reader; nothing here grows the arrays.
//
// Arrays are held with element 0 standing for position 1; an absent optional
// is an array that is not allocated. An array asked for with a size of 0 or
// less is allocated and empty.
#pragma once

#include <cstdint>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/fixed_text.h"
#include "base/termination.h"

namespace krcm {

// Longest Command-file line the reader accepts, and the width in which a line
// is read.
inline constexpr std::int32_t mwidok = 500;
inline constexpr std::int32_t rdwid = 512;

// The lines of a Command file, packed one after another with their trailing
// blanks removed: memory in proportion to the text, not to a fixed width per
// line. Lines are added in order and read by their index (from 0).
class line_store {
 public:
  // Most characters the store holds (positions are kept in 32 bits).
  static constexpr std::size_t max_chars = 0xffffffffu;

  std::size_t size() const { return ends_.size(); }
  bool empty() const { return ends_.empty(); }
  // Line i (0-based) without its trailing blanks.
  std::string_view operator[](std::size_t i) const {
    const std::size_t from = i == 0 ? 0 : ends_[i - 1];
    return std::string_view(chars_).substr(from, ends_[i] - from);
  }
  // Room for n lines of the expected total length (a hint only).
  void reserve(std::size_t lines, std::size_t chars) {
    ends_.reserve(lines);
    chars_.reserve(chars);
  }
  // Adds a line (its first rdwid characters, trailing blanks removed); false,
  // with nothing added, when the store would pass max_chars.
  bool push_back(std::string_view line);

 private:
  std::string chars_;
  std::vector<std::uint32_t> ends_;  // position after the last character of each line
};

struct krcm_state {
  std::optional<std::vector<char>> cmch;          // characters of all statements (1..mmcmch)
  std::optional<std::vector<std::int32_t>> cmst;  // first position of each statement (1..mmcm)
  std::optional<std::vector<std::int32_t>> cmen;  // last position of each statement (1..mmcm)
  std::int32_t ncm = 0;                           // statements stored
  std::int32_t mmcm = 0;                          // capacity in statements
  std::int32_t mmcmch = 0;                        // capacity in characters
  std::optional<line_store> cmflines;             // lines of a rewritten Command file
  std::int32_t dimcmflines = 0;                   // lines cmflines was made for
  std::int32_t numcmflines = 0;                   // lines stored in cmflines
};
krcm_state& vars();

// action "p": sets mmcm and mmcmch and allocates cmst and cmen with nstat
// entries (0) and cmch with nchar blanks; any of the three already allocated,
// or no memory, stops the run as an allocation failure with errmes (class
// alloc_err_id, status 5014).
// action "d": frees cmst, cmen and cmch, in that order, then does as "p" with
// the new sizes (the old contents are lost). One of them not allocated stops
// the run as a deallocation failure with errmes (class dealloc_err_id, status 1); when
// an error-handling context lets that stop return, the arrays are still made.
// Another action stops the run with "E-Unexpected ACTION" (class prog_err_id).
// ncm is never changed.
void kralcm(std::string_view action, std::int32_t nstat, std::int32_t nchar, termination::status_ref errmes);

// Frees cmflines when allocated, sets dimcmflines to nlines and makes an empty
// store with room for that many lines (nchars, when known, the characters
// expected in all of them); a count below 0, or no memory, stops the run as
// an allocation failure with errmes (class alloc_err_id, status 5014). numcmflines
// is left to the caller, who adds the lines in order.
void kralcmfl(std::int32_t nlines, termination::status_ref errmes, std::int64_t nchars = 0);

}  // namespace krcm
