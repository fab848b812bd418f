// The verbal description of the simulation: lnvdcf, vbdsc and vbdsce.

#include "closure/verbal_description.h"

#include <algorithm>
#include <cctype>
#include <memory>
#include <new>
#include <string>

#include "base/kr_callinfo.h"
#include "base/kr_output.h"
#include "base/krbas1.h"
#include "base/krrun.h"
#include "base/run_state.h"
#include "cmdfile/statement_access.h"
#include "startup/answers.h"
#include "tables/qgbas1.h"
#include "textnum/install_constants.h"

namespace verbal_description {
namespace {

// Builds the text lines that describe a simulation, either from the "verbal" statement of the
// Command file (lnvdcf) or from lines typed by the user (vbdsc). Both count their lines, allocate
// the one shared description with some spare lines, fill it and let vbdsce append bracketed facts
// about the run. The description can be allocated once only until the registered reset clears the
// state. Line numbers count from 1, vector indexes from 0.
state g;
// The value itself is not used; initialising it registers the reset at program start. The reset
// also clears g.allocated, without which a later allocate would stop the run.
const bool registered = run_state::add_reset([] { g = state{}; });

constexpr std::string_view tag_lnvdcf = "LNVDCF";
constexpr std::string_view tag_vbdsce = "VBDSCE";
// The trailing blank brings the tag to six characters, like the other two.
constexpr std::string_view tag_vbdsc = "VBDSC ";
constexpr std::int32_t alloc_status = 5014;
constexpr std::size_t work_width = 100;  // the working text of an added line

bool equals_ignoring_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    // The casts matter: std::tolower is undefined for negative values, which a plain char above
    // 127 can give.
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  }
  return true;
}

// Allocates the description of n lines; an existing one stops the run.
bool allocate(std::int32_t n, std::string_view tag, termination::status_ref errmes) {
  if (g.allocated) {
    termination::error_stop(tag, errmes.view(), termination::alloc_err_id, alloc_status);
    return false;
  }
  // mmdesc is the capacity, spare lines included; numdes, set by the callers, says how many lines
  // are in use.
  g.desc.assign(static_cast<std::size_t>(std::max(n, 0)), line{});
  g.mmdesc = n;
  g.allocated = true;
  return true;
}

}  // namespace

state& vars() { return g; }

// Method "g" with steps 2, 4, 6 and one subinterval gives "[Solution method is g. Steps =
// 2,4,6.]"; "johansen", in either case of letters, gives "[Solution method is johansen.]" with no
// steps. Automatic accuracy takes precedence over the subinterval count.
std::string method_line(const run_facts& f) {
  const std::string_view m = fixed_text::trim_right(f.method);
  std::string text = "[Solution method is ";
  if (m.size() <= 1) {
    text += m.empty() ? ' ' : m[0];
  } else {
    text += m;
  }
  text += ".";
  text.resize(std::min(text.size(), work_width));
  if (!m.empty() && equals_ignoring_case(m, "johansen")) {
    text += "]";
  } else {
    text += " Steps = ";
    for (std::int32_t k = 1; k <= f.nmstsl; ++k) {
      if (k > 1) text += ",";
      text += std::to_string(f.mstsl[static_cast<std::size_t>(k - 1)]);
    }
    if (f.nmstsl > 0) {
      if (f.autacc) {
        text += ". Automatic accuracy.]";
      } else if (f.nsint == 1) {
        text += ".]";
      } else {
        text += ". " + std::to_string(f.nsint) + " subintervals.]";
      }
    }
  }
  if (text.size() > work_width) text.resize(work_width);
  return text;
}

