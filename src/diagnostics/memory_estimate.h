// The memory estimate of the run, printed once the sizes of the run are
// settled (with debug option 96), and the number-to-text routine its lines
// use.
//
// qgmem1 estimates the bytes of the coefficient and simulation arrays whose
// sizes follow from the dimensions of the run and splits the estimate into
// the parts of a pass (formulas, submatrices, LU solve, backsolve, update,
// extrapolation); qgmem2 estimates the bytes of the model tables whose sizes
// follow from the model description and condensation. Both always store
// their figures in the memory-plan record (qgmemwf, tables/memory_sharing.h)
// and print them only when debug option 96 is on. Bytes per real and per
// integer are the installation constants "chprl" and "chpi".
//
// qgr2dnc writes one single-precision number by an edit descriptor that it
// assembles from a format letter (E, F, G, D, EN or ES), a width, decimals
// and exponent digits, left-justified.
#pragma once

#include <cstdint>
#include <string_view>

#include "base/krrun.h"
#include "base/termination.h"

namespace memory_estimate {

inline constexpr float onemb = 1048576.0f;  // bytes of a megabyte

struct qgmem1_args {
  std::string_view caller = "qg";  // "qg" or "mv"
  bool doshck = false;   // shocks are applied
  bool doeq = false;     // equations are formed
  bool doeqmd = false;   // the equation-matrix arrays are counted
  bool scaleq = false;   // two more reals per row for scaled equations
  std::int32_t tlval = 0;
  std::int32_t xmncol = 0, xmnrow = 0, xmcomp = 0;
  std::int32_t newterr_dim = 0;
  double xmnrowdouble = 0.0, xmncoldouble = 0.0, xmcompdouble = 0.0;
  std::int32_t tpucm = 0;   // updated-coefficient words
  std::int32_t xsmres = 0;  // result words
  std::int32_t xbncol = 0;  // MBNCOL
  std::int32_t xrcow = 0;
  std::int32_t xmcndr = 0;  // takes no part in the estimate
  std::int32_t mmsbt = 0;   // subtotals
  std::int32_t nsint = 1;
  bool autacc = false;
  std::int32_t nmstsl = 1;
};

struct qgmem2_args {
  std::string_view caller = "qg";
  bool doeq = false, pgdsim = false;
  std::int32_t tcsmvc = 0, xnumig = 0, xcsrig = 0, xnumst = 0, xnumss = 0, numcs = 0, ncsstn = 0, xnumwr = 0,
               numrd = 0, xnumfl = 0, numvc = 0, nvcstn = 0, numeq = 0, neqstn = 0, numcvc = 0, numbvc = 0,
               xcvcsn = 0, xbvcsn = 0;
  // The interpreting solver's statement stacks ("mv" only).
  std::int32_t dmmtog = 0, mxgsrs = 0, mxgsis = 0, mxgslg = 0, mxgsop = 0, mxgsin = 0, mxgsrc = 0, mxgsic = 0;
};

}  // namespace memory_estimate

// Stops with "E-Unexpected CALLER" (internal error, tag "QGMEM1") for a
// caller other than "qg" and "mv".
void qgmem1(const memory_estimate::qgmem1_args& a, termination::status_ref errmes);
// Tag "QGMEM2"; the same caller check.
void qgmem2(const memory_estimate::qgmem2_args& a, termination::status_ref errmes);

// charstring receives the text, left-justified and blank-padded;
// lencharstring its length without trailing blanks (at least 1). Stops (tag
// "QGR2DNC", internal error) with "E-char string too small for field width",
// "E-ndecimal+nexponents too big", "E-illegal formattype" and
// "E-charstring too long"; a descriptor that cannot be written stops as a
// failed internal write. The stop ends the run.
void qgr2dnc(float inreal, std::string_view formattype, std::int32_t nfieldwidth, std::int32_t ndecimal,
             std::int32_t nexponent, krrun::field_ref charstring, std::int32_t& lencharstring,
             termination::status_ref errmes);
