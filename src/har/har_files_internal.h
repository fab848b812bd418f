// What the index's state (har_files_state.cpp) and its operations on headers
// (har_files.cpp) share: the steps that change the state, for both.
#pragma once

#include <cstdint>

#include "base/m_str.h"
#include "har/har_files.h"
#include "har/har_refs.h"

namespace har_files::detail {

// The names both files write the index's objects and dictionaries in.
using header_index_types::header_index;
using header_info_types::header_info;
using m_dict_str_dict_str_header_index::dict_str_dict_str_header_index;
using m_dict_str_header_index::dict_str_header_index;
namespace outer = m_dict_str_dict_str_header_index;
namespace files = m_dict_str_header_index;

// Forgets the header found last (its entry changes).
void forget_last_header(har_files_state& s);
// The unit's table leaves it (its references to objects and registrations let go).
void drop_table(har_files_state& s, std::int32_t unit);
// The whole index and everything beside it let go.
void drop_index(har_files_state& s);
// The unit number as minimal decimal text (a minus sign before a negative one).
m_str::str unit_key(std::int32_t unit);
// A new reference to the unit's dictionary of headers as it stands (its table
// and records, if any, left as they are), or null when the unit has no entry.
har_refs::scoped<dict_str_header_index> entry_as_is(std::int32_t unit);
// Forgets the stamp kept for the unit's entry.
void forget_stamp(har_files_state& s, std::int32_t unit);
// Drops a reference taken by entry_as_is or unit_entry.
void drop_entry(dict_str_header_index*& entry);

}  // namespace har_files::detail
