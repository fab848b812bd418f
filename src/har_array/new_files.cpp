// Closing newly written files with the duplicate-header check, and copying
// headers between Header Array files.
#include "har_array/new_files.h"

#include <algorithm>
#include <new>
#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "base/fortran_format.h"
#include "base/kr_callinfo.h"
#include "base/kr_output.h"
#include "har/har_reader.h"
#include "har_array/find_headers.h"
#include "startup/file_close.h"
#include "startup/file_names.h"
#include "startup/unit_pool.h"
#include "textnum/krdphs.h"
#include "textnum/text_scan.h"

namespace {

// Each of these names is put on the call stack by the guard of its routine; the names of clnw4bh4
// and clnwhf are also handed to error_stop, so that a stop tells which closing step failed.
constexpr std::string_view duphd_tag = "DUPHD";
constexpr std::string_view clnw4bh4_tag = "CLNW4BH4";
constexpr std::string_view clnwhf_tag = "CLNWHF";
constexpr std::string_view krtrhd_tag = "KRTRHD";

using new_files::name_length;

// Name i (from 1) of the list, blank-padded or cut to 40 characters.
std::string name_at(std::span<const std::string> head, std::int32_t i) {
  // Positions count from 1 as in the warning text, so name 1 is head[0]; i must lie in 1 to
  // head.size(), since nothing is checked here.
  const std::string& n = head[static_cast<std::size_t>(i - 1)];
  // Cutting comes before padding so that each result has exactly 40 characters: a 45-character
  // name loses its last 5, a 4-character one gains 36 blanks.
  return fixed_text::pad(std::string_view(n).substr(0, std::min<std::size_t>(n.size(), name_length)), name_length);
}

// The status goes into a local field, so a comparison never disturbs the caller's errmes, and the
// answer stays false unless iccheq sets it.
bool same_name(const std::string& a, const std::string& b) {
  bool same = false;
  std::string st(termination::status_width, ' ');
  iccheq(a, b, same, st);
  return same;
}

using kr_output::out;

// "       <position>                  <name>"
void detail_line(std::int32_t position, const std::string& name) {
  // A position that cannot be formatted shows as "?" rather than dropping the line. The name
  // passes through literal_text because header names are data, while the fixed texts of this
  // warning carry layout codes such as \\n.
  kr_output::kr_to_out("t", 0, std::string(7, ' ') + ffmt::format_int(position, "I0").value_or("?"),
                       std::string(18, ' '), kr_output::literal_text(fixed_text::trim_right(name)));
}

// Called by duphd for the first duplicate pair alone, so the general warning is counted once
// however many groups follow. The texts are raw literals, which keeps both backslashes of each \\n
// for the output routine.
void first_duplicate_warning(termination::status_ref errmes) {
  out(R"(\\n %%WARNING.   This Header Array file contains two or more\\n  different arrays with headers which are identical (apart)");
  out(R"(   from possible differences between upper and lower case\\n    letters).)");
  out(R"(\\n NOTE that a Header Array file should not contain two such\\n  headers because results of reading data from such a file)");
  out(R"(   are unpredictable.\\n\\n Details of such duplicate headers are displayed below.)");
  termination::krwrn("in", "general", 1);
  if (errmes.size() > 0) errmes.set("W-Duplicate headers");
}

// The duplicate-header policy letter held by krdphs.
char duplicate_policy() {
  // Both fields start blank. If the query were to leave fat as it is, the letter would be a blank,
  // which matches none of 'i', 'd' and 'k', and clnw4bh4 would then list duplicates and close the
  // file as asked.
  std::string fat(1, ' ');
  std::string occ(1, ' ');
  std::string st(termination::status_width, ' ');
  krdphs("?", fat, occ, 0, st);
  return fat[0];
}

}  // namespace

// Works on padded copies of the names and compares each with all later ones, so the work grows
// with the square of the count. With the names AA, BB, aa, bb the first pass reports positions 1
// and 3, the second 2 and 4, and the last name compared as a starting point, aa, is skipped
// because it equals name 1.
void duphd(std::int32_t mmhead, std::int32_t nhead, std::span<const std::string> head, bool& disthd,
           termination::status_ref errmes) {
  kr_callinfo::guard g(duphd_tag);
  disthd = true;
  // Never look beyond the names the list holds.
  const std::int32_t n = std::min<std::int32_t>({nhead, mmhead, static_cast<std::int32_t>(head.size())});
  // Fewer than two names cannot clash. This also catches a zero or negative nhead before it is
  // cast to an unsigned size below.
  if (n < 2) return;
  std::vector<std::string> names;
  names.reserve(static_cast<std::size_t>(n));
  for (std::int32_t i = 1; i <= n; ++i) names.push_back(name_at(head, i));
  for (std::int32_t i = 1; i <= n - 1; ++i) {
    const std::string& name = names[static_cast<std::size_t>(i - 1)];
    // A name equal to an earlier one belongs to a group reported already.
    bool seen = false;
    for (std::int32_t k = 1; k < i && !seen; ++k) seen = same_name(name, names[static_cast<std::size_t>(k - 1)]);
    if (seen) continue;
    bool group_open = false;
    for (std::int32_t j = i + 1; j <= n; ++j) {
      const std::string& other = names[static_cast<std::size_t>(j - 1)];
      if (!same_name(name, other)) continue;
      // disthd doubles as the mark that the opening warning is out: it turns false with the first
      // pair and stays so, which also brings the closing line at the end.
      if (disthd) {
        first_duplicate_warning(errmes);
        disthd = false;
      }
      // The heading and the line of the first member are held back until a match turns up, so a
      // name without a double prints nothing.
      if (!group_open) {
        out(R"(\\n\\n **** Below are details of two (or more) identical headers. ***)");
        out(R"(\\n   POSITION ON FILE        HEADER\\n)");
        detail_line(i, name);
        group_open = true;
      }
      detail_line(j, other);
    }
  }
  if (!disthd) out(R"(**** END OF WARNING about duplicate headers.  ********\\n)");
}

