// Compiled-statement tokens: the writer that makes them, the readers that take
// a stream of them apart again, and the marker that flags the coefficients,
// mappings and variables a stretch of them names.
//
// A compiled statement is a stream of 4-character tokens numbered from 1.
// Character 1 is the kind letter, characters 2 to 4 the payload; a token whose
// first character is "*" continues the one before it. Integers of up to 3
// characters of decimal text take one token; 4 to 6 characters take two, the
// head ending in "*" ("C12*" "345 "); texts are cut into pieces of three, the
// last padded with characters of code 0; an operator always takes one token,
// "O" and up to three characters, or "X" and the first three characters of a
// longer word, which the readers expand again.
//
// A stream lives in memory (unit 0: element p of the array is token p) or on
// a direct-access file of 4-character records (any other unit, record p).
// Readers give two-letter token types: "op", "rc", "fn", "hd", "lg", "$p"
// (texts) and "rv", "ar", "vv", "ln", "st", "in", "el", "i*", "ex", "df", "mp"
// (integers). qbnxt4 and qbnxt3 read a whole group: a coefficient, variable
// or $POS token with its arguments, or a quantifier or set operation with its
// index and set, looking ahead for a condition.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/fixed_text.h"
#include "base/termination.h"

namespace tokens {

using token = fixed_text::text<4>;

// Most arguments of a coefficient or variable reference.
inline constexpr int max_args = 7;

// ---- Model tables the readers and printers look names and sizes up in.
// Spans over the model's tables (element 0 is entry 1); an entry outside a
// span counts as blank or 0.
struct model_view {
  std::int32_t numcs = 0, mmnvc = 0, numvc = 0, numst = 0;
  std::span<const fixed_text::text<12>> csnam;
  std::span<const std::int32_t> csnind;
  std::span<const fixed_text::text<15>> vcnam;
  std::span<const std::int32_t> vcnind;  // mmnvc + 1 entries
  std::span<const fixed_text::text<12>> stnam;
  std::span<const char> stelst;
  std::span<const std::int32_t> stszub;
  std::span<const std::int32_t> stadd;
  std::span<const fixed_text::text<12>> stel;
  std::span<const fixed_text::text<12>> innam;
  // Read by the argument checks of the walker: the declared argument sets
  // (coefficient or variable n's start at position csstnp(n) or vcstnp(n) of
  // the flat lists), the domain and codomain of each mapping, the set types
  // and intertemporal element stems, the statements' post-sim flags and the
  // declared subset pairs (small set, big set, post-sim flag).
  std::span<const std::int32_t> csstnp, csstn, vcstnp, vcstn, csmpdm, csmpcd;
  std::span<const char> sttp;
  std::span<const fixed_text::text<6>> stistm;
  std::span<const char> igpostsim;
  std::int32_t numss = 0;
  std::span<const std::int32_t> ssltsn, ssbgsn;
  std::span<const char> sspostsim;

  std::int32_t cs_args(std::int32_t n) const { return entry(csnind, n); }
  std::int32_t vc_args(std::int32_t n) const { return entry(vcnind, n); }
  std::string_view set_name(std::int32_t n) const;
  std::string_view coef_name(std::int32_t n) const;
  std::string_view var_name(std::int32_t n) const;
  std::string_view index_name(std::int32_t n) const;
  char set_status(std::int32_t n) const { return n >= 1 && n <= static_cast<std::int32_t>(stelst.size()) ? stelst[static_cast<std::size_t>(n - 1)] : ' '; }
  std::int32_t set_size(std::int32_t n) const { return entry(stszub, n); }

  // The model's own tables (qbqgcom1, the element names and the index names).
  static model_view from_tables();

