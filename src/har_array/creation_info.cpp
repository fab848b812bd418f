// Creation information, time-and-date records and the history header.
#include "har_array/creation_info.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "base/fortran_format.h"
#include "base/io_reports.h"
#include "base/kr_callinfo.h"
#include "base/kr_output.h"
#include "base/krbas1.h"
#include "base/m_str.h"
#include "fileio/fio.h"
#include "har/har_dicts.h"
#include "har/har_files.h"
#include "har/har_reader.h"
#include "har_array/char_headers.h"
#include "har_array/numeric_headers.h"
#include "har_array/seq_layout.h"
#include "startup/clocks.h"
#include "startup/file_close.h"
#include "startup/unit_pool.h"
#include "textnum/program_identity.h"
#include "textnum/text_scan.h"

namespace {

constexpr std::string_view wrcref_tag = "WRCREF";
constexpr std::string_view rcrepw_tag = "RCREPW";
constexpr std::string_view wrtmdt_tag = "WRTMDT";
constexpr std::string_view rdtmdt_tag = "RDTMDT";
constexpr std::string_view wrhist_tag = "WRHIST";
constexpr std::string_view setishaifmaybe_tag = "SetIsHAIfMaybe";

using creation_info::llcr;
using creation_info::llhist;
using creation_info::lltmdt;

constexpr std::string_view creation_long_name = "CREATION INFORMATION";
// Long name of XXCP (at most 57 characters).
constexpr std::string_view compiler_long_name = "Compiler used to build the program that created this file";
static_assert(compiler_long_name.size() <= 57);
constexpr std::string_view history_long_name = "HISTORY OF THIS HEADER ARRAY FILE";
// The first record of the CREI block and the length of its second record.
constexpr std::string_view crei = "CREI";
// Length of the second record as write_crei_records builds it: four lead characters, then the
// three texts of a creation_record. With texts of 70 characters that is 4 + 210 = 214 bytes. The
// older form below has two texts, 4 + 140 = 144 bytes. rcrepw_unformatted tells the two apart by
// these lengths, so they must follow any change of the record layout.
constexpr std::size_t crei_record_bytes = 4 + 3 * llcr;
constexpr std::size_t older_crei_record_bytes = 4 + 2 * llcr;
// Longest line rdtmdt reads while looking for the header name.
constexpr std::size_t templn = 80;

// The kinds of file that carry creation information.
enum class file_kind { header, formatted, unformatted, print };

// The kind named by ftype: the word in full, letter case ignored.
std::optional<file_kind> kind_of(std::string_view ftype) {
  struct word {
    std::string_view text;
    file_kind kind;
  };
  constexpr std::array<word, 4> words{{{"header", file_kind::header},
                                       {"formatted", file_kind::formatted},
                                       {"unformatted", file_kind::unformatted},
                                       {"print", file_kind::print}}};
  for (const word& w : words) {
    // The lengths must agree before the letters are compared, so trailing blanks count: "header "
    // with a blank at the end names no kind.
    if (ftype.size() != w.text.size()) continue;
    bool same = false;
    // A status text of its own, so that the comparison has no access to the caller's errmes.
    std::string st(termination::status_width, ' ');
    iccheq(ftype, w.text, same, st);
    if (same) return w.kind;
  }
  return std::nullopt;
}

// The creation record: program text, release text, time-and-date text, each
// of 70 characters, one after another.
struct creation_record {
  // One run of 3 * llcr characters, so that it can serve as a character array of three strings for
  // putcv and getcvc. Its length must stay fixed, because text() and the header calls work out
  // positions from it.
  std::string texts = std::string(3 * llcr, ' ');
  // pos counts from 1: text(2) starts at offset 70 and ends before offset 140.
  std::string_view text(int pos) const { return std::string_view(texts).substr((pos - 1) * llcr, llcr); }
  void set(int pos, std::string_view value) {
    // The value is cut to llcr characters first and then blank-padded to that length. The
    // replacement is thus as long as what it replaces, and the texts after it keep their places.
    texts.replace((pos - 1) * llcr, llcr, fixed_text::pad(value.substr(0, std::min<std::size_t>(value.size(), llcr)), llcr));
  }
  // Writable view with which getcvc fills the record in place; it is valid only as long as the
  // record itself.
  std::span<char> chars() { return {texts.data(), texts.size()}; }
};

// Clears the echo switch of putcv for the writes of a metadata header and sets
// it again when they are done, however the scope is left.
class quiet_putcv {
 public:
  explicit quiet_putcv(bool quiet) {
    if (quiet) krbas1::vars().putcv_write_log_report = false;
  }
  ~quiet_putcv() { krbas1::vars().putcv_write_log_report = true; }
  // Not copyable: the destructor of a copy would turn the switch on again while the first object
  // still wants it off.
  quiet_putcv(const quiet_putcv&) = delete;
  quiet_putcv& operator=(const quiet_putcv&) = delete;
};

std::vector<std::byte> bytes_of(std::string_view text) {
  std::vector<std::byte> b(text.size());
  // An empty text skips the copy, since the data pointers may then be null, which memcpy does not
  // allow even for a length of 0.
  if (!text.empty()) std::memcpy(b.data(), text.data(), text.size());
  return b;
}

// All or nothing: when the range from .. from + count runs past the end of bytes, the result is
// count blanks and no partial text. The result has count characters in both cases.
std::string text_of(const std::vector<std::byte>& bytes, std::size_t from, std::size_t count) {
  std::string t(count, ' ');
  if (from + count <= bytes.size()) std::memcpy(t.data(), bytes.data() + from, count);
  return t;
}

using kr_output::num;

// A text read from a file or given by a program, shown as it is.
std::string shown(std::string_view text) { return kr_output::literal_text(fixed_text::trim_right(text)); }

// ------------------------------------------------------------------ wrcref

void write_creation_headers(std::int32_t unit, creation_record& rec, termination::status_ref errmes) {
  // Both XXCR and XXCD are cut from the same array of three strings: XXCR takes two strings from
  // position 1 (program and release), XXCD one string from position 3 (time and date).
  // read_creation_headers puts them back into the same positions, so the two must change together.
  const quiet_putcv quiet(true);
  putcv(unit, "XXCR", rec.texts, llcr, 3, 1, 2, llcr, creation_long_name, errmes);
  putcv(unit, "XXCD", rec.texts, llcr, 3, 3, 1, llcr, creation_long_name, errmes);
  // Six characters is also the room that read_creation_headers gives XXCP; a longer stored string
  // would be refused there by getcvc.
  std::string compiler(6, ' ');
  krccmp(compiler, errmes);
  putcv(unit, "XXCP", compiler, 6, 1, 1, 1, 6, compiler_long_name, errmes);
}

// Three lines: the CREI mark, the program text and the release text. The time-and-date text is not
// written for this kind, so rcrepw_formatted reads two texts and leaves the third blank. The first
// failing write ends the block.
void write_crei_lines(std::int32_t unit, const creation_record& rec, termination::status_ref errmes) {
  for (const std::string_view line : {crei, rec.text(1), rec.text(2)}) {
    const int ios = fio::write_line(unit, line);
    if (ios != 0) {
      termination::error_stop(wrcref_tag, errmes.view(), termination::write_err_id, ios, unit);
      return;
    }
  }
}

void write_crei_records(std::int32_t unit, const creation_record& rec, termination::status_ref errmes) {
  int ios = fio::write_record(unit, bytes_of(crei));
  // Four blanks come before the texts; rcrepw_unformatted reads them back separately and tests
  // them. The second record is tried only when the first one was written, and ios keeps the status
  // of the write that failed.
  if (ios == 0) ios = fio::write_record(unit, bytes_of(std::string(4, ' ') + rec.texts));
  if (ios != 0) termination::error_stop(wrcref_tag, errmes.view(), termination::write_err_id, ios, unit);
}

void write_print_comments(std::int32_t unit, const creation_record& rec) {
  kr_output::kr_to_out("f", unit, R"(\\n ! This file was created )", shown(rec.text(3)), R"( by the program\\n !  )",
                       shown(rec.text(1)), R"(\\n )",
                       R"(! which accesses some of the routines in the KORAMEL software release\\n !  )",
                       shown(rec.text(2)), R"(\\n)");
}

// ------------------------------------------------------------------ rcrepw

// Whether the unit has an entry in the header index.
bool has_header_index(std::int32_t unit) {
  // The index is shared by the units and keyed by the unit number as text. No index at all counts
  // as no entry for this unit.
  auto* index = har_files::vars().index;
  return index != nullptr &&
         m_dict_str_dict_str_header_index::dict_str_dict_str_header_index_haskey(index, m_str::str_from_line_char(num(unit)));
}

// The end of rcrepw when the file has none: rewound, and said so on request.
void no_creation_information(std::int32_t inun, bool write, std::int32_t outun, termination::status_ref errmes) {
  // The rewind happens whether or not the message is wanted, so a caller finds the file at its
  // start.
  krrew(inun, errmes);
  if (write) kr_output::kr_to_out_1("u", outun, R"(\\n !  (There is no CREATION information on this file.)\\n)");
}

// A CREI block that breaks off.
void reading_error(std::string_view ftype, int ios, termination::status_ref errmes) {
  // The details go to the terminal before the stop is raised. A stop may return, so callers leave
  // straight after this call.
  kr_output::kr_to_out_1("t", 0, R"(\\n **ERROR reading Creation Information from this file.)");
  kr_output::kr_to_out("t", 0, "    (FILE TYPE IS '", kr_output::literal_text(fixed_text::trim_right(ftype)), "'.)");
  kr_output::kr_to_out("t", 0, " (IOSTAT value is ", num(ios), ".)");
  termination::status_stop(rcrepw_tag, "E--ERROR READING CREATION INFORMATION", termination::user_err_id, errmes);
}

// The echo of the creation record; with the compiler name when known.
void echo_creation(std::int32_t outun, const creation_record& rec, const std::optional<std::string>& compiler) {
  // The order shown differs from the order stored: time and date (3), then program (1), then
  // release (2). Text 3 is blank for a formatted file and for the older unformatted record,
  // neither of which supplies it.
  kr_output::kr_to_out("u", outun, R"(\\n !  This file was created )", shown(rec.text(3)), R"( by the program\\n !    )",
                       shown(rec.text(1)), R"(\\n )",
                       R"(!  which accesses some of the routines in the KORAMEL software release\\n !    )",
                       shown(rec.text(2)));
  if (compiler) {
    kr_output::kr_to_out("u", outun, " !  [The program which created this file was compiled with ", shown(*compiler),
                         R"(.]\\n)");
  } else {
    kr_output::kr_to_out_1("u", outun, " ");
  }
}

// Reads XXCR, XXCD and XXCP from the indexed Header Array file on the unit,
// echoes them and leaves the file rewound.
void read_creation_headers(std::int32_t inun, std::int32_t outun, termination::status_ref errmes) {
  // getcvc stops the run on a missing header, so the presence of each header is asked first. XXCR
  // is required for an echo; XXCD and XXCP are optional.
  if (!har_files::file_has_header(inun, "XXCR")) {
    no_creation_information(inun, true, outun, errmes);
    return;
  }
  creation_record rec;
  std::string lname(70, ' ');
  getcvc(inun, "XXCR", rec.chars(), llcr, 3, 1, 2, llcr, lname, errmes);
  if (har_files::file_has_header(inun, "XXCD")) {
    // Goes to position 3, which is offset (3 - 1) * 70 = 140 of the record, so the two texts just
    // read from XXCR stay as they are.
    getcvc(inun, "XXCD", rec.chars(), llcr, 3, 3, 1, llcr, lname, errmes);
  } else {
    rec.set(3, "");
  }
  std::optional<std::string> compiler;
  if (har_files::file_has_header(inun, "XXCP")) {
    std::string name(6, ' ');
    getcvc(inun, "XXCP", {name.data(), name.size()}, 6, 1, 1, 1, 6, lname, errmes);
    compiler = name;
  }
  echo_creation(outun, rec, compiler);
  krrew(inun, errmes);
}

// The "header" kind of rcrepw on a rewound unit.
void rcrepw_header(std::int32_t inun, bool write, std::int32_t outun, termination::status_ref errmes) {
  // Without an echo there is nothing to do: the callers have rewound the unit, and this kind has
  // no block to step over.
  if (!write) return;
  if (has_header_index(inun)) {
    read_creation_headers(inun, outun, errmes);
    return;
  }
  // A Header Array file that was opened as a plain unformatted sequential
  // file has no header index: connect the unit for stream access while its
  // headers are read, then give it back as it was, rewound.
  const std::optional<fio::open_spec> spec = fio::spec_of(inun);
  // Without a description of how the unit was opened it could not be given back, so it is not
  // closed and the file is treated as having no creation information.
  if (!spec) {
    no_creation_information(inun, write, outun, errmes);
    return;
  }
  fio::open_spec as_stream = *spec;
  // The file exists by now, so it is opened as old whatever status the first open used; a status
  // such as replace would destroy its contents. Clearing append makes the unit start at the
  // beginning.
  as_stream.status = fio::file_status::old;
  as_stream.access = fio::file_access::stream;
  as_stream.append = false;
  fio::close(inun);
  // A failure here is not reported: the echo is left out and the unit is connected again below as
  // in the other case.
  if (fio::open(inun, as_stream) == 0) {
    read_header_methods::create_har_file_index(inun);
    read_creation_headers(inun, outun, errmes);
    // The index belongs to the stream connection only and is dropped before that connection is
    // closed, so that no entry for this unit outlives it.
    har_files::drop_har_file_index(inun);
    fio::close(inun);
  }
  fio::open_spec again = *spec;
  again.status = fio::file_status::old;
  again.append = false;
  // From here on the caller counts on a connected unit, so a failure to open it again stops the
  // run.
  const int ios = fio::open(inun, again);
  if (ios != 0) termination::read_stop(rcrepw_tag, ios, inun, errmes);
}

// Looks for the CREI mark in the first line. Without it the file is rewound; with it the two text
// lines are read even when write is false, which leaves the file just after the block.
void rcrepw_formatted(std::string_view ftype, std::int32_t inun, bool write, std::int32_t outun,
                      termination::status_ref errmes) {
  std::string line;
  int ios = fio::read_line(inun, line);
  // Only the first four characters count, so a first line with more text after CREI is accepted
  // too. An empty or unreadable file takes the same way out as one without the mark.
  if (ios != 0 || !fixed_text::equal_padded(fixed_text::pad(line, 4).substr(0, 4), crei)) {
    no_creation_information(inun, write, outun, errmes);
    return;
  }
  creation_record rec;
  for (int pos : {1, 2}) {
    ios = fio::read_line(inun, line);
    // Once the mark has been seen, a missing line means a broken block, so even an end of file is
    // an error here.
    if (ios != 0) {
      reading_error(ftype, ios, errmes);
      return;
    }
    rec.set(pos, line);
  }
  if (write) echo_creation(outun, rec, std::nullopt);
}

// Reads the first record's first 4 bytes; nullopt at an end of file or error.
std::optional<std::string> first_four(std::int32_t inun) {
  std::vector<std::byte> rec;
  if (fio::read_record(inun, rec) != 0 || rec.size() < crei.size()) return std::nullopt;
  return text_of(rec, 0, crei.size());
}

// Chooses by the first four bytes: XXCR hands over to the header kind, CREI starts a block of two
// records, and other contents mean no creation information. After a complete block the file stays
// positioned behind it, also when write is false.
void rcrepw_unformatted(std::string_view ftype, std::int32_t inun, bool write, std::int32_t outun,
                        termination::status_ref errmes) {
  const std::optional<std::string> key = first_four(inun);
  if (!key) {
    no_creation_information(inun, write, outun, errmes);
    return;
  }
  if (*key == "XXCR") {
    // first_four has used up a record, and rcrepw_header expects a rewound unit.
    krrew(inun, errmes);
    rcrepw_header(inun, write, outun, errmes);
    return;
  }
  if (*key != crei) {
    no_creation_information(inun, write, outun, errmes);
    return;
  }
  // A reference to the shared krbas1 variable, so the four lead characters read below remain there
  // after the call.
  auto& tfilpb = krbas1::vars().tfilpb;
  creation_record rec;
  std::vector<std::byte> second;
  int ios = fio::read_record(inun, second);
  // An end of file right after the mark is a broken block. Other failures fall through to the
  // second attempt with the shorter length.
  if (ios == fio::iostat_end) {
    reading_error(ftype, ios, errmes);
    return;
  }
  // A longer record passes as well; what lies beyond the first 214 bytes is ignored.
  if (ios == 0 && second.size() >= crei_record_bytes) {
    tfilpb = text_of(second, 0, 4);
    rec.texts = text_of(second, 4, 3 * llcr);
  } else {
    // The older, shorter record: read the block again for two texts.
    krrew(inun, errmes);
    // The second record has been used up by the first attempt, so the block is read from the mark
    // on. The mark was there a moment ago, which is why a different one now counts as an internal
    // error.
    const std::optional<std::string> again = first_four(inun);
    if (!again) {
      no_creation_information(inun, write, outun, errmes);
      return;
    }
    if (*again != crei) {
      termination::status_stop(rcrepw_tag, "E-Expected CREI", termination::prog_err_id, errmes);
      return;
    }
    ios = fio::read_record(inun, second);
    // The read itself can succeed on a record that is too short for two texts, for example 100
    // bytes against 144; it is given an error status so that it ends as a broken block.
    if (ios == 0 && second.size() < older_crei_record_bytes) ios = fio::err_record_length;
    if (ios != 0) {
      reading_error(ftype, ios, errmes);
      return;
    }
    tfilpb = text_of(second, 0, 4);
    // After the four lead characters, the program text lies at bytes 4 to 73 and the release text
    // at bytes 74 to 143. The time and date keep the blanks of a new record.
    rec.set(1, text_of(second, 4, llcr));
    rec.set(2, text_of(second, 4 + llcr, llcr));
  }
  tsteqc(tfilpb.view(), "    ", "E 3 210", errmes);
  if (write) echo_creation(outun, rec, std::nullopt);
}

}  // namespace

