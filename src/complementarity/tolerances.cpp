// The complementarity tolerance statements (qgcpbt): each statement taken and
// checked for a second setting of the same scope, then both tolerances given to
// every complementarity of the table.

#include "complementarity/tolerances.h"

#include <array>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "base/fixed_text.h"
#include "base/kr_callinfo.h"
#include "base/kr_output.h"
#include "cmdfile/statement_access.h"
#include "tables/complementarity_table.h"
#include "textnum/numconv.h"
#include "textnum/text_scan.h"

namespace complementarity {

namespace {

// Reads the complementarity tolerance statements and fills the two tolerance arrays, or fills both
// with the default when there is no Command file. Statements are taken keyword by keyword; tolset
// records for each scope which tolerances have been given, and conflicts consults it before a
// value is stored. Values for a named complementarity go straight into the arrays, while values
// without a name wait in locals until all statements are read. The last loop then fills just the
// entries that no named statement set, so a named value wins wherever it stands in the Command
// file.
constexpr std::string_view tag = "QGCPBT";

// What a statement sets: position 1 of a scope's record the expression
// tolerance, position 2 the variable tolerance, all three the combined one.
enum class mode { combined, expression, variable };

struct keyword {
  mode m;
  std::string_view words;
  std::string_view what;  // in the conflict message
};

// Taken in this order: all statements of one keyword before the next.
constexpr std::array<keyword, 3> keywords{{
    {mode::combined, "complementarity tolerance =", "tolerance"},
    {mode::expression, "complementarity expression_tolerance =", "expression_tolerance"},
    {mode::variable, "complementarity variable_tolerance =", "variable_tolerance"},
}};

using flags = std::array<char, 3>;

// Has to be asked before the statement's own flags are set. A combined statement sets all three
// positions, so a later expression or variable statement for the same scope is refused. An
// expression statement leaves position 2 at 'n', so a variable statement for that scope is still
// accepted.
bool conflicts(mode m, const flags& f) {
  switch (m) {
    case mode::expression:
      return f[0] == 'y' || f[2] == 'y';
    case mode::variable:
      return f[1] == 'y' || f[2] == 'y';
    case mode::combined:
      return f[0] == 'y' || f[1] == 'y' || f[2] == 'y';
  }
  return false;
}

// The name of complementarity k (positions 4-23 of its description).
std::string_view cp_name(std::int32_t k) {
  return (*mvcomp::vars().cpchar)[static_cast<std::size_t>(k - 1)].view().substr(3, 20);
}

}  // namespace

void qgcpbt(bool iscmdf, const krcm::cmf_store& cm, termination::status_ref errmes) {
  kr_callinfo::guard guard(tag);
  auto& cp = mvcomp::vars();
  const std::int32_t numcp = cp.numcp;
  auto& eactol = *cp.cpeactol;
  auto& bactol = *cp.cpbactol;
  const auto at = [](std::int32_t k) { return static_cast<std::size_t>(k - 1); };

  if (!iscmdf) {
    for (std::int32_t k = 1; k <= numcp; ++k) eactol[at(k)] = bactol[at(k)] = default_tolerance;
    return;
  }

  // Entry 0: all complementarities; entry k: complementarity k.
  std::vector<flags> tolset;
  try {
    tolset.assign(static_cast<std::size_t>(numcp) + 1, flags{'n', 'n', 'n'});
  } catch (const std::bad_alloc&) {
    errmes.set("E-Cannot allocate TOLSET");
    termination::error_stop(tag, errmes.view(), termination::alloc_err_id, 5014);
    return;
  }
  float exptol = 0.0f;
  float bndtol = 0.0f;
  float bothtol = 0.0f;

  termination::inner_status st(errmes);
  const std::string dq = "\"";

  for (const keyword& kw : keywords) {
    // Ends when cmgnck leaves number at 0. Each call has to yield a statement not taken before;
    // otherwise a statement would meet its own flags and be reported as a conflict.
    for (;;) {
      std::int32_t number = 0;
      cmgnck(kw.words, number, cm, st.text);
      if (st.is_error()) return;
      if (number == 0) break;
      // The stored start is negative at this point, so the sign is turned back to get the
      // position. The end position is inclusive, hence the + 1 in the length.
      const std::int32_t stmt_start = -cm.cmst[static_cast<std::size_t>(number - 1)];
      const auto stmt_len = static_cast<std::size_t>(cm.cmen[static_cast<std::size_t>(number - 1)] - stmt_start + 1);
      // Absolute store position of a word that ends just before relative position nextp.
      const auto word_pos = [&](std::int32_t nextp, std::string_view word) {
        // nextp counts from 1 within the statement. With stmt_start 101, nextp 33 and a word of
        // four characters the result is 101 + 33 - 1 - 4 = 129, which is relative position 29,
        // where the word begins.
        return stmt_start + nextp - 1 - static_cast<std::int32_t>(word.size());
      };

      // The value: the word after the three keyword words.
      std::string word(stmt_len, ' ');
      std::int32_t nextp = 0;
      cmgnwc(word, number, 1, nextp, 3, cm, st.text);
      if (st.is_error()) return;
      std::string value_word(fixed_text::trim_right(word));
      bool isok = false;
      float value = 0.0f;
      krchtr(value_word, isok, value, st.text);
      if (st.is_error()) return;
      if (!isok) {
        cmsep("sm", number, word_pos(nextp, value_word), cm, st.text);
        if (st.is_error()) return;
        kr_output::kr_to_out("t", 0, " Expected real value for complementarity tolerance");
        termination::status_stop(tag, "E-real value complementarity tolerance not valid", termination::user_err_id,
                                 errmes);
        return;
      }

      // The scope: ";" for all complementarities, otherwise a name.
      std::int32_t next2 = 0;
      // Starts from the nextp left by reading the value, so the two reads must stay in this order.
      cmgnwc(word, number, nextp, next2, 0, cm, st.text);
      if (st.is_error()) return;
      const std::string name_word(fixed_text::trim_right(word));
      std::int32_t scope = 0;
      if (name_word != ";") {
        for (std::int32_t k = 1; k <= numcp && scope == 0; ++k) {
          bool same = false;
          icceq2(cp_name(k), name_word, same, st.text);
          if (st.is_error()) return;
          if (same) scope = k;
        }
        if (scope == 0) {
          cmsep("sm", number, word_pos(next2, name_word), cm, st.text);
          if (st.is_error()) return;
          kr_output::kr_to_out("t", 0, " Complementarity name ", dq, kr_output::literal_text(name_word), dq,
                               " not in model");
          termination::status_stop(tag, "E-Complementarity name not found", termination::user_err_id, errmes);
          return;
        }
      }

      flags& f = tolset[static_cast<std::size_t>(scope)];
      if (conflicts(kw.m, f)) {
        cmsep("sm", number, stmt_start, cm, st.text);
        if (st.is_error()) return;
        std::string what(kw.what);
        if (scope > 0) what += " for complementarity " + std::string(fixed_text::trim_right(cp_name(scope)));
        kr_output::kr_to_out("t", 0, " Complementarity ", kr_output::literal_text(what), " has already been set.");
        termination::status_stop(tag, "E-conflict in setting complementarity tolerance", termination::user_err_id,
                                 errmes);
        return;
      }
      const bool sets_expression = kw.m != mode::variable;
      const bool sets_variable = kw.m != mode::expression;
      if (kw.m == mode::combined) {
        f = {'y', 'y', 'y'};
      } else {
        f[kw.m == mode::expression ? 0 : 1] = 'y';
      }
      if (scope > 0) {
        if (sets_expression) eactol[at(scope)] = value;
        if (sets_variable) bactol[at(scope)] = value;
      } else {
        if (kw.m == mode::combined) bothtol = value;
        if (sets_expression) exptol = value;
        if (sets_variable) bndtol = value;
      }
    }
  }

  const flags& all = tolset[0];
  // Position 3 of entry 0 is set only together with positions 1 and 2. So wherever bothtol is
  // picked below, no combined statement without a name was given and it holds the default.
  if (all[2] == 'n') bothtol = default_tolerance;
  const float exp_all = all[0] == 'y' ? exptol : bothtol;
  const float var_all = all[1] == 'y' ? bndtol : bothtol;
  for (std::int32_t k = 1; k <= numcp; ++k) {
    const flags& f = tolset[static_cast<std::size_t>(k)];
    // Example: an unnamed combined statement with 0.001 and an expression statement with 0.01 for
    // complementarity 2. Entry 2 has position 1 set, so eactol keeps 0.01 there; its position 2 is
    // still 'n', so bactol gets 0.001. The other complementarities get 0.001 for both.
    if (f[0] == 'n' && f[2] == 'n') eactol[at(k)] = exp_all;
    if (f[1] == 'n' && f[2] == 'n') bactol[at(k)] = var_all;
  }
}

}  // namespace complementarity
