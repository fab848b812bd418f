#include "model/qgprog.h"

#include <string>
#include <string_view>

#include "modules/fixed_text.h"
#include "subs/base/kr_callinfo.h"
#include "subs/base/termination.h"
#include "subs/startup/krbas1.h"
#include "subs/startup/log_files.h"
#include "subs/startup/program_start.h"

namespace trov {
namespace {
constexpr std::string_view qgprog_tag = "QG_PROGRAM";

// The program's identification for the library.
constexpr std::string_view banner = "<trov 12-JUL-2021 (a QORVA-generated program)>";
constexpr std::string_view program_name = "QGPROG";
constexpr std::int32_t program_version = 41000;

// Extra command-line words the program accepts.
constexpr std::int32_t max_other_words = 15;
}  // namespace

void qgprog() {
  kr_callinfo::init_callinfo(0.05f, false, 55);
  kr_callinfo::callinfo_push(qgprog_tag);

  std::string status(termination::status_width, ' ');
  auto& cl = krbas1::vars();
  cl.pgmaxotherwordscommandline = max_other_words;
  krstrt(fixed_text::pad(banner, program_start::banner_width), false, program_name, program_version,
         status);

  // The temporary LOG file is still the LOG unless a LOG file was named on
  // the command line; the end of the input phase deletes it.
  bool tlogop = !(cl.logcml || cl.loncml);
  const bool kptlog = false;
  krtlg(tlogop, kptlog, status);

  kr_callinfo::callinfo_pop(qgprog_tag);
  kr_callinfo::print_time_summary();
  termination::krstop(status);
}

}  // namespace trov
