// Opening a file by a prompted or composed name (opsfl and its three entries).
#include "startup/file_prompt.h"

#include <algorithm>
#include <string>

#include "base/fixed_text.h"
#include "base/kr_callinfo.h"
#include "base/kr_output.h"
#include "startup/answers.h"
#include "startup/file_names.h"
#include "startup/file_open.h"
#include "textnum/text_scan.h"

namespace {

constexpr std::string_view tag_opsfl = "OPSFL ";

// Length of the working name.
constexpr std::size_t namexs_length = 512;

using kr_output::out;


// Clamps n to the length of s, so a computed length that is larger than the text can't read past
// its end. The result is a view into s and must not outlive it.
std::string_view head(std::string_view s, std::size_t n) { return s.substr(0, std::min(n, s.size())); }

}  // namespace

// Builds a file name in usnam, either from name (knownm) or from a prompt, and opens it through
// opsfpn. A known name gets one attempt; a prompted one is asked for again for as long as krdfnm
// sets tryagain. Names too long for usnam are treated differently: a known one is a program error,
// a typed one is cut. Since a stop can be given back through errmes, each is followed by a return,
// and openok is still false there.
void opsfl(std::int32_t unit, bool knownm, std::string_view name, std::string_view status,
           std::string_view ftype, bool appsuf, std::string_view suffix, bool offdef,
           std::string_view defnm, std::int32_t dsrecl, std::int32_t& acrecl, krrun::field_ref usnam,
           std::int32_t& lusnam, bool ftfail, bool& openok, termination::status_ref errmes) {
  kr_callinfo::guard guard(tag_opsfl);
  usnam.set("");
  // Blank name with length 1, which is what the caller gets if a stop is given back before a name
  // is composed.
  lusnam = 1;
  openok = false;
  bool offer_default = offdef;
  const auto usnam_size = static_cast<std::int64_t>(usnam.size());
  // Zero without a suffix. With one, suf below holds lsuf characters, the count used in the length
  // sums.
  const std::int32_t lsuf = appsuf ? nlfnam(suffix, 0, errmes) : 0;
  const std::string suf(appsuf ? head(fixed_text::pad(suffix, static_cast<std::size_t>(lsuf)), static_cast<std::size_t>(lsuf)) : "");

  // Each pass starts with a blank namexs, while offer_default and usnam carry over. After a
  // refused answer usnam therefore still holds the name composed in an earlier pass.
  for (;;) {
    std::string namexs(namexs_length, ' ');
    bool default_used = false;
    bool have_name = true;

    // Get the name.
    if (knownm) {
      const std::int32_t lname = nlfnam(name, 0, errmes);
      if (lname > static_cast<std::int32_t>(namexs_length)) {
        termination::status_stop(tag_opsfl, "E-NAMEXS too short", termination::prog_err_id, errmes);
        return;
      }
      namexs = fixed_text::pad(head(name, static_cast<std::size_t>(lname)), namexs_length);
    } else {
      if (appsuf) {
        out("\\\\n Input the full name (excluding suffix) of this file.");
        out("  (The suffix '" + kr_output::literal_text(fixed_text::trim_right(suffix)) +
            "' will be appended automatically to your input.)");
      } else {
        out("\\\\n Input the full name (INCLUDING suffix) of this file.");
      }
      std::string answer(namexs_length, ' ');
      if (offer_default) {
        const std::int32_t ldef = nlfnam(defnm, 0, errmes);
        // Added in 64 bits so the sum can't overflow. A default of 20 characters with a suffix of
        // 4 needs a usnam of at least 24.
        if (appsuf && static_cast<std::int64_t>(ldef) + lsuf > usnam_size) {
          termination::status_stop(tag_opsfl, "DEFNM plus SUFFIX too long", termination::prog_err_id, errmes);
          return;
        }
        out("   Enter a CARRIAGE-RETURN to use the name \\\\b'" +
            kr_output::literal_text(head(defnm, static_cast<std::size_t>(ldef))) + "'.");
        krincs(answer, errmes);
        // Only a wholly blank answer selects the default.
        if (fixed_text::trim_right(answer).empty()) {
          namexs = fixed_text::pad(head(defnm, namexs_length), namexs_length);
          default_used = true;
        } else {
          namexs = answer;
        }
      } else {
        krincs(answer, errmes);
        // No default is on offer here, so a bare carriage return is refused too. It skips the
        // composing and goes through the same failure steps as an open that failed.
        if (answer[0] == ' ') {
          out(" Filenames should not begin with a blank character.");
          have_name = false;
        } else {
          namexs = answer;
        }
      }
    }

    if (have_name) {
      // Compose the name.
      const std::int32_t f = nlfnam(namexs, 0, errmes);
      const std::string_view nm = head(namexs, static_cast<std::size_t>(f));
      bool ends_with_suffix = false;
      // A name shorter than the suffix can't end with it, and f - lsuf would be negative. For
      // "sj.har" and ".har", f is 6 and lsuf 4, so the comparison starts at position 2 and the
      // suffix is not added twice.
      if (appsuf && f >= lsuf) {
        iccheq(nm.substr(static_cast<std::size_t>(f - lsuf)), suf, ends_with_suffix, errmes);
      }
      if (appsuf && ends_with_suffix) {
        usnam.set(nm);
        // A typed name that does not fit is cut, as for the other typed names.
        lusnam = knownm ? f : static_cast<std::int32_t>(std::min<std::int64_t>(f, usnam_size));
      } else if (appsuf && knownm) {
        if (static_cast<std::int64_t>(f) + lsuf > usnam_size) {
          termination::status_stop(tag_opsfl, "E-NAME plus SUFFIX too long", termination::prog_err_id, errmes);
          return;
        }
        usnam.set(std::string(nm) + suf);
        lusnam = f + lsuf;
      } else if (appsuf) {
        // Cuts the typed name, not the suffix: with a usnam of 12 and a suffix of 4, room is 8, so
        // a name of 10 keeps 8 characters and lusnam is 12.
        const std::int64_t room = usnam_size - lsuf;
        if (room > 0) {
          const auto keep = static_cast<std::int32_t>(std::min<std::int64_t>(f, room));
          usnam.set(std::string(head(nm, static_cast<std::size_t>(keep))) + suf);
          lusnam = keep + lsuf;
        } else {
          usnam.set(suf);
          lusnam = lsuf;
        }
      } else {
        usnam.set(nm);
        if (knownm) {
          if (f > usnam_size) {
            termination::status_stop(tag_opsfl, "E-NAME too long", termination::prog_err_id, errmes);
            return;
          }
          lusnam = f;
        } else {
          lusnam = static_cast<std::int32_t>(std::min<std::int64_t>(f, usnam_size));
        }
      }
      if (lusnam < 1) {
        termination::status_stop(tag_opsfl, "E-Invalid LUSNAM", termination::prog_err_id, errmes);
        return;
      }
      // Measures the stored name again, to catch a usnam that no longer agrees with the computed
      // length. Length 1 is exempt.
      if (lusnam != 1 && nlfnam(usnam.view(), 0, errmes) != lusnam) {
        termination::status_stop(tag_opsfl, "E-Unexpected NLFNAM value", termination::prog_err_id, errmes);
        return;
      }

      // Open.
      opsfpn(unit, head(usnam.view(), static_cast<std::size_t>(lusnam)), status, ftype, dsrecl, acrecl,
             openok, errmes);
      if (openok) return;
    }

    // Failed open (or a name beginning with a blank).
    openok = false;
    // This and the krrec test come before the return for known names, so a failure can stop the
    // run in either mode.
    if (ftfail) {
      termination::status_stop(tag_opsfl, "E-Unable to open an essential file", termination::user_err_id, errmes);
      return;
    }
    if (!krrec(errmes)) {
      termination::error_stop(tag_opsfl, errmes.view(), termination::inp_non_recov_err_id);
      return;
    }
    // Another pass would compose the same name, so the caller gets openok false instead.
    if (knownm) return;
    bool tryagain = false;
    krdfnm(tryagain, errmes);
    if (!tryagain) return;
    // Once the default has failed it is withdrawn, and a bare carriage return in the next pass is
    // refused instead of trying the same file again.
    if (default_used) offer_default = false;
  }
}

