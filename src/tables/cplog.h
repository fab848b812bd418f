// Module cplog: the switches of a complementarity simulation that the READ,
// WRITE and DISPLAY statements look at (COMMON cplog1, cplog1a, cplog7).
#pragma once

#include <cstdint>

namespace cplog {

struct cplog_state {
  bool cpdoac = false;              // the accurate run is being carried out
  bool cpdoap = false;              // the approximate run is being carried out
  bool cpfstpasdoneaccrun = false;  // the first pass of the accurate run is done
  std::int32_t cpskac = 0;          // 1: the accurate run is skipped
};

cplog_state& vars();

}  // namespace cplog
