// trov's compiled statements as the Auxiliary-file writer makes them from the
// staged description (models/trov/trov.json): the formulas, backsolves and
// updates whose texts are statements of the model language, written out here
// from those texts, and those whose texts are notes about the statement, which
// stay without a compiled form; the terms of its compiled submatrices that
// models/trov/submatrix-terms.json gives, and the writer's refusal of a term
// that the description contradicts; and the compiled statements of the
// program's Auxiliary Table file as the arithmetic-error report reads them
// back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "base/run_state.h"
#include "diagnostics/aritherror.h"
#include "har/har_files.h"
#include "har/har_reader_test_util.h"
#include "runfiles/axs_header.h"
#include "runfiles/axt_tables.h"
#include "support/stop_capture.h"
#include "support/unit_pool_fixture.h"
#include "tables/element_names.h"
#include "tables/qbqgcom1.h"
#include "tables/table_store.h"
#include "values/set_statements.h"
#include "tools/aux_writer/compiled_statements.h"
#include "tools/aux_writer/staged_description.h"

namespace trov_compiled_test {

using json = nlohmann::json;

class TrovCompiledStatementsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    std::ifstream in(std::string(TROV_TEST_MODELS) + "/../../models/trov/trov.json");
    if (!in) throw std::runtime_error("cannot read trov's description");
    staged = new json(json::parse(in));
    aux_writer::attach_model_data(*staged, std::string(TROV_TEST_MODELS) + "/../../models/trov/trov.json");
    model = new json(aux_writer::compact_model(*staged));
    aux_writer::complete_compiled_statements(*model, *staged);
  }
  static void TearDownTestSuite() {
    delete model;
    delete staged;
  }
  void SetUp() override { reset_run_state(); }
  // The compiled items of the formula of a statement (by its number in the
  // description), empty when it has none.
  static std::vector<std::string> formula(std::int32_t statement) {
    const auto& rows = (*staged)["statements"];
    for (std::size_t k = 0; k < rows.size(); ++k) {
      if (rows[k]["number"] == statement) return items((*model)["statements"][k].value("compiled", json::array()));
    }
    throw std::runtime_error("no statement " + std::to_string(statement));
  }
  static std::vector<std::string> items(const json& l) {
    std::vector<std::string> v;
    for (const auto& x : l) v.push_back(x.get<std::string>());
    return v;
  }
  static json* staged;
  static json* model;
};
json* TrovCompiledStatementsTest::staged = nullptr;
json* TrovCompiledStatementsTest::model = nullptr;

// Sets REGIONS regions, TRADED traded goods, MARGINS margin goods (subset 1 of TRADED and
// 14 of ALLGOODS); VOM over ALLGOODS and REGIONS; pm over ALLGOODS and REGIONS, placed through
// subset 13 (TRADED in ALLGOODS).
TEST_F(TrovCompiledStatementsTest, FormulaTextsAsItems) {
  // UTILELAS(r) = (UELASPRIV(r) * XSHRPRIV(r) + XSHRGOV(r) + XSHRSAVE(r)) / DPARSUM(r)
  EXPECT_EQ(formula(626), (std::vector<std::string>{"BFM", "ALL r REGIONS", "UTILELAS(r)", ":=", "(", "UELASPRIV(r)", "*",
                                                    "XSHRPRIV(r)", "R+", "XSHRGOV(r)", "R+", "XSHRSAVE(r)", ")", "/",
                                                    "DPARSUM(r)", "EALL", "EFM"}));
  // VOM(SS14(m),r) = SUM(s,S1,VXMD(SS1(m),r,s)) + VDM(SS1(m),r) + VST(m,r)
  EXPECT_EQ(formula(266),
            (std::vector<std::string>{"BFM", "ALL m MARGINS", "ALL r REGIONS", "VOM(m,r)", ":=", "RSUM s REGIONS", "VXMD(m,r,s)",
                                      "ESUM", "R+", "VDM(m,r)", "R+", "VST(m,r)", "EALL", "EALL", "EFM"}));
  // Sums written with their sign, coefficients by their storage names:
  // C00341(a,b) = −( [Σ k∈set 7: (c00071(k,b) − 1) × c00048(a,k,b)] × (c00168(b) × 0.01) )
  EXPECT_EQ(formula(1561),
            (std::vector<std::string>{"BFM",    "ALL a ENDOWMENTS", "ALL b REGIONS",   "C00341(a,b)", ":=",        "RN",
                                      "(",      "(",         "RSUM k PRODUCED",  "(",           "ELASVAINT(k,b)", "R-",
                                      "1",      ")",         "*",           "ETAX(a,k,b)", "ESUM",      ")",
                                      "*",      "(",         "EVSCALFACT(b)", "*",         "0.01",      ")",
                                      ")",      "EALL",      "EALL",        "EFM"}));
  // NATLPOVELAST(v,r) = Σ_{k in set 30} POVSHR(v,k,r) · TOTPOVELAST(v,k,r), each product ...
  EXPECT_EQ(formula(1289), (std::vector<std::string>{"BFM", "ALL v HHKINDS", "ALL r HHREGIONS", "NATLPOVELAST(v,r)", ":=",
                                                     "RSUM k STRATA", "POVSHR(v,k,r)", "*", "TOTPOVELAST(v,k,r)",
                                                     "ESUM", "EALL", "EALL", "EFM"}));
  // The description's C00355(j,i) = −[Σ k∈set 1: −c00027(p4(j),i,k)] (p4,
  // a name of the description's own, is no placement of the model's) and
  // SIZE_TRAD = \ are about their formulas, not formulas of the language.
  EXPECT_TRUE(aux_writer::statement_items(*model, "C00355(j,i) = −[Σ k∈set 1: −c00027(p4(j),i,k)]", "fm", "C00355")
                  .empty());
  EXPECT_TRUE(aux_writer::statement_items(*model, "SIZE_TRAD = \\", "fm", "SIZE_TRAD").empty());
  // The statement-texts file gives the set-size formula SIZE_TRAD = |TRADED|
  // as the count of set 2's elements.
  EXPECT_EQ(formula(105), (std::vector<std::string>{"BFM", "SIZE_TRAD", ":=", "RSUM i TRADED", "1", "ESUM", "EFM"}));
}

