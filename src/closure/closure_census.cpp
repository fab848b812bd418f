// The census of the closure, shock and subtotal statements before anything is
// read (qgclos, qgcsbt), made on the stored statements without taking any of
// them.

#include "closure/closure_census.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "base/fixed_text.h"
#include "base/kr_callinfo.h"
#include "base/kr_output.h"
#include "base/m_str.h"
#include "base/qgdebg.h"
#include "cmdfile/statement_access.h"
#include "tables/krcm.h"
#include "tables/qgbas1.h"

namespace closure_census {
namespace {

constexpr std::string_view tag_qgclos = "QGCLOS";
constexpr std::string_view tag_qgcsbt = "QGCSBT";

// The number of characters of statement n (1-based), its ";" included.
std::size_t statement_length(const krcm::cmf_store& s, std::int32_t n) {
  const auto k = static_cast<std::size_t>(n - 1);
  return static_cast<std::size_t>(std::max(s.cmen[k] - std::abs(s.cmst[k]) + 1, 1));
}

// The text of statement n as the store holds it.
std::string statement_text(const krcm::cmf_store& s, std::int32_t n, termination::status_ref errmes) {
  std::string text(statement_length(s, n), ' ');
  cmrfpc(n, 1, text, s, errmes);
  return text;
}

// A statement beginning "shock" is a "rate%" statement: it holds a "%" whose
// four preceding characters are "rate" without regard to case.
bool rate_percent(std::string_view text) {
  for (std::size_t p = text.find('%'); p != std::string_view::npos; p = text.find('%', p + 1)) {
    if (p >= 4 && m_str::equals_text(text.substr(p - 4, 4), "rate")) return true;
  }
  return false;
}

// The value part of a shock statement names a coefficient: the word after
// "=" is "coefficient", or "select" with "coefficient" two words after it. A
// statement without "=" before its ";" is passed over. Every word is read
// with the store's word reader, never past the ";" that ends the statement.
bool value_from_coefficient(const krcm::cmf_store& s, std::int32_t n, termination::status_ref errmes) {
  // Room for the words looked for ("=", "coefficient", "select", ";"): a
  // longer word is cut and then equals none of them. (A field as long as the
  // statement, filled for every word, made long statements cost the square
  // of their length.)
  std::string word(16, ' ');
  std::int32_t pos = 1;
  // The next word, without trailing blanks; ";" once the statement ends.
  const auto next_word = [&]() -> std::string {
    std::int32_t next = 0;
    cmgnwc(word, n, pos, next, 0, s, errmes);
    pos = next;
    return std::string(fixed_text::trim_right(word));
  };
  for (std::string w = next_word(); w != "="; w = next_word()) {
    if (w == ";") return false;
  }
  const std::string first = next_word();
  if (m_str::equals_text(first, "coefficient")) return true;
  if (!m_str::equals_text(first, "select") || next_word() == ";") return false;
  return m_str::equals_text(next_word(), "coefficient");
}

}  // namespace

void qgclos(bool& doclos, bool& doshck, bool& isfnlv, const krcm::cmf_store& cm, termination::status_ref errmes) {
  kr_callinfo::guard guard(tag_qgclos);
  // Every statement a search marks as taken is unmarked again, so that the
  // closure and shock readers later see all statements.
  auto unmark = [&](std::int32_t n) { krcm::release_statement(cm, n); };
  auto first_of = [&](std::string_view keyword) {
    std::int32_t n = 0;
    cmgnck(keyword, n, cm, errmes);
    if (n > 0) unmark(n);
    return n;
  };
  // Every statement beginning with keyword, each left unmarked.
  auto all_of = [&](std::string_view keyword) {
    std::vector<std::int32_t> found;
    for (;;) {
      std::int32_t n = 0;
      cmgnck(keyword, n, cm, errmes);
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
        if (rate_percent(statement_text(cm, n, errmes))) {
          isfnlv = true;
          break;
        }
      }
    }
    if (!isfnlv) {
      for (const auto* list : {&shocks, &ashocks, &tshocks}) {
        for (const auto n : *list) {
          if (value_from_coefficient(cm, n, errmes)) {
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

void qgcsbt(bool iscmdf, bool pgdsim, const krcm::cmf_store& cm, std::int32_t& nsubto, std::int32_t mmdebg,
            std::span<const std::int32_t> debg, termination::status_ref errmes) {
  kr_callinfo::guard guard(tag_qgcsbt);
  nsubto = 0;
  if (iscmdf && pgdsim) {
    for (std::int32_t i = 1; i <= cm.ncm; ++i) {
      if (cm.cmst[static_cast<std::size_t>(i - 1)] < 0) continue;
      std::string word(128, ' ');
      std::int32_t next = 0;
      cmgnwc(word, i, 1, next, 0, cm, errmes);
      if (m_str::equals_text(fixed_text::trim_right(word), "subtotal")) ++nsubto;
    }
  }
  constexpr qgdebg::option report = qgdebg::table_capacities;
  if (mmdebg >= report.number && debg.size() > report.index() && debg[report.index()] != 0) {
    kr_output::kr_to_out_1("t", 0, " NSUBTO=" + std::to_string(nsubto));
  }
}

}  // namespace closure_census
