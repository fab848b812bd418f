// The older separate labelling arrays, whole-header reads into vectors and
// slices of labelled headers by element.
#include "har_array/older_setinfo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "base/krbas1.h"
#include "base/krrun.h"
#include "base/run_state.h"
#include "har/har_queries.h"
#include "har/har_reader_test_util.h"
#include "har/har_setinfo.h"
#include "har_array/har_put.h"
#include "support/file_fixtures.h"
#include "support/stop_capture.h"

namespace {

using krbas1_procedures::tphabasicinfo;
using krbas1_procedures::tphasetandeltinfo;
using test_support::run_captured;

// Every header in these tests is written and read through this one unit number, which the fixture
// opens on a temporary file.
constexpr std::int32_t unit = 9531;

// One argument of a labelling: its set, status and element names (for "e"
// the one element and its number within the set).
struct arg_spec {
  std::string set;
  // The code of labelling tells three values apart: 'k' for a set with its element names given,
  // 'e' for one fixed element, and 'u' for a set whose elements are not known.
  char status = 'k';
  std::vector<std::string> names;
  // Used for status 'e' alone; for the other two it is ignored.
  std::int64_t elno = 0;
};

// A record as a writer builds it: the names of each set held once, an
// argument over a set met before sharing its names.
tphasetandeltinfo labelling(const std::string& csname, const std::vector<arg_spec>& args) {
  tphasetandeltinfo rec;
  std::string st(70, ' ');
  // Comes before any field is filled in, so that the values set below are not overwritten by the
  // initialising.
  krbas1_procedures::inithasetandeltinfo(rec, st);
  std::vector<std::string> names;
  // Starts at 1 so that a labelling without any names still has a text length of at least one;
  // otherwise the longest name decides.
  std::size_t len = 1;
  for (const auto& a : args) {
    for (const auto& n : a.names) len = std::max(len, n.size());
  }
  rec.coeffdimknown = true;
  rec.setinfoknown = true;
  rec.coeffdim = static_cast<std::int32_t>(args.size());
  rec.csname = csname;
  rec.numsetargwitheltshere = 0;
  rec.numargwhichareelements = 0;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const arg_spec& a = args[i];
    rec.setnames[i] = a.set;
    rec.argstatus[i] = a.status;
    // A set with unknown elements counts as a set argument, but it takes no address and adds no
    // names, so its argelad stays as the initialising left it.
    if (a.status == 'u') {
      ++rec.numsetargwitheltshere;
      continue;
    }
    bool shared = false;
    // Looks back for an earlier known argument over the same set and takes over its address. For
    // REG by REG both arguments get address 1 and the two names are held once. There is no need to
    // leave the loop at the first match, since all matches carry the same address.
    for (std::size_t e = 0; e < i && a.status == 'k'; ++e) {
      if (args[e].set == a.set && args[e].status == 'k') {
        rec.argelad[i] = rec.argelad[e];
        shared = true;
      }
    }
    if (a.status == 'e') {
      // The element names are packed in the order in which the fixed arguments are met, while
      // argelno is indexed by argument. With COM known and REG fixed to "eu", the name goes to
      // argeltnames[0] and its number to argelno[1].
      rec.argeltnames[static_cast<std::size_t>(rec.numargwhichareelements++)] = a.names.at(0);
      rec.argelno[i] = a.elno;
    } else {
      ++rec.numsetargwitheltshere;
    }
    if (shared) continue;
    // Addresses count names from 1, not characters. With three names for COM and then two for REG,
    // COM gets 1 and REG gets 4. A fixed element passes here too, so its name also takes a place
    // in the list.
    rec.argelad[i] = static_cast<std::int64_t>(names.size()) + 1;
    names.insert(names.end(), a.names.begin(), a.names.end());
  }
  rec.numstringsinstel = static_cast<std::int64_t>(names.size());
  rec.lenstringsinstel = static_cast<std::int32_t>(len);
  // Made present even when there are no names to store, so that the insert and the size below have
  // a vector to work on.
  rec.stel.emplace();
  for (const auto& n : names) {
    // The names lie end to end as single characters, each padded to the common length. COM by REG
    // gives 5 names of length 3, so 15 characters in all.
    const std::string padded = fixed_text::pad(n, len);
    rec.stel->insert(rec.stel->end(), padded.begin(), padded.end());
  }
  rec.totalsizestel = static_cast<std::int64_t>(rec.stel->size());
  return rec;
}

// The two sets share no element name, so an element of one can never be mistaken for an element of
// the other. In reg, "eu" is number 2.
const std::vector<std::string> com{"c1", "c2", "c3"};
const std::vector<std::string> reg{"usa", "eu"};

