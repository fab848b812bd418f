/*
 * Exercises a text value type and its free functions, from hashing and number formatting to
 * comparison, slicing, searching and replacing. Many tests walk a table of cases and compare the
 * result's view() with the expected text, naming the failing case in the message. Cases that end
 * the run are passed as a lambda to run_captured, which gives back the output and exit status.
 * Three rules recur in the expected values: positions count from 1, a failed search gives -1, and
 * a never-set text is distinct from an empty one.
 */
#include "base/m_str.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "support/run_state_fixture.h"
#include "support/stop_capture.h"

namespace {

using m_str::str;
using test_support::run_captured;
using test_support::run_result;

class MStrTest : public test_support::reset_before_each {};

// Runs fn, which must end with the module's internal-error stop; returns the
// standard output it wrote and checks the exit status 1.
std::string internal_stop_output(const std::function<void()>& fn) {
  const run_result r = run_captured(fn);
  // A non-fatal check, since ASSERT_ macros need a function returning void. The output is still
  // returned, so the caller can report a wrong message as well as a wrong status.
  EXPECT_EQ(r.status, 1);
  return r.out;
}

// Ends at the backtrace heading, so callers compare only this many leading characters of the
// output and leave the rest open.
std::string expected_stop_block(std::string_view message) {
  return " \n %%INTERNAL ERROR FROM m_str%%\n " + std::string(message) + "\n \n Backtrace for this error\n";
}

TEST_F(MStrTest, JoaatHashTable) {
  struct Case {
    const char* text;
    std::int64_t hash;
  };
  // "abc" and "ABC" share one hash because letters fold first. 3977453403 is above 2147483647, so
  // the result must come back as a non-negative 64-bit number; a signed 32-bit one would turn
  // negative.
  const Case cases[] = {{"abc", 3977453403LL}, {"ABC", 3977453403LL}, {"a", 3392050242LL}, {"", 0}};
  for (const Case& c : cases) EXPECT_EQ(m_str::joaat_hash_str(c.text), c.hash) << c.text;
}

TEST_F(MStrTest, HashOfLongTextStaysIn32BitsAndFollowsEquality) {
  // Both texts have 5015 characters and every letter differs in case, so only a hash that folds
  // letters over the whole length agrees.
  const str a(std::string(5000, 'Q') + "Mixed Case Text");
  const str b(std::string(5000, 'q') + "mIXED cASE tEXT");
  // Fatal, because the hashes need to agree only if the texts are equal under the module's own
  // comparison.
  ASSERT_TRUE(m_str::equals(a, b));
  const std::int64_t h = m_str::joaat_hash_str(a);
  EXPECT_EQ(h, m_str::joaat_hash_str(b));
  EXPECT_GE(h, 0);
  EXPECT_LE(h, 4294967295LL);
  // Codes above 127 are not folded: "\xC4" and "\xE4" differ.
  EXPECT_NE(m_str::joaat_hash_str("\xC4"), m_str::joaat_hash_str("\xE4"));
}

TEST_F(MStrTest, StrFromIntFormats) {
  struct Case {
    std::int32_t value;
    std::optional<std::string_view> fmt;
    const char* expected;
  };
  // The number after the point is a minimum digit count and the one before it the field width: 7
  // with I5.3 becomes "007" and then "  007". Width 0 takes just the room needed, and the sign is
  // not counted as a digit, so -42 with I0.4 is "-0042". INT_MIN is here because its magnitude has
  // no positive 32-bit form.
  const Case cases[] = {
      {7, "I4.4", "0007"},          {7, "I5.3", "  007"},        {7, "I3", "  7"},
      {-45, std::nullopt, "-45"},   {-123, "I3", "-123"},        {0, "I3", "  0"},
      {0, std::nullopt, "0"},       {INT_MIN, std::nullopt, "-2147483648"},
      {7, "I", "7"},                {5, "i2", " 5"},             {-5, "I3", " -5"},
      {42, "I0.4", "0042"},         {-42, "I0.4", "-0042"},      {123, "I3", "123"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(m_str::str_from_int(c.value, c.fmt).view(), c.expected)
        << c.value << " " << c.fmt.value_or("(none)");
  }
  // The second format is ignored when both are given.
  EXPECT_EQ(m_str::str_from_int(7, "I4.4", "I9").view(), "0007");
}

TEST_F(MStrTest, StrFromIntErrorsStopWithTheirMessage) {
  struct Case {
    std::int32_t value;
    std::optional<std::string_view> fmt;
    std::optional<std::string_view> fmt2;
    const char* message;
  };
  // 12345 needs five characters but I4 has four, and I2.3 asks for three digits in a field of two.
  // A second format without a first also stops. "BAD format" and "Bad format" are separate
  // messages, so the comparison must respect case.
  const Case cases[] = {
      {12345, "I4", std::nullopt, "too short for int"},
      {5, "I2.3", std::nullopt, "BAD format"},
      {5, "F4.1", std::nullopt, "format needs integer str_from_int"},
      {5, "I4.4xy", std::nullopt, "Bad format"},
      {5, std::nullopt, "I4", "NYI"},
  };
  for (const Case& c : cases) {
    const std::string out = internal_stop_output([&] { m_str::str_from_int(c.value, c.fmt, c.fmt2); });
    // If the output is shorter than the block, substr returns what there is and the comparison
    // fails normally instead of throwing.
    EXPECT_EQ(out.substr(0, expected_stop_block(c.message).size()), expected_stop_block(c.message)) << c.message;
    EXPECT_NE(out.find("Please report this error"), std::string::npos);
  }
}

TEST_F(MStrTest, DefaultRealFormat) {
  struct Case {
    float value;
    const char* expected;
  };
  // Plain notation shows seven significant digits, so the decimals shrink as the integer part
  // grows: 123.456 has three digits before the point and four after. 12345678 and 0.00001 switch
  // to an exponent form with one digit before the point and seven after.
  const Case cases[] = {{1.0f, "1.000000"},          {0.0f, "0.000000"},     {123.456f, "123.4560"},
                        {0.5f, "0.5000000"},         {12345678.0f, "1.2345678E+07"},
                        {0.00001f, "1.0000000E-05"}, {-2.5f, "-2.500000"}};
  for (const Case& c : cases) EXPECT_EQ(m_str::str_from_re(c.value).view(), c.expected) << c.value;
  // Without a format the 8-byte variant gives the same text as the 4-byte one, not extra digits.
  EXPECT_EQ(m_str::str_from_re8(12345678.0).view(), "1.2345678E+07");
}

TEST_F(MStrTest, GivenNumberFormats) {
  // F12.2 describes a field of 12, yet the result is just "3.14": the padding is removed here,
  // while str_from_int keeps it ("  7" for I3).
  EXPECT_EQ(m_str::str_from_re8(3.14159, "F12.2").view(), "3.14");
  EXPECT_EQ(m_str::str_from_re8(0.5, "(1PG15.8E2)").view(), "0.50000000");
  // With the first format absent the second one is used, whereas str_from_int stops in that
  // situation.
  EXPECT_EQ(m_str::str_from_re(2.0f, std::nullopt, "F6.2").view(), "2.00");
  // The value is far beyond 32 bits, so a narrowing step on the way would change the digits.
  EXPECT_EQ(m_str::str_from_int8(1234567890123LL).view(), "1234567890123");
  EXPECT_EQ(m_str::str_from_int8(7, "I4.4").view(), "0007");
  EXPECT_EQ(m_str::str_from_bool(true).view(), "True");
  EXPECT_EQ(m_str::str_from_bool(false).view(), "False");
}

TEST_F(MStrTest, RejectedNumberFormatEndsTheRun) {
  // Only a stop with a non-zero status is required here, so internal_stop_output, which insists on
  // status 1, does not fit.
  const run_result unknown = run_captured([] { m_str::str_from_re8(1.0, "Q7"); });
  EXPECT_TRUE(unknown.stopped);
  EXPECT_NE(unknown.status, 0);
  // F25.3 does not fit the 20-character field.
  const run_result too_wide = run_captured([] { m_str::str_from_re8(1.0, "F25.3"); });
  EXPECT_TRUE(too_wide.stopped);
  EXPECT_NE(too_wide.status, 0);
}

TEST_F(MStrTest, EqualityAndOrdering) {
  EXPECT_TRUE(m_str::equals("Abc", "aBC"));
  // Trailing blanks count, so a text of length 3 differs from one of length 4 even if the extra
  // character is a blank.
  EXPECT_FALSE(m_str::equals("abc", "abc "));
  EXPECT_FALSE(m_str::equals_str_char("abc", "abc "));
  EXPECT_TRUE(m_str::equals_char_str("ABC", "abc"));
  // '[' (91) and '{' (123) are 32 apart, just like 'A' and 'a'. Folding by flipping that bit
  // without a letter check would make these texts equal.
  EXPECT_TRUE(m_str::nequals("a[", "A{"));  // only letters fold
  // The same rule over texts held elsewhere: letters fold, nothing else, and
  // the lengths must agree.
  EXPECT_TRUE(m_str::equals_text("DaTa", "data"));
  EXPECT_FALSE(m_str::equals_text("a[", "A{"));
  EXPECT_FALSE(m_str::equals_text("DATA", "DATA "));
  EXPECT_TRUE(m_str::nequals_str_char("x", "y"));
  EXPECT_FALSE(m_str::nequals_char_str("abc", "ABC"));
  EXPECT_TRUE(m_str::nequals_char_str("abc ", "abc"));  // the text's blanks count
  // Ordering uses the raw codes, unlike equality: 'B' is 66 and 'a' is 97, so "B" comes first,
  // although folded letters would give the opposite answer.
  EXPECT_TRUE(m_str::lesser("B", "a"));
  // When one text is the beginning of the other, the shorter one is the lesser.
  EXPECT_TRUE(m_str::lesser("ab", "abc"));
  EXPECT_FALSE(m_str::lesser("abc", "ab"));
  EXPECT_TRUE(m_str::lesser_eq("abc", "abc"));
  EXPECT_FALSE(m_str::greater("abc", "abc"));
  EXPECT_TRUE(m_str::greater_eq("abc", "abc"));
  // 0xE4 is 228 as an unsigned code and above 'z' (122); read as a signed char it would be -28 and
  // sort below.
  EXPECT_TRUE(m_str::greater("\xE4", "z"));  // unsigned codes
  EXPECT_TRUE(str("Abc") == str("aBC"));
  EXPECT_TRUE(str("a") < str("b"));
}

TEST_F(MStrTest, NeverSetAndEmptyValues) {
  const str never;
  str empty;
  m_str::char_to_str(empty, "");
  EXPECT_FALSE(never.is_set());
  EXPECT_TRUE(empty.is_set());
  // Length and equality do not tell never-set from empty; only is_set() does, and so does
  // concatenation, which accepts an empty operand but stops on a never-set one.
  EXPECT_EQ(m_str::ilen(never), 0);
  EXPECT_EQ(m_str::ilen(empty), 0);
  EXPECT_TRUE(m_str::equals(never, empty));
  EXPECT_EQ(m_str::concat_str_str(empty, "x").view(), "x");

  const std::string first = internal_stop_output([&] { m_str::concat_str_char(never, "x"); });
  EXPECT_EQ(first.substr(0, expected_stop_block("first entry on string concatination not initialized").size()),
            expected_stop_block("first entry on string concatination not initialized"));
  // The unset operand is now on the right, and the message must name that side.
  const std::string second = internal_stop_output([&] { m_str::concat_char_str("x", never); });
  EXPECT_NE(second.find(" second entry on string concatination not initialized\n"), std::string::npos);
}

// Texts on both sides of the length held inside the value: copies, moves
// (into and out of vectors that grow), assignment of a part of the value's
// own text, and changes in place must keep every character.
TEST_F(MStrTest, ShortAndLongTextsSurviveCopiesMovesAndSelfParts) {
  for (const std::size_t n : {std::size_t{0}, std::size_t{1}, std::size_t{22}, std::size_t{23}, std::size_t{24},
                              std::size_t{25}, std::size_t{100}}) {
    std::string text(n, ' ');
    // Neighbouring characters always differ, so a copy shifted by one place or cut short is
    // noticed.
    for (std::size_t i = 0; i < n; ++i) text[i] = static_cast<char>('a' + i % 26);
    const str original(text);
    str copy(original);
    str moved(std::move(copy));
    // The standard leaves a moved-from object's value open, but this type promises more: the
    // source reads as never set, at length 0 too.
    EXPECT_FALSE(copy.is_set()) << n;
    EXPECT_EQ(moved.view(), text) << n;
    std::vector<str> grown;
    // There is no reserve, so the vector has to grow several times and relocate the values it
    // already holds.
    for (int k = 0; k < 40; ++k) grown.push_back(original);  // reallocations move the values
    for (const str& g : grown) ASSERT_EQ(g.view(), text) << n;
    str assigned;
    // The last element is moved from here and not read again afterwards.
    assigned = std::move(grown.back());
    EXPECT_EQ(assigned.view(), text) << n;
    assigned = original;
    EXPECT_EQ(assigned.view(), text) << n;
    // For n = 0, substr(1) would throw out_of_range.
    if (n > 1) {
      // The source view points into the storage being assigned to, so the assignment must not free
      // or overwrite it before the characters are taken. From n = 25 the result has 24 characters,
      // which also moves between lengths near the in-value limit.
      assigned = assigned.view().substr(1);  // a part of its own text
      EXPECT_EQ(assigned.view(), text.substr(1)) << n;
    }
    // The expected text is built by shifting each character from 'a' to 'A', which is valid
    // because the input holds nothing but lower-case letters.
    EXPECT_EQ(m_str::upper(original).view(), [&] {
      std::string u = text;
      for (char& c : u) c = static_cast<char>(c - 'a' + 'A');
      return u;
    }()) << n;
    EXPECT_EQ(m_str::lower(m_str::upper(original)).view(), text) << n;
  }
  str long_value(std::string(50, 'x'));
  long_value = std::string_view("short");  // a long text replaced by a short one and back
  EXPECT_EQ(long_value.view(), "short");
  long_value = str(std::string(60, 'y'));
  EXPECT_EQ(long_value.view(), std::string(60, 'y'));
}

TEST_F(MStrTest, ConcatenationAndLengths) {
  const str ab = m_str::concat_str_str("a ", "b  ");
  EXPECT_EQ(ab.view(), "a b  ");
  EXPECT_EQ(m_str::ilen(ab), 5);
  // Only trailing blanks are left out: "a b  " has 5 characters and 3 once trimmed, with the inner
  // blank still counted.
  EXPECT_EQ(m_str::ilen_trim(ab), 3);
  EXPECT_EQ((str("x") + str("yz")).view(), "xyz");
  const std::vector<str> v = {"ab", "", "cde"};
  EXPECT_EQ(m_str::ilen_str_vec(v), 5);
  str joined;
  m_str::str_vec_to_str(joined, v);
  EXPECT_EQ(joined.view(), "abcde");
  // joined still holds "abcde" here. Joining no elements must replace that with an empty text that
  // is set, not leave the old value or a never-set one.
  m_str::str_vec_to_str(joined, std::span<const str>());
  EXPECT_TRUE(joined.is_set());
  EXPECT_EQ(joined.view(), "");
  const std::vector<std::string> texts = {"ab ", "cd "};
  // Each element goes in at its full length, so the blank after "ab" stays in the middle of the
  // result.
  m_str::char_vec_to_str(joined, texts);
  EXPECT_EQ(joined.view(), "ab cd ");
}

TEST_F(MStrTest, TrimCaseAndTextAssignments) {
  const str padded = m_str::str_from_line_char("ab        ");
  EXPECT_EQ(m_str::ilen(padded), 10);
  EXPECT_EQ(m_str::str_trim(padded).view(), "ab");
  // Trimming nothing but blanks gives an empty text that is still set.
  const str blanks = m_str::str_trim("   ");
  EXPECT_TRUE(blanks.is_set());
  EXPECT_EQ(blanks.view(), "");
  // Only A to Z fold, so the code 0xC4 passes through. The letter after the escape must not be a
  // hex digit, because \x takes in all that follow.
  EXPECT_EQ(m_str::lower("AbC\xC4z").view(), "abc\xC4z");
  EXPECT_EQ(m_str::upper("aBc\xE4Z").view(), "ABC\xE4Z");

  std::string four(4, '?');
  // The target's length is fixed by the caller: a longer text is cut to it and a shorter one is
  // padded with blanks.
  m_str::str_to_char(four, "abcdef");
  EXPECT_EQ(four, "abcd");
  std::string eight(8, '?');
  m_str::str_to_char(eight, "abcdef");
  EXPECT_EQ(eight, "abcdef  ");
  fixed_text::text<3> t3;
  m_str::str_to_char(t3, "a");
  EXPECT_EQ(t3.view(), "a  ");
  EXPECT_EQ(m_str::s2c("x y "), "x y ");

  std::vector<std::string> chars(4, std::string(2, '?'));
  // One character goes to each element and is padded to the element's own length of 2; elements
  // past the end of the text become all blanks.
  m_str::str_to_char_vec(chars, "xy");
  EXPECT_EQ(chars, (std::vector<std::string>{"x ", "y ", "  ", "  "}));

  std::vector<str> one(1), two = {"p", "q"};
  // The whole text is stored only if the vector has exactly one element here; with two, both lose
  // their old values and become never set.
  m_str::str_to_str_vec(one, "abc");
  EXPECT_EQ(one[0].view(), "abc");
  m_str::str_to_str_vec(two, "abc");
  EXPECT_FALSE(two[0].is_set());
  EXPECT_FALSE(two[1].is_set());
  m_str::char_to_str_vec(one, "zz ");
  EXPECT_EQ(one[0].view(), "zz ");
}

TEST_F(MStrTest, SliceRepeatUnquote) {
  // Both ends are 1-based and inclusive. An end past the text is padded, so 5 to 8 gives four
  // characters, "ef" and two blanks; an end before the start gives an empty text, and no end means
  // up to the last character.
  EXPECT_EQ(m_str::slice("abcdef", 2, 4).view(), "bcd");
  EXPECT_EQ(m_str::slice("abcdef", 5, 8).view(), "ef  ");
  EXPECT_EQ(m_str::slice("abcdef", 4, 3).view(), "");
  EXPECT_EQ(m_str::slice("abcdef", 3).view(), "cdef");
  EXPECT_EQ(m_str::repeat_str_int("-", 5).view(), "-----");
  EXPECT_EQ(m_str::repeat_int_str(2, "ab").view(), "abab");
  EXPECT_EQ(m_str::repeat_str_int("xyz", 0).view(), "");

  struct Case {
    const char* in;
    bool set;
    const char* out;
  };
  // An opening quote without its closing one leaves the output never set, while a lone quote gives
  // an empty text that is set. Text without quotes passes through unchanged.
  const Case cases[] = {{"'abc'", true, "abc"}, {"\"a b\"", true, "a b"}, {"'abc", false, ""},
                        {"abc", true, "abc"},   {"'", true, ""},          {"", true, ""}};
  for (const Case& c : cases) {
    // Starts with other content, so a call that leaves its output alone cannot pass.
    str out = "junk";
    m_str::unquote_string(c.in, out);
    EXPECT_EQ(out.is_set(), c.set) << c.in;
    EXPECT_EQ(out.view(), c.out) << c.in;
  }
}

TEST_F(MStrTest, SliceBeforeTheTextIsAnInternalError) {
  // Position 0 lies before the first character. Unlike an end past the text, which is padded, this
  // stops the run.
  const std::string out = internal_stop_output([] { m_str::slice("abc", 0, 2); });
  EXPECT_NE(out.find("%%INTERNAL ERROR FROM m_str%%"), std::string::npos);
}

TEST_F(MStrTest, ResultLongerThanALengthCanHoldIsAnInternalError) {
  // The count fits in 32 bits but the result would need 2 x 2000000000 = 4000000000 characters,
  // above 2147483647. The size has to be checked before a 32-bit product could wrap.
  const std::string out = internal_stop_output([] { m_str::repeat_str_int("ab", 2000000000); });
  EXPECT_NE(out.find(" Allocation would exceed memory limit\n"), std::string::npos);
}

TEST_F(MStrTest, SubstringSearch) {
  struct Case {
    const char* text;
    const char* pattern;
    std::optional<std::int32_t> start;
    bool backward;
    std::int32_t expected;
  };
  // The start is a position in the text, not an offset: forward from 3 skips the match at 2 and
  // finds 5, and backward from 4 passes over 5 and finds 2. Backward in "aaaa" gives 3, the last
  // place where "aa" fits. Case counts here, unlike in equals, so "ABC" is found at 4.
  const Case cases[] = {
      {"abcabc", "bc", std::nullopt, false, 2}, {"abcabc", "bc", 3, false, 5},
      {"abcabc", "bc", 6, false, -1},           {"abcabc", "bc", std::nullopt, true, 5},
      {"abcabc", "bc", 4, true, 2},             {"abcabc", "bc", 1, true, -1},
      {"abcabc", "x", std::nullopt, false, -1}, {"abcabc", "abcabc", std::nullopt, true, 1},
      {"aaaa", "aa", std::nullopt, true, 3},    {"ab", "abc", std::nullopt, false, -1},
      {"abcABC", "ABC", std::nullopt, false, 4},
  };
  for (const Case& c : cases) {
    // The pattern as a str and as a text give the same answer.
    const std::int32_t got = c.backward ? m_str::rindex_str(c.text, str(c.pattern), c.start)
                                        : m_str::lindex_str(c.text, str(c.pattern), c.start);
    const std::int32_t got_char = c.backward ? m_str::rindex_char(c.text, c.pattern, c.start)
                                             : m_str::lindex_char(c.text, c.pattern, c.start);
    EXPECT_EQ(got, c.expected) << c.text << " / " << c.pattern << (c.backward ? " backward" : " forward");
    EXPECT_EQ(got_char, c.expected) << c.text << " / " << c.pattern << (c.backward ? " backward" : " forward");
  }
}

TEST_F(MStrTest, RetainAndRelease) {
  // A new value starts with one reference. Retaining through a second pointer shares the same
  // object, so it must outlive the release of either pointer alone.
  str* owner = new str("shared");
  str* other = nullptr;
  m_str::str_retain(other, owner);
  EXPECT_EQ(owner->ref_count, 2);
  m_str::str_retain(other, owner);  // same object: count unchanged
  EXPECT_EQ(owner->ref_count, 2);
  m_str::str_release(other);
  EXPECT_EQ(owner->ref_count, 1);
  // The last reference goes here and the pointer is set to null, so the test has no delete of its
  // own.
  m_str::str_release(owner);
  EXPECT_EQ(owner, nullptr);

  str s = "abc";
  // Destroying a value that was not allocated with new returns it to the never-set state with a
  // count of 1, so it can still be inspected.
  m_str::str_destroy(s);
  EXPECT_FALSE(s.is_set());
  EXPECT_EQ(s.length, 0);
  EXPECT_EQ(s.ref_count, 1);
}

TEST_F(MStrTest, ReplaceFamily) {
  struct Case {
    const char* text;
    const char* pattern;
    const char* substitute;
    std::optional<std::int32_t> count;
    bool reverse;
    std::optional<std::int32_t> start;
    const char* expected;
  };
  // Direction decides which overlapping matches win: in "aaaaa" forward takes 1-2 and 3-4 and
  // leaves the last letter ("bba"), backward takes 4-5 and 2-3 and leaves the first ("abb"). With
  // a start, forward from 3 skips the match at 2 and backward from 4 skips the one at 5. An empty
  // pattern changes nothing.
  const Case cases[] = {
      {"a.b.c", ".", "--", std::nullopt, false, std::nullopt, "a--b.c"},  // one by default
      {"a.b.c", ".", "--", 5, false, std::nullopt, "a--b--c"},
      {"a.b.c", ".", "", std::nullopt, true, std::nullopt, "a.bc"},
      {"a.b.c", ".", "..", 9, false, std::nullopt, "a..b..c"},  // what is put in is not searched
      {"a.b.c", ".", "..", 9, true, std::nullopt, "a..b..c"},
      {"aaaa", "aa", "b", 9, false, std::nullopt, "bb"},
      {"aaaaa", "aa", "b", 9, false, std::nullopt, "bba"},
      {"aaaaa", "aa", "b", 9, true, std::nullopt, "abb"},
      {"abcabc", "bc", "X", 1, false, 3, "abcaX"},
      {"abcabc", "bc", "X", 1, true, 4, "aXabc"},
      {"abc", "x", "Y", 3, false, std::nullopt, "abc"},
      {"abc", "", "Y", 3, false, std::nullopt, "abc"},
  };
  for (const Case& c : cases) {
    const str text(c.text), pattern(c.pattern), substitute(c.substitute);
    // The four variants differ only in whether pattern and substitute arrive as str or as plain
    // text, so they must agree on every case.
    const str got[] = {
        m_str::replace_str_str(text, pattern, substitute, c.count, c.reverse, c.start),
        m_str::replace_str_char(text, pattern, c.substitute, c.count, c.reverse, c.start),
        m_str::replace_char_str(text, c.pattern, substitute, c.count, c.reverse, c.start),
        m_str::replace_char_char(text, c.pattern, c.substitute, c.count, c.reverse, c.start),
    };
    for (const str& g : got) {
      EXPECT_EQ(g.view(), c.expected) << c.text << " / " << c.pattern << " / " << c.substitute
                                      << (c.reverse ? " backward" : " forward");
    }
  }
}

TEST_F(MStrTest, CopyOfAStrAndTheLeftAdjustedForm) {
  // The old content is longer than the new, so a copy that failed to shorten the length would show
  // leftover characters.
  str target("old text");
  const str source("new");
  m_str::str_to_str(target, source);
  EXPECT_EQ(target.view(), "new");
  EXPECT_EQ(target.length, 3);
  EXPECT_EQ(source.view(), "new");
  str never;
  m_str::str_to_str(never, never);  // a copy onto itself sets a never-set text
  EXPECT_TRUE(never.is_set());
  EXPECT_EQ(never.view(), "");
  // adj_l gives an empty text whatever its argument.
  const str adjusted = m_str::adj_l("   ab");
  EXPECT_TRUE(adjusted.is_set());
  EXPECT_EQ(adjusted.length, 0);
}

}  // namespace