// Formulas whose description holds a note (a right-hand side without its
// coefficient, sums without their sets, shorthands defined after "with",
// e^ and ln, a mapping written R(r)) compile from the texts that
// models/trov/statement-texts.json gives them.
TEST_F(TrovCompiledStatementsTest, FormulasFromTheStatementTextsFile) {
  // 1313: C00217(i,r) = −(VGA(i,r)·0) − Σ_{XX01∈S2} VGA(XX01,r)·VGA(i,r)/GOVEXP(r)
  EXPECT_EQ(formula(1313), (std::vector<std::string>{"BFM", "ALL i TRADED", "ALL r REGIONS", "C00217(i,r)", ":=", "RN", "(",
                                                     "VGA(i,r)", "*", "0", ")", "R-", "RSUM XX01 TRADED", "VGA(XX01,r)",
                                                     "*", "VGA(i,r)", "/", "GOVEXP(r)", "ESUM", "EALL", "EALL", "EFM"}));
  // 1072: aPHIUP(v,i,r) = [MBSLOWUTIL(i,R(r)) + MBSHIGHUTIL(i,R(r)) · E] / (E + 1),
  // with E = e^LOGUTILPC(v,r), R(r) placing r of HHREGIONS in REGIONS (subset 91).
  const std::vector<std::string> e{"(", "f:EXP", "(", "BFARG", "LOGUTILPC(v,r)", "EFARG", ")", ")"};
  std::vector<std::string> phi{"BFM", "ALL v HHKINDS", "ALL i CONSCATS", "ALL r HHREGIONS", "aPHIUP(v,i,r)", ":=", "(",
                               "MBSLOWUTIL(i,r)", "R+", "MBSHIGHUTIL(i,r)", "*"};
  phi.insert(phi.end(), e.begin(), e.end());
  phi.insert(phi.end(), {")", "/", "("});
  phi.insert(phi.end(), e.begin(), e.end());
  phi.insert(phi.end(), {"R+", "1", ")", "EALL", "EALL", "EALL", "EFM"});
  EXPECT_EQ(formula(1072), phi);
  // 1076: aEPSINUP(v,r) = 1 / X, with X = S − (1 + E)² / E,
  // S = Σ_{i∈S35} (MBSHIGHUTIL(i,R(r)) − MBSLOWUTIL(i,R(r))) · ln(aQPUP(v,i,r) − SUBSISTPC(i,R(r))), E = e^LOGUTILPC(v,r)
  std::vector<std::string> eps{"BFM", "ALL v HHKINDS", "ALL r HHREGIONS", "aEPSINUP(v,r)", ":=", "1", "/", "(", "(",
                               "RSUM i CONSCATS", "(", "MBSHIGHUTIL(i,r)", "R-", "MBSLOWUTIL(i,r)", ")", "*", "f:LOGE",
                               "(", "BFARG", "aQPUP(v,i,r)", "R-", "SUBSISTPC(i,r)", "EFARG", ")", "ESUM", ")", "R-",
                               "(", "1", "R+"};
  eps.insert(eps.end(), e.begin(), e.end());
  eps.insert(eps.end(), {")", "^", "2", "/"});
  eps.insert(eps.end(), e.begin(), e.end());
  eps.insert(eps.end(), {")", "EALL", "EALL", "EFM"});
  EXPECT_EQ(formula(1076), eps);
  // 1589, its map p4(j) written as the placement through subset 2:
  // C00355(j,i) = −[Σ k∈set 1: −c00027(SS2(j),i,k)]
  EXPECT_EQ(formula(1589), (std::vector<std::string>{"BFM", "ALL j NONMARGINS", "ALL i REGIONS", "C00355(j,i)", ":=", "RN",
                                                     "(", "RSUM k REGIONS", "RN", "VXWD(j,i,k)", "ESUM", ")", "EALL",
                                                     "EALL", "EFM"}));
  // sUS(e88, i, r) = ... writes one fixed element e88 of its first argument's
  // set, the first entry of subset 88 (FARMGROUP, one element, in
  // SECGROUPS): element 1 of set 28, "#1@28" among the items.
  // sUS(SS88(1),i,r) = SUM(a in set 12: EVFA(SS92(i),SS22(a),r)) / SUM(b in set 12: SUM(c in set 36: ...))
  EXPECT_EQ(formula(1132),
            (std::vector<std::string>{"BFM", "ALL i UNSKLABOUR", "ALL r REGIONS", "sUS(#1@28,i,r)", ":=",
                                      "RSUM a FARMSECS", "EVFA(i,a,r)", "ESUM", "/", "RSUM b FARMSECS",
                                      "RSUM c UNSKLABOUR", "EVFA(c,b,r)", "ESUM", "ESUM", "EALL", "EALL", "EFM"}));
  // 450: SVA(i,j,r) = SVADEFAULT(i), written only where VVA(j,r) = 0: the
  // condition on the last quantifier.
  EXPECT_EQ(formula(450), (std::vector<std::string>{"BFM", "ALL i ENDOWMENTS", "ALL j PRODUCED", "ALL r REGIONS", "BCOND",
                                                    "VVA(j,r)", "EQ", "0", "ECOND", "SVA(i,j,r)", ":=",
                                                    "SVADEFAULT(i)", "EALL", "EALL", "EALL", "EFM"}));
  // 1094: a sum over the goods whose category code is that of i.
  EXPECT_EQ(formula(1094), (std::vector<std::string>{"BFM", "ALL i CONSCATS", "ALL q REGIONS", "VPAP(i,q)", ":=",
                                                     "RSUM k TRADED", "BCOND", "GOODCATCODE(k)", "EQ", "CATCODE(i)",
                                                     "ECOND", "VPA(k,q)", "ESUM", "EALL", "EALL", "EFM"}));
  // 1531, the description's shorthands written out: C00326(m,r) = −( Σi [− H(i,m,r) × G(m,r)] ),
  // H(i,m,r) = (ETAX(i,m,r) × 0.01) × EVSCALFACT(r), G(m,r) = D(m,r) × C00267(m,r) − E(m,r),
  // D(m,r) = c00080(m,r) − c00071(m,r), E(m,r) = c00080(m,r) − 1
  const auto c80 = (*model)["coefficients"][79]["name"].get<std::string>() + "(m,r)";
  const auto c71 = (*model)["coefficients"][70]["name"].get<std::string>() + "(m,r)";
  EXPECT_EQ(formula(1531),
            (std::vector<std::string>{"BFM", "ALL m PRODUCED", "ALL r REGIONS", "C00326(m,r)", ":=", "RN", "(",
                                      "RSUM i ENDOWMENTS", "(", "RN", "(", "(", "ETAX(i,m,r)", "*", "0.01", ")", "*",
                                      "EVSCALFACT(r)", ")", "*", "(", "(", c80, "R-", c71, ")", "*",
                                      "C00267(m,r)", "R-", "(", c80, "R-", "1", ")", ")", ")", "ESUM", ")", "EALL",
                                      "EALL", "EFM"}));
}

