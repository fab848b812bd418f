// Writing coefficient and variable values to Header Array files and copying
// them into arrays: whole arrays, parts over subsets (also a subset of a
// subset) and single elements, read back through the program's own Header
// Array reader; updated values; the long names; the refusals.
#include "results/value_writers.h"

#include <gtest/gtest.h>

#include "base/qgdebg.h"
#include "support/hook_tables.h"
#include "support/stop_capture.h"
#include "tables/psimmod1.h"
#include "tables/qgrun1.h"
#include "values/coefficient_storage.h"
#include "values/reads_fixture.h"
#include "values/update_completion.h"

namespace {

using test_support::current;
using test_support::run_captured;
using value_writers::args15;

// What a header holds when read back.
struct read_back {
  // read() sizes this from the dimensions the test asks for and fills it with -1 first, so a
  // position the reader leaves alone shows up as -1 in the comparison.
  std::vector<float> values;
  // Taken from what the reader reports about the header, not from the request, so comparing it
  // with the expected dimensions tests the file itself.
  std::vector<std::int64_t> dims;
  std::string lname;
  // Stays empty when the header carries no set information; labelled tells that case apart.
  std::vector<std::string> setnames;
  bool labelled = false;
};

// Keeps the arrays that the value hooks hand to the writer, and offers har() and part() to build
// requests and read() to fetch a header back. A test writes between open_fresh() and reopen(),
// then reads.
class ValueWritersTest : public reads_test::reads_fixture {
 protected:
  void SetUp() override {
    reads_fixture::SetUp();
    for (std::int32_t cs = 1; cs <= 5; ++cs) tables_hooks::hooks().qgal1cv2(true, true, cs, st_);
    // The first argument runs fastest: V(COM,REG) is 3x2, so 1, 2, 3 are c1 to c3 for the first
    // region and 4, 5, 6 the same for the second.
    real_[1] = {1, 2, 3, 4, 5, 6};
    // Each double differs from its single precision partner by 0.5, so a read-back shows which of
    // the two stores was written.
    dbl_[1] = {1.5, 2.5, 3.5, 4.5, 5.5, 6.5};
    real_[3] = {7, 8, 9};
    int_[4] = {42};
    real_[5] = {10, 11, 12};
    add_variable();
    // Update array of V.
    upd_ = {101, 102, 103, 104, 105, 106};
    // The hook lambdas capture nothing and find the fixture through this pointer, so it has to be
    // set before a writer calls them.
    current<ValueWritersTest>::test = this;
    tables_hooks::hooks().qgutp = [](std::int32_t, qgbas1::tpcsvcrpointers& r, qgbas1::tpcsvcdpointers&,
                                     termination::status_ref) {
      // Gives out the address of upd_ with the shape 3x2, whatever coefficient number is asked
      // for; upd_ must keep at least six values while the hook is in use.
      r.prvalues2 = {current<ValueWritersTest>::test->upd_.data(), {3, 2}};
    };
  }

  // Variable 1 qo(COM) "Output", status c; variable 2 qs(COM), substituted.
  void add_variable() {
    auto& t = qbqgcom1::vars();
    t.numvc = t.mmnvc = 2;
    t.vcnam = vec<fixed_text::text<15>>({"qo", "qs"});
    t.vclb = vec<fixed_text::text<80>>({"Output", ""});
    t.vcstat = vec<char>({'c', 's'});
    t.vctp = vec<char>({'p', 'p'});
    t.vcnind = vec<std::int32_t>({1, 1, 0});
    // Starting positions in vcstn, counted from 1: variable 1 finds its set at entry 1 and
    // variable 2 at entry 2, and both entries name set 1, COM.
    t.vcstnp = vec<std::int32_t>({1, 2});
    table::vars().vcstn = vec<std::int32_t>({1, 1});
    // Seven dimensions for each of two variables, with the variable index running fastest. Entries
    // 0 and 1 are therefore the first dimensions of variables 1 and 2; the others stay 1.
    t.vcdim = std::vector<std::int32_t>(2 * 7, 1);
    (*t.vcdim)[0] = 3;
    (*t.vcdim)[1] = 3;
    tables_hooks::hooks().qgvtp = [](std::int32_t, qgbas1::tpcsvcrpointers& r, qgbas1::tpcsvcdpointers&,
                                     qgbas1::tpcsvcipointers&, qgbas1::tpcscpointers&, termination::status_ref) {
      r.prvalues1 = {current<ValueWritersTest>::test->var_.data(), {3}};
    };
  }

