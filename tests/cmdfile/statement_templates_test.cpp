/*
 * Checks the table of statement templates and the text stored for statements written against it.
 * Two tests look at the data alone: the form of the 122 rows, and the list that input_options
 * builds from them. The other two make lines from hand-written cases or from the rows themselves,
 * pass the whole batch to run_cmf_check in one call, and compare the stored statements with the
 * expected texts by position. Case rows and list items count from 1, while table() is indexed from
 * 0.
 */
#include "cmdfile/statement_templates.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "base/m_list.h"
#include "base/qgdebg.h"
#include "support/cmf_check_fixture.h"
#include "support/run_state_fixture.h"

namespace {

using statement_templates::table;

// Adds nothing to its base; it gives the tests their own suite name. The last test sets
// path_method and does not put it back itself, so any reset rests with the base class.
class StatementTemplatesTest : public test_support::reset_around_each {};

// Extraction with >> skips runs of whitespace, so a leading blank yields no empty word: " = YES|no
// ;" gives "=", "YES|no" and ";". Empty or blank text gives an empty vector, so a caller that
// takes front() must pass at least one word.
std::vector<std::string> words_of(std::string_view text) {
  // The stream needs a std::string, so the view is copied. The braces keep the line from being
  // parsed as a function declaration.
  std::istringstream in{std::string(text)};
  std::vector<std::string> w;
  std::string s;
  while (in >> s) w.push_back(s);
  return w;
}

// Splits at '|' and keeps empty pieces, so "a||b" gives "a", "" and "b"; the well-formedness test
// relies on that to notice a stray bar. A word without a bar comes back as the only element, so
// front() is valid for every input.
std::vector<std::string> alternatives_of(const std::string& word) {
  std::vector<std::string> alts;
  std::size_t from = 0;
  for (;;) {
    const std::size_t bar = word.find('|', from);
    // The last piece has no bar to end it, so its length is npos and substr takes the rest of the
    // word. When the word ends in a bar, from equals its size here, which substr accepts and
    // answers with an empty string.
    alts.push_back(word.substr(from, bar == std::string::npos ? std::string::npos : bar - from));
    if (bar == std::string::npos) return alts;
    from = bar + 1;
  }
}

std::string lower(std::string s) {
  // The cast to unsigned char is needed because tolower is undefined for negative values other
  // than EOF, and a plain char may be signed.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Counterpart of lower(), with the same cast. Characters without case are unchanged, so ";" and
// "=" stay as they are.
std::string upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

TEST_F(StatementTemplatesTest, TableIsWellFormedAndFitsTheReader) {
  // Fatal, because table()[98] is read at the end of this test and needs at least 99 rows.
  ASSERT_EQ(table().size(), 122u);
  EXPECT_LE(static_cast<std::int32_t>(table().size()), statement_templates::mmscmd);
  for (std::size_t i = 0; i < table().size(); ++i) {
    const std::string_view row = table()[i];
    SCOPED_TRACE(std::string(row));
    EXPECT_LE(row.size(), statement_templates::template_width);
    EXPECT_EQ(row.find("  "), std::string_view::npos) << "words are separated by single blanks";
    // Fatal, because the size is unsigned: for a one-character row, row.size() - 2 would wrap to a
    // huge position and substr would throw std::out_of_range.
    ASSERT_GE(row.size(), 2u);
    EXPECT_EQ(row.substr(row.size() - 2), " ;");
    const auto w = words_of(row);
    // At least one word must stand before the closing ";".
    ASSERT_GE(w.size(), 2u);
    for (const auto& word : w) {
      // A doubled, leading or trailing bar shows up here as an empty alternative; "yes|" would
      // split into "yes" and "".
      for (const auto& alt : alternatives_of(word)) EXPECT_FALSE(alt.empty()) << word;
    }
  }
  // Only the yes/no row begins without a keyword.
  EXPECT_EQ(table()[98], " = YES|no ;");
  // Index 98 is row 99 in the cases further down, whose stored texts likewise begin with "=".
  EXPECT_EQ(words_of(table()[98]).front(), "=");
}

// Builds a new list for each value of with_path. Item k must equal table()[k - 1] except for item
// 15, so the flag may change the method row and no other.
TEST_F(StatementTemplatesTest, InputOptionsListTakesTheMethodFormAsAsked) {
  for (const bool with_path : {false, true}) {
    SCOPED_TRACE(with_path);
    kr_list_str::list_str list;
    statement_templates::input_options(list, with_path);
    // Fatal, because the loop below fetches items 1 to 122.
    ASSERT_EQ(kr_list_str::list_str_size(list), 122);
    EXPECT_EQ(list.list_name.view(), "input_options");
    ASSERT_TRUE(list.list_p.has_value());
    // The size of list_p is a separate figure from the item count: the list holds 122 items, while
    // list_p must have a size of 140 or more.
    EXPECT_GE(list.list_p->size(), 140u);
    for (std::int32_t k = 1; k <= 122; ++k) {
      const std::string item(kr_list_str::list_str_get(list, k).view());
      if (k == 15) {
        EXPECT_EQ(item, with_path ? "method = johansen|euler|midpoint|GRAGG|newton|path ;"
                                  : "method = johansen|euler|midpoint|GRAGG|newton ;");
      } else {
        EXPECT_EQ(item, table()[static_cast<std::size_t>(k - 1)]) << k;
      }
    }
    kr_list_str::list_str_destroy(list);
  }
}

// One statement as a modeller may write it (abbreviated, in any case) and the
// text the store must hold for it; `row` is the template it fits.
struct written_statement {
  // Counts from 1, so row 15 is table()[14]. Several cases may share a row, as those for row 15
  // do.
  int row;
  // The ";" may follow the last word directly, as in "exo pop;"; the stored text still has a blank
  // before it.
  const char* written;
  const char* stored;
};

// Template words come back in the table's spelling however they were shortened or capitalised,
// while the modeller's own names and values keep theirs: "sol f = Out.sl4 ;" becomes "solution
// file = Out.sl4 ;". The spelling belongs to the row, not to the word: "lu" in row 6 but "LU" in
// row 13, "no" in row 29 but "NO" in row 30. A new template needs at least one case here, or the
// coverage check in the next test fails.
const std::vector<written_statement> every_template = {
    {1, "EQU FILE = sj.tab;", "equations file = sj.tab ;"},
    {2, "sol f = Out.sl4 ;", "solution file = Out.sl4 ;"},
    {3, "exo pop;", "exogenous pop ;"},
    {4, "ENDO x y(COM) ;", "endogenous x y(COM) ;"},
    {5, "rest endo ;", "rest endogenous ;"},
    {5, "Rest Exo ;", "rest exogenous ;"},
    {6, "use ENV file a.en ;", "use environment file a.en ;"},
    {6, "use l file a ;", "use lu file a ;"},
    {6, "use eq file a ;", "use equations file a ;"},
    {6, "use SLC file a ;", "use slc file a ;"},
    {6, "use b file a ;", "use bcv file a ;"},
    {7, "take closure from sol file b.sl4 ;", "take closure from solution file b.sl4 ;"},
    {7, "take clo fr e f b ;", "take closure from environment file b ;"},
    {8, "modify clo from LU file c ;", "modify closure from lu file c ;"},
    {9, "swap a = b ;", "swap a = b ;"},
    {10, "cumulatively-retained endo x ;", "cumulatively-retained endogenous x ;"},
    {11, "shock x = 1 ;", "shock x = 1 ;"},
    {12, "harwell par = 0.1 ;", "Harwell parameter = 0.1 ;"},
    {13, "save env file e1 ;", "save environment file e1 ;"},
    {13, "save lu file e2 ;", "save LU file e2 ;"},
    {14, "verbal description = test run ;", "verbal description = test run ;"},
    {15, "Method = grag ;", "method = GRAGG ;"},
    {15, "meth = J ;", "method = johansen ;"},
    {15, "method = E;", "method = euler ;"},
    {15, "method = mid ;", "method = midpoint ;"},
    {15, "method = NEWTON ;", "method = newton ;"},
    {16, "steps = 2 4 6 ;", "steps = 2 4 6 ;"},
    {17, "ssl = ALL ;", "SSL = all ;"},
    {17, "ssl = l ;", "SSL = last ;"},
    {18, "sup = none ;", "SUP = NONE ;"},
    {19, "DISP dec = 3 ;", "display decimals = 3 ;"},
    {19, "display w = 80 ;", "display width = 80 ;"},
    {19, "display len = 60 ;", "display length = 60 ;"},
    {19, "display file = d.dis ;", "display file = d.dis ;"},
    {20, "extrap acc f = Y ;", "extrapolation accuracy file = yes ;"},
    {21, "FILE input = in.har ;", "file input = in.har ;"},
    {22, "upd fi basedata = x ;", "updated file basedata = x ;"},
    {22, "updated term c = d ;", "updated terminal c = d ;"},
    {22, "updated form (all,c,COM) x ;", "updated formula (all,c,COM) x ;"},
    {23, "intermediate extra iact = tmp.har ;", "intermediate extra iact = tmp.har ;"},
    {23, "INT file iact = t ;", "intermediate file iact = t ;"},
    {24, "model = orani ;", "model = orani ;"},
    {25, "VERSION = 1 ;", "version = 1 ;"},
    {26, "identifier = first test ;", "identifier = first test ;"},
    {27, "xac-retained x ;", "XAC-retained x ;"},
    {28, "log only = run.log ;", "log only = run.log ;"},
    {28, "log f = run.log ;", "log file = run.log ;"},
    {29, "simulation = analyse ;", "simulation = analyse-closure ;"},
    {29, "simulation = pol ;", "simulation = policy-closure-analyse ;"},
    {29, "simulation = n ;", "simulation = no ;"},
    {29, "simulation = y ;", "simulation = YES ;"},
    {30, "cpu = each ;", "CPU = each-action ;"},
    {30, "cpu = n ;", "CPU = NO ;"},
    {31, "eaa = y ;", "EAA = yes ;"},
    {32, "nrp = n ;", "NRP = NO ;"},
    {33, "NEQ = yes ;", "NEQ = yes ;"},
    {34, "nds = no ;", "NDS = NO ;"},
    {35, "nwr = YES ;", "NWR = yes ;"},
    {36, "nud = n ;", "NUD = NO ;"},
    {37, "nir = y ;", "NIR = yes ;"},
    {38, "iz1 = yes ;", "IZ1 = yes ;"},
    {39, "kz2 = no ;", "KZ2 = NO ;"},
    {40, "dws = ye ;", "DWS = yes ;"},
    {41, "rqf = 5 ;", "RQF = 5 ;"},
    {42, "twc = y ;", "TWC = yes ;"},
    {43, "nwe = n ;", "NWE = NO ;"},
    {44, "SUBI = 2 ;", "subintervals = 2 ;"},
    {45, "aux files = orani ;", "Auxiliary files = orani ;"},
    {46, "bcv file = b.bcv ;", "BCV file = b.bcv ;"},
    {47, "nsc = yes ;", "NSC = yes ;"},
    {48, "dpn = no ;", "DPN = NO ;"},
    {49, "d1c = y ;", "D1C = yes ;"},
    {50, "doi = y ;", "DOI = yes ;"},
    {51, "nel = n ;", "NEL = NO ;"},
    {52, "nse = yes ;", "NSE = yes ;"},
    {53, "m28 = no ;", "M28 = NO ;"},
    {54, "xwrite (all,c,COM) x(c) to file out ;", "xwrite (all,c,COM) x(c) to file out ;"},
    {55, "XDISPLAY x ;", "xdisplay x ;"},
    {56, "xfile extra ;", "xfile extra ;"},
    {57, "xset COM (c1-c3) ;", "xset COM (c1-c3) ;"},
    {58, "xsubset SUB is subset of COM ;", "xsubset SUB is subset of COM ;"},
    {59, "nas = y ;", "NAS = yes ;"},
    {60, "nwt = yes ;", "NWT = yes ;"},
    {61, "sui = no ;", "SUI = NO ;"},
    {62, "automatic acc = y ;", "automatic accuracy = yes ;"},
    {63, "ACC CRIT = sign ;", "accuracy criterion = sign ;"},
    {63, "accuracy fig = 4 ;", "accuracy figures = 4 ;"},
    {63, "accuracy p = 80 ;", "accuracy percent = 80 ;"},
    {64, "minimum subinterval fails = 3 ;", "minimum subinterval fails = 3 ;"},
    {64, "min sub len = 1e-3 ;", "minimum subinterval length = 1e-3 ;"},
    {65, "range test init values = ext ;", "range test initial values = extrapolated ;"},
    {65, "range test upd val = u ;", "range test updated values = updated ;"},
    {65, "range test upd val = both ;", "range test updated values = BOTH ;"},
    {65, "range test upd val = n ;", "range test updated values = no ;"},
    {65, "range test upd val = y ;", "range test updated values = YES ;"},
    {65, "range test upd val = w ;", "range test updated values = warn ;"},
    {66, "scale equations = y ;", "scale equations = yes ;"},
    {67, "stat to shock var with none exo are ok = yes ;",
     "statements to shock variable with none exogenous are ok = yes ;"},
    {68, "debug options = 130 131 ;", "debug options = 130 131 ;"},
    {69, "levels results = no ;", "levels results = no ;"},
    {70, "closure information file = cl.txt ;", "closure information file = cl.txt ;"},
    {71, "svi file = s.txt ;", "SVI file = s.txt ;"},
    {72, "start with MMNZ = 2000 ;", "start with MMNZ = 2000 ;"},
    {73, "check-on-read elements = warn ;", "check-on-read elements = warn ;"},
    {73, "check coef = y ;", "check-on-read coefficients = yes ;"},
    {73, "check s = n ;", "check-on-read sets = no ;"},
    {73, "check al = n ;", "check-on-read all = no ;"},
    {73, "check ex = n ;", "check-on-read exact = no ;"},
    {74, "ashock x = 1 ;", "ashock x = 1 ;"},
    {75, "assertions = warn ;", "assertions = warn ;"},
    {76, "subtotal x = y z ;", "subtotal x = y z ;"},
    {77, "slc system = no ;", "slc system_coefficients = no ;"},
    {77, "slc f = y ;", "slc file = YES ;"},
    {78, "xtransfer CRES from file in ;", "xtransfer CRES from file in ;"},
    {79, "tshock x = file sh.har ;", "tshock x = file sh.har ;"},
    {80, "dup headers = keep ;", "duplicate headers = keep ;"},
    {80, "dup headers = del ;", "duplicate headers = DELETE ;"},
    {80, "dup headers = i ;", "duplicate headers = ignore ;"},
    {81, "randomize = yes ;", "randomize = YES ;"},
    {82, "set elements read style = flex ;", "set elements read style = flexible ;"},
    {82, "set el read st = q ;", "set elements read style = QORVA ;"},
    {83, "complementarity tol = 0.001 ;", "complementarity tolerance = 0.001 ;"},
    {83, "comp state = 1 ;", "complementarity state/bound_error = 1 ;"},
    {84, "auto_shocks = no ;", "auto_shocks = no ;"},
    {85, "cvl file = c.cvl ;", "CVL file = c.cvl ;"},
    {85, "cvl sys = c.cvl ;", "CVL system_coefficients = c.cvl ;"},
    {86, "udc file = u.har ;", "UDC file = u.har ;"},
    {87, "avc file = a.har ;", "AVC file = a.har ;"},
    {88, "final_level x = 1 ;", "final_level x = 1 ;"},
    {88, "cha x = 1 ;", "change x = 1 ;"},
    {88, "perc x = 1 ;", "percent_change x = 1 ;"},
    {88, "tfinal x = 1 ;", "tfinal_level x = 1 ;"},
    {88, "ach x = 1 ;", "achange x = 1 ;"},
    {88, "tch x = 1 ;", "tchange x = 1 ;"},
    {88, "aper x = 1 ;", "apercent_change x = 1 ;"},
    {88, "tpercent_change x = 5 ;", "tpercent_change x = 5 ;"},
    {89, "structurally singular solve modified equations = yes ;",
     "structurally singular solve modified equations = yes ;"},
    {90, "initialize coefficients = zero ;", "initialize coefficients = zero ;"},
    {90, "INITIALISE coeff = 1 ;", "initialise coefficients = 1 ;"},
    {91, "share_memory = yes ;", "share_memory = yes ;"},
    {92, "koramellu = no ;", "KoramelLU = no ;"},
    {93, "krlusearchdepth = 3 ;", "KRLUSearchDepth = 3 ;"},
    {94, "krluepscolfilter = 0.1 ;", "KRLUEpsColFilter = 0.1 ;"},
    {95, "krlutreat = 1e-9 ;", "KRLUTreatAsZero = 1e-9 ;"},
    {96, "krluharwell = 0.5 ;", "KRLUHarwellReuseU = 0.5 ;"},
    {97, "krluopt = yes ;", "KRLUOptimize = yes ;"},
    {98, "krlumax = 20 ;", "KRLUMaxColDense = 20 ;"},
    {99, "= y ;", "= YES ;"},
    {99, "= No ;", "= no ;"},
    {100, "markowitz pivots in ma48 = y ;", "Markowitz pivots in MA48 = yes ;"},
    {101, "ma48 compress = fast ;", "ma48 compress = fast ;"},
    {101, "ma48 use = very ;", "ma48 use_original = veryfast ;"},
    {101, "ma48 inc = fe ;", "ma48 increase_mmnz = few ;"},
    {102, "newton shock = yes ;", "Newton shock = yes ;"},
    {102, "newton steps = 2 ;", "Newton steps-per-euler = 2 ;"},
    {102, "newton extra = 2 ;", "Newton extra-steps-at-end = 2 ;"},
    {103, "report newton min = 1e-6 ;", "report Newton min_error = 1e-6 ;"},
    {103, "report newton err = yes ;", "report Newton errors = yes ;"},
    {104, "xpostsim x ;", "xpostsim x ;"},
    {105, "arithmetic problems = warn ;", "arithmetic problems = warn ;"},
    {106, "lu decompose transpose = y ;", "LU decompose transpose = yes ;"},
    {107, "postsim = no ;", "postsim = no ;"},
    {108, "whs = no ;", "WHS = no ;"},
    {109, "esh = yes ;", "ESH = yes ;"},
    {110, "servants = 2 ;", "servants = 2 ;"},
    {111, "condensation information file = c.inf ;", "condensation information file = c.inf ;"},
    {112, "submatrix nonzeros information file = s.inf ;", "submatrix nonzeros information file = s.inf ;"},
    {113, "pivots keep ;", "pivots keep ;"},
    {114, "base analyse-closure file = b ;", "base analyse-closure file = b ;"},
    {115, "writehav2 = ifn ;", "WriteHAV2 = IfNeeded ;"},
    {116, "homogeneity simulation = nominal ;", "homogeneity simulation = nominal ;"},
    {116, "hom check = r ;", "homogeneity check = real ;"},
    {117, "writehav3 = always ;", "WriteHAV3 = Always ;"},
    {117, "writehav3 = n ;", "WriteHAV3 = Never ;"},
    {118, "data job min memory = yes ;", "data job min memory = YES ;"},
    {118, "data job l mem = n ;", "data job low memory = no ;"},
    {119, "threads = 4 ;", "threads = 4 ;"},
    {120, "tear-case = 1 ;", "tear-case = 1 ;"},
    {121, "mc66-blocks = 10 ;", "mc66-blocks = 10 ;"},
    {122, "numerically singular continue = yes ;", "numerically singular continue = yes ;"},
};

// All cases share a single run, so a statement that stops the counting ends the whole test there,
// with the output of that pass as the failure message.
TEST_F(StatementTemplatesTest, EveryTemplateStoresWhatIsWrittenInItsOwnSpelling) {
  // The cases cover every row, and each case's stored keyword is one of its row's.
  std::set<int> rows;
  std::vector<std::string> lines;
  for (const auto& c : every_template) {
    rows.insert(c.row);
    // The row is used as an index here, ahead of the range assertions after the loop, so a new
    // case must carry a number from 1 to 122. The first word can itself offer alternatives: the
    // stored texts for row 88 start with "final_level", "change", "percent_change" and others.
    const auto keywords = alternatives_of(words_of(table()[static_cast<std::size_t>(c.row - 1)]).front());
    const std::string stored_first = words_of(c.stored).front();
    // The comparison is exact, case included, so a case filed under a row with a different keyword
    // is reported here, before the run.
    EXPECT_NE(std::find(keywords.begin(), keywords.end(), stored_first), keywords.end()) << c.stored;
    lines.emplace_back(c.written);
  }
  // The set drops repeated rows. 122 distinct integers with 1 as the lowest and 122 as the highest
  // leave no room for a gap, so these three assertions together prove that every row is covered.
  ASSERT_EQ(rows.size(), 122u);
  ASSERT_EQ(*rows.begin(), 1);
  ASSERT_EQ(*rows.rbegin(), 122);

  const auto r = test_support::run_cmf_check(lines);
  ASSERT_FALSE(r.counting.stopped) << r.counting.out;
  // Not fatal, unlike the counting check, so if the number of statements still agrees, the loop
  // below goes on to show which texts differ.
  EXPECT_FALSE(r.storing.stopped) << r.storing.out;
  EXPECT_EQ(r.counted_statements, static_cast<std::int32_t>(every_template.size()));
  // Fatal, because the loop indexes r.statements by position in every_template.
  ASSERT_EQ(r.statements.size(), every_template.size());
  for (std::size_t i = 0; i < every_template.size(); ++i) {
    EXPECT_EQ(r.statements[i], every_template[i].stored) << "written: " << every_template[i].written;
  }
}

// A statement that fits a template, built from it: each literal word written
// as the given alternative in another case, "*" as one word, "..." as two.
std::string statement_from(const std::vector<std::string>& words, std::size_t choice_word,
                           const std::string& chosen) {
  // choice_word is an index into words, and only that word is replaced by chosen; other literal
  // words take their first alternative in the table's spelling. For the words of "method =
  // johansen|euler ;", index 2 and "EULER" give "method = EULER ;".
  std::string s;
  for (std::size_t j = 0; j < words.size(); ++j) {
    std::string w;
    // Placeholders are tested before choice_word, so a text chosen for one would be ignored; the
    // caller skips those positions.
    if (words[j] == "*") {
      w = "v1";
    } else if (words[j] == "...") {
      w = "v1 v2";
    } else if (j == choice_word) {
      w = chosen;
    } else {
      w = alternatives_of(words[j]).front();
    }
    // The blank goes before every word but the first, so the result has no blank at either end and
    // can be compared directly with a stored text.
    if (!s.empty()) s += ' ';
    s += w;
  }
  return s;
}

// Varies one literal word per line. A row reading "method =
// johansen|euler|midpoint|GRAGG|newton|path ;" yields 9 lines: one each for "method", "=" and ";",
// and six for the methods.
TEST_F(StatementTemplatesTest, EveryAlternativeWrittenInFullInAnotherCaseIsAccepted) {
  std::vector<std::string> lines, expected;
  for (std::size_t i = 0; i < table().size(); ++i) {
    // method_row counts from 1, hence i + 1. That row is replaced by its longer form so that the
    // path alternative is tried too.
    const auto words = words_of(i + 1 == statement_templates::method_row ? statement_templates::method_with_path
                                                                        : table()[i]);
    for (std::size_t j = 0; j < words.size(); ++j) {
      if (words[j] == "*" || words[j] == "...") continue;
      for (const auto& alt : alternatives_of(words[j])) {
        // An alternative wholly in lower case is typed in capitals, and one with any capital is
        // typed in lower case: "euler" as "EULER", "GRAGG" as "gragg". For "=" and ";" both forms
        // are the same, so those lines simply repeat the table's spelling.
        const std::string typed = alt == lower(alt) ? upper(alt) : lower(alt);
        lines.push_back(statement_from(words, j, typed));
        // The same call with the table's spelling, so a line and its expected text differ in the
        // chosen word at most. Both vectors must grow together, because they are matched by index
        // below.
        expected.push_back(statement_from(words, j, alt));
      }
    }
  }
  // Must come before the run: the batch contains a method line that asks for path, an alternative
  // that the plain method row does not offer.
  qgdebg::set(qgdebg::path_method, 1);
  const auto r = test_support::run_cmf_check(lines);
  ASSERT_FALSE(r.counting.stopped) << r.counting.out;
  EXPECT_FALSE(r.storing.stopped) << r.storing.out;
  // Fatal, because the loop reads r.statements at every index of expected.
  ASSERT_EQ(r.statements.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(r.statements[i], expected[i]) << lines[i];
}

}  // namespace