// A text of the statement-texts file that names what its formula does not
// use, or that is no statement, leaves the formula without a compiled form;
// a statement given two texts stops the writer.
TEST_F(TrovCompiledStatementsTest, StatementTextsThatTheDescriptionContradicts) {
  const auto compiled = [&](const json& texts) {
    json given = *staged;
    given["statement_texts"] = texts;
    json m = aux_writer::compact_model(given);
    aux_writer::complete_compiled_statements(m, given);
    const auto& rows = given["statements"];
    for (std::size_t k = 0; k < rows.size(); ++k) {
      if (rows[k]["number"] == 1313) return m["statements"][k].contains("compiled");
    }
    throw std::runtime_error("no statement 1313");
  };
  const auto text = [](const char* t) { return json::array({{{"number", 1313}, {"text", t}}}); };
  EXPECT_TRUE(compiled(text("C00217(i,r) = VGA(i,r) / GOVEXP(r)")));
  EXPECT_FALSE(compiled(text("C00217(i,r) = VGA(i,r) / INCOME(r)")));   // INCOME is not among its uses
  EXPECT_FALSE(compiled(text("C00217(i,r) = VGA(i,r) / Z, with T = GOVEXP(r)")));  // Z is defined nowhere
  EXPECT_FALSE(compiled(text("C00217(i,r) = LOGX(VGA(i,r)) / GOVEXP(r)")));  // no such function
  EXPECT_FALSE(compiled(text("C00217(i,r) = Σ_{k∈S1} VGA(k,r) / GOVEXP(r)")));  // k is no element of TRADED
  EXPECT_TRUE(compiled(text("C00217(i,r) = VGA(i,r) / D, with D = GOVEXP(r)")));
  json twice = text("C00217(i,r) = VGA(i,r) / GOVEXP(r)");
  twice.push_back(twice[0]);
  EXPECT_THROW(compiled(twice), std::runtime_error);
}

TEST_F(TrovCompiledStatementsTest, BackSolvesFromTheirEquationsTexts) {
  // Equation 6 backsolves pg (variable 54):
  // pg(i,r) = (1 - GMSHR(i,r)) × pm(map13(i),r) + GMSHR(i,r) × pim(i,r)
  const json& e6 = (*model)["equations"][5];
  ASSERT_TRUE(e6.contains("backsolve"));
  EXPECT_EQ(e6["backsolve"]["variable"], "pg");
  EXPECT_EQ(items(e6["backsolve"]["compiled"]),
            (std::vector<std::string>{"BEQ", "ALL i TRADED", "ALL r REGIONS", "pg(i,r)", ":=", "(", "1", "R-", "GMSHR(i,r)",
                                      ")", "*", "pm(i,r)", "R+", "GMSHR(i,r)", "*", "pim(i,r)", "EALL", "EALL",
                                      "EEQ"}));
  // Equation 1's text refers to a worked member elsewhere; its full text is
  // the statement:
  // pgov(r) = SUM(i in set 2: (VGA(i,r) / GOVEXP(r)) × pg(i,r)); the quotient ...
  EXPECT_EQ(items((*model)["equations"][0]["backsolve"]["compiled"]),
            (std::vector<std::string>{"BEQ", "ALL r REGIONS", "pgov(r)", ":=", "RSUM i TRADED", "(", "VGA(i,r)", "/",
                                      "GOVEXP(r)", ")", "*", "pg(i,r)", "ESUM", "EALL", "EEQ"}));
  // Equation 22's text names a part of it first, which stands for its
  // definition: with S = c00056(i): qpm(i,r) = -( ((S × pim(i,r) - S × pp(i,r)) - qp(i,r)) + S × atpm(i,r) )
  const std::vector<std::string> s{"(", "ELASDOMIMP(i)", ")"};
  std::vector<std::string> e22{"BEQ", "ALL i TRADED", "ALL r REGIONS", "qpm(i,r)", ":=", "RN", "(", "(", "("};
  e22.insert(e22.end(), s.begin(), s.end());
  e22.insert(e22.end(), {"*", "pim(i,r)", "R-"});
  e22.insert(e22.end(), s.begin(), s.end());
  e22.insert(e22.end(), {"*", "pp(i,r)", ")", "R-", "qp(i,r)", ")", "R+"});
  e22.insert(e22.end(), s.begin(), s.end());
  e22.insert(e22.end(), {"*", "atpm(i,r)", ")", "EALL", "EALL", "EEQ"});
  ASSERT_TRUE((*model)["equations"][21].contains("backsolve"));
  EXPECT_EQ(items((*model)["equations"][21]["backsolve"]["compiled"]), e22);
  bool bse6 = false;
  for (const auto& [name, toks] : aux_writer::compiled_statement_headers(*model)) bse6 = bse6 || name == "BSE6V54";
  EXPECT_TRUE(bse6);
}

