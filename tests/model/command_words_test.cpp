/*
 * Plants command-line words in the shared start-up record, runs cw::interpret over them with
 * output captured, and checks what the words changed. Effects are looked for in three places: the
 * switches object the fixture owns, the shared records of modules such as qgbas1, qgdebg and
 * mslave, and the printed output with its stop status. The table tests of interpret reset the run
 * state, plant a row's words, interpret them and compare, in that order, so that what one row sets
 * in the shared records doesn't help the next to pass. Splitting a word is tested on its own,
 * since split_word takes the word as an argument.
 */
#include "model/command_words.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "base/krbas1.h"
#include "base/mslave.h"
#include "base/qgdebg.h"
#include "support/run_state_fixture.h"
#include "support/stop_capture.h"
#include "tables/qgbas1.h"

namespace {

namespace cw = command_words;

class CommandWordsTest : public test_support::reset_around_each {
 protected:
  // The words program start-up left over, with or without "-cmf".
  void words(const std::vector<std::string>& w, bool cmf = true) {
    // Slots beyond the new count aren't cleared here, so it is the count that marks where the
    // words end. The list has to fit the record's word array.
    auto& cl = krbas1::vars();
    cl.cmfcml = cmf;
    cl.pgnumotherwordscommandline = static_cast<std::int32_t>(w.size());
    for (std::size_t i = 0; i < w.size(); ++i) {
      cl.pgotherwordscommandline[i] = w[i];
      // The length is kept beside the text, without padding: "-p3=10.5" gives 8.
      cl.lenpgotherwordscmdline[i] = static_cast<std::int32_t>(w[i].size());
    }
  }
  // ok_ is assigned when interpret returns. After a stop it would still hold its earlier value, so
  // the tests look at stopped before they trust it.
  test_support::run_result interpret() {
    return test_support::run_captured([&] { ok_ = cw::interpret(sw_, st_); });
  }
  // One object serves every row of a table, and the loops don't renew it. The "-likeserv2" row
  // expects likeserv1 to be off right after the row that turned it on, so interpret has to clear
  // what an earlier call set.
  cw::switches sw_;
  bool ok_ = false;
  std::string st_ = std::string(70, ' ');
};

TEST_F(CommandWordsTest, SplitWordFields) {
  struct row {
    std::string word;
    bool dash;
    std::string name, value;
    bool has_equals, is_integer;
    // -1 goes with an "=" whose value isn't an accepted integer, 0 with a word that has no "=".
    // Since neither number tells the whole story, is_integer is checked beside it.
    std::int32_t integer;
  };
  // The two long numbers sit on either side of the 32-bit limit: 2147483647 is taken, while one
  // more counts as no integer instead of wrapping round. Leading zeros are harmless and don't mean
  // octal, so "007" is 7.
  const row rows[] = {
      {"-p3=10.5", true, "p3", "10.5", true, false, -1},
      {"-SI=3", true, "si", "3", true, true, 3},            // the name before "=" is lower-cased
      {"-NOSIM", true, "NOSIM", "", false, false, 0},       // without "=" the name keeps its case
      {"-newcmf=Run.CMF", true, "newcmf", "Run.CMF", true, false, -1},  // the value keeps its case
      {"-a=b=c", true, "a", "b=c", true, false, -1},        // the first "=" splits
      {"-si=", true, "si", "", true, false, -1},
      {"-si=2147483648", true, "si", "2147483648", true, false, -1},
      {"-si=2147483647", true, "si", "2147483647", true, true, 2147483647},
      {"-deb=007", true, "deb", "007", true, true, 7},
      {"run.cmf", false, "", "", false, false, 0},
  };
  for (const row& r : rows) {
    const cw::word_fields w = cw::split_word(r.word, st_);
    EXPECT_EQ(w.dash, r.dash) << r.word;
    EXPECT_EQ(w.name, r.name) << r.word;
    EXPECT_EQ(w.value, r.value) << r.word;
    EXPECT_EQ(w.has_equals, r.has_equals) << r.word;
    EXPECT_EQ(w.is_integer, r.is_integer) << r.word;
    EXPECT_EQ(w.integer, r.integer) << r.word;
  }
}

TEST_F(CommandWordsTest, AcceptedWordsSetTheirSwitch) {
  using check = std::function<bool(const cw::switches&)>;
  struct row {
    std::string word;
    // Takes the switches because many words record their effect there. Words that write to qgbas1
    // are checked through the captured b1, and their predicates ignore the argument.
    check set;
    std::string printed;  // a line the word prints, or empty
  };
  // This reference is taken before the loop resets anything, so the predicates rely on the reset
  // refilling the same record rather than replacing it.
  const auto& b1 = qgbas1::vars();
  const row rows[] = {
      {"-p3=10.5", [&](const cw::switches&) {
         // The digit is the index itself, without a shift: "-p3" fills slot 3 and the next row's
         // "-P0" slot 0. Slot 1 is checked to see that a neighbour stays unset.
         return b1.cmfparamset[3] && fixed_text::trim_right(b1.cmfparam[3].view()) == "10.5" &&
                b1.lencmfparam[3] == 4 && !b1.cmfparamset[1];
       }, ""},
      {"-P0=abc", [&](const cw::switches&) { return b1.cmfparamset[0] && b1.lencmfparam[0] == 3; }, ""},
      {"-newcmf=new.cmf", [&](const cw::switches&) {
         return b1.newcmfsetcommandline && fixed_text::trim_right(b1.newcmfnamecommandline.view()) == "new.cmf";
       }, ""},
      {"-SI=3", [](const cw::switches& s) { return s.numsubintsetcommandline && s.numsubintcommandline == 3; }, ""},
      {"-si=0", [](const cw::switches& s) { return s.numsubintsetcommandline && s.numsubintcommandline == 0; }, ""},
      {"-meth=gragg2x", [](const cw::switches& s) {
         // The method name is cut to six characters, so "gragg2x" loses its last letter and isn't
         // refused.
         return s.solutionmethodsetcommandline && s.solutionmethodcommandline == "gragg2";
       }, ""},
      {"-shm", [](const cw::switches& s) { return !s.norupiv && !s.nosim; }, ""},
      {"-nrp", [](const cw::switches& s) { return s.norupiv; }, ""},
      {"-aa", [](const cw::switches& s) { return s.automaticaccuracysetcommandline; }, ""},
      {"-ap=2.5", [](const cw::switches& s) {
         // An exact comparison works because 2.5 has an exact binary form; a value such as 2.1
         // would need its float literal to match the parsed number.
         return s.autaccpercentsetcommandline && s.autaccpercentcommandline == 2.5f;
       }, ""},
      {"-af=5", [](const cw::switches& s) { return s.autaccfiguressetcommandline && s.autaccfigurescommandline == 5; },
       ""},
      {"-ac=SIG", [](const cw::switches& s) {
         // Compared without trim_right, so the padding blanks are part of the expected value, as
         // is the upper case.
         return s.autacccriterionsetcommandline && s.autacccriterioncommandline == "SIG       ";
       }, ""},
      {"-minvf=x", [&](const cw::switches&) {
         // A value that is no integer doesn't stop the run for this word, unlike "-si=abc": it is
         // recorded as -1, the number split_word gives for such a value.
         return b1.minvfacesetcommandline && b1.minvfaceintcommandline == -1;
       }, " [Set MinVFaceInt=-1 on command line]"},
      {"-mindf=4", [&](const cw::switches&) { return b1.mindfacesetcommandline && b1.mindfaceintcommandline == 4; },
       " [Set MinDFaceInt=4 on command line]"},
      {"-minoallvf=5", [&](const cw::switches&) { return b1.minoallvfaceintcommandline == 5; },
       " [Set MinOALLVFaceInt=5 on command line]"},
      {"-minoalldf=6", [&](const cw::switches&) { return b1.minoalldfaceintcommandline == 6; },
       " [Set MinOALLDFaceInt=6 on command line]"},
      {"-aaflsi=2", [](const cw::switches& s) {
         // The names "aaflsi" and "aaflsia" differ by one letter and set separate switches, so the
         // longer one is checked to be still off.
         return s.autaccfailsisetcommandline && s.autaccfailsiintegercommandline == 2 && !s.autaccfailsiasetcommandline;
       }, ""},
      {"-aaflsia=3", [](const cw::switches& s) {
         return s.autaccfailsiasetcommandline && s.autaccfailsiaintegercommandline == 3;
       }, ""},
      {"-aafllast", [](const cw::switches& s) { return s.autaccfaillastsisetcommandline; }, ""},
      {"-csifludexsi=2", [](const cw::switches& s) { return s.csifludexsiset && s.csifludexsi == 2; },
       " [CSIFLUDEXSI set to 2 (command line)]"},
      {"-csiflud=3,1", [](const cw::switches& s) {
         // Order matters: the first number goes to KSINT and the second to KMSTSL.
         return s.csifludset && s.csifludksint == 3 && s.csifludkmstsl == 1;
       }, " [CSIFLUD set to KSINT=3, KMSTSL=1 (command line)]"},
      {"-tr", [](const cw::switches& s) { return s.ludecomposetranspose; }, ""},
      {"-m28", [](const cw::switches& s) { return s.usema28; }, ""},
      {"-nosim", [](const cw::switches& s) { return s.nosim; }, ""},
      {"-nps", [](const cw::switches& s) { return s.nopostsimprocessing; }, ""},
      {"-udc", [](const cw::switches& s) { return s.udcsetcommandline; }, ""},
      {"-steps=2,4,6", [](const cw::switches& s) {
         // The list is kept as text, commas included, and isn't turned into numbers here.
         return s.stepssetcommandline && fixed_text::trim_right(s.stepscommandline) == "2,4,6";
       }, ""},
      {"-msc=3", [](const cw::switches& s) {
         return s.multistepcalcssetcommandline && s.multistepcalcscommandline == "3     ";
       }, ""},
      {"-deb=400", [](const cw::switches&) { return qgdebg::is_on(qgdebg::option{400}) && !qgdebg::is_on(qgdebg::option{399}); },
       "[DEBG(400) set (from command line)]"},
      {"-serv1", [](const cw::switches& s) { return s.ismastersetcommandline && s.numberslavessetcommandline == 1; },
       ""},
      {"-serv2", [](const cw::switches& s) { return s.ismastersetcommandline && s.numberslavessetcommandline == 2; },
       ""},
      {"-likeserv1", [](const cw::switches& s) { return s.likeserv1 && !s.likeserv2; }, ""},
      {"-likeserv2", [](const cw::switches& s) { return s.likeserv2 && !s.likeserv1; }, ""},
  };
  for (const row& r : rows) {
    reset_run_state();
    words({r.word});
    const auto res = interpret();
    // Ends the whole test at the first row that stops, since the checks below would read the
    // results of a call that didn't finish.
    ASSERT_FALSE(res.stopped) << r.word << "\n" << res.out;
    EXPECT_TRUE(ok_) << r.word;
    EXPECT_TRUE(r.set(sw_)) << r.word;
    // The added blank comes on top of one the message may already have: " [Set MinDFaceInt=4 ..."
    // is sought with two leading blanks, "[DEBG(400) ..." with one.
    if (!r.printed.empty()) {
      // Terminal lines begin with one blank.
      EXPECT_NE(test_support::find_line(test_support::lines_of(res.out), " " + r.printed), -1)
          << r.word << "\n" << res.out;
    }
  }
}

TEST_F(CommandWordsTest, RefusedWordsStopWithTheirMessage) {
  struct row {
    std::vector<std::string> words;
    bool cmf;
    std::string status;  // the status text of the stop
    int exit_status;     // 1 user error, 4 internal error
    // The default lets a row leave this out when the status text is enough.
    std::string printed = "";
  };
  const std::string expecting = "E-Expecting \"=\" when using command-line parameters";
  // Case decides some rows: "-NOSIM" and "-P3" have no "=", so their names aren't lower-cased and
  // match nothing, whereas "-SI=3" is accepted above. For "-deb=", 400 is accepted above, while
  // 401 and 0 stop.
  const row rows[] = {
      {{"-p3"}, true, expecting, 1, "%% Expecting \"=\" when using command-line parameters, for example -p1=10.5."},
      {{"-p3="}, true, expecting, 1},
      {{"-pq=1"}, true, "E-Unexpected option on command line: pq", 1},
      {{"-NOSIM"}, true, "E-Unexpected option on command line: NOSIM", 1},
      {{"-P3"}, true, "E-Unexpected option on command line: P3", 1},
      {{"-mmtog=5"}, true, "E-Unexpected option on command line: mmtog", 1},
      {{"-mmtog"}, true, "E-Unexpected option on command line: mmtog", 1},
      {{"-si=abc"}, true, "E-si string not a positive integer", 1},
      {{"-si="}, true, "E-si string not a positive integer", 1},
      {{"-si"}, true, "E-si string not a positive integer", 1},
      {{"-af=-2"}, true, "E-af string not a positive integer", 1},
      {{"-ap=x"}, true, "E-ap string not a positive integer", 1},
      {{"-aaflsi=x"}, true, "E-aaflsi string not a positive integer", 1},
      {{"-aaflsib=2"}, true, "E-Unexpected AAFLSI word:aaflsib", 1},
      {{"-csifludexsi=q"}, true, "E-csifludexsi string not a positive integer", 1},
      {{"-csiflud=3"}, true, "E-Expect two integers after \"-csiflud=\"", 1},
      {{"-csiflud=1,2,3"}, true, "E-Expect two integers after \"-csiflud=\"", 1},
      {{"-deb=x"}, true, "E-deb string not a positive integer", 1},
      {{"-deb=401"}, true, "E-\"-deb=\" value out of range", 1},
      {{"-deb=0"}, true, "E-\"-deb=\" value out of range", 1},
      {{"-nrp"}, false, "E-Options on command line allowed only if also have \"-cmf\"", 1},
      {{"run.cmf"}, false, "E-Options on command line allowed only if also have \"-cmf\"", 1},
      {{"run.cmf"}, true, "E-Found unknown options on command line", 1},
      // "2>" and its file are allowed only on a servant's line.
      {{"2>", "err.txt"}, true, "E-Found unknown options on command line", 1},
      {{"-servant4=dir"}, false, "E-Unexpected -servantx on command line", 1},
      {{"-servant2"}, false, "E-Expect \"=\" after -servantx on command line", 1},
  };
  for (const row& r : rows) {
    reset_run_state();
    words(r.words, r.cmf);
    const auto res = interpret();
    EXPECT_TRUE(res.stopped) << r.words[0];
    EXPECT_EQ(res.status, r.exit_status) << r.words[0];
    // The parentheses pin both ends of the status text, so a longer message that merely contains
    // it doesn't match.
    EXPECT_NE(res.out.find("(" + r.status + ")"), std::string::npos) << r.words[0] << "\n" << res.out;
    if (!r.printed.empty()) {
      EXPECT_NE(res.out.find(r.printed), std::string::npos) << r.words[0];
    }
  }
}

TEST_F(CommandWordsTest, WordsAreTakenInOrderUntilTheFirstRefusal) {
  // The third word is refused. The switch set by the first stays on, so a stop undoes nothing
  // already done, and the fourth must have no effect.
  words({"-deb=5", "-nosim", "-bad", "-nrp"});
  const auto res = interpret();
  EXPECT_TRUE(res.stopped);
  EXPECT_TRUE(qgdebg::is_on(qgdebg::option{5}));
  EXPECT_FALSE(sw_.norupiv);  // after the refused word
}

TEST_F(CommandWordsTest, ReuseOfPivotsNoteFollowsDebugSwitch47) {
  struct row {
    std::vector<std::string> words;
    std::string note;  // empty: none
  };
  const std::string rel10 = " ** [Now using Release 10 reuse of pivots strategy.] **";
  const std::string rel9 = " ** DEBG(100,148) set so get Rel 9 reuse of pivots strategy. **";
  // Switch 47 is needed for either note. Alone it gives the Release 10 text; with both 100 and 148
  // it gives the Release 9 text, whatever the order of those two; with 148 but not 100 it gives
  // none.
  const row rows[] = {
      {{"-deb=47"}, rel10},
      {{"-deb=47", "-deb=148", "-deb=100"}, rel9},
      {{"-deb=47", "-deb=148"}, ""},
      {{"-deb=148", "-deb=100"}, ""},
  };
  for (const row& r : rows) {
    reset_run_state();
    words(r.words);
    const auto res = interpret();
    ASSERT_FALSE(res.stopped) << res.out;
    // This fragment is common to both notes, so a row that expects none fails on either.
    const bool any = res.out.find("reuse of pivots strategy") != std::string::npos;
    if (r.note.empty()) {
      EXPECT_FALSE(any) << res.out;
    } else {
      const auto lines = test_support::lines_of(res.out);
      const int deb = test_support::find_line(lines, " [DEBG(47) set (from command line)]");
      const int note = test_support::find_line(lines, " " + r.note);
      EXPECT_NE(deb, -1);
      // A missing note has index -1, which can't exceed the index of a line that was found, so
      // this checks both presence and order.
      EXPECT_GT(note, deb) << res.out;
    }
  }
}

TEST_F(CommandWordsTest, ServantStartsInItsDirectoryAndReadsItsMastersCommandFile) {
  const auto dir = std::filesystem::path(testing::TempDir()) / "cw_servant-ms2";
  // Clears what a broken run may have left, since a failed ASSERT skips the removal at the end. An
  // old servant-running.ms0 could otherwise satisfy the check below.
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  // Planted without "-cmf", which would stop an ordinary line. The servant word supplies the
  // command file itself, so cmfcml is expected to be on afterwards.
  words({"-servant2=" + dir.string(), "2>", "err.txt"}, false);
  const auto res = interpret();
  ASSERT_FALSE(res.stopped) << res.out;
  const auto& ms = mslave::vars();
  EXPECT_TRUE(ms.isslave);
  // The number comes from the digit in "-servant2".
  EXPECT_EQ(ms.thisslavekmstsl, 2);
  std::ifstream running(dir / "servant-running.ms0");
  std::string line;
  ASSERT_TRUE(std::getline(running, line));
  EXPECT_EQ(line, "Running");
  EXPECT_NE(res.out.find(" [Servant Running file created "), std::string::npos);
  const auto& cl = krbas1::vars();
  EXPECT_TRUE(cl.cmfcml);
  // The four paths are fixed file names joined to the directory given after "=", and they are
  // trimmed because they are stored with trailing blanks.
  EXPECT_EQ(fixed_text::trim_right(cl.cmdfil.view()), (dir / "servant-cmf.cmf").string());
  EXPECT_EQ(fixed_text::trim_right(ms.thisslaveswkfile), (dir / "servant-output.swk").string());
  EXPECT_EQ(fixed_text::trim_right(ms.thisslavepnsfile), (dir / "servant-output.pn0").string());
  EXPECT_EQ(fixed_text::trim_right(ms.thisslave_masterstopfile), (dir / "master-stop").string());
  // The plain words moved to the front.
  EXPECT_EQ(fixed_text::trim_right(cl.pgotherwordscommandline[0].view()), "2>");
  std::filesystem::remove_all(dir);
}

}  // namespace
