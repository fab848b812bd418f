// Module qgrun1: run-wide settings of the simulation run. The start-up options
// dialogue sets the number of subintervals, the order of arrays written to the
// terminal and whether element labels are left off ROW_ORDER and COL_ORDER
// text files; the general Command-file statements may change them.
#pragma once

#include <cstdint>

#include "base/fixed_text.h"

namespace qgrun1 {

struct qgrun1_state {
  std::int32_t nsint = 1;             // number of subintervals
  fixed_text::text<3> wtmo = "row";   // order of arrays written to the terminal: "row" or "col"
  bool neltx = false;                 // no element labels on ROW_ORDER and COL_ORDER text files
  bool rcpueachact = false;           // report CPU times for each action
  // Where the run stands: subinterval, its attempts so far (redone
  // subintervals included), calculation and pass within the calculation;
  // the first pass of the simulation; the first multi-step calculation of
  // the subinterval is being carried out.
  std::int32_t ksint = 1;
  std::int32_t ksinta = 1;
  std::int32_t kmstsl = 1;
  std::int32_t kstep = 0;
  bool fstpas = false;
  bool calc1 = false;
  // The pass number and pass count shown in messages and handed to the
  // statement blocks (kstep and npass except after Newton correction steps
  // and in the approximate complementarity run), the passes and steps of the
  // current calculation, and the extra pass.
  std::int32_t kstepa = 0;
  std::int32_t npass = 1;
  std::int32_t npassa = 1;
  std::int32_t nstep = 1;
  bool udcpas = false;
  // The run starts from existing Equations and BCV files: set where the
  // settings pass opens them (new_files::qgondf), the one place that holds
  // it; routines that take it as an argument are handed it from here.
  bool usoebc = false;
  // COMMON qgrun1.eq.0: WRITE and TRANSFER statements are carried out.
  bool dowr = true;
  // Thread counts of the formula, submatrix, update and backsolve parts.
  std::int32_t numthreadsforfm = 1;
  std::int32_t numthreadsforsm = 1;
  std::int32_t numthreadsforud = 1;
  std::int32_t numthreadsforbs = 1;
  // Write switches and names of the closure information, Set/Variable
  // Information, condensation information and submatrix nonzeros files.
  bool wrcli = false;
  fixed_text::text<512> clifil{};
  bool wrsvi = false;
  fixed_text::text<512> svifil{};
  bool wrcdi = false;
  fixed_text::text<512> cdifil{};
  bool wrsmz = false;
  fixed_text::text<512> smzfil{};
  // The dump file of the cumulative results of every step (debug switch 248).
  bool dumpcuvallsteps = false;
  std::int32_t dumpcuvallstepsunit = 0;
  fixed_text::text<512> dumpcuvallstepsfile{};
};

qgrun1_state& vars();

}  // namespace qgrun1