// Prompts for a name and appends the suffix, with no default. Since ftfail is false, a failed open
// is not treated as essential. The name comes back in fname, but its length and the record length
// used are dropped.
void opapps(std::int32_t unit, std::string_view status, std::string_view ftype, std::string_view suffix,
            krrun::field_ref fname, bool& openok, termination::status_ref errmes) {
  std::int32_t acrecl = 0;
  std::int32_t lusnam = 0;
  opsfl(unit, false, " ", status, ftype, true, suffix, false, " ", 0, acrecl, fname, lusnam, false, openok,
        errmes);
}

// With appsuf false the blank passed as suffix is never read, so the user has to type the whole
// name.
void opfile(std::int32_t unit, std::string_view status, std::string_view ftype, krrun::field_ref fname,
            bool& openok, termination::status_ref errmes) {
  std::int32_t acrecl = 0;
  std::int32_t lusnam = 0;
  opsfl(unit, false, " ", status, ftype, false, " ", false, " ", 0, acrecl, fname, lusnam, false, openok,
        errmes);
}

// Runs without a prompt. A name that already ends with the suffix is used as it is, and one too
// long for fname with its suffix stops as a program error.
void opflps(std::int32_t unit, std::string_view status, std::string_view ftype, std::string_view namexs,
            std::string_view suffix, krrun::field_ref fname, bool& openok, termination::status_ref errmes) {
  std::int32_t acrecl = 0;
  std::int32_t lusnam = 0;
  opsfl(unit, true, namexs, status, ftype, true, suffix, false, " ", 0, acrecl, fname, lusnam, false, openok,
        errmes);
}
