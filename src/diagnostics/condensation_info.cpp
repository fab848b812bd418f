// Writing the Condensation Information file and its closure analysis.
#include "diagnostics/condensation_info.h"

#include <algorithm>
#include <vector>

#include "base/fixed_text.h"
#include "base/fortran_format.h"
#include "base/io_reports.h"
#include "base/kr_output.h"
#include "base/sorting.h"
#include "fileio/fio.h"
#include "startup/file_close.h"
#include "startup/file_names.h"
#include "startup/file_open.h"
#include "startup/unit_pool.h"
#include "tables/complementarity_table.h"
#include "tables/qbqgcom1.h"
#include "textnum/text_scan.h"
#include "values/array_sizes.h"

namespace condensation_info {

namespace {

// Writes a text report of what condensation did to the model and tries to derive a closure from
// it. qgcnsi opens the file, lists equation blocks and then variables by decreasing size, and
// hands the same unit to closure_analysis, which pairs variables with equations in an exact pass
// and then a loose one. Nearly all lines go through the analysis struct, whose ok flag turns false
// at the first failure and silences the lines after it. The model tables are only read; the
// pairing lives in two local mark arrays, and each pass depends on the marks left by the one
// before.
constexpr std::string_view tag = "QGCNSI";
using table_store::at;

std::string text_of_int(std::int64_t v) { return std::to_string(v); }
std::string iw(std::int64_t v, std::int32_t w) { return ffmt::format_int(v, "I" + std::to_string(w)).value_or(""); }
// Right-aligns s in w columns: "Size" with w = 6 becomes two blanks and "Size". Longer text keeps
// its first w characters, and a negative w counts as 0 and gives an empty string.
std::string right(std::string_view s, std::int32_t w) {
  const auto n = static_cast<std::size_t>(std::max(w, 0));
  return s.size() >= n ? std::string(s.substr(0, n)) : std::string(n - s.size(), ' ') + std::string(s);
}

// One message of three lines: the title between two rules of "=" as long
// as the title.
std::string ruled(std::string_view title) {
  std::string m(title.size(), '=');
  m.append("\\\\n").append(title).append("\\\\n").append(title.size(), '=');
  return m;
}

// A line of fields by a pattern of mkfmt: text for "A", numbers for "I".
struct field {
  // Used for a letter A. It goes into the line without any width, so callers pad it themselves to
  // keep the columns aligned.
  std::string text;
  std::int64_t number = 0;
};
// Builds the line by hand, one field per letter, once mkfmt has accepted the width and the
// letters. The leading blank matches the 1x of that format. The loop ends at the shorter of
// pattern and field list.
bool fmt_line(std::string_view pattern, std::int32_t w, const std::vector<field>& fields, std::string& line,
              termination::status_ref errmes) {
  std::string format;
  if (!mkfmt(pattern, format, w, errmes)) return false;
  line = " ";
  const std::string_view p = fixed_text::trim_right(pattern);
  for (std::size_t k = 0; k < p.size() && k < fields.size(); ++k)
    line += p[k] == 'A' || p[k] == 'a' ? fields[k].text : iw(fields[k].number, w);
  return true;
}

// The library's sort: the order of list descending (rankdown) or ascending.
std::vector<std::int32_t> sorted(std::vector<float> list, bool rankdown) {
  // The sort fills order with 1-based positions, so callers use its entries directly as equation
  // or variable numbers. Sizes 5, 9, 7 in descending order give 2, 3, 1.
  std::vector<std::int32_t> order(list.size(), 0);
  krqsort(static_cast<std::int32_t>(list.size()), rankdown, list, order);
  return order;
}

struct analysis {
  std::int32_t unit = 0;
  termination::status_ref errmes;
  bool ok = true;
  void line(std::string_view s) { ok = ok && canwrite(s, unit, errmes); }
  void blank() { ok = ok && blankline(unit, errmes); }
  // If the format is refused, ok is already false when line is reached, so no partial text is
  // written.
  void fields(std::string_view pattern, std::int32_t w, const std::vector<field>& f) {
    std::string l;
    ok = ok && fmt_line(pattern, w, f, l, errmes);
    line(l);
  }
};

std::string upper(std::string_view s, std::size_t len, termination::status_ref errmes) {
  // The length must be set before the call, because mkupper pads or cuts to the field it is given.
  // Two results can be equal only when made with the same len, which is why names and keys are
  // both built 50 wide.
  std::string out(len, ' ');
  mkupper(s, out, errmes);
  return out;
}

// The closure analysis.
bool closure_analysis(analysis& a) {
  const auto& q = qbqgcom1::vars();
  auto& errmes = a.errmes;
  const std::int32_t numeq = q.numeq, numvc = q.numvc;
  const auto& cp = mvcomp::vars();
  const std::int32_t numcp = cp.numcp;

  // Who takes part.
  std::vector<std::int32_t> eqm(static_cast<std::size_t>(numeq) + 1, -1), vcm(static_cast<std::size_t>(numvc) + 1, -1);
  std::vector<std::int32_t> size(static_cast<std::size_t>(numvc) + 1, 0);
  std::vector<std::string> equ(static_cast<std::size_t>(numeq) + 1), lev(static_cast<std::size_t>(numvc) + 1, "?");
  for (std::int32_t j = 1; j <= numeq; ++j) {
    const auto ju = static_cast<std::size_t>(j);
    std::string name = at(q.eqnam, j).str();
    // Equation names are compared without their prefix and in upper case: E_x1tot is held as X1TOT
    // and so meets the variable x1tot.
    trunceq(name);
    equ[ju] = upper(name, 50, errmes);
    if (at(q.eqstat, j) != 'c') continue;
    bool excluded = false;
    const std::string eq(fixed_text::trim_right(at(q.eqnam, j).view()));
    // Equations belonging to a complementarity are recognised by name: for a complementarity
    // called comp1 these are E_comp1@L, E_comp1@U and E_comp1@E. Left in, they would be reported
    // as unmatched and prevent a closure from being written.
    for (std::int32_t c = 1; c <= numcp && cp.cpchar; ++c) {
      const std::string cn(fixed_text::trim((*cp.cpchar)[static_cast<std::size_t>(c - 1)].view().substr(3, 20)));
      for (const char* s : {"@L", "@U", "@E"})
        if (!cn.empty() && eq == "E_" + cn + s) excluded = true;
    }
    eqm[ju] = excluded ? -1 : 0;
  }
  for (std::int32_t v = 1; v <= numvc; ++v) {
    const auto vu = static_cast<std::size_t>(v);
    size[vu] = array_sizes::qgcvsiz("vc", v, errmes);
    if (at(q.vcstat, v) != 'c') continue;
    bool excluded = fixed_text::trim_right(at(q.vcnam, v).view()) == "$del_Comp";
    // Each complementarity has 11 consecutive integers in cpint, and the 4th, 7th, 9th and 11th
    // are compared with the variable number. For c = 2 and f = 4 the zero-based index is 14.
    for (std::int32_t c = 1; c <= numcp && cp.cpint; ++c)
      for (std::int32_t f : {4, 7, 9, 11})
        if ((*cp.cpint)[static_cast<std::size_t>((c - 1) * 11 + f - 1)] == v) excluded = true;
    vcm[vu] = excluded ? -1 : 0;
    if (excluded) continue;
    bool found = false;
    std::int32_t pos = 0;
    // A variable found in csdif gets the name at the same position of csnam as a second name to
    // match by. Without one, lev keeps "?" and the second stage passes over the variable.
    if (q.numcs > 0) iarfd(v, q.numcs, table_store::whole(q.csdif), 1, q.numcs, found, pos, errmes);
    if (found) lev[vu] = std::string(at(q.csnam, pos).view());
  }

  // Widths and headings.
  std::size_t longest = 0;
  for (std::int32_t j = 1; j <= numeq; ++j) longest = std::max(longest, fixed_text::trim_right(at(q.eqnam, j).view()).size());
  for (std::int32_t v = 1; v <= numvc; ++v) longest = std::max(longest, fixed_text::trim_right(at(q.vcnam, v).view()).size());
  // The name column takes the longest name of the model plus one blank, but at least 15, the
  // length of the heading "Linear Variable".
  const auto W = static_cast<std::int32_t>(std::max<std::size_t>(15, longest + 1));
  std::int64_t largest = 100;
  for (std::int32_t j = 1; j <= numeq; ++j)
    if (at(q.eqstat, j) == 'c') largest = std::max<std::int64_t>(largest, at(q.neq, j));
  for (std::int32_t v = 1; v <= numvc; ++v)
    if (at(q.vcstat, v) == 'c') largest = std::max<std::int64_t>(largest, size[static_cast<std::size_t>(v)]);
  // Digits of the largest single size plus one separating blank, at least 5. A largest size of
  // 123456 gives w = 7; the starting value of 100 alone gives 5.
  const auto w = std::max<std::int32_t>(5, static_cast<std::int32_t>(text_of_int(largest).size()) + 1);
  const auto padw = [&](std::string_view s) { return fixed_text::pad(s, static_cast<std::size_t>(W)); };
  const std::string pair_heading = " " + padw("Linear Variable") + right("Size", w) + "  " + padw("Equation") + right("Size", w);
  const std::string dashes = " " + padw(std::string(15, '-')) + right("----", w) + "  " + padw(std::string(8, '-')) + right("----", w);
  const auto vname = [&](std::int32_t v) { return std::string(at(q.vcnam, v).view()); };
  const auto ename = [&](std::int32_t j) { return std::string(at(q.eqnam, j).view()); };
  // Writes one row of the matching tables. Sizes are compared only when check is true, and each
  // mismatch is flagged on the row and added to differ, the count that later decides whether a
  // closure is offered.
  const auto pair = [&](const std::string& var, std::int64_t vs, const std::string& eq, std::int64_t es, bool check,
                        std::int32_t& differ) {
    std::string l;
    a.ok = a.ok && fmt_line("AIAAI", w, {{padw(var)}, {"", vs}, {"  "}, {padw(eq)}, {"", es}}, l, errmes);
    if (check && vs != es) {
      l += " DIFFERENT!";
      ++differ;
    }
    a.line(l);
  };
  // The name a variable is matched by: its own in stage 1, the one from lev in stage 2. An empty
  // result tells the caller to skip the variable in this stage.
  const auto key = [&](std::int32_t v, int stage) {
    const auto vu = static_cast<std::size_t>(v);
    if (stage == 2 && lev[vu] == "?") return std::string();
    return upper(stage == 1 ? vname(v) : lev[vu], 50, errmes);
  };

  a.blank();
  a.line(std::string(54, '='));
  a.line("Matching Variables to Equations (for closure analysis)");
  a.line(std::string(54, '='));
  a.blank();
  a.line("Only variables and equations in the condensed system are");
  a.line("compared -- not those substituted, backsolved or omitted.");
  if (numcp > 0) {
    a.line("Some variables and equations generated automatically as");
    a.line("part of complementarities are also not listed below.");
  }
  a.blank();
  a.line("======== Direct or 1-to-1 Equation to Variable Matching");
  a.blank();
  a.line(pair_heading);
  a.line(dashes);
  std::int32_t differ = 0;
  // Stage 1 runs over all variables before stage 2 starts, so an equation goes to the variable
  // that bears its name before another can claim it through its second name.
  for (int stage = 1; stage <= 2; ++stage) {
    for (std::int32_t v = 1; v <= numvc; ++v) {
      if (vcm[static_cast<std::size_t>(v)] != 0) continue;
      const std::string k = key(v, stage);
      if (k.empty()) continue;
      for (std::int32_t j = 1; j <= numeq; ++j) {
        const auto ju = static_cast<std::size_t>(j);
        // Only a free equation with exactly the same name qualifies, and the first one found ends
        // the search. Sizes play no part in the choice: a pair of unequal size stays matched but
        // raises differ.
        if (eqm[ju] != 0 || equ[ju] != k) continue;
        eqm[ju] = v;
        vcm[static_cast<std::size_t>(v)] = j;
        pair(vname(v), size[static_cast<std::size_t>(v)], ename(j), at(q.neq, j), true, differ);
        break;
      }
    }
  }
  a.blank();
  a.line(" So far, found " + text_of_int(differ) + " size differences.");
  a.blank();
  a.line(" ======== Loosely Matching one or more Equations to one Variable");
  a.blank();
  a.line(pair_heading);
  a.line(dashes);
  std::vector<float> lengths;
  for (std::int32_t v = 1; v <= numvc; ++v)
    lengths.push_back(static_cast<float>(fixed_text::trim_right(at(q.vcnam, v).view()).size()));
  // Longer variable names choose first. With variables x1to and x1tot, equation E_x1totA would fit
  // both, as dropping two letters or one shows; the order gives it to x1tot.
  const std::vector<std::int32_t> by_length = sorted(lengths, true);
  for (int stage = 1; stage <= 2; ++stage) {
    for (const std::int32_t v : by_length) {
      const auto vu = static_cast<std::size_t>(v);
      if (vcm[vu] != 0) continue;
      const std::string k = key(v, stage);
      if (k.empty()) continue;
      std::int32_t count = 0;
      std::int64_t total = 0;
      for (std::int32_t j = 1; j <= numeq; ++j) {
        const auto ju = static_cast<std::size_t>(j);
        if (eqm[ju] != 0) continue;
        const auto len = static_cast<std::int32_t>(fixed_text::trim_right(equ[ju]).size());
        bool hit = false;
        // Drops the last one or two characters of the equation name and compares the rest, padded
        // to the 50 characters of the key. L > 0 keeps very short names from being reduced to
        // nothing.
        for (std::int32_t L : {len - 1, len - 2})
          if (!hit && L > 0 && fixed_text::pad(equ[ju].substr(0, static_cast<std::size_t>(L)), 50) == k) hit = true;
        if (!hit) continue;
        // The search goes on after a hit, so one variable can collect several blocks, such as E_xA
        // and E_xB for x. vcm then holds the last of them, which suffices because later code only
        // tests it against 0.
        eqm[ju] = v;
        vcm[vu] = j;
        total += at(q.neq, j);
        if (++count == 1) {
          pair(vname(v), size[vu], ename(j), at(q.neq, j), false, differ);
        } else {
          a.fields("AAAAI", w, {{padw("")}, {std::string(static_cast<std::size_t>(w), ' ')}, {"  "}, {padw(ename(j))},
                                {"", at(q.neq, j)}});
        }
      }
      // A single block of the right size needs no total line. Otherwise the sum of the blocks is
      // checked against the variable: blocks of 10 and 15 fit a variable of 25, though neither
      // does alone.
      if (count == 0 || (count == 1 && total == size[vu])) continue;
      pair("Var size:", size[vu], "Equ total size:", total, true, differ);
      a.blank();
    }
  }
  a.blank();
  a.line(" Found " + text_of_int(differ) + " size differences.");
  a.blank();
  a.line(" ======== Unmatched Equations");
  a.blank();
  std::int32_t unmatched = 0;
  for (std::int32_t j = 1; j <= numeq; ++j) {
    if (eqm[static_cast<std::size_t>(j)] != 0) continue;
    if (unmatched++ == 0) {
      a.line(" " + padw("Equation") + right("Size", w));
      // Takes the rule under the first name and size columns only: one leading blank, W for the
      // name and w for the size.
      a.line(dashes.substr(0, static_cast<std::size_t>(W + 1 + w)));
    }
    a.line(" " + padw(ename(j)) + iw(at(q.neq, j), w));
  }
  a.blank();
  a.line(" Found " + text_of_int(unmatched) + " unmatched equations.");
  a.blank();
  a.line("======== Unmatched Variables: maybe exogenous");
  a.blank();
  // The leftover variables can serve as the exogenous list only if every participating equation
  // found a variable and all compared sizes agree. One miss of either kind switches to the warning
  // text, and the list then follows without the statement around it.
  const bool closure = differ == 0 && unmatched == 0;
  if (closure) {
    a.line("ALL equations were matched by name and size to variables.");
    a.line("Hence, the list below of unmatched variables may serve as");
    a.line("a valid closure of the model. It is formatted so that you");
    a.line("can paste it straight into your CMF file.");
    a.blank();
    a.line("  Exogenous    ! Automatic closure generated at runtime");
    a.line(padw("! Variable") + " " + right("Size", w) + "      Description");
  } else {
    if (unmatched > 0) a.line(" " + text_of_int(unmatched) + " equations were NOT matched to variables.");
    if (differ > 0) a.line(" " + text_of_int(differ) + " equations did NOT have matching size.");
    a.line("Hence, the list below of unmatched variables will NOT be");
    a.line("a valid closure of the model.");
  }
  std::vector<float> keys;
  for (std::int32_t v = 1; v <= numvc; ++v) {
    const std::string u = upper(vname(v), 15, errmes);
    const auto c = [&](std::size_t i) { return static_cast<std::int32_t>(static_cast<unsigned char>(u[i])); };
    // Packs the first letters of the upper-case name into a number to sort by: ABC gives (65 * 128
    // + 66) * 128 + 67 = 1073475. The fourth letter is added as a fraction, but float precision
    // near that size is 0.125, or 16 letter codes, so it ranks names only coarsely and later
    // letters not at all.
    const float head = static_cast<float>((c(0) * 128 + c(1)) * 128 + c(2));
    keys.push_back(static_cast<float>(head + static_cast<float>(c(3)) * 0.0078125F));
  }
  for (const std::int32_t v : sorted(keys, false)) {
    const auto vu = static_cast<std::size_t>(v);
    // Passes over matched variables and also those marked -1, so only free variables of the
    // condensed system reach the list.
    if (vcm[vu] != 0) continue;
    // The "!" makes the size and the label a comment when the list is pasted, leaving just the
    // name in the Exogenous statement that " ;" closes below. W - 1 still holds the longest name.
    a.fields("AAIA", w, {{fixed_text::pad(vname(v), static_cast<std::size_t>(W - 1))}, {"! "}, {"", size[vu]},
                         {" " + at(q.vclb, v).str()}});
  }
  if (closure) {
    a.line(" ;");
    a.line("Rest endogenous; ! end of automatic closure");
  }
  return a.ok;
}

}  // namespace

bool canwrite(std::string_view string, std::int32_t unit, termination::status_ref errmes) {
  kr_output::kr_to_out("f", unit, std::string(fixed_text::trim_right(string)));
  // Reports the state of errmes, so an error set before this call also gives false.
  return !errmes.is_error();
}

bool blankline(std::int32_t unit, termination::status_ref errmes) {
  kr_output::kr_to_out("f", unit, std::string(" "));
  return !errmes.is_error();
}

bool mkupper(std::string_view instr, krrun::field_ref outstr, termination::status_ref errmes) {
  // The text is copied first and converted in place, so the length of outstr alone decides how
  // much of the name survives.
  outstr.set(instr);
  qbtrcs(outstr, "UPPER", errmes);
  return !errmes.is_error();
}

bool mkfmt(std::string_view instr, std::string& outstr, std::int32_t w, termination::status_ref errmes) {
  if (w <= 0) {
    errmes.set("E--MkFmt negative width ERROR");
    return false;
  }
  // Pattern "AAI" with w = 7 becomes "(1x,A,A,I7)". After a refused letter outstr holds only the
  // part built so far.
  outstr = "(1x";
  for (const char c : fixed_text::trim(instr)) {
    if (c == 'A') {
      outstr += ",A";
    } else if (c == 'I') {
      outstr += ",I" + std::to_string(w);
    } else {
      errmes.set("E--MkFmt ERROR " + std::string(instr));
      return false;
    }
  }
  outstr += ")";
  return true;
}

void trunceq(std::string& eqnam) {
  const std::size_t len = eqnam.size();
  const std::string_view t = fixed_text::trim_right(eqnam);
  std::size_t cut = 0;
  // The longer prefix is tried first, since "E_$x" also begins with "E_" and would otherwise keep
  // its "$". The length tests leave at least one character of the name, so a bare "E_" stays as it
  // is.
  if (t.size() >= 4 && t.substr(0, 3) == "E_$") cut = 3;
  else if (t.size() >= 3 && t.substr(0, 2) == "E_") cut = 2;
  if (cut == 0) return;
  eqnam = fixed_text::pad(eqnam.substr(cut), len);
}

void qgcnsi(std::string_view cdifil, termination::status_ref errmes) {
  const auto& q = qbqgcom1::vars();
  std::int32_t unit = 0;
  std::string desc = "CDIUN ";
  // Reserves a unit number that the routine must give back; the calls at its end close the file
  // first and release the number after.
  kruni2("new", unit, desc, errmes);
  if (errmes.is_error()) return;
  krunit("w150", unit, errmes);
  bool ok = false;
  opflpn(unit, fixed_text::trim(cdifil), "new", "formatted", ok, errmes);
  if (!ok) {
    termination::status_stop(tag, "E-Unable to open Condensation Info file", termination::user_err_id, errmes);
    return;
  }
  // A report of the run: it stays when the run fails later (at a closure
  // that is not valid, say).
  fio::keep_after_failure(unit);
  analysis a{unit, errmes};
  const auto both = [&](const std::string& s) {
    kr_output::kr_to_out("t", 0, s);
    kr_output::kr_to_out("f", unit, s);
  };

  // Equation blocks by decreasing size.
  const std::int32_t numeq = q.numeq, numvc = q.numvc;
  // The sort works on float keys, so sizes are copied. The keys serve for the order only, and
  // printed sizes and totals come from the integer tables.
  std::vector<float> neq;
  for (std::int32_t j = 1; j <= numeq; ++j) neq.push_back(static_cast<float>(at(q.neq, j)));
  const std::vector<std::int32_t> eqs = sorted(neq, true);
  kr_output::kr_to_out("f", unit, ruled("Final status of Equations (in decreasing size order)"));
  a.line("      Equation name   |   Size     | Status of equation");
  a.line("----------------------|------------|--------------------");
  std::int64_t ceq = 0;
  for (const std::int32_t j : eqs) {
    if (at(q.eqstat, j) != 'c') continue;
    a.line(" " + std::string(at(q.eqnam, j).view()) + " | " + iw(at(q.neq, j), 10) + " |In condensed system");
    ceq += at(q.neq, j);
  }
  // A second walk over the same order puts the blocks that left the system after those that
  // stayed, each group by decreasing size. Only here is an unknown status letter caught, as the
  // first walk simply passes over it.
  for (const std::int32_t j : eqs) {
    const char st = at(q.eqstat, j);
    if (st == 'c') continue;
    if (st != 'e' && st != 'b') {
      termination::status_stop(tag, "E-Invalid equation status value: " + std::string(1, st), termination::prog_err_id,
                               errmes);
      return;
    }
    a.line(" " + std::string(at(q.eqnam, j).view()) + " |[" + iw(at(q.neq, j), 10) + "]|" +
           (st == 'e' ? "ELIMINATED from system" : "Used for BACKSOLVING"));
  }
  both("\\\\n Number of equations in condensed system is " + text_of_int(ceq));

  // Variables by decreasing number of components.
  std::vector<float> ncp;
  // The order comes from ncp, while the size printed and summed comes from qgcvsiz.
  for (std::int32_t v = 1; v <= numvc; ++v) ncp.push_back(static_cast<float>(at(q.ncp, v)));
  const std::vector<std::int32_t> vcs = sorted(ncp, true);
  kr_output::kr_to_out("f", unit, ruled("Status of Variables (in decreasing size order)"));
  a.line("    Variable     |  Size      | Status of variable");
  a.line("-----------------|------------|--------------------");
  std::int64_t cvc = 0, bvc = 0;
  for (const std::int32_t v : vcs) {
    if (at(q.vcstat, v) != 'c') continue;
    const std::int32_t n = array_sizes::qgcvsiz("vc", v, errmes);
    a.line(" " + std::string(at(q.vcnam, v).view()) + " | " + iw(n, 10) + " | In condensed system");
    cvc += n;
  }
  for (const std::int32_t v : vcs) {
    const char st = at(q.vcstat, v);
    if (st == 'c') continue;
    // Case matters: 'B' counts as substituted and 'b' as backsolved, and only 'b' adds to the
    // number of extra variables below. A letter outside the list leaves what null and stops the
    // run.
    const char* what = st == 's' || st == 'B' ? "SUBSTITUTED out" : st == 'b' ? "BACKSOLVED for" : st == 'o' ? "OMITTED" : nullptr;
    if (!what) {
      termination::status_stop(tag, "E-Invalid variable status value: " + std::string(1, st), termination::prog_err_id,
                               errmes);
      return;
    }
    const std::int32_t n = array_sizes::qgcvsiz("vc", v, errmes);
    a.line(" " + std::string(at(q.vcnam, v).view()) + " |[" + iw(n, 10) + "]| " + what);
    if (st == 'b') bvc += n;
  }
  both("\\\\n\\\\n Number of variables in condensed system is " + text_of_int(cvc));
  both(" Number of extra variables from backsolving is " + text_of_int(bvc) + "\\\\n ");

  // A line that failed earlier has left a.ok false, and the closure analysis is then not started.
  if (!a.ok || !closure_analysis(a)) {
    peret(tag);
    return;
  }
  kriefn(0, unit, "Condensation Information file is", errmes);
  clseq(unit, "keep", errmes);
  krunit("end", unit, errmes);
}

}  // namespace condensation_info
