// Shocks typed at the terminal: lnshk.

#include "closure/shock_terminal.h"

#include <array>
#include <string>
#include <vector>

#include "base/io_reports.h"
#include "base/kr_callinfo.h"
#include "base/kr_output.h"
#include "base/krrun.h"
#include "startup/answers.h"
#include "startup/file_close.h"
#include "startup/file_prompt.h"
#include "textdata/kroardie.h"
#include "textdata/number_lists.h"
#include "textdata/real_arrays.h"
#include "textnum/array_view.h"

namespace shock_terminal {
namespace {

constexpr std::string_view tag = "LNSHK";
using arrays::at;
using kr_output::num;

// Gives back the one letter ansck leaves in the buffer. Callers test for a single letter and take
// any other as the second choice, so allowed should hold just the two letters of the question.
char answer(std::string_view allowed, termination::status_ref errmes) {
  std::string a(1, ' ');
  ansck(a, allowed, errmes);
  return a[0];
}

}  // namespace

void lnshk(std::int32_t nvar, std::span<const fixed_text::text<15>> vnam, std::span<const std::int32_t> shkcmp,
           std::int32_t mmshk, std::int32_t tshock, std::span<float> shock, std::int32_t shkun, std::string& shfile,
           termination::status_ref errmes) {
  kr_callinfo::guard g(tag);
  kr_output::kr_to_out_1("t", 0, R"(\\n  Are all (repeat ALL) shocks equal to 1.0? [y/n])");
  // This shortcut fills shock(1..tshock) without walking shkcmp, so it returns before the
  // comparison of counts at the end.
  if (answer("yn", errmes) == 'y') {
    for (std::int32_t k = 1; k <= tshock; ++k) shock[at(k)] = 1.0f;
    kr_output::kr_to_out_1("t", 0, " All shocks equal 1%.");
    kr_output::kr_to_out("t", 0, " Total number of components shocked is ", num(tshock), ".");
    return;
  }
  // Number of shock values placed so far; the next variable's values start at nshock + 1. With
  // shkcmp = 2, 0, 3 the first variable fills shock(1..2), the second is passed over and the third
  // fills shock(3..5).
  std::int32_t nshock = 0;
  for (std::int32_t k = 1; k <= nvar; ++k) {
    const std::int32_t ntemp = shkcmp[at(k)];
    if (ntemp <= 0) continue;
    const std::string name = kr_output::literal_text(vnam[at(k)].trimmed());
    if (ntemp == 1) {
      kr_output::kr_to_out_1("t", 0, " Type in numerical shock for '" + name + "'.");
      float v = 0.0f;
      krinrl(v, errmes);
      shock[at(++nshock)] = v;
      continue;
    }
    kr_output::kr_to_out_1("t", 0, " Do you want uniform shocks for '" + name + "'  [y/n]?");
    if (answer("yn", errmes) == 'y') {
      kr_output::kr_to_out_1("t", 0, " Type in numerical uniform shock for '" + name + "'.");
      float v = 0.0f;
      krinrl(v, errmes);
      // nshock must stay put until the loop ends, since every index is an offset from it.
      for (std::int32_t i = 1; i <= ntemp; ++i) shock[at(nshock + i)] = v;
      nshock += ntemp;
      continue;
    }
    kr_output::kr_to_out_1("t", 0, R"(\\n  Do you want to read the shocks for ')" + name + "'");
    kr_output::kr_to_out_1("t", 0, "   from a file [f] or the terminal [t] ?   ");
    if (answer("ft", errmes) == 't') {
      kr_output::kr_to_out("t", 0, " Type in the ", num(ntemp), " numerical shocks for '" + name + "'");
      bool doneok = false;
      krinra(0, "kr", mmshk, shock, nshock + 1, ntemp, 1, doneok, errmes);
      nshock += ntemp;
      continue;
    }
    kr_output::kr_to_out_1("t", 0, R"(\\n  NAME OF FILE CONTAINING THE SHOCKS)");
    kr_output::kr_to_out_1("t", 0, "  ----------------------------------");
    // The setting is saved and put back once the file is open, so later variables are prompted
    // under whatever setting the caller had.
    const bool echo = kreci(errmes);
    krseci(false, errmes);
    std::string fname(512, ' ');
    bool openok = false;
    opfile(shkun, "old", "formatted", fname, openok, errmes);
    if (!openok) {
      termination::status_stop(tag, "E-Shock file not opened", termination::user_err_id, errmes);
      return;
    }
    // With several shock files, each replaces the name before it, so the caller ends up with the
    // last one opened.
    shfile = fname;
    krseci(echo, errmes);
    std::array<std::int32_t, 7> d{1, 1, 1, 1, 1, 1, 1}, s{1, 1, 1, 1, 1, 1, 1}, n{}, stn{}, eln{};
    std::string order;
    std::vector<float> none(1, 0.0f);
    bool doneok = false;
    rwr7tx("r", shkun, 'v', false, false, 7, d, none, s, mmshk, "MMSHK in LNSHK", shock, nshock + 1, n, order, ",",
           false, 0, false, false, "", stn, eln, {}, false, doneok, false, "", "", errmes);
    if (doneok) {
      // The file's value count is the product of its seven sizes, taken in 64 bits so that large
      // sizes do not overflow: sizes 2, 3, 1, 1, 1, 1, 1 give 6, which passes only if ntemp is 6.
      // A mismatch clears doneok and so ends in the same stop as a failed read.
      std::int64_t found = 1;
      for (const auto e : n) found *= e;
      if (found != ntemp) {
        kr_output::kr_to_out("t", 0, R"(\\n Expected )", num(ntemp), " values but found ", num(found), ".");
        doneok = false;
      }
    }
    if (!doneok) {
      termination::status_stop(tag, "E-Error reading shocks", termination::user_err_id, errmes);
      return;
    }
    // The same unit serves every variable read from a file, so it is closed before the next one
    // can be opened.
    clseq(shkun, "keep", errmes);
    krtoar("t", 0, mmshk, shock, nshock + 1, ntemp, 1, errmes);
    nshock += ntemp;
  }
  // The positive entries of shkcmp must add up to tshock: 2, 0, 3 needs tshock = 5.
  tsteqi(nshock, tshock, "E 4 170", errmes);
  if (errmes.is_error()) termination::error_stop(tag, errmes.view(), termination::user_err_id);
}

}  // namespace shock_terminal
