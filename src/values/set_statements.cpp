// SET statements at run time. qgst is a short driver over its steps in
// their order (the statement, its construction code, whether it runs now,
// the size, the element slot, the names, the closing), which share the
// record set_statement.
#include "values/set_statements.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "base/kr_callinfo.h"
#include "base/kr_output.h"
#include "base/run_state.h"
#include "har_array/char_headers.h"
#include "har_array/header_queries.h"
#include "runfiles/logical_files.h"
#include "startup/krmanref.h"
#include "statements/product_names.h"
#include "tables/condensed_tables.h"
#include "tables/element_names.h"
#include "tables/psimmod1.h"
#include "tables/qbqgcom1.h"
#include "tables/qgbas1.h"
#include "tables/qgrun1.h"
#include "tables/tables_hooks.h"
#include "textnum/krdup1.h"
#include "textnum/numconv.h"
#include "textnum/text_scan.h"
#include "values/ranked_sets.h"
#include "values/set_expressions.h"
#include "values/value_copies.h"

namespace set_statements {

namespace {

using table_store::at;
using text12 = fixed_text::text<12>;
using text40 = fixed_text::text<40>;

constexpr std::string_view tag = "QGST";

using kr_output::num;
std::string trimmed(std::string_view s) { return std::string(fixed_text::trim_right(s)); }

// The value of an integer coefficient (its first value).
bool int_coefficient(std::int32_t cn, std::int32_t& value, termination::status_ref errmes) {
  auto& h = tables_hooks::hooks();
  qgbas1::tpcsvcrpointers r;
  qgbas1::tpcsvcdpointers d;
  qgbas1::tpcsvcipointers i;
  qgbas1::tpcscpointers c;
  termination::inner_status st(errmes);
  tables_hooks::call(h.qgctp, "qgctp", cn, r, d, i, c, st.text);
  if (st.is_error()) return false;
  if (!i.pivalues1.data()) {
    termination::status_stop(tag, "E-Coeff not allocated", termination::prog_err_id, errmes);
    return false;
  }
  value = i.pivalues1.data()[0];
  return true;
}

// Codes of the element lists that receive their slot when the statement runs.
bool runtime_code(char c) {
  return c == '=' || c == 'E' || c == 'F' || c == 'R' || c == 'i' || c == 'p' || c == 'r';
}

// Layout test: the 'k' sets' slots lie end to end from position 1 and
// tpstel is their total.
bool layout_check(termination::status_ref errmes) {
  const auto& t = qbqgcom1::vars();
  const auto& run = mvinc1::sim();
  std::int64_t skip = 0;
  for (std::int32_t i = 1; i <= t.numst; ++i) {
    if (at(t.stelst, i) != 'k') continue;
    const std::int32_t size = at(t.ssz, i);
    const std::int32_t add = at(t.stadd, i);
    if (size < 0 && add <= 0) continue;
    if (add != skip + 1) {
      kr_output::kr_to_out("t", 0, "\\\\n %% For set number ", num(i), ", ELAD is ", num(add),
                           " but it should be ", num(skip + 1), ".");
      termination::status_stop(tag, "E-ELAD,SSZ,STELST not consistent", termination::prog_err_id, errmes);
      return false;
    }
    skip += size >= 0 ? size : at(t.stszub, i);
  }
  if (run.tpstel != skip) {
    kr_output::kr_to_out("t", 0, "QGST, end. TPSTEL=", num(run.tpstel), ", SKIP=", num(skip));
    termination::status_stop(tag, "E-Expect TPSTEL=SKIP", termination::prog_err_id, errmes);
    return false;
  }
  return true;
}

bool grow(std::int64_t minsiz, termination::status_ref errmes) {
  qgincp(static_cast<std::int32_t>(minsiz), mvinc3::vars().mmel, "MMEL", errmes);
  return mvinc3::vars().mmel >= minsiz;
}

// The strict check of one name read from a file; false with the run stopped.
bool strict_name_check(std::int32_t i, std::string_view name, termination::status_ref errmes) {
  const std::string shown = " \"" + trimmed(name) + "\"";
  const std::string prefix = "\\\\n Element number " + num(i) + shown;
  const std::string usual = " Normally characters must be letters, digits, \"_\" or \"@\".";
  std::string message;
  bool letter = false;
  krislt(name.empty() ? ' ' : name[0], letter, errmes);
  const auto len = std::max<std::size_t>(1, fixed_text::trim_right(name).size());
  if (!letter) {
    message = prefix + " does not begin with a letter.\\\\n  This is normally not allowed.";
  } else {
    for (std::size_t k = 0; k < len && message.empty(); ++k) {
      const char c = k < name.size() ? name[k] : ' ';
      if (c == ' ') {
        message = prefix + " has a space in its name.\\\\n " + usual;
        break;
      }
      const char lc = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      if (std::string_view("abcdefghijklmnopqrstuvwxyz0123456789_@").find(lc) == std::string_view::npos) {
        message = prefix + " contains character \"" + kr_output::literal_text(std::string(1, lc)) + "\".\\\\n " + usual;
      }
    }
  }
  if (message.empty()) return true;
  kr_output::kr_to_out("t", 0, message);
  kr_output::kr_to_out("t", 0,
                       "\\\\n If you wish to use this element name, add the statement\\\\n   \"set elements read style = "
                       "flexible ;\" \\\\n to your Command file.");
  krmanref::manreftt("krd2.4.6.9", "[See section 4.6.9 of KRD-2.]", errmes);
  termination::status_stop(tag, "E-Illegal element name (QORVA style)", termination::user_err_id, errmes);
  return false;
}

// Names of set s read from header stelhd(s) of the file open on rdun.
bool names_from_file(std::int32_t s, std::int32_t nread, bool sertab, termination::status_ref errmes) {
  auto& t = qbqgcom1::vars();
  auto& e = mvinc3::vars();
  const auto& u = logical_files::vars();
  const std::int32_t add = at(t.stadd, s);
  if (!grow(static_cast<std::int64_t>(add) + nread - 1, errmes)) return false;
  constexpr std::int32_t width = 260;
  std::vector<char> work;
  try {
    work.assign(static_cast<std::size_t>(std::max(nread, 1)) * width, ' ');
  } catch (const std::bad_alloc&) {
    termination::error_stop(tag, errmes.view(), termination::alloc_err_id, 5014);
    return false;
  }
  std::int32_t nsread = 0, chl = 0;
  fixed_text::text<70> lname;
  termination::inner_status st(errmes);
  getcvn(u.rdun, at(t.stelhd, s).view(), work, width, std::max(nread, 1), 1, nsread, chl, lname, st.text);
  if (st.is_error()) return false;
  if (nsread != nread) {
    termination::status_stop(tag, "nread /= n1", termination::user_err_id, errmes);
    return false;
  }
  for (std::int32_t i = 0; i < nread; ++i) {
    const std::string_view str(&work[static_cast<std::size_t>(i) * width], width);
    text12 shortname;
    text40 longname;
    mvhlngelt(fixed_text::trim_right(str), shortname, longname, errmes);
    at(e.stel, add + i) = shortname;
    at(e.longstel, add + i) = longname;
  }
  std::int32_t n = nread;
  if (at(t.stszst, s) == 'e') {
    n = at(t.ssz, s);
  } else if (at(t.ssz, s) != nread) {
    kr_output::kr_to_out("t", 0, "\\\\n  At header '", trimmed(at(t.stelhd, s).view()), "' expected ",
                         num(at(t.ssz, s)), " names but found ", num(nread), ".");
    termination::status_stop(tag, "E-Unexpected number of names", termination::user_err_id, errmes);
    return false;
  }
  for (std::int32_t i = 0; i < n; ++i) {
    auto& name = at(e.stel, add + i);
    for (std::int32_t k = std::max(chl, 0); k < 12; ++k) name[static_cast<std::size_t>(k)] = ' ';
  }
  for (std::int32_t i = 1; i <= n; ++i) {
    const text12& name = at(e.stel, add + i - 1);
    if (name.blank()) {
      kr_output::kr_to_out("t", 0, "\\\\n  Element name number ", num(i), " is all blanks.\\\\n  This is not allowed.");
      termination::status_stop(tag, "E-One name blank", termination::user_err_id, errmes);
      return false;
    }
    if (sertab && !strict_name_check(i, name.view(), errmes)) return false;
  }
  if (n > 0) {
    const std::span<const text12> names(&at(e.stel, add), static_cast<std::size_t>(n));
    bool isdup = false;
    std::int32_t k1 = 0, k2 = 0;
    krcda("first", n, names, 12, true, isdup, k1, k2, errmes);
    if (isdup) {
      kr_output::kr_to_out("t", 0, "\\\\n  Element numbers ", num(k1), " and ", num(k2), " are the same '",
                           trimmed(at(e.stel, add + k1 - 1).view()), "' (ignoring case).\\\\n  This is not allowed.");
      termination::status_stop(tag, "E-Duplicate names", termination::user_err_id, errmes);
      return false;
    }
  }
  return true;
}

// Name i (from 1) of a stem set: stem, then the index in brackets or alone.
std::string stem_name(std::string_view stem, std::int64_t index, bool usebr) {
  const std::string digits = num(index);
  return std::string(stem) + (usebr ? "[" + digits + "]" : digits);
}

// Removes the first occurrence of c (the rest moves left, a blank at the end).
void remove_first(text12& name, char c) {
  std::string s(name.view());
  const auto p = s.find(c);
  if (p == std::string::npos) return;
  s.erase(p, 1);
  s += ' ';
  name = s;
}

bool product_failure(std::int32_t probsetno, std::int64_t prben1, std::int64_t prben2, const text12& orig1,
                     const text12& orig2, const text12& cut, termination::status_ref errmes) {
  if (probsetno != 1 && probsetno != 2) {
    kr_output::kr_to_out("t", 0, "ProbSetNo=", num(probsetno));
    termination::status_stop(tag, "E-Unexpected ProbSetNo", termination::prog_err_id, errmes);
    return false;
  }
  kr_output::kr_to_out("t", 0,
                       " Unable to assign names for elements of Set product.\\\\n [Problem occurs with elements \"",
                       std::string(orig1.view()), "\" (number ", num(prben1), " and", "\\\\n   \"",
                       std::string(orig2.view()), "\" (number ", num(prben2), ") of the ",
                       probsetno == 1 ? "first " : "second", " set.");
  kr_output::kr_to_out("t", 0, "  When trying to assign elements, these elements are both\\\\n   truncated to \"",
                       trimmed(cut.view()), "\".]");
  krmanref::manreftt("krd2.4.6.10", "[See Section 4.6.10 of KRD-2.]", errmes);
  termination::status_stop(tag, "E-Product not set up", termination::user_err_id, errmes);
  return false;
}

// One SET statement as its steps see it: the set, the entries of the set
// table that describe it and the statement's post-sim code; whether the
// post-sim set pass runs; the construction code; and what the size hands
// on to the slot and the names (the size before, the first index number of
// stem names, the number of names at the header, the first name of a set
// expression's result).
struct set_statement {
  std::int32_t s = 0;
  char type = ' ';
  char elst = ' ';
  char szst = ' ';
  std::int32_t szub0 = 0;
  std::int32_t iscn = 0, iecn = 0;
  std::int32_t isin = 0, iein = 0;
  char postsim = ' ';
  bool postsimpass2 = false;
  char stcui = ' ';
  bool setcnd = false;
  std::int32_t origsetsize = 0;
  std::int64_t start = 0;
  std::int32_t nread = 0;
  std::int32_t neweltstart = 0;
};

// 1. The statement and its set. False after a stop.
bool read_statement(std::int32_t igno, set_statement& q, termination::status_ref errmes) {
  const auto& t = qbqgcom1::vars();
  if (at(t.igtp, igno).view() != "st") {
    termination::status_stop(tag, "E-Expect set here", termination::prog_err_id, errmes);
    return false;
  }
  q.s = at(t.igtbn, igno);
  q.type = at(t.sttp, q.s);
  q.elst = at(t.stelstorig, q.s);
  q.szst = at(t.stszst, q.s);
  q.szub0 = at(t.stszub, q.s);
  q.iscn = at(t.stiscn, q.s);
  q.iecn = at(t.stiecn, q.s);
  q.isin = at(t.stisin, q.s);
  q.iein = at(t.stiein, q.s);
  q.postsim = at(t.igpostsim, igno);
  return true;
}

// 2. The construction code from the special codes of iscn and iecn. False
// after a stop.
bool construction_code(set_statement& q, termination::status_ref errmes) {
  const auto& t = qbqgcom1::vars();
  const auto both = [&](std::int32_t code) { return q.iscn == code && q.iecn == code; };
  if (both(-130)) {
    q.stcui = '=';
  } else if (both(-140)) {
    q.stcui = 'p';
  } else if (both(-200)) {
    q.setcnd = true;
    if (q.type != 'n') {
      termination::status_stop(tag, "E-Unexpected ISCOMP/SETCND,TYPE", termination::prog_err_id, errmes);
      return false;
    }
  } else if (both(-210)) {
    q.stcui = 'r';
  } else if (both(-150)) {
    q.stcui = 'e';
  } else if (both(-100)) {
    if (at(t.stelst, q.s) != 'u' || q.type != 'n') {
      termination::status_stop(tag, "E-Expected simple KU set complement", termination::prog_err_id, errmes);
      return false;
    }
    q.stcui = 'e';
  }
  if (q.stcui != ' ' && q.stcui != '=' && q.type != 'n') {
    termination::status_stop(tag, "E-Unexpected ISCOMP/SETCND,TYPE", termination::prog_err_id, errmes);
    return false;
  }
  return true;
}

// 3. Whether the statement runs on this pass: the sets of the model proper
// on the preliminary pass (or the first when none ran), the post-sim sets
// on the post-sim set pass.
bool runs_now(set_statement& q) {
  const auto& run = mvinc1::sim();
  const bool fstpas = qgrun1::vars().fstpas;
  q.postsimpass2 = psimmod1::vars().postsimpass2;
  if (fstpas && run.didpre) return false;
  if (q.postsim == 'n' && !fstpas && !run.prelim) return false;
  if (q.postsim == 'y' && !q.postsimpass2) return false;
  return true;
}

// The stop for a kind of set, size code and element-list code that go
// together in no rule of the size.
void unexpected_combination(const set_statement& q, termination::status_ref errmes) {
  kr_output::kr_to_out("t", 0, "TYPE=\"", std::string(1, q.type), "\", SZST=\"", std::string(1, q.szst), "\"");
  kr_output::kr_to_out("t", 0, "ELST=\"", std::string(1, q.elst), "\"");
  termination::status_stop(tag, "E-Unexpected TYPE, SZST and/or ELST", termination::prog_err_id, errmes);
}

// 4. Size of a copy of another set, which may change between intertemporal
// and not. False after a stop.
bool equal_size(const set_statement& q, termination::status_ref errmes) {
  auto& t = qbqgcom1::vars();
  const std::int32_t src = q.isin;
  at(t.ssz, q.s) = at(t.ssz, src);
  const char ts = at(t.sttp, src);
  if (q.type == ts) return true;
  if (q.type == 'i' && ts == 'n') {
    kr_output::kr_to_out("t", 0, "  [Converting non-intertemporal set to intertemporal]");
  } else if (q.type == 'n' && ts == 'i') {
    kr_output::kr_to_out("t", 0, "  [Converting intertemporal set to non-intertemporal]");
  } else {
    termination::status_stop(tag, "E-Unexpected STTP combination in Set Equality case", termination::prog_err_id,
                             errmes);
    return false;
  }
  return true;
}

// 4. Size of a set selected by a condition: the flags the condition left in
// the set's part of the subset map counted and rewritten as the positions
// of the members, the rest of the part cleared. False after a stop.
bool condition_size(const set_statement& q, termination::status_ref errmes) {
  auto& t = qbqgcom1::vars();
  const auto& run = mvinc1::sim();
  auto& m = mvinc6::vars();
  const std::int32_t a = q.isin;
  const std::int64_t base = at(t.ssmpst, q.iein);
  const std::int32_t na = at(t.ssz, a);
  if (base < 1 || base + na - 1 > m.dssmp) {
    termination::status_stop(tag, "E-ELPOS problem", termination::prog_err_id, errmes);
    return false;
  }
  std::int32_t count = 0;
  for (std::int32_t k = 1; k <= na; ++k) {
    if (at(m.ssmp, base + k - 1) == 1) ++count;
  }
  std::int32_t j = 0;
  for (std::int32_t k = 1; k <= na; ++k) {
    if (at(m.ssmp, base + k - 1) == 1) at(m.ssmp, base + j++) = k;
  }
  if (j != count) {
    termination::status_stop(tag, "E-ELPOS problem", termination::prog_err_id, errmes);
    return false;
  }
  for (std::int32_t k = count + 1; k <= na; ++k) at(m.ssmp, base + k - 1) = 0;
  at(t.ssz, q.s) = count;
  m.nssmp += (run.prelim || q.postsimpass2) ? count : q.szub0;
  return true;
}

// 4. Size of an ordinary set: fixed, from an integer coefficient, or left
// to the source of its names. False after a stop.
bool ordinary_size(const set_statement& q, termination::status_ref errmes) {
  auto& t = qbqgcom1::vars();
  if (q.szst == 'f') {
    at(t.ssz, q.s) = q.szub0;
  } else if (q.szst == 'c') {
    if (at(t.stszcn, q.s) < 1) {
      termination::status_stop(tag, "E-Unexpected SZCN", termination::prog_err_id, errmes);
      return false;
    }
    std::int32_t v = 0;
    if (!int_coefficient(at(t.stszcn, q.s), v, errmes)) return false;
    at(t.ssz, q.s) = v;
  } else if (q.szst != 'e') {
    unexpected_combination(q, errmes);
    return false;
  }
  return true;
}

// 4. Size of an intertemporal set: fixed, or from its first and last index
// numbers (each offset by an integer coefficient where one is named). False
// after a stop.
bool intertemporal_size(set_statement& q, termination::status_ref errmes) {
  auto& t = qbqgcom1::vars();
  auto& size = at(t.ssz, q.s);
  if (q.elst == 'f') {
    size = q.szub0;
    return true;
  }
  if (q.elst != 'i') {
    unexpected_combination(q, errmes);
    return false;
  }
  q.start = q.isin;
  std::int64_t end = q.iein;
  std::int32_t v = 0;
  if (q.iscn > 0) {
    if (!int_coefficient(q.iscn, v, errmes)) return false;
    q.start += v;
  }
  if (q.iecn > 0) {
    if (!int_coefficient(q.iecn, v, errmes)) return false;
    end += v;
  }
  size = static_cast<std::int32_t>(std::max<std::int64_t>(end - q.start + 1, 0));
  if (q.szst == 'f' && size != q.szub0) {
    termination::status_stop(tag, "E-Size and Max size expected equal", termination::prog_err_id, errmes);
    return false;
  }
  return true;
}

// 4. Size by the first rule that applies: the construction code, then the
// kind of set. False after a stop.
bool size_by_rule(set_statement& q, termination::status_ref errmes) {
  auto& t = qbqgcom1::vars();
  if (q.stcui == '=') return equal_size(q, errmes);
  if (q.stcui == 'r') {
    at(t.ssz, q.s) = at(t.ssz, q.isin);
    return true;
  }
  if (q.stcui == 'p') {
    at(t.ssz, q.s) = at(t.ssz, q.isin) * at(t.ssz, q.iein);
    return true;
  }
  if (q.setcnd) return condition_size(q, errmes);
  if (q.type == 'n') return ordinary_size(q, errmes);
  if (q.type == 'i') return intertemporal_size(q, errmes);
  unexpected_combination(q, errmes);
  return false;
}

// 4. The number of names at the set's header of its data file (opened
// first when another logical file is open for reading), the size when the
// names give it. False after a stop.
bool header_count(set_statement& q, termination::status_ref errmes) {
  auto& t = qbqgcom1::vars();
  auto& units = logical_files::vars();
  const std::int32_t fl = at(t.stelfn, q.s);
  if (fl != units.lfnord) {
    termination::inner_status st(errmes);
    logical_files::qgcfn(fl, units.rdfsno, st.text);
    if (st.is_error()) return false;
    const auto& name = at(t.afn, fl + static_cast<std::int64_t>(units.rdfsno - 1) * t.mmnfl);
    logical_files::qgcofl(fixed_text::trim_right(name.view()), units.rdun, units.lfnord, ' ', 'r', 'h', fl,
                          units.rdfsno, 0, st.text);
    if (st.is_error()) return false;
  }
  termination::inner_status st(errmes);
  hahmd1(units.rdun, at(t.stelhd, q.s).view(), q.nread, st.text);
  if (st.is_error()) return false;
  if (q.szst == 'e') at(t.ssz, q.s) = q.nread;
  return true;
}

// 4. Size of a set expression: a plain complement of a set with unknown
// names in one with names worked out directly, any other expression by the
// expression evaluator (whose element stack then holds the names). False
// after a stop.
bool expression_size(set_statement& q, termination::status_ref errmes) {
  auto& t = qbqgcom1::vars();
  const auto& x = qgbas1::vars();
  const std::int32_t s = q.s;
  const std::int64_t p0 = qgbas1::setexp_offset(s);
  std::int32_t big = 0, little = 0;
  bool simple = false;
  if (at(x.ntermssetexp, s) == 3) {
    big = at(x.setexparray, p0 + 1);
    little = at(x.setexparray, p0 + 3);
    simple = big > 0 && little > 0 && at(x.setexparray, p0 + 2) == -6 && at(t.stelst, little) == 'u' &&
             at(t.stelst, big) != 'u';
  }
  if (!simple) {
    bool doneok = false;
    std::string errortype(20, ' ');
    std::int32_t setsize = 0;
    termination::inner_status st(errmes);
    set_expressions::qgstexp("qg", s, 0, true, false, 0, false, 0, 0, 0, krcm::cmf_store{}, doneok, errortype, setsize,
                             q.neweltstart, st.text);
    if (st.is_error()) return false;
    if (!doneok) {
      termination::status_stop(tag, "E-Expect DoneOK true [1]", termination::prog_err_id, errmes);
      return false;
    }
    at(t.ssz, s) = setsize;
    return true;
  }
  if (at(t.stelst, s) != 'u') {
    kr_output::kr_to_out("t", 0, "BIGSETNO=", num(big), ", LITSETNO=", num(little),
                         ",\\\\n STELST(BIGSETNO)=", std::string(1, at(t.stelst, big)),
                         ", STELST(LITSETNO)=", std::string(1, at(t.stelst, little)));
    kr_output::kr_to_out("t", 0, "STELST(SETNO)=", std::string(1, at(t.stelst, s)), ", SETNO=", num(s));
    termination::status_stop(tag, "E-Expect stelstUnknown", termination::prog_err_id, errmes);
    return false;
  }
  if (at(t.sttp, big) != 'n' || at(t.sttp, little) != 'n') {
    termination::status_stop(tag, "E-Expect Non-Intertemporal sets", termination::prog_err_id, errmes);
    return false;
  }
  at(t.ssz, s) = at(t.ssz, big) - at(t.ssz, little);
  return true;
}

// 5. The element slot: a set whose names come at run time gets its slot
// when its sizes are worked out, at the end of the table or in front of
// the slots of later sets, which move up. False after a stop.
bool element_slot(const set_statement& q, termination::status_ref errmes) {
  auto& t = qbqgcom1::vars();
  auto& run = mvinc1::sim();
  auto& e = mvinc3::vars();
  if (!runtime_code(q.elst) || !(run.prelim || (q.postsimpass2 && q.origsetsize == -1))) return true;
  const auto& size = at(t.ssz, q.s);
  auto& add = at(t.stadd, q.s);
  add = run.tpstel + 1;
  if (size < 0) {
    termination::status_stop(tag, "E-SSZ(SETNO) problem", termination::prog_err_id, errmes);
    return false;
  }
  run.tpstel += size;
  if (!grow(run.tpstel, errmes)) return false;
  std::int32_t j = 0;
  for (std::int32_t k = q.s + 1; k <= t.numst && j == 0; ++k) {
    if (at(t.stadd, k) > 0) j = k;
  }
  if (j == 0) return true;
  add = at(t.stadd, j);
  for (std::int32_t k = t.numst; k >= j; --k) {
    auto& ak = at(t.stadd, k);
    if (ak <= 0) continue;
    for (std::int32_t p = ak + at(t.stszub, k) - 1; p >= ak; --p) {
      at(e.stel, p + size) = at(e.stel, p);
      at(e.longstel, p + size) = at(e.longstel, p);
    }
    ak += size;
  }
  return true;
}

// 6. Names of an intertemporal set: the stem followed by each index number,
// in brackets when the names leave room for them. False after a stop.
bool stem_names(const set_statement& q, termination::status_ref errmes) {
  auto& t = qbqgcom1::vars();
  auto& e = mvinc3::vars();
  const std::int32_t n = at(t.ssz, q.s);
  const std::int32_t add = at(t.stadd, q.s);
  const std::string stem(fixed_text::trim_right(at(t.stistm, q.s).view()));
  const auto len = static_cast<std::int32_t>(std::max<std::size_t>(stem.size(), 1));
  std::int64_t p10a = 1, p10b = 1;
  for (std::int32_t k = 0; k < 10 - len; ++k) p10a *= 10;
  for (std::int32_t k = 0; k < 12 - len; ++k) p10b *= 10;
  bool usebr = false;
  if (n < p10a) {
    usebr = true;
  } else if (n >= p10b) {
    termination::status_stop(tag, "E-ISTEM too long", termination::prog_err_id, errmes);
    return false;
  }
  if (n > 0 && !grow(static_cast<std::int64_t>(add) + n - 1, errmes)) return false;
  const std::string stem_l = (std::string(at(t.stistm, q.s).view()) + " ").substr(0, static_cast<std::size_t>(len));
  for (std::int32_t i = 1; i <= n; ++i) {
    const std::int64_t pos = static_cast<std::int64_t>(add) + i - 1;
    if (e.mmel < pos) {
      termination::status_stop(tag, "mmel < elpos+i", termination::prog_err_id, errmes);
      return false;
    }
    const std::string name = stem_name(stem_l, q.start + i - 1, usebr);
    at(e.stel, pos) = name;
    at(e.longstel, pos) = text12(name).view();
  }
  at(t.stist, q.s) = static_cast<std::int32_t>(q.start);
  return true;
}

// 6. Names of a set expression: its result on the evaluator's element
// stacks. False after a stop.
bool expression_names(const set_statement& q, termination::status_ref errmes) {
  const auto& t = qbqgcom1::vars();
  auto& e = mvinc3::vars();
  const auto& x = qgbas1::vars();
  const std::int32_t size = at(t.ssz, q.s);
  const std::int32_t add = at(t.stadd, q.s);
  if (size > 0 && !grow(static_cast<std::int64_t>(add) + size - 1, errmes)) return false;
  for (std::int32_t i = 0; i < size; ++i) {
    at(e.stel, add + i) = at(x.setexpeltstack, q.neweltstart + i);
    at(e.longstel, add + i) = at(x.setexplongeltstack, q.neweltstart + i);
  }
  return true;
}

// 6. Names of a copy of another set; an intertemporal source's names lose
// their brackets in an ordinary set. False after a stop.
bool copied_names(const set_statement& q, termination::status_ref errmes) {
  const auto& t = qbqgcom1::vars();
  auto& e = mvinc3::vars();
  const std::int32_t src = q.isin;
  const std::int32_t n = at(t.ssz, src);
  const std::int32_t from = at(t.stadd, src);
  const std::int32_t add = at(t.stadd, q.s);
  if (n > 0 && !grow(static_cast<std::int64_t>(add) + n - 1, errmes)) return false;
  const bool unbracket =
      q.type == 'n' && at(t.sttp, src) == 'i' && n >= 1 && at(e.stel, from).view().find('[') != std::string_view::npos;
  for (std::int32_t k = 1; k <= n; ++k) {
    if (e.mmel < static_cast<std::int64_t>(add) + k - 1) {
      termination::status_stop(tag, "mmel < stnew+k1-1", termination::prog_err_id, errmes);
      return false;
    }
    text12 name = at(e.stel, from + k - 1);
    if (unbracket) {
      remove_first(name, '[');
      remove_first(name, ']');
    }
    at(e.stel, add + k - 1) = name;
    at(e.longstel, add + k - 1) = at(e.longstel, from + k - 1);
  }
  return true;
}

// 6. Names of the product of two sets. False after a stop.
bool product_names(const set_statement& q, termination::status_ref errmes) {
  const auto& t = qbqgcom1::vars();
  auto& e = mvinc3::vars();
  const std::int32_t a = q.isin, b = q.iein;
  const std::int32_t size = at(t.ssz, q.s);
  const std::int32_t add = at(t.stadd, q.s);
  if (size > 0 && !grow(static_cast<std::int64_t>(add) + size - 1, errmes)) return false;
  bool doneok = false;
  text12 prbel1, prbel2, orig1, orig2;
  std::int64_t prben1 = 0, prben2 = 0;
  std::int32_t probsetno = 0;
  qgelpr(0, e.mmel, *e.stel, at(t.stnam, a).view(), at(t.stnam, b).view(), at(t.stnam, q.s).view(), at(t.stadd, a),
         at(t.stadd, b), add, at(t.ssz, a), at(t.ssz, b), doneok, prbel1, prbel2, prben1, prben2, probsetno, orig1,
         orig2, errmes);
  if (!doneok) {
    product_failure(probsetno, prben1, prben2, orig1, orig2, prbel1, errmes);
    return false;
  }
  return true;
}

// 6. Names of a set selected by a condition: those of the members of the
// enclosing set at the positions of the subset map. False after a stop.
bool condition_names(const set_statement& q, termination::status_ref errmes) {
  const auto& t = qbqgcom1::vars();
  auto& e = mvinc3::vars();
  const auto& m = mvinc6::vars();
  if (!q.setcnd) {
    termination::status_stop(tag, "E-Expect SETCND", termination::prog_err_id, errmes);
    return false;
  }
  const std::int32_t a = q.isin;
  const std::int32_t add = at(t.stadd, q.s);
  const std::int64_t base = at(t.ssmpst, q.iein);
  std::int32_t j = 0;
  for (std::int32_t k = 1; k <= at(t.ssz, a); ++k) {
    const std::int64_t v = at(m.ssmp, base + k - 1);
    if (v <= 0) continue;
    if (!grow(static_cast<std::int64_t>(add) + j, errmes)) return false;
    at(e.stel, add + j) = at(e.stel, at(t.stadd, a) + v - 1);
    at(e.longstel, add + j) = at(e.longstel, at(t.stadd, a) + v - 1);
    ++j;
  }
  return true;
}

// 6. Names of a ranked set: those of the base set in the order of the
// values of a coefficient or variable, up or down. False after a stop.
bool ranked_names(std::string_view caller, const set_statement& q, termination::status_ref errmes) {
  const auto& t = qbqgcom1::vars();
  auto& e = mvinc3::vars();
  const std::int32_t a = q.isin;
  const std::int32_t n = at(t.ssz, a);
  const std::int32_t add = at(t.stadd, q.s);
  if (!grow(static_cast<std::int64_t>(add) + n, errmes)) return false;
  if (q.iein == 0) {
    termination::status_stop(tag, "E-Unexpected IEIN value for ranked set", termination::prog_err_id, errmes);
    return false;
  }
  const std::string_view kind = q.iein > 0 ? "cs" : "vc";
  std::vector<float> values;
  try {
    values.assign(static_cast<std::size_t>(std::max(n, 1)), 0.0f);
  } catch (const std::bad_alloc&) {
    termination::error_stop(tag, errmes.view(), termination::alloc_err_id, 5014);
    return false;
  }
  {
    std::int32_t unused[1] = {0};
    termination::inner_status st(errmes);
    value_copies::qgcuvtv(caller, kind, q.iein > 0 ? q.iein : -q.iein, false, n, values, 1, 1, unused, 1, st.text);
    if (st.is_error()) return false;
  }
  const std::string_view dir = fixed_text::trim_right(at(t.stistm, q.s).view());
  if (dir != "d" && dir != "u") {
    termination::status_stop(tag, "E-Unexpected ISTEM value for Set Ranked:" + std::string(at(t.stistm, q.s).view()),
                             termination::prog_err_id, errmes);
    return false;
  }
  ranked_sets::qgstrnk(n, dir == "d", at(t.stadd, a), add, e.mmel, *e.stel, values, errmes);
  return true;
}

// 6. The element names, by the source of the set's names ('f' and 'u':
// none written). False after a stop.
bool element_names(std::string_view caller, bool sertab, const set_statement& q, termination::status_ref errmes) {
  auto& t = qbqgcom1::vars();
  at(t.stist, q.s) = 0;
  if (q.type == 'i' && q.elst == 'i') return stem_names(q, errmes);
  if (q.type == 'n' && q.elst == 'r') return names_from_file(q.s, q.nread, sertab, errmes);
  switch (q.elst) {
    case 'E':
      return expression_names(q, errmes);
    case '=':
      return copied_names(q, errmes);
    case 'p':
      return product_names(q, errmes);
    case 'F':
      return condition_names(q, errmes);
    case 'R':
      return ranked_names(caller, q, errmes);
    default:
      return true;
  }
}

// 7. Closing: the report of the size, blank long names filled with the
// short ones, the layout test, and the size as the set's upper bound.
void close_statement(const set_statement& q, termination::status_ref errmes) {
  auto& t = qbqgcom1::vars();
  auto& e = mvinc3::vars();
  const std::int32_t size = at(t.ssz, q.s);
  const std::int32_t add = at(t.stadd, q.s);
  if (add > 0 && !grow(add, errmes)) return;
  kr_output::kr_to_out("t", 0, "  [Set has size ", num(size), ".]");
  if (at(t.stelst, q.s) != 'u' && add > 0) {
    for (std::int32_t i = 0; i < size; ++i) {
      auto& longname = at(e.longstel, add + i);
      if (longname.blank()) longname = at(e.stel, add + i).view();
    }
  }
  if (!layout_check(errmes)) return;
  at(t.stszub, q.s) = size;
}

}  // namespace

void qgincp(std::int32_t minsiz, std::int32_t curval, std::string_view dname, termination::status_ref errmes) {
  kr_callinfo::guard g("QGINCP");
  if (curval >= minsiz) return;
  if (fixed_text::trim_right(dname) != "MMEL") {
    termination::status_stop("QGINCP", "E-Unexpected DNAME '" + std::string(dname) + "'", termination::prog_err_id,
                             errmes);
    return;
  }
  auto& e = mvinc3::vars();
  if (curval != e.mmel) {
    termination::status_stop("QGINCP", "E-curval/MMEL problem", termination::prog_err_id, errmes);
    return;
  }
  std::vector<text12> names;
  std::vector<text40> longs;
  try {
    if (e.stel) {
      names.assign(e.stel->begin(), e.stel->begin() + std::min<std::size_t>(curval, e.stel->size()));
      longs.assign(e.longstel->begin(), e.longstel->begin() + std::min<std::size_t>(curval, e.longstel->size()));
    }
  } catch (const std::bad_alloc&) {
    termination::error_stop("QGINCP", errmes.view(), termination::alloc_err_id, 5014);
    return;
  }
  const std::int32_t newsiz = std::max(minsiz, static_cast<std::int32_t>(3LL * curval / 2));
  mvinc3::allel(e.stel ? "d" : "p", newsiz, errmes);
  if (!e.stel) return;
  std::copy(names.begin(), names.end(), e.stel->begin());
  std::copy(longs.begin(), longs.end(), e.longstel->begin());
}

void qgmels(std::int32_t /*mmnst*/, std::int32_t numst, std::span<char> stelst, termination::status_ref /*errmes*/) {
  kr_callinfo::guard g("QGMELS");
  for (std::int32_t i = 0; i < numst; ++i) {
    if (stelst[static_cast<std::size_t>(i)] != 'u') stelst[static_cast<std::size_t>(i)] = 'k';
  }
}

void qgst(std::string_view caller, std::int32_t igno, bool sertab, termination::status_ref errmes) {
  const auto& t = qbqgcom1::vars();
  set_statement q;
  if (!read_statement(igno, q, errmes)) return;
  if (!construction_code(q, errmes)) return;
  if (!runs_now(q)) return;
  // The size: by its rule, then from the names at a header, then from a set
  // expression.
  q.origsetsize = at(t.ssz, q.s);
  kr_output::kr_to_out("t", 0, "Set '", trimmed(at(t.stnam, q.s).view()), "'");
  if (!size_by_rule(q, errmes)) return;
  if (q.type == 'n' && q.elst == 'r' && !header_count(q, errmes)) return;
  if (q.stcui == 'e' && !expression_size(q, errmes)) return;
  if (!element_slot(q, errmes)) return;
  if (!element_names(caller, sertab, q, errmes)) return;
  close_statement(q, errmes);
}

}  // namespace set_statements
