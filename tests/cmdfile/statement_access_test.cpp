/*
 * Checks the routines that look up statements in the Command-file store and read words, numbers,
 * options and yes/no answers out of them. The store is one run of characters with a start and an
 * end position for each statement, counted from 1. A successful search marks its statement as
 * taken by making the start negative, so later searches pass over it while reading by number still
 * works. Tests fill the store first, then search or read, and wrap calls that should stop the run
 * in run_captured. The status text is 70 characters wide and stays blank as long as nothing goes
 * wrong.
 */
#include "cmdfile/statement_access.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <span>
#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "support/cmf_store_fixture.h"
#include "support/run_state_fixture.h"
#include "support/stop_capture.h"
#include "tables/krcm.h"

namespace {

using test_support::cmch;
using test_support::cmen;
using test_support::cmst;
using test_support::fill_cmf_store;
using test_support::lines_of;
using test_support::run_captured;
using test_support::store;

// These three read the run's record at each call, so they follow a store that is filled or made
// again in the middle of a test.
std::int32_t mmcm() { return krcm::vars().mmcm; }
std::int32_t mmcmch() { return krcm::vars().mmcmch; }
std::int32_t ncm() { return krcm::vars().ncm; }

std::string trim(const std::string& s) { return std::string(fixed_text::trim_right(s)); }

bool contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// Terminal records without the blank that begins each of them and without
// trailing blanks.
std::vector<std::string> out_lines(const std::string& text) {
  std::vector<std::string> lines = lines_of(text);
  for (auto& l : lines) {
    // Just one blank is removed, so any further indentation survives and the column of a marker
    // line can still be compared.
    if (!l.empty() && l[0] == ' ') l.erase(0, 1);
    l = trim(l);
  }
  return lines;
}

// Each test gets a fresh object and with it a blank status. A test that makes several calls
// expected to stop has to blank the status again itself, or it could be comparing the text of an
// earlier stop.
class StatementAccessTest : public test_support::reset_around_each {
 protected:
  std::string errmes = std::string(70, ' ');

