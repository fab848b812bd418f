// The shares of the shocks per subinterval (qgcpsi) and per pass (qgpshk).

#include "closure/shock_partition.h"

#include <cmath>
#include <cstdlib>
#include <string>

#include "base/fixed_text.h"
#include "base/io_reports.h"
#include "base/kr_callinfo.h"
#include "base/kr_output.h"
#include "base/m_str_ops.h"
#include "base/qgdebg.h"
#include "base/termination.h"
#include "har_array/find_headers.h"
#include "har_array/seq_layout.h"
#include "startup/file_close.h"
#include "startup/krmanref.h"
#include "tables/condensed_tables.h"
#include "tables/sim_work_arrays.h"
#include "tables/table_store.h"
#include "textnum/array_view.h"

namespace closure_shocks {
namespace {

// Turns total shocks into the part that belongs to one subinterval or one pass. For a
// percentage-change variable the total is spread evenly over the level, which starts at 100, and
// each part is restated as a percentage of the level reached before it, so the parts compound to
// the total; changes are simply divided. Both routines walk the variables in order with a running
// position and overwrite the values in place, so the array must hold totals, not shares, on entry.
// The subinterval routine secures this by reading the totals from the work file again, and the
// pass routine works on the array it is given.
constexpr std::string_view tag_qgcpsi = "QGCPSI";
constexpr std::string_view tag_qgpshk = "QGPSHK";

using kr_output::num;
using kr_output::real_text;

using arrays::at;

// Blanks around the name and letter case are ignored, but the whole word must match.
bool is_gragg(std::string_view meth0) {
  const auto m = fixed_text::trim(meth0);
  if (m.size() != 5) return false;
  for (std::size_t i = 0; i < 5; ++i) {
    if (std::tolower(static_cast<unsigned char>(m[i])) != "gragg"[i]) return false;
  }
  return true;
}

// The zero-level check of a percentage-change total w of variable name: the
// first pass of any calculation of any subinterval whose starting level is
// exactly zero stops the run. False when it stopped.
bool zero_level_check(float w, std::string_view name, std::int32_t nsint, std::int32_t nmstsl,
                      std::span<const std::int32_t> mstsl, std::string_view meth0, termination::status_ref errmes) {
  // The level before pass k is 100 + sh * ((ss - 1) * n + k - 1) / (n * nsint). The loop tests
  // this multiplied by n * nsint, which avoids the division. With sh -200, n 4 and one
  // subinterval, it is 400 - 200 * (k - 1), zero at k = 3, that is after 2 passes.
  const double sh = w;
  const bool gragg = is_gragg(meth0);
  for (std::int32_t ss = 1; ss <= nsint; ++ss) {
    for (std::int32_t m = 1; m <= nmstsl; ++m) {
      const std::int32_t n = mstsl[at(m)];
      // Gragg's method makes one pass more than its number of steps, and that pass starts from the
      // final level. A total of exactly -100 therefore stops a Gragg run, while with n = 4 and one
      // subinterval another method tests only up to k = 4, where the scaled level is still 100.
      const std::int32_t p = gragg ? n + 1 : n;
      for (std::int32_t k = 2; k <= p; ++k) {
        const double level = 100.0 * static_cast<double>(n) * nsint + static_cast<double>((ss - 1) * n + k - 1) * sh;
        // Only an exact zero counts; a level merely close to zero passes this test.
        if (level != 0.0) continue;
        const std::string head = R"(\\n The shock of )" + real_text(w) + " per cent to one of the components of '" +
                                 std::string(fixed_text::trim_right(name)) + "'" + R"(\\n )";
        if (nsint == 1) {
          kr_output::kr_to_out("t", 0, head, R"( would result in that variable being exactly zero (in\\n  levels) after )",
                               num(k - 1), " passes of the ", num(p), "-pass simulation.");
        } else {
          kr_output::kr_to_out("t", 0, head,
                               R"( would result in that variable being exactly zero (in\\n  levels) during subinterval number )",
                               num(ss), ",");
          kr_output::kr_to_out("t", 0, "  after ", num(k - 1), " passes of the ", num(p), "-pass simulation.");
        }
        kr_output::kr_to_out(
            "t", 0, R"( This would make it impossible to assign a shock to this\\n  percentage-change variable on pass number )",
            num(k), ".");
        kr_output::kr_to_out_1("t", 0,
                               R"(\\n To rectify this, either change the number of passes\\n  in this simulation or change the shock slightly.)");
        // The hint is given only for the extra pass, which the other methods do not make.
        if (gragg && k == p) {
          kr_output::kr_to_out_1("t", 0,
                                 R"(\\n You may be able to apply this shock if you use the\\n  midpoint method rather than Gragg's method.)");
          krmanref::manreftt("krd3.12.2", "[See section 12.2 of KRD-3.]", errmes);
        }
        termination::status_stop(tag_qgpshk, "E-Will not be able to partition shock", termination::user_err_id, errmes);
        return false;
      }
    }
  }
  return true;
}

// The last-pass check of Gragg's method for a total w just above -100: false
// when it stopped the run.
bool gragg_last_pass_check(float w, std::string_view name, std::int32_t nsint, std::int32_t nmstsl,
                           std::span<const std::int32_t> mstsl, termination::status_ref errmes) {
  const double sh = w;
  for (std::int32_t m = 1; m <= nmstsl; ++m) {
    // The number of steps over the whole simulation, all subintervals together.
    const double nn = static_cast<double>(mstsl[at(m)]) * nsint;
    // This reduces to 10000 / (nn * (sh + 100)), the size in per cent of a step of 100 / nn
    // measured against the final level. With sh -99.99 and 4 steps in one subinterval it is about
    // 250000, over the limit; with 8 steps it is about 125000 and passes.
    const auto x = static_cast<float>((100.0 / nn) / ((nn * sh + 100.0 * nn) / (100.0 * nn)));
    if (!(std::fabs(x) >= 200000.0f)) continue;
    kr_output::kr_to_out("t", 0, R"(\\n %% The shock of )", real_text(w), " per cent to one of the components of '",
                         std::string(fixed_text::trim_right(name)), "'", R"(\\n )",
                         R"( would result in that variable being very close to zero\\n )",
                         " (in levels) prior to the last Gragg step in subinterval number ", num(nsint), ".");
    kr_output::kr_to_out("t", 0, " That would result in a very large shock of ", real_text(x),
                         R"( to\\n  that component on this last Gragg step.\\n As a consequence, numerical results after that step\\n  would be completely unreliable.)");
    kr_output::kr_to_out("t", 0,
                         R"(\\n Hence Gragg's method is not suitable for this simulation.\\n We STRONGLY recommend that you change to the \\n  midpoint method [)",
                         "\"", "method = midpoint ;", "\"", R"(] or\\n  to Euler's method [)", "\"", "method = Euler ;",
                         "\"", "].");
    kr_output::kr_to_out("t", 0, " [If you want to insist on Gragg, you can put the statement   ", "\"",
                         "debug options = 223 ;", "\"", R"( in your Command file\\n   but we STRONGLY recommend against doing that.])");
    // With the debug option set, the problem becomes a warning and the remaining calculations are
    // still checked, so the warning can appear more than once in a run.
    if (qgdebg::is_on(qgdebg::insist_on_gragg)) {
      termination::krwrn("in", 1);
      errmes.set("W-Gragg not suitable this shock");
      continue;
    }
    termination::status_stop(tag_qgpshk, "E-Gragg not suitable this shock", termination::user_err_id, errmes);
    return false;
  }
  return true;
}

}  // namespace

// Replaces each total by its share for the subinterval that starts after the fraction sidone of
// the shock and covers the fraction silen. Values of type "n" are left as they are.
void subinterval_shares(std::int32_t numcvc, std::span<const std::int32_t> shcomp, std::span<const char> cvctp,
                        std::int32_t tshock, std::span<float> shock, double sidone, double silen,
                        termination::status_ref errmes) {
  std::int32_t ndone = 0;
  for (std::int32_t iv = 1; iv <= numcvc; ++iv) {
    const std::int32_t count = shcomp[at(iv)];
    const char type = cvctp[at(iv)];
    // The type matters only if the variable is shocked, so an unspecified type with no shocks
    // passes.
    if (count > 0 && type != 'p' && type != 'c' && type != 'n') {
      termination::status_stop(tag_qgcpsi, "E-Cannot shock this type of variable", termination::user_err_id, errmes);
      return;
    }
    for (std::int32_t k = 1; k <= count; ++k) {
      float& s = shock[at(ndone + k)];
      // The arithmetic is done in double and rounded to float once, when the share is stored.
      const double w = s;
      if (type == 'p') {
        // The level at the start of the subinterval. With a total of 20, sidone 0.5 and silen 0.5
        // it is 110, and the share is 10 * 100 / 110 = 9.0909 per cent, which takes 110 to 120.
        const double lv = w * sidone + 100.0;
        if (lv == 0.0) {
          kr_output::kr_to_out_1("t", 0, R"(\\n Error partitioning shock.\\n Levels value is zero before this subinterval.)");
          termination::status_stop(tag_qgcpsi, "E-Partition shock error", termination::user_err_id, errmes);
          return;
        }
        s = static_cast<float>(((w * silen) * 100.0) / lv);
      } else if (type == 'c') {
        s = static_cast<float>(w * silen);
      }
    }
    ndone += count;
  }
  // The counts must account for exactly the values in the array. The test comes after the loop, so
  // the shares are already stored when it fails.
  tsteqi(ndone, tshock, "E 1 150", errmes);
  if (errmes.is_error()) termination::error_stop(tag_qgcpsi, errmes.view(), termination::user_err_id);
}

void qgcpsi(std::int32_t swkun, std::int32_t numcvc, std::span<const std::int32_t> shcomp,
            std::span<const char> cvctp, std::int32_t mmshk, std::int32_t& tshock, std::span<float> shock,
            double sidone, double silen, termination::status_ref errmes) {
  kr_callinfo::guard g(tag_qgcpsi);
  // Rewinding and searching for the "SHOC" header each time means every call starts from the
  // totals that write_shock_section stored, whatever an earlier call left in the array. Both the
  // values and tshock are replaced by the read, with mmshk as the capacity.
  krrew(swkun, errmes);
  std::string tempch(4, ' ');
  posfil(swkun, "SHOC", tempch, errmes);
  std::string fill(4, ' ');
  r1r1bd(swkun, mmshk, "MMSHK", shock, 1, tshock, "    ", fill, errmes);
  subinterval_shares(numcvc, shcomp, cvctp, tshock, shock, sidone, silen, errmes);
}

shock_tables step_shock_tables(step_data::step_columns& step) {
  // The brace list relies on the field order of shock_tables, so a change there must be matched
  // here.
  const auto& c = step.condensed();
  return {c.numcvc, table_store::whole(c.shcomp), table_store::whole(c.cvctp), table_store::whole(c.cvcnam),
          step.tshock(), step.totals_to_shares(), step.nmstsl(), step.mstsl()};
}

void qgpshk(const pass_place& pass, step_data::step_columns& step, const pass_setting& setting,
            termination::status_ref errmes) {
  qgpshk(pass, step_shock_tables(step), setting, errmes);
}

void qgpshk(const pass_place& pass, const shock_tables& shocks, const pass_setting& st, termination::status_ref errmes) {
  kr_callinfo::guard g(tag_qgpshk);
  // The names are bound by position to the fields of pass_place, so their order matters.
  const auto [kstep, kstepa, nstep, ksint, nsint, kmstsl] = pass;
  const std::int32_t numcvc = shocks.numcvc, nmstsl = shocks.nmstsl;
  const auto shcmp = shocks.shcmp, mstsl = shocks.mstsl;
  const auto cvctp = shocks.cvctp;
  const auto cvcnam = shocks.cvcnam;
  const auto shock = shocks.shock;
  const std::int32_t tshock = shocks.tshock;
  // The checks need making only once, on the first pass of the first calculation in the first
  // subinterval, because they loop over all subintervals and calculations themselves.
  const bool first_pass = ksint == 1 && kmstsl == 1 && kstepa == 1;
  const bool gragg = is_gragg(st.meth0);
  std::int32_t pos = 0;
  for (std::int32_t iv = 1; iv <= numcvc; ++iv) {
    const std::int32_t count = shcmp[at(iv)];
    const char type = cvctp[at(iv)];
    if (count > 0 && type != 'p' && type != 'c' && type != 'n') {
      termination::status_stop(tag_qgpshk, "E-Cannot shock this type of variable", termination::user_err_id, errmes);
      return;
    }
    for (std::int32_t k = 1; k <= count; ++k) {
      float& s = shock[at(pos + k)];
      // The total is saved before its place in the array is overwritten by the share.
      const float w = s;
      const double sh = w;
      if (type == 'p') {
        if (first_pass) {
          // The level can reach zero on the way only if the total is -100 or lower. Totals just
          // above that never reach zero, but can come so near it that Gragg's last pass blows up,
          // which the next check covers.
          if (w <= -100.0f && !zero_level_check(w, cvcnam[at(iv)].view(), nsint, nmstsl, mstsl, st.meth0, errmes)) return;
          if (w >= -100.0f && w < -99.9f && gragg && !gragg_last_pass_check(w, cvcnam[at(iv)].view(), nsint, nmstsl, mstsl, errmes)) {
            return;
          }
        }
        double lv = 1.0;  // the level before the pass, where the varying rules need it
        double share = 0.0;
        const auto zero_level = [&]() {
          kr_output::kr_to_out_1("t", 0,
                                 R"(\\n Error partitioning shock in automatic accuracy case.\\n Levels value is zero before this substep.)");
          termination::status_stop(tag_qgpshk, "E-Partition shock error", termination::user_err_id, errmes);
        };
        // Here the whole shock is split over nstep passes and sidone and silen play no part. With
        // sh 10 and nstep 2, the second pass starts at 105 and its share is 5 * 100 / 105 =
        // 4.7619.
        if (st.autacc && st.cpdoac) {
          lv = (kstep - 1) * sh / nstep + 100.0;
          if (lv == 0.0) return zero_level();
          share = (sh / nstep) * 100.0 / lv;
        } else if (st.autacc) {
          // The part of the total that falls in this subinterval, split evenly over its passes.
          // With sh 20, sidone 0.5, silen 0.25, nstep 5 and kstep 3, d is 5, the level is 110 + 2
          // = 112 and the share is 100 / 112 = 0.8929.
          const double d = st.silen * sh;
          lv = (kstep - 1) * d / nstep + (st.sidone * sh + 100.0);
          if (lv == 0.0) return zero_level();
          share = (d / nstep) * 100.0 / lv;
        } else if (st.cpvrsl) {
          if (st.cpdoac) {
            termination::status_stop(tag_qgpshk, "E-CPVRSL and CPCASE not consistent", termination::prog_err_id, errmes);
            return;
          }
          const double d = st.silen * sh;
          // Passes may differ in length here: cpsdon is the fraction of the subinterval's part
          // already applied and cpslen the fraction this pass applies. With sh 20, sidone 0, silen
          // 1, cpsdon 0.25 and cpslen 0.5, the level is 105 and the share is 10 * 100 / 105 =
          // 9.5238.
          lv = st.sidone * sh + 100.0 + st.cpsdon * d;
          if (lv == 0.0) return zero_level();
          share = d * st.cpslen * 100.0 / lv;
        } else if (w > -100.0f && qgdebg::is_on(qgdebg::shock_split_by_powers)) {
          const float e = 1.0f / static_cast<float>(static_cast<std::int64_t>(nstep) * nsint);
          const double p = std::pow(sh / 100.0 + 1.0, static_cast<double>(e));
          share = (p - 1.0) * 100.0;
        } else if (st.cpdoac) {
          // The same split as in the first case, with numerator and denominator multiplied by
          // nstep.
          share = sh * 100.0 / ((kstep - 1) * sh + static_cast<double>(nstep) * 100.0);
        } else {
          // The passes are counted through all subintervals, in 64 bits so that the product cannot
          // overflow. With sh 20, nsint 2 and nstep 2, the first pass of subinterval 2 has two
          // passes before it, giving 2000 / (40 + 400) = 4.5455, which is 5 on a level of 110.
          share = sh * 100.0 / (static_cast<double>(static_cast<std::int64_t>(ksint - 1) * nstep + kstep - 1) * sh +
                                static_cast<double>(nstep) * 100.0 * nsint);
        }
        s = static_cast<float>(share);
      } else if (type == 'c') {
        double share = 0.0;
        // Changes add up rather than compound, so no level is needed and no zero test is made. The
        // cases match those of percentage changes: a total of 12 over 3 passes in each of 2
        // subintervals gives 2 per pass.
        if (st.autacc) {
          share = st.cpdoac ? sh / nstep : sh * st.silen / nstep;
        } else if (st.cpvrsl) {
          if (st.cpdoac) {
            termination::status_stop(tag_qgpshk, "E-CPVRSL and CPCASE not consistent", termination::prog_err_id, errmes);
            return;
          }
          share = sh * st.silen * st.cpslen;
        } else if (st.cpdoac) {
          share = sh / nstep;
        } else {
          share = sh / (static_cast<double>(nstep) * nsint);
        }
        s = static_cast<float>(share);
      }
    }
    // Advancing by the count, even for values left unchanged, keeps the next variable's values
    // aligned.
    pos += count;
  }
  tsteqi(pos, tshock, "E 1 150", errmes);
  if (errmes.is_error()) termination::error_stop(tag_qgpshk, errmes.view(), termination::user_err_id);
}

}  // namespace closure_shocks
