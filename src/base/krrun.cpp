// Run-control string and run settings: setters and getters. The record
// itself (krrun::vars) and the stopping setting (krsstp, kristp) are in
// krrun_stop.cpp and the recovery-mode getter (krrec) in krrun_recovery.cpp:
// the checks here stop the run, and the stop itself uses the ones and reaches
// the other.
#include "base/krrun.h"

#include <string>

#include "base/kr_callinfo.h"
#include "base/termination.h"

namespace krrun {

namespace {
constexpr std::string_view bad_position = "E-Unexpected KRRCON position";
constexpr std::string_view bad_element = "E-Unexpected KRRCNI element";
constexpr std::string_view tag_krrcon = "KRRCON";
constexpr std::string_view tag_krrcni = "KRRCNI";
}  // namespace

// Positions count from 1, so position 25 is element 24 of the stored string. The result is a
// reference into the run state: writing through it changes the setting itself.
char& krrcon(int pos) {
  krrun_state& g = vars();
  if (pos < 1 || pos > static_cast<int>(g.krrcon.size())) {
    termination::error_stop(tag_krrcon, bad_position, termination::prog_err_id);
    // Given back by a context: a spare character stands in for the position.
    g.spare_char = '?';
    return g.spare_char;
  }
  return g.krrcon[static_cast<std::size_t>(pos - 1)];
}

// Works like krrcon for the whole-number settings: 1-based, checked, and returning a reference
// that can be written through.
std::int32_t& krrcni(int i) {
  krrun_state& g = vars();
  if (i < 1 || i > static_cast<int>(g.krrcni.size())) {
    termination::error_stop(tag_krrcni, bad_element, termination::prog_err_id);
    // Given back by a context: a spare element stands in for the position.
    g.spare_int = -1;
    return g.spare_int;
  }
  return g.krrcni[static_cast<std::size_t>(i - 1)];
}

}  // namespace krrun

namespace {

using krrun::field_ref;

// Unchecked counterpart of krrcon for the setters and getters below, which pass only fixed
// positions. It can neither stop the run nor push a call tag, so krlog and the echo_off destructor
// can use it too.
char& pos(int p) { return krrun::vars().krrcon[static_cast<std::size_t>(p - 1)]; }
std::int32_t& elem(int i) { return krrun::vars().krrcni[static_cast<std::size_t>(i - 1)]; }

// An empty text gives a blank, which none of the callers accepts as a letter, so it ends in their
// error branch instead of reading past the end.
char first_char(std::string_view s) { return s.empty() ? ' ' : s[0]; }

// Getters of positions whose bad letter is put back to "n": true when the
// letter was bad (the caller then answers as for "n").
bool reset_bad(int p, std::string_view letters) {
  if (letters.find(pos(p)) != std::string_view::npos) return false;
  pos(p) = 'n';
  return true;
}

// Tags handed to each routine's call guard and, where the routine can stop, to the stop call as
// well.
constexpr std::string_view tag_krsrec = "KRSREC";
constexpr std::string_view tag_krsfpr = "KRSFPR";
constexpr std::string_view tag_krscmf = "KRSCMF";
constexpr std::string_view tag_krssil = "KRSSIL";
constexpr std::string_view tag_krssti = "KRSSTI";
constexpr std::string_view tag_krstlf = "KRSTLF";
constexpr std::string_view tag_krssif = "KRSSIF";
constexpr std::string_view tag_krsclf = "KRSCLF";
constexpr std::string_view tag_krseha = "KRSEHA";
constexpr std::string_view tag_krsefo = "KRSEFO";
constexpr std::string_view tag_krseci = "KRSECI";
constexpr std::string_view tag_krslog = "KRSLOG";
constexpr std::string_view tag_krsrpt = "KRSRPT";
constexpr std::string_view tag_krswer = "KRSWER";
constexpr std::string_view tag_krdfro = "KRDFRO";
constexpr std::string_view tag_krfprt = "KRFPRT";
constexpr std::string_view tag_krcmdf = "KRCMDF";
constexpr std::string_view tag_krsil = "KRSIL";
constexpr std::string_view tag_krsti = "KRSTI";
constexpr std::string_view tag_krtlf = "KRTLF";
constexpr std::string_view tag_krsif = "KRSIF";
constexpr std::string_view tag_krclf = "KRCLF";
constexpr std::string_view tag_kreha = "KREHA";
constexpr std::string_view tag_krefo = "KREFO";
constexpr std::string_view tag_kreci = "KRECI";
constexpr std::string_view tag_krrpt = "KRRPT";
// krlog pushes nothing: it is on the path of every message.
constexpr std::string_view tag_krlog = "KRLOG";

}  // namespace