  // A request for the whole coefficient with a default long name; tests change single fields of
  // the returned copy for the other cases.
  value_writers::qgwcvva_args har(std::int32_t cs, std::string_view header) {
    value_writers::qgwcvva_args a;
    a.csvctp = "cs";
    a.csvcno = cs;
    a.writeto = "har";
    a.thiswrun = reads_test::unit;
    a.headin = header;
    // A blank here asks for the default long name, which for coefficient 3 reads back as "S".
    a.speclname = " ";
    a.numsstouse = 2;
    return a;
  }
  // Restricts a request to part of the array. Each argument has a set number in sets and an
  // element number in elts, where 0 means the whole set: {1, 2} with {2, 0} is element 2 of COM by
  // all of REG. The request is taken by value, so the caller's own stays whole.
  static value_writers::qgwcvva_args part(value_writers::qgwcvva_args a, args15 sets, args15 elts = {}) {
    a.usearginfo = true;
    a.argsetno = sets;
    a.argeltno = elts;
    return a;
  }

  // Reads a complete header as reals. The dims passed in must multiply to the number of values
  // expected, since they size the receiving array.
  read_back read(std::string_view header, std::vector<std::int64_t> dims) {
    read_back r;
    std::int64_t size = 1;
    for (const auto d : dims) size *= d;
    r.values.assign(static_cast<std::size_t>(size), -1.0f);
    partial_access::read_request q;
    q.readunit = reads_test::unit;
    q.header = header;
    // The array's dimensions and the amounts to read are set alike, so the read covers the full
    // array.
    for (std::size_t k = 0; k < dims.size(); ++k) q.dimarray[k] = q.hmtoreadarray[k] = dims[k];
    q.readintosingle = true;
    q.singlearr = r.values;
    std::string ln(1024, ' ');
    std::int32_t nd = 0;
    krbas1_procedures::tphasetandeltinfo info;
    krbas1_procedures::tphabasicinfo basic;
    partial_access::getv3hace(q, partial_access::read_results{ln, nd, info, basic}, st_);
    for (std::int32_t k = 0; k < basic.numdims; ++k) r.dims.push_back(basic.sizearrayi8[static_cast<std::size_t>(k)]);
    r.lname = std::string(fixed_text::trim_right(ln));
    r.labelled = info.setinfoknown;
    // The set names are copied only if the reader found set information; otherwise coeffdim is not
    // relied on.
    for (std::int32_t k = 0; k < info.coeffdim && info.setinfoknown; ++k)
      r.setnames.emplace_back(info.setnames[static_cast<std::size_t>(k)].trimmed());
    return r;
  }

