// The memory estimate of the run (qgmem1, qgmem2) and qgr2dnc.

#include "diagnostics/memory_estimate.h"

#include <string>

#include "base/fixed_text.h"
#include "base/fortran_format.h"
#include "base/kr_output.h"
#include "base/m_str_ops.h"
#include "base/qgdebg.h"
#include "tables/char_coefficients.h"
#include "tables/condensed_tables.h"
#include "tables/memory_sharing.h"
#include "textnum/install_constants.h"
#include "textnum/numconv.h"

namespace {

constexpr std::string_view tag_qgmem1 = "QGMEM1";
constexpr std::string_view tag_qgmem2 = "QGMEM2";
constexpr std::string_view tag_qgr2dnc = "QGR2DNC";
// The input/output status of an internal write whose format cannot be used.
constexpr std::int32_t format_error_ios = 5006;

using kr_output::out;

// A figure in megabytes in the default form of the text conversions.
std::string mb(float bytes) { return std::string(m_str::str_from_re(bytes / memory_estimate::onemb).view()); }

// A figure with 2 decimals below 10000 units and 1 from 10000 on, width 10.
std::string figure(float units, termination::status_ref errmes) {
  // The buffer has the same width as the field requested below, because qgr2dnc refuses a smaller
  // one. If qgr2dnc returns early, len is still 0 and the result is an empty string.
  std::string text(10, ' ');
  std::int32_t len = 0;
  // 512.5 units give "512.50" and 12345.5 units give "12345.5".
  qgr2dnc(units, "F", 10, units < 10000.0f ? 2 : 1, 0, text, len, errmes);
  return text.substr(0, static_cast<std::size_t>(len));
}

// Only the first five characters of the method are compared, and the case must match. substr from
// position 0 also accepts a shorter method text. qgmem1 uses the answer to choose the number of
// solution columns and whether xrcow counts.
bool gragg_like() {
  const std::string_view m = mvinc1::sim().method.view().substr(0, 5);
  return m == "gragg" || m == "midpt";
}

}  // namespace

// The arguments are checked first, then the descriptor is assembled, the number written with it
// and the blanks trimmed. The first three checks return before charstring and lencharstring are
// touched.
void qgr2dnc(float inreal, std::string_view formattype, std::int32_t nfieldwidth, std::int32_t ndecimal,
             std::int32_t nexponent, krrun::field_ref charstring, std::int32_t& lencharstring,
             termination::status_ref errmes) {
  if (static_cast<std::int64_t>(charstring.size()) < nfieldwidth) {
    termination::status_stop(tag_qgr2dnc, "E-char string too small for field width", termination::prog_err_id, errmes);
    return;
  }
  // The sum is formed in 8 bytes so that large arguments cannot overflow it. Width 10 with 2
  // decimals passes (4 < 10); width 6 with 4 decimals is refused (6 >= 6).
  if (static_cast<std::int64_t>(ndecimal) + nexponent + 2 >= nfieldwidth) {
    termination::status_stop(tag_qgr2dnc, "E-ndecimal+nexponents too big", termination::prog_err_id, errmes);
    return;
  }
  // Trailing blanks are dropped, so "F " is accepted, but a leading blank or a lower-case letter
  // is refused.
  const std::string_view type = fixed_text::trim_right(formattype);
  if (type != "E" && type != "F" && type != "G" && type != "D" && type != "EN" && type != "ES") {
    termination::status_stop(tag_qgr2dnc, "E-illegal formattype", termination::prog_err_id, errmes);
    return;
  }
  // The descriptor: "(", the type, the width, ".", the decimals and, for the
  // exponent forms with exponent digits, "E" and their number, ")".
  // (krpitc stops the run itself on a negative number.)
  std::string digit_status(70, ' ');
  // Turns a count into its digits without padding, 10 into "10". krpitc reports into digit_status,
  // so errmes is not involved here.
  auto digits = [&](std::int32_t n) {
    std::string t(13, ' ');
    std::int32_t len = 0;
    krpitc(n, t, len, digit_status);
    return t.substr(0, static_cast<std::size_t>(len));
  };
  std::string descriptor = "(" + std::string(type) + digits(nfieldwidth) + "." + digits(ndecimal);
  // Width 12, 3 decimals and 2 exponent digits give "(E12.3E2)" for type E. For type F the
  // exponent digits are left out of the descriptor, although the width check above has counted
  // them.
  if (type != "F" && nexponent > 0) descriptor += "E" + digits(nexponent);
  descriptor += ")";
  const auto written = ffmt::format_real(inreal, descriptor);
  if (!written) {
    termination::error_stop(tag_qgr2dnc, errmes.view(), termination::int_write_err_id, format_error_ios);
    return;
  }
  // Trimming both ends is what left-justifies the text: a right-justified "    512.50" becomes
  // "512.50".
  const std::string_view text = fixed_text::trim(*written);
  charstring.set(text);
  lencharstring = text.empty() ? 1 : static_cast<std::int32_t>(text.size());
  if (lencharstring > nfieldwidth) {
    termination::status_stop(tag_qgr2dnc, "E-charstring too long", termination::prog_err_id, errmes);
    return;
  }
}

