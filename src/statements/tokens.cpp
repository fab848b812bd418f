// The compiled-statement token writer, the next-token readers and the
// token-kind marker.
#include "statements/tokens.h"

#include <algorithm>

#include "base/io_reports.h"
#include "base/kr_callinfo.h"
#include "base/kr_output.h"
#include "startup/direct_records.h"
#include "tables/element_names.h"
#include "tables/parser_stacks.h"
#include "tables/qbqgcom1.h"
#include "tables/sim_work_arrays.h"
#include "tables/table.h"
#include "tables/table_store.h"
#include "textnum/numconv.h"

namespace tokens {

namespace {

// Integer kinds: two-letter code and kind letter, by position.
constexpr std::string_view ntones = "rvarvvlnstineljnosi*j*exdfmpnp";
// Position k here pairs with the two characters at 2k-1 and 2k of ntones, so "st" at position 9
// takes letter 5, "S". A new kind has to go into both strings at the same place, and into
// int_letters and int_types if the readers are to know it.
constexpr std::string_view nttr = "CAVFSIEJoijedmn";
// Text kinds.
constexpr std::string_view chones = "oprcfnhdlg$p";
// "op" maps to "O" here; the writer itself chooses "X" instead when the word is a long operator.
constexpr std::string_view chtr = "ORfHLp";

// Kind letters to reader types.
constexpr std::string_view int_letters = "IJijESVACFedmn";
// Several letters share a type: "J" and "j" read back as plain "in" and "i*", and "n" as "mp",
// with the offset delivered separately in tkos. The offset letter "o" is absent on purpose of the
// lookup: it is valid only right after J, j or n, and one met on its own stops the reader as an
// unexpected token.
constexpr std::array<std::string_view, 14> int_types = {"in", "in", "i*", "i*", "el", "st", "vv",
                                                        "ar", "rv", "ln", "ex", "df", "mp", "mp"};
constexpr std::string_view text_letters = "OXRfHLp";
// Both "O" and "X" give "op"; only "X" sends the reader on to cop and xop for the full word.
constexpr std::array<std::string_view, 7> text_types = {"op", "op", "rc", "fn", "hd", "lg", "$p"};

// Long operators: their three-letter codes and their words.
constexpr std::array<std::string_view, 25> cop = {"RSU", "VSU", "ESU", "EAL", "BRE", "ERE", "BWR", "EWR", "BDI",
                                                  "EDI", "BFA", "EFA", "BCO", "ECO", "RPR", "EPR", "MAX", "EMA",
                                                  "MIN", "EMI", "ISU", "IPR", "IMA", "IMI", "BIC"};
// Entry k is the word for entry k of cop, so the two arrays must stay in step. Because the writer
// keeps just the first three letters of a long operator, a new word needs a three-letter start
// that no other entry has.
constexpr std::array<std::string_view, 25> xop = {"RSUM",  "VSUM",  "ESUM",  "EALL",  "BREAD", "EREAD", "BWRIT",
                                                  "EWRIT", "BDISP", "EDISP", "BFARG", "EFARG", "BCOND", "ECOND",
                                                  "RPROD", "EPROD", "MAXS",  "EMAXS", "MINS",  "EMINS", "ISUM",
                                                  "IPROD", "IMAXS", "IMINS", "BICE"};

// Position of a two-letter code in a table of codes (plain substring search,
// from 1), 0 when absent.
std::size_t code_pos(std::string_view table, std::string_view code) {
  if (code.size() != 2) return 0;
  // The first hit may straddle two neighbouring codes: "va" is found in "rvar" at position 2. Real
  // codes begin at odd positions, which is why the callers also test that the result is odd.
  const auto p = table.find(code);
  return p == std::string_view::npos ? 0 : p + 1;
}

// Zero and positive values go through one converter and negative values through the other; the
// minus sign is part of the text and counts towards the length limits in qbttk0.
std::string int_text(std::int32_t v, termination::status_ref errmes) {
  std::string field(20, ' ');
  std::int32_t len = 0;
  if (v >= 0) {
    krpitc(v, field, len, errmes);
  } else {
    kraitc(v, field, len, errmes);
  }
  return field.substr(0, static_cast<std::size_t>(std::max(len, 0)));
}

// Single exit for the writer's records: unit 0 stores in memory, any other unit writes record pos
// of that unit. Positions count from 1 in both cases, and the caller must have checked the array
// bounds, since nothing is checked here.
void put(std::int32_t unit, std::span<token> array, std::int32_t pos, std::string_view rec,
         termination::status_ref errmes) {
  if (unit == 0) {
    array[static_cast<std::size_t>(pos - 1)] = rec;
  } else {
    qbptrc(unit, pos, rec, errmes);
  }
}

template <typename T>
std::span<const T> span_of(const table_store::alloc_array<T>& a) {
  // The span refers to the table's storage and owns nothing, so it must not be used after that
  // storage is released or moved.
  return table_store::whole(a);
}

}  // namespace

// ---- Model view.

namespace {
template <std::size_t N>
std::string_view name_in(std::span<const fixed_text::text<N>> s, std::int32_t n) {
  // Numbers count from 1. Zero, a negative number (as pseudo-coefficients carry) or one past the
  // table gives an empty name instead of a stop.
  if (n < 1 || n > static_cast<std::int32_t>(s.size())) return {};
  return s[static_cast<std::size_t>(n - 1)].view();
}
}  // namespace

std::string_view model_view::set_name(std::int32_t n) const { return name_in(stnam, n); }
std::string_view model_view::coef_name(std::int32_t n) const { return name_in(csnam, n); }
std::string_view model_view::var_name(std::int32_t n) const { return name_in(vcnam, n); }
std::string_view model_view::index_name(std::int32_t n) const { return name_in(innam, n); }

// Gathers the model's tables behind one object so that the readers need not touch the globals. The
// arrays are spans over table storage, so build a fresh view after tables have been reallocated.
model_view model_view::from_tables() {
  const auto& q = qbqgcom1::vars();
  model_view m;
  m.numcs = q.numcs;
  m.mmnvc = q.mmnvc;
  m.numvc = q.numvc;
  m.numst = q.numst;
  m.csnam = span_of(q.csnam);
  m.csnind = span_of(q.csnind);
  m.vcnam = span_of(q.vcnam);
  m.vcnind = span_of(q.vcnind);
  m.stnam = span_of(q.stnam);
  m.stelst = span_of(q.stelst);
  m.stszub = span_of(q.stszub);
  m.stadd = span_of(q.stadd);
  m.stel = span_of(mvinc3::vars().stel);
  m.innam = span_of(mvinc5::vars().innam);
  const auto& t = table::vars();
  m.csstnp = span_of(q.csstnp);
  m.csstn = span_of(t.csstn);
  m.vcstnp = span_of(q.vcstnp);
  m.vcstn = span_of(t.vcstn);
  m.csmpdm = span_of(q.csmpdm);
  m.csmpcd = span_of(q.csmpcd);
  m.sttp = span_of(q.sttp);
  m.stistm = span_of(q.stistm);
  m.igpostsim = span_of(q.igpostsim);
  m.numss = q.numss;
  m.ssltsn = span_of(q.ssltsn);
  m.ssbgsn = span_of(q.ssbgsn);
  m.sspostsim = span_of(q.sspostsim);
  return m;
}

// ---- Writer.

void qbttk0(std::int32_t unit, std::string_view dname, std::span<token> array, std::int32_t stpos,
            std::string_view tktp, std::int32_t tkint, std::string_view tkchar, std::int32_t& nrec, bool prelim,
            termination::status_ref errmes) {
  constexpr std::string_view tag = "QBTTK0";
  const auto dim = static_cast<std::int32_t>(array.size());
  nrec = 0;
  // Position dim + 1 is let through because it means "append to a full array"; whether the records
  // fit is decided later, once their number is known. It also lets qbttk count records with an
  // empty array and position 1.
  if (unit == 0 && (stpos < 1 || stpos > dim + 1)) {
    termination::status_stop(tag, "E-Impossible starting position", termination::prog_err_id, errmes);
    return;
  }
  // A preliminary call for a file unit ends here with nrec 0, so counting gives a useful result
  // for unit 0 only.
  if (unit != 0 && prelim) return;
  char letter = ' ';
  std::string text;
  bool is_int = false;
  bool is_op = false;
  // An even position means the match straddled two codes, so it is treated as not found and the
  // text kinds are tried next.
  if (const auto p = code_pos(ntones, tktp); p != 0 && p % 2 == 1) {
    is_int = true;
    letter = nttr[(p + 1) / 2 - 1];
    text = int_text(tkint, errmes);
  } else if (const auto q = code_pos(chones, tktp); q != 0 && q % 2 == 1) {
    letter = chtr[(q + 1) / 2 - 1];
    // This kind carries no text of its own: tkchar is ignored and one blank is stored, giving a
    // single record.
    if (tktp == "$p") {
      text = " ";
    } else {
      text = std::string(tkchar);
      if (text.size() > 253) {
        termination::status_stop(tag, "E-TKCHA2 too short", termination::prog_err_id, errmes);
        return;
      }
    }
    is_op = tktp == "op";
  } else {
    termination::status_stop(tag, "E-Unexpected TKTP", termination::prog_err_id, errmes);
    return;
  }
  const auto len = static_cast<std::int32_t>(text.size());
  if (is_int || !is_op) {
    // Each record holds three characters of text after its leading letter, rounded up: 5
    // characters need (5-1)/3+1 = 2 records. Empty text still takes one.
    nrec = (std::max(len, 1) - 1) / 3 + 1;
    // Integers are packed differently from text: up to three characters, sign included, fit one
    // record, and longer ones take two.
    if (is_int) nrec = len <= 3 ? 1 : 2;
  } else {
    nrec = 1;
  }
  if (tktp == "$p") nrec = 1;
  // The count is complete at this point and nothing has been stored, which is what lets qbttk
  // enlarge an array before the real write.
  if (prelim) return;
  // The last record lands at stpos + nrec - 1: two records from position 9 need 10 places. When
  // they don't fit, nrec goes back to 0 so that the caller does not advance over records that were
  // not written.
  if (unit == 0 && dim < stpos + nrec - 1) {
    incpar(stpos + nrec - 1, dim, dname, errmes);
    nrec = 0;
    return;
  }
  if (is_int) {
    if (len <= 3) {
      put(unit, array, stpos, std::string(1, letter) + fixed_text::pad(text, 3), errmes);
      return;
    }
    // The "*" in the fourth place tells qbnxti that the number goes on. For kind "rv", 12345
    // becomes "C12*" followed by "345", and -12345 becomes "C-1*" followed by "2345".
    put(unit, array, stpos, std::string(1, letter) + text.substr(0, 2) + "*", errmes);
    // Two characters in the first record and four in the second make six the limit, with a minus
    // sign using one of them.
    if (len > 6) {
      termination::status_stop(tag, "E-TKINT too large", termination::prog_err_id, errmes);
      return;
    }
    put(unit, array, stpos + 1, fixed_text::pad(text.substr(2), 4), errmes);
    return;
  }
  if (is_op) {
    // A word of four or more characters goes as "X" and its first three.
    const std::string_view word = fixed_text::trim_right(text);
    // The blank test keeps short operators apart from long ones even if more text follows them.
    // "BCOND" is stored as "XBCO", while "BCE" has three letters and is stored as "OBCE".
    const bool longop = word.size() > 3 && word.substr(0, 4).find(' ') == std::string_view::npos;
    put(unit, array, stpos, std::string(1, longop ? 'X' : 'O') + fixed_text::pad(text.substr(0, 3), 3), errmes);
    return;
  }
  // Text: pieces of three, then code 0 to fill the last.
  std::string padded = text + std::string(3, '\0');
  // The three added zero codes fill the last record, and qbnxtc strips them again, so blanks at
  // the end of the text itself survive. "ABCDE" of kind "rc" is stored as "RABC" and "*DE" plus
  // one zero code.
  put(unit, array, stpos, std::string(1, letter) + padded.substr(0, 3), errmes);
  for (std::int32_t k = 2; k <= nrec; ++k) {
    const auto from = static_cast<std::size_t>(3 * k - 3);
    const auto to = std::min<std::size_t>(static_cast<std::size_t>(3 * k), padded.size());
    // A leading "*" marks a continuation. No kind letter is "*", so a reader can tell where the
    // token ends without a stored length.
    put(unit, array, stpos + k - 1, fixed_text::pad("*" + padded.substr(from, to - from), 4), errmes);
  }
}

void qbttk(std::int32_t unit, std::string_view dname, std::span<token> array, std::int32_t stpos,
           std::string_view tktp, std::int32_t tkint, std::string_view tkchar, std::int32_t& nrec,
           termination::status_ref errmes) {
  constexpr std::string_view tag = "QBTTK";
  // A file unit has no array to run out of, so the name of the destination matters only for unit
  // 0.
  if (unit != 0) {
    qbttk0(unit, dname, array, stpos, tktp, tkint, tkchar, nrec, false, errmes);
    return;
  }
  auto& k = qbstack::vars();
  const std::string_view name = fixed_text::trim(dname);
  // These two destinations are the growing arrays held in qbstack. The array argument is not used
  // for them; the storage comes from qbstack and is enlarged when needed.
  if (name == "MMOESK" || name == "MMVESK") {
    const bool oe = name == "MMOESK";
    std::int32_t count = 0;
    std::span<token> none;
    // Dry run to learn the number of records, so that the array can grow before anything is
    // written. The empty span with position 1 passes the position check, and the count does not
    // depend on the position.
    qbttk0(0, dname, none, 1, tktp, tkint, tkchar, count, true, errmes);
    const std::int32_t need = stpos + count - 1;
    std::int32_t& cap = oe ? k.mmoesk : k.mmvesk;
    auto& arr = oe ? k.oesk : k.vesk;
    // Growth asks for twice the need and names the need itself as the second size. With stpos 101
    // and 2 records, need is 102 and 204 is asked for. The action word depends on whether the
    // array exists already.
    if (cap < need || !arr) {
      const char* action = arr ? "d" : "p";
      if (oe) {
        qbstack::qbaoek(action, 2 * need, need, errmes);
      } else {
        qbstack::qbavek(action, 2 * need, need, errmes);
      }
      if (!arr) return;
    }
    // cap is a reference to the stored capacity, so after a growth this takes the new size and not
    // the one tested above.
    qbttk0(0, dname, std::span<token>(*arr).first(static_cast<std::size_t>(cap)), stpos, tktp, tkint, tkchar, nrec,
           false, errmes);
    // The dry run and the write must agree, because the space was sized from the first. A write
    // that failed and returned 0 records is caught here as well.
    if (nrec != count) termination::status_stop(tag, "E-NREC problem", termination::prog_err_id, errmes);
    return;
  }
  // This destination is the caller's own array, which cannot be enlarged here, so a shortage is
  // reported with its numbers and stops.
  if (name == "MMREC") {
    std::int32_t count = 0;
    qbttk0(0, dname, array, stpos, tktp, tkint, tkchar, count, true, errmes);
    const auto dim = static_cast<std::int32_t>(array.size());
    if (dim < stpos + count - 1) {
      kr_output::kr_to_out("t", 0, std::string(" QBTTK. STPOS="), std::to_string(stpos), std::string(", NREC0="),
                           std::to_string(count), std::string(", DNAME=MMREC"));
      kr_output::kr_to_out("t", 0, std::string(" But DIM="), std::to_string(dim));
      termination::status_stop(tag, "E-Not enough room in REC [declared in QGPE3T?]", termination::prog_err_id,
                               errmes);
      return;
    }
    qbttk0(0, dname, array, stpos, tktp, tkint, tkchar, nrec, false, errmes);
    return;
  }
  // Destinations of the model compiler only.
  termination::status_stop(tag, "E-Unexpected DNAME: " + std::string(name), termination::prog_err_id, errmes);
}

void qbttk1(std::int32_t unit, std::string_view dname, std::span<token> array, std::int32_t stpos,
            std::string_view tktp, std::int32_t tkint, std::string_view tkchar, std::int32_t& nrec,
            termination::status_ref errmes) {
  kr_callinfo::guard g("QBTTK1");
  qbttk0(unit, dname, array, stpos, tktp, tkint, tkchar, nrec, false, errmes);
}

void qbtio(std::int32_t unit, std::string_view dname, std::span<token> array, std::int32_t stpos, bool ispt,
           std::int32_t tkint, std::int32_t tkos, std::int32_t& nrec, termination::status_ref errmes) {
  kr_callinfo::guard g("QBTIO");
  nrec = 0;
  // A zero offset is not stored: the index alone is written with a kind that promises no offset.
  // Otherwise "jn" or "j*" is used, which obliges the reader to find an offset token next. Index 3
  // with offset -1 gives "J3" then "o-1", and nrec 2.
  if (tkos == 0) {
    qbttk(unit, dname, array, stpos, ispt ? "i*" : "in", tkint, " ", nrec, errmes);
    return;
  }
  std::int32_t n1 = 0, n2 = 0;
  qbttk(unit, dname, array, stpos, ispt ? "j*" : "jn", tkint, " ", n1, errmes);
  // Leaving here avoids writing an offset with no index in front of it.
  if (errmes.is_error()) return;
  qbttk(unit, dname, array, stpos + n1, "os", tkos, " ", n2, errmes);
  // Both tokens count, so the caller's next free position is stpos + nrec.
  nrec = n1 + n2;
}

// ---- Readers.

token token_at(const stream& s, std::int32_t p, termination::status_ref errmes) {
  if (s.unit != 0) {
    std::string rec(4, ' ');
    qbgtrc(s.unit, p, rec, errmes);
    return token(rec);
  }
  // In memory, a position outside the array yields a default token instead of a stop. The caller
  // judges what it gets, usually by its first character.
  if (p < 1 || p > static_cast<std::int32_t>(s.array.size())) return token();
  return s.array[static_cast<std::size_t>(p - 1)];
}

// Joins a text token that starts at stpos. curcon must hold its first record on entry and chr must
// already have its full size, since that size is the room available. If a following token is met,
// curcon is left holding its first record.
void qbnxtc(const stream& s, std::int32_t stpos, std::int32_t maxpos, token& curcon, std::string& chr,
            std::int32_t& lchar, std::int32_t& nread, termination::status_ref errmes) {
  constexpr std::string_view tag = "QBNXTC";
  if (maxpos < stpos) {
    termination::status_stop(tag, "E-MAXPOS too small", termination::prog_err_id, errmes);
    return;
  }
  const auto cap = static_cast<std::int32_t>(chr.size());
  std::fill(chr.begin(), chr.end(), ' ');
  nread = 1;
  lchar = 0;
  for (;;) {
    for (std::size_t k = 1; k < 4; ++k) {
      // Characters beyond the room are dropped but still counted, so the test after the loop can
      // see that the text was too long.
      if (lchar < cap) chr[static_cast<std::size_t>(lchar)] = curcon[k];
      ++lchar;
    }
    // Looking ahead stops at maxpos, so a "*" record beyond the stretch is not taken in.
    if (stpos + nread > maxpos) break;
    curcon = token_at(s, stpos + nread, errmes);
    if (curcon[0] != '*') break;
    if (lchar >= cap) {
      termination::status_stop(tag, "E-No room for continuation", termination::prog_err_id, errmes);
      return;
    }
    ++nread;
  }
  // Room is used in whole records. With a buffer of 80, 26 records fill 78 places; a 27th brings
  // the count to 81 and stops, whatever its last character is.
  if (lchar > cap) {
    termination::status_stop(tag, "E-CHAR not long enough", termination::prog_err_id, errmes);
    // Given back by a context: the length is cut to what the text holds.
    lchar = cap;
    return;
  }
  // Removes the zero codes the writer used as filler and shortens the length to match; "ABC" and
  // "DE" plus one zero code go from 6 to 5.
  while (lchar > 0 && chr[static_cast<std::size_t>(lchar - 1)] == '\0') {
    chr[static_cast<std::size_t>(lchar - 1)] = ' ';
    --lchar;
  }
}

// Rebuilds a number from the one or two records that qbttk0 wrote. curcon must hold the first
// record and is left as it was. maxpos is compared with stpos only, not with the second record's
// position.
void qbnxti(const stream& s, std::int32_t stpos, std::int32_t maxpos, token& curcon, std::int32_t& tkint,
            std::int32_t& nread, termination::status_ref errmes) {
  constexpr std::string_view tag = "QBNXTI";
  if (maxpos < stpos) {
    kr_output::kr_to_out("t", 0, std::string("QBNXTI. STPOS="), std::to_string(stpos), std::string(", MAXPOS="),
                         std::to_string(maxpos), std::string(", CURCON=\""),
                         std::string(fixed_text::trim_right(curcon.view())), std::string("\""));
    termination::status_stop(tag, "E-MAXPOS too small", termination::prog_err_id, errmes);
    return;
  }
  tkint = 0;
  std::int32_t sign = 1;
  std::size_t first = 1;
  if (curcon[1] == '-' || curcon[1] == '+') {
    sign = curcon[1] == '-' ? -1 : 1;
    first = 2;
  }
  std::string digits;
  // Collects digits up to the first other character, such as filler, and reports whether the whole
  // part was digits.
  const auto take = [&](std::string_view part) {
    for (char ch : part) {
      if (ch < '0' || ch > '9') return false;
      digits += ch;
    }
    return true;
  };
  if (curcon[3] == '*') {
    const token next = token_at(s, stpos + 1, errmes);
    // The first record gives its characters between the letter or sign and the "*"; the second is
    // joined on only if those were all digits. "C12*" and "345" give 12345.
    if (take(curcon.view().substr(first, 3 - first))) take(next.view());
    nread = 2;
  } else {
    take(curcon.view().substr(first));
    nread = 1;
  }
  // At most six digits arrive here, so the 32-bit result cannot overflow. No digits at all gives
  // 0.
  for (char ch : digits) tkint = tkint * 10 + (ch - '0');
  tkint *= sign;
}

// Reads one token of any kind and sets nxtpos to the position after it, so callers walk a
// statement by passing nxtpos back in. t.chr must be sized beforehand. tkop has meaning only when
// tktp is "op", as other text kinds leave its old value.
void qbnxpt2(const stream& s, std::int32_t stpos, std::int32_t maxpos, token_read& t, termination::status_ref errmes) {
  constexpr std::string_view tag = "QBNXPT2";
  token curcon = token_at(s, stpos, errmes);
  const char letter = curcon[0];
  const auto ip = int_letters.find(letter);
  const auto tp = text_letters.find(letter);
  std::int32_t count = 0;
  if (ip != std::string_view::npos) {
    t.tktp = int_types[ip];
    qbnxti(s, stpos, maxpos, curcon, t.tkint, count, errmes);
    t.lchar = 1;
    t.tkop = "";
    t.tkos = 0;
    // These letters promise an offset, which is read as part of the same token. "J3" at 10 and
    // "o-1" at 11 give tkint 3, tkos -1 and nxtpos 12.
    if (letter == 'J' || letter == 'j' || letter == 'n') {
      token off = token_at(s, stpos + count, errmes);
      if (off[0] != 'o') {
        termination::status_stop(tag, "E-Expected offset", termination::prog_err_id, errmes);
        return;
      }
      std::int32_t n = 0;
      qbnxti(s, stpos + count, maxpos, off, t.tkos, n, errmes);
      count += n;
    }
  } else if (tp != std::string_view::npos) {
    t.tktp = text_types[tp];
    qbnxtc(s, stpos, maxpos, curcon, t.chr, t.lchar, count, errmes);
    t.tkint = 0;
    t.tkos = 0;
  } else {
    termination::status_stop(tag, "E-Unexpected next token: \"" + std::string(curcon.view()) + "\"",
                             termination::prog_err_id, errmes);
    return;
  }
  t.nxtpos = stpos + count;
  if (t.tktp.view() == "op") {
    // The operator word is cut to six characters; the clamp also keeps the length valid if the
    // text reader gave up early.
    t.tkop = t.chr.substr(0, static_cast<std::size_t>(std::clamp<std::int32_t>(t.lchar, 0, 6)));
    if (letter == 'X') {
      // The record holds three letters, so "XRSU" is looked up in cop and comes back as "RSUM". An
      // unknown code stops here.
      const std::string_view code = t.tkop.view().substr(0, 3);
      const auto it = std::find(cop.begin(), cop.end(), code);
      if (it == cop.end()) {
        termination::status_stop(tag, "E-Unexpected operator:" + std::string(t.tkop.view()), termination::prog_err_id,
                                 errmes);
        return;
      }
      t.tkop = xop[static_cast<std::size_t>(it - cop.begin())];
    }
  }
}

namespace {
// Replaces the "I" operators by their plain forms for callers that need not tell them apart. It
// runs after the read, so qbnxpt2 and qbnxt4 themselves still deliver the separate words.
void fold(token_read& t) {
  if (t.tktp.view() != "op") return;
  const std::string_view w = fixed_text::trim_right(t.tkop.view());
  if (w == "BICE") t.tkop = "BCE";
  else if (w == "IMAXS") t.tkop = "MAXS";
  else if (w == "IMINS") t.tkop = "MINS";
  else if (w == "IPROD") t.tkop = "RPROD";
  else if (w == "ISUM") t.tkop = "RSUM";
}
}  // namespace

void qbnxpt(const stream& s, std::int32_t stpos, std::int32_t maxpos, token_read& t, termination::status_ref errmes) {
  qbnxpt2(s, stpos, maxpos, t, errmes);
  fold(t);
}

// Reads a token together with what belongs to it: the arguments of a coefficient or variable, or
// the index and set of an operator. The head stays in g and the parts are read into r. On a stop g
// is only partly filled.
void qbnxt4(std::string_view caller, const stream& s, std::int32_t stpos, std::int32_t maxpos, token_group& g,
            const model_view& m, termination::status_ref errmes) {
  constexpr std::string_view tag = "QBNXT4";
  const bool qorva = caller == "qorva";
  if (!qorva && caller != "qgmv") {
    termination::status_stop(tag, "E-unexpected caller: " + std::string(caller), termination::prog_err_id, errmes);
    return;
  }
  qbnxpt2(s, stpos, maxpos, g, errmes);
  if (errmes.is_error()) return;
  // A bare index, element or map is handled as a group with one argument. Setting nxtpos back to
  // stpos makes the argument loop read that same token again, now as the argument.
  if (g.tktp.view() == "in" || g.tktp.view() == "el" || g.tktp.view() == "mp") {
    g.tktp = "ie";
    g.nxtpos = stpos;
  }
  // A token of a group, read with buffers of the group reader's own.
  token_read r;
  // The separate buffer keeps the head's tkint, tkop and text in g from being overwritten by the
  // tokens that follow it.
  r.chr = std::string(80, ' ');
  const auto next = [&](std::int32_t pos) {
    qbnxpt2(s, pos, maxpos, r, errmes);
    return !errmes.is_error();
  };
  const std::string_view tp = g.tktp;
  if (tp == "$p" || tp == "ie" || tp == "rv" || tp == "vv") {
    if (tp == "$p" || tp == "ie") {
      g.tkvnie = 1;
    } else if (tp == "rv") {
      // A number of 1 or more is a declared coefficient and its argument count comes from the
      // model. Otherwise the number carries the count itself: -2 means two arguments.
      g.tkvnie = g.tkint >= 1 ? m.cs_args(g.tkint) : -g.tkint;
    } else {
      g.tkvnie = m.vc_args(g.tkint);
    }
    // Keeps the count within the per-argument arrays that the loop fills.
    g.tkvnie = std::clamp(g.tkvnie, 0, max_args);
    g.tstmap = 0;
    for (std::int32_t k = 0; k < g.tkvnie; ++k) {
      g.nstmap[static_cast<std::size_t>(k)] = 0;
      // One argument may take several tokens: any number of maps, then an index, index pointer or
      // element that closes it. Only a map goes round again.
      for (;;) {
        if (!next(g.nxtpos)) return;
        g.nxtpos = r.nxtpos;
        const auto ku = static_cast<std::size_t>(k);
        g.isinel[ku] = ' ';
        // Saved before the next read: for an element, the set token that follows overwrites r.
        g.ieint[ku] = r.tkint;
        g.ieos[ku] = r.tkos;
        const std::string_view t1 = r.tktp;
        if (t1 == "el") {
          g.isinel[ku] = 'e';
          if (!next(g.nxtpos)) return;
          if (r.tktp.view() != "st") {
            termination::status_stop(tag, "E-Expect set following element", termination::prog_err_id, errmes);
            return;
          }
          g.nxtpos = r.nxtpos;
          const std::int32_t sn = r.tkint;
          g.elstn[ku] = sn;
          // The set number is checked first because the status and size lookups below use it.
          if (sn < 1 || sn > m.numst) {
            kr_output::kr_to_out("t", 0, std::string("\\\\n ELSTN("), std::to_string(k + 1), std::string(")="),
                                 std::to_string(sn), std::string(" is out of range."));
            termination::status_stop(tag, "E-ELSTN out of range", termination::prog_err_id, errmes);
            return;
          }
          // The compiler needs sets whose elements are fixed ("f"), the running program sets whose
          // elements are known ("k").
          const char want = qorva ? 'f' : 'k';
          if (m.set_status(sn) != want) {
            kr_output::kr_to_out("t", 0, std::string("tkint1="), std::to_string(sn), std::string(", stelst(tkint1)="),
                                 std::string(1, m.set_status(sn)));
            kr_output::kr_to_out("t", 0, std::string("\\\\n Set '"), std::string(fixed_text::trim_right(m.set_name(sn))),
                                 std::string(qorva ? "' does not have fixed elements." : "' does not have known elements."));
            termination::status_stop(tag, qorva ? "E-STELST not fixed" : "E-STELST not known", termination::prog_err_id,
                                     errmes);
            return;
          }
          if (g.ieint[ku] < 1 || g.ieint[ku] > m.set_size(sn)) {
            kr_output::kr_to_out("t", 0, std::string("\\\\n Element number "), std::to_string(g.ieint[ku]),
                                 std::string(" is out of range for set '"),
                                 std::string(fixed_text::trim_right(m.set_name(sn))), std::string("'."));
            termination::status_stop(tag, "E-IEINT(INDREC) out of range", termination::prog_err_id, errmes);
            return;
          }
          break;
        }
        if (t1 == "i*") {
          g.isinel[ku] = '*';
          g.elstn[ku] = 0;
          break;
        }
        if (t1 == "in") {
          g.isinel[ku] = 'i';
          g.elstn[ku] = 0;
          break;
        }
        if (t1 == "mp") {
          // nstmap counts the maps of this argument, while stmap and mapos list those of all
          // arguments in order. With two maps on the first argument and one on the second, nstmap
          // begins 2, 1, tstmap is 3 and the second argument's map is the third entry.
          ++g.nstmap[ku];
          ++g.tstmap;
          incpar(g.tstmap, static_cast<std::int64_t>(g.stmap.size()), g.dname, errmes);
          // Both arrays are tested because the same index is used for each and their sizes are not
          // tied together here.
          if (errmes.is_error() || g.tstmap > static_cast<std::int32_t>(g.stmap.size()) ||
              g.tstmap > static_cast<std::int32_t>(g.mapos.size())) {
            return;
          }
          g.stmap[static_cast<std::size_t>(g.tstmap - 1)] = r.tkint;
          g.mapos[static_cast<std::size_t>(g.tstmap - 1)] = r.tkos;
          continue;
        }
        kr_output::kr_to_out_1("t", 0, "\\\\n Expect at least one more argument of this coeff/var");
        kr_output::kr_to_out_1("t", 0, "   so expect TKTP1=mp,in,i* or el");
        kr_output::kr_to_out("t", 0, std::string(" INDREC="), std::to_string(k + 1), std::string(", TKVNIE="),
                             std::to_string(g.tkvnie));
        termination::status_stop(tag, "E-Unexpected TKTP1: " + std::string(t1), termination::prog_err_id, errmes);
        return;
      }
    }
    // After its one argument this kind also names a set, which must be consumed so that nxtpos
    // points past the whole group.
    if (tp == "$p") {
      if (!next(g.nxtpos)) return;
      if (r.tktp.view() != "st") {
        termination::status_stop(tag, "E-Expect set for $POS", termination::prog_err_id, errmes);
        return;
      }
      g.tksetn = r.tkint;
      g.nxtpos = r.nxtpos;
    }
    return;
  }
  if (tp == "i*") {
    if (!qorva) termination::status_stop(tag, "E-Index pointers not expected here", termination::prog_err_id, errmes);
    return;
  }
  if (tp == "op") {
    const std::string_view w = fixed_text::trim_right(g.tkop.view());
    // Operators that carry an index and a set. The "I" forms are listed too, because folding has
    // not taken place yet at this point.
    static constexpr std::array<std::string_view, 10> grouped = {"ALL",  "IMAXS", "IMINS", "IPROD", "ISUM",
                                                                 "MAXS", "MINS",  "RPROD", "RSUM",  "VSUM"};
    const bool group = std::find(grouped.begin(), grouped.end(), w) != grouped.end();
    if (group) {
      if (!next(g.nxtpos)) return;
      if (r.tktp.view() == "i*") {
        // The sign records the kind of index: negative for an index pointer, positive for a plain
        // index.
        g.tkindn = -r.tkint;
      } else if (r.tktp.view() == "in") {
        g.tkindn = r.tkint;
      } else {
        termination::status_stop(tag, "E-Index expected", termination::prog_err_id, errmes);
        return;
      }
      if (!next(r.nxtpos)) return;
      if (r.tktp.view() != "st") {
        termination::status_stop(tag, "E-Set expected", termination::prog_err_id, errmes);
        return;
      }
      g.tksetn = r.tkint;
      g.nxtpos = r.nxtpos;
    }
    if (group || w == "BCE" || w == "BICE") {
      // Only a look ahead: nxtpos is not moved, so a BCOND found here is still the next token the
      // caller reads. The look ahead needs a token within maxpos, even when there is no condition.
      if (!next(g.nxtpos)) return;
      g.tkcond = r.tktp.view() == "op" && fixed_text::trim_right(r.tkop.view()) == "BCOND";
    }
  }
}

// Same group as qbnxt4, but the operator is folded afterwards, so an ISUM arrives as RSUM with its
// index, set and condition flag already filled in.
void qbnxt3(std::string_view caller, const stream& s, std::int32_t stpos, std::int32_t maxpos, token_group& g,
            const model_view& m, termination::status_ref errmes) {
  qbnxt4(caller, s, stpos, maxpos, g, m, errmes);
  fold(g);
}

// ---- Marker.

void qbtoix(const stream& s, std::int32_t start, std::int32_t end, std::string_view sptktp, char logval,
            std::span<char> logarr, termination::status_ref errmes) {
  constexpr std::string_view tag = "QBTOIX";
  kr_callinfo::guard g(tag);
  token_read t;
  t.chr = std::string(80, ' ');
  std::int32_t pos = start;
  // Goes token by token and not by groups, so with "st" the set that follows an element is marked
  // as well. At least one token is read, so start must not lie beyond end.
  do {
    qbnxpt(s, pos, end, t, errmes);
    if (errmes.is_error()) return;
    // sptktp is a reader type, not a writer code: "in" also catches indices written with an
    // offset.
    if (t.tktp.view() == sptktp) {
      // Numbers index logarr from 1, so a coefficient token with a negative number stops when "rv"
      // is asked for. Entries whose number does not occur keep their old value.
      if (t.tkint < 1 || t.tkint > static_cast<std::int32_t>(logarr.size())) {
        termination::status_stop(tag, "E-TKINT out of range", termination::prog_err_id, errmes);
        return;
      }
      logarr[static_cast<std::size_t>(t.tkint - 1)] = logval;
    }
    pos = t.nxtpos;
  } while (pos <= end);
}

}  // namespace tokens
