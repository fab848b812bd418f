// Installation constants: the integer and text constants asked for by key and
// the operating system the program was built for.
#include "textnum/install_constants.h"

#include <cstdlib>
#include <string>

#include "base/fixed_text.h"
#include "base/kr_callinfo.h"
#include "base/kr_output.h"

namespace {

constexpr std::string_view tag_krbnf1 = "KRBNF1";
constexpr std::string_view tag_krbnfc = "KRBNFC";
constexpr std::string_view tag_krwopsys = "KRWOPSYS";

#if defined(_WIN32)
constexpr std::string_view build_opsys = "windows";
#else
constexpr std::string_view build_opsys = "unix";
#endif

struct int_constant {
  std::string_view key;
  std::int32_t value;
};

// Keys whose value does not depend on the operating system, in table order.
constexpr int_constant int_constants[] = {
    {"ff", 12},           {"mmrli", 8000},       {"mmrlr", 8000},     {"mmrlch", 30000},
    {"mmrdr", 200},       {"tab", 9},            {"page width", 132}, {"page length", 58},
    {"chprl", 4},         {"chpi", 4},           {"machf", 6},        {"mxrecl", 32000},
    {"max read length", 512}, {"ctrlz", 26},
};

struct text_constant {
  std::string_view key;
  std::string_view text;
};

// Each length handed out by krbnfc is the size of the text here. "min int" is the exact negative
// of "max int", so the two limits are symmetric and the most negative 32-bit integer lies outside
// them.
constexpr text_constant text_constants[] = {
    {"npch", "\x01"},
    {"max real", "3.39E38"},
    {"min real", "-3.39E38"},
    {"max int", "2147483647"},
    {"min int", "-2147483647"},
};

}  // namespace

// The table is searched first, so only the two system-dependent keys reach krwopsys. Trailing
// blanks of key are dropped before the comparison: "tab  " finds "tab" and gives 9. On either
// error path value is left as the caller had it.
void krbnf1(std::string_view key, std::int32_t& value, termination::status_ref errmes) {
  kr_callinfo::guard g(tag_krbnf1, 2);
  const std::string_view k = fixed_text::trim_right(key);
  for (const int_constant& c : int_constants) {
    if (k == c.key) {
      value = c.value;
      return;
    }
  }
  const bool os_key = k == "case-sensitive file names" || k == "dirsep";
  if (!os_key) {
    termination::error_stop(tag_krbnf1, "E-Unexpected key", termination::prog_err_id);
    return;
  }
  // The operating system the program was built for, as a 7-character name.
  std::string os(7, ' ');
  // krwopsys pads to the size of os, so "unix" comes back with three blanks behind it. The
  // comparisons below depend on that width of 7.
  krwopsys(os, errmes);
  if (os == "windows") {
    // 92 and 47 are the character codes of the backslash and the slash. For the file-name key the
    // value is a truth value, 0 for windows and 1 for unix.
    value = (k == "dirsep") ? 92 : 0;
  } else if (os == "unix   ") {
    value = (k == "dirsep") ? 47 : 1;
  } else {
    termination::error_stop(tag_krbnf1, "E-Unexpected OpSystem:" + os, termination::prog_err_id);
  }
}

// length comes from the constant and not from chst, so a caller can tell that its field was too
// short: "max int" gives 10 even when chst holds fewer characters.
void krbnfc(std::string_view key, krrun::field_ref chst, std::int32_t& length,
            termination::status_ref errmes) {
  kr_callinfo::guard g(tag_krbnfc, 4);
  const std::string_view k = fixed_text::trim_right(key);
  for (const text_constant& c : text_constants) {
    if (k == c.key) {
      chst.set(c.text);
      length = static_cast<std::int32_t>(c.text.size());
      return;
    }
  }
  kr_output::kr_to_out("t", 0, "\\\\n Unexpected KEY '", std::string(k), "'.");
  // The text must be in errmes before the stop, because error_stop takes its message from there.
  errmes.set("E-Unexpected key");
  termination::error_stop(tag_krbnfc, errmes.view(), termination::user_err_id);
}

void krwopsys(krrun::field_ref text, termination::status_ref /*errmes*/) {
  kr_callinfo::guard g(tag_krwopsys);
  text.set(build_opsys);
}
