// Set and element labelling of a header (module create_header_methods): the
// sets that a coefficient's arguments run over, the names of their elements,
// and the single elements that arguments are fixed at, held as sub-headers
// of the header beside its main array:
//   "SetElStruc"  file type "c", dims (2, n): per argument its set name and
//                 the key of the sub-header that labels it
//   "ElementSet"  "c", (number of elements): the element names (status "k")
//   "IntegerSet"  "v", (0): a set without element names (status "u")
//   "ElementInd"  "c", (1): the one element's name (status "e"), whose only
//                 friend is its "ElAddress" sub-header
//   "ElAddress"   "i", (1): the element's 1-based position in its set
// Arguments over the same set share one "ElementSet" or "IntegerSet"; each
// "e" argument gets its own pair. A structure equal to an earlier one of the
// header is dropped and the earlier key returned. A set or element name
// longer than 12 characters makes the header version 3.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "base/m_str.h"
#include "har/har_objects.h"

namespace create_header_methods {

// Builds the labelling of the n = setnames.size() arguments; subhead
// receives the key of the "SetElStruc" sub-header. Per argument i:
// argstatus[i] "k", "u" or "e"; elemaddr[i] the 1-based index, in the
// element list, of its first element name ("k") or of its element ("e");
// arraydims[i] its number of elements ("k"); elementnums[i] the element's
// position in its set ("e"). elements holds the element names one after
// another, lenelements characters each.
void set_header_setel_info_via_hindex(header_index_types::header_index* hindex,
                                      std::span<const std::string_view> setnames, std::string_view argstatus,
                                      std::string_view elements, std::int32_t lenelements,
                                      std::span<const std::int32_t> elemaddr,
                                      std::span<const std::int32_t> arraydims,
                                      std::span<const std::int32_t> elementnums, m_str::str& subhead);
void set_header_setel_info_via_hname(std::int32_t unitnr, std::string_view header,
                                     std::span<const std::string_view> setnames, std::string_view argstatus,
                                     std::string_view elements, std::int32_t lenelements,
                                     std::span<const std::int32_t> elemaddr,
                                     std::span<const std::int32_t> arraydims,
                                     std::span<const std::int32_t> elementnums, m_str::str& subhead);

// Finds the sub-header with the role "ElementSet" (elements given) or
// "IntegerSet" (elements null) that already labels the set in one of the
// header's structures, or creates one; key receives its key. Returns true
// when an existing sub-header was found. A new "ElementSet" takes the
// element array and its owner over (elements is left empty); otherwise they
// are left as given.
bool generate_set_match(header_index_types::header_index* hindex, const m_str::str& setname,
                        data_container_types::owned_array<m_str::str>* elements, std::string_view role,
                        m_str::str& key);

}  // namespace create_header_methods