// The kind is settled before anything is written, so an unknown ftype leaves the file untouched.
// The record is then filled in full for all kinds, and each writer takes the texts its layout has
// room for.
void wrcref(std::int32_t unit, std::string_view prognv, std::string_view ftype, termination::status_ref errmes) {
  kr_callinfo::guard g(wrcref_tag);
  const std::optional<file_kind> kind = kind_of(ftype);
  if (!kind) {
    termination::status_stop(wrcref_tag, "E-UNEXPECTED FILE TYPE", termination::prog_err_id, errmes);
    return;
  }
  creation_record rec;
  rec.set(1, prognv);
  std::string text(llcr, ' ');
  relinf(text, errmes);
  rec.set(2, text);
  // Blanked again so that nothing of the release text can remain behind the time and date.
  text.assign(llcr, ' ');
  krtdc(text, errmes);
  rec.set(3, text);
  switch (*kind) {
    case file_kind::header: write_creation_headers(unit, rec, errmes); break;
    case file_kind::formatted: write_crei_lines(unit, rec, errmes); break;
    case file_kind::unformatted: write_crei_records(unit, rec, errmes); break;
    case file_kind::print: write_print_comments(unit, rec); break;
  }
}

void rcrepw(std::int32_t inun, std::string_view ftype, bool write, std::int32_t outun,
            termination::status_ref errmes) {
  kr_callinfo::guard g(rcrepw_tag);
  const std::optional<file_kind> kind = kind_of(ftype);
  // Comparing an empty optional with a value gives false, so an unknown word passes this test and
  // is caught by the next one, which stops with a different error class.
  if (kind == file_kind::print) {
    termination::status_stop(rcrepw_tag, "E-Print file creation read error", termination::prog_err_id, errmes);
    return;
  }
  if (!kind) {
    termination::status_stop(rcrepw_tag, "E-UNEXPECTED FILE TYPE " + std::string(ftype), termination::user_err_id, errmes);
    return;
  }
  // The readers for all three kinds look for their mark in the first record or rely on a file at
  // its start.
  krrew(inun, errmes);
  switch (*kind) {
    case file_kind::header: rcrepw_header(inun, write, outun, errmes); break;
    case file_kind::formatted: rcrepw_formatted(ftype, inun, write, outun, errmes); break;
    case file_kind::unformatted: rcrepw_unformatted(ftype, inun, write, outun, errmes); break;
    // Turned away above; the case is here so that the switch names every kind.
    case file_kind::print: break;
  }
}

