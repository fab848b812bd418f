// SET statements at run time.
#include "values/set_statements.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "base/kr_callinfo.h"
#include "base/kr_output.h"
#include "base/krdup1.h"
#include "base/numconv.h"
#include "base/run_state.h"
#include "base/text_scan.h"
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
  auto& t = qbqgcom1::vars();
  auto& run = mvinc1::sim();
  auto& e = mvinc3::vars();
  auto& m = mvinc6::vars();

  // 1. The statement and its set.
  if (at(t.igtp, igno).view() != "st") {
    termination::status_stop(tag, "E-Expect set here", termination::prog_err_id, errmes);
    return;
  }
  const std::int32_t s = at(t.igtbn, igno);
  const char type = at(t.sttp, s);
  const char elst = at(t.stelstorig, s);
  const char szst = at(t.stszst, s);
  const std::int32_t szub0 = at(t.stszub, s);
  const std::int32_t iscn = at(t.stiscn, s), iecn = at(t.stiecn, s);
  const std::int32_t isin = at(t.stisin, s), iein = at(t.stiein, s);
  const char postsim = at(t.igpostsim, igno);

  // 2. Construction code.
  char stcui = ' ';
  bool setcnd = false;
  if (iscn == -130 && iecn == -130) {
    stcui = '=';
  } else if (iscn == -140 && iecn == -140) {
    stcui = 'p';
  } else if (iscn == -200 && iecn == -200) {
    setcnd = true;
    if (type != 'n') {
      termination::status_stop(tag, "E-Unexpected ISCOMP/SETCND,TYPE", termination::prog_err_id, errmes);
      return;
    }
  } else if (iscn == -210 && iecn == -210) {
    stcui = 'r';
  } else if (iscn == -150 && iecn == -150) {
    stcui = 'e';
  } else if (iscn == -100 && iecn == -100) {
    if (at(t.stelst, s) != 'u' || type != 'n') {
      termination::status_stop(tag, "E-Expected simple KU set complement", termination::prog_err_id, errmes);
      return;
    }
    stcui = 'e';
  }
  if (stcui != ' ' && stcui != '=' && type != 'n') {
    termination::status_stop(tag, "E-Unexpected ISCOMP/SETCND,TYPE", termination::prog_err_id, errmes);
    return;
  }

  // 3. Whether the statement runs now.
  const bool fstpas = qgrun1::vars().fstpas;
  const bool postsimpass2 = psimmod1::vars().postsimpass2;
  if (fstpas && run.didpre) return;
  if (postsim == 'n' && !fstpas && !run.prelim) return;
  if (postsim == 'y' && !postsimpass2) return;

  // 4. Size.
  const std::int32_t origsetsize = at(t.ssz, s);
  kr_output::kr_to_out("t", 0, "Set '", trimmed(at(t.stnam, s).view()), "'");
  auto& size = at(t.ssz, s);
  std::int64_t start = 0;  // first index number of stem names
  const auto unexpected_combination = [&] {
    kr_output::kr_to_out("t", 0, "TYPE=\"", std::string(1, type), "\", SZST=\"", std::string(1, szst), "\"");
    kr_output::kr_to_out("t", 0, "ELST=\"", std::string(1, elst), "\"");
    termination::status_stop(tag, "E-Unexpected TYPE, SZST and/or ELST", termination::prog_err_id, errmes);
  };
  if (stcui == '=') {
    const std::int32_t src = isin;
    size = at(t.ssz, src);
    const char ts = at(t.sttp, src);
    if (type != ts) {
      if (type == 'i' && ts == 'n') {
        kr_output::kr_to_out("t", 0, "  [Converting non-intertemporal set to intertemporal]");
      } else if (type == 'n' && ts == 'i') {
        kr_output::kr_to_out("t", 0, "  [Converting intertemporal set to non-intertemporal]");
      } else {
        termination::status_stop(tag, "E-Unexpected STTP combination in Set Equality case", termination::prog_err_id,
                                 errmes);
        return;
      }
    }
  } else if (stcui == 'r') {
    size = at(t.ssz, isin);
  } else if (stcui == 'p') {
    size = at(t.ssz, isin) * at(t.ssz, iein);
  } else if (setcnd) {
    const std::int32_t a = isin;
    const std::int64_t base = at(t.ssmpst, iein);
    const std::int32_t na = at(t.ssz, a);
    if (base < 1 || base + na - 1 > m.dssmp) {
      termination::status_stop(tag, "E-ELPOS problem", termination::prog_err_id, errmes);
      return;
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
      return;
    }
    for (std::int32_t k = count + 1; k <= na; ++k) at(m.ssmp, base + k - 1) = 0;
    size = count;
    m.nssmp += (run.prelim || postsimpass2) ? count : szub0;
  } else if (type == 'n') {
    if (szst == 'f') {
      size = szub0;
    } else if (szst == 'c') {
      if (at(t.stszcn, s) < 1) {
        termination::status_stop(tag, "E-Unexpected SZCN", termination::prog_err_id, errmes);
        return;
      }
      std::int32_t v = 0;
      if (!int_coefficient(at(t.stszcn, s), v, errmes)) return;
      size = v;
    } else if (szst != 'e') {
      unexpected_combination();
      return;
    }
  } else if (type == 'i') {
    if (elst == 'f') {
      size = szub0;
    } else if (elst == 'i') {
      start = isin;
      std::int64_t end = iein;
      std::int32_t v = 0;
      if (iscn > 0) {
        if (!int_coefficient(iscn, v, errmes)) return;
        start += v;
      }
      if (iecn > 0) {
        if (!int_coefficient(iecn, v, errmes)) return;
        end += v;
      }
      size = static_cast<std::int32_t>(std::max<std::int64_t>(end - start + 1, 0));
      if (szst == 'f' && size != szub0) {
        termination::status_stop(tag, "E-Size and Max size expected equal", termination::prog_err_id, errmes);
        return;
      }
    } else {
      unexpected_combination();
      return;
    }
  } else {
    unexpected_combination();
    return;
  }
  std::int32_t nread = 0;
  if (type == 'n' && elst == 'r') {
    auto& units = logical_files::vars();
    const std::int32_t fl = at(t.stelfn, s);
    if (fl != units.lfnord) {
      termination::inner_status st(errmes);
      logical_files::qgcfn(fl, units.rdfsno, st.text);
      if (st.is_error()) return;
      const auto& name = at(t.afn, fl + static_cast<std::int64_t>(units.rdfsno - 1) * t.mmnfl);
      logical_files::qgcofl(fixed_text::trim_right(name.view()), units.rdun, units.lfnord, ' ', 'r', 'h', fl,
                            units.rdfsno, 0, st.text);
      if (st.is_error()) return;
    }
    termination::inner_status st(errmes);
    hahmd1(units.rdun, at(t.stelhd, s).view(), nread, st.text);
    if (st.is_error()) return;
    if (szst == 'e') size = nread;
  }
  std::int32_t neweltstart = 0;
  if (stcui == 'e') {
    const auto& q = qgbas1::vars();
    const std::int64_t p0 = qgbas1::setexp_offset(s);
    std::int32_t big = 0, little = 0;
    bool simple = false;
    if (at(q.ntermssetexp, s) == 3) {
      big = at(q.setexparray, p0 + 1);
      little = at(q.setexparray, p0 + 3);
      simple = big > 0 && little > 0 && at(q.setexparray, p0 + 2) == -6 && at(t.stelst, little) == 'u' &&
               at(t.stelst, big) != 'u';
    }
    if (simple) {
      if (at(t.stelst, s) != 'u') {
        kr_output::kr_to_out("t", 0, "BIGSETNO=", num(big), ", LITSETNO=", num(little), ",\\\\n STELST(BIGSETNO)=",
                             std::string(1, at(t.stelst, big)), ", STELST(LITSETNO)=",
                             std::string(1, at(t.stelst, little)));
        kr_output::kr_to_out("t", 0, "STELST(SETNO)=", std::string(1, at(t.stelst, s)), ", SETNO=", num(s));
        termination::status_stop(tag, "E-Expect stelstUnknown", termination::prog_err_id, errmes);
        return;
      }
      if (at(t.sttp, big) != 'n' || at(t.sttp, little) != 'n') {
        termination::status_stop(tag, "E-Expect Non-Intertemporal sets", termination::prog_err_id, errmes);
        return;
      }
      size = at(t.ssz, big) - at(t.ssz, little);
    } else {
      bool doneok = false;
      std::string errortype(20, ' ');
      std::int32_t setsize = 0;
      termination::inner_status st(errmes);
      set_expressions::qgstexp("qg", s, 0, true, false, 0, false, 0, 0, 0, krcm::cmf_store{}, doneok, errortype,
                               setsize, neweltstart, st.text);
      if (st.is_error()) return;
      if (!doneok) {
        termination::status_stop(tag, "E-Expect DoneOK true [1]", termination::prog_err_id, errmes);
        return;
      }
      size = setsize;
    }
  }

  // 5. Element slot.
  auto& add = at(t.stadd, s);
  if (runtime_code(elst) && (run.prelim || (postsimpass2 && origsetsize == -1))) {
    add = run.tpstel + 1;
    if (size < 0) {
      termination::status_stop(tag, "E-SSZ(SETNO) problem", termination::prog_err_id, errmes);
      return;
    }
    run.tpstel += size;
    if (!grow(run.tpstel, errmes)) return;
    std::int32_t j = 0;
    for (std::int32_t k = s + 1; k <= t.numst && j == 0; ++k) {
      if (at(t.stadd, k) > 0) j = k;
    }
    if (j > 0) {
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
    }
  }

  // 6. Element names.
  at(t.stist, s) = 0;
  if (type == 'i' && elst == 'i') {
    const std::int32_t n = size;
    const std::string stem(fixed_text::trim_right(at(t.stistm, s).view()));
    const auto len = static_cast<std::int32_t>(std::max<std::size_t>(stem.size(), 1));
    std::int64_t p10a = 1, p10b = 1;
    for (std::int32_t k = 0; k < 10 - len; ++k) p10a *= 10;
    for (std::int32_t k = 0; k < 12 - len; ++k) p10b *= 10;
    bool usebr = false;
    if (n < p10a) {
      usebr = true;
    } else if (n >= p10b) {
      termination::status_stop(tag, "E-ISTEM too long", termination::prog_err_id, errmes);
      return;
    }
    if (n > 0 && !grow(static_cast<std::int64_t>(add) + n - 1, errmes)) return;
    const std::string stem_l = (std::string(at(t.stistm, s).view()) + " ").substr(0, static_cast<std::size_t>(len));
    for (std::int32_t i = 1; i <= n; ++i) {
      const std::int64_t pos = static_cast<std::int64_t>(add) + i - 1;
      if (e.mmel < pos) {
        termination::status_stop(tag, "mmel < elpos+i", termination::prog_err_id, errmes);
        return;
      }
      const std::string name = stem_name(stem_l, start + i - 1, usebr);
      at(e.stel, pos) = name;
      at(e.longstel, pos) = text12(name).view();
    }
    at(t.stist, s) = static_cast<std::int32_t>(start);
  } else if (type == 'n' && elst == 'r') {
    if (!names_from_file(s, nread, sertab, errmes)) return;
  } else if (elst == 'E') {
    const auto& q = qgbas1::vars();
    if (size > 0 && !grow(static_cast<std::int64_t>(add) + size - 1, errmes)) return;
    for (std::int32_t i = 0; i < size; ++i) {
      at(e.stel, add + i) = at(q.setexpeltstack, neweltstart + i);
      at(e.longstel, add + i) = at(q.setexplongeltstack, neweltstart + i);
    }
  } else if (elst == '=') {
    const std::int32_t src = isin;
    const std::int32_t n = at(t.ssz, src);
    const std::int32_t from = at(t.stadd, src);
    if (n > 0 && !grow(static_cast<std::int64_t>(add) + n - 1, errmes)) return;
    const bool unbracket = type == 'n' && at(t.sttp, src) == 'i' && n >= 1 &&
                           at(e.stel, from).view().find('[') != std::string_view::npos;
    for (std::int32_t k = 1; k <= n; ++k) {
      if (e.mmel < static_cast<std::int64_t>(add) + k - 1) {
        termination::status_stop(tag, "mmel < stnew+k1-1", termination::prog_err_id, errmes);
        return;
      }
      text12 name = at(e.stel, from + k - 1);
      if (unbracket) {
        remove_first(name, '[');
        remove_first(name, ']');
      }
      at(e.stel, add + k - 1) = name;
      at(e.longstel, add + k - 1) = at(e.longstel, from + k - 1);
    }
  } else if (elst == 'p') {
    const std::int32_t a = isin, b = iein;
    if (size > 0 && !grow(static_cast<std::int64_t>(add) + size - 1, errmes)) return;
    bool doneok = false;
    text12 prbel1, prbel2, orig1, orig2;
    std::int64_t prben1 = 0, prben2 = 0;
    std::int32_t probsetno = 0;
    qgelpr(0, e.mmel, *e.stel, at(t.stnam, a).view(), at(t.stnam, b).view(), at(t.stnam, s).view(), at(t.stadd, a),
           at(t.stadd, b), add, at(t.ssz, a), at(t.ssz, b), doneok, prbel1, prbel2, prben1, prben2, probsetno, orig1,
           orig2, errmes);
    if (!doneok) {
      product_failure(probsetno, prben1, prben2, orig1, orig2, prbel1, errmes);
      return;
    }
  } else if (elst == 'F') {
    if (!setcnd) {
      termination::status_stop(tag, "E-Expect SETCND", termination::prog_err_id, errmes);
      return;
    }
    const std::int32_t a = isin;
    const std::int64_t base = at(t.ssmpst, iein);
    std::int32_t j = 0;
    for (std::int32_t k = 1; k <= at(t.ssz, a); ++k) {
      const std::int64_t v = at(m.ssmp, base + k - 1);
      if (v <= 0) continue;
      if (!grow(static_cast<std::int64_t>(add) + j, errmes)) return;
      at(e.stel, add + j) = at(e.stel, at(t.stadd, a) + v - 1);
      at(e.longstel, add + j) = at(e.longstel, at(t.stadd, a) + v - 1);
      ++j;
    }
  } else if (elst == 'R') {
    const std::int32_t a = isin;
    const std::int32_t n = at(t.ssz, a);
    if (!grow(static_cast<std::int64_t>(add) + n, errmes)) return;
    if (iein == 0) {
      termination::status_stop(tag, "E-Unexpected IEIN value for ranked set", termination::prog_err_id, errmes);
      return;
    }
    const std::string_view kind = iein > 0 ? "cs" : "vc";
    std::vector<float> values;
    try {
      values.assign(static_cast<std::size_t>(std::max(n, 1)), 0.0f);
    } catch (const std::bad_alloc&) {
      termination::error_stop(tag, errmes.view(), termination::alloc_err_id, 5014);
      return;
    }
    {
      std::int32_t unused[1] = {0};
      termination::inner_status st(errmes);
      value_copies::qgcuvtv(caller, kind, iein > 0 ? iein : -iein, false, n, values, 1, 1, unused, 1, st.text);
      if (st.is_error()) return;
    }
    const std::string_view dir = fixed_text::trim_right(at(t.stistm, s).view());
    if (dir != "d" && dir != "u") {
      termination::status_stop(tag, "E-Unexpected ISTEM value for Set Ranked:" + std::string(at(t.stistm, s).view()),
                               termination::prog_err_id, errmes);
      return;
    }
    ranked_sets::qgstrnk(n, dir == "d", at(t.stadd, a), add, e.mmel, *e.stel, values, errmes);
  }

  // 7. Closing.
  if (add > 0 && !grow(add, errmes)) return;
  kr_output::kr_to_out("t", 0, "  [Set has size ", num(size), ".]");
  if (at(t.stelst, s) != 'u' && add > 0) {
    for (std::int32_t i = 0; i < size; ++i) {
      auto& longname = at(e.longstel, add + i);
      if (longname.blank()) longname = at(e.stel, add + i).view();
    }
  }
  if (!layout_check(errmes)) return;
  at(t.stszub, s) = size;
}

}  // namespace set_statements
