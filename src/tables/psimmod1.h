// Module psimmod1: the post-sim part of a run (whether the run has one, which
// of its three passes it needs, and which pass is running).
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

