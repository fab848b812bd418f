// Parsing of component lists, one piece of text a call.
#include "cmdfile/component_lists.h"

#include <algorithm>
#include <cstddef>
#include <string>

#include "base/fixed_text.h"
#include "base/io_reports.h"
#include "base/kr_output.h"
#include "base/run_state.h"
#include "textnum/install_constants.h"
#include "textnum/numconv.h"
#include "textnum/text_scan.h"

namespace component_lists {
namespace {

clcmp2_state g;
const bool reg = run_state::add_reset([] { g = clcmp2_state{}; });

}  // namespace

clcmp2_state& vars() { return g; }

void show_marked_word(std::string_view line, std::int32_t pos, std::string_view explanation,
                      termination::status_ref errmes) {
  std::int32_t tab_code = 9;
  krbnf1("tab", tab_code, errmes);
  const char tab = static_cast<char>(tab_code);
  std::string marker;
  for (std::int32_t i = 1; i < pos; ++i) {
    const auto k = static_cast<std::size_t>(i - 1);
    marker += (k < line.size() && line[k] == tab) ? tab : ' ';
  }
  marker += '?';
  kr_output::kr_to_out_1("t", 0, kr_output::literal_text(fixed_text::trim_right(line)));
  kr_output::kr_to_out_1("t", 0, marker);
  kr_output::kr_to_out_1("t", 0, explanation);
}

}  // namespace component_lists

namespace {

constexpr std::string_view tag_clcmp2 = "CLCMP2";

// Characters that are words by themselves.
constexpr std::string_view special_words = "-,;";

constexpr std::string_view expl_backwards =
    " Input of the form M - N is only accepted if M is less than or equal to N.";
constexpr std::string_view expl_comma_or_integer = " Expecting ',' or an integer.";
constexpr std::string_view expl_integer = " Expecting an integer.";

// Positions comp can really hold: the stated capacity, but never beyond the
// caller's array.
std::int64_t usable_capacity(std::int32_t dcomp, std::span<const std::int32_t> comp) {
  return std::min<std::int64_t>(dcomp, static_cast<std::int64_t>(comp.size()));
}

// Internal check first <= second; false when it failed (and the stop returned).
bool check_le(std::int64_t first, std::int64_t second, std::string_view code,
              termination::status_ref errmes) {
  if (first <= second) return true;
  const auto narrow = [](std::int64_t v) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX));
  };
  tstlei(narrow(first), narrow(second), code, errmes);
  return false;
}

// One call of clcmp2: its arguments and the reports it makes.
struct list_call {
  std::string_view line;
  bool knvcsz;
  std::string_view vcname;
  std::int32_t vcsize;
  std::int32_t dcomp;
  std::string_view dname;
  std::span<std::int32_t> comp;
  std::int32_t skip;
  std::int32_t& nsofar;
  bool& ok;
  bool& isinc;
  bool dupok;
  termination::status_ref errmes;

  // The three-line report of a wrong word starting at position pos.
  void report(std::int32_t pos, std::string_view explanation) {
    ok = false;
    if (!check_le(pos, component_lists::max_marker_length, "E 1 130", errmes)) return;
    component_lists::show_marked_word(line, pos, explanation, errmes);
  }

  // More numbers than comp can hold: position erval would have been needed.
  void too_many(std::int64_t erval) {
    ok = false;
    if (knvcsz && vcsize < erval) {
      kr_output::kr_to_out("t", 0, "\\\\n You have specified at least ",
                           kr_output::num(erval), " components of\\\\n variable '",
                           kr_output::literal_text(fixed_text::trim_right(vcname)),
                           "' but this only has ", kr_output::num(vcsize),
                           " components.");
      termination::status_stop(tag_clcmp2, "E-Too many components specified",
                               termination::user_err_id, errmes);
      return;
    }
    incpar(erval, dcomp, dname, errmes);
  }

  // Checks the result of pone or prange; pos is where the "?" goes. False
  // when an error was reported.
  bool checked(std::int32_t ernum, std::int64_t erval, std::int32_t pos) {
    switch (ernum) {
      case component_lists::er_none:
        return true;
      case component_lists::er_no_room:
        too_many(erval);
        return false;
      case component_lists::er_duplicate:
        if (dupok) return true;
        report(pos, " Number " + kr_output::num(erval) + " is duplicated.");
        return false;
      default:
        report(pos, expl_backwards);
        return false;
    }
  }