TEST_F(TrovCompiledStatementsTest, UpdatesFromTheChangeTheirTextsGive) {
  const auto update = [&](std::size_t u) { return items((*model)["updates"][u - 1].value("compiled", json::array())); };
  // Update 3 (statement 143): product VDGA = pgd × qgd: u(i,r) = (pgd(i,r)/100 + qgd(i,r)/100) × VDGA(i,r)
  EXPECT_EQ(update(3), (std::vector<std::string>{"BUD", "ALL i TRADED", "ALL r REGIONS", "VDGA(i,r)", ":=", "(", "pgd(i,r)",
                                                 "/", "100", "R+", "qgd(i,r)", "/", "100", ")", "*", "VDGA(i,r)",
                                                 "EALL", "EALL", "EUD"}));
  // Update 4 (statement 147), pm placed through subset 13:
  // u(i,r) = (qgd(i,r)/100 + pm(P13(i),r)/100) × VDGM(i,r)
  EXPECT_EQ(update(4), (std::vector<std::string>{"BUD", "ALL i TRADED", "ALL r REGIONS", "VDGM(i,r)", ":=", "(", "qgd(i,r)",
                                                 "/", "100", "R+", "pm(i,r)", "/", "100", ")", "*", "VDGM(i,r)",
                                                 "EALL", "EALL", "EUD"}));
  // Update 48 (statement 1307), C standing for the updated coefficient:
  // u(k,m) = (C × v00268(k,m)) / 100
  const json& u48 = (*model)["updates"][47];
  const std::string c = u48["coef"].get<std::string>() + "(k,m)";
  const std::string v = (*model)["variables"][267]["name"].get<std::string>() + "(k,m)";
  const auto sets = (*staged)["variables"][267]["args"];
  const auto set_name = [&](const json& n) { return (*model)["sets"][n.get<std::size_t>() - 1]["name"].get<std::string>(); };
  EXPECT_EQ(update(48), (std::vector<std::string>{"BUD", "ALL k " + set_name(sets[0]), "ALL m " + set_name(sets[1]), c,
                                                  ":=", "(", c, "*", v, ")", "/", "100", "EALL", "EALL", "EUD"}));
  // Update 1 (statement 6): "u = 0.0: the change of VERNUM is zero at every
  // step"; the statement-texts file gives the change alone.
  EXPECT_EQ(update(1), (std::vector<std::string>{"BUD", "VERNUM", ":=", "0.0", "EUD"}));
  // Update 15 (statement 198), one of three of VFM, each over a part of
  // VFM's sets: i in MOBILEENDW (subset 78 of ENDOWMENTS), j in FARMSECS
  // (subset 22 of PRODUCED):
  // u(SS78(i),SS22(j),r) = (qfe(i,j,r)/100 + pmagr(i,r)/100) × VFM(i,j,r)
  EXPECT_EQ(update(15), (std::vector<std::string>{"BUD", "ALL i MOBILEENDW", "ALL j FARMSECS", "ALL r REGIONS",
                                                  "VFM(i,j,r)", ":=", "(", "qfe(i,j,r)", "/", "100", "R+",
                                                  "pmagr(i,r)", "/", "100", ")", "*", "VFM(i,j,r)", "EALL", "EALL",
                                                  "EALL", "EUD"}));
}

