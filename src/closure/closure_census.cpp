#include "closure/closure_census.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>
#include <string_view>
#include <vector>

#include "base/kr_callinfo.h"
#include "base/kr_output.h"
#include "base/qgdebg.h"
#include "cmdfile/statement_access.h"
#include "tables/krcm.h"
#include "tables/qgbas1.h"

namespace closure_census {
namespace {

constexpr std::string_view tag_qgclos = "QGCLOS";
constexpr std::string_view tag_qgcsbt = "QGCSBT";

std::string lower(std::string_view s) {
  std::string r(s);
  for (auto& ch : r) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  return r;
}

// The text of statement n (1-based) as stored: its words separated by single
// blanks, ending with ";".
std::string statement_text(std::int32_t n, std::span<const char> cmch, std::span<const std::int32_t> cmst,
                           std::span<const std::int32_t> cmen) {
  const auto k = static_cast<std::size_t>(n - 1);
  const std::int32_t first = std::abs(cmst[k]);
  const std::int32_t last = cmen[k];
  if (first < 1 || last < first || static_cast<std::size_t>(last) > cmch.size()) return {};
  return std::string(cmch.data() + first - 1, static_cast<std::size_t>(last - first + 1));
}

std::vector<std::string> words_of(std::string_view text) {
  std::vector<std::string> w;
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && text[i] == ' ') ++i;
    const std::size_t j = i;
    while (i < text.size() && text[i] != ' ') ++i;
    if (i > j) w.emplace_back(text.substr(j, i - j));
  }
  return w;
}

// The value part of a shock statement names a coefficient: the word after
// "=" is "coefficient", or "select" with "coefficient" two words after it.
bool value_from_coefficient(std::string_view text) {
  const auto semi = text.find(';');
  const auto eq = text.find('=');
  if (eq == std::string_view::npos || (semi != std::string_view::npos && eq > semi)) return false;
  const auto w = words_of(lower(text.substr(eq + 1)));
  if (w.empty()) return false;
  if (w[0] == "coefficient") return true;
  return w[0] == "select" && w.size() > 2 && w[2] == "coefficient";
}

bool rate_percent(std::string_view text) {
  const std::string t = lower(text);
  for (std::size_t p = t.find('%'); p != std::string::npos; p = t.find('%', p + 1)) {
    if (p >= 4 && t.compare(p - 4, 4, "rate") == 0) return true;
  }
  return false;
}

}  // namespace

void qgclos(bool& doclos, bool& doshck, bool& isfnlv, std::int32_t mmcmch, std::span<const char> cmch,
            std::int32_t mmcm, std::span<std::int32_t> cmst, std::span<const std::int32_t> cmen, std::int32_t ncm,
            termination::status_ref errmes) {
  kr_callinfo::guard guard(tag_qgclos);
  // Every statement a search marks as taken is unmarked again, so that the
  // closure and shock readers later see all statements.
  auto unmark = [&](std::int32_t n) { krcm::release_statement(cmst, n); };
  auto first_of = [&](std::string_view keyword) {
    std::int32_t n = 0;
    cmgnck(keyword, n, mmcmch, cmch, mmcm, cmst, cmen, ncm, errmes);
    if (n > 0) unmark(n);
    return n;
  };
  // Every statement beginning with keyword, each left unmarked.
  auto all_of = [&](std::string_view keyword) {
    std::vector<std::int32_t> found;
    for (;;) {
      std::int32_t n = 0;
      cmgnck(keyword, n, mmcmch, cmch, mmcm, cmst, cmen, ncm, errmes);
      if (n <= 0) break;
      found.push_back(n);
    }
    for (const auto n : found) unmark(n);
    return found;
  };

  isfnlv = false;
  doclos = false;
  doshck = false;
  constexpr std::array<std::string_view, 7> closure_words{"exogenous", "endogenous", "modify", "rest",
                                                          "swap",      "use",        "take"};
  for (const auto w : closure_words) {
    if (first_of(w) > 0) {
      doclos = true;
      break;
    }
  }
  if (doclos) {
    constexpr std::array<std::string_view, 8> level_words{"final_level",    "tfinal_level",    "change",
                                                          "achange",        "tchange",         "percent_change",
                                                          "apercent_change", "tpercent_change"};
    bool levels = false;
    for (const auto w : level_words) {
      if (first_of(w) > 0) {
        levels = true;
        break;
      }
    }
    const auto shocks = all_of("shock");
    const auto ashocks = all_of("ashock");
    const auto tshocks = all_of("tshock");
    doshck = levels || !shocks.empty() || !ashocks.empty() || !tshocks.empty();
    isfnlv = levels;
    if (!isfnlv) {
      for (const auto n : shocks) {
        if (rate_percent(statement_text(n, cmch, cmst, cmen))) {
          isfnlv = true;
          break;
        }
      }
    }
    if (!isfnlv) {
      for (const auto* list : {&shocks, &ashocks, &tshocks}) {
        for (const auto n : *list) {
          if (value_from_coefficient(statement_text(n, cmch, cmst, cmen))) {
            isfnlv = true;
            break;
          }
        }
        if (isfnlv) break;
      }
    }
  }
  // An automatic homogeneity simulation needs all three.
  if (qgbas1::vars().autohomosimtodo != ' ') {
    doclos = doshck = isfnlv = true;
  }
}

void qgcsbt(bool iscmdf, bool pgdsim, std::int32_t mmcmch, std::span<const char> cmch, std::int32_t mmcm,
            std::span<const std::int32_t> cmst, std::span<const std::int32_t> cmen, std::int32_t ncm,
            std::int32_t& nsubto, std::int32_t mmdebg, std::span<const std::int32_t> debg,
            termination::status_ref errmes) {
  kr_callinfo::guard guard(tag_qgcsbt);
  nsubto = 0;
  if (iscmdf && pgdsim) {
    for (std::int32_t i = 1; i <= ncm; ++i) {
      if (cmst[static_cast<std::size_t>(i - 1)] < 0) continue;
      std::string word(128, ' ');
      std::int32_t next = 0;
      cmgnwc(word, i, 1, next, 0, mmcmch, cmch, mmcm, cmst, cmen, errmes);
      const auto end = word.find_last_not_of(' ');
      if (lower(word.substr(0, end == std::string::npos ? 0 : end + 1)) == "subtotal") ++nsubto;
    }
  }
  if (mmdebg >= 81 && debg.size() >= 81 && debg[80] != 0) {
    kr_output::kr_to_out_1("t", 0, " NSUBTO=" + std::to_string(nsubto));
  }
}

}  // namespace closure_census