  // Stores the held number int1 as a single number.
  bool store_held(component_lists::clcmp2_state& st, std::int32_t pos) {
    std::int32_t ernum = 0;
    std::int64_t erval = 0;
    pone(dcomp, dname, comp, skip, st.int1, nsofar, isinc, ernum, erval);
    st.state = 1;
    return checked(ernum, erval, pos);
  }

  void count_message(std::int32_t ntot, std::int32_t count) {
    ok = false;
    kr_output::kr_to_out("t", 0, "\\\\n Expected ", kr_output::num(ntot),
                         " integers but found ", kr_output::num(count), ".");
  }
};

// Explanation of an unexpected word in the parser's state.
std::string_view unexpected_word(const component_lists::clcmp2_state& st) {
  return (st.state == 1 && st.comok) ? expl_comma_or_integer : expl_integer;
}

}  // namespace

void pone(std::int32_t dcomp, std::string_view /*dname*/, std::span<std::int32_t> comp,
          std::int32_t skip, std::int32_t int_, std::int32_t& nsofar, bool& isinc,
          std::int32_t& ernum, std::int64_t& erval) {
  ernum = component_lists::er_none;
  erval = 0;
  ++nsofar;
  const std::int64_t pos = static_cast<std::int64_t>(skip) + nsofar;
  if (pos > usable_capacity(dcomp, comp)) {
    ernum = component_lists::er_no_room;
    erval = pos;
    return;
  }
  const auto at = [&comp, skip](std::int32_t i) -> std::int32_t& {
    return comp[static_cast<std::size_t>(skip) + static_cast<std::size_t>(i) - 1];
  };
  at(nsofar) = int_;
  if (nsofar == 1) return;
  if (isinc && int_ > at(nsofar - 1)) return;
  // The order is broken: look back for the same number.
  isinc = false;
  for (std::int32_t i = 1; i < nsofar; ++i) {
    if (at(i) == int_) {
      ernum = component_lists::er_duplicate;
      erval = int_;
      return;
    }
  }
}

void prange(std::int32_t dcomp, std::string_view /*dname*/, std::span<std::int32_t> comp,
            std::int32_t skip, std::int32_t int1, std::int32_t int2, std::int32_t& nsofar,
            bool& isinc, std::int32_t& ernum, std::int64_t& erval) {
  ernum = component_lists::er_none;
  erval = 0;
  if (int1 > int2) {
    ernum = component_lists::er_backwards;
    return;
  }
  const std::int64_t length = static_cast<std::int64_t>(int2) - int1 + 1;
  const std::int64_t last_pos = static_cast<std::int64_t>(skip) + nsofar + length;
  if (last_pos > usable_capacity(dcomp, comp)) {
    ernum = component_lists::er_no_room;
    erval = last_pos;
    return;
  }
  const auto base = static_cast<std::size_t>(skip);
  const auto before = static_cast<std::size_t>(nsofar);
  for (std::int64_t k = 0; k < length; ++k) {
    comp[base + before + static_cast<std::size_t>(k)] = static_cast<std::int32_t>(int1 + k);
  }
  if (before > 0 && (int1 <= comp[base + before - 1] || !isinc)) {
    isinc = false;
    for (std::size_t i = 0; i < before; ++i) {
      const std::int32_t v = comp[base + i];
      if (v >= int1 && v <= int2) {
        ernum = component_lists::er_duplicate;
        erval = v;
        break;
      }
    }
  }
  nsofar = static_cast<std::int32_t>(nsofar + length);
}