// ------------------------------------------------------------------ setters

void krsrec(bool on, field_ref errmes) {
  kr_callinfo::guard g(tag_krsrec);
  pos(1) = on ? 'r' : 'n';
}

// Off is stored as "b", not "n". krfprt accepts exactly "f" and "b" and treats any other letter as
// an error.
void krsfpr(bool on, field_ref errmes) {
  kr_callinfo::guard g(tag_krsfpr);
  pos(5) = on ? 'f' : 'b';
}

void krscmf(bool on, field_ref errmes) {
  kr_callinfo::guard g(tag_krscmf);
  pos(7) = on ? 'y' : 'n';
}

void krssil(bool on, field_ref errmes) {
  kr_callinfo::guard g(tag_krssil);
  pos(8) = on ? 's' : 'n';
}

// Letters "a" and "u" come with a unit, kept in element 1; "n" leaves the element as it was. The
// letter is stored before it is checked, so if a context takes the stop, the next krsti finds the
// bad letter and puts it back to "n".
void krssti(std::string_view letter, std::int32_t unit, field_ref errmes) {
  kr_callinfo::guard g(tag_krssti);
  const char c = first_char(letter);
  pos(9) = c;
  if (c == 'a' || c == 'u') {
    elem(1) = unit;
  } else if (c != 'n') {
    termination::error_stop(tag_krssti, "E-Unexpected ISSTI", termination::prog_err_id);
    return;
  }
}

void krstlf(bool on, field_ref errmes) {
  kr_callinfo::guard g(tag_krstlf);
  pos(10) = on ? 'y' : 'n';
}

void krssif(bool on, std::int32_t unit, field_ref errmes) {
  kr_callinfo::guard g(tag_krssif);
  if (on) {
    pos(11) = 'y';
    elem(2) = unit;
  } else {
    // The unit in element 2 keeps its old value; krsif hands it out only while the letter is "y".
    pos(11) = 'n';
  }
}

void krsclf(bool on, bool report, field_ref errmes) {
  kr_callinfo::guard g(tag_krsclf);
  // One position carries both flags, so case matters: on with report is "Y", on without it is "y",
  // and off is "n" whatever report says. krclf takes the letter apart again.
  pos(12) = !on ? 'n' : report ? 'Y' : 'y';
}

void krseha(std::string_view eha, field_ref errmes) {
  kr_callinfo::guard g(tag_krseha);
  // Checked before padding, so that a longer word beginning with a valid one, such as "locally",
  // is refused and not compared.
  if (eha.size() > 5) {
    termination::error_stop(tag_krseha, "E-LEN(EHA) problem", termination::prog_err_id);
    // The stop can come back when a context takes it, so the return is needed to leave the setting
    // as it was.
    return;
  }
  // Padding to 5 lets "on" and "on   " match the same constant. An empty text becomes five blanks
  // and falls through to the error.
  const std::string v = fixed_text::pad(eha, 5);
  if (v == "on   ") {
    pos(13) = 'y';
  } else if (v == "off  ") {
    pos(13) = 'n';
  } else if (v == "local") {
    pos(13) = 'l';
  } else {
    termination::error_stop(tag_krseha, "E-Unexpected EHA", termination::prog_err_id);
    return;
  }
}

void krsefo(bool on, field_ref errmes) {
  kr_callinfo::guard g(tag_krsefo);
  pos(15) = on ? 'y' : 'n';
}

void krseci(bool on, field_ref errmes) {
  kr_callinfo::guard g(tag_krseci);
  pos(17) = on ? 'y' : 'n';
}

void krslog(bool on, std::int32_t unit, std::string_view mode, field_ref errmes) {
  kr_callinfo::guard g(tag_krslog);
  // Switching off changes only the letter. Mode and unit are not looked at, and element 3 keeps
  // the last unit.
  if (!on) {
    pos(19) = 'n';
    return;
  }
  elem(3) = unit;
  const char c = first_char(mode);
  if (c != 'l' && c != 'b') {
    termination::error_stop(tag_krslog, "E-Unexpected OUTCH", termination::prog_err_id);
    return;
  }
  // Reached only with "l" or "b", the two letters for which krlog hands out the unit.
  pos(19) = c;
}