  std::int32_t find(const std::string& keywrd) {
    // Neither "not found" (0) nor a statement number can equal -5, so a search that leaves its
    // result unset shows up as a wrong answer.
    std::int32_t number = -5;
    cmgnck(keywrd, number, store(), errmes);
    return number;
  }
};

// ---- Finding statements by keyword -------------------------------------------

TEST_F(StatementAccessTest, KeywordSearchesHandEachStatementOutOnce) {
  fill_cmf_store({"exogenous pop ;", "exogenous x y ;", "method = GRAGG ;",
                  "report newton min_error = 0.1 ;", "file \"a b\" ;", "endogenous x ;"});
  struct step {
    std::string keywrd;
    std::int32_t expected;
  };
  // The order of the steps matters, because each hit takes a statement away from the steps after
  // it. When the first blank keyword is tried, statements 1, 2 and 4 are gone, so it gets 3; the
  // next gets 5, since a blank keyword matches whatever comes first.
  const std::vector<step> steps = {
      {"exo", 0},                      // stored keywords are whole words
      {"EXOGENOUS", 1},                // case ignored
      {"exogenous", 2},                // the first is taken now
      {"exogenous", 0},                // both taken
      {"report min_error", 0},         // second word differs
      {"report  newton", 4},           // several words, extra blanks between them
      {"method = GRAGG ; more", 0},    // more words than the statement has
      {"file \"a", 0},                 // a quoted word is one word
      {"", 3},                         // blank: first statement not yet taken
      {"   ", 5},
      {"endogenous x ;", 6},
      {"", 0},
  };
  for (const auto& s : steps) {
    EXPECT_EQ(find(s.keywrd), s.expected) << "'" << s.keywrd << "'";
  }
  // All six statements have been handed out by now, so all six starts must be negative.
  for (std::int32_t k = 1; k <= 6; ++k) EXPECT_LT(cmst()[k - 1], 0) << k;
  EXPECT_EQ(trim(errmes), "");
}

// The statement a keyword search must find, read from the texts alone: the
// first in store order not yet taken whose first words (runs of non-blank
// characters) equal the keyword's words, ASCII letter case ignored.
std::int32_t first_untaken(const std::vector<std::string>& texts, const std::vector<bool>& taken,
                           const std::string& keywrd) {
  const auto words = [](const std::string& t) {
    std::vector<std::string> w;
    std::size_t i = 0;
    while ((i = t.find_first_not_of(' ', i)) != std::string::npos) {
      // The last word may run up to the end of the text, where find gives npos; the smaller of the
      // two values is then the text's size.
      const std::size_t j = std::min(t.find(' ', i), t.size());
      std::string word = t.substr(i, j - i);
      // The cast to unsigned char comes first because toupper is undefined for negative values
      // other than EOF, which a plain char may hold.
      for (char& c : word) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      w.push_back(word);
      i = j;
    }
    return w;
  };
  const std::vector<std::string> keys = words(keywrd);
  for (std::size_t k = 0; k < texts.size(); ++k) {
    if (taken[k]) continue;
    const std::vector<std::string> w = words(texts[k]);
    // The size test must come before the comparison, which reads as many words from the statement
    // as the keyword has. A blank keyword has no words, so both conditions hold and the first
    // untaken statement is the answer.
    if (w.size() >= keys.size() && std::equal(keys.begin(), keys.end(), w.begin())) {
      return static_cast<std::int32_t>(k + 1);
    }
  }
  return 0;
}

TEST_F(StatementAccessTest, SearchesThroughTakesAndReleasesAgreeWithAPlainReading) {
  // Many statements of a few first words, in mixed order; keywords of one
  // and two words; statements released again between the searches. The same
  // sequence runs on the store itself (searched through its keyword index)
  // and on a copy of its arrays (read statement by statement).
  std::vector<std::string> texts;
  // None of these texts has a quoted word, so the plain splitting at blanks in first_untaken is
  // enough to predict the result. Some share their first word but differ in the second, and
  // "shock" appears in two letter cases.
  const std::vector<std::string> kinds = {"shock p = 1 ;",          "Shock q = 2 ;",          "file a = x ;",
                                          "updated file a = y ;",   "updated terminal data = z ;",
                                          "check-on-read all = yes ;", "check-on-read sets = no ;",
                                          "exogenous p q ;",        "steps = 2 4 ;"};
  std::uint32_t seed = 12345;
  // A linear congruential generator with fixed seeds, so that a failure repeats on the next run.
  // The unsigned product wraps at 32 bits by definition. The low 8 bits are dropped because they
  // repeat after short cycles, and the result lies from 0 to n - 1; n must not be 0.
  const auto next = [&seed](std::uint32_t n) {
    seed = seed * 1664525u + 1013904223u;
    return (seed >> 8) % n;
  };
  for (int i = 0; i < 120; ++i) texts.push_back(kinds[next(static_cast<std::uint32_t>(kinds.size()))]);
  // "updated" fits two kinds of statement and "updated file" just one of them, while "exo" and
  // "swap" fit none and must keep giving 0.
  const std::vector<std::string> keywords = {"shock", "SHOCK", "file", "updated file", "updated terminal",
                                             "updated", "check-on-read", "check-on-read all", "",
                                             "exo", "steps =", "swap"};
  for (const bool through_index : {true, false}) {
    SCOPED_TRACE(through_index ? "the store's own arrays" : "a copy of the arrays");
    reset_run_state();
    fill_cmf_store(texts);
    // The copies are taken after the store is filled and before the first search, so both rounds
    // start with no statement taken.
    std::vector<char> chars(cmch().begin(), cmch().end());
    std::vector<std::int32_t> starts(cmst().begin(), cmst().end());
    std::vector<std::int32_t> ends(cmen().begin(), cmen().end());
    // Only the starts are writable, since taking and releasing change nothing else. In the second
    // round the marks go into the local vector, and that is the array the checks below read.
    const std::span<std::int32_t> st = through_index ? cmst() : std::span<std::int32_t>(starts);
    const std::span<const char> ch = through_index ? cmch() : std::span<const char>(chars);
    const std::span<const std::int32_t> en = through_index ? cmen() : std::span<const std::int32_t>(ends);
    const krcm::cmf_store cm{mmcmch(), ch, mmcm(), st, en, ncm()};
    std::vector<bool> taken(texts.size(), false);
    // Starting from the same seed gives both rounds the same sequence of searches and releases.
    // The statement texts were drawn once, before the loop, and are shared as well.
    seed = 777;
    for (int op = 0; op < 2000; ++op) {
      // About one operation in four is a release. It may pick a statement that was never taken,
      // whose start must then stay positive.
      if (next(4) == 0) {
        const auto k = static_cast<std::int32_t>(next(static_cast<std::uint32_t>(texts.size())) + 1);
        krcm::release_statement(cm, k);
        taken[static_cast<std::size_t>(k - 1)] = false;
      } else {
        const std::string& key = keywords[next(static_cast<std::uint32_t>(keywords.size()))];
        const std::int32_t want = first_untaken(texts, taken, key);
        std::int32_t got = -1;
        cmgnck(key, got, cm, errmes);
        ASSERT_EQ(got, want) << "search " << op << " for '" << key << "'";
        if (want > 0) taken[static_cast<std::size_t>(want - 1)] = true;
      }
      // The marks of the whole store are compared after each operation, so a search that returns
      // the right number but marks another statement as well is caught at once.
      for (std::size_t k = 0; k < texts.size(); ++k) ASSERT_EQ(st[k] < 0, taken[k]) << "statement " << k + 1;
    }
    EXPECT_EQ(trim(errmes), "");
  }
}

TEST_F(StatementAccessTest, NewStoreIsSearchedAfreshEvenInTheSamePlace) {
  // A store made anew at the same sizes (kralcm "d", as between the reader's
  // two passes) is searched by its own statements, not by what was there.
  fill_cmf_store({"shock p = 1 ;", "file a = x ;"});
  // This search comes before the store is remade, so that anything the search remembers about the
  // first store would already exist. There "shock" is statement 1.
  ASSERT_EQ(find("shock"), 1);
  krcm::kralcm("d", 2, mmcmch(), errmes);
  // The new text is as long as the old one, 12 + 13 characters against 13 + 12, but the two kinds
  // of statement have changed places. Sizes alone therefore cannot tell the stores apart.
  const std::string second = "file b = y ;shock q = 2 ;";
  std::copy(second.begin(), second.end(), krcm::vars().cmch->begin());
  // Positions count from 1 and the ends are inclusive: the first statement covers 1 to 12 and the
  // second 13 to 25.
  cmst()[0] = 1;
  (*krcm::vars().cmen)[0] = 12;
  cmst()[1] = 13;
  (*krcm::vars().cmen)[1] = 25;
  // An answer of 1 here would come from the first store. In the new one "shock" is statement 2,
  // and both statements are free to be taken.
  EXPECT_EQ(find("shock"), 2);
  EXPECT_EQ(find("file"), 1);
  EXPECT_EQ(find("shock"), 0);
}

TEST_F(StatementAccessTest, TakenMarkKeepsThePositionForReading) {
  const auto starts = fill_cmf_store({"steps = 4 ;", "method = euler ;"});
  ASSERT_EQ(find("method"), 2);
  // Since positions begin at 1, negating one loses nothing: the sign says "taken" and the
  // magnitude still says where the statement begins. Zero could not serve for both.
  EXPECT_EQ(cmst()[1], -starts[1]);
  EXPECT_EQ(cmst()[0], starts[0]);
  std::string word(10, '#');
  std::int32_t nextp = 0;
  // Statement 2 is already taken, yet it is read by number as before. Skipping two words, "method"
  // and "=", leads to "euler", and the # signs behind it must have been replaced by blanks.
  cmgnwc(word, 2, 1, nextp, 2, store(), errmes);
  EXPECT_EQ(word, "euler     ");
}

// ---- Words of a statement ------------------------------------------------------

TEST_F(StatementAccessTest, WordsAreFetchedByPositionAndSkip) {
  fill_cmf_store({"file input = \"my data.har\" ;", "xset s2 # text # (c1-c3) ;"});
  struct row {
    std::int32_t cmdnum, positn, skip;
    std::size_t width;
    std::string word;
    std::int32_t nextp;
  };
  // The next position is the one just after the whole word, whatever the width of the receiving
  // field. The quoted name covers characters 14 to 26, so 27 comes back even when only 3 or 5
  // characters of it fit. Starting on a blank is allowed: from 11 the next word is the "=" at 12.
  const std::vector<row> rows = {
      {1, 1, 0, 8, "file    ", 5},
      {1, 1, 1, 8, "input   ", 11},
      {1, 1, 3, 14, "\"my data.har\" ", 27},  // quotes kept, the blank inside belongs to it
      {1, 1, 3, 5, "\"my d", 27},             // cut to the width of word
      {1, 1, 4, 1, ";", 29},
      {1, 11, 0, 2, "= ", 13},                // from a relative position
      {1, 12, 1, 3, "\"my", 27},
      {2, 1, 5, 8, "(c1-c3) ", 25},
  };
  for (const auto& r : rows) {
    std::string word(r.width, '#');
    std::int32_t nextp = -1;
    cmgnwc(word, r.cmdnum, r.positn, nextp, r.skip, store(),
           errmes);
    EXPECT_EQ(word, r.word) << r.cmdnum << "/" << r.positn << "/" << r.skip;
    EXPECT_EQ(nextp, r.nextp) << r.cmdnum << "/" << r.positn << "/" << r.skip;
  }
}

TEST_F(StatementAccessTest, MissingWordIsAnInternalError) {
  fill_cmf_store({"steps = 4 ;"});
  std::string word(8, ' ');
  std::int32_t nextp = 0;
  const auto r = run_captured([&] {
    // The statement has four words, counting the ";", and skipping four asks for a fifth. The exit
    // status is 4, against the 1 that later tests expect when the text of the Command file is at
    // fault.
    cmgnwc(word, 1, 1, nextp, 4, store(), errmes);
  });
  EXPECT_TRUE(r.stopped);
  EXPECT_EQ(r.status, 4);
  EXPECT_EQ(trim(errmes), "E-Word not found");
}

TEST_F(StatementAccessTest, StatementNumberOutsideTheStoreStopsInsteadOfReading) {
  fill_cmf_store({"steps = 4 ;"});
  std::string word(8, ' ');
  std::int32_t nextp = 0;
  // With one statement stored, 1 is the only valid number; 0 and 2 are its nearest neighbours.
  for (std::int32_t bad : {0, 2, -1}) {
    errmes.assign(70, ' ');
    const auto r = run_captured([&] {
      cmgnwc(word, bad, 1, nextp, 0, store(), errmes);
    });
    EXPECT_TRUE(r.stopped) << bad;
    EXPECT_EQ(r.status, 4) << bad;
  }
  // A run whose store was never made hands out a record without arrays: a
  // search finds nothing, and reading a statement stops as well.
  reset_run_state();
  ASSERT_FALSE(krcm::vars().cmst.has_value());
  errmes.assign(70, ' ');
  std::int32_t number = -1;
  // Without arrays a search ends with 0 and no stop, so callers can ask for a keyword before a
  // store exists. Reading by number has no such answer to give and stops the run.
  cmgnck("steps", number, store(), errmes);
  EXPECT_EQ(number, 0);
  const auto r = run_captured([&] { cmgnwc(word, 1, 1, nextp, 0, store(), errmes); });
  EXPECT_TRUE(r.stopped);
  EXPECT_EQ(r.status, 4);
  EXPECT_EQ(trim(errmes), "E-Statement not in the Command-file store");
}

TEST_F(StatementAccessTest, RestOfStatementIsCopiedFromAPosition) {
  fill_cmf_store({"steps = 4 ;", "shock p = uniform 3 ;"});
  struct row {
    std::int32_t cmdnum, cpos;
    std::size_t width;
    std::string expected;
  };
  // The receiving field decides how much is copied. From position 11 "uniform 3 ;" has 11
  // characters, so a field of 12 gets one blank at the end and a field of 5 gets "unifo".
  const std::vector<row> rows = {
      {2, 1, 24, "shock p = uniform 3 ;   "},
      {2, 11, 12, "uniform 3 ; "},
      {2, 11, 5, "unifo"},
      {1, 11, 3, ";  "},
      {1, 12, 3, "   "},  // after the end: nothing left
  };
  for (const auto& r : rows) {
    std::string cmd(r.width, '#');
    cmrfpc(r.cmdnum, r.cpos, cmd, store(), errmes);
    EXPECT_EQ(cmd, r.expected) << r.cmdnum << "/" << r.cpos;
  }
}

// ---- Showing a wrong statement ---------------------------------------------------

std::string statement_of_length(std::size_t n) {
  // Distinct characters so that the shown window can be identified.
  std::string s;
  // The last two characters are " ;", so n must be at least 2; a smaller n would wrap round in the
  // unsigned subtraction. The letters repeat every 26 places, so windows shifted by less than that
  // show different text.
  for (std::size_t i = 0; i < n - 2; ++i) s += static_cast<char>('a' + (i % 26));
  return s + " ;";
}

TEST_F(StatementAccessTest, ErrorDisplayShowsAWindowWithTheMarker) {
  const std::string second = statement_of_length(200);
  const auto starts = fill_cmf_store({"steps = 4 ;", second});
  struct row {
    std::int32_t cmdnum;
    std::int32_t relpos;     // position passed, relative to the statement
    std::string type;
    std::int32_t win_start;  // first character shown (relative)
    std::int32_t win_len;
    std::int32_t marked;     // marked character (relative)
    std::string kind;
  };
  // A long statement is shown through 76 characters. In the middle the window starts 37 before the
  // marker: 150 gives 113 to 188. Near an end it is the first or last 76 instead, so 39 starts at
  // 1 rather than at 2, while 40 starts at 3.
  const std::vector<row> rows = {
      {1, 3, "sy", 1, 11, 3, "Syntax"},        // short statement shown whole
      {1, 13, "sm", 1, 11, 11, "Semantic"},    // up to 3 after the end marks the ";"
      {1, 14, "sm", 1, 11, 11, "Semantic"},
      {2, 150, "sm", 113, 76, 150, "Semantic"},  // middle: 37 before the marker
      {2, 162, "sm", 125, 76, 162, "Semantic"},  // 38 before the end: last 76
      {2, 161, "sm", 124, 76, 161, "Semantic"},  // 39 before the end: middle window
      {2, 39, "sm", 1, 76, 39, "Semantic"},      // 38 after the start: first 76
      {2, 40, "sm", 3, 76, 40, "Semantic"},
      {2, 1, "sy", 1, 76, 1, "Syntax"},
  };
  for (const auto& r : rows) {
    const std::int32_t s = starts[static_cast<std::size_t>(r.cmdnum - 1)];
    const std::string text = r.cmdnum == 1 ? std::string("steps = 4 ;") : second;
    const auto res = run_captured([&] {
      // The routine takes a position in the whole store, not in the statement. Relative position 1
      // is the start itself, hence the minus 1.
      cmsep(r.type, r.cmdnum, s + r.relpos - 1, store(), errmes);
    });
    ASSERT_FALSE(res.stopped);
    const auto lines = out_lines(res.out);
    ASSERT_EQ(lines.size(), 5u) << res.out;
    EXPECT_EQ(lines[0], "");
    EXPECT_EQ(lines[1], " " + trim(text.substr(static_cast<std::size_t>(r.win_start - 1),
                                               static_cast<std::size_t>(r.win_len))))
        << r.relpos;
    // The text is shown behind one extra blank, so the marker stands one column further right than
    // its offset in the window. For position 150 in a window starting at 113 that means 38 blanks
    // and then the "?".
    EXPECT_EQ(lines[2], std::string(static_cast<std::size_t>(r.marked - r.win_start + 1), ' ') + "?")
        << r.relpos;
    EXPECT_EQ(lines[3], " %% " + r.kind + " error in Command file statement number " +
                            std::to_string(r.cmdnum) + " near");
    EXPECT_EQ(lines[4], "      character number " + std::to_string(r.marked) + ".");
  }
  EXPECT_EQ(trim(errmes), "");
}

TEST_F(StatementAccessTest, ErrorDisplayRefusesBadPositionsAndTypes) {
  const auto starts = fill_cmf_store({"steps = 4 ;", "method = euler ;"});
  struct row {
    std::int32_t cmchps;
    std::string type;
    std::string status;
  };
  // The second statement has 16 characters and ends at its start + 15. Up to 3 places after the
  // end are still accepted, as the test above shows, so 4 after it is the first refused position
  // on that side.
  const std::vector<row> rows = {
      {starts[1] - 1, "sm", "E-CMCHPS is out of range"},   // before the statement
      {starts[1] + 15 + 4, "sm", "E-CMCHPS is out of range"},  // 4 after its end
      {starts[1], "xx", "E-Unexpected TYPE"},
  };
  for (const auto& r : rows) {
    errmes.assign(70, ' ');
    const auto res = run_captured([&] {
      cmsep(r.type, 2, r.cmchps, store(), errmes);
    });
    EXPECT_TRUE(res.stopped) << r.status;
    EXPECT_EQ(res.status, 4) << r.status;
    EXPECT_EQ(trim(errmes), r.status);
  }
  errmes.assign(70, ' ');
  // The stop for a bad position also prints the statement's limits and the value passed, here a 0
  // that lies before both.
  const auto res = run_captured([&] {
    cmsep("sm", 2, 0, store(), errmes);
  });
  EXPECT_TRUE(contains(res.out, " %% START=" + std::to_string(starts[1]) + ", END=" +
                                    std::to_string(starts[1] + 15) + " but CMCHPS=0"))
      << res.out;
}

// ---- Required words ----------------------------------------------------------------

TEST_F(StatementAccessTest, ExpectedWordIsCheckedIgnoringCase) {
  fill_cmf_store({"take closure from environment file x ;"});
  std::int32_t nextp = 0;
  // Skipping "take" and "closure" leads to "from", characters 14 to 17, so the next position is
  // 18. The trailing blanks of the expected word do not count.
  cmexwd("FROM  ", 1, nextp, 2, 1, store(), errmes);
  EXPECT_EQ(nextp, 18);
  EXPECT_EQ(trim(errmes), "");
  // The position left by one check is the start of the next, the way a chain of required words is
  // walked. From 18 one word, "environment", is skipped and "file" ends at 34.
  cmexwd("file", nextp, nextp, 1, 1, store(), errmes);
  EXPECT_EQ(nextp, 35);
  EXPECT_EQ(trim(errmes), "");
}

TEST_F(StatementAccessTest, UnexpectedWordIsShownNearTheStartAndStops) {
  fill_cmf_store({"steps = 4 ;", "subintervals = 5 6 ;"});
  std::int32_t nextp = 0;
  const auto res = run_captured([&] {
    // The fourth word is "6" where the ";" should be, as happens when a statement has one value
    // too many.
    cmexwd(";", 1, nextp, 3, 2, store(), errmes);
  });
  EXPECT_TRUE(res.stopped);
  EXPECT_EQ(res.status, 1);
  EXPECT_EQ(trim(errmes), "E-Error in Command file statement");
  const auto lines = out_lines(res.out);
  ASSERT_GE(lines.size(), 6u);
  EXPECT_EQ(lines[1], " subintervals = 5 6 ;");
  // The marker stands at character 2 and not under the "6" at character 18; it is the last line
  // that names the offending word.
  EXPECT_EQ(lines[2], "  ?");  // second character of the statement
  EXPECT_EQ(lines[4], "      character number 2.");
  EXPECT_EQ(lines[5], " Expected ';' but found '6'.");
}

// ---- Single values -------------------------------------------------------------------

struct value_case {
  std::string name;
  std::vector<std::string> statements;
  std::string keywd;
  std::string exval;
  // The number of the value's word, counted from 1 with the "=" included. After a one-word keyword
  // it is 3, after "report newton min_error" it is 5.
  std::int32_t wrdno;
  bool found;
  std::string cval;
  // One call fills one of the three results. The numbers that were not asked for come back as -1,
  // and so do both numbers when the keyword is absent.
  std::int32_t ival;
  float rval;
};

TEST_F(StatementAccessTest, SingleValuesOfEachKind) {
  const std::vector<value_case> cases = {
      {"integer", {"method = euler ;", "steps = 4 ;"}, "steps", "i", 3, true, "", 4, -1.0f},
      {"zero", {"subintervals = 0 ;"}, "subintervals", "i", 3, true, "", 0, -1.0f},
      {"largest", {"steps = 2147483647 ;"}, "steps", "i", 3, true, "", 2147483647, -1.0f},
      {"leading zeros", {"steps = 007 ;"}, "steps", "i", 3, true, "", 7, -1.0f},
      {"real integer form", {"rval = 2 ;"}, "rval", "r", 3, true, "", -1, 2.0f},
      {"real decimal", {"rval = -0.5 ;"}, "rval", "r", 3, true, "", -1, -0.5f},
      {"real exponent", {"rval = 1.5E3 ;"}, "rval", "r", 3, true, "", -1, 1500.0f},
      {"word", {"method = GRAGG ;"}, "method", "c", 3, true, "GRAGG", -1, -1.0f},
      {"multi-word keyword", {"report newton min_error = 0.25 ;"}, "report newton min_error", "r",
       5, true, "", -1, 0.25f},
      {"absent", {"steps = 4 ;"}, "method", "c", 3, false, "", -1, -1.0f},
  };
  for (const auto& c : cases) {
    reset_run_state();
    fill_cmf_store(c.statements);
    errmes.assign(70, ' ');
    // The results start out as values no row expects: found is the opposite of the right answer,
    // and the others hold # signs and 99. A result the routine fails to set is therefore noticed.
    bool found = !c.found;
    std::string cval(10, '#');
    std::int32_t ival = 99;
    float rval = 99.0f;
    cmpsc(c.keywd, c.exval, c.wrdno, found, cval, ival, rval, store(), errmes);
    EXPECT_EQ(found, c.found) << c.name;
    EXPECT_EQ(trim(cval), c.cval) << c.name;
    EXPECT_EQ(cval.size(), 10u) << c.name;
    EXPECT_EQ(ival, c.ival) << c.name;
    EXPECT_FLOAT_EQ(rval, c.rval) << c.name;
    EXPECT_EQ(trim(errmes), "") << c.name;
  }
}

TEST_F(StatementAccessTest, ProcessedKeywordIsNotFoundAgain) {
  fill_cmf_store({"steps = 4 ;"});
  bool found = false;
  std::string cval(4, ' ');
  std::int32_t ival = 0;
  float rval = 0.0f;
  cmpsc("steps", "i", 3, found, cval, ival, rval, store(),
        errmes);
  ASSERT_TRUE(found);
  // The first call took the statement, so the same question now gets "not found", and the integer
  // goes back to -1 instead of keeping the 4.
  cmpsc("steps", "i", 3, found, cval, ival, rval, store(),
        errmes);
  EXPECT_FALSE(found);
  EXPECT_EQ(ival, -1);
}

TEST_F(StatementAccessTest, StatusBroughtInDoesNotStopProcessing) {
  fill_cmf_store({"steps = 4 ;", "NRP = no ;"});
  // A status already holding an error must neither keep the values from being read nor be
  // overwritten by a successful call.
  errmes = "E-An earlier problem";
  errmes.resize(70, ' ');
  bool found = false;
  std::string cval(4, ' ');
  std::int32_t ival = 0;
  float rval = 0.0f;
  cmpsc("steps", "i", 3, found, cval, ival, rval, store(),
        errmes);
  EXPECT_TRUE(found);
  EXPECT_EQ(ival, 4);
  // Starting from true makes the "no" in the statement visible as a change.
  bool log = true;
  const auto res = run_captured([&] {
    cmpyn("NRP", log, "Yes", "No", store(), errmes);
  });
  EXPECT_FALSE(res.stopped);
  EXPECT_FALSE(log);
  EXPECT_EQ(trim(errmes), "E-An earlier problem");
}

struct value_error_case {
  std::string name;
  std::vector<std::string> statements;
  std::string keywd;
  std::string exval;
  std::int32_t wrdno;
  std::string status;
  // 1 for a mistake in the Command file and 4 for an unknown kind of value, which can only come
  // from the calling code.
  int exit_status;
  std::string message;          // a line of the output
  // With 0 the position checks at the end of the loop are skipped, because no statement is shown
  // for that case.
  std::int32_t marked_cmd;      // statement shown (0: none)
  std::int32_t marked_char;     // character marked in it
};

TEST_F(StatementAccessTest, WrongValuesStopTheRun) {
  // For a bad or missing value the marker stands at the "=": character 14 after "subintervals", 6
  // after "rval". A repeated keyword marks the start of the last statement that has it, here
  // number 3. The integer 2147483648 is one more than 32 signed bits can hold, and a leading plus
  // sign is refused.
  const std::vector<value_error_case> cases = {
      {"repeated", {"steps = 4 ;", "method = euler ;", "steps = 8 ;"}, "steps", "i", 3,
       "E-Repeated command not allowed here", 1, " 'steps'", 3, 1},
      {"missing integer", {"subintervals = ;"}, "subintervals", "i", 3,
       "E-Expected integer in Command file statement", 1,
       "Expected integer after \"subintervals\".", 1, 14},
      {"missing word", {"subintervals = ;"}, "subintervals", "c", 3,
       "E-Expected word in Command file statement", 1, "Expected word after \"subintervals\".", 1,
       14},
      {"sign", {"subintervals = +5 ;"}, "subintervals", "i", 3,
       "E-Expected integer in Command file statement", 1,
       "Expected integer after \"subintervals\".", 1, 14},
      {"too large", {"subintervals = 2147483648 ;"}, "subintervals", "i", 3,
       "E-Integer is too large", 1,
       "  After \"subintervals\", largest integer allowed is 2147483647.", 1, 14},
      {"not a real", {"rval = abc ;"}, "rval", "r", 3,
       "E-Expected real number in Command file statement", 1,
       "Expected real number after \"rval\".", 1, 6},
      {"extra word", {"subintervals = 5 6 ;"}, "subintervals", "i", 3,
       "E-Error in Command file statement", 1, " Expected ';' but found '6'.", 1, 2},
      {"missing real", {"rval = ;"}, "rval", "r", 3,
       "E-Expected real number in Command file statement", 1,
       "Expected real number after \"rval\".", 1, 6},
      // A user's backslashes are shown as typed, never read as message escapes.
      {"backslashes shown as typed", {R"(steps = 5 c:\new\\%x ;)"}, "steps", "i", 3,
       "E-Error in Command file statement", 1, R"( Expected ';' but found 'c:\new\\%x'.)", 1, 2},
      {"unknown kind", {"steps = 4 ;"}, "steps", "x", 3, "E-Unexpected EXVAL", 4, "", 0, 0},
  };
  for (const auto& c : cases) {
    reset_run_state();
    fill_cmf_store(c.statements);
    errmes.assign(70, ' ');
    bool found = false;
    std::string cval(10, ' ');
    std::int32_t ival = 0;
    float rval = 0.0f;
    const auto res = run_captured([&] {
      cmpsc(c.keywd, c.exval, c.wrdno, found, cval, ival, rval, store(), errmes);
    });
    EXPECT_TRUE(res.stopped) << c.name;
    EXPECT_EQ(res.status, c.exit_status) << c.name;
    EXPECT_EQ(trim(errmes), c.status) << c.name;
    const auto lines = out_lines(res.out);
    if (!c.message.empty()) {
      EXPECT_NE(test_support::find_line(lines, c.message), -1) << c.name << "\n" << res.out;
    }
    if (c.marked_cmd > 0) {
      EXPECT_NE(test_support::find_line(lines, " %% Semantic error in Command file statement number " +
                                                   std::to_string(c.marked_cmd) + " near"),
                -1)
          << c.name << "\n" << res.out;
      EXPECT_NE(test_support::find_line(lines, "      character number " +
                                                   std::to_string(c.marked_char) + "."),
                -1)
          << c.name << "\n" << res.out;
    }
  }
}

// ---- Option words --------------------------------------------------------------------

TEST_F(StatementAccessTest, OptionWordIsDecidedByItsFirstCharacter) {
  struct row {
    std::string word;
    std::string opts;
    char expected;
  };
  // Only the first letter counts and its case is ignored, but the answer has the case used in the
  // list of options: "never" checked against "NAI" gives "N". The order of the letters in the list
  // makes no difference.
  const std::vector<row> rows = {
      {"Never", "nai", 'n'},    {"Always", "nai", 'a'}, {"IfNeeded", "nai", 'i'},
      {"never", "NAI", 'N'},    // the letter as written in opts
      {"ask", "yna", 'a'},      {"Yes", "yn", 'y'},
  };
  for (const auto& r : rows) {
    reset_run_state();
    fill_cmf_store({"method = euler ;", "cpu = " + r.word + " ;"});
    errmes.assign(70, ' ');
    bool found = false;
    char value = '?';
    cmpsoc("cpu", 3, r.opts, found, value, store(), errmes);
    EXPECT_TRUE(found) << r.word;
    EXPECT_EQ(value, r.expected) << r.word << " " << r.opts;
  }
  // Absent: the value is left as it was.
  bool found = true;
  char value = '?';
  // The store of the last row has no "steps" statement. The caller's value is left alone, so a
  // default set beforehand survives.
  cmpsoc("steps", 3, "nai", found, value, store(), errmes);
  EXPECT_FALSE(found);
  EXPECT_EQ(value, '?');
}

TEST_F(StatementAccessTest, OptionWordWithNoLetterStops) {
  fill_cmf_store({"cpu = Sometimes ;"});
  bool found = false;
  char value = '?';
  const auto res = run_captured([&] {
    cmpsoc("cpu", 3, "nai", found, value, store(), errmes);
  });
  EXPECT_TRUE(res.stopped);
  EXPECT_EQ(res.status, 1);
  EXPECT_EQ(trim(errmes), "E-Unexpected option Sometimes in Command file statement");
  // "S" is not among the letters n, a and i. The value keeps what it held before the stop.
  EXPECT_EQ(value, '?');
  const auto lines = out_lines(res.out);
  // The message covers two lines, so the place of the first is needed to check the one after it.
  const int at = test_support::find_line(lines, " %% Unexpected word number 3 \"Sometimes\" in Command file");
  ASSERT_NE(at, -1) << res.out;
  EXPECT_EQ(lines[static_cast<std::size_t>(at + 1)], "    statement beginning \"cpu\".");
}

TEST_F(StatementAccessTest, LongOptionWordIsCutToFitTheStatusLine) {
  struct row {
    std::string word;
    std::string status;
  };
  // 24 characters fit exactly; one more is cut to 22 and "..".
  const std::vector<row> rows = {
      {"zbcdefghijklmnopqrstuvwx", "E-Unexpected option zbcdefghijklmnopqrstuvwx in Command file statement"},
      {"zbcdefghijklmnopqrstuvwxy", "E-Unexpected option zbcdefghijklmnopqrstuv.. in Command file statement"},
      {std::string(60, 'q'), "E-Unexpected option " + std::string(22, 'q') + ".. in Command file statement"},
  };
  for (const auto& r : rows) {
    reset_run_state();
    fill_cmf_store({"cpu = " + r.word + " ;"});
    errmes.assign(70, ' ');
    bool found = false;
    char value = '?';
    const auto res = run_captured([&] {
      cmpsoc("cpu", 3, "nai", found, value, store(), errmes);
    });
    EXPECT_TRUE(res.stopped);
    EXPECT_EQ(trim(errmes), r.status) << r.word;
    EXPECT_LE(trim(errmes).size(), termination::status_width);
    // The full word is still shown in the message.
    EXPECT_NE(res.out.find("\"" + r.word + "\""), std::string::npos) << res.out;
    // A status printed in the output must keep its closing words too, which would be the first to
    // go if it were cut at the right.
    for (const auto& line : out_lines(res.out)) {
      if (line.find("E-Unexpected option") != std::string::npos) {
        EXPECT_NE(line.find("in Command file statement"), std::string::npos) << line;
      }
    }
  }
}

// ---- Yes/no answers ---------------------------------------------------------------------

TEST_F(StatementAccessTest, YesNoAnswersSetTheSwitchAndConfirm) {
  struct row {
    std::string statement;
    std::string keywd;
    std::string nmes;
    bool start;
    bool expected;
    std::string note;  // the printed confirmation, "" when none
  };
  // The text for "no" is optional. When it is blank the confirmation is built from the text for
  // "yes", with "Not " in front and its first letter made small. An absent keyword prints nothing
  // and leaves the switch as it was, which is tried from both settings.
  const std::vector<row> rows = {
      {"NRP = Yes ;", "NRP", "No reuse", false, true, " (Will use CPU timing.)"},
      {"NRP = NO ;", "NRP", "No reuse", true, false, " (No reuse.)"},
      {"NRP = NO ;", "NRP", "", true, false, " (Not will use CPU timing.)"},
      {"NRP = NO ;", "NRP", " ", true, false, " (Not will use CPU timing.)"},
      {"report newton errors = yes ;", "report newton errors", "", false, true,
       " (Will use CPU timing.)"},
      {"method = euler ;", "NRP", "", true, true, ""},   // absent: unchanged
      {"method = euler ;", "NRP", "", false, false, ""},
  };
  for (const auto& r : rows) {
    reset_run_state();
    fill_cmf_store({r.statement});
    errmes.assign(70, ' ');
    bool log = r.start;
    const auto res = run_captured([&] {
      cmpyn(r.keywd, log, "Will use CPU timing", r.nmes, store(), errmes);
    });
    ASSERT_FALSE(res.stopped) << r.statement;
    EXPECT_EQ(log, r.expected) << r.statement;
    const auto lines = out_lines(res.out);
    if (r.note.empty()) {
      EXPECT_TRUE(lines.empty()) << res.out;
    } else {
      // A confirmation is an empty line followed by the note in brackets, and nothing else may be
      // printed.
      EXPECT_EQ(lines, (std::vector<std::string>{"", r.note})) << r.statement;
    }
  }
}

TEST_F(StatementAccessTest, YesNoWithOtherWordStops) {
  fill_cmf_store({"NRP = maybe ;"});
  bool log = false;
  const auto res = run_captured([&] {
    cmpyn("NRP", log, "Will", "", store(), errmes);
  });
  EXPECT_TRUE(res.stopped);
  EXPECT_EQ(res.status, 1);
  // A word that is neither yes nor no gives the same status wording as an unknown option word.
  EXPECT_EQ(trim(errmes), "E-Unexpected option maybe in Command file statement");
}

// ---- Placeholder <cmf> ---------------------------------------------------------------------

TEST_F(StatementAccessTest, PlaceholderIsReplacedByTheCommandFileRoot) {
  struct row {
    std::string input;
    std::string repstr;
    std::size_t width;
    std::string expected;
  };
  // Enclosing quotes are dropped, trailing blanks of the root are not inserted, and the
  // placeholder is found in either letter case and more than once. Another name in angle brackets,
  // or an opening bracket that is never closed, stays as it is.
  const std::vector<row> rows = {
      {"\"<cmf>.sl4\"", "sim1  ", 20, "sim1.sl4"},
      {"a<b>c", "sim1", 10, "a<b>c"},
      {"<CMF>-x-<cmf>.cli", "run", 20, "run-x-run.cli"},
      {"<cmf.txt", "run", 20, "<cmf.txt"},
      {"d<cmf>", "   ", 10, "d"},           // a blank root is one blank
      {"<cmf>.sl4", "longername", 8, "longerna"},  // cut to the field
      {"plain.sl4", "run", 12, "plain.sl4"},
  };
  for (const auto& r : rows) {
    std::string s = r.input;
    // The text sits in a field of fixed width, padded with blanks or cut. In a field of 8,
    // "<cmf>.sl4" becomes "<cmf>.sl", so the placeholder is still whole and it is the result,
    // "longername.sl", that gets cut.
    s.resize(std::max(r.width, s.size()), ' ');
    s.resize(r.width);
    if (r.input.size() > r.width) s = r.input.substr(0, r.width);
    errmes.assign(70, ' ');
    krreps("cmf", true, r.repstr, s, errmes);
    EXPECT_EQ(s.size(), r.width) << r.input;
    EXPECT_EQ(trim(s), r.expected) << r.input;
    EXPECT_EQ(trim(errmes), "") << r.input;
  }
}

TEST_F(StatementAccessTest, ForbiddenPlaceholderStops) {
  std::string s = "out/<cmf>.sl4          ";
  const auto res = run_captured([&] { krreps("cmf", false, "x", s, errmes); });
  EXPECT_TRUE(res.stopped);
  EXPECT_EQ(res.status, 1);
  EXPECT_EQ(trim(errmes), "E-<cmf> replacement not allowed here");
  EXPECT_TRUE(contains(res.out, " %% You are not allowed to use \"<cmf>\" as a replacement string in your"))
      << res.out;

  // Without a placeholder nothing is refused.
  std::string plain = "\"out/a<b>.sl4\"   ";
  errmes.assign(70, ' ');
  // The ban applies to the placeholder only. Other text still goes through the usual treatment and
  // loses its quotes, and "<b>" is not mistaken for the forbidden name.
  krreps("cmf", false, "x", plain, errmes);
  EXPECT_EQ(trim(plain), "out/a<b>.sl4");
  EXPECT_EQ(trim(errmes), "");
}

TEST_F(StatementAccessTest, OverlongResultStops) {
  std::string s(40, ' ');
  s.replace(0, 10, "<cmf><cmf>");
  // Two roots of 600 characters would make a result of 1200. That ends the run with status 4,
  // whereas a result that is merely a little longer than the field, as in the table above, is cut
  // without a stop.
  const std::string root(600, 'r');
  const auto res = run_captured([&] { krreps("cmf", true, root, s, errmes); });
  EXPECT_TRUE(res.stopped);
  EXPECT_EQ(res.status, 4);
  EXPECT_TRUE(contains(res.out, "SIZE OF NEWSTR IN KRREPS")) << res.out;
}

}  // namespace
