// The Auxiliary-file writer of the tests: the counts derived from a JSON model
// description, the Table and Statement files written from it, and Header Array
// data files written from a JSON list of arrays.

#include "tools/aux_writer/aux_writer_lib.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <stdexcept>

#include "base/fixed_text.h"
#include "base/krrun.h"
#include "fileio/fio.h"
#include "har/har_files.h"
#include "har/har_reader.h"
#include "har_array/char_headers.h"
#include "har_array/numeric_headers.h"
#include "model/qgprog.h"
#include "support/tool_run.h"
#include "textnum/program_identity.h"
#include "tools/aux_writer/compiled_statements.h"
#include "tools/aux_writer/staged_description.h"

namespace aux_writer {

using json = nlohmann::json;

namespace {

// Returns a reference, never a null result: a missing table is answered with a static empty array,
// so callers can loop over it or take its size without a check. When the table exists the
// reference points into the model, so it is valid as long as that model lives.
const json& table(const json& model, const char* name) {
  static const json empty = json::array();
  auto it = model.find(name);
  return it == model.end() ? empty : *it;
}

std::int32_t count(const json& model, const char* name) { return static_cast<std::int32_t>(table(model, name).size()); }

// The default applies when the key is absent. A key that is present with another JSON type is not
// replaced by the default; get throws instead, so a description error of that sort stops the run.
std::string str(const json& row, const char* key, const std::string& def) {
  auto it = row.find(key);
  return it == row.end() ? def : it->get<std::string>();
}
std::int32_t num(const json& row, const char* key, std::int32_t def) {
  auto it = row.find(key);
  return it == row.end() ? def : it->get<std::int32_t>();
}

// A set given by name, by number, or as {"set": number, "fixed": extent}.
std::int32_t set_ref(const json& model, const json& ref) {
  // Both routes end in a number that is valid for the "sets" table: a name goes through number_of,
  // which throws when no row has it, and a number is checked below.
  if (ref.is_string()) return number_of(model, "sets", ref.get<std::string>());
  const json& n = ref.is_object() ? ref.at("set") : ref;
  const auto k = n.get<std::int32_t>();
  // Set numbers start at 1. The test for less than 1 is needed for 0, which the unsigned
  // comparison with the table size would let through. With three sets, 1 to 3 pass and 0 or 4
  // throws.
  if (k < 1 || static_cast<std::size_t>(k) > table(model, "sets").size()) {
    throw std::runtime_error("no set number " + std::to_string(k));
  }
  return k;
}

// Argument set numbers of a row's "args".
std::vector<std::int32_t> arg_sets(const json& model, const json& row) {
  std::vector<std::int32_t> out;
  // A row without "args", or with a null there, has no arguments and gives an empty list. The
  // order of the arguments is kept, since the columns built from this list depend on it.
  if (auto it = row.find("args"); it != row.end() && !it->is_null()) {
    for (const auto& n : *it) out.push_back(set_ref(model, n));
  }
  return out;
}

// Statements of one kind, in model order.
std::vector<json> statements_of(const json& model, const std::string& kind) {
  std::vector<json> out;
  for (const auto& s : table(model, "statements")) {
    // Matching rows are copied out, so the position of a row in the result is its number within
    // its own kind and no longer its number among all statements. A statement without "kind" makes
    // at throw.
    if (s.at("kind").get<std::string>() == kind) out.push_back(s);
  }
  return out;
}

// The coefficient list of a statement.
std::vector<std::int32_t> statement_coefs(const json& model, const json& s) {
  std::vector<std::int32_t> out;
  // An explicit "coefs" list replaces the derivation below altogether, even when the statement
  // also has "lhs" or "uses".
  if (auto it = s.find("coefs"); it != s.end()) {
    // By name, or by number (a code such as -100 for an assertion included).
    for (const auto& n : *it) {
      // Numbers pass through without a range check so that codes below 1 survive. Callers that
      // index a coefficient column with an entry must therefore test for at least 1 first, as the
      // propagation of changes in write_table_file does.
      out.push_back(n.is_number() ? n.get<std::int32_t>() : number_of(model, "coefficients", n.get<std::string>()));
    }
    return out;
  }
  // For a formula the left-hand side comes first and the used coefficients follow;
  // write_table_file relies on entry 0 being the left-hand side. A formula for coefficient 1 that
  // uses 2 and 3 gives 1, 2, 3. Kinds not named here give an empty list.
  const std::string kind = s.at("kind");
  if (kind == "fm") {
    out.push_back(number_of(model, "coefficients", s.at("lhs")));
    for (const auto& n : s.value("uses", json::array())) out.push_back(number_of(model, "coefficients", n));
  } else if (kind == "rd" || kind == "wr" || kind == "ds") {
    out.push_back(number_of(model, "coefficients", s.at("coef")));
  }
  return out;
}

// Seven argument columns of a READ, WRITE or DISPLAY: the coefficient's
// argument sets, then zeros.
std::vector<std::int32_t> seven(const json& model, const json& s, const char* key) {
  std::vector<std::int32_t> v(7, 0);
  if (auto it = s.find(key); it != s.end()) {
    // Entries past the seventh are dropped and slots that the list does not reach stay zero, so
    // the result has seven entries in each case, which col7 needs.
    for (std::size_t k = 0; k < 7 && k < it->size(); ++k) v[k] = (*it)[k].get<std::int32_t>();
    return v;
  }
  // The fallback to the coefficient's own sets applies to the keys "rdarg", "wrarg" and "dsarg".
  // The "...seteltisin" keys do not end in "arg" and stay all zero unless given. A coefficient
  // over sets 3 and 1 gives 3, 1, 0, 0, 0, 0, 0.
  if (std::string(key).ends_with("arg") && s.contains("coef")) {
    const auto& coefs = table(model, "coefficients");
    const auto c = coefs[static_cast<std::size_t>(number_of(model, "coefficients", s.at("coef")) - 1)];
    const auto sets = arg_sets(model, c);
    for (std::size_t k = 0; k < sets.size() && k < 7; ++k) v[k] = sets[k];
  }
  return v;
}

// Zero stands for a row that names no file; real file numbers start at 1. A name that is not in
// the "files" table makes number_of throw.
std::int32_t file_no(const json& model, const json& row, const char* key) {
  auto it = row.find(key);
  return it == row.end() ? 0 : number_of(model, "files", it->get<std::string>());
}

// ---- Table file output -----------------------------------------------------------

class axt_writer {
 public:
  // Writes arrays to a unit that the caller has already opened and indexed; the writer neither
  // opens nor closes it. The calls share one 70-character status text, st_, which is handed to
  // each put routine.
  explicit axt_writer(int unit) : unit_(unit) {}
  // Joins the strings into one text of fixed-width fields, the form putcv takes. With len 4, the
  // strings "ab" and "c" become "ab" and two blanks followed by "c" and three blanks, with n equal
  // to 2.
  void chars(const char* hdr, std::int32_t len, const std::vector<std::string>& v) {
    std::string arr;
    for (const auto& s : v) arr += fixed_text::pad(s, static_cast<std::size_t>(len));
    const auto n = static_cast<std::int32_t>(v.size());
    // An empty list still needs storage behind it: one blank element is passed with a declared
    // size of 1, while the count n stays 0. The header is thus written even when there are no
    // rows.
    if (arr.empty()) arr.assign(static_cast<std::size_t>(len), ' ');
    putcv(unit_, hdr, arr, len, std::max(1, n), 1, n, len, "", st_);
  }
  void ints(const char* hdr, const std::vector<std::int32_t>& v) {
    std::vector<std::int32_t> arr = v;
    const auto n = static_cast<std::int32_t>(v.size());
    // As for chars, an empty list is backed by one zero so that the declared size of 1 has an
    // element behind it; the count passed is still 0.
    if (arr.empty()) arr.push_back(0);
    putiv(unit_, hdr, arr, std::max(1, n), 1, n, 1, "", st_);
  }
  // rows x cols, column-major.
  void imat(const char* hdr, std::int32_t rows, std::int32_t cols, const std::vector<std::int32_t>& v) {
    std::vector<std::int32_t> arr = v;
    // Brings the data to the declared size, zero-filling what is short and cutting what is over. A
    // matrix of 11 rows and no columns is backed by 11 zeros, while rows and cols are passed on as
    // 11 and 0.
    arr.resize(static_cast<std::size_t>(std::max(1, rows) * std::max(1, cols)), 0);
    putim(unit_, hdr, arr, std::max(1, rows), std::max(1, cols), rows, cols, "", st_);
  }

