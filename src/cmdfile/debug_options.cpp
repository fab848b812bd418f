// The routines around the general statements at the start of a run: clearing
// the file flags (qgipfl), the debug options statement (cmdbop), what the run
// will do (qgpop) and the report of the actions it can carry out (qbcdpd).

#include "cmdfile/debug_options.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "base/fixed_text.h"
#include "base/kr_output.h"
#include "cmdfile/statement_access.h"
#include "tables/qglg1.h"
#include "tables/qgrun1.h"
#include "textnum/numconv.h"

namespace {

constexpr std::string_view tag_cmdbop = "CMDBOP";
constexpr std::string_view tag_qgpop = "QGPOP";
constexpr std::string_view tag_qbcdpd = "QBCDPD";

// Width in which the words of the debug options statement are fetched.
constexpr std::size_t word_width = 256;

// The digits of a count of at least 0, left-justified.
std::string digits_of(std::int32_t value, termination::status_ref errmes) {
  std::string text(16, ' ');
  std::int32_t length = 0;
  krpitc(value, text, length, errmes);
  return text.substr(0, static_cast<std::size_t>(std::clamp<std::int32_t>(length, 0, 16)));
}

// One line of the actions report: cut at 78 characters (the output routine
// removes trailing blanks).
void report_line(std::int32_t unit, std::string_view line) {
  constexpr std::size_t max_line = 78;
  kr_output::kr_to_out_1("u", unit, std::string(line.substr(0, std::min(line.size(), max_line))));
}

}  // namespace

void qgipfl() { qglg1::vars() = qglg1::qglg1_state{}; }

void cmdbop(const krcm::cmf_store& cm, std::int32_t mmdebg, std::span<std::int32_t> debg,
            termination::status_ref errmes) {
  termination::inner_status st(errmes);
  constexpr std::string_view keyword = "debug options =";

  std::int32_t number = 0;
  cmgnck(keyword, number, cm, st.text);
  if (st.is_error()) return;
  if (number > 0) {
    const std::int32_t start = std::abs(cm.cmst[static_cast<std::size_t>(number - 1)]);
    // Shows the statement with the word that begins at relative position
    // word_start marked, prints the explanation and stops the run.
    auto refuse = [&](std::int32_t word_start, std::string_view message, std::string_view status) {
      cmsep("sm", number, start + word_start - 1, cm, st.text);
      if (st.is_error()) return;
      kr_output::kr_to_out_1("t", 0, std::string(message));
      termination::status_stop(tag_cmdbop, status, termination::user_err_id, errmes);
    };

    std::int32_t count = 0;
    std::int32_t positn = 1;
    std::int32_t skip = 3;  // the fourth word follows "debug", "options" and "="
    for (;;) {
      std::string word(word_width, ' ');
      std::int32_t nextp = 0;
      cmgnwc(word, number, positn, nextp, skip, cm, st.text);
      if (st.is_error()) return;
      const std::string_view w = fixed_text::trim_right(word);
      const std::int32_t word_start = std::max<std::int32_t>(1, nextp - static_cast<std::int32_t>(w.size()));
      positn = nextp;
      skip = 0;
      if (w == ";") break;

      bool isint = false;
      std::int32_t value = -1;
      krctip(word, isint, value, st.text);
      if (st.is_error()) return;
      if (!isint || value <= 0) {
        refuse(word_start, " %% Positive integer debug options expected but not found.",
               "E-integer debug options expected");
        return;
      }
      if (value > mmdebg || value > static_cast<std::int32_t>(debg.size())) {
        refuse(word_start, " %% Debug options cannot exceed " + digits_of(mmdebg, st.text) + ".",
               "E-debug option too large");
        return;
      }
      debg[static_cast<std::size_t>(value - 1)] = 1;
      ++count;
    }
    if (count == 0) {
      // Mark the ";" that follows "=" directly.
      refuse(positn - 1, " %% No debug options listed.", "E-No debug options listed");
      return;
    }
    kr_output::kr_to_out("t", 0, "(", digits_of(count, st.text), " debug options set.)");
  }

  std::int32_t second = 0;
  cmgnck(keyword, second, cm, st.text);
  if (st.is_error()) return;
  if (second > 0) {
    kr_output::kr_to_out_1(
        "t", 0, R"(\\n %% Only one "debug options = ... ;" statement is allowed in a Command file.)");
    termination::status_stop(tag_cmdbop, "E-Two 'DEBUG OPTIONS =' statements", termination::user_err_id,
                             errmes);
    return;
  }
}