// The terms of trov's compiled submatrices (models/trov/submatrix-terms.json)
// under their equations' quantifiers, and the writer's refusal of a term that
// the description's tables contradict.
TEST_F(TrovCompiledStatementsTest, SubmatrixTermsAsItemsAndTheirChecks) {
  const auto sm = [&](std::int32_t e, std::int32_t v) {
    for (const auto& s : (*model)["submatrix_statements"]) {
      if (s["equation"] == e && s["variable"] == v) return items(s["compiled"]);
    }
    return std::vector<std::string>{};
  };
  // TIMPRATIO (equation 74, rows over REGIONS) and pm (variable 5, over ALLGOODS and
  // REGIONS): each row i sums, over j in REGIONS and k in TRADED, -(MTAX(k,j,i) *
  // FOBSHR(k,j,i)) in the column of pm(k placed in ALLGOODS through subset 13, j).
  EXPECT_EQ(sm(74, 5), (std::vector<std::string>{"BEQ", "ALL i REGIONS", "RSUM j REGIONS", "RSUM k TRADED", "(", "RN", "(",
                                                 "MTAX(k,j,i)", "*", "FOBSHR(k,j,i)", ")", ")", "*", "pm(k,j)",
                                                 "ESUM", "ESUM", "EALL", "EEQ"}));
  // E_PMMOBILE (equation 109, rows over MOBILEENDW and REGIONS): 1.0 times pm(j placed
  // in ALLGOODS through subset 80, r).
  EXPECT_EQ(sm(109, 5), (std::vector<std::string>{"BEQ", "ALL j MOBILEENDW", "ALL r REGIONS", "(", "1.0", ")", "*", "pm(j,r)",
                                                  "EALL", "EALL", "EEQ"}));
  // UTILITY (equation 98, rows over REGIONS) and dppriv (variable 129): the
  // entry -(ln(UTILPRIV(r)) * DPARPRIV(r)), the logarithm as a function call.
  EXPECT_EQ(sm(98, 129), (std::vector<std::string>{"BEQ", "ALL r REGIONS", "(", "RN", "(", "f:LOGE", "(", "BFARG",
                                                   "UTILPRIV(r)", "EFARG", ")", "*", "DPARPRIV(r)", ")", ")", "*",
                                                   "dppriv(r)", "EALL", "EEQ"}));
  // A term that another slot's variable, other rows, another coefficient or a
  // coefficient list of another routine contradicts is refused.
  json base;
  for (const auto& t : (*staged)["submatrix_terms"]) {
    if (t["slot"] == 659) base = t;
  }
  ASSERT_TRUE(base.is_object());
  const auto with = [&](const char* key, const json& value) {
    json t = base;
    t[key] = value;
    return t;
  };
  const std::vector<std::pair<const char*, json>> wrong = {
      {"variable", with("variable", "v00113")},  // tx: the slot is pm's
      {"equation", with("equation", 76)},
      {"rows", with("quantifiers", json::array({{{"index", "i"}, {"set", 2}}}))},
      {"coefficient not read by pm's submatrices",
       with("term", "SUM(j in set 1: SUM(k in set 2: (-(c00054(k,j,i) * c00113(i))) * v00005(map13(k), j)))")},
      {"another routine's coefficients", with("coefficients", json::array({"c00054"}))},
      {"not a term", with("term", "SUM(j in set 1: c00054(k,j,i) * v00005(map13(k), j))")},
  };
  for (const auto& [what, t] : wrong) {
    SCOPED_TRACE(what);
    json given = *staged;
    given["submatrix_terms"] = json::array({t});
    json m = aux_writer::compact_model(given);
    EXPECT_THROW(aux_writer::complete_compiled_statements(m, given), std::runtime_error);
  }
  json given = *staged;
  given["submatrix_terms"] = json::array({base});
  json m = aux_writer::compact_model(given);
  EXPECT_NO_THROW(aux_writer::complete_compiled_statements(m, given));
}

// The index table holds the indices of the compiled statements, each once.
TEST_F(TrovCompiledStatementsTest, TheIndexTableNamesEveryIndexOnce) {
  std::set<std::string> named;
  const auto scan = [&](const json& l) {
    for (const auto& x : l) {
      std::stringstream w(x.get<std::string>());
      std::string first, index, set;
      w >> first >> index >> set;
      if (!set.empty()) named.insert(index);
    }
  };
  for (const auto& s : (*model)["statements"]) scan(s.value("compiled", json::array()));
  for (const auto& u : (*model)["updates"]) scan(u.value("compiled", json::array()));
  for (const auto& e : (*model)["equations"]) {
    if (e.contains("backsolve")) scan(e["backsolve"]["compiled"]);
  }
  for (const auto& sm : (*model)["submatrix_statements"]) scan(sm["compiled"]);
  const auto table = items((*model)["indices"]);
  EXPECT_EQ(std::set<std::string>(table.begin(), table.end()), named);
  EXPECT_EQ(table.size(), named.size());
}

