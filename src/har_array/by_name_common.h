// What the routines that read and write headers by name share: the header
// name as the file layer and the echo lines take it, the echo switch, the
// missing-header stop, the indexer of one transfer and the refusal of a
// region that does not fit the caller's array.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/termination.h"
#include "har/har_indexer.h"

namespace by_name {

// The header name less its trailing blanks.
std::string_view trimmed(std::string_view header);

// Whether the name is that of a file metadata header (it begins with "XX",
// letter case ignored).
bool is_metadata_name(std::string_view header);

// Whether the Header Array access echo is "on" or "local".
bool echo_wanted(termination::status_ref errmes);

// When the unit's file lacks the header: writes the "There is no header"
// line and stops the run under tag ("E-HEADER NOT FOUND", user error).
// False when the header is missing (the stop returned).
bool header_present(std::int32_t unit, std::string_view header, std::string_view tag);

// Writes the explanation line and stops the run under tag with
// "E-HEADER DOES NOT FIT ARRAY" as a user error.
void refuse_read(std::string_view tag, std::string_view explanation);

// The indexer of one transfer, released on every way out.
class walk {
 public:
  walk() = default;
  walk(const walk&) = delete;
  walk& operator=(const walk&) = delete;
  ~walk() { indexing_types::indexer_release(p_); }
  indexing_types::indexer*& ref() { return p_; }
  indexing_types::indexer* get() const { return p_; }

 private:
  indexing_types::indexer* p_ = nullptr;
};

}  // namespace by_name