// Writes one time-and-date text under a name: as a character header of one string when filtyp is
// "unformatted", as two lines when it is "formatted". The long name goes only into the header
// form. rdtmdt reads both forms back.
void wrtmdt(std::int32_t outun, std::string_view filtyp, std::string_view tmdate, std::string_view header,
            std::string_view lname, termination::status_ref errmes) {
  kr_callinfo::guard g(wrtmdt_tag);
  if (tmdate.size() != static_cast<std::size_t>(lltmdt)) {
    termination::status_stop(wrtmdt_tag, "E-Unexpected TMDATE length", termination::prog_err_id, errmes);
    return;
  }
  const std::string_view type = fixed_text::trim_right(filtyp);
  // Trailing blanks of filtyp are dropped, but the letters must be lower case, unlike the words
  // that kind_of accepts.
  if (type == "unformatted") {
    bool metadata = false;
    if (header.size() >= 2) {
      std::string st(termination::status_width, ' ');
      iccheq(header.substr(0, 2), "XX", metadata, st);
    }
    // Names beginning with XX are metadata and are written without an echo; other names keep it,
    // subject to the usual switches.
    const quiet_putcv quiet(metadata);
    putcv(outun, header, tmdate, lltmdt, 1, 1, 1, lltmdt, lname, errmes);
  } else if (type == "formatted") {
    // The name comes first and its text on the very next line; rdtmdt depends on this order.
    for (const std::string_view line : {header, tmdate}) {
      const int ios = fio::write_line(outun, line);
      if (ios != 0) {
        termination::error_stop(wrtmdt_tag, errmes.view(), termination::write_err_id, ios, outun);
        return;
      }
    }
  } else {
    termination::status_stop(wrtmdt_tag, "E-Unexpected FILTYP", termination::prog_err_id, errmes);
  }
}