// The arithmetic-error report's expression step on every compiled statement
// of the Auxiliary Table file that the build writes beside the program, with
// the program's tables read from its Auxiliary files.
class TrovCompiledHeadersTest : public test_support::unit_pool_fixture {
 protected:
  void SetUp() override {
    test_support::unit_pool_fixture::SetUp();
    fio::open_spec spec;
    spec.name = std::string(TROV_BUILD_DIR) + "/trov.axs";
    spec.status = fio::file_status::old;
    spec.access = fio::file_access::sequential;
    spec.form = fio::file_form::unformatted;
    ASSERT_EQ(fio::open(axsun, spec), 0) << spec.name;
    har_test::open_har(axtun, std::string(TROV_BUILD_DIR) + "/trov.axt", false);
    axs_header::counts counts;
    bool pgdocp = true;
    std::string datext(40, ' ');
    std::int32_t numucs = 0;
    axs_header::qgraxs(axsun, axs_header::required_version, counts, pgdocp, st);
    axt_tables::qgrxt1(axtun, "qg", counts, datext, numucs, st);
    axt_tables::qgrxt2(axtun, "qg", counts, st);
    ASSERT_EQ(st, std::string(70, ' '));
    known_sets();
    // The declared sizes of the tables, as the main program settles them.
    auto& q = qbqgcom1::vars();
    q.mmncs = std::max(q.mmncs, q.numcs);
    q.mmnvc = std::max(q.mmnvc, q.numvc);
    std::ifstream in(std::string(TROV_TEST_MODELS) + "/../../models/trov/trov.json");
    description = json::parse(in);
  }
  void TearDown() override {
    har_test::close_har(axtun);
    fio::close(axsun);
    test_support::unit_pool_fixture::TearDown();
  }
  // The sets as the report meets them in a run, whose data are read by then:
  // a set whose elements the data base gives stands here with names of its
  // own ("S36E1", ...), as many as its fixed size (or one), and every set's
  // elements are known (a compiled statement may name an element of one).
  void known_sets() {
    auto& q = qbqgcom1::vars();
    auto& el = mvinc3::vars();
    if (!el.stel) mvinc3::allel("p", 1, st);
    for (std::int32_t s = 1; s <= q.numst; ++s) {
      const char status = table_store::at(q.stelst, s);
      if (status == 'f' || status == 'u') continue;
      const std::int32_t n = std::max(table_store::at(q.stszub, s), 1);
      table_store::at(q.stadd, s) = static_cast<std::int32_t>(el.stel->size()) + 1;
      table_store::at(q.stszub, s) = n;
      for (std::int32_t k = 1; k <= n; ++k) {
        el.stel->emplace_back("S" + std::to_string(s) + "E" + std::to_string(k));
        if (el.longstel) el.longstel->emplace_back(" ");
      }
    }
    el.mmel = static_cast<std::int32_t>(el.stel->size());
    set_statements::qgmels(q.mmnst, q.numst, table_store::whole(q.stelst), st);
  }
  // The expression step for an action of kind igtp, numbers no1 and no2.
  test_support::run_result report(std::int32_t ier, const char* igtp, std::int32_t no1, std::int32_t no2,
                                  std::vector<std::int32_t>& list) {
    auto& a = aritherror::vars();
    a.currentigtp = std::string_view(igtp);
    a.currentactno1 = no1;
    a.currentactno2 = no2;
    a.errordivno = 1;
    st = std::string(70, ' ');
    return test_support::run_captured([&] { list = aritherror::expression_operands(ier, axtun, st); });
  }
  static constexpr std::int32_t axsun = 1060;
  static constexpr std::int32_t axtun = 1061;
  std::string st = std::string(70, ' ');
  json description;
};

// The Auxiliary Table file holds the compiled statement of every formula,
// update, backsolve and compiled submatrix of the description, but for the
// two formulas and the submatrix listed here, each for its reason.
TEST_F(TrovCompiledHeadersTest, EveryStatementHasItsCompiledStatement) {
  // Formulas (by the number of their routine, the FM header's):
  // 169, aAPEiiUP(v,i,r) = −[Σ_{k ≠ i} aAPEUP(v,i,k,r) · aABSHAREUP(v,k,r)] / aABSHAREUP(v,i,r),
  // whose sum leaves out the element k = i: a condition that compares two
  // indices, which the writer has no token form for;
  // 170, aAPEUP(v,i,i,r) = aAPEiiUP(v,i,r), which writes only the elements
  // whose second and third arguments are one element: a left-hand side with
  // a repeated index, which the statement language does not allow, so the
  // form of the statement behind it is not known.
  const std::set<std::int32_t> formulas_left = {169, 170};
  // Submatrices (by their routine's number): 1863, apurch's in ZEROPROFITS,
  // whose sum runs over the farm sectors f with m22(f) = j, a condition that
  // compares indices as formula 169's does.
  const std::set<std::int32_t> submatrices_left = {1863};
  std::set<std::int32_t> formulas_missing, submatrices_missing;
  std::vector<std::string> missing;
  std::int32_t fm = 0, ud = 0;
  for (const auto& s : description["statements"]) {
    if (s["kind"] == "fm") {
      ++fm;
      const auto n = s["routine"].get<std::int32_t>();
      if (!har_files::file_has_header(axtun, "FM" + std::to_string(n))) formulas_missing.insert(n);
    } else if (s["kind"] == "ud") {
      ++ud;
      if (!har_files::file_has_header(axtun, "UD" + std::to_string(ud))) missing.push_back("UD" + std::to_string(ud));
    }
  }
  EXPECT_EQ(fm, 368);
  EXPECT_EQ(ud, 50);
  std::int32_t backsolves = 0, submatrices = 0;
  for (const auto& e : description["equations"]) {
    const auto eq = e["number"].get<std::int32_t>();
    if (e.contains("backsolves")) {
      ++backsolves;
      const std::string h = "BSE" + std::to_string(eq) + "V" + std::to_string(e["backsolves"].get<std::int32_t>());
      if (!har_files::file_has_header(axtun, h)) missing.push_back(h);
    }
    for (const auto& sm : e["submatrices"]) {
      if (!sm.contains("routine")) continue;
      ++submatrices;
      const std::string h = "SME" + std::to_string(eq) + "V" + std::to_string(sm["variable"].get<std::int32_t>());
      if (!har_files::file_has_header(axtun, h)) submatrices_missing.insert(sm["slot"].get<std::int32_t>());
    }
  }
  EXPECT_EQ(backsolves, 31);
  EXPECT_EQ(submatrices, 687);
  EXPECT_EQ(formulas_missing, formulas_left);
  EXPECT_EQ(submatrices_missing, submatrices_left);
  EXPECT_TRUE(missing.empty()) << missing.front();
}

