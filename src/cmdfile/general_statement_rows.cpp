// The rows of the general Command-file statements, in the order qgopcf visits
// them, and the few statements whose rules do not fit a row.
#include <array>
#include <string>

#include "base/fixed_text.h"
#include "base/kr_output.h"
#include "base/krbas1.h"
#include "textnum/krdphs.h"
#include "base/m_str.h"
#include "base/mslave.h"
#include "textnum/numconv.h"
#include "textnum/text_scan.h"
#include "cmdfile/cmf_settings.h"
#include "cmdfile/general_statement_rows.h"
#include "cmdfile/statement_access.h"
#include "startup/krmanref.h"
#include "tables/qganalpolclosure.h"
#include "tables/qgbas1.h"
#include "tables/qgchel.h"
#include "tables/qgclospluszeros.h"
#include "tables/memory_sharing.h"
#include "tables/qgrun1.h"

namespace general_statements_detail {

namespace {

using termination::inp_non_recov_err_id;
using termination::prog_err_id;
using termination::user_err_id;

// Returns the shared state by reference, so what one row stores is what later rows read. The
// usekrlu flag set by the "KoramelLU" row, for example, is tested by own_lu and older_lu when the
// rows below it are reached.
cmf_settings::cmf_settings_state& settings() { return cmf_settings::vars(); }

// The words read here sit in blank-filled buffers, so they must be trimmed before a comparison or
// a length test. The result is a copy, which stays valid when the buffer is used again.
std::string trimmed(std::string_view s) { return std::string(fixed_text::trim_right(s)); }

// Compares whole words, not prefixes: "ye" does not match "yes". Only ASCII letters are folded.
bool same_ignoring_case(std::string_view a, std::string_view b) {
  // Unequal lengths must be ruled out first, because the loop below indexes b with positions of a.
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (text_scan_detail::lower_ascii(a[i]) != text_scan_detail::lower_ascii(b[i])) return false;
  }
  return true;
}

// 'keyword = word ;' read as a word of the given width; false when absent.
bool read_word(const krcm::cmf_store& cm, std::string_view keyword, std::int32_t wrdno, std::string& word,
               termination::status_ref errmes) {
  // Starts as false, so a statement that is absent needs no special handling here. A caller must
  // test errmes before it relies on the result, since a failed read also comes back through this
  // function.
  bool found = false;
  // Number results that the cmpsc call needs as arguments; this function wants the character form
  // ("c") and drops both.
  std::int32_t ival = -1;
  float rval = -1.0f;
  // The wrdno argument counts the words of the statement from its start, with "=" as one of them.
  // In "CPU = yes" the value is word 3, and in "complementarity subtotals = accurate" it is word
  // 4. A keyword of two words therefore needs 4, one of three words 5.
  cmpsc(keyword, "c", wrdno, found, word, ival, rval, cm, errmes);
  return found;
}

// ---- Statements with rules of their own -------------------------------------------

// "CPU = yes|each-action|no ;": report CPU times, and for each action.
bool cpu_step(context& c) {
  // The status of each inner call is collected here and tested before its results are used. An
  // error makes the step return false; a statement that is simply absent returns true and changes
  // nothing.
  termination::inner_status st(c.errmes);
  std::string word(32, ' ');
  const bool found = read_word(c.cm, "CPU", 3, word, st.text);
  if (st.is_error()) return false;
  if (!found) return true;
  // The comparisons below use lower-case literals only, so the word has to be lowered before them.
  qbtrcs(word, "LOWER", st.text);
  if (st.is_error()) return false;
  const std::string w = trimmed(word);
  auto& run = qgrun1::vars();
  // The abbreviations are listed one by one, so "ye" passes but "yess" goes on to the error at the
  // end of the chain.
  if (w == "yes" || w == "ye" || w == "y") {
    c.kind.rcpu = true;
    say(" [Reporting CPU times]");
  } else if (w == "no" || w == "n") {
    // The "no" message is printed after the chain, so this branch only stores the flag.
    c.kind.rcpu = false;
  } else if (!w.empty() && w[0] == 'e') {
    // One letter is enough here: "e", "each" and "each-action" all count. The emptiness test must
    // stand before w[0]. Both flags are set, as reporting for each action includes the plain CPU
    // report.
    run.rcpueachact = true;
    c.kind.rcpu = true;
    say(" [Reporting CPU times]");
  } else {
    // A blank word lands here too, since it matches none of the branches above.
    termination::status_stop(tag, "E-Unexpected word \"" + w + "\" after \"CPU =\" in Command file", user_err_id,
                             c.errmes);
    return false;
  }
  // Only "no" and "n" can reach this line with a first letter of 'n'; any other word starting with
  // it has already stopped in the chain.
  if (!w.empty() && w[0] == 'n') say(" [Not reporting CPU times]");
  if (run.rcpueachact) say(" [Reporting CPU times for each action]");
  return true;
}

// "NSC" and "NSE" are refused whatever they ask for.
bool withdrawn_step(context& c) {
  termination::inner_status st(c.errmes);
  // One buffer serves both statements because their contents are never looked at; only whether
  // each is present counts.
  std::string word(512, ' ');
  const bool has_nsc = read_word(c.cm, "NSC", 3, word, st.text);
  if (st.is_error()) return false;
  // This step also covers "NSE", which has no row of its own in the table. Removing the "NSC" row
  // would therefore let both statements through this check.
  const bool has_nse = read_word(c.cm, "NSE", 3, word, st.text);
  if (st.is_error()) return false;
  if (!has_nsc && !has_nse) return true;
  // A raw literal keeps its backslashes, so the text holds two of them before the n. The ordinary
  // literals of the "duplicate headers" row write the same characters with four. Changing a text
  // from one form to the other means changing the count.
  say(R"(\\n %% The statements "NSC = yes|no ;" and "NSE = yes|no ;"\\n  are no longer available.)");
  // The explanation and the manual reference come before the stop. If the reference itself fails,
  // the step returns with that error and the stop below is not reached.
  krmanref::manreftt("krd3.14.4", "[See section 14.4 of KRD-3.]", st.text);
  if (st.is_error()) return false;
  termination::status_stop(tag, "E-NSC/NSE statements no longer available", user_err_id, c.errmes);
  return false;
}

// "check-on-read all": all three kinds at once, and then no single one.
bool check_all_step(context& c) {
  termination::inner_status st(c.errmes);
  char letter = ' ';
  // Stores into check_all whether the statement was found. The rows for sets, elements and
  // coefficients test that flag in their "when" hooks, so this step has to run before them.
  cmpsoc("check-on-read all", 4, "ywn", c.check_all, letter, c.cm, st.text);
  if (st.is_error()) return false;
  if (!c.check_all) return true;
  auto& chstel = qgchel::vars().chstel;
  // Places 0, 1 and 2 are sets, elements and coefficients; place 3 belongs to "check-on-read
  // exact" and is left alone. "check-on-read all = warn ;" gives 'w' in the first three places
  // whatever they held before.
  for (std::size_t k = 0; k < 3; ++k) chstel[k] = letter;
  std::int32_t other = 0;
  // Searches by the bare first word, so it meets a statement for any single kind. The "exact" row
  // stands above this one in the table, so its statement has had its turn before this search;
  // moving that row below would change what is found here.
  cmgnck("check-on-read", other, c.cm, st.text);
  if (st.is_error()) return false;
  // Zero means that no further statement of this keyword was found, which is the only good outcome
  // once "all" is given.
  if (other == 0) return true;
  say(R"(\\n %% Since is a "check-on-read all" statement,\\n  cannot have any "check-on-read coeff|sets|elem" ones.)");
  termination::status_stop(tag, "E:Check-on-read problem", user_err_id, c.errmes);
  return false;
}

// A check asked for with "yes" makes a discrepancy fatal.
bool check_conversion_step(context& /*c*/) {
  // Runs after the rows that fill these places, and reads no statement itself. Settings of "sets =
  // yes" and "elements = warn" arrive as 'y' and 'w' and leave as 'f' and 'w'. If it ran earlier,
  // a 'y' stored afterwards would stay unconverted.
  auto& chstel = qgchel::vars().chstel;
  // Stops before place 3, so a 'y' from "check-on-read exact" stays a 'y'.
  for (std::size_t k = 0; k < 3; ++k) {
    if (chstel[k] == 'y') chstel[k] = 'f';
  }
  return true;
}

// "complementarity subtotals = approximate|accurate ;" (two letters decide).
bool complementarity_subtotals_step(context& c) {
  termination::inner_status st(c.errmes);
  std::string word(80, ' ');
  const bool found = read_word(c.cm, "complementarity subtotals", 4, word, st.text);
  if (st.is_error()) return false;
  if (!found) {
    // With no statement the choice follows cpalsc, the flag of "complementarity do_approx_run".
    // That row must therefore stay above this one, or the default would be taken from a value not
    // yet read.
    c.complementarity.cpsubtotonapprox = c.complementarity.cpalsc;
    return true;
  }
  // One letter cannot decide, since "approximate" and "accurate" both start with "a". A lone "a"
  // is refused, while any word starting with "ap" or "ac" is accepted, in either case.
  const std::string_view two = std::string_view(word).substr(0, 2);
  if (same_ignoring_case(two, "ap")) {
    c.complementarity.cpsubtotonapprox = true;
    // Of the two closing brackets at the end, the first belongs to the message and the second ends
    // the raw literal. Dropping one loses the bracket from the text.
    say(R"(\\n (Subtotals will be calculated on approximate run.))");
  } else if (same_ignoring_case(two, "ac")) {
    c.complementarity.cpsubtotonapprox = false;
    say(R"(\\n (Subtotals will be calculated on accurate run.))");
  } else {
    // The refused word is shown trimmed, so the closing quote follows it directly instead of
    // coming after the blanks of the buffer.
    kr_output::kr_to_out("t", 0, R"(\\n %% Invalid statement "COMPLEMENTARITY SUBTOTALS = )",
                         kr_output::literal_text(trimmed(word)),
                         R"("\\n   [Should be "APPROXIMATE" or "ACCURATE" after "=".])");
    termination::error_stop(tag, c.errmes.view(), inp_non_recov_err_id);
    return false;
  }
  return true;
}

