// Closing files (clseq, clfile), rewinding and backspacing (krrew, krbsp) and
// positioning after the last record (endseq), with their reports.

#include "startup/file_close.h"

#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "base/fortran_format.h"
#include "base/io_reports.h"
#include "base/kr_callinfo.h"
#include "base/kr_output.h"
#include "base/krrun.h"
#include "base/run_state.h"
#include "base/termination_types.h"
#include "fileio/fio.h"
#include "startup/file_names.h"
#include "startup/krjobs.h"
#include "startup/startup_hooks.h"
#include "startup/unit_pool.h"
#include "textnum/text_scan.h"

namespace file_close {
namespace {
file_close_state g;
const bool g_reg = run_state::add_reset([] { g = file_close_state{}; });
}  // namespace

file_close_state& vars() { return g; }

}  // namespace file_close

namespace {

constexpr std::string_view clseq_tag = "CLSEQ";
constexpr std::string_view clfile_tag = "CLFILE";
constexpr std::string_view krrew_tag = "KRREW ";
constexpr std::string_view krbsp_tag = "KRBSP ";
constexpr std::string_view endseq_tag = "ENDSEQ";

using kr_output::num;

using kr_output::out;

std::string i6(std::int64_t value) { return ffmt::format_int(value, "I6").value_or("******"); }

// Whether the program is stopping after a fatal error.
bool stopping() {
  std::string st(termination::status_width, ' ');
  return kristp(st);
}

// Whether a file is connected to the unit; reports an unconnected unit as an
// internal error.
void check_attached(std::int32_t unit, termination::status_ref errmes) {
  std::int32_t attached = 0;
  krflatun(unit, 1, "internal", attached, errmes);
}

void wait_before_next_try() {
  const std::int32_t ms = file_close::vars().retry_wait_ms;
  if (ms > 0) krjobs::krsleep(ms);
}

}  // namespace

void clseq(std::int32_t unit, std::string_view status, termination::status_ref errmes) {
  kr_callinfo::guard guard(clseq_tag);
  const bool is_stopping = stopping();
  const bool error_on_entry = errmes.is_error();

  // After a step that leaves an error: go on only when an error was pending on
  // entry or the program is stopping.
  const auto give_up = [&]() {
    if (error_on_entry || !errmes.is_error() || is_stopping) return false;
    peret(clseq_tag);
    return true;
  };

  check_attached(unit, errmes);
  if (give_up()) return;
  krrew(unit, errmes);
  if (give_up()) return;
  startup_hooks::call(startup_hooks::hooks().remove_har_file_index, "remove_har_file_index", unit);
  if (give_up()) return;
  clfile(unit, status, errmes);
  if (give_up()) return;
  krbas1_procedures::setkrishafile(unit, false, errmes);
  if (give_up()) return;
}

void clfile(std::int32_t unit, std::string_view status, termination::status_ref errmes) {
  const bool is_stopping = stopping();
  const bool fatal = errmes.is_error();

  check_attached(unit, errmes);
  if (errmes.is_error() && !fatal && !is_stopping) {
    peret(clfile_tag);
    return;
  }

  // Whether the pool marks the file on the unit as a temporary copy. A pool
  // error is returned in `pool_error` (its status text).
  const auto temporary_copy = [unit](std::string& pool_error) {
    std::string answer(1, ' ');
    std::string st(termination::status_width, ' ');
    std::int32_t u = unit;
    kruni2("tempc?", u, answer, st);
    if (termination::is_error(st)) {
      pool_error = st;
      return false;
    }
    return answer == "y";
  };

  const std::string_view word = fixed_text::trim_right(status);
  bool close_it = true;
  bool delete_file = false;
  if (word == "keep") {
    std::string pool_error;
    delete_file = temporary_copy(pool_error);
    if (!pool_error.empty() && !fatal) {
      errmes.set(pool_error);
      peret(clfile_tag);
      return;
    }
  } else if (word == "delete") {
    delete_file = true;
  } else if (fatal) {
    out(" (In subroutine CLFILE,");
    out("  status set to 'keep' for file in fatal error situation.)");
    std::string pool_error;
    delete_file = temporary_copy(pool_error);
  } else {
    out(" Status must be lowercase 'keep' or 'delete'");
    errmes.set("E-Unexpected status");
    peretm(clfile_tag, errmes.view());
    if (!is_stopping) {
      termination::error_stop(clfile_tag, errmes.view(), termination::prog_err_id);
      return;
    }
    close_it = false;
  }

  // A file that is kept must first get what was written to it: when that
  // write fails the lines are lost, which is a write error of the run and not
  // a failure to close. (While the run stops after an error, the close below
  // reports it and carries on.)
  if (close_it && !delete_file && !fatal && !is_stopping) {
    const int wios = fio::flush(unit);
    if (wios != 0) {
      termination::error_stop(clfile_tag, errmes.view(), termination::write_err_id, wios, unit);
      return;
    }
  }

  int attempt = 0;
  int ios = 0;
  bool closed = !close_it;
  if (close_it) {
    for (attempt = 1; attempt <= file_close::maxtries; ++attempt) {
      ios = fio::close(unit, delete_file);
      if (ios == 0) {
        closed = true;
        break;
      }
      // A close that fails has still given up the unit: for a kept file
      // another attempt would find nothing to close and pass for a success
      // though its contents may be lost. (A file to be deleted is gone
      // either way.)
      if (!delete_file && !fio::is_open(unit)) break;
      if (attempt < file_close::maxtries) wait_before_next_try();
    }
  }

  if (closed) {
    std::string st(termination::status_width, ' ');
    std::int32_t u = unit;
    kruni2("nottempc", u, "      ", st);
    if (termination::is_error(st) && !fatal) {
      errmes.set(st);
      peret(clfile_tag);
      return;
    }
    if (attempt > 1) {
      out(" [CLFILE. Success with ThisTry=" + num(attempt) + ". UNIT=" + num(unit) + ".]");
    }
    termination_types::delete_file_handle(unit);
    return;
  }

  // Every attempt failed; the unit stays registered so that the end of the
  // run tries again.
  if (fatal) return;
  out(" ");
  out("   ** ERROR closing file attached to unit number " + i6(unit) + ".");
  out("      (IOSTAT value is " + i6(ios) + ".)");
  krtios(ios);
  errmes.set("E-Error closing unit");
  peretm(clfile_tag, errmes.view());
}

