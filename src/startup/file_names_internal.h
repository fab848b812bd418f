// Helpers shared by the file-name and operating-system routines (not for use
// elsewhere).
#pragma once

#include <string>
#include <string_view>

#include "base/termination.h"

namespace file_names_internal {

// Sets the caller's status text and stops the run through the fatal stop
// with the text as the status text holds it (cut to its length). Returns
// only when an error-handling context lets the caller go on.
void stop_with(std::string_view tag, const std::string& text, int error_class,
               termination::status_ref errmes);

// The text without trailing blanks, but at least its first character (an
// all-blank text gives one blank; an empty text stays empty).
std::string_view trimmed_at_least_1(std::string_view s);

// The operating-system name of this build as 7 characters ("unix   ").
std::string opsys_name(termination::status_ref errmes);

// The directory separator of this build ('/').
char directory_separator(termination::status_ref errmes);

}  // namespace file_names_internal