// The older arrays, filled beforehand with marks that every write replaces.
struct older_arrays {
  // The two flags start as false, the opposite of what a conversion of a known labelling gives, so
  // a true value shows that they were written.
  bool acdmkn = false;
  std::int32_t acdim = -99;
  std::string csname = std::string(12, '#');
  bool stknow = false;
  // Fifteen entries is the full length of the older arrays; tests that pass a smaller mmargold
  // rely on the marks in the rest.
  std::vector<std::string> rdstnm = std::vector<std::string>(15, std::string(12, '#'));
  std::vector<std::int32_t> stno = std::vector<std::int32_t>(15, -99);
  std::vector<std::string> rdelst = std::vector<std::string>(15, std::string(3, '#'));
  std::vector<std::int32_t> elno = std::vector<std::int32_t>(15, -99);
  std::vector<std::int32_t> rdelad = std::vector<std::int32_t>(15, -99);
  std::vector<std::string> stel;
  std::vector<std::string> argeltnamearray = std::vector<std::string>(15, std::string(12, '#'));

  // The number of texts and their length are chosen by each test, since padding, cutting and the
  // mmel limit depend on them.
  older_arrays(std::size_t nstel, std::size_t stellen) : stel(nstel, std::string(stellen, '#')) {}

  // Runs the conversion into this object's own arrays. mmargold limits the argument positions
  // written and mmel the element names; mmel is passed apart from the real size of stel, so that a
  // test can make the two differ.
  void convert(const tphabasicinfo& b, const tphasetandeltinfo& s, std::int32_t mmargold, bool convertstel,
               std::int32_t mmel) {
    std::string st(70, ' ');
    convhaseteltinfotooldbits(b, s, mmargold, acdmkn, acdim, csname, stknow, rdstnm, stno, rdelst, elno, rdelad,
                              convertstel, mmel, "MMEL", stel, argeltnamearray, st);
  }
};

// ---------------------------------------------------------------------------
// convhaseteltinfotooldbits

class ConvOldBitsTest : public ::testing::Test {
 protected:
  // The run state is reset on both sides of each test, so that a test ending in a captured stop
  // does not pass its state on to the next one.
  void SetUp() override { reset_run_state(); }
  void TearDown() override { reset_run_state(); }
  tphabasicinfo basic;
};

TEST_F(ConvOldBitsTest, FillsEveryPositionUpToMmargold) {
  // COM known, REG fixed to its element "eu" (number 2).
  const tphasetandeltinfo rec =
      labelling("COEF", {{"COM", 'k', com}, {"REG", 'e', {"eu"}, 2}});
  // Room for ten names while the labelling holds four, which leaves marked texts to check behind
  // the last name.
  older_arrays o(10, 8);
  o.convert(basic, rec, 15, true, 10);

  EXPECT_TRUE(o.acdmkn);
  EXPECT_EQ(o.acdim, 2);
  EXPECT_EQ(o.csname, fixed_text::pad("COEF", 12));
  EXPECT_TRUE(o.stknow);
  for (std::size_t i = 0; i < 15; ++i) {
    SCOPED_TRACE(i);
    // The set number is just the position counted from 1, and it is filled in for all fifteen
    // positions, not only for the two arguments.
    EXPECT_EQ(o.stno[i], static_cast<std::int32_t>(i + 1));
    EXPECT_EQ(o.rdstnm[i], fixed_text::pad(i == 0 ? "COM" : i == 1 ? "REG" : "", 12));
    EXPECT_EQ(o.rdelst[i], i == 0 ? "k  " : i == 1 ? "e  " : "   ");
    EXPECT_EQ(o.elno[i], i == 1 ? 2 : 0);
    // The three names of COM take places 1 to 3, so the single name of REG starts at 4. Positions
    // without an argument get 0.
    EXPECT_EQ(o.rdelad[i], i == 0 ? 1 : i == 1 ? 4 : 0);
    // The name of the fixed element stands first, although REG is the second argument, because
    // this array is packed as argeltnames is.
    EXPECT_EQ(o.argeltnamearray[i], fixed_text::pad(i == 0 ? "eu" : "", 12));
  }
  const std::vector<std::string> names{"c1", "c2", "c3", "eu"};
  for (std::size_t k = 0; k < names.size(); ++k) EXPECT_EQ(o.stel[k], fixed_text::pad(names[k], 8));
  // Texts beyond the names held are not touched.
  EXPECT_EQ(o.stel[4], std::string(8, '#'));
}

TEST_F(ConvOldBitsTest, MmargoldBelowFifteenLeavesTheRestAlone) {
  const tphasetandeltinfo rec = labelling("C", {{"COM", 'k', com}, {"REG", 'k', reg}});
  older_arrays o(5, 4);
  // The labelling has two arguments but mmargold is 1, so the second argument is dropped without a
  // stop and its entries keep their marks.
  o.convert(basic, rec, 1, false, 5);
  EXPECT_EQ(o.rdstnm[0], fixed_text::pad("COM", 12));
  EXPECT_EQ(o.rdstnm[1], std::string(12, '#'));
  EXPECT_EQ(o.stno[1], -99);
  EXPECT_EQ(o.rdelad[1], -99);
}

