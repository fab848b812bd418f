// Coefficient memory plan, size checks and the MODEL REPORT.
#include "diagnostics/model_report.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "base/fixed_text.h"
#include "base/kr_callinfo.h"
#include "base/kr_output.h"
#include "startup/krmanref.h"
#include "tables/char_coefficients.h"
#include "tables/condensed_tables.h"
#include "tables/element_names.h"
#include "tables/psimmod1.h"
#include "tables/qbqgcom1.h"
#include "tables/table.h"
#include "textnum/install_constants.h"
#include "textnum/numconv.h"
#include "values/array_sizes.h"

namespace model_report {

// The margin of one percent keeps rounding from refusing a total near the limit. For limit
// 2147483647 the threshold is about 2.169e9. A true total between the two is not caught by it, but
// its wrapped 4-byte sum is negative, which is why qgapr2 tests both.
double overflow_threshold(std::int32_t limit) {
  return static_cast<double>(static_cast<float>(limit) * 1.01f);
}

}  // namespace model_report

namespace {

using table_store::at;

constexpr std::string_view tag_qgapr1 = "QGAPR1";
constexpr std::string_view tag_qgapr2 = "QGAPR2";
constexpr std::string_view tag_krrpsize = "KRRPSIZE";

// 4-byte additions and products wrap as 4-byte integers do.
std::int32_t add32(std::int32_t a, std::int64_t b) {
  // The addition is done unsigned because signed overflow is undefined in C++. 2147483647 + 1
  // becomes -2147483648, and only the low 32 bits of b take part.
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}
// A wrapped product can look harmless: 65536 * 65536 gives 0. Callers therefore need a double
// product beside it to notice the size.
std::int32_t mul32(std::int32_t a, std::int32_t b) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) * static_cast<std::uint32_t>(b));
}

// The set of argument k (from 1) of an entity whose arguments start at
// position first of the flat list.
std::int32_t arg_set(const table_store::alloc_array<std::int32_t>& list, std::int32_t first, std::int32_t k) {
  // Both first and k count from 1, so argument 1 sits at first itself. The sum is widened to 8
  // bytes before k is added.
  return at(list, static_cast<std::int64_t>(first) + k - 1);
}

std::int32_t set_size(std::int32_t s) { return at(qbqgcom1::vars().ssz, s); }

// Column k (1..7) of a (mmn, 7) table.
template <typename T>
T& cell(table_store::alloc_array<T>& a, std::int32_t mmn, std::int32_t entity, std::int32_t k) {
  // The table is stored column by column: with mmn 100, entity 3 in column 2 is at position 103.
  // mmn must be the allocated row count, not the number of entities in use.
  return at(a, entity + static_cast<std::int64_t>(k - 1) * mmn);
}

// Rounds a single-precision count to the nearest integer, halves away from zero.
std::int64_t rounded(float value) { return std::llround(value); }

using kr_output::num;

}  // namespace

// ---- qgapr1.

