// Starting servants, waiting for them, stop requests in both directions and
// the servants' LOG files in the master's.

#include "multistep/servants.h"

#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "base/kr_callinfo.h"
#include "base/kr_output.h"
#include "base/krbas1.h"
#include "base/krrun.h"
#include "base/m_str.h"
#include "base/mslave.h"
#include "base/qgdebg.h"
#include "fileio/fio.h"
#include "multistep/servant_files.h"
#include "startup/clocks.h"
#include "startup/file_close.h"
#include "startup/file_open.h"
#include "startup/krjobs.h"
#include "startup/log_files.h"
#include "startup/os_services.h"
#include "startup/signal_files.h"
#include "startup/unit_pool.h"

namespace servants {

namespace {

// Runs the master's side of multi-step calculations handed to servant processes, and the servant's
// check for a stop request. qgstsl launches a servant and records its handles; qgmwsf then polls
// each working servant, calling qgmsse for stop files and qgaslf to bring in the LOG. The flags
// doingkmstslbyslave tie these together: a set flag means a servant's outcome is still to be dealt
// with, and clearing it keeps its stop file and LOG from being handled twice. The flags are read
// here but not set to true, so the caller sets them. File names and work directories must be in
// the mslave state before a launch.
constexpr std::string_view qgstsl_tag = "QGSTSL";
constexpr std::string_view qgmsse_tag = "QGMSSE";
constexpr std::string_view qgmwsf_tag = "QGMWSF";
constexpr std::string_view qgcssf_tag = "QGCSSF";
constexpr std::string_view qgslst_tag = "QGSLST";
constexpr std::string_view qgaslf_tag = "QGASLF";

using kr_output::out;

using kr_output::num;

std::string trimmed(std::string_view s) { return std::string(fixed_text::trim(s)); }

// The clock call gets a status text of its own, so a time stamp cannot disturb the caller's
// errmes.
std::string now() {
  std::string when(40, ' ');
  std::string st(termination::status_width, ' ');
  krtdc(when, st);
  return trimmed(when);
}

// Turns a servant number from 1 to 3 into an array index from 0 to 2. Nothing checks the range,
// and k = 0 would wrap to a huge index.
std::size_t slot(std::int32_t k) { return static_cast<std::size_t>(k - 1); }

const mslave::mslave_state::servant_file_names& files(std::int32_t k) {
  return mslave::vars().slavefiles[slot(k)];
}

// The stored names are padded with blanks, which must go before the file system is asked.
bool exists(std::string_view name) { return fio::exists(fixed_text::trim_right(name)); }

// Where to look when a servant did not do what was expected of it.
std::string where_to_look(std::int32_t k) {
  return "[A run-time error of the servant may be the cause: see its LOG file \"" +
         trimmed(files(k).slavelogfile) + "\" and its terminal output \"" +
         trimmed(files(k).slavestandarderrorfile) + "\".]";
}

// The servant's process has ended (as far as the job-done query can tell).
bool job_ended(std::int32_t k, termination::status_ref errmes) {
  // The handles are those qgstsl stored after the launch, so the answer means something only for a
  // servant that has been started.
  const auto& ms = mslave::vars();
  std::int32_t exitcode = 0;
  return krjobs::krisjobdone(ms.slavethreadhandle[slot(k)], ms.slaveprocesshandle[slot(k)], 0, exitcode, errmes);
}

// One line of a servant's Master Stop file, trailing blanks removed.
bool read_master_stop(std::int32_t i, std::string& line, termination::status_ref errmes) {
  std::int32_t unit = 0;
  std::string description = "MSTOP ";
  kruni2("new", unit, description, errmes);
  if (errmes.is_error()) return false;
  bool ok = false;
  std::string st(termination::status_width, ' ');
  opflpn(unit, fixed_text::trim_right(files(i).masterstopfile), "old", "formatted", ok, st);
  if (!ok) {
    // The unit goes back to the pool before the stop is raised. A local status text is used so
    // that this step leaves errmes alone.
    krunit("end", unit, st);
    termination::status_stop(qgmsse_tag, "E-Unable to open Master Stop file", termination::prog_err_id, errmes);
    return false;
  }
  std::string read;
  const int ios = fio::read_line(unit, read);
  if (ios != 0) {
    termination::read_stop(qgmsse_tag, ios, unit, errmes);
    return false;
  }
  // The servant's status text: its first 70 characters.
  line = fixed_text::trim_right(read.substr(0, termination::status_width));
  // The file is kept, so it will still be there at the next poll. It is the cleared
  // doingkmstslbyslave flag in qgmsse that prevents a second reading.
  clseq(unit, "keep", errmes);
  krunit("end", unit, errmes);
  return !errmes.is_error();
}

// A stop one poll found, for the caller.
void take(master_stop& m, const master_stop& local) {
  // A poll that found nothing leaves m as it is, so a stop found earlier survives the quiet polls
  // after it.
  if (!local.mastermuststop) return;
  m.mastermuststop = true;
  m.stopreason = local.stopreason;
  m.masterjumpsto = local.masterjumpsto;
}

// The moment a wait began, for the elapsed-time line.
struct wait_clock {
  // Filled by krielaps only when elapsed times are to be reported, and read back by krrelaps under
  // the same condition.
  std::int32_t year = -1, day = -1, seconds = -1;
};

}  // namespace

std::vector<std::string> servant_arguments(std::int32_t k, bool automaticaccuracysetcommandline,
                                           bool ludectransposesetcommandline, termination::status_ref errmes) {
  const auto& b = krbas1::vars();
  // The empty vector returned here is the sign of failure that qgstsl tests for. A successful
  // result holds at least the program path and the servant word.
  if (!b.programfullpathnameknown) {
    termination::status_stop(qgstsl_tag, "E-Expect to know full path name under Windows", termination::prog_err_id,
                             errmes);
    return {};
  }
  std::vector<std::string> args;
  args.push_back(std::string(fixed_text::trim_right(b.programfullpathname.view())));
  // For k = 2 the word is "-servant2=" followed by the work directory without its padding. Each
  // argument stays a separate element, so a blank in the program path needs no quotes.
  args.push_back("-servant" + num(k) + "=" + trimmed(mslave::vars().slaveworkdir[slot(k)]));
  if (automaticaccuracysetcommandline) args.emplace_back("-aa");
  if (ludectransposesetcommandline) args.emplace_back("-tr");
  return args;
}

namespace {
// A line the user must see while the run waits: written out at once to the
// terminal and the LOG (both are buffered when they go to files).
void say_now(const std::string& line) {
  out(line);
  std::cout.flush();
  // Starting from 'n' means the LOG is flushed only when krlog reports mode 'l' or 'b'.
  char logmode = 'n';
  std::int32_t logunit = 0;
  std::string st(termination::status_width, ' ');
  krlog(logmode, logunit, st);
  if (logmode == 'l' || logmode == 'b') fio::flush(logunit);
}

// Whether the servant running calculation k is stopped (by SIGSTOP or a
// terminal's stop), from its process state: a stopped servant would keep
// the master waiting without a word, so the master says so once when it
// finds it stopped and once when it goes on. said: what was said last.
bool servant_stopped(std::int32_t k, bool& said) {
  const auto& ms = mslave::vars();
  // Without the job-done query the process state is not examined: the servant counts as not
  // stopped and said keeps its value.
  if (!ms.masteruseskrisjobdone) return false;
  const std::int32_t process = ms.slaveprocesshandle[slot(k)];
  const bool stopped = krjobs::job_is_stopped(process);
  if (stopped && !said) {
    say_now("\\\\n %% The servant running multi-step calculation " + num(k) + " (process " + num(process) +
            ") is stopped,\\\\n   by a signal such as SIGSTOP: this run waits until it goes on (SIGCONT).");
  } else if (!stopped && said) {
    say_now(" [The servant running multi-step calculation " + num(k) + " goes on again.]");
  }
  // Remembering the state just seen gives one message per change. For polls that see stopped,
  // stopped, running, the first and third speak and the second is silent.
  said = stopped;
  return stopped;
}
}  // namespace

void qgstsl(std::int32_t thiskmstsl, std::int32_t visibility, bool automaticaccuracysetcommandline,
            bool ludectransposesetcommandline, termination::status_ref errmes) {
  kr_callinfo::guard guard(qgstsl_tag);
  const std::int32_t k = thiskmstsl;
  const std::string kk = num(k);
  if (qgdebg::is_on(qgdebg::time_stamps)) out(now() + "  -- starting servant [QGSTSL]");
  krjobs::krsleep(2000);
  const auto args =
      servant_arguments(k, automaticaccuracysetcommandline, ludectransposesetcommandline, errmes);
  // servant_arguments has already raised the stop, so there is nothing to add here.
  if (args.empty()) return;
  if (qgdebg::is_on(qgdebg::servant_command_lines)) {
    // Shown as one would type it; the servant receives the words as they are.
    std::string shown;
    for (const auto& a : args) {
      if (!shown.empty()) shown += ' ';
      shown += a.find(' ') == std::string::npos ? a : "\"" + a + "\"";
    }
    out(" Command for starting servant doing multi-step calculation " + kk + " is:\\\\n " + shown);
  }
  if (qgdebg::is_on(qgdebg::servant_start_times)) {
    out(" [Before starting servant to do multi-step calculation " + kk + " ,\\\\n   master started waiting " +
        now() + ".]");
  }
  auto& ms = mslave::vars();
  std::int32_t thread = 0, process = 0;
  const int rc = krjobs::krlaunchjob(args, trimmed(ms.slaveworkdir[slot(k)]), visibility, thread, process,
                                     fixed_text::trim_right(files(k).slavestandarderrorfile));
  // A nonzero result is treated as a system error number and put into words with strerror. The
  // handles in the state are left untouched.
  if (rc != 0) {
    out(" %% Did not launch servant to do multi-step calculation " + kk + ". [" + std::strerror(rc) + ": " +
        args.front() + "]");
    termination::status_stop(qgstsl_tag, "E-Unable to launch servant job", termination::user_err_id, errmes);
    return;
  }
  // The handles must be stored before the loop below, since servant_stopped and job_ended read
  // them from the state.
  ms.slavethreadhandle[slot(k)] = thread;
  ms.slaveprocesshandle[slot(k)] = process;
  out(" [Servant to do multi-step calculation " + kk + " started " + now() + ".]");

  bool running = false, said_stopped = false;
  std::int32_t tries = 0;
  while (!running) {
    // The limit is tested before the next sleep, so the Running file gets its full 101 counted
    // looks; the pass after the last of them gives up.
    if (tries == start_tries) {
      out("\\\\n %% Sorry. It seems that the servant to do multi-step calculation " + kk +
          "\\\\n    did not start running.\\\\n    " + where_to_look(k));
      termination::status_stop(qgstsl_tag, "E-Servant did not start running", termination::user_err_id, errmes);
      return;
    }
    krjobs::krsleep(1000);
    // A stopped servant cannot start running: it is waited for, its tries
    // not counted.
    if (servant_stopped(k, said_stopped)) continue;
    ++tries;
    mslave_methods::isslavejobrunning(k, running, errmes);
    // A servant that has already ended without its Running file will not
    // start: no need to wait out the tries.
    if (!running && job_ended(k, errmes)) {
      // The servant may have written its Running file and ended between the first look and the job
      // query. This second look keeps a very quick servant from being reported as never started.
      mslave_methods::isslavejobrunning(k, running, errmes);
      if (!running) {
        out("\\\\n %% Sorry. It seems that the servant to do multi-step calculation " + kk +
            "\\\\n    did not start running: it ended with " + krjobs::how_job_ended(process) + ".\\\\n    " +
            where_to_look(k));
        termination::status_stop(qgstsl_tag, "E-Servant did not start running", termination::user_err_id, errmes);
        return;
      }
    }
  }
  if (qgdebg::is_on(qgdebg::servant_start_times)) {
    out(" [After starting servant to do multi-step calculation " + kk + " ,\\\\n   master stopped waiting " + now() +
        ". (NumReTries=" + num(tries) + ".)]");
  }
}

void qgmsse(std::int32_t nmstsl, bool autac0, master_stop& m, bool& contsi, bool& rtsiok,
            termination::status_ref errmes) {
  kr_callinfo::guard guard(qgmsse_tag);
  auto& ms = mslave::vars();
  if (!ms.ismaster) {
    termination::status_stop(qgmsse_tag, "E-Non-master should not call this routine", termination::prog_err_id,
                             errmes);
    return;
  }
  // A fatal error is only noted inside the loop and raised after it, so that the other servants'
  // stop files are still read, their LOGs appended and stop requests sent.
  bool fatal = false;
  std::string fatal_text;
  // All three slots are visited whatever nmstsl is; the flags decide which servants count.
  for (std::int32_t i = 1; i <= 3; ++i) {
    if (!ms.doingkmstslbyslave[slot(i)] || !exists(files(i).masterstopfile)) continue;
    m.mastermuststop = true;
    std::string line;
    if (!read_master_stop(i, line, errmes)) return;
    const std::string ii = num(i);
    if (line == "outrange") {
      out("\\\\n %% Servant running KMSTSL=" + ii + " has encountered \\\\n     Coefficient out of range, so must stop.");
      // An earlier fatal error is not overwritten: if servant 1 failed and servant 2 reports
      // "outrange", the reason stays "fatal". In the other order the fatal branch replaces
      // "outrange".
      if (!fatal) m.stopreason = fixed_text::pad("outrange", 70);
    } else if (termination::is_error(line)) {
      out("\\\\n %% Servant running KMSTSL=" + ii + " has had fatal error\\\\n    so must stop.\\\\n");
      out("  [Its error: " + line + "]");
      m.stopreason = fixed_text::pad("fatal", 70);
      fatal = true;
      if (fatal_text.empty()) fatal_text = line;
    } else {
      termination::status_stop(qgmsse_tag, "E-Unexpected word in stop file: " + line, termination::prog_err_id,
                               errmes);
      return;
    }
    // The LOG is appended while the flag is still set. qgmwsf relies on this: a cleared flag tells
    // it that the LOG is already in.
    qgaslf(i, errmes);
    if (errmes.is_error()) return;
    // Cleared before the loop below, so the servant that has just stopped is not itself told to
    // stop.
    ms.doingkmstslbyslave[slot(i)] = false;
    // If servant 2 stops while 1 and 3 are working, both get a stop file. Their flags stay set, so
    // their own stop files and LOGs are still picked up, in this pass or a later one.
    for (std::int32_t j = 1; j <= 3; ++j) {
      if (!ms.doingkmstslbyslave[slot(j)]) continue;
      out("Master telling servant " + num(j) + " to stop ASAP");
      qgcssf(j, errmes);
      if (errmes.is_error()) return;
    }
  }
  if (fatal) {
    termination::status_stop(qgmsse_tag, "E-Stopping because a servant has stopped with fatal error",
                             termination::user_err_id, errmes);
    return;
  }
  // Since m is not cleared on entry, a caller that passes one with mastermuststop already true
  // goes on to the redo steps even if this look found nothing. qgmwsf avoids that with a fresh
  // master_stop for each poll.
  if (!m.mastermuststop) return;
  // The reason is held padded to 70 characters and has to be trimmed before it is compared.
  const std::string reason(fixed_text::trim_right(m.stopreason));
  if (reason != "outrange") {
    termination::status_stop(qgmsse_tag, "E-Unexpected StopReason:" + reason, termination::prog_err_id, errmes);
    return;
  }
  if (!autac0) {
    termination::status_stop(qgmsse_tag, "E-Expect AUTAC0 true here", termination::prog_err_id, errmes);
    return;
  }
  // Reached only for "outrange" with automatic accuracy on. These two flags and the jump code, the
  // text "8260" padded to 10 characters, tell the caller to redo the subinterval; on other paths
  // contsi and rtsiok are not touched.
  contsi = false;
  rtsiok = false;
  m.masterjumpsto = fixed_text::pad(num(redo_code), 10);
}

void qgmwsf(std::int32_t nmstsl, bool autac0, bool repmastservelapsed, master_stop& m, bool& contsi, bool& rtsiok,
            termination::status_ref errmes) {
  kr_callinfo::guard guard(qgmwsf_tag);
  auto& ms = mslave::vars();
  for (std::int32_t k = 1; k <= nmstsl && k <= 3; ++k) {
    // The flag may have been cleared during the wait for an earlier servant, because qgmsse looks
    // at all of them on each call.
    if (!ms.doingkmstslbyslave[slot(k)]) continue;
    const std::string kk = num(k);
    bool first = true, finished_at_first = false, said_stopped = false;
    std::int32_t not_running = 0;
    wait_clock clock;
    // Each poll looks for stop files first, then for the end of servant k, then for a dead
    // process, and last for a servant that never ran. A stop does not leave the loop by itself:
    // the wait goes on until servant k has finished or its process has ended.
    for (;;) {
      master_stop local;
      qgmsse(nmstsl, autac0, local, contsi, rtsiok, errmes);
      if (errmes.is_error()) return;
      take(m, local);
      bool finished = false;
      mslave_methods::krisslavejobfinished(k, finished, errmes);
      if (finished) {
        // True only if the very first poll found the servant finished, before any waiting line was
        // printed. It selects the matching closing message below.
        finished_at_first = first;
        break;
      }
      if (first) {
        out(" [Waiting for multi-step calculation " + kk + " to finish.]");
        out(" [Started waiting " + now() + " ]");
        if (repmastservelapsed) krielaps(clock.year, clock.day, clock.seconds, errmes);
        first = false;
      }
      // Without the job-done query this branch is skipped, and an ended process goes unnoticed
      // unless its Finished file appears.
      if (ms.masteruseskrisjobdone && job_ended(k, errmes)) {
        // Its last act may have been to write the file.
        mslave_methods::krisslavejobfinished(k, finished, errmes);
        if (finished) break;
        // A servant stopped by an error leaves its Master Stop file.
        qgmsse(nmstsl, autac0, local, contsi, rtsiok, errmes);
        if (errmes.is_error()) return;
        take(m, local);
        // It said why it stopped: its log is in, the stop is the caller's.
        if (!ms.doingkmstslbyslave[slot(k)]) break;
        out("\\\\n %% Sorry, it seems that the servant running multi-step calculation " + kk +
            "\\\\n   has terminated abnormally: it ended with " +
            krjobs::how_job_ended(ms.slaveprocesshandle[slot(k)]) + " without its Finished file.  " +
            where_to_look(k));
        // A servant that died early may have left no LOG, so the append is tried only when the
        // file is there.
        if (exists(files(k).slavelogfile)) {
          qgaslf(k, errmes);
          if (errmes.is_error()) return;
        }
        ms.doingkmstslbyslave[slot(k)] = false;
        // Not a fault of the program: the servant was killed, or its
        // system ended it. The run ends as after any error of its own.
        termination::status_stop(qgmwsf_tag, "E-Servant job has terminated abnormally", termination::user_err_id,
                                 errmes);
        return;
      }
      // Called on every poll that gets this far, not just when the Running file is absent, so that
      // the messages about stopping and going on appear in time.
      const bool stopped = servant_stopped(k, said_stopped);
      bool running = false;
      mslave_methods::isslavejobrunning(k, running, errmes);
      // The count is never reset, so the polls need not follow one another. Ten polls without the
      // file are tolerated and the eleventh stops the run; polls that find the servant stopped do
      // not count.
      if (!running && !stopped && ++not_running == not_running_polls) {
        out("\\\\n %% Sorry, it seems that the servant to run KMSTSL=" + kk + " did not\\\\n    actually run. " +
            where_to_look(k));
        termination::status_stop(qgmwsf_tag, "E-Servant job did not actually run", termination::prog_err_id,
                                 errmes);
        return;
      }
      krjobs::krsleep(100);
    }
    // A cleared flag means qgmsse has dealt with this servant's stop and appended its LOG; going
    // on would append it a second time.
    if (!ms.doingkmstslbyslave[slot(k)]) continue;
    // A servant that stops writes its Master Stop file before its Finished
    // file: one more look sees a stop that came between two polls.
    {
      master_stop local;
      qgmsse(nmstsl, autac0, local, contsi, rtsiok, errmes);
      if (errmes.is_error()) return;
      take(m, local);
    }
    // The same test again, because the look just made may have cleared the flag.
    if (!ms.doingkmstslbyslave[slot(k)]) continue;
    // From here the servant counts as done, and later calls of qgmsse pass over it while the
    // others are waited for.
    ms.doingkmstslbyslave[slot(k)] = false;
    if (finished_at_first) {
      out(" [Servant doing multi-step calculation " + kk + " has already finished.]");
    } else {
      out(" [Waiting finished " + now() + " ]");
      if (repmastservelapsed) {
        krrelaps(" Elapsed time for this wait is:", "", "", "", clock.year, clock.day, clock.seconds, errmes);
      }
    }
    qgaslf(k, errmes);
    if (errmes.is_error()) return;
  }
}

// This only leaves the request. The servant's flag stays set, and the master learns the outcome
// from its Master Stop or Finished file.
void qgcssf(std::int32_t thiskmstsl, termination::status_ref errmes) {
  kr_callinfo::guard guard(qgcssf_tag);
  // A stop file that cannot be made is left unwritten.
  const auto r = signal_files::write_line_file(files(thiskmstsl).slavestopfile, "slave-stop", "SLSTOP");
  if (r.ios != 0) termination::error_stop(qgcssf_tag, errmes.view(), termination::write_err_id, r.ios, r.unit);
}

void qgslst(bool& slavemuststop, termination::status_ref errmes) {
  kr_callinfo::guard guard(qgslst_tag);
  const auto& ms = mslave::vars();
  if (!ms.isslave) {
    termination::status_stop(qgslst_tag, "E-Non-servant should not call this routine", termination::prog_err_id,
                             errmes);
    return;
  }
  // The answer is set either way for a servant, so a true value left from an earlier call does not
  // linger. The error path above leaves it unchanged.
  slavemuststop = exists(ms.thisslave_slavestopfile);
  if (!slavemuststop) return;
  krd1fl(fixed_text::trim_right(ms.thisslave_slavestopfile), false, errmes);
  out(" [Servant running KMSTSL=" + num(ms.thisslavekmstsl) + " has been told to stop by the master program.]");
}

void qgaslf(std::int32_t thiskmstsl, termination::status_ref errmes) {
  kr_callinfo::guard guard(qgaslf_tag);
  if (!mslave::vars().ismaster) {
    termination::status_stop(qgaslf_tag, "E-Non-master should not call this routine", termination::prog_err_id,
                             errmes);
    return;
  }
  char mode = 'n';
  std::int32_t unit = 0;
  krlog(mode, unit, errmes);
  // In mode 'n' there is no LOG to append to, and the call ends without a message. To the callers
  // this is no error, and they clear the servant's flag as usual.
  if (mode == 'n') return;
  const std::string kk = num(thiskmstsl);
  out("Appending servant log from KMSTSL=" + kk + " to master log file");
  out("\\\\n &&& SERVANT LOG && Begin servant log file for multi-step calculation number " + kk + ".\\\\n");
  kraptf(unit, fixed_text::trim_right(files(thiskmstsl).slavelogfile), errmes);
  // After a failed append the closing line is left out, so a begin line without its end marks a
  // servant LOG that did not come in whole.
  if (errmes.is_error()) return;
  out("\\\\n &&& SERVANT LOG && End of servant log file for multi-step calculation number " + kk + ".\\\\n");
}

}  // namespace servants