void rdtmdt(std::int32_t rdunit, std::string_view filtyp, std::string_view header, bool& found,
            krrun::field_ref tmdate, krrun::field_ref lname, termination::status_ref errmes) {
  kr_callinfo::guard g(rdtmdt_tag);
  // Marks for "nothing read", set before the checks so that they remain when the header is not
  // found. For a formatted file lname keeps its "?", since no long name is stored there.
  tmdate.set("??");
  if (lname.size() > 0) lname.set("?");
  if (tmdate.size() != static_cast<std::size_t>(lltmdt)) {
    termination::status_stop(rdtmdt_tag, "E-Unexpected TMDATE length", termination::prog_err_id, errmes);
    return;
  }
  const std::string_view type = fixed_text::trim_right(filtyp);
  if (type == "unformatted") {
    found = har_files::file_has_header(rdunit, header);
    if (!found) return;
    // getcvc needs a span of characters while tmdate is a field reference, so the string is read
    // into a local text first.
    std::string text(lltmdt, ' ');
    getcvc(rdunit, header, {text.data(), text.size()}, lltmdt, 1, 1, 1, lltmdt, lname, errmes);
    tmdate.set(text);
  } else if (type == "formatted") {
    krrew(rdunit, errmes);
    // Lines are cut to 80 characters before the comparison, so the name must be shorter than that:
    // 79 characters are accepted, 80 are refused.
    if (header.size() >= templn) {
      termination::status_stop(rdtmdt_tag, "E-TEMPLN too short", termination::prog_err_id, errmes);
      return;
    }
    found = false;
    std::string line;
    while (true) {
      const int ios = fio::read_line(rdunit, line);
      // Reaching the end of the file is the normal sign of a missing name: found stays false and
      // tmdate keeps its question marks.
      if (ios == fio::iostat_end) return;
      if (ios != 0) {
        termination::read_stop(rdtmdt_tag, ios, rdunit, errmes);
        return;
      }
      if (line.size() > templn) line.resize(templn);
      if (fixed_text::equal_padded(line, header)) break;
    }
    found = true;
    // The text must follow the name directly, so here an end of file is a read error and no longer
    // a plain "not found".
    const int ios = fio::read_line(rdunit, line);
    if (ios != 0) {
      termination::read_stop(rdtmdt_tag, ios, rdunit, errmes);
      return;
    }
    tmdate.set(line);
  } else {
    termination::status_stop(rdtmdt_tag, "E-Unexpected FILTYP", termination::prog_err_id, errmes);
  }
}