void krsrpt(bool on, std::int32_t unit, field_ref errmes) {
  kr_callinfo::guard g(tag_krsrpt);
  if (on) {
    pos(23) = 'y';
    elem(5) = unit;
  } else {
    pos(23) = 'n';
  }
}

// Records that a write to a file failed (set by the write-error report).
void krswer(bool on, field_ref errmes) {
  kr_callinfo::guard g(tag_krswer);
  pos(25) = on ? 'y' : 'n';
}

// One routine sets and queries two settings: "so" and "?o" use position 20, element 6 and
// dro_name; "se" and "?e" use position 22, element 7 and dre_name. The arguments on, unit and
// fname are inputs for a set and results for a query. Trailing blanks in action are ignored.
void krdfro(std::string_view action, bool& on, std::int32_t& unit, field_ref fname, field_ref errmes) {
  kr_callinfo::guard g(tag_krdfro);
  const std::string_view a = fixed_text::trim_right(action);
  krrun::krrun_state& s = krrun::vars();
  if (a == "so" || a == "se") {
    const bool dro = a == "so";
    std::string& name = dro ? s.dro_name : s.dre_name;
    if (on) {
      pos(dro ? 20 : 22) = 'y';
      elem(dro ? 6 : 7) = unit;
      name = fixed_text::pad(fname.view(), 512);
    } else {
      pos(dro ? 20 : 22) = 'n';
      // Off also overwrites the unit and blanks the name, so a later query returns -1000 and not
      // the unit of a setting that has ended.
      elem(dro ? 6 : 7) = -1000;
      name = std::string(512, ' ');
    }
  } else if (a == "?o" || a == "?e") {
    const bool dro = a == "?o";
    // Any letter other than "y" reads as off here, with no error and without being put back to
    // "n".
    on = pos(dro ? 20 : 22) == 'y';
    unit = elem(dro ? 6 : 7);
    fname.set(on ? (dro ? s.dro_name : s.dre_name) : std::string_view());
  } else if (!termination::is_error(errmes.view())) {
    // An unknown action names no setting: nothing is read or written.
    std::string text = "E-Unexpected ACTION ";
    text += action;
    termination::error_stop(tag_krdfro, text, termination::prog_err_id);
    return;
  }
}

// ------------------------------------------------------------------ getters

bool krfprt(field_ref errmes) {
  kr_callinfo::guard g(tag_krfprt);
  switch (pos(5)) {
    case 'f': return true;
    case 'b': return false;
    default:
      termination::status_stop(tag_krfprt, "E-UNEXPECTED VALUE OF KRRCON(5:5)", termination::user_err_id, errmes);
      return false;
  }
}

bool krcmdf(field_ref errmes) {
  kr_callinfo::guard g(tag_krcmdf);
  switch (pos(7)) {
    case 'y': return true;
    case 'n': return false;
    default:
      termination::status_stop(tag_krcmdf, "E-UNEXPECTED VALUE OF KRRCON(7:7)", termination::prog_err_id, errmes);
      return false;
  }
}

bool krsil(field_ref errmes) {
  kr_callinfo::guard g(tag_krsil);
  if (pos(8) == 's') return true;
  // A valid "n" makes reset_bad return false, so the ordinary off case skips the stop and falls to
  // the return below.
  if (reset_bad(8, "sn") && !termination::is_error(errmes.view())) {
    termination::status_stop(tag_krsil, "E-Unexpected Report info in KRRCON(8:8)", termination::prog_err_id, errmes);
  }
  return false;
}

void krsti(char& letter, std::int32_t& unit, field_ref errmes) {
  kr_callinfo::guard g(tag_krsti);
  const char c = pos(9);
  if (c == 'u' || c == 'a') {
    letter = c;
    unit = elem(1);
    return;
  }
  letter = 'n';
  // Only "n" needs listing, because "u" and "a" have already returned above.
  if (reset_bad(9, "n") && !termination::is_error(errmes.view())) {
    termination::status_stop(tag_krsti, "E-Unexpected STI info in KRRCON(9:9)", termination::prog_err_id, errmes);
  }
}

bool krtlf(field_ref errmes) {
  kr_callinfo::guard g(tag_krtlf);
  if (pos(10) == 'y') return true;
  if (reset_bad(10, "n") && !termination::is_error(errmes.view())) {
    termination::status_stop(tag_krtlf, "E-Unexpected Report info in KRRCON(10:10)", termination::prog_err_id, errmes);
  }
  return false;
}

