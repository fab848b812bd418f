// Module krmanref: references to sections of the user manual in messages.
// A message names a section by its topic identifier; the module looks it up
// in the built-in manual-reference table (loaded at the first reference of a
// run), or in the local HTML manual "krmanual.htm" when one is installed, and
// writes "[See Section <number> of the KORAMEL Manual, "<title>".]" followed
// by "[TopicID:<identifier>]", on one line or two.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "base/fixed_text.h"
#include "base/krrun.h"
#include "base/termination.h"

namespace krmanref {

// Limits.
inline constexpr std::int32_t mmnmanref = 2000;            // rows per table
inline constexpr std::int32_t manref_id_length = 20;       // topic identifier
inline constexpr std::int32_t manref_sectionno_length = 12;
inline constexpr std::int32_t manref_text_length = 70;     // section title
inline constexpr std::int32_t mm_mr_cd_pstring = 17;       // date text

// Where the manual's editions can be downloaded (named in the extra lines).
inline constexpr std::string_view manual_archive_address =
    "https://www.trov-models.org/koramel-manual-archive";

// Name of the local HTML manual, looked for in the installation directory.
inline constexpr std::string_view manual_file_name = "krmanual.htm";

// One line of the extra lines that may follow a reference.
using extra_line = fixed_text::text<80>;

// The module's data, alive for the whole run. The columns are fixed-width
// entries laid end to end (entry i at (i - 1) * width) and hold NUL bytes
// until they are filled.
struct krmanref_state {
  std::int32_t nmanref = 0;
  std::vector<char> manref_id = std::vector<char>(mmnmanref * manref_id_length, '\0');
  std::vector<char> manref_sectionno = std::vector<char>(mmnmanref * manref_sectionno_length, '\0');
  std::vector<char> manref_text = std::vector<char>(mmnmanref * manref_text_length, '\0');
  std::int32_t manref_creation_date = 0;
  fixed_text::text<mm_mr_cd_pstring> mr_cd_pstring;
  std::int32_t len_mr_cd_pstring = 0;

  // The table read from the local HTML manual.
  std::int32_t htm_nmanref = 0;
  std::vector<char> htm_manref_id = std::vector<char>(mmnmanref * manref_id_length, '\0');
  std::vector<char> htm_manref_sectionno =
      std::vector<char>(mmnmanref * manref_sectionno_length, '\0');
  std::vector<char> htm_manref_text = std::vector<char>(mmnmanref * manref_text_length, '\0');
  std::int32_t htm_manref_creation_date = 0;
  fixed_text::text<mm_mr_cd_pstring> htm_mr_cd_pstring;
  std::int32_t len_htm_mr_cd_pstring = 0;
  // Field widths from the file's header line (kept, not used).
  std::int32_t htm_manref_id_fwidth = 0;
  std::int32_t htm_manref_sectionno_fwidth = 0;
  std::int32_t htm_manref_text_fwidth = 0;

  bool havehtmmanrefs = false;                    // the HTML table was read completely
  fixed_text::text<512> fullnamekrhtmmanfile;     // manual file last tried
  std::int32_t lenfullnamekrhtm = 0;
  bool krrefinitialised = false;                  // tables loaded
};

krmanref_state& vars();

// Entry i (1-based) of a column, as stored (width bytes).
std::string_view entry(const std::vector<char>& column, std::int32_t width, std::int32_t i);

// Writes the reference of the topic to the terminal and LOG file (mode "t"):
// one or two lines (at most 79 characters, margins 2 and 3), then any extra
// lines about the local manual. oldmess is an older free-text form of the
// reference that callers still pass; it is not used.
void manreftt(std::string_view manrefid, std::string_view oldmess, termination::status_ref errmes);

// Lays the reference out into the caller's two lines (at most reqmaxll
// characters, 0 meaning 79; left margins lhmargin1 and lhmargin2) and returns
// their lengths without trailing blanks (at least 1). Line 2 is blank when the
// reference fits on one line. No extra lines.
void manrefr2l(std::string_view manrefid, std::string_view oldmess, std::int32_t reqmaxll,
               std::int32_t lhmargin1, krrun::field_ref manrefmess1, std::int32_t& lenmanrefmess1,
               std::int32_t lhmargin2, krrun::field_ref manrefmess2, std::int32_t& lenmanrefmess2,
               termination::status_ref errmes);

// The five routines that deliver a built-in table (the defaults are those of
// the program's own table; tests may substitute others).
struct table_source {
  void (*getnhelpid)(std::int32_t*);
  void (*gethelpdate)(std::int32_t*);
  void (*setmanref_id)(char*, const std::int32_t*, std::int32_t);
  void (*setmanref_sectionno)(char*, const std::int32_t*, std::int32_t);
  void (*setmanref_text)(char*, const std::int32_t*, std::int32_t);
};
const table_source& builtin_table();

// Loads the built-in table, checks it, makes the date text and reads the
// local HTML manual when there is one. A bad table stops the run.
void krimanrefs(termination::status_ref errmes, const table_source& source = builtin_table());

// The date yyyymmdd as "dd Monthname yyyy" in pstring (17 characters), and its
// length without trailing blanks. A date of other than 8 digits stops with
// "E-DateInt must be exactly 8 digits", a month outside 01 to 12 with
// "E-Month identifier must be one of 01,...,12" (internal errors, tag
// "KRMRCDPS"); a context that takes internal errors gives the stop back, and
// krmrcdps returns with pstring and lenpstring unchanged.
void krmrcdps(std::int32_t dateint, krrun::field_ref pstring, std::int32_t& lenpstring,
              termination::status_ref errmes);

// Reads the table of help identifiers of the local HTML manual into the htm_
// members; readok tells whether the file was found and read completely.
void krreadhtmmanrefs(bool& readok, termination::status_ref errmes);

// Row of the identifier in the built-in table (blank-padded comparison, letter
// case counts). An identifier that is not there stops the run with
// "E-ManRef identifier not found:" followed by the identifier (internal error,
// tag "KRFindManRefID"), which a context that takes internal errors gives back;
// idaddress is 0 when the stop returns.
void krfindmanrefid(std::string_view id, std::int32_t& idaddress, termination::status_ref errmes);

// Row of the identifier in the HTML table, if any.
void krfindhtmmanrefid(std::string_view id, bool& foundid, std::int32_t& idaddress,
                       termination::status_ref errmes);

// Section number and title to show for the identifier, and the extra lines
// that explain how the local manual relates to the built-in table (each cut
// to the width of the lines; lines beyond the size of extramess are dropped).
// False when the identifier is not in the table (after its stop returned).
bool krwhichmanref(std::string_view manrefid, krrun::field_ref secno, krrun::field_ref longtext,
                   bool& haveextramess, std::span<extra_line> extramess,
                   termination::status_ref errmes);

// Lays out the reference of topic manrefid with section number secno and
// title longtext into one or two lines of at most reqmaxll (0: 79) characters.
void krfmtmrtts(std::string_view manrefid, std::string_view secno, std::string_view longtext,
                std::int32_t reqmaxll, std::int32_t lhmargin1, krrun::field_ref manrefmess1,
                std::int32_t& lenmanrefmess1, std::int32_t lhmargin2, krrun::field_ref manrefmess2,
                std::int32_t& lenmanrefmess2, bool& writetwolines, termination::status_ref errmes);

}  // namespace krmanref