void qgapr1(bool prelim, bool& didpre, termination::status_ref errmes) {
  // Sums the storage of one group of coefficients, those marked 'n' in cspostsim for the
  // preliminary pass and 'y' for the other, then sizes the array of mapping values. Each pass
  // clears and fills only its own totals, so the figures of the other pass survive.
  kr_callinfo::guard g(tag_qgapr1);
  auto& q = qbqgcom1::vars();
  auto& sim = mvinc1::sim();
  auto& m4 = mvinc4::vars();
  auto& p2 = psimmod2::vars();
  const auto& csstn = table::vars().csstn;

  // Set on both passes and before any work, so it is true even when the routine returns with an
  // error.
  didpre = true;
  if (prelim) {
    sim.tprcm = 0;
    sim.tpicm = 0;
    m4.tprcmdouble = 0.0;
    m4.tpicmdouble = 0.0;
    m4.tpchcsmem = 0;
  } else {
    p2.tprcmps = 0;
    p2.tpicmps = 0;
    p2.tprcmpsdouble = 0.0;
    p2.tpicmpsdouble = 0.0;
    p2.tpchcsmemps = 0;
  }

  const char part = prelim ? 'n' : 'y';
  for (std::int32_t c = 1; c <= q.numcs; ++c) {
    if (at(q.cspostsim, c) != part) continue;
    // Argument sizes (the table holds seven).
    const std::int32_t nind = std::min(at(q.csnind, c), qbqgcom1::max_args);
    for (std::int32_t i = 1; i <= nind; ++i) {
      // At most seven sizes are stored, the number of columns of csdim; further arguments are not
      // recorded here.
      cell(q.csdim, q.mmncs, c, i) = set_size(arg_set(csstn, at(q.csstnp, c), i));
    }
    // The count is taken in 8 bytes. The double copy feeds totals that keep their magnitude where
    // a 4-byte total would wrap.
    const std::int64_t n = array_sizes::qgcvsizi8("cs", c, errmes);
    if (errmes.is_error()) return;
    const double dn = static_cast<double>(n);
    switch (at(q.cstp, c)) {
      case 'r':
        if (prelim) {
          // This total takes n by plain addition; the other three integer totals of reals and
          // integers go through add32 and may wrap.
          sim.tprcm += n;
          m4.tprcmdouble += dn;
        } else {
          p2.tprcmps = add32(p2.tprcmps, n);
          p2.tprcmpsdouble += dn;
        }
        break;
      case 'i':
        if (prelim) {
          sim.tpicm = add32(sim.tpicm, n);
          m4.tpicmdouble += dn;
        } else {
          p2.tpicmps = add32(p2.tpicmps, n);
          p2.tpicmpsdouble += dn;
        }
        break;
      case 's': {
        // top refers to the counter of the current pass, so each pass numbers its character
        // storage from 1. Coefficients lie one after another: if the first takes 10 places, it
        // starts at 1 and the next at 11.
        std::int64_t& top = prelim ? m4.tpchcsmem : p2.tpchcsmemps;
        at(q.cschwkst, c) = static_cast<std::int32_t>(top + 1);
        top += n;
        break;
      }
      default: {
        // The message text has 19 characters, so with the type letter it fills the 20 characters
        // exactly.
        std::string text = "E-Unexpected CSTP: ";
        text += at(q.cstp, c);
        termination::status_stop(tag_qgapr1, fixed_text::pad(text, 20), termination::prog_err_id, errmes);
        return;
      }
    }
  }

  // The subset element map ends after the positions in use.
  if (q.ssmpst && q.numss + 1 <= static_cast<std::int32_t>(q.ssmpst->size())) {
    // With 4 subsets and nssmp 30, entry 5 becomes 31, one past the last element in use. The entry
    // is written only if the array has room for it.
    at(q.ssmpst, q.numss + 1) = mvinc6::vars().nssmp + 1;
  }

  if (prelim) {
    // The old values are released here because qgallmfval is called for the array again below. The
    // other pass goes on only when postsimpass1 is set; otherwise it ends with the totals above.
    table_store::free_one(tag_qgapr1, q.mfvaluesarray, errmes);
  } else if (!psimmod1::vars().postsimpass1) {
    return;
  }

  // Values of the mappings that the generated program needs.
  std::int32_t size = 0;
  for (std::int32_t ig = 1; ig <= q.numig; ++ig) {
    if (at(q.igtp, ig).trimmed() != "mf") continue;
    // Only the preliminary pass filters on this mark; the other pass sums the domains of all
    // needed mappings, whatever their mark.
    if (prelim && at(q.igpostsim, ig) != 'n') continue;
    const std::int32_t mf = at(q.igtbn, ig);
    // mf indexes the mapping tables in the next statements, so an entry outside 1..nummf has to be
    // skipped first.
    if (mf < 1 || mf > q.nummf) continue;
    if (at(q.mfneededforqgormv, mf) != table::kind_generated) continue;
    size = add32(size, set_size(at(q.mfdomain, mf)));
  }
  // This replaces the sum rather than adding to it: one element is requested however many mappings
  // were counted.
  if (q.haveconvertediinstosums) size = 1;

  if (prelim) {
    qbqgcom1::qgallmfval("p", size, errmes);
    if (errmes.is_error()) return;
    q.topmfvaluesarray = 0;
    // The fills must follow the allocation, since they cover whatever length the arrays now have.
    // The value -1 marks places not yet set, and topmfvaluesarray 0 says that none is in use.
    if (q.mfvaluesarray) std::fill(q.mfvaluesarray->begin(), q.mfvaluesarray->end(), -1);
    if (q.mfskippos) std::fill(q.mfskippos->begin(), q.mfskippos->end(), -1);
    // Without mappings there is nothing to wait for, so the first pass counts as complete at once.
    q.mfalldonefstpas = q.nummf == 0;
  } else {
    qbqgcom1::qgallmfval("d", size, errmes);
  }
}

