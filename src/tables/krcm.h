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
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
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

// The stored Command file as every routine that reads statements takes it: the
// capacities, the three arrays and the number of statements of one store, in
// one record. It is a view: the arrays stay where they are, and a routine that
// marks a statement taken writes through cmst. store() describes the run's own
// store; a test may describe arrays of its own.
//   mmcmch  capacity of cmch;  cmch  the characters (cmch[0] is position 1);
//   mmcm    capacity of cmst and cmen;
//   cmst, cmen  first and last position in cmch of each statement (cmst[0]
//               is statement 1); a negative cmst marks a statement taken;
//   ncm     number of statements stored.
struct cmf_store {
  std::int32_t mmcmch = 0;
  std::span<const char> cmch;
  std::int32_t mmcm = 0;
  std::span<std::int32_t> cmst;
  std::span<const std::int32_t> cmen;
  std::int32_t ncm = 0;
};

// Look-up of the stored statements by keyword, so that finding the next
// statement not yet taken that begins with given words costs in proportion to
// the statements of that first word, not to the whole store.
//
// The statements are grouped by their first word (ASCII letter case ignored),
// each group in store order; a blank keyword searches the group of all
// statements. For each keyword searched (its words, letter case ignored) the
// index keeps a cursor into its group: every statement of the group before
// the cursor is taken or does not begin with the keyword's words. Taking a
// statement keeps that true; a statement marked as not taken again must be
// released through release_statement, which moves the cursors of its groups
// back to it.
//
// The index describes one store: it is built by its user (the statement
// search) from the first words of statements 1..ncm and serves only calls
// on that same store, of the same sizes; kralcm and the reset of the run
// state discard it.
class keyword_index {
 public:
  // The store an index is built for: the arrays' places and sizes.
  struct store_id {
    static store_id of(const cmf_store& cm) {
      return {cm.cmch.data(), cm.cmch.size(), cm.cmst.data(), cm.cmst.size(),
              cm.cmen.data(), cm.cmen.size(), cm.ncm,     cm.mmcm,       cm.mmcmch};
    }
    const char* cmch = nullptr;
    std::size_t nch = 0;
    const std::int32_t* cmst = nullptr;
    std::size_t nst = 0;
    const std::int32_t* cmen = nullptr;
    std::size_t nen = 0;
    std::int32_t ncm = 0;
    std::int32_t mmcm = 0;
    std::int32_t mmcmch = 0;
    bool operator==(const store_id&) const = default;
  };

  bool built() const { return built_; }
  bool serves(const store_id& id) const { return built_ && id_ == id; }
  // Builds the index for the store id whose statement k has the first word
  // first_words[k-1] (compared ignoring ASCII letter case).
  void build(const store_id& id, const std::vector<std::string>& first_words);
  void clear() { *this = keyword_index{}; }

  // The group of statements whose first word is `word` (all statements for
  // an empty word), in store order; null when there is none.
  const std::vector<std::int32_t>* group(std::string_view word) const;
  // The cursor of keyword key (its words upper-cased, single blanks) in the
  // group of its first word: a place in that group, from 0.
  std::size_t& cursor(const std::string& key, std::string_view first_word);
  // Statement k (from 1) is not taken any more: the cursors of its groups
  // that lie beyond it move back to it.
  void released(std::int32_t k);

 private:
  struct place {
    std::int32_t group = -1;  // group of the statement's first word
    std::int32_t slot = 0;    // its place in that group, from 0
  };
  struct key_cursor {
    std::int32_t group = -1;
    std::size_t at = 0;
  };
  bool built_ = false;
  store_id id_;
  std::unordered_map<std::string, std::int32_t> group_of_;  // upper-cased first word
  std::vector<std::vector<std::int32_t>> groups_;            // group 0: all statements
  std::vector<place> places_;                                // per statement
  std::unordered_map<std::string, key_cursor> cursors_;
  std::vector<std::vector<std::string>> keys_of_group_;      // keywords with a cursor per group
};

// A statement marked taken (cmst(k) negative) is marked not taken again, and
// the keyword index of the store, when it serves these arrays, learns it.
void release_statement(const cmf_store& cm, std::int32_t k);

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
  keyword_index index;                            // statements by keyword (see above)
};
krcm_state& vars();

// The run's store (vars()) as a cmf_store, with ncm as it is now; an array not
// allocated is an empty span.
cmf_store store();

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
