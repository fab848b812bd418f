// The expression walker and its precedence, two-operand, bracketing,
// one-operand and function stages.
#include "statements/expression_walker.h"

#include <algorithm>
#include <string>
#include <vector>

#include "base/kr_callinfo.h"
#include "base/kr_output.h"
#include "base/run_state.h"
#include "statements/argument_checks.h"
#include "statements/token_text.h"
#include "tables/parser_stacks.h"

namespace qbrw {
namespace {
// The one copy of this namespace's state. The walker's check_call writes arefixing here at the
// start of a walk, and qbrwou reads it back for its diagnostic output.
qbrw_state g_state;
// The initialiser registers a reset that assigns a default-constructed state, so a value left by
// an earlier run does not carry over into the next one.
const bool g_reg = run_state::add_reset([] { g_state = qbrw_state{}; });
}  // namespace
qbrw_state& vars() {
  (void)g_reg;
  return g_state;
}
}  // namespace qbrw

namespace expression_walker {

namespace {

using tokens::token;
using fixed_text::trim_right;

constexpr std::string_view tag_prec = "QBPREC";
constexpr std::string_view tag_ob = "QBRWOB";
constexpr std::string_view tag_oe = "QBRWOE";
constexpr std::string_view tag_ou = "QBRWOU";
constexpr std::string_view tag_of = "QBRWOF";
constexpr std::string_view tag_ov = "QBRWOV2";

// The stacks are shared, not owned by one walk. vesk holds the output tokens; vtsk, velsk and ecsk
// hold type, length and class of each value; opsk and oelsk hold operator names and the number of
// their own tokens, which lie on oesk. The token runs of the values lie end to end at the top of
// vesk, so the start of an operand is found by subtracting lengths from tpvesk. A change to one
// stack without its partners breaks that arithmetic.
qbstack::qbstack_state& st() { return qbstack::vars(); }

// ---- Stack room. Each grows by doubling and keeps its contents.

bool room_vesk(std::int32_t need, termination::status_ref errmes) {
  // The allocator is told "d" when the array exists and "p" when it does not. Failure is reported
  // through errmes and not thrown, so the capacity is tested again afterwards and false tells the
  // caller to write nothing. Take element references after this call, because growing may replace
  // the array they point into.
  auto& k = st();
  if (k.vesk && k.mmvesk >= need) return true;
  qbstack::qbavek(k.vesk ? "d" : "p", 2 * need, need, errmes);
  return k.vesk && k.mmvesk >= need;
}
bool room_oesk(std::int32_t need, termination::status_ref errmes) {
  auto& k = st();
  if (k.oesk && k.mmoesk >= need) return true;
  qbstack::qbaoek(k.oesk ? "d" : "p", 2 * need, need, errmes);
  return k.oesk && k.mmoesk >= need;
}
bool room_vtsk(std::int32_t need, termination::status_ref errmes) {
  // vtsk, velsk and ecsk are indexed with the same top, and this one check on vtsk stands for the
  // three. The request doubles the entries in use: with 40 values on the stack and 41 needed it
  // asks for 80, and with an empty stack it asks for just what is needed.
  auto& k = st();
  if (k.vtsk && k.mmvtsk >= need) return true;
  qbstack::qbavtk(k.vtsk ? "d" : "p", std::max(2 * k.tpvtsk, need), need, errmes);
  return k.vtsk && k.mmvtsk >= need;
}
bool room_opsk(std::int32_t need, termination::status_ref errmes) {
  // This also stands for oelsk, which is indexed by the same top as opsk. The own tokens of the
  // operators are on oesk and need their own call of room_oesk.
  auto& k = st();
  if (k.opsk && k.mmopsk >= need) return true;
  qbstack::qbaopk(k.opsk ? "d" : "p", std::max(2 * k.tpopsk, need), need, errmes);
  return k.opsk && k.mmopsk >= need;
}
bool room_mosk(std::int32_t need, termination::status_ref errmes) {
  auto& k = st();
  if (k.mosk && k.mmmosk >= need) return true;
  qbstack::qbamok(k.mosk ? "d" : "p", std::max(2 * k.tpmosk, need), need, errmes);
  return k.mosk && k.mmmosk >= need;
}
bool room_insk(std::int32_t need, termination::status_ref errmes) {
  // innisk and stnisk are filled side by side at the same position, so the check on innisk serves
  // both.
  auto& k = st();
  if (k.innisk && k.mminsk >= need) return true;
  qbstack::qbaink(k.innisk ? "d" : "p", 2 * need, need, errmes);
  return k.innisk && k.mminsk >= need;
}

// Element k (1-based) of a stack array.
template <typename T>
T& el(table_store::alloc_array<T>& a, std::int32_t k) {
  // There is no range check here: k must be at least 1 and within the allocated size. With k = 0
  // the cast would turn -1 into a huge index, which is why callers test the stack tops first.
  return (*a)[static_cast<std::size_t>(k - 1)];
}

// These three return references, so they serve for reading and for assignment. They take a value's
// position on the value stack, not a token position on vesk.
char& vt(std::int32_t k) { return el(st().vtsk, k); }
std::int32_t& vl(std::int32_t k) { return el(st().velsk, k); }
char& ec(std::int32_t k) { return el(st().ecsk, k); }

// An empty stack gives an empty string, which matches no operator name. The result is a copy, so
// it stays valid after the operator has been popped.
std::string top_op() {
  auto& k = st();
  return k.tpopsk >= 1 ? std::string(trim_right(el(k.opsk, k.tpopsk).view())) : std::string();
}

// The tokens of one token written by the token writer.
std::vector<token> make(std::string_view tktp, std::string_view text, termination::status_ref errmes) {
  // The writer gets room for four tokens and hands back in n how many it filled. A count of zero
  // or below becomes an empty vector, so the callers can add up sizes without testing for failure.
  std::array<token, 4> buf{};
  std::int32_t n = 0;
  tokens::qbttk0(0, "MMVESK", buf, 1, tktp, 0, text, n, false, errmes);
  return {buf.begin(), buf.begin() + std::max(n, 0)};
}
std::vector<token> op_token(std::string_view word, termination::status_ref errmes) {
  return make("op", fixed_text::pad(word, 6), errmes);
}
std::vector<token> constant(std::string_view text, termination::status_ref errmes) {
  return make("rc", text, errmes);
}

// The run of tokens of vesk from position first, n tokens.
std::vector<token> run(std::int32_t first, std::int32_t n) {
  // The tokens are copied out on purpose. The results are written back to the same stretch of
  // vesk, and reading them in place would pick up tokens that had already been overwritten.
  auto& k = st();
  std::vector<token> out;
  for (std::int32_t i = 0; i < n; ++i) out.push_back(el(k.vesk, first + i));
  return out;
}
// The own tokens of the operator on top of opsk.
std::vector<token> own_tokens() {
  auto& k = st();
  // The operator on top owns the last n tokens of oesk. With tpoesk = 9 and n = 3 these are tokens
  // 7 to 9. It must be called before pop_op, which gives those tokens up.
  const std::int32_t n = el(k.oelsk, k.tpopsk);
  std::vector<token> out;
  for (std::int32_t i = k.tpoesk - n + 1; i <= k.tpoesk; ++i) out.push_back(el(k.oesk, i));
  return out;
}
// Writes v at vesk(first ...) and makes it the top of vesk.
bool place(std::int32_t first, const std::vector<token>& v, termination::status_ref errmes) {
  // The new top follows from the length of v, so writing a shorter result also drops what was left
  // of the old operands. Three tokens at first = 5 fill 5 to 7 and make 7 the top; an empty v
  // makes the top first - 1. If there is no room, nothing has been changed.
  const auto n = static_cast<std::int32_t>(v.size());
  if (!room_vesk(first + n - 1, errmes)) return false;
  auto& k = st();
  for (std::int32_t i = 0; i < n; ++i) el(k.vesk, first + i) = v[static_cast<std::size_t>(i)];
  k.tpvesk = first + n - 1;
  return true;
}
void append(std::vector<token>& to, const std::vector<token>& from) { to.insert(to.end(), from.begin(), from.end()); }
// Pops the operator on top with its own tokens.
void pop_op() {
  // The token count has to be read while tpopsk still points at this operator, so oesk is lowered
  // first and the operator stack second.
  auto& k = st();
  k.tpoesk -= el(k.oelsk, k.tpopsk);
  --k.tpopsk;
}

// 'r' is a real value with tokens, '0' a value known to be zero and '1' a value known to be one.
// The vector counterparts are 'v' and 'z', where 'z' is the known zero.
bool real_like(char t) { return t == 'r' || t == '0' || t == '1'; }
// The class tells how loosely the tokens of a value hang together, which decides whether brackets
// are needed around them. 't' comes from single operands, comparisons and bracketed constructs,
// 's' from products, quotients and AND, and 'w' from sums, differences, powers and OR. A function
// call still being read has a blank class and fails this test.
bool good_class(char c) { return c == 's' || c == 't' || c == 'w'; }

}  // namespace

// ---- Precedence.

std::int32_t qbprec(std::string_view op, termination::status_ref errmes) {
  // A smaller number binds more tightly. operator_step applies the operator on the stack while the
  // incoming number is not smaller, so equal numbers group from the left: a - b - c becomes (a -
  // b) - c. In a + b * c the incoming "*" has 40 against 70 for "R+", so it is pushed and applied
  // first.
  struct entry {
    std::string_view name;
    std::int32_t prec;
  };
  // The opening operators here rank above their ends, for instance "(" 102 over ")" 100 and "RSUM"
  // 90 over "ESUM" 80. An end therefore applies what stands inside the construct and stops at its
  // opener. "^" at 5 lies below "RN" at 10, so a minus before a power negates the whole power.
  // "NOT" at 74 lies between the comparisons at 72 and "AND" at 76, so it takes in a comparison
  // but not the AND after it.
  static constexpr std::array<entry, 48> table = {{
      {"^", 5},       {"/", 40},      {"*", 40},      {")", 100},     {"(", 102},    {"RN", 10},    {"VN", 10},
      {"RP", 20},     {"VP", 20},     {"SM", 40},     {"R-", 60},     {"V-", 60},    {"R+", 70},    {"V+", 70},
      {"LT", 72},     {"LE", 72},     {"EQ", 72},     {"NE", 72},     {"GT", 72},    {"GE", 72},    {"OR", 78},
      {":=", 113},    {"NOT", 74},    {"AND", 76},    {"ALL", 130},   {"EEQ", 140},  {"EFM", 140},  {"EUD", 140},
      {"BEQ", 150},   {"BFM", 150},   {"BUD", 150},   {"ECE", 80},    {"BCE", 90},   {"ESUM", 80},  {"RSUM", 90},
      {"VSUM", 90},   {"VSU(", 90},   {"EALL", 120},  {"MAXS", 90},   {"MINS", 90},  {"ECOND", 105}, {"BCOND", 106},
      {"EFARG", 111}, {"BFARG", 112}, {"RPROD", 88},  {"EPROD", 82},  {"EMAXS", 80}, {"EMINS", 80},
  }};
  const std::string field = fixed_text::pad(op, 6);
  const std::string_view f = fixed_text::trim_right(field);
  // These two spellings are not in the table and are answered before the lookup, with the same
  // precedence as "R+" and "R-".
  if (f == "-+" || f == "++") return 70;
  // The name ends at the first blank of the six-character field. An empty name gives length 0 and
  // a name filling the field gives 6, and both are refused.
  const auto blank = field.find(' ');
  const std::size_t len = blank == std::string::npos ? 6 : blank;
  if (len < 1 || len > 5) {
    termination::status_stop(tag_prec, "E-Length error for '" + field + "'", termination::prog_err_id, errmes);
    // The -1000 is a filler below every precedence in the table and must not be compared with one.
    // The caller has to look at errmes before it uses the result.
    return -1000;
  }
  const std::string_view name = std::string_view(field).substr(0, len);
  for (const auto& e : table) {
    if (e.name == name) return e.prec;
  }
  termination::status_stop(tag_prec, "E-Unknown operator: " + field, termination::prog_err_id, errmes);
  return -1000;
}

// Copies the tokens from stpos up to but not including nxtpos to oesk as the own tokens of the
// operator on top. The caller must have raised tpopsk already, because the count goes into oelsk
// at that position. With stpos = 7 and nxtpos = 9 two tokens are copied; an empty range records a
// count of 0.
void qbpsop(const tokens::stream& s, std::int32_t stpos, std::int32_t nxtpos, termination::status_ref errmes) {
  auto& k = st();
  const std::int32_t n = nxtpos - stpos;
  if (!room_oesk(k.tpoesk + std::max(n, 0), errmes)) return;
  for (std::int32_t i = 1; i <= n; ++i) el(k.oesk, k.tpoesk + i) = tokens::token_at(s, stpos + i - 1, errmes);
  k.tpoesk += std::max(n, 0);
  el(k.oelsk, k.tpopsk) = std::max(n, 0);
}

// ---- Two operands.

void qbrwob(std::string_view opin, bool dzfat, bool& isdvbz, termination::status_ref errmes) {
  // Replaces the two top values and the top operator by one value, which takes the place of the
  // first operand on both vesk and the value stack. It checks types and classes, then simplifies
  // known zeros and ones, and otherwise joins the operands around the operator with the brackets
  // the classes call for. The stacks stay as they were until finish runs, so a stop on the way
  // leaves them unchanged.
  kr_callinfo::guard guard(tag_ob);
  const std::string op(trim_right(opin));
  static constexpr std::array<std::string_view, 17> allowed = {"*",  "/",  "R+", "R-", "LT", "LE", "GT", "GE", "NE",
                                                               "EQ", "OR", "AND", "^", "SM", "V+", "V-", ":="};
  if (std::find(allowed.begin(), allowed.end(), op) == allowed.end()) {
    termination::status_stop(tag_ob, "E-UNEXPECTED OPERATION [2]:" + op, termination::prog_err_id, errmes);
    return;
  }
  auto& k = st();
  if (k.tpvtsk < 2 || k.tpopsk < 1) {
    termination::status_stop(tag_ob, "E-TOO FEW VALUES ON STACK", termination::prog_err_id, errmes);
    return;
  }
  const std::int32_t v1 = k.tpvtsk - 1, v2 = k.tpvtsk;
  const char t1 = vt(v1), t2 = vt(v2);
  const std::int32_t l1 = vl(v1), l2 = vl(v2);
  const char c1 = ec(v1), c2 = ec(v2);
  const bool vec1 = t1 == 'v' || t1 == 'z', vec2 = t2 == 'v' || t2 == 'z';
  bool ok = false;
  // "SM" wants a true 'r' on its left; a known '0' or '1' is refused there. An assignment to a
  // real takes a real-like value, and an assignment to a vector takes a real or a vector. The
  // operators not named in these branches, arithmetic and comparisons, take two real-like
  // operands.
  if (op == "V+" || op == "V-") {
    ok = vec1 && vec2;
  } else if (op == "SM") {
    ok = t1 == 'r' && vec2;
  } else if (op == ":=") {
    ok = t1 == 'r' ? real_like(t2) : t1 == 'v' ? (t2 == 'r' || vec2) : true;
  } else if (op == "AND" || op == "OR") {
    ok = t1 == 'l' && t2 == 'l';
  } else {
    ok = real_like(t1) && real_like(t2);
  }
  if (!ok) {
    kr_output::kr_to_out("t", 0, std::string("LV1="), std::to_string(l1), std::string(", LV2="), std::to_string(l2));
    for (std::int32_t p = k.tpvesk - l1 - l2 + 1; p <= k.tpvesk; ++p) {
      // The lengths themselves may be wrong when this dump is written, so positions before the
      // start of vesk are skipped.
      if (p < 1) continue;
      kr_output::kr_to_out("t", 0, std::string("VESK("), std::to_string(p), std::string(")=\""),
                           std::string(trim_right(el(k.vesk, p).view())), std::string("\""));
    }
    kr_output::kr_to_out("t", 0, std::string(" QBRWOB. OP=\""), op, std::string("\""));
    kr_output::kr_to_out("t", 0, std::string(" QBRWOB. VT1=\""), std::string(1, t1), std::string("\", VT2=\""),
                         std::string(1, t2), std::string("\""));
    termination::status_stop(tag_ob, "E-Unexpected value types", termination::prog_err_id, errmes);
    return;
  }
  if (!good_class(c1) || !good_class(c2)) {
    termination::status_stop(tag_ob, "E-unexpected expression complexity", termination::prog_err_id, errmes);
    return;
  }
  // AND binds more tightly than OR, and a bracketed OR comes back from qbrwoe with class 't'. An
  // operand of class 'w' therefore cannot come from a well-formed condition and is treated as an
  // internal error.
  if (op == "AND" && (c1 == 'w' || c2 == 'w')) {
    termination::status_stop(tag_ob, "E-Unexpected EC for AND", termination::prog_err_id, errmes);
    return;
  }
  // Known zeros carry no tokens on vesk. The position of the operands is computed from the
  // lengths, so a zero with a length would shift it.
  if (((t1 == '0' || t1 == 'z') && l1 != 0) || ((t2 == '0' || t2 == 'z') && l2 != 0)) {
    termination::status_stop(tag_ob, "E-length error", termination::prog_err_id, errmes);
    return;
  }
  if (l1 < 0 || l2 < 0) {
    termination::status_stop(tag_ob, "E-LV error", termination::prog_err_id, errmes);
    return;
  }
  // With tpvesk = 12, l1 = 3 and l2 = 2 this gives 8: the first operand lies at 8 to 10 and the
  // second at 11 and 12.
  const std::int32_t first = k.tpvesk - l1 - l2 + 1;  // where the first operand begins
  // The result: its tokens, type and class; then the operands and operator go.
  std::vector<token> res;
  // Type and class start as those of the first operand, and a branch sets them just where the
  // result differs.
  char rt = t1, rc = c1;
  // This must be the last step of a branch, because own_tokens needs the operator still on the
  // stack. The value stack loses one entry, and the remaining entry at v1 gets the new type,
  // length and class.
  const auto finish = [&] {
    if (!place(first, res, errmes)) return;
    if (res.empty()) k.tpvesk = first - 1;
    vt(v1) = rt;
    vl(v1) = static_cast<std::int32_t>(res.size());
    ec(v1) = rc;
    pop_op();
    --k.tpvtsk;
  };
  const auto first_run = [&] { return run(first, l1); };
  const auto second_run = [&] { return run(first + l1, l2); };
  // Known zeros and ones.
  if (op == "SM" && t2 == 'z') {
    rt = 'z', rc = 't';
    return finish();
  }
  if (op == "*" && t2 == '0') {
    rt = '0', rc = 't';
    return finish();
  }
  // The values and the operator are left in place here, since operator_step ends the walk as soon
  // as isdvbz is set. dzfat decides whether the division by zero is also reported as an error;
  // without it the caller learns of it from the flag.
  if (op == "/" && t2 == '0') {
    isdvbz = true;
    if (dzfat) termination::status_stop(tag_ob, "E-Division by zero", termination::prog_err_id, errmes);
    return;
  }
  // x ^ 0 becomes the constant 1.0 with type '1'. Unlike a known zero, this known one has tokens
  // on vesk. The type lets a later multiplication or division by it, or a power of it, be dropped.
  if (op == "^" && t2 == '0') {
    if (t1 == '0') {
      termination::status_stop(tag_ob, "E-Zero raised to the power zero is undefined",
                               termination::prog_err_id, errmes);
      return;
    }
    res = constant("1.0", errmes);
    rt = '1', rc = 't';
    return finish();
  }
  // The case of a zero divisor has been dealt with above, so 0 / x can become 0 here.
  if (t1 == '0' && (op == "*" || op == "/")) {
    rt = '0', rc = 't';
    return finish();
  }
  // The second operand changes nothing in x + 0, x - 0, x * 1, x / 1 and x ^ 1, so the tokens,
  // type and class of the first are kept. The order matters for 0 ^ 1, which ends here as a zero
  // and does not reach the general joining.
  if ((t2 == '0' && (op == "R+" || op == "R-")) || (t2 == 'z' && (op == "V+" || op == "V-")) ||
      (t2 == '1' && (op == "*" || op == "/" || op == "^"))) {
    res = first_run();
    return finish();
  }
  // Type and class must come from the second operand together with its tokens. If b has class 'w'
  // in 1 * b, the result stays 'w' and still gets its brackets when it is multiplied later.
  if ((t1 == '0' && op == "R+") || (t1 == '1' && op == "*") || (t1 == 'z' && op == "V+")) {
    res = second_run();
    rt = t2, rc = c2;
    return finish();
  }
  // An assignment cannot lose its right side, so the zero, which has no tokens, is written out as
  // a constant.
  if (op == ":=" && (t2 == '0' || t2 == 'z')) {
    res = first_run();
    append(res, own_tokens());
    append(res, constant("0.00", errmes));
    return finish();
  }
  // General joining.
  bool br1 = false, br2 = false;
  // Brackets are set by class. A product brackets an operand of class 'w'; a quotient also
  // brackets a divisor of class 's', so that a / (b * c) does not turn into a / b * c. A power
  // brackets both sides whatever they are. A difference brackets a right side of class 'w', as in
  // a - (b + c), while a sum needs none.
  if (op == "*" || op == "SM") {
    br1 = c1 == 'w', br2 = c2 == 'w';
  } else if (op == "/") {
    br1 = c1 == 'w', br2 = c2 == 's' || c2 == 'w';
  } else if (op == "^") {
    br1 = br2 = true;
  } else if (op == "R-" || op == "V-") {
    br2 = c2 == 'w';
  }
  // Zero minus x is written as a negation of x. The left operand is then left out below, while the
  // right one keeps the brackets chosen above: 0 - (b + c) becomes the negation of ( b + c ).
  const bool negation = (op == "V-" && t1 == 'z') || (op == "R-" && t1 == '0');
  std::vector<token> optok;
  // "SM" before a second operand of class 's' is written as "*". The negation of a vector is
  // likewise written with "RN" when the vector has class 's' and with "VN" otherwise, the same
  // choice as in qbrwou.
  if (op == "SM" && c2 == 's') {
    optok = op_token("*", errmes);
  } else if (op == "V-" && t1 == 'z') {
    optok = op_token(c2 == 's' ? "RN" : "VN", errmes);
  } else if (op == "R-" && t1 == '0') {
    optok = op_token("RN", errmes);
  } else {
    optok = own_tokens();
  }
  // A known zero that survives to this point, as in 0 ^ x or x LT 0, has no tokens, so the
  // constant 0 is written for it. Otherwise the operator would lack an operand.
  const auto operand = [&](char t, const std::vector<token>& v, bool bracketed) {
    if (bracketed) append(res, op_token("(", errmes));
    append(res, t == '0' ? constant("0", errmes) : v);
    if (bracketed) append(res, op_token(")", errmes));
  };
  // Both operands are copied before finish writes the result over them.
  const std::vector<token> a = first_run(), b = second_run();
  if (!negation) operand(t1, a, br1);
  append(res, optok);
  operand(t2, b, br2);
  // A vector product or difference gives 'v' and the scalar arithmetic gives 'r', even if an
  // operand was a known zero or one. A comparison gives 'l'. AND, OR and ":=" keep the type of the
  // left side.
  if (op == "SM" || op == "V-") {
    rt = 'v';
  } else if (op == "V+") {
    rt = t1;
  } else if (op == "*" || op == "/" || op == "^" || op == "R+" || op == "R-") {
    rt = 'r';
  } else if (op == "LT" || op == "LE" || op == "GT" || op == "GE" || op == "NE" || op == "EQ") {
    rt = 'l';
  } else {
    rt = t1;
  }
  // The class recorded here drives the brackets of the next operator. A power ends as 'w', so it
  // is bracketed when it becomes a factor. A negation stays 's' over a product and is otherwise
  // 't', because a loose operand has been bracketed by then.
  if (negation) {
    rc = c2 == 's' ? 's' : 't';
  } else if (op == "SM" || op == "*" || op == "/" || op == "AND") {
    rc = 's';
  } else if (rt == 'l' && op != "OR" && op != ":=" && op != "AND") {
    rc = 't';  // a comparison
  } else {
    rc = 'w';
  }
  finish();
}

// ---- Bracketing constructs.

void qbrwoe(std::string_view topopin, std::string_view tkopin, const tokens::stream& s, std::int32_t stpos,
            std::int32_t nxtpos, std::int32_t& anxst, termination::status_ref errmes) {
  // Closes a construct: the top operator must be the opener that belongs to the end just read. The
  // usual result is the opener's own tokens, the value and the end tokens, put back where the
  // value stood, with class 't'. Conditions, plain brackets and known zeros take shorter ways out
  // before that.
  kr_callinfo::guard guard(tag_oe);
  const std::string topop(trim_right(topopin)), tkop(trim_right(tkopin));
  struct pair {
    std::string_view begin, end, types;
  };
  // The third field lists the value types that may stand inside the pair. A sum over 'r' values
  // also admits known zeros and ones, while RPROD, MAXS and MINS take a true 'r' and nothing else.
  static constexpr std::array<pair, 15> pairs = {{{"BEQ", "EEQ", "rvz"},
                                                  {"BUD", "EUD", "r0"},
                                                  {"BFM", "EFM", "r0"},
                                                  {"BBS", "EBS", ""},
                                                  {"RSUM", "ESUM", "r01"},
                                                  {"VSUM", "ESUM", "vz"},
                                                  {"ALL", "EALL", "rvz01"},
                                                  {"BCOND", "ECOND", "l"},
                                                  {"(", ")", "lrvz01"},
                                                  {"BFARG", "EFARG", "r01"},
                                                  {"BCE", "ECE", "rvz01"},
                                                  {"BCE", "ESUM", "rvz01"},
                                                  {"RPROD", "EPROD", "r"},
                                                  {"MAXS", "EMAXS", "r"},
                                                  {"MINS", "EMINS", "r"}}};
  const auto it = std::find_if(pairs.begin(), pairs.end(),
                               [&](const pair& p) { return p.begin == topop && p.end == tkop; });
  if (it == pairs.end()) {
    termination::status_stop(tag_oe, "E-UNEXPECTED OPERATIONS", termination::prog_err_id, errmes);
    return;
  }
  auto& k = st();
  if (k.tpvtsk < 1 || k.tpopsk < 1) {
    termination::status_stop(tag_oe, "E-TOO FEW VALUES", termination::prog_err_id, errmes);
    return;
  }
  const std::int32_t v = k.tpvtsk;
  const char t = vt(v);
  const std::int32_t len = vl(v);
  if (it->begin != "BBS" && it->types.find(t) == std::string_view::npos) {
    kr_output::kr_to_out("t", 0, std::string("QBRWOE. VT=\""), std::string(1, t), std::string("\""));
    kr_output::kr_to_out("t", 0, std::string("QBRWOE. TOPOP=\""), topop, std::string("\", TKOP=\""), tkop,
                         std::string("\""));
    termination::status_stop(tag_oe, "E-UNEXPECTED VALUE TYPE: " + std::string(1, t), termination::prog_err_id, errmes);
    return;
  }
  if (!good_class(ec(v))) {
    termination::status_stop(tag_oe, "E-Unexpected expression complexity", termination::prog_err_id, errmes);
    return;
  }
  if ((t == '0' || t == 'z') && len != 0) {
    termination::status_stop(tag_oe, "E-length mismatch", termination::prog_err_id, errmes);
    return;
  }
  // The end tokens are read from the statement, because an end operator is not pushed on the
  // operator stack and has no tokens on oesk.
  std::vector<token> endtok;
  for (std::int32_t p = stpos; p < nxtpos; ++p) endtok.push_back(tokens::token_at(s, p, errmes));
  const std::int32_t first = k.tpvesk - len + 1;
  // A condition belongs to the quantifier or sum before it, so its tokens move from vesk to oesk
  // and become part of that operator's own tokens. They come out again when the enclosing
  // construct is closed.
  if (tkop == "ECOND") {
    const std::string below =
        k.tpopsk >= 2 ? std::string(trim_right(el(k.opsk, k.tpopsk - 1).view())) : std::string();
    static constexpr std::array<std::string_view, 7> enclosing = {"ALL", "VSUM", "RSUM", "RPROD", "MAXS", "MINS", "BCE"};
    if (std::find(enclosing.begin(), enclosing.end(), below) == enclosing.end()) {
      termination::status_stop(tag_oe, "E-Unexp OPSK at ECOND", termination::prog_err_id, errmes);
      return;
    }
    const std::vector<token> cond = run(first, len);
    const std::int32_t add = len + static_cast<std::int32_t>(endtok.size());
    if (!room_oesk(k.tpoesk + add, errmes)) return;
    for (const auto& x : cond) el(k.oesk, ++k.tpoesk) = x;
    for (const auto& x : endtok) el(k.oesk, ++k.tpoesk) = x;
    // The tokens of BCOND already lie directly above those of the enclosing operator, so adding up
    // the counts joins them without moving anything. With 3 tokens of ALL, 1 of BCOND, 4 of the
    // condition and 1 of ECOND, add is 5 and the new count is 3 + 1 + 5 = 9. pop_op must not be
    // used here, since it would give up the tokens of BCOND.
    el(k.oelsk, k.tpopsk - 1) += el(k.oelsk, k.tpopsk) + add;
    --k.tpopsk;
    k.tpvesk = first - 1;
    --k.tpvtsk;
    return;
  }
  // Brackets written in the statement are dropped around real and vector values, and the class of
  // the value is kept. In (a + b) * c the sum keeps class 'w', so qbrwob puts the brackets back;
  // in a + (b * c) they disappear for good. Logical values go on to the general case and keep
  // their brackets.
  if (tkop == ")" && t != 'l' && t != '0' && t != 'z') {
    pop_op();
    return;
  }
  // A bracket, sum or conditional expression over a known zero is itself zero. The opener is
  // dropped with its tokens, including a condition attached to it, and the value stays empty with
  // its type.
  if ((tkop == ")" || tkop == "ESUM" || tkop == "ECE") && (t == '0' || t == 'z')) {
    ec(v) = 't';
    pop_op();
    return;
  }
  std::vector<token> res = own_tokens();
  const std::int32_t nbegin = static_cast<std::int32_t>(res.size());
  char nt = t;
  // A known number without tokens gets its digit written out, so that a construct such as a
  // function argument is not left empty. It then counts as an ordinary real.
  if (len == 0 && (t == '0' || t == '1')) {
    append(res, constant(t == '0' ? "0" : "1", errmes));
    nt = 'r';
  } else {
    append(res, run(first, len));
  }
  // BCE closed by ESUM is written with an ECE end, so the output holds a matching pair. The two
  // ends must have the same number of tokens, or the walk stops.
  if (topop == "BCE" && tkop == "ESUM") {
    const std::vector<token> ece = op_token("ECE", errmes);
    if (ece.size() != endtok.size()) {
      termination::status_stop(tag_oe, "LO2 /= N1", termination::prog_err_id, errmes);
      return;
    }
    append(res, ece);
  } else {
    append(res, endtok);
  }
  if (t == '1') nt = 'r';
  if ((tkop == "EEQ" || tkop == "EALL") && t == 'z') nt = 'v';
  // The opener's tokens are put in front of the expression and push its start to the right. With
  // veskip = 0, an ALL of 3 tokens and a BEQ of 1 token, anxst goes from 1 to 4 at EALL and to 5
  // at EEQ.
  if (tkop == "EEQ" || tkop == "EUD" || tkop == "EALL") anxst += nbegin;
  if (!place(first, res, errmes)) return;
  vt(v) = nt;
  vl(v) = static_cast<std::int32_t>(res.size());
  ec(v) = 't';
  pop_op();
}

// ---- One operand.

void qbrwou(std::string_view opin, termination::status_ref errmes) {
  // Applies a one-operand operator to the top value, whose place on the value stack stays the
  // same. The type, class and length checks come first, and the operator is popped last because
  // own_tokens reads it.
  kr_callinfo::guard guard(tag_ou);
  const std::string op(trim_right(opin));
  if (op != "RP" && op != "RN" && op != "VP" && op != "VN" && op != "NOT") {
    termination::status_stop(tag_ou, "E-UNEXPECTED OPERATION [2]:" + op, termination::prog_err_id, errmes);
    return;
  }
  auto& k = st();
  if (k.tpvtsk < 1 || k.tpopsk < 1) {
    termination::status_stop(tag_ou, "E-TOO FEW VALUES ON STACK", termination::prog_err_id, errmes);
    return;
  }
  const std::int32_t v = k.tpvtsk;
  const char t = vt(v);
  const std::int32_t len = vl(v);
  const char c = ec(v);
  if ((op == "RP" || op == "RN") && !real_like(t)) {
    kr_output::kr_to_out("t", 0, std::string("AreFixing is "), std::string(qbrw::vars().arefixing ? "True" : "False"));
    kr_output::kr_to_out("t", 0, std::string("VT=\""), std::string(1, t), std::string("\", OP=\""), op,
                         std::string("\""));
    termination::status_stop(tag_ou, "E-UNEXPECTED VALUE TYPE FOR REAL OPERATION [2]:" + std::string(1, t),
                             termination::prog_err_id, errmes);
    return;
  }
  if ((op == "VP" || op == "VN") && t != 'v' && t != 'z') {
    termination::status_stop(tag_ou, "E-UNEXPECTED VALUE TYPE FOR VECTOR OPERATION:" + std::string(1, t),
                             termination::prog_err_id, errmes);
    return;
  }
  if (op == "NOT" && t != 'l') {
    termination::status_stop(tag_ou, "E-UNEXPECTED VALUE TYPE FOR LOGICAL OPERATION:" + std::string(1, t),
                             termination::prog_err_id, errmes);
    return;
  }
  if (!good_class(c)) {
    termination::status_stop(tag_ou, "E-Unexpected expression complexity", termination::prog_err_id, errmes);
    return;
  }
  if ((t == '0' || t == 'z') && len != 0) {
    termination::status_stop(tag_ou, "E-length error", termination::prog_err_id, errmes);
    return;
  }
  // A plus sign changes nothing, and neither does a minus before a known zero. The operator is
  // dropped and the value keeps its tokens, type and class.
  if (t == 'z' || op == "RP" || op == "VP" || (op == "RN" && t == '0')) {
    pop_op();
    return;
  }
  // Class 't' means a comparison or a bracketed condition here, which can follow NOT without
  // further brackets.
  if (op == "NOT" && c != 't') {
    termination::status_stop(tag_ou, "E-NOT only applies to t", termination::prog_err_id, errmes);
    return;
  }
  const std::int32_t first = k.tpvesk - len + 1;
  std::vector<token> res = op == "VN" && c == 's' ? op_token("RN", errmes) : own_tokens();
  char nc = c;
  // The negation of a loose expression needs brackets: minus over a + b is written as "RN" "(" a +
  // b ")" and becomes class 't'. A product needs none and keeps class 's'.
  if (c == 'w' && (op == "RN" || op == "VN")) {
    append(res, op_token("(", errmes));
    append(res, run(first, len));
    append(res, op_token(")", errmes));
    nc = 't';
  } else {
    append(res, run(first, len));
  }
  if (!place(first, res, errmes)) return;
  vl(v) = static_cast<std::int32_t>(res.size());
  ec(v) = nc;
  // The type is set again because a negated known one is no longer a one. Left as '1' it would be
  // dropped from a later product, and the sign would be lost.
  if (op == "RN") vt(v) = 'r';
  if (op == "VN") vt(v) = 'v';
  pop_op();
}

// ---- Function calls.

void qbrwof(std::int32_t& state, std::string_view tktp, std::string_view tkopin, std::string_view chr,
            std::int32_t lchar, termination::status_ref errmes) {
  // Handles a function call token by token through state. State 1 takes the name, 6 the "(", and 7
  // the BFARG that opens an argument and returns to state 1 for its operand. operator_step sets
  // state 8 at EFARG, where "," leads back to 7 and ")" ends the call in state 2. Meanwhile the
  // call is one value of type 'f' on the value stack, with its arguments stacked above it.
  kr_callinfo::guard guard(tag_of);
  auto& k = st();
  auto& f = qbmvim::vars();
  const std::string tkop(trim_right(tkopin));
  // The tokens must go on the end of vesk and into the length of the top value together, or the
  // positions computed from lengths would no longer fit.
  const auto append_token = [&](const std::vector<token>& v) {
    if (!place(k.tpvesk + 1, v, errmes)) return false;
    vl(k.tpvtsk) += static_cast<std::int32_t>(v.size());
    return true;
  };
  if (state == 1) {
    if (tktp != "fn") {
      termination::status_stop(tag_of, "E-Expected function", termination::prog_err_id, errmes);
      return;
    }
    const std::string name(chr.substr(0, static_cast<std::size_t>(std::clamp<std::int32_t>(lchar, 0, 24))));
    const std::vector<token> v = make("fn", name, errmes);
    if (!room_vtsk(k.tpvtsk + 1, errmes)) return;
    if (!place(k.tpvesk + 1, v, errmes)) return;
    ++k.tpvtsk;
    // Type 'f' and a blank class mark an unfinished call. The operator routines refuse both, so
    // the call cannot be used as an operand before its closing bracket has been handled.
    vt(k.tpvtsk) = 'f';
    vl(k.tpvtsk) = static_cast<std::int32_t>(v.size());
    ec(k.tpvtsk) = ' ';
    // This name stack serves to check that calls are closed: a name is pushed here and removed at
    // ")". A finished statement must leave it empty, which operator_step tests at the end of the
    // statement.
    if (!f.fnskqbrwof || f.tpfskqbrwof >= f.mmfskqbrwof) {
      qbmvim::qbafskqbrwof(f.fnskqbrwof ? "d" : "p", 3 * f.mmfskqbrwof + 3, f.tpfskqbrwof + 1, errmes);
      if (!f.fnskqbrwof || f.tpfskqbrwof >= f.mmfskqbrwof) return;
    }
    ++f.tpfskqbrwof;
    el(f.fnskqbrwof, f.tpfskqbrwof) = name;
    el(f.fnnaskqbrwof, f.tpfskqbrwof) = 0;
    el(f.fnvtskqbrwof, f.tpfskqbrwof) = ' ';
    state = 6;
    return;
  }
  if (state < 6 || state > 8) {
    termination::status_stop(tag_of, "E-Unexpected state", termination::prog_err_id, errmes);
    return;
  }
  if (tktp != "op") {
    kr_output::kr_to_out("t", 0, std::string("STATE="), std::to_string(state), std::string(", TKTP=\""),
                         std::string(tktp), std::string("\""));
    termination::status_stop(tag_of, "E-Expected operator", termination::prog_err_id, errmes);
    return;
  }
  if (state == 6 && tkop == "(") {
    if (k.tpvtsk < 1) {
      termination::status_stop(tag_of, "E-Expected TPVTSK at least 1", termination::prog_err_id, errmes);
      return;
    }
    if (!append_token(op_token("(", errmes))) return;
    state = 7;
    return;
  }
  if (state == 7 && tkop == "BFARG") {
    // BFARG is pushed here and not through walk::push_op, since its own tokens are made by the
    // token writer. It has to be on the operator stack so that the operators of the argument stop
    // at it and EFARG finds its opener.
    if (!room_opsk(k.tpopsk + 1, errmes)) return;
    ++k.tpopsk;
    el(k.opsk, k.tpopsk) = "BFARG";
    const std::vector<token> v = op_token("BFARG", errmes);
    if (!room_oesk(k.tpoesk + static_cast<std::int32_t>(v.size()), errmes)) return;
    for (const auto& x : v) el(k.oesk, ++k.tpoesk) = x;
    el(k.oelsk, k.tpopsk) = static_cast<std::int32_t>(v.size());
    state = 1;
    return;
  }
  if (state == 8 && (tkop == "," || tkop == ")")) {
    if (k.tpvtsk < 2) {
      termination::status_stop(tag_of, "E-Expected TPVTSK at least 2", termination::prog_err_id, errmes);
      return;
    }
    // The separator is added to the argument first, and then the argument's length is added to
    // that of the function below it. No token moves, as the two runs are already neighbours. If
    // the function has 2 tokens, the argument 3 and the ")" 1, the argument grows to 4 and the
    // function to 6.
    if (!append_token(op_token(tkop, errmes))) return;
    vl(k.tpvtsk - 1) += vl(k.tpvtsk);
    --k.tpvtsk;
    if (tkop == ",") {
      state = 7;
      return;
    }
    // The finished call is an ordinary real of class 't', so it needs no brackets from the
    // operators around it. State 2 makes the walk expect an operator next.
    vt(k.tpvtsk) = 'r';
    ec(k.tpvtsk) = 't';
    state = 2;
    if (f.tpfskqbrwof < 1) {
      kr_output::kr_to_out("t", 0, std::string("\\\\n  tpfskQBRWOF="), std::to_string(f.tpfskqbrwof));
      termination::status_stop(tag_of, "E-Expect tpfskQBRWOF>0 at end of a function", termination::prog_err_id, errmes);
      return;
    }
    --f.tpfskqbrwof;
    return;
  }
  kr_output::kr_to_out("t", 0, std::string("STATE="), std::to_string(state), std::string(", TKOP=\""), tkop,
                       std::string("\""));
  termination::status_stop(tag_of, "E-Unexpected operator for this state", termination::prog_err_id, errmes);
}

// ---- The walk.

namespace {

// One walk of qbrwov2: the call's arguments, the stacks it works on and what
// its steps share. Each step returns false when the walk ends there (done,
// an error found, or a stop).
struct walk {
  const walk_args& a;
  const tokens::model_view& m;
  walk_results& r;
  termination::status_ref errmes;
  // Both references are bound to the shared stacks when the walk is built. Nested use would
  // overwrite the same stacks, so one walk must end before another starts on them.
  qbstack::qbstack_state& k = st();
  qbmvim::qbmvim_state& f = qbmvim::vars();

