// Module mslave: the state of a master run and of a servant run.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/termination.h"
#include "fileio/fio.h"

namespace mslave {

struct mslave_state {
  bool isslave = false;  // this run is a servant
  bool ismaster = false;             // this run is a master with servants
  std::int32_t numberslaves = 0;     // how many servants it starts
  std::int32_t maxnumberslaves = 0;  // the most it may start
  // A master: which of the multi-step calculations 1 to 3 a servant does
  // (slavekmstsl(k) = k for those, else 0), which servants work now, and the
  // work directory of each such servant.
  std::array<bool, 3> dokmstslbyslave{};
  std::array<std::int32_t, 3> slavekmstsl{};
  std::array<bool, 3> doingkmstslbyslave{};
  std::array<std::string, 3> slaveworkdir{std::string(512, ' '), std::string(512, ' '), std::string(512, ' ')};
  // Which of those directories this run has made or taken (its servants
  // may have written there).
  std::array<bool, 3> workdirinuse{};
  // The master also asks whether a servant's process has ended while it
  // waits (debug option 204 turns this off).
  bool masteruseskrisjobdone = true;
  // The handles of the servants' jobs (krjobs::krlaunchjob).
  std::array<std::int32_t, 3> slavethreadhandle{}, slaveprocesshandle{};
  // A master: the full names (512 characters, blank-padded) of the files of
  // servant k's work directory.
  struct servant_file_names {
    std::string slavesetinfofile, slaveslcinfofile, slavetopsolfile, slaveoutputfile, slavejobinfofile,
        slavelogfile, slavecmffile, slavexsfile, slavextfile, slaveswkfile, slavepwkfile, slavesbtfile,
        slavebcvfile, slaveiwkfile, slavepnsfile, slaveensfile, slavestopfile, masterstopfile, slavefinishedfile,
        slaverunningfile, slavestandarderrorfile;
  };
  std::array<servant_file_names, 3> slavefiles{};
  // A servant: its master's Command file name, the subinterval it does and
  // the subinterval number it uses.
  std::string mastercmffile = std::string(512, ' ');
  std::int32_t thisslaveksint = 0, thisslaveksinta = 0;
  // Full names (512 characters, blank-padded) of this servant's Master Stop
  // file and Finished file.
  std::string thisslave_masterstopfile = std::string(512, ' ');
  std::string thisslavefinishedfile = std::string(512, ' ');
  std::string thisslavelogfile = std::string(512, ' ');  // this servant's LOG file
  // A servant: the multi-step calculation (1 to 3) it computes, its work
  // directory, and the full names (512 characters) of the files in it.
  std::int32_t thisslavekmstsl = 0;
  std::string thisslaveworkdir = std::string(512, ' ');
  std::string thisslaverunningfile = std::string(512, ' ');
  std::string thisslavesetinfofile = std::string(512, ' ');
  std::string thisslaveslcinfofile = std::string(512, ' ');
  std::string thisslavetopsolfile = std::string(512, ' ');
  std::string thisslaveoutputfile = std::string(512, ' ');
  std::string thisslavejobinfofile = std::string(512, ' ');
  std::string thisslavecmffile = std::string(512, ' ');
  std::string thisslavexsfile = std::string(512, ' ');
  std::string thisslavextfile = std::string(512, ' ');
  std::string thisslaveswkfile = std::string(512, ' ');
  std::string thisslavepwkfile = std::string(512, ' ');
  std::string thisslavesbtfile = std::string(512, ' ');
  std::string thisslavebcvfile = std::string(512, ' ');
  std::string thisslaveiwkfile = std::string(512, ' ');
  std::string thisslaveensfile = std::string(512, ' ');
  std::string thisslavepnsfile = std::string(512, ' ');
  std::string thisslave_slavestopfile = std::string(512, ' ');
  // Short names of a servant's run-time work files.
  std::string slaveswkshortname, slavepwkshortname, slavesbtshortname, slavebcvshortname, slaveiwkshortname,
      slaveensshortname, slavepnsshortname;
};

mslave_state& vars();

// The work directories of the servants are the master's own: it makes each
// one with a marker file in it, and empties or removes only a directory
// that holds the marker, never following a symbolic link there.
// (".trov-servant-work": a name of the program's own, fio::own_name.)
inline const std::string work_directory_marker = fio::own_name(fio::own_name_kind::work_marker);

// On the master: makes the work directory of the servant that does
// calculation k (1 to 3), with its marker, or takes the one it made in an
// earlier run (the marker in it). A symbolic link under that name, or a
// directory or file of the user's, is left as it is: the status is then
// "E-" and why names the folder and what stands there. It does not stop the
// run: it sets errmes to "E-Cannot make servant work directory" (the folder
// or its marker cannot be made; error: the system's reason) or
// "E-Servant work directory name taken" (something else stands under the
// name; error 0) and returns; the caller stops.
void make_servant_work_directory(std::int32_t k, std::string& why, int& error, termination::status_ref errmes);

// On the master: removes the files of servant k's work directory but its
// marker (between subintervals). Nothing is done to a directory without the
// marker or to a link.
void empty_servant_work_directory(std::int32_t k);

// On the master, at a run's end without completing, once its servants have
// ended: removes what is in servant k's work directory but its marker and
// the run's own files (journalled: the master's copies), when this run made
// or took the directory and it is the master's own. The end's undoing of
// the run's files then removes those, the marker and the directory it made;
// a directory taken from an earlier run stays, with its marker.
void clear_servant_work_directory(std::int32_t k);

// On the master, after a run's end without completing that keeps its work
// files (debug option 124): servant k's work directory, kept with what the
// servants wrote, is marked as the master's own again (the undoing of the
// run's files removed the marker it made), so that a later run takes it.
void remark_servant_work_directory(std::int32_t k);

// On the master: deletes every file in the work directory of the servant
// that does calculation k (1 to 3), then the directory, when the directory
// is the master's own (its marker in it). A directory that is already gone
// is no failure; any other failure gives an "E-" status, set without
// stopping the run, and the routine returns:
// "E-Servant calculation number out of range" (k not 1 to 3),
// "E-Cannot delete servant work file", "E-Cannot read servant work directory"
// or "E-Cannot delete servant work directory".
void masterdeleteslaveworkfiles(std::int32_t k, termination::status_ref errmes);

}  // namespace mslave
