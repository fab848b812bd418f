// A servant's own files at its start: the short names of its work files
// (slaveshortnames) and the Servant Running file (writeslaverunningfile).

#include "model/servant_files.h"

#include <string>

#include "base/fixed_text.h"
#include "base/mslave.h"
#include "fileio/fio.h"
#include "startup/file_close.h"
#include "startup/file_names.h"
#include "startup/file_open.h"
#include "startup/unit_pool.h"

namespace mslave_methods {

namespace {
// Gives a servant the short names of its work files and writes the small file that announces it is
// running. Both routines work on the shared mslave record: one fills in its short names, the other
// reads from it the name of the file to create.
constexpr std::string_view running_tag = "WRITESLAVERUNNINGFILE";
constexpr std::string_view output_stem = "servant-output";

// All four characters of the buffer are appended, whatever length krsuf reports in lsuf.
std::string with_suffix(std::string_view code, termination::status_ref errmes) {
  std::string suffix(4, ' ');
  std::int32_t lsuf = 0;
  krsuf(code, suffix, lsuf, errmes);
  return std::string(output_stem) + suffix;
}
}  // namespace

void slaveshortnames(termination::status_ref errmes) {
  auto& ms = mslave::vars();
  ms.slaveswkshortname = with_suffix("swk", errmes);
  ms.slavepwkshortname = with_suffix("pwk", errmes);
  ms.slavesbtshortname = with_suffix("sbt", errmes);
  ms.slavebcvshortname = with_suffix("bcv", errmes);
  ms.slaveiwkshortname = with_suffix("iwk", errmes);
  // These two suffixes are fixed here and do not go through krsuf.
  ms.slaveensshortname = std::string(output_stem) + ".en0";
  ms.slavepnsshortname = std::string(output_stem) + ".pn0";
}

bool writeslaverunningfile(termination::status_ref errmes) {
  std::int32_t unit = 0;
  krunit("new", unit, errmes);
  bool openok = false;
  opflpn(unit, fixed_text::trim_right(mslave::vars().thisslaverunningfile), "new", "formatted", openok, errmes);
  if (!openok) {
    // The unit is given back before the stop is raised, so a failed open does not hold on to it.
    krunit("end", unit, errmes);
    termination::status_stop(running_tag, "E-Could not open Servant Running file", termination::user_err_id, errmes);
    return false;
  }
  const int ios = fio::write_line(unit, "Running");
  if (ios != 0) {
    termination::error_stop(running_tag, errmes.view(), termination::write_err_id, ios, unit);
    return false;
  }
  // Closing with "keep" leaves the file on disk, where its presence is the signal; the unit is
  // released only after the close.
  clseq(unit, "keep", errmes);
  krunit("end", unit, errmes);
  return true;
}

}  // namespace mslave_methods
