// Range checks of coefficient values.
#include "values/range_checks.h"

#include <algorithm>
#include <new>
#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "base/kr_callinfo.h"
#include "base/kr_output.h"
#include "base/m_str_ops.h"
#include "base/qgdebg.h"
#include "base/run_state.h"
#include "tables/condensed_tables.h"
#include "tables/qbqgcom1.h"
#include "tables/qgbas1.h"
#include "tables/table.h"
#include "textnum/numconv.h"
#include "values/array_sizes.h"
#include "values/value_copies.h"

namespace qgrcw1 {
namespace {
// Counters and limits of the range warnings, one object for the whole program. The reset below
// assigns over it in place, so references already obtained from vars() stay valid and simply see
// zero counts and limits of 5 again.
qgrcw1_state g;
// The constant exists for its initializer, which registers the reset during static initialization;
// its value is not read.
const bool registered = run_state::add_reset([] { g = qgrcw1_state{}; });
}  // namespace
qgrcw1_state& vars() { return g; }
}  // namespace qgrcw1

namespace qgrcw2 {
namespace {
qgrcw2_state g;
const bool registered = run_state::add_reset([] { g = qgrcw2_state{}; });
}  // namespace
qgrcw2_state& vars() { return g; }
}  // namespace qgrcw2

namespace cplog4 {
namespace {
cplog4_state g;
const bool registered = run_state::add_reset([] { g = cplog4_state{}; });
}  // namespace
cplog4_state& vars() { return g; }
}  // namespace cplog4

