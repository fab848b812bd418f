// SUBSET statements at run time.
#include "values/subset_statements.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "base/kr_callinfo.h"
#include "base/kr_output.h"
#include "base/m_str.h"
#include "base/qgdebg.h"
#include "base/run_state.h"
#include "har_array/header_queries.h"
#include "har_array/numeric_headers.h"
#include "runfiles/logical_files.h"
#include "startup/krmanref.h"
#include "tables/condensed_tables.h"
#include "tables/element_names.h"
#include "tables/psimmod1.h"
#include "tables/qbqgcom1.h"
#include "tables/qgrun1.h"
#include "textnum/krdup1.h"
#include "textnum/text_scan.h"
#include "values/subset_relations.h"

namespace mapping_methods {

namespace {
mapping_methods_state g;
// A reset replaces the whole state with a default one, so the statement keys recorded in
// mapping_checked do not carry over and the statements can be carried out again.
const bool registered = run_state::add_reset([] { g = mapping_methods_state{}; });
}  // namespace

mapping_methods_state& vars() {
  (void)registered;
  return g;
}

}  // namespace mapping_methods

namespace subset_statements {
namespace {

using table_store::at;
using text12 = fixed_text::text<12>;

using kr_output::num;
std::string trimmed(std::string_view s) { return std::string(fixed_text::trim_right(s)); }
std::string set_name(std::int32_t s) { return trimmed(at(qbqgcom1::vars().stnam, s).view()); }

// The once-per-run and pass rule: true when statement igno is to be carried
// out now (its key is then recorded).
bool due_now(std::string_view tag, std::int32_t igno, termination::status_ref errmes) {
  // The key is the statement number as text. The same dictionary serves qgniss, qgiss and qgssc,
  // so a statement carried out by one of them is skipped by the others as well.
  auto& dict = mapping_methods::vars().mapping_checked;
  const m_str::str key = m_str::str_from_line_char(num(igno));
  if (dict.is_created() && kr_dict_str_int::dict_str_int_haskey(dict, key)) return false;
  const auto& t = qbqgcom1::vars();
  if (at(t.igtp, igno).view() != "ss") {
    termination::status_stop(tag, "E-Expect subset", termination::prog_err_id, errmes);
    return false;
  }
  const auto& run = mvinc1::sim();
  const bool fstpas = qgrun1::vars().fstpas;
  const char postsim = at(t.igpostsim, igno);
  bool now = true;
  if (postsim == 'n') {
    // This reduces to two cases. With dopre set, an "n" statement is due exactly when prelim is
    // set, whatever fstpas says; without dopre, it is due exactly when fstpas is set.
    now = (fstpas && (!run.dopre || run.prelim)) || (!fstpas && run.prelim && run.dopre);
  } else if (postsim == 'y') {
    now = psimmod1::vars().postsimpass2;
  }
  // A statement that is not due leaves no key, so a later pass can still carry it out. Once due,
  // the key is set before the caller does any work, so a statement that fails afterwards is not
  // tried again.
  if (!now) return false;
  if (!dict.is_created()) kr_dict_str_int::create_dict(dict, 40, "Map Checks");
  kr_dict_str_int::dict_str_int_set(dict, key, 1);
  return true;
}

// Places subset q's map after the used part of the storage.
void place(std::int32_t q, termination::status_ref errmes) {
  auto& t = qbqgcom1::vars();
  auto& m = mvinc6::vars();
  // The map gets one entry for each element of the small set, so its length is the small set's
  // size and not the big set's.
  const std::int32_t n = at(t.ssz, at(t.ssltsn, q));
  const std::int64_t old = m.nssmp;
  at(t.ssmpst, q) = old + 1;
  m.nssmp += n;
  // With old = 10 and n = 3 the map starts at 11, the used part ends at 13 and 13 entries are
  // asked for. With n = 0 the start is still 11 and the used part stays at 10; asking for at least
  // one entry keeps that start inside the storage, and the next map placed gets the same start.
  qgincpi8(old + std::max(n, 1), m.dssmp, "DSSMP", errmes);
}

void announce(std::int32_t small, std::int32_t big) {
  kr_output::kr_to_out("t", 0, "'", set_name(small), "' as a subset of '", set_name(big), "'");
}

}  // namespace

// Does nothing when the storage is already long enough, so place can call it for each map. The
// name and length checks are reached only when growth is needed.
void qgincpi8(std::int64_t minsiz, std::int64_t curval, std::string_view dname, termination::status_ref errmes) {
  kr_callinfo::guard g("QGINCPI8");
  if (curval >= minsiz) return;
  if (fixed_text::trim_right(dname) != "DSSMP") {
    termination::status_stop("QGINCPI8", "E-Unexpected DNAME '" + std::string(dname) + "'", termination::prog_err_id,
                             errmes);
    return;
  }
  auto& m = mvinc6::vars();
  // The caller hands in the length by value, and the new length is written to m.dssmp below. A
  // curval that differs from it would make both the copy and the growth start from the wrong
  // length.
  if (curval != m.dssmp) {
    termination::status_stop("QGINCPI8", "E-curval/DSSMP problem", termination::prog_err_id, errmes);
    return;
  }
  std::vector<std::int64_t> kept;
  try {
    // The entries are copied aside before allssm is called and put back afterwards, because maps
    // placed earlier are still read through their ssmpst positions. The copy is limited to what
    // the array really holds.
    if (m.ssmp) kept.assign(m.ssmp->begin(), m.ssmp->begin() + std::min<std::int64_t>(curval, m.ssmp->size()));
  } catch (const std::bad_alloc&) {
    termination::error_stop("QGINCPI8", errmes.view(), termination::alloc_err_id, 5014);
    return;
  }
  // Growing by half keeps repeated small requests from copying the storage each time: from 100
  // entries, a request for 101 gives 150. The request itself wins when it is larger, as with a
  // length of 0, where half as much again is still 0.
  const std::int64_t newlen = std::max(minsiz, 3 * curval / 2);
  mvinc6::allssm(m.ssmp ? "d" : "p", newlen, errmes);
  // If allssm leaves no array, m.dssmp keeps its old value, so no length is recorded for storage
  // that is not there.
  if (!m.ssmp) return;
  std::copy(kept.begin(), kept.end(), m.ssmp->begin());
  m.dssmp = newlen;
}

// Counts the statements of type "ss" strictly before igno, leaving igno itself out. qgssc gives
// the count to qbsmis as the number of declarations to search, so a complement cannot be justified
// by its own declaration.
void qgnssbf(std::int32_t igno, std::int32_t& numssbefore, termination::status_ref /*errmes*/) {
  kr_callinfo::guard g("QGNSSBF");
  const auto& t = qbqgcom1::vars();
  numssbefore = 0;
  for (std::int32_t i = 1; i < igno; ++i) {
    if (at(t.igtp, i).view() == "ss") ++numssbefore;
  }
}

// A start of 0 or less means that the map has no place yet. Testing for it lets this be called
// again for the same subset without reserving a second stretch. When the pass condition fails
// nothing is placed, and qgniss and qgssc then call place themselves where they need the map.
void qgniss2(std::int32_t ssno, termination::status_ref errmes) {
  kr_callinfo::guard g("QGNISS2");
  const auto& t = qbqgcom1::vars();
  const auto& run = mvinc1::sim();
  const bool pass = (run.prelim && at(t.sspostsim, ssno) == 'n') || psimmod1::vars().postsimpass2;
  if (pass && at(t.ssmpst, ssno) <= 0) place(ssno, errmes);
}

// Looks up each name of the small set in a hash table of the big set's names and writes the
// positions found at ssmpskippos + 1 onwards. The first missing name ends the search, by which
// time the entries before it have been written.
void qgssel(std::int32_t setno1, std::int32_t setno2, std::int64_t ssmpskippos, termination::status_ref errmes) {
  kr_callinfo::guard g("QGSSEL");
  constexpr std::string_view tag = "QGSSEL";
  const auto& t = qbqgcom1::vars();
  const auto& e = mvinc3::vars();
  auto& m = mvinc6::vars();
  const std::int32_t n = at(t.ssz, setno1), nb = at(t.ssz, setno2);
  const std::int32_t add1 = at(t.stadd, setno1), add2 = at(t.stadd, setno2);
  if (m.dssmp < ssmpskippos + n) {
    termination::status_stop(tag, "E-DSSMP problem", termination::prog_err_id, errmes);
    return;
  }

  // Linear search first under the debug switch: the cross-check.
  const bool simple = qgdebg::is_on(qgdebg::subset_name_cross_check);
  // Number of the first small-set element that the linear search could not find, or 0 when it
  // found them all. It is compared with the hash result further down.
  std::int32_t simplebad = 0;
  if (simple) {
    for (std::int32_t i = 1; i <= n; ++i) {
      bool found = false;
      std::int32_t pos = 0;
      gicfd(at(e.stel, add1 + i - 1).view(), e.mmel, *e.stel, add2, nb, found, pos, errmes);
      if (!found) {
        simplebad = i;
        break;
      }
      // gicfd gives an index into the whole name table, while a map holds positions counted from 1
      // within the big set. If the big set starts at 41 and the name is found at 43, the entry is
      // 3.
      at(m.ssmp, ssmpskippos + i) = pos - add2 + 1;
    }
  }

  std::span<const text12> big;
  // An empty big set has no first name to refer to, so the span stays empty. The lookups are then
  // skipped too, stat stays 0, and the first element of a non-empty small set is reported as
  // missing.
  if (nb > 0) big = std::span<const text12>(&at(e.stel, add2), static_cast<std::size_t>(nb));
  if (nb > 0) {
    bool isdup = false;
    std::int32_t k1 = 0, k2 = 0;
    // Besides testing for duplicates, this call comes first because the lookups below use the hash
    // table held in krdup1. A name occurring twice would have no single position, so the map is
    // not built in that case. Each way out from here on calls dallhst before leaving.
    krcda("allfirst", nb, big, 12, true, isdup, k1, k2, errmes);
    if (isdup) {
      krdup1::dallhst(errmes);
      termination::status_stop(tag, "E-Found duplicate elements in set " + std::string(at(t.stnam, setno2).view()),
                               termination::prog_err_id, errmes);
      return;
    }
  }
  std::int32_t elno1 = 0;
  for (std::int32_t i = 1; i <= n; ++i) {
    std::int32_t pos = 0, stat = 0, skips = 0;
    if (nb > 0) {
      auto& h = krdup1::vars();
      krdup1::krhashpr(at(e.stel, add1 + i - 1).view(), big, nb, 12, 12, true, *h.hashtable, h.lenhashtable, pos,
                       stat, skips, errmes);
    }
    if (stat == 1) {
      // Entries that the linear search has already written are compared with the hash result
      // instead of being overwritten. From element simplebad onwards there is nothing to compare
      // with, so the hash position is stored.
      if (simple && (simplebad == 0 || i < simplebad)) {
        if (at(m.ssmp, ssmpskippos + i) != pos) {
          krdup1::dallhst(errmes);
          termination::status_stop(tag, "E-Simple/Hash SSMP problem", termination::prog_err_id, errmes);
          return;
        }
      } else {
        at(m.ssmp, ssmpskippos + i) = pos;
      }
    } else if (stat == 0) {
      elno1 = i;
      break;
    } else {
      krdup1::dallhst(errmes);
      termination::status_stop(tag, "E-Unexpected STAT value", termination::prog_err_id, errmes);
      return;
    }
  }
  krdup1::dallhst(errmes);
  const std::string sn = set_name(setno1), bn = set_name(setno2);
  if (elno1 > 0) {
    // Under the cross-check both searches must fail, and at the same element, before the user's
    // declaration is blamed. Any disagreement is an internal error and is reported before the user
    // message is printed.
    if (simple && simplebad == 0) {
      termination::status_stop(tag, "E-Simple thinks is subset, hash does not", termination::prog_err_id, errmes);
      return;
    }
    if (simple && simplebad != elno1) {
      termination::status_stop(tag, "E-BadElno1/ELNO1 problem", termination::prog_err_id, errmes);
      return;
    }
    const std::string en = trimmed(at(e.stel, add1 + elno1 - 1).view());
    kr_output::kr_to_out("t", 0, "\\\\n Must stop because set '", sn, "' is not");
    kr_output::kr_to_out("t", 0, "  a subset of the set '", bn, "'. This is because");
    kr_output::kr_to_out("t", 0, "   element '", en, "' of set '", sn, "' is not");
    kr_output::kr_to_out("t", 0, "    an element of set '", bn, "'.");
    // The extra hint is printed only for a one-element set whose element name starts with "S@" or
    // "s@" and has at least one more character.
    if (n == 1 && en.size() > 2 && (en[0] == 'S' || en[0] == 's') && en[1] == '@') {
      kr_output::kr_to_out("t", 0, " Please note that the set '", sn,
                           "' is probably a set\\\\n  introduced by QORVA to handle the quoted element\\\\n  \"", en,
                           "\" in a statement in your QORVA Input file.");
      krmanref::manreftt("krd2.4.2.4", "[See section 4.2.4 of KRD-2.]", errmes);
    }
    termination::status_stop(tag, "E-Subset declaration not satisfied", termination::user_err_id, errmes);
    return;
  }
  // Reached when the hash lookup found every element. A linear search that missed one is the
  // remaining way for the two to disagree.
  if (simple && simplebad > 0) {
    kr_output::kr_to_out("t", 0, "\\\\n %% Simple thinks that \"", trimmed(at(e.stel, add1 + simplebad - 1).view()),
                         "\" (element number ", num(simplebad), " of set \"", sn, "\")");
    kr_output::kr_to_out("t", 0, "   is not in the big set \"", bn, "\".");
    termination::status_stop(tag, "E-Hash thinks is subset, simple does not", termination::prog_err_id, errmes);
    return;
  }
}

// Reads the map straight from a file and checks shape, count, range and distinctness in that
// order. The storage is written only after all of them pass, so rejected numbers never reach the
// map.
void qgssen(std::int32_t rdfno, std::int32_t& lfnord, std::int32_t rdfsno, std::int32_t mmnfl, std::int32_t unit,
            std::string_view header, std::int32_t litsz, std::int32_t bigsz, std::int64_t ssmpskippos,
            termination::status_ref errmes) {
  kr_callinfo::guard g("QGSSEN");
  constexpr std::string_view tag = "QGSSEN";
  const auto& t = qbqgcom1::vars();
  auto& m = mvinc6::vars();
  // The file is opened only when another one is current, so successive statements reading from the
  // same logical file do not open it again.
  if (lfnord != rdfno) {
    termination::inner_status st(errmes);
    logical_files::qgcfn(rdfno, rdfsno, st.text);
    if (st.is_error()) return;
    // The names form a table stored column by column with mmnfl rows: with mmnfl = 10, rdfno = 3
    // and rdfsno = 2 the index is 13. The product is taken in 64 bits.
    const auto& name = at(t.afn, rdfno + static_cast<std::int64_t>(rdfsno - 1) * mmnfl);
    logical_files::qgcofl(fixed_text::trim_right(name.view()), unit, lfnord, ' ', 'r', 'h', rdfno, rdfsno, 0,
                          st.text);
    if (st.is_error()) return;
  }
  const std::string h = trimmed(header);
  // The shape first, so that a matrix is reported, not read.
  char tp = ' ';
  std::int32_t numdim = 0, total = 0;
  std::array<std::int32_t, 15> dims{};
  {
    termination::inner_status st(errmes);
    hahmd7(unit, header, true, false, false, 'i', tp, numdim, dims, total, st.text);
    if (st.is_error()) return;
  }
  const std::int32_t rows = numdim >= 1 ? dims[0] : 1;
  // Dimensions after the first are folded into one column count: 4 by 3 by 2 has total 24 and
  // counts as 4 by 6, which is refused as a matrix. A one-dimensional header of 5 counts as 5 by
  // 1, and a 1 by 5 header is accepted as well. The lower bound of 1 avoids a division by zero.
  const std::int32_t cols = numdim >= 2 ? total / std::max(rows, 1) : 1;
  std::int32_t count = 0;
  if (rows == 1) {
    count = cols;
  } else if (cols == 1) {
    count = rows;
  } else {
    kr_output::kr_to_out("t", 0, "\\\\n  At header '", h, "' expected vector of ", num(litsz), " integers but");
    kr_output::kr_to_out("t", 0, "   found a matrix of size ", num(rows), " by ", num(cols), ".");
    termination::status_stop(tag, "E-Matrix found when vector expected", termination::user_err_id, errmes);
    return;
  }
  if (count != litsz) {
    kr_output::kr_to_out("t", 0, "\\\\n  At header '", h, "' expected ", num(litsz), " integers but found ",
                         num(std::max(rows, cols)), ".");
    termination::status_stop(tag, "E-Size mismatch", termination::user_err_id, errmes);
    return;
  }
  // The buffer has at least one element even for an empty small set, for which the read itself is
  // skipped.
  std::vector<std::int32_t> values(static_cast<std::size_t>(std::max(litsz, 1)), 0);
  if (litsz > 0) {
    std::int32_t nr = 0, nc = 0;
    fixed_text::text<70> lname;
    termination::inner_status st(errmes);
    // A row vector is read as its transpose: both hold the values in order.
    getivn(unit, header, values, litsz, 1, nr, nc, lname, st.text);
    if (st.is_error()) return;
  }
  // A strictly increasing list cannot hold a duplicate, so the pairwise comparison, whose cost
  // grows with the square of the length, runs only when the order breaks. The list 2, 5, 9 skips
  // it; 5, 2, 9 goes through it and is accepted; 2, 5, 5 is stopped. Order is thus not demanded,
  // only distinctness.
  bool increasing = true;
  for (std::int32_t i = 0; i < litsz; ++i) {
    const std::int32_t v = values[static_cast<std::size_t>(i)];
    if (v < 1 || v > bigsz) {
      kr_output::kr_to_out("t", 0, "\\\\n  At header '", h, "' expected numbers between one and ", num(bigsz),
                           "\\\\n    but one is equal to ", num(v), ".");
      termination::status_stop(tag, "E-Value out of range", termination::user_err_id, errmes);
      return;
    }
    if (i > 0 && v <= values[static_cast<std::size_t>(i - 1)]) increasing = false;
  }
  if (!increasing) {
    for (std::int32_t i = 1; i < litsz; ++i) {
      for (std::int32_t j = 0; j < i; ++j) {
        if (values[static_cast<std::size_t>(i)] == values[static_cast<std::size_t>(j)]) {
          kr_output::kr_to_out("t", 0, "\\\\n  At header '", h, "' expected numbers to be distinct,but\\\\n   found two equal to ",
                               num(values[static_cast<std::size_t>(i)]), ".");
          termination::status_stop(tag, "E-Values not distinct", termination::user_err_id, errmes);
          return;
        }
      }
    }
  }
  if (m.dssmp < ssmpskippos + litsz) {
    termination::status_stop(tag, "E-DSSMP problem", termination::prog_err_id, errmes);
    return;
  }
  for (std::int32_t i = 1; i <= litsz; ++i) at(m.ssmp, ssmpskippos + i) = values[static_cast<std::size_t>(i - 1)];
}

// Makes sure the map has a place, then fills it according to the kind letter: "s" composes earlier
// maps, "e" matches names, "n" reads numbers from a file, and "f" writes no entries here.
void qgniss(std::int32_t igno, termination::status_ref errmes) {
  kr_callinfo::guard g("QGNISS");
  constexpr std::string_view tag = "QGNISS";
  if (!due_now(tag, igno, errmes)) return;
  auto& t = qbqgcom1::vars();
  auto& m = mvinc6::vars();
  const std::int32_t q = at(t.igtbn, igno);
  const std::int32_t small = at(t.ssltsn, q), big = at(t.ssbgsn, q);
  // A local copy, because the "s" case may switch to "e" below and the table entry must keep its
  // declared kind.
  char kind = at(t.sstp, q);
  announce(small, big);
  qgniss2(q, errmes);
  // A map that the pass rule left unplaced (the statement runs outside the
  // set-up passes) is placed now, so that it is never written at position 0.
  if (kind != 'f' && at(t.ssmpst, q) <= 0) place(q, errmes);
  if (kind == 's') {
    // When both sets have status "k" the map is found directly by names, unless the debug switch
    // keep_subset_chain asks for the chain. Changing kind here makes control fall through to the
    // "e" branch below.
    if (at(t.stelst, small) == 'k' && at(t.stelst, big) == 'k' && !qgdebg::is_on(qgdebg::keep_subset_chain)) {
      kind = 'e';
    } else {
      constexpr std::int32_t capacity = 200;
      std::vector<std::int32_t> chain(capacity, 0);
      bool answer = false;
      std::int32_t level = 0;
      {
        termination::inner_status st(errmes);
        // Only the q - 1 declarations before this one are searched, so the chain cannot use the
        // declaration being carried out. Passing chain_caller is what permits chains of more than
        // one step.
        subset_relations::qbsmis(small, big, at(t.sspostsim, q) == 'n', t.mmnss, q - 1, *t.ssltsn, *t.ssbgsn,
                                 answer, level, capacity, subset_relations::chain_caller, 0, chain, st.text);
        if (st.is_error()) return;
      }
      if (!answer) {
        termination::status_stop(tag, "E-Expect subset in ThisSSTP=\"s\" case", termination::prog_err_id, errmes);
        return;
      }
      if (level == 1) {
        termination::status_stop(tag, "E-Expect LEVEL>1 ThisSSTP=\"s\" case", termination::prog_err_id, errmes);
        return;
      }
      // Follows each element through the maps of the chain, the position from one step being the
      // index into the next. If the first map sends element 2 to 5 and the second sends 5 to 7,
      // the entry for element 2 is 7. The maps on the chain must therefore have been placed and
      // filled earlier.
      for (std::int32_t i = 1; i <= at(t.ssz, small); ++i) {
        std::int64_t hpos = i;
        for (std::int32_t k = 0; k < level; ++k) {
          const std::int32_t mm = chain[static_cast<std::size_t>(k)];
          if (at(t.ssmpst, mm) <= 0) {
            termination::status_stop(tag, "E-Unexpected SSMPST when SSTP=\"s\"", termination::prog_err_id, errmes);
            return;
          }
          hpos = at(m.ssmp, at(t.ssmpst, mm) + hpos - 1);
        }
        at(m.ssmp, at(t.ssmpst, q) + i - 1) = hpos;
      }
      return;
    }
  }
  if (kind == 'e' || kind == 'n') {
    // ssmpst is the position of the first entry, whereas qgssel and qgssen expect the number of
    // entries to skip. A start of 11 becomes 10, and element i is then written at 10 + i.
    const std::int64_t before = at(t.ssmpst, q) - 1;
    if (kind == 'e') {
      qgssel(small, big, before, errmes);
    } else {
      auto& u = logical_files::vars();
      qgssen(at(t.ssenfn, q), u.lfnord, u.rdfsno, t.mmnfl, u.rdun, at(t.ssenhd, q).view(), at(t.ssz, small),
             at(t.ssz, big), before, errmes);
    }
    return;
  }
  if (kind == 'f') return;
  termination::status_stop(tag, std::string("E-Unexpected ThisSSTP: ") + kind, termination::prog_err_id, errmes);
}

// Marks the positions in the big set that are taken by K, the set the complement is formed from,
// and gives the small set the rest in ascending order. Unlike qgniss and qgiss it applies no pass
// rule: the first call for a statement carries it out, and its key is recorded before the checks.
void qgssc(std::int32_t igno, termination::status_ref errmes) {
  kr_callinfo::guard g("QGSSC");
  constexpr std::string_view tag = "QGSSC";
  auto& dict = mapping_methods::vars().mapping_checked;
  const m_str::str key = m_str::str_from_line_char(num(igno));
  if (dict.is_created() && kr_dict_str_int::dict_str_int_haskey(dict, key)) return;
  if (!dict.is_created()) kr_dict_str_int::create_dict(dict, 40, "Map Checks");
  kr_dict_str_int::dict_str_int_set(dict, key, 1);
  auto& t = qbqgcom1::vars();
  auto& m = mvinc6::vars();
  if (at(t.igtp, igno).view() != "ss") {
    termination::status_stop(tag, "E-Unexpected IGTP: " + std::string(at(t.igtp, igno).view()),
                             termination::prog_err_id, errmes);
    return;
  }
  const std::int32_t q = at(t.igtbn, igno);
  const std::int32_t small = at(t.ssltsn, q), big = at(t.ssbgsn, q);
  const std::int32_t k = at(t.stiein, small);
  if (at(t.stisin, small) != big || at(t.stiscn, small) != -100 || at(t.stiecn, small) != -100) {
    termination::status_stop(tag, "E-STISIN/CN/EN problem", termination::prog_err_id, errmes);
    return;
  }
  announce(small, big);
  std::int32_t before = 0;
  qgnssbf(igno, before, errmes);
  constexpr std::int32_t capacity = 60;
  std::vector<std::int32_t> chain(capacity, 0);
  bool answer = false;
  std::int32_t level = 0;
  {
    termination::inner_status st(errmes);
    // The name passed here is not chain_caller, so the chain has at most one step. Level 0 means
    // that K is the big set itself; every position is then marked below and the complement is
    // empty.
    subset_relations::qbsmis(k, big, at(t.igpostsim, igno) == 'n', t.mmnss, before, *t.ssltsn, *t.ssbgsn, answer,
                             level, capacity, "DSSDEC declared locally in QGSSC", 0, chain, st.text);
    if (st.is_error()) return;
  }
  if (!answer) {
    termination::status_stop(tag, "E-Not subset", termination::prog_err_id, errmes);
    return;
  }
  const std::int64_t used = m.nssmp;
  qgniss2(q, errmes);
  // The map must have a start before the loop below writes to it. qgniss2 may decline on this
  // pass, so the placement is made good here.
  if (at(t.ssmpst, q) <= 0) place(q, errmes);
  const bool placed_now = m.nssmp != used;
  // Positions of B that K's elements reach through the chain.
  const std::int32_t nbig = at(t.ssz, big);
  // Slot 0 is unused, so that the positions, which count from 1, can serve directly as indexes.
  std::vector<bool> in_k(static_cast<std::size_t>(std::max(nbig, 0)) + 1, false);
  for (std::int32_t j = 1; j <= at(t.ssz, k); ++j) {
    std::int64_t h = j;
    for (std::int32_t c = 0; c < level; ++c) h = at(m.ssmp, at(t.ssmpst, chain[static_cast<std::size_t>(c)]) + h - 1);
    if (h >= 1 && h <= nbig) in_k[static_cast<std::size_t>(h)] = true;
  }
  std::int32_t nfound = 0;
  const std::int32_t nsmall = at(t.ssz, small);
  // With five elements in the big set and K at positions 2 and 4, the entries are 1, 3 and 5. If
  // the small set had only two elements, 1 and 3 would be written and the third only counted: the
  // bound keeps the writing inside this map, while nfound = 3 still exposes the wrong size.
  for (std::int32_t p = 1; p <= nbig; ++p) {
    if (in_k[static_cast<std::size_t>(p)]) continue;
    if (nfound < nsmall) at(m.ssmp, at(t.ssmpst, q) + nfound) = p;
    ++nfound;
  }
  if (nfound != nsmall) {
    termination::status_stop(tag, "ssz(litstn) /= nfound", termination::user_err_id, errmes);
    return;
  }
  // The storage was counted when the map was placed here; count it only
  // when an earlier pass placed it.
  if (!placed_now) m.nssmp += nsmall;
}

// An intertemporal subset needs no entries in the map storage: element i of the small set lies at
// position ssios(q) + i of the big set. The checks here establish that this formula holds for the
// whole small set.
void qgiss(std::int32_t igno, termination::status_ref errmes) {
  kr_callinfo::guard g("QGISS");
  constexpr std::string_view tag = "QGISS";
  if (!due_now(tag, igno, errmes)) return;
  auto& t = qbqgcom1::vars();
  const auto& e = mvinc3::vars();
  const std::int32_t q = at(t.igtbn, igno);
  const std::int32_t small = at(t.ssltsn, q), big = at(t.ssbgsn, q);
  const std::string sn = set_name(small), bn = set_name(big);
  announce(small, big);
  const char elst = at(t.stelstorig, small);
  const std::int32_t ns = at(t.ssz, small), nb = at(t.ssz, big);
  // For these two letters the elements have names, so each is looked up and the positions must
  // rise by exactly one. Positions 4, 5, 6 give the offset 3; positions 4, 6 or 5, 4 are refused
  // as a gap or a change of order.
  if (elst == 'f' || elst == '=') {
    const std::int32_t add1 = at(t.stadd, small), add2 = at(t.stadd, big);
    std::int32_t prev = 0;
    for (std::int32_t i = 1; i <= ns; ++i) {
      bool found = false;
      std::int32_t pos = 0;
      gicfd(at(e.stel, add1 + i - 1).view(), e.mmel, *e.stel, add2, nb, found, pos, errmes);
      if (!found) {
        termination::status_stop(tag, i == 1 ? "E-Element not found" : "E-Expected element not found",
                                 termination::prog_err_id, errmes);
        return;
      }
      const std::int32_t p = pos - add2 + 1;
      if (i == 1) {
        at(t.ssios, q) = p - 1;
      } else if (p != prev + 1) {
        kr_output::kr_to_out("t", 0, "\\\\n Intertemporal set ", sn, " is not a subset of intertemporal set ", bn,
                             ".");
        kr_output::kr_to_out("t", 0, " The elements of ", sn, " have gaps or do not respect the order of ", bn, ".");
        krmanref::manreftt("krd2.7.2.1", "[See section 7.2.1 of KRD-2.]", errmes);
        termination::status_stop(tag, "E-Not an intertemporal subset", termination::user_err_id, errmes);
        return;
      }
      prev = p;
    }
    // With no elements the loop never sets the offset, so it is set here rather than left at an
    // earlier value.
    if (ns == 0) at(t.ssios, q) = 0;
  } else if (elst == 'i') {
    // Here the sets are compared by their starting numbers, without names. Starts of 3 and 1 give
    // the offset 2; with four elements in the small set its last one is at position 6, so the big
    // set needs at least six. A negative offset means that the small set begins before the big
    // one.
    const std::int64_t offset = static_cast<std::int64_t>(at(t.stist, small)) - at(t.stist, big);
    at(t.ssios, q) = offset;
    if (offset < 0) {
      kr_output::kr_to_out("t", 0, "\\\\n The first element of '", sn, "' is not in '", bn, "'.");
      termination::status_stop(tag, "E-Not a subset", termination::user_err_id, errmes);
      return;
    }
    if (nb < offset + ns) {
      kr_output::kr_to_out("t", 0, "\\\\n The last element of '", sn, "' is not in '", bn, "'.");
      termination::status_stop(tag, "E-Not a subset", termination::user_err_id, errmes);
      return;
    }
  } else {
    termination::status_stop(tag, std::string("E-Unexpected ELST:") + elst, termination::prog_err_id, errmes);
  }
}

}  // namespace subset_statements