TEST_F(ConvOldBitsTest, StatusTextsOfLengthZeroAreNotWritten) {
  const tphasetandeltinfo rec = labelling("C", {{"COM", 'k', com}});
  older_arrays o(5, 4);
  // Empty texts stand for a caller that has no room for the status. The set name is checked as
  // well, to show that the rest of the conversion still takes place.
  o.rdelst.assign(15, std::string());
  o.convert(basic, rec, 15, false, 5);
  EXPECT_TRUE(std::all_of(o.rdelst.begin(), o.rdelst.end(), [](const std::string& s) { return s.empty(); }));
  EXPECT_EQ(o.rdstnm[0], fixed_text::pad("COM", 12));
}

TEST_F(ConvOldBitsTest, ElementNamesCutPaddedOrLeftAlone) {
  // The longest name has 12 characters, so the names are held at length 12. The text lengths 8 and
  // 14 lie on either side of it, one forcing a cut and the other extra blanks.
  const std::vector<std::string> longnames{"abcdefghijkl", "mnopqrstuvwx", "short"};
  const tphasetandeltinfo rec = labelling("C", {{"LNG", 'k', longnames}});
  struct row {
    bool convertstel;
    std::size_t textlen;
    std::vector<std::string> expected;
  };
  const std::vector<row> rows{
      {true, 8, {"abcdefgh", "mnopqrst", "short   "}},
      {true, 14, {"abcdefghijkl  ", "mnopqrstuvwx  ", "short         "}},
      {false, 8, {"########", "########", "########"}},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.textlen);
    older_arrays o(3, r.textlen);
    o.convert(basic, rec, 15, r.convertstel, 3);
    EXPECT_EQ(o.stel, r.expected);
  }
}

TEST_F(ConvOldBitsTest, MoreNamesThanMmelStopsAfterStoringThoseThatFit) {
  std::vector<std::string> ten;
  for (int k = 1; k <= 10; ++k) ten.push_back("e" + std::to_string(k));
  const tphasetandeltinfo rec = labelling("C", {{"TEN", 'k', ten}});
  // The vector has room for all ten names while mmel is 9. The mark left in the tenth text
  // therefore shows that mmel sets the limit, not the size of the vector.
  older_arrays o(10, 4);
  const auto r = run_captured([&] { o.convert(basic, rec, 15, true, 9); });
  EXPECT_TRUE(r.stopped);
  EXPECT_NE(r.status, 0);
  EXPECT_NE(r.out.find("ConvToOld"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("BadSize"), std::string::npos) << r.out;
  for (std::size_t k = 0; k < 9; ++k) EXPECT_EQ(o.stel[k], fixed_text::pad(ten[k], 4));
  EXPECT_EQ(o.stel[9], "####");
}

// Each row puts one size at the largest four-byte integer or one above it. The value at the limit
// must pass and the next one must stop.
TEST_F(ConvOldBitsTest, SizesBeyondTheFourByteLimitStop) {
  constexpr std::int64_t maxint = 2147483647;
  struct row {
    const char* what;
    std::int32_t numdims;
    std::int64_t size1;
    std::int64_t total;
    std::int64_t totalsizestel;
    const char* status;  // empty: passes
  };
  const std::vector<row> rows{
      {"total at the limit", 1, 1, maxint, 0, ""},
      {"total one beyond", 1, 1, maxint + 1, 0, "E-HA size larger than MaxIntI4"},
      {"size one beyond", 1, maxint + 1, 1, 0, "E-HA size larger than MaxIntI4"},
      {"stel one beyond", 1, 1, 1, maxint + 1, "E-HA STEL size larger than MaxIntI4"},
      {"stel at the limit", 1, 1, 1, maxint, ""},
  };
  for (const row& w : rows) {
    SCOPED_TRACE(w.what);
    reset_run_state();
    tphabasicinfo b;
    b.numdims = w.numdims;
    b.sizearrayi8[0] = w.size1;
    b.totalarraysizei8 = w.total;
    tphasetandeltinfo rec = labelling("C", {{"COM", 'k', com}});
    // Set by hand, far from the real length of stel, which holds only three short names. The check
    // thus goes by this field, and no huge vector is needed.
    rec.totalsizestel = w.totalsizestel;
    older_arrays o(5, 4);
    const auto r = run_captured([&] { o.convert(b, rec, 15, false, 5); });
    if (std::string(w.status).empty()) {
      EXPECT_FALSE(r.stopped) << r.out;
      EXPECT_EQ(o.acdim, 1);
    } else {
      EXPECT_TRUE(r.stopped);
      EXPECT_NE(r.out.find(w.status), std::string::npos) << r.out;
      EXPECT_NE(r.out.find("ConvHASetEltInfoToOldBits"), std::string::npos) << r.out;
      // The mark is still there, so the sizes are checked before the first output is written.
      EXPECT_EQ(o.acdim, -99);  // nothing converted
    }
  }
}

// ---------------------------------------------------------------------------
// Header Array fixtures for the readers

class HarFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The reset has to come before the file is opened, or it could undo the opening.
    reset_run_state();
    path = dir.file("o.har");
    har_test::open_har(unit, path, true);
  }
  void TearDown() override { reset_run_state(); }

  // Writes the values as a header of the given sizes, labelled when lab is given.
  void write_reals(std::string_view name, const std::vector<std::int64_t>& dims, const std::vector<float>& values,
                   const tphasetandeltinfo* lab, std::string_view lname = "") {
    // The part common to real and integer headers comes from shape; the writers then switch on
    // just one source of values.
    putheaders::putv3haess_args a = shape(name, dims, lab, lname);
    a.writefromsingle = true;
    a.singlearr = values;
    putheaders::putv3haess(a, st);
  }
  void write_ints(std::string_view name, const std::vector<std::int64_t>& dims,
                  const std::vector<std::int32_t>& values, const tphasetandeltinfo* lab) {
    putheaders::putv3haess_args a = shape(name, dims, lab, "");
    a.writefromint = true;
    a.intarr = values;
    putheaders::putv3haess(a, st);
  }

  // The value at 0-based place k is k + 1, so a value read back tells where it stood in the
  // header. The first dimension runs fastest: in a 3 by 2 header the second column holds 4, 5, 6.
  static std::vector<float> counting(std::size_t n) {
    std::vector<float> v(n);
    for (std::size_t k = 0; k < n; ++k) v[k] = static_cast<float>(k + 1);
    return v;
  }

  test_support::temp_dir dir;
  std::string path;
  std::string st = std::string(70, ' ');

 private:
  // Describes a header written whole in one call: each dimension starts at 1 and the amount to
  // write equals its size. Dimensions beyond those given keep size 1, start 1 and amount 1.
  static putheaders::putv3haess_args shape(std::string_view name, const std::vector<std::int64_t>& dims,
                                           const tphasetandeltinfo* lab, std::string_view lname) {
    putheaders::putv3haess_args a;
    a.unitnr = unit;
    a.header = name;
    a.numdims = static_cast<std::int32_t>(dims.size());
    a.dimarray.fill(1);
    a.stposarray.fill(1);
    a.hmtowritearray.fill(1);
    for (std::size_t k = 0; k < dims.size(); ++k) {
      a.dimarray[k] = dims[k];
      a.hmtowritearray[k] = dims[k];
    }
    // The labelling is asked for only when one is given; a null lab writes a plain header.
    a.writse = lab != nullptr;
    a.hsei = lab;
    a.lname = lname;
    return a;
  }
};

