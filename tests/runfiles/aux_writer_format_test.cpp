// The Auxiliary-file writer of the test equipment reads trov's description
// format: sets given by number (or as a fixed extent standing for a set), and
// items with open fields, which it refuses to write, naming the first, but
// for the placeholders of trov's library-built terms.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>

#include "support/file_fixtures.h"
#include "support/unit_pool_fixture.h"
#include "tools/aux_writer/aux_writer_lib.h"

namespace aux_writer_format_test {

using json = nlohmann::json;

json read_json(const std::string& path) {
  std::ifstream in(path);
  if (!in) throw std::runtime_error("cannot read " + path);
  return json::parse(in);
}

json tiny() { return read_json(std::string(TROV_TEST_MODELS) + "/tiny/tiny.json"); }

// The tiny model with every set reference written as a set number, the way
// trov's description writes them; the coefficient VEXP's second argument as a
// fixed extent standing for its set.
json tiny_by_number() {
  json m = tiny();
  auto number = [&](const json& name) {
    for (std::size_t i = 0; i < m["sets"].size(); ++i) {
      if (m["sets"][i]["name"] == name) return static_cast<int>(i + 1);
    }
    throw std::runtime_error("no set");
  };
  for (const char* t : {"coefficients", "variables", "equations"}) {
    for (auto& row : m[t]) {
      json args = json::array();
      for (const auto& a : row["args"]) args.push_back(number(a));
      row["args"] = args;
    }
  }
  for (auto& s : m["subsets"]) {
    s["small"] = number(s["small"]);
    s["big"] = number(s["big"]);
  }
  m["coefficients"][1]["args"][1] = json{{"fixed", 2}, {"set", 2}};
  return m;
}

class AuxWriterFormatTest : public test_support::unit_pool_fixture {
 protected:
  void write(const json& m, const std::string& stem) { aux_writer::write_aux_files(m, dir.file(stem), 1070); }
  // The message of the refusal, and that nothing was written.
  std::string refusal(const json& m) {
    try {
      write(m, "refused");
    } catch (const std::runtime_error& e) {
      EXPECT_FALSE(std::filesystem::exists(dir.file("refused.axs")));
      EXPECT_FALSE(std::filesystem::exists(dir.file("refused.axt")));
      return e.what();
    }
    ADD_FAILURE() << "the writer wrote a description with open items";
    return {};
  }
};

TEST_F(AuxWriterFormatTest, SetsByNumberWriteTheSameFilesAsSetsByName) {
  write(tiny(), "names");
  write(tiny_by_number(), "numbers");
  for (const char* ext : {".axs", ".axt"}) {
    SCOPED_TRACE(ext);
    const auto a = test_support::file_bytes(dir.file(std::string("names") + ext));
    EXPECT_FALSE(a.empty());
    EXPECT_EQ(a, test_support::file_bytes(dir.file(std::string("numbers") + ext)));
  }
}

TEST_F(AuxWriterFormatTest, SetNumberOutsideTheSetsIsRefused) {
  json m = tiny_by_number();
  m["coefficients"][0]["args"][0] = 4;  // the model has three sets
  EXPECT_THROW(write(m, "bad"), std::runtime_error);
}

TEST_F(AuxWriterFormatTest, OpenItemsAreRefusedNamingTheFirst) {
  struct open_case {
    const char* what;
    void (*mark)(json&);
    const char* named;
  };
  const open_case cases[] = {
      {"a variable's field", [](json& m) { m["variables"][1]["P"] = {"label"}; }, "variable 2 (x), field label"},
      {"a numbered set before a variable",
       [](json& m) {
         m["variables"][0]["P"] = {"vpq"};
         m["sets"][2]["number"] = 3;
         m["sets"][2]["P"] = {"elements", "name"};
       },
       "set 3 (TRAD), field elements"},
      {"a submatrix of an equation",
       [](json& m) { m["equations"][0]["submatrices"] = json::array({json{{"slot", 372}, {"P", {"variable"}}}}); },
       "equation 1 (E_x), submatrix of slot 372, field variable"},
      {"an unnamed statement", [](json& m) { m["statements"][4]["P"] = {"kind"}; }, "statement 5, field kind"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    json m = tiny_by_number();
    c.mark(m);
    const auto msg = refusal(m);
    EXPECT_NE(msg.find("still holds open items"), std::string::npos) << msg;
    EXPECT_NE(msg.find(std::string("the first is ") + c.named), std::string::npos) << msg;
  }
  // An empty list of open fields is no open item.
  json m = tiny_by_number();
  m["variables"][0]["P"] = json::array();
  EXPECT_EQ(aux_writer::first_open_item(m), "");
}

json trov() { return read_json(std::string(TROV_TEST_MODELS) + "/../../models/trov/trov.json"); }

json& item(json& m, const char* table, int number) { return m[table][static_cast<std::size_t>(number - 1)]; }

// trov's description keeps open only what its library-built terms settle; the
// writer stands its placeholders in for those and refuses any other open
// field, naming the first.
TEST_F(AuxWriterFormatTest, TrovDescriptionIsWrittenWithItsPlaceholders) {
  const json t = trov();
  EXPECT_EQ(aux_writer::first_open_item(t), "");
  struct open_case {
    const char* what;
    void (*mark)(json&);
    const char* named;
  };
  const open_case cases[] = {
      {"a set's name",
       [](json& m) {
         item(m, "sets", 3)["name"] = nullptr;
         item(m, "sets", 3)["P"] = {"name"};
       },
       "set 3, field name"},
      {"the name of a variable a compiled submatrix uses",
       [](json& m) {
         item(m, "variables", 5)["name"] = nullptr;
         item(m, "variables", 5)["P"] = {"name"};
       },
       "variable 5, field name"},
      {"the rows of an equation with compiled submatrices",
       [](json& m) {
         item(m, "equations", 3)["rows"] = nullptr;
         item(m, "equations", 3)["P"] = {"rows"};
       },
       "equation 3 (GOVU), field rows"},
      {"the variable of a compiled submatrix",
       [](json& m) {
         auto& sm = item(m, "equations", 3)["submatrices"][0];
         sm["variable"] = nullptr;
         sm["P"] = {"variable"};
       },
       "equation 3 (GOVU), submatrix of slot 372, field variable"},
      {"a statement's kind",
       [](json& m) {
         item(m, "statements", 104)["kind"] = nullptr;
         item(m, "statements", 104)["P"] = {"kind"};
       },
       "statement 104, field kind"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    json m = t;
    c.mark(m);
    const auto msg = refusal(m);
    EXPECT_NE(msg.find("still holds open items"), std::string::npos) << msg;
    EXPECT_NE(msg.find(std::string("the first is ") + c.named), std::string::npos) << msg;
  }
}


// The switches for updated FORMULA(INITIAL) data follow from the model: set
// when a FORMULA(INITIAL) sets a coefficient that an update carries (then its
// values may be saved, and the extra logical file holds their intermediate
// values), clear otherwise.
TEST_F(AuxWriterFormatTest, FormulaInitialSwitchesFollowTheModel) {
  struct fi_case {
    const char* what;
    const char* lhs;  // the coefficient of the added FORMULA; none when nullptr
    bool initial;
    bool want;
  };
  const fi_case cases[] = {
      {"no FORMULA(INITIAL)", nullptr, false, false},
      {"a FORMULA(INITIAL) of an updated coefficient", "VOUT", true, true},
      {"a FORMULA(INITIAL) of a coefficient no update carries", "ELAS", true, false},
      {"an ordinary formula of an updated coefficient", "VOUT", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    json m = tiny();
    if (c.lhs != nullptr) {
      m["statements"].push_back({{"kind", "fm"}, {"line", 99}, {"lhs", c.lhs}, {"uses", json::array()}, {"initial", c.initial}});
    }
    const auto counts = aux_writer::derive_counts(m);
    bool anyinu = !c.want, extif = !c.want;
    int seen = 0;
    for (const auto& [name, value] : counts.bpnf1) {
      if (name == "anyinu") anyinu = value, ++seen;
      if (name == "extif") extif = value, ++seen;
    }
    EXPECT_EQ(seen, 2);
    EXPECT_EQ(anyinu, c.want);
    EXPECT_EQ(extif, c.want);
  }
}
}  // namespace aux_writer_format_test
