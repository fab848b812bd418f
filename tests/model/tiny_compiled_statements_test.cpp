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
                          json::array({"ALL k COM"})}) {
    EXPECT_THROW(aux_writer::compile_tokens(model, bad), std::runtime_error) << bad.dump();
  }
}

TEST_F(TinyCompiledStatementsTest, ARowWithoutACompiledStatementGetsNoHeader) {
  model["statements"][7].erase("compiled");
  const auto headers = aux_writer::compiled_statement_headers(model);
  ASSERT_EQ(headers.size(), 2U);
  EXPECT_EQ(headers[0].first, "FM2");
  EXPECT_EQ(headers[1].first, "UD1");
}

}  // namespace tiny_compiled_test
