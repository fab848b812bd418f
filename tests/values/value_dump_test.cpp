#include "values/value_dump.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "support/run_state_fixture.h"
#include "support/stop_capture.h"
#include "tables/psimmod1.h"
#include "tables/qbqgcom1.h"
#include "tables/qgrun1.h"

namespace {

using test_support::run_captured;

template <typename T>
std::optional<std::vector<T>> vec(std::initializer_list<T> v) {
  return std::vector<T>(v);
}

struct written {
  std::string kind;
  std::int32_t number;
  std::string writeto;
  std::int32_t unit;
  std::string header, lname;
};

// Coefficients: 1 A (normal, updated), 2 B (normal, not allocated), 3 C
// (left out of the dump), 4 PS (post-sim), 5 D (normal, integer).
// Variables: 1 x (condensed), 2 y (backsolved), 3 z (substituted out), 4 w
// (kept only in the full vector).
class ValueDumpTest : public test_support::reset_around_each {
 protected:
  void SetUp() override {
    reset_before_each::SetUp();
    auto& t = qbqgcom1::vars();
    t.numcs = t.mmncs = 5;
    t.csnam = vec<fixed_text::text<12>>({"A", "B", "C", "PS", "D"});
    t.csisallocated = std::vector<bool>{true, false, true, true, true};
    t.cssmch = vec<char>({'y', 'y', 'n', 'y', ' '});
    t.cspostsim = vec<char>({'n', 'n', 'n', 'y', 'n'});
    t.csiufm = vec<char>({'y', 'y', 'y', 'n', 'n'});
    t.numvc = t.mmnvc = 4;
    t.vcnam = vec<fixed_text::text<15>>({"x", "y", "z", "w"});
    t.vcstat = vec<char>({'c', 'b', 's', 'B'});
    auto& run = qgrun1::vars();
    run.ksinta = 1;
    run.kmstsl = 2;
    run.kstepa = 3;
    run.dumpcuvallstepsunit = 77;
    value_dump::services().qgwcuvv = [this](std::string_view kind, std::int32_t number, std::string_view writeto,
                                            std::int32_t unit, std::string_view header, std::string_view lname,
                                            bool, bool, termination::status_ref) {
      out.push_back({std::string(kind), number, std::string(writeto), unit, std::string(header), std::string(lname)});
    };
  }
  void TearDown() override {
    value_dump::services() = {};
    reset_around_each::TearDown();
  }

  std::vector<std::string> headers() const {
    std::vector<std::string> h;
    for (const auto& w : out) h.emplace_back(fixed_text::trim_right(w.header));
    return h;
  }

  std::vector<written> out;
  std::string errmes = std::string(70, ' ');
};

TEST_F(ValueDumpTest, HeaderSaysWhereInTheRun) {
  const struct {
    bool postsimjob, cpdoap;
    std::int32_t ksinta, kmstsl, kstepa;
    std::string prefix;
  } cases[] = {
      {false, false, 1, 2, 3, "I1M2S3"},
      {false, true, 4, 1, 12, "I4M1AP12"},
      {true, false, 1, 1, 2, "PSJS2"},
  };
  for (const auto& c : cases) {
    psimmod1::vars().postsimjob = c.postsimjob;
    cplog::vars().cpdoap = c.cpdoap;
    auto& run = qgrun1::vars();
    run.ksinta = c.ksinta;
    run.kmstsl = c.kmstsl;
    run.kstepa = c.kstepa;
    EXPECT_EQ(value_dump::header_prefix(), c.prefix);
  }
}

TEST_F(ValueDumpTest, EachKindDumpsItsArrays) {
  const struct {
    std::string kind;
    bool postsimpass3;
    std::vector<std::string> headers, lnames;
  } cases[] = {
      {"cs", false, {"I1M2S3C1", "I1M2S3C5"}, {"A", "D"}},
      {"cs", true, {"I1M2S3C4"}, {"PS"}},
      {"uc", false, {"I1M2S3U1", "I1M2S3U2"}, {"A", "B"}},
      {"vc", false, {"I1M2S3V1", "I1M2S3V2"}, {"x", "y"}},
  };
  for (const auto& c : cases) {
    out.clear();
    psimmod1::vars().postsimpass3 = c.postsimpass3;
    value_dump::qgdcuvalls(c.kind, errmes);
    EXPECT_EQ(headers(), c.headers) << c.kind;
    std::vector<std::string> lnames;
    for (const auto& w : out) {
      lnames.push_back(w.lname);
      EXPECT_EQ(w.kind, c.kind);
      EXPECT_EQ(w.writeto, "har");
      EXPECT_EQ(w.unit, 77);
      EXPECT_EQ(w.header.size(), 40u);
    }
    EXPECT_EQ(lnames, c.lnames) << c.kind;
  }
}

TEST_F(ValueDumpTest, UnknownKindStops) {
  const auto r = run_captured([&] { value_dump::qgdcuvalls("xx", errmes); });
  EXPECT_TRUE(r.stopped);
  EXPECT_EQ(fixed_text::trim_right(errmes), "E-Unexpected CSVCTP: xx");
  EXPECT_TRUE(out.empty());
}

}  // namespace