// "initialise coefficients" or "initialize coefficients": yes, no or a value.
bool initialise_step(context& c) {
  termination::inner_status st(c.errmes);
  // Each spelling has its own buffer: both are read before it is known which one is present, and a
  // second read into the same buffer could disturb the first word.
  std::string british(80, ' ');
  std::string american(80, ' ');
  const bool has_british = read_word(c.cm, "initialise coefficients", 4, british, st.text);
  if (st.is_error()) return false;
  // Like the "NSC" step, this one reads a second keyword that has no row in the table, which lists
  // the step under "initialise coefficients" only.
  const bool has_american = read_word(c.cm, "initialize coefficients", 4, american, st.text);
  if (st.is_error()) return false;
  // The two spellings are refused together even when they ask for the same thing, so no rule is
  // needed on which one wins.
  if (has_british && has_american) {
    say(R"(\\n "INITIALISE COEFFICIENTS =" and\\n "INITIALIZE COEFFICIENTS =" cannot both occur.)");
    termination::error_stop(tag, c.errmes.view(), inp_non_recov_err_id);
    return false;
  }
  // With neither spelling present, incflg and incfrl keep the values they had.
  if (!has_british && !has_american) return true;
  const std::string word = trimmed(has_british ? british : american);
  auto& s = settings();
  // Only the full words "yes" and "no" count. An abbreviation such as "y" falls through to the
  // number test below and is refused there as not being a number.
  if (word.size() == 3 && same_ignoring_case(word, "yes")) {
    s.incflg = true;
    s.incfrl = 0.0f;
    say(R"(\\n (Will initialise all coefficients to zero.))");
    return true;
  }
  if (word.size() == 2 && same_ignoring_case(word, "no")) {
    s.incflg = false;
    // The value is reset as well as the flag, so nothing from an earlier setting is left behind
    // it.
    s.incfrl = 0.0f;
    say(R"(\\n (Will not initialise coefficients.))");
    return true;
  }
  bool isok = false;
  float value = 0.0f;
  // An empty word is handed over as one blank, so krchtr is never given text of length zero.
  krchtr(word.empty() ? std::string_view(" ") : std::string_view(word), isok, value, st.text);
  if (st.is_error()) return false;
  if (!isok) {
    kr_output::kr_to_out("t", 0, R"(\\n Problem interpreting "INITIALISE COEFFICIENTS =" statement\\n  since ")",
                         kr_output::literal_text(word), R"(" does not represent a real number.)");
    termination::error_stop(tag, c.errmes.view(), inp_non_recov_err_id);
    return false;
  }
  // Stored only once the word has proved to be a number, so a refused statement leaves both
  // settings untouched. "= 1.5" ends with the flag on and the value 1.5; "= 0" ends with the same
  // settings as "= yes".
  s.incflg = true;
  s.incfrl = value;
  kr_output::kr_to_out("t", 0, R"(\\n (Will initialise all coefficients to )", kr_output::literal_text(word),
                       ".)");
  return true;
}