// Every compiled formula prints back without an unexpected token, and the
// coefficients of its right-hand side are those the description says the
// formula uses (its own coefficient aside); the walk finds the first
// division of every formula that divides.
TEST_F(TrovCompiledHeadersTest, FormulasPrintAndReadWhatTheDescriptionSays) {
  const std::map<std::int32_t, std::int32_t> conditions = {{450, 77}, {560, 91}};
  std::int32_t compiled = 0;
  for (const auto& s : description["statements"]) {
    if (s["kind"] != "fm") continue;
    const auto n = s["routine"].get<std::int32_t>();
    const std::string header = "FM" + std::to_string(n);
    if (!har_files::file_has_header(axtun, header)) continue;
    ++compiled;
    SCOPED_TRACE(header);
    std::vector<std::int32_t> list;
    const auto r = report(aritherror::ier_after_calculation, "fm", n, 0, list);
    ASSERT_FALSE(r.stopped) << r.out;
    EXPECT_EQ(st, std::string(70, ' ')) << r.out;
    EXPECT_NE(r.out.find("Expression being evaluated is:"), std::string::npos);
    EXPECT_EQ(r.out.find("%%W"), std::string::npos) << r.out;
    const auto lhs = s["coef"].get<std::int32_t>();
    std::set<std::int32_t> got(list.begin(), list.end()), uses;
    got.insert(lhs);
    for (const auto& u : s["uses"]) uses.insert(u.get<std::int32_t>());
    // A formula done only where a condition holds: the condition stands
    // with its quantifier, before the assignment, and the report lists
    // the right-hand side's coefficients only (VVA in SVA's, VTFSD in
    // VTFSD_MSH's).
    if (const auto c = conditions.find(s["number"].get<std::int32_t>()); c != conditions.end()) uses.erase(c->second);
    uses.insert(lhs);
    EXPECT_EQ(got, uses) << r.out;
    // A division: the walk finds its operands.
    if (r.out.find(" / ") != std::string::npos) {
      const auto w = report(4, "fm", n, 0, list);
      ASSERT_FALSE(w.stopped) << w.out;
      EXPECT_NE(w.out.find("Expression for numerator is:"), std::string::npos) << w.out;
      EXPECT_EQ(w.out.find("not found in QBRWOV2"), std::string::npos) << w.out;
    }
  }
  EXPECT_GT(compiled, 0);
}

// A logarithm of zero: in a formula (aEPSINUP, formula 165) the walk of the
// report finds the first LOGE and prints its argument; a submatrix's report
// (UTILITY's of dppriv, and that of dppriv in equation 167) prints its
// expression with the logarithm.
TEST_F(TrovCompiledHeadersTest, LogarithmsInTheReport) {
  const std::vector<std::tuple<const char*, std::int32_t, std::int32_t, const char*>> cases = {
      {"fm", 165, 0, "Expression for the function argument is:"},
      {"sm", 98, 129, "{-[LOGE(UTILPRIV(r)) * DPARPRIV(r)]} * dppriv(r)"},
      {"sm", 167, 129, "{-[DPARPRIV(r) * LOGE(UTILPRIVEV(r))]} * dppriv(r)"},
  };
  for (const auto& [igtp, no1, no2, expected] : cases) {
    SCOPED_TRACE(std::string(igtp) + " " + std::to_string(no1) + " " + std::to_string(no2));
    aritherror::vars().errorlogeno = 1;
    std::vector<std::int32_t> list;
    const auto r = report(32, igtp, no1, no2, list);
    ASSERT_FALSE(r.stopped) << r.out;
    EXPECT_EQ(st, std::string(70, ' ')) << r.out;
    const auto at = r.out.find(expected);
    ASSERT_NE(at, std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("not found in QBRWOV2"), std::string::npos) << r.out;
    if (std::string(igtp) == "fm") {
      EXPECT_NE(r.out.find("aQPUP(v,i,r) - SUBSISTPC(i,r)", at), std::string::npos) << r.out;
    }
  }
}

// Every compiled backsolve and update prints back without an unexpected
// token and lists what its right-hand side reads: coefficients first, then
// variables (negated), each in increasing number.
TEST_F(TrovCompiledHeadersTest, BacksolvesAndUpdatesPrintAndListTheirOperands) {
  std::vector<std::pair<std::string, std::pair<std::int32_t, std::int32_t>>> actions;
  for (const auto& e : description["equations"]) {
    if (!e.contains("backsolves")) continue;
    actions.push_back({"bs", {e["number"].get<std::int32_t>(), e["backsolves"].get<std::int32_t>()}});
  }
  std::int32_t updates = 0;
  for (const auto& s : description["statements"]) {
    if (s["kind"] == "ud") actions.push_back({"ud", {++updates, 0}});
  }
  const std::map<std::int32_t, std::vector<std::int32_t>> constant_changes = {{1, {}}, {47, {191}}};
  std::int32_t compiled = 0;
  for (const auto& [igtp, no] : actions) {
    std::string header;
    std::int32_t len = 0;
    aritherror::qgierheader(igtp, no.first, no.second, header, len, st);
    header.resize(static_cast<std::size_t>(len));
    if (!har_files::file_has_header(axtun, header)) continue;
    ++compiled;
    SCOPED_TRACE(header);
    std::vector<std::int32_t> list;
    const auto r = report(aritherror::ier_after_calculation, igtp.c_str(), no.first, no.second, list);
    ASSERT_FALSE(r.stopped) << r.out;
    EXPECT_EQ(st, std::string(70, ' ')) << r.out;
    EXPECT_EQ(r.out.find("%%W"), std::string::npos) << r.out;
    // A change that is a constant reads no variable: VERNUM's (update 1,
    // none at all) and aPHIUP's (update 47, the coefficient times 0).
    if (const auto c = constant_changes.find(no.first); igtp == "ud" && c != constant_changes.end()) {
      EXPECT_EQ(list, c->second) << r.out;
      continue;
    }
    ASSERT_FALSE(list.empty()) << r.out;
    EXPECT_LT(list.back(), 0) << "no variable read: " << r.out;
    for (std::size_t k = 1; k < list.size(); ++k) {
      const bool order = (list[k - 1] > 0 && list[k] < 0) || (list[k - 1] > 0 && list[k] > list[k - 1]) ||
                         (list[k - 1] < 0 && list[k] < list[k - 1]);
      EXPECT_TRUE(order) << r.out;
    }
  }
  EXPECT_GT(compiled, 0);
}