  bool qorva = false;
  bool checks = false;   // the argument checks, with the mapping actions
  // A trimmed view of the caller's text and not a copy, so walk_args must outlive the walk.
  std::string_view et;   // the kind of arithmetic error looked for
  bool iseq = false, isud = false, isfm = false, isbs = false, issm = false;
  std::string_view begin_op;
  bool lhs_kind = false;
  std::vector<token> copy;  // the statement's tokens
  tokens::stream src;
  // The top of the index stack as this walk sees it. Entries up to inskip belong to the caller and
  // stay untouched; quantifier, sum and similar indices go above them.
  std::int32_t localtpinsk = 0;
  // lhsnxt is set while the left side of an assignment is awaited and assnxt while its ":=" is.
  // finexp records that the first end operator has been met, after which the length of the
  // expression is fixed.
  bool lhsnxt = false, assnxt = false, finexp = false;
  // neall counts the closed quantifiers and must equal nquant at the end. nvsum is the number of
  // VSUM constructs open now, not a total. leqexp is the length of the expression without the
  // tokens of the quantifiers and the statement.
  std::int32_t neall = 0, nvsum = 0, leqexp = 0;
  // These count the operations of a kind in the order in which the walk completes them. The caller
  // names the failed one by its number in that order, so changing when operators are applied would
  // make the search find a different one.
  std::int32_t divno = 0, powerno = 0, log10no = 0, logeno = 0, sqrtno = 0, lognormalno = 0, cumlognormalno = 0;
  // The current token group covers stpos up to but not including nxtpos.
  std::int32_t nxtpos = 0, stpos = 0;
  // State -1 awaits the begin operator, 0 a quantifier, 1 an operand and 2 an operator. State 16
  // awaits BCOND, 26 and 27 the IN and the set of an index test, and 6 to 8 the parts of a
  // function call. pstate is the state in which the token before the current one was handled.
  std::int32_t state = -1, pstate = -1;
  std::int32_t in_state = -1;  // the state the previous token was handled in
  tokens::token_group g;
  std::string tp, op;  // the current token's type ("rc" read as "rv") and operator
  // The index, the IN and the set of a test are copied in three separate steps. This start
  // position lets the last step give their total length to one logical value.
  std::int32_t test_start = 0;
  std::int32_t test_index = 0;  // the index of a test "index IN set"
  argument_checks::walk_context cc;

