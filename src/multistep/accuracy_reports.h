// The accuracy reports of an extrapolated simulation: the convergence codes
// with their labels and meanings, the accuracy records kept per result
// column and per datum across subintervals, the "SUMMARY OF CONVERGENCE
// RESULTS" (qgwexs, which can also keep the summary's lines for the Solution
// file), and the face numbers, the 0 to 10 scores of overall accuracy, with
// the verdict when accuracy is too low (qgface).
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "base/termination.h"
#include "multistep/qglowacc.h"

namespace accuracy_reports {

inline constexpr std::int32_t mmres = 18;  // convergence codes 1..18
inline constexpr std::int32_t mmfig = 20;  // figures 0..20

// The three-character label and the 47-character meaning of code 1..18.
std::string_view code_label(std::int32_t code);
std::string_view code_meaning(std::int32_t code);

// The combined code of old and new codes over subintervals.
std::int32_t merge_codes(std::int32_t old_code, std::int32_t new_code);

// The six-character record of a result column (figures, levels figures and
// combined code, each beside its value before the latest subinterval).
void update_result_record(std::string& rec, bool first, std::int32_t machf, std::int32_t nfig, std::int32_t lnfig,
                          std::int32_t code);
// The four-character record of a datum (figures and combined code).
void update_data_record(std::string& rec, bool first, std::int32_t machf, std::int32_t nfig, std::int32_t code);
// Position pos (1-based) of a record as a number.
inline std::int32_t record_value(std::string_view rec, std::size_t pos) { return rec[pos - 1] - '0'; }

// The statistics of one report.
struct statistics {
  std::array<std::int32_t, mmres> sum{};   // components per code (code - 1)
  std::array<std::int32_t, mmres> minf{};  // smallest figures per code
  std::array<std::int32_t, mmfig + 1> npfig{}, lnpfig{};
  void reset(std::int32_t machf);
  // One counted component.
  void count(std::int32_t code, std::int32_t nfig, std::int32_t lnfig);
};

// Writes the code table to actun (wrcm) and the summary with mode actch and
// unit actun (wrsum), with the levels part when levels; form keeps the
// summary's lines under formtype "v", "ov", "d" or "od" (blank: none). Tag
// "QGWEXS". Stops: "mmfig < machf" (user error, no "E-" in front, more figures
// than the summary counts), "E-Unexpected FormAccSumType:" followed by the form
// type (internal error), "E-Write error on the Extrapolation Accuracy file"
// (user error, writing the code table). Each ends the run.
void qgwexs(std::string_view actch, std::int32_t actun, std::int32_t machf, bool wrcm, bool wrsum,
            const statistics& s, bool levels, std::string_view formtype, termination::status_ref errmes);

// The face number of a histogram of figures 0..machf: -1 when it is empty.
// A score above 60 stops with "E-ScoreDeterminingFaceNo too large" (internal
// error, tag "QGFACE"); it ends the run.
std::int32_t face_number(std::span<const std::int32_t> histogram, std::int32_t machf, termination::status_ref errmes);

// whencalled "endint", "end" or "veryend"; kind "b", "v" or "d". Works only
// with three calculations. Tag "QGFACE". Stops:
//   user errors     "E-Accuracy too low" (at "veryend", after a low accuracy
//                   was let go on to the end; or when it is too low before
//                   the last subinterval), "E-" followed by "Var" or "Data",
//                   "FaceNo less than " and the command-line option's name
//                   (a face number below the minimum the command line set:
//                   "E-VarFaceNo less than MinVFaceIntCommandLine",
//                   "E-DataFaceNo less than MinDFaceIntCommandLine", and at
//                   "end" the same with MinOALLVFaceIntCommandLine and
//                   MinOALLDFaceIntCommandLine)
//   internal errors "E-LMMFIG too small", "E-MMFIG to small",
//                   "E-Unexpected CASE:" followed by kind,
//                   "E-Unexpected WhenCalled:" followed by whencalled, and
//                   face_number's
// Each ends the run.
void qgface(std::string_view whencalled, std::string_view kind, std::int32_t nmstsl, bool autacc, std::int32_t ksint,
            std::int32_t nsint, std::int32_t mmfig_arg, std::span<const std::int32_t> dnpfig,
            std::span<const std::int32_t> vnpfig, termination::status_ref errmes);

}  // namespace accuracy_reports