// "share_memory ... ;" statements of the older LU path (any number of them).
bool share_memory_step(context& c) {
  termination::inner_status st(c.errmes);
  bool yes = false;
  bool no = false;
  bool no_coeff = false;
  // Takes one statement in each pass and ends when cmgnck reports none by giving 0. The wishes are
  // only collected here; nothing is stored until all of them are known.
  for (;;) {
    std::int32_t k = 0;
    cmgnck("share_memory", k, c.cm, st.text);
    if (st.is_error()) return false;
    if (k == 0) break;
    std::string word(20, ' ');
    std::int32_t next = 0;
    cmgnwc(word, k, 1, next, 1, c.cm, st.text);
    if (st.is_error()) return false;
    // The "=" is optional. For "share_memory yes ;" the first word read is already the answer. For
    // "share_memory = yes ;" it is "=", and the second read starts from the position that the
    // first one left in next.
    if (trimmed(word) == "=") {
      cmgnwc(word, k, next, next, 0, c.cm, st.text);
      if (st.is_error()) return false;
    }
    const std::string w = trimmed(word);
    // The flags only ever switch on, so the order of the statements does not matter and a repeated
    // one does no harm.
    yes = yes || same_ignoring_case(w, "yes");
    no = no || same_ignoring_case(w, "no");
    no_coeff = no_coeff || same_ignoring_case(w, "no_coeff");
  }
  // Tested after the loop because the two words come from different statements. "no_coeff" may
  // stand beside either of them.
  if (yes && no) {
    say(R"(%% Statements "share_memory yes ;" and "share_memory no ;" not both allowed.)");
    termination::status_stop(tag, "E-Problem with share_memory statements", user_err_id, c.errmes);
    return false;
  }
  // Stands before the test of "yes", so it applies even when the Command file has no share_memory
  // statement. It is a program error, not a user error, since offer_csshm comes from the calling
  // program.
  if (c.who == "mv" && !c.given.offer_csshm) {
    termination::status_stop(tag, "E-OFFER_CSSHM problem in MOVRIK", prog_err_id, c.errmes);
    return false;
  }
  // Only a "yes" changes anything. "no" or "no_coeff" alone leaves both sharing flags as they
  // were.
  if (!yes) return true;
  auto& s = qgmemwf::vars();
  // Coefficients share memory when the caller offers it and no statement says "no_coeff". With
  // "yes" and "no_coeff" together this test fails, and only the nonzeros are switched on below.
  if (c.given.offer_csshm && !no_coeff) {
    s.csshm = true;
    say(" [Sharing memory.]");
  } else {
    // This branch does not change csshm, so the message has to report the value it already holds.
    say(s.csshm ? " [Sharing memory.]" : " [Sharing memory, but coefficients do not.]");
  }
  // The rows "ma48 compress" and "ma48 increase_mmnz" read this flag to choose their defaults, so
  // they must stay below the share_memory row.
  s.nzshm = true;
  return true;
}

// "servants = no|1|2 ;", unless the command line decided or this is a servant.
bool servants_step(context& c) {
  auto& ms = mslave::vars();
  // A servant leaves its own settings alone and does not look at the statement.
  if (ms.isslave) return true;
  // The command line wins outright: the step returns from this branch without reading the
  // statement, even if the two disagree.
  if (c.given.ismastersetcommandline) {
    ms.ismaster = true;
    ms.numberslaves = c.given.numberslavessetcommandline;
    // numberslaves and maxnumberslaves are set to the same number in this branch and in the one
    // for the statement.
    ms.maxnumberslaves = ms.numberslaves;
    kr_output::kr_to_out("t", 0, "[Will be master with ", m_str::str_from_int(ms.numberslaves).view(),
                         " servants (from command line)]");
    return true;
  }
  termination::inner_status st(c.errmes);
  bool found = false;
  char letter = ' ';
  cmpsoc("servants", 3, "n12", found, letter, c.cm, st.text);
  if (st.is_error()) return false;
  if (!found) return true;
  // Has to be handled before the digit is converted below. It clears ismaster only; the two counts
  // keep their values.
  if (letter == 'n') {
    ms.ismaster = false;
    say(R"(\\n (Will not be a master program.))");
    return true;
  }
  ms.ismaster = true;
  // The allowed letters are "n12" and 'n' has returned above, so only a digit gets here: '2' - '0'
  // gives 2. A longer count would need more than this one-character conversion.
  ms.numberslaves = letter - '0';
  ms.maxnumberslaves = ms.numberslaves;
  kr_output::kr_to_out("t", 0, R"(\\n (Will be a master program with )", std::string(1, letter),
                       " servants.)");
  return true;
}

// The own LU path: its parameter block unless the parameters are being
// optimised; the nonzeros never share memory on this path.
bool own_lu_after(context& /*c*/, bool /*present*/) {
  // Attached to the "KRLUOptimize" row, the last of the KRLU rows, because it prints the values
  // that the rows above it have read. A parameter row placed below it would be reported with its
  // old value. It does not depend on whether the statement was present.
  auto& s = settings();
  if (!s.krluoptimize) {
    // Copies the text into a std::string before the temporary returned by str_from_re goes away;
    // handing out its view would leave it pointing at nothing.
    const auto real = [](float v) { return std::string(m_str::str_from_re(v).view()); };
    say("  ");
    say(" Using Koramel optimized version of LU decompositions ");
    say(" With this option active several old options are obsolete.");
    say(" These options concern: Markowitz pivots, and those starting with pivots, MA48 and MA28. ");
    say("  ");
    say(" Search depth for LU is set to " + std::string(m_str::str_from_int(s.lu_max_search).view()));
    say(" Column Filter threshold is set to " + real(s.lu_eps_col));
    say(" Harwell paramter for reuse is set to " + real(s.lu_reuse_u));
    say("  ");
  }
  // Done outside the test above, so it holds when the parameters are being optimised as well.
  qgmemwf::vars().nzshm = false;
  return true;
}

