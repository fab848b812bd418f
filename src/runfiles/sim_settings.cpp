// Settling the simulation settings from the Command file and the command line:
// accuracy, range tests, method, steps and subintervals (read_settings,
// late_settings).

#include "runfiles/sim_settings.h"

#include <algorithm>
#include <cctype>
#include <span>
#include <vector>

#include "base/fixed_text.h"
#include "base/kr_output.h"
#include "base/m_str.h"
#include "base/message_text.h"
#include "cmdfile/statement_access.h"
#include "runfiles/newt.h"
#include "tables/krcm.h"
#include "textnum/install_constants.h"
#include "textnum/numconv.h"

namespace sim_settings {

namespace {

constexpr std::string_view tag = "QGONDF";

// A word value in lower case, without trailing blanks.
std::string lowered_word(std::string_view s) { return m_str::lower(fixed_text::trim_right(s)).to_string(); }
using kr_output::num;

using message_text::say;

// The statement services on the stored Command file.
struct cmf {
  // A reference, not a copy: a cmf must not outlive the Command file store it was made from.
  const krcm::cmf_store& cm;
  // The result tells whether the statement changed v, not whether it was present: a statement that
  // repeats the value v already had gives false. So v must hold the default before the call.
  bool yn(std::string_view key, bool& v, std::string_view y, std::string_view n, termination::status_ref e) {
    bool before = v;
    cmpyn(key, v, y, n, cm, e);
    return before != v;
  }
  // Whatever the caller had in value is lost even when the statement is absent, because it is
  // first filled with 512 blanks. A caller with a default must keep it elsewhere and look at the
  // result. The word may carry trailing blanks, so trim it before comparing; i and r only fill the
  // places of the other kinds of value.
  bool word(std::string_view key, std::int32_t wrdno, std::string& value, termination::status_ref e) {
    bool found = false;
    std::int32_t i = 0;
    float r = 0;
    value.assign(512, ' ');
    cmpsc(key, "c", wrdno, found, value, i, r, cm, e);
    return found;
  }
  // Here value is handed over as it stands, without a reset, so the callers look at the result
  // before they use it. The blank string and the real are only there because cmpsc takes a place
  // for each kind of value.
  bool integer(std::string_view key, std::int32_t wrdno, std::int32_t& value, termination::status_ref e) {
    bool found = false;
    std::string c(20, ' ');
    float r = 0;
    cmpsc(key, "i", wrdno, found, c, value, r, cm, e);
    return found;
  }
  bool real(std::string_view key, std::int32_t wrdno, float& value, termination::status_ref e) {
    bool found = false;
    std::string c(20, ' ');
    std::int32_t i = 0;
    cmpsc(key, "r", wrdno, found, c, i, value, cm, e);
    return found;
  }
};

using kr_output::real_text;

// For figures, percent and criterion the command line wins: when it gives a value the statement is
// not read at all. Either source then goes through the same check, and a setting is stored only
// after its check, so a refused value never reaches s. The two minimum subinterval settings come
// from statements alone. Run this only once automatic accuracy is known to be on, as read_settings
// does.
void accuracy(const command_line& cl, settings& s, const krcm::cmf_store& cm, termination::status_ref errmes) {
  cmf c{cm};
  // The upper limit for the accuracy figures: it starts at 6 and goes through krbnf1 before it is
  // used in the range check and its message.
  std::int32_t machf = 6;
  krbnf1("machf", machf, errmes);
  // Figures.
  bool given = false;
  std::int32_t n = s.accfig;
  if (cl.autaccfiguresset) {
    n = cl.autaccfigures;
    given = true;
    say("[Automatic accuracy figures set to " + num(n) + " (command line).]");
  } else {
    given = c.integer("accuracy figures =", 4, n, errmes);
  }
  if (given) {
    if (n < 1 || n > machf) {
      say("\\\\n %% Accuracy figures must be between 1 and " + num(machf));
      termination::status_stop(tag, "E-Unexpected Accuracy figures", termination::user_err_id, errmes);
      return;
    }
    s.accfig = n;
    say("(Accuracy figures set at " + num(n) + ".)");
  } else {
    say("(Using default accuracy figures value of " + num(s.accfig) + ".)");
  }
  // Percent.
  float p = s.accpc;
  // Both branches set given afresh, so the answer for the figures above cannot carry over to the
  // percent; the criterion below does the same.
  if (cl.autaccpercentset) {
    p = cl.autaccpercent;
    given = true;
    say("[Automatic accuracy percent set to " + real_text(p) + " (command line).]");
  } else {
    given = c.real("accuracy percent =", 4, p, errmes);
  }
  if (given) {
    // Both ends are accepted: 0 and 100 pass, while -0.5 and 100.5 stop the run.
    if (p < 0.0f || p > 100.0f) {
      say("\\\\n %% Accuracy percent must be positive and not more than 100.");
      termination::status_stop(tag, "E-Unexpected Accuracy percent", termination::user_err_id, errmes);
      return;
    }
    s.accpc = p;
    say("(Accuracy percent set at " + real_text(p) + ".)");
  } else {
    say("(Using default accuracy percent value of " + real_text(s.accpc) + ".)");
  }
  // Criterion.
  std::string v;
  if (cl.autacccriterionset) {
    v = cl.autacccriterion;
    given = true;
    say("[Automatic accuracy criterion set to " + std::string(fixed_text::trim_right(v)) + " (command line).]");
  } else {
    given = c.word("accuracy criterion =", 4, v, errmes);
  }
  if (given) {
    // A word from a statement sits in a field of 512 blanks, and either source may use capitals,
    // so the value is trimmed and lowered first: "Data" followed by blanks becomes "data". Without
    // this the exact comparisons below would fail.
    const std::string w = lowered_word(v);
    if (w == "data") {
      s.acctst = 'd';
      say("(Accuracy criterion is DATA.)");
    } else if (w == "solution") {
      s.acctst = 's';
      say("(Accuracy criterion is the SOLUTION.)");
    } else if (w == "both") {
      s.acctst = 'b';
      say("(Accuracy criterion is both DATA and the SOLUTION.)");
    } else {
      say(" %% Unexpected accuracy criterion - expect data', 'solution' or 'both.");
      termination::status_stop(tag, "E-Unexpected accuracy criterion", termination::user_err_id, errmes);
      return;
    }
  } else {
    say("(Using default accuracy criterion DATA.)");
  }
  // Minimum subinterval length.
  float x = s.minsil;
  if (c.real("minimum subinterval length =", 5, x, errmes)) {
    // A length of 0 passes; only negative values are refused.
    if (x < 0.0f) {
      say("\\\\n %% Minimum subinterval length must be positive.");
      termination::status_stop(tag, "E-Unexpected Min subinterval length", termination::user_err_id, errmes);
      return;
    }
    s.minsil = x;
    say("(Minimum subinterval length set at " + real_text(x) + ".)");
  } else {
    say("(Using default minimum subinterval length of " + real_text(s.minsil) + ".)");
  }
  // What happens when it fails.
  if (c.word("minimum subinterval fails =", 5, v, errmes)) {
    const std::string w = lowered_word(v);
    if (w == "stop") {
      s.minsfl = 's';
      say("(Will STOP if minimum subinterval length fails.)");
    } else if (w == "continue") {
      s.minsfl = 'c';
      say("(Will CONTINUE if minimum subinterval length fails.)");
    } else {
      say(" %% Unexpected \"minimum subinterval fails =\" value - expect 'stop' or 'continue.");
      termination::status_stop(tag, "E-Unexpected min subint fails value", termination::user_err_id, errmes);
      return;
    }
  } else {
    // Unlike the settings above, which keep the value s came with when nothing is given, this
    // default is assigned outright.
    s.minsfl = 's';
    say("(Will STOP - the default - if minimum subinterval length fails.)");
  }
}

// Needs s.autacc to be settled first, since it decides the default: without automatic accuracy
// udrtst becomes 'w', with it udrtst keeps the value it came with. A statement overrides either
// one. The word must match in full once trimmed and lowered; an abbreviation stops the run.
void range_test_updated(settings& s, const krcm::cmf_store& cm, termination::status_ref errmes) {
  cmf c{cm};
  if (!s.autacc) s.udrtst = 'w';
  std::string v;
  if (c.word("range test updated values =", 6, v, errmes)) {
    const std::string w = lowered_word(v);
    if (w == "updated") {
      s.udrtst = 'u';
      say("(Will only range test updated values.)");
    } else if (w == "extrapolated") {
      s.udrtst = 'e';
      say("(Will only range test extrapolated updated values.)");
    } else if (w == "both") {
      s.udrtst = 'b';
      say("(Will range test both updated and extrapolated values.)");
    } else if (w == "no") {
      s.udrtst = 'n';
      say("(Will range test neither updated nor extrapolated values.)");
    } else if (w == "warn") {
      s.udrtst = 'w';
      say("(Range test of updated or extrapolated values willproduce warnings.)");
    } else {
      say(" %% Unexpected \"range test updated values =\" value.");
      termination::status_stop(tag, "E-Unexpected range test upd values", termination::user_err_id, errmes);
      return;
    }
  } else if (s.autacc) {
    say("(Will range test both updated and extrapolated values.)");
  } else {
    say("(Range test of updated or extrapolated values will produce warnings.)");
  }
}

void range_test_initial(bool pgdsim, bool iscmdf, settings& s, const krcm::cmf_store& cm,
                        termination::status_ref errmes) {
  // The value s came with survives only in a simulation with automatic accuracy; every other run
  // starts from 'w'. This is done before the test for a Command file so that a run without one
  // gets its default too.
  if (!(pgdsim && s.autacc)) s.inrtst = 'w';
  if (!iscmdf) return;
  cmf c{cm};
  std::string v;
  if (c.word("range test initial values =", 6, v, errmes)) {
    const std::string w = lowered_word(v);
    if (w == "yes") {
      s.inrtst = 'y';
      say("(Will range test initial values.)");
    } else if (w == "no") {
      s.inrtst = 'n';
      say("(Will not range test initial values.)");
    } else if (w == "warn") {
      s.inrtst = 'w';
      say("(Range test of initial values will produce warnings.)");
    } else {
      say(" %% Unexpected \"range test initial values =\" value.\\\\n    Expect 'yes' or 'no' or 'warn.");
      termination::status_stop(tag, "E-Unexpected range test initial values", termination::user_err_id, errmes);
      return;
    }
  } else if (s.autacc) {
    say("(Will range test initial values.)");
  } else {
    say("(Range test of initial values will produce warnings.)");
  }
}

// Shows a "steps =" statement with a marker and stops.
void steps_error(std::int32_t number, const std::string& line, std::string_view status, const krcm::cmf_store& cm,
                 termination::status_ref errmes) {
  // Statement numbers count from 1 and the array from 0, so statement 1 has its start in cmst[0].
  // An entry may be negative, and only its size is used as the position.
  const std::int32_t start = std::abs(cm.cmst[static_cast<std::size_t>(number - 1)]);
  cmsep("sm", number, start, cm, errmes);
  say(line);
  termination::status_stop(tag, status, termination::user_err_id, errmes);
}

// The settling of the method, the step numbers and the subintervals: its
// inputs, the settings it fills and the method word that its later steps
// test. Each step that may stop the run returns false when the routine ends
// there.
struct method_steps {
  // The order of these members matters: method_steps_subintervals fills the first five by position
  // in a brace list. The remaining ones have their own initialisers, and c is made from cm, so cm
  // must stay declared before it.
  bool iscmdf;
  const command_line& cl;
  settings& s;
  const krcm::cmf_store& cm;
  termination::status_ref errmes;
  // A reference to the shared Newton state: what the steps below store in nw outlives this struct.
  newt::newt_state& nw = newt::vars();
  cmf c{cm};
  std::string m;  // the method without trailing blanks