// Fills the expected sizes up to fifteen with ones, so {3, 4} becomes 3, 4, 1, 1 and so on. The
// copy does not check the length, so dims must not have more than fifteen entries.
std::array<std::int32_t, 15> expsize(std::vector<std::int32_t> dims) {
  std::array<std::int32_t, 15> e{};
  e.fill(1);
  std::copy(dims.begin(), dims.end(), e.begin());
  return e;
}

// ---------------------------------------------------------------------------
// grdivce and grdvc

using GrdvcTest = HarFileTest;

TEST_F(GrdvcTest, ReadsTheWholeHeaderFromTheStartPosition) {
  const std::vector<float> values = counting(12);
  write_reals("AB34", {3, 4}, values, nullptr, "Three by four");
  for (const bool dbl : {false, true}) {
    SCOPED_TRACE(dbl);
    std::vector<float> sv(20, -1.0f);
    std::vector<double> dv(20, -1.0);
    fixed_text::text<20> lname;
    // The start position 5 counts from 1, so the twelve values land at indices 4 to 15 and the
    // marks before and after them must survive.
    grdvc(unit, "AB34", !dbl, 20, sv, 5, dbl, 20, dv, 5, expsize({3, 4}), false, lname, st);
    for (std::size_t k = 0; k < 20; ++k) {
      const double want = k >= 4 && k < 16 ? values[k - 4] : -1.0;
      EXPECT_EQ(dbl ? dv[k] : static_cast<double>(sv[k]), want) << k;
      EXPECT_EQ(dbl ? static_cast<double>(sv[k]) : dv[k], -1.0) << k;  // the other vector untouched
    }
    EXPECT_EQ(lname.trimmed(), "Three by four");
  }
}

