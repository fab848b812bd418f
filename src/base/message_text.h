// The small pieces the routines' messages are made of, in one place: a
// user's text put into a message so that it prints unchanged (lit, and
// trimmed::lit for a name of a fixed-width field, without its trailing
// blanks), and one message to the terminal and the LOG (say). A routine
// that stops with a status text of its own writes
// `return termination::status_stop(tag, text, class, errmes);`.
#pragma once

#include <string>
#include <string_view>

#include "base/fixed_text.h"
#include "base/kr_output.h"

namespace message_text {

// The text as a message prints it unchanged (kr_output::literal_text).
inline std::string lit(std::string_view text) { return kr_output::literal_text(text); }

namespace trimmed {
// The same without the text's trailing blanks.
inline std::string lit(std::string_view text) { return kr_output::literal_text(fixed_text::trim_right(text)); }
}  // namespace trimmed

// One message, mode "t": the terminal and the LOG as the LOG mode has them.
inline void say(std::string_view message) { kr_output::out(message); }

}  // namespace message_text
