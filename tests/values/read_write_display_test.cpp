// READ, WRITE and DISPLAY statements by statement number: which are carried
// out on which pass, the opening of the logical files, echoes, and a WRITE of
// a coefficient read back equal.
#include "values/read_write_display.h"

#include <gtest/gtest.h>

#include "har_array/char_headers.h"
#include "har_array/new_files.h"
#include "reads_fixture.h"
#include "runfiles/logical_files.h"
#include "startup/unit_pool.h"
#include "support/hook_tables.h"
#include "support/process_fixtures.h"
#include "support/stop_capture.h"
#include "tables/psimmod1.h"
#include "tables/qgrun1.h"
#include "values/coefficient_reads.h"
#include "values/values_hooks.h"

namespace {

using read_write_display::qgdorwd;
using test_support::current;
using value_write = values_hooks::qgwcvva_args;
using test_support::run_captured;

// Statements: 1 READ V from file 1 "VALL"; 2 WRITE V to file 2 "VOUT";
// 3 WRITE V to the terminal; 4 READ S from file 1 "NONE" if the header
// exists; 5 DISPLAY V; 6 READ V from the terminal (read row 3).
class ReadWriteDisplayTest : public reads_test::reads_fixture {
 protected:
  void SetUp() override {
    reads_fixture::SetUp();
    std::int32_t u = 0;
    krunit("begin", u, st_);
    auto& du = logical_files::vars();
    kruni2("new", du.rdun, "TEST  ", st_);
    kruni2("new", du.wrun, "TEST  ", st_);
    auto& t = qbqgcom1::vars();
    qbqgcom1::allfl(3, st_);
    t.numfl = 2;
    for (std::size_t i = 0; i < 2; ++i) {
      (*t.flfm)[i] = 'h';
      (*t.fltoo)[i] = "   ";
      (*t.flspsp)[i] = ' ';
      (*t.flrls)[i] = 0;
    }
    (*t.afn)[0] = dir_.file("in.har");
    (*t.afn)[1] = dir_.file("out.har");
    t.numig = t.mmnig = 6;
    t.igtp = vec<fixed_text::text<2>>({"rd", "wr", "wr", "rd", "ds", "rd"});
    t.igtbn = vec<std::int32_t>({1, 1, 2, 2, 1, 3});
    t.doig = vec<char>({'y', 'y', 'y', 'y', 'y', 'y'});
    t.igpostsim = vec<char>({'n', 'n', 'n', 'n', 'n', 'n'});
    t.igdone = std::vector<bool>(6, false);
    t.numrd = t.mmnrd = 3;
    t.rdcsn = vec<std::int32_t>({1, 3, 1});
    t.rdfln = vec<std::int32_t>({1, 1, -1});
    t.rdhd = vec<fixed_text::text<4>>({"VALL", "NONE", "    "});
    t.rdinit = vec<char>({'y', 'y', 'y'});
    t.rdtp = vec<char>({'c', 'c', 'c'});
    t.rdifheaderexists = vec<char>({'n', 'y', 'n'});
    t.rdlnm = vec<fixed_text::text<70>>({"V as read", "", ""});
    t.rdtxor = vec<char>({'?', '?', '?'});
    // (row, argument) of the (mmnrd, 7) tables.
    t.rdarg = std::vector<std::int32_t>(21, 0);
    t.rdseteltisin = std::vector<std::int32_t>(21, 0);
    const auto rdarg = [&t](int row, int k) -> std::int32_t& { return (*t.rdarg)[static_cast<std::size_t>((k - 1) * 3 + row - 1)]; };
    rdarg(1, 1) = 1;  // row 1: (COM, REG)
    rdarg(1, 2) = 2;
    rdarg(2, 1) = 1;  // row 2: (COM)
    rdarg(3, 1) = 1;  // row 3: (COM, REG)
    rdarg(3, 2) = 2;
    t.numwr = t.mmnwr = 2;
    t.wrcsn = vec<std::int32_t>({1, 1});
    t.wrfln = vec<std::int32_t>({2, -1});
    t.wrhd = vec<fixed_text::text<4>>({"VOUT", "    "});
    t.wrvar = std::vector<bool>(2, false);
    t.wrln = std::vector<fixed_text::text<70>>(2);
    t.wrtp = vec<char>({'c', 'c'});
    t.wrmaptp = vec<char>({' ', ' '});
    t.wrtabletype = vec<char>({'n', 'n'});
    t.wrarg = std::vector<std::int32_t>(14, 0);
    (*t.wrarg)[0] = (*t.wrarg)[1] = 1;
    (*t.wrarg)[2] = (*t.wrarg)[3] = 2;
    t.wrseteltisin = std::vector<std::int32_t>(14, 0);
    t.numds = t.mmnds = 1;
    t.dscsn = vec<std::int32_t>({1});
    t.dsarg = std::vector<std::int32_t>(7, 0);
    (*t.dsarg)[0] = 1;
    (*t.dsarg)[1] = 2;
    t.dsseteltisin = std::vector<std::int32_t>(7, 0);

    current<ReadWriteDisplayTest>::test = this;
    auto& s = values_hooks::hooks();
    // The value writer of the result files, as far as these tests need it:
    // a Header Array write of the whole coefficient with its labelling.
    s.qgwcvva = [](const value_write& w, termination::status_ref st) {
      auto& self = *current<ReadWriteDisplayTest>::test;
      self.writes_.push_back(w);
      self.lnames_.emplace_back(w.speclname);
      self.headers_.emplace_back(w.headin);
      self.kinds_.emplace_back(w.writeto);
      if (w.writeto != "har") return;
      krbas1_procedures::tphasetandeltinfo lab;
      write_labels::qghasecv("cs", w.csvcno, true, w.argsetno, w.argeltno, lab, st);
      partial_access::write_request q;
      q.outunit = w.thiswrun;
      q.header = w.headin;
      q.numdims = 2;
      q.dimarray[0] = q.hmtowritearray[0] = 3;
      q.dimarray[1] = q.hmtowritearray[1] = 2;
      q.writefromsingle = true;
      q.singlearr = self.real_[static_cast<std::size_t>(w.csvcno)];
      q.writse = true;
      q.thishasetandeltinfo = &lab;
      q.lname = w.speclname;
      partial_access::putv3haessnc(q, partial_access::subset_chains{}, st);
    };
    auto& run = qgrun1::vars();
    run.calc1 = true;
    run.ksint = run.ksinta = 1;
    run.kstep = 1;
    run.fstpas = true;
  }
  void TearDown() override {
    current<ReadWriteDisplayTest>::test = nullptr;
    reads_fixture::TearDown();
  }
  void data_file() {
    har_test::open_har(reads_test::unit, dir_.file("in.har"), true);
    write_real("VALL", 1, {3, 2}, {1, 2, 3, 4, 5, 6});
    har_test::close_har(reads_test::unit);
    har_test::open_har(reads_test::unit, dir_.file("out.har"), true);
    write_real("ABCD", 4, {1}, {0});
    har_test::close_har(reads_test::unit);
  }
  void run(std::int32_t ig) { qgdorwd(ig, st_); }
  // Whether the memory step after a statement has marked it done; it marks
  // statements only while memory is saved, which changes nothing else for
  // a READ.
  static bool marked_done(std::int32_t ig) { return (*qbqgcom1::vars().igdone)[static_cast<std::size_t>(ig - 1)]; }
  static void save_memory(bool on) { qgbas1::vars().datamaniplowmem = on; }