// Reads the header names while the unit is still open, has duphd compare them, and only then
// closes. Every path that gets past the list of names ends in exactly one clseq call.
void clnw4bh4(std::int32_t unit, std::string_view status, bool ishafile, termination::status_ref errmes) {
  kr_callinfo::guard g(clnw4bh4_tag);
  // The status word is taken with letter case ignored; the closer wants it
  // in lower case.
  std::string word(status);
  for (const std::string_view known : {std::string_view("delete"), std::string_view("keep")}) {
    bool same = false;
    std::string st(termination::status_width, ' ');
    // Lengths are compared first, so "KEEP" becomes "keep", while a status of another length, or
    // another word, goes on to the closer as given and is treated as not deleting.
    if (status.size() == known.size()) iccheq(status, known, same, st);
    if (same) word = known;
  }
  const bool deleting = word == "delete";
  // A file that is thrown away is not checked; under the policy "ignore"
  // duplicates are of no interest at all.
  if (deleting || duplicate_policy() == 'i') {
    clseq(unit, word, errmes);
    return;
  }

  std::int32_t nhead = 0;
  // The first lsthd2 call only counts: it gets a list of one blank name and returns the number of
  // headers in nhead. The second call, with a list of that size, fetches the names.
  std::vector<std::string> counting(1, std::string(name_length, ' '));
  lsthd2(unit, true, ishafile, 1, "MMHEAD", counting, nhead, errmes);
  // The list has at least one entry even for a file without headers; nhead stays 0 in that case
  // and duphd finds nothing to compare.
  const std::int32_t mmhead = std::max<std::int32_t>(nhead, 1);
  std::vector<std::string> names;
  try {
    names.assign(static_cast<std::size_t>(mmhead), std::string(name_length, ' '));
  } catch (const std::bad_alloc&) {
    errmes.set("E-Allocation of the header name list failed");
    termination::error_stop(clnw4bh4_tag, errmes.view(), termination::alloc_err_id);
    // Leaves before the second listing should error_stop come back, as the list then has no room
    // for the names.
    return;
  }
  lsthd2(unit, false, ishafile, mmhead, "MMHEAD", names, nhead, errmes);

  bool disthd = true;
  duphd(mmhead, nhead, names, disthd, errmes);
  if (!disthd) {
    // Follows the listing directly, because its text speaks of the headers above.
    kriefn(0, unit, "Headers above are on file", errmes);
    const char policy = duplicate_policy();
    if (policy == 'd' || policy == 'k') {
      // The run stops for the duplicates; the new file goes first, deleted or
      // kept as the policy announced.
      const bool remove = policy == 'd';
      out(remove ? "This new Header Array file deleted because of the above errors."
                 : "This new Header Array file kept despite the above errors.");
      // The close and the policy call use status fields of their own, so that errmes keeps what
      // duphd put there.
      std::string st(termination::status_width, ' ');
      clseq(unit, remove ? "delete" : "keep", st);
      std::string local(termination::status_width, ' ');
      krdphs("o", " ", "y", unit, local);
      // The unit is closed already; going on would close it a second time at the end of the
      // routine.
      return;
    }
    // Under any other policy the duplicates are made known to krdphs while the unit is still open,
    // and the normal close follows.
    std::string local(termination::status_width, ' ');
    krdphs("o", " ", "y", unit, local);
  }
  clseq(unit, word, errmes);
}

void clnwhf(std::int32_t unit, std::string_view status, termination::status_ref errmes) {
  kr_callinfo::guard g(clnwhf_tag);
  bool ishafile = false;
  // The mark is looked up before anything else, so a unit without it is neither listed nor closed
  // here.
  krbas1_procedures::getkrishafile(unit, ishafile, errmes);
  if (!ishafile) {
    errmes.set("E-Expect IsHAFile to be true");
    termination::error_stop(clnwhf_tag, errmes.view(), termination::prog_err_id);
    return;
  }
  clnw4bh4(unit, status, true, errmes);
  // The mark is cleared after the close, since clnw4bh4 may still read the file's headers.
  if (!errmes.is_error()) krbas1_procedures::setkrishafile(unit, false, errmes);
}

void krtrhd(std::string_view header, std::int32_t inun, std::int32_t outun, termination::status_ref /*errmes*/) {
  kr_callinfo::guard g(krtrhd_tag);
  // Adds only the call-stack entry; finding the header and copying its records are left whole to
  // transfer_header.
  read_header_methods::transfer_header(header, inun, outun);
}
