// The labelling of a header about to be written (qghasecv) and the comment
// headings of text arrays of values (qghwct, qghwct2).

#include "values/write_labels.h"

#include <algorithm>
#include <new>
#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "base/kr_callinfo.h"
#include "base/kr_output.h"
#include "tables/element_names.h"
#include "tables/qbqgcom1.h"
#include "tables/table.h"
#include "textdata/krcxsz.h"
#include "textdata/krses.h"

namespace write_labels {

namespace {

using table_store::at;
using fixed_text::trim_right;

// The argument text of krses3 over the model's set and element tables.
std::string argument_text(std::int32_t nind, std::span<const std::int32_t> setno, std::span<const std::int32_t> eltno,
                          char sep, std::size_t room, termination::status_ref errmes) {
  // Tables that have not been allocated are handed to krses3 as empty spans, so their optionals
  // are never dereferenced here.
  const auto& t = qbqgcom1::vars();
  const auto& m3 = mvinc3::vars();
  static const std::vector<fixed_text::text<12>> none;
  // At least one blank, so that krses3 gets a buffer even when the caller has no room left.
  std::string buf(std::max<std::size_t>(room, 1), ' ');
  std::int32_t len = 0;
  krses3(nind, setno, eltno, sep, t.stnam ? std::span<const fixed_text::text<12>>(*t.stnam) : none,
         t.stelst ? std::span<const char>(*t.stelst) : std::span<const char>{},
         t.stadd ? std::span<const std::int32_t>(*t.stadd) : std::span<const std::int32_t>{},
         m3.stel ? std::span<const fixed_text::text<12>>(*m3.stel) : none, buf, len, errmes);
  // krses3 reports the used length in len; a negative one counts as 0 and gives an empty text.
  return buf.substr(0, static_cast<std::size_t>(std::max(len, 0)));
}

std::string size_text(std::int32_t nind, std::span<const std::int32_t> num, termination::status_ref errmes) {
  std::string buf(128, ' ');
  std::int32_t acdim = nind, len = 0;
  krcxsz3(acdim, static_cast<std::int32_t>(num.size()), num, buf, len, errmes);
  return buf.substr(0, static_cast<std::size_t>(std::max(len, 0)));
}

// The element type in the heading's two forms ("real", "a real"); empty
// for the form without it.
struct element_type {
  std::string_view typestring;
  std::string_view antypestring;
};

// The nind arguments of the array: their sizes and, per argument, its set
// number or the number of the one element it takes.
struct heading_arguments {
  std::int32_t nind;
  std::span<const std::int32_t> num;
  std::span<const std::int32_t> setno;
  std::span<const std::int32_t> eltno;
};

// The heading.
void heading(std::int32_t txun, std::string_view csname, const element_type& type, const heading_arguments& args,
             char setsep, std::string_view wrlabel, termination::status_ref errmes) {
  const std::string_view typestring = type.typestring, antypestring = type.antypestring;
  const std::int32_t nind = args.nind;
  const std::span<const std::int32_t> num = args.num, setno = args.setno, eltno = args.eltno;
  // qghwct passes an empty element type, and that alone selects the wording without "real",
  // "integer" or "string".
  const bool typed = !typestring.empty();
  std::string name(trim_right(csname));
  // A name that is blank, or one character long, is taken from the first character of csname as
  // given: four blanks become one blank, and an empty csname also gives one blank. The heading
  // therefore has a name part in every case.
  if (name.size() < 2) name = csname.empty() ? std::string(" ") : std::string(1, csname[0]);
  std::string line = " ! Values of " + name;
  // " ! Values of " takes 13 characters, so 13 + name + room is 128: a name of 12 characters
  // leaves 103 for the arguments. The subtraction is done in signed 64 bits, since a name longer
  // than 115 would otherwise wrap to a huge unsigned room.
  const auto room = static_cast<std::size_t>(std::max<std::int64_t>(115 - static_cast<std::int64_t>(name.size()), 1));
  // Length of the underline. It is taken before the "(a single ...)" wording is added, so for a
  // scalar the dashes run under the name alone.
  std::size_t dashlen = line.size();
  std::string sizeline;
  if (nind < 1) {
    line += typed ? "  (a single " + std::string(typestring) + ")" : std::string("  (a single number)");
  } else {
    line += argument_text(nind, setno, eltno, setsep, room, errmes);
    // Taken again once the arguments are on the line and before the size, which is not underlined.
    dashlen = line.size();
    const std::string sz = size_text(nind, num, errmes);
    // 20 is the length of " - an array of size ". With 40 characters on the line and a size text
    // of 18 the sum is exactly 78 and the size stays here; one character more moves it to a line
    // of its own below the underline.
    if (line.size() + sz.size() + 20 <= 78) {
      line += typed ? " - " + std::string(antypestring) + " array of size " + sz : " - an array of size " + sz;
    } else {
      sizeline = typed ? " ! This " + std::string(typestring) + " array is of size " + sz
                       : " ! This array is of size " + sz;
    }
  }
  // 128 characters in all, so the cut below gives an underline that starts with " !" and is as
  // long as the heading part it belongs to, up to that limit.
  const std::string dashes = " !" + std::string(126, '-');
  kr_output::kr_to_out("u", txun, "\\\\n !\\\\n", kr_output::literal_text(trim_right(line)), "\\\\n",
                       dashes.substr(0, std::min(dashlen, dashes.size())), "\\\\n !");
  if (!sizeline.empty()) kr_output::kr_to_out("u", txun, sizeline, "\\\\n !");
  const std::string_view lab = fixed_text::trim_left(wrlabel);
  // A label of blanks only is treated as no label.
  if (!trim_right(lab).empty()) {
    std::string l;
    // The test counts the label without its outer blanks. Up to 74 characters it is set in
    // brackets, which with the " ! " before them add 5 characters; a longer one goes without
    // brackets and is cut so that the line has at most 128 characters, 125 of them label.
    if (trim_right(lab).size() > 74) {
      l = std::string(" ! ") + std::string(lab);
      l = l.substr(0, 128);
    } else {
      l = " ! [" + std::string(lab) + "]";
    }
    kr_output::kr_to_out("u", txun, kr_output::literal_text(trim_right(l)), "\\\\n !");
  }
}

}  // namespace

void qghwct(std::int32_t txun, std::string_view csname, std::int32_t nind, const std::array<std::int32_t, 7>& /*st*/,
            const std::array<std::int32_t, 7>& num, char setsep, std::string_view wrlabel,
            const std::array<std::int32_t, 7>& stn, const std::array<std::int32_t, 7>& eln,
            termination::status_ref errmes) {
  kr_callinfo::guard g("QGHWCT");
  // The arrays hold 7 entries, so a larger nind must not reach heading. The return after
  // error_stop matters where the stop is taken by a calling context and control comes back.
  if (nind > 7) {
    errmes.set("E-Cannot handle NIND>7. Use QGHWCT2 instead?");
    termination::error_stop("QGHWCT", errmes.view(), termination::prog_err_id);
    return;
  }
  heading(txun, csname, {}, {nind, num, stn, eln}, setsep, wrlabel, errmes);
}

// Looks up the wording for the data type and leaves the rest to heading, as qghwct does. nind has
// to stay within the 15 entries of the arrays.
void qghwct2(std::int32_t txun, std::string_view csname, char csvcdatatype, std::int32_t nind,
             const std::array<std::int32_t, 15>& num, char setsep, std::string_view wrlabel,
             const std::array<std::int32_t, 15>& setnoarray, const std::array<std::int32_t, 15>& eltnoarray,
             termination::status_ref errmes) {
  std::string_view ty, an;
  switch (csvcdatatype) {
    case 'r': ty = "real"; an = "a real"; break;
    case 'i': ty = "integer"; an = "an integer"; break;
    case 's': ty = "string"; an = "a string"; break;
    default:
      errmes.set("E-Unexpected type: " + std::string(1, csvcdatatype));
      termination::error_stop("QGHWCT", errmes.view(), termination::prog_err_id);
      return;
  }
  heading(txun, csname, {ty, an}, {nind, num, setnoarray, eltnoarray}, setsep, wrlabel, errmes);
}

// Works in two passes over the arguments. The first settles each argument's status, counts the
// names to store and finds the longest; the name buffer is then allocated once, and the second
// pass copies the names in and notes where each argument's names begin. Both passes must choose
// the same names, or the buffer would not fit them.
void qghasecv(std::string_view csvctp, std::int32_t csvcno, bool usearginfo, const std::array<std::int32_t, 15>& argsetno,
              const std::array<std::int32_t, 15>& argeltno, krbas1_procedures::tphasetandeltinfo& rec,
              termination::status_ref errmes) {
  constexpr std::string_view tag = "QGHASECV";
  kr_callinfo::guard g(tag);
  const auto& t = qbqgcom1::vars();
  const auto& tb = table::vars();
  const auto& m3 = mvinc3::vars();
  rec.stel.reset();
  krbas1_procedures::inithasetandeltinfo(rec, errmes);
  rec.coeffdimknown = true;
  rec.setinfoknown = true;

  std::int32_t nargs = 0;
  std::vector<std::int32_t> declared;
  if (csvctp == "cs") {
    // Numbers count from 1, and the check has to come before the table lookups that use csvcno.
    if (csvcno < 1 || csvcno > t.numcs) {
      errmes.set("E - csno out of range");
      termination::error_stop(tag, errmes.view(), termination::prog_err_id);
      return;
    }
    nargs = at(t.csnind, csvcno);
    // The argument sets of one coefficient lie next to each other in csstn: with csstnp 5 and
    // three arguments they are entries 5, 6 and 7. Variables use vcstn and vcstnp in the same way.
    for (std::int32_t i = 0; i < nargs; ++i) declared.push_back(at(tb.csstn, at(t.csstnp, csvcno) + i));
    rec.csname = at(t.csnam, csvcno).view();
  } else if (csvctp == "vc") {
    if (csvcno < 1 || csvcno > t.numvc) {
      errmes.set("E - vcno out of range");
      termination::error_stop(tag, errmes.view(), termination::prog_err_id);
      return;
    }
    const char st = at(t.vcstat, csvcno);
    // The status is tested before any argument is looked up; a variable with another status is
    // named on the terminal and then stopped on.
    if (st != 'B' && st != 'b' && st != 'c') {
      kr_output::kr_to_out("t", 0, " Variable ", std::string(at(t.vcnam, csvcno).trimmed()), " number ",
                           std::to_string(csvcno), " has been subbed out or omitted\\\\n    so cannot write its values.");
      errmes.set("E-Variable not in condensed model");
      termination::error_stop(tag, errmes.view(), termination::prog_err_id);
      return;
    }
    nargs = at(t.vcnind, csvcno);
    for (std::int32_t i = 0; i < nargs; ++i) declared.push_back(at(tb.vcstn, at(t.vcstnp, csvcno) + i));
    rec.csname = at(t.vcnam, csvcno).view();
  } else {
    errmes.set("E-bad csvctp (cs/vc): " + std::string(csvctp));
    termination::error_stop(tag, errmes.view(), termination::prog_err_id);
    return;
  }
  // The record has room for max_args arguments only. declared may keep more entries, but the loops
  // below stop at nargs.
  nargs = std::min<std::int32_t>(nargs, static_cast<std::int32_t>(krbas1_procedures::max_args));
  rec.coeffdim = nargs;

  std::array<std::int32_t, 15> sets{};
  bool allknown = true;
  std::int32_t nume = 0, numk = 0;
  std::int64_t nstrings = 0;
  // Starts at 1, so the stored width is never 0, even when all names are blank or none is stored.
  std::int32_t len = 1;
  // Name of element k of set s. Both stadd(s) and k count from 1, hence the 2: a set starting at
  // 10 has its first name at index 9. It reads the element table directly, so it may be called
  // only for sets whose elements are known (stelst 'k').
  const auto name_of = [&](std::int32_t s, std::int64_t k) -> std::string_view {
    return (*m3.stel)[static_cast<std::size_t>(at(t.stadd, s) + k - 2)].view();
  };
  // Runs over all 15 entries, so that those beyond nargs are left with status 'u', position 0 and
  // an empty set name.
  for (std::int32_t i = 0; i < 15; ++i) {
    const auto iu = static_cast<std::size_t>(i);
    rec.argstatus[iu] = 'u';
    rec.argelad[iu] = 0;
    if (i >= nargs) {
      rec.setnames[iu] = "";
      continue;
    }
    const std::int32_t s = usearginfo ? argsetno[iu] : declared[iu];
    sets[iu] = s;
    rec.setnames[iu] = at(t.stnam, s).view();
    // Without known elements the argument stays 'u', even if a single element was asked for, since
    // there is no name to store.
    if (at(t.stelst, s) != 'k') {
      allknown = false;
    } else if (usearginfo && argeltno[iu] >= 1) {
      rec.argstatus[iu] = 'e';
      rec.argelno[iu] = argeltno[iu];
      ++nume;
      ++nstrings;
      len = std::max(len, fixed_text::len_trim(name_of(s, argeltno[iu])));
    } else {
      rec.argstatus[iu] = 'k';
      // An empty set also counts here: it has status 'k' but adds no names.
      ++numk;
      nstrings += at(t.ssz, s);
      for (std::int64_t k = 1; k <= at(t.ssz, s); ++k) len = std::max(len, fixed_text::len_trim(name_of(s, k)));
    }
  }
  rec.numstringsinstel = nstrings;
  rec.numsetargwitheltshere = numk;
  rec.lenstringsinstel = len;
  // Names are stored without separators at a fixed width: 3 names with a longest of 5 take 15
  // characters. With no names the buffer still has one character.
  rec.totalsizestel = nstrings > 0 ? nstrings * len : 1;
  try {
    rec.stel.emplace(static_cast<std::size_t>(rec.totalsizestel), ' ');
  } catch (const std::bad_alloc&) {
    termination::error_stop(tag, errmes.view(), termination::alloc_err_id, 5014);
    return;
  }
  std::int64_t count = 0;
  rec.numargwhichareelements = 0;
  // Appends one name at position count * len, padded with blanks or freed of trailing ones to
  // exactly len characters.
  const auto put = [&](std::string_view name) {
    const std::string s = fixed_text::pad(name, static_cast<std::size_t>(len));
    std::copy(s.begin(), s.end(), rec.stel->begin() + static_cast<std::ptrdiff_t>(count * len));
    ++count;
  };
  for (std::int32_t i = 0; i < nargs; ++i) {
    const auto iu = static_cast<std::size_t>(i);
    const std::int32_t s = sets[iu];
    if (rec.argstatus[iu] == 'e') {
      // Positions count names from 1, not characters. For a set of 3, a single element and a set
      // of 2 they are 1, 4 and 5.
      rec.argelad[iu] = count + 1;
      put(name_of(s, argeltno[iu]));
      // Packed by order of appearance among the single elements: if only the second argument is an
      // element, its name goes to entry 0.
      rec.argeltnames[static_cast<std::size_t>(rec.numargwhichareelements)] = name_of(s, argeltno[iu]);
      ++rec.numargwhichareelements;
    } else if (rec.argstatus[iu] == 'k') {
      rec.argelad[iu] = count + 1;
      for (std::int64_t k = 1; k <= at(t.ssz, s); ++k) put(name_of(s, k));
    }
  }
  // With all sets known every argument was counted once, as element or as set, so the two counts
  // must add up to nargs.
  if (allknown && nume + numk != nargs) {
    kr_output::kr_to_out("t", 0, "NumArgWhichAreElements=", std::to_string(nume), ", NumSetArgWithEltsHere=",
                         std::to_string(numk));
    errmes.set("E-NumArgElt/NumSetWithElt problem");
    termination::error_stop(tag, errmes.view(), termination::prog_err_id);
    return;
  }
  // Comes last because the text is worked out from the record, whose names and statuses must be in
  // place by then.
  krbas1_procedures::workoutcoeffplusargsasstring(rec, rec.coeffplusargsasstring, errmes);
}

}  // namespace write_labels