// Asked when a row is visited, not when the table is built, so the answer is the one the
// "KoramelLU" row has just settled. Rows using this test must stay below that row.
bool own_lu(const context& /*c*/) { return settings().usekrlu; }
// The exact opposite of own_lu, so a row with one of the two tests belongs to one LU path only.
// "LU decompose transpose" has neither and serves both.
bool older_lu(const context& /*c*/) { return !settings().usekrlu; }

// Used twice by "complementarity approx_as_subtot", for the letters 'f' and 'y', because that row
// stores 'y' as 'f'.
constexpr std::string_view first_subtotal = R"(\\n (Approximate solution will be first subtotal.))";

// ---- The table ------------------------------------------------------------------

using rw = read_way;

// The order is part of the rules, as several rows use what earlier ones stored. For option rows
// the texts in says follow the order of letters, so a letter added in one must be added at the
// same place in the other. For yes/no rows the first text is for "yes". In the inverted ones "yes"
// clears the flag: "NIR = yes ;" sets itref to false. The field names must keep the order in which
// row declares them, or the code does not compile.
const row table[] = {
    // The LOG file.
    {.keyword = "log file", .step = log_file_step},
    // The kind of run and its reporting.
    {.keyword = "simulation", .way = rw::option, .word = 3, .letters = "ynap",
     .says = {R"(\\n (Doing a simulation.))", R"(\\n (Not doing a simulation.))",
              R"(\\n (Creating SLC and SL4 files for closure analysis.))",
              R"(\\n (Creating SLC and SL4 files for analysis of Policy closure.))"},
     .on_letter = [](context& c, char l) {
       // The flag has the negative sense: 'y' stores false and 'n' stores true. The letters 'a'
       // and 'p' leave it alone and set one closure switch each on the lines below.
       if (l == 'y' || l == 'n') c.kind.tnsm = l == 'n';
       if (l == 'a') qgclospluszeros::vars().solnisclosurepluszeros = true;
       if (l == 'p') qganalpolclosure::vars().analysepolclosure = true;
       return true;
     }},
    {.keyword = "NIR", .way = rw::yes_no_inverted,
     .says = {"Not doing iterative refinement of solutions", "Doing iterative refinement of solutions"},
     .flag = [](context& c) -> bool& { return c.kind.itref; }},
    {.keyword = "CPU", .step = cpu_step},
    {.keyword = "NSC", .step = withdrawn_step},
    {.keyword = "EAA", .way = rw::option, .word = 3, .letters = "yn",
     .says = {R"(\\n (Echoing all activity.))", R"(\\n (Not echoing all activity.))"},
     .on_letter = [](context& c, char l) { c.kind.ceaa.set(std::string(1, l)); return true; }},
    // Program switches and display.
    {.keyword = "NRP", .way = rw::yes_no_inverted, .says = {"Not reusing pivots", "Reusing pivots"},
     .flag = [](context& c) -> bool& { return c.switches.rupiv; }},
    {.keyword = "NWE", .way = rw::yes_no_inverted,
     .says = {"Not warning how well equations are solved", "Warning how well equations are solved"},
     .flag = [](context& c) -> bool& { return c.switches.wrnens; }},
    {.keyword = "IZ1", .way = rw::yes_no_inverted,
     .says = {"Ignoring zero coefficients on step 1", "Not ignoring zero coefficients on step 1"},
     .flag = [](context& c) -> bool& { return c.switches.kzc1; }},
    {.keyword = "KZ2", .way = rw::yes_no,
     .says = {"Keeping zero coefficients on steps 2,3 etc", "Not keeping zero coefficients on steps 2,3 etc"},
     .flag = [](context& c) -> bool& { return c.switches.kzc2; }},
    {.keyword = "DWS", .way = rw::yes_no,
     .says = {"Doing displays and writes to terminal at all steps",
              "Not doing displays and writes to terminal at all steps"},
     .flag = [](context& c) -> bool& { return c.switches.wtalls; },
     .after = [](context& c, bool) { c.switches.dsalls = c.switches.wtalls; return true; }},
    {.keyword = "TWC", .way = rw::yes_no,
     .says = {"Writes to the terminal will be in column order", "Writes to the terminal will be in row order"},
     .flag = [](context& c) -> bool& { return c.twc; },
     .before = [](context& c) { c.twc = fixed_text::trim_right(c.switches.wtmo.view()) == "col"; },
     .after = [](context& c, bool) { c.switches.wtmo.set(c.twc ? "col" : "row"); return true; }},
    {.keyword = "NEQ", .way = rw::yes_no, .says = {"Doing no equations", "Doing equations"},
     .flag = [](context& c) -> bool& { return c.switches.tneq; }},
    {.keyword = "NDS", .way = rw::yes_no, .says = {"Doing no displays", "Doing displays"},
     .flag = [](context& c) -> bool& { return c.switches.tnds; }},
    {.keyword = "NWR", .way = rw::yes_no, .says = {"Doing no writes", "Doing writes"},
     .flag = [](context& c) -> bool& { return c.switches.tnwr; }},
    {.keyword = "NUD", .way = rw::yes_no, .says = {"Not doing the final updates", "Doing the final updates"},
     .flag = [](context& c) -> bool& { return c.switches.tnud; }},
    {.keyword = "NAS", .way = rw::yes_no, .says = {"Doing no assertions", "Doing assertions"},
     .flag = [](context& c) -> bool& { return c.switches.tnas; }},
    {.keyword = "assertions", .way = rw::option, .word = 3, .letters = "ywn",
     .says = {"(Assertion failures will be treated as fatal.)", "(Will only warn about assertion failures.)",
              "(Will ignore any assertion failures.)"},
     .on_letter = [](context& c, char l) {
       // Keeps the letter itself, because tnas on the next line cannot tell 'y' from 'w'.
       qgbas1::vars().doasch = l;
       // Overwrites what the "NAS" row stored, so this statement wins when the Command file has
       // both. With "NAS = yes ;" and "assertions = warn ;", tnas ends as false and doasch as 'w'.
       c.switches.tnas = l == 'n';
       return true;
     },
     .after = [](context& c, bool present) {
       // Without the statement the letter is derived from tnas, so the two settings agree: "NAS =
       // yes ;" gives 'n', and otherwise it is 'y'. The 'w' can come only from the statement
       // itself.
       if (!present) qgbas1::vars().doasch = c.switches.tnas ? 'n' : 'y';
       return true;
     }},
    {.keyword = "RQF", .way = rw::integer, .word = 3, .says = {R"(\\n (Requiring )", " figures accuracy.)"},
     .int_target = [](context& c) -> std::int32_t& { return c.switches.reqf; }},
    {.keyword = "display width", .way = rw::integer, .word = 4,
     .says = {R"(\\n (Display file width set to )", ".)"},
     .int_target = [](context& c) -> std::int32_t& { return c.display.dsppw; }, .lowest = 70, .highest = 200,
     .refused = R"(\\n %% Display width must be between 70 and 200.)", .refused_class = inp_non_recov_err_id},
    {.keyword = "display length", .way = rw::integer, .word = 4,
     .says = {R"(\\n (Display file length set to )", ".)"},
     .int_target = [](context& c) -> std::int32_t& { return c.display.dsppl; }, .lowest = 20,
     .refused = R"(\\n %% Display length must be at least 20.)", .refused_class = inp_non_recov_err_id},
    {.keyword = "display decimals", .way = rw::integer, .word = 4,
     .says = {R"(\\n ()", " figures after decimal place in display files.)"},
     .int_target = [](context& c) -> std::int32_t& { return c.display.dspdec; }, .lowest = 0, .highest = 10,
     .refused = R"(\\n %% Display decimals must be between 0 and 10.)", .refused_class = inp_non_recov_err_id},
    {.keyword = "DPN", .way = rw::yes_no_inverted,
     .says = {"New page will be started on display file only when needed",
              "New page will be started on display file for each coefficient"},
     .flag = [](context& c) -> bool& { return c.display.dspanp; }},
    {.keyword = "D1C", .way = rw::yes_no_inverted,
     .says = {"Will display 1-dimensional arrays as columns", "Will display 1-dimensional arrays as rows"},
     .flag = [](context& c) -> bool& { return c.display.d1drow; }},
    {.keyword = "DOI", .way = rw::yes_no,
     .says = {R"("Identical" row messages will be suppressed in displays)",
              R"("Identical" row messages will be shown in displays)"},
     .flag = [](context& c) -> bool& { return c.display.dspoim; }},
    {.keyword = "NEL", .way = rw::yes_no,
     .says = {"No element labels will be written on text files", "Element labels will be written on text files"},
     .flag = [](context& c) -> bool& { return c.display.neltx; }},
    {.keyword = "NWT", .way = rw::yes_no, .says = {"Using Newtons method", "Not using Newtons method"},
     .flag = [](context& c) -> bool& { return c.newton.nwtyes; },
     .after = [](context& c, bool) {
       // Tests the flag and not the presence of the statement, so a value of true set before this
       // row has the same effect as "NWT = yes ;".
       if (c.newton.nwtyes) {
         // Switches on the report at the start as a default. The "report newton errors" row comes
         // later and can still clear it with "no".
         settings().rnwterrinit = true;
         c.newton.usenwt = true;
         c.newton.nwtask = true;
       }
       return true;
     }},
    {.keyword = "SUI", .way = rw::yes_no,
     .says = {"Saving updated formula(initial) data", "Not saving updated formula(initial) data"},
     .flag = [](context& c) -> bool& { return c.results.suvfi; }},
    // Newton reporting, results and information files.
    {.keyword = "report newton min_error", .way = rw::real, .word = 5,
     .says = {"(Will only report equations where Newton residual exceeds ", ".)"},
     .real_target = [](context&) -> float& { return settings().nwtres; },
     .after = [](context&, bool present) {
       // Giving a threshold also asks for the report at the start. As above, a later "report
       // newton errors = no ;" takes precedence.
       if (present) settings().rnwterrinit = true;
       return true;
     }},
    {.keyword = "report newton errors", .way = rw::option, .word = 5, .letters = "ifsan",
     .says = {"(Report Newton errors at the start)", "(Report Newton errors after the simulation)",
              "(Report Newton errors after each subinterval)", "(Report Newton errors at all stages)",
              "(Do not report Newton errors)"},
     .on_letter = [](context&, char l) {
       auto& s = settings();
       if (l == 'n') {
         // The only letter that clears anything, and it clears all four flags, including a
         // rnwterrinit set by the two rows mentioned above.
         s.rnwterrinit = s.rnwterrsubint = s.rnwterrend = s.rnwterrall = false;
         return true;
       }
       // The remaining letters build on each other: 'i' sets rnwterrinit alone, 'f' adds
       // rnwterrend, 's' adds rnwterrsubint to those two, and 'a' sets all four. Flags that a
       // letter does not ask for are left as they are.
       s.rnwterrinit = true;
       if (l == 'f' || l == 's' || l == 'a') s.rnwterrend = true;
       if (l == 's' || l == 'a') s.rnwterrsubint = true;
       if (l == 'a') s.rnwterrall = true;
       return true;
     }},
    {.keyword = "SSL", .way = rw::option, .word = 3, .letters = "aln",
     .on_letter = [](context& c, char l) { c.results.tssl.set(std::string(1, l)); return true; }},
    {.keyword = "SUP", .way = rw::option, .word = 3, .letters = "aln",
     .on_letter = [](context& c, char l) { c.results.tsup.set(std::string(1, l)); return true; }},
    {.keyword = "statements to shock variable with none exogenous are ok", .way = rw::yes_no,
     .says = {R"("Shock <x> = select from .." ok even if <x> has none exogenous)",
              R"("Shock <x> = select from .." not ok if <x> has none exogenous)"},
     .flag = [](context& c) -> bool& { return c.solving.sh0xok; }},
    {.keyword = "levels results", .way = rw::yes_no,
     .says = {"Will put levels results on Solution file", "Will not put levels results on Solution file"},
     .flag = [](context& c) -> bool& { return c.results.dolev; }},
    {.keyword = "closure information file", .way = rw::file_name, .word = 5,
     .flag = [](context& c) -> bool& { return c.files.wrcli; }, .text = [](context& c) { return c.files.clifil; }},
    {.keyword = "SVI file", .way = rw::file_name, .word = 4,
     .flag = [](context& c) -> bool& { return c.files.wrsvi; }, .text = [](context& c) { return c.files.svifil; }},
    {.keyword = "condensation information file", .way = rw::file_name, .word = 5,
     .flag = [](context& c) -> bool& { return c.files.wrcdi; }, .text = [](context& c) { return c.files.cdifil; }},
    {.keyword = "submatrix nonzeros information file", .way = rw::file_name, .word = 6,
     .flag = [](context& c) -> bool& { return c.files.wrsmz; }, .text = [](context& c) { return c.files.smzfil; }},
    // Data checks.
    {.keyword = "check-on-read exact", .way = rw::option, .word = 4, .letters = "ywn",
     .on_letter = [](context& c, char l) {
       // The letter 'w' is kept in the row's list so that "warn" is recognised and gets a message
       // of its own.
       if (l == 'w') {
         say(R"(\\n %% The statement "check-on-read exact = warn ;" is not allowed.)");
         termination::status_stop(tag, "E-Unexpected check-on-read statement", user_err_id, c.errmes);
         return false;
       }
       // Place 3 lies outside the loops of check_all_step and check_conversion_step, so neither
       // "check-on-read all" nor the change from 'y' to 'f' touches it.
       qgchel::vars().chstel[3] = l;
       return true;
     }},
    {.keyword = "check-on-read all", .step = check_all_step},
    {.keyword = "check-on-read sets", .way = rw::option, .word = 4, .letters = "ywn",
     .on_letter = [](context&, char l) { qgchel::vars().chstel[0] = l; return true; },
     .when = [](const context& c) { return !c.check_all; }},
    {.keyword = "check-on-read elements", .way = rw::option, .word = 4, .letters = "ywn",
     .on_letter = [](context&, char l) { qgchel::vars().chstel[1] = l; return true; },
     .when = [](const context& c) { return !c.check_all; }},
    {.keyword = "check-on-read coefficients", .way = rw::option, .word = 4, .letters = "ywn",
     .on_letter = [](context&, char l) { qgchel::vars().chstel[2] = l; return true; },
     .when = [](const context& c) { return !c.check_all; }},
    {.keyword = "check-on-read", .step = check_conversion_step},
    {.keyword = "duplicate headers", .way = rw::option, .word = 4, .letters = "dkwi",
     .says = {"(Duplicate headers on any file are a fatal error.\\\\n A new file with them will be DELETED.)",
              "(Duplicate headers on any file are a fatal error.\\\\n A new file with them will be KEPT.)",
              "(Duplicate headers on any file are not a fatal error.\\\\n A warning only will be issued.)",
              "(Duplicate headers on any file are not a fatal error.\\\\n They will be ignored - not even a "
              "warning  will be issued.)"},
     .on_letter = [](context& c, char l) {
       termination::inner_status st(c.errmes);
       std::string fatal(1, l);
       // Only fills the argument of the call; its contents are not looked at afterwards.
       std::string occurred(1, ' ');
       krdphs("s", fatal, occurred, 0, st.text);
       // Passes a failure of krdphs on as the result of the hook, in the same way as the steps do.
       return !st.is_error();
     }},
    {.keyword = "randomize", .way = rw::yes_no, .says = {"Randomizing at the start", "Not randomizing at the start"},
     .flag = [](context& c) -> bool& { return c.data.randst; }},
    {.keyword = "set elements read style", .way = rw::option, .word = 6, .letters = "qf",
     .says = {"(Will check set elements read using QORVA style syntax.)",
              "(Will check set elements read using flexible style syntax.)"},
     .on_letter = [](context& c, char l) { c.data.serqvt = l == 'q'; return true; }},
    // Complementarity.
    {.keyword = "complementarity do_approx_run", .way = rw::yes_no,
     .says = {"Will do approx run for complementarities", "Will not do approx run for complementarities"},
     .flag = [](context& c) -> bool& { return c.complementarity.cpalsc; }},
    {.keyword = "complementarity report_state_changes", .way = rw::yes_no,
     .says = {"Will report state changes for complementarities",
              "Not reporting state changes for complementarities"},
     .flag = [](context& c) -> bool& { return c.complementarity.cprpsc; }},
    {.keyword = "complementarity steps_approx_run", .way = rw::integer, .word = 4,
     .says = {R"(\\n (Approximate run will use )", " Euler steps.)"},
     .int_target = [](context& c) -> std::int32_t& { return c.complementarity.cpstar; }, .lowest = 1,
     .refused_class = user_err_id, .refused_status = "E-Must be at least 1 Euler step in approx run"},
    {.keyword = "complementarity redo_steps", .way = rw::yes_no,
     .says = {"Will redo steps if state changes during approx run",
              "Will not redo steps if state changes during approx run"},
     .flag = [](context& c) -> bool& { return c.complementarity.cprsar; }},
    {.keyword = "complementarity redo_step_min_fraction", .way = rw::real, .word = 4,
     .says = {"(Complmentarities: redo_step_min_fraction set at ", ".)"},
     .real_target = [](context& c) -> float& { return c.complementarity.cpslmf; }, .lowest = 0.0, .highest = 0.9,
     .store_first = true, .refused = R"(\\n %% redo_step_min_fraction value must be between zero and 0.9.)",
     .refused_class = user_err_id, .refused_status = "E-Unexpected redo_step_min_fraction"},
    {.keyword = "complementarity state/bound_error", .way = rw::option, .word = 4, .letters = "fw",
     .says = {"(State/bound errors for complementarities will be fatal.)",
              "(State/bound errors for complementarities will not be fatal.)"},
     .on_letter = [](context& c, char l) { c.complementarity.cpsbef = l == 'f'; return true; }},
    {.keyword = "complementarity do_acc_run", .way = rw::yes_no_inverted,
     .says = {"Will do accurate run for complementarities", "Will not do accurate run for complementarities"},
     .flag = [](context& c) -> bool& { return c.complementarity.cpskac; }},
    {.keyword = "complementarity subtotals", .step = complementarity_subtotals_step},
    {.keyword = "complementarity approx_as_subtot", .way = rw::option, .word = 4, .letters = "flyn",
     .says = {first_subtotal, R"(\\n (Approximate solution will be last subtotal.))", first_subtotal,
              R"(\\n (Approximate solution will not be a subtotal.))"},
     .on_letter = [](context& c, char l) {
       // "yes" means the first subtotal, so 'y' is stored as 'f' and later code has three letters
       // to deal with: 'f', 'l' and 'n'.
       c.complementarity.cpapproxassubtotset.set(std::string(1, l == 'y' ? 'f' : l));
       return true;
     },
     .before = [](context& c) { c.complementarity.cpapproxassubtotset.set(""); }},
    // Solving: automatic shocks, singular systems, initial values.
    {.keyword = "auto_shocks", .way = rw::yes_no,
     .says = {"Will apply any automatic shocks", "Will not apply any automatic shocks"},
     .flag = [](context& c) -> bool& { return c.solving.autshk; }},
    {.keyword = "structurally singular solve modified equations", .way = rw::yes_no,
     .says = {"Will solve modified equations if structurally singular",
              "Will not solve modified equations if structurally singular"},
     .flag = [](context& c) -> bool& { return c.solving.stsgse; }},
    {.keyword = "numerically singular continue", .way = rw::yes_no,
     .says = {"Will go on if numerically singular", "Will stop if numerically singular"},
     .flag = [](context&) -> bool& { return settings().nmsgco; }},
    {.keyword = "initialise coefficients", .step = initialise_step},
    // Solving: the LU path and its parameters.
    {.keyword = "KoramelLU", .way = rw::yes_no,
     .says = {"Using Koramels version of LU decomposition (improved version of HSL LU)",
              "Using Pre Release 12 version (HSL LU + reuse of pivots)"},
     .flag = [](context&) -> bool& { return settings().usekrlu; },
     .before = [](context&) { settings().usekrlu = true; },
     .after = [](context& c, bool) {
       // The "before" hook makes usekrlu true unless a statement says otherwise. So "structurally
       // singular solve modified equations = yes ;" is withdrawn here even when "KoramelLU" is not
       // mentioned, and survives only with "KoramelLU = no ;". The row that sets stsgse must stay
       // above this one.
       if (c.solving.stsgse && settings().usekrlu) {
         c.solving.stsgse = false;
         say("%%W-solving modified equations not implemented for new LU algorithm.");
         say("    The option will be ignored.");
         // The conflict is counted as a warning and the hook returns true, so it does not stop the
         // input.
         termination::krwrn("in", 1, "input");
       }
       return true;
     }},
    {.keyword = "LU decompose transpose", .way = rw::yes_no,
     .says = {"Will LU decompose transpose of LHS Matrix",
              "Will LU decompose the usual LHS Matrix (not its transpose)"},
     .flag = [](context& c) -> bool& { return c.solving.ludecomposetranspose; }},
    {.keyword = "KRLUSearchDepth", .way = rw::integer, .word = 3,
     .int_target = [](context&) -> std::int32_t& { return settings().lu_max_search; }, .when = own_lu},
    {.keyword = "KRLUEpsColFilter", .way = rw::real, .word = 3,
     .real_target = [](context&) -> float& { return settings().lu_eps_col; }, .when = own_lu},
    {.keyword = "KRLUTreatAsZero", .way = rw::real, .word = 3,
     .real_target = [](context&) -> float& { return settings().lutreataszero; }, .when = own_lu},
    {.keyword = "KRLUMaxColDense", .way = rw::integer, .word = 3,
     .int_target = [](context&) -> std::int32_t& { return settings().lu_max_col_dense; }, .when = own_lu},
    {.keyword = "KRLUHarwellReuseU", .way = rw::real, .word = 3,
     .real_target = [](context&) -> float& { return settings().lu_reuse_u; }, .when = own_lu},
    {.keyword = "KRLUOptimize", .way = rw::yes_no,
     .says = {"Performing no simulations but optimize the LU parameters", " "},
     .flag = [](context&) -> bool& { return settings().krluoptimize; }, .when = own_lu, .after = own_lu_after},
    {.keyword = "share_memory", .step = share_memory_step, .when = older_lu},
    {.keyword = "M28", .way = rw::yes_no_inverted,
     .says = {"Using MA28 routines (rather than MA48)", "Using MA48 routines (rather than MA28)"},
     .flag = [](context& c) -> bool& { return c.solving.use48; }, .when = older_lu},
    {.keyword = "Markowitz pivots in MA48", .way = rw::yes_no,
     .says = {"Will select Markowitz pivots in MA48", "Will not select Markowitz pivots in MA48"},
     .flag = [](context&) -> bool& { return qgmkow::vars().markowitzpivots; }, .when = older_lu},
    {.keyword = "ma48 use_original", .way = rw::yes_no,
     .says = {"Will use original version of MA48 routines", "Will not use original version of MA48 routines"},
     .flag = [](context&) -> bool& { return qg48or::vars().use48orig; }, .when = older_lu},
    {.keyword = "ma48 compress", .way = rw::option, .word = 4, .letters = "yfn",
     .says = {"(Will do compressions in MA48A.)", "(Will do only a FEW compressions in MA48A.)",
              "(Will NOT do compressions in MA48A.)"},
     .on_letter = [](context&, char l) {
       // All three values are three characters wide, which is why "no " ends in a blank. A
       // comparison with this setting has to allow for that blank.
       krbas1::vars().compressma48a = l == 'y' ? "yes" : (l == 'f' ? "few" : "no ");
       return true;
     },
     .when = older_lu,
     .after = [](context&, bool present) {
       // Sharing memory only changes the default: a statement that is present wins, even "ma48
       // compress = no ;". The flag comes from the share_memory row above.
       if (!present && qgmemwf::vars().nzshm) {
         krbas1::vars().compressma48a = "yes";
         say("(Will do compressions in MA48A since are sharing memory.)");
       }
       return true;
     }},
    {.keyword = "ma48 increase_mmnz", .way = rw::option, .word = 4, .letters = "smfv",
     .says = {"(Will increase MMNZ slowly in MA48.)", "(Will increase MMNZ at a medium rate in MA48.)",
              "(Will increase MMNZ fast in MA48.)", "(Will increase MMNZ very fast in MA48.)"},
     .on_letter = [](context&, char l) {
       // The order must match the letters "smfv" of this row, because the next statement uses a
       // letter's place there as the index.
       static constexpr std::array<std::string_view, 4> rates = {"slow", "medium", "fast", "veryfast"};
       // For example 'v' is found at place 3 and gives "veryfast". A letter allowed by the row but
       // missing from this string would give npos and read far outside the array, so the row's
       // letters, this string and the rates must change together.
       krbas1::vars().increasemmnzratema48 = rates[std::string_view("smfv").find(l)];
       return true;
     },
     .when = older_lu,
     .after = [](context&, bool present) {
       // The same rule as for "ma48 compress": when memory is shared and nothing was asked for,
       // the rate becomes "medium" and the user is told.
       if (!present && qgmemwf::vars().nzshm) {
         krbas1::vars().increasemmnzratema48 = "medium";
         say("(Will increase MMNZ at a medium rate in MA48 since are sharing memory.)");
       }
       return true;
     }},
    // Run-wide switches.
    {.keyword = "arithmetic problems", .way = rw::option, .word = 4, .letters = "fw",
     .says = {R"(\\n (Arithmetic problems will be fatal.))", R"(\\n (Arithmetic problems will not be fatal.))"},
     .on_letter = [](context&, char l) { krbas1::vars().arithmeticproblemfatal = l == 'f'; return true; }},
    {.keyword = "postsim", .way = rw::yes_no_inverted,
     .says = {"Will do postsim processing", "Will NOT do postsim processing"},
     .flag = [](context& c) -> bool& { return c.solving.nopostsimprocessing; }},
    {.keyword = "WHS", .way = rw::yes_no,
     .says = {"Writing Header arrays Sparsely", "Not Writing Header arrays Sparsely"},
     .flag = [](context&) -> bool& { return krbas1::vars().writesparseha; }},
    {.keyword = "ESH", .way = rw::yes_no,
     .says = {"Echoing Sparse Header Reads and Writes", "Not Echoing Sparse Header Reads and Writes"},
     .flag = [](context&) -> bool& { return krbas1::vars().echosparseheaderreadswrites; }},
    {.keyword = "servants", .step = servants_step},
    // MA48 pivot choices.
    {.keyword = "pivots modify MA48", .way = rw::option, .word = 5, .letters = "nay",
     .says = {R"(\\n (Will not modify pivots for MA48.))",
              R"(\\n (Will modify pivots for MA48\\n   only if all new entries are above diagonal in permuted LHS.))",
              R"(\\n (Will modify pivots for MA48\\n   if all new entries are above or in diagonal in permuted LHS.))"},
     .on_letter = [](context& c, char l) {
       // Stores a word instead of the letter: 'n' gives "no", 'a' gives "above" and 'y' gives
       // "yes". The last case takes whatever is left, so a fourth letter would need a branch of
       // its own.
       c.solving.modifypivotinfocmffile.set(l == 'n' ? "no" : (l == 'a' ? "above" : "yes"));
       return true;
     }},
    {.keyword = "pivots keep adding MA48", .way = rw::option, .word = 6, .letters = "ny",
     .says = {R"(\\n (Will NOT keep adding to pivot set for MA48.))", R"(\\n (Will keep adding to pivot set for MA48.))"},
     .on_letter = [](context& c, char l) {
       // Only 'n' and 'y' are allowed by the row, so anything other than 'n' is a "yes".
       c.solving.keepaddingrupivcmffile.set(l == 'n' ? "no" : "yes");
       return true;
     }},
    // Header Array versions, homogeneity and threads.
    {.keyword = "WriteHAV2", .way = rw::option, .word = 3, .letters = "nai",
     .says = {R"(\\n (Will never write version 2 header arrays.))", R"(\\n (Will always write version 2 header arrays.))",
              R"(\\n (Will write version 2 header arrays only if needed.))"},
     .on_letter = [](context&, char l) { krbas1::vars().writehav2char = l == 'i' ? 'y' : l; return true; }},
    {.keyword = "WriteHAV3", .way = rw::option, .word = 3, .letters = "nai",
     .says = {R"(\\n (Will never write version 3 header arrays.))", R"(\\n (Will always write version 3 header arrays.))",
              R"(\\n (Will write version 3 header arrays only if needed.))"},
     .on_letter = [](context&, char l) { krbas1::vars().writehav3char = l == 'i' ? 'y' : l; return true; }},
    {.keyword = "homogeneity check", .way = rw::first_letter, .word = 4, .letters = "rn",
     .letter = [](context&) -> char& { return qgbas1::vars().homotypetocheck; }, .refused_class = prog_err_id,
     .refused_status = "E-Expect r or n [1]"},
    {.keyword = "homogeneity simulation", .way = rw::first_letter, .word = 4, .letters = "rn",
     .letter = [](context&) -> char& { return qgbas1::vars().autohomosimtodo; }, .refused_class = prog_err_id,
     .refused_status = "E-Expect r or n [2]"},
    {.keyword = "threads", .way = rw::integer, .word = 3,
     .int_target = [](context&) -> std::int32_t& { return qgrun1::vars().numthreadsforsm; },
     .before = [](context&) {
       auto& r = qgrun1::vars();
       // All four counts start at 1 before the statement is looked for, so a Command file without
       // it runs with 1 in each, whatever they held before.
       r.numthreadsforfm = r.numthreadsforsm = r.numthreadsforud = r.numthreadsforbs = 1;
     },
     .after = [](context&, bool present) {
       // The row itself stores the number in numthreadsforsm only, and this copies it to
       // numthreadsforud. "threads = 4 ;" thus gives 4 for these two, while numthreadsforfm and
       // numthreadsforbs stay at 1.
       if (present) qgrun1::vars().numthreadsforud = qgrun1::vars().numthreadsforsm;
       return true;
     }},
};

}  // namespace

// The span refers to the table itself, which lasts for the whole run, so a caller may keep it. Its
// length follows the table, and a new row needs no count changed elsewhere in this function.
std::span<const row> rows() { return table; }

}  // namespace general_statements_detail
