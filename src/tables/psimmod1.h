// Module psimmod1: the post-sim part of a run (whether the run has one, which
// of its three passes it needs, and which pass is running), and the switches
// of a complementarity simulation that the READ, WRITE and DISPLAY
// statements look at (COMMON cplog1, cplog1a, cplog7).
#pragma once

#include <cstdint>

namespace psimmod1 {

struct psimmod1_state {
  bool dopostsim = false;
  bool dopostsimpass1 = false, dopostsimpass2 = false, dopostsimpass3 = false;
  bool postsimjob = false;
  bool postsimpass1 = false, postsimpass2 = false, postsimpass3 = false;
};

psimmod1_state& vars();

}  // namespace psimmod1

namespace cplog {

struct cplog_state {
  bool cpdoac = false;              // the accurate run is being carried out
  bool cpdoap = false;              // the approximate run is being carried out
  bool cpfstpasdoneaccrun = false;  // the first pass of the accurate run is done
  std::int32_t cpskac = 0;          // 1: the accurate run is skipped
};

cplog_state& vars();

}  // namespace cplog
