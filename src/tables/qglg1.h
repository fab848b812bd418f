// COMMON qglg1: the program flags of the run files. An open flag is true while
// its file is open; savelu asks for the LU file to be saved; a keep flag asks
// for its file to be kept at the end of the run. All are cleared at the very
// start of a run, before any file is opened (qgipfl).
#pragma once

namespace qglg1 {

struct qglg1_state {
  // Open flags.
  bool axsop = false;
  bool axtop = false;
  bool bcvop = false;
  bool cwkop = false;
  bool dspop = false;
  bool dwkop = false;
  bool eqsop = false;
  bool ewkop = false;
  bool iwkop = false;
  bool slnop = false;
  bool slxop = false;
  bool smdop = false;
  bool stpop = false;
  bool swkop = false;
  bool uwkop = false;
  bool luop = false;
  bool pwkop = false;
  bool exsop = false;
  bool sbtop = false;
  bool pnsop = false;
  bool ensop = false;
  // The LU file is to be saved.
  bool savelu = false;
  // Keep flags.
  bool kpbcv = false;
  bool kpdsp = false;
  bool kpeqs = false;
  bool kpsln = false;
  bool kpslx = false;
  bool kpsmd = false;
  bool kpstp = false;
};

qglg1_state& vars();

}  // namespace qglg1
