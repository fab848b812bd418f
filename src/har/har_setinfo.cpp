// The records that describe a header between the array-level routines:
// initialising, copying and dumping the labelling record, the
// coefficient-and-arguments text, and the tests whether sizes pass the 4-byte
// range.

#include "har/har_setinfo.h"

#include <algorithm>
#include <new>
#include <string>

#include "base/kr_output.h"
#include "base/m_str.h"
#include "textnum/install_constants.h"
#include "textnum/numconv.h"

namespace krbas1_procedures {
namespace {

// These tags go to error_stop as its first argument and name the routine that stops the run.
// elt_size_tag and size_tag reach it through max_int, which serves two routines and so takes the
// tag from its caller.
constexpr std::string_view workout_tag = "WorkOutCoeffPlusArgsAsString";
constexpr std::string_view elt_size_tag = "HAEltSizeBiggerThanI4";
constexpr std::string_view size_tag = "HASizeBiggerThanI4";
constexpr std::string_view copy_tag = "CopyHASetAndEltInfo";
// Being a raw literal, this holds two backslashes and the letter n, not a newline character.
constexpr std::string_view line_break = R"(\\n)";

// The largest 4-byte integer as the installation gives it ("max int"); false
// (after the stop returned) when that text is not an integer.
bool max_int(std::string_view tag, std::int64_t& value, termination::status_ref errmes) {
  std::string text(20, ' ');
  std::int32_t length = 0;
  krbnfc("max int", text, length, errmes);
  bool isint = false;
  std::int32_t v = -1;
  // The reported length is clamped to the 20 characters of text, so that neither a negative nor an
  // oversized length can reach substr.
  krctip(std::string_view(text).substr(0, static_cast<std::size_t>(std::clamp(length, 0, 20))), isint, v, errmes);
  if (!isint) {
    termination::error_stop(tag, "E-Expect integer from max int call", termination::prog_err_id);
    return false;
  }
  // Set only on success; a caller that gets false must not use value. It is 64-bit so that the
  // 64-bit sizes are compared without narrowing.
  value = v;
  return true;
}

// Number of arguments a record can hold of its coeffdim (at most 15).
std::int32_t args_held(std::int32_t coeffdim) {
  // Bounds the loops over the max_args arrays: an unknown coeffdim of -1 gives 0, and 20 gives 15.
  return std::clamp<std::int32_t>(coeffdim, 0, static_cast<std::int32_t>(max_args));
}

std::string quoted(std::string_view s) { return "\"" + std::string(s) + "\""; }

}  // namespace

void inithasetandeltinfo(tphasetandeltinfo& rec, termination::status_ref /*errmes*/) {
  rec.coeffdimknown = false;
  rec.setinfoknown = false;
  rec.coeffdim = -1;
  // The counts become -1 for unknown, since 0 would be a real count. A dump of such a record then
  // writes no element names, as its loop runs from 1 to -1.
  rec.numsetargwitheltshere = -1;
  rec.numargwhichareelements = -1;
  rec.numstringsinstel = -1;
  rec.lenstringsinstel = -1;
  rec.csname = "";
  rec.setnames.fill(fixed_text::text<40>());
  rec.argstatus.fill(' ');
  rec.argeltnames.fill(fixed_text::text<40>());
  rec.coeffplusargsasstring = "";
  rec.argelad.fill(0);
  rec.argelno.fill(0);
  rec.totalsizestel = rec.stel ? static_cast<std::int64_t>(rec.stel->size()) : 0;
}

void copyhasetandeltinfo(const tphasetandeltinfo& oldrec, bool copystel, tphasetandeltinfo& newrec,
                         termination::status_ref errmes) {
  newrec.coeffdimknown = oldrec.coeffdimknown;
  newrec.coeffdim = oldrec.coeffdim;
  newrec.csname = oldrec.csname;
  newrec.setinfoknown = oldrec.setinfoknown;
  newrec.setnames = oldrec.setnames;
  newrec.argstatus = oldrec.argstatus;
  newrec.argelad = oldrec.argelad;
  newrec.numsetargwitheltshere = oldrec.numsetargwitheltshere;
  newrec.argelno = oldrec.argelno;
  newrec.numargwhichareelements = oldrec.numargwhichareelements;
  newrec.argeltnames = oldrec.argeltnames;
  newrec.numstringsinstel = oldrec.numstringsinstel;
  newrec.lenstringsinstel = oldrec.lenstringsinstel;
  newrec.coeffplusargsasstring = oldrec.coeffplusargsasstring;
  // Measured on newrec's own storage, because without copystel that storage stays as it was while
  // the other fields now describe oldrec.
  newrec.totalsizestel = newrec.stel ? static_cast<std::int64_t>(newrec.stel->size()) : 0;
  if (!copystel) return;
  // The old storage is freed before the copy is made. With copystel the two records must therefore
  // be different objects, or the source would be emptied here.
  newrec.stel.reset();
  if (!oldrec.stel) return;
  // Never more than the old record actually holds.
  const std::int64_t n =
      std::clamp<std::int64_t>(oldrec.totalsizestel, 0, static_cast<std::int64_t>(oldrec.stel->size()));
  try {
    // With totalsizestel 30 but 24 characters stored, n is 24 and only those are copied. An n of 0
    // gives a stel that is present but empty.
    newrec.stel.emplace(oldrec.stel->begin(), oldrec.stel->begin() + n);
  } catch (const std::bad_alloc&) {
    termination::error_stop(copy_tag, errmes.view(), termination::alloc_err_id, 5014);
    return;
  }
  newrec.totalsizestel = oldrec.totalsizestel;
}

void workoutcoeffplusargsasstring(const tphasetandeltinfo& rec, krrun::field_ref out,
                                  termination::status_ref /*errmes*/) {
  // Blanked first, so that the early returns, including the one after an unexpected status, leave
  // out blank; the text is built apart and stored at the end.
  out.set("");
  if (!(rec.coeffdimknown && rec.setinfoknown)) return;
  std::string text(rec.csname.view());
  // Without arguments the text is the bare name, with no parentheses.
  if (rec.coeffdim < 1) {
    out.set(text);
    return;
  }
  // "(" goes just after the name (in position 2 when the name is blank).
  text.resize(std::max<std::size_t>(rec.csname.trimmed().size(), 1));
  text += '(';
  // Counts the "e" arguments only, because argeltnames is packed and not indexed by argument. For
  // statuses k, e, e the second argument takes argeltnames[0] and the third argeltnames[1].
  std::size_t next_element = 0;
  const std::int32_t n = args_held(rec.coeffdim);
  for (std::int32_t i = 0; i < n; ++i) {
    const char status = rec.argstatus[static_cast<std::size_t>(i)];
    const std::string_view set = rec.setnames[static_cast<std::size_t>(i)].view();
    std::string arg;
    if (status == 'k' || status == 'u') {
      arg = set;
    } else if (status == 'e') {
      std::string_view name =
          next_element < max_args ? rec.argeltnames[next_element].trimmed() : std::string_view();
      ++next_element;
      // A blank element name still shows as one blank between the quotes.
      if (name.empty()) name = " ";
      arg = "\"" + std::string(name) + "\":" + std::string(set);
    } else {
      termination::error_stop(workout_tag, "E-Unexpected ArgStatus: " + std::string(1, status),
                              termination::prog_err_id);
      return;
    }
    std::string_view trimmed = fixed_text::trim_right(arg);
    // A blank argument keeps one blank, so its place between the commas stays visible. Name COEF
    // with sets REG and COM, statuses k and e and element wheat gives COEF(REG,"wheat":COM).
    text += trimmed.empty() ? std::string_view(" ") : trimmed;
    text += i + 1 < n ? ',' : ')';
    // Further arguments could not show in out, so the loop ends, and their statuses are not
    // checked either. If out holds 12 characters, "COEF(REGION," already fills it after the first
    // argument.
    if (text.size() >= out.size()) break;
  }
  out.set(text);
}

void dumphaseteltinfostel(std::int64_t numstrings, std::int32_t lenstrings, std::span<const char> stel,
                          termination::status_ref /*errmes*/) {
  // A negative (unknown) length counts as 0, which makes the names empty instead of giving
  // negative offsets. The 64-bit type also keeps the product below in 64 bits.
  const std::int64_t len = std::max<std::int32_t>(lenstrings, 0);
  for (std::int64_t k = 1; k <= numstrings; ++k) {
    const std::int64_t start = (k - 1) * len;
    std::string_view name;
    // A name that starts past the end of stel stays empty but still gets its line, and one that
    // runs over the end is cut. With length 12 and 30 characters, name 3 starts at 24 and has 6
    // characters, and name 4 would start at 36 and is empty.
    if (start < static_cast<std::int64_t>(stel.size())) {
      const std::int64_t n = std::min<std::int64_t>(len, static_cast<std::int64_t>(stel.size()) - start);
      name = std::string_view(stel.data() + start, static_cast<std::size_t>(n));
    }
    kr_output::kr_to_out("t", 0, "STEL(", m_str::str_from_int8(k), ")=", quoted(fixed_text::trim_right(name)));
  }
}

void dumphaseteltinfo(std::string_view startmessage, const tphasetandeltinfo& rec,
                      termination::status_ref errmes) {
  kr_output::kr_to_out("t", 0, std::string(line_break) + " ", std::string(fixed_text::trim_right(startmessage)),
                       ":");
  kr_output::kr_to_out("t", 0, "ThisHASetAndEltInfo%CoeffDimKnown", m_str::str_from_bool(rec.coeffdimknown));
  // When coeffdim is not known, all 15 slots are written, whatever coeffdim holds.
  const std::int32_t n = rec.coeffdimknown ? args_held(rec.coeffdim) : static_cast<std::int32_t>(max_args);
  for (std::int32_t i = 1; i <= n; ++i) {
    const auto a = static_cast<std::size_t>(i - 1);
    const m_str::str num = m_str::str_from_int(i);
    kr_output::kr_to_out("t", 0, "SetNames(", num, ")=", quoted(rec.setnames[a].trimmed()));
    kr_output::kr_to_out("t", 0, "ArgStatus(", num, ")=", quoted(std::string(1, rec.argstatus[a])));
    kr_output::kr_to_out("t", 0, "ArgElNo(", num, ")=",
                         m_str::str_from_int(static_cast<std::int32_t>(rec.argelno[a])));
    kr_output::kr_to_out("t", 0, "ArgELAD(", num, ")=",
                         m_str::str_from_int(static_cast<std::int32_t>(rec.argelad[a])), " [I4]");
    // The number here is the slot in the packed list, not the argument: for statuses k, e the
    // element name of argument 2 appears as ArgEltNames(1).
    kr_output::kr_to_out("t", 0, "ArgEltNames(", num, ")=", quoted(rec.argeltnames[a].trimmed()));
  }
  // Without stel an empty span is passed, so numstringsinstel lines still come out, each with an
  // empty name.
  dumphaseteltinfostel(rec.numstringsinstel, rec.lenstringsinstel,
                       rec.stel ? std::span<const char>(*rec.stel) : std::span<const char>(), errmes);
  kr_output::kr_to_out("t", 0, "End of: ", std::string(startmessage), std::string(line_break));
}

bool haeltsizebiggerthani4(const tphasetandeltinfo& rec, termination::status_ref errmes) {
  std::int64_t limit = 0;
  // False here means that the limit could not be read, which the caller cannot tell from a size
  // that fits.
  if (!max_int(elt_size_tag, limit, errmes)) return false;
  // The comparison is strict: a size equal to the limit still fits in 4 bytes.
  return rec.totalsizestel > limit;
}

bool hasizebiggerthani4(const tphabasicinfo& rec, termination::status_ref errmes) {
  std::int64_t limit = 0;
  if (!max_int(size_tag, limit, errmes)) return false;
  const std::int32_t n = args_held(rec.numdims);
  for (std::int32_t i = 0; i < n; ++i) {
    // Each size is tested as well as the total, since a zero dimension can hide a large one: sizes
    // 3000000000 and 0 have a product of 0.
    if (rec.sizearrayi8[static_cast<std::size_t>(i)] > limit) return true;
  }
  // The total is the stored field, not a product worked out here, so whoever fills the record must
  // keep it in step with the sizes.
  return rec.totalarraysizei8 > limit;
}

}  // namespace krbas1_procedures
