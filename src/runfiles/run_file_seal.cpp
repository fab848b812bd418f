// The seal of the Equations and SLC files kept for a later run: the data files'
// identities noted, the closing headers written, and the reusing run's checks.
#include "runfiles/run_file_seal.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <fstream>
#include <optional>

#include "base/fixed_text.h"
#include "base/kr_output.h"
#include "base/krbas1.h"
#include "base/m_str_ops.h"
#include "base/run_state.h"
#include "fileio/fio.h"
#include "har_array/char_headers.h"
#include "har_array/find_headers.h"
#include "startup/unit_pool.h"
#include "textnum/content_digest.h"

namespace run_file_seal {
namespace {

// A kept file is sealed by three character headers and checked by the run that reuses it. mark
// writes XXSF as a promise that the other two will follow; note_data_file gathers the data files
// read into the state g; seal writes that list as XXDI and last XXSU, the byte count and digest of
// all that stands before it. In the reusing run check_opened tests the file against XXSU and loads
// the XXDI list into a reused_file, and check_data then compares that list with the data files
// named for the run. A false result from either check means that a stop has been raised or errmes
// already holds an error.
constexpr std::string_view data_header = "XXDI";
constexpr std::string_view sum_header = "XXSU";
constexpr std::string_view mark_header = "XXSF";
constexpr std::string_view open_tag = "QGONDF";
constexpr std::string_view data_tag = "QGOADF";

struct seal_state {
  // Filled by note_data_file in the order of its calls and written out in that order by seal. The
  // reset below empties it, so that one run's files do not enter the seal of the next.
  std::vector<data_file> read;  // the saving run's data files
};
seal_state g;
const bool registered = run_state::add_reset([] { g = seal_state{}; });

std::string trim(std::string_view s) { return std::string(fixed_text::trim_right(s)); }

// Joins the lines into one block of equal-length strings, as putcv takes them: "ab" and "abcd"
// become "ab  abcd" with len 4. The length is at least 1, also when there are no lines.
void quiet_strings(std::int32_t unit, std::string_view header, const std::vector<std::string>& lines,
                   std::string_view lname, termination::status_ref errmes) {
  std::size_t len = 1;
  for (const auto& l : lines) len = std::max(len, l.size());
  std::string all;
  for (const auto& l : lines) all += fixed_text::pad(l, len);
  // Without lines the block still needs room for one string, matching the dimension max(n, 1)
  // passed below, while the count n handed over stays 0.
  if (all.empty()) all.assign(len, ' ');
  const auto n = static_cast<std::int32_t>(lines.size());
  auto& kb = krbas1::vars();
  // This switch is shared state, so it is off for this one putcv alone and set to true straight
  // after it.
  kb.putcv_write_log_report = false;
  putcv(unit, header, all, static_cast<std::int32_t>(len), std::max(n, 1), 1, n, static_cast<std::int32_t>(len), lname,
        errmes);
  kb.putcv_write_log_report = true;
}

// The strings of a character header, blanks at their ends removed.
std::optional<std::vector<std::string>> strings_of(std::int32_t unit, std::string_view header, std::int32_t n,
                                                   termination::status_ref errmes) {
  // Wide enough for a line of seal: a name of at most 900 characters, a digest of 64 and three
  // blanks take 967, which leaves 57 for the logical name and the size. Change this width and the
  // cut in seal together.
  constexpr std::int32_t len = 1024;
  const std::int32_t dim = std::max(n, 1);
  std::string buf(static_cast<std::size_t>(len) * static_cast<std::size_t>(dim), ' ');
  std::int32_t nsread = 0, chl = 0;
  std::string lname(70, ' ');
  getcvn(unit, header, std::span<char>(buf.data(), buf.size()), len, dim, 1, nsread, chl, lname, errmes);
  // A count outside 0 to dim is refused, so the loop below cannot step past the end of buf.
  if (errmes.is_error() || nsread < 0 || nsread > dim) return std::nullopt;
  std::vector<std::string> out;
  for (std::int32_t k = 0; k < nsread; ++k)
    out.push_back(trim(std::string_view(buf).substr(static_cast<std::size_t>(k) * len, len)));
  return out;
}

// The next word of text from pos on (blanks between words).
std::string_view word(std::string_view text, std::size_t& pos) {
  while (pos < text.size() && text[pos] == ' ') ++pos;
  // From here to the next blank is the word. At the end of the text the word is empty, which
  // number and is_digest both refuse, so a line that is too short fails without a length test of
  // its own.
  const std::size_t start = pos;
  while (pos < text.size() && text[pos] != ' ') ++pos;
  return text.substr(start, pos - start);
}

// The whole word must be a decimal number of zero or more. "12a" is refused because the conversion
// stops at the a, and an empty word, a negative value or one too large for 64 bits is refused too.
std::optional<std::int64_t> number(std::string_view w) {
  std::int64_t v = 0;
  const auto r = std::from_chars(w.data(), w.data() + w.size(), v);
  if (r.ec != std::errc() || r.ptr != w.data() + w.size() || v < 0) return std::nullopt;
  return v;
}

// A SHA-256 digest is 32 bytes, thus 64 hex digits. Capitals are refused, since digests are
// compared as plain text.
bool is_digest(std::string_view w) {
  return w.size() == 64 &&
         std::all_of(w.begin(), w.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

// Takes apart a line that seal wrote: logical name, size, digest, file name. The first three are
// single words, so a logical name must hold no blank.
std::optional<data_file> parse_line(std::string_view line) {
  std::size_t pos = 0;
  data_file f;
  f.lname = std::string(word(line, pos));
  const auto size = number(word(line, pos));
  const std::string_view digest = word(line, pos);
  if (f.lname.empty() || !size || !is_digest(digest)) return std::nullopt;
  f.size = *size;
  f.digest = std::string(digest);
  while (pos < line.size() && line[pos] == ' ') ++pos;
  // The name is the rest of the line, not a word, so blanks inside it survive: "my data.har" comes
  // back whole.
  f.name = std::string(line.substr(pos));
  return f;
}

// A character header of a file in the older layout, as the Header Array
// writer puts it there (version 1): its name record, the descriptor
// ("    1CFULL", the long name of 70 characters, 2 dimensions: the count
// and the length of the strings), one record of the fill, three counts and
// the strings. Read
// from the file's bytes: such a file has no header index.
struct raw_header {
  bool broken = false;                              // the records end before the file does
  bool found = false;                               // the name record is there
  std::int64_t offset = -1;                         // where the name record stands
  std::optional<std::vector<std::string>> strings;  // none when not as above
};
// Walks the file record by record from its start and stops at the first name record equal to
// header. Once that record is found, any departure from the expected layout leaves strings unset
// with found true, so a caller can tell a bad header from an absent one. A file that cannot be
// opened gives found and broken both false, as both positions are then -1.
raw_header raw_strings(const std::string& path, std::string_view header) {
  raw_header r;
  std::ifstream f(path, std::ios::binary);
  auto length = [&]() -> std::optional<std::int32_t> {
    std::array<unsigned char, 4> b{};
    if (!f.read(reinterpret_cast<char*>(b.data()), 4)) return std::nullopt;
    // The length is put together from its bytes, lowest first, so it does not depend on the byte
    // order of the machine.
    return static_cast<std::int32_t>(std::uint32_t{b[0]} | (std::uint32_t{b[1]} << 8) | (std::uint32_t{b[2]} << 16) |
                                     (std::uint32_t{b[3]} << 24));
  };
  // The next record, or (all but a name record, when not wanted) its length
  // alone, the unit past it; false when no whole record stands there.
  auto record = [&](std::string& payload, bool wanted) {
    const auto n = length();
    if (!n || *n < 0) return false;
    // A name record is 4 bytes long, so records of that length are read even when not wanted;
    // other records are passed over with a seek, which spares reading large arrays. The limit of
    // 1048576 bytes keeps a damaged length from asking for a huge buffer.
    if (wanted || *n == 4) {
      if (*n > (1 << 20)) return false;
      payload.assign(static_cast<std::size_t>(*n), '\0');
      if (!f.read(payload.data(), *n)) return false;
    } else {
      payload.clear();
      if (!f.seekg(*n, std::ios::cur)) return false;
    }
    // Each record carries its length before and after it, and the two must agree. This also
    // catches a record cut short, because a seek past the end of a file can itself succeed.
    const auto m = length();
    return m && *m == *n;
  };
  // Copies the bytes because the position need not be aligned for an integer. The caller must have
  // checked that 4 bytes stand at that place.
  auto int_at = [](const std::string& p, std::size_t at) {
    std::int32_t v = 0;
    std::memcpy(&v, p.data() + at, 4);
    return v;
  };
  f.seekg(0, std::ios::end);
  const auto size = f.tellg();
  f.seekg(0);
  std::string rec;
  for (;;) {
    // Taken before the record is tried, since after a failed read the stream no longer gives a
    // position. If it equals size the walk ended cleanly between records; any other place means a
    // broken record.
    const auto at = f.tellg();
    if (!record(rec, false)) {
      r.broken = at != size;
      return r;
    }
    // A record that was passed over has an empty payload, so it cannot match.
    if (rec != header) continue;
    r.found = true;
    r.offset = static_cast<std::int64_t>(at);
    std::string desc, data;
    if (!record(desc, true) || !record(data, true)) return r;
    // 92 bytes are 10 characters of type, 70 of long name and three 4-byte integers at 80, 84 and
    // 88: the number of dimensions, the count and the string length. The size is tested first, so
    // the reads of int_at stay inside desc.
    if (desc.size() != 92 || desc.compare(0, 10, "    1CFULL") != 0 || int_at(desc, 80) != 2) return r;
    const std::int32_t n = int_at(desc, 84), len = int_at(desc, 88);
    // The strings start after 16 bytes, the 4 of fill and three counts of 4: with n = 2 and len =
    // 5 the record must have 26 bytes. As data is at most 1048576 bytes, passing this test also
    // keeps k * len below within range.
    if (n < 0 || len < 1 || data.size() != 16 + static_cast<std::size_t>(n) * static_cast<std::size_t>(len) ||
        data.compare(0, 4, "    ") != 0) {
      return r;
    }
    std::vector<std::string> out;
    for (std::int32_t k = 0; k < n; ++k)
      out.push_back(
          trim(std::string_view(data).substr(16 + static_cast<std::size_t>(k * len), static_cast<std::size_t>(len))));
    r.strings = out;
    return r;
  }
}

// The first entry of that logical name, or null. The pointer leads into files and holds only while
// that vector is left unchanged.
const data_file* find(const std::vector<data_file>& files, std::string_view lname) {
  for (const auto& f : files) {
    if (m_str::equals_text(f.lname, lname)) return &f;
  }
  return nullptr;
}

// Names are left out on purpose of the comparison: a data file that was moved or renamed still
// matches if its contents do.
bool same(const data_file& a, const data_file& b) { return a.size == b.size && a.digest == b.digest; }

using kr_output::literal_text;

}  // namespace

// Records size and digest as the file stands at this call, so a later change to it is not seen. A
// file that cannot be digested is left out of the list without a message.
void note_data_file(std::string_view lname, std::string_view name) {
  const auto id = content_digest::of_file(name);
  if (!id) return;
  g.read.push_back({trim(lname), id->size, id->digest, std::string(name)});
}

// Has to be written before seal does its work: check_opened looks only at whether this header is
// there, and takes a file that has it but lacks XXDI or XXSU as cut short.
void mark(std::int32_t unit, termination::status_ref errmes) {
  quiet_strings(unit, mark_header, {std::string(data_header) + " " + std::string(sum_header)},
                "Headers XXDI and XXSU close this file", errmes);
}

// Call it when the rest of the file is written, as bytes added after XXSU are not covered by the
// checksum. A unit that is not a Header Array file is left unsealed. A failure after XXDI returns
// quietly, and in a marked file the absent XXSU then makes check_opened report it as incomplete.
void seal(std::int32_t unit, termination::status_ref errmes) {
  bool ha = false;
  krbas1_procedures::getkrishafile(unit, ha, errmes);
  if (errmes.is_error() || !ha) return;
  std::vector<std::string> lines;
  for (const auto& f : g.read) {
    lines.push_back(f.lname + " " + std::to_string(f.size) + " " + f.digest + " " + f.name.substr(0, 900));
  }
  quiet_strings(unit, data_header, lines, "Data files read: logical name, size, SHA-256 digest, name", errmes);
  if (errmes.is_error()) return;
  // Everything before the checksum's header, as it stands in the file.
  const auto name = fio::path_of(unit);
  // The digest is formed by reading the file by name, so what is still buffered for the unit must
  // reach it first.
  if (const int ios = fio::flush(unit); ios != 0 || !name) return;
  const auto size = fio::file_size(unit);
  if (!size) return;
  const auto id = content_digest::of_file(*name, *size);
  if (!id) return;
  // Nothing may be written to the unit between taking the size and this call. With 5000 bytes in
  // the file, the count is 5000 and the name record of XXSU stands at offset 5000, the equality
  // that check_opened tests.
  quiet_strings(unit, sum_header, {std::to_string(*size) + " " + id->digest},
                "Bytes of this file before this header, and their SHA-256 digest", errmes);
}

// Three outcomes: true with r.present set when the checksum holds and the data list is loaded;
// true with r.present unset, after a warning, when the file has no record at all; false when the
// run is to stop. r is cleared first, so nothing of an earlier file remains in it.
bool check_opened(std::string_view which, std::int32_t unit, reused_file& r, termination::status_ref errmes) {
  const bool eq = which == "eq";
  r = reused_file{};
  r.name = fio::name_of(unit).value_or("");
  const std::string kind = eq ? "Equations file" : "SLC file";
  bool ha = false;
  krbas1_procedures::getkrishafile(unit, ha, errmes);
  if (errmes.is_error()) return false;
  // Used when the file has its closing headers but they do not fit it, or when headers are lacking
  // and no XXSF shows that the file was merely cut.
  auto damaged = [&] {
    kr_output::kr_to_out("t", 0, "\\\\n %% The contents of the ", kind,
                         " are not those it was saved with: they do not match\\\\n"
                         "   the checksum recorded in it.");
    termination::status_stop(
        open_tag, eq ? "E-Equations file changed since it was saved" : "E-SLC file changed since it was saved",
        termination::user_err_id, errmes);
    return false;
  };
  auto cut = [&] {
    kr_output::kr_to_out("t", 0, "\\\\n %% The ", kind, " \"", literal_text(r.name),
                         "\" ends before the headers that close it\\\\n"
                         "   (the data files it was saved from and its checksum): it is not complete.\\\\n"
                         "   It was cut short, by a full disk, a copy that did not finish or a run that\\\\n"
                         "   was stopped: save it again.");
    termination::status_stop(open_tag, eq ? "E-Equations file not complete" : "E-SLC file not complete",
                             termination::user_err_id, errmes);
    return false;
  };
  bool sum = false, data = false, marked = false;
  std::int32_t nsum = -1, ndata = -1, nmark = -1;
  raw_header rawsum, rawdata;
  // The records of the file from its bytes: where XXSU stands, and, in the
  // older layout (an Equations file only: an SLC file is always a Header
  // Array file), the headers themselves.
  rawsum = raw_strings(r.name, sum_header);
  // The headers are looked up through the unit here, but the offset of XXSU still comes from the
  // walk over the bytes above, which is needed for both layouts.
  if (ha) {
    rhmdv2(unit, "ha", sum_header, false, sum, nsum, errmes);
    if (errmes.is_error()) return false;
    rhmdv2(unit, "ha", data_header, false, data, ndata, errmes);
    if (errmes.is_error()) return false;
    rhmdv2(unit, "ha", mark_header, false, marked, nmark, errmes);
    if (errmes.is_error()) return false;
  } else if (eq) {
    rawdata = raw_strings(r.name, data_header);
    sum = rawsum.found;
    data = rawdata.found;
    marked = raw_strings(r.name, mark_header).found;
    if (rawsum.broken) return marked ? cut() : damaged();
  }
  if (!sum && !data) {
    if (marked) return cut();
    kr_output::kr_to_out("t", 0, "\\\\n %%WARNING. The ", kind, " \"", literal_text(r.name),
                         "\" holds no record of the data files it was saved from\\\\n"
                         "   (a file saved by an earlier release): the run cannot check that it belongs\\\\n"
                         "   to the data files of this run.");
    termination::krwrn("in", 1);
    return true;
  }
  // One of the two headers without the other. seal writes XXDI first, so a marked file that ended
  // between them has data but no sum.
  if (!sum || !data) return marked ? cut() : damaged();
  if (ha && nsum != 1) return damaged();
  const auto s = ha ? strings_of(unit, sum_header, 1, errmes) : rawsum.strings;
  if (errmes.is_error()) return false;
  if (!s || s->size() != 1) return damaged();
  std::size_t pos = 0;
  const auto covered = number(word((*s)[0], pos));
  // A view into the strings held by s, so s must live until the comparison with the new digest
  // below.
  const std::string_view digest = word((*s)[0], pos);
  if (!covered || !is_digest(digest)) return damaged();
  // The checksum covers every byte before its own header: a count that is
  // not the place where XXSU stands covers something else.
  if (*covered != rawsum.offset) return damaged();
  // Digests only the first covered bytes, the same stretch that seal digested before it added
  // XXSU.
  const auto id = content_digest::of_file(r.name, *covered);
  if (!id || id->digest != digest) return damaged();
  // A run that read no data file recorded an empty list.
  const auto lines = !ha         ? rawdata.strings
                     : ndata > 0 ? strings_of(unit, data_header, ndata, errmes)
                                 : std::optional<std::vector<std::string>>(std::vector<std::string>{});
  if (errmes.is_error()) return false;
  if (!lines) return damaged();
  for (const auto& l : *lines) {
    const auto f = parse_line(l);
    if (!f) return damaged();
    r.data.push_back(*f);
  }
  // Set last, so a file that failed at any step above is never taken for a checked one.
  r.present = true;
  return true;
}

// Works in three steps: refuse a file saved from logical files this model lacks, compare each
// recorded data file with the one named now, then choose the message by which side failed. Without
// records there is nothing to compare and the run goes on.
bool check_data(const reused_files& reused, const std::vector<named_data_file>& files,
                termination::status_ref errmes) {
  if (!reused.has_records()) return true;
  const reused_file& eqf = reused.eq;
  const reused_file& slcf = reused.slc;
  // A file whose data files are not logical files of this model was saved by
  // a run of another model: no name given here could make it fit.
  for (const auto* r : {&eqf, &slcf}) {
    std::vector<std::string> foreign;
    for (const auto& f : r->data) {
      if (std::none_of(files.begin(), files.end(),
                       [&](const named_data_file& n) { return m_str::equals_text(n.lname, f.lname); }))
        foreign.push_back("'" + f.lname + "'");
    }
    // The Equations file is looked at first, so if both files are foreign, the stop names that
    // one.
    if (foreign.empty()) continue;
    const bool eq = r == &eqf;
    std::string names;
    // Three names come out as 'A', 'B' and 'C': a comma before each middle one and "and" before
    // the last.
    for (std::size_t k = 0; k < foreign.size(); ++k)
      names += (k == 0 ? "" : k + 1 == foreign.size() ? " and " : ", ") + foreign[k];
    kr_output::kr_to_out("t", 0, "\\\\n %% The ", eq ? "Equations file" : "SLC file", " \"", literal_text(r->name),
                         "\" is not of this model: it was saved from data\\\\n"
                         "   files of logical names this model does not have:\\\\n   ",
                         names, ".\\\\n   Use the Equations and SLC files that a run of this model saved.");
    termination::status_stop(data_tag, eq ? "E-Equations file of another model" : "E-SLC file of another model",
                             termination::user_err_id, errmes);
    return false;
  }
  // The logical files either file recorded, in the order recorded.
  std::vector<std::string> lnames;
  for (const auto* r : {&eqf, &slcf}) {
    for (const auto& f : r->data) {
      if (std::none_of(lnames.begin(), lnames.end(),
                       [&](const std::string& l) { return m_str::equals_text(l, f.lname); }))
        lnames.push_back(f.lname);
    }
  }
  // One row for each data file that could be read. The pointers lead into the lists of reused,
  // which outlive the rows; null means that this file has no record of the logical name.
  struct verdict {
    std::string lname, name;
    const data_file* eq;
    const data_file* slc;
    bool eq_ok, slc_ok;
  };
  std::vector<verdict> v;
  for (const auto& lname : lnames) {
    std::string name;
    // There is no early exit, so if a logical name stands twice in files, the last one counts.
    for (const auto& f : files) {
      if (m_str::equals_text(f.lname, lname)) name = f.name;
    }
    const data_file* e = eqf.present ? find(eqf.data, lname) : nullptr;
    const data_file* s = slcf.present ? find(slcf.data, lname) : nullptr;
    // Not null below, because lname was taken from one of the two lists; this relies on present
    // being set for a reused_file that holds data.
    const data_file* saved = e ? e : s;
    if (name.empty()) {
      kr_output::kr_to_out(
          "t", 0, "\\\\n %% No name has been given to data file with logical name '", lname,
          "', which the run\\\\n   checks against the data file \"", literal_text(saved->name),
          "\" that the Equations and SLC files\\\\n   were saved from. (Put a statement of the form\\\\n"
          "  \"file ",
          lname, " = <file_name> ;\"\\\\n in your Command file.)");
      termination::status_stop(data_tag, "E-One data file not named", termination::user_err_id, errmes);
      return false;
    }
    const auto id = content_digest::of_file(name);
    if (!id) {
      // The run reads no data file: it goes on from the Equations and SLC
      // files, which cannot be checked against this one.
      kr_output::kr_to_out("t", 0, "\\\\n %%WARNING. The data file \"", literal_text(name), "\" (logical file '", lname,
                           "') cannot be read,\\\\n   so the run cannot check that the Equations and SLC files were "
                           "saved from it.");
      termination::krwrn("in", 1);
      // No row is added, so an unreadable file counts against neither side; if none can be read, v
      // stays empty and the check passes.
      continue;
    }
    const data_file here{lname, id->size, id->digest, name};
    // A file that recorded data files but not this one was not saved from it.
    const bool eq_ok = !eqf.present || (e && same(*e, here));
    const bool slc_ok = !slcf.present || (s && same(*s, here));
    v.push_back({lname, name, e, s, eq_ok, slc_ok});
  }
  const bool eq_bad = std::any_of(v.begin(), v.end(), [](const verdict& x) { return !x.eq_ok; });
  const bool slc_bad = std::any_of(v.begin(), v.end(), [](const verdict& x) { return !x.slc_ok; });
  if (!eq_bad && !slc_bad) return true;
  // Both files of one earlier run, saved from the same data: the data files
  // named here are at fault.
  const bool one_run =
      eqf.present && slcf.present && eqf.data.size() == slcf.data.size() &&
      std::all_of(v.begin(), v.end(), [](const verdict& x) { return x.eq && x.slc && same(*x.eq, *x.slc); });
  // Prints the rows that failed on one side: true for the Equations file, false for the SLC file.
  // A null record is worded as a file that was not among those saved from.
  auto list = [&](bool eq_side) {
    for (const auto& x : v) {
      if (eq_side ? x.eq_ok : x.slc_ok) continue;
      const data_file* saved = eq_side ? x.eq : x.slc;
      kr_output::kr_to_out("t", 0, "   logical file '", x.lname, "': \"", literal_text(x.name), "\" in this run; ",
                           saved ? "saved from \"" + literal_text(saved->name) + "\" of other contents"
                                 : std::string("not among the data files it was saved from"));
    }
  };
  // What to do: the files saved from the data named now.
  const auto anew = [] {
    kr_output::kr_to_out("t", 0,
                         "   [To simulate with these data files, save the Equations and SLC files anew: run once\\\\n"
                         "    with \"equations file = <name> ;\" in place of \"use equations file\" and \"use SLC file\",\\\\n"
                         "    then reuse the files that run saves.]");
  };
  const std::string eqn = "\"" + literal_text(eqf.name) + "\"";
  const std::string slcn = "\"" + literal_text(slcf.name) + "\"";
  // The order of these cases matters: both bad from one run, both bad from different runs,
  // Equations file alone, and last the SLC file alone, which needs no test as nothing else is
  // left.
  if (eq_bad && slc_bad && one_run) {
    kr_output::kr_to_out("t", 0, "\\\\n %% The data files of this run are not those that the Equations file ", eqn,
                         "\\\\n   and the SLC file ", slcn,
                         " were saved from: their contents have changed since,\\\\n   or they are other files.");
    list(true);
    anew();
    termination::status_stop(data_tag, "E-Data files not those the Equations file was saved from",
                             termination::user_err_id, errmes);
    return false;
  }
  if (eq_bad && slc_bad) {
    kr_output::kr_to_out("t", 0, "\\\\n %% Neither the Equations file ", eqn, " nor the SLC file ", slcn,
                         "\\\\n   was saved from the data files of this run. The Equations file:");
    list(true);
    kr_output::kr_to_out("t", 0, "   The SLC file:");
    list(false);
    anew();
    termination::status_stop(data_tag, "E-Equations and SLC files not of this run's data", termination::user_err_id,
                             errmes);
    return false;
  }
  if (eq_bad) {
    // The case of both being bad has returned by now, so an SLC file that is present did pass, and
    // the message may say so.
    kr_output::kr_to_out(
        "t", 0, "\\\\n %% The Equations file ", eqn, " was not saved from the data files of this run",
        slcf.present ? std::string(",\\\\n   though the SLC file ") + slcn + " was:" : std::string(":"));
    list(true);
    anew();
    termination::status_stop(data_tag, "E-Equations file not of this run's data", termination::user_err_id, errmes);
    return false;
  }
  kr_output::kr_to_out(
      "t", 0, "\\\\n %% The SLC file ", slcn, " was not saved from the data files of this run",
      eqf.present ? std::string(",\\\\n   though the Equations file ") + eqn + " was:" : std::string(":"));
  list(false);
  // The advice differs from that of anew: here the Equations file, if in use, fits the data, so
  // only the SLC file has to be replaced by its partner.
  kr_output::kr_to_out("t", 0, "   Name the SLC file of the run that saved the Equations file (\"use SLC file\").");
  termination::status_stop(data_tag, "E-SLC file not of this run's data", termination::user_err_id, errmes);
  return false;
}

}  // namespace run_file_seal
