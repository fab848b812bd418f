// The names of the servants' files, the Servant Running file and the
// master's tests for a servant's Running and Finished files.

#include "multistep/servant_files.h"

#include <algorithm>
#include <string>

#include "base/fixed_text.h"
#include "base/mslave.h"
#include "base/qgdebg.h"
#include "fileio/fio.h"
#include "lu/qgmnz.h"
#include "startup/file_names.h"
#include "startup/krjobs.h"
#include "startup/signal_files.h"

namespace mslave_methods {

namespace {
// Builds the file names through which a master and its servants find each other, and answers the
// master's questions about a servant by looking for those files. The short names come first:
// slaveshortnames puts them in the shared mslave state, and name_files then joins them to a
// directory. The master does this for three directories derived from the Solution file, a servant
// for its own; since both go through name_files, the two sides agree on the names. The full names
// have to be set before a Running file is written or a servant's files are tested.
constexpr std::string_view running_tag = "WriteSlaveRunningFile";
constexpr std::size_t name_width = 512;

// krsuf fills the four-character buffer for the kind given by code. Trimming it keeps the padding
// of a shorter suffix out of the file name.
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

// Only the value 1 counts as present. The other answer, know, is not looked at, so a query that
// leaves exists at 0 reads as an absent file.
bool file_exists(const std::string& name, termination::status_ref errmes) {
  std::int32_t know = 0, exists = 0;
  krjobs::krfileexists(name, know, exists, errmes);
  return exists == 1;
}

// Servants count from 1 and the array from 0, so k = 3 reads element 2. k is not checked here:
// callers must keep it within 1 to 3.
const mslave::mslave_state::servant_file_names& files_of(std::int32_t k) {
  return mslave::vars().slavefiles[static_cast<std::size_t>(k - 1)];
}

// The full names of the files that both the master and the servant name in
// one work directory: the master's names for servant k or the servant's own.
struct directory_files {
  // The members are references, so name_files writes straight into the caller's own fields. Both
  // callers use designated initializers, which C++ wants in declaration order: moving a member
  // here means moving it in both calls.
  std::string &setinfo, &slcinfo, &topsol, &output, &jobinfo, &log, &cmf, &xs, &xt;
  std::string &swk, &pwk, &sbt, &bcv, &iwk, &ens, &pns;
  std::string &slavestop, &masterstop, &finished, &running;
};

// Names every file of directory dir (the short names of the run-time work
// files from slaveshortnames).
void name_files(std::string_view dir, const directory_files& f, termination::status_ref errmes) {
  const auto& ms = mslave::vars();
  f.setinfo = in_directory(dir, set_file, errmes);
  f.slcinfo = in_directory(dir, slc_file, errmes);
  f.topsol = in_directory(dir, topsol_file, errmes);
  f.output = in_directory(dir, output_file, errmes);
  f.jobinfo = in_directory(dir, job_file, errmes);
  f.log = in_directory(dir, log_file, errmes);
  f.cmf = in_directory(dir, cmf_file, errmes);
  f.xs = in_directory(dir, xs_file, errmes);
  f.xt = in_directory(dir, xt_file, errmes);
  // The seven names from here on are built from short names held in the mslave state, so
  // slaveshortnames must have run before.
  f.swk = in_directory(dir, ms.slaveswkshortname, errmes);
  f.pwk = in_directory(dir, ms.slavepwkshortname, errmes);
  f.sbt = in_directory(dir, ms.slavesbtshortname, errmes);
  f.bcv = in_directory(dir, ms.slavebcvshortname, errmes);
  f.iwk = in_directory(dir, ms.slaveiwkshortname, errmes);
  f.ens = in_directory(dir, ms.slaveensshortname, errmes);
  f.pns = in_directory(dir, ms.slavepnsshortname, errmes);
  f.slavestop = in_directory(dir, slave_stop_file, errmes);
  f.masterstop = in_directory(dir, master_stop_file, errmes);
  f.finished = in_directory(dir, finished_file, errmes);
  f.running = in_directory(dir, running_file, errmes);
}
}  // namespace

void slaveshortnames(termination::status_ref errmes) {
  auto& ms = mslave::vars();
  ms.slaveswkshortname = with_suffix("swk", errmes);
  ms.slavepwkshortname = with_suffix("pwk", errmes);
  ms.slavesbtshortname = with_suffix("sbt", errmes);
  ms.slavebcvshortname = with_suffix("bcv", errmes);
  ms.slaveiwkshortname = with_suffix("iwk", errmes);
  // The ENS and PNS names take a fixed ending rather than one from krsuf, giving
  // "servant-output.en0" and "servant-output.pn0".
  ms.slaveensshortname = output_file;
  ms.slaveensshortname += ".en0";
  ms.slavepnsshortname = output_file;
  ms.slavepnsshortname += ".pn0";
}

void masterslavefilenames(std::string_view caller, std::string_view solutionfilename,
                          termination::status_ref errmes) {
  auto& ms = mslave::vars();
  // The option can only switch the query off; without it the flag keeps the value it already had.
  if (qgdebg::is_on(qgdebg::no_servant_job_done_files)) ms.masteruseskrisjobdone = false;
  slaveshortnames(errmes);

  // The Solution file's name without directory and suffix.
  std::string shortname(name_width, ' ');
  krshfn(solutionfilename, shortname, errmes);
  std::string stem(fixed_text::trim(shortname));
  std::string suffix(4, ' ');
  std::int32_t lsuf = 0;
  krsuf("sln", suffix, lsuf, errmes);
  // A length of zero or less cuts nothing, and the test also keeps a negative value from turning
  // into a huge unsigned one.
  const std::size_t drop = lsuf > 0 ? static_cast<std::size_t>(lsuf) : 0;
  // The cut goes by length alone and relies on the name ending in the suffix. With lsuf at 4,
  // "model.sln" has 9 characters and becomes "model"; a name no longer than the suffix is kept
  // whole.
  if (stem.size() > drop) stem.erase(stem.end() - static_cast<std::ptrdiff_t>(drop), stem.end());

  for (std::int32_t k = 1; k <= 3; ++k) {
    std::string dir = fio::own_name(fio::own_name_kind::work_folder, stem, std::string(1, static_cast<char>('0' + k)));
    // Pads to 512 characters but never shortens: a longer directory name keeps its full length.
    dir.resize(std::max(dir.size(), name_width), ' ');
    krrcst(dir, " ", "@", errmes);
    // The state keeps the padded form, so users of slaveworkdir trim it themselves; the file names
    // below are built from the trimmed copy d.
    ms.slaveworkdir[static_cast<std::size_t>(k - 1)] = dir;
    const std::string d(fixed_text::trim_right(dir));
    auto& f = ms.slavefiles[static_cast<std::size_t>(k - 1)];
    name_files(d,
               {.setinfo = f.slavesetinfofile, .slcinfo = f.slaveslcinfofile, .topsol = f.slavetopsolfile,
                .output = f.slaveoutputfile, .jobinfo = f.slavejobinfofile, .log = f.slavelogfile,
                .cmf = f.slavecmffile, .xs = f.slavexsfile, .xt = f.slavextfile, .swk = f.slaveswkfile,
                .pwk = f.slavepwkfile, .sbt = f.slavesbtfile, .bcv = f.slavebcvfile, .iwk = f.slaveiwkfile,
                .ens = f.slaveensfile, .pns = f.slavepnsfile, .slavestop = f.slavestopfile,
                .masterstop = f.masterstopfile, .finished = f.slavefinishedfile, .running = f.slaverunningfile},
               errmes);
    // Set apart from name_files because the servant's side has no field for this file: the master
    // hands the name to the launch.
    f.slavestandarderrorfile = in_directory(d, stderror_file, errmes);
  }
}

// Unlike masterslavefilenames, this does not set the short names itself, so slaveshortnames has to
// be called first. The work directory must already be in the state too.
void thisslavefilenames(termination::status_ref errmes) {
  auto& ms = mslave::vars();
  const std::string d(fixed_text::trim_right(ms.thisslaveworkdir));
  name_files(d,
             {.setinfo = ms.thisslavesetinfofile, .slcinfo = ms.thisslaveslcinfofile,
              .topsol = ms.thisslavetopsolfile, .output = ms.thisslaveoutputfile,
              .jobinfo = ms.thisslavejobinfofile, .log = ms.thisslavelogfile, .cmf = ms.thisslavecmffile,
              .xs = ms.thisslavexsfile, .xt = ms.thisslavextfile, .swk = ms.thisslaveswkfile,
              .pwk = ms.thisslavepwkfile, .sbt = ms.thisslavesbtfile, .bcv = ms.thisslavebcvfile,
              .iwk = ms.thisslaveiwkfile, .ens = ms.thisslaveensfile, .pns = ms.thisslavepnsfile,
              .slavestop = ms.thisslave_slavestopfile, .masterstop = ms.thisslave_masterstopfile,
              .finished = ms.thisslavefinishedfile, .running = ms.thisslaverunningfile},
             errmes);
  // Stored without its padding, unlike the names set through name_files.
  qgmnz::vars().qgmnzworkfile = std::string(fixed_text::trim_right(in_directory(d, nonzero_work_file, errmes)));
}

bool writeslaverunningfile(termination::status_ref errmes) {
  const auto r = signal_files::write_line_file(mslave::vars().thisslaverunningfile, "Running", "SLRUN ");
  // A file that could not be made and a line that could not be written are told apart: the first
  // stops with a fixed text, the second with the status and unit of the failed write.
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
  // With this option the Finished file is not consulted at all, so a servant that crashed also
  // counts as finished. The exit code is received but not passed on.
  if (qgdebg::is_on(qgdebg::servant_exit_codes)) {
    const auto& ms = mslave::vars();
    std::int32_t exitcode = 0;
    finished = krjobs::krisjobdone(ms.slavethreadhandle[static_cast<std::size_t>(k - 1)],
                                   ms.slaveprocesshandle[static_cast<std::size_t>(k - 1)], 0, exitcode, errmes);
    return;
  }
  finished = file_exists(files_of(k).slavefinishedfile, errmes);
}

}  // namespace mslave_methods