  // The steps are to be called in the order declared here. Each works on what the earlier ones
  // left in s, m and nw: the step numbers are read, then perhaps replaced, then narrowed, and only
  // then checked.
  void choose_method();
  bool johansen();
  bool newton_statements();
  bool statement_steps();
  bool command_line_steps();
  bool chosen_calculations();
  bool step_checks();
  void summary();
  bool subintervals();
  void last_checks();
};

// 1. The method, from the command line or the "method =" statement.
void method_steps::choose_method() {
  // With neither a command line method nor a "method =" statement the method is Gragg's.
  char letter = 'g';
  if (cl.solutionmethodset) {
    // Only the first letter counts, in either case: "Euler" and "e" are the same. An empty value
    // becomes a blank, which, like any letter without a case of its own below, ends in the default
    // branch as "j". The cast to unsigned char is needed because tolower is undefined for negative
    // char values.
    letter = static_cast<char>(std::tolower(static_cast<unsigned char>(cl.solutionmethod.empty() ? ' ' : cl.solutionmethod[0])));
    say("[Method is \"" + std::string(fixed_text::trim_right(cl.solutionmethod)) + "\" (command line)]");
  } else if (iscmdf) {
    bool found = false;
    char v = 'g';
    cmpsoc("method =", 3, "jemgpn", found, v, cm, errmes);
    letter = found ? static_cast<char>(std::tolower(static_cast<unsigned char>(v))) : 'g';
  }
  switch (letter) {
    // The names are padded with blanks to six characters; code that compares s.method must trim
    // it, as is done for m below.
    case 'g': s.method = "gragg "; break;
    case 'e': s.method = "euler "; break;
    case 'm': s.method = "midpt "; break;
    case 'p': s.method = "path  "; break;
    case 'n':
      // Newton's method runs on Euler steps, so s.method and m both say "euler". From here on only
      // nw.nwmeth tells the two apart, and later tests for Newton must use it rather than m.
      s.method = "euler ";
      nw.nwmeth = true;
      nw.nwtask = false;
      s.usenwt = true;
      break;
    default: s.method = "j     "; break;
  }
  m = fixed_text::trim_right(s.method);
}

// 2. Johansen's method: one calculation of one step, and nothing more is
// read. True when the method is Johansen's (the routine ends there).
bool method_steps::johansen() {
  if (m == "gragg" || m == "midpt" || m == "euler" || m == "path") return false;
  s.nmstsl = 1;
  s.mstsl[0] = 1;
  // One Euler step is how Johansen's method is carried out, so s.method changes, while m keeps
  // "j". After this point s.method alone no longer shows that Johansen's method was chosen.
  s.method = "euler ";
  if (iscmdf) say("\\\\n (Using Johansen's method.)");
  if (s.autacc) {
    say(" %% Automatic accuracy cannot be used with Johansen's method");
    termination::status_stop(tag, "E-Johansen and auto accuracy inconsistent", termination::user_err_id, errmes);
  }
  // True also after the automatic accuracy stop, so the caller ends there in both cases.
  return true;
}

// 3.2 to 3.5: the Newton statements.
bool method_steps::newton_statements() {
  // The three statements belong to Newton's method, and each stops the run if it is present with
  // another method. When they are absent, nw keeps the values it already had, and for Newton's
  // method these are shown as the defaults.
  std::string v;
  if (c.word("newton shock =", 4, v, errmes)) {
    if (!nw.nwmeth) {
      say("\\\\n %% For Command file statement \"newton shock =...\"     method must be newton.");
      termination::status_stop(tag, "E - wrong method for newton shock command", termination::user_err_id, errmes);
      return false;
    }
    // The first letter decides, so "yes", "Y" and "y" are alike. Yes stores 'c' (correction added
    // to the shocks) and no stores 'u' (usual shocks).
    const char ch = v.empty() ? ' ' : v[0];
    if (ch == 'y' || ch == 'Y') {
      nw.nwtucd = 'c';
    } else if (ch == 'n' || ch == 'N') {
      nw.nwtucd = 'u';
    } else {
      say("\\\\n %% Expect yes or no after \"newton shock =\" ");
      termination::status_stop(tag, "E-Newton shock not = yes/no", termination::user_err_id, errmes);
      return false;
    }
  }
  if (nw.nwmeth) {
    say(nw.nwtucd == 'c' ? "   (Newton correction added to shocks for each euler step.)"
                         : "   (Usual shocks for each euler step.)");
  }
  std::int32_t n = 0;
  if (c.integer("newton steps-per-euler =", 4, n, errmes)) {
    if (!nw.nwmeth) {
      say("\\\\n %% For Command file statement \"newton steps-per-euler =...\"     method must be newton.");
      termination::status_stop(tag, "E - wrong method for newton step-per-euler command", termination::user_err_id,
                               errmes);
      return false;
    }
    // Must be stored before the extra steps are read: their check below adds the two numbers.
    nw.nwtcad = n;
    if (n < 0) {
      say("\\\\n %% Newton steps-per-euler must > or = 0.");
      termination::status_stop(tag, "E-Unexpected Newton steps-per-euler", termination::user_err_id, errmes);
      return false;
    }
    say("   (Newton steps-per-euler set at " + num(n) + ".)");
  } else if (nw.nwmeth) {
    say("   (Using default Newton steps-per-euler of " + num(nw.nwtcad) + ".)");
  }
  if (c.integer("newton extra-steps-at-end =", 4, n, errmes)) {
    if (!nw.nwmeth) {
      say("\\\\n %% For CMF statement \"newton extra-steps-at-end =...\"     method must be newton.");
      termination::status_stop(tag, "E - wrong method for \"newton extra-steps-at-end\" command",
                               termination::user_err_id, errmes);
      return false;
    }
    nw.nwtext = n;
    // The extra steps may be negative, as long as the total after the final step is not. With 3
    // steps per Euler step, -3 gives 0 and passes, while -4 gives -1 and stops the run.
    if (nw.nwtext + nw.nwtcad < 0) {
      say("\\\\n %% Newton steps after final step must be > or = 0.");
      termination::status_stop(tag, "E-Unexpected Newton extra-steps-at-end", termination::user_err_id, errmes);
      return false;
    }
    say("   (Newton extra-steps-at-end set at " + num(n) + ".)");
  } else if (nw.nwmeth) {
    say("   (Using default Newton extra-steps-at-end of " + num(nw.nwtext) + ".)");
  }
  if (nw.nwmeth && (nw.nwtopt || nw.nwtyes)) {
    say("\\\\n %% NWT = yes ; or NWT option can not be used with \"method = newton\" statement.");
    termination::status_stop(tag, "E-NWT not needed with method=newton", termination::user_err_id, errmes);
    return false;
  }
  return true;
}

// 3.6: the step numbers of the "steps =" statement.
bool method_steps::statement_steps() {
  // A statement number of 0 means that there is none. The call also uses up the statement it
  // finds: step_checks makes the same call again and takes any further result as a second "steps
  // =" statement.
  std::int32_t steps_statement = 0;
  cmgnck("steps =", steps_statement, cm, errmes);
  if (steps_statement == 0) {
    if (s.autacc) {
      // These numbers pass the later checks as they are: three of them, increasing, and all even,
      // as Gragg's method and the midpoint method need.
      s.mstsl = {2, 4, 6};
      s.nmstsl = 3;
    } else if (!cl.stepsset) {
      say("\\\\n %% Number of steps has not been specified.\\\\n (Put a statement of the form\\\\n  \"steps = ... ;\"\\\\n"
          " in your Command file.)");
      termination::status_stop(tag, "E-Number of steps not specified", termination::user_err_id, errmes);
      return false;
    }
    // Also reached without automatic accuracy when the command line gives the steps;
    // command_line_steps then fills in the numbers.
    return true;
  }
  s.nmstsl = 0;
  std::int32_t pos = 1;
  // The first call passes over the two words "steps" and "="; later calls continue from pos and
  // pass over nothing. For "steps = 2 4 6 ;" the words taken are 2, 4, 6 and ";", which leaves
  // nmstsl at 3.
  std::int32_t skip = 2;
  for (;;) {
    std::string w(20, ' ');
    std::int32_t next = 0;
    cmgnwc(w, steps_statement, pos, next, skip, cm, errmes);
    pos = next;
    skip = 0;
    const std::string word(fixed_text::trim_right(w));
    // The semicolon is the only way out without an error. The loop still ends on a long list,
    // because every other pass raises nmstsl, and going beyond dmstsl stops the run.
    if (word == ";") {
      if (s.nmstsl == 0) {
        steps_error(steps_statement, " %% No step numbers present.", "E-No step numbers", cm, errmes);
        return false;
      }
      return true;
    }
    ++s.nmstsl;
    // Tested before the number is stored, so that a number too many cannot be written past the
    // places of mstsl.
    if (s.nmstsl > dmstsl) {
      steps_error(steps_statement, " %% At most " + num(dmstsl) + " separate solutions are allowed.",
                  "E-Too many solutions requested", cm, errmes);
      return false;
    }
    bool isint = false;
    std::int32_t v = 0;
    krctip(word, isint, v, errmes);
    if (!isint) {
      steps_error(steps_statement, " %% Number of steps must be integer and at least 1.",
                  "E-Integer steps >= 1 expected", cm, errmes);
      return false;
    }
    if (v < 1) {
      steps_error(steps_statement, " %% Number of steps must be at least 1.", "E-number of steps at least 1",
                  cm, errmes);
      return false;
    }
    s.mstsl[static_cast<std::size_t>(s.nmstsl - 1)] = v;
  }
}

// 3.7: the step numbers of the command line, each at least 1.
bool method_steps::command_line_steps() {
  // Runs after statement_steps and replaces its result, count included. The statement has been
  // read and checked by then, so a faulty one stops the run even when the command line gives the
  // steps.
  if (!cl.stepsset) return true;
  std::int32_t n2 = 0;
  // There is room for four numbers, one more than the message allows, so that a fourth can be
  // counted and refused.
  std::array<std::int32_t, 4> vals{};
  bool ok = false;
  const std::string text(fixed_text::trim_right(cl.steps));
  krpli(text, 4, n2, vals, ok, errmes);
  if (!ok || n2 > dmstsl || n2 < 1) {
    termination::status_stop(tag, "E-Expect up to 3 integers after \"-steps=\" on command line",
                             termination::user_err_id, errmes);
    return false;
  }
  // All the numbers are checked before any is copied, so s never holds a partly replaced list.
  for (std::int32_t k = 0; k < n2; ++k) {
    if (vals[static_cast<std::size_t>(k)] < 1) {
      say(" %% Number of steps must be at least 1 (\"-steps=" + text + "\" on command line).");
      termination::status_stop(tag, "E-number of steps at least 1", termination::user_err_id, errmes);
      return false;
    }
  }
  s.nmstsl = n2;
  for (std::int32_t k = 0; k < n2; ++k) s.mstsl[static_cast<std::size_t>(k)] = vals[static_cast<std::size_t>(k)];
  say(" [Steps set as " + text + " (from command line).]");
  return true;
}

// 3.8: the calculations chosen on the command line. A value naming a
// calculation for which no step number is known is refused.
bool method_steps::chosen_calculations() {
  // Step numbers on the command line take precedence: -msc= is then not looked at, not even to
  // check it.
  if (cl.stepsset || !cl.multistepcalcsset) return true;
  const std::string v(fixed_text::trim_right(cl.multistepcalcs));
  auto refuse = [&](std::string_view why) {
    if (!why.empty()) say(std::string(why));
    termination::status_stop(tag, "E-Unexpected value after \"msc=\" on command line:" + cl.multistepcalcs,
                             termination::user_err_id, errmes);
  };
  if (v.empty()) {
    termination::status_stop(tag, "E-No values after -msc= on command line", termination::user_err_id, errmes);
    return false;
  }
  // The calculations are numbered by their place in the list as it stands now, from the statement
  // or from the automatic accuracy default, which is why this step comes after both sources.
  const auto known = s.nmstsl;
  // Gives 1, 2 or 3 for those digits and 0 for any other character, so 0 marks a value that names
  // no calculation.
  auto calc = [](char ch) { return ch >= '1' && ch <= '3' ? ch - '0' : 0; };
  if (v.size() == 1 && calc(v[0]) > 0) {
    const int k = calc(v[0]);
    if (k > known) {
      refuse(" %% -msc= names calculation " + num(k) + " but only " + num(known) + " step numbers are given.");
      return false;
    }
    // With steps 2 4 6, -msc=2 moves 4 to the first place and leaves a single 4-step solution. The
    // old numbers stay in the later places; only nmstsl tells how many count.
    s.mstsl[0] = s.mstsl[static_cast<std::size_t>(k - 1)];
    s.nmstsl = 1;
    say(" [Doing a single " + num(s.mstsl[0]) + "-step solution (from command line).]");
  } else if (v == "12" || v == "13" || v == "23") {
    const int a = calc(v[0]);
    const int b = calc(v[1]);
    // In each accepted pair the second digit is the larger, so checking b covers a as well.
    if (b > known) {
      refuse(" %% -msc= names calculation " + num(b) + " but only " + num(known) + " step numbers are given.");
      return false;
    }
    const auto sa = s.mstsl[static_cast<std::size_t>(a - 1)];
    const auto sb = s.mstsl[static_cast<std::size_t>(b - 1)];
    s.mstsl[0] = sa;
    s.mstsl[1] = sb;
    s.nmstsl = 2;
    say(" [Doing " + num(sa) + " and " + num(sb) + "-step solutions (from command line).]");
  } else {
    refuse("");
    return false;
  }
  return true;
}

// 3.9: the checks of the step numbers.
bool method_steps::step_checks() {
  // The path method never reads a "steps =" statement, so the call for a second one below would
  // find the first and report it as two. It also always has one calculation, which the
  // three-number rule would refuse.
  if (m != "path") {
    // This also catches a list that -msc= has narrowed: automatic accuracy with -msc=12 leaves two
    // numbers and stops here.
    if (s.autacc && s.nmstsl != 3) {
      say(" %% Three different step numbers are required if \\\\n  you specify step numbers and automatic accuracy.");
      termination::status_stop(tag, "E-Unexpected number of steps specified", termination::user_err_id, errmes);
      return false;
    }
    std::int32_t second = 0;
    cmgnck("steps =", second, cm, errmes);
    if (second != 0) {
      say("\\\\n %% Only one \"steps = ... ;\" statement is allowed in a Command file.");
      termination::status_stop(tag, "E-Two 'STEPS =' statements", termination::user_err_id, errmes);
      return false;
    }
  }
  // Set only now, when nothing can change the number of calculations any more. last_checks and
  // late_settings rely on it.
  s.extrap = s.nmstsl != 1;
  say("\\\\n (Method is " + (nw.nwmeth ? std::string("newton") : m) + ".)");
  if (nw.nwmeth && s.nmstsl >= 2) {
    say(" %% For Newton's method, only one number  after steps is allowed, not " + num(s.nmstsl) + ".");
    termination::status_stop(tag, "E-Newton's method and nmstsl > 1", termination::user_err_id, errmes);
    return false;
  }
  // Extrapolation divides by the differences of the step numbers: two
  // calculations with the same number of steps cannot be extrapolated.
  for (std::int32_t k = 1; k < s.nmstsl; ++k) {
    for (std::int32_t j = 0; j < k; ++j) {
      if (s.mstsl[static_cast<std::size_t>(k)] == s.mstsl[static_cast<std::size_t>(j)]) {
        say(" %% The number of steps " + num(s.mstsl[static_cast<std::size_t>(k)]) +
            " is given twice.\\\\n  Each multi-step calculation needs a different number of steps.");
        termination::status_stop(tag, "E-Equal step numbers", termination::user_err_id, errmes);
        return false;
      }
    }
  }
  for (std::int32_t k = 1; k < s.nmstsl; ++k) {
    if (s.mstsl[static_cast<std::size_t>(k)] <= s.mstsl[static_cast<std::size_t>(k - 1)]) {
      say(" %% Numbers of steps must be in increasing order.");
      termination::status_stop(tag, "E-Step numbers not in increasing order", termination::user_err_id, errmes);
      return false;
    }
  }
  // Each number is compared with the first, which is enough to show that all agree: 2 4 6 and 1 3
  // 5 pass, 2 3 does not. Euler's method and Newton's, whose m is also "euler", may mix odd and
  // even.
  if (m == "gragg" || m == "midpt") {
    for (std::int32_t k = 1; k < s.nmstsl; ++k) {
      if (s.mstsl[static_cast<std::size_t>(k)] % 2 != s.mstsl[0] % 2) {
        say(" %% For this method, all step numbers must be even or all must be odd.");
        termination::status_stop(tag, "E-Step numbers inconsistent", termination::user_err_id, errmes);
        return false;
      }
    }
  }
  return true;
}

// 3.10: the summary of the calculations.
void method_steps::summary() {
  const auto& ms = s.mstsl;
  if (s.nmstsl == 3) {
    say(" (Extrapolating from " + num(ms[0]) + ", " + num(ms[1]) + " and " + num(ms[2]) + "-step solutions.)");
  } else if (s.nmstsl == 2) {
    say(" (Extrapolating from " + num(ms[0]) + " and " + num(ms[1]) + "-step solutions.)");
  } else {
    say(" (Doing a single " + num(ms[0]) + "-step " + m + " solution.)");
    if (nw.nwmeth) {
      say(" (Each euler step followed by " + num(nw.nwtcad) + " newton corrections,");
      say("  with " + num(nw.nwtext) + " extra newton corrections after the last step.)");
    }
  }
}

// 3.11: the subintervals.
bool method_steps::subintervals() {
  std::int32_t n = 0;
  bool given = false;
  if (cl.numsubintset) {
    n = cl.numsubint;
    given = true;
    say("[Using " + num(n) + " subintervals (command line)]");
  } else {
    given = c.integer("subintervals =", 3, n, errmes);
  }
  if (given) {
    if (n < 1) {
      say("\\\\n %% Error in \"subintervals =\" statement in Command file:\\\\n  Number of subintervals must be at "
          "least 1.");
      termination::status_stop(tag, "E-Subinterval number problem", termination::user_err_id, errmes);
      return false;
    }
    s.nsint = n;
    // More than one subinterval needs either an extrapolation or the path method. A single
    // ordinary calculation may still say "subintervals = 1", which is accepted without a message.
    if (s.nmstsl > 1 || m == "path") {
      say("\\\\n (Number of subintervals is " + num(n) + ".)");
    } else if (n > 1) {
      say("\\\\n %% You have specified " + num(n) + " subintervals but are only\\\\n    doing a single multi-step "
          "calculation.\\\\n  You must extrapolate from 2 or 3 multi-step \\\\n   calculations when you specify more "
          "than one subinterval.");
      termination::status_stop(tag, "E-Subinterval/steps problem", termination::user_err_id, errmes);
      return false;
    }
  } else if (s.autacc) {
    s.nsint = 2;
    say("(Setting 2 subintervals initially, by default.)");
  }
  return true;
}

// 3.12: every step number at least 1 (the command line's are not checked
// when they are read); then the bound on the steps of the whole simulation.
void method_steps::last_checks() {
  if (s.extrap) {
    for (std::int32_t k = 0; k < s.nmstsl; ++k) {
      if (s.mstsl[static_cast<std::size_t>(k)] < 1) {
        say(" Each answer must be at least one.");
        termination::status_stop(tag, "E-number of steps at least 1", termination::inp_non_recov_err_id, errmes);
        return;
      }
    }
  }
  // The steps of the whole simulation have a bound, which keeps the
  // arithmetic on step numbers within its 4-byte counts.
  std::int64_t most = 0;
  // The bound goes by the largest calculation, not by the sum of them: steps 2 4 6 with 2
  // subintervals count as 6 * 2 = 12. The min keeps the index within the dmstsl places.
  for (std::int32_t k = 0; k < std::min(s.nmstsl, dmstsl); ++k) {
    most = std::max<std::int64_t>(most, s.mstsl[static_cast<std::size_t>(k)]);
  }
  // The product is taken in 8 bytes, since two 4-byte counts can overflow 4 bytes: 100000 steps in
  // 100000 subintervals make 10000000000. An nsint below 1 counts as one subinterval, so that it
  // cannot make the product 0 and hide a large step number.
  if (most * std::max<std::int64_t>(s.nsint, 1) > max_steps_in_all) {
    say("\\\\n %% " + num(static_cast<std::int32_t>(most)) + " steps in each of " + num(std::max(s.nsint, 1)) +
        " subintervals are more than this program takes:\\\\n    at most " + num(max_steps_in_all) +
        " steps in all the subintervals together.");
    termination::status_stop(tag, "E-Too many steps", termination::user_err_id, errmes);
  }
}

}  // namespace

// Settles the method first and then, from a Command file, the steps and the subintervals.
// Automatic accuracy must already be settled in s, because it changes the defaults and the checks.
// The first step that ends the routine leaves the later ones undone, so after a stop s may be only
// partly filled.
void method_steps_subintervals(bool iscmdf, const command_line& cl, settings& s, const krcm::cmf_store& cm,
                               termination::status_ref errmes) {
  method_steps w{iscmdf, cl, s, cm, errmes};
  w.choose_method();
  // The johansen call stands first so that it also runs without a Command file and sets its one
  // step. For the other methods a run without a Command file ends here with only the method
  // chosen.
  if (w.johansen() || !iscmdf) return;
  if (w.m == "path") {
    // 3.1: one calculation of one step; no Newton or "steps =" statements.
    s.nmstsl = 1;
    s.mstsl[0] = 1;
  } else if (!w.newton_statements() || !w.statement_steps()) {
    return;
  }
  // The order decides the result: the command line's steps replace those of the statement, -msc=
  // picks from what is left, and the checks see the final list. The path method passes here too,
  // so command line steps can replace its single step.
  if (!w.command_line_steps() || !w.chosen_calculations() || !w.step_checks()) return;
  w.summary();
  if (!w.subintervals()) return;
  w.last_checks();
}

void read_settings(bool pgdoeq, bool pgdsim, bool iscmdf, const command_line& cl, settings& s,
                   const krcm::cmf_store& cm, termination::status_ref errmes) {
  if (pgdoeq && !iscmdf) {
    say(" %% You must use a Command file when there\\\\n     are Equations in the QVT file.");
    termination::status_stop(tag, "E-Must use Command file", termination::user_err_id, errmes);
    return;
  }
  // These two values are carried over the reset below; everything else in s goes back to its
  // default, so anything a caller set there before is lost.
  const std::int32_t nsint = s.nsint;
  const bool usenwt = s.usenwt;
  s = settings{};
  s.nsint = nsint;
  s.usenwt = usenwt;
  if (!pgdsim) {
    s.inrtst = 'w';
  } else if (iscmdf) {
    cmf c{cm};
    // Automatic accuracy is settled before the calls that follow, since each of them looks at
    // s.autacc for its defaults or checks. The command line can only turn it on; the statement is
    // read when the command line does not ask for it.
    c.yn("scale equations", s.scaleq, "The equations will be scaled before solving",
         "The equations will not be scaled before solving", errmes);
    if (cl.automaticaccuracyset) {
      say("[Doing automatic accuracy (command line)]");
      s.autacc = true;
    } else {
      c.yn("automatic accuracy", s.autacc, "Automatic accuracy testing will be done",
           "Automatic accuracy testing will not be done", errmes);
    }
    if (s.autacc) accuracy(cl, s, cm, errmes);
    range_test_updated(s, cm, errmes);
    method_steps_subintervals(iscmdf, cl, s, cm, errmes);
  }
  // Outside the test for a simulation, so a "range test initial values =" statement is read and
  // checked in a run that does not simulate as well.
  range_test_initial(pgdsim, iscmdf, s, cm, errmes);
  if (iscmdf) {
    std::string v;
    cmf c{cm};
    // The statement is looked up only to refuse it: its value is not used, and the run stops
    // whatever it says, with or without a simulation.
    if (c.word("bcv file =", 4, v, errmes)) {
      say("%% BCV files are no longer produced so \"BCV file =\"\\\\n    statements are no lonber allowed on a Command "
          "file.\\\\n     Please delete that statement.");
      termination::status_stop(tag, "E-BCV files no longer produced", termination::user_err_id, errmes);
      return;
    }
  }
}

// Call this once the method and the steps are settled, since it rests on extrap and method. A
// single calculation other than the path method gets one subinterval, whatever number
// read_settings carried over: with one Euler calculation an nsint of 4 becomes 1, while with
// extrapolation it stays 4. The method is trimmed because its name is stored with trailing blanks.
void late_settings(settings& s) {
  if (!s.extrap && std::string(fixed_text::trim_right(s.method)) != "path") s.nsint = 1;
}

}  // namespace sim_settings
