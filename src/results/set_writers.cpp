// The writers of set elements (qgwse, with its GAMS form qgwseg), of every set
// with known elements (qgwase) and of set mappings (qgwmap).

#include "results/set_writers.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "base/fixed_text.h"
#include "base/kr_callinfo.h"
#include "base/kr_output.h"
#include "har_array/char_headers.h"
#include "har_array/numeric_headers.h"
#include "results/value_display.h"
#include "results/value_writers.h"
#include "textdata/text_writers.h"
#include "tables/element_names.h"
#include "tables/qbqgcom1.h"
#include "tables/table.h"
#include "values/subset_relations.h"
#include "values/value_copies.h"
#include "values/write_labels.h"

namespace set_writers {

namespace {

using table_store::at;

// The 12-character names of the elements of set setno, one after another.
std::string element_names(std::int32_t setno) {
  const auto& t = qbqgcom1::vars();
  const auto& stel = *mvinc3::vars().stel;
  std::string out;
  // stadd counts from 1 and the vector from 0, hence first + k - 1: a set with stadd 5 and ssz 3
  // takes indexes 4, 5 and 6 and gives 36 characters. An empty set gives an empty string.
  const std::int32_t n = at(t.ssz, setno);
  const std::int32_t first = at(t.stadd, setno);
  for (std::int32_t k = 0; k < n; ++k) out += stel.at(static_cast<std::size_t>(first + k - 1)).str();
  return out;
}

// Headers count as equal on their first four characters, with shorter ones padded and case
// ignored, so "ab" matches "AB  ". set_header relies on this to find clashes.
bool same_header(std::string_view a, std::string_view b) {
  const std::string x = fixed_text::pad(a.substr(0, std::min<std::size_t>(a.size(), 4)), 4);
  const std::string y = fixed_text::pad(b.substr(0, std::min<std::size_t>(b.size(), 4)), 4);
  for (std::size_t k = 0; k < 4; ++k)
    if (std::toupper(static_cast<unsigned char>(x[k])) != std::toupper(static_cast<unsigned char>(y[k]))) return false;
  return true;
}

// Pads with zeros on the left, 7 becoming "0007"; a number of five or more digits is returned
// whole.
std::string four_digits(std::int32_t n) {
  std::string s = std::to_string(n);
  return s.size() < 4 ? std::string(4 - s.size(), '0') + s : s;
}

}  // namespace

void qgwseg(std::int32_t actun, std::int32_t setno, termination::status_ref errmes) {
  constexpr std::string_view tag = "QGWSEG";
  kr_callinfo::guard g(tag);
  const auto& t = qbqgcom1::vars();
  if (at(t.stelst, setno) != 'k') {
    termination::status_stop(tag, std::string("E-Unexpected STELST ") + at(t.stelst, setno), termination::prog_err_id,
                             errmes);
    return;
  }
  // A set without a name is written with a single blank in its place, so the heading keeps its
  // form.
  std::string name(fixed_text::trim_right(at(t.stnam, setno).view()));
  if (name.empty()) name = " ";
  kr_output::kr_to_out("u", actun, "\\\\nSET ", name, " /\\\\n");
  const std::string names = element_names(setno);
  // Cuts the joined string back into its 12-character names and writes one per line without
  // trailing blanks. An empty set skips the loop, leaving just the heading and the closing line.
  for (std::size_t k = 0; k < names.size(); k += 12)
    kr_output::kr_to_out("u", actun, std::string(fixed_text::trim_right(names.substr(k, 12))));
  kr_output::kr_to_out("u", actun, "\\\\n/;");
}

void qgwse(char flform, std::int32_t actun, std::int32_t setno, std::string_view header, std::string_view lname,
           termination::status_ref errmes) {
  constexpr std::string_view tag = "QGWSE ";
  kr_callinfo::guard g(tag);
  const auto& t = qbqgcom1::vars();
  // Tested ahead of the choice of form, so it covers all three; qgwseg repeats the test because it
  // can also be called directly.
  if (at(t.stelst, setno) != 'k') {
    termination::status_stop(tag, std::string("E-Unexpected STELST ") + at(t.stelst, setno), termination::prog_err_id,
                             errmes);
    return;
  }
  const std::int32_t n = at(t.ssz, setno);
  if (flform == 'h') {
    // For an empty set the range 1 to n is empty, while the size passed before it is held at 1 or
    // more. The same pattern is used at the other array writes here.
    putcv(actun, header, element_names(setno), 12, std::max(n, 1), 1, n, 12, lname, errmes);
  } else if (flform == 't') {
    const auto& stel = *mvinc3::vars().stel;
    // Copies the set's slice of the common element table; the - 1 turns the 1-based stadd into an
    // iterator offset. The text form uses neither header nor lname.
    const std::vector<fixed_text::text<12>> names(stel.begin() + at(t.stadd, setno) - 1,
                                                  stel.begin() + at(t.stadd, setno) - 1 + n);
    txwcar(actun, names, std::max(n, 1), 1, n, 12, false, "", "", errmes);
  } else if (flform == 'g') {
    qgwseg(actun, setno, errmes);
  } else {
    termination::status_stop(tag, std::string("E-Unexpected FLFORM: ") + flform, termination::prog_err_id, errmes);
    return;
  }
}

std::string set_header(std::int32_t i, termination::status_ref) {
  const auto& t = qbqgcom1::vars();
  const std::string_view own = at(t.stelhd, i).view();
  // True when h equals the element header of some set other than except. Blank element headers are
  // passed over, and except 0 leaves no set out, since sets count from 1.
  const auto clashes = [&](std::string_view h, std::int32_t except) {
    for (std::int32_t j = 1; j <= t.numst; ++j)
      if (j != except && !at(t.stelhd, j).blank() && same_header(h, at(t.stelhd, j).view())) return true;
    return false;
  };
  const bool blank = fixed_text::trim_right(own).empty();
  // When two sets share an element header, neither keeps it: each sees the other as a clash and
  // both go on to a number.
  if (!blank && !clashes(own, i)) return std::string(own);
  // With numst 10, set 3 with a blank header tries 3, then 13, 23 and so on, while set 4 with a
  // duplicated header starts at 14. Steps of numst keep the remainder tied to i, so two sets
  // cannot arrive at the same number.
  std::int32_t n = blank ? i : i + t.numst;
  while (clashes(four_digits(n), 0)) n += t.numst;
  return four_digits(n);
}

void qgwase(char flform, std::int32_t actun, bool fstpas, bool postsimpass3, termination::status_ref errmes) {
  constexpr std::string_view tag = "QGWASE";
  kr_callinfo::guard g(tag);
  if (!fstpas && !postsimpass3) {
    termination::status_stop(tag, "E-Expect FSTPAS or PostsimPass3 to be true here", termination::prog_err_id, errmes);
    return;
  }
  kr_output::kr_to_out("t", 0, "\\\\n (Writing all sets with known elements.)");
  if (flform != 'h') {
    termination::status_stop(tag, "E-Unexpected FLFORM", termination::prog_err_id, errmes);
    return;
  }
  const auto& t = qbqgcom1::vars();
  // fstpas decides when both flags are true: the main part 'n' is then written, not the post-sim
  // part 'y'.
  const char part = fstpas ? 'n' : 'y';
  for (std::int32_t i = 1; i <= t.numst; ++i) {
    // Unlike qgwse, a set whose elements are not known is passed over here without a stop, as is a
    // set of the other part.
    if (at(t.stelst, i) != 'k' || at(t.stpostsim, i) != part) continue;
    // The clash test looks at the sets of both parts, not just those written in this call, so the
    // header chosen does not depend on which part is being written.
    const std::string header = set_header(i, errmes);
    kr_output::kr_to_out("t", 0, " (Set '", std::string(fixed_text::trim_right(at(t.stnam, i).view())), "')");
    // The name is joined at its full 12 characters, so "Set ", the name and a blank take 17 of the
    // 70 characters and leave 53 for the label.
    const std::string lname = ("Set " + at(t.stnam, i).str() + " " + at(t.stlb, i).str()).substr(0, 70);
    const std::int32_t n = at(t.ssz, i);
    putcv(actun, header, element_names(i), 12, std::max(n, 1), 1, n, 12, lname, errmes);
  }
}

void qgwmap(const mapping_args& a, termination::status_ref errmes) {
  constexpr std::string_view tag = "QGWMAP";
  kr_callinfo::guard g(tag);
  const auto& t = qbqgcom1::vars();
  const std::int32_t cs = a.csno;
  if (at(t.csnind, cs) != 1) {
    termination::status_stop(tag, "E-Expect NIND=1 when writing set mapping", termination::prog_err_id, errmes);
    return;
  }
  // A flno of 0 or less means no file entry to look up, and the mapping then goes out in text
  // form. The test on flno has to come first because it guards the index into flfm.
  const bool ha = a.flno > 0 && at(t.flfm, a.flno) == 'h';
  // Trailing blanks do not count towards the length. The text forms do not use the header, so the
  // limit applies to Header Array output alone.
  if (ha && fixed_text::trim_right(a.thisheader).size() > 4) {
    termination::status_stop(tag, "E-Cannot write header longer than 4 here", termination::prog_err_id, errmes);
    return;
  }
  const std::int32_t dom = at(t.csmpdm, cs), cod = at(t.csmpcd, cs);
  const std::int32_t ndom = at(t.ssz, dom), ncod = at(t.ssz, cod);
  std::string lname;
  // Without a given long name one is built from the names and sizes, such as "Mapping MAP1 from
  // COM(10) to AGG(3)", and cut to 70 characters. A given one is passed on uncut.
  if (!a.fndlnm) {
    lname = "Mapping " + std::string(at(t.csnam, cs).trimmed()) + " from " + std::string(at(t.stnam, dom).trimmed()) +
            "(" + std::to_string(ndom) + ") to " + std::string(at(t.stnam, cod).trimmed()) + "(" +
            std::to_string(ncod) + ")";
    lname = lname.substr(0, std::min<std::size_t>(lname.size(), 70));
  } else {
    lname = std::string(a.longnamefromqvtfile);
  }

  // The values of the mapping: codomain positions per domain element.
  const auto st = value_copies::storage_of("cs", cs, errmes);
  // Starts at 0, which is no valid position because positions count from 1. Domain elements past
  // the stored length st.n keep that 0, and asking for names then ends in the codomain stop below.
  std::vector<std::int32_t> all(static_cast<std::size_t>(std::max(ndom, 0)), 0);
  for (std::int32_t k = 0; k < ndom && k < st.n; ++k) {
    // The storage is whichever of the three pointers is set, tried in the order integer, real,
    // double. The conversion from real drops the fraction, so 2.9 would give 2.
    if (st.i) all[static_cast<std::size_t>(k)] = st.i[k];
    else if (st.r) all[static_cast<std::size_t>(k)] = static_cast<std::int32_t>(st.r[k]);
    else if (st.d) all[static_cast<std::size_t>(k)] = static_cast<std::int32_t>(st.d[k]);
  }

  // The elements written: the whole domain, one element, or a subset.
  const bool whole_domain = a.argeltno[0] <= 0 && a.argsetno[0] == a.fullargsetno[0];
  std::vector<std::int32_t> values;
  // An element number takes precedence over a subset. It counts from 1 within the full domain, so
  // element 4 reads all[3].
  if (a.argeltno[0] > 0) {
    const auto e = static_cast<std::size_t>(a.argeltno[0] - 1);
    if (e >= all.size()) {
      termination::status_stop(tag, "E-Element out of range", termination::prog_err_id, errmes);
      return;
    }
    values.push_back(all[e]);
  } else if (whole_domain) {
    values = all;
  } else {
    value_writers::args15 nssmap{}, elts{};
    std::vector<std::int64_t> ssmpsk(value_writers::max_subset_steps, 0);
    std::vector<std::int32_t> ssdecn(value_writers::max_subset_steps, 0);
    {
      // The subset test first, so that a set outside the domain is named.
      std::vector<std::int32_t> chain(value_writers::max_subset_steps, 0);
      bool answer = false;
      std::int32_t level = 0;
      // The subset tables may not be allocated; an empty span then stands in, so that the pointer
      // is not dereferenced.
      const auto ssltsn = t.ssltsn ? std::span<const std::int32_t>(*t.ssltsn) : std::span<const std::int32_t>();
      const auto ssbgsn = t.ssbgsn ? std::span<const std::int32_t>(*t.ssbgsn) : std::span<const std::int32_t>();
      subset_relations::qbsmis(a.argsetno[0], a.fullargsetno[0], a.ignorepostsimss, t.mmnss, a.numsstouse, ssltsn,
                               ssbgsn, answer, level, value_writers::max_subset_steps, subset_relations::chain_caller,
                               0, chain, errmes);
      if (!answer) {
        kr_output::kr_to_out("t", 0, "ArgSetNo(1)=", std::to_string(a.argsetno[0]), ", FullArgSetNo(1)=",
                             std::to_string(a.fullargsetno[0]));
        termination::status_stop(tag, "E-Not a subset", termination::prog_err_id, errmes);
        return;
      }
    }
    // Just the first of the argument slots is used, since a mapping has one index. parse_subsets
    // fills nssmap and ssmpsk, which qgtricss needs below to get from subset positions to domain
    // positions.
    value_writers::args15 small{}, full{};
    small[0] = a.argsetno[0];
    full[0] = a.fullargsetno[0];
    value_writers::parse_subsets(1, nssmap, ssmpsk, ssdecn, a.ignorepostsimss, a.numsstouse, elts, small, full,
                                 errmes);
    const std::int32_t n = at(t.ssz, a.argsetno[0]);
    // values must have its final size before it is handed over as sivect, because qgtricss fills
    // it in place. An empty subset skips the call and leaves count at 0.
    values.assign(static_cast<std::size_t>(std::max(n, 0)), 0);
    if (n > 0) {
      value_display::tricss_args tr;
      tr.act = 'f';
      tr.bignumdims = 1;
      tr.sivect = values;
      tr.dname = "DIWA";
      // Dimensions beyond the first are set to 1, so the one-index case fits the general array
      // description. For a domain of 5 holding 2, 1, 1, 3, 2 and a subset of its elements 2 and 4,
      // values becomes 1, 3.
      tr.dimsmallarray.fill(1);
      tr.dimsmallarray[0] = n;
      tr.useintarr = true;
      tr.intarr = all;
      tr.dimbigarray.fill(1);
      tr.dimbigarray[0] = ndom;
      tr.bigstposarray.fill(1);
      tr.nssmap = nssmap;
      tr.ssmpsk = ssmpsk;
      value_display::qgtricss(tr, errmes);
    }
  }
  const auto count = static_cast<std::int32_t>(values.size());

  // Names of the codomain elements, when asked for.
  std::string names;
  if (a.wrmapc == 'c') {
    const auto& stel = *mvinc3::vars().stel;
    for (const auto v : values) {
      // v is about to index the element table, so it must lie in 1 to ncod; otherwise the name of
      // another set's element could be picked up.
      if (v < 1 || v > ncod) {
        termination::status_stop(tag, "E-Mapping value outside its codomain", termination::prog_err_id, errmes);
        return;
      }
      // Both stadd and v count from 1, hence the - 2: with stadd 5 and v 3 the name is at index 6.
      names += stel.at(static_cast<std::size_t>(at(t.stadd, cod) + v - 2)).str();
    }
  }

  if (ha) {
    if (a.wrmapc == 'c') putcv(a.actun, a.thisheader, names, 12, std::max(count, 1), 1, count, 12, lname, errmes);
    else putiv(a.actun, a.thisheader, values, std::max(count, 1), 1, count, 1, lname, errmes);
    return;
  }
  if (whole_domain) {
    const auto& m3 = mvinc3::vars();
    const auto ssz = std::span<const std::int32_t>(*t.ssz);
    const auto stadd = std::span<const std::int32_t>(*t.stadd);
    wrmptx('i', a.actun, at(t.csnam, cs).view(), std::max(ndom, 1), values, 0, dom, cod, t.mmnst, ssz,
           std::span<const fixed_text::text<12>>(*t.stnam), stadd, m3.mmel,
           std::span<const fixed_text::text<12>>(*m3.stel), errmes);
    return;
  }
  // Part of the domain on a text file: the heading, then the values.
  std::array<std::int32_t, 7> st7{}, num{}, stn{}, eln{};
  num.fill(1);
  num[0] = count;
  // A single element is labelled by the full domain set together with its element number. A subset
  // is labelled by its own set number with element number 0.
  stn[0] = a.argeltno[0] > 0 ? a.fullargsetno[0] : a.argsetno[0];
  eln[0] = std::max(a.argeltno[0], 0);
  write_labels::qghwct(a.actun, at(t.csnam, cs).view(), 1, st7, num, ',', " ", stn, eln, errmes);
  if (a.wrmapc == 'c') {
    kr_output::kr_to_out("u", a.actun, std::to_string(count), " strings length 12 ;");
    // names holds count pieces of 12 characters, so piece k starts at k * 12.
    for (std::int32_t k = 0; k < count; ++k)
      kr_output::kr_to_out("u", a.actun, std::string(fixed_text::trim_right(names.substr(static_cast<std::size_t>(k) * 12, 12))));
  } else {
    kr_output::kr_to_out("u", a.actun, std::to_string(count), " integer ;");
    for (const auto v : values) kr_output::kr_to_out("u", a.actun, std::to_string(v));
  }
}

}  // namespace set_writers