// Each addition is made only if it fits below mmdesc and is otherwise left out silently, so the
// caller's spare lines decide what appears. ndesc comes in as the lines in use and goes out raised
// by those added.
template <std::size_t L>
void vbdsce(std::int32_t mmdesc, std::int32_t& ndesc, std::span<fixed_text::text<L>> desc, const run_facts& facts,
            termination::status_ref errmes) {
  kr_callinfo::guard guard(tag_vbdsce);
  const auto put = [&](std::int32_t n, std::string_view text) { desc[static_cast<std::size_t>(n - 1)] = text; };
  if (ndesc < mmdesc) {
    put(ndesc + 1, method_line(facts));
    ++ndesc;
  }
  const char homo = qgbas1::vars().autohomosimtodo;
  if (homo != ' ' && ndesc < mmdesc) {
    put(ndesc + 1, homo == 'r' ? "[Automated real homogeneity simulation.]" : "[Automated nominal homogeneity simulation.]");
    ++ndesc;
  }
  if (krcmdf(errmes)) {
    const std::string_view full = krbas1::vars().cmdfil.view();
    const auto t = std::max(fixed_text::len_trim(full), 1);
    // "[CMF file: " has 11 characters and the closing bracket one more, so t + 12 characters need
    // q + 1 lines. With L = 80, t = 68 fits on one line (q = 0) and t = 69 needs two (q = 1).
    const std::int32_t q = (t + 11) / static_cast<std::int32_t>(L);
    // The file name goes in whole or not at all: all q + 1 lines must fit.
    if (ndesc + q + 1 <= mmdesc) {
      const std::string text = "[CMF file: " + std::string(full);
      for (std::int32_t i = 0; i <= q; ++i) {
        const std::size_t from = static_cast<std::size_t>(i) * L;
        // The test on from is needed because substr throws when its start lies beyond the end of
        // the text.
        put(ndesc + 1 + i, from < text.size() ? std::string_view(text).substr(from, L) : std::string_view());
      }
      auto& last = desc[static_cast<std::size_t>(ndesc + q)];
      std::string s(last.view());
      const std::string_view head = std::string_view(s).substr(0, std::min<std::size_t>(s.size(), work_width));
      // The bracket goes just after the last nonblank among the first 100 characters, but never at
      // index 0, even on a blank line. A line with no room left stays without it.
      const std::size_t pos = std::max<std::size_t>(fixed_text::trim_right(head).size(), 1);
      if (pos < s.size()) s[pos] = ']';
      last = s;
      ndesc += q + 1;
    }
  }
}

template void vbdsce<line_length>(std::int32_t, std::int32_t&, std::span<line>, const run_facts&,
                                  termination::status_ref);