// ---- qgapr2.

namespace {

// The explanation and stop of a total beyond the 4-byte limit.
void too_many(std::int32_t limit, std::string_view tail, std::string_view status, termination::status_ref errmes) {
  // The explanation and the manual reference are printed before the stop, so that they come out
  // ahead of the error status.
  kr_output::kr_to_out("t", 0, std::string("\\\\n %% It seems that there are more than "), num(limit),
                       std::string(tail));
  krmanref::manreftt("krd9.4.1.1", "[See section 4.1.1 of KRD-9.]", errmes);
  termination::status_stop(tag_qgapr2, status, termination::user_err_id, errmes);
}

constexpr std::string_view not_allowed = "\\\\n    At present KORAMEL does not allow this.";

}  // namespace

void qgapr2(std::string_view caller, bool doeq, bool pgdsim, model_report::system_sizes& s,
            termination::status_ref errmes) {
  qgapr2(caller, doeq, pgdsim, s.xmnrow, s.xmncol, s.xmcomp, s.xmnrowdouble, s.xmncoldouble, s.xmcompdouble, errmes);
}

void qgapr2(std::string_view /*caller*/, bool doeq, bool pgdsim, std::int32_t& xmnrow, std::int32_t& xmncol,
            std::int32_t& xmcomp, double& xmnrowdouble, double& xmncoldouble, double& xmcompdouble,
            termination::status_ref errmes) {
  // Sizes the condensed system in three steps: dimensions of each variable, totals of rows,
  // columns and simulation components, then the report. Each total is kept as a wrapping 4-byte
  // integer and as a double, and both are tested before the routine goes on.
  kr_callinfo::guard g(tag_qgapr2);
  std::string text(20, ' ');
  std::int32_t length = 0;
  // The limit arrives as text and is converted by krctip; isint tells whether the text was an
  // integer at all.
  krbnfc("max int", text, length, errmes);
  bool isint = false;
  std::int32_t limit = 0;
  krctip(fixed_text::trim_right(text), isint, limit, errmes);
  if (!isint) {
    termination::status_stop(tag_qgapr2, "E-Expect integer from max int call", termination::prog_err_id, errmes);
    return;
  }
  const double threshold = model_report::overflow_threshold(limit);

  // Cleared before the test of doeq, so a run without equations returns zeros and prints no
  // report.
  xmnrow = xmncol = xmcomp = 0;
  xmnrowdouble = xmncoldouble = xmcompdouble = 0.0;
  if (!doeq) return;

  auto& q = qbqgcom1::vars();
  const auto& vcstn = table::vars().vcstn;
  const auto status_of = [&](std::int32_t v) { return at(q.vcstat, v); };

  // Dimensions and multipliers of every variable.
  for (std::int32_t v = 1; v <= q.numvc; ++v) {
    const std::int32_t nind = at(q.vcnind, v);
    const std::int32_t kept = std::min(nind, qbqgcom1::max_args);
    for (std::int32_t j = 1; j <= kept; ++j) {
      cell(q.vcdim, q.mmnvc, v, j) = set_size(arg_set(vcstn, at(q.vcstnp, v), j));
      if (j == 1) {
        // The multipliers are the strides of the arguments, the first varying fastest: sizes 3, 4
        // and 5 give 1, 3 and 12.
        cell(q.vcmult, q.mmnvc, v, 1) = 1;
      } else {
        // Multiplied unsigned, so a product beyond 8 bytes wraps instead of being undefined.
        const auto prev = static_cast<std::uint64_t>(cell(q.vcmult, q.mmnvc, v, j - 1));
        const auto dim = static_cast<std::uint64_t>(static_cast<std::int64_t>(cell(q.vcdim, q.mmnvc, v, j - 1)));
        cell(q.vcmult, q.mmnvc, v, j) = static_cast<std::int64_t>(dim * prev);
      }
    }
    const char st = status_of(v);
    if (st == 'b' || st == 'c' || st == 'B') {
      // The size itself is dropped; the call is made for errmes. It covers the three statuses for
      // which values_of is used later, where errmes is not tested again.
      array_sizes::qgcvsiz("vc", v, errmes);
      if (errmes.is_error()) return;
    }
    // Unused columns get size 1, which is neutral in a product of dimensions. The max keeps a
    // negative count from starting below column 1.
    for (std::int32_t j = std::max(nind, 0) + 1; j <= qbqgcom1::max_args; ++j) cell(q.vcdim, q.mmnvc, v, j) = 1;
  }

  // Rows: the components of the condensed equation blocks.
  const auto& eqstn = q.eqstn;
  for (std::int32_t e = 1; e <= q.numeq; ++e) {
    if (at(q.eqstat, e) != 'c') continue;
    // Starting from 1 makes an equation block without arguments count as one row; arguments of
    // sizes 10 and 20 give 200.
    std::int32_t rows = 1;
    double drows = 1.0;
    for (std::int32_t k = 1; k <= at(q.eqnind, e); ++k) {
      const std::int32_t sz = set_size(arg_set(eqstn, at(q.eqstnp, e), k));
      rows = mul32(rows, sz);
      drows *= static_cast<double>(sz);
    }
    xmnrow = add32(xmnrow, rows);
    xmnrowdouble += drows;
  }
  // The double catches totals far beyond the limit, even when the 4-byte sum has wrapped back to a
  // positive number. The sign catches those just beyond it.
  if (xmnrowdouble > threshold || xmnrow < 0) {
    too_many(limit, std::string(" rows \\\\n     in the Equations Matrix.") + std::string(not_allowed),
             "E-Too many rows", errmes);
    return;
  }

  // Columns: the components of the condensed variables.
  const auto values_of = [&](std::int32_t v) { return array_sizes::qgcvsiz("vc", v, errmes); };
  for (std::int32_t v = 1; v <= q.numvc; ++v) {
    if (status_of(v) != 'c') continue;
    const std::int32_t n = values_of(v);
    xmncol = add32(xmncol, n);
    xmncoldouble += static_cast<double>(n);
  }
  if (xmncoldouble > threshold || xmncol < 0) {
    too_many(limit, std::string(" columns \\\\n     in the Equations Matrix.") + std::string(not_allowed),
             "E-Too many columns", errmes);
    return;
  }

  if (pgdsim) {
    // endo starts from the rows and gains the components of each backsolved variable: 500 rows and
    // 1200 backsolved components make 1700.
    std::int32_t cb = 0, simt = 0, endo = xmnrow;
    double dcb = 0.0, dsim = 0.0, dendo = xmnrowdouble;
    for (std::int32_t v = 1; v <= q.numvc; ++v) {
      const char st = status_of(v);
      if (st != 'c' && st != 'b' && st != 'B') continue;
      const std::int32_t n = values_of(v);
      const double dn = static_cast<double>(n);
      // Status 'B' counts toward the simulation total only, 'c' toward two of the sums and 'b'
      // toward all three.
      if (st == 'c' || st == 'b') {
        cb = add32(cb, n);
        dcb += dn;
      }
      simt = add32(simt, n);
      dsim += dn;
      if (st == 'b') {
        endo = add32(endo, n);
        dendo += dn;
      }
    }
    if (dcb > threshold || cb < 0) {
      too_many(limit,
               std::string(" total\\\\n     components in all condensed+backsolved variables.") +
                   std::string(not_allowed),
               "E-Too many condensed+backsolved components", errmes);
      return;
    }
    if (dsim > threshold || simt < 0) {
      too_many(limit,
               std::string(" total\\\\n     components in all variables in the simulation.") +
                   std::string(not_allowed),
               "E-Too many components of simulation variables", errmes);
      return;
    }
    if (dendo > threshold || endo < 0) {
      too_many(limit,
               std::string(" components \\\\n     of endogenous (including backsolved) variables.") +
                   std::string(not_allowed),
               "E-Too many endog+backsolved components", errmes);
      return;
    }
  }

  // The largest condensed or backsolved variable.
  xmcomp = 1;
  // The largest size starts at 1, so callers get at least 1 even when no variable is condensed or
  // backsolved.
  xmcompdouble = 1.0;
  for (std::int32_t v = 1; v <= q.numvc; ++v) {
    const char st = status_of(v);
    if (st != 'b' && st != 'c') continue;
    const std::int32_t n = values_of(v);
    if (n > xmcomp) xmcomp = n;
    if (static_cast<double>(n) > xmcompdouble) xmcompdouble = static_cast<double>(n);
  }

  // Counts for the report; the components of the variables outside the
  // condensed system are summed in single precision.
  std::int64_t neqc = 0, nvc = 0, nvb = 0, nvs = 0, nvo = 0;
  float cb = 0.0f, cs = 0.0f, co = 0.0f;
  for (std::int32_t e = 1; e <= q.numeq; ++e) {
    if (at(q.eqstat, e) == 'c') ++neqc;
  }
  for (std::int32_t v = 1; v <= q.numvc; ++v) {
    const char st = status_of(v);
    if (st == 'c') {
      ++nvc;
      continue;
    }
    // A variable with any other status is left out of the component sums, though numvc in the
    // report still includes it.
    if (st != 'b' && st != 's' && st != 'B' && st != 'o') continue;
    // Substituted and omitted variables did not go through the 4-byte size check above, so their
    // sizes are taken in 8 bytes.
    const auto n = static_cast<float>(array_sizes::qgcvsizi8("vc", v, errmes));
    if (st == 'b') {
      ++nvb;
      cb += n;
    } else if (st == 'o') {
      ++nvo;
      co += n;
    } else {
      // Statuses 's' and 'B' are reported together as substituted out.
      ++nvs;
      cs += n;
    }
  }
  // Omitted variables add components but no equations. With 100 columns, 60 rows, 200 backsolved,
  // 50 substituted and 30 omitted components, the report shows 380 components and 310 equations.
  const float components = static_cast<float>(xmncoldouble) + cb + cs + co;
  const float equations = static_cast<float>(xmnrowdouble) + cb + cs;

  const auto out = [](const auto&... pieces) { kr_output::kr_to_out("t", 0, std::string(pieces)...); };
  out("\\\\n ------- MODEL REPORT ------");
  out(" The un-condensed model contains:");
  out("     ", num(q.numvc), " variables comprising ", num(rounded(components)), " components\\\\n and ",
      num(q.numeq), " equation blocks comprising ", num(rounded(equations)), " separate equations.");
  out("\\\\n     ", num(nvb), " variables (comprising ", num(rounded(cb)), " components) will be backsolved for.");
  out("     ", num(nvs), " variables (comprising ", num(rounded(cs)), " components) were substituted out.");
  out("     ", num(nvo), " variables (comprising ", num(rounded(co)), " components) were omitted.");
  out("\\\\n So the condensed model contains:");
  out("     ", num(nvc), " variables comprising ", num(std::llround(xmncoldouble)), " components\\\\n and ",
      num(neqc), " equation blocks comprising ", num(std::llround(xmnrowdouble)), " separate equations.");
  out(" ------- END OF MODEL REPORT ------\\\\n");
}

