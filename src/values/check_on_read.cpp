// The check of a header's set and element labelling against the coefficient and
// the READ that read it (qgcse).

#include "values/check_on_read.h"

#include <algorithm>
#include <cctype>
#include <new>
#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "base/kr_callinfo.h"
#include "base/kr_output.h"
#include "har_array/older_setinfo.h"
#include "startup/krmanref.h"
#include "tables/element_names.h"
#include "tables/qbqgcom1.h"

namespace check_on_read {

namespace {

constexpr std::string_view tag = "QGCSE";
constexpr std::size_t maxarg = 7;

// Case-insensitive equality of two names, trailing blanks not counted.
bool same_name(std::string_view a, std::string_view b) {
  // Names come in fields of different widths, 12 or 40 characters, so the blanks must go before
  // the lengths are compared.
  a = fixed_text::trim_right(a);
  b = fixed_text::trim_right(b);
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    // The cast is required: toupper is undefined for negative values, which a plain char can have
    // for letters outside ASCII.
    if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i]))) return false;
  }
  return true;
}

std::string trimmed(std::string_view s) { return std::string(fixed_text::trim_right(s)); }

// One argument of either list.
struct arg {
  std::int32_t set = 0;      // expected list: set number
  std::string name;          // file list: set name, 12 characters
  std::string fullname;      // file list: set name, 40 characters
  std::int32_t elno = 0;     // element number, 0 for a whole set
  char status = 'u';         // file list: 'k' names of the set held, 'e' one element
  std::int32_t elad = 0;     // file list: first name of the argument in the name list
  std::int32_t pos = 0;      // file list: position on the file
};

// A check is active when its setting is not "n", fatal when it is "f".
bool active(char c) { return c != 'n' && c != 'N'; }
bool fatal(char c) { return c == 'f' || c == 'F'; }

// Holds what one check works on: the settings, the expected arguments ex and the file's arguments
// fl. The two lists are compared position by position, so anything that drops arguments must treat
// both lists alike.
struct checker {
  std::string_view header;
  std::int32_t csno = 0;
  char chsets = 'n', chelts = 'n', chcoef = 'n';
  bool exact = false;
  char chnind = 'n';
  std::vector<arg> ex, fl;
  std::int32_t exnind = 0, rdnind = 0;
  // Both flags come from the conversion of the header's labelling. acdmkn opens the comparison as
  // a whole, stknow the part about sets and elements; the coefficient name can be compared without
  // stknow.
  bool acdmkn = false, stknow = false;
  std::string fcsname;                // coefficient name on the file (40)
  std::vector<std::string> names;     // the file's element names (40 each)
  std::string badmes;

  // The i-th name of the file's list (from 1), blank beyond it.
  std::string file_name(std::int64_t k) const {
    // Positions outside the list give a blank name, so a truncated name list shows up as a
    // mismatch and not as an access out of bounds.
    if (k < 1 || k > static_cast<std::int64_t>(names.size())) return std::string(40, ' ');
    return names[static_cast<std::size_t>(k - 1)];
  }
  // The file's name of an element argument, when the file holds it: within
  // the set's names ('k') or as the argument's own string ('e').
  bool file_element(const arg& f, std::string& name) const {
    if (f.elno < 1) return false;
    if (f.status == 'k') {
      // elad is the position of the set's first name. Element 3 of a set whose names start at 11
      // is name 13. The name is filled in even when false is returned; it is then blank and can
      // still be shown in a message.
      name = file_name(static_cast<std::int64_t>(f.elad) + f.elno - 1);
      return f.elad >= 1 && static_cast<std::int64_t>(f.elad) + f.elno - 1 <= static_cast<std::int64_t>(names.size());
    }
    if (f.status == 'e') {
      // With status 'e' the list holds just this one element's name, so elad points straight at it
      // and the element number plays no part.
      name = file_name(f.elad);
      return f.elad >= 1 && f.elad <= static_cast<std::int64_t>(names.size());
    }
    return false;
  }
  const arg& file_arg(std::size_t i) const {
    static const arg missing{0, std::string(12, ' '), std::string(40, ' '), 0, 'u', 0, 0};
    return i < fl.size() ? fl[i] : missing;
  }
};

std::string model_element(std::int32_t set, std::int64_t k) {
  const auto& t = qbqgcom1::vars();
  const auto& m3 = mvinc3::vars();
  // The same 1-based arithmetic as for the file: with stadd 21, element 4 is at position 24.
  // Without a name table, or outside it, the result is 12 blanks.
  const std::int64_t p = static_cast<std::int64_t>(table_store::at(t.stadd, set)) + k - 1;
  if (!m3.stel || p < 1 || p > static_cast<std::int64_t>(m3.stel->size())) return std::string(12, ' ');
  return (*m3.stel)[static_cast<std::size_t>(p - 1)].str();
}

}  // namespace

