// Convergence codes, accuracy records, the convergence summary and the face
// numbers.
#include "multistep/accuracy_reports.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "base/fixed_text.h"
#include "base/fortran_format.h"
#include "base/kr_callinfo.h"
#include "base/kr_output.h"
#include "base/m_str.h"
#include "base/qgdebg.h"
#include "base/run_state.h"
#include "fileio/fio.h"
#include "tables/complementarity_table.h"
#include "tables/qgbas1.h"
#include "textnum/install_constants.h"

namespace qglowacc {
namespace {
// qgface sets programaccuracytoolow in here when a run with low accuracy is let go on to its end.
qglowacc_state g;
// The registered reset replaces the whole object, so a low-accuracy mark left by one run is gone
// after it.
const bool registered = run_state::add_reset([] { g = qglowacc_state{}; });
}  // namespace
qglowacc_state& vars() { return g; }
}  // namespace qglowacc

namespace accuracy_reports {

namespace {

constexpr std::string_view wexs_tag = "QGWEXS";
constexpr std::string_view face_tag = "QGFACE";

// Indexed by code - 1, in the same order as meanings and as the rows and columns of merge_table; a
// change of order in one has to be made in all three. Short labels carry a blank to keep three
// characters.
constexpr std::array<std::string_view, mmres> labels = {"EMA", "ERA", "XMA", "XRA", "C0 ", "FC0", "CX ", "FCX", "MVC",
                                                        "MN0", "MC?", "MD?", "MD!", "OVC", "ON0", "OC?", "OD?", "OD!"};
// Indexed by code - 1 like labels. The longest text has 47 characters, the width the summary and
// the code table pad to.
constexpr std::array<std::string_view, mmres> meanings = {
    "Last two results equal to machine accuracy",   "Last two results equal to required accuracy",
    "Three extrapolations equal to machine accuracy", "Three extrapolations equal to required accuracy",
    "Confidence that the result is zero",           "Fair confidence that the result is zero",
    "Confidence in the extrapolated result",        "Fair confidence in the extrapolated result",
    "Monotonic, results very close together",       "Monotonic, results near zero",
    "Monotonic, appears to be converging",          "Monotonic, but may be diverging",
    "Monotonic, but appears to be diverging",       "Oscillating, but results very close together",
    "Oscillating, but results near zero",           "Oscillating, but appears to be converging",
    "Oscillating and may be diverging",             "Oscillating and appears to be diverging"};

// Rows: the old combined code; columns: the new code.
constexpr std::array<std::array<std::int8_t, mmres>, mmres> merge_table = {{
    {1, 2, 3, 4, 5, 6, 7, 8, 8, 10, 11, 12, 13, 8, 8, 16, 17, 18},
    {2, 2, 3, 4, 5, 6, 7, 8, 8, 10, 11, 12, 13, 8, 8, 16, 17, 18},
    {3, 3, 3, 4, 7, 8, 7, 8, 8, 10, 11, 12, 13, 8, 8, 16, 17, 18},
    {4, 4, 4, 4, 7, 8, 7, 8, 8, 10, 11, 12, 13, 8, 8, 16, 17, 18},
    {5, 5, 7, 7, 5, 6, 7, 8, 8, 10, 11, 12, 13, 8, 8, 16, 17, 18},
    {6, 6, 8, 8, 6, 6, 7, 8, 8, 10, 11, 12, 13, 8, 8, 16, 17, 18},
    {7, 7, 7, 7, 7, 7, 7, 8, 8, 10, 11, 12, 13, 8, 8, 16, 17, 18},
    {8, 8, 8, 8, 8, 8, 8, 8, 8, 10, 11, 12, 13, 8, 8, 16, 17, 18},
    {8, 8, 8, 8, 8, 8, 8, 8, 9, 9, 11, 12, 13, 14, 14, 16, 17, 18},
    {10, 10, 10, 10, 10, 10, 10, 10, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18},
    {11, 11, 11, 11, 11, 11, 11, 11, 11, 11, 11, 12, 13, 14, 15, 16, 17, 18},
    {12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 13, 14, 15, 16, 17, 18},
    {13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 14, 15, 16, 17, 18},
    {8, 8, 8, 8, 8, 8, 8, 8, 14, 14, 14, 14, 14, 14, 14, 16, 17, 18},
    {8, 8, 8, 8, 8, 8, 8, 8, 14, 15, 15, 15, 15, 14, 15, 16, 17, 18},
    {16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 17, 18},
    {17, 17, 17, 17, 17, 17, 17, 17, 17, 17, 17, 17, 17, 17, 17, 17, 17, 18},
    {18, 18, 18, 18, 18, 18, 18, 18, 18, 18, 18, 18, 18, 18, 18, 18, 18, 18},
}};

using kr_output::num;
// A value that cannot be formatted becomes empty text, so the line is shorter but the report goes
// on.
std::string fmt_int(std::int32_t v, std::string_view d) { return ffmt::format_int(v, d).value_or(""); }
// One character per number, also above 9: 10 becomes ':' and 18 becomes 'B' in ASCII. record_value
// subtracts '0' again, so the records are read back correctly although they do not look like
// digits.
char digit(std::int32_t v) { return static_cast<char>('0' + v); }

// The summary's lines in the order they are printed; the first has its line
// break in front of it when printed.
std::vector<std::string> summary_lines(std::int32_t machf, const statistics& s, bool levels) {
  std::vector<std::string> out;
  out.emplace_back("       SUMMARY OF CONVERGENCE RESULTS                  Number   Min Figs Agree");
  out.emplace_back("       ------------------------------                  ------   --------------");
  // Codes run from 1 while the arrays start at 0, hence k. Codes that no component received are
  // left out of the summary.
  for (std::int32_t c = 1; c <= mmres; ++c) {
    const auto k = static_cast<std::size_t>(c - 1);
    if (s.sum[k] <= 0) continue;
    std::string line = "  " + std::string(code_label(c)) + "  " + fixed_text::pad(code_meaning(c), 47) + fmt_int(s.sum[k], "I7");
    // Codes 5 and 6 express confidence that a result is zero, so no number of agreeing figures is
    // shown for them; component_line leaves it out for the same two codes.
    if (c != 5 && c != 6) line += std::string(7, ' ') + fmt_int(s.minf[k], "I3");
    out.push_back(line);
  }
  out.emplace_back(" ");
  // Prints one line for each number of figures that occurs: h[4] equal to 12 gives a line with 12
  // results accurate to 4 figures. The double limit on j keeps the index inside the array even for
  // a machf above mmfig.
  const auto figures = [&](const std::array<std::int32_t, mmfig + 1>& h) {
    for (std::int32_t j = 0; j <= machf && j <= mmfig; ++j) {
      if (h[static_cast<std::size_t>(j)] > 0) {
        out.push_back("  " + num(h[static_cast<std::size_t>(j)]) + " results are judged accurate to " + num(j) +
                      " figures.");
      }
    }
  };
  figures(s.npfig);
  // The levels histogram follows under its own heading lines; the one just printed then stands for
  // the linearised results.
  if (levels) {
    out.emplace_back(" ");
    out.emplace_back(" Above is for linearised variables.");
    out.emplace_back(" Below are for levels values of percent-change and change results.");
    out.emplace_back(" ");
    figures(s.lnpfig);
  }
  return out;
}

void keep_lines(std::string_view formtype, const std::vector<std::string>& lines, termination::status_ref errmes) {
  auto& k = kraccsum::vars();
  const auto n = static_cast<std::int32_t>(lines.size());
  const bool var = formtype == "v" || formtype == "ov";
  // The store is obtained for n lines first and dereferenced after the error test, since it cannot
  // be relied on once this call has failed.
  kraccsum::qgacsall(var ? "v" : "d", n, errmes);
  if (errmes.is_error()) return;
  auto& store = var ? *k.varaccsumstrings : *k.dataaccsumstrings;
  for (std::int32_t i = 0; i < n; ++i) store[static_cast<std::size_t>(i)] = lines[static_cast<std::size_t>(i)];
  // The length tells the kinds apart: "v" and "d" give '1', the overall forms "ov" and "od" give
  // 'o'.
  const char type = formtype.size() == 1 ? '1' : 'o';
  if (var) {
    k.numvarsumstrings = n;
    k.varaccsumtype = type;
    // Overall variable lines drop the data lines kept before, so that the two stores do not mix an
    // overall summary with an older one. qgwoas therefore reports "ov" first and "od" after it;
    // the other order would lose the overall data lines.
    if (formtype == "ov") {
      k.dataaccsumtype = ' ';
      k.numdatasumstrings = 0;
      k.dataaccsumstrings.reset();
    }
  } else {
    k.numdatasumstrings = n;
    k.dataaccsumtype = type;
  }
}

}  // namespace

// The code must lie in 1..18, because the index is used without a test; the same holds for
// code_meaning and for both arguments of merge_codes.
std::string_view code_label(std::int32_t code) { return labels[static_cast<std::size_t>(code - 1)]; }
std::string_view code_meaning(std::int32_t code) { return meanings[static_cast<std::size_t>(code - 1)]; }

// The result is not simply the larger code: old 1 with new 9 gives 8, and old 5 with new 3 gives
// 7. Old 18 stays 18 whatever follows.
std::int32_t merge_codes(std::int32_t old_code, std::int32_t new_code) {
  return merge_table[static_cast<std::size_t>(old_code - 1)][static_cast<std::size_t>(new_code - 1)];
}

void update_result_record(std::string& rec, bool first, std::int32_t machf, std::int32_t nfig, std::int32_t lnfig,
                          std::int32_t code) {
  // Gives a new record its length. On later subintervals the six characters must already come from
  // an earlier call with first set, because blanks would be read as numbers.
  rec.resize(6, ' ');
  // With no earlier subinterval, the "before" figures start at machf and the "before" code equals
  // the new one. A negative nfig also counts as machf, so that it does not pull down the later
  // minimum.
  if (first) {
    rec[0] = digit(machf);
    rec[1] = digit(nfig < 0 ? machf : nfig);
    rec[2] = digit(machf);
    rec[3] = digit(lnfig);
    rec[4] = digit(code);
    rec[5] = digit(code);
    return;
  }
  const std::int32_t old2 = record_value(rec, 2), old4 = record_value(rec, 4), old6 = record_value(rec, 6);
  // The current value moves to the "before" place ahead of being replaced. With machf 6, a first
  // call with figures 5, levels figures 4 and code 7 gives "656477"; a second with 3, 4 and 8
  // turns it into "534478".
  rec[0] = rec[1];
  // The smallest figures so far are kept. A negative nfig leaves the earlier minimum as it is.
  if (nfig >= 0) rec[1] = digit(std::min(old2, nfig));
  rec[2] = rec[3];
  rec[3] = digit(std::min(old4, lnfig));
  rec[4] = rec[5];
  rec[5] = digit(merge_codes(old6, code));
}

// Works as update_result_record does but without levels figures, so the combined code sits at
// position 4 instead of 6. Readers of the two records must use different positions.
void update_data_record(std::string& rec, bool first, std::int32_t machf, std::int32_t nfig, std::int32_t code) {
  rec.resize(4, ' ');
  if (first) {
    rec[0] = digit(machf);
    rec[1] = digit(nfig < 0 ? machf : nfig);
    rec[2] = digit(code);
    rec[3] = digit(code);
    return;
  }
  const std::int32_t old2 = record_value(rec, 2), old4 = record_value(rec, 4);
  rec[0] = rec[1];
  if (nfig >= 0) rec[1] = digit(std::min(old2, nfig));
  rec[2] = rec[3];
  rec[3] = digit(merge_codes(old4, code));
}

void statistics::reset(std::int32_t machf) {
  sum.fill(0);
  // Starting at machf lets the first smaller figure replace it. A code that is never counted keeps
  // this value, which is not printed because its sum is 0.
  minf.fill(machf);
  npfig.fill(0);
  lnpfig.fill(0);
}

// Needs reset first, or minf would stay at its initial 0. Figures outside 0..mmfig are counted
// under their code but enter no histogram; that is how data, which pass -1 for the levels figures,
// stay out of lnpfig.
void statistics::count(std::int32_t code, std::int32_t nfig, std::int32_t lnfig) {
  const auto k = static_cast<std::size_t>(code - 1);
  ++sum[k];
  minf[k] = std::min(minf[k], nfig);
  if (nfig >= 0 && nfig <= mmfig) ++npfig[static_cast<std::size_t>(nfig)];
  if (lnfig >= 0 && lnfig <= mmfig) ++lnpfig[static_cast<std::size_t>(lnfig)];
}

void qgwexs(std::string_view actch, std::int32_t actun, std::int32_t machf, bool wrcm, bool wrsum,
            const statistics& s, bool levels, std::string_view formtype, termination::status_ref errmes) {
  kr_callinfo::guard guard(wexs_tag);
  // The histograms have places for 0 to mmfig, so a larger machf is refused before anything is
  // written.
  if (machf > mmfig) {
    termination::status_stop(wexs_tag, "mmfig < machf", termination::user_err_id, errmes);
    return;
  }
  // Trailing blanks are dropped so that padded form types match. What remains empty means that the
  // lines are not kept.
  const std::string_view ft = fixed_text::trim_right(formtype);
  if (!ft.empty() && ft != "v" && ft != "ov" && ft != "d" && ft != "od") {
    termination::status_stop(wexs_tag, "E-Unexpected FormAccSumType:" + std::string(ft), termination::prog_err_id,
                              errmes);
    return;
  }
  if (wrcm) {
    fio::write_line(actun, "");
    fio::write_line(actun, "  CODE      MEANING");
    fio::write_line(actun, "  -----------------");
    fio::write_line(actun, "   ");
    // The table starts at code 3, so the two codes that compare just the last two results are not
    // explained in it.
    for (std::int32_t c = 3; c <= mmres; ++c) {
      fio::write_line(actun, "   " + std::string(code_label(c)) + "      " + fixed_text::pad(code_meaning(c), 47));
    }
    if (fio::write_failed(actun)) {
      termination::status_stop(wexs_tag, "E-Write error on the Extrapolation Accuracy file", termination::user_err_id,
                                errmes);
      return;
    }
  }
  // Built once for both uses, so the printed summary and the kept one have the same lines. The
  // leading line break is added at printing and does not reach the kept copy.
  const auto lines = summary_lines(machf, s, levels);
  if (wrsum) {
    for (std::size_t i = 0; i < lines.size(); ++i) {
      kr_output::kr_to_out(actch, actun, i == 0 ? "\\\\n" + lines[i] : lines[i]);
    }
  }
  // Does not depend on wrsum: a summary can be kept without being printed.
  if (!ft.empty()) keep_lines(ft, lines, errmes);
}

// The score is ten times the average number of figures, rounded. One result with 3 figures and one
// with 5 average 4, which scores 40; the first bound not below 40 is 45, at index 5, so the face
// number is 5.
std::int32_t face_number(std::span<const std::int32_t> histogram, std::int32_t machf, termination::status_ref errmes) {
  float count = 0.0f, score = 0.0f;
  // The size test allows a histogram shorter than machf + 1, and an empty span, which ends as -1.
  for (std::int32_t j = 0; j <= machf && static_cast<std::size_t>(j) < histogram.size(); ++j) {
    const auto h = static_cast<float>(histogram[static_cast<std::size_t>(j)]);
    count += h;
    score += static_cast<float>(j) * h;
  }
  if (count <= 0.0f) return -1;
  const float average = score / count;
  const auto s = static_cast<std::int32_t>(std::round(10.0f * average));
  // Inclusive upper scores of faces 0 to 9: 39 still gives 4 and 40 gives 5. The bounds lie closer
  // together towards the top.
  constexpr std::array<std::int32_t, 10> upper = {8, 16, 24, 32, 39, 45, 50, 54, 57, 59};
  for (std::size_t f = 0; f < upper.size(); ++f) {
    if (s <= upper[f]) return static_cast<std::int32_t>(f);
  }
  // Face 10 needs an average that rounds to 6.0, that is at least about 5.95.
  if (s == 60) return 10;
  // Reached when the average rounds above 6.0, which takes counts beyond figure 6. The -1 returned
  // here equals that of an empty histogram, so callers have to look at errmes.
  termination::status_stop(face_tag, "E-ScoreDeterminingFaceNo too large", termination::prog_err_id, errmes);
  return -1;
}

void qgface(std::string_view whencalled, std::string_view kind, std::int32_t nmstsl, bool autacc, std::int32_t ksint,
            std::int32_t nsint, std::int32_t mmfig_arg, std::span<const std::int32_t> dnpfig,
            std::span<const std::int32_t> vnpfig, termination::status_ref errmes) {
  kr_callinfo::guard guard(face_tag);
  if (nmstsl != 3) return;
  const std::string when(fixed_text::trim_right(whencalled));
  // Handled ahead of the other checks because this call needs neither histograms nor a valid kind:
  // it just raises the error that an earlier call put off.
  if (when == "veryend") {
    const bool each = qgdebg::is_on(qgdebg::accuracy_each_subinterval);
    kr_output::kr_to_out("t", 0, "\\\\n %% Stopping with a fatal error since accuracy\\\\n  was too low at the end of ",
                         each ? "one" : "the final", " subinterval.");
    kr_output::kr_to_out("t", 0, " Check the \"face\" numbers and the accuracy summaries\\\\n  at the end of ",
                         each ? "each" : "the final", " subinterval.");
    termination::status_stop(face_tag, "E-Accuracy too low", termination::user_err_id, errmes);
    return;
  }
  if (mmfig_arg > mmfig) {
    termination::status_stop(face_tag, "E-LMMFIG too small", termination::prog_err_id, errmes);
    return;
  }
  std::int32_t machf = 0;
  krbnf1("machf", machf, errmes);
  if (errmes.is_error()) return;
  // Together with the test against mmfig above, this requires machf <= mmfig_arg <= 20.
  if (mmfig_arg < machf) {
    termination::status_stop(face_tag, "E-MMFIG to small", termination::prog_err_id, errmes);
    return;
  }
  const std::string k(fixed_text::trim_right(kind));
  if (k != "b" && k != "v" && k != "d") {
    termination::status_stop(face_tag, "E-Unexpected CASE:" + k, termination::prog_err_id, errmes);
    return;
  }
  bool attheend = false;
  if (when == "endint") {
    // Under automatic accuracy, reaching ksint == nsint is not taken as the end; the "end" call
    // is.
    attheend = !autacc && ksint == nsint;
  } else if (when == "end") {
    attheend = true;
  } else {
    termination::status_stop(face_tag, "E-Unexpected WhenCalled:" + when, termination::prog_err_id, errmes);
    return;
  }
  // A face of -1 means not asked for or nothing counted, and the tests below pass over it either
  // way.
  const std::int32_t vface = (k == "b" || k == "v") ? face_number(vnpfig, machf, errmes) : -1;
  if (errmes.is_error()) return;
  const std::int32_t dface = (k == "b" || k == "d") ? face_number(dnpfig, machf, errmes) : -1;
  if (errmes.is_error()) return;
  std::string message;
  if (vface != -1) message = "\\\\n Variable accuracy \"face\" number is " + num(vface) + " (out of 10).\\\\n";
  if (dface != -1) {
    // The variable text ends with a line break of its own, so the data text brings one just when
    // it comes first.
    message += (vface != -1 ? " Data" : "\\\\n Data");
    message += " accuracy \"face\" number is " + num(dface) + " (out of 10).\\\\n";
  }
  if (!message.empty()) kr_output::kr_to_out("t", 0, message);

  bool toolow = false;
  // A face of 3 or less is too low, so variable 5 with data 3 is enough. Without a variable face
  // the verdict is not made, which leaves data-only calls to the command-line minimums. Under
  // automatic accuracy it waits for "end".
  if (vface != -1 && (when == "end" || !autacc)) {
    toolow = vface <= 3 || (dface != -1 && dface <= 3);
  }
  const auto& b = qgbas1::vars();
  // Returns true once it has raised the stop, and the caller then leaves qgface. A face equal to
  // the minimum passes, as does a missing face or a minimum that was not set.
  const auto below = [&](std::int32_t face, bool set, std::int32_t minimum, std::string_view what,
                         std::string_view name) {
    if (face < 0 || !set || face >= minimum) return false;
    kr_output::kr_to_out("t", 0, std::string(what), "FaceNo=", num(face), " is less than ", std::string(name), "=",
                         num(minimum));
    termination::status_stop(face_tag, "E-" + std::string(what) + "FaceNo less than " + std::string(name),
                              termination::user_err_id, errmes);
    return true;
  };
  if (below(vface, b.minvfacesetcommandline, b.minvfaceintcommandline, "Var", "MinVFaceIntCommandLine")) return;
  if (below(dface, b.mindfacesetcommandline, b.mindfaceintcommandline, "Data", "MinDFaceIntCommandLine")) return;
  // The overall minimums are tested in addition to the ordinary ones, so at "end" a face must
  // satisfy both where both are set.
  if (when == "end") {
    if (below(vface, b.minoallvfacesetcommandline, b.minoallvfaceintcommandline, "Var", "MinOALLVFaceIntCommandLine"))
      return;
    if (below(dface, b.minoalldfacesetcommandline, b.minoalldfaceintcommandline, "Data",
              "MinOALLDFaceIntCommandLine"))
      return;
  }
  // Placed after the command-line minimums, so switching off the warning does not switch those
  // off.
  if (qgdebg::is_on(qgdebg::no_low_accuracy_warning) || !toolow) return;
  // At the end, or when accuracy is judged for each subinterval, the error is put off: the flag is
  // set and errmes stays clear, so the caller goes on.
  if (attheend || qgdebg::is_on(qgdebg::accuracy_each_subinterval)) {
    kr_output::kr_to_out("t", 0,
                         "\\\\n %%WARNING. Accuracy is too low - see the\\\\n    latest \"face\" number(s) and the\\\\n  "
                         "accuracy summaries just above.");
    kr_output::kr_to_out("t", 0, "Since this is the last subinterval, will continue to the end\\\\n  to complete all "
                                 "files, but will then end with a fatal error.\\\\n");
    // As said: the run's files are completed, closed and kept, then the
    // error (the "veryend" call, once they are).
    qglowacc::vars().programaccuracytoolow = true;
    return;
  }
  // Low accuracy before the last subinterval: the run stops here instead of working through the
  // rest.
  kr_output::kr_to_out("t", 0, "\\\\n %% Stopping because accuracy is too low.\\\\n  Check the latest \"face\" "
                               "number(s) and the\\\\n  accuracy summaries just above.\\\\n");
  termination::status_stop(face_tag, "E-Accuracy too low", termination::user_err_id, errmes);
}

}  // namespace accuracy_reports
