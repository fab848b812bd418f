// The CND work file: the component lists that the top of the Solution file
// chooses and the end-of-simulation writers read back. A Header Array work
// file (named by qgmemwf's cndwkfil) holding the cumulatively-retained list
// under CMND and, when one was chosen, the XAC-retained list under SLXR, each
// in the component-list form of the closure routines (per variable the
// number of its listed components, then their numbers).
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "base/termination.h"

namespace cnd_work {

struct cnd_work_state {
  bool slxoncndwk = false;  // the file holds SLXR
};
cnd_work_state& vars();

// One component list: counts per variable and the component numbers.
struct component_list {
  std::vector<std::int32_t> counts;
  std::vector<std::int32_t> entries;
  std::int32_t total = 0;
};

// Makes the file with CMND and, when slxr is given, SLXR (mmcomp: the
// capacity of the counts); sets iscndwkfil and slxoncndwk. A file that
// cannot be opened stops with "E-Unable to open CND Work file" (user error).
void write_lists(std::string_view tag, std::int32_t numbvc, std::int32_t mmcomp, const component_list& cmnd,
                 const component_list* slxr, termination::status_ref errmes);

// Reads the list under header ("CMND" or "SLXR", dimension name dname) of
// numbvc variables with bvcncp components each, capacity mmlist; the file is
// closed again and its unit given back. False after a stop.
bool read_list(std::string_view tag, std::string_view header, std::string_view dname, std::int32_t numbvc,
               std::span<const std::int32_t> bvcncp, std::int32_t mmlist, component_list& out,
               termination::status_ref errmes);

}  // namespace cnd_work
