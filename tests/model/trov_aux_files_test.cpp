// trov's Auxiliary files as the build writes them beside the program, read
// back through the program's own readers (qgraxs, qgrxt1, qgrxt2): their
// counts and switches, and the model tables they fill, are those of the
// description (models/trov/trov.json), and the readers' checks pass; the
// equations section, decoded here from its record layout, holds the
// description's groups of the library-built submatrices.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "har/har_reader_test_util.h"
#include "model/qgprog.h"
#include "runfiles/axs_header.h"
#include "runfiles/axt_tables.h"
#include "support/record_fields.h"
#include "support/unit_pool_fixture.h"
#include "tables/qbqgcom1.h"
#include "tables/qgbas1.h"
#include "tables/table.h"
#include "tables/table_store.h"

namespace trov_aux_files_test {

using json = nlohmann::json;
using table_store::at;

// The description is parsed on the first call and then shared by the tests of this program, so
// references and pointers into it stay valid to the end of the run. If the lambda throws, the
// static stays uninitialised and the next call tries the file again.
const json& description() {
  static const json d = [] {
    std::ifstream in(std::string(TROV_TEST_MODELS) + "/../../models/trov/trov.json");
    if (!in) throw std::runtime_error("cannot read trov's description");
    return json::parse(in);
  }();
  return d;
}

// Counts the entries of a table whose field equals the value. An entry without the field compares
// as null, so it does not match a string and adds nothing. The table itself must exist in the
// description, because indexing a const json by a missing key is undefined.
std::int32_t count(const char* table, const char* field, const json& value) {
  std::int32_t n = 0;
  for (const auto& x : description()[table]) n += x.value(field, json()) == value ? 1 : 0;
  return n;
}

// A fixed extent stands for its set in the files.
std::vector<std::int32_t> set_numbers(const json& args) {
  // For example, args of [3, {"set": 5, ...}] give {3, 5}: the object form is reduced to its set
  // number, so both forms compare directly with the set lists in the program's tables.
  std::vector<std::int32_t> out;
  for (const auto& a : args) out.push_back(a.is_object() ? a.at("set").get<std::int32_t>() : a.get<std::int32_t>());
  return out;
}

// Reads both files afresh for each test that uses it, leaving the header's counts in the members
// and the model tables in the program's global variables, where the test bodies look for them.
class TrovAuxFilesTest : public test_support::unit_pool_fixture {
 protected:
  // The order matters: the header read fills counts, which both table readers take as input. A
  // fatal failure here keeps the test body from running, so the tests never compare tables after a
  // failed open or a status that is not blank.
  void SetUp() override {
    test_support::unit_pool_fixture::SetUp();
    fio::open_spec spec;
    spec.name = std::string(TROV_BUILD_DIR) + "/trov.axs";
    spec.status = fio::file_status::old;
    spec.access = fio::file_access::sequential;
    spec.form = fio::file_form::unformatted;
    ASSERT_EQ(fio::open(axsun, spec), 0) << spec.name;
    har_test::open_har(axtun, std::string(TROV_BUILD_DIR) + "/trov.axt", false);
    // Starts as true so that the expectation of false below passes only if qgraxs has really set
    // it.
    bool pgdocp = true;
    axs_header::qgraxs(axsun, axs_header::required_version, counts, pgdocp, st);
    EXPECT_FALSE(pgdocp);  // no complementarity
    axt_tables::qgrxt1(axtun, "qg", counts, datext, numucs, st);
    axt_tables::qgrxt2(axtun, "qg", counts, st);
    // One status string goes through all three readers and is compared once, after the last; any
    // text left in it fails the set-up.
    ASSERT_EQ(st, std::string(70, ' '));
  }