 private:
  int unit_;
  std::string st_ = std::string(70, ' ');
};

// A per-row column: the member's own key when the row gives it, else def(row).
template <typename F>
std::vector<std::string> col_s(const std::vector<json>& rows, const char* member, F def) {
  std::vector<std::string> v;
  for (const auto& r : rows) v.push_back(r.contains(member) ? r.at(member).get<std::string>() : def(r));
  return v;
}
// The integer counterpart of col_s. The default function runs just for rows that lack the key, so
// a default that would throw, such as number_of on a missing name, does no harm when the row gives
// the column itself.
template <typename F>
std::vector<std::int32_t> col_i(const std::vector<json>& rows, const char* member, F def) {
  std::vector<std::int32_t> v;
  for (const auto& r : rows) v.push_back(r.contains(member) ? r.at(member).get<std::int32_t>() : def(r));
  return v;
}
// Turns one list of seven per row into a column-major matrix of n rows and 7 columns, the layout
// imat expects. Slot k of row i lands at i + k * n: with two rows, slot 3 of row 1 (both counted
// from 0) lands at 1 + 3 * 2 = 7. The function row7 must return at least seven entries.
template <typename F>
std::vector<std::int32_t> col7(const std::vector<json>& rows, F row7) {
  const auto n = rows.size();
  std::vector<std::int32_t> v(n * 7, 0);
  for (std::size_t i = 0; i < n; ++i) {
    const auto r = row7(rows[i]);
    for (std::size_t k = 0; k < 7; ++k) v[i + k * n] = r[k];
  }
  return v;
}

// Copies the rows, so the result stays usable apart from the model. A missing table gives an empty
// vector.
std::vector<json> rows_of(const json& model, const char* name) {
  const auto& t = table(model, name);
  return {t.begin(), t.end()};
}

// The eleven integers of a complementarity: "ints" as given, then the named
// parts in their rows (1 the levels coefficient of the variable, 2 the
// expression's coefficient, 3 the variable, 4 the expression variable, 5 and
// 6 the bound coefficients, 7 the dummy variable, 9 and 11 the
// bound-difference variables).
std::vector<std::int32_t> complementarity_ints(const json& model, const json& cp) {
  // The raw "ints" go in first and the named parts overwrite them, so a description can give the
  // raw list and correct single entries by name. Rows 8 and 10 have no named part and come from
  // "ints" alone, or stay zero.
  std::vector<std::int32_t> v(11, 0);
  const auto in = cp.value("ints", json::array());
  for (std::size_t k = 0; k < 11 && k < in.size(); ++k) v[k] = in[k];
  // Rows are counted from 1 here to agree with the numbering in the comment above, hence the row -
  // 1. An absent key leaves the entry as it was.
  const auto put = [&](std::size_t row, const char* key, const char* table) {
    if (cp.contains(key)) v[row - 1] = number_of(model, table, cp.at(key).get<std::string>());
  };
  put(1, "levels", "coefficients");
  put(2, "expression", "coefficients");
  put(3, "variable", "variables");
  put(4, "expression_variable", "variables");
  put(7, "dummy", "variables");
  put(9, "lower_difference", "variables");
  put(11, "upper_difference", "variables");
  for (const auto& [row, key] : {std::pair<std::size_t, const char*>{5, "lower"}, {6, "upper"}}) {
    // A bound fills its row when it is given by a coefficient. A bound written as a number leaves
    // the row alone; its text is carried by complementarity_text instead.
    if (cp.contains(key) && cp.at(key).contains("coef")) {
      v[row - 1] = number_of(model, "coefficients", cp.at(key).at("coef").get<std::string>());
    }
  }
  return v;
}

// The 63 characters of a complementarity: type, the kinds of its bounds
// ("s" a number written, "a" a coefficient), its name in 20, the written
// bounds in 20 each; the name alone when the row gives no type.
std::string complementarity_text(const json& cp) {
  const std::string name = cp.at("name").get<std::string>();
  if (!cp.contains("type")) return name;
  // Blank-fills short texts and cuts long ones, which keeps the later fields at fixed offsets.
  // With a one-character type the total is 1 + 1 + 1 + 20 + 20 + 20 = 63.
  const auto fit = [](std::string t, std::size_t n) {
    t.resize(n, ' ');
    return t;
  };
  // A blank marks a bound that is absent. For a lower bound with "value" and an upper bound with
  // "coef", the two characters after the type are "sa", the lower field holds the written number
  // and the upper field is blank.
  const auto kind = [&](const char* key) {
    if (!cp.contains(key)) return std::string(" ");
    return std::string(cp.at(key).contains("coef") ? "a" : "s");
  };
  const auto written = [&](const char* key) {
    return cp.contains(key) && cp.at(key).contains("value") ? cp.at(key).at("value").get<std::string>() : std::string();
  };
  return cp.at("type").get<std::string>() + kind("lower") + kind("upper") + fit(name, 20) + fit(written("lower"), 20) +
         fit(written("upper"), 20);
}

// The presence of the key decides, not its length: a set with an empty "elements" list counts as
// known and has size 0.
bool elements_known(const json& set) { return set.contains("elements"); }

// A coefficient's range restriction as one text: "ranges" given as a text
// ("GE0LE1") or as its characters.
std::string range_text(const json& coef) {
  auto it = coef.find("ranges");
  if (it == coef.end()) return {};
  if (it->is_string()) return it->get<std::string>();
  std::string out;
  for (const auto& c : *it) out += c.get<std::string>();
  return out;
}

// Writes the headers in a fixed sequence on a unit that must already be open with its index
// created, as write_aux_files arranges. Of the counts c it uses just datexs; lengths of columns
// come from the rows themselves, so an override in the "counts" section alters the Statement file
// and not these columns.
void write_table_file(const json& model, const axs_counts& c, int unit) {
  axt_writer w(unit);
  const auto sets = rows_of(model, "sets");
  const auto subsets = rows_of(model, "subsets");
  const auto files = rows_of(model, "files");
  const auto coefs = rows_of(model, "coefficients");
  const auto vars = rows_of(model, "variables");
  const auto eqs = rows_of(model, "equations");
  const auto stmts = rows_of(model, "statements");
  const auto loops = rows_of(model, "loops");
  const auto updates = rows_of(model, "updates");
  const auto fms = statements_of(model, "fm");
  const auto rds = statements_of(model, "rd");
  const auto wrs = statements_of(model, "wr");
  const auto dss = statements_of(model, "ds");
  const auto trs = statements_of(model, "tr");

  // Identity.
  w.chars("DTXT", 40, {c.datexs});
  w.imat("XXPR", 2, 1, {0, num(model, "release", program_identity::release_version)});
  // The compiler name as the running program reports it.
  std::string st(70, ' ');
  // krscmp has to run before krccmp, which takes the text it left in st. The result serves as the
  // default, so a description that gives "compiler" still decides what is written.
  krscmp(st);
  std::string comp(6, ' ');
  krccmp(comp, st);
  w.chars("XXCP", 6, {str(model, "compiler", comp)});
  w.chars("90CD", 1, {str(model, "generation", "y")});
  w.chars("TSFN", 256, {str(model, "qvt", ""), str(model, "sti", "")});
  w.ints("COPR", {num(model, "copr", 4)});

  // Statements.
  std::map<std::string, std::int32_t> kind_count;
  std::vector<std::int32_t> igtn, ncsr, csri;
  for (const auto& s : stmts) {
    const std::string kind = s.at("kind");
    // The counter is advanced for each statement, also for one that gives its own "igtbn", because
    // the default is evaluated before num looks for the key. Kinds rd, fm, rd get 1, 1, 2, and a
    // number given on the first rd leaves the last one at 2.
    igtn.push_back(num(s, "igtbn", ++kind_count[kind]));
    const auto cl = statement_coefs(model, s);
    // The lists are stored as lengths in NCSR and one joined run in CSRI, so a statement's entries
    // are found by adding up the lengths before it. Lists of 3, 0 and 1 entries give NCSR 3, 0, 1
    // and four entries in CSRI.
    ncsr.push_back(static_cast<std::int32_t>(cl.size()));
    csri.insert(csri.end(), cl.begin(), cl.end());
  }
  w.chars("IGTP", 2, col_s(stmts, "igtp", [](const json& r) { return r.at("kind").get<std::string>(); }));
  w.ints("IGLN", col_i(stmts, "iglno", [](const json& r) { return num(r, "line", 0); }));
  w.ints("IGCN", col_i(stmts, "igcno", [](const json& r) { return num(r, "col", 1); }));
  w.ints("NCSR", ncsr);
  w.ints("CSRI", csri);
  w.chars("IGPS", 1, col_s(stmts, "igpostsim", [](const json& r) { return std::string(r.value("postsim", false) ? "y" : "n"); }));
  w.ints("IGTN", igtn);

  // Formulas.
  w.chars("FMHR", 1, col_s(fms, "fmhasras", [](const json&) { return std::string("n"); }));
  // FSLM and FMLM form the same kind of pair, length and joined values. The key "fmsizelhsmapinfo"
  // replaces the length alone, so a description that uses it must keep it in step with "lhsmap".
  const auto fslm = col_i(fms, "fmsizelhsmapinfo", [](const json& r) {
    return static_cast<std::int32_t>(r.value("lhsmap", json::array()).size());
  });
  w.ints("FSLM", fslm);
  std::vector<std::int32_t> fmlm;
  for (const auto& f : fms) {
    for (const auto& v : f.value("lhsmap", json::array())) fmlm.push_back(v.get<std::int32_t>());
  }
  w.ints("FMLM", fmlm);
  w.chars("FMIN", 1, col_s(fms, "fminit", [](const json& r) { return std::string(r.value("initial", false) ? "y" : "n"); }));
  w.ints("FMLC", col_i(fms, "fmlscn", [&](const json& r) { return number_of(model, "coefficients", r.at("lhs")); }));
  w.chars("FMTP", 1, col_s(fms, "fmtp", [](const json&) { return std::string("u"); }));
  w.chars("FMRA", 1, col_s(fms, "fmhasrandom", [](const json&) { return std::string("n"); }));

  // Loops.
  w.ints("NMLP", {static_cast<std::int32_t>(loops.size())});
  w.ints("LPIG", col_i(loops, "igno", [](const json&) { return 0; }));
  w.ints("LPIN", col_i(loops, "index", [](const json&) { return 0; }));
  w.ints("LPSN", col_i(loops, "set", [](const json&) { return 0; }));
  w.ints("LPMI", col_i(loops, "match", [](const json&) { return 0; }));
  w.chars("LPBE", 1, col_s(loops, "be", [](const json&) { return std::string(" "); }));
  w.chars("LPNM", 32, col_s(loops, "name", [](const json&) { return std::string(); }));
  w.ints("LPLV", col_i(loops, "level", [](const json&) { return 1; }));

  std::vector<std::string> innam;
  for (const auto& n : table(model, "indices")) innam.push_back(n);
  w.chars("INNM", 12, innam);
  w.chars("FMIU", 1, col_s(fms, "fminitwrudv", [](const json&) { return std::string("n"); }));
  w.ints("FMIF", col_i(fms, "fminitwrudvfileno", [](const json&) { return 0; }));
  w.chars("FMIH", 4, col_s(fms, "fminitwrudvheader", [](const json&) { return std::string(); }));
  w.chars("FMIL", 70, col_s(fms, "fminitwrudvlongname", [](const json&) { return std::string(); }));

  // Coefficients.
  std::vector<std::int32_t> cstn;
  // The argument sets of the coefficients are joined in row order, and CNIN below holds how many
  // belong to each. Coefficients over sets (1, 2), none, and (2) give CNIN 2, 0, 1 and CSTN 1, 2,
  // 2.
  for (const auto& k : coefs) {
    const auto a = arg_sets(model, k);
    cstn.insert(cstn.end(), a.begin(), a.end());
  }
  std::vector<std::int32_t> updated(coefs.size(), 0);
  // One flag per coefficient at its number less 1. Several updates of one coefficient set the same
  // flag again, and an update that names an unknown coefficient throws.
  for (const auto& u : updates) updated[static_cast<std::size_t>(number_of(model, "coefficients", u.at("coef")) - 1)] = 1;
  w.chars("CSNM", 12, col_s(coefs, "csnam", [](const json& r) { return r.at("name").get<std::string>(); }));
  w.ints("CNIN", col_i(coefs, "csnind", [](const json& r) { return static_cast<std::int32_t>(r.value("args", json::array()).size()); }));
  w.ints("CSTN", cstn);
  w.chars("CSOW", 1, col_s(coefs, "csow", [](const json&) { return std::string("n"); }));
  // A coefficient changes during the simulation when it is updated, or when
  // a formula computes it from one that changes.
  std::vector<std::int32_t> changes = updated;
  // Repeats until a pass adds nothing, because a formula may stand before the one it depends on.
  // If A is updated and the formulas are C from B, then B from A, the first pass marks B, the
  // second C, and the third ends the loop. Flags are set and not cleared, so the loop must end.
  for (bool more = true; more;) {
    more = false;
    for (const auto& f : fms) {
      // The formula's list: its left-hand side (or a code such as -100 for
      // an assertion), then the coefficients it uses.
      const auto cl = statement_coefs(model, f);
      // A formula with no list, or with a code below 1 in first place, has no coefficient to mark,
      // and the index on the next line would be out of range for it.
      if (cl.empty() || cl[0] < 1) continue;
      const auto lhs = static_cast<std::size_t>(cl[0] - 1);
      if (changes[lhs]) continue;
      for (std::size_t k = 1; k < cl.size(); ++k) {
        // The used entries may be codes too, so they are tested before they serve as an index. One
        // changing input is enough, hence the break below.
        if (cl[k] >= 1 && changes[static_cast<std::size_t>(cl[k] - 1)]) {
          changes[lhs] = 1;
          more = true;
          break;
        }
      }
    }
  }
  {
    std::vector<std::string> sm;
    for (std::size_t i = 0; i < coefs.size(); ++i) {
      // The key "cssmch" replaces the result for its own coefficient just in the output. The
      // propagation above has finished by then and does not see it.
      sm.push_back(coefs[i].contains("cssmch") ? coefs[i].at("cssmch").get<std::string>() : (changes[i] ? "y" : "n"));
    }
    w.chars("CSSM", 1, sm);
  }
  w.chars("CSTP", 1, col_s(coefs, "cstp", [](const json& r) { return str(r, "type", "r"); }));
  {
    // Values are assigned to a coefficient that a statement reads or that a
    // formula computes.
    const auto all = rows_of(model, "statements");
    std::vector<std::string> assigned;
    for (const auto& r : all) {
      // Collected by name from "coef" and "lhs". A statement that gives its coefficients through
      // "coefs" alone adds nothing here.
      const std::string k = str(r, "kind", "");
      if (k == "rd" && r.contains("coef")) assigned.push_back(r.at("coef").get<std::string>());
      if (k == "fm" && r.contains("lhs")) assigned.push_back(r.at("lhs").get<std::string>());
    }
    w.chars("CSAS", 1, col_s(coefs, "csas", [&](const json& r) {
              const std::string n = str(r, "name", "");
              return std::string(std::find(assigned.begin(), assigned.end(), n) != assigned.end() ? "a" : "n");
            }));
  }
  w.chars("CSVT", 1, col_s(coefs, "csvpqtype", [](const json&) { return std::string("u"); }));
  w.ints("CSCL", col_i(coefs, "cschlen", [](const json&) { return 0; }));
  w.chars("CSNU", 1, col_s(coefs, "csnud", [](const json&) { return std::string("n"); }));
  w.ints("CSMD", col_i(coefs, "csmpdm", [](const json&) { return 0; }));
  w.ints("CSMC", col_i(coefs, "csmpcd", [](const json&) { return 0; }));
  {
    std::vector<std::string> iu;
    for (std::size_t i = 0; i < coefs.size(); ++i) {
      // Uses the flags of direct updates, not the propagated ones behind CSSM. A coefficient that
      // a formula computes from an updated one gets "y" in CSSM and "n" here.
      iu.push_back(coefs[i].contains("csiufm") ? coefs[i].at("csiufm").get<std::string>() : (updated[i] ? "y" : "n"));
    }
    w.chars("CSIU", 1, iu);
  }
  // A coefficient that holds a variable's levels values names that variable.
  w.ints("CSDI", col_i(coefs, "csdif", [&](const json& r) {
    // The counter v is raised before the comparison, so it is the 1-based number of the variable
    // being looked at. The first variable whose "levels" names this coefficient wins, and 0 means
    // that none does.
    std::int32_t v = 0;
    for (const auto& var : vars) {
      ++v;
      if (var.contains("levels") && var.at("levels") == r.at("name")) return v;
    }
    return 0;
  }));
  w.chars("CSLB", 80, col_s(coefs, "cslb", [](const json& r) { return str(r, "label", ""); }));
  // A range restriction: one or two bounds such as "GE0" or "GE0LE1", one
  // character an entry; a restriction of two bounds has its position negated.
  std::vector<std::int32_t> csrp;
  std::vector<std::string> csrt;
  for (const auto& k : coefs) {
    const std::string text = range_text(k);
    // Positions count characters from 1 and are taken before the text is appended. Restrictions
    // "GE0LE1", none and "GE0" give CSRP -1, 0, 7, and CSRT then holds nine characters, the
    // default for TPCR.
    const auto pos = static_cast<std::int32_t>(csrt.size()) + 1;
    // Bounds are counted by their opening letter, G or L. "GE0" has one and keeps a positive
    // position; "GE0LE1" has one of each, so its position is negated.
    const bool two = std::count(text.begin(), text.end(), 'G') + std::count(text.begin(), text.end(), 'L') > 1;
    csrp.push_back(text.empty() ? 0 : two ? -pos : pos);
    for (char ch : text) csrt.push_back(std::string(1, ch));
  }
  // Without coefficients this group of headers is left off the file altogether, unlike the columns
  // before and after it, which are written with a count of zero.
  if (!coefs.empty()) {
    w.ints("CSRP", csrp);
    w.ints("TPCR", {num(model, "tpcr", static_cast<std::int32_t>(csrt.size()))});
    w.chars("CSRT", 1, csrt);
    // A coefficient with a range restriction is needed on the first pass,
    // where its initial values are tested.
    w.chars("CSRC", 1, col_s(coefs, "csrc", [](const json& r) { return std::string(range_text(r).empty() ? "n" : "y"); }));
    // The number of the model's own coefficients (those numbered higher were
    // introduced by the system): all of them, unless the description says.
    w.ints("NUCS", {num(model, "nucs", static_cast<std::int32_t>(coefs.size()))});
  }
  w.chars("CSPI", 1, col_s(coefs, "cspostsim", [](const json&) { return std::string("n"); }));
  w.chars("CSMT", 2, col_s(coefs, "csmptp", [](const json&) { return std::string(); }));

  // Sets.
  std::vector<std::int32_t> elad;
  std::vector<std::string> stel;
  std::vector<std::int32_t> ssz;
  std::int32_t next = 1;
  for (const auto& s : sets) {
    if (elements_known(s)) {
      // The address is the 1-based place of the set's first name in STEL, where the names of all
      // known sets are joined. Sets with three elements, unknown elements and two elements give 1,
      // 0, 4.
      elad.push_back(next);
      for (const auto& e : s.at("elements")) stel.push_back(e);
      next += static_cast<std::int32_t>(s.at("elements").size());
      ssz.push_back(static_cast<std::int32_t>(s.at("elements").size()));
    } else {
      elad.push_back(0);
      // Address 0 marks a set without listed elements. Its size in SSZ falls back to -1 when the
      // row gives none, whereas SZUB below falls back to 0 for the same set.
      ssz.push_back(num(s, "size", -1));
    }
  }
  w.chars("STNM", 12, col_s(sets, "stnam", [](const json& r) { return r.at("name").get<std::string>(); }));
  w.ints("SZUB", col_i(sets, "stszub", [](const json& r) {
    return elements_known(r) ? static_cast<std::int32_t>(r.at("elements").size()) : num(r, "size", 0);
  }));
  // The address is looked up again through the set's name, since the column function sees the row
  // and not its position. number_of returns the first match, so set names have to be unique for
  // each row to get its own address.
  w.ints("ELAD", col_i(sets, "stadd", [&](const json& r) { return elad[static_cast<std::size_t>(number_of(model, "sets", r.at("name")) - 1)]; }));
  w.chars("STLB", 80, col_s(sets, "stlb", [](const json& r) { return str(r, "label", ""); }));
  w.chars("STEH", 4, col_s(sets, "stelhd", [](const json& r) { return str(r, "header", ""); }));
  w.ints("STEF", col_i(sets, "stelfn", [&](const json& r) { return file_no(model, r, "file"); }));
  w.chars("ELST", 1, col_s(sets, "stelst", [](const json& r) { return std::string(elements_known(r) ? "f" : "u"); }));
  w.chars("STTP", 1, col_s(sets, "sttp", [](const json&) { return std::string("n"); }));
  w.ints("STIS", col_i(sets, "stiscn", [](const json&) { return 0; }));
  w.ints("STIE", col_i(sets, "stiecn", [](const json&) { return 0; }));
  w.ints("STSI", col_i(sets, "stisin", [](const json&) { return 0; }));
  w.ints("STEI", col_i(sets, "stiein", [](const json&) { return 0; }));
  w.chars("STTM", 6, col_s(sets, "stistm", [](const json&) { return std::string(); }));
  w.ints("STZC", col_i(sets, "stszcn", [](const json&) { return 0; }));
  // A set's size is fixed: the number of its elements, or the size given.
  w.chars("STZS", 1, col_s(sets, "stszst", [](const json&) { return std::string("f"); }));
  w.chars("STPS", 1, col_s(sets, "stpostsim", [](const json&) { return std::string("n"); }));
  w.ints("SSZ ", ssz);
  w.chars("STEL", 12, stel);
  // Long element names: the tiny models have none beyond the names themselves.
  w.chars("LSTL", 40, stel);
  // The compiled set expressions of the sets that have one ("expression":
  // set numbers and operator codes), when any set has one.
  if (std::any_of(sets.begin(), sets.end(), [](const json& r) { return r.contains("expression"); })) {
    std::vector<std::int32_t> nterms, terms;
    for (const auto& r : sets) {
      // A set without an expression still gets an entry of 0 in NTSE. This keeps one length per
      // set, so that the joined terms in SXPA can be divided among the sets by adding up the
      // lengths.
      const auto e = r.value("expression", json::array());
      nterms.push_back(static_cast<std::int32_t>(e.size()));
      for (const auto& t : e) terms.push_back(t.get<std::int32_t>());
    }
    w.ints("NTSE", nterms);
    w.ints("SXPA", terms);
    // One zero per set to match NTSE, together with an empty SSGA, which chars backs with a single
    // blank element.
    w.ints("NSSG", std::vector<std::int32_t>(sets.size(), 0));
    w.chars("SSGA", 12, {});
  }

  // Subsets.
  w.ints("SSLS", col_i(subsets, "ssltsn", [&](const json& r) { return set_ref(model, r.at("small")); }));
  w.ints("SSBS", col_i(subsets, "ssbgsn", [&](const json& r) { return set_ref(model, r.at("big")); }));
  w.ints("SSEF", col_i(subsets, "ssenfn", [&](const json& r) { return file_no(model, r, "file"); }));
  w.chars("SSEH", 4, col_s(subsets, "ssenhd", [](const json& r) { return str(r, "header", ""); }));
  w.chars("SSPS", 1, col_s(subsets, "sspostsim", [](const json&) { return std::string("n"); }));
  // The map into the big set: from element numbers on a file when the row
  // names a header, else by element names.
  w.chars("SSTP", 1, col_s(subsets, "sstp", [](const json& r) { return std::string(r.contains("header") ? "n" : "e"); }));

  // Logical files; the last "FLUS" entry is the extra file for terminal data.
  if (!files.empty()) {
    // A file is used by the run's statements when a READ, WRITE or TRANSFER
    // names it, or a set or subset takes its elements from it; "sm" in the
    // row says so for any other file.
    const auto used = [&](const json& r) {
      if (r.value("sm", false)) return true;
      const auto name = r.at("name").get<std::string>();
      for (const auto& st : stmts) {
        // The keys are tried on statements of every kind, so no list of kinds has to be kept in
        // step here. A key that a statement lacks is skipped.
        for (const char* key : {"file", "from", "to"}) {
          if (st.contains(key) && st.at(key).get<std::string>() == name) return true;
        }
      }
      for (const auto* t : {&sets, &subsets}) {
        for (const auto& row : *t) {
          if (row.contains("file") && row.at("file").get<std::string>() == name) return true;
        }
      }
      return false;
    };
    w.chars("FLSM", 1, col_s(files, "flsm", [&](const json& r) { return std::string(used(r) ? "y" : "n"); }));
    w.chars("FLTP", 3, col_s(files, "fltyp", [](const json& r) { return str(r, "type", "old"); }));
    w.chars("FLST", 1, col_s(files, "flstat", [](const json&) { return std::string("?"); }));
    w.chars("FLFM", 1, col_s(files, "flfm", [](const json& r) { return str(r, "form", "h"); }));
    w.chars("FLLN", 20, col_s(files, "fllnam", [](const json& r) { return r.at("name").get<std::string>(); }));
    w.chars("FLAN", 40, col_s(files, "flanam", [](const json& r) { return str(r, "actual", ""); }));
    w.chars("FLTO", 3, col_s(files, "fltoo", [](const json&) { return std::string(); }));
    w.chars("FLSP", 1, col_s(files, "flspsp", [](const json&) { return std::string("n"); }));
  }
  {
    // A file is updated when a READ from it reads an updated coefficient.
    std::vector<std::string> flus(files.size() + 1, "n");
    for (const auto& r : rds) {
      const auto k = number_of(model, "coefficients", r.at("coef"));
      // The flag sits at the file's number less 1, so a READ of an updated coefficient has to name
      // a file. With files F1 and F2 and an updated coefficient read from F2, the entries are "n",
      // "y", "n".
      if (updated[static_cast<std::size_t>(k - 1)]) flus[static_cast<std::size_t>(file_no(model, r, "file") - 1)] = "y";
    }
    // Overrides come after the derived flags and so replace them. The loop stops at the number of
    // files, which leaves the extra last entry at "n".
    for (std::size_t i = 0; i < files.size(); ++i) {
      if (files[i].contains("fludst")) flus[i] = files[i].at("fludst").get<std::string>();
    }
    w.chars("FLUS", 1, flus);
  }

  // READ statements.
  if (!rds.empty()) {
    // The READ group, like those for TRANSFER, WRITE and DISPLAY below, is left off when there is
    // no such statement. The row order is that of statements_of, the same order that gives each
    // statement its default IGTN number.
    w.ints("RDFN", col_i(rds, "rdfln", [&](const json& r) { return file_no(model, r, "file"); }));
    w.imat("RDAG", static_cast<std::int32_t>(rds.size()), 7, col7(rds, [&](const json& r) { return seven(model, r, "rdarg"); }));
    w.imat("RDEI", static_cast<std::int32_t>(rds.size()), 7, col7(rds, [&](const json& r) { return seven(model, r, "rdseteltisin"); }));
    w.chars("RDIN", 1, col_s(rds, "rdinit", [](const json&) { return std::string("n"); }));
    w.chars("RDHD", 4, col_s(rds, "rdhd", [](const json& r) { return str(r, "header", ""); }));
    w.chars("RDTP", 1, col_s(rds, "rdtp", [](const json&) { return std::string("h"); }));
    w.chars("RDLN", 70, col_s(rds, "rdlnm", [](const json& r) { return str(r, "long", ""); }));
    w.chars("RDIH", 1, col_s(rds, "rdifheaderexists", [](const json&) { return std::string("n"); }));
  }
  if (!trs.empty()) {
    w.ints("TRF1", col_i(trs, "trfln1", [&](const json& r) { return file_no(model, r, "from"); }));
    w.ints("TRF2", col_i(trs, "trfln2", [&](const json& r) { return file_no(model, r, "to"); }));
    w.chars("TRHD", 4, col_s(trs, "trhd", [](const json& r) { return str(r, "header", ""); }));
    w.chars("TRIH", 1, col_s(trs, "trifheaderexists", [](const json&) { return std::string("n"); }));
  }
  if (!wrs.empty()) {
    const auto n = static_cast<std::int32_t>(wrs.size());
    w.ints("WRFN", col_i(wrs, "wrfln", [&](const json& r) { return file_no(model, r, "file"); }));
    w.chars("WRHD", 4, col_s(wrs, "wrhd", [](const json& r) { return str(r, "header", ""); }));
    w.chars("WRVL", 1, col_s(wrs, "wrvltp", [](const json&) { return std::string("c"); }));
    w.chars("WRLN", 70, col_s(wrs, "wrln", [](const json& r) { return str(r, "long", ""); }));
    w.chars("WRLB", 80, col_s(wrs, "wrlb", [](const json& r) { return str(r, "label", ""); }));
    w.imat("WRAG", n, 7, col7(wrs, [&](const json& r) { return seven(model, r, "wrarg"); }));
    w.imat("WREI", n, 7, col7(wrs, [&](const json& r) { return seven(model, r, "wrseteltisin"); }));
    w.ints("WRCN", col_i(wrs, "wrcsn", [&](const json& r) { return number_of(model, "coefficients", r.at("coef")); }));
    const auto tb = col_s(wrs, "wrtabletype", [](const json&) { return std::string("n"); });
    w.chars("WRTB", 1, tb);
    // WRTN and WRCV are again a pair of lengths and joined values. A WRITE without "table" adds a
    // length of 0 and no values.
    std::vector<std::int32_t> tn, cv;
    for (const auto& r : wrs) {
      const auto t = r.value("table", json::array());
      tn.push_back(static_cast<std::int32_t>(t.size()));
      for (const auto& v : t) cv.push_back(v.get<std::int32_t>());
    }
    w.ints("WRTN", tn);
    w.ints("WRCV", cv);
    w.chars("WRVR", 1, col_s(wrs, "wrvar", [](const json&) { return std::string("n"); }));
    w.chars("WRTP", 1, col_s(wrs, "wrtp", [](const json&) { return std::string("h"); }));
    w.chars("WRMT", 1, col_s(wrs, "wrmaptp", [](const json&) { return std::string(" "); }));
  }
  if (!dss.empty()) {
    const auto n = static_cast<std::int32_t>(dss.size());
    w.chars("DSLB", 80, col_s(dss, "dslb", [](const json& r) { return str(r, "label", ""); }));
    w.imat("DSAG", n, 7, col7(dss, [&](const json& r) { return seven(model, r, "dsarg"); }));
    w.imat("DSEI", n, 7, col7(dss, [&](const json& r) { return seven(model, r, "dsseteltisin"); }));
    w.ints("DSCN", col_i(dss, "dscsn", [&](const json& r) { return number_of(model, "coefficients", r.at("coef")); }));
  }

  // Updates (read by the main program).
  {
    // Thirteen program counts; the 11th is the number of update statements.
    std::vector<std::int32_t> pgcn(13, 0);
    // The override is the top-level key "numud". An override of the same name inside the "counts"
    // section acts on the Statement file through derive_counts and does not reach this header.
    pgcn[10] = num(model, "numud", static_cast<std::int32_t>(updates.size()));
    w.ints("PGCN", pgcn);
    w.chars("UDTP", 1, col_s(updates, "udtp", [](const json& r) { return str(r, "type", "p"); }));
    w.ints("UDLC", col_i(updates, "udlscn", [&](const json& r) { return number_of(model, "coefficients", r.at("coef")); }));
    std::vector<std::int32_t> nc, cp, cv;
    for (const auto& u : updates) {
      const auto l = u.value("list", json::array());
      nc.push_back(num(u, "udncvi", static_cast<std::int32_t>(l.size())));
      // The start is taken before the update's own list is appended, and counts from 1. Lists of
      // 2, 0 and 3 entries give UDNC 2, 0, 3 and UDCP 1, 3, 3; an empty list thus shares its start
      // with the next one.
      cp.push_back(static_cast<std::int32_t>(cv.size()) + 1);
      for (const auto& v : l) cv.push_back(v.get<std::int32_t>());
    }
    w.ints("UDNC", nc);
    w.ints("UDCP", cp);
    w.ints("UDCV", cv);
  }

  // Mappings (none in these models), the interpreter's switches and the
  // largest rank of the program's pointer records.
  w.ints("NOMF", {num(model, "nomf", 0)});
  w.chars("CITS", 1, {str(model, "cits", "n")});
  w.chars("SVFM", 1, {str(model, "svfm", "n")});
  w.ints("MXDP", {num(model, "mxdp", 7)});

  // Variables.
  std::vector<std::int32_t> vstn, ncsv, csmv;
  std::vector<std::string> cvtp, bvtp;
  for (const auto& v : vars) {
    // VSTN joins the argument sets of all variables and CSMV their coefficient numbers, in row
    // order; VNIN and NCSV hold the lengths that divide them again.
    const auto a = arg_sets(model, v);
    vstn.insert(vstn.end(), a.begin(), a.end());
    const auto l = v.value("coefs", json::array());
    ncsv.push_back(static_cast<std::int32_t>(l.size()));
    for (const auto& n : l) csmv.push_back(number_of(model, "coefficients", n));
    const std::string stat = str(v, "status", "c");
    const std::string ct = str(v, "change", "p");
    // CVTP and BVTP are dense columns: they have an entry just for variables of the statuses
    // tested, so their positions are not variable numbers. Statuses c, o, b give one entry in CVTP
    // and two in BVTP. The tests must agree with those for numcvc and numbvc in derive_counts, or
    // the counts and columns differ.
    if (stat == "c") cvtp.push_back(ct);
    if (stat == "c" || stat == "b") bvtp.push_back(ct);  // the variables with results
  }
  if (!vars.empty()) {
    w.chars("VCNM", 15, col_s(vars, "vcnam", [](const json& r) { return r.at("name").get<std::string>(); }));
    w.chars("VCST", 1, col_s(vars, "vcstat", [](const json& r) { return str(r, "status", "c"); }));
    w.ints("VNIN", col_i(vars, "vcnind", [](const json& r) { return static_cast<std::int32_t>(r.value("args", json::array()).size()); }));
    w.ints("VSTN", vstn);
    // A variable the program holds values of: condensed, or backsolved (its
    // components are results, counted in the solution vector).
    w.chars("VCPG", 1, col_s(vars, "vcpgch", [](const json& r) {
      const std::string st = str(r, "status", "c");
      return std::string(st == "c" || st == "b" ? "y" : "n");
    }));
    w.chars("VCLB", 80, col_s(vars, "vclb", [](const json& r) { return str(r, "label", ""); }));
    w.ints("NCSV", ncsv);
    w.ints("CSMV", csmv);
    // Levels values: "levels" names the coefficient that holds them, or
    // "levels_value" gives one value for every component (as text).
    w.ints("VCLV", col_i(vars, "vclev", [&](const json& r) {
      // A coefficient takes precedence over a fixed value: its number is stored if "levels" is
      // there, -1 if just "levels_value" is, and 0 for neither. The text behind the -1 is written
      // in VCLC.
      if (r.contains("levels")) return number_of(model, "coefficients", r.at("levels"));
      return r.contains("levels_value") ? -1 : 0;
    }));
    w.chars("VCLC", 16, col_s(vars, "vclevc", [](const json& r) { return str(r, "levels_value", ""); }));
    w.chars("VCVT", 1, col_s(vars, "vcvpqtype", [](const json& r) { return str(r, "vpq", "u"); }));
    w.ints("VCBE", col_i(vars, "vcbseq", [](const json&) { return 0; }));
    w.chars("VCTP", 1, col_s(vars, "vctp", [](const json& r) { return str(r, "change", "p"); }));
    w.chars("VCHO", 1, col_s(vars, "vchasios", [](const json&) { return std::string("n"); }));
    w.chars("CVTP", 1, cvtp);
    w.chars("BVTP", 1, bvtp);
  }

  // Equations.
  if (!eqs.empty()) {
    std::vector<std::int32_t> estn;
    for (const auto& e : eqs) {
      const auto a = arg_sets(model, e);
      estn.insert(estn.end(), a.begin(), a.end());
    }
    w.chars("EQNM", 20, col_s(eqs, "eqnam", [](const json& r) { return r.at("name").get<std::string>(); }));
    w.chars("EQLB", 80, col_s(eqs, "eqlb", [](const json& r) { return str(r, "label", ""); }));
    w.chars("EQST", 1, col_s(eqs, "eqstat", [](const json& r) { return str(r, "status", "c"); }));
    w.ints("ENIN", col_i(eqs, "eqnind", [](const json& r) { return static_cast<std::int32_t>(r.value("args", json::array()).size()); }));
    w.ints("ESTN", estn);
    w.chars("EQPG", 1, col_s(eqs, "eqpgch", [](const json& r) { return std::string(str(r, "status", "c") == "c" ? "y" : "n"); }));
    // One submatrix per distinct variable of the equation's terms.
    w.ints("ENSB", col_i(eqs, "eqnsubmat", [](const json& r) {
      // Terms in the same variable share one submatrix, so terms in x, y and x count as 2. An
      // equation without terms is given 1, not 0.
      std::vector<std::string> seen;
      for (const auto& t : r.value("terms", json::array())) {
        const auto v = t.at("variable").get<std::string>();
        if (std::find(seen.begin(), seen.end(), v) == seen.end()) seen.push_back(v);
      }
      return seen.empty() ? 1 : static_cast<std::int32_t>(seen.size());
    }));
    std::vector<std::int32_t> eoin, voin, vosi;
    // These three lists are copied from the description without being checked against the
    // equations. The lengths of the first two are also written to the Statement file, as
    // topeqoccinfo and topvcoccinfo from derive_counts.
    for (const auto& v : model.value("eqoccinfo", json::array())) eoin.push_back(v);
    for (const auto& v : model.value("vcoccinfo", json::array())) voin.push_back(v);
    for (const auto& v : model.value("vcoccsinfo", json::array())) vosi.push_back(v);
    w.ints("EOIN", eoin);
    w.ints("VOIN", voin);
    w.ints("VOSI", vosi);
  }

  // Complementarities: 11 integers and a text each, given as they are
  // ("ints", "cpchar") or made from the named parts.
  {
    const auto cps = rows_of(model, "complementarities");
    std::vector<std::int32_t> cpin;
    for (const auto& cp : cps) {
      // Each complementarity adds exactly 11 integers, which makes it one column of the
      // column-major matrix CPIN. Appending them one after another is therefore enough, and no
      // reordering is needed.
      const auto v = complementarity_ints(model, cp);
      cpin.insert(cpin.end(), v.begin(), v.end());
    }
    w.imat("CPIN", 11, static_cast<std::int32_t>(cps.size()), cpin);
    w.chars("CPCH", 63, col_s(cps, "cpchar", [](const json& r) { return complementarity_text(r); }));
  }

  // The compiled formulas, updates, submatrices and backsolves, one header of
  // tokens each.
  for (const auto& [name, toks] : compiled_statement_headers(model)) w.chars(name.c_str(), 4, toks);
}

// ---- Statement file output --------------------------------------------------------

class axs_writer {
 public:
  // Writes a file of length-framed records. Binary mode keeps the bytes as they are on each
  // platform, and an existing file is emptied. The constructor throws if the file cannot be
  // opened, so a writer that exists has an open file.
  explicit axs_writer(const std::string& path) : path_(path), out_(path, std::ios::binary | std::ios::trunc) {
    if (!out_) throw std::runtime_error("cannot write " + path);
  }
  // Every record on the file, or the writer fails (a full disk, say).
  void finish() {
    // Closing flushes what is still buffered, and a failed write or flush leaves the stream in a
    // failed state that the next line sees. The destructor would also close the file but would
    // report nothing, so this must be called after the last record.
    out_.close();
    if (!out_) throw std::runtime_error("cannot finish writing " + path_);
  }
  // Puts the payload length in bytes before and after the payload, the framing of a Fortran
  // sequential unformatted record. The text "XSVN" takes 12 bytes on the file: a 4, the four
  // characters, and a 4 again.
  void record(const std::string& payload) {
    const auto n = static_cast<std::int32_t>(payload.size());
    put_int(n);
    out_.write(payload.data(), static_cast<std::streamsize>(payload.size()));
    put_int(n);
  }
  // Appends the value as four bytes, lowest first, whatever the byte order of the machine. The
  // shift works on the unsigned value, which keeps negative numbers well defined: -2 becomes the
  // bytes FE FF FF FF.
  static void add_int(std::string& p, std::int32_t v) {
    char b[4];
    const auto u = static_cast<std::uint32_t>(v);
    for (int k = 0; k < 4; ++k) b[k] = static_cast<char>((u >> (8 * k)) & 0xff);
    p.append(b, 4);
  }
  // The payload opens with four blanks in the place where a section record such as "BENF" has its
  // name. A single integer thus makes a payload of 8 bytes.
  void ints(const std::vector<std::int32_t>& v) {
    std::string p(4, ' ');
    for (auto x : v) add_int(p, x);
    record(p);
  }
  // Four blanks, the kind in 2 characters, the number in 4 bytes and the flag in 1 make a payload
  // of 11 bytes. The kind is padded so that the number behind it stays at a fixed offset.
  void action(const std::string& kind, std::int32_t igno, const std::string& flag) {
    std::string p(4, ' ');
    p += fixed_text::pad(kind, 2);
    add_int(p, igno);
    p += fixed_text::pad(flag, 1);
    record(p);
  }

