// Loading the Command file's lines into memory with the command-line parameters
// <p0> to <p9> put in, and writing them to a new Command file when one is asked
// for (qgrwcmf).

#include "cmdfile/cmf_params.h"

#include <algorithm>
#include <limits>
#include <string>

#include "base/fixed_text.h"
#include "base/fortran_format.h"
#include "base/kr_output.h"
#include "base/krbas1.h"
#include "fileio/fio.h"
#include "startup/file_close.h"
#include "startup/file_open.h"
#include "startup/krmanref.h"
#include "startup/unit_pool.h"
#include "tables/krcm.h"
#include "tables/qgbas1.h"
#include "textnum/text_scan.h"

namespace {

constexpr std::string_view qgrwcmf_tag = "QGRWCMF";
constexpr std::string_view dq = "\"";

using kr_output::num;

// Length of the statement part of line: its characters without trailing
// blanks up to a "!" comment, "!!" counting as one character (blanks before
// the comment count), as the Command-file reader counts it.
std::int32_t statement_length(const std::string& line, termination::status_ref errmes) {
  // krisex is handed a copy, as line itself is const and must stay whole for the caller.
  std::string copy(fixed_text::trim_right(line));
  std::int32_t n = 0;
  krisex(copy, n, errmes);
  return n;
}

// The first two lines of the too-long message.
void too_long_lines(const std::string& line, termination::status_ref errmes) {
  std::string copy(line);
  std::int32_t n = 0;
  krisex(copy, n, errmes);
  kr_output::kr_to_out("t", 0, R"(\\n %% This line of the new Command file is too long.\\n  At most )",
                       num(krcm::mwidok),
                       R"( characters are allowed in each line.\\n The line in question begins with:)");
  // At most mwidok characters are shown, taken from the copy that went through krisex and not from
  // line.
  const std::string first(copy.substr(0, std::min<std::size_t>(copy.size(), krcm::mwidok)));
  kr_output::kr_to_out("t", 0, "  ", kr_output::literal_text(fixed_text::trim_right(first)));
}

// stop is separate from errmes because a stop can be given back by a context; the reader must then
// still leave its loop.
struct line_result {
  bool stop = false;              // the run was stopped (and the stop returned)
  bool found = false;             // a placeholder was found
  bool found_in_statement = false;  // ... in the statement part
};

// Replaces the placeholders of line from the right (see qgrwcmf).
line_result replace_placeholders(std::string& line, std::string_view cmfname, termination::status_ref errmes) {
  // Each pass replaces the rightmost placeholder and searches the whole line again, so a
  // placeholder brought in by a parameter's value is replaced too. The length limit is tested
  // once, after the last replacement.
  line_result r;
  const auto& pars = qgbas1::vars();
  const std::size_t width = static_cast<std::size_t>(cmf_params::maxlenlinetoread);
  std::int32_t n = statement_length(line, errmes);
  std::int32_t replacements = 0;
  for (;;) {
    const std::size_t lt = line.rfind("<p");
    if (lt == std::string::npos) break;
    // The digit and the ">" are read at lt + 2 and lt + 3, so both must lie inside the line.
    if (lt + 3 >= line.size()) break;
    const char digit = line[lt + 2];
    if (digit < '0' || digit > '9' || line[lt + 3] != '>') break;
    // A value can contain its own placeholder: if the value of p1 is <p1>, each pass puts back
    // what it took out. The count ends such a loop.
    if (++replacements > cmf_params::max_replacements_per_line) {
      kr_output::kr_to_out(
          "t", 0, R"(\\n %% Command-line parameter values keep producing placeholders <px> in the line\\n  ')",
          kr_output::literal_text(fixed_text::trim_right(line)), R"('\\n  of the Command file \\b)", dq,
          kr_output::literal_text(fixed_text::trim_right(cmfname)), dq, ".");
      termination::status_stop(qgrwcmf_tag, "E-Command-line parameter values replace without end",
                               termination::user_err_id, errmes);
      // Given back by a context: the reader stops reading the Command file.
      r.stop = true;
      return r;
    }
    r.found = true;
    // lt counts from 0 and n is a length, hence the + 1. With n 20, a placeholder at index 9 is in
    // the statement; one at index 30 is in the comment. n is still the length before this
    // replacement.
    if (static_cast<std::int32_t>(lt) + 1 < n) r.found_in_statement = true;
    const auto k = static_cast<std::size_t>(digit - '0');
    std::string value;
    // A parameter that was not set leaves value empty, so its placeholder just disappears from the
    // line.
    if (pars.cmfparamset[k]) {
      // The clamp keeps a negative or too large stored length from reaching substr. Blanks inside
      // the stored length stay part of the value.
      const auto len = std::clamp<std::int32_t>(pars.lencmfparam[k], 0, static_cast<std::int32_t>(qgbas1::value_width));
      value = std::string(pars.cmfparam[k].view().substr(0, static_cast<std::size_t>(len)));
    }
    // Four characters go out, as in <p1>: with the value base, "file <p1>.har" becomes "file
    // base.har".
    line.replace(lt, 4, value);
    // Replacement changes the length, so the line is padded or cut back to the fixed width.
    line.resize(width, ' ');
    // Counted again because the text has moved and the value may itself contain a "!" that starts
    // a comment.
    n = statement_length(line, errmes);
  }
  // The line passed the same limit in qgrwcmf before replacement, so an excess here comes from the
  // inserted values, and the message says so.
  if (n > krcm::mwidok) {
    too_long_lines(line, errmes);
    kr_output::kr_to_out(
        "t", 0,
        R"(\\n [This new Command file was produced by inserting command-line parameter values    into the original Command file\\b )",
        dq, kr_output::literal_text(fixed_text::trim_right(cmfname)), dq, ".]");
    kr_output::kr_to_out(
        "t", 0,
        R"( \\n It is your responsibilty to modify the original \\n  Command file so that this does not happen.\\n Remember that each statement (ending with )",
        dq, ";", dq, R"() can \\n  be split over several lines of the file.)");
    krmanref::manreftt("cmfparm", "", errmes);
    termination::status_stop(qgrwcmf_tag, "E-New Line too long after command-line parameter substitution",
                             termination::user_err_id, errmes);
    // Given back by a context: the reader stops reading the Command file.
    r.stop = true;
  }
  return r;
}

// Stops after a failed read on the unit (read error, then user error).
void read_failed(std::int32_t unit, int ios, termination::status_ref errmes) {
  // The system's message is saved before the stops, so that it is in place when they report.
  krbas1::vars().iomsgstring = fio::last_message(unit);
  termination::error_stop(qgrwcmf_tag, errmes.view(), termination::read_err_id, ios, unit);
  // Given back by a context: stopped again, as the user's error.
  termination::error_stop(qgrwcmf_tag, errmes.view(), termination::user_err_id);
}

// A line longer than the reader takes: reported with its number, and the run stops.
void line_too_long_to_read(std::int32_t lineno, std::string_view cmfname, termination::status_ref errmes) {
  kr_output::kr_to_out("t", 0, R"(\\n %% Line )", num(lineno), R"( of the Command file \\b)", dq,
                       kr_output::literal_text(fixed_text::trim_right(cmfname)), dq,
                       R"(\\b is longer than )", num(cmf_params::max_line_read),
                       R"( characters.\\n  At most )", num(krcm::mwidok),
                       " characters are allowed in the statement part of each line.");
  termination::status_stop(qgrwcmf_tag, "E-Line too long", termination::user_err_id, errmes);
}

// A Command file with more text than the line store holds.
void too_many_lines(std::string_view cmfname, termination::status_ref errmes) {
  kr_output::kr_to_out("t", 0, R"(\\n %% The Command file \\b)", dq,
                       kr_output::literal_text(fixed_text::trim_right(cmfname)), dq,
                       R"(\\b is too large to be read.)");
  termination::status_stop(qgrwcmf_tag, "E-Command file too large", termination::user_err_id, errmes);
}

// The name of the new Command file, or nothing when it is too long to take
// the suffix (after the message and the stop).
bool new_cmf_name(std::string& name, termination::status_ref errmes) {
  const std::string given(fixed_text::trim_right(qgbas1::vars().newcmfnamecommandline.view()));
  const auto len = static_cast<std::int32_t>(given.size());
  // Short names are handled apart because the suffix test below takes the last four characters,
  // which needs a name of at least four. An empty name becomes a blank followed by .cmf, and "run"
  // becomes "run.cmf".
  if (len <= 1) {
    name = std::string(1, len == 1 ? given[0] : ' ') + ".cmf";
  } else if (len <= 3) {
    name = given + ".cmf";
  } else {
    bool ends_cmf = false;
    iccheq(std::string_view(given).substr(given.size() - 4), ".cmf", ends_cmf, errmes);
    if (ends_cmf) {
      // A name that already has the suffix is kept at whatever length; the limit applies only when
      // four characters must be added.
      name = given;
    } else if (len < 509) {
      // The longest name that can be extended has 508 characters, which gives 512 with the suffix.
      name = given + ".cmf";
    } else {
      kr_output::kr_to_out("t", 0, R"(\\n %% Command-line -newcmf=filename too long, cannot add )", dq, ".cmf",
                           dq, " file extension.");
      krmanref::manreftt("newcmf", "", errmes);
      termination::status_stop(qgrwcmf_tag, "E-newcmf=filename too long", termination::user_err_id, errmes);
      return false;
    }
  }
  return true;
}

}  // namespace

