// Every manual section that a message cites must be the section its fallback
// text speaks of: the fallback names the older document and section number
// (which the topic identifier encodes) and sometimes the subject, which the
// row's title must then carry.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "manref/manref_rows.h"

namespace {

namespace fs = std::filesystem;

// The field where holds the source file's name for a scanned citation and is empty for one listed
// by hand. It serves only to locate a failure in the test's message.
struct citation {
  std::string topic;
  std::string fallback;
  std::string where;
};

// The citations of the program's messages, with the fallback text each message
// gives (also those of parts of the program that do not cite them yet).
const std::vector<citation>& message_citations() {
  // Built once, on the first call. A topic may appear more than once with different fallbacks, as
  // krd9.7.4 does, since each pair is checked on its own. The last two topics carry no section
  // number, so for them only the existence of a row is tested.
  static const std::vector<citation> list = {
      {"krd1.2.8.1", "[See also Section 2.8.1 of KRD-1.]", ""},
      {"krd1.2.13.2", "[See section 2.13.2 of KRD-1.]", ""},
      {"krd2.3.1f", "[See Section 3.1 of KRD-2.]", ""},
      {"krd2.4.14", "[See section 4.14 of KRD-2.]", ""},
      {"krd2.4.2.1", "[See Section 4.2.1 of KRD-2.]", ""},
      {"krd2.4.2.4", "[See section 4.2.4 of KRD-2.]", ""},
      {"krd2.4.6.9", "[See section 4.6.9 of KRD-2.]", ""},
      {"krd2.4.6.10", "[See Section 4.6.10 of KRD-2.]", ""},
      {"krd2.7.2.1", "[See section 7.2.1 of KRD-2.]", ""},
      {"krd2.7.4", "[See section 7.4 of KRD-2.]", ""},
      {"krd3.2", "[See also Chapter 2 of KRD-3 for further details.]", ""},
      {"krd3.2.7", "[See Section 2.7 of KRD-3.]", ""},
      {"krd3.4.4", "[See section 4.4 of KRD-3.]", ""},
      {"krd3.5.2.4", "[See section 5.2.4 of KRD-3]", ""},
      {"krd3.5.2.6", "[See section 5.2.6 of KRD-3 for more details.]", ""},
      {"krd3.5.5.3", " [See section 5.5.3 of KRD-3.]", ""},
      {"krd3.5.5.4b", "[See sections 5.5 and 5.5.1 of KRD-3.]", ""},
      {"krd3.5.8", " [See section 5.8 of KRD-3.]", ""},
      {"krd3.6.1", "[See Section 6.1 of KRD-3.]", ""},
      {"krd3.7.2.3", "[See Section 7.2.3 of KRD-3.]", ""},
      {"krd3.7.2.4", "[See Section 7.2.4.2 of KRD-3.]", ""},
      {"krd3.7.3", "[See Section 7.3 of KRD-3.]", ""},
      {"krd3.7.5", "[See section 7.5 of KRD-3.]", ""},
      {"krd3.7.6", "[See section 7.6 of KRD-3.]", ""},
      {"krd3.7.7.1", "[See section 7.7.1 of KRD-3.]", ""},
      {"krd3.12.1", "[See Section 12.1 of KRD-3.]", ""},
      {"krd3.12.2", "[See section 12.2 of KRD-3.]", ""},
      {"krd3.12.3", "[See Section 12.3 of KRD-3.]", ""},
      {"krd3.12.5", "[See Section 12.5 of KRD-3 for definitions.]", ""},
      {"krd3.12.6.1", "[See Section 12.6.1 of KRD-3.]", ""},
      {"krd3.12.6.2", "[See section 12.6.2 of KRD-3 for more information.]", ""},
      {"krd3.13.3", "[See section 13.3 of KRD-3.]", ""},
      {"krd3.14", "[See chapter 14 of KRD-3]", ""},
      {"krd3.14.2", "[See also Section 14.2 of KRD-3.]", ""},
      {"krd3.14.4", "[See section 14.4 of KRD-3.]", ""},
      {"krd3.15.1", "[See section 15.1 of KRD-3.]", ""},
      {"krd3.15.2", "[See section 15.2 of KRD-3.]", ""},
      {"krd3.16.5.6", "[See section 16.5.6 of KRD-3.]", ""},
      {"krd3.18", "[See KRD-3 for allowed options for this statement.]", ""},
      {"krd4.6", "See chapter 6 of KORAMEL document KRD-4.", ""},
      {"krd5.5.2.1", "[See section 5.2.1 of KRD-5.]", ""},
      {"krd5.5.2.2", "[See section 5.2.2 of KRD-5.]", ""},
      {"krd9.4.1.1", "[See section 4.1.1 of KRD-9.]", ""},
      {"krd9.5.2", "[See section 5.2 of KRD-9.]", ""},
      {"krd9.5.4", "[See section 5.4 of KRD-9.]", ""},
      {"krd9.7.4", "[See section 7.4 of KRD-9.]", ""},
      {"krd9.7.4", "[See section 7.4 of KRD-9 about arithmetic problems.]", ""},
      {"krd9.7.6", "[See section 7.6 of KRD-9.]", ""},
      {"cmfparm", "", ""},
      {"newcmf", "", ""},
  };
  return list;
}

// The citations written in the sources as manreftt("topic", "fallback", ...).
std::vector<citation> source_citations() {
  // Goes two levels up from the data directory: /x/tests/data leads to /x/src. A trailing slash in
  // the macro would use up one of the two steps.
  const fs::path src = fs::path(TROV_TEST_DATA).parent_path().parent_path() / "src";
  // Group 1 is the topic, group 2 the fallback as written in the source, with escapes left
  // unresolved. A backslash and the character after it are taken as a pair, so an escaped quote
  // doesn't end the text. The raw string needs its own delimiter because the pattern itself
  // contains a parenthesis followed by a quote.
  const std::regex call(R"re(manreftt\(\s*"([^"]*)"\s*,\s*"((?:[^"\\]|\\.)*)")re");
  std::vector<citation> out;
  for (const auto& entry : fs::recursive_directory_iterator(src)) {
    if (entry.path().extension() != ".cpp") continue;
    std::ifstream in(entry.path());
    std::stringstream text;
    text << in.rdbuf();
    // The matches hold iterators into this string, so it must be a named object that outlives the
    // loop.
    const std::string s = text.str();
    for (std::sregex_iterator it(s.begin(), s.end(), call), end; it != end; ++it) {
      out.push_back({(*it)[1], (*it)[2], entry.path().filename().string()});
    }
  }
  return out;
}