// ---- krrpsize.

void krrpsize(float inputreal, krrun::field_ref outputstring, termination::status_ref errmes) {
  // Shortens a count for a message by cutting off, not rounding: 9999 stays "9999", 25600 becomes
  // "25 thousand" and 12345678 becomes "12 million".
  kr_callinfo::guard g(tag_krrpsize);
  if (inputreal < 0.0f) {
    termination::status_stop(tag_krrpsize, "E-Expect InputReal to be positive", termination::prog_err_id, errmes);
    return;
  }
  float value = inputreal;
  std::string_view word;
  // The larger bound has to be tested first, as it also satisfies the smaller one. Millions start
  // only at ten million, so 9999999 gives "9999 thousand".
  if (inputreal >= 10000000.0f) {
    value = inputreal / 1000000.0f;
    word = "million";
  } else if (inputreal >= 10000.0f) {
    value = inputreal / 1000.0f;
    word = "thousand";
  }
  // The integer part; a count beyond the 8-byte range (or not a number) is
  // held at the largest 8-byte integer rather than converted unchecked.
  const std::int64_t whole = std::isfinite(value) && value < 9.2e18f ? static_cast<std::int64_t>(value)
                                                                     : INT64_MAX;
  std::string digits(20, ' ');
  std::int32_t ndig = 0;
  krpi8tc(whole, false, digits, ndig, errmes);
  if (errmes.is_error()) return;
  const std::size_t needed = static_cast<std::size_t>(ndig) + word.size();
  // needed leaves out the blank before the word, hence <= and not <. "12 million" has needed 9 and
  // takes 10 characters, so a field of 9 is refused and one of 10 fits. A number without a word
  // also needs one spare character.
  if (outputstring.size() <= needed) {
    termination::status_stop(tag_krrpsize, "E-OutputString too short", termination::prog_err_id, errmes);
    return;
  }
  std::string result = digits.substr(0, static_cast<std::size_t>(ndig));
  if (!word.empty()) {
    result += ' ';
    result += word;
  }
  outputstring.set(result);
}
