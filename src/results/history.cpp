// The history text of new files.
#include "results/history.h"

#include <algorithm>
#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "base/io_reports.h"
#include "base/kr_callinfo.h"
#include "base/krbas1.h"
#include "fileio/fio.h"
#include "har_array/creation_info.h"
#include "startup/clocks.h"
#include "base/krrun.h"

namespace {

// Builds the history as a list of short lines and then writes it in one of two forms. The opening
// lines name the file kind, the time and the program; updated data and Solution files add the
// simulation method, and a Command file adds its name. Both helper functions signal an unknown
// word by returning empty text, which the main routine turns into a stop before output begins. The
// finished list goes out either as comment lines of a text file or as one block of fixed-width
// lines.
constexpr std::string_view tag = "QGWHS";
constexpr std::size_t width = history::line_length;
// The words before the name and its opening quote take 18 characters and the closing quote one, so
// 18 + 41 + 1 fills the 60-character line exactly.
constexpr std::size_t command_file_on_one_line = 41;

std::string trimmed(std::string_view s) { return std::string(fixed_text::trim_right(s)); }

// The description of a file kind in line 1; empty for an unknown kind.
std::string_view description(std::string_view ftype) {
  if (ftype == "header" || ftype == "text") return "updated data";
  if (ftype == "eq4") return "Equations";
  if (ftype == "slc") return "SLC";
  if (ftype == "sl4") return "Solution";
  return {};
}

// The line on the simulation, or empty for an unknown method.
std::string simulation_line(std::int32_t nmstsl, std::span<const std::int32_t> mstsl, std::string_view method) {
  // A single calculation of one step is Johansen's method whatever the method word says, so this
  // test comes first and an unknown word is accepted here.
  if (nmstsl == 1 && !mstsl.empty() && mstsl[0] == 1) return "Simulation used Johansen's method.";
  std::string how;
  if (method == "euler") {
    how = "Euler's method.";
  } else if (method == "midpt") {
    how = "the midpoint method.";
  } else if (method == "gragg") {
    how = "Gragg's method.";
  } else {
    return {};
  }
  std::string line = "A ";
  // Step counts 2, 4, 6 with "gragg" give "A 2,4,6-step simulation using Gragg's method." The
  // second bound keeps the loop inside the span when nmstsl is larger.
  for (std::int32_t k = 0; k < nmstsl && k < static_cast<std::int32_t>(mstsl.size()); ++k) {
    if (k > 0) line += ",";
    line += std::to_string(mstsl[static_cast<std::size_t>(k)]);
  }
  return line + "-step simulation using " + how;
}

}  // namespace

void qgwhs(std::int32_t lunit, std::string_view ftype, std::string_view prognv, std::int32_t dmstsl,
           std::int32_t nmstsl, std::span<const std::int32_t> mstsl, std::string_view method,
           termination::status_ref errmes) {
  kr_callinfo::guard guard(tag);
  const std::string kind = trimmed(ftype);
  const std::string_view what = description(kind);
  if (what.empty()) {
    termination::status_stop(tag, "E-Unexpected FTYPE: " + kind, termination::prog_err_id, errmes);
    return;
  }
  std::vector<std::string> lines;
  lines.push_back("This " + std::string(what) + " file was created ");
  std::string when(40, ' ');
  krtdc(when, errmes);
  lines.push_back(" " + trimmed(when) + " by the program");
  lines.push_back("  " + trimmed(prognv) + ".");
  if (kind == "header" || kind == "text" || kind == "sl4") {
    // The step counts are limited to the smaller of dmstsl and the span's real length, and a
    // negative dmstsl counts as zero.
    const std::string sim = simulation_line(nmstsl, mstsl.first(std::min<std::size_t>(
                                                        mstsl.size(), static_cast<std::size_t>(std::max(dmstsl, 0)))),
                                            trimmed(method));
    if (sim.empty()) {
      termination::status_stop(tag, "E-Unexpected METHOD", termination::prog_err_id, errmes);
      return;
    }
    lines.push_back(sim);
  }
  std::string st(termination::status_width, ' ');
  if (krcmdf(st)) {
    const std::string name = trimmed(krbas1::vars().cmdfil.view());
    if (name.size() <= command_file_on_one_line) {
      lines.push_back("Command file was \"" + name + "\"");
    } else {
      lines.push_back("Command file was:");
      // A longer name is split without regard to its parts: 130 characters become lines of 60, 60
      // and 10.
      for (std::size_t at = 0; at < name.size(); at += width) lines.push_back(name.substr(at, width));
    }
  }
  // Too many lines are reported and then cut to mmhist, because the block written below has room
  // for only that many.
  if (lines.size() > static_cast<std::size_t>(history::mmhist)) {
    incpar(static_cast<std::int64_t>(lines.size()), history::mmhist, "MMHIST in QGWHS ", errmes);
    lines.resize(static_cast<std::size_t>(history::mmhist));
  }
  if (kind == "text") {
    // Returns false after a failed write so that the callers below can leave at once instead of
    // writing further lines.
    auto put = [&](std::string_view line) {
      if (const int ios = fio::write_line(lunit, line); ios != 0) {
        termination::error_stop(tag, errmes.view(), termination::write_err_id, ios, lunit);
        return false;
      }
      return true;
    };
    if (!put(" ")) return;
    for (const auto& l : lines) {
      if (!put(" ! " + trimmed(fixed_text::pad(l, width)))) return;
    }
    put(" ");
    return;
  }
  std::string hist;
  for (const auto& l : lines) hist += fixed_text::pad(l, width);
  // Blank lines fill the block to 20 * 60 = 1200 characters, while the number of lines really used
  // is passed separately.
  hist.resize(static_cast<std::size_t>(history::mmhist) * width, ' ');
  wrhist(lunit, history::mmhist, hist, history::line_length, static_cast<std::int32_t>(lines.size()), errmes);
}