  test_support::keep_table<values_hooks::table> kept_values_{values_hooks::hooks()};
  std::vector<value_write> writes_;
  // The texts of each write (the record's views die with the call).
  std::vector<std::string> lnames_, headers_, kinds_;
};

TEST_F(ReadWriteDisplayTest, WriteOfACoefficientIsReadBackEqual) {
  data_file();
  save_memory(true);
  run(1);
  save_memory(false);
  EXPECT_EQ(real_[1], (std::vector<float>{1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(logical_files::vars().lfnord, 1);
  EXPECT_TRUE(marked_done(1));
  EXPECT_EQ(qbqgcom1::vars().rdtxor->at(0), ' ');

  real_[1] = {1.25f, -2, 3e7f, 0, 5, 6.5f};
  run(2);
  ASSERT_EQ(writes_.size(), 1u);
  EXPECT_EQ(kinds_[0], "har");
  EXPECT_EQ(fixed_text::trim_right(lnames_[0]), "V as read");  // long name of the first READ of V
  EXPECT_EQ(logical_files::vars().lfnowr, 2);
  const std::vector<float> written = real_[1];
  clnwhf(logical_files::vars().wrun, "keep", st_);
  logical_files::vars().lfnowr = 0;

  // Read it back through the READ statement.
  real_[1].assign(6, 0.0f);
  auto& t = qbqgcom1::vars();
  (*t.afn)[0] = dir_.file("out.har");
  (*t.rdhd)[0] = "VOUT";
  logical_files::vars().lfnord = 0;
  const auto r = run_captured([&] { run(1); });
  EXPECT_FALSE(r.stopped) << r.out;
  EXPECT_EQ(r.out.find("WARNING"), std::string::npos) << r.out;  // its labels pass the check
  EXPECT_EQ(real_[1], written);
}

TEST_F(ReadWriteDisplayTest, WhichStatementsAreCarriedOut) {
  data_file();
  auto& run1 = qgrun1::vars();
  // A READ on a later pass does not touch the file.
  run1.fstpas = false;
  mvinc1::sim().echo1 = true;
  save_memory(true);
  auto later = run_captured([&] { run(1); });
  EXPECT_NE(later.out.find("Reading \"V\""), std::string::npos) << later.out;
  EXPECT_EQ(real_[1].size(), 0u);  // never allocated
  EXPECT_FALSE(marked_done(1));
  EXPECT_EQ(logical_files::vars().lfnord, 0);

  // A READ of a header that is not there, if it exists: nothing read.
  run1.fstpas = true;
  auto none = run_captured([&] { run(4); });
  EXPECT_NE(none.out.find("  [Header \"NONE\" does not exist so nothing read.]"), std::string::npos) << none.out;
  EXPECT_FALSE(marked_done(4));
  save_memory(false);

  // Displays: not in the preliminary pass; otherwise of an allocated coefficient.
  mvinc1::sim().echo1 = false;
  auto& sim = mvinc1::sim();
  sim.prelim = true;
  run(5);
  EXPECT_TRUE(writes_.empty());
  sim.prelim = false;
  const auto unalloc = run_captured([&] { run(5); });
  EXPECT_TRUE(unalloc.stopped);
  EXPECT_NE(unalloc.out.find("E-Coefficient to be written/displayed is not allocated"), std::string::npos);
  tables_hooks::hooks().qgal1cv2(true, true, 1, st_);
  run(5);
  ASSERT_EQ(writes_.size(), 1u);
  EXPECT_EQ(kinds_[0], "dsp");
  EXPECT_FALSE(writes_[0].writereal);

  // Writes on a later attempt of the subinterval: to the terminal, not to files.
  run1.ksinta = 2;
  run(2);
  EXPECT_EQ(writes_.size(), 1u);
  run(3);
  ASSERT_EQ(writes_.size(), 2u);
  EXPECT_EQ(kinds_[1], "ter");
  // An action flag "n" stops even the terminal write.
  (*qbqgcom1::vars().doig)[2] = 'n';
  run(3);
  EXPECT_EQ(writes_.size(), 2u);
}

// Values typed at the terminal in the preliminary pass go to the file of
// terminal answers; the first step reads them from there.
TEST_F(ReadWriteDisplayTest, TerminalValuesOfThePreliminaryPassAreReadBackInTheFirstStep) {
  // V(COM,REG) typed row by row: c1 (usa, eu), c2, c3.
  test_support::stdin_text typed;
  typed.set("r\n10 40\n20 50\n30 60\n");
  auto& sim = mvinc1::sim();
  sim.rdtun = reads_test::unit;
  open_fresh();
  sim.prelim = true;
  const auto asked = run_captured([&] { run(6); });
  ASSERT_FALSE(asked.stopped) << asked.out;
  EXPECT_EQ(qbqgcom1::vars().rdtxor->at(2), 'r');
  ASSERT_EQ(writes_.size(), 1u);
  EXPECT_EQ(headers_[0], "0003");
  EXPECT_EQ(lnames_[0], "Read number 0003 from terminal");
  EXPECT_EQ(writes_[0].thiswrun, reads_test::unit);
  reopen();

  sim.prelim = false;
  sim.didpre = true;
  real_[1].assign(6, 0.0f);
  typed.set("");  // nothing more is asked
  run(6);
  EXPECT_EQ(real_[1], (std::vector<float>{10, 20, 30, 40, 50, 60}));
}

TEST_F(ReadWriteDisplayTest, ReadOfASetMappingIsEchoedAndHandedToTheMappingReader) {
  har_test::open_har(reads_test::unit, dir_.file("in.har"), true);
  putcv(reads_test::unit, "MAPH", fixed_text::pad("eu", 12) + fixed_text::pad("usa", 12) + fixed_text::pad("EU", 12), 12,
        3, 1, 3, 12, "names", st_);
  har_test::close_har(reads_test::unit);
  auto& t = qbqgcom1::vars();
  (*t.rdcsn)[0] = 2;
  (*t.rdtp)[0] = 'e';
  (*t.rdhd)[0] = "MAPH";
  (*t.rdarg)[3] = 0;  // MAP has one argument
  mvinc1::sim().echo1 = true;
  save_memory(true);
  const auto r = run_captured([&] { run(1); });
  EXPECT_FALSE(r.stopped) << r.out;
  EXPECT_NE(r.out.find("Reading MAP(COM)"), std::string::npos) << r.out;
  EXPECT_EQ(int_[2], (std::vector<std::int32_t>{2, 1, 2}));
  EXPECT_EQ(t.rdtxor->at(0), ' ');
  EXPECT_FALSE(marked_done(1));  // only reads of coefficient values end with the memory step
}

TEST_F(ReadWriteDisplayTest, RefusedStatements) {
  const auto neg = run_captured([&] { run(-1); });
  EXPECT_TRUE(neg.stopped);
  EXPECT_NE(neg.out.find("E-Expect write when IGNOPassedIn < 0"), std::string::npos);
  mvinc1b::vars().updmod = true;
  const auto upd = run_captured([&] { run(2); });
  EXPECT_TRUE(upd.stopped);
  EXPECT_NE(upd.out.find("E-UPDMOD should be false here"), std::string::npos);
  mvinc1b::vars().updmod = false;
  // Updated values of a write of all sets: returned, nothing done.
  (*qbqgcom1::vars().wrtp)[0] = 'S';
  std::string st(70, ' ');
  qgdorwd(-2, st);
  EXPECT_EQ(fixed_text::trim_right(st), "E-Should just write coeff if WriteUpdatedValues is true");
  EXPECT_TRUE(writes_.empty());
}

}  // namespace