// The argument unit is written only when the result is true; otherwise the caller's value stays.
// krrpt follows the same rule.
bool krsif(std::int32_t& unit, field_ref errmes) {
  kr_callinfo::guard g(tag_krsif);
  if (pos(11) == 'y') {
    unit = elem(2);
    return true;
  }
  if (reset_bad(11, "n") && !termination::is_error(errmes.view())) {
    termination::status_stop(tag_krsif, "E-Unexpected SIF info in KRRCON(11:11)", termination::prog_err_id, errmes);
  }
  return false;
}

void krclf(bool& on, bool& report, field_ref errmes) {
  kr_callinfo::guard g(tag_krclf);
  switch (pos(12)) {
    case 'y':
      on = true;
      report = false;
      return;
    case 'Y':
      on = true;
      report = true;
      return;
    default:
      // Both results are set before the possible stop, so a caller whose context takes the stop
      // still gets a definite "off".
      on = false;
      report = false;
      if (reset_bad(12, "n") && !termination::is_error(errmes.view())) {
        termination::status_stop(tag_krclf, "E-Unexpected Report info in KRRCON(12:12)", termination::prog_err_id,
                                 errmes);
      }
  }
}

void kreha(field_ref eha, field_ref errmes) {
  kr_callinfo::guard g(tag_kreha);
  // The field must be exactly as long as the longest word, "local"; "on" and "off" are shorter
  // than it.
  if (eha.size() != 5) {
    termination::error_stop(tag_kreha, "E-LLEHA problem", termination::prog_err_id);
    return;
  }
  switch (pos(13)) {
    case 'y': eha.set("on"); return;
    case 'n': eha.set("off"); return;
    case 'l': eha.set("local"); return;
    default:
      termination::status_stop(tag_kreha, "E-UNEXPECTED VALUE OF KRRCON(13:13)", termination::prog_err_id, errmes);
  }
}

bool krefo(field_ref errmes) {
  kr_callinfo::guard g(tag_krefo);
  switch (pos(15)) {
    case 'y': return true;
    case 'n': return false;
    default:
      termination::status_stop(tag_krefo, "E-UNEXPECTED VALUE OF KRRCON(15:15)", termination::prog_err_id, errmes);
      return false;
  }
}

bool kreci(field_ref errmes) {
  kr_callinfo::guard g(tag_kreci);
  switch (pos(17)) {
    case 'y': return true;
    case 'n': return false;
    default:
      termination::status_stop(tag_kreci, "E-UNEXPECTED VALUE OF KRRCON(17:17)", termination::prog_err_id, errmes);
      return false;
  }
}

void krlog(char& outch, std::int32_t& unit, field_ref errmes) {
  const char c = pos(19);
  if (c == 'b' || c == 'l') {
    outch = c;
    unit = elem(3);
    return;
  }
  outch = 'n';
  // Messages pass through this getter, so the letter must already be "n" when the stop below
  // writes its own message; that nested call then takes the quiet path instead of reporting again.
  if (reset_bad(19, "n") && !termination::is_error(errmes.view())) {
    termination::status_stop(tag_krlog, "E-Unexpected LOG info in KRRCON(19:19)", termination::prog_err_id, errmes);
  }
}

bool krrpt(std::int32_t& unit, field_ref errmes) {
  kr_callinfo::guard g(tag_krrpt);
  if (pos(23) == 'y') {
    unit = elem(5);
    return true;
  }
  if (reset_bad(23, "n") && !termination::is_error(errmes.view())) {
    termination::status_stop(tag_krrpt, "E-Unexpected Report info in KRRCON(23:23)", termination::prog_err_id, errmes);
  }
  return false;
}

// Turns the echo off for the lifetime of the object. The kreha call serves only to report a bad
// letter through errmes; its text is dropped.
echo_off::echo_off(field_ref errmes) {
  std::string seen(5, ' ');
  kreha(seen, errmes);
  // The raw letter is kept, not the word, so "l" comes back as "l". Nested objects unwind
  // correctly: with "l" set, the outer saves "l", the inner saves "n", and they restore "n" and
  // then "l".
  saved_ = pos(13);
  krseha("off", errmes);
}

// Writes the letter directly, with no status and no stop, on every way out of the scope. A krseha
// call made during the object's lifetime is therefore undone here.
echo_off::~echo_off() { pos(13) = saved_; }