void clcmp2(std::string_view action, std::string_view line, bool knvcsz, std::string_view vcname,
            std::int32_t vcsize, std::int32_t dcomp, std::string_view dname,
            std::span<std::int32_t> comp, std::int32_t skip, std::int32_t ntot,
            std::int32_t& nsofar, bool& ok, bool& isinc, bool& fndend, std::int32_t& endpos,
            bool endni, bool endsco, bool dupok, termination::status_ref errmes) {
  auto& st = component_lists::vars();
  ok = false;
  // Exactly one rule tells where the list ends.
  const int rules = (ntot > 0 ? 1 : 0) + (endni ? 1 : 0) + (endsco ? 1 : 0);
  if (rules != 1) {
    termination::status_stop(tag_clcmp2, "E-NTOT,ENDNI,ENDSCO problem", termination::prog_err_id,
                             errmes);
    return;
  }
  const char act = action.empty() ? ' ' : action.front();
  if (act != 's' && act != 'c' && act != 'e' && act != 'w') {
    termination::status_stop(tag_clcmp2, "E-Unexpected ACTION", termination::prog_err_id, errmes);
    return;
  }
  // The caller's array must really hold dcomp numbers.
  if (!check_le(dcomp, static_cast<std::int64_t>(comp.size()), "E 1 100", errmes)) return;

  if (act == 's' || act == 'w') {
    st = component_lists::clcmp2_state{};
    nsofar = 0;
    isinc = true;
    if (!check_le(0, skip, "E 1 110", errmes)) return;
    if (!check_le(skip, dcomp, "E 1 120", errmes)) return;
    if (ntot > 0) {
      const std::int64_t needed = static_cast<std::int64_t>(skip) + ntot;
      incpar(needed, dcomp, dname, errmes);
      if (needed > dcomp) return;
    }
  }
  ok = true;
  fndend = false;

  list_call call{line, knvcsz, vcname, vcsize, dcomp, dname, comp, skip,
                 nsofar, ok,  isinc,  dupok,  errmes};

  // Position (in this text) of the word that gave the held number; 0 when it
  // came with an earlier piece.
  std::int32_t held_pos = 0;
  std::int32_t startp = 1;
  std::int32_t tstart = 0;
  std::int32_t tend = 0;
  bool found = false;
  while (true) {
    krgnw2(line, startp, true, special_words, found, tstart, tend, errmes);
    if (!found) break;
    startp = tend + 1;
    const std::string_view word =
        line.substr(static_cast<std::size_t>(tstart - 1), static_cast<std::size_t>(tend - tstart + 1));

    if (endsco && word == ";") {
      if (st.state == 3) {
        call.report(tstart, expl_integer);
        return;
      }
      fndend = true;
      endpos = tend + 1;
      break;
    }
    if (st.state == 2) {
      if (word == "-") {
        st.state = 3;
        continue;
      }
      if (!call.store_held(st, held_pos > 0 ? held_pos : tstart)) return;
      if (word == ",") continue;
    }
    if (st.state == 1 && word == ",") {
      if (st.comok) {
        st.comok = false;
        continue;
      }
      call.report(tstart, unexpected_word(st));
      return;
    }
    // State 1 or 3: a number, or the end of the list under endni.
    bool isnum = false;
    std::int32_t value = -1;
    const bool separator = word == "," || word == "-";
    if (!separator) krctip(word, isnum, value, errmes);
    if (!isnum) {
      if (endni && !separator) {
        fndend = true;
        endpos = tstart;
        break;
      }
      call.report(tstart, unexpected_word(st));
      return;
    }
    if (st.state == 1) {
      st.int1 = value;
      held_pos = tstart;
      st.state = 2;
    } else {
      st.int2 = value;
      std::int32_t ernum = 0;
      std::int64_t erval = 0;
      prange(dcomp, dname, comp, skip, st.int1, st.int2, nsofar, isinc, ernum, erval);
      st.state = 1;
      st.comok = true;
      if (!call.checked(ernum, erval, tstart)) return;
    }
  }

  // End of this text, or of the list. A "?" for the end goes under the word
  // that ended the list, or just after the text.
  const std::int32_t here = fndend ? tstart : fixed_text::len_trim(line) + 1;
  const std::int32_t held_at = held_pos > 0 ? held_pos : here;
  const bool ending = act == 'e' || act == 'w';

  if (ntot > 0) {
    if (nsofar > ntot) {
      fndend = true;
      call.count_message(ntot, nsofar);
      return;
    }
    if (nsofar == ntot) {
      if (st.state == 2 || st.state == 3) {
        nsofar = ntot + 1;
        fndend = true;
        call.count_message(ntot, nsofar);
      }
      return;
    }
    if (st.state == 2 && nsofar == ntot - 1) {
      fndend = true;
      call.store_held(st, held_at);
      return;
    }
    if (!ending && !fndend) return;
    if (st.state == 2) {
      if (!call.store_held(st, held_at)) return;
    } else if (st.state == 3) {
      call.report(here, expl_integer);
      return;
    }
    if (nsofar != ntot) call.count_message(ntot, nsofar);
    return;
  }

  if (!ending && !fndend) return;
  if (st.state == 2) {
    call.store_held(st, held_at);
  } else if (st.state == 3) {
    call.report(here, expl_integer);
  }
}