// Storage is first counted by kind (imem integers, rmem reals, cmem single bytes) and turned into
// bytes for tmem1. The parts of a pass are computed in bytes alongside. All figures are stored in
// the shared record before the debug option is tested, so they are available even when nothing is
// printed.
void qgmem1(const memory_estimate::qgmem1_args& a, termination::status_ref errmes) {
  if (a.caller != "qg" && a.caller != "mv") {
    termination::error_stop(tag_qgmem1, "E-Unexpected CALLER", termination::prog_err_id);
    return;
  }
  std::int32_t ichprl = 0, ichpi = 0;
  krbnf1("chprl", ichprl, errmes);
  krbnf1("chpi", ichpi, errmes);
  if (errmes.is_error()) return;
  const auto chprl = static_cast<float>(ichprl);
  const auto chpi = static_cast<float>(ichpi);
  // The products below are formed in double precision and narrowed once by f, so intermediate
  // results keep more digits than the float totals can hold.
  const double dchprl = ichprl, dchpi = ichpi;
  auto& w = qgmemwf::vars();
  const auto& m4 = mvinc4::vars();
  const bool pgdsim = mvinc1::sim().pgdsim;
  // The three sizes in double precision; MBNCOL and the subtotal columns.
  const double mmncol = a.xmncoldouble, mmnrow = a.xmnrowdouble, mmcomp = a.xmcompdouble;
  const double mbncol = a.xbncol;
  // One column more than there are subtotals: 2 subtotals give 3, and a run without subtotals
  // still has 1.
  const double cols = static_cast<double>(a.mmsbt) + 1.0;
  auto f = [](double v) { return static_cast<float>(v); };

  // The coefficient counts enter the totals here. coeffmem below is therefore a part of tmem1, not
  // an addition to it.
  float imem = f(m4.tpicmdouble), rmem = f(m4.tprcmdouble), cmem = 0.0f;
  // These three figures are set again only in the simulation branch, so a run that skips it must
  // not keep the values of an earlier call.
  w.mstsolmem = w.vnfgamem = w.dimmvmem = 0.0f;

  // Equation arrays in memory.
  float xmnrowmem = 0.0f, xmncolmem = 0.0f, mmlistmem = 0.0f, mcomem = 0.0f;
  const std::int32_t mmlist = a.xmncol + 1;
  // Each array group is counted twice: by kind for tmem1 and in bytes for the printed breakdown,
  // so a changed factor must be changed in both. The 5 + cols characters per column in cmem appear
  // in xmncolmem as 6 + mmsbt; with 2 subtotals both are 8.
  if (a.doeqmd) {
    cmem += f(5.0 * mmncol + cols * mmncol);
    imem += f(2.0 * mmncol + 1.0 + 4.0 * (mmncol + 1.0));
    rmem += f(4.0 * mmncol + cols * mmnrow + 2.0 * mmcomp);
    xmnrowmem = f(cols * dchprl * mmnrow + dchpi);
    xmncolmem = f((2.0 * dchpi + 6.0 + 3.0 * dchprl + a.mmsbt) * mmncol + 1.0);
    mmlistmem = f(4.0 * (mmncol + 1.0) * dchpi);
    mcomem = f(mmcomp * (3.0 * dchpi + dchprl));
  }

  // Shocks, solutions and the LU solve.
  float mmshkmem = 0.0f, xbncolmem = 0.0f, release8 = 0.0f, levresmem = 0.0f;
  std::int64_t mmshkuse = 0, dimmvuse = 0, dvnfgause = 0, dlevresuse = 0;
  // Fixed LU counts (integers, reals) for a run without simulation; with pgdsim both are replaced
  // by counts that grow with the rows.
  double ilu = 26.0, hlu = 5.0;
  if (pgdsim || a.doshck) {
    // 100 columns, 60 rows and a largest component count of 25 give 66 reals. mmshkuse repeats the
    // sum in 8-byte integers for the printed line.
    const double s = mmncol - mmnrow + mmcomp + 1.0;
    rmem += f(s);
    mmshkmem = f(s * dchprl);
    mmshkuse = static_cast<std::int64_t>(a.xmncol) - a.xmnrow + a.xmcomp + 1;
    if (pgdsim) rmem += static_cast<float>(a.tpucm);
    // Only printed for comparison; it enters no total.
    release8 = f(((cols * 4.0 + 13.0) * dchprl + 28.0 + 2.0 * dchpi) * mbncol);
    // With 1 subtotal, 1000 columns, nmstsl 3 and 4-byte reals this is 2 * 1000 * 3 * 4 = 24000
    // bytes. The same count of reals is added to rmem in the next statement.
    w.mstsolmem = f(cols * mbncol * a.nmstsl * dchprl);
    rmem += f(static_cast<double>(a.xsmres) + 2.0 * mbncol + a.newterr_dim + cols * mbncol * a.nmstsl);
    // With fewer than two subintervals and no automatic accuracy, one element is counted instead
    // of mbncol. The costs per element agree in both branches: the 7 characters are the 6 of
    // vnfgamem and the 1 of dimmvmem, and the 4 reals and 1 integer belong to dimmvmem.
    if (a.nsint < 2 && !a.autacc) {
      w.vnfgamem = 6.0f;
      dvnfgause = 1;
      cmem += 7.0f;
      rmem += 4.0f;
      imem += 1.0f;
      w.dimmvmem = chpi + 1.0f + 4.0f * chprl;
      dimmvuse = 1;
    } else {
      w.vnfgamem = f(6.0 * mbncol);
      dvnfgause = a.xbncol;
      cmem += f(7.0 * mbncol);
      rmem += f(4.0 * mbncol);
      imem += f(mbncol);
      w.dimmvmem = f(mbncol * (4.0 * dchprl + dchpi + 1.0));
      dimmvuse = a.xbncol;
    }
    dlevresuse = pgdsim ? a.xbncol : 1;
    levresmem = f(static_cast<double>(dlevresuse) * dchprl);
    rmem += static_cast<float>(dlevresuse);
    // With 2 subtotals the gragg and midpt methods count 5 solution columns; other methods count 2
    // whatever the subtotals.
    const double nsol = gragg_like() ? a.mmsbt + 3.0 : 2.0;
    rmem += f(mbncol * nsol);
    w.sol1mem = f(mbncol * nsol * dchprl);
    xbncolmem = f(2.0 * mbncol * dchprl);
    if (pgdsim) {
      if (gragg_like()) rmem += static_cast<float>(a.xrcow);
      // 100 rows give 1907 integers and 1100 reals, or 1300 reals with scaled equations.
      ilu = 19.0 * mmnrow + 7.0;
      hlu = 11.0 * mmnrow + (a.scaleq ? 2.0 * mmnrow : 0.0);
    }
  }
  const float sim1mem = f(ilu * dchpi + hlu * dchprl);
  const float mmlvalmem = f(4.0 * a.tlval * dchprl);
  // mmlvalmem is already contained in this figure, so the two must not be added together.
  const float simwkmem = f(mmncol * (dchpi + 5.0 + 4.0 * dchprl) + 2.0 * mbncol * dchprl) + mmlvalmem;

  // Characters count one byte each. The LU counts and the 4 reals per tlval were not added to imem
  // and rmem, so they join here.
  w.tmem1 = cmem + (f(ilu) + imem) * chpi + (rmem + f(hlu) + 4.0f * static_cast<float>(a.tlval)) * chprl;
  w.coeffmem = f(dchprl * m4.tprcmdouble + dchpi * m4.tpicmdouble);
  w.updatedcoeffmem = pgdsim ? static_cast<float>(a.tpucm) * chprl : 0.0f;
  w.variablesmem = chprl * static_cast<float>(a.xsmres);
  w.formulasmem = w.updatedcoeffmem + w.coeffmem;
  w.updatemem = w.formulasmem + w.variablesmem;
  w.submatricesmem = mcomem;
  // The parts from here on overlap: mstsolmem is in the LU solve, backsolve and extrapolation
  // figures alike. Their sum is therefore not tmem1.
  w.lusolvememexcmmnz = sim1mem + w.mstsolmem;
  w.backsolvemem = w.coeffmem + w.variablesmem + w.dimmvmem + w.sol1mem + w.mstsolmem;
  w.extrapmem = w.mstsolmem + w.dimmvmem + w.vnfgamem;
  // What remains of tmem1 after the parts are taken off. mstsolmem is subtracted once here,
  // although several parts contain it.
  w.unshareableqgmem1 = w.tmem1 - w.updatemem - (w.mstsolmem + w.dimmvmem + w.vnfgamem + w.sol1mem) -
                        (sim1mem + simwkmem) - mcomem;

  const std::string total = figure(w.tmem1 / memory_estimate::onemb, errmes);
  if (errmes.is_error() || !qgdebg::is_on(qgdebg::memory_estimates)) return;
  out(R"(\\n Memory required for coefficient and sim-related\\n  arrays (QGMEM1 part) in this program will be\\n   approximately )" +
      total + " MB (megabytes).");
  out("  [This includes " + mb(w.coeffmem) + R"( MB for the Coefficients and\\n   )" + mb(w.updatedcoeffmem) +
      " MB for the Updated Coefficients.]");
  if (pgdsim) {
    // The doubling for "qg" affects this printed line only; variablesmem keeps the single size.
    const float v = static_cast<float>(a.xsmres) * chprl * (a.caller == "qg" ? 2.0f : 1.0f);
    out("  [It also includes " + mb(v) + " MB for the Variables.]");
  }
  if (a.doeq) out("  [This does NOT include memory related to MMNZ,MMNZ1.]");
  out(R"(  [Some of the associated arrays may not have been allocated memory at this\\n   point.])");
  if (a.doeqmd) {
    out(R"(\\n  [XMNROWMEM= )" + mb(xmnrowmem) + " MB (MMNROW=" + std::to_string(a.xmnrow) + ").]");
    out("  [XMNCOLMEM= " + mb(xmncolmem) + " MB (MMNCOL=" + std::to_string(a.xmncol) + ").]");
    out("  [MMLISTMEM= " + mb(mmlistmem) + " MB (MMLIST=" + std::to_string(mmlist) + ").]");
    out("  [MCOMEM= " + mb(mcomem) + " MB (MMCOMP=" + std::to_string(a.xmcomp) + ").]");
  }
  if (pgdsim || a.doshck) {
    out("  [XBNCOLMEM= " + mb(xbncolmem) + " MB (MBNCOL=" + std::to_string(a.xbncol) + ").]");
    out("  [XBNCOLMEM was " + mb(release8) + " MB for Release 8.0.]");
    out("  [MMSHKMEM= " + mb(mmshkmem) + " MB (MMSHKUSE=" + std::to_string(mmshkuse) + ").]");
    out("  [DIMMVMEM= " + mb(w.dimmvmem) + " MB (DIMMVUSE=" + std::to_string(dimmvuse) + ").]");
    out("  [VNFGAMEM= " + mb(w.vnfgamem) + " MB (DVNFGAUSE=" + std::to_string(dvnfgause) + ").]");
    out("  [LEVRESMEM is " + mb(levresmem) + " MB (DLEVRESUSE=" + std::to_string(dlevresuse) + ").]");
    out("  [SOL1MEM is " + mb(w.sol1mem) + " MB (MBNCOL=" + std::to_string(a.xbncol) + ").]");
    out("  [MSTSOLMEM is " + mb(w.mstsolmem) + " MB (MBNCOL=" + std::to_string(a.xbncol) + ").]");
    out("  [MMLVALMEM is " + mb(mmlvalmem) + " MB (TLVAL=" + std::to_string(a.tlval) + ").]");
    out("  [SIMWKMEM is " + mb(simwkmem) + " MB.]");
  }
  out("  [FormulasMem is " + mb(w.formulasmem) + " MB, LUSolveMemExcMMNZ is " + mb(w.lusolvememexcmmnz) + " MB.]");
  out("  [BacksolveMem is " + mb(w.backsolvemem) + " MB, UpdateMem is " + mb(w.updatemem) + " MB.]");
  out("  [ExtrapMem is " + mb(w.extrapmem) + " MB, UnShareableQGMem1 is " + mb(w.unshareableqgmem1) + " MB.]");
  out("  [SubmatricesMem is " + mb(w.submatricesmem) + " MB, Sim1Mem is " + mb(sim1mem) + " MB.]");
}

