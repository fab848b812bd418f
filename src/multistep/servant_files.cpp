// The names of the servants' files, the Servant Running file and the
// master's tests for a servant's Running and Finished files.

#include "multistep/servant_files.h"

#include <algorithm>
#include <string>

#include "base/fixed_text.h"
#include "base/mslave.h"
#include "base/qgdebg.h"
#include "lu/qgmnz.h"
#include "startup/file_names.h"
#include "startup/krjobs.h"
#include "startup/signal_files.h"

namespace mslave_methods {

namespace {
constexpr std::string_view running_tag = "WriteSlaveRunningFile";
constexpr std::size_t name_width = 512;

std::string with_suffix(std::string_view code, termination::status_ref errmes) {
  std::string suffix(4, ' ');
  std::int32_t lsuf = 0;
  krsuf(code, suffix, lsuf, errmes);
  std::string name(output_file);
  name += fixed_text::trim_right(suffix);
  return name;
}

// The full name of a file of directory dir, blank-padded to 512 characters.
std::string in_directory(std::string_view dir, std::string_view shortname, termination::status_ref errmes) {
  std::string full(name_width, ' ');
  krflfn(dir, shortname, full, errmes);
  return full;
}

bool file_exists(const std::string& name, termination::status_ref errmes) {
  std::int32_t know = 0, exists = 0;
  krjobs::krfileexists(name, know, exists, errmes);
  return exists == 1;
}

const mslave::mslave_state::servant_file_names& files_of(std::int32_t k) {
  return mslave::vars().slavefiles[static_cast<std::size_t>(k - 1)];
}
}  // namespace

void slaveshortnames(termination::status_ref errmes) {
  auto& ms = mslave::vars();
  ms.slaveswkshortname = with_suffix("swk", errmes);
  ms.slavepwkshortname = with_suffix("pwk", errmes);
  ms.slavesbtshortname = with_suffix("sbt", errmes);
  ms.slavebcvshortname = with_suffix("bcv", errmes);
  ms.slaveiwkshortname = with_suffix("iwk", errmes);
  ms.slaveensshortname = output_file;
  ms.slaveensshortname += ".en0";
  ms.slavepnsshortname = output_file;
  ms.slavepnsshortname += ".pn0";
}

void masterslavefilenames(std::string_view caller, std::string_view solutionfilename,
                          termination::status_ref errmes) {
  auto& ms = mslave::vars();
  if (qgdebg::is_on(204)) ms.masteruseskrisjobdone = false;
  slaveshortnames(errmes);

  // The Solution file's name without directory and suffix.
  std::string shortname(name_width, ' ');
  krshfn(solutionfilename, shortname, errmes);
  std::string stem(fixed_text::trim(shortname));
  std::string suffix(4, ' ');
  std::int32_t lsuf = 0;
  krsuf("sln", suffix, lsuf, errmes);
  const std::size_t drop = lsuf > 0 ? static_cast<std::size_t>(lsuf) : 0;
  if (stem.size() > drop) stem.erase(stem.end() - static_cast<std::ptrdiff_t>(drop), stem.end());

  for (std::int32_t k = 1; k <= 3; ++k) {
    std::string dir = stem;
    dir += "-ms";
    dir += static_cast<char>('0' + k);
    dir.resize(std::max(dir.size(), name_width), ' ');
    krrcst(dir, " ", "@", errmes);
    ms.slaveworkdir[static_cast<std::size_t>(k - 1)] = dir;
    const std::string d(fixed_text::trim_right(dir));
    auto& f = ms.slavefiles[static_cast<std::size_t>(k - 1)];
    f.slavesetinfofile = in_directory(d, set_file, errmes);
    f.slaveslcinfofile = in_directory(d, slc_file, errmes);
    f.slavetopsolfile = in_directory(d, topsol_file, errmes);
    f.slaveoutputfile = in_directory(d, output_file, errmes);
    f.slavejobinfofile = in_directory(d, job_file, errmes);
    f.slavelogfile = in_directory(d, log_file, errmes);
    f.slavecmffile = in_directory(d, cmf_file, errmes);
    f.slavexsfile = in_directory(d, xs_file, errmes);
    f.slavextfile = in_directory(d, xt_file, errmes);
    f.slaveswkfile = in_directory(d, ms.slaveswkshortname, errmes);
    f.slavepwkfile = in_directory(d, ms.slavepwkshortname, errmes);
    f.slavesbtfile = in_directory(d, ms.slavesbtshortname, errmes);
    f.slavebcvfile = in_directory(d, ms.slavebcvshortname, errmes);
    f.slaveiwkfile = in_directory(d, ms.slaveiwkshortname, errmes);
    f.slavepnsfile = in_directory(d, ms.slavepnsshortname, errmes);
    f.slaveensfile = in_directory(d, ms.slaveensshortname, errmes);
    f.slavestopfile = in_directory(d, slave_stop_file, errmes);
    f.masterstopfile = in_directory(d, master_stop_file, errmes);
    f.slavefinishedfile = in_directory(d, finished_file, errmes);
    f.slaverunningfile = in_directory(d, running_file, errmes);
    f.slavestandarderrorfile = in_directory(d, stderror_file, errmes);
  }
}

void thisslavefilenames(termination::status_ref errmes) {
  auto& ms = mslave::vars();
  const std::string d(fixed_text::trim_right(ms.thisslaveworkdir));
  ms.thisslavesetinfofile = in_directory(d, set_file, errmes);
  ms.thisslaveslcinfofile = in_directory(d, slc_file, errmes);
  ms.thisslavetopsolfile = in_directory(d, topsol_file, errmes);
  ms.thisslaveoutputfile = in_directory(d, output_file, errmes);
  ms.thisslavejobinfofile = in_directory(d, job_file, errmes);
  ms.thisslavelogfile = in_directory(d, log_file, errmes);
  ms.thisslavecmffile = in_directory(d, cmf_file, errmes);
  ms.thisslavexsfile = in_directory(d, xs_file, errmes);
  ms.thisslavextfile = in_directory(d, xt_file, errmes);
  ms.thisslaveswkfile = in_directory(d, ms.slaveswkshortname, errmes);
  ms.thisslavepwkfile = in_directory(d, ms.slavepwkshortname, errmes);
  ms.thisslavesbtfile = in_directory(d, ms.slavesbtshortname, errmes);
  ms.thisslavebcvfile = in_directory(d, ms.slavebcvshortname, errmes);
  ms.thisslaveiwkfile = in_directory(d, ms.slaveiwkshortname, errmes);
  ms.thisslaveensfile = in_directory(d, ms.slaveensshortname, errmes);
  ms.thisslavepnsfile = in_directory(d, ms.slavepnsshortname, errmes);
  ms.thisslave_slavestopfile = in_directory(d, slave_stop_file, errmes);
  ms.thisslave_masterstopfile = in_directory(d, master_stop_file, errmes);
  ms.thisslavefinishedfile = in_directory(d, finished_file, errmes);
  ms.thisslaverunningfile = in_directory(d, running_file, errmes);
  qgmnz::vars().qgmnzworkfile = std::string(fixed_text::trim_right(in_directory(d, nonzero_work_file, errmes)));
}

bool writeslaverunningfile(termination::status_ref errmes) {
  const auto r = signal_files::write_line_file(mslave::vars().thisslaverunningfile, "Running", "SLRUN ");
  if (!r.made) {
    termination::status_stop(running_tag, "E-Could not open Servant Running file", termination::user_err_id, errmes);
    return false;
  }
  if (r.ios != 0) {
    termination::error_stop(running_tag, errmes.view(), termination::write_err_id, r.ios, r.unit);
    return false;
  }
  return true;
}

void isslavejobrunning(std::int32_t k, bool& running, termination::status_ref errmes) {
  running = file_exists(files_of(k).slaverunningfile, errmes);
}

void krisslavejobfinished(std::int32_t k, bool& finished, termination::status_ref errmes) {
  if (qgdebg::is_on(143)) {
    const auto& ms = mslave::vars();
    std::int32_t exitcode = 0;
    finished = krjobs::krisjobdone(ms.slavethreadhandle[static_cast<std::size_t>(k - 1)],
                                   ms.slaveprocesshandle[static_cast<std::size_t>(k - 1)], 0, exitcode, errmes);
    return;
  }
  finished = file_exists(files_of(k).slavefinishedfile, errmes);
}

}  // namespace mslave_methods
