// The closure summary (ensum), the closure check report by argument types
// (enecl) and the check of a stored closure's variables (compat).
#include "closure/closure_report.h"

#include <algorithm>
#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "base/io_reports.h"
#include "base/kr_callinfo.h"
#include "base/kr_output.h"
#include "base/m_str.h"
#include "base/message_text.h"
#include "closure/list_printing.h"
#include "startup/krmanref.h"
#include "textnum/array_view.h"

namespace closure_report {
namespace {

constexpr std::string_view tag_enecl = "ENECL";
constexpr std::string_view tag_compat = "COMPAT";

using arrays::at;
using kr_output::num;
using message_text::trimmed::lit;
using message_text::say;

// One argument type: its set numbers in argument order and its verdict.
struct arg_type {
  std::vector<std::int32_t> sets;
  // Two blanks until the main loop of enecl sets it: "o " when whole variables match the
  // equations, "? " when they match only by counting components, "b " when they do not match.
  std::string code = "  ";
};

}  // namespace

// The test compares exogenous counts, which is the same as comparing endogenous ones, since tendog
// is what texog leaves of ncol. With 10 components and 6 equations rexog is 4: texog = 3 leaves 7
// endogenous and asks for 1 more exogenous, texog = 5 leaves 5 and asks for 1 more endogenous.
void ensum(std::int32_t nvar, std::span<const std::int32_t> exog, std::int32_t ncol, std::int32_t nequat, bool& enok) {
  std::int32_t texog = 0;
  for (std::int32_t v = 1; v <= nvar; ++v) texog += exog[at(v)];
  const std::int32_t tendog = ncol - texog;
  const std::int32_t rexog = ncol - nequat;
  enok = texog == rexog;
  if (enok) {
    say("\\\\n [ Current closure is valid, namely,\\\\n   there are " + num(texog) + " exogenous and " + num(tendog) +
        " endogenous.]");
  } else {
    say("\\\\n [ Closure is not yet valid.\\\\n   Current closure : " + num(texog) + " exog, " + num(tendog) +
        " endog.");
    say("   You require     : " + num(rexog) + " exog, " + num(nequat) + " endog.  ]");
    if (texog < rexog) {
      say("   (You require " + num(rexog - texog) + " more exogenous.)");
    } else {
      say("   (You require " + num(nequat - tendog) + " more endogenous.)");
    }
  }
  say("");
}

// Works in three steps: variables and equations are sorted into argument types, a verdict is
// worked out and printed for each type, and the types with verdict "b " are listed again at the
// end. The closure is only read, not changed.
void enecl(const enecl_tables& t, termination::status_ref errmes) {
  kr_callinfo::guard g(tag_enecl);
  std::vector<arg_type> types;
  std::vector<std::int32_t> var_type(static_cast<std::size_t>(t.numcvc), 0);
  // Type numbers start at 1, so the 0 left here for an equation whose status is not 'c' matches no
  // type and keeps it out of the counts.
  std::vector<std::int32_t> eq_type(static_cast<std::size_t>(t.numeq), 0);
  // The type of an argument list, appended when new (types from 1).
  auto type_of = [&](std::span<const std::int32_t> sets) {
    for (std::size_t k = 0; k < types.size(); ++k) {
      // The order of the arguments counts: sets (1,2) and (2,1) are two types. An empty list is a
      // type too, that of the scalars.
      if (std::ranges::equal(types[k].sets, sets)) return static_cast<std::int32_t>(k + 1);
    }
    types.push_back(arg_type{std::vector<std::int32_t>(sets.begin(), sets.end())});
    return static_cast<std::int32_t>(types.size());
  };
  std::size_t s = 0;
  for (std::int32_t v = 1; v <= t.numcvc; ++v) {
    const auto n = static_cast<std::size_t>(t.cvcnin[at(v)]);
    var_type[at(v)] = type_of(t.cvcstn.subspan(s, n));
    s += n;
  }
  s = 0;
  for (std::int32_t e = 1; e <= t.numeq; ++e) {
    const auto n = static_cast<std::size_t>(t.eqnind[at(e)]);
    if (t.eqstat[at(e)] == 'c') eq_type[at(e)] = type_of(t.eqstn.subspan(s, n));
    // The position moves past the sets of skipped equations as well; otherwise the next equation
    // would be given the wrong sets.
    s += n;
  }
  std::size_t mxnarg = 0;
  for (const auto& ty : types) mxnarg = std::max(mxnarg, ty.sets.size());

  // The set names of a type joined by "*".
  auto set_names = [&](const arg_type& ty) {
    if (ty.sets.empty()) return std::string("SCALARS (ie MACROS)");
    std::string d;
    for (const auto st : ty.sets) {
      if (!d.empty()) d += "*";
      d += fixed_text::trim_right((*t.stnam)(st));
    }
    return d;
  };
  // The components of one side of a type: its variables with count > 0, each
  // followed by its component numbers when only some are on that side.
  auto list_side = [&](std::int32_t k, const char* title, std::span<const std::int32_t> counts,
                       std::span<const std::int32_t> list) {
    say(title);
    // The list holds entries just for variables partly on this side, in variable order. The cursor
    // therefore passes the entries of variables of other types too, though they are not printed.
    std::int32_t cursor = 0;
    for (std::int32_t v = 1; v <= t.numcvc; ++v) {
      const std::int32_t n = counts[at(v)];
      const bool part = n < t.cvcncp[at(v)];
      if (var_type[at(v)] == k && n > 0) {
        say(lit((*t.cvcnam)(v)));
        if (part) {
          closure_lists::prcmp(0, static_cast<std::int32_t>(list.size()), list, n, cursor, 78, errmes);
        }
      }
      if (part) cursor += n;
    }
    say(" ;");
  };

  std::int32_t nbadtp = 0;
  // Types are reported by rising number of arguments, scalars first, and within one number in the
  // order in which they were first met.
  for (std::size_t knarg = 0; knarg <= mxnarg; ++knarg) {
    for (std::size_t kk = 0; kk < types.size(); ++kk) {
      auto& ty = types[kk];
      if (ty.sets.size() != knarg) continue;
      const auto k = static_cast<std::int32_t>(kk + 1);
      std::int32_t nceq = 0;
      for (std::int32_t e = 1; e <= t.numeq; ++e) {
        if (eq_type[at(e)] == k) ++nceq;
      }
      std::int32_t nendal = 0, nendsm = 0, tcndsm = 0, nexasm = 0;
      for (std::int32_t v = 1; v <= t.numcvc; ++v) {
        if (var_type[at(v)] != k) continue;
        // A variable with no components passes this test, 0 being equal to 0, and counts as wholly
        // endogenous.
        if (t.endcmp[at(v)] == t.cvcncp[at(v)]) {
          ++nendal;
        } else if (t.endcmp[at(v)] > 0) {
          ++nendsm;
          tcndsm += t.endcmp[at(v)];
        }
        if (t.excmp[at(v)] > 0) ++nexasm;
      }
      std::string desc;
      // The product of the set sizes, so the number of components of one variable or equation of
      // this type. It stays 1 for scalars, and is kept in 64 bits because the product of several
      // sizes can be large.
      std::int64_t tcomp = 1;
      if (knarg == 0) {
        desc = "SCALARS (ie MACROS)";
      } else {
        std::string sizes;
        for (const auto st : ty.sets) {
          if (!sizes.empty()) sizes += "x";
          sizes += num(t.ssz[at(st)]);
          tcomp *= t.ssz[at(st)];
        }
        // Two sets A and B of sizes 2 and 3 give "A*B  [Size: 2x3=6.]"; with a single set the
        // product is left out.
        desc = set_names(ty) + "  [Size: " + sizes + (knarg > 1 ? "=" + num(tcomp) : std::string()) + ".]";
      }
      if (desc.size() > 256) desc.resize(256);
      say("\\\\n! " + kr_output::literal_text(desc));
      say("!" + num(nceq) + " equations");
      say("!" + num(nendal) + " variables with ALL components endogenous");
      if (nendsm > 0) {
        say("!" + num(nendsm) + " var with SOME endog components.  (Total these endog comps is " + num(tcndsm) + ".)");
      }
      if (nendsm == 0) {
        // With no partly endogenous variable, whole variables can be compared with whole
        // equations, without using the set sizes.
        ty.code = nceq == nendal ? "o " : "b ";
      } else {
        // Otherwise components are compared. For tcomp = 6, 2 equations, 1 wholly endogenous
        // variable and 6 further components from partly endogenous ones, both totals are 12 and
        // the verdict is "? "; with 5 further components it is "b ".
        const std::int64_t tneq = tcomp * nceq;
        const std::int64_t tnend = tcomp * nendal + tcndsm;
        ty.code = tneq == tnend ? "? " : "b ";
        say("!Total equations here is " + num(tneq) + ". Total endog comps here is " + num(tnend) + ".");
      }
      if (ty.code == "b ") {
        // Counts the types for the closing list, which finds them again by the code stored in the
        // type; ty must therefore stay a reference in this loop.
        ++nbadtp;
        say(" ?? Possible closure problem here ??");
      }
      if (nendal + nendsm > 0) list_side(k, "Endogenous", t.endcmp, t.endlst);
      if (nexasm > 0) list_side(k, "Exogenous", t.excmp, t.exlst);
    }
  }
  if (nbadtp > 0) {
    say("\\\\n There may be a problem with the following " + num(nbadtp) + " argument types:");
    for (std::size_t knarg = 0; knarg <= mxnarg; ++knarg) {
      for (const auto& ty : types) {
        if (ty.sets.size() == knarg && ty.code == "b ") say("  " + kr_output::literal_text(set_names(ty)));
      }
    }
    say(" Of course there may be problems with other argument types.");
    krmanref::manreftt("krd3.5.2.6", "[See section 5.2.6 of KRD-3 for more details.]", errmes);
  }
}

void compat(std::int32_t nvar, const krdup1::name_list& var, std::span<const std::int32_t> vectle, std::int32_t nvold,
            const krdup1::name_list& oldvar, std::span<const std::int32_t> oldvec, std::string_view eqssuf,
            std::string_view oldfil, termination::status_ref reply, termination::status_ref errmes) {
  const std::string_view form = fixed_text::trim_right(eqssuf);
  // Checked after trailing blanks are dropped, so a blank-filled eqssuf is accepted.
  if (form != "Equations" && form != "current model") {
    termination::status_stop(tag_compat, "E-unexpected EQSSUF: " + std::string(eqssuf), termination::prog_err_id,
                             errmes);
    return;
  }
  const bool equations = form == "Equations";
  enum class diff { none, count, name, length } d = diff::none;
  std::int32_t i = 0;
  if (nvold != nvar) {
    // The counts are compared first because the loop below reads both lists up to nvar; a shorter
    // old list must not get there. The variable number i stays 0 and is not used in the messages
    // for this case.
    d = diff::count;
  } else {
    for (i = 1; i <= nvar; ++i) {
      // The name is tested before the length, so a length difference is reported for a variable
      // whose name agrees in both lists. The search stops at the first difference, and i keeps its
      // number for the messages.
      if (!m_str::equals_text(fixed_text::trim_right(var(i)), fixed_text::trim_right(oldvar(i)))) {
        d = diff::name;
        break;
      }
      if (vectle[at(i)] != oldvec[at(i)]) {
        d = diff::length;
        break;
      }
    }
  }
  if (d == diff::none) {
    reply.set("ok");
    return;
  }
  const std::string old = lit(oldfil), eq = lit(form);
  say("\\\\n  %% ERROR reading old economic environment.");
  if (equations) {
    say(" Some information on the old file '" + old + "'");
    say(" is incompatible with the corresponding");
    say(" information on the original '" + eq + "' file.");
    if (d == diff::count) {
      say(" The '" + eq + "' file shows the model has " + num(nvar) + " vector variables ");
      say("  but the information on old file '" + old + "' ");
      say(" is that there are " + num(nvold) + " vector variables.");
    } else if (d == diff::name) {
      say(" The '" + eq + "' file indicates that variable number " + num(i));
      say(" has name '" + lit(var(i)) + "'");
      say("  but the information on old file '" + old + "' ");
      say(" is that its name is '" + lit(oldvar(i)) + "'.");
    } else {
      say("\\\\n The '" + eq + "' file indicates that variable '" + lit(var(i)) + "'");
      say(" has length " + num(vectle[at(i)]));
      say("  but the information on old file '" + old + "' ");
      say(" is that its length is " + num(oldvec[at(i)]));
    }
  } else {
    say(" Some information on the old file '" + old + "' is incompatible with");
    say(" the corresponding information in the current model.");
    if (d == diff::count) {
      say(" The environment read from the file indicates there are\\\\n   " + num(nvold) +
          " vector variables\\\\n but the current model has\\\\n   " + num(nvar) + " vector variables");
    } else if (d == diff::name) {
      say(" The environment read from the file indicates that\\\\n   variable number " + num(i) + " has name '" +
          lit(oldvar(i)) + "'\\\\n but in the current model\\\\n   variable number " + num(i) + " has name '" +
          lit(var(i)) + "'.");
    } else {
      say(" The environment read from the file indicates that\\\\n   variable '" + lit(var(i)) + "' has length " +
          num(oldvec[at(i)]) + "\\\\n but in the current model\\\\n   variable '" + lit(var(i)) + "' has length " +
          num(vectle[at(i)]) + ".");
    }
  }
  // Set after the messages are written. A difference is an answer for the caller, not a stop: the
  // caller decides whether to start again or end the run.
  reply.set("no");
}

}  // namespace closure_report