void krrew(std::int32_t unit, termination::status_ref errmes) {
  const int ios = fio::rewind(unit);
  if (ios == 0 || errmes.is_error()) return;
  out(" ");
  out("   ** ERROR rewinding file attached to unit number " + i6(unit) + ".");
  krtun(unit);
  out("      (IOSTAT value is " + i6(ios) + ".)");
  krtios(ios);
  errmes.set("E-ERROR REWINDING FILE");
  peretm(krrew_tag, errmes.view());
}

void krbsp(std::int32_t unit, std::int32_t ntimes, termination::status_ref errmes) {
  for (std::int32_t i = 1; i <= ntimes; ++i) {
    const int ios = fio::backspace(unit);
    if (ios == 0) continue;
    kr_output::kr_to_out("t", 0, R"(\\n  ** ERROR backspacing file attached to unit number )", num(unit),
                         R"(.\\n     (IOSTAT value is )", num(ios), ".)");
    krtun(unit);
    krtios(ios);
    errmes.set("E-ERROR backspacing file");
    termination::error_stop(krbsp_tag, errmes.view(), termination::user_err_id);
    return;
  }
}

void endseq(std::int32_t unit, std::string_view ftype, bool& endok, termination::status_ref errmes) {
  endok = false;
  bool is_header = false;
  bool is_formatted = false;
  bool is_unformatted = false;
  {
    std::string st(termination::status_width, ' ');
    iccheq(ftype, "header", is_header, st);
    iccheq(ftype, "formatted", is_formatted, st);
    iccheq(ftype, "unformatted", is_unformatted, st);
  }
  if (!is_header && !is_formatted && !is_unformatted) {
    errmes.set("E-UNEXPECTED FILE TYPE");
    termination::error_stop(endseq_tag, errmes.view(), termination::user_err_id);
    return;
  }

  // A pipe or character device opened for writing (a file named /dev/null,
  // say) cannot be read back: whatever is written goes after what went before.
  if (fio::passes_through(unit)) {
    endok = true;
    return;
  }

  krrew(unit, errmes);

  const auto premature_end = [&]() {
    out(R"(\\n Premature end-of-file on second pass)");
    errmes.set("E--END OF FILE DURING READ");
    termination::error_stop(endseq_tag, errmes.view(), termination::end_in_read_err_id, std::nullopt, unit);
  };
  const auto read_error = [&](int ios) {
    errmes.set("E-Read error");
    termination::error_stop(endseq_tag, errmes.view(), termination::read_err_id, ios, unit);
  };

  if (is_header) {
    const std::int64_t size = fio::file_size(unit).value_or(0);
    if (size > 1) {
      // The last four bytes: reading them leaves the file at its end.
      std::array<std::byte, 4> last{};
      const int ios = fio::read_stream(unit, size - 3, last);
      if (ios == fio::iostat_end) {
        premature_end();
        return;
      }
      if (ios != 0) {
        read_error(ios);
        return;
      }
    }
    endok = true;
    return;
  }

  // Count the records, then read the same number again.
  const auto next = [&](std::string& line) {
    return is_formatted ? fio::read_line(unit, line) : fio::skip_record(unit);
  };
  std::string line;
  std::int64_t count = 0;
  for (;;) {
    const int ios = next(line);
    if (ios == fio::iostat_end) break;
    if (ios != 0) {
      read_error(ios);
      return;
    }
    ++count;
  }
  krrew(unit, errmes);
  for (std::int64_t i = 0; i < count; ++i) {
    const int ios = next(line);
    if (ios == fio::iostat_end) {
      premature_end();
      return;
    }
    if (ios != 0) {
      read_error(ios);
      return;
    }
  }
  endok = true;
}
