// The program's identity: name, version integer, release integer and text,
// compiler code, compiler name and version text (the operating system the
// program was built for is an installation constant: krwopsys,
// textnum/install_constants.h). Start-up sets the name, the version and the compiler
// code once; any part of the program may then ask for them. The name and the
// compiler code live in the run-control string (positions 31-38 and 27-28),
// the release and program version integers in krrcni(14) and krrcni(15).
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "base/krrun.h"
#include "base/termination.h"

namespace program_identity {

// This program's release integer (release 12.1.003).
inline constexpr std::int32_t release_version = 121003;

// The table linking 2-character compiler codes and 6-character compiler names,
// used in both directions: the code of a name, or the name of a code; nullopt
// when the table has no such row.
std::optional<std::string_view> compiler_code(std::string_view name6);
std::optional<std::string_view> compiler_name(std::string_view code2);

// The compiler that built this program: its 6-character name and its
// version text (50 characters, blank-padded).
std::string_view build_compiler_name();
std::string_view build_compiler_version();

}  // namespace program_identity

// Stores the first 8 characters of name (blank-padded), in upper case, as the
// program name. Pushes nothing on the call stack.
void krsprn(std::string_view name, termination::status_ref errmes);
// The program name, blank-padded or cut to the caller's text. Pushes nothing.
void krprn(krrun::field_ref name);

// Stores the program version integer.
void krspvi(std::int32_t version);
// The program version integer; 1 while it is unset (negative).
void krpvi(std::int32_t& version, termination::status_ref errmes);

// Sets the release integer (krrcni(14)) and returns the release text
// "<KORAMEL Release 12.1.003   January 2020>", blank-padded or cut.
void relinf(krrun::field_ref reltext, termination::status_ref errmes);

// Stores the compiler code of this build in positions 27-28. Pushes nothing. A
// build compiler with no code stops with "E-Unknown compiler:" followed by its
// name (internal error, tag "KRSCMP"); it ends the run.
void krscmp(termination::status_ref errmes);
// The 6-character compiler name of the code in positions 27-28; the caller's
// text must hold at least 6 characters. Stops, tag "KRCCMP" (internal errors):
// "E-CMPILE not long enough" (a shorter text, unless errmes already holds an
// error); "E-Unknown compiler:" followed by the two characters (a code of no
// compiler). A context that takes internal errors gives the stop back, and
// krccmp returns with name unchanged and the text in errmes.
void krccmp(krrun::field_ref name, termination::status_ref errmes);
// The compiler version text, blank-padded or cut.
void krccver(krrun::field_ref text, termination::status_ref errmes);