  // The two units differ because both files are open at the same time.
  static constexpr std::int32_t axsun = 1060;
  static constexpr std::int32_t axtun = 1061;
  axs_header::counts counts;
  std::string datext = std::string(40, ' ');
  std::int32_t numucs = 0;
  // Blank at its full width of 70, since the set-up compares the whole string with 70 blanks.
  std::string st = std::string(70, ' ');
};

// The Statement file's version, counts and switches (the main program's
// checks of a model with equations: skpsmd and pcshm on, pgdost, ndewk and
// ucshm off).
TEST_F(TrovAuxFilesTest, CountsAndSwitchesAreTheDescriptions) {
  const json& d = description();
  const std::int32_t cond = count("variables", "status", "c");
  const std::int32_t back = count("variables", "status", "b");
  // Ordinary formulas, assertions and set formulas are all counted as formulas in the file, so the
  // three kinds are added up for numfm.
  const std::int32_t formulas = count("statements", "kind", "fm") + count("statements", "kind", "as") +
                                count("statements", "kind", "sf");
  // Literal counts stand beside ones derived from the description. numbvc covers the condensed and
  // the backsolved variables together, so it is numcvc plus the number with status "b".
  const std::map<std::string, std::int32_t> want{
      {"numcs", 401}, {"numvc", 304}, {"numeq", 301}, {"numst", 55}, {"numss", 139}, {"numig", 1681},
      {"numfl", 4},   {"numrd", 55},  {"numwr", 0},   {"numds", 0},  {"numtr", 0},   {"numas", 2},
      {"numcp", 0},   {"numfm", formulas},           {"numcvc", cond},              {"numbvc", cond + back}};
  const std::map<std::string, std::int32_t> got{
      {"numcs", counts.numcs}, {"numvc", counts.numvc}, {"numeq", counts.numeq}, {"numst", counts.numst},
      {"numss", counts.numss}, {"numig", counts.numig}, {"numfl", counts.numfl}, {"numrd", counts.numrd},
      {"numwr", counts.numwr}, {"numds", counts.numds}, {"numtr", counts.numtr}, {"numas", counts.numas},
      {"numcp", counts.numcp}, {"numfm", counts.numfm}, {"numcvc", counts.numcvc}, {"numbvc", counts.numbvc}};
  EXPECT_EQ(got, want);
  // The derived counts are pinned as well, so a change that moved the description and the built
  // files together would still show up here.
  EXPECT_EQ(formulas, 371);
  EXPECT_EQ(cond, 266);
  EXPECT_TRUE(counts.pgdoeq && counts.pgdoud && counts.pgdsim && counts.pgdoas);
  EXPECT_FALSE(counts.pgdowr || counts.pgdods);
  EXPECT_TRUE(counts.skpsmd && counts.pcshm);
  EXPECT_FALSE(counts.pgdost || counts.ndewk || counts.ucshm || counts.lowmem);
  EXPECT_EQ(counts.inffil.substr(0, 8), d["qvt"].get<std::string>());
  // Both files carry the program's own creation text.
  EXPECT_EQ(counts.datexs.substr(0, trov::datepg.size()), trov::datepg);
  // Compared over the length of datepg, so whatever follows it in the 40-character buffer does not
  // matter.
  EXPECT_EQ(datext.substr(0, trov::datepg.size()), trov::datepg);
  EXPECT_EQ(numucs, count("coefficients", "origin", "model"));
}

// Statements: kind, table number and coefficient list of every statement.
TEST_F(TrovAuxFilesTest, StatementTableIsTheDescriptions) {
  const auto& q = qbqgcom1::vars();
  // Description kinds that the tables hold under another code; a kind not listed here keeps its
  // own name.
  const std::map<std::string, std::string> code{{"rwd", "rd"}, {"as", "fm"}, {"sf", "fm"}};
  std::map<std::string, std::int32_t> seen;
  // The coefficient lists of all statements lie end to end in csrig, and pos is the length of
  // those already passed. With lists of 1 and then 3 entries, pos goes 0, 1, 4 and the second list
  // is at positions 2 to 4.
  std::int64_t pos = 0;
  std::int32_t reads = 0;
  for (const auto& s : description()["statements"]) {
    const auto ig = s["number"].get<std::int32_t>();
    const std::string kind = s["kind"];
    const std::string igtp = code.count(kind) ? code.at(kind) : kind;
    SCOPED_TRACE("statement " + std::to_string(ig));
    ASSERT_EQ(std::string(at(q.igtp, ig).view()), igtp);
    // Numbers the statements within their table code, from one. An fm, an as and an sf in a row
    // get 1, 2 and 3, because all three count under "fm".
    const std::int32_t number = ++seen[igtp];
    EXPECT_EQ(at(q.iglno, ig), s.value("line", 0));
    if (kind == "st") { EXPECT_EQ(at(q.igtbn, ig), s["set"].get<std::int32_t>()); }
    if (kind == "ss") { EXPECT_EQ(at(q.igtbn, ig), s["subset"].get<std::int32_t>()); }
    if (kind == "eq") { EXPECT_EQ(at(q.igtbn, ig), s["equation"].get<std::int32_t>()); }
    // Reads and formulas are numbered by their order of appearance, whereas sets, subsets and
    // equations above carry the number the description gives them.
    if (igtp == "rd" || igtp == "fm") { EXPECT_EQ(at(q.igtbn, ig), number); }
    // The list: the coefficient read or computed (or the code of an
    // assertion, -100, or of the set formula, -1), then those used.
    std::vector<std::int32_t> want;
    if (kind == "rwd") want = {s["coef"].get<std::int32_t>()};
    if (kind == "fm" || kind == "as" || kind == "sf") {
      const std::int32_t lhs = kind == "fm" ? s["coef"].get<std::int32_t>() : kind == "as" ? -100 : -1;
      want.push_back(lhs);
      for (const auto& c : s["uses"]) {
        // The left-hand side is already at the front, so it is not listed again when the formula
        // also uses it: coefficient 12 with uses [5, 12, 7] gives {12, 5, 7}.
        if (c.get<std::int32_t>() != lhs) want.push_back(c.get<std::int32_t>());
      }
      // The formula tables are indexed by the number within the formulas, not by the statement
      // number ig.
      EXPECT_EQ(at(q.fmlscn, number), lhs);
      EXPECT_EQ(at(q.fminit, number), s.value("initial", false) ? 'y' : 'n');
    }
    std::vector<std::int32_t> got;
    for (std::int32_t k = 1; k <= at(q.ncsrig, ig); ++k) got.push_back(at(q.csrig, pos + k));
    pos += at(q.ncsrig, ig);
    EXPECT_EQ(got, want);
    if (kind == "rwd") {
      ++reads;
      EXPECT_EQ(at(q.rdcsn, reads), s["coef"].get<std::int32_t>());
      EXPECT_EQ(std::string(at(q.rdhd, reads).view()), s["header"].get<std::string>());
      // A lookup in two steps: the read gives a file number, and that gives the blank-padded
      // logical name.
      EXPECT_EQ(std::string(at(q.fllnam, at(q.rdfln, reads)).trimmed()), s["file"].get<std::string>());
      EXPECT_EQ(at(q.rdinit, reads), 'y');  // a READ acts only as an initial read
    }
  }
  // The lists just walked must use up the whole of csrig, with no entries left over.
  EXPECT_EQ(pos, q.tcsrig);
}

// Coefficients, sets (how each gets its elements) and subsets.
TEST_F(TrovAuxFilesTest, CoefficientSetAndSubsetTablesAreTheDescriptions) {
  const auto& q = qbqgcom1::vars();
  const auto& csstn = *table::vars().csstn;
  for (const auto& c : description()["coefficients"]) {
    const auto n = c["number"].get<std::int32_t>();
    SCOPED_TRACE("coefficient " + std::to_string(n));
    EXPECT_EQ(std::string(at(q.csnam, n).trimmed()), c["name"].get<std::string>());
    EXPECT_EQ(at(q.cstp, n), c["type"].get<std::string>()[0]);
    std::vector<std::int32_t> sets;
    for (std::int32_t k = 0; k < at(q.csnind, n); ++k) {
      // The start position counts from one and the vector from zero, hence the minus one: a start
      // of 10 with two arguments reads elements 9 and 10.
      sets.push_back(csstn[static_cast<std::size_t>(at(q.csstnp, n) + k - 1)]);
    }
    EXPECT_EQ(sets, set_numbers(c["args"]));
    EXPECT_EQ(at(q.csiufm, n), c.contains("update") ? 'y' : 'n');
    // One bound a positive position, two bounds a negative one.
    EXPECT_EQ(at(q.csvrp, n) != 0, c.contains("range"));
  }
  const auto& b = qgbas1::vars();
  // Finds the statement that makes a set from the set's number. The at() further down throws if a
  // set has no such statement, which fails the test.
  std::map<std::int32_t, const json*> set_statement;
  for (const auto& s : description()["statements"]) {
    if (s["kind"] == "st") set_statement[s["set"].get<std::int32_t>()] = &s;
  }
  for (const auto& s : description()["sets"]) {
    const auto n = s["number"].get<std::int32_t>();
    SCOPED_TRACE("set " + std::to_string(n));
    EXPECT_EQ(std::string(at(q.stnam, n).trimmed()), s["name"].get<std::string>());
    const json& st = *set_statement.at(n);
    const json& el = s["elements"];
    const std::int32_t nterms = at(b.ntermssetexp, n);
    if (el.is_array()) {  // listed: known now (qgmels makes "f" "k")
      EXPECT_EQ(at(q.stelst, n), 'f');
      EXPECT_EQ(at(q.stszub, n), static_cast<std::int32_t>(el.size()));
      EXPECT_EQ(nterms, 0);
    } else if (el == "read") {
      EXPECT_EQ(at(q.stelst, n), 'r');
      EXPECT_EQ(std::string(at(q.stelhd, n).view()), st["header"].get<std::string>());
      EXPECT_EQ(std::string(at(q.fllnam, at(q.stelfn, n)).trimmed()), st["file"].get<std::string>());
      // Sets 36 and 37 have fixed sizes, the SET statement refusing another
      // number of names; the others take the number of names they find.
      const bool fixed = s.contains("size") && s["size"].contains("exact");
      EXPECT_EQ(at(q.stszst, n), fixed ? 'f' : 'e');
      if (fixed) { EXPECT_EQ(at(q.stszub, n), s["size"]["exact"].get<std::int32_t>()); }
    } else if (st["made"].contains("positive")) {
      // Case matters in this code: capital 'F' marks a set picked out by a positive condition,
      // while lower-case 'f' above marks a listed one.
      EXPECT_EQ(at(q.stelst, n), 'F');
      EXPECT_EQ(at(q.stiscn, n), -200);
      EXPECT_EQ(at(q.stisin, n), st["made"]["within"].get<std::int32_t>());
      // stiein holds a subset number counting from one. That subset must have this very set as its
      // small set, which ties the set table to the subset table.
      const auto& ss = description()["subsets"][static_cast<std::size_t>(at(q.stiein, n) - 1)];
      EXPECT_EQ(ss["small"], n);
    } else {
      // A union or a complement: a compiled set expression of three terms.
      EXPECT_EQ(at(q.stelst, n), 'E');
      EXPECT_EQ(at(q.stiscn, n), -150);
      ASSERT_EQ(nterms, 3);
      std::int64_t p0 = 0;
      // The compiled expressions are stored one after another in set order, so the terms of the
      // sets before this one are skipped. Sets without an expression add 0; with two earlier sets
      // of three terms each, p0 is 6 and this set's terms are at 7, 8 and 9.
      for (std::int32_t k = 1; k < n; ++k) p0 += at(b.ntermssetexp, k);
      const json ab = st["made"].contains("union") ? st["made"]["union"] : st["made"]["difference"];
      EXPECT_EQ(at(b.setexparray, p0 + 1), ab[0].get<std::int32_t>());
      // The operator stands between its operands, as a negative code that cannot be taken for a
      // set number: the union of sets 4 and 9 is held as 4, -3, 9.
      EXPECT_EQ(at(b.setexparray, p0 + 2), st["made"].contains("union") ? -3 : -6);
      EXPECT_EQ(at(b.setexparray, p0 + 3), ab[1].get<std::int32_t>());
    }
  }
  for (const auto& s : description()["subsets"]) {
    const auto n = s["number"].get<std::int32_t>();
    EXPECT_EQ(at(q.ssltsn, n), s["small"].get<std::int32_t>()) << "subset " << n;
    EXPECT_EQ(at(q.ssbgsn, n), s["big"].get<std::int32_t>()) << "subset " << n;
  }
}

// Variables and equations (qgrxt2): names (placeholders under their storage
// names), statuses, argument and index sets, the submatrix counts, the
// condensed equations.
TEST_F(TrovAuxFilesTest, VariableAndEquationTablesAreTheDescriptions) {
  const auto& q = qbqgcom1::vars();
  const auto& vcstn = *table::vars().vcstn;
  // Turns the equations' "backsolves" field round, from variable to equation, because the tables
  // keep the link on the variable's side, with 0 for a variable that no equation backsolves.
  std::map<std::int32_t, std::int32_t> backsolved_by;
  for (const auto& e : description()["equations"]) {
    if (e.contains("backsolves")) backsolved_by[e["backsolves"].get<std::int32_t>()] = e["number"].get<std::int32_t>();
  }
  for (const auto& v : description()["variables"]) {
    const auto n = v["number"].get<std::int32_t>();
    SCOPED_TRACE("variable " + std::to_string(n));
    // A variable without a name in the description gets "v" and its number padded to five digits,
    // so variable 42 is "v00042". The padding holds for numbers of up to five digits.
    const std::string name = v["name"].is_string() ? v["name"].get<std::string>() : "v" + std::string(5 - std::to_string(n).size(), '0') + std::to_string(n);
    EXPECT_EQ(std::string(at(q.vcnam, n).trimmed()), name);
    EXPECT_EQ(at(q.vcstat, n), v["status"].get<std::string>()[0]);
    std::vector<std::int32_t> sets;
    for (std::int32_t k = 0; k < at(q.vcnind, n); ++k) sets.push_back(vcstn[static_cast<std::size_t>(at(q.vcstnp, n) + k - 1)]);
    EXPECT_EQ(sets, set_numbers(v["args"]));
    // A variable whose change is missing or null in the description is expected as 'p'; otherwise
    // the first letter of the word is the code.
    EXPECT_EQ(at(q.vctp, n), v.value("change", json()).is_string() ? v["change"].get<std::string>()[0] : 'p');
    const json lv = v.value("levels", json());
    EXPECT_EQ(at(q.vclev, n), lv.is_number() ? lv.get<std::int32_t>() : 0);
    EXPECT_EQ(at(q.vcbseq, n), backsolved_by.count(n) ? backsolved_by[n] : 0);
  }
  std::vector<std::string> condensed;
  for (const auto& e : description()["equations"]) {
    const auto n = e["number"].get<std::int32_t>();
    SCOPED_TRACE("equation " + std::to_string(n));
    EXPECT_EQ(std::string(at(q.eqnam, n).trimmed()), e["name"].get<std::string>());
    // The equation that substitutes a variable out ("s" in the description)
    // is an eliminated one ("e") in the tables.
    const char status = e["status"].get<std::string>()[0];
    EXPECT_EQ(at(q.eqstat, n), status == 's' ? 'e' : status);
    std::vector<std::int32_t> sets;
    // Here at() takes the one-based position directly, so there is no minus one as there is for
    // the plain vectors above.
    for (std::int32_t k = 0; k < at(q.eqnind, n); ++k) sets.push_back(at(q.eqstn, at(q.eqstnp, n) + k));
    EXPECT_EQ(sets, set_numbers(e["rows"].is_array() ? e["rows"] : json::array()));
    EXPECT_EQ(at(q.eqnsubmat, n), static_cast<std::int32_t>(e["submatrices"].size()));
    if (e["status"] == "c") condensed.push_back(e["name"]);
  }
  ASSERT_EQ(q.numceq, 269);
  for (std::int32_t k = 1; k <= q.numceq; ++k) {
    // The condensed equations must be in the order of the description, not merely the same names.
    EXPECT_EQ(std::string(at(q.ceqnam, k).trimmed()), condensed[static_cast<std::size_t>(k - 1)]);
  }
}

// The equations section: one record group per library-built submatrix of the
// condensed equations, in walk order; a slot whose entry the description
// gives is that group field for field, an open slot a placeholder (the
// constant 0 on a variable of its window). The core blocks m00022 to m00038
// leave no slot open.
TEST(TrovAuxStatementFile, EquationGroupsAreTheDescriptions) {
  const json& d = description();
  const auto recs = test_support::records(std::string(TROV_BUILD_DIR) + "/trov.axs");
  auto it = std::find(recs.begin(), recs.end(), std::string("BEQS"));
  ASSERT_NE(it, recs.end());
  ++it;
  // Relies on the description listing its tables by number, with entry n at index n - 1; n must be
  // at least 1, so it is asked for a coefficient only when the term has one.
  const auto args_of = [&](const char* table, std::int32_t n) {
    return d[table][static_cast<std::size_t>(n - 1)]["args"].size();
  };
  std::int32_t groups = 0, filled = 0, core = 0;
  for (const auto& e : d["equations"]) {
    if (e["status"] != "c") continue;
    const std::string block = e["block"].is_string() ? e["block"].get<std::string>() : "";
    // Comparing as text works because the block names have one length and leading zeros. An
    // equation without a block has the empty string, which sorts before "m00022" and so is outside
    // the core.
    const bool in_core = block >= "m00022" && block <= "m00038";
    // The number of the last variable passed in this equation's walk. A submatrix not built by the
    // library has no records but still raises it: after one on variable 40, an open slot must use
    // a variable above 40.
    std::int32_t below = 0;
    const auto& walk = e["submatrices"];
    for (std::size_t k = 0; k < walk.size(); ++k) {
      const json& sm = walk[k];
      if (!sm.value("library", false)) {
        below = sm["variable"].get<std::int32_t>();
        continue;
      }
      SCOPED_TRACE("equation " + e["name"].get<std::string>() + ", slot " + std::to_string(sm["slot"].get<int>()));
      ++groups;
      ASSERT_NE(it, recs.end());
      // A group is this marker, a head record, a term record and, for type "cf", a record of
      // coefficient positions. The iterator moves on with each, so a group of the wrong shape
      // would shift all that follow; the assertions stop the test at the first one.
      ASSERT_EQ(*it++, "    sf");
      test_support::fields head(*it++);
      head.text(4);
      const auto eqno = head.i4(), vnum = head.i4();
      const auto type = head.text(2);
      const auto csno = head.i4();
      // Nothing may be left in the record, which catches a layout longer than the one read here.
      ASSERT_TRUE(head.done());
      EXPECT_EQ(eqno, e["number"].get<std::int32_t>());
      test_support::fields term(*it++);
      term.text(4);
      const auto sign = term.text(1);
      EXPECT_EQ(term.text(2), type);
      const auto lchar = term.i4();
      // The constant sits in a field of 20 characters of which lchar count: with lchar 3, a padded
      // "0.0" becomes exactly "0.0".
      const auto constant = term.text(20).substr(0, static_cast<std::size_t>(lchar));
      // Read and dropped, to bring the cursor to the loop counts.
      term.i4();
      // These calls consume the record from left to right, so their order is the layout itself.
      // The equation's loops and the extra ones must add up to nall, which then sets how many set
      // numbers follow.
      const auto neqall = term.i4(), nxvall = term.i4(), nall = term.i4();
      ASSERT_EQ(nall, neqall + nxvall);
      std::vector<std::int32_t> allsn, vipos, cipos;
      for (std::int32_t j = 0; j < nall; ++j) allsn.push_back(term.i4());
      EXPECT_EQ(term.i4(), vnum);
      for (std::size_t j = 0; j < args_of("variables", vnum); ++j) vipos.push_back(term.i4());
      EXPECT_EQ(term.i4(), csno);
      const auto ceq = term.i4(), cvar = term.i4();
      ASSERT_TRUE(term.done());
      // Other types have no such record, so cipos stays empty and must match an empty list in the
      // description.
      if (type == "cf") {
        test_support::fields cr(*it++);
        cr.text(4);
        for (std::size_t j = 0; j < args_of("coefficients", csno); ++j) cipos.push_back(cr.i4());
        ASSERT_TRUE(cr.done());
      }
      const json& en = sm.value("entry", json());
      if (!en.is_object()) {
        // A placeholder: the constant 0 on a variable above the window's floor.
        EXPECT_FALSE(in_core);
        // Type and constant are checked in one go: "rc" followed by "0.0".
        EXPECT_EQ(type + constant, "rc0.0");
        EXPECT_GT(vnum, below);
        below = vnum;
        continue;
      }
      ++filled;
      core += in_core ? 1 : 0;
      below = vnum;
      EXPECT_EQ(vnum, sm["variable"].get<std::int32_t>());
      EXPECT_EQ(type, en["type"].get<std::string>());
      EXPECT_EQ(sign, en["sign"].get<std::string>());
      if (type == "cf") {
        EXPECT_EQ(csno, en["coefficient"].get<std::int32_t>());
      } else {
        EXPECT_EQ(csno, 0);
        EXPECT_EQ(constant, en["constant"].get<std::string>());
      }
      EXPECT_EQ(neqall, en["equation_loops"].get<std::int32_t>());
      EXPECT_EQ(allsn, en["loops"].get<std::vector<std::int32_t>>());
      EXPECT_EQ(vipos, en["variable_refs"].get<std::vector<std::int32_t>>());
      EXPECT_EQ(cipos, en["coefficient_refs"].get<std::vector<std::int32_t>>());
      EXPECT_EQ((std::vector<std::int32_t>{ceq, cvar}), sm["cell"].get<std::vector<std::int32_t>>());
    }
  }
  // After the last group the iterator must be at the next section's marker, so the file holds no
  // groups beyond those of the walk.
  EXPECT_EQ(*it, "BBSL");
  // The fixed totals keep the test from passing on a walk that found too few library slots.
  EXPECT_EQ(groups, 572);
  EXPECT_EQ(core, 318);
  EXPECT_GE(filled, core);
}

}  // namespace trov_aux_files_test
