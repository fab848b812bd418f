/*
 * Checks the container that holds one array of data together with its shape, its type letter and
 * its counts. set_data takes a view of the caller's array, compute_data_sparsity counts the
 * nonzero elements, and stored_sparse decides from that count and a run setting how the data is
 * stored. Setting a container again replaces what it held, so the tests use one container for many
 * cases without clearing it between them. Other tests follow who owns the array and the indexer,
 * through copies and through destroy, and which arguments are refused.
 */
#include "har/har_container.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/krbas1.h"
#include "base/run_state.h"
#include "support/stop_capture.h"

namespace {

using namespace data_container_types;
using ivec = std::vector<std::int32_t>;

class ContainerTest : public ::testing::Test {
 protected:
  void SetUp() override { reset_run_state(); }
  // Some tests have already destroyed the container when this runs, so destroying it a second time
  // has to be harmless.
  void TearDown() override {
    data_container_destroy(c);
    reset_run_state();
  }
  data_container c;
};

// Sparsity is 1 minus the share of nonzero elements, worked out in single precision. Data is
// stored sparse when that is strictly above 0.4: 41 zeros in 100 are enough, 4 in 10 are not.
TEST_F(ContainerTest, SparsityDecidesTheStorage) {
  struct row {
    std::int32_t n, zeros;
    float sparsity;
    bool sparse;
  };
  const row rows[] = {
      {10, 5, 0.5f, true},
      {10, 4, 1.0f - 6.0f / 10.0f, false},  // 0.39999998: not above 0.4
      {100, 41, 1.0f - 59.0f / 100.0f, true},
      {10, 0, 0.0f, false},
      {10, 10, 1.0f, true},
  };
  for (const row& r : rows) {
    std::vector<float> a(static_cast<std::size_t>(r.n), 1.0f);
    for (std::int32_t k = 0; k < r.zeros; ++k) a[static_cast<std::size_t>(k)] = 0.0f;
    set_data(c, {.rdat = view1d<float>(a.data(), r.n), .data_dim = ivec{r.n}});
    compute_data_sparsity(c);
    EXPECT_EQ(c.nnon_zero, r.n - r.zeros);
    // The comparison is exact on purpose: the expected values are written as the same float
    // expression, so they round in the same way.
    EXPECT_EQ(c.sparsity, r.sparsity) << r.n << " " << r.zeros;
    EXPECT_EQ(stored_sparse(c), r.sparse) << r.n << " " << r.zeros;
    // With the setting off, even an array of zeros is stored in full. It is switched on again for
    // the next row.
    krbas1::vars().writesparseha = false;
    EXPECT_FALSE(stored_sparse(c));
    krbas1::vars().writesparseha = true;
  }
  EXPECT_EQ(1.0f - 6.0f / 10.0f, 0.39999998f);
}

TEST_F(ContainerTest, ZeroSizedAndScalarArrays) {
  std::vector<float> none;
  // A dimension of 0 leaves no elements, and the share of nonzero ones would be 0 divided by 0.
  // The sparsity is 0 instead, so the array is not stored sparse.
  set_data(c, {.rdat = view1d<float>(none.data(), 0), .data_dim = ivec{3, 0}});
  compute_data_sparsity(c);
  EXPECT_EQ(c.sparsity, 0.0f);
  EXPECT_FALSE(stored_sparse(c));

  float zero = 0.0f, one = 1.0f;
  // An empty list of dimensions means a scalar, which has one element.
  set_data(c, {.rdat = view1d<float>(&zero, 1), .data_dim = ivec{}});
  compute_data_sparsity(c);
  EXPECT_EQ(c.sparsity, 1.0f);
  set_data(c, {.rdat = view1d<float>(&one, 1), .data_dim = ivec{}});
  compute_data_sparsity(c);
  EXPECT_EQ(c.sparsity, 0.0f);
}

TEST_F(ContainerTest, CharacterDataGetsTheStringDimensionInFront) {
  std::string chars(8 * 12, ' ');
  chars[0] = 'a';
  // The dimensions given count strings, 3 x 4 of them. The indexer runs over characters, so the
  // length 8 goes in front: 8 x 3 x 4 = 96.
  set_data(c, {.cdat = view1d<char>(chars.data(), 96), .data_dim = ivec{3, 4}, .c_len = 8});
  EXPECT_EQ(c.thisdata, 'c');
  EXPECT_EQ(c.data_dim, (ivec{3, 4}));
  EXPECT_EQ(c.c_len, 8);
  ASSERT_NE(c.index, nullptr);
  EXPECT_EQ(std::vector<std::int64_t>(c.index->dims.begin(), c.index->dims.end()), (std::vector<std::int64_t>{8, 3, 4}));
  compute_data_sparsity(c);
  EXPECT_EQ(c.nnon_zero, 1);
  // For character data the length stays as declared, although the longest text has one character.
  // String objects take the length of their longest text instead.
  EXPECT_EQ(c.c_len, 8);

  // The same data given with an indexer over (8, 3, 4).
  indexing_types::indexer* d = nullptr;
  indexing_types::indexer_init(d, ivec{8, 3, 4}, ivec{1, 1, 1}, ivec{8, 3, 4});
  data_container other;
  // With an indexer the split is made the other way round: its first dimension becomes the string
  // length and the rest become data_dim.
  set_data(other, {.cdat = view1d<char>(chars.data(), 96), .index = d});
  EXPECT_EQ(other.data_dim, (ivec{3, 4}));
  EXPECT_EQ(other.c_len, 8);
  EXPECT_EQ(other.index, d);
  // The container shares the caller's indexer and adds a reference to it. Destroying the container
  // gives that one back, and the test releases its own at the end.
  EXPECT_EQ(d->ref_count, 2);
  data_container_destroy(other);
  EXPECT_EQ(d->ref_count, 1);
  indexing_types::indexer_release(d);
}

TEST_F(ContainerTest, FirstDataArgumentWinsAndNoDataGivesV) {
  std::vector<float> r{1, 0};
  std::vector<std::int32_t> i{5, 5};
  // Two arrays are given at once. The reals are taken and the integers are ignored without an
  // error.
  set_data(c, {.rdat = view1d<float>(r.data(), 2), .idat = view1d<std::int32_t>(i.data(), 2), .data_dim = ivec{2}});
  EXPECT_EQ(c.thisdata, 'r');
  EXPECT_EQ(c.r_dat.base, r.data());
  EXPECT_EQ(c.i_dat.base, nullptr);

  // Setting again replaces the content (no "Multiple Data not allowed").
  auto result = test_support::run_captured([&] { set_data(c, {.data_dim = ivec{0}}); });
  EXPECT_FALSE(result.stopped) << result.out;
  EXPECT_EQ(c.thisdata, 'v');
  EXPECT_EQ(c.r_dat.base, nullptr);
  EXPECT_NE(c.index, nullptr);
  EXPECT_EQ(c.data_dim, (ivec{0}));
  compute_data_sparsity(c);
  EXPECT_EQ(c.sparsity, 0.0f);
}

TEST_F(ContainerTest, StringObjectsSetTheLongestLength) {
  std::vector<m_str::str> s{m_str::str("abc"), m_str::str(""), m_str::str("abcdefg")};
  set_data(c, {.strdat = view1d<m_str::str>(s.data(), 3), .data_dim = ivec{3}});
  compute_data_sparsity(c);
  EXPECT_EQ(c.c_len, 7);
  EXPECT_EQ(c.nnon_zero, 2);
}

TEST_F(ContainerTest, OwnershipDecidesWhatDestroyFrees) {
  // Not owned: the caller's array is untouched.
  std::vector<double> mine{1.5, 2.5};
  set_data(c, {.ddat = view1d<double>(mine.data(), 2), .should_release = false, .data_dim = ivec{2}});
  data_container_destroy(c);
  EXPECT_EQ(mine, (std::vector<double>{1.5, 2.5}));
  EXPECT_EQ(c.thisdata, ' ');
  EXPECT_EQ(c.index, nullptr);
  EXPECT_FALSE(c.data_dim);

  // Owned: the container holds the only other reference and frees it.
  auto owned = make_owned<m_str::str>(2);
  owned.view(1) = m_str::str("x");
  // A weak pointer watches the block without keeping it alive.
  std::weak_ptr<void> watch = owned.owner;
  set_data(c, {.strdat = owned.view, .should_release = true, .data_dim = ivec{2}, .owner = owned.owner});
  // Once the test gives up its own reference the container holds the last one, so the block must
  // still exist here and be gone after destroy.
  owned.owner.reset();
  EXPECT_FALSE(watch.expired());
  data_container_destroy(c);
  EXPECT_TRUE(watch.expired());
  EXPECT_TRUE(c.should_release);  // kept by destroy
}

TEST_F(ContainerTest, CopiesAreOwnedAndCounted) {
  std::vector<std::int32_t> src{0, 3, 0, 4, 0, 0};
  set_data(c, {.idat = view1d<std::int32_t>(src.data(), 6), .data_dim = ivec{2, 3}});
  data_container out;
  copy_data_if_possible(c, out);
  EXPECT_EQ(out.thisdata, 'i');
  EXPECT_TRUE(out.should_release);
  EXPECT_NE(out.i_dat.base, src.data());
  EXPECT_EQ(out.data_dim, (ivec{2, 3}));
  // The count is right in the copy although the test has not asked for the source's sparsity.
  EXPECT_EQ(out.nnon_zero, 2);
  src[1] = 99;
  // Views count from 1, so element 2 of the copy is what src[1] held before the change.
  EXPECT_EQ(out.i_dat(2), 3);

  // Two strings of 4 characters, padded with blanks. Each has some text, so both count as nonzero.
  std::string chars = "ab  cd  ";
  data_container cc;
  set_data(cc, {.cdat = view1d<char>(chars.data(), 8), .data_dim = ivec{2}, .c_len = 4});
  data_container cout;
  copy_data_if_possible(cc, cout);
  EXPECT_EQ(cout.thisdata, 'c');
  EXPECT_EQ(cout.c_len, 4);
  EXPECT_EQ(std::string(cout.c_dat.base, 8), chars);
  EXPECT_EQ(cout.nnon_zero, 2);
  data_container_destroy(out);
  data_container_destroy(cc);
  data_container_destroy(cout);
}

// Texts about a string's own room (short texts held in the value, longer ones
// in a block of their own), each the one string of a container in turn.
const std::vector<std::string> one_texts = {"short", std::string(23, 'a'), std::string(24, 'b'),
                                            "Header A000 of a data file", std::string(300, 'x'), "", "z", "  "};

// A container's data of one string, owned, as the names of a header are given.
data_args one_string(std::string_view text) {
  auto made = make_owned<m_str::str>(1);
  made.view(1) = m_str::str(text);
  return {.strdat = made.view, .should_release = true, .data_dim = ivec{1}, .owner = made.owner};
}

// Sets one container from texts of different lengths in turn, so that a longer text replaces a
// shorter one and the reverse.
TEST_F(ContainerTest, OneStringSetAgainAndAgain) {
  for (const std::string& t : one_texts) {
    SCOPED_TRACE(t.size());
    set_data(c, one_string(t));
    compute_data_sparsity(c);
    EXPECT_EQ(c.thisdata, 's');
    ASSERT_EQ(c.str_dat.size, 1);
    // An empty text is still a set string, unlike one that was never given a value.
    EXPECT_TRUE(c.str_dat(1).is_set());
    EXPECT_EQ(c.str_dat(1).view(), t);
    // A string object counts as zero when it is empty. The text of two blanks therefore counts as
    // nonzero and has length 2.
    EXPECT_EQ(c.nnon_zero, t.empty() ? 0 : 1);
    EXPECT_EQ(c.c_len, static_cast<std::int32_t>(t.size()));
    EXPECT_EQ(element_count(c), 1);
    ASSERT_NE(c.index, nullptr);
    EXPECT_EQ(c.index->nitertot, 1);
  }
  // The container's own text given again (a part of it).
  set_data(c, one_string("Header A000 of a data file"));
  // The new string is made from the container's own text before set_data replaces it, so the
  // source is still there to be read. Leaving out the first 7 characters drops "Header ".
  set_data(c, one_string(c.str_dat(1).view().substr(7)));
  EXPECT_EQ(c.str_dat(1).view(), "A000 of a data file");
  data_container_destroy(c);
  EXPECT_EQ(c.thisdata, ' ');
  EXPECT_EQ(c.str_dat.base, nullptr);
}

// A copied string has its own block: changing the copy, setting the source again and destroying
// the source must each leave the other side as it was.
TEST_F(ContainerTest, StringCopiesAreTheirOwn) {
  for (const std::string& t : one_texts) {
    SCOPED_TRACE(t.size());
    set_data(c, one_string(t));
    compute_data_sparsity(c);
    data_container out;
    copy_data_if_possible(c, out);
    EXPECT_EQ(out.thisdata, 's');
    EXPECT_TRUE(out.should_release);
    ASSERT_EQ(out.str_dat.size, 1);
    EXPECT_NE(out.str_dat.base, c.str_dat.base);
    EXPECT_EQ(out.str_dat(1).view(), t);
    EXPECT_EQ(out.nnon_zero, c.nnon_zero);
    EXPECT_EQ(out.c_len, c.c_len);
    EXPECT_EQ(out.data_dim, (ivec{1}));
    // Apart from then on: each changed without the other.
    out.str_dat(1) = m_str::str("the copy's own, longer than the room of a string");
    EXPECT_EQ(c.str_dat(1).view(), t);
    set_data(c, one_string("source again"));
    EXPECT_EQ(out.str_dat(1).view(), "the copy's own, longer than the room of a string");
    data_container_destroy(c);
    EXPECT_EQ(out.str_dat(1).view(), "the copy's own, longer than the room of a string");
    data_container_destroy(out);
  }
  // A string never set is copied never set; two strings are copied in order.
  auto never = make_owned<m_str::str>(1);
  set_data(c, {.strdat = never.view, .should_release = true, .data_dim = ivec{1}, .owner = never.owner});
  data_container out;
  copy_data_if_possible(c, out);
  EXPECT_FALSE(out.str_dat(1).is_set());
  EXPECT_EQ(out.nnon_zero, 0);
  auto two = make_owned<m_str::str>(2);
  two.view(1) = m_str::str("ab");
  two.view(2) = m_str::str("cde");
  set_data(c, {.strdat = two.view, .should_release = true, .data_dim = ivec{2}, .owner = two.owner});
  compute_data_sparsity(c);
  // The copy goes into a container that still holds the string from before, and replaces it.
  copy_data_if_possible(c, out);
  ASSERT_EQ(out.str_dat.size, 2);
  EXPECT_NE(out.str_dat.base, two.view.base);
  EXPECT_EQ(out.str_dat(1).view(), "ab");
  EXPECT_EQ(out.str_dat(2).view(), "cde");
  EXPECT_EQ(out.c_len, 3);
  data_container_destroy(out);
}

TEST_F(ContainerTest, RefusesInconsistentArguments) {
  std::string chars(8, ' ');
  indexing_types::indexer* d = nullptr;
  indexing_types::indexer_init(d, ivec{2}, ivec{1}, ivec{2});
  struct row {
    const char* message;
    std::function<void()> call;
  };
  // 65536 x 65536 is 4294967296, which would wrap round to 0 in 32 bits and pass for an empty
  // array. A negative dimension is refused with the same message.
  const row rows[] = {
      {"Character data needs character length as additional input",
       [&] { set_data(c, {.cdat = view1d<char>(chars.data(), 8), .data_dim = ivec{2}}); }},
      {"index and data_dim mutally exclusive", [&] { set_data(c, {.data_dim = ivec{2}, .index = d}); }},
      {"Need either index or data_dim", [&] { set_data(c, {}); }},
      {"Number of elements exceeds 2147483647", [&] { set_data(c, {.data_dim = ivec{65536, 65536}}); }},
      {"Number of elements exceeds 2147483647", [&] { set_data(c, {.data_dim = ivec{-1}}); }},
  };
  for (const row& r : rows) {
    reset_run_state();
    auto result = test_support::run_captured(r.call);
    EXPECT_TRUE(result.stopped) << r.message;
    // The message names the routine set_header_data, although the call made here is set_data.
    EXPECT_NE(result.out.find("(ERROR RETURN FROM ROUTINE:set_header_data)"), std::string::npos) << result.out;
    EXPECT_NE(result.out.find(r.message), std::string::npos) << result.out;
  }
  indexing_types::indexer_release(d);
}

// Strings of a length as one run of single characters and back: a view of
// the caller's characters, none when the length or the count is 0.
TEST_F(ContainerTest, CharacterRunsViewTheCallersStrings) {
  struct row {
    std::int32_t clen, cdim;
    std::int64_t size;  // characters viewed
  };
  const row rows[] = {{2, 3, 6}, {6, 1, 6}, {1, 4, 4}, {0, 3, 0}, {2, 0, 0}};
  for (const row& r : rows) {
    // Both conversions are held to the same results.
    for (auto* convert : {&char_array_to_pointer, &char_vec_to_chlen_pointer}) {
      char text[] = "abcdef";
      // The view starts out with a size of 99, so in the rows with a zero the call has to clear it
      // and cannot just leave it alone.
      view1d<char> v(text, 99);
      convert(text, r.clen, r.cdim, v);
      EXPECT_EQ(v.empty(), r.size == 0) << r.clen << " x " << r.cdim;
      if (r.size == 0) continue;
      EXPECT_EQ(v.size, r.size);
      EXPECT_EQ(v.base, text);
      EXPECT_EQ(v(r.size), text[r.size - 1]);
      v(1) = 'Z';  // a view, not a copy
      EXPECT_EQ(text[0], 'Z');
    }
  }
}

}  // namespace
