#include "textdata/wrparl.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "textdata/printed_unit.h"

namespace {

class WrparlTest : public test_support::printed_unit {
 protected:
  // Prints one template line of declared width 60, line width 40; parameter
  // 1 is "7", parameter 2 is empty.
  std::string print(const std::string& text, std::int32_t numpar = 2) {
    const std::string before = written();
    const std::vector<std::string> lines{fixed_text::pad(text, 60)};
    const std::vector<std::string> pars{"7", "unused"};
    const std::vector<std::int32_t> lenpar{1, 0};
    wrparl(out_unit, 1, lines, 1, 1, pars, numpar, lenpar, 40, st_);
    std::string after = written().substr(before.size());
    EXPECT_FALSE(after.empty());
    if (!after.empty()) after.pop_back();  // the record's end
    return after;
  }
};

TEST_F(WrparlTest, FieldsAndGroups) {
  struct template_case {
    std::string text, printed;
  };
  const std::vector<template_case> cases = {
      {"Page %1 of Display of (all of) 'X'", "Page 7 of Display of (all of) 'X'"},
      {"%C(Table 2%C)", std::string(16, ' ') + "Table 2"},
      // The group's text includes the blank after the field: seven characters in columns 34 to 40.
      {"Left %R(Page %1 %R)", "Left" + std::string(29, ' ') + "Page 7"},
      {"%L(Page %1%L)", "Page %1"},
      {"a % b", "a % b"},
      {"%0 %-2 %a %1a %9 end", "%0 %-2 %a %1a %9 end"},
      {"%+1 x", "7 x"},
      {"a %2 b", "a  b"},
      {"%1 and %C(mid%C)", "7 and" + std::string(13, ' ') + "mid"},
      {"a%C(%C)b", "ab"},
      {"x %R(abc", "x %R(abc"},
      {"%C(ab%L(cd%L)%C)", std::string(18, ' ') + "abcd"},
      // Text a group aligns in its own buffer beyond its write position is lost.
      {"%L(ab%R(xy%R)%L)c", "abc"},
      // Later text at the level is cut before a right-aligned group, and the
      // printed line ends one column before the line width.
      {"%R(end%R)" + std::string(50, 'x'), std::string(37, 'x') + "en"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(print(c.text), c.printed);
  }
}

TEST_F(WrparlTest, FieldFillingTheWholeLineIsPrintedUnchanged) {
  const std::vector<std::string> lines{"Page %1"};
  const std::vector<std::string> pars{"7"};
  const std::vector<std::int32_t> lenpar{1};
  wrparl(out_unit, 1, lines, 1, 1, pars, 1, lenpar, 40, st_);
  EXPECT_EQ(written(), "Page %1\n");
}

TEST_F(WrparlTest, LineRangeAndWidth) {
  const std::vector<std::string> lines{"one", "two", std::string(60, 'z')};
  const std::vector<std::string> pars{"7"};
  const std::vector<std::int32_t> lenpar{1};
  wrparl(out_unit, 3, lines, 2, 1, pars, 1, lenpar, 40, st_);
  EXPECT_EQ(written(), "");
  // At most line width - 1 characters are printed.
  wrparl(out_unit, 3, lines, 2, 3, pars, 1, lenpar, 40, st_);
  EXPECT_EQ(written(), "two\n" + std::string(39, 'z') + "\n");
}

}  // namespace