// Unlike qgmem1, the whole sum stays in integers and becomes a float only when it is stored in
// tmem2.
void qgmem2(const memory_estimate::qgmem2_args& a, termination::status_ref errmes) {
  if (a.caller != "qg" && a.caller != "mv") {
    termination::status_stop(tag_qgmem2, "E-Unexpected CALLER", termination::prog_err_id, errmes);
    return;
  }
  std::int32_t chprl = 0, chpi = 0;
  krbnf1("chprl", chprl, errmes);
  krbnf1("chpi", chpi, errmes);
  if (errmes.is_error()) return;
  // The counts are summed in 8-byte integers: a large model cannot wrap them.
  std::int64_t imem = static_cast<std::int64_t>(a.tcsmvc) + a.xnumig + a.xcsrig + 8LL * a.xnumst +
                      4LL * a.xnumss + 16LL * a.numcs + a.ncsstn + a.xnumwr + 10LL * a.numrd + 2LL * a.xnumfl;
  // The LL factors make each product 8 bytes wide before it is added. Two units of xnumfl
  // contribute 2462 characters.
  std::int64_t cmem = 3LL * a.xnumig + 104LL * a.xnumst + 96LL * a.numcs + 4LL * a.xnumwr + 72LL * a.numrd +
                      1231LL * a.xnumfl;
  std::int64_t rmem = 0;
  if (a.doeq) {
    imem += 14LL * a.numvc + a.nvcstn + 4LL * a.numeq + a.neqstn + 7LL * a.numcvc;
    cmem += 114LL * a.numvc + 102LL * a.numeq + 31LL * a.numcvc;
  }
  if (a.pgdsim) {
    imem += static_cast<std::int64_t>(a.xcvcsn) + 3LL * a.numbvc + a.xbvcsn;
    cmem += 29LL * a.numbvc;
  }
  // Reals are counted only for this caller. With mxgsrs 100 and dmmtog 3 there are 100 * (1 + 3) =
  // 400 of them.
  if (a.caller == "mv") {
    rmem = static_cast<std::int64_t>(a.mxgsrs) * (1 + a.dmmtog);
    imem += static_cast<std::int64_t>(a.dmmtog) * (static_cast<std::int64_t>(a.mxgslg) + a.mxgsis) + a.mxgsin +
            a.mxgsic;
    cmem += 2LL * a.mxgsop;
  }
  const std::int64_t bytes = imem * chpi + rmem * chprl + cmem;
  auto& w = qgmemwf::vars();
  w.tmem2 = static_cast<float>(bytes);
  // The switch is at a million bytes, while the divisor is 1048576: 999999 bytes print as 976.56
  // KB, and 1000000 bytes print as 0.95 MB.
  const bool in_mb = bytes > 999999;
  const std::string total = figure(w.tmem2 / (in_mb ? memory_estimate::onemb : 1024.0f), errmes);
  if (errmes.is_error() || !qgdebg::is_on(qgdebg::memory_estimates)) return;
  out(R"(\\n Memory required for arrays whose size is \\n   determined by the QORVA file and condensation\\n  (the QGMEM2 part) in this program will be approximately )" +
      total + (in_mb ? " MB (megabytes)." : " KB (kilobytes)."));
  if (a.doeq) out("  [This does NOT include memory related to MMNZ,MMNZ1.]");
  out(R"(  [Some of the associated arrays may not have been allocated memory at this\\n   point.])");
}