namespace range_checks {
namespace {

using table_store::at;

constexpr std::string_view tag_qgcuv = "QGCUV ";
constexpr std::string_view tag_qgpcuv = "QGPCUV";

// One bound of a restriction text: operator and constant text.
struct bound {
  // Holds one of LE, LT, GE or GT once read_bound has returned true.
  std::string op;
  std::string constant;
};

// Reads the bound at position pos (1-based) of csvrst; pos moves to the next
// bound. False after the stop.
bool read_bound(std::int32_t& pos, bound& b, termination::status_ref errmes) {
  const auto& rst = table::vars().csvrst;
  const std::int32_t used = qbqgcom1::arg_lists().tpcsvr;
  b.op.clear();
  // Positions past the end of the used text read as blanks, so a cut-off text fails the operator
  // test below instead of running beyond the table.
  for (std::int32_t k = pos; k < pos + 2; ++k) b.op += k <= used ? at(rst, k) : ' ';
  if (b.op != "LE" && b.op != "LT" && b.op != "GE" && b.op != "GT") {
    termination::status_stop(tag_qgcuv, "E-Unexpected RSTOP", termination::prog_err_id, errmes);
    return false;
  }
  b.constant.clear();
  std::int32_t k = pos + 2;
  // The constant ends at the end of the used text, at 20 characters, or at an L or G, which begins
  // the next operator. For "GE0LE1" read from position 1, the first call yields "GE" and "0" and
  // leaves pos at 4; the second yields "LE" and "1" and leaves pos at 7.
  while (k <= used && b.constant.size() < 20) {
    const char c = at(rst, k);
    if (c == 'L' || c == 'G') break;
    b.constant += c;
    ++k;
  }
  pos = k;
  return true;
}

// True when v violates the bound, so each comparison is the reverse of its operator. The value 0
// passes "GE0" but fails "GT0". Any other operator is treated as LT, which relies on read_bound
// having let just four through.
bool fails(const std::string& op, float v, float b) {
  if (op == "GE") return v < b;
  if (op == "GT") return v <= b;
  if (op == "LE") return v > b;
  return v >= b;  // "LT"
}

void report(std::int32_t csno, char when, const bound& b, const std::array<std::int32_t, 7>& idx, float v,
            termination::status_ref errmes) {
  const auto& q = qbqgcom1::vars();
  const char* what = when == 's' ? "initial" : when == 'u' ? "updated" : "extrapolated";
  kr_output::kr_to_out("t", 0, std::string("\\\\n %% Test that ") + what + " values of ",
                       std::string(at(q.csnam, csno).trimmed()), " ", b.op, " ",
                       std::string(fixed_text::trim_right(b.constant)), " fails since");
  // qgcvac fills this fixed buffer with the coefficient name and the element at idx; len says how
  // much of it is used.
  std::string name(128, ' ');
  std::int32_t len = 0;
  value_copies::qgcvac("cs", csno, false, 0, idx, ",", true, name, len, errmes);
  kr_output::kr_to_out("t", 0, "   " + std::string(fixed_text::trim_right(name.substr(0, static_cast<std::size_t>(len)))) + "=",
                       m_str::str_from_re(v));
}

}  // namespace

// Each bound is applied to the whole array in turn, and the verdict is worked out after the last
// one. rtsiok is cleared here on a real failure but never set to true, so the caller must
// initialize it; contsi is left as passed on several paths.
void qgcuv(std::int32_t csno, char when, const std::array<std::int32_t, 7>& dimarray, std::span<const float> rarray,
           const std::array<std::int32_t, 7>& sizearray, double silen, float minsil, char minsfl, bool& rtsiok,
           bool& contsi, termination::status_ref errmes) {
  const auto& q = qbqgcom1::vars();
  const std::int32_t vrp = at(q.csvrp, csno);
  // No restriction: both result flags keep the values the caller gave them.
  if (vrp == 0) return;
  auto& w = qgrcw1::vars();
  const bool autac0 = cplog4::vars().autac0;
  const bool debug = qgdebg::is_on(qgdebg::range_check_details);
  // The sign of the entry carries the number of bounds and its size the text position: 12 means
  // one bound at position 12, -12 means two bounds, the first at 12 and the second where
  // read_bound leaves pos.
  const std::int32_t nbounds = vrp > 0 ? 1 : 2;
  std::int32_t pos = vrp > 0 ? vrp : -vrp;
  bool failed = false;
  // Strides of the seven dimensions.
  std::array<std::int64_t, 7> stride{};
  // Strides come from the declared extents, not the tested sizes, so a part of a larger array can
  // be tested. Extents 3, 4, 1 give strides 1, 3, 12, and index (2,3) lands on offset 1 + 2*3 = 7.
  std::int64_t s = 1;
  for (std::size_t d = 0; d < 7; ++d) {
    stride[d] = s;
    s *= dimarray[d];
  }
  for (std::int32_t nb = 0; nb < nbounds; ++nb) {
    bound b;
    if (!read_bound(pos, b, errmes)) return;
    bool isok = false;
    float value = 0.0f;
    std::string scratch(70, ' ');
    krchtr(fixed_text::trim_right(b.constant), isok, value, scratch);
    if (!isok) {
      termination::status_stop(tag_qgcuv, "E-Not a real", termination::prog_err_id, errmes);
      return;
    }
    bool bound_failed = false;
    bool any_zero = false;
    for (auto n : sizearray) any_zero = any_zero || n < 1;
    // With an empty dimension there is nothing to test, and the loop below would otherwise read an
    // element before checking any size. The bound's text has already been read and converted, so a
    // bad text still stops the run.
    if (any_zero) continue;
    std::array<std::int32_t, 7> idx{1, 1, 1, 1, 1, 1, 1};
    while (true) {
      std::int64_t p = 0;
      for (std::size_t d = 0; d < 7; ++d) p += (idx[d] - 1) * stride[d];
      const float v = rarray[static_cast<std::size_t>(p)];
      if (fails(b.op, v, value)) {
        // Tells the first failure of this bound from later ones; it must be taken before
        // bound_failed is set.
        const bool first = !bound_failed;
        bound_failed = true;
        if (when == 's') {
          // Initial values are counted one by one, while updated and extrapolated values count
          // once per bound and call unless debugging is on. Ten bad initial values add 10 to
          // ninrw; ten bad updated values add 1 to nudrw.
          ++w.ninrw;
          // Without autac0 a warning is set and the full report stops once the count passes its
          // limit; with autac0 each failure that gets here is reported.
          if (!autac0) {
            errmes.set("W-Initial value out of range");
            if (w.ninrw <= w.mxinrw || debug) report(csno, when, b, idx, v, errmes);
          } else {
            report(csno, when, b, idx, v, errmes);
          }
        } else if (first || debug) {
          const bool upd = when == 'u';
          std::int32_t& count = upd ? w.nudrw : w.nexrw;
          const std::int32_t limit = upd ? w.mxudrw : w.mxexrw;
          ++count;
          if (!autac0) {
            errmes.set(upd ? "W-Updated value out of range" : "W-Extrapolated value out of range");
            if (count <= limit || debug) report(csno, when, b, idx, v, errmes);
          } else {
            report(csno, when, b, idx, v, errmes);
          }
        }
      }
      // Advances the index like an odometer, first dimension fastest: sizes 2, 2 give (1,1),
      // (2,1), (1,2), (2,2). When all seven dimensions have wrapped, d reaches 7 and the scan
      // ends.
      std::size_t d = 0;
      while (d < 7 && ++idx[d] > sizearray[d]) idx[d++] = 1;
      if (d == 7) break;
    }
    failed = failed || bound_failed;
  }
  if (!failed) {
    contsi = true;
    return;
  }
  const char in = qgrcw2::vars().inrtst;
  const char ud = qgrcw2::vars().udrtst;
  // Decides from the shared modes whether a failure is just a warning. For updated values that is
  // "e" or "w", for extrapolated values "u" or "w": a mode naming the other kind does not make
  // this kind an error.
  const bool warning_only = (when == 's' && in == 'w') || (when == 'u' && (ud == 'e' || ud == 'w')) ||
                            (when == 'e' && (ud == 'u' || ud == 'w'));
  // Allows the run to go on when the subinterval cannot shrink further. silen is narrowed to
  // single precision first, so a length that rounds to minsil counts as the minimum.
  const auto minimum_length = [&] {
    if (static_cast<float>(silen) <= minsil && minsfl == 'c') {
      contsi = true;
      kr_output::kr_to_out("t", 0, "(But continuing since subinterval length is minimum.)");
    }
  };
  // Reads contsi, so it has to run after minimum_length has had its chance to set it.
  const auto redo_note = [&] {
    if (contsi) return;
    if (when == 'u') kr_output::kr_to_out("t", 0, " Redoing this subinterval.\\\\n");
    if (when == 'e') kr_output::kr_to_out("t", 0, " (Will redo this subinterval.)");
  };
  if (warning_only) {
    if (when == 's') return;
    // In a warning, contsi stays as the caller passed it unless the minimum length raises it.
    if (autac0) minimum_length();
    redo_note();
    return;
  }
  rtsiok = false;
  if (!autac0) {
    redo_note();
    return;
  }
  // Cleared first so that minimum_length can turn it back to true; the other order would lose that
  // decision.
  contsi = false;
  if (when == 's') return;
  minimum_length();
  redo_note();
}

// Goes through three gates before any value is read: whether the mode and pass call for a test,
// whether the coefficient was already tested this step, and whether it is allocated. A coefficient
// not due leaves with contsi true and rtsiok untouched.
void qgpcuv(std::int32_t csno, char when, std::int32_t kstepa, std::int32_t kmstsl, std::int32_t ksinta, bool autacc,
            bool postsimpass3, double silen, float minsil, char minsfl, char udrtst, char inrtst, bool& rtsiok,
            bool& contsi, termination::status_ref status) {
  auto& q = qbqgcom1::vars();
  const std::vector<std::int32_t> sets = array_sizes::argument_sets(true, csno);
  if (sets.size() > 7) {
    termination::status_stop(tag_qgpcuv, "E-Not implemented NIND>7 here", termination::prog_err_id, status);
    return;
  }
  bool test = false;
  if (when == 'u') {
    test = udrtst != 'n';
  } else if (when == 's') {
    const char ps = at(q.cspostsim, csno);
    if (ps != 'n' && ps != 'y') {
      termination::status_stop(tag_qgpcuv, std::string("E-Unexpected CSPOSTSIM value:") + ps, termination::prog_err_id,
                               status);
      return;
    }
    const bool first_pass = kstepa == 1 && kmstsl == 1 && ksinta == 1;
    // Where ps is 'n' the test falls in the first step, first kmstsl and first subinterval
    // together; where it is 'y' it falls in the third post-simulation pass. A coefficient flagged
    // in csow is left out in both cases.
    test = inrtst != 'n' && !at(q.csow, csno) && (ps == 'n' ? first_pass : postsimpass3);
  } else {
    termination::status_stop(tag_qgpcuv, "E-Unexpected WHEN", termination::prog_err_id, status);
    return;
  }
  if (!test) {
    contsi = true;
    return;
  }
  // A reference into the table, so the assignment further down marks the coefficient itself.
  char& checked = at(q.csrangecheckedthisstep, csno);
  if (checked == 'y') {
    contsi = true;
    return;
  }
  if (checked != 'n') {
    termination::status_stop(tag_qgpcuv, std::string("E-Unexpected value for csRangeCheckedThisStep: ") + checked,
                             termination::prog_err_id, status);
    return;
  }
  if (!at(q.csisallocated, csno)) {
    termination::status_stop(tag_qgpcuv, "E-Expect CSNO to be allocated", termination::prog_err_id, status);
    return;
  }
  // Marked before the values are fetched, so a second call in the same step returns early whether
  // or not this test fails.
  checked = 'y';
  // Unused dimensions stay at 1, which lets qgcuv treat any coefficient as having seven.
  std::array<std::int32_t, 7> sizes{1, 1, 1, 1, 1, 1, 1};
  for (std::size_t k = 0; k < sets.size(); ++k) sizes[k] = at(q.ssz, sets[k]);
  if (when == 's') {
    kr_output::kr_to_out("t", 0, " (Checking that values of '", std::string(at(q.csnam, csno).trimmed()),
                         "' are in the required range.)");
  }
  std::vector<float> work;
  if (qgbas1::vars().usedoublec) {
    if (at(q.cstp, csno) != 'r') {
      termination::status_stop(tag_qgpcuv, "E-Expect real values here", termination::prog_err_id, status);
      return;
    }
    // At least one element, so that a coefficient with an empty set still gets a work array.
    const std::int32_t n = std::max(array_sizes::qgcvsiz("cs", csno, status), 1);
    try {
      work.assign(static_cast<std::size_t>(n), 0.0f);
    } catch (const std::bad_alloc&) {
      status.set("E-Allocation failed");
      termination::error_stop(tag_qgpcuv, status.view(), termination::alloc_err_id, table_store::alloc_status);
      return;
    }
    value_copies::qgcuvtv(qgbas1::vars().ismovrik ? "mv" : "qg", "cs", csno, when == 'u', n, work, 1, 0, {}, 1,
                          status);
  } else {
    // The coefficient's own array (or its update array), read as single precision.
    const value_copies::flat_storage src = value_copies::storage_of(when == 'u' ? "uc" : "cs", csno, status);
    work.resize(static_cast<std::size_t>(std::max<std::int64_t>(src.n, 1)));
    // Takes whichever of the real, double or integer pointers is set. Doubles and integers are
    // narrowed to float, so the comparison with the bound is made in single precision.
    for (std::int64_t k = 0; k < src.n; ++k) {
      work[static_cast<std::size_t>(k)] = src.r   ? src.r[k]
                                          : src.d ? static_cast<float>(src.d[k])
                                                  : static_cast<float>(src.i[k]);
    }
  }
  // The same sizes serve as extents and as tested range because the work array is packed without
  // gaps.
  qgcuv(csno, when, sizes, work, sizes, silen, minsil, minsfl, rtsiok, contsi, status);
  if (autacc || rtsiok) return;
  const bool stays = (when == 's' && inrtst == 'y') || (when == 'u' && (udrtst == 'u' || udrtst == 'b'));
  // Without automatic accuracy, a failure remains an error just for the modes accepted above;
  // under any other mode passed in, it is lowered to a warning here.
  if (!stays) rtsiok = true;
}

// Goes on after a coefficient fails its range, so one call reports the failures of all that are
// due. ovok is handed down as rtsiok and must be true on entry to mean anything afterwards.
void qgcaiv(std::int32_t kstepa, std::int32_t kmstsl, std::int32_t ksinta, bool autacc, bool postsimpass3,
            double silen, float minsil, char minsfl, char udrtst, char inrtst, bool& ovok, bool& contsi,
            termination::status_ref status) {
  kr_callinfo::guard g("QGCAIV");
  const auto& q = qbqgcom1::vars();
  for (std::int32_t k = 1; k <= q.numcs; ++k) {
    if (at(q.csvrp, k) == 0) continue;
    qgpcuv(k, 's', kstepa, kmstsl, ksinta, autacc, postsimpass3, silen, minsil, minsfl, udrtst, inrtst, ovok, contsi,
           status);
  }
}

}  // namespace range_checks
