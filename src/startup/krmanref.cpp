// Module krmanref: references to sections of the user manual in messages.
#include "startup/krmanref.h"

#include <algorithm>
#include <array>
#include <string>

#include "base/kr_output.h"
#include "base/run_state.h"
#include "fileio/fio.h"
#include "manref/manref_table.h"
#include "startup/file_close.h"
#include "startup/file_names.h"
#include "startup/file_open.h"
#include "startup/krjobs.h"
#include "startup/os_services.h"
#include "startup/unit_pool.h"
#include "textnum/numconv.h"
#include "textnum/text_scan.h"

namespace krmanref {

namespace {

// All tables, dates and prepared texts of the module live in this one object: load_tables fills
// it, directly and through krreadhtmmanrefs, and which and the two search routines read it.
krmanref_state g;
const bool registered = run_state::add_reset([] { g = krmanref_state{}; });

constexpr std::string_view krimanrefs_tag = "KRIKRMANREFS";
constexpr std::string_view krmrcdps_tag = "KRMRCDPS";
constexpr std::string_view krreadhtm_tag = "KRReadHTMManRefs";
constexpr std::string_view krfindmanrefid_tag = "KRFindManRefID";
constexpr std::string_view krfmtmrtts_tag = "KRFMTMRTTS";

// Lines of the local manual are read as texts of this many characters.
constexpr std::size_t htm_line_length = 200;
// Maximum line length, margins and line buffers of manreftt.
constexpr std::int32_t tt_maxll = 79;
constexpr std::int32_t tt_margin1 = 2;
constexpr std::int32_t tt_margin2 = 3;
// layout refuses a buffer shorter than the line length in use, so this has to stay at or above
// tt_maxll (99 against 79).
constexpr std::size_t tt_buffer = 99;
// which fills at most six lines (0 to 5); the rest stay blank and manreftt skips them.
constexpr std::size_t extra_lines = 10;
// The built-in default installation directory: the second place where the
// manual is looked for.
constexpr std::string_view default_krdir = "C:\\KR";

// Decimal digits of a number for a message (left-justified).
std::string number_text(std::int32_t n, termination::status_ref errmes) {
  std::string work(20, ' ');
  std::int32_t len = 0;
  if (n >= 0) {
    krpitc(n, work, len, errmes);
  } else {
    kraitc(n, work, len, errmes);
  }
  // The clamp keeps the cut inside the 20-character work text whatever length the conversion
  // reports.
  return work.substr(0, static_cast<std::size_t>(std::clamp<std::int32_t>(len, 0, 20)));
}

using kr_output::out;

// The text blank-padded without limit: characters from..to (1-based) of t,
// where positions beyond the text are blanks. Empty when from > to.
std::string sub(std::string_view t, std::int32_t from, std::int32_t to) {
  // With from <= to the result has exactly to - from + 1 characters: sub("abc", 2, 5) gives "bc"
  // and two blanks. Callers rely on this to take columns from lines that may be short.
  std::string r;
  for (std::int32_t k = from; k <= to; ++k) {
    r += (k >= 1 && static_cast<std::size_t>(k) <= t.size()) ? t[static_cast<std::size_t>(k - 1)] : ' ';
  }
  return r;
}

// Length without trailing blanks, but at least 1, so a blank text counts as one blank and the sub
// calls that use this length do not come back empty.
std::int32_t len_trim1(std::string_view t) { return std::max(fixed_text::len_trim(t), 1); }

// A column is one flat block of fixed-width rows numbered from 1: with width 12, row 3 starts at
// offset 24. The value is cut or blank-filled to the width. The row number is not checked here, so
// the caller must keep it within the space the column has.
void store_entry(std::vector<char>& column, std::int32_t width, std::int32_t i, std::string_view value) {
  char* e = column.data() + static_cast<std::size_t>(i - 1) * static_cast<std::size_t>(width);
  for (std::int32_t k = 0; k < width; ++k) {
    e[k] = static_cast<std::size_t>(k) < value.size() ? value[static_cast<std::size_t>(k)] : ' ';
  }
}

// A Fortran integer field (Iw) of a formatted read: blanks are ignored, an
// all-blank field is 0, a sign may lead. False for any other character.
bool read_int_field(std::string_view field, std::int32_t& value) {
  std::int64_t v = 0;
  int sign = 1;
  bool seen = false;
  for (char c : field) {
    if (c == ' ') continue;
    // A sign counts only before the first digit or other sign: "- 5" gives -5, while "+-3" and
    // "5-" are refused.
    if ((c == '+' || c == '-') && !seen) {
      sign = c == '-' ? -1 : 1;
      seen = true;
      continue;
    }
    if (c < '0' || c > '9') return false;
    seen = true;
    v = v * 10 + (c - '0');
    // Checking after each digit keeps v small enough that the next multiplication by 10 cannot
    // overflow 64 bits. The limit applies to the digits before the sign is put on, so -2147483648
    // is refused too. A refused field leaves value as it was.
    if (v > 2147483647) return false;
  }
  value = static_cast<std::int32_t>(sign * v);
  return true;
}

// ---- The manual file ----------------------------------------------------------

// The installation directory, or an empty text when this build has none
// (KRDIR unset or blank outside Windows): no manual is looked for there.
std::string installation_directory(termination::status_ref errmes) {
  std::string env(os_services::krdir_width, ' ');
  std::int32_t lenv = 0;
  getkrdir(env, lenv, errmes);
  return lenv > 0 ? std::string(fixed_text::trim_right(env.substr(0, static_cast<std::size_t>(lenv))))
                  : std::string();
}

std::string full_file_name(std::string_view directory, termination::status_ref errmes) {
  std::string full(512, ' ');
  krflfn(directory, manual_file_name, full, errmes);
  return std::string(fixed_text::trim_right(full));
}

bool file_exists(const std::string& name, termination::status_ref errmes) {
  std::int32_t knowresult = 0;
  std::int32_t fileexists = 0;
  krjobs::krfileexists(name, knowresult, fileexists, errmes);
  // krfileexists answers 0 for a directory, so a folder that happens to carry the manual's name is
  // passed over.
  return knowresult == 1 && fileexists == 1;
}

// Opens the manual as an existing formatted file (opseq registers it). A
// failed open is not reported: the caller goes on to the next location.
bool open_old_formatted(std::int32_t unit, const std::string& name) {
  // opseq gets this local status in place of the caller's errmes, so whatever it writes there is
  // dropped and openok alone carries the outcome.
  std::string st(termination::status_width, ' ');
  std::int32_t acrecl = 0;
  bool openok = false;
  opseq(unit, name, "old", "formatted", 0, acrecl, openok, st);
  return openok;
}

// ---- Loading ----------------------------------------------------------------

bool load_tables(termination::status_ref errmes, const table_source& src) {
  // The row count comes first because everything after it depends on it: the setters are told how
  // many rows to write, and the checks below look at row nmanref, which needs a count of at least
  // 1.
  src.getnhelpid(&g.nmanref);
  if (g.nmanref < 1 || g.nmanref > mmnmanref) {
    termination::status_stop(krimanrefs_tag, "E-Bad NManRef value: " + number_text(g.nmanref, errmes),
                             termination::prog_err_id, errmes);
    return false;
  }
  src.gethelpdate(&g.manref_creation_date);
  // Dates are numbers of the form yyyymmdd, so adding 1000000 moves the year by 100: the accepted
  // range is 20110101 to 21110101.
  if (g.manref_creation_date < 20110101 || g.manref_creation_date > 20110101 + 1000000) {
    termination::status_stop(krimanrefs_tag,
                             "E-Bad ManRef_Creation_Date value: " + number_text(g.manref_creation_date, errmes),
                             termination::prog_err_id, errmes);
    return false;
  }
  // Each column is checked before the next is asked for: its entry of the
  // last row must have been written (the columns start as NUL bytes).
  const std::size_t last = static_cast<std::size_t>(g.nmanref - 1);
  src.setmanref_id(g.manref_id.data(), &g.nmanref, manref_id_length);
  if (g.manref_id[last * manref_id_length] == '\0') {
    termination::status_stop(krimanrefs_tag, "E-ManRef_ID(" + number_text(g.nmanref, errmes) + ") is NULL",
                             termination::prog_err_id, errmes);
    return false;
  }
  src.setmanref_sectionno(g.manref_sectionno.data(), &g.nmanref, manref_sectionno_length);
  if (g.manref_sectionno[last * manref_sectionno_length] == '\0') {
    termination::status_stop(krimanrefs_tag, "E-ManRef_SectionNo(" + number_text(g.nmanref, errmes) + ") is NULL",
                             termination::prog_err_id, errmes);
    return false;
  }
  src.setmanref_text(g.manref_text.data(), &g.nmanref, manref_text_length);
  if (g.manref_text[last * manref_text_length] == '\0') {
    termination::status_stop(krimanrefs_tag, "E-ManRef_Text(" + number_text(g.nmanref, errmes) + ") is NULL",
                             termination::prog_err_id, errmes);
    return false;
  }
  // The date is put into words once, at loading, because which quotes it in its extra lines.
  krmrcdps(g.manref_creation_date, g.mr_cd_pstring, g.len_mr_cd_pstring, errmes);

  g.havehtmmanrefs = false;
  bool readok = false;
  // A missing or corrupt local manual does not make the load fail: havehtmmanrefs stays false and
  // which then works from the built-in rows.
  krreadhtmmanrefs(readok, errmes);
  if (readok) {
    g.havehtmmanrefs = true;
    krmrcdps(g.htm_manref_creation_date, g.htm_mr_cd_pstring, g.len_htm_mr_cd_pstring, errmes);
  }
  // Reached after the built-in columns have passed their checks, so a first load that fails leaves
  // the flag unset and the next ensure_loaded tries again.
  g.krrefinitialised = true;
  return true;
}

// Loads on first use. A table that krimanrefs loaded earlier from another source stays in use,
// because the flag does not tell sources apart.
bool ensure_loaded(termination::status_ref errmes) {
  if (g.krrefinitialised) return true;
  return load_tables(errmes, builtin_table());
}

// ---- Choosing section number and title --------------------------------------

bool which(std::string_view manrefid, krrun::field_ref secno, krrun::field_ref longtext,
           bool& haveextramess, std::span<extra_line> extramess, termination::status_ref errmes) {
  // Old lines are cleared first, so a caller that reuses its span sees no remains of an earlier
  // reference.
  for (extra_line& l : extramess) l = std::string_view();
  haveextramess = false;
  std::int32_t r = 0;
  // The identifier must be in the built-in table even when a local manual is present. A miss has
  // already gone through the stop in krfindmanrefid, so false is returned without a second
  // message.
  krfindmanrefid(manrefid, r, errmes);
  if (r <= 0) return false;

  // Lines beyond the end of the caller's span are dropped, so a short span shortens the note and
  // is not written past.
  const auto put = [&extramess](std::size_t k, const std::string& line) {
    if (k < extramess.size()) extramess[k] = std::string_view(line);
  };
  const std::string d(g.mr_cd_pstring.view().substr(0, static_cast<std::size_t>(g.len_mr_cd_pstring)));
  const std::string d2(
      g.htm_mr_cd_pstring.view().substr(0, static_cast<std::size_t>(g.len_htm_mr_cd_pstring)));
  const std::string f(
      g.fullnamekrhtmmanfile.view().substr(0, static_cast<std::size_t>(g.lenfullnamekrhtm)));
  const std::string archive = "    " + std::string(manual_archive_address) + ".";
  const std::string first = "  The reference given above is for the version of KRMANUAL.HTM dated";

  const auto builtin_row = [&] {
    secno.set(entry(g.manref_sectionno, manref_sectionno_length, r));
    longtext.set(entry(g.manref_text, manref_text_length, r));
  };

  // Without a usable local manual, the built-in row is shown with a note of its date and where to
  // get that version.
  if (!g.havehtmmanrefs) {
    builtin_row();
    put(0, first);
    put(1, "  " + d + ". A local copy of KRMANUAL.HTM was not found. Download");
    put(2, "  the appropriate version at:");
    put(3, archive);
    haveextramess = true;
    return true;
  }
  if (g.htm_manref_creation_date == g.manref_creation_date) {
    // A manual of the same date holds the same rows in the same order. One
    // whose table is shorter than the built-in one has no row r: the
    // built-in row is shown instead of reading past the end of its table.
    if (r <= g.htm_nmanref) {
      secno.set(entry(g.htm_manref_sectionno, manref_sectionno_length, r));
      longtext.set(entry(g.htm_manref_text, manref_text_length, r));
    } else {
      builtin_row();
    }
    return true;
  }
  // The dates differ, so rows may have moved: row r of the built-in table says nothing about the
  // local one, and the identifier is searched for again, giving its own row h.
  bool found = false;
  std::int32_t h = 0;
  krfindhtmmanrefid(manrefid, found, h, errmes);
  if (found) {
    bool same_title = false;
    icceq2(entry(g.manref_text, manref_text_length, r), entry(g.htm_manref_text, manref_text_length, h),
           same_title, errmes);
    // An equal title is taken to mean the same section. The section number then comes from the
    // local manual, since that number leads to the place in the user's copy, and no extra lines
    // are given.
    if (same_title) {
      secno.set(entry(g.htm_manref_sectionno, manref_sectionno_length, h));
      longtext.set(entry(g.manref_text, manref_text_length, r));
      return true;
    }
  }
  builtin_row();
  put(0, first);
  put(1, "  " + d + ". The local file");
  put(2, "    " + f);
  if (found) {
    put(3, "  is dated " + d2 + " and may be significantly different at the");
    put(4, "  given reference. Download the appropriate version at:");
  } else {
    put(3, "  is dated " + d2 + " and does not contain the reference given above.");
    put(4, "  Download the appropriate version at:");
  }
  put(5, archive);
  haveextramess = true;
  return true;
}

// ---- Layout -------------------------------------------------------------------

// Cuts a line that runs past column m: its columns m-6 to m become
// `...".] ` and everything after column m is dropped.
void cut_at(std::string& line, std::int32_t m) {
  // With m = 79 this keeps columns 1 to 72 and adds 7 characters, which makes exactly 79. The last
  // one is a blank, so the visible text ends in column 78.
  line = sub(line, 1, m - 7) + "...\".] ";
}

// The two lines a reference is laid out on: each with its left margin, its
// text and the text's length; twolines tells whether the second is used.
struct message_lines {
  // The margins are plain values, while texts, lengths and twolines refer to the caller's own
  // variables: layout's results land there directly, and those variables must outlive the call.
  std::int32_t h1;
  krrun::field_ref mess1;
  std::int32_t& len1;
  std::int32_t h2;
  krrun::field_ref mess2;
  std::int32_t& len2;
  bool& twolines;
};

bool layout(std::string_view id, std::string_view s, std::string_view t, std::int32_t reqmaxll,
            const message_lines& lines, termination::status_ref errmes) {
  const std::int32_t h1 = lines.h1, h2 = lines.h2;
  krrun::field_ref mess1 = lines.mess1;
  krrun::field_ref mess2 = lines.mess2;
  std::int32_t& len1 = lines.len1;
  std::int32_t& len2 = lines.len2;
  bool& twolines = lines.twolines;
  // Set before the first check, so it is defined on every return. The texts and lengths are
  // cleared after the ReqMaxLL check, so a bad length leaves those as the caller had them.
  twolines = false;
  const std::int32_t m = reqmaxll == 0 ? 79 : reqmaxll;
  if (m < 48 || m > 79) {
    out("KRFMTMRTTS: ReqMaxLL=" + number_text(reqmaxll, errmes));
    termination::status_stop(krfmtmrtts_tag, "E-ReqMaxLL out of allowed range", termination::prog_err_id, errmes);
    return false;
  }
  mess1.set("");
  mess2.set("");
  len1 = 0;
  len2 = 0;
  if (mess1.size() < static_cast<std::size_t>(m) || mess2.size() < static_cast<std::size_t>(m)) {
    termination::status_stop(krfmtmrtts_tag, "E-length of ManRefMess1/2 too small", termination::prog_err_id, errmes);
    return false;
  }
  if (h1 < 0 || h1 > 21 || h2 < 0 || h2 > 21) {
    termination::status_stop(krfmtmrtts_tag, "E-LHMargin1/2 out of allowed range", termination::prog_err_id, errmes);
    return false;
  }

  const std::int32_t ls = len_trim1(s);
  const std::string snum = sub(s, 1, ls);
  // The point in the number decides the word: "3.1" is a Section, "3" a Chapter.
  const std::string word = snum.find('.') != std::string::npos ? "Section" : "Chapter";
  std::string head = std::string(static_cast<std::size_t>(h1), ' ') + "[See " + word + " " + snum +
                     " of the KORAMEL Manual, \"";
  const std::int32_t l1 = static_cast<std::int32_t>(head.size());
  const std::int32_t lt = len_trim1(t);
  const std::string title = sub(t, 1, lt);
  // An identifier of 20 characters just fills the 30: 9 for the opening, 20 and the closing
  // bracket.
  const std::string tag =
      std::string(fixed_text::trim_right(fixed_text::pad("[TopicID:" + sub(id, 1, len_trim1(id)) + "]", 30)));
  const std::int32_t lg = static_cast<std::int32_t>(tag.size());
  const std::string close = "\".]";
  const std::string pad2(static_cast<std::size_t>(h2), ' ');

  std::string line1;
  std::string line2;
  if (l1 + lt + 3 + lg <= m) {
    line1 = head + title + close + tag;
  } else if (l1 + lt + 3 <= m) {
    line1 = head + title + close;
    line2 = pad2 + tag;
  } else {
    // Columns left for the title after the head. This can be zero or negative for a wide margin in
    // a short line; the search below then finds no blank.
    const std::int32_t room = m - l1;
    std::int32_t b = 0;
    for (std::int32_t k = std::min(lt, room); k >= 1; --k) {
      if (t[static_cast<std::size_t>(k - 1)] == ' ') {
        b = k;
        break;
      }
    }
    if (b > 0) {
      const std::string rest = sub(t, b + 1, lt);
      if (h2 + (lt - b) + 3 + lg <= m) {
        line1 = head + sub(t, 1, b - 1);
        line2 = pad2 + rest + close + tag;
      } else if (h2 + (lt - room) + 3 + lg <= m) {
        line1 = head + sub(t, 1, room);
        line2 = pad2 + sub(t, room + 1, lt) + close + tag;
      } else {
        // The tag fits neither way, so it is given up and the break goes back to the blank, which
        // keeps words whole.
        line1 = head + sub(t, 1, b - 1);
        line2 = pad2 + rest + close;
        if (h2 + (lt - b) + 3 > m) cut_at(line2, m);
      }
    } else {
      head.back() = ' ';
      line1 = head;
      line2 = pad2 + "\"" + title + close;
      if (h2 + 1 + lt + 3 + lg <= m) {
        line2 += tag;
      } else if (h2 + 1 + lt + 3 > m) {
        cut_at(line2, m);
      }
    }
  }
  // Judged from the text and not from len2: len_trim1 makes len2 1 for an empty second line, so
  // callers must not take a non-zero length as a sign of a second line.
  twolines = !fixed_text::trim_right(line2).empty();
  mess1.set(line1);
  mess2.set(line2);
  len1 = len_trim1(line1);
  len2 = len_trim1(line2);
  // The head itself is not shortened above, so a wide margin with a long section number can exceed
  // a small m: 21 + 13 + 12 + 25 = 71 columns against 48. Such a line is caught here, after the
  // texts have been set.
  if (len1 > m || len2 > m) {
    out("lenManRefMess1=" + number_text(len1, errmes) + "\\\\nManRefMess1=" + line1);
    out("lenManRefMess2=" + number_text(len2, errmes) + "\\\\nManRefMess2=" + line2);
    termination::status_stop(krfmtmrtts_tag, "E-lenManReffMess1/2 too big, something went wrong",
                             termination::prog_err_id, errmes);
    return false;
  }
  return true;
}

// ---- The local HTML manual ----------------------------------------------------

enum class line_read { ok, end, error };

// Keeps the end of the file apart from a read error, because read_htm_table treats the two
// differently. iostat is handed back for the error stop.
line_read read_htm_line(std::int32_t unit, std::string& line, std::int32_t& iostat) {
  iostat = fio::read_line(unit, line);
  if (iostat == fio::iostat_end) return line_read::end;
  if (iostat != 0) return line_read::error;
  if (line.size() > htm_line_length) line.resize(htm_line_length);
  return line_read::ok;
}

void corrupt_file_warning() {
  const std::string f(
      g.fullnamekrhtmmanfile.view().substr(0, static_cast<std::size_t>(g.lenfullnamekrhtm)));
  out("\\\\n %%WARNING. Corrupt KRMANUAL.HTM file. An error occurred reading");
  out("    " + f + ".  To fix this please re-install the manual using the " + "krmanual.exe install\\\\n" +
      "  program. You can download the KORAMEL manual from\\\\n" + "    " +
      std::string(manual_archive_address) + ".\\\\n");
}

// Reads the help identifiers of the open manual file. Returns true when the
// table was read completely; false for a corrupt file (after the warning).
bool read_htm_table(std::int32_t unit, termination::status_ref errmes) {
  std::string line;
  std::int32_t ios = 0;
  // A read that fails or meets the end of the file where a line must follow
  // stops the run; when the stop returns, the file counts as corrupt.
  const auto failed_read = [&](line_read how) {
    // Returns false in either case, so a caller can pass the result straight on as "corrupt" when
    // the stop comes back.
    if (how == line_read::end) {
      termination::error_stop(krreadhtm_tag, errmes.view(), termination::end_in_read_err_id, std::nullopt,
                              unit);
    } else {
      termination::error_stop(krreadhtm_tag, errmes.view(), termination::read_err_id, ios, unit);
    }
    return false;
  };

  // Skips the ordinary manual text up to the marker. Meeting the end of the file here gives no
  // stop, unlike the reads after the marker.
  for (;;) {
    const line_read how = read_htm_line(unit, line, ios);
    if (how == line_read::end) return false;  // no "BeginHelpIDs": corrupt
    if (how == line_read::error) return failed_read(how);
    if (line.find("BeginHelpIDs") != std::string::npos) break;
  }

  // Header: count (columns 1-4), date (7-14), widths (17-18, 21-22, 25-26).
  if (const line_read how = read_htm_line(unit, line, ios); how != line_read::ok) return failed_read(how);
  // Padding to 26 columns keeps the cuts below inside the text when the line is short. Missing
  // columns are blank and so read as 0.
  const std::string head = sub(line, 1, 26);
  std::int32_t count = 0;
  std::int32_t date = 0;
  std::int32_t w1 = 0;
  std::int32_t w2 = 0;
  std::int32_t w3 = 0;
  if (!read_int_field(head.substr(0, 4), count) || !read_int_field(head.substr(6, 8), date) ||
      !read_int_field(head.substr(16, 2), w1) || !read_int_field(head.substr(20, 2), w2) ||
      !read_int_field(head.substr(24, 2), w3)) {
    return false;  // not a header line: corrupt
  }
  // Checked before any row is stored, because store_entry does not check its row number. A count
  // of 0 or less skips the row loop, and the next line must then be the end marker.
  if (count > mmnmanref) return false;
  g.htm_nmanref = count;
  g.htm_manref_creation_date = date;
  // The widths are recorded but do not steer the reading: the rows below are cut at fixed columns,
  // 1-20, 21-32 and 33-102.
  g.htm_manref_id_fwidth = w1;
  g.htm_manref_sectionno_fwidth = w2;
  g.htm_manref_text_fwidth = w3;

  for (std::int32_t i = 1; i <= count; ++i) {
    if (const line_read how = read_htm_line(unit, line, ios); how != line_read::ok) return failed_read(how);
    // The title starts in column 33, so a line with nothing beyond column 32 is no table row. Rows
    // stored before such a failure stay in the state, but readok false keeps havehtmmanrefs unset
    // and which does not use them.
    if (fixed_text::len_trim(line) <= 32) return false;
    store_entry(g.htm_manref_id, manref_id_length, i, sub(line, 1, 20));
    store_entry(g.htm_manref_sectionno, manref_sectionno_length, i, sub(line, 21, 32));
    store_entry(g.htm_manref_text, manref_text_length, i, sub(line, 33, 102));
  }

  if (const line_read how = read_htm_line(unit, line, ios); how != line_read::ok) return failed_read(how);
  // The end marker must stand directly after the last row, which catches a header count that
  // disagrees with the table.
  return line.find("EndHelpIDs") != std::string::npos;
}

}  // namespace

krmanref_state& vars() { return g; }

// Gives a view into the column, not a copy: it keeps its trailing blanks and holds until the
// column is refilled or the state is reset. Rows count from 1, and the row number is not checked.
std::string_view entry(const std::vector<char>& column, std::int32_t width, std::int32_t i) {
  return {column.data() + static_cast<std::size_t>(i - 1) * static_cast<std::size_t>(width),
          static_cast<std::size_t>(width)};
}

const table_source& builtin_table() {
  static constexpr table_source builtin{&getnhelpid, &gethelpdate, &setmanref_id, &setmanref_sectionno,
                                        &setmanref_text};
  return builtin;
}

// Unlike ensure_loaded this loads again even when tables are present. The success flag is dropped,
// so a caller learns of a failure through errmes.
void krimanrefs(termination::status_ref errmes, const table_source& source) { load_tables(errmes, source); }

void krmrcdps(std::int32_t dateint, krrun::field_ref pstring, std::int32_t& lenpstring,
              termination::status_ref errmes) {
  static constexpr std::array<std::string_view, 12> months = {
      "January", "February", "March",     "April",   "May",      "June",
      "July",    "August",   "September", "October", "November", "December"};
  std::string work(20, ' ');
  std::int32_t len = 0;
  krpitc(dateint, work, len, errmes);
  if (len != 8) {
    termination::status_stop(krmrcdps_tag, "E-DateInt must be exactly 8 digits", termination::prog_err_id, errmes);
    return;
  }
  // Characters 4 and 5 of the eight digits are the month: 20140305 has "03" and becomes "05 March
  // 2014", with the leading zero of the day kept. The day itself is not checked. After a stop that
  // returns, pstring and lenpstring are unchanged.
  const int month = (work[4] - '0') * 10 + (work[5] - '0');
  if (month < 1 || month > 12) {
    termination::status_stop(krmrcdps_tag, "E-Month identifier must be one of 01,...,12", termination::prog_err_id,
                             errmes);
    return;
  }
  const std::string text = work.substr(6, 2) + " " + std::string(months[static_cast<std::size_t>(month - 1)]) +
                           " " + work.substr(0, 4);
  const std::string field = fixed_text::pad(text, mm_mr_cd_pstring);
  pstring.set(field);
  lenpstring = len_trim1(field);
}

void krreadhtmmanrefs(bool& readok, termination::status_ref errmes) {
  readok = false;
  // Stands in for the file name until a location is tried, so the name and its length agree even
  // on the early return below.
  g.fullnamekrhtmmanfile = std::string_view("???");
  g.lenfullnamekrhtm = 3;
  std::int32_t unit = 0;
  kruni2("new", unit, "MREFUN", errmes);
  if (unit < 51) return;  // no unit (the pool's stop returned)

  // The installation directory first, then the built-in default directory.
  bool opened = false;
  for (const std::string& dir : {installation_directory(errmes), std::string(default_krdir)}) {
    if (dir.empty()) continue;
    const std::string name = full_file_name(dir, errmes);
    // Recorded before the open, so that the corrupt-file warning and the extra lines of which name
    // the file that was really read. When no location works, the last one tried remains.
    g.fullnamekrhtmmanfile = std::string_view(name);
    g.lenfullnamekrhtm = len_trim1(g.fullnamekrhtmmanfile.view());
    if (file_exists(name, errmes) && open_old_formatted(unit, name)) {
      opened = true;
      break;
    }
  }
  if (!opened) {
    // No local manual: give the unit back to the pool and say nothing.
    krunit("end", unit, errmes);
    return;
  }

  // A corrupt table takes the same way out as a good one: the file is closed first and the unit
  // given back after, since a unit returned while still connected could be handed out again with
  // the manual on it.
  readok = read_htm_table(unit, errmes);
  if (!readok) corrupt_file_warning();
  clseq(unit, "keep", errmes);
  krunit("end", unit, errmes);
}

// Searches from row 1 and takes the first match; trailing blanks do not matter. When the stop for
// an unknown identifier returns, idaddress is 0, which which tests for.
void krfindmanrefid(std::string_view id, std::int32_t& idaddress, termination::status_ref errmes) {
  idaddress = 0;
  for (std::int32_t i = 1; i <= g.nmanref; ++i) {
    if (fixed_text::equal_padded(entry(g.manref_id, manref_id_length, i), id)) {
      idaddress = i;
      return;
    }
  }
  termination::status_stop(krfindmanrefid_tag,
                           "E-ManRef identifier not found:" + std::string(fixed_text::trim_right(id)),
                           termination::prog_err_id, errmes);
}

void krfindhtmmanrefid(std::string_view id, bool& foundid, std::int32_t& idaddress,
                       termination::status_ref /*errmes*/) {
  foundid = false;
  idaddress = 0;
  // A miss is an ordinary answer here and causes no stop, because a manual of another date may
  // lack the identifier. The smaller of the two limits keeps the search inside the table.
  for (std::int32_t i = 1; i <= std::min(g.htm_nmanref, mmnmanref); ++i) {
    if (fixed_text::equal_padded(entry(g.htm_manref_id, manref_id_length, i), id)) {
      foundid = true;
      idaddress = i;
      return;
    }
  }
}

bool krwhichmanref(std::string_view manrefid, krrun::field_ref secno, krrun::field_ref longtext,
                   bool& haveextramess, std::span<extra_line> extramess,
                   termination::status_ref errmes) {
  // Loads nothing itself: the tables must already be there, as manreftt and manrefr2l ensure by
  // calling ensure_loaded first.
  return which(manrefid, secno, longtext, haveextramess, extramess, errmes);
}

void krfmtmrtts(std::string_view manrefid, std::string_view secno, std::string_view longtext,
                std::int32_t reqmaxll, std::int32_t lhmargin1, krrun::field_ref manrefmess1,
                std::int32_t& lenmanrefmess1, std::int32_t lhmargin2, krrun::field_ref manrefmess2,
                std::int32_t& lenmanrefmess2, bool& writetwolines, termination::status_ref errmes) {
  // Works on the texts it is given and needs no loaded tables. The result of layout is dropped, so
  // a failure shows in errmes.
  layout(manrefid, secno, longtext, reqmaxll,
         {lhmargin1, manrefmess1, lenmanrefmess1, lhmargin2, manrefmess2, lenmanrefmess2, writetwolines}, errmes);
}

void manreftt(std::string_view manrefid, std::string_view /*oldmess*/, termination::status_ref errmes) {
  if (!ensure_loaded(errmes)) return;
  fixed_text::text<manref_sectionno_length> secno;
  fixed_text::text<manref_text_length> longtext;
  bool have_extra = false;
  std::array<extra_line, extra_lines> extra;
  if (!krwhichmanref(manrefid, secno, longtext, have_extra, extra, errmes)) return;

  // The lines are made at full size beforehand because layout checks the room it is given against
  // the line length and does not enlarge it.
  std::string line1(tt_buffer, ' ');
  std::string line2(tt_buffer, ' ');
  std::int32_t len1 = 0;
  std::int32_t len2 = 0;
  bool two = false;
  if (!layout(manrefid, secno.view(), longtext.view(), tt_maxll, {tt_margin1, line1, len1, tt_margin2, line2, len2, two},
              errmes)) {
    return;
  }
  // Cut to the reported length, so the blank filling of the buffer is not printed.
  out(line1.substr(0, static_cast<std::size_t>(len1)));
  if (two) out(line2.substr(0, static_cast<std::size_t>(len2)));
  if (have_extra) {
    for (const extra_line& l : extra) {
      if (!l.blank()) out(l.trimmed());
    }
  }
}

void manrefr2l(std::string_view manrefid, std::string_view /*oldmess*/, std::int32_t reqmaxll,
               std::int32_t lhmargin1, krrun::field_ref manrefmess1, std::int32_t& lenmanrefmess1,
               std::int32_t lhmargin2, krrun::field_ref manrefmess2, std::int32_t& lenmanrefmess2,
               termination::status_ref errmes) {
  if (!ensure_loaded(errmes)) return;
  fixed_text::text<manref_sectionno_length> secno;
  fixed_text::text<manref_text_length> longtext;
  bool have_extra = false;
  std::array<extra_line, extra_lines> extra;
  if (!krwhichmanref(manrefid, secno, longtext, have_extra, extra, errmes)) return;
  // Neither this flag nor the extra lines reach the caller. A single-line reference therefore
  // shows as a blank second text with a length of 1.
  bool two = false;
  layout(manrefid, secno.view(), longtext.view(), reqmaxll,
         {lhmargin1, manrefmess1, lenmanrefmess1, lhmargin2, manrefmess2, lenmanrefmess2, two}, errmes);
}

}  // namespace krmanref
