// Newton correction steps and the report of the Newton error terms.
#include "multistep/newton_steps.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>

#include "base/kr_callinfo.h"
#include "base/kr_output.h"
#include "base/m_str.h"
#include "runfiles/newt.h"
#include "startup/answers.h"
#include "startup/krmanref.h"

namespace newton_steps {

namespace {

// Settles before a step which shocks it gives and how many correction passes follow, and reports
// how far the equations are from holding. qgnewt tries its cases in a fixed order, and the first
// that applies sets newtan and newtca; only the last one, where a Newton choice is really made,
// lengthens npassa. qgrele changes none of its input: it finds the Newton variable by name, picks
// a heading from the stage of the run, then lists and sums the error terms.
constexpr std::string_view newt_tag = "QGNEWT";
constexpr std::string_view rele_tag = "QGRELE";

using kr_output::real_num;

// Trailing blanks and letter case do not count. The cast to unsigned char is needed because
// std::tolower is undefined for negative values other than EOF.
bool same_name(std::string_view a, std::string_view b) {
  a = fixed_text::trim_right(a);
  b = fixed_text::trim_right(b);
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  }
  return true;
}

// Without a label routine len stays 0 and the text is empty; a negative length is treated as 0
// too.
std::string equation_text(const rele_args& a, std::int32_t row, termination::status_ref errmes) {
  std::string text(256, ' ');
  std::int32_t len = 0;
  if (a.equation_label) a.equation_label(row, text, len, errmes);
  return std::string(fixed_text::trim_right(text.substr(0, static_cast<std::size_t>(std::max(len, 0)))));
}

}  // namespace

void qgnewt(bool isextp, bool doeq, bool& dostep, bool usenwt, char& newtan, std::int32_t& newtca,
            std::int32_t kstepa, std::int32_t& npassa, std::string_view method, std::int32_t kmstsl,
            std::int32_t nmstsl, std::int32_t ksint, std::int32_t nsint, bool prelim, bool pgdsim,
            termination::status_ref errmes) {
  kr_callinfo::guard guard(newt_tag);
  (void)ksint;
  (void)nsint;
  dostep = true;
  newtan = ' ';
  if (!pgdsim || !usenwt) {
    newtca = 0;
    newtan = 'u';
    return;
  }
  // Comes before the prelim test, so a wrong method stops the run even on a preliminary call.
  if (fixed_text::trim_right(method) != "euler") {
    kr_output::kr_to_out("t", 0, "\\\\n For Newton solution, you must select Newton's  method or Euler's method.");
    krmanref::manreftt("krd3.7.5", "[See section 7.5 of KRD-3.]", errmes);
    termination::status_stop(newt_tag, "E - Newton solution needs Euler method", termination::user_err_id, errmes);
    return;
  }
  if (prelim) {
    newtca = 0;
    newtan = 'u';
    return;
  }
  // The caller must look at dostep: false here means that no step is taken, and npassa stays as it
  // was.
  if (isextp || kmstsl > nmstsl || !doeq) {
    dostep = false;
    newtca = 0;
    newtan = 'n';
    return;
  }
  const auto& nw = newt::vars();
  if (nw.nwtask) {
    kr_output::kr_to_out("t", 0, "\\\\n Do you want to\\\\n    give the usual shocks                        [u] or");
    kr_output::kr_to_out("t", 0, "    add a Newton correction to the usual shocks  [c], or");
    std::string answer(1, ' ');
    ansck(answer, "uc", errmes);
    if (errmes.is_error()) return;
    newtan = answer[0];
    kr_output::kr_to_out("t", 0, "\\\\n How many (if any) subsequent Newton corrections do you want?");
    std::int32_t n = 0;
    krinnt(n, errmes);
    if (errmes.is_error()) return;
    // A negative answer counts as no corrections.
    newtca = std::max(n, 0);
  } else {
    newtan = nw.nwtucd;
    // Compares with npassa before this call adds to it. With nwtcad 1, nwtext 2 and kstepa 3, an
    // npassa of 4 gives 1 correction and becomes 5, while an npassa of 3 gives 3 and becomes 6.
    newtca = kstepa == npassa ? nw.nwtcad + nw.nwtext : nw.nwtcad;
  }
  npassa += newtca;
}

void qgrele(const rele_args& a, termination::status_ref errmes) {
  kr_callinfo::guard guard(rele_tag);
  // Holds a 1-based position, so 0 can mean not found.
  std::int32_t found = 0;
  for (std::size_t i = 0; i < a.cvcnam.size(); ++i) {
    if (same_name(a.cvcnam[i].view(), "$del_Newton")) {
      found = static_cast<std::int32_t>(i) + 1;
      break;
    }
  }
  if (found == 0) {
    kr_output::kr_to_out("t", 0, " Variable $del_newton not found.");
    return;
  }
  // The report needs the variable to have exactly one component; otherwise it ends without a
  // message.
  if (a.cvcncp[static_cast<std::size_t>(found - 1)] != 1) return;
  // The first matching case wins, so postsimjob overrides newtan, and ksint matters only at step
  // 1.
  if (a.postsimjob) {
    kr_output::kr_to_out("t", 0, "\\\\n Final Newton error terms (based on updated data).");
  } else if (a.newtan == 'n') {
    kr_output::kr_to_out("t", 0, "\\\\n Newton error terms (as at the start of this Newton correction step).");
  } else if (a.kstep != 1) {
    kr_output::kr_to_out("t", 0, "\\\\n Newton error terms (as at the start of this simulation step).");
  } else if (a.ksint == 1) {
    kr_output::kr_to_out("t", 0, "\\\\n Newton error terms (based on initial data).");
  } else {
    kr_output::kr_to_out("t", 0, "\\\\n Newton error terms (at the start of this subinterval).");
  }
  // One pass gathers everything: terms 3 and -4 give a sum of 7, squares of 25 and so a norm of 5,
  // with row 2 as the largest.
  float sum = 0.0f, squares = 0.0f, largest = 0.0f;
  std::int32_t largest_row = 0;
  for (std::size_t i = 0; i < a.newterr.size(); ++i) {
    const float e = a.newterr[i];
    const float abs_e = std::fabs(e);
    const auto row = static_cast<std::int32_t>(i) + 1;
    if (abs_e > a.nwtres) {
      kr_output::kr_to_out("t", 0, " Newton error = ", real_num(e), " in equation\\\\b ", equation_text(a, row, errmes),
                           ".");
    }
    // The strict comparison keeps the first row when several tie, and leaves largest_row at 0 when
    // the terms are all zero or there are none.
    if (abs_e > largest) {
      largest = abs_e;
      largest_row = row;
    }
    sum += abs_e;
    squares += e * e;
  }
  kr_output::kr_to_out("t", 0, " Sum of absolute values of the del_Newton terms is ", real_num(sum),
                       ".\\\\n  The norm of this del_Newton terms vector is ", real_num(std::sqrt(squares)), ".");
  // Skipped when no row was picked, which also keeps the index below from going to -1. The term is
  // read again from newterr so that it prints with its sign.
  if (largest_row > 0) {
    kr_output::kr_to_out("t", 0, " Largest $del_Newton term is in equation\\\\b ", equation_text(a, largest_row, errmes),
                         ".\\\\n The $del_newton term in this is ",
                         real_num(a.newterr[static_cast<std::size_t>(largest_row - 1)]), ".");
  }
}

}  // namespace newton_steps