// The file is read twice: once to count lines and characters, so that the store can be allocated
// to size, and once to check, replace and keep each line. The new file is written from the store
// afterwards, so it holds the same lines the program goes on with.
void qgrwcmf(std::string_view thiscmfname, krrun::field_ref newcmfname, termination::status_ref errmes) {
  auto& pars = qgbas1::vars();
  // Both results are cleared first, so each early return leaves the caller with no new file and a
  // blank name.
  pars.newcmffilewritten = false;
  newcmfname.set("");
  const std::string cmfname(fixed_text::trim_right(thiscmfname));

  std::int32_t unit = 0;
  {
    std::string desc = "CMFUN";
    kruni2("new", unit, desc, errmes);
  }
  bool openok = false;
  opflpn(unit, cmfname, "old", "formatted", openok, errmes);
  if (!openok) {
    termination::status_stop(qgrwcmf_tag, "E-Could not open original Command file", termination::user_err_id,
                             errmes);
    return;
  }

  // Count the lines (and their characters, as they will be kept).
  std::int32_t nlines = 0;
  std::int64_t nchars = 0;
  std::string raw;
  const auto max_read = static_cast<std::size_t>(cmf_params::max_line_read);
  for (;;) {
    const int ios = fio::read_line(unit, raw, max_read);
    // The end of the file is the one normal way out of this pass; other non-zero codes stop the
    // run.
    if (ios == fio::iostat_end) break;
    if (ios == fio::err_line_too_long) {
      // nlines counts the lines already read, so the failing one is the next.
      line_too_long_to_read(nlines + 1, cmfname, errmes);
      return;
    }
    if (ios != 0) {
      read_failed(unit, ios, errmes);
      return;
    }
    // Tested before the increment, as overflow of a signed integer is undefined.
    if (nlines == std::numeric_limits<std::int32_t>::max()) {
      too_many_lines(cmfname, errmes);
      return;
    }
    ++nlines;
    // Counted without trailing blanks and with at most rdwid characters a line: a line of 30
    // characters followed by 50 blanks adds 30.
    nchars += static_cast<std::int64_t>(std::min(fixed_text::trim_right(raw).size(), std::size_t{krcm::rdwid}));
  }
  // The second pass starts from the first line again, so the rewind has to come before its reads.
  krrew(unit, errmes);
  krcm::kralcmfl(nlines, errmes, nchars);
  auto& cm = krcm::vars();
  cm.numcmflines = 0;

  bool found_any = false;
  bool found_in_statement = false;
  const auto width = static_cast<std::size_t>(cmf_params::maxlenlinetoread);
  // Exactly the counted number of lines is read. If the file has become shorter, the end of file
  // arrives as a non-zero ios and is treated as a failed read.
  for (std::int32_t i = 1; i <= nlines; ++i) {
    const int ios = fio::read_line(unit, raw, max_read);
    if (ios == fio::err_line_too_long) {  // the file changed since it was counted
      line_too_long_to_read(i, cmfname, errmes);
      return;
    }
    if (ios != 0) {
      read_failed(unit, ios, errmes);
      return;
    }
    std::string line = raw;
    line.resize(width, ' ');
    // Tested before replacement, so a line too long in the user's own file gets this message and
    // not the one about inserted values.
    if (statement_length(line, errmes) > krcm::mwidok) {
      too_long_lines(line, errmes);
      krmanref::manreftt("krd3.2.7", "[See Section 2.7 of KRD-3.]", errmes);
      termination::status_stop(qgrwcmf_tag, "E-Line too long", termination::user_err_id, errmes);
      return;
    }
    const line_result r = replace_placeholders(line, cmfname, errmes);
    if (r.stop) return;
    found_any = found_any || r.found;
    found_in_statement = found_in_statement || r.found_in_statement;
    // The count must agree with the store's own size as well as stay below its dimension;
    // otherwise line i would not be found at index i - 1.
    if (!cm.cmflines || cm.numcmflines >= cm.dimcmflines ||
        cm.numcmflines != static_cast<std::int32_t>(cm.cmflines->size())) {
      termination::status_stop(qgrwcmf_tag, "E-DimCMFLines too small", termination::prog_err_id, errmes);
      return;
    }
    // The store can also refuse a line itself, which is reported as a file too large.
    if (!cm.cmflines->push_back(line)) {
      too_many_lines(cmfname, errmes);
      return;
    }
    ++cm.numcmflines;
  }

  std::string newname;
  std::int32_t newunit = 0;
  if (pars.newcmfsetcommandline) {
    if (!new_cmf_name(newname, errmes)) return;
    {
      std::string desc = "NWCMF";
      kruni2("new", newunit, desc, errmes);
    }
    bool newok = false;
    opflpn(newunit, newname, "new", "formatted", newok, errmes);
    if (!newok) {
      termination::status_stop(qgrwcmf_tag, "E-Could not open new Command file", termination::user_err_id,
                               errmes);
      return;
    }
    for (std::int32_t i = 1; i <= cm.numcmflines; ++i) {
      std::string_view out = (*cm.cmflines)[static_cast<std::size_t>(i - 1)];
      // An empty line is written as one blank.
      if (out.empty()) out = " ";
      const int ios = fio::write_line(newunit, out);
      if (ios != 0) {
        termination::error_stop(qgrwcmf_tag, errmes.view(), termination::write_err_id, ios, newunit);
        // Given back by a context: stopped again, as the user's error.
        termination::error_stop(qgrwcmf_tag, errmes.view(), termination::user_err_id);
        return;
      }
    }
    clseq(unit, "keep", errmes);
    clseq(newunit, "keep", errmes);
    // Set only after each line is written and both files are closed, so a true value means a
    // complete file.
    pars.newcmffilewritten = true;
    newcmfname.set(newname);
  } else {
    clseq(unit, "keep", errmes);
    // With no new file and nothing replaced there is nothing to tell the user.
    if (!found_any) {
      krunit("end", unit, errmes);
      return;
    }
  }

  if (found_any) {
    kr_output::kr_to_out(
        "t", 0, R"(\\n [Have translated parameters <px> occurring in the original Command file \\b)", dq,
        kr_output::literal_text(cmfname), dq, R"(.]\\n)");
    // Placeholders in comments are replaced too; the user is told when that was the only place
    // they occurred.
    if (!found_in_statement) {
      kr_output::kr_to_out_1("t", 0, " [No such parameters were found in non-comment parts of the file.]");
    }
  }
  if (pars.newcmffilewritten) {
    kr_output::kr_to_out("t", 0, R"(New Command file (contains translated parameters passed in) is: \\b   )",
                         kr_output::literal_text(newname));
    kr_output::kr_to_out_1("t", 0, " [Will now proceed as if this were the original CMF file.]");
    if (!found_any) {
      kr_output::kr_to_out("t", 0, R"(INFORMATION. Did not find any parameters <px> in\\n  the original Command file \\b)",
                           dq, kr_output::literal_text(cmfname), dq, ".");
    }
  }
  krunit("end", unit, errmes);
  // newunit was obtained only if a new file was asked for, and in that case reaching this line
  // means it was written.
  if (pars.newcmffilewritten) krunit("end", newunit, errmes);
}
