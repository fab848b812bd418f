// Program identity and release.
#include "textnum/program_identity.h"

#include <array>
#include <string>
#include <utility>

#include "base/fixed_text.h"
#include "base/fortran_format.h"
#include "base/kr_callinfo.h"
#include "textnum/text_scan.h"

namespace program_identity {

namespace {

// Codes and names of the compilers that builds of the suite have used. The
// last two rows are the C++ builds of this program (32 and 64 bit), by g++
// or clang++ alike: the binary records are this program's own code, so both
// write and read the same files.
constexpr std::array<std::pair<std::string_view, std::string_view>, 12> compilers = {{
    {"L9", "LF90  "},
    {"L5", "LF95  "},
    {"I3", "IF32  "},
    {"I6", "IF64  "},
    {"4I", "IF64IT"},
    {"UN", "Unix  "},
    {"??", "??    "},
    {"GU", "GFUnix"},
    {"G3", "GF32  "},
    {"G6", "GF64  "},
    {"C3", "GC32  "},
    {"C6", "GC64  "},
}};

constexpr bool build_is_64bit = sizeof(void*) == 8;

#if defined(__GNUC__)  // g++, and clang++, which defines it too
// The name must equal a table row in all six characters, blanks included, or krscmp stops with
// "E-Unknown compiler:". A 64-bit build has "GC64  ", which leads to the code "C6".
constexpr std::string_view build_name = build_is_64bit ? "GC64  " : "GC32  ";
// __VERSION__ is itself a string literal, so the adjacent pieces are joined into one text at
// compile time.
constexpr std::string_view build_version_line = build_is_64bit ? " version " __VERSION__ " 64 bit"
                                                               : " version " __VERSION__ " 32 bit";
#else
constexpr std::string_view build_name = "??    ";
constexpr std::string_view build_version_line = " version unknown";
#endif

// Kept in a string that lives until the program ends, because build_compiler_version hands out a
// view of it.
const std::string build_version_text = fixed_text::pad(build_version_line, 50);

}  // namespace

std::optional<std::string_view> compiler_code(std::string_view name6) {
  for (const auto& [code, name] : compilers) {
    // Whole texts are compared, so "LF90" without its two blanks finds no row. No name or code
    // occurs twice in the table, which makes both directions unambiguous, and the views returned
    // refer to literals that outlive the call.
    if (name == name6) return code;
  }
  return std::nullopt;
}

std::optional<std::string_view> compiler_name(std::string_view code2) {
  for (const auto& [code, name] : compilers) {
    if (code == code2) return name;
  }
  return std::nullopt;
}

std::string_view build_compiler_name() { return build_name; }
std::string_view build_compiler_version() { return build_version_text; }

}  // namespace program_identity

namespace {

constexpr int name_first = 31;  // program name: positions 31-38
constexpr int name_width = 8;
constexpr int code_first = 27;  // compiler code: positions 27-28
constexpr int release_element = 14;
constexpr int version_element = 15;

constexpr std::string_view tag_krscmp = "KRSCMP";
constexpr std::string_view tag_krspvi = "KRSPVI";
constexpr std::string_view tag_krpvi = "KRPVI";
constexpr std::string_view tag_relinf = "RELINF";
constexpr std::string_view tag_krccmp = "KRCCMP";
constexpr std::string_view tag_krccver = "KRCCVER";

}  // namespace

void krsprn(std::string_view name, termination::status_ref errmes) {
  std::string stored = fixed_text::pad(name, name_width);
  // qbtrcs accepts the type "UPPER", and stored is not empty, so neither of its stops can arise
  // here. The name "abc" ends up as "ABC" and five blanks.
  qbtrcs(stored, "UPPER", errmes);
  for (int i = 0; i < name_width; ++i) krrun::krrcon(name_first + i) = stored[static_cast<std::size_t>(i)];
}

void krprn(krrun::field_ref name) {
  std::string stored;
  for (int i = 0; i < name_width; ++i) stored += krrun::krrcon(name_first + i);
  name.set(stored);
}

void krspvi(std::int32_t version) {
  kr_callinfo::guard g(tag_krspvi);
  krrun::krrcni(version_element) = version;
}

void krpvi(std::int32_t& version, termination::status_ref errmes) {
  kr_callinfo::guard g(tag_krpvi);
  const std::int32_t stored = krrun::krrcni(version_element);
  // A stored 0 counts as set and is handed back as 0. The replacement by 1 concerns the caller's
  // value; the stored integer stays negative.
  version = stored < 0 ? 1 : stored;
}

void relinf(krrun::field_ref reltext, termination::status_ref errmes) {
  kr_callinfo::guard g(tag_relinf);
  // Stored on each call, so the text below does not depend on an earlier set-up step.
  krrun::krrcni(release_element) = program_identity::release_version;
  // Six digits dd d ddd written as dd.d.ddd.
  const std::string digits =
      ffmt::format_int(krrun::krrcni(release_element), "I6.6").value_or(std::string(6, '*'));
  // For 121003 the pieces are "12", "1" and "003". If the format gives nothing, digits is six
  // asterisks, which keeps the substr positions below within the text.
  std::string text = "<KORAMEL Release ";
  text += digits.substr(0, 2);
  text += '.';
  text += digits.substr(2, 1);
  text += '.';
  text += digits.substr(3, 3);
  text += "  ";
  text += " January 2020";
  text += '>';
  reltext.set(text);
}

void krscmp(termination::status_ref errmes) {
  const std::string_view name = program_identity::build_compiler_name();
  const auto code = program_identity::compiler_code(name);
  if (!code) {
    // errmes is filled before error_stop, so the reason is there if control comes back; the return
    // then keeps the empty code from being read.
    std::string text = "E-Unknown compiler:";
    text += name;
    errmes.set(text);
    termination::error_stop(tag_krscmp, text, termination::prog_err_id);
    return;
  }
  krrun::krrcon(code_first) = (*code)[0];
  krrun::krrcon(code_first + 1) = (*code)[1];
}

void krccmp(krrun::field_ref name, termination::status_ref errmes) {
  kr_callinfo::guard g(tag_krccmp);
  // With an error already in errmes a short name does not stop here: the routine goes on, and set
  // cuts the compiler name to the caller's length.
  if (name.size() < 6 && !errmes.is_error()) {
    constexpr std::string_view text = "E-CMPILE not long enough";
    errmes.set(text);
    termination::error_stop(tag_krccmp, text, termination::prog_err_id);
    return;
  }
  std::string code;
  code += krrun::krrcon(code_first);
  code += krrun::krrcon(code_first + 1);
  const auto found = program_identity::compiler_name(code);
  if (!found) {
    std::string text = "E-Unknown compiler:";
    text += code;
    errmes.set(text);
    termination::error_stop(tag_krccmp, text, termination::prog_err_id);
    return;
  }
  name.set(*found);
}

void krccver(krrun::field_ref text, termination::status_ref errmes) {
  kr_callinfo::guard g(tag_krccver);
  text.set(program_identity::build_compiler_version());
}