 private:
  static std::int32_t entry(std::span<const std::int32_t> s, std::int32_t n) {
    return n >= 1 && n <= static_cast<std::int32_t>(s.size()) ? s[static_cast<std::size_t>(n - 1)] : 0;
  }
};

// ---- Writer.

// Encodes one token of type tktp (integer value tkint or text tkchar) at
// position stpos: into array when unit is 0 (dim = array.size(), dname names
// it in messages), else as records of the direct-access file on unit. nrec:
// the records it takes; with prelim only nrec is computed. Tag "QBTTK0". Its stops, all internal errors:
// "E-Impossible starting position", "E-TKCHA2 too short" (a text over 253 characters), "E-Unexpected TKTP",
// "E-TKINT too large" (an integer over six digits, after its first record is written). A context that takes internal
// errors gives each back, and qbttk0 returns with the token not (wholly) written.
void qbttk0(std::int32_t unit, std::string_view dname, std::span<token> array, std::int32_t stpos,
            std::string_view tktp, std::int32_t tkint, std::string_view tkchar, std::int32_t& nrec, bool prelim,
            termination::status_ref errmes);

// The guarded writer: dname "MMOESK" or "MMVESK" writes into the operator-
// element or element stack of qbstack, enlarging it first when the token does
// not fit (the array argument is not used); "MMREC" writes into array and
// refuses to overflow it. Tag "QBTTK". Its stops, all internal errors: "E-NREC problem" (the token took other than
// the records counted for it), "E-Not enough room in REC [declared in QGPE3T?]" (nothing written),
// "E-Unexpected DNAME: " and the name (another destination, nothing written). Each ends the run.
void qbttk(std::int32_t unit, std::string_view dname, std::span<token> array, std::int32_t stpos,
           std::string_view tktp, std::int32_t tkint, std::string_view tkchar, std::int32_t& nrec,
           termination::status_ref errmes);

// The statement parsers' writer: qbttk0 under its own tag "QBTTK1".
void qbttk1(std::int32_t unit, std::string_view dname, std::span<token> array, std::int32_t stpos,
            std::string_view tktp, std::int32_t tkint, std::string_view tkchar, std::int32_t& nrec,
            termination::status_ref errmes);

// An index token ("in", or "i*" with ispt), followed by an offset token when
// tkos is not 0 ("jn"/"j*" then "os"). Tag "QBTIO".
void qbtio(std::int32_t unit, std::string_view dname, std::span<token> array, std::int32_t stpos, bool ispt,
           std::int32_t tkint, std::int32_t tkos, std::int32_t& nrec, termination::status_ref errmes);

// ---- Readers.

// Where a stream is read from: the array when unit is 0, else the file.
struct stream {
  std::int32_t unit = 0;
  std::span<const token> array;
};

// One logical token. chr's length is the text buffer's (the caller sizes it).
// Results a read does not set keep their values.
struct token_read {
  std::int32_t nxtpos = 0;
  fixed_text::text<2> tktp;
  std::int32_t tkint = 0;
  fixed_text::text<6> tkop;
  std::int32_t tkos = 0;
  std::string chr = std::string(80, ' ');
  std::int32_t lchar = 0;
};

// A logical token with its group.
struct token_group : token_read {
  std::int32_t tkindn = 0;  // index of a quantifier or set operation (negated for an index pointer)
  std::int32_t tksetn = 0;  // its set, or the set of a $POS group
  bool tkcond = false;      // a condition follows
  std::int32_t tkvnie = 0;  // number of arguments
  std::array<char, max_args> isinel{};  // "i" index, "*" index pointer, "e" element
  std::array<std::int32_t, max_args> ieint{}, ieos{}, elstn{}, nstmap{};
  std::int32_t tstmap = 0;  // mappings of the group, in reading order
  std::vector<std::int32_t> stmap, mapos;  // capacity dstmap (their size)
  std::string dname = "DSTMAP";            // names that capacity in the size report
};

// The token at position p (blanks outside the array).
token token_at(const stream& s, std::int32_t p, termination::status_ref errmes);

// Collects the text of the head token curcon (at stpos) and its continuation
// tokens into chr (blank-filled first, its length the buffer's); lchar its
// length without trailing code-0 characters, nread the tokens used. Tag
// "QBNXTC". Its stops, all internal errors: "E-MAXPOS too small" (stpos beyond maxpos, nothing collected),
// "E-No room for continuation" (chr full with a continuation token still to come), "E-CHAR not long enough" (the
// text longer than chr). A context that takes internal errors gives each back, and qbnxtc returns with the text as
// collected so far, after the last with lchar cut to chr's length.
void qbnxtc(const stream& s, std::int32_t stpos, std::int32_t maxpos, token& curcon, std::string& chr,
            std::int32_t& lchar, std::int32_t& nread, termination::status_ref errmes);
// Decodes the integer of head token curcon (at stpos), one or two tokens.
// Tag "QBNXTI". A stpos beyond maxpos stops with "E-MAXPOS too small" (internal error); a context that takes internal
// errors gives it back, and qbnxti returns with tkint and nread unchanged.
void qbnxti(const stream& s, std::int32_t stpos, std::int32_t maxpos, token& curcon, std::int32_t& tkint,
            std::int32_t& nread, termination::status_ref errmes);
// The logical token at stpos. Tag "QBNXPT2". Its stops, all internal errors: "E-Expected offset",
// "E-Unexpected next token: \"" and the token's code and "\"", "E-Unexpected operator:" and the operator. A context
// that takes internal errors gives each back, and qbnxpt2 returns with t as far as it was read.
void qbnxpt2(const stream& s, std::int32_t stpos, std::int32_t maxpos, token_read& t, termination::status_ref errmes);
// qbnxpt2, with the operator words over integer values folded into their
// ordinary forms ("ISUM" to "RSUM", ...).
void qbnxpt(const stream& s, std::int32_t stpos, std::int32_t maxpos, token_read& t, termination::status_ref errmes);
// The logical token at stpos with its group, checked against the model's
// sets; caller "qorva" or "qgmv". Tag "QBNXT4". Besides the stops of qbnxpt2, its own, all internal errors:
// "E-unexpected caller: " and the word (nothing read), "E-Expect set following element", "E-ELSTN out of range",
// "E-STELST not fixed" (caller "qorva") or "E-STELST not known" (caller "qgmv"), "E-IEINT(INDREC) out of range",
// "E-Unexpected TKTP1: " and the type, "E-Expect set for $POS", "E-Index pointers not expected here" (caller "qgmv"
// only), "E-Index expected", "E-Set expected". A context that takes internal errors gives each back, and qbnxt4
// returns with g as far as it was read.
void qbnxt4(std::string_view caller, const stream& s, std::int32_t stpos, std::int32_t maxpos, token_group& g,
            const model_view& m, termination::status_ref errmes);
// qbnxt4 with the operator words folded.
void qbnxt3(std::string_view caller, const stream& s, std::int32_t stpos, std::int32_t maxpos, token_group& g,
            const model_view& m, termination::status_ref errmes);

// ---- Marker.

// Sets logarr(tkint) to logval for every token of type sptktp that starts in
// start .. end (the first token is always read). A number outside 1 ..
// logarr.size() stops the run with "E-TKINT out of range" (internal error, tag "QBTOIX"); a context that takes internal
// errors gives it back, and qbtoix returns with the marks set before that token.
void qbtoix(const stream& s, std::int32_t start, std::int32_t end, std::string_view sptktp, char logval,
            std::span<char> logarr, termination::status_ref errmes);

}  // namespace tokens