void lnvdcf(const krcm::cmf_store& cmf, const run_facts& facts, termination::status_ref errmes) {
  kr_callinfo::guard guard(tag_lnvdcf);
  std::string npch(1, ' ');
  std::int32_t npl = 0;
  krbnfc("npch", npch, npl, errmes);
  // The character that separates the lines of the description inside the stored statement text.
  const char np = npch[0];
  std::int32_t num = 0;
  cmgnck("verbal", num, cmf, errmes);
  if (num == 0) {
    kr_output::kr_to_out_1("t", 0, R"(\\n Verbal description missing.)");
    termination::status_stop(tag_lnvdcf, "E-no verbal description", termination::user_err_id, errmes);
    return;
  }
  const auto k = static_cast<std::size_t>(num - 1);
  // Taking the statement has made its start negative, hence the abs. Both ends count from 1 and
  // are inclusive: 11 to 30 means offset 10 and length 20.
  const std::int32_t first = std::abs(cmf.cmst[k]), last = cmf.cmen[k];
  const std::string_view text(cmf.cmch.data() + first - 1, static_cast<std::size_t>(last - first + 1));
  // As long as the whole statement, so no word of it can be too long for the buffer.
  std::string word(static_cast<std::size_t>(last - first + 1), ' ');
  std::int32_t p = 0;
  cmgnwc(word, num, 1, p, 1, cmf, errmes);
  // p is just after the second word; the "=" follows its blank.
  if (static_cast<std::size_t>(p + 1) > text.size() || text[static_cast<std::size_t>(p)] != '=') {
    termination::status_stop(tag_lnvdcf, "E-expected =", termination::prog_err_id, errmes);
    return;
  }
  if (text.back() != ';') {
    termination::status_stop(tag_lnvdcf, "E-expected ;", termination::prog_err_id, errmes);
    return;
  }
  // Keeps what lies between the "=" and the final ";". In "verbal description = ...", p is 19,
  // text[19] is the "=" and the body starts at index 20.
  const std::string_view body = text.substr(static_cast<std::size_t>(p + 1), text.size() - static_cast<std::size_t>(p + 1) - 1);
  const auto lines = static_cast<std::int32_t>(std::count(body.begin(), body.end(), np)) + 1;
  // The three spare lines are for the method, the homogeneity note and a one-line file name. A
  // longer file name fits only if the homogeneity line is not used.
  if (!allocate(lines + 3, tag_lnvdcf, errmes)) return;
  g.numdes = lines;
  std::int32_t curnum = 1;
  std::string cur;
  const auto store_line = [&]() { g.desc[static_cast<std::size_t>(curnum - 1)] = cur; };
  for (const char c : body) {
    if (c == np) {
      store_line();
      ++curnum;
      cur.clear();
      if (curnum > g.mmdesc) {
        termination::status_stop(tag_lnvdcf, "E-CURNUM,MMDES error", termination::prog_err_id, errmes);
        return;
      }
    } else if (cur.size() < static_cast<std::size_t>(line_length)) {
      // Characters beyond line_length are dropped until the next separator; they do not wrap onto
      // a new line.
      cur += c;
    }
  }
  // No separator follows the last line, so it is stored here; an empty body still gives one empty
  // line.
  store_line();
  g.numdes = curnum;
  std::int32_t again = 0;
  // The first statement is already taken, so any number found now belongs to a second one.
  cmgnck("verbal", again, cmf, errmes);
  if (again != 0) {
    kr_output::kr_to_out_1("t", 0, R"(\\n Found at least two lots of verbal description.\\n  This is not allowed.)");
    termination::status_stop(tag_lnvdcf, "E-Repeated verbal description", termination::user_err_id, errmes);
    return;
  }
  vbdsce<line_length>(g.mmdesc, g.numdes, std::span<line>(g.desc), facts, errmes);
  kr_output::kr_to_out_1("t", 0, R"(\\n VERBAL DESCRIPTION IS AS FOLLOWS:\\n)");
  for (std::int32_t i = 1; i <= g.numdes; ++i) {
    kr_output::kr_to_out_1("t", 0, kr_output::literal_text(g.desc[static_cast<std::size_t>(i - 1)].view()));
  }
}

void vbdsc(const run_facts& facts, termination::status_ref errmes) {
  kr_output::kr_to_out_1("t", 0, R"(\\n VERBAL DESCRIPTION)");
  if (krfprt(errmes)) {
    kr_output::kr_to_out_1("t", 0, R"( Type in the description, one line at a time, and\\n     press RETURN after each line.)");
    kr_output::kr_to_out("t", 0, "  Each line can have at most ", "79", " characters.");
    kr_output::kr_to_out_1("t", 0, " After the last line is typed, press RETURN and then type");
    kr_output::kr_to_out_1("t", 0, "**end               (followed by RETURN)");
    kr_output::kr_to_out_1("t", 0, " at the beginning of the next line.");
  } else {
    kr_output::kr_to_out_1("t", 0, " (Type '**end' to end it.)");
  }
  kr_output::kr_to_out_1("t", 0, " ");
  // The number of lines is unknown until the end mark, so they are gathered here and the shared
  // description is allocated afterwards. Leaving on an input error therefore allocates nothing.
  std::vector<line> typed;
  for (;;) {
    line answer;
    termination::inner_status st(errmes);
    krincs(answer, st.text);
    if (st.is_error()) return;  // its stop given back: no more lines come
    if (equals_ignoring_case(answer.trimmed(), "**end")) break;
    typed.push_back(answer);
  }
  const auto numdes = static_cast<std::int32_t>(typed.size());
  // One spare line, which the method line takes. With nothing typed, the description consists of
  // that line alone.
  if (!allocate(numdes + 1, tag_vbdsc, errmes)) return;
  g.numdes = 0;
  for (const auto& l : typed) g.desc[static_cast<std::size_t>(g.numdes++)] = l;
  if (g.numdes != g.mmdesc - 1) {
    termination::status_stop(tag_vbdsc, "E-NUMDES error", termination::prog_err_id, errmes);
    return;
  }
  vbdsce<line_length>(g.mmdesc, g.numdes, std::span<line>(g.desc), facts, errmes);
}

}  // namespace verbal_description
