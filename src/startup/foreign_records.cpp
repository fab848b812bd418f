// Converted copies of files written in another compiler's record layout
// (krcvbf, krlahcvb), made when the run asks for them.

#include "startup/foreign_records.h"

#include <array>
#include <optional>
#include <string>

#include "base/fixed_text.h"
#include "base/io_reports.h"
#include "base/kr_callinfo.h"
#include "base/kr_output.h"
#include "startup/file_names.h"
#include "startup/startup_hooks.h"
#include "textnum/program_identity.h"

namespace {

constexpr std::string_view krcvbf_tag = "KRCVBF";
constexpr std::string_view krlahcvb_tag = "KRLAHCVB";

// Which layout the running program reads, by its compiler: the code to test a
// file with, the code to convert from and the code to convert to, and the
// names of the two layouts in the note.
struct direction {
  std::string_view test;
  std::string_view from;
  std::string_view to;
  std::string_view from_name;
  std::string_view to_name;
};

constexpr direction to_variable{"fuq", "fuj", "lah", "Fujitsu", "Lahey"};
constexpr direction to_fixed{"laq", "lah", "fuj", "Lahey", "Fujitsu"};

// The compilers whose builds read the fixed-marker layout, this build's own
// (GC32, GC64) among them.
constexpr std::array<std::string_view, 9> fixed_marker_compilers = {"LF95", "IF32", "IF64",   "GF32", "GF64",
                                                                   "GFUnix", "IF64IT", "GC32", "GC64"};

std::optional<direction> direction_for(std::string_view compiler) {
  const std::string_view c = fixed_text::trim_right(compiler);
  if (c == "LF90") return to_variable;
  for (std::string_view name : fixed_marker_compilers) {
    if (c == name) return to_fixed;
  }
  return std::nullopt;
}

}  // namespace

void krcvbf(std::string_view filnam, std::int32_t& isconv, krrun::field_ref convnm,
            termination::status_ref errmes) {
  isconv = 0;
  convnm.set(filnam);
  if (convnm.size() < filnam.size()) {
    termination::status_stop(krcvbf_tag, "E-CONVNM not long enough", termination::prog_err_id, errmes);
    return;
  }
  bool on = false;
  bool report = false;
  krclf(on, report, errmes);
  if (!on) return;
  krlahcvb(filnam, report ? 1 : 0, isconv, convnm, errmes);
}

void krlahcvb(std::string_view filnam, std::int32_t echcon, std::int32_t& isconv, krrun::field_ref convnm,
              termination::status_ref errmes) {
  kr_callinfo::guard guard(krlahcvb_tag);
  isconv = 0;
  convnm.set(filnam);
  if (convnm.size() < filnam.size()) {
    termination::status_stop(krlahcvb_tag, "E-CONVNM not long enough", termination::prog_err_id, errmes);
    return;
  }

  fixed_text::text<6> compiler;
  krccmp(compiler, errmes);
  const std::optional<direction> dir = direction_for(compiler.view());
  if (!dir) {
    termination::status_stop(krlahcvb_tag, "E-Unexpected CMPILE", termination::prog_err_id, errmes);
    return;
  }

  bool doneok = false;
  bool result = false;
  startup_hooks::call(startup_hooks::hooks().krtclf, "krtclf", dir->test, filnam, " ", " ", true, doneok, result, errmes);
  if (!doneok || !result) return;

  for (int attempt = 1; attempt <= foreign_records::maxtry; ++attempt) {
    fixed_text::text<512> tmpnam;
    std::string st(termination::status_width, ' ');
    krlahtmn(foreign_records::copy_suffix, tmpnam, st);
    if (termination::is_error(st)) {  // no temporary name, and the run was let go on
      errmes.set(st);
      return;
    }
    startup_hooks::call(startup_hooks::hooks().krtclf, "krtclf", dir->from, filnam, dir->to, tmpnam.view(), true, doneok,
                      result, errmes);
    if (!doneok || !result) continue;

    isconv = 1;
    convnm.set(tmpnam.trimmed());
    if (echcon != 0) {
      kr_output::kr_to_out("t", 0, "[Converted ", dir->from_name, R"( file \\b")",
                           fixed_text::trim_right(filnam), R"(" to )", dir->to_name, R"( file \\b")",
                           fixed_text::trim_right(convnm.view()), "\".]");
    }
    return;
  }

  kr_output::kr_to_out("t", 0, "ThisTry=", kr_output::num(foreign_records::maxtry + 1));
  termination::status_stop(krlahcvb_tag, "E-Could not do file conversion", termination::prog_err_id, errmes);
}
