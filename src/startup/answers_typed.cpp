// Typed answers: integers, a letter from a list and the yes/no question after
// a failed file open, all read through krincs / krinrdia.
#include <array>
#include <string>

#include "base/fixed_text.h"
#include "base/io_reports.h"
#include "base/kr_callinfo.h"
#include "base/kr_output.h"
#include "startup/answers.h"
#include "startup/startup_hooks.h"
#include "textnum/text_scan.h"

namespace {

// Reads integers and single letters typed by the user and repeats a question until the answer
// fits. Integer reads pass down one chain, krinnt to krinia to krini2 to krini3, which hands over
// to the krinrdia hook; on the way back krini2 stops on an error status and krinia on a read that
// was not done. krinim and krbet put range tests around krinnt, while ansck reads a letter through
// krincs and serves krdfnm. After a wrong answer the loops ask krrec, and a false result leads to
// a stop instead of a new question.
constexpr std::string_view tag_krini3 = "KRINI3";
constexpr std::string_view tag_krini2 = "KRINI2";
constexpr std::string_view tag_krinia = "KRINIA";
constexpr std::string_view tag_krinnt = "KRINNT";
constexpr std::string_view tag_krinim = "KRINIM";
constexpr std::string_view tag_krbet = "KRBET ";
constexpr std::string_view tag_ansck = "ANSCK ";
constexpr std::string_view tag_krdfnm = "KRDFNM";

// Longest list of allowed letters that is shown after a wrong choice.
constexpr std::size_t max_letters_shown = 20;

using kr_output::num;

using kr_output::out;

}  // namespace

void krini3(std::int32_t unit, std::string_view style, std::int64_t dim, std::span<std::int32_t> array,
            std::int64_t start, std::int64_t number, std::int64_t step, bool& done,
            termination::status_ref errmes) {
  kr_callinfo::guard guard(tag_krini3);
  // The hook takes a single, a double and an integer array in one call. These two one-element
  // arrays fill the unused places, and only the integer array goes with a true flag.
  std::array<float, 1> single{};
  std::array<double, 1> dbl{};
  startup_hooks::call(startup_hooks::hooks().krinrdia, "krinrdia", unit, style, false, 1, single, false, 1, dbl, true, dim, array, start, number, step, done,
           errmes);
}

void krini2(std::int32_t unit, std::string_view style, std::int32_t dim, std::span<std::int32_t> array,
            std::int32_t start, std::int32_t number, std::int32_t step, bool& done,
            termination::status_ref errmes) {
  kr_callinfo::guard guard(tag_krini2);
  krini3(unit, style, dim, array, start, number, step, done, errmes);
  // krini3 leaves a failure in errmes for its caller to judge; from this level up, an error status
  // is a user error that stops the run.
  if (errmes.is_error()) termination::error_stop(tag_krini2, errmes.view(), termination::user_err_id);
}

void krinia(std::int32_t dim, std::span<std::int32_t> array, std::int32_t start, std::int32_t number,
            std::int32_t step, termination::status_ref errmes) {
  kr_callinfo::guard guard(tag_krinia);
  bool done = false;
  krini2(0, "kr", dim, array, start, number, step, done, errmes);
  if (!done) termination::status_stop(tag_krinia, "E-DONEOK problem", termination::prog_err_id, errmes);
}

void krinnt(std::int32_t& value, termination::status_ref errmes) {
  kr_callinfo::guard guard(tag_krinnt);
  // The old value goes in first, so a read that stores nothing leaves the caller's value as it
  // was.
  std::array<std::int32_t, 1> one{value};
  krinia(1, one, 1, 1, 1, errmes);
  value = one[0];
}

void krinim(std::int32_t& value, std::int32_t minimum, termination::status_ref errmes) {
  kr_callinfo::guard guard(tag_krinim);
  for (;;) {
    krinnt(value, errmes);
    if (value >= minimum) return;
    out("\\\\n Your response must be greater than or equal to " + num(minimum) + ".");
    if (!krrec(errmes)) {
      termination::error_stop(tag_krinim, errmes.view(), termination::inp_non_recov_err_id);
      return;
    }
    out(" Please enter your response again.");
  }
}

void krbet(std::int32_t low, std::int32_t high, std::int32_t& value, termination::status_ref errmes) {
  kr_callinfo::guard guard(tag_krbet);
  // With crossed bounds no integer could pass the test in the loop, so this is caught before the
  // first question. Equal bounds are allowed and accept just that one value.
  if (low > high) {
    tstlei(low, high, "E 1 110", errmes);
    termination::error_stop(tag_krbet, errmes.view(), termination::user_err_id);
    return;
  }
  for (;;) {
    krinnt(value, errmes);
    if (low <= value && value <= high) return;
    if (value < low) {
      out("\\\\n Your input " + num(value) + " is lower than expected.\\\\n  It must be at least " +
          num(low) + ".");
    } else {
      out("\\\\n Your input " + num(value) + " is larger than expected.\\\\n  It must not be more than " +
          num(high) + ".");
    }
    if (!krrec(errmes)) {
      termination::status_stop(tag_krbet, "E-INVALID INPUT IN NON-RECOVERY MODE", termination::user_err_id, errmes);
      return;
    }
    out("\\\\n Please input the integer again.\\\\n  (It must be between " + num(low) + " and " +
        num(high) + ".)");
  }
}

void ansck(krrun::field_ref choice, std::string_view allowed, termination::status_ref errmes) {
  tsteqi(static_cast<std::int32_t>(choice.size()), 1, "E 1 130", errmes);
  if (choice.size() != 1) return;
  for (;;) {
    krincs(choice, errmes);
    const char c = choice.view()[0];
    // The letter as typed is tried first, so a list holding both cases of a letter keeps them
    // apart.
    if (allowed.find(c) != std::string_view::npos) return;
    char swapped = c;
    chcs1(c, swapped, errmes);
    if (allowed.find(swapped) != std::string_view::npos) {
      // The form found in the list replaces the typed one, so callers compare with the list's
      // letters alone. With " yn" allowed, a typed "N" that chcs1 turns into "n" comes back as
      // "n".
      choice.set(std::string(1, swapped));
      return;
    }
    out(" Your choice '" + std::string(fixed_text::trim_right(choice.view())) +
        "' is not one of those expected.");
    if (allowed.size() <= max_letters_shown) {
      out(" Your choice must be one of the following:");
      std::string list;
      for (const char a : allowed) {
        list += "  ";
        list += a;
      }
      out(fixed_text::trim_right(list));
    }
    if (!krrec(errmes)) {
      termination::status_stop(tag_ansck, "E-Unexpected choice in batch", termination::user_err_id, errmes);
      return;
    }
    out("Please enter your choice again.");
  }
}

void krdfnm(bool& tryagain, termination::status_ref errmes) {
  kr_callinfo::guard guard(tag_krdfnm);
  // Set before anything can fail, so an early return tells the caller not to try again.
  tryagain = false;
  if (!krrec(errmes)) {
    termination::error_stop(tag_krdfnm, errmes.view(), termination::inp_non_recov_err_id);
    return;
  }
  out("\\\\n Do you wish to enter a different file name?    [Y/n]");
  std::string choice(1, ' ');
  ansck(choice, " yn", errmes);
  // A blank is among the allowed answers and counts as yes, which is the default that the capital
  // Y in the prompt announces.
  if (choice == "n") {
    out("  (Not attempting again to open the file.)");
    return;
  }
  tryagain = true;
}
