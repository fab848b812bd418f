// Conversion of shock values to shocks and their merge into the shock array.

#include "closure/shock_conversion.h"

#include <algorithm>
#include <string>
#include <vector>

#include "base/kr_output.h"
#include "base/m_str_ops.h"
#include "base/qgdebg.h"
#include "textnum/array_view.h"

namespace shock_conversion {
namespace {

// Turns the values of a shock statement into shocks of the kind the variable takes, and merges
// them into the run's packed shock array. That array holds the shocks in variable order and,
// within a variable, component order, so a place is found by counting. New values wait above the
// live part, from tshock + ncsh + 1 on, leaving a gap of ncsh places for later shocks to move
// into. Conversion rewrites the waiting values in place and must come before the merge, which
// changes the status letters and raises tshock.
constexpr std::string_view tag = "CMCHSH";
constexpr std::int32_t max_echo = 200;
constexpr std::int32_t max_notes = 10;

using kr_output::num;
using kr_output::real_text;
using arrays::at;
std::string quoted(std::string_view s) { return "\"" + kr_output::literal_text(s) + "\""; }

// Shocks of the variables before vnum.
std::int32_t shock_position(const shock_array& a, std::int32_t vnum) {
  std::int32_t p = 0;
  // With shkcmp 3 and 2 for the first two variables, variable 3 gets 5, and its own shocks start
  // at place 6.
  for (std::int32_t v = 1; v < vnum; ++v) p += a.shkcmp[at(v)];
  return p;
}

char letter(const shock_array& a, const statement& st, std::int32_t j) { return a.sset[at(st.before + j)]; }

// Place among the variable's shocked components of component j: the count of
// components 1..j whose letter is one of `which`.
std::int32_t place_of(const shock_array& a, const statement& st, std::int32_t j, std::string_view which) {
  std::int32_t p = 0;
  for (std::int32_t i = 1; i <= j; ++i) {
    if (which.find(letter(a, st, i)) != std::string_view::npos) ++p;
  }
  return p;
}

// The statement's new shocks inserted a second way, for the cross-check of
// debug option 257, into a copy of the first tshock + 2 ncsh places: the
// shocks of the later variables move up by ncsh; a variable without earlier
// shocks takes the new values as they stand, otherwise every shocked
// component, from the top down, goes to the place its count of shocked
// letters gives. newvals receives the statement's values.
bool insert_again(const shock_array& a, const statement& st, std::int32_t shkpos, std::vector<float>& check,
                  std::vector<float>& newvals, termination::status_ref errmes) {
  const std::int32_t tshock = *a.tshock, n = st.ncsh;
  // Works on a copy taken before the real merge moves anything; the waiting values are copied
  // separately.
  check.assign(a.shock.begin(), a.shock.begin() + tshock + 2 * n);
  newvals.assign(a.shock.begin() + tshock + n, a.shock.begin() + tshock + 2 * n);
  // If the new shocks alone cover all exogenous components, an earlier shock would mean a
  // component counted twice.
  if (st.orshkc > 0 && n == st.exocom) {
    termination::status_stop(tag, "E-Expect ORSHKC=0", termination::prog_err_id, errmes);
    return false;
  }
  // Runs from the top down because the ranges overlap; going up would overwrite shocks not yet
  // moved.
  for (std::int32_t p = tshock; p > shkpos + st.orshkc; --p) check[at(p + n)] = check[at(p)];
  if (st.orshkc == 0) {
    for (std::int32_t k = 1; k <= n; ++k) check[at(shkpos + k)] = newvals[at(k)];
    return true;
  }
  std::vector<std::int32_t> newpos(static_cast<std::size_t>(st.ncomp) + 1, 0);  // statement place of each component
  for (std::int32_t k = 1; k <= n; ++k) newpos[static_cast<std::size_t>(st.comps[at(k)])] = k;
  // Old shocks are used up from the last to the first. With old shocks on components 2 and 4 and a
  // new one on 3, component 4 takes old shock 2 to place 3, component 3 takes the new value at
  // place 2, and component 2 keeps old shock 1 at place 1. A target place is never below the old
  // shock still to be read.
  std::int32_t old = st.orshkc;
  for (std::int32_t j = st.ncomp; j >= 1; --j) {
    if (std::string_view("aty").find(letter(a, st, j)) == std::string_view::npos) continue;
    const std::int32_t place = shkpos + place_of(a, st, j, "aty");
    if (place > shkpos + st.orshkc + n) {
      termination::status_stop(tag, "E-SHKPOS problem", termination::prog_err_id, errmes);
      return false;
    }
    const std::int32_t k = newpos[static_cast<std::size_t>(j)];
    check[at(place)] = k > 0 ? newvals[at(k)] : check[at(shkpos + old--)];
  }
  return true;
}

// Two NaN values count as equal here; a plain == would report them as a disagreement between the
// insertions.
bool same(float x, float y) { return x == y || (x != x && y != y); }

// Both insertions agree, and every new value stands at its component's place.
bool compare_insertions(const shock_array& a, const statement& st, std::int32_t shkpos,
                        const std::vector<float>& check, const std::vector<float>& newvals,
                        termination::status_ref errmes) {
  // Called after tshock has been raised, so the comparison takes in the inserted shocks.
  const std::int32_t n = *a.tshock;
  for (std::int32_t i = 1; i <= n; ++i) {
    if (same(a.shock[at(i)], check[at(i)])) continue;
    kr_output::kr_to_out("t", 0, "CMCHSH. ** Problem is with I=", num(i));
    for (std::int32_t q = 1; q <= n; ++q) {
      kr_output::kr_to_out("t", 0, "CMCHSH. SHOCK(", num(q), ")=", real_text(a.shock[at(q)]), ", ShockCheck(", num(q),
                           ")=", real_text(check[at(q)]));
    }
    termination::status_stop(tag, "E-Shock values problem", termination::prog_err_id, errmes);
    return false;
  }
  for (std::int32_t k = 1; k <= st.ncsh; ++k) {
    const std::int32_t j = st.comps[at(k)];
    // One more than the shocked components before j, which is the place j itself must have.
    const std::int32_t place = shkpos + 1 + place_of(a, st, j - 1, "aty");
    if (!same(a.shock[at(place)], newvals[at(k)])) {
      termination::status_stop(tag, "E-Problem inserting shocks", termination::prog_err_id, errmes);
      return false;
    }
  }
  return true;
}

// The values two to a line, or a note when there are too many.
void echo_pairs(const statement& st, std::span<const float> v) {
  // v runs parallel to st.comps: value k belongs to component comps[k], not to component k.
  const auto n = static_cast<std::int32_t>(v.size());
  if (n > max_echo && !qgdebg::is_on(qgdebg::echo_all_shocks)) {
    kr_output::kr_to_out("t", 0, "  [Values not echoed - more than ", num(max_echo), " of them]");
    return;
  }
  for (std::int32_t k = 1; k <= n; k += 2) {
    if (k + 1 <= n) {
      kr_output::kr_to_out("t", 0, " Component ", num(st.comps[at(k)]), ", value ", real_text(v[at(k)]), " ;  component ",
                           num(st.comps[at(k + 1)]), ", value ", real_text(v[at(k + 1)]));
    } else {
      kr_output::kr_to_out("t", 0, " Component ", num(st.comps[at(k)]), ",  value ", real_text(v[at(k)]));
    }
  }
}

}  // namespace

std::string form_word(const statement& st) {
  // The rate flag takes precedence, whatever thistp2 holds.
  if (st.ratepc) return "rate%";
  switch (st.thistp2) {
    case 'l':
      return "final_level";
    case 'c':
      return "change";
    default:
      return "percent_change";
  }
}

namespace {

// convert_value with the component's label made only for the message of a
// zero level (making it may stop the run); label() gives "(...)".
template <typename Label>
float convert_one(const statement& st, char form, float x, double level, std::string_view levels_coeff,
                  const Label& label, bool& ok, termination::status_ref errmes) {
  ok = true;
  // The arithmetic is done in double and narrowed once at the end. A value already in the
  // variable's own form is returned untouched, with no rounding.
  const double xd = x;
  const double l = level;
  if (st.cvctp == 'c') {
    switch (form) {
      case 'l':
        // The shock of such a variable is an absolute change. From level 50, a final level of 60
        // gives 10, and a percentage change of 20 also gives 10.
        return static_cast<float>(xd - l);
      case 'c':
        return x;
      case 'p':
        return static_cast<float>(l * xd / 100.0);
      default:
        kr_output::kr_to_out("t", 0, R"(\\n %% Change variables such as )", quoted(st.vname),
                             R"( are not allowed in\\n    Rate% shock statements.)");
        ok = false;
        termination::status_stop(tag, "E-Change variables not allowed with Rate%", termination::user_err_id, errmes);
        return 0.0f;
    }
  }
  if (st.cvctp != 'p') {
    ok = false;
    termination::status_stop(tag, "E-Unexpected CVCTP: " + std::string(1, st.cvctp), termination::prog_err_id, errmes);
    return 0.0f;
  }
  if (form == 'p') return x;
  if (form == 'r') {
    // The level is a divisor below and serves as the power of the rate, one plus the rate, so it
    // must be positive.
    if (l <= 0.0) {
      kr_output::kr_to_out("t", 0,
                           R"(\\n %% A pre-simulation value in this Rate% shock is zero or negative.\\n  This is not allowed. [Pre-sim value is )",
                           real_text(l), ".]");
      ok = false;
      termination::status_stop(tag, "E-Pre-sim value must be positive for Rate%", termination::user_err_id, errmes);
      return 0.0f;
    }
    // The statement gives a percentage change in the rate, while the shock is one in the power.
    // With level 1.1 and value 20 the rate goes from 10 to 12 percent, the power from 1.1 to 1.12,
    // and the shock is about 1.82.
    const double r = (l - 1.0) * 100.0 * (xd / 100.0 + 1.0);
    // A rate of -100 percent or lower would bring the power to zero or below. Level 0.5 with value
    // 150 gives -125 and is refused.
    if (r <= -100.0) {
      kr_output::kr_to_out("t", 0,
                           R"(\\n %% A post-simulation rate in this Rate% shock is negative\\n  and larger than 100. This is not allowed.\\n  [Pre-sim power is )",
                           real_text(l), ", Post-sim ad valorem rate would be ", real_text(r), ".]");
      ok = false;
      termination::status_stop(tag, "E-Post-sim rate out of range in Rate% case", termination::user_err_id, errmes);
      return 0.0f;
    }
    return static_cast<float>(100.0 * (r / 100.0 + 1.0 - l) / l);
  }
  // From level 50, a final level of 60 and a change of 10 both give 20 percent.
  if (l != 0.0) return static_cast<float>(form == 'l' ? 100.0 * (xd - l) / l : 100.0 * xd / l);
  // A zero level cannot be moved by a percentage, but a value of zero asks for no move and is met
  // by a zero shock.
  if (x == 0.0f) return 0.0f;
  const std::string lab = label();
  // Making the label can itself fail; that error is then kept and the message below is not
  // printed.
  if (errmes.is_error()) {
    ok = false;
    return 0.0f;
  }
  kr_output::kr_to_out("t", 0, R"(\\n %% Coefficient )", quoted(levels_coeff), " corresponding to linear variable ",
                       quoted(st.vname), R"(.\\n )", " Original levels value of ",
                       kr_output::literal_text(levels_coeff), kr_output::literal_text(lab), " is zero.");
  kr_output::kr_to_out("t", 0, "  Cannot ", form == 'l' ? "move to levels value" : "change value by", " ", real_text(xd),
                       " via a percentage-change shock.");
  ok = false;
  termination::status_stop(tag, form == 'l' ? "E-LEVEL not possible via %-change shock" : "E-CHANGE not possible via %-change shock", termination::user_err_id, errmes);
  return 0.0f;
}

}  // namespace

float convert_value(const statement& st, char form, float x, double level, std::string_view levels_coeff,
                    std::string_view label, bool& ok, termination::status_ref errmes) {
  return convert_one(st, form, x, level, levels_coeff, [&] { return std::string(label); }, ok, errmes);
}

bool convert_statement(const shock_array& a, const statement& st, std::span<const float> levels,
                       std::string_view levels_coeff, label_fn label, const void* label_ctx,
                       termination::status_ref errmes) {
  const std::int32_t tshock = *a.tshock;
  const std::int32_t shkpos = shock_position(a, st.vnum);
  const char form = st.ratepc ? 'r' : st.thistp2;
  std::vector<float> converted;
  for (std::int32_t k = 1; k <= st.number; ++k) {
    const std::int32_t j = st.comps[at(k)];
    // A reference into the waiting area: the converted shock replaces the statement's value there,
    // where merge_statement later picks it up.
    float& x = a.shock[at(tshock + st.ncsh + k)];
    // Levels are indexed by component number, while the waiting values are indexed by place in the
    // statement.
    double level = levels[at(j)];
    // An additional change or percentage change of a component shocked
    // before refers to the level that shock reaches.
    if (st.thistp == 'a' && letter(a, st, j) == 'A' &&
        ((st.thistp2 == 'c' && st.cvctp == 'p') || (st.thistp2 == 'p' && st.cvctp == 'c'))) {
      // Components marked 'N' are not counted, since their shocks are not in the live part yet.
      const std::int32_t p = place_of(a, st, j, "ATaty");
      const float s = a.shock[at(shkpos + p)];
      if (st.cvctp == 'c') {
        level = level + static_cast<double>(s);
      } else {
        const float factor = 1.0f + s / 100.0f;
        // With level 200 and an earlier shock of 10 percent the base becomes 220, so a further
        // change of 11 converts to 5 percent. The merge compounds the two to 15.5 percent, which
        // is 231, or 220 + 11.
        level = level * static_cast<double>(factor);
      }
    }
    bool ok = true;
    const auto lab = [&] { return label != nullptr ? label(label_ctx, j, errmes) : "(" + num(j) + ")"; };
    x = convert_one(st, form, x, level, levels_coeff, lab, ok, errmes);
    if (!ok) return false;
    converted.push_back(x);
  }
  if (st.number > 0) {
    kr_output::kr_to_out_1("t", 0, st.cvctp == 'c' ? "Shock values (changes):" : "Shock values (percent changes):");
    echo_pairs(st, converted);
  }
  return true;
}

bool merge_statement(const shock_array& a, statement& st, termination::status_ref errmes) {
  std::int32_t& tshock = *a.tshock;
  const std::int32_t shkpos = shock_position(a, st.vnum);
  // These two kinds may name components that have a shock already. Those are changed where they
  // stand, and only the remainder goes on to the insertion below.
  if (st.thistp == 'a' || st.thistp == 't') {
    if (st.number == 0) return true;
    const bool add = st.thistp == 'a';
    const char old = add ? 'A' : 'T';
    const std::string_view counted = add ? "Aay" : "Taty";
    std::int32_t notes = 0;
    for (std::int32_t k = 1; k <= st.number; ++k) {
      const std::int32_t j = st.comps[at(k)];
      if (letter(a, st, j) != old) continue;
      const std::int32_t p = place_of(a, st, j, counted);
      const float x = a.shock[at(tshock + st.ncsh + k)];
      float& s = a.shock[at(shkpos + p)];
      std::string note;
      if (!add) {
        // A target shock replaces the earlier one instead of adding to it.
        s = x;
        note = "(Target shock of " + real_text(x) + " for component number " + num(j) + R"( of\\n  variable )" +
               quoted(st.vname) + " overrides other shock to this.)";
      } else {
        if (st.cvctp == 'p') {
          // Percentage changes compound: 10 followed by 5 gives 1.1 * 1.05, a shock of 15.5, not
          // 15.
          s = static_cast<float>(((static_cast<double>(s) / 100.0 + 1.0) * (static_cast<double>(x) / 100.0 + 1.0) - 1.0) *
                                 100.0);
        } else if (st.cvctp == 'c') {
          s = static_cast<float>(static_cast<double>(s) + static_cast<double>(x));
        } else {
          kr_output::kr_to_out("t", 0,
                               R"(\\n %% ashock only allowed for change and percentage-change variables.\\n  Hence not allowed for variable ')",
                               kr_output::literal_text(st.vname), "'.");
          termination::status_stop(tag, "E-Invalid ashock statement", termination::user_err_id, errmes);
          return false;
        }
        note = "(Accumulated shock for component number " + num(j) + R"( of\\n  variable )" + quoted(st.vname) +
               " is " + real_text(s) + ".)";
      }
      ++notes;
      // The first ten notes are printed, the eleventh is replaced by one closing message, and
      // later ones are silent.
      if (notes <= max_notes) {
        kr_output::kr_to_out_1("t", 0, note);
      } else if (notes == max_notes + 1) {
        kr_output::kr_to_out("t", 0,
                             add ? "[Will No longer echo accumulated shock values for this shock statement.  Have already echoed "
                                 : "[Will no longer echo target shock values for this shock statement.  Have already echoed ",
                             num(max_notes), " values.]");
      }
    }
    // Keep only the newly shocked components.
    const char mark = add ? 'a' : 't';
    std::int32_t kept = 0;
    std::vector<float> values;
    // Letters change only in this second pass. Turning 'N' into 'a' or 't' earlier would make
    // place_of count components whose shocks are not in the array yet. Shortening comps in place
    // is possible because kept never passes k.
    for (std::int32_t k = 1; k <= st.number; ++k) {
      const std::int32_t j = st.comps[at(k)];
      char& l = a.sset[at(st.before + j)];
      if (l == old) {
        l = mark;
      } else if (l == 'N') {
        l = mark;
        values.push_back(a.shock[at(tshock + st.ncsh + k)]);
        st.comps[at(++kept)] = j;
      } else {
        termination::status_stop(tag, "E-Expect SSET equal to N", termination::prog_err_id, errmes);
        return false;
      }
    }
    st.ncsh = st.number = kept;
    // The waiting area starts at tshock + ncsh + 1, so lowering ncsh moves its start, and the
    // values kept are written again from there.
    for (std::int32_t k = 1; k <= kept; ++k) a.shock[at(tshock + kept + k)] = values[at(k)];
    // The named components all had shocks already, so the array keeps its length and nothing is
    // inserted.
    if (kept == 0) return true;
  }

  std::vector<float> check, newvals;
  const bool cross = qgdebg::is_on(qgdebg::shock_cross_check);
  // Must run before the move below, as it copies the array in its old state.
  if (cross && !insert_again(a, st, shkpos, check, newvals, errmes)) return false;
  const std::int32_t end = shkpos + st.orshkc;
  if (end < tshock) {
    // Opens a gap of ncsh places after this variable's old shocks, from the top down. With tshock
    // 6, end 3 and ncsh 2, places 6, 5 and 4 go to 8, 7 and 6; the waiting values start at 9 and
    // are not touched.
    for (std::int32_t p = tshock; p > end; --p) a.shock[at(p + st.ncsh)] = a.shock[at(p)];
  }
  if (st.ncsh != st.number) {
    termination::status_stop(tag, "E-Expect NCSH=NUMBER version 2", termination::prog_err_id, errmes);
    return false;
  }
  // Old and new shocks are spread out by component number, then packed back in component order.
  // The buffer is needed because the packing writes over the old shocks.
  std::vector<float> values(static_cast<std::size_t>(st.ncomp), 0.0f);
  // A separate flag marks the shocked components, because zero is a valid shock value.
  std::vector<char> flag(static_cast<std::size_t>(st.ncomp), 0);
  for (std::int32_t i = 1; i <= st.orshkc; ++i) {
    values[at(st.origcomps[at(i)])] = a.shock[at(shkpos + i)];
    flag[at(st.origcomps[at(i)])] = 1;
  }
  for (std::int32_t k = 1; k <= st.ncsh; ++k) {
    values[at(st.comps[at(k)])] = a.shock[at(tshock + st.ncsh + k)];
    flag[at(st.comps[at(k)])] = 1;
  }
  std::int32_t next = shkpos + 1;
  for (std::int32_t j = 1; j <= st.ncomp; ++j) {
    if (flag[at(j)] != 0) a.shock[at(next++)] = values[at(j)];
  }
  // A component named both as old and as new would fill one place instead of two, and next would
  // fall short here.
  if (next != shkpos + st.orshkc + st.ncsh + 1) {
    termination::status_stop(tag, "E-Unexpected NextPos", termination::prog_err_id, errmes);
    return false;
  }
  // shkcmp must already include the new shocks when this is called; it is only compared here, not
  // updated.
  if (a.shkcmp[at(st.vnum)] != st.orshkc + st.ncsh) {
    termination::status_stop(tag, "E-TPSHK error", termination::prog_err_id, errmes);
    return false;
  }
  // Raised only now, because the waiting values and the move above are addressed from the old
  // count.
  tshock += st.ncsh;
  if (cross && !compare_insertions(a, st, shkpos, check, newvals, errmes)) return false;
  return true;
}

}  // namespace shock_conversion