 private:
  void put_int(std::int32_t v) {
    std::string p;
    add_int(p, v);
    out_.write(p.data(), 4);
  }
  std::string path_;
  std::ofstream out_;
};

// Rank of a row among the rows of its table with status "c" (its number in
// the condensed system), 0 when its status is another.
std::int32_t condensed_number(const json& model, const char* tab, std::int32_t number) {
  // Counts the rows with status "c" up to and including the one asked for. With statuses c, o, c,
  // number 3 gives 2 and number 2 gives 0. A number beyond the table also gives 0.
  std::int32_t k = 0;
  const auto& t = table(model, tab);
  for (std::size_t i = 0; i < t.size(); ++i) {
    const bool c = str(t[i], "status", "c") == "c";
    if (c) ++k;
    if (static_cast<std::int32_t>(i + 1) == number) return c ? k : 0;
  }
  return 0;
}

// The description records of the library-built submatrices of the
// equations in the condensed system (the terms not marked "compiled"), one
// group per term, in model order:
// the kind record "sf"; the head record (equation, variable, entry type,
// coefficient); the term record; for a coefficient term the record of the
// coefficient's index references.
//
// The loops of a term are the equation's indices, last argument first, so
// that the first argument varies fastest along the rows (the equation's own
// row order), then the term's summation indices. An index reference is the
// loop position (1 to 4 the equation's, 5 to 8 the sums') or minus a fixed
// element number.
void write_equation_terms(const json& model, axs_writer& w) {
  const auto& eqs = table(model, "equations");
  for (std::size_t e = 0; e < eqs.size(); ++e) {
    const json& eq = eqs[e];
    // Skipped equations still count in e, so eqno is the number in the full table. The number
    // within the condensed system is worked out separately for the term record.
    if (str(eq, "status", "c") != "c") continue;
    const auto eqno = static_cast<std::int32_t>(e + 1);
    const auto eq_sets = arg_sets(model, eq);
    const auto neqall = static_cast<std::int32_t>(eq_sets.size());
    std::vector<std::string> eq_index;
    for (const auto& n : eq.value("indices", json::array())) eq_index.push_back(n.get<std::string>());
    // Index names are needed just when the equation has terms to describe. The count must match
    // because the position of a name is turned into a loop position below.
    if (!eq.value("terms", json::array()).empty() && eq_index.size() != eq_sets.size()) {
      throw std::runtime_error("equation " + eq.at("name").get<std::string>() + " needs one index name per argument");
    }
    for (const auto& t : eq.value("terms", json::array())) {
      // A compiled submatrix has a routine of the model's program and no records.
      if (t.value("compiled", false)) continue;
      std::vector<std::string> sum_index;
      // The equation's sets are taken in reverse and the summation sets then follow in the order
      // given. An equation over sets 3 and 5 with a sum over set 2 gives 5, 3, 2.
      std::vector<std::int32_t> allsn(eq_sets.rbegin(), eq_sets.rend());
      for (const auto& sm : t.value("sum", json::array())) {
        sum_index.push_back(sm.at("index").get<std::string>());
        allsn.push_back(set_ref(model, sm.at("set")));
      }
      // The limit keeps the two groups of loop positions apart: with a fifth equation index its
      // position would collide with 5, the first of the sums.
      if (neqall > 4 || sum_index.size() > 4) throw std::runtime_error("more than 4 indices in a term");
      // Turns an index reference into its number and matches the reversed loop order. For an
      // equation with indices i and j, i is loop 2 and j is loop 1; the first summation index is
      // 5. A fixed element 3 becomes -3. An unknown name throws.
      auto ref = [&](const json& r) -> std::int32_t {
        if (r.is_object()) return -r.at("element").get<std::int32_t>();
        const auto name = r.get<std::string>();
        // The equation's indices are searched before those of the sums, so a summation index needs
        // a name of its own; if it repeated an equation index, the reference would go to the
        // equation's loop.
        for (std::size_t k = 0; k < eq_index.size(); ++k) {
          if (eq_index[k] == name) return neqall - static_cast<std::int32_t>(k);
        }
        for (std::size_t k = 0; k < sum_index.size(); ++k) {
          if (sum_index[k] == name) return 5 + static_cast<std::int32_t>(k);
        }
        throw std::runtime_error("no index " + name + " in a term of " + eq.at("name").get<std::string>());
      };
      const auto vnum = number_of(model, "variables", t.at("variable"));
      // A term is either a coefficient term, "cf", or a term with a written constant, "rc". For
      // the second kind the coefficient number is 0 here and in both records below.
      const bool cf = t.contains("coef");
      const std::int32_t csno = cf ? number_of(model, "coefficients", t.at("coef")) : 0;
      const std::string type = cf ? "cf" : "rc";
      w.record("    sf");
      // The head payload is 18 bytes: four blanks, two integers, the two-character type and a
      // third integer. The fields have no separators, so their order and widths are the format.
      std::string head(4, ' ');
      axs_writer::add_int(head, eqno);
      axs_writer::add_int(head, vnum);
      head += type;
      axs_writer::add_int(head, csno);
      w.record(head);
      std::string term(4, ' ');
      term += fixed_text::pad(str(t, "sign", "+"), 1);
      term += type;
      // A constant is kept as text with its length in front of a 20-character field; the default
      // "1.0" has length 3. A coefficient term writes length 0 and a blank field. A longer text is
      // refused rather than cut, which would change the number.
      const std::string constant = cf ? std::string() : str(t, "constant", "1.0");
      if (constant.size() > 20) throw std::runtime_error("constant text longer than 20 characters");
      axs_writer::add_int(term, static_cast<std::int32_t>(constant.size()));
      term += fixed_text::pad(constant, 20);
      axs_writer::add_int(term, 0);
      axs_writer::add_int(term, neqall);
      axs_writer::add_int(term, static_cast<std::int32_t>(sum_index.size()));
      // This total is the number of equation indices plus the number of sums, and it tells how
      // many set numbers follow directly behind it.
      axs_writer::add_int(term, static_cast<std::int32_t>(allsn.size()));
      for (auto sn : allsn) axs_writer::add_int(term, sn);
      axs_writer::add_int(term, vnum);
      const auto& var = table(model, "variables")[static_cast<std::size_t>(vnum - 1)];
      const auto vargs = t.value("variable_args", json::array());
      // The references are written without a count of their own, directly before the coefficient
      // number. Their number has to equal the variable's argument count, or the fields after them
      // would be shifted.
      if (vargs.size() != var.value("args", json::array()).size()) {
        throw std::runtime_error("a term of " + eq.at("name").get<std::string>() + " gives " +
                                 std::to_string(vargs.size()) + " references for variable " +
                                 var.at("name").get<std::string>());
      }
      for (const auto& r : vargs) axs_writer::add_int(term, ref(r));
      axs_writer::add_int(term, csno);
      // The condensed number of the equation is at least 1, since equations of another status were
      // skipped above. That of the variable is 0 when the variable's own status is not "c".
      axs_writer::add_int(term, condensed_number(model, "equations", eqno));
      axs_writer::add_int(term, condensed_number(model, "variables", vnum));
      w.record(term);
      if (cf) {
        const auto& coef = table(model, "coefficients")[static_cast<std::size_t>(csno - 1)];
        const auto cargs = t.value("coef_args", json::array());
        // The same agreement is needed for the coefficient's references, whose record also carries
        // no count.
        if (cargs.size() != coef.value("args", json::array()).size()) {
          throw std::runtime_error("a term of " + eq.at("name").get<std::string>() + " gives " +
                                   std::to_string(cargs.size()) + " references for coefficient " +
                                   coef.at("name").get<std::string>());
        }
        std::string rec(4, ' ');
        for (const auto& r : cargs) axs_writer::add_int(rec, ref(r));
        // Written for each coefficient term, also for a coefficient without arguments; the record
        // then holds just the four blanks, and the sequence of records stays the same.
        w.record(rec);
      }
    }
  }
}

// Writes the records in the order in which the file is laid out: the version, the three groups of
// counts, then the statement sections. Nothing here looks up a count by name, so the groups must
// keep the order that derive_counts gives them.
void write_statement_records(const json& model, const axs_counts& c, axs_writer& w) {
  w.record("XSVN");
  w.ints({c.version});
  w.record("BENF");
  const auto& b = c.benf;
  // The eleven entries are taken by position and split over records of 4, 3, 1, 1 and 2 integers.
  // Inserting or moving an entry of benf in derive_counts would change what each record holds.
  w.ints({b[0].second, b[1].second, b[2].second, b[3].second});
  w.ints({b[4].second, b[5].second, b[6].second});
  w.ints({b[7].second});
  w.ints({b[8].second});
  w.ints({b[9].second, b[10].second});
  w.record("MVEN");
  {
    std::vector<std::int32_t> v;
    for (const auto& [n, x] : c.mven) v.push_back(x);
    w.ints(v);
  }
  w.record("BPNF");
  {
    std::vector<std::int32_t> v;
    // Switches are stored as the integers 1 and 0, in one record ahead of the two records of
    // counts.
    for (const auto& [n, x] : c.bpnf1) v.push_back(x ? 1 : 0);
    w.ints(v);
    v.clear();
    for (const auto& [n, x] : c.bpnf2) v.push_back(x);
    w.ints(v);
    v.clear();
    for (const auto& [n, x] : c.bpnf3) v.push_back(x);
    w.ints(v);
    w.record("    " + fixed_text::pad(c.inffil, 512));
    w.record("    " + fixed_text::pad(c.datexs, 40));
  }
  // Statement sections.
  if (auto it = model.find("sections"); it != model.end()) {
    // Given sections replace the derived ones below completely; the return at the end of this
    // block sees to that. nlohmann::json keeps the keys of an object sorted, so the sections are
    // written in order of their names, not in the order of the description.
    for (const auto& [name, records] : it->items()) {
      w.record(fixed_text::pad(name, 4));
      for (const auto& r : records) {
        // A record is given in one of three forms: an array of kind, number and flag, an object
        // with "ints", or an object with "text". The text form is written exactly as given, so any
        // leading blanks must be part of it.
        if (r.is_array()) {
          w.action(r.at(0).get<std::string>(), r.at(1).get<std::int32_t>(), r.at(2).get<std::string>());
        } else if (r.contains("ints")) {
          std::vector<std::int32_t> v;
          for (const auto& x : r.at("ints")) v.push_back(x);
          w.ints(v);
        } else {
          w.record(r.at("text").get<std::string>());
        }
      }
    }
    return;
  }
  w.record("BCBC");
  std::int32_t ig = 0;
  for (const auto& s : table(model, "statements")) {
    // The number is raised for each statement, also for equations, which are then passed over
    // because BEQS describes them. Statements rd, eq, fm thus give actions numbered 1 and 3, in
    // step with the rows of the Table file's statement columns.
    ++ig;
    if (s.at("kind") != "eq") w.action(s.at("kind"), ig, "y");
  }
  w.record("BEQS");
  write_equation_terms(model, w);
  w.record("BBSL");
  std::int32_t k = 0;
  for (const auto& v : table(model, "variables")) {
    // Backsolved variables are named by their number in the full variable table, so the count goes
    // on over variables of any other status.
    ++k;
    if (str(v, "status", "c") == "b") w.action("bs", k, "y");
  }
  w.record("BUPD");
  k = 0;
  for (const auto& u : table(model, "updates")) {
    (void)u;
    w.action("ud", ++k, "y");
  }
}

void write_statement_file(const json& model, const axs_counts& c, const std::string& path) {
  axs_writer w(path);
  write_statement_records(model, c, w);
  // Reached after all records have been passed to the stream; it turns a write failure into an
  // exception, which stops write_aux_files before it opens the Table file.
  w.finish();
}

}  // namespace

std::string default_created() { return std::string(trov::datepg); }

// Searches from the front and returns the 1-based position of the first row with the name. It
// throws when there is none, so a caller may use the result less 1 as an index into the same table
// without a further check.
std::int32_t number_of(const json& model, const std::string& tab, const std::string& name) {
  const auto& t = table(model, tab.c_str());
  for (std::size_t i = 0; i < t.size(); ++i) {
    if (t[i].at("name").get<std::string>() == name) return static_cast<std::int32_t>(i + 1);
  }
  throw std::runtime_error("no " + tab + " row named " + name);
}

// Looks through the groups of integers and then the version, which is a field of its own. The
// switches are not searched; they are read with flag. An unknown name throws instead of giving 0,
// which would look like a real count.
std::int32_t axs_counts::get(const std::string& name) const {
  for (const auto* part : {&benf, &mven, &bpnf2, &bpnf3}) {
    for (const auto& [n, v] : *part) {
      if (n == name) return v;
    }
  }
  if (name == "version") return version;
  throw std::runtime_error("no count " + name);
}
bool axs_counts::flag(const std::string& name) const {
  for (const auto& [n, v] : bpnf1) {
    if (n == name) return v;
  }
  throw std::runtime_error("no switch " + name);
}

// Derives the counts from the rows, then applies the overrides, so a name given in the description
// has the last word. The columns of the Table file are built separately from the same rows, which
// is why both use the same status tests and statement_coefs.
axs_counts derive_counts(const json& model) {
  axs_counts c;
  c.version = num(model, "version", 62);
  const auto vars = rows_of(model, "variables");
  std::int32_t numcvc = 0, xcvcsn = 0, numbvc = 0, xbvcsn = 0, tcsmvc = 0, nvcstn = 0;
  for (const auto& v : vars) {
    const auto n = static_cast<std::int32_t>(v.value("args", json::array()).size());
    nvcstn += n;
    tcsmvc += static_cast<std::int32_t>(v.value("coefs", json::array()).size());
    const std::string s = str(v, "status", "c");
    // The variables with results: those of the condensed system and the
    // backsolved ones.
    if (s == "c") {
      // A "c" variable is counted here and again in the wider group below. For c with 2 arguments,
      // b with 1 and another status with 3: numcvc 1, xcvcsn 2, numbvc 2, xbvcsn 3 and nvcstn 6.
      ++numcvc;
      xcvcsn += n;
    }
    if (s == "c" || s == "b") {
      ++numbvc;
      xbvcsn += n;
    }
  }
  std::int32_t tcsrig = 0;
  // Adds up the lengths that write_table_file stores in NCSR, using the same function, so the sum
  // equals the number of entries written to CSRI.
  for (const auto& s : table(model, "statements")) tcsrig += static_cast<std::int32_t>(statement_coefs(model, s).size());
  std::int32_t neqstn = 0, ncsstn = 0;
  for (const auto& e : table(model, "equations")) neqstn += static_cast<std::int32_t>(e.value("args", json::array()).size());
  for (const auto& k : table(model, "coefficients")) ncsstn += static_cast<std::int32_t>(k.value("args", json::array()).size());
  const auto numig = count(model, "statements");
  const auto numfm = static_cast<std::int32_t>(statements_of(model, "fm").size());
  const auto numrd = static_cast<std::int32_t>(statements_of(model, "rd").size());
  const auto numwr = static_cast<std::int32_t>(statements_of(model, "wr").size());
  const auto numds = static_cast<std::int32_t>(statements_of(model, "ds").size());
  const auto numtr = static_cast<std::int32_t>(statements_of(model, "tr").size());
  const auto numeq = count(model, "equations");
  const auto numvc = count(model, "variables");
  const auto numud = count(model, "updates");
  const auto numcp = count(model, "complementarities");
  // Taken from a number in the description, not counted from the statements, and 0 when it is not
  // given.
  const auto numas = num(model, "assertions", 0);

  // A FORMULA(INITIAL) whose coefficient is also updated: its updated values
  // can be saved, and the multi-step intermediate values of such data (and of
  // data read from the terminal) live on the extra logical file.
  std::set<std::string> updated_coefs;
  for (const auto& u : table(model, "updates")) updated_coefs.insert(u.at("coef").get<std::string>());
  bool anyinu = false;
  for (const auto& f : statements_of(model, "fm")) {
    // One formula that is initial and whose left-hand side is also updated is enough. The test
    // goes by name, so a formula that gives its coefficient through "coefs" alone does not count.
    if (f.value("initial", false) && f.contains("lhs") && updated_coefs.contains(f.at("lhs").get<std::string>())) {
      anyinu = true;
    }
  }
  const bool extuf = false;
  // Worked out before the overrides are applied. An override of "extuf" or "anyinu" therefore does
  // not carry over to "extif", which has to be given as well if it should change.
  const bool extif = anyinu || extuf;

  // The order of the names in these lists is part of the file format, because
  // write_statement_records writes the values by position. The names serve get, flag and the
  // overrides.
  c.benf = {{"numcvc", numcvc}, {"xcvcsn", xcvcsn}, {"numbvc", numbvc}, {"xbvcsn", xbvcsn},
            {"numig", numig},   {"tcsrig", tcsrig}, {"tcsmvc", tcsmvc}, {"numin", count(model, "indices")},
            {"numfm", numfm},   {"topeqoccinfo", static_cast<std::int32_t>(model.value("eqoccinfo", json::array()).size())},
            {"topvcoccinfo", static_cast<std::int32_t>(model.value("vcoccinfo", json::array()).size())}};
  c.mven = {{"mxmvrs", 100}, {"mxmvis", 100}, {"mxmvlg", 100}, {"mxmvop", 100}, {"mxmvin", 100},
            {"mxmvrc", 100}, {"mxmvic", 100}, {"mxmvns", 100}, {"mxmvstr", 1}};
  c.bpnf1 = {{"pgdods", numds > 0}, {"pgdoeq", numeq > 0}, {"pgdoud", numud > 0}, {"skpsmd", true},
             {"pgdsim", numeq > 0 && numvc > 0}, {"pgdost", false}, {"lowmem", false}, {"pgdowr", numwr > 0},
             {"ndewk", false}, {"extuf", extuf}, {"extif", extif}, {"anyinu", anyinu}, {"ucshm", false},
             {"pcshm", true}, {"oldtx", false}, {"pgdoas", numas > 0}, {"allexs", model.value("allexs", true)}};
  c.bpnf2 = {{"numcs", count(model, "coefficients")}, {"numvc", numvc}, {"numeq", numeq},
             {"numfl", count(model, "files")}, {"numst", count(model, "sets")}, {"numss", count(model, "subsets")},
             {"numrd", numrd}, {"numwr", numwr}, {"numds", numds}, {"nvcstn", nvcstn}, {"neqstn", neqstn},
             {"ncsstn", ncsstn}, {"numas", numas}, {"numtr", numtr}, {"numcp", numcp}};
  c.bpnf3 = {{"neqpg", numeq}, {"ndspg", numds}, {"nwrpg", numwr}, {"tnumce", numeq}, {"neqstp", 0}};
  c.inffil = str(model, "qvt", "");
  c.datexs = str(model, "created", default_created());
  // Overrides.
  for (const char* sec : {"counts", "interpreter", "switches"}) {
    // The three sections are treated alike: a name is searched for in all groups whichever section
    // it stands in. If it appears in more than one, the last in the order counts, interpreter,
    // switches holds.
    auto it = model.find(sec);
    if (it == model.end()) continue;
    for (const auto& [k, v] : it->items()) {
      bool done = false;
      for (auto* part : {&c.benf, &c.mven, &c.bpnf2, &c.bpnf3}) {
        for (auto& [n, x] : *part) {
          if (n == k) x = v.get<std::int32_t>(), done = true;
        }
      }
      for (auto& [n, x] : c.bpnf1) {
        if (n == k) x = v.get<bool>(), done = true;
      }
      // A misspelt name is refused instead of being ignored. "version" is refused here as well,
      // since it is no member of a group; it is set by the top-level key of that name.
      if (!done) throw std::runtime_error("unknown count or switch " + k);
    }
  }
  // Replaces the creation text for the Statement file alone; write_aux_files puts "created" back
  // before the Table file is written.
  if (auto it = model.find("created_axs"); it != model.end()) c.datexs = it->get<std::string>();
  return c;
}

std::string first_open_item(const json& model) {
  // A staged description has its own rule for which items are needed. For any other, the tables
  // are walked in the order below and the first row or submatrix with a non-empty "P" list is
  // reported; an empty result means there is none.
  if (is_staged(model)) return first_needed_open_item(model);
  static const char* const tables[] = {"sets", "subsets", "coefficients", "variables", "equations", "statements"};
  for (const char* name : tables) {
    auto t = model.find(name);
    if (t == model.end()) continue;
    std::string what(name);
    what.pop_back();  // "sets" -> "set"
    for (std::size_t i = 0; i < t->size(); ++i) {
      const json& row = (*t)[i];
      // Uses the row's own "number" when it has one, else its position from 1. The third row of
      // "variables" with name x and first entry "label" in its list is reported as "variable 3
      // (x), field label".
      std::string label = what + " " + std::to_string(row.value("number", static_cast<std::int64_t>(i + 1)));
      if (auto nm = row.find("name"); nm != row.end() && nm->is_string()) label += " (" + nm->get<std::string>() + ")";
      if (auto p = row.find("P"); p != row.end() && !p->empty()) return label + ", field " + (*p)[0].get<std::string>();
      if (auto subs = row.find("submatrices"); subs != row.end()) {
        for (const auto& sm : *subs) {
          if (auto p = sm.find("P"); p != sm.end() && !p->empty()) {
            return label + ", submatrix of slot " + std::to_string(sm.value("slot", 0)) + ", field " +
                   (*p)[0].get<std::string>();
          }
        }
      }
    }
  }
  return {};
}

void write_aux_files(const json& given, const std::string& stem, int unit) {
  // Checked before any file is opened, so a description with open items leaves existing files as
  // they were.
  if (const auto open = first_open_item(given); !open.empty()) {
    throw std::runtime_error("the description still holds open items that the Auxiliary files need; the first is " +
                             open);
  }
  // From here on both forms of description are handled alike. The compiled statements are
  // completed next, before the counts are derived, because the counts and both files are made from
  // this model.
  json model = is_staged(given) ? compact_model(given) : given;
  complete_compiled_statements(model, given);
  const auto c = derive_counts(model);
  // The Statement file goes through its own stream and is finished before the unit for the Table
  // file is opened, so the two are not open at the same time.
  write_statement_file(model, c, stem + ".axs");
  fio::open_spec spec;
  spec.name = stem + ".axt";
  spec.status = fio::file_status::replace;
  spec.access = fio::file_access::stream;
  spec.form = fio::file_form::unformatted;
  if (fio::open(unit, spec) != 0) throw std::runtime_error(fio::last_message(unit));
  // The index is created after the unit is opened and before the first header is written; at the
  // end it is removed before the unit is closed. The header routines in between work on this unit.
  read_header_methods::create_har_file_index(unit);
  std::string st(70, ' ');
  krseha("off", st);
  axs_counts t = c;
  // The two files can carry different creation texts. With both "created" and "created_axs" given,
  // the Statement file has the second and the Table file the first; without "created_axs" they
  // agree.
  t.datexs = str(model, "created", default_created());
  write_table_file(model, t, unit);
  har_files::remove_har_file_index(unit);
  test_support::close_written(unit, spec.name);
}

// Opens, indexes, writes and closes in the same sequence as the Table file, with one header for
// each entry of "arrays". An entry with "strings" becomes a character array; any other needs
// "values" and "dims".
void write_data_file(const json& data, const std::string& path, int unit) {
  fio::open_spec spec;
  spec.name = path;
  spec.status = fio::file_status::replace;
  spec.access = fio::file_access::stream;
  spec.form = fio::file_form::unformatted;
  if (fio::open(unit, spec) != 0) throw std::runtime_error(fio::last_message(unit));
  read_header_methods::create_har_file_index(unit);
  std::string st(70, ' ');
  krseha("off", st);
  for (const auto& a : data.at("arrays")) {
    if (a.contains("strings")) {
      // Strings of 12 characters (element names).
      std::string all;
      // Each name is padded to a field of 12, and the joined text is passed with that same width
      // to putcv, which has to know where one name ends and the next begins.
      for (const auto& x : a.at("strings")) all += fixed_text::pad(x.get<std::string>(), 12);
      const auto n = static_cast<std::int32_t>(a.at("strings").size());
      putcv(unit, a.at("header").get<std::string>(), all, 12, n, 1, n, 12, str(a, "long", ""), st);
      continue;
    }
    std::vector<float> v;
    for (const auto& x : a.at("values")) v.push_back(x.get<float>());
    const auto dims = a.at("dims");
    const auto r = dims.at(0).get<std::int32_t>();
    // A single dimension is treated as a matrix of one column, so vectors and matrices go through
    // the same putrm call.
    const auto cdim = dims.size() > 1 ? dims.at(1).get<std::int32_t>() : 1;
    // The values come as one flat list, so their number is the one thing that can be checked
    // against the dimensions: dims 2 and 3 need six values.
    if (static_cast<std::int32_t>(v.size()) != r * cdim) throw std::runtime_error("wrong number of values");
    putrm(unit, a.at("header").get<std::string>(), v, r, cdim, r, cdim, str(a, "long", ""), st);
  }
  har_files::remove_har_file_index(unit);
  test_support::close_written(unit, spec.name);
}

}  // namespace aux_writer
