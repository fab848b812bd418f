// Counting the extra model-language statements of the Command file and the sets
// and subsets they may add (qgcexs), so that the model tables can be sized for
// them.

#include "cmdfile/extra_counts.h"

#include <string>

#include "base/fixed_text.h"
#include "base/fortran_format.h"
#include "base/kr_output.h"
#include "base/qgdebg.h"
#include "cmdfile/statement_access.h"
#include "textnum/text_scan.h"

namespace {

using kr_output::num;

// Width in which the words of a statement are fetched.
constexpr std::size_t word_width = 128;

// Whether the first n characters of the blank-padded word equal prefix,
// ASCII letter case ignored.
bool begins_with(const std::string& word, std::string_view prefix, termination::status_ref errmes) {
  bool answer = false;
  iccheq(std::string_view(word).substr(0, prefix.size()), prefix, answer, errmes);
  return answer;
}

// Subsets that an xset statement may add, judged by the first of its words
// 2, 3, ... that decides: "=" (a set made from others) adds 2, "-" (an
// element range) adds 1, a union or intersection adds 2; ";" adds none.
std::int32_t subsets_of_xset(std::int32_t k, const krcm::cmf_store& cm, std::int32_t after_first,
                             termination::status_ref errmes) {
  termination::inner_status st(errmes);
  std::int32_t pos = after_first;
  for (;;) {
    std::string word(word_width, ' ');
    std::int32_t nextp = 0;
    cmgnwc(word, k, pos, nextp, 0, cm, st.text);
    if (st.is_error()) return 0;
    const std::string_view w = fixed_text::trim_right(word);
    if (w.find('=') != std::string_view::npos) return 2;
    if (w.find('-') != std::string_view::npos) return 1;
    if (begins_with(word, "union", errmes) || begins_with(word, "intersect", errmes)) return 2;
    if (w == ";") return 0;
    pos = nextp;
  }
}

}  // namespace

void qgcexs(bool iscmdf, const krcm::cmf_store& cm, std::int32_t& nexfl, std::int32_t& nexst, std::int32_t& nexss,
            std::int32_t& nexwr, std::int32_t& nexds, std::int32_t& nexig, std::int32_t& nextr,
            std::int32_t mmdebg, std::span<const std::int32_t> debg,
            termination::status_ref errmes) {
  termination::inner_status st(errmes);
  nexfl = 0;
  nexst = 0;
  nexss = 0;
  nexwr = 0;
  nexds = 0;
  nexig = 0;
  nextr = 0;
  if (!iscmdf) return;

  for (std::int32_t k = 1; k <= cm.ncm && k <= static_cast<std::int32_t>(cm.cmst.size()); ++k) {
    if (cm.cmst[static_cast<std::size_t>(k - 1)] < 0) continue;  // taken by an earlier reader
    std::string word(word_width, ' ');
    std::int32_t nextp = 0;
    cmgnwc(word, k, 1, nextp, 0, cm, st.text);
    if (st.is_error()) return;
    const std::string_view first = fixed_text::trim_right(word);
    if (first == "xfile") {
      ++nexfl;
    } else if (first == "xset") {
      ++nexst;
      nexss += subsets_of_xset(k, cm, nextp, st.text);
      if (st.is_error()) return;
    } else if (first == "xsubset") {
      ++nexss;
    } else if (first == "xwrite") {
      ++nexwr;
    } else if (first == "xdisplay") {
      ++nexds;
    } else if (first == "xtransfer") {
      ++nextr;
    }
  }
  nexig = nexfl + nexst + nexss + nexwr + nexds + nextr;

  constexpr qgdebg::option report = qgdebg::table_capacities;
  if (mmdebg >= report.number && debg.size() > report.index() && debg[report.index()] != 0) {
    kr_output::kr_to_out("t", 0, " NEXFL=", num(nexfl), ", NEXIG=", num(nexig));
    kr_output::kr_to_out("t", 0, " NEXST=", num(nexst), ", NEXSS=", num(nexss));
    kr_output::kr_to_out("t", 0, " NEXWR=", num(nexwr), ", NEXDS=", num(nexds));
    kr_output::kr_to_out("t", 0, " NEXTR=", num(nextr));
  }
}
