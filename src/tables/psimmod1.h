// Module psimmod1: switches of the post-sim part of a run. dopostsim and the
// three dopostsimpassN say whether the run has a post-sim part and which of
// its passes it needs; postsimjob is true while the post-sim job runs and
// postsimpass1 to postsimpass3 while its first, second (post-sim sets,
// subsets and mappings) or third pass runs.
#pragma once

namespace psimmod1 {

struct psimmod1_state {
  bool dopostsim = false;
  bool dopostsimpass1 = false, dopostsimpass2 = false, dopostsimpass3 = false;
  bool postsimjob = false;
  bool postsimpass1 = false, postsimpass2 = false, postsimpass3 = false;
};

psimmod1_state& vars();

}  // namespace psimmod1
