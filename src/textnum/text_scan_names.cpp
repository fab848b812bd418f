// The duplicate test of a list of names and the check of a user-given name
// for its kind.
#include <algorithm>
#include <array>
#include <limits>
#include <string>

#include "base/fixed_text.h"
#include "base/kr_output.h"
#include "base/qgdebg.h"
#include "base/run_state.h"
#include "textnum/krdup1.h"
#include "textnum/numconv.h"
#include "textnum/text_scan.h"

namespace {

constexpr std::string_view tag_krcda = "KRCDA";
// The two name checks share typestring_ok and hand it their own tag, so a stop names the routine
// that was called.
constexpr std::string_view tag_krchname = "KRCHNAME";
constexpr std::string_view tag_krchname2 = "KRCHNAME2";

// Longest kind name (typestring) the name checks accept.
constexpr std::size_t max_typestring = 20;

// What the duplicate test keeps between calls.
struct krcda_state {
  fixed_text::text<20> prevaction;  // action of the previous call
  std::int32_t prevend = 0;         // where the next "allcontinue" resumes (after this)
  std::int32_t prevskips = 0;       // probe count carried into the next "allcontinue"
};

// There is one copy for the whole run, so only one "allfirst"/"allcontinue" scan can be in
// progress at a time: a new "allfirst" or "first" replaces what an earlier scan would resume from.
krcda_state g_krcda;
// The reset blanks prevaction as well, so after it an "allcontinue" is refused until a new
// "allfirst" has been made.
const bool registered = run_state::add_reset([] { g_krcda = krcda_state{}; });

// Kinds of names and their length limits; "set element" has none.
struct name_kind {
  std::string_view kind;
  std::int32_t max_length;
};
// The kinds must be written in lower case here, because classify folds its text to lower case
// before comparing; an entry with a capital would never match.
constexpr std::array<name_kind, 8> case_free_kinds = {{{"coefficient", 12},
                                                       {"variable", 15},
                                                       {"linear variable", 15},
                                                       {"levels variable", 12},
                                                       {"equation", 20},
                                                       {"complementarity", 10},
                                                       {"set", 12},
                                                       {"logical file", 20}}};
// These two kinds differ only in the case of the first letter, and that case decides whether the
// limit of 12 applies.
constexpr std::string_view set_element_limited = "Set element";
constexpr std::string_view set_element_free = "set element";
constexpr std::int32_t set_element_limit = 12;
// Zero works as "no limit" because krchname2 tests the length only when the limit is above 0.
constexpr std::int32_t no_limit = 0;

enum class kind_class { unknown, set_element, other };

// Classifies typestring; limit receives the kind's own length limit.
kind_class classify(std::string_view typestring, std::int32_t& limit) {
  const std::string_view t = fixed_text::trim_right(typestring);
  // The set-element kinds are compared before any case folding, which would make them equal. Other
  // spellings, such as "SET ELEMENT", match neither these nor the table and end as unknown.
  if (t == set_element_limited) {
    limit = set_element_limit;
    return kind_class::set_element;
  }
  if (t == set_element_free) {
    limit = no_limit;
    return kind_class::set_element;
  }
  // From here case is ignored: "Linear Variable" folds to "linear variable" and gets the limit 15.
  std::string lower(t);
  std::transform(lower.begin(), lower.end(), lower.begin(), text_scan_detail::lower_ascii);
  for (const auto& k : case_free_kinds) {
    if (lower == k.kind) {
      limit = k.max_length;
      return kind_class::other;
    }
  }
  return kind_class::unknown;
}

// The two checks of typestring that both name checks make; false after a
// stop that returned.
bool typestring_ok(std::string_view tag, std::string_view typestring, kind_class& kc,
                   std::int32_t& limit, termination::status_ref errmes) {
  // error_stop can return in some contexts, so both failures give false and the callers leave at
  // once.
  if (fixed_text::trim_right(typestring).size() > max_typestring) {
    errmes.set("E-MaxLenTypeString is too small");
    termination::error_stop(tag, errmes.view(), termination::prog_err_id);
    return false;
  }
  kc = classify(typestring, limit);
  if (kc == kind_class::unknown) {
    errmes.set(std::string("E-Unexpected TypeString: ") +
               std::string(fixed_text::trim_right(typestring)));
    termination::error_stop(tag, errmes.view(), termination::prog_err_id);
    return false;
  }
  return true;
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

}  // namespace

void krcda(std::string_view action, std::int32_t numstrings, const text_list& chararray,
           std::int32_t lenstringstocheck, bool ignorecase, bool& isdup, std::int32_t& duppos1,
           std::int32_t& duppos2, termination::status_ref errmes) {
  const std::string_view act = fixed_text::trim_right(action);
  const bool is_first = act == "first";
  const bool is_allfirst = act == "allfirst";
  const bool is_allcontinue = act == "allcontinue";
  if (!is_first && !is_allfirst && !is_allcontinue) {
    errmes.set(std::string("E-Unexpected Action: ") + std::string(act));
    termination::error_stop(tag_krcda, errmes.view(), termination::prog_err_id);
    return;
  }
  if (is_allcontinue) {
    // An "allcontinue" relies on the hash table and the resume position of the scan before it, so
    // it is accepted only directly after another call of that scan that ran to its end.
    const std::string_view prev = g_krcda.prevaction.trimmed();
    if (prev != "allfirst" && prev != "allcontinue") {
      errmes.set("E-PreviousAction problem");
      termination::error_stop(tag_krcda, errmes.view(), termination::prog_err_id);
      return;
    }
  }

  isdup = false;
  duppos1 = 0;
  duppos2 = 0;
  std::int32_t skips = 0;
  std::int32_t scan_end = 0;  // last name looked at

  if (numstrings > 0) {
    if (static_cast<std::size_t>(numstrings) > chararray.size()) {
      // More names asked for than the list holds.
      errmes.set("E-NUMSTRINGS too large");
      termination::error_stop(tag_krcda, errmes.view(), termination::prog_err_id);
      return;
    }
    auto& table = krdup1::vars();
    std::int32_t start = 1;
    if (is_first || is_allfirst) {
      // Three slots per name; the table must not exist yet.
      const bool existed = table.hashtable.has_value();
      // The product is formed in 64 bits and capped, since three times a count above 715827882 no
      // longer fits in 32 bits. Five names give 15 slots.
      const std::int64_t slots = std::min<std::int64_t>(3 * static_cast<std::int64_t>(numstrings),
                                                        std::numeric_limits<std::int32_t>::max());
      krdup1::allhst("p", static_cast<std::int32_t>(slots), errmes);
      // Whether a table existed has to be noted before the allocation: afterwards a table left
      // from an earlier scan would look like a new one.
      if (existed || !table.hashtable) return;  // the allocation failed and its stop returned
    } else {
      // For the names A, B, A, B, A, "allfirst" reports 1 and 3; the next calls start at 4 and 5
      // and report 2 and 4, then 1 and 5. One more call starts at 6, runs no loop and reports no
      // duplicate.
      skips = g_krcda.prevskips;
      start = g_krcda.prevend + 1;
    }

    // Each name is taken whole (no cut to a declared width).
    constexpr std::int32_t whole_name = std::numeric_limits<std::int32_t>::max();
    // Keeps the resume position where it was when the loop below has no name left to look at.
    scan_end = std::max(start - 1, 0);
    for (std::int32_t k = start; k <= numstrings; ++k) {
      std::span<const std::int32_t> slots_view;
      if (table.hashtable) slots_view = *table.hashtable;
      std::int32_t pos = 0;
      std::int32_t stat = -1;
      // The meaning of pos depends on stat: with 1 it is the number of the earlier equal name,
      // with 0 it is the free slot where the number k is to be stored.
      krdup1::krhashpr(chararray(k), chararray, numstrings, whole_name, lenstringstocheck,
                       ignorecase, slots_view, table.lenhashtable, pos, stat, skips, errmes);
      scan_end = k;
      if (stat == 1) {
        isdup = true;
        duppos1 = pos;
        duppos2 = k;
        // The duplicate itself is not entered in the table, so a third equal name is again
        // reported against the first one.
        break;
      }
      // This also guards the store below, which needs pos within 1 to lenhashtable. Leaving here
      // keeps the saved scan state unchanged.
      if (stat != 0 || pos < 1 || pos > table.lenhashtable) return;  // the look-up's stop returned
      (*table.hashtable)[static_cast<std::size_t>(pos - 1)] = k;
    }

    if (qgdebg::is_on(qgdebg::duplicate_scan_probes)) {
      kr_output::kr_to_out("t", 0, " [KRCDA. SKIPS=", text_scan_detail::integer_text(skips, errmes), "]");
    }
    // The other two actions leave the table in place, because a following "allcontinue" looks its
    // names up in it.
    if (is_first) krdup1::dallhst(errmes);
  }

  // Recorded for "first" too, so that an "allcontinue" after it is refused; its table is already
  // gone.
  g_krcda.prevaction = act;
  if (is_allfirst || is_allcontinue) {
    if (isdup) {
      g_krcda.prevskips = skips;
      g_krcda.prevend = duppos2;
    } else {
      // The scan went to the end of the list: a further "allcontinue" has
      // nothing left to look at (resuming at the first name would report a
      // name as a duplicate of itself).
      g_krcda.prevskips = 0;
      g_krcda.prevend = scan_end;
    }
  }
}

void krchname(std::string_view typestring, std::string_view nametocheck,
              bool checkallcharasexpected, bool& isok, krrun::field_ref message,
              termination::status_ref errmes) {
  kind_class kc = kind_class::unknown;
  std::int32_t limit = 0;
  if (!typestring_ok(tag_krchname, typestring, kc, limit, errmes)) return;
  // The kind's own limit goes along as the caller's limit, so both checks share the rules below.
  krchname2(typestring, nametocheck, checkallcharasexpected, limit, isok, message, errmes);
}

void krchname2(std::string_view typestring, std::string_view nametocheck,
               bool checkallcharasexpected, std::int32_t allowedmaxlength, bool& isok,
               krrun::field_ref message, termination::status_ref errmes) {
  isok = false;
  kind_class kc = kind_class::unknown;
  std::int32_t own_limit = 0;
  // own_limit is not used further: the limit that counts here is the caller's.
  if (!typestring_ok(tag_krchname2, typestring, kc, own_limit, errmes)) return;
  const bool free_set_element = fixed_text::trim_right(typestring) == set_element_free;
  // The unlimited kind overrides the caller: with "set element" and an allowedmaxlength of 8, a
  // name of 30 characters still passes the length test.
  const std::int32_t limit = free_set_element ? no_limit : allowedmaxlength;

  std::string t(fixed_text::trim_right(typestring));
  // Messages begin with the kind, so "variable" gives "Variable names must begin with a letter."
  if (!t.empty()) t[0] = text_scan_detail::upper_ascii(t[0]);
  const std::string_view name = fixed_text::trim_right(nametocheck);
  const auto len = static_cast<std::int32_t>(name.size());

  bool first_is_letter = false;
  // An empty name is tested as a blank, so it fails here as a name with a leading blank does, and
  // nametocheck[0] is not read.
  krislt(nametocheck.empty() ? ' ' : nametocheck[0], first_is_letter, errmes);
  if (!first_is_letter) {
    message.set(t + " names must begin with a letter.");
    return;
  }
  // Trailing blanks do not count: with a limit of 12, a name of 12 characters padded to 20 passes
  // and one of 13 is refused.
  if (limit > 0 && len > limit) {
    message.set(t + " names are restricted to " + text_scan_detail::integer_text(limit, errmes) +
                " characters.");
    return;
  }
  // Set elements get this test whatever checkallcharasexpected says. Blanks inside the name are
  // allowed, as code 32 is in the range.
  if (kc == kind_class::set_element) {
    for (std::int32_t i = 2; i <= len; ++i) {
      const char c = name[static_cast<std::size_t>(i - 1)];
      // Going through unsigned char puts codes above 127 over the upper bound, where a signed char
      // would make them negative.
      const auto code = static_cast<unsigned char>(c);
      if (code < 32 || code > 126 || c == '"' || c == '!' || c == '[' || c == ']') {
        message.set(
            t + " names must contain only printable characters" +
            " and must not contain quote \" or exclamation mark ! or square brackets [ or ].");
        return;
      }
    }
    isok = true;
    return;
  }
  if (checkallcharasexpected) {
    // The scan starts at 2 because the first character is known to be a letter. "x_1@" passes; "my
    // var" is refused at its inner blank.
    for (std::int32_t i = 2; i <= len; ++i) {
      const char c = name[static_cast<std::size_t>(i - 1)];
      if (!is_letter(c) && !is_digit(c) && c != '_' && c != '@') {
        message.set(t + " names can contain only letters, digits, \"_\" or \"@\".");
        return;
      }
    }
  }
  // message is written only when a name is refused, so on success it still holds what the caller
  // had in it.
  isok = true;
}