// The coefficients that the entries of each compiled submatrix read, by slot,
// as the transcript of trov's compiled routines (tests/transcript, written
// apart from the submatrix-terms file) states them: the names and storage
// names on the right of its "entry" lines.
std::map<std::int32_t, std::set<std::int32_t>> transcript_entry_coefficients(const json& description) {
  std::map<std::string, std::int32_t> number;
  for (const auto& c : description["coefficients"]) {
    number[c["storage"].get<std::string>()] = c["number"].get<std::int32_t>();
    if (c.contains("name") && c["name"].is_string()) number[c["name"].get<std::string>()] = c["number"];
  }
  std::map<std::int32_t, std::set<std::int32_t>> out;
  const std::filesystem::path blocks = std::filesystem::path(TROV_TEST_MODELS) / ".." / "transcript" / "blocks";
  for (const auto& f : std::filesystem::directory_iterator(blocks)) {
    std::ifstream in(f.path());
    std::int32_t slot = 0;
    for (std::string line; std::getline(in, line);) {
      if (!line.empty() && line[0] != ' ') {
        std::stringstream w(line);
        std::string head;
        w >> head;
        slot = 0;
        if (head == "submatrix") w >> slot, out[slot];
      } else if (slot && line.rfind("  entry ", 0) == 0) {
        const auto colon = line.find(" : ");
        if (colon == std::string::npos) continue;
        const std::string rhs = line.substr(colon + 3);
        for (std::size_t k = 0; k < rhs.size();) {
          if (!std::isalpha(static_cast<unsigned char>(rhs[k]))) {
            ++k;
            continue;
          }
          std::size_t j = k;
          while (j < rhs.size() && (std::isalnum(static_cast<unsigned char>(rhs[j])) || rhs[j] == '_')) ++j;
          if (const auto it = number.find(rhs.substr(k, j - k)); it != number.end()) out[slot].insert(it->second);
          k = j;
        }
      }
    }
  }
  return out;
}

// Every compiled submatrix of the Auxiliary Table file prints back without an
// unexpected token through the report's expression step, names the slot's
// variable, and reads the coefficients that the transcript's entries of that
// slot read, each among those the description says the variable's
// submatrices read. The file holds a submatrix header for every term of the
// submatrix-terms file but those that give why they have none.
TEST_F(TrovCompiledHeadersTest, SubmatricesPrintAndReadWhatTheirEntriesRead) {
  const auto entries = transcript_entry_coefficients(description);
  std::ifstream in(std::string(TROV_TEST_MODELS) + "/../../models/trov/submatrix-terms.json");
  const json file = json::parse(in);
  json terms = json::array();
  for (const auto& t : file["terms"]) {
    if (!t.contains("no_header")) terms.push_back(t);
  }
  std::int32_t compiled = 0;
  for (const auto& e : description["equations"]) {
    for (const auto& sm : e["submatrices"]) {
      if (!sm.contains("routine")) continue;
      const auto eq = e["number"].get<std::int32_t>();
      const auto v = sm["variable"].get<std::int32_t>();
      const std::string header = "SME" + std::to_string(eq) + "V" + std::to_string(v);
      if (!har_files::file_has_header(axtun, header)) continue;
      ++compiled;
      SCOPED_TRACE(header + ", slot " + std::to_string(sm["slot"].get<std::int32_t>()));
      std::vector<std::int32_t> list;
      const auto r = report(aritherror::ier_after_calculation, "sm", eq, v, list);
      ASSERT_FALSE(r.stopped) << r.out;
      EXPECT_EQ(st, std::string(70, ' ')) << r.out;
      EXPECT_NE(r.out.find("Expression being evaluated is:"), std::string::npos) << r.out;
      EXPECT_EQ(r.out.find("%%W"), std::string::npos) << r.out;
      // The variable, by the name the tables give it (with its arguments, or
      // alone when it has none).
      const std::string name(table_store::at(qbqgcom1::vars().vcnam, v).view());
      const std::string vn = name.substr(0, name.find_last_not_of(' ') + 1);
      EXPECT_TRUE(std::regex_search(r.out, std::regex("[^A-Za-z0-9_]" + vn + "([^A-Za-z0-9_]|$)"))) << vn << r.out;
      const std::set<std::int32_t> got(list.begin(), list.end());
      ASSERT_TRUE(entries.count(sm["slot"].get<std::int32_t>()));
      EXPECT_EQ(got, entries.at(sm["slot"].get<std::int32_t>())) << r.out;
      const auto& read = description["variables"][static_cast<std::size_t>(v - 1)]["coefs"];
      for (const auto c : got) EXPECT_NE(std::find(read.begin(), read.end(), c), read.end()) << c;
    }
  }
  EXPECT_EQ(compiled, static_cast<std::int32_t>(terms.size()));
  EXPECT_GT(compiled, 0);
}

}  // namespace trov_compiled_test