void wrhist(std::int32_t unit, std::int32_t mmhist, std::string_view hist, std::int32_t lenhist,
            std::int32_t nhist, termination::status_ref errmes) {
  kr_callinfo::guard g(wrhist_tag);
  // The records are handed to putcv as strings of llhist characters; another length would shift
  // the start of each string after the first.
  if (lenhist != llhist) {
    termination::status_stop(wrhist_tag, "E-UNEXPECTED LENGTH OF HISTORY RECORDS", termination::user_err_id, errmes);
    return;
  }
  const quiet_putcv quiet(true);
  // hist holds mmhist strings, of which the first nhist are written. putcv stops when nhist is
  // negative or larger than mmhist, and nhist 0 gives an empty header.
  putcv(unit, "XXHS", hist, llhist, mmhist, 1, nhist, llhist, history_long_name, errmes);
}

void setishaifmaybe(std::int32_t thisunit, std::string_view /*thisfilename*/, termination::status_ref errmes) {
  kr_callinfo::guard g(setishaifmaybe_tag);
  fixed_text::text<2> write_type;
  krflwt("rd", thisunit, write_type, errmes);
  // The mark is only ever set here: a result other than "ha" leaves the unit's state as it was.
  if (write_type.view() == "ha") krbas1_procedures::setkrishafile(thisunit, true, errmes);
}

namespace {
constexpr std::string_view xxpr = "XXPR";
constexpr std::string_view xxpr_long_name = "Program and KORAMEL Release version integers";
constexpr int xxpr_release_element = 14;  // run-control integer of the release version
}  // namespace

void krwpri(std::int32_t unit, termination::status_ref errmes) {
  // The order is part of the stored data: the value from krpvi first, the release integer second,
  // as the long name says.
  std::array<std::int32_t, 2> versions{};
  krpvi(versions[0], errmes);
  versions[1] = krrun::krrcni(xxpr_release_element);
  putiv(unit, xxpr, versions, 2, 1, 2, 1, xxpr_long_name, errmes);
}