  std::vector<float> upd_;
  // These fractions are exact in binary, so the read-back can be compared for equality.
  std::vector<float> var_{0.5f, 0.25f, 0.125f};
};

TEST_F(ValueWritersTest, WholeArraysPartsAndElementsReadBackEqual) {
  struct write_case {
    const char* header;
    value_writers::qgwcvva_args args;
    std::vector<float> values;
    std::vector<std::int64_t> dims;
    std::vector<std::string> sets;
  };
  // With V stored as 1 2 3 | 4 5 6, keeping rows 1 and 3 gives 1, 3, 4, 6 and keeping row 2 gives
  // 2, 5. For S = 7, 8, 9 the single element c3 gives 9.
  const std::vector<write_case> cases = {
      {"VALL", har(1, "VALL"), {1, 2, 3, 4, 5, 6}, {3, 2}, {"COM", "REG"}},
      // SUB holds c1 and c3 of COM.
      {"VSUB", part(har(1, "VSUB"), {3, 2}), {1, 3, 4, 6}, {2, 2}, {"SUB", "REG"}},
      // SUB2 (c3) is a subset of SUB, itself a subset of COM: two steps.
      {"SS2 ", part(har(3, "SS2 "), {4}), {9}, {1}, {"SUB2"}},
      // V("c2",REG): the fixed argument is named by its declared set.
      {"VROW", part(har(1, "VROW"), {1, 2}, {2, 0}), {2, 5}, {1, 2}, {"c2", "REG"}},
      // "han" is an ordinary Header Array write.
      {"XHAN", [&] { auto a = har(5, "XHAN"); a.writeto = "han"; return a; }(), {10, 11, 12}, {1, 3},
       {"SUB2", "COM"}},
  };
  open_fresh();
  for (const auto& c : cases) value_writers::qgwcvva(c.args, st_);
  // Kept out of the table because this coefficient is an integer, and read() asks for reals.
  auto n = har(4, "NINT");
  value_writers::qgwcvva(n, st_);
  reopen();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.header);
    const auto r = read(c.header, c.dims);
    EXPECT_EQ(r.values, c.values);
    EXPECT_EQ(r.dims, c.dims);
    EXPECT_TRUE(r.labelled);
    // The sizes must agree for every case, the fixed element included.
    ASSERT_EQ(r.setnames.size(), c.sets.size());
    // An entry starting with "c2" marks the case with a fixed element, for which only the number
    // of names is checked.
    if (c.sets[0] != "c2") {
      EXPECT_EQ(r.setnames, c.sets);
    }
  }
  // A coefficient with no arguments: one value in one dimension of size 1.
  std::vector<std::int32_t> i(1, 0);
  partial_access::read_request q;
  q.readunit = reads_test::unit;
  q.header = "NINT";
  q.readintoint = true;
  q.intarr = i;
  std::string ln(70, ' ');
  std::int32_t nd = 0;
  krbas1_procedures::tphasetandeltinfo info;
  krbas1_procedures::tphabasicinfo basic;
  partial_access::getv3hace(q, partial_access::read_results{ln, nd, info, basic}, st_);
  EXPECT_EQ(i[0], 42);
  EXPECT_EQ(basic.totalarraysizei8, 1);
}

TEST_F(ValueWritersTest, DoublePrecisionStorageAndUpdatedValues) {
  open_fresh();
  // Makes the writer take V from the double array. It is global state, so it is switched off again
  // before the next write.
  qgbas1::vars().usedoublec = true;
  value_writers::qgwcvva(har(1, "VDBL"), st_);
  qgbas1::vars().usedoublec = false;
  // The short form's "uc" writes the update array.
  (*qbqgcom1::vars().csiufm)[0] = 'y';
  // Needs the 'y' just set in csiufm: a request for updated values of a coefficient without it is
  // refused.
  value_writers::qgwcuvv("uc", 1, "har", reads_test::unit, "VUPD", " ", false, false, st_);
  // In the third post-sim pass updated values mean the current ones.
  psimmod1::vars().postsimpass3 = true;
  auto a = har(1, "VPS3");
  // Outside the third pass this request would give 101 to 106; with postsimpass3 on, the header
  // must hold 1 to 6.
  a.writeupdatedvalues = true;
  value_writers::qgwcvva(a, st_);
  psimmod1::vars().postsimpass3 = false;
  reopen();
  EXPECT_EQ(read("VDBL", {3, 2}).values, (std::vector<float>{1.5, 2.5, 3.5, 4.5, 5.5, 6.5}));
  EXPECT_EQ(read("VUPD", {3, 2}).values, (std::vector<float>{101, 102, 103, 104, 105, 106}));
  EXPECT_EQ(read("VPS3", {3, 2}).values, (std::vector<float>{1, 2, 3, 4, 5, 6}));
}

