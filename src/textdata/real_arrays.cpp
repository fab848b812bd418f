// Reading and writing a real array of up to 7 dimensions on a text data file or
// at the terminal (rwr7tx).

#include "textdata/real_arrays.h"

#include <algorithm>
#include <vector>

#include "base/fixed_text.h"
#include "base/fortran_format.h"
#include "base/kr_callinfo.h"
#include "base/kr_output.h"
#include "base/message_text.h"
#include "fileio/fio.h"
#include "startup/file_names.h"
#include "textdata/array_values.h"
#include "textdata/how_much_data.h"
#include "textdata/kroardie.h"
#include "textdata/text_arrays.h"
#include "textdata/textdata_hooks.h"

namespace {

using kr_output::out;
using message_text::lit;

void blank_line(std::int32_t unit) {
  if (unit > 0) {
    fio::write_line(unit, " ");
  } else {
    kr_output::kr_to_out_1("t", 0, " ");
  }
}

}  // namespace

void rwr7tx(std::string_view acttp, std::int32_t actun, char avch, bool knosz, bool fixdim, std::int32_t csdim,
            const std::array<std::int32_t, 7>& d, std::span<float> arr, const std::array<std::int32_t, 7>& s,
            std::int32_t dvect, std::string_view dvname, std::span<float> vect, std::int32_t vectst,
            std::array<std::int32_t, 7>& n, std::string& dftopt, std::string_view datsep, bool solnfl,
            std::int32_t mcprow, bool neltx, bool usesei, std::string_view csname,
            const std::array<std::int32_t, 7>& stn, const std::array<std::int32_t, 7>& eln,
            const textdata::set_tables& sets, bool report, bool& doneok, bool wrhdln, std::string_view wrhead,
            std::string_view wrlnm, termination::status_ref errmes) {
  constexpr std::string_view tag = "RWR7TX";
  kr_callinfo::guard g(tag);
  doneok = true;
  if (avch != 'a' && avch != 'v') {
    termination::status_stop(tag, "E-Unexpected AVCH", termination::prog_err_id, errmes);
    return;
  }
  if (actun > 0) {
    std::int32_t attached = 0;
    krflatun(actun, 1, "fatal", attached, errmes);
  }
  const std::string act(fixed_text::trim_right(acttp));
  std::string order(fixed_text::trim_right(dftopt));
  bool knowsz = knosz;
  if (act == "w") {
    if (order != "row" && order != "col" && order != "sse" && order != "sso") {
      out(" Allowed values of DFTOPT are row, col, sse or sso");
      termination::status_stop(tag, "E - bad call to RWR7TX", termination::prog_err_id, errmes);
      return;
    }
    if ((order == "sse" || order == "sso") && actun <= 0) {
      out(" Terminal writes (unit " + std::to_string(actun) + ") are not allowed for DFTOPT = '" + lit(order) + "'");
      termination::status_stop(tag, "E - bad call to RWR7TX", termination::prog_err_id, errmes);
      return;
    }
    knowsz = true;
  } else if (act != "r") {
    termination::status_stop(tag, "E-Unexpected ACTTP", termination::prog_err_id, errmes);
    return;
  }
  const bool isar = avch == 'a';
  const bool ssel = order == "sse" && usesei;
  const bool ssnel = order == "sso" || (order == "sse" && !usesei);
  const char setsep = (act == "w" && (order == "sso" || order == "sse") && datsep == ",") ? ':' : ',';
  std::array<std::int32_t, 15> orsz{};
  orsz.fill(1);
  if (knowsz) std::copy(n.begin(), n.end(), orsz.begin());
  if (isar) {
    for (const auto v : s) {
      if (v < 1) {
        termination::status_stop(tag, "E-Start pos error", termination::prog_err_id, errmes);
        return;
      }
    }
  }
  bool wras = false;
  for (std::int32_t k = 0; k < std::min(csdim, 7); ++k) {
    if (n[static_cast<std::size_t>(k)] == 1) wras = act == "w";
  }
  const bool addlab = !neltx && csdim != 0;
  how_much_data::transfer_plan plan;
  std::string dft = order;
  txphmd2(act, actun, 'r', knowsz, fixdim, dft, datsep, solnfl, wras, orsz, 0, usesei, plan, doneok, wrhdln, wrhead,
          wrlnm, errmes);
  if (!doneok) return;
  if (plan.isrd) {
    if (!knowsz) {
      for (std::size_t k = 0; k < 7; ++k) n[k] = plan.rqsz[k];
    }
    if (plan.isterm) txortr(plan.rqdim, dft, errmes);
    order = dft;
    dftopt = dft;
  }
  std::int64_t nvals = 1;
  for (const auto v : n) nvals *= v;
  if (vectst + nvals - 1 > dvect) {
    out("\\\\n %% The vector array in subroutine 'RWR7TX' is not large \\\\n  enough to complete this read/write.");
    out("\\\\n For this to succeed, the value of the parameter '" + lit(fixed_text::trim_right(dvname)) +
        "' would need to");
    out("  be increased from its present value of " + std::to_string(dvect) + " to at least " +
        std::to_string(vectst + nvals - 1) + ".");
    out("    [Is the amount of data on the file as expected?]");
    doneok = false;
    return;
  }
  if (isar) {
    for (std::size_t k = 0; k < 7; ++k) {
      if (static_cast<std::int64_t>(s[k]) + n[k] - 1 > d[k]) {
        out("\\\\n %% The array in subroutine 'RWR7TX' is not large \\\\n  enough to complete this read/write.");
        out("\\\\n For this to succeed, at least one of its dimensions would need to be increased.");
        out("    [Is the amount of data on the file as expected?]");
        doneok = false;
        return;
      }
    }
  }
  // Position in arr of the k-th value of the region (k from 0).
  const auto arrpos = [&](std::int64_t k) {
    std::int64_t pos = 0, mult = 1;
    for (std::size_t q = 0; q < 7; ++q) {
      const std::int64_t i = k % n[q];
      k /= n[q];
      pos += (s[q] - 1 + i) * mult;
      mult *= d[q];
    }
    return static_cast<std::size_t>(pos);
  };
  const auto vpos = [&](std::int64_t k) { return static_cast<std::size_t>(vectst - 1 + k); };

  if (plan.isrd) {
    std::array<std::int32_t, 7> rdsz{};
    rdsz.fill(1);
    for (std::int32_t k = 0; k < std::min(plan.rqdim, 7); ++k) rdsz[static_cast<std::size_t>(k)] = plan.rqsz[static_cast<std::size_t>(k)];
    bool ok = false;
    r7rvtx(actun, order, rdsz, plan.rqdim, vect, dvect, vectst, ok, errmes);
    doneok = ok;
    if (!ok) return;
    if (isar) {
      for (std::int64_t k = 0; k < nvals; ++k) arr[arrpos(k)] = vect[vpos(k)];
    }
  } else {
    if (isar) {
      for (std::int64_t k = 0; k < nvals; ++k) vect[vpos(k)] = arr[arrpos(k)];
    }
    const std::int32_t rqdim = plan.rqdim;
    const std::int64_t r = plan.rqsz[0];
    const std::int64_t c = rqdim >= 2 ? plan.rqsz[1] : 1;
    std::int64_t nmat = 1;
    for (std::int32_t k = 2; k < rqdim; ++k) nmat *= plan.rqsz[static_cast<std::size_t>(k)];
    const auto ld = [&](std::string_view text) { kr_output::kr_to_out_1("u", actun, text); };
    if (rqdim > 2 && !ssnel) {
      ld("\\\\n ! (This array is shown as " + std::to_string(nmat) + " matrices - each of size " + std::to_string(r) +
         "x" + std::to_string(c) + ".)\\\\n");
    }
    if (nvals == 0) {
      ld("\\\\n ! (Is no data to show.)\\\\n");
    } else {
      // Sets and first elements of the dimensions for labels.
      std::array<std::int32_t, 15> stn15{};
      std::array<std::int64_t, 15> first{};
      for (std::int32_t k = 0; k < 7; ++k) {
        const auto ku = static_cast<std::size_t>(k);
        if (usesei) {
          stn15[ku] = stn[ku];
          if (k < csdim && eln[ku] > 0) {
            if (n[ku] != 1) {
              termination::status_stop(tag, "E-Expect ORSZ=1", termination::prog_err_id, errmes);
              return;
            }
            first[ku] = eln[ku];
          } else if (k < csdim && s[ku] != 1) {
            termination::status_stop(tag, "E-Expect ORST=1", termination::prog_err_id, errmes);
            return;
          }
        } else {
          stn15[ku] = k < csdim ? 1 : 0;
          if (k < csdim && n[ku] == 1) first[ku] = s[ku];
        }
      }
      const auto dimof = [&](std::int32_t filedim) {
        return static_cast<std::size_t>(std::max(plan.rqmap[static_cast<std::size_t>(filedim - 1)], 1) - 1);
      };
      std::int32_t mxprow = static_cast<std::int32_t>(c);
      if (mcprow > 0) mxprow = ssel ? (mcprow - 52) / 16 : (mcprow - 1) / 16;
      mxprow = std::max(mxprow, 1);
      // A one-dimensional "row" array without fixdim is listed like "col".
      const bool bycol = order == "col" || (order == "row" && rqdim == 1 && !fixdim);
      std::array<std::int32_t, 15> midx{};
      midx.fill(1);
      for (std::int64_t m = 0; m < nmat; ++m) {
        if (m > 0) {
          for (std::int32_t k = 2; k < rqdim; ++k) {
            const auto ku = static_cast<std::size_t>(k);
            if (++midx[ku] <= plan.rqsz[ku]) break;
            midx[ku] = 1;
          }
        }
        std::array<std::int64_t, 15> meln{};
        for (std::size_t k = 0; k < 15; ++k) meln[k] = first[k];
        for (std::int32_t k = 3; k <= rqdim; ++k) {
          const auto dd = dimof(k);
          if (first[dd] == 0) meln[dd] = midx[static_cast<std::size_t>(k - 1)];
        }
        const std::int64_t base = vectst - 1 + m * r * c;
        std::string csexp(256, ' ');
        std::int32_t lcsexp = 0;
        const auto d1 = dimof(1);
        const auto d2 = dimof(2);
        if (order == "row" || order == "col") {
          if (rqdim > 1) {
            auto mm = meln;
            txsmhd(true, actun, csdim, usesei, csname, setsep, stn15, mm, plan.rqmap, plan.rqsz, sets, csexp, lcsexp,
                   errmes);
          }
          const std::int64_t ngroups = bycol ? c : r;
          for (std::int64_t gi = 1; gi <= ngroups; ++gi) {
            const std::int64_t st = bycol ? base + (gi - 1) * r + 1 : base + gi;
            const std::int64_t count = bycol ? r : c;
            const std::int64_t jump = bycol ? 1 : r;
            const auto dg = bycol ? d2 : d1;
            const auto de = bycol ? d1 : d2;
            const std::int64_t elnor = first[dg] > 0 ? first[dg] : gi;
            std::vector<std::int32_t> elad4(sets.elad.size());
            for (std::size_t q = 0; q < elad4.size(); ++q) elad4[q] = static_cast<std::int32_t>(sets.elad[q]);
            kroare("u", actun, dvect, vect, static_cast<std::int32_t>(st), static_cast<std::int32_t>(count),
                   static_cast<std::int32_t>(jump), addlab, usesei, gi == 1, bycol ? "2" : "1",
                   rqdim == 1 ? " " : (bycol ? "1" : "2"), stn15[dg], static_cast<std::int32_t>(elnor), stn15[de],
                   static_cast<std::int32_t>(sets.stnm.size()), sets.stelst, elad4,
                   static_cast<std::int32_t>(sets.stel.size()), sets.stel, errmes);
          }
        } else {
          if (ssel && rqdim > 1) {
            auto mm = meln;
            txsmhd(rqdim > 2, actun, csdim, usesei, csname, setsep, stn15, mm, plan.rqmap, plan.rqsz, sets, csexp,
                   lcsexp, errmes);
          }
          std::string expr = lcsexp > 0 ? csexp.substr(0, static_cast<std::size_t>(lcsexp)) : "Unknown_Name";
          if (expr.size() > 50) expr = expr.substr(0, 47) + ".. ";
          const std::int32_t rowset = stn15[d1];
          const std::int32_t colset = rqdim >= 2 ? stn15[d2] : 0;
          // Rows carry labels except for one value of a set without names.
          const bool rowlabels = ssel && !(rqdim == 1 && nvals == 1 && !sets.known(rowset));
          const std::int64_t nchunks = (c + mxprow - 1) / mxprow;
          const std::string sep = datsep.empty() ? " " : std::string(datsep.substr(0, 1));
          const auto name12 = [&](std::int32_t set, std::int64_t e) {
            const std::int64_t p = sets.elad[static_cast<std::size_t>(set - 1)] + e - 1;
            return p >= 1 && static_cast<std::size_t>(p) <= sets.stel.size()
                       ? std::string(sets.stel[static_cast<std::size_t>(p - 1)].view())
                       : std::string(12, ' ');
          };
          const auto join = [&](const std::vector<std::string>& items) {
            std::string line;
            for (std::size_t q = 0; q < items.size(); ++q) line += (q > 0 ? sep : "") + items[q];
            return line;
          };
          if (ssel && colset > 0 && sets.known(colset)) {
            for (std::int64_t ch = 0; ch < nchunks; ++ch) {
              std::vector<std::string> items;
              if (rowlabels) items.push_back(expr);
              for (std::int64_t j = ch * mxprow + 1; j <= std::min<std::int64_t>(c, (ch + 1) * mxprow); ++j)
                items.push_back(name12(colset, first[d2] > 0 ? first[d2] : j));
              kr_output::kr_to_out_1("f", actun, lit(fixed_text::trim_right(join(items))));
            }
          }
          for (std::int64_t i = 1; i <= r; ++i) {
            for (std::int64_t ch = 0; ch < nchunks; ++ch) {
              std::vector<std::string> items;
              if (rowlabels) {
                if (ch > 0) {
                  items.emplace_back(12, ' ');
                } else if (rowset > 0 && sets.known(rowset)) {
                  items.push_back(name12(rowset, first[d1] > 0 ? first[d1] : i));
                } else {
                  items.push_back("#" + std::to_string(i));
                }
              }
              for (std::int64_t j = ch * mxprow + 1; j <= std::min<std::int64_t>(c, (ch + 1) * mxprow); ++j) {
                const float v = vect[static_cast<std::size_t>(base + i + (j - 1) * r - 1)];
                items.push_back(std::string(fixed_text::trim(ffmt::format_real_single(v, "1PG15.8E2").value_or("*"))));
              }
              kr_output::kr_to_out_1("f", actun, lit(fixed_text::trim_right(join(items))));
            }
          }
        }
        blank_line(actun);
      }
    }
  }
  if (report && actun > 0) {
    std::array<std::int64_t, 15> sizes{};
    for (std::size_t k = 0; k < 15; ++k) sizes[k] = plan.rqsz[k];
    textdata_hooks::call(textdata_hooks::hooks().rprwhsv3, "rprwhsv3", std::string_view(act), std::string_view("r"),
                         plan.rqdim, sizes, 0, false, std::string_view(), 78, errmes);
  }
}