bool any_check(std::string_view chstel) {
  // A setting string that is too short counts as 'n' at the missing places. The fourth letter is
  // not looked at, because exactness alone turns no check on.
  const auto letter = [&](std::size_t i) { return i < chstel.size() ? chstel[i] : 'n'; };
  return active(letter(0)) || active(letter(1)) || active(letter(2));
}

void qgcse(std::string_view chstel, std::string_view header, std::int32_t csno,
           const std::array<std::int32_t, 7>& rdargsetno, const std::array<std::int32_t, 7>& rdargeltno,
           const std::array<std::int64_t, 7>& rssz, const krbas1_procedures::tphasetandeltinfo& readhasetandeltinfo,
           const krbas1_procedures::tphabasicinfo& thishabasicinfo, bool& ok, termination::status_ref errmes) {
  kr_callinfo::guard g(tag);
  const auto& t = qbqgcom1::vars();
  using table_store::at;
  checker c;
  c.header = header;
  c.csno = csno;
  const auto letter = [&](std::size_t i) { return i < chstel.size() ? chstel[i] : 'n'; };
  c.chsets = letter(0);
  c.chelts = letter(1);
  c.chcoef = letter(2);
  c.exact = letter(3) == 'y' || letter(3) == 'Y';
  // The number of arguments is compared in exact mode alone, and then with the severity of the set
  // check. Otherwise arguments of size 1 may be missing on either side without complaint.
  c.chnind = c.exact ? c.chsets : 'n';
  ok = true;
  // With every check off nothing below can warn or stop: the file's
  // labelling is not even converted (a read of coefficient values from a
  // work file passes "nnnn" for each of its headers).
  if (!any_check(chstel)) return;

  // The expected list.
  c.exnind = std::min<std::int32_t>(at(t.csnind, csno), static_cast<std::int32_t>(maxarg));
  for (std::int32_t i = 0; i < c.exnind; ++i) {
    arg a;
    a.set = rdargsetno[static_cast<std::size_t>(i)];
    a.elno = rdargeltno[static_cast<std::size_t>(i)];
    c.ex.push_back(a);
  }

  // The file list, through the older arrays.
  const std::int64_t nstr = std::max<std::int64_t>(readhasetandeltinfo.numstringsinstel, 1);
  const std::int32_t mmrdel = static_cast<std::int32_t>(std::min<std::int64_t>(nstr, 2147483647));
  std::vector<std::string> stel;
  try {
    // The array's size comes from the file, so running out of memory is handled as an error of its
    // own instead of leaving the routine as an exception.
    stel.assign(static_cast<std::size_t>(mmrdel), std::string(40, ' '));
  } catch (const std::bad_alloc&) {
    termination::error_stop(tag, errmes.view(), termination::alloc_err_id, 5014);
    // Given back by a context: the caller learns that the check failed.
    ok = false;
    return;
  }
  std::int32_t acdim = 0;
  std::string fcs(40, ' ');
  std::vector<std::string> rdstnm(maxarg, std::string(40, ' ')), rdelst(maxarg, std::string(1, ' ')),
      argeltnames(maxarg, std::string(40, ' '));
  std::vector<std::int32_t> stno(maxarg, 0), elno(maxarg, 0), rdelad(maxarg, 0);
  convhaseteltinfotooldbits(thishabasicinfo, readhasetandeltinfo, static_cast<std::int32_t>(maxarg), c.acdmkn, acdim,
                            fcs, c.stknow, rdstnm, stno, rdelst, elno, rdelad, true, mmrdel, "MMRDEL", stel,
                            argeltnames, errmes);
  c.fcsname = fcs;
  c.names = std::move(stel);
  c.rdnind = acdim;
  // The converted arrays have maxarg places, so the count is brought into 0 to 7 before it is used
  // as a loop limit. rdnind keeps the unclamped number for the comparison and its message.
  const auto nfile = static_cast<std::size_t>(std::clamp<std::int32_t>(acdim, 0, static_cast<std::int32_t>(maxarg)));
  for (std::size_t j = 0; j < nfile; ++j) {
    arg a;
    a.fullname = fixed_text::pad(rdstnm[j], 40);
    a.name = fixed_text::pad(rdstnm[j], 12);
    a.pos = stno[j];
    a.elno = elno[j];
    a.status = rdelst[j].empty() ? 'u' : rdelst[j][0];
    a.elad = rdelad[j];
    c.fl.push_back(a);
  }

  // Remembers an unknown set that deserves a warning but no stop. The report waits until pass 2,
  // so that a fatal mismatch found later still takes precedence.
  bool setwrn = false;
  if (!c.exact) {
    std::vector<arg> ex2, fl2;
    for (const auto& e : c.ex) {
      // Without exact matching, single elements and sets of size 1 are left out on both sides. An
      // expected array over sets of sizes 5 and 1 thus matches a file with the set of size 5
      // alone.
      if (e.elno == 0 && e.set >= 1 && e.set <= t.numst && at(t.ssz, e.set) > 1) ex2.push_back(e);
    }
    for (std::size_t j = 0; j < c.fl.size(); ++j) {
      if (c.fl[j].elno == 0 && rssz[j] > 1) fl2.push_back(c.fl[j]);
    }
    // Sets on the file that the model does not know.
    // (Only when the header names its sets: without set information the
    // names are not there to be looked up.)
    for (const auto& f : c.fl) {
      if (!c.stknow || f.elno != 0) continue;
      bool found = false;
      // The 40-character name is used here, so a longer name on the file is not mistaken for a
      // model set with the same beginning.
      for (std::int32_t s = 1; s <= t.numst && !found; ++s) found = same_name(at(t.stnam, s).view(), f.fullname);
      if (found) continue;
      if (fatal(c.chsets)) {
        kr_output::kr_to_out("t", 0, "\\\\n %% Unexpected set \"", trimmed(f.fullname),
                             "\" on the file.\\\\n   Unexpected since this set is not in the QVT file.");
        c.badmes = "Set";
        ok = false;
        goto fatal_report;
      }
      if (active(c.chsets)) setwrn = true;
    }
    // The shortened lists take over after the search for unknown sets, which needs the file's
    // complete list, including its sets of size 1.
    c.ex = std::move(ex2);
    c.fl = std::move(fl2);
    c.exnind = static_cast<std::int32_t>(c.ex.size());
  }

  if (c.acdmkn) {
    // Pass 1 acts on fatal mismatches and pass 2 on those that merely warn. With sets on "w" and
    // elements on "f", a wrong set at argument 1 does not hide a wrong element at argument 2: the
    // element stops the read in pass 1. Pass 2 is reached when nothing fatal was found, so any
    // mismatch seen there is a warning.
    for (int kpass = 1; kpass <= 2; ++kpass) {
      const bool pass2 = kpass == 2;
      bool goto_name = false;
      // Number of arguments.
      if (!c.stknow) {
        // Without set information the arguments cannot be compared, so the pass goes straight to
        // the coefficient name.
        goto_name = true;
      } else if (active(c.chnind) && c.rdnind != c.exnind) {
        // Pass 1 does nothing for a difference that is not fatal, and pass 2 then finds the same
        // difference again and reports it.
        if (pass2) {
          c.badmes = "Number of arguments";
          goto warning_report;
        }
        if (fatal(c.chnind)) {
          kr_output::kr_to_out("t", 0, "\\\\n%% Number of arguments on file is ", std::to_string(c.rdnind),
                               ", expected ", std::to_string(c.exnind), ".");
          c.badmes = "Number of arguments";
          goto fatal_report;
        }
      }
      if (!goto_name && (active(c.chsets) || active(c.chelts))) {
        if (pass2 && setwrn) {
          c.badmes = "Set";
          goto warning_report;
        }
        for (std::size_t i = 0; i < c.ex.size(); ++i) {
          const arg& e = c.ex[i];
          const arg& f = c.file_arg(i);
          const std::string istr = std::to_string(i + 1);
          const std::string exset = at(t.stnam, e.set).str();
          const bool known = at(t.stelst, e.set) == 'k';
          // A set name that differs, or a missing argument with its blank name, fails here. If the
          // set check is off, the mismatch is ignored, but it still keeps the element comparisons
          // below from running.
          const bool setsmatch = same_name(exset, f.name);
          if (!setsmatch && active(c.chsets)) {
            if (pass2) {
              c.badmes = "Set";
              goto warning_report;
            }
            if (fatal(c.chsets)) {
              kr_output::kr_to_out("t", 0, "\\\\n%% Set at argument ", istr, " on file is '", trimmed(f.name),
                                   "' but expected '", trimmed(exset), "'.");
              c.badmes = "Set";
              goto fatal_report;
            }
          }
          // A set on one side against an element on the other counts in exact mode alone. In pass
          // 1 it stops if either the set or the element check is fatal; in pass 2 it is a warning.
          const bool strict = c.exact && (fatal(c.chsets) || fatal(c.chelts) || pass2);
          if (e.elno > 0 && f.elno == 0 && strict && known) {
            c.badmes = "Set/Element";
            if (pass2) goto warning_report;
            kr_output::kr_to_out("t", 0, "\\\\n%% Found set '", trimmed(f.name), "' at argument ", istr,
                                 " on file but\\\\n  expected element '", trimmed(model_element(e.set, e.elno)), "'.");
            goto fatal_report;
          }
          std::string fname;
          if (e.elno > 0 && f.elno > 0 && setsmatch && known && f.status == 'k' && active(c.chelts)) {
            const bool have = c.file_element(f, fname);
            // An element name that the file does not hold counts as a mismatch too; the message
            // then shows it blank.
            if (!have || !same_name(model_element(e.set, e.elno), fname)) {
              if (pass2) {
                c.badmes = "Element";
                goto warning_report;
              }
              if (fatal(c.chelts)) {
                kr_output::kr_to_out("t", 0, "\\\\n%% Element at argument ", istr, " on file is '", trimmed(fname),
                                     "' but\\\\n  expected '", trimmed(model_element(e.set, e.elno)), "'.");
                c.badmes = "Element";
                goto fatal_report;
              }
            }
          }
          // The call in the condition also fetches the name for the message. If the file does not
          // hold the element's name, there is nothing to show and the case is passed over.
          if (e.elno == 0 && f.elno > 0 && strict && c.file_element(f, fname)) {
            c.badmes = "Set/Element";
            if (pass2) goto warning_report;
            kr_output::kr_to_out("t", 0, "\\\\n%% Found element '", trimmed(fname), "' at argument ", istr,
                                 " on file but\\\\n  expected set '", trimmed(exset), "'.");
            goto fatal_report;
          }
        }
        // Elements of the sets.
        if (active(c.chelts)) {
          for (std::size_t i = 0; i < c.ex.size(); ++i) {
            const arg& e = c.ex[i];
            const arg& f = c.file_arg(i);
            const std::string exset = at(t.stnam, e.set).str();
            // Names are compared position by position, which makes sense when both sides name the
            // same set and both hold its element names.
            if (!same_name(exset, f.name) || at(t.stelst, e.set) != 'k' || f.status != 'k') continue;
            const std::int32_t n = at(t.ssz, e.set);
            for (std::int32_t k = 1; k <= n; ++k) {
              const std::string mname = model_element(e.set, k);
              const std::int64_t p = static_cast<std::int64_t>(f.elad) + k - 1;
              const std::string fname = f.elad >= 1 ? c.file_name(p) : std::string(40, ' ');
              // With names starting at 4 on the file, model element 2 is compared with file name
              // 5. The second condition matters when the model name is blank: without a start
              // position, a blank file name must not pass as equal.
              if (same_name(mname, fname) && f.elad >= 1) continue;
              if (pass2) {
                c.badmes = "Element";
                goto warning_report;
              }
              if (fatal(c.chelts)) {
                kr_output::kr_to_out("t", 0, "\\\\n%% Element number ", std::to_string(k), " in set at argument ",
                                     std::to_string(i + 1), " on file\\\\n  is '", trimmed(fname),
                                     "' but expected '", trimmed(mname), "'.");
                kr_output::kr_to_out("t", 0, "(Set is '", trimmed(exset), "'.)");
                c.badmes = "Element";
                goto fatal_report;
              }
              break;  // the first mismatch of this set only
            }
          }
        }
      }
      // Coefficient name.
      if (active(c.chcoef)) {
        const std::string mine = at(t.csnam, csno).str();
        // This test is reached in both passes, also when the header names no sets. The trailing
        // blanks and the case of the letters make no difference.
        if (!same_name(mine, c.fcsname)) {
          if (pass2) {
            c.badmes = "Coefficient";
            goto warning_report;
          }
          if (fatal(c.chcoef)) {
            kr_output::kr_to_out("t", 0, "\\\\n%% Coefficient name on file is '", trimmed(c.fcsname),
                                 "' but expected '", trimmed(mine), "'.");
            c.badmes = "Coefficient";
            goto fatal_report;
          }
        }
      }
    }
  }
  return;

warning_report:
  // ok is false for a warning as well as for a stop. A caller that treats the two differently has
  // to look at errmes.
  ok = false;
  kr_output::kr_to_out("t", 0, "(%%WARNING. ", c.badmes, " info mismatch reading from header '", trimmed(header),
                       "')");
  krmanref::manreftt("krd3.4.4", "[See section 4.4 of KRD-3.]", errmes);
  // The status is set after the call to manreftt, which is handed errmes too, so that
  // warning_status is what the caller finds.
  errmes.set(warning_status);
  termination::krwrn("in", 1);
  // This return keeps a warning from running on into the fatal report below.
  return;

fatal_report:
  ok = false;
  kr_output::kr_to_out("t", 0, "(", c.badmes, " information mismatch reading from header '", trimmed(header), "')");
  kr_output::kr_to_out("t", 0, " You can turn off check-on-read.");
  krmanref::manreftt("krd3.4.4", "[See section 4.4 of KRD-3.]", errmes);
  // As with the warning, the status is set last, because error_stop takes its text from errmes on
  // the next line.
  errmes.set(fatal_status);
  termination::error_stop(tag, errmes.view(), termination::user_err_id);
}

}  // namespace check_on_read