TEST_F(ValueWritersTest, LongNamesAndLabellingSwitch) {
  open_fresh();
  value_writers::qgwcvva(har(3, "SDEF"), st_);
  auto a = har(3, "SNON");
  // Suppresses the long name altogether, where a blank would bring in the default.
  a.speclname = "%none%";
  value_writers::qgwcvva(a, st_);
  a = har(3, "SGIV");
  a.speclname = "Given long name";
  value_writers::qgwcvva(a, st_);
  auto v = har(1, "QO  ");
  // Turns number 1 from coefficient V into variable qo, whose default long name joins the name and
  // the label between hashes.
  v.csvctp = "vc";
  value_writers::qgwcvva(v, st_);
  // Set after the other writes because it turns off the set and element labelling of the writes
  // that follow; the earlier headers must stay labelled.
  qgdebg::set(qgdebg::no_element_texts, 1);
  value_writers::qgwcvva(har(3, "SNOL"), st_);
  EXPECT_TRUE(qgrun1::vars().neltx);
  reopen();
  EXPECT_EQ(read("SDEF", {3}).lname, "S");
  EXPECT_EQ(read("SNON", {3}).lname, "");
  EXPECT_EQ(read("SGIV", {3}).lname, "Given long name");
  const auto q = read("QO  ", {3});
  EXPECT_EQ(q.lname, "qo #Output#");
  EXPECT_EQ(q.values, (std::vector<float>{0.5f, 0.25f, 0.125f}));
  EXPECT_TRUE(q.labelled);
  EXPECT_FALSE(read("SNOL", {3}).labelled);
}

TEST_F(ValueWritersTest, CopiesIntoCallerArrays) {
  // Gaps: V over (SUB,REG) lands at its places of the whole 3x2 array.
  std::vector<float> out(6, 0.0f);
  // The header is empty because the values go to an array and not to a file.
  auto a = part(har(1, ""), {3, 2});
  a.writeto = "arr-gaps";
  a.outarray = out;
  value_writers::qgwcvva(a, st_);
  // Elements c1 and c3 fill places 1, 3, 4 and 6; the places of c2, 2 and 5, keep the zeros they
  // had.
  EXPECT_EQ(out, (std::vector<float>{1, 0, 3, 4, 0, 6}));
  // No gaps: the values one after another, into a double array from position 2.
  std::vector<double> outd(5, 0.0);
  a.writeto = "arr-nogaps";
  a.outarray = {};
  a.copytooutarraydbl = true;
  a.outarraydbl = outd;
  // Counted from 1, so the four values fill places 2 to 5 of the five and place 1 keeps its zero.
  a.outarraydblstartpos = 2;
  value_writers::qgwcvva(a, st_);
  EXPECT_EQ(outd, (std::vector<double>{0, 1, 3, 4, 6}));
  // An integer coefficient into a real array only with writereal.
  std::vector<float> one(1, 0.0f);
  auto n = har(4, "");
  n.writeto = "arr-gaps";
  n.outarray = one;
  n.writereal = true;
  value_writers::qgwcvva(n, st_);
  EXPECT_EQ(one[0], 42.0f);
}

TEST_F(ValueWritersTest, InstalledHooksWriteAndCopyUpdatedValues) {
  // The update completion copies V's updated values into its current ones
  // through the value routines' hook table.
  auto& t = qbqgcom1::vars();
  (*t.csiufm)[0] = 'y';
  (*t.cstp)[0] = 'r';
  (*t.cspostsim)[0] = 'n';
  const auto r = run_captured([&] { update_completion::qgutca(1, false, {}, {}, true, 2, st_); });
  ASSERT_FALSE(r.stopped) << r.out;
  // The current values 1 to 6 have been replaced by 101 to 106.
  EXPECT_EQ(real_[1], upd_);
  // The scratch-file and coefficient-values writes are plain header writes.
  open_fresh();
  coefficient_storage::write_values("csw", 3, reads_test::unit, "0003", "S label", st_);
  coefficient_storage::write_values("uc", 1, reads_test::unit, "0001", "V", st_);
  reopen();
  EXPECT_EQ(read("0003", {3}).values, (std::vector<float>{7, 8, 9}));
  EXPECT_EQ(read("0003", {3}).lname, "S label");
  EXPECT_EQ(read("0001", {3, 2}).values, upd_);
}

