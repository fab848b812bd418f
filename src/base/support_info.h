// The support contact and the suppliers of the code, named in the reports of
// internal program errors. Kept in this one place.
#pragma once

#include <string_view>

namespace support_info {

inline constexpr std::string_view support_email = "support@trov-models.org";
inline constexpr std::string_view suppliers = "the trov development team";

}  // namespace support_info
