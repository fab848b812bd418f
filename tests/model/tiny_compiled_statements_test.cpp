// The tiny model's compiled formulas and update as the Auxiliary-file writer
// puts them in the Auxiliary Table file: headers FM1, FM2 and UD1 of
// 4-character tokens, compared with the records written out by hand from the
// model's statements, and printed back as text.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "har/har_reader_test_util.h"
#include "har_array/char_headers.h"
#include "support/file_fixtures.h"
#include "support/unit_pool_fixture.h"
#include "tools/aux_writer/aux_writer_lib.h"
#include "tools/aux_writer/compiled_statements.h"

namespace tiny_compiled_test {

using json = nlohmann::json;

json tiny() {
  std::ifstream in(std::string(TROV_TEST_MODELS) + "/tiny/tiny.json");
  return json::parse(in);
}

class TinyCompiledStatementsTest : public test_support::unit_pool_fixture {
 protected:
  // The strings of a character header of the Table file.
  std::vector<std::string> header(const char* name) {
    aux_writer::write_aux_files(model, dir_.file("tiny"), 1070);
    har_test::open_har(axtun, dir_.file("tiny") + ".axt", false);
    std::string buf(400, ' ');
    std::int32_t nread = 0, chl = 0;
    std::string ln(70, ' ');
    getcvn(axtun, name, buf, 4, 100, 1, nread, chl, ln, st_);
    har_test::close_har(axtun);
    EXPECT_EQ(chl, 4) << name;
    std::vector<std::string> out;
    for (std::int32_t i = 0; i < nread; ++i) out.push_back(buf.substr(static_cast<std::size_t>(4 * i), 4));
    return out;
  }
  static constexpr std::int32_t axtun = 1061;
  json model = tiny();
  test_support::temp_dir dir_;
  std::string st_ = std::string(70, ' ');
};

// Sets COM 1, REG 2; indices c 1, r 2; coefficients VOUT 1, TOT 4, SHARE 5;
// variables p 1, x 2.
TEST_F(TinyCompiledStatementsTest, FormulasAndTheUpdateAsTokens) {
  EXPECT_EQ(header("FM1"), (std::vector<std::string>{"OBFM", "OALL", "I2  ", "S2  ", "C4  ", "I2  ", "O:= ", "XRSU",
                                                     "I1  ", "S1  ", "C1  ", "I1  ", "I2  ", "XESU", "XEAL", "OEFM"}));
  EXPECT_EQ(header("FM2"),
            (std::vector<std::string>{"OBFM", "OALL", "I1  ", "S1  ", "OALL", "I2  ", "S2  ", "C5  ", "I1  ", "I2  ",
                                      "O:= ", "C1  ", "I1  ", "I2  ", "O/  ", "C4  ", "I2  ", "XEAL", "XEAL", "OEFM"}));
  EXPECT_EQ(header("UD1"),
            (std::vector<std::string>{"OBUD", "OALL", "I1  ", "S1  ", "OALL", "I2  ", "S2  ", "C1  ", "I1  ", "I2  ",
                                      "O:= ", "V1  ", "I1  ", "O*  ", "V2  ", "I1  ", "I2  ", "XEAL", "XEAL", "OEUD"}));
  EXPECT_EQ(st_, std::string(70, ' '));
}

TEST_F(TinyCompiledStatementsTest, ElementsConstantsAndFunctions) {
  // ELAS("mfg") * 0.5 + LOGE(TOT(r)): an element of the argument's set, a
  // constant as written, a function.
  const auto toks = aux_writer::compile_tokens(
      model, json::array({"ELAS(\"mfg\")", "*", "0.5", "R+", "f:LOGE", "(", "BFARG", "TOT(r)", "EFARG", ")"}));
  const std::string nul(1, '\0');
  EXPECT_EQ(toks, (std::vector<std::string>{"C3  ", "E2  ", "S1  ", "O*  ", "R0.5", "OR+ ", "fLOG", "*E" + nul + nul,
                                            "O(  ", "XBFA", "C4  ", "I2  ", "XEFA", "O)  "}));
  for (const auto& bad : {json::array({"NOPE(c)"}), json::array({"VOUT(c)"}), json::array({"ELAS(\"tea\")"}),
                          json::array({"ALL z COM"})}) {
    EXPECT_THROW(aux_writer::compile_tokens(model, bad), std::runtime_error) << bad.dump();
  }
}

TEST_F(TinyCompiledStatementsTest, ARowWithoutACompiledStatementGetsNoHeader) {
  model["statements"][7].erase("compiled");
  std::vector<std::string> names;
  for (const auto& [name, toks] : aux_writer::compiled_statement_headers(model)) names.push_back(name);
  EXPECT_EQ(names, (std::vector<std::string>{"FM2", "UD1", "SME1V1", "SME2V1"}));
}

// The submatrices of the terms with a compiled routine: p in E_x (equation 1)
// and in E_t (equation 2); index k is 3.
TEST_F(TinyCompiledStatementsTest, CompiledSubmatricesAsTokens) {
  EXPECT_EQ(header("SME1V1"), (std::vector<std::string>{"OBEQ", "OALL", "I1  ", "S1  ", "OALL", "I2  ", "S2  ", "ORN ",
                                                        "C3  ", "I1  ", "O*  ", "V1  ", "I1  ", "XEAL", "XEAL",
                                                        "OEEQ"}));
  EXPECT_EQ(header("SME2V1"),
            (std::vector<std::string>{"OBEQ", "OALL", "I2  ", "S2  ", "ORN ", "XRSU", "I3  ", "S1  ", "C1  ", "I3  ",
                                      "I2  ", "O*  ", "V1  ", "I3  ", "XESU", "XEAL", "OEEQ"}));
  // A fixed element of the variable's set, and a constant in place of a
  // coefficient.
  const json term = {
      {"variable", "x"}, {"constant", "2.5"}, {"variable_args", json::array({"c", json{{"element", 2}}})}};
  EXPECT_EQ(
      aux_writer::term_items(model, model["equations"][0], term),
      (std::vector<std::string>{"BEQ", "ALL c COM", "ALL r REG", "2.5", "*", "x(c,\"south\")", "EALL", "EALL", "EEQ"}));
}

// Formulas given as model-language text: the items are those the tiny
// model's compiled lists give by hand, or written out here.
TEST_F(TinyCompiledStatementsTest, FormulaTextsAsCompiledItems) {
  const auto given = [&](std::size_t k) {
    std::vector<std::string> v;
    for (const auto& it : model["statements"][k]["compiled"]) v.push_back(it.get<std::string>());
    return v;
  };
  struct row {
    const char* text;
    const char* lhs;
    std::vector<std::string> items;
  };
  const std::vector<row> rows = {
      {"TOT(r) = SUM(c,COM,VOUT(c,r))", "TOT", given(7)},
      {"SHARE(c,r) = VOUT(c,r) / TOT(r)", "SHARE", given(8)},
      // Sets by number, notes after ";" or ",", the typographic operators.
      {"TOT(r) = SUM(c,S1, VOUT(c,r)); the sum in double precision", "TOT", given(7)},
      {"SHARE(c,r) = VOUT(c,r) / TOT(r), the quotient in double precision", "SHARE", given(8)},
      {"TOT(r) = SUM(c in set 1: VOUT(c,r) \u00d7 0.5)", "TOT",
       {"BFM", "ALL r REG", "TOT(r)", ":=", "RSUM c COM", "VOUT(c,r)", "*", "0.5", "ESUM", "EALL", "EFM"}},
      // Sums written with their sign: of one product, or to the bracket.
      {"TOT(r) = \u03a3_{c\u2208S1} VOUT(c,r)", "TOT", given(7)},
      {"TOT(r) = \u03a3 over c in set 1 of VOUT(c,r) * ELAS(c) + TOT(r)", "TOT",
       {"BFM", "ALL r REG", "TOT(r)", ":=", "RSUM c COM", "VOUT(c,r)", "*", "ELAS(c)", "ESUM", "R+", "TOT(r)", "EALL",
        "EFM"}},
      {"TOT(r) = -[\u03a3 c\u2208set 1: VOUT(c,r) + ELAS(c)] / 2", "TOT",
       {"BFM", "ALL r REG", "TOT(r)", ":=", "RN", "(", "RSUM c COM", "VOUT(c,r)", "R+", "ELAS(c)", "ESUM", ")", "/",
        "2", "EALL", "EFM"}},
      // A subset placement on the left, an implicit one on the right.
      {"SHARE(SS1(c),r) = VEXP(c,r) / VOUT(c,r)", "SHARE",
       {"BFM", "ALL c TRAD", "ALL r REG", "SHARE(c,r)", ":=", "VEXP(c,r)", "/", "VOUT(c,r)", "EALL", "EALL", "EFM"}},
      // Precedence as written, brackets of both shapes, unary minus, powers.
      {"SHARE(c,r) = \u2212VOUT(c,r) * [2.0 + TOT(r)] ^ 2 - ELAS(c) \u00b7 (1 - TOT(r))", "SHARE",
       {"BFM", "ALL c COM", "ALL r REG", "SHARE(c,r)", ":=", "RN", "VOUT(c,r)", "*", "(", "2.0", "R+", "TOT(r)", ")",
        "^", "2", "R-", "ELAS(c)", "*", "(", "1", "R-", "TOT(r)", ")", "EALL", "EALL", "EFM"}},
      // An index that the left-hand side runs over two sets.
      {"SHARE(c,c) = ELAS(c)", "SHARE", {}},
      // A shorthand defined before the statement stands for its definition.
      {"with S = 1.0 + TOT(r): TOT(r) = S", "TOT", {"BFM", "ALL r REG", "TOT(r)", ":=", "(", "1.0", "R+", "TOT(r)", ")", "EALL", "EFM"}},
  };
  for (const auto& c : rows) {
    EXPECT_EQ(aux_writer::statement_items(model, c.text, "fm", c.lhs), c.items) << c.text;
  }
  // Texts that are not statements of the description give nothing.
  for (const char* bad : {"TOT(r) = SUM(c,COM,VOUT(c,r)",        // unclosed
                          "SHARE(c,r) = VEXP(c,r)",              // c runs over COM, VEXP's argument is TRAD
                          "TOT(r) = VOUT(c,r)",                  // c not in force
                          "SHARE(c,r) = NOPE(c)",                // no such coefficient
                          "TOT(r) = VOUT(r)",                    // too few arguments
                          "TOT(r) = \u03a3_c VOUT(c,r)",         // a sum without its set
                          "TOT(r) = \u03a3_{c\u2208S1} VOUT(c,r) + ELAS(c)",  // c out of force after the product
                          "with S = 1.0: TOT(r) = T",            // T defined nowhere
                          "SHARE(c,r) = VOUT(c,r) / TOT(r) and more"}) {
    EXPECT_TRUE(aux_writer::statement_items(model, bad, "fm", bad[0] == 'S' ? "SHARE" : "TOT").empty()) << bad;
  }
  // The left-hand side must be the formula's coefficient.
  EXPECT_TRUE(aux_writer::statement_items(model, "TOT(r) = SUM(c,COM,VOUT(c,r))", "fm", "SHARE").empty());
}

// A formula row without a compiled list but with its text is compiled from
// the text, and an index the text brings is entered in the index table.
TEST_F(TinyCompiledStatementsTest, AFormulaGivenByItsTextGetsItsHeader) {
  model["statements"][7].erase("compiled");
  model["statements"][7]["text"] = "TOT(s) = SUM(c,COM,VOUT(c,s))";
  aux_writer::complete_compiled_statements(model, model);
  EXPECT_EQ(model["indices"], json::array({"c", "r", "k", "s"}));
  EXPECT_EQ(header("FM1"), (std::vector<std::string>{"OBFM", "OALL", "I4  ", "S2  ", "C4  ", "I4  ", "O:= ", "XRSU",
                                                     "I1  ", "S1  ", "C1  ", "I1  ", "I4  ", "XESU", "XEAL", "OEFM"}));
}

}  // namespace tiny_compiled_test