TEST_F(GrdvcTest, GrdivceHandsOutTheLabellingInTheOlderForm) {
  const tphasetandeltinfo lab = labelling("COEF", {{"COM", 'k', com}, {"REG", 'k', reg}});
  write_reals("LAB", {3, 2}, counting(6), &lab, "Labelled");
  std::vector<std::int32_t> iv(6, -1);
  tphabasicinfo b;
  tphasetandeltinfo s;
  s.stel.emplace(3, 'x');  // replaced by the read
  older_arrays o(8, 6);
  std::vector<float> fdummy(1);
  std::vector<double> ddummy(1);
  fixed_text::text<6> lname;  // the long name is cut to it
  // The header was written from reals but is read into the integer vector, the one destination
  // switched on. The single and double destinations are one-element dummies with their flags
  // false.
  grdivce(unit, "LAB", false, 1, fdummy, 1, false, 1, ddummy, 1, true, 6, iv, 1, expsize({3, 2}), false, lname, b, s,
          true, o.acdmkn, o.acdim, o.csname, o.stknow, o.rdstnm, o.stno, o.rdelst, o.elno, o.rdelad, 8, "MMEL",
          o.stel, o.argeltnamearray, st);
  EXPECT_EQ(iv, (std::vector<std::int32_t>{1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(lname.view(), "Labell");
  EXPECT_EQ(s.coeffplusargsasstring.trimmed(), "COEF(COM,REG)");
  EXPECT_EQ(b.numdims, 2);
  EXPECT_TRUE(o.acdmkn);
  EXPECT_EQ(o.acdim, 2);
  EXPECT_EQ(o.csname, fixed_text::pad("COEF", 12));
  EXPECT_EQ(o.rdstnm[0], fixed_text::pad("COM", 12));
  EXPECT_EQ(o.rdstnm[1], fixed_text::pad("REG", 12));
  EXPECT_EQ(o.rdelst[0], "k  ");
  EXPECT_EQ(o.rdelad[0], 1);
  EXPECT_EQ(o.rdelad[1], 4);
  EXPECT_EQ(o.stno[14], 15);
  const std::vector<std::string> names{"c1", "c2", "c3", "usa", "eu"};
  for (std::size_t k = 0; k < names.size(); ++k) EXPECT_EQ(o.stel[k], fixed_text::pad(names[k], 6));
  EXPECT_EQ(o.stel[5], std::string(6, '#'));
}

TEST_F(GrdvcTest, WithoutReadseTheOlderArraysStayAndStelIsReplaced) {
  write_reals("PLN", {4}, counting(4), nullptr);
  std::vector<float> fv(4, 0.0f);
  std::vector<double> ddummy(1);
  std::vector<std::int32_t> idummy(1);
  tphabasicinfo b;
  tphasetandeltinfo s;
  s.stel.emplace(3, 'x');
  older_arrays o(2, 4);
  fixed_text::text<8> lname;
  // The 7 passed here is the mmel argument; it gives the number of blanks expected in stel below.
  // Since readse is false, the two texts of o.stel play no part in that count.
  grdivce(unit, "PLN", true, 4, fv, 1, false, 1, ddummy, 1, false, 1, idummy, 1, expsize({4}), false, lname, b, s,
          false, o.acdmkn, o.acdim, o.csname, o.stknow, o.rdstnm, o.stno, o.rdelst, o.elno, o.rdelad, 7, "MMEL",
          o.stel, o.argeltnamearray, st);
  EXPECT_EQ(fv, counting(4));
  EXPECT_EQ(o.acdim, -99);
  EXPECT_EQ(o.rdstnm[0], std::string(12, '#'));
  // An unlabelled header leaves the seven blanks allocated before the read.
  ASSERT_TRUE(s.stel.has_value());
  EXPECT_EQ(std::string(s.stel->begin(), s.stel->end()), std::string(7, ' '));
  EXPECT_EQ(s.coeffdim, -1);
}

// Covers two flags, none and all three, so both too few and too many destinations are refused.
TEST_F(GrdvcTest, NotExactlyOneDestinationStopsBeforeReading) {
  struct row {
    bool single, dbl, integer;
  };
  for (const row& w : {row{true, true, false}, row{false, false, false}, row{true, true, true}}) {
    SCOPED_TRACE(testing::Message() << w.single << w.dbl << w.integer);
    reset_run_state();
    std::vector<float> fv(4, -1.0f);
    std::vector<double> dv(4, -1.0);
    std::vector<std::int32_t> iv(4, -1);
    tphabasicinfo b;
    tphasetandeltinfo s;
    older_arrays o(2, 4);
    fixed_text::text<8> lname;
    // The header does not exist: the flags are refused before it is looked for.
    const auto r = run_captured([&] {
      grdivce(unit, "NONE", w.single, 4, fv, 1, w.dbl, 4, dv, 1, w.integer, 4, iv, 1, expsize({4}), false, lname, b,
              s, false, o.acdmkn, o.acdim, o.csname, o.stknow, o.rdstnm, o.stno, o.rdelst, o.elno, o.rdelad, 2,
              "MMEL", o.stel, o.argeltnamearray, st);
    });
    EXPECT_TRUE(r.stopped);
    EXPECT_NE(r.out.find("E-Expect exactly one of ReadIntoSingle/Double/IntVec to be true"), std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("GRDIVCE"), std::string::npos) << r.out;
    // The output must not mention the header, which would be a sign that the search for it had
    // begun.
    EXPECT_EQ(r.out.find("NONE"), std::string::npos) << r.out;
    EXPECT_EQ(fv, std::vector<float>(4, -1.0f));
  }
}

// The room is the smaller of the declared and the held size, minus the start, plus 1. Declared 20
// with start 9 gives 12, just enough for the 3 by 4 header; start 10 gives 11 and is refused.
TEST_F(GrdvcTest, HeaderLargerThanTheVectorIsRefusedNamingBothSizes) {
  write_reals("BIG", {3, 4}, counting(12), nullptr);
  struct row {
    std::int64_t declared;
    std::int64_t start;
    std::size_t held;  // the vector's real size
    std::int64_t room; // -1: the header fits
  };
  const std::vector<row> rows{
      {20, 9, 20, -1},  // positions 9 .. 20 exactly
      {20, 10, 20, 11},
      {11, 1, 20, 11},  // the declared size counts, not what the vector holds
      {20, 1, 11, 11},  // ... and never more than it holds
      {20, 0, 20, 0},   // a start before the vector
  };
  for (const row& w : rows) {
    SCOPED_TRACE(testing::Message() << w.declared << " " << w.start << " " << w.held);
    reset_run_state();
    // The reset in each round calls for the file to be opened again. SetUp passes true here, this
    // call false, and the header written before the loop is still found.
    har_test::open_har(unit, path, false);
    std::vector<float> fv(w.held, -1.0f);
    fixed_text::text<8> lname;
    std::vector<double> ddummy(1);
    const auto r = run_captured(
        [&] { grdvc(unit, "BIG", true, w.declared, fv, w.start, false, 1, ddummy, 1, expsize({3, 4}), false, lname, st); });
    if (w.room < 0) {
      EXPECT_FALSE(r.stopped) << r.out;
      EXPECT_EQ(fv[static_cast<std::size_t>(w.start - 1)], 1.0f);
      // In the row that fits, the twelfth value falls on the last place of the vector.
      EXPECT_EQ(fv.back(), 12.0f);
    } else {
      EXPECT_TRUE(r.stopped);
      EXPECT_NE(r.out.find("E-Header \"BIG\" has 12 values but the array has room for " + std::to_string(w.room)),
                std::string::npos)
          << r.out;
      // A refused read leaves the whole vector as it was; no part of the header is stored.
      EXPECT_EQ(fv, std::vector<float>(w.held, -1.0f));
    }
  }
}

TEST_F(GrdvcTest, MissingHeaderStopsAsTheReadDoes) {
  std::vector<float> fv(4, -1.0f);
  std::vector<double> ddummy(1);
  fixed_text::text<8> lname;
  const auto r =
      run_captured([&] { grdvc(unit, "XYZW", true, 4, fv, 1, false, 1, ddummy, 1, expsize({4}), false, lname, st); });
  EXPECT_TRUE(r.stopped);
  EXPECT_NE(r.out.find("There is no header \"XYZW\" on the file."), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("E-HEADER NOT FOUND"), std::string::npos) << r.out;
}

// ---------------------------------------------------------------------------
// gtrslc

class GtrslcTest : public HarFileTest {
 protected:
  // Gathers everything gtrslc hands back, so that one comparison per field is enough in the tests.
  struct result {
    bool sliceok = false;
    bool noroom = false;
    std::int32_t slicedim = 0;
    std::string mes;
    std::vector<float> array;
    std::vector<std::int32_t> nels;
    std::string lname;
  };

  result slice(std::string_view header, std::string_view element, bool knowslicedim, std::int32_t slicedim,
               std::int32_t dimarr = 10, std::int32_t arrst = 1) {
    result r;
    // Works in both directions: the dimension to search goes in, which counts when knowslicedim is
    // true, and the dimension where the element was found comes out.
    r.slicedim = slicedim;
    r.array.assign(static_cast<std::size_t>(dimarr), -1.0f);
    // One entry more than the 4 passed as the number of dimensions, so that a write past that
    // limit would show.
    r.nels.assign(5, -1);
    // Filled with marks rather than blanks: if the routine did not set the message, the marks
    // would stay and the comparison with "" would fail.
    std::string mes(80, '#');
    std::string lname(20, '#');
    gtrslc(unit, header, element, r.slicedim, knowslicedim, r.array, dimarr, "DIM", arrst, r.nels, 4, lname, false,
           r.sliceok, r.noroom, mes, st);
    r.mes = std::string(fixed_text::trim_right(mes));
    r.lname = std::string(fixed_text::trim_right(lname));
    return r;
  }

  void SetUp() override {
    // The base SetUp opens the file, so it must run before the headers are written.
    HarFileTest::SetUp();
    const tphasetandeltinfo cxr = labelling("V", {{"COM", 'k', com}, {"REG", 'k', reg}});
    write_reals("CXR", {3, 2}, counting(6), &cxr, "Com by reg");
    // Both dimensions run over REG, so each element name occurs twice and can be sliced only when
    // the dimension is named.
    const tphasetandeltinfo rxr = labelling("W", {{"REG", 'k', reg}, {"REG", 'k', reg}});
    write_reals("RXR", {2, 2}, counting(4), &rxr);
    // The second dimension has size 1 and is fixed to "usa", which tests the search among fixed
    // elements as well as among sets.
    const tphasetandeltinfo cxe = labelling("X", {{"COM", 'k', com}, {"REG", 'e', {"usa"}, 1}});
    write_reals("CXE", {3, 1}, counting(3), &cxe);
  }
};

TEST_F(GtrslcTest, SlicesByElement) {
  struct row {
    const char* header;
    const char* element;
    bool knowslicedim;
    std::int32_t slicedim_in;
    std::int32_t slicedim_out;
    std::vector<float> values;
    std::vector<std::int32_t> nels;  // the 4 of maxdim; the fifth stays -1
  };
  const std::vector<row> rows{
      {"CXR", "eu", false, 0, 2, {4, 5, 6}, {3, 1, 1, 1}},
      {"CXR", "EU", false, 0, 2, {4, 5, 6}, {3, 1, 1, 1}},  // letter case ignored
      {"CXR", "eu    ", false, 0, 2, {4, 5, 6}, {3, 1, 1, 1}},  // trailing blanks ignored
      {"CXR", "c2", false, 0, 1, {2, 5}, {1, 2, 1, 1}},
      {"CXR", "usa", true, 2, 2, {1, 2, 3}, {3, 1, 1, 1}},
      {"RXR", "eu", true, 2, 2, {3, 4}, {2, 1, 1, 1}},
      {"RXR", "eu", true, 1, 1, {2, 4}, {1, 2, 1, 1}},
      {"CXE", "usa", false, 0, 2, {1, 2, 3}, {3, 1, 1, 1}},  // a fixed element is found too
      {"CXE", "c3", false, 0, 1, {3}, {1, 1, 1, 1}},
  };
  for (const row& w : rows) {
    SCOPED_TRACE(testing::Message() << w.header << " " << w.element << " " << w.slicedim_in);
    const result r = slice(w.header, w.element, w.knowslicedim, w.slicedim_in);
    EXPECT_TRUE(r.sliceok) << r.mes;
    EXPECT_FALSE(r.noroom);
    EXPECT_EQ(r.mes, "");
    EXPECT_EQ(r.slicedim, w.slicedim_out);
    std::vector<float> expected = w.values;
    // The places behind the slice must still hold the marks, so the expected values are filled up
    // with -1 to the full size.
    expected.resize(10, -1.0f);
    EXPECT_EQ(r.array, expected);
    std::vector<std::int32_t> nels = w.nels;
    nels.push_back(-1);
    EXPECT_EQ(r.nels, nels);
  }
  EXPECT_EQ(slice("CXR", "eu", false, 0).lname, "Com by reg");
}

TEST_F(GtrslcTest, ReportsWhyNoSliceWasRead) {
  // NUM has status 'u', so its names are missing. The request is for "c1", which COM does have,
  // yet the slice is refused because every set must have known elements.
  const tphasetandeltinfo cxu = labelling("U", {{"COM", 'k', com}, {"NUM", 'u', {}}});
  write_reals("CXU", {3, 2}, counting(6), &cxu);
  const tphasetandeltinfo ilab = labelling("I", {{"COM", 'k', com}});
  write_ints("INT", {3}, {1, 2, 3}, &ilab);
  write_reals("PLN", {3}, counting(3), nullptr);
  const std::string must = " Header must be numeric and contain full set and element labelling";
  struct row {
    const char* header;
    const char* element;
    bool knowslicedim;
    std::int32_t slicedim;
    std::string mes;
  };
  const std::vector<row> rows{
      {"RXR", "eu", false, 0, " Found two slice elements in header."},
      {"CXR", "xx", false, 0, " Slice element not found in header \"CXR\"."},
      {"CXR ", "xx", false, 0, " Slice element not found in header \"CXR \"."},
      {"CXR", "eu", true, 1, " Slice element not found in header \"CXR\"."},  // only dimension 1 searched
      {"CXR", "eu", true, 7, " Slice element not found in header \"CXR\"."},  // no such dimension
      {"CXU", "c1", false, 0, " All sets must have known elements but set NUM does not"},
      {"INT", "c1", false, 0, must},
      {"PLN", "c1", false, 0, must},
  };
  for (const row& w : rows) {
    SCOPED_TRACE(testing::Message() << w.header << " " << w.element);
    const result r = slice(w.header, w.element, w.knowslicedim, w.slicedim);
    EXPECT_FALSE(r.sliceok);
    EXPECT_FALSE(r.noroom);
    EXPECT_EQ(r.mes, w.mes);
    // With no slice found, neither the values nor the sizes are touched, including the fifth entry
    // of nels.
    EXPECT_EQ(r.array, std::vector<float>(10, -1.0f));
    EXPECT_EQ(r.nels, std::vector<std::int32_t>(5, -1));
  }
}

// The room is dimarr - arrst + 1: 6 and 5 leave 2 places, too few, while 6 and 4 leave exactly the
// 3 needed. A start of 0 lies before the array and is refused as well.
TEST_F(GtrslcTest, NoRoomToReadTheSlice) {
  struct row {
    std::int32_t dimarr;
    std::int32_t arrst;
    bool room;
  };
  // The slice of "eu" has 3 values.
  for (const row& w : {row{6, 5, false}, row{6, 4, true}, row{2, 1, false}, row{6, 0, false}}) {
    SCOPED_TRACE(testing::Message() << w.dimarr << " " << w.arrst);
    const result r = slice("CXR", "eu", false, 0, w.dimarr, w.arrst);
    EXPECT_EQ(r.sliceok, w.room);
    EXPECT_EQ(r.noroom, !w.room);
    // Lack of room is told by noroom alone; the message stays blank and the dimension found is
    // still reported.
    EXPECT_EQ(r.mes, "");
    EXPECT_EQ(r.slicedim, 2);
    if (w.room) {
      EXPECT_EQ(r.array[static_cast<std::size_t>(w.arrst - 1)], 4.0f);
      EXPECT_EQ(r.array.back(), 6.0f);
    } else {
      EXPECT_EQ(r.array, std::vector<float>(static_cast<std::size_t>(w.dimarr), -1.0f));
    }
  }
}

// A header of several data records, written as version 1 and, under the
// choice of always writing version 3, as version 3: slices of long runs of
// the version-3 header are read record by record (records before and between
// them stepped over), the others from the whole header; all give the same
// values.
TEST_F(GtrslcTest, SlicesOfAHeaderOfManyRecords) {
  for (const char choice : {'y', 'a'}) {
    SCOPED_TRACE(choice);
    // Must be set before the header is written, since the writer goes by it. The version read back
    // below confirms that the choice took effect.
    krbas1::vars().writehav3char = choice;
    std::int32_t version = 0;
    const std::int64_t n1 = 1200, n2 = 4, n3 = 5;  // 24000 values: 4 records
    // Numbers the elements from 1 behind a prefix of their own, so each name occurs in just one
    // dimension and can be searched without naming it.
    const auto names = [](const char* prefix, std::int64_t n) {
      std::vector<std::string> v;
      for (std::int64_t k = 1; k <= n; ++k) v.push_back(prefix + std::to_string(k));
      return v;
    };
    const tphasetandeltinfo big =
        labelling("B", {{"ONE", 'k', names("a", n1)}, {"TWO", 'k', names("b", n2)}, {"THR", 'k', names("c", n3)}});
    const std::vector<float> values = counting(static_cast<std::size_t>(n1 * n2 * n3));
    write_reals(choice == 'a' ? "BIG3" : "BIG", {n1, n2, n3}, values, &big);
    const char* header = choice == 'a' ? "BIG3" : "BIG";
    kr_header_interface::get_header_info(unit, m_str::str(header), std::nullopt, {.version = &version});
    EXPECT_EQ(version, choice == 'a' ? 3 : 1);
    struct row {
      const char* element;
      std::int32_t dim;
      std::int64_t el;
    };
    for (const row& w : {row{"c5", 3, 5}, row{"c1", 3, 1}, row{"b3", 2, 3}, row{"b1", 2, 1}, row{"a700", 1, 700}}) {
      SCOPED_TRACE(w.element);
      const std::int64_t extent = w.dim == 1 ? n1 : w.dim == 2 ? n2 : n3;
      // The distance between neighbouring elements of the sliced dimension, which is also the
      // length of each unbroken run: 1 for ONE, 1200 for TWO, 4800 for THR.
      const std::int64_t stride = w.dim == 1 ? 1 : w.dim == 2 ? n1 : n1 * n2;
      std::vector<float> expected;
      // Builds the expected slice straight from the values. For "b3" a cycle is 1200 * 4 = 4800
      // long and the run starts 2400 into it, so five runs of 1200 give 6000 values. For "a700" it
      // is 20 single values, for "c5" one run of 4800.
      for (std::int64_t cycle = 0; cycle < n1 * n2 * n3; cycle += stride * extent) {
        const std::int64_t from = cycle + (w.el - 1) * stride;
        expected.insert(expected.end(), values.begin() + from, values.begin() + from + stride);
      }
      // Two places more than the slice, with the slice starting at 2, leave one mark on either
      // side to show a write outside its range.
      const auto size = static_cast<std::int32_t>(expected.size()) + 2;
      const result r = slice(header, w.element, false, 0, size, 2);
      EXPECT_TRUE(r.sliceok) << r.mes;
      EXPECT_EQ(r.slicedim, w.dim);
      // An assertion rather than an expectation, because the comparison below reads that many
      // elements.
      ASSERT_EQ(r.array.size(), expected.size() + 2);
      EXPECT_EQ(r.array.front(), -1.0f);
      EXPECT_EQ(r.array.back(), -1.0f);
      EXPECT_TRUE(std::equal(expected.begin(), expected.end(), r.array.begin() + 1));
    }
  }
}

// Unlike the cases that come back with sliceok false and a message, a header that is not there
// ends the run.
TEST_F(GtrslcTest, MissingHeaderStopsInTheFileLayer) {
  const auto r = run_captured([&] { slice("NOPE", "eu", false, 0); });
  EXPECT_TRUE(r.stopped);
  EXPECT_NE(r.out.find("not on file"), std::string::npos) << r.out;
}

}  // namespace