run_actions qgpop(model_actions& m, bool pgdocp, qgcop_switches& chosen, termination::status_ref errmes) {
  run_actions settled;
  const char eaa = chosen.ceaa.empty() ? ' ' : chosen.ceaa.front();

  if (chosen.tnds) {
    m.ndspg = 0;
    m.pgdods = false;
  } else {
    m.ndspg = m.ndspg + m.numds - m.numdso;
    m.pgdods = m.ndspg > 0;
  }
  // The run's write switch, qgrun1's dowr: what every WRITE, TRANSFER to a
  // new file and opening of a new file of the run is decided by.
  if (chosen.tnwr) {
    m.nwrpg = 0;
    qgrun1::vars().dowr = false;
  } else {
    m.nwrpg = m.nwrpg + m.numwr - m.numwro;
    qgrun1::vars().dowr = m.nwrpg > 0 || m.numtr > 0;
  }
  if (chosen.tnas) {
    m.naspg = 0;
    m.pgdoas = false;
  } else {
    m.naspg = m.naspg + m.numas - m.numaso;
    m.pgdoas = m.naspg > 0;
  }

  if (!m.pgdoeq || chosen.tneq) {
    m.pgdoeq = false;
    m.pgdsim = false;
    m.pgdoud = false;
    settled.doud = false;
    settled.echall = eaa != 'n';
    return settled;
  }
  if (m.pgdsim) m.pgdsim = !chosen.tnsm;
  if (m.pgdoud && !chosen.tnsm) {
    settled.doud = !chosen.tnud;
  } else {
    settled.doud = false;
    m.pgdoud = false;
  }
  if (m.pgdsim) {
    settled.echall = eaa == 'y';
    if (pgdocp && !settled.doud) {
      kr_output::kr_to_out_1(
          "t", 0,
          R"(\\n %% You must do final updates for models containing Complementarity statements.\\n   [Remove "nud = yes ;" from your Command file if it is there.])");
      termination::status_stop(tag_qgpop, "E-Must do final updates when are complementarities",
                               termination::user_err_id, errmes);
      return settled;
    }
  } else {
    settled.echall = eaa != 'n';
    chosen.svef = true;
  }
  return settled;
}

void qbcdpd(std::int32_t unit, std::int32_t neqpg, std::int32_t tnumce, std::int32_t numeq,
            std::int32_t ndspg, std::int32_t nwrpg, std::int32_t naspg, std::int32_t ntrpg, bool skpsmd,
            bool pgdsim, bool nacfat, termination::status_ref errmes) {
  termination::inner_status st(errmes);
  bool found = false;

  if (!skpsmd && neqpg > 0) {
    termination::status_stop(tag_qbcdpd, "E-SKPSMD problem", termination::prog_err_id, errmes);
    return;
  }
  if (skpsmd && neqpg >= 1) {
    report_line(unit, tnumce == numeq ? "     o can create the Equations file"
                                      : "     o can create the Equations file (for the condensed system)");
    found = true;
  }
  if (ndspg > 0) {
    report_line(unit, "     o can produce " + digits_of(ndspg, st.text) + " DISPLAYs");
    found = true;
  }
  if (nwrpg > 0) {
    report_line(unit, "     o can carry out " + digits_of(nwrpg, st.text) + " WRITEs");
    found = true;
  }
  if (naspg > 0) {
    report_line(unit, "     o can check " + digits_of(naspg, st.text) + " ASSERTIONs");
    found = true;
  }
  if (ntrpg > 0) {
    report_line(unit, "     o can carry out " + digits_of(ntrpg, st.text) + " TRANSFERs");
    found = true;
  }
  if (pgdsim) {
    report_line(unit, "     o can carry out multi-step simulations");
    return;
  }
  if (!found) {
    report_line(unit, "     o can carry out no actions (as yet)");
    if (nacfat) {
      report_line(unit, R"(\\n %% Stopping because are no actions to carry out.)");
      termination::status_stop(tag_qbcdpd, "E-No actions to carry out", termination::user_err_id, errmes);
      return;
    }
  }
}