// The parameter is unsigned char because std::tolower is undefined for negative values other than
// EOF, which a plain char can hold.
std::string lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

// Splitting makes later comparisons go by whole numbers: "4.6.1" and "4.6.10" differ in their
// third part, though one is a text prefix of the other.
std::vector<std::string> parts(const std::string& dotted) {
  std::vector<std::string> p;
  std::stringstream in(dotted);
  for (std::string item; std::getline(in, item, '.');) p.push_back(item);
  return p;
}

// One section number lies within the other (7.2.4 and 7.2.4.2; 5.5.4 and 5.5).
bool nested(const std::vector<std::string>& a, const std::vector<std::string>& b) {
  const std::size_t n = std::min(a.size(), b.size());
  return std::equal(a.begin(), a.begin() + static_cast<std::ptrdiff_t>(n), b.begin());
}

// What is wrong with the row that the citation names; empty when nothing.
std::string check(const citation& c, const std::map<std::string, std::string>& title_of) {
  const auto row = title_of.find(c.topic);
  // This comes before the form of the topic is looked at, so topics without a section number must
  // have a row too.
  if (row == title_of.end()) return "no row for the topic";
  std::smatch topic;
  const std::string id = c.topic;
  // For krd2.3.1f the groups are document 2 and section 3.1; trailing letters are dropped. A topic
  // of another form, such as cmfparm, has nothing to compare and passes here.
  if (!std::regex_match(id, topic, std::regex(R"(krd([0-9])\.([0-9]+(?:\.[0-9]+)*)[a-z]*)"))) return "";
  std::smatch cited;
  const std::string fb = c.fallback;
  // A topic with a section number needs a document in its fallback, so an empty fallback is
  // reported for it.
  if (!std::regex_search(fb, cited, std::regex(R"(KRD-([0-9]))"))) return "the fallback names no document";
  if (cited[1] != topic[1]) return "the fallback names another document";
  std::smatch section;
  if (std::regex_search(fb, section, std::regex(R"((?:[Ss]ections?|[Cc]hapter) ([0-9]+(?:\.[0-9]+)*))"))) {
    if (!nested(parts(section[1]), parts(topic[2]))) return "the fallback names another section";
  }
  std::smatch subject;
  // The subject runs from " about " to the next period or bracket, here "arithmetic problems". The
  // title must contain it as a whole phrase, ignoring case.
  if (std::regex_search(fb, subject, std::regex(R"( about ([^.\]]+))"))) {
    if (lower(row->second).find(lower(subject[1])) == std::string::npos) {
      return "the row's title '" + row->second + "' is not about " + std::string(subject[1]);
    }
  }
  return "";
}

TEST(ManrefCitations, EveryCitedRowIsTheSectionItsFallbackNames) {
  std::map<std::string, std::string> title_of;
  for (std::int32_t i = 0; i < manref_rows::row_count; ++i) {
    title_of[std::string(manref_rows::rows[i].id)] = std::string(manref_rows::rows[i].title);
  }
  std::vector<citation> all = message_citations();
  const std::vector<citation> in_sources = source_citations();
  // A wrong path or a pattern that no longer matches could leave the scan with few or no
  // citations, and the loop below would then pass without testing them.
  EXPECT_GE(in_sources.size(), 8u) << "the scan of the sources finds the program's citations";
  all.insert(all.end(), in_sources.begin(), in_sources.end());
  // EXPECT_EQ lets the loop continue, so one run lists every bad citation.
  for (const citation& c : all) {
    EXPECT_EQ(check(c, title_of), "") << c.topic << " cited with '" << c.fallback << "' " << c.where;
  }
}

// Each failing call reaches a different result of check: subject, section (7.6 against 7.5),
// document (2 against 3) and missing row. The last call shows that a title is not examined when
// the fallback names no subject.
TEST(ManrefCitations, TheCheckFindsARowOnAnotherSubject) {
  const std::map<std::string, std::string> title_of = {{"krd9.7.4", "Assertions that fail during a run"},
                                                       {"krd3.7.5", "Whatever"}};
  EXPECT_NE(check({"krd9.7.4", "[See section 7.4 of KRD-9 about arithmetic problems.]", ""}, title_of), "");
  EXPECT_NE(check({"krd3.7.5", "[See section 7.6 of KRD-3.]", ""}, title_of), "");
  EXPECT_NE(check({"krd3.7.5", "[See section 7.5 of KRD-2.]", ""}, title_of), "");
  EXPECT_NE(check({"krd3.7.9", "[See section 7.9 of KRD-3.]", ""}, title_of), "");
  EXPECT_EQ(check({"krd3.7.5", "[See section 7.5 of KRD-3.]", ""}, title_of), "");
}

}  // namespace