  bool check_call();
  bool fresh_stacks();
  bool read_tokens();
  void start_walk();
  bool next_token();
  bool step();
  bool begin_step();
  bool quantifier_step();
  bool operand_step();
  bool operator_step();
  bool condition_step();
  bool function_step();

  // The top is raised before qbpsop runs, because qbpsop records the token count at the new top.
  bool push_op(std::string_view name) {
    if (!room_opsk(k.tpopsk + 1, errmes)) return false;
    ++k.tpopsk;
    el(k.opsk, k.tpopsk) = name;
    qbpsop(src, stpos, nxtpos, errmes);
    return !errmes.is_error();
  }
  bool push_mode(char c) {
    if (!room_mosk(k.tpmosk + 1, errmes)) return false;
    el(k.mosk, ++k.tpmosk) = c;
    return true;
  }
  bool copy_tokens(std::int32_t from, std::int32_t to) {
    // A continuation read past the end brings blanks.
    std::vector<token> v;
    for (std::int32_t p = from; p < to; ++p) v.push_back(tokens::token_at(src, p, errmes));
    return place(k.tpvesk + 1, v, errmes);
  }
  // Puts just the entry on the value stack. The caller must also copy exactly len tokens to vesk,
  // or the lengths no longer describe it.
  bool push_value(char type, std::int32_t len, char cls) {
    if (!room_vtsk(k.tpvtsk + 1, errmes)) return false;
    ++k.tpvtsk;
    vt(k.tpvtsk) = type;
    vl(k.tpvtsk) = len;
    ec(k.tpvtsk) = cls;
    return true;
  }
  // The failed operands are described from the end of vesk. For a division the last lenerrorexp2
  // tokens are the divisor, with the lenerrorexp1 tokens of the dividend before them. This holds
  // only while the operands are still separate values, so the search has to run before the
  // operation is applied. A function has one part, and the first length is 0.
  void found(bool function) {
    r.errorfound = true;
    r.errorexpend = k.tpvesk;
    r.lenerrorexp2 = vl(k.tpvtsk);
    r.lenerrorexp1 = function || k.tpvtsk < 2 ? 0 : vl(k.tpvtsk - 1);
  }
  bool push_index(std::int32_t index, std::int32_t set) {
    if (!room_insk(localtpinsk + 1, errmes)) return false;
    ++localtpinsk;
    el(k.innisk, localtpinsk) = index;
    el(k.stnisk, localtpinsk) = set;
    return true;
  }
  argument_checks::walk_context context() {
    // The top of the index stack and the end of the token group change during the walk, so they
    // are refreshed whenever a check needs the context.
    cc.localtpinsk = localtpinsk;
    cc.tokenend = nxtpos - 1;
    return cc;
  }
};

// The caller, the check or fix action, and the statement's kind.
bool walk::check_call() {
  qorva = a.caller == "qorva";
  if (!qorva && a.caller != "qgmv") {
    termination::status_stop(tag_ov, "E-unexpected caller: " + std::string(a.caller), termination::prog_err_id, errmes);
    return false;
  }
  // With the argument checks the mapping actions are looked for too, which
  // only the model compiler's checks do.
  checks = a.checkargsareasexpected;
  if (checks && !qorva) {
    termination::status_stop(tag_ov, "E-Expect IsQORVA true when CheckForNewMFActions is true",
                             termination::prog_err_id, errmes);
    return false;
  }
  if (a.checkfixaction == "check") {
    qbrw::vars().arefixing = false;
  } else if (a.checkfixaction == "fix") {
    qbrw::vars().arefixing = true;
  } else {
    termination::status_stop(tag_ov, "E-Unexpected CheckFixACTION:" + std::string(a.checkfixaction),
                             termination::prog_err_id, errmes);
    return false;
  }
  // The results are cleared before the statement kind is looked at, so a refused kind does not
  // leave the error positions of an earlier walk in r.
  r.errorexpend = r.lenerrorexp1 = r.lenerrorexp2 = 0;
  r.isdvbz = false;
  et = trim_right(a.aritherrortype);
  if (!fresh_stacks()) return false;
  const std::string_view kind = a.igtype;
  iseq = kind == "eq" && qorva;
  isud = kind == "ud", isfm = kind == "fm";
  isbs = kind == "bs" && !qorva, issm = kind == "sm" && !qorva;
  if (qorva && kind != "eq" && kind != "ud" && kind != "fm") {
    termination::status_stop(tag_ov, "E-Unexpected type:" + std::string(kind), termination::prog_err_id, errmes);
    return false;
  }
  // Equation, backsolve and sum statements share BEQ as their begin operator. A kind that fits
  // none of these leaves begin_op empty, and begin_step then stops at the first token.
  begin_op = iseq || isbs || issm ? "BEQ" : isud ? "BUD" : isfm ? "BFM" : "";
  lhs_kind = isfm || isud || isbs;
  return true;
}

// Fresh stacks when a failed operation is looked for, and the function
// stack of qbrwof.
bool walk::fresh_stacks() {
  // The kind of error is checked against the known names before anything is allocated, since an
  // unknown kind would match no operation and the search would end without a result.
  if (a.findaritherrorexp) {
    static constexpr std::array<std::string_view, 7> kinds = {"clogn", "divz", "log10", "loge", "logn", "power", "sqrt"};
    if (std::find(kinds.begin(), kinds.end(), et) == kinds.end()) {
      termination::status_stop(tag_ov, "E-Unexpected ArithErrorType: " + std::string(a.aritherrortype),
                               termination::prog_err_id, errmes);
      return false;
    }
    r.errorfound = false;
    // Fresh stacks of 10000 entries each.
    const auto fresh = [&](auto alloc, bool present) { alloc(present ? "d" : "p", 10000, 10000, errmes); };
    fresh(qbstack::qbaopk, k.opsk.has_value());
    fresh(qbstack::qbavtk, k.vtsk.has_value());
    fresh(qbstack::qbamok, k.mosk.has_value());
    fresh(qbstack::qbaink, k.innisk.has_value());
    fresh(qbstack::qbaoek, k.oesk.has_value());
    fresh(qbmvim::qbafsk, f.fnsk.has_value());
    if (errmes.is_error()) return false;
    f.tpfsk = 0;
  }
  f.tpfskqbrwof = 0;
  if (!f.fnskqbrwof) {
    qbmvim::qbafskqbrwof("p", 100, 100, errmes);
    if (errmes.is_error()) return false;
  }
  return true;
}

// The tokens, read from a copy of the stream (vesk or the token file), and
// room on the stacks.
bool walk::read_tokens() {
  // The copy is as long as rdend, so a token keeps its original position as index and the entries
  // before rdst stay blank. A copy is needed because with rdunit = 0 the tokens come from vesk,
  // which the walk itself writes to.
  copy.assign(static_cast<std::size_t>(std::max(a.rdend, 0)), token());
  for (std::int32_t p = std::max(a.rdst, 1); p <= a.rdend; ++p) {
    if (a.rdunit == 0) {
      copy[static_cast<std::size_t>(p - 1)] =
          k.vesk && p <= static_cast<std::int32_t>(k.vesk->size()) ? el(k.vesk, p) : token();
    } else {
      tokens::stream file{a.rdunit, {}};
      copy[static_cast<std::size_t>(p - 1)] = tokens::token_at(file, p, errmes);
      if (errmes.is_error()) return false;
    }
  }
  src = tokens::stream{0, copy};
  // The six calls run from left to right before the first result is tested. They make sure that
  // the arrays exist, since later steps take elements from them directly.
  for (const bool ok : {room_vtsk(1, errmes), room_opsk(1, errmes), room_mosk(1, errmes), room_oesk(1, errmes),
                        room_insk(a.inskip + 1, errmes), room_vesk(a.veskip + 1, errmes)}) {
    if (!ok) return false;
  }
  return true;
}

// The walk's counters, the stack tops and the argument checks' context.
void walk::start_walk() {
  localtpinsk = a.inskip;
  r.nquant = 0;
  k.tpncsk = 0;
  // Output starts above veskip and indices above inskip, so what the caller keeps below is
  // preserved. The value, operator and mode stacks start empty.
  k.tpvesk = a.veskip;
  k.tpvtsk = k.tpopsk = k.tpoesk = k.tpmosk = 0;
  nxtpos = a.rdst, stpos = a.rdst;
  g.chr = std::string(24, ' ');
  g.stmap.assign(100, 0);
  g.mapos.assign(100, 0);
  g.dname = "DSTMAP local to QBRWOV";
  cc.caller = a.caller;
  cc.checkfornewmfactions = checks;
  cc.ignorepostsimss = a.igno < 1 || (a.igno <= static_cast<std::int32_t>(m.igpostsim.size()) &&
                                      m.igpostsim[static_cast<std::size_t>(a.igno - 1)] == 'n');
  cc.inskip = a.inskip;
  cc.src = &src;
  cc.rdst = a.rdst;
  cc.igtype = a.igtype;
  cc.m = &m;
}

// The next logical token (qbnxt3).
bool walk::next_token() {
  // Two steps of history are kept so that a state can ask where the token before this one was
  // handled. The order of these two assignments matters: swapped, pstate would equal the current
  // state.
  pstate = in_state;
  in_state = state;
  stpos = nxtpos;
  tokens::qbnxt3(a.caller, src, stpos, a.rdend, g, m, errmes);
  if (errmes.is_error()) return false;
  nxtpos = g.nxtpos;
  tp = std::string(g.tktp);
  // A constant is treated as a real value from here on, but g.tktp keeps the original type.
  // operand_step tests g.tktp for the left side of an assignment, so a constant is still refused
  // there.
  if (tp == "rc") tp = "rv";
  op = std::string(trim_right(g.tkop.view()));
  return true;
}

// The token just read, by the state the walk is in.
bool walk::step() {
  switch (state) {
    case -1:
      return begin_step();
    case 0:
      return quantifier_step();
    case 1:
      return operand_step();
    case 2:
      return operator_step();
    case 16:
    case 26:
    case 27:
      return condition_step();
    case 6:
    case 7:
    case 8:
      return function_step();
    default:
      termination::status_stop(tag_ov, "E-Unexpected state", termination::prog_err_id, errmes);
      return false;
  }
}

// The begin operator of the statement.
bool walk::begin_step() {
  // A begin operator other than the one for the statement's kind stops the walk. It goes on the
  // operator stack first, so it lies below everything else and the last end operator meets it.
  switch (state) {
    case -1:
      if (tp != "op") {
        termination::status_stop(tag_ov, "E-BEQ operator expected", termination::user_err_id, errmes);
        return false;
      }
      if (begin_op.empty() || op != begin_op) {
        termination::status_stop(tag_ov, "E-Begin operator expected. TKOP=" + fixed_text::pad(op, 6),
                                 termination::prog_err_id, errmes);
        return false;
      }
      if (!push_op(op)) return false;
      neall = nvsum = r.nquant = 0;
      finexp = false;
      r.anxst = a.veskip + 1;
      state = 0;
      break;
  }
  return true;
}

// The quantifiers "ALL" before the statement, with their conditions.
bool walk::quantifier_step() {
  switch (state) {
    case 0:
      if (tp == "op" && op == "ALL") {
        if (!push_op(op)) return false;
        ++r.nquant;
        localtpinsk = a.inskip + r.nquant;
        if (!room_insk(localtpinsk, errmes)) return false;
        el(k.innisk, localtpinsk) = g.tkindn;
        el(k.stnisk, localtpinsk) = g.tksetn;
        if (g.tkcond) {
          if (!isfm && !isud) {
            termination::status_stop(tag_ov, "E-ALL condition not allowed in eq/bs",
                                     termination::prog_err_id, errmes);
            return false;
          }
          // The mode 'a' tells ECOND later that the condition belonged to a quantifier, so that
          // the walk returns to state 0 and not to an operand.
          if (!push_mode('a')) return false;
          state = 16;
        }
      } else {
        // This token is not a quantifier and belongs to the expression. Setting nxtpos back makes
        // the next round read it again, now as an operand.
        nxtpos = stpos;
        state = 1;
        if (lhs_kind) lhsnxt = true;
      }
      break;
  }
  return true;
}

// An operand: a prefix operator, a coefficient or variable, a function or an index test.
bool walk::operand_step() {
  switch (state) {
    case 1:
      if (lhsnxt && (isfm || isud) && g.tktp.view() != "rv") {
        termination::status_stop(tag_ov, "E-Expected LHS of update/formula", termination::prog_err_id, errmes);
        return false;
      }
      if (lhsnxt && isbs && g.tktp.view() != "vv") {
        termination::status_stop(tag_ov, "E-Expected LHS of backsolve", termination::prog_err_id, errmes);
        return false;
      }
      if (tp == "op") {
        static constexpr std::array<std::string_view, 12> prefix = {"(",    "BCE",   "MAXS", "MINS", "NOT", "RN",
                                                                    "RP",   "RPROD", "RSUM", "VN",   "VP",  "VSUM"};
        if (std::find(prefix.begin(), prefix.end(), op) == prefix.end()) {
          termination::status_stop(tag_ov, "E-Invalid operator for state 1: " + op, termination::user_err_id, errmes);
          return false;
        }
        if (!push_op(op)) return false;
        // The mode letter names the construct that has been opened, and its end operator must find
        // the same letter on top of mosk. "(", NOT and the signs have no letter, as they carry no
        // index or condition.
        char mode = ' ';
        if (op == "BCE") mode = 'e';
        if (op == "MAXS") mode = 'x';
        if (op == "MINS") mode = 'n';
        if (op == "RPROD") mode = 'p';
        if (op == "RSUM" || op == "VSUM") mode = 's';
        if (mode != ' ') {
          if (!push_mode(mode)) return false;
          if (g.tkcond) state = 16;
        }
        if (op == "VSUM") {
          ++nvsum;
          // A VSUM index must differ from the indices already active. With inskip = 0, two
          // quantifiers and a second VSUM opened, top is 4 and positions 1 to 3 are searched; a
          // match is an internal error and the stack is printed.
          const std::int32_t top = a.inskip + r.nquant + nvsum;
          std::int32_t at = 0;
          for (std::int32_t i = a.inskip + 1; i <= top - 1 && i <= static_cast<std::int32_t>(k.innisk->size()); ++i) {
            if (el(k.innisk, i) == g.tkindn) {
              at = i;
              break;
            }
          }
          if (at != 0) {
            kr_output::kr_to_out("t", 0, std::string("\\\\n INSKIP="), std::to_string(a.inskip),
                                 std::string(", TKINDN="), std::to_string(g.tkindn));
            kr_output::kr_to_out("t", 0, std::string("TKSETN="), std::to_string(g.tksetn), std::string(", NVSUM="),
                                 std::to_string(nvsum));
            kr_output::kr_to_out("t", 0, std::string("NQUANT="), std::to_string(r.nquant), std::string(", POS="),
                                 std::to_string(at));
            kr_output::kr_to_out("t", 0, std::string("INPOS="), std::to_string(top));
            for (std::int32_t i = 1; i < top; ++i) {
              kr_output::kr_to_out("t", 0, std::string("INNISK("), std::to_string(i), std::string(")="),
                                   std::to_string(el(k.innisk, i)));
              kr_output::kr_to_out("t", 0, std::string("STNISK("), std::to_string(i), std::string(")="),
                                   std::to_string(el(k.stnisk, i)), std::string(" \""),
                                   std::string(trim_right(m.set_name(el(k.stnisk, i)))), std::string("\""));
            }
            termination::status_stop(tag_ov, "E-VSUM Index TKINDN is already on index stack",
                                     termination::prog_err_id, errmes);
            return false;
          }
          // The index of a VSUM is pushed in every mode, while those of RSUM, RPROD, MAXS and MINS
          // are pushed only for the argument checks. operator_step lowers localtpinsk under the
          // same conditions, so the two places must be changed together.
          if (!push_index(g.tkindn, g.tksetn)) return false;
        } else if (checks && (op == "RSUM" || op == "RPROD" || op == "MAXS" || op == "MINS")) {
          if (!push_index(g.tkindn, g.tksetn)) return false;
        }
        break;
      }
      if (tp == "rv" || tp == "vv" || tp == "$p") {
        char type = 'r';
        if (tp == "vv") {
          // Known zeros enter the walk here. A variable marked 'o' becomes 'z' in an equation and
          // '0' elsewhere, with no tokens, and qbrwob and qbrwoe then drop the terms it makes
          // vanish. A number outside the list counts as 'k', kept.
          const char keep = g.tkint >= 1 && g.tkint <= static_cast<std::int32_t>(a.vkeep.size())
                                ? a.vkeep[static_cast<std::size_t>(g.tkint - 1)]
                                : 'k';
          if (keep == 'k') {
            type = iseq || issm ? 'v' : 'r';
          } else if (keep == 'o') {
            type = iseq ? 'z' : '0';
          } else {
            termination::status_stop(tag_ov, "E-unexpected keep character:" + std::string(1, keep),
                                     termination::prog_err_id, errmes);
            return false;
          }
        }
        const std::int32_t len = type == 'z' || type == '0' ? 0 : nxtpos - stpos;
        if (!push_value(type, len, 't')) return false;
        if (checks) {
          argument_checks::check_operand(context(), g.tktp.view(), g, errmes);
          if (errmes.is_error()) return false;
        }
        if (len > 0 && !copy_tokens(stpos, nxtpos)) return false;
        if (lhsnxt) {
          lhsnxt = false;
          assnxt = true;
        }
        state = 2;
        break;
      }
      if (tp == "fn") {
        const std::string name(g.chr.substr(0, static_cast<std::size_t>(std::clamp<std::int32_t>(g.lchar, 0, 12))));
        if (a.findaritherrorexp) {
          if (!f.fnsk || f.tpfsk >= f.mmfsk) {
            qbmvim::qbafsk("d", 2 * f.tpfsk + 2, f.tpfsk + 1, errmes);
            if (!f.fnsk || f.tpfsk >= f.mmfsk) return false;
          }
          el(f.fnsk, ++f.tpfsk) = name;
        }
        // This function is not taken apart. The whole statement is copied unchanged behind veskip,
        // and returning false is the normal end. With veskip = 10, rdst = 5 and rdend = 24 the 20
        // tokens fill 11 to 30, and anxend is 30.
        if (trim_right(name) == "RAS_MATRIX") {
          if (!place(a.veskip + 1, std::vector<token>(copy.begin() + (a.rdst - 1), copy.end()), errmes)) return false;
          r.anxend = a.veskip + a.rdend - a.rdst + 1;
          k.tpvesk = r.anxend;
          return false;
        }
        qbrwof(state, g.tktp, g.tkop.view(), g.chr, g.lchar, errmes);
        if (errmes.is_error()) return false;
        break;
      }
      if (tp == "ie") {
        // An index test may stand only directly after BCOND, in the condition of a conditional
        // expression. The previous state must be 16, and the letter below the 'c' on mosk must be
        // 'e'.
        if (pstate != 16 || k.tpmosk < 2 || el(k.mosk, k.tpmosk - 1) != 'e') {
          termination::status_stop(tag_ov, "E-IE not allowed here", termination::prog_err_id, errmes);
          return false;
        }
        if (!copy_tokens(stpos, nxtpos)) return false;
        test_start = stpos;
        test_index = g.ieint[0];
        if (g.isinel[0] != 'i') {
          termination::status_stop(tag_ov, "E-Expect index here", termination::prog_err_id, errmes);
          return false;
        }
        state = 26;
        break;
      }
      termination::status_stop(tag_ov, "E-Invalid token type", termination::user_err_id, errmes);
      return false;
  }
  return true;
}

// An operator after an operand: the operators of the stack that bind at least as
// tightly are applied, then the operator ends a part of the statement or is pushed.
bool walk::operator_step() {
  switch (state) {
    case 2: {
      if (tp != "op") {
        termination::status_stop(tag_ov, "E-Expected OP in state 2", termination::prog_err_id, errmes);
        return false;
      }
      // An index test makes up the whole condition, so nothing but its end may follow the set.
      if (pstate == 27 && op != "ECOND") {
        termination::status_stop(tag_ov, "E-Expect ECOND", termination::prog_err_id, errmes);
        return false;
      }
      if (assnxt) {
        if (op != ":=") {
          termination::status_stop(tag_ov, "E-Expected :=", termination::prog_err_id, errmes);
          return false;
        }
        assnxt = false;
      }
      const std::int32_t pin = qbprec(op, errmes);
      if (errmes.is_error()) return false;
      // Applies waiting operators until one with a higher number than the incoming operator is on
      // top. qbrwob and qbrwou pop one operator each time, so the loop comes to an end. An opener
      // met here means that the constructs do not nest properly.
      for (;;) {
        if (k.tpopsk < 1) {
          termination::status_stop(tag_ov, "E- No operators in stack", termination::user_err_id, errmes);
          return false;
        }
        const std::string topop = top_op();
        const std::int32_t ptop = qbprec(topop, errmes);
        if (errmes.is_error()) return false;
        if (pin < ptop) break;
        static constexpr std::array<std::string_view, 17> two = {"*",  "/",  ":=", "AND", "EQ", "GE",
                                                                 "GT", "LE", "LT", "NE",  "OR", "R+",
                                                                 "R-", "SM", "V+", "V-",  "^"};
        static constexpr std::array<std::string_view, 5> one = {"NOT", "RN", "RP", "VN", "VP"};
        if (std::find(two.begin(), two.end(), topop) != two.end()) {
          // The count goes up before the operation is applied, because found needs both operands
          // still separate. The walk ends at the wanted one with its operands on top of vesk.
          if (a.findaritherrorexp) {
            if (et == "divz" && topop == "/" && ++divno == a.errordivno) found(false);
            if (et == "power" && topop == "^" && ++powerno == a.errorpowerno) found(false);
            if (r.errorfound) return false;
          }
          qbrwob(topop, a.dzfat, r.isdvbz, errmes);
          if (errmes.is_error() || r.isdvbz) return false;
        } else if (std::find(one.begin(), one.end(), topop) != one.end()) {
          qbrwou(topop, errmes);
          if (errmes.is_error()) return false;
        } else {
          kr_output::kr_to_out("t", 0, std::string("\\\\n [TOPOP=\""), topop, std::string("\"]"));
          termination::status_stop(tag_ov, "E-Invalid use of an operation", termination::user_err_id, errmes);
          return false;
        }
      }
      // Read again after the loop: this is the operator the incoming one meets, normally the
      // opener when an end operator has arrived.
      const std::string topop = top_op();
      if (op == ")") {
        qbrwoe(topop, op, src, stpos, nxtpos, r.anxst, errmes);
      } else if (op == "EALL") {
        // At the first EALL or statement end, vesk above veskip holds just the expression, as the
        // opening tokens are still on oesk. Its length must be taken now, before qbrwoe puts those
        // tokens around it.
        if (!finexp) leqexp = k.tpvesk - a.veskip;
        ++neall;
        qbrwoe(topop, op, src, stpos, nxtpos, r.anxst, errmes);
        finexp = true;
      } else if (op == "EEQ" || op == "EFM" || op == "EUD" || op == "EBS") {
        if (!finexp) leqexp = k.tpvesk - a.veskip;
        qbrwoe(topop, op, src, stpos, nxtpos, r.anxst, errmes);
        if (errmes.is_error()) return false;
        // A complete statement has used up its operators, closed its quantifiers, read its last
        // token and left one value. With veskip = 0, a BEQ of 1 token and an expression of 7,
        // anxst is 2 and anxend is 2 + 7 - 1 = 8. The false returned afterwards is the normal end
        // of the walk.
        if (k.tpopsk == 0 && neall == r.nquant && nxtpos == a.rdend + 1 && k.tpvtsk == 1) {
          r.anxend = r.anxst + leqexp - 1;
          if (!a.findaritherrorexp && !r.isdvbz && f.tpfskqbrwof != 0) {
            kr_output::kr_to_out("t", 0, std::string("\\\\n  tpfskQBRWOF="), std::to_string(f.tpfskqbrwof));
            termination::status_stop(tag_ov, "E-Expect tpfskQBRWOF=0 at end of QBRWOV2",
                                     termination::prog_err_id, errmes);
          }
          return false;
        }
        kr_output::kr_to_out("t", 0, std::string("TPOPSK="), std::to_string(k.tpopsk), std::string(", TPVTSK="),
                             std::to_string(k.tpvtsk));
        kr_output::kr_to_out("t", 0, std::string("NEALL="), std::to_string(neall), std::string(", NQUANT="),
                             std::to_string(r.nquant));
        kr_output::kr_to_out("t", 0, std::string("NXTPOS="), std::to_string(nxtpos), std::string(", RDEND="),
                             std::to_string(a.rdend));
        termination::status_stop(tag_ov, "E-problem at EEQ", termination::prog_err_id, errmes);
        return false;
      } else if (op == "ECE") {
        qbrwoe(topop, op, src, stpos, nxtpos, r.anxst, errmes);
        if (errmes.is_error()) return false;
        const char mode = k.tpmosk >= 1 ? el(k.mosk, k.tpmosk) : ' ';
        if (mode != 'e' && mode != 'E') {
          termination::status_stop(tag_ov, "E-Expect s/e/p/x/n on MOSK", termination::prog_err_id, errmes);
          return false;
        }
        --k.tpmosk;
        // 'E' was set when the condition turned out to be an index test. record_condition was then
        // called for it, and this is the matching call at the end of the construct.
        if (mode == 'E' && checks) {
          argument_checks::release_condition(context(), errmes);
          if (errmes.is_error()) return false;
        }
      } else if (op == "EPROD" || op == "EMAXS" || op == "EMINS") {
        qbrwoe(topop, op, src, stpos, nxtpos, r.anxst, errmes);
        if (errmes.is_error()) return false;
        const char want = op == "EPROD" ? 'p' : op == "EMAXS" ? 'x' : 'n';
        if (k.tpmosk < 1 || el(k.mosk, k.tpmosk) != want) {
          termination::status_stop(tag_ov, "E-Expect s/e/p/x/n on MOSK", termination::prog_err_id, errmes);
          return false;
        }
        --k.tpmosk;
        if (checks) --localtpinsk;
      } else if (op == "ESUM") {
        // The kind of sum is noted before qbrwoe pops the opener, since it decides below whether
        // an index has to leave the index stack.
        const bool vsum = topop == "VSUM";
        if (vsum) --nvsum;
        qbrwoe(topop, op, src, stpos, nxtpos, r.anxst, errmes);
        if (errmes.is_error()) return false;
        if (k.tpmosk < 1 || el(k.mosk, k.tpmosk) != 's') {
          termination::status_stop(tag_ov, "E-Expect s/e/p/x/n on MOSK", termination::prog_err_id, errmes);
          return false;
        }
        --k.tpmosk;
        if (vsum || checks) --localtpinsk;
      } else if (op == "ECOND") {
        qbrwoe(topop, op, src, stpos, nxtpos, r.anxst, errmes);
        if (errmes.is_error()) return false;
        if (k.tpmosk < 2) {
          termination::status_stop(tag_ov, "E-TPMOSK too small at ECOND", termination::prog_err_id, errmes);
          return false;
        }
        // After a quantifier's condition both letters go, and state 0 looks for the next
        // quantifier. For a sum, product, extreme or conditional expression just the 'c' goes: the
        // letter below is still needed by the end of that construct, whose body is read next in
        // state 1.
        const char top = el(k.mosk, k.tpmosk), below = el(k.mosk, k.tpmosk - 1);
        if (top == 'c' && below == 'a') {
          k.tpmosk -= 2;
          state = 0;
        } else if (top == 'c' && std::string_view("spxneE").find(below) != std::string_view::npos) {
          --k.tpmosk;
          state = 1;
        } else {
          termination::status_stop(tag_ov, "E-Expect 'c' and 's/a/e' on MOSK", termination::prog_err_id, errmes);
          return false;
        }
      } else if (op == "EFARG") {
        qbrwoe(topop, op, src, stpos, nxtpos, r.anxst, errmes);
        state = 8;
      } else {
        // What remains is an operator between two operands. It waits on the stack until its right
        // operand has been read and an operator that binds no tighter arrives.
        if (!push_op(op)) return false;
        state = 1;
      }
      if (errmes.is_error()) return false;
      break;
    }
  }
  return true;
}

// The start of a condition, and an index test "index IN set" inside one.
bool walk::condition_step() {
  switch (state) {
    case 16:
      if (tp != "op" || op != "BCOND") {
        termination::status_stop(tag_ov, "E-Expected BCOND", termination::prog_err_id, errmes);
        return false;
      }
      // The 'c' goes on top of the letter of the construct that owns the condition, and ECOND
      // checks the two as a pair.
      if (!push_op(op) || !push_mode('c')) return false;
      state = 1;
      break;
    case 26:
      if (tp != "op" || op != "IN") {
        termination::status_stop(tag_ov, "E-Expected IN", termination::prog_err_id, errmes);
        return false;
      }
      if (!copy_tokens(stpos, nxtpos)) return false;
      if (k.tpmosk < 2) {
        termination::status_stop(tag_ov, "E-Unexpected TPMOSK", termination::prog_err_id, errmes);
        return false;
      }
      if (el(k.mosk, k.tpmosk - 1) != 'e') {
        termination::status_stop(tag_ov, "E-Expect e on MOSK", termination::prog_err_id, errmes);
        return false;
      }
      // Changing the letter below the 'c' lets ECE recognise, after the condition is long closed,
      // that it has to release an index test.
      el(k.mosk, k.tpmosk - 1) = 'E';
      state = 27;
      break;
    case 27:
      if (tp != "st") {
        termination::status_stop(tag_ov, "E-Expected set", termination::prog_err_id, errmes);
        return false;
      }
      if (!copy_tokens(stpos, nxtpos)) return false;
      // One logical value covers the index, the IN and the set. If the index began at 20 and
      // nxtpos is now 23, its length is 3, equal to the tokens copied in states 1, 26 and 27.
      if (!push_value('l', nxtpos - test_start, 's')) return false;
      if (checks) {
        argument_checks::record_condition(context(), test_index, g.tkint, errmes);
        if (errmes.is_error()) return false;
      }
      state = 2;
      break;
  }
  return true;
}

// The arguments of a function (qbrwof), and the search for a failed function.
bool walk::function_step() {
  switch (state) {
    case 6:
    case 7:
    case 8:
      // The search looks at the closing bracket, when the last argument is complete and still a
      // value of its own above the function. Nested calls are therefore counted from the inside
      // out: in LOGE(LOGE(x)) the inner call is number 1.
      if (state == 8 && tp == "op" && op == ")" && a.findaritherrorexp) {
        if (f.tpfsk < 1) {
          termination::status_stop(tag_ov, "E-Expect TPFSK>=1", termination::prog_err_id, errmes);
          return false;
        }
        const std::string name(trim_right(el(f.fnsk, f.tpfsk).view()));
        --f.tpfsk;
        bool hit = false;
        if (et == "log10" && name == "LOG10") hit = ++log10no == a.errorlog10no;
        if (et == "loge" && name == "LOGE") hit = ++logeno == a.errorlogeno;
        if (et == "sqrt" && name == "SQRT") hit = ++sqrtno == a.errorsqrtno;
        if (et == "logn" && name == "LOGNORMAL") hit = ++lognormalno == a.errorlognormalno;
        if (et == "clogn" && name == "CUMLOGNORMAL") hit = ++cumlognormalno == a.errorcumlognormalno;
        if (hit) {
          found(true);
          return false;
        }
      }
      qbrwof(state, g.tktp, g.tkop.view(), g.chr, g.lchar, errmes);
      if (errmes.is_error()) return false;
      break;
  }
  return true;
}
}  // namespace

// Runs one walk over the statement. The stacks and the token copy must be ready before start_walk
// sets the tops. A false from a step can mean a finished statement, a found error, a division by
// zero or a stop, so the caller tells them apart by errmes and the fields of r.
void qbrwov2(const walk_args& a, const tokens::model_view& m, walk_results& r, termination::status_ref errmes) {
  kr_callinfo::guard guard(tag_ov);
  walk w{a, m, r, errmes};
  if (!w.check_call() || !w.read_tokens()) return;
  w.start_walk();
  while (w.next_token() && w.step()) {
  }
}

}  // namespace expression_walker