// Each call has to stop with its own text in the status, and the file opened beforehand has to end
// up without a header.
TEST_F(ValueWritersTest, RefusalsStopBeforeWriting) {
  struct refusal {
    const char* name;
    std::function<void()> call;
    const char* text;
  };
  std::vector<float> out(6);
  const std::vector<refusal> cases = {
      {"bad destination", [&] { auto a = har(1, "X"); a.writeto = "xyz"; value_writers::qgwcvva(a, st_); },
       "E-Invalid WriteTo value:xyz"},
      {"nogaps without arguments",
       [&] { auto a = har(1, ""); a.writeto = "arr-nogaps"; a.outarray = out; value_writers::qgwcvva(a, st_); },
       "E-Expect UseArgInfo true in arr-nogaps case"},
      {"double copy to a file",
       [&] { auto a = har(1, "X"); a.copytooutarraydbl = true; value_writers::qgwcvva(a, st_); },
       "E-Unexpected LocalWriteTo for copying to DBL: har"},
      {"integer into reals",
       [&] { auto a = har(4, ""); a.writeto = "arr-gaps"; a.outarray = out; value_writers::qgwcvva(a, st_); },
       "E-Cannot copy to out array in integer case here"},
      {"updated without formula",
       [&] { auto a = har(1, "X"); a.writeupdatedvalues = true; value_writers::qgwcvva(a, st_); },
       "E-Write for updated without formula"},
      {"substituted variable",
       [&] { auto a = har(2, "X"); a.csvctp = "vc"; value_writers::qgwcvva(a, st_); },
       "E-Cannot write subbed out variable"},
      {"variable updated",
       [&] { auto a = har(1, "X"); a.csvctp = "vc"; a.writeupdatedvalues = true; value_writers::qgwcvva(a, st_); },
       "E-Impossible write for variable and update"},
      {"coefficient number", [&] { value_writers::qgwcvva(har(6, "X"), st_); }, "E - csno out of range"},
      {"not a subset", [&] { value_writers::qgwcvva(part(har(3, "X"), {2}), st_); }, "E-Not a subset"},
      {"bad argument set", [&] { value_writers::qgwcvva(part(har(3, "X"), {0}), st_); },
       "E-Invalid input ArgSetNo information"},
      {"short form kind",
       [&] { value_writers::qgwcuvv("xx", 1, "har", reads_test::unit, "X", " ", false, false, st_); },
       "E-Unexpected CSVCTP: xx"},
      {"short form destination",
       [&] { value_writers::qgwcuvv("cs", 1, "arr-gaps", reads_test::unit, "X", " ", false, false, st_); },
       "E-Invalid WriteTo value for QGWCUVV: arr-gaps"},
  };
  open_fresh();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Blanked for each case, so that the text compared below comes from this call and not from the
    // one before.
    st_.assign(70, ' ');
    // Captures the stop as a result, which lets the loop go on to the next case.
    const auto r = run_captured(c.call);
    EXPECT_TRUE(r.stopped);
    EXPECT_EQ(fixed_text::trim_right(st_), c.text);
  }
  // The substituted variable is named on the terminal.
  const auto r = run_captured([&] {
    auto a = har(2, "X");
    a.csvctp = "vc";
    value_writers::qgwcvva(a, st_);
  });
  // This line is looked for in the captured terminal output; the status holds the shorter refusal
  // text checked in the table.
  EXPECT_NE(r.out.find(" Variable qs number 2 has been subbed out or omitted"), std::string::npos) << r.out;
  reopen();
  // An empty index shows that the refusals aimed at the file came before any header was written.
  EXPECT_TRUE(har_test::index_snapshot(reads_test::unit).empty());
}

}  // namespace
