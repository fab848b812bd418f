// The run-control string `krrcon` (COMMON krrun) and the integer block
// `krrcni` (COMMON krruni), with the setters and getters of every run setting.
// Each setting is written only through its setter and read only through its
// getter; a getter that meets a letter that is not one of its setting's
// letters reports it. The stopping setting (krsstp, kristp) is defined in
// krrun_stop.cpp, which the stop calls, and krrec in krrun_recovery.cpp.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/fixed_text.h"

namespace krrun {

// A caller's fixed-length character argument (status text, file name, letter):
// read as it stands and written blank-padded or cut to its own length. Built
// from a fixed_text::text<N> or a std::string (its current size is its length),
// or from a constant text, which is read-only (writes to it are dropped).
class field_ref {
 public:
  template <std::size_t N>
  field_ref(fixed_text::text<N>& t) : data_(N > 0 ? &t[0] : nullptr), size_(N) {}  // NOLINT
  field_ref(std::string& s) : data_(s.data()), size_(s.size()) {}                 // NOLINT
  field_ref(std::string_view s) : cdata_(s.data()), size_(s.size()) {}            // NOLINT
  field_ref(const char* s) : field_ref(std::string_view(s)) {}                    // NOLINT

  std::size_t size() const { return size_; }
  std::string_view view() const { return {data_ ? data_ : cdata_, size_}; }
  char first() const { return size_ > 0 ? view()[0] : ' '; }
  bool blank() const { return fixed_text::trim_right(view()).empty(); }
  // Writes the text blank-padded or cut to the field's length.
  void set(std::string_view text) {
    if (!data_) return;
    for (std::size_t i = 0; i < size_; ++i) data_[i] = i < text.size() ? text[i] : ' ';
  }

 private:
  char* data_ = nullptr;
  const char* cdata_ = nullptr;
  std::size_t size_ = 0;
};

// COMMON krrun / krruni and the names kept by krdfro.
struct krrun_state {
  // 128 one-letter settings, position 1 first (index 0). Unset positions hold
  // "?". The initial value is that of start-up's defaults before any LOG file
  // (LOG mode "n"), so that library routines can be used before start-up.
  std::array<char, 128> krrcon = [] {
    std::array<char, 128> c{};
    c.fill('?');
    const auto put = [&c](int pos, std::string_view v) {
      for (std::size_t i = 0; i < v.size(); ++i) c[static_cast<std::size_t>(pos - 1) + i] = v[i];
    };
    put(1, "r");   // recovery mode
    put(5, "f");   // full prompts
    put(7, "n");   // no Command file
    put(8, "n");   // no silent end
    put(9, "n");   // no Stored-input file
    put(10, "y");  // convert other compilers' binary files on open
    put(11, "n");  // no store-inputs file
    put(12, "Y");  // ... with a report of each conversion
    put(13, "y");  // Header Array echo on
    put(15, "y");  // echo of file opens
    put(16, "d");  // duplicate headers: delete
    put(17, "y");  // echo of Command-file input
    put(18, "n");  // no duplicate headers yet
    put(19, "n");  // no LOG file
    put(20, "n");  // no DRO file
    put(21, "n");  // not stopping
    put(22, "n");  // no DRE file
    put(23, "n");  // no report file
    put(27, "G6");        // compiler code
    put(31, "QGPROG  ");  // program name
    return c;
  }();
  // 50 integers, element 1 first (index 0); -1 when unset.
  std::array<std::int32_t, 50> krrcni = [] {
    std::array<std::int32_t, 50> v{};
    v.fill(-1);
    v[5] = -1000;  // DRO unit (element 6)
    v[6] = -1000;  // DRE unit (element 7)
    return v;
  }();
  std::string dro_name = std::string(512, ' ');  // file deleted if the run ends OK
  std::string dre_name = std::string(512, ' ');  // file deleted if the run ends with errors
  // Targets of an access outside krrcon / krrcni after its error was reported.
  char spare_char = '?';
  std::int32_t spare_int = -1;
};

// The one run-control record of the process.
krrun_state& vars();

// Position pos (1..128) of krrcon, and element i (1..50) of krrcni. A position
// outside the string stops the run with "E-Unexpected KRRCON position" (tag
// "KRRCON"), an element outside the block with "E-Unexpected KRRCNI element"
// (tag "KRRCNI") (class prog_err_id); given back by a context that takes the
// class, it reads as "?" / -1 (a spare); never an access outside the storage.
char& krrcon(int pos);
std::int32_t& krrcni(int i);

}  // namespace krrun

// ---- Setters (the status text is the last argument) ----
// Recovery mode (position 1): a wrong typed answer may be typed again. Where
// it is set: on among the defaults of the run settings
// (startup/program_start.cpp); off for the rest of the run with Command-file
// or Stored-input input and in batch (startup/command_line.cpp for "-cmf"
// and "-sti", startup/program_options.cpp, startup/program_options_dialogue.cpp,
// cmdfile/options_dialogue.cpp, cmdfile/option_screens.cpp) and in a servant
// (model/command_words.cpp); off only while one question is asked as in
// batch (startup/program_options.cpp, the LOG question).
// What returns in it: the stops of the class termination::inp_non_recov_err_id
// (unexpected input), no others (startup/fatal_stop.cpp). Most prompts ask
// krrec first and stop only outside recovery mode, asking again themselves
// inside it (the prompt loops of startup/answers.cpp, answers_typed.cpp,
// file_prompt.cpp, textdata/krinrdia.cpp, closure/closure_commands.cpp,
// closure/component_dialogue.cpp, closure/closure_setup.cpp,
// closure/shock_driver.cpp, results/solution_file.cpp): their stop never
// returns. The stops given back are those of the class made without asking:
// the component choices (closure/component_statements.cpp: chasl, which goes
// on with the next word, and clcmpa; cmdfile/component_choice.cpp: cai1v2),
// the last two returning with the choice not made; the DEBUG numbers
// (startup/program_options_dialogue.cpp, krdbsl), where the number is
// ignored and the list goes on; a step number below 1
// (runfiles/sim_settings.cpp), whose callers carry on with the status set;
// and, made only where recovery mode is off, those of the program options
// with Stored-input input or in batch (startup/program_options.cpp, krpbop)
// and of the Command file's general statements (cmdfile/general_statements.cpp,
// cmdfile/general_statement_rows.cpp) and closure (closure/closure_setup.cpp).
void krsrec(bool on, krrun::field_ref errmes);                      // 1: r / n
void krsfpr(bool on, krrun::field_ref errmes);                      // 5: f / b
void krscmf(bool on, krrun::field_ref errmes);                      // 7: y / n
void krssil(bool on, krrun::field_ref errmes);                      // 8: s / n
// A letter other than "a", "u" or "n" stops the run with "E-Unexpected ISSTI" (internal error, tag "KRSSTI"); it
// ends the run.
void krssti(std::string_view letter, std::int32_t unit, krrun::field_ref errmes);  // 9 and krrcni(1)
void krstlf(bool on, krrun::field_ref errmes);                      // 10: y / n
void krssif(bool on, std::int32_t unit, krrun::field_ref errmes);   // 11 and krrcni(2)
void krsclf(bool on, bool report, krrun::field_ref errmes);         // 12: n / y / Y
// A word longer than 5 characters stops the run with "E-LEN(EHA) problem", another word with "E-Unexpected EHA"
// (internal errors, tag "KRSEHA"); each ends the run.
void krseha(std::string_view eha, krrun::field_ref errmes);         // 13: "on", "off", "local"
void krsefo(bool on, krrun::field_ref errmes);                      // 15: y / n
void krseci(bool on, krrun::field_ref errmes);                      // 17: y / n
// 19 and krrcni(3); mode "l" (LOG only) or "b" (terminal and LOG). With on, another mode stops the run with
// "E-Unexpected OUTCH" (internal error, tag "KRSLOG"); a context that takes the class gives it back, and krslog
// returns with the unit stored and position 19 unchanged.
void krslog(bool on, std::int32_t unit, std::string_view mode, krrun::field_ref errmes);
void krsstp(bool on, krrun::field_ref errmes);                      // 21: y / n
void krsrpt(bool on, std::int32_t unit, krrun::field_ref errmes);   // 23 and krrcni(5)
void krswer(bool on, krrun::field_ref errmes);                      // 25: y / n, a write error occurred

// Delete-at-end files. Actions "so"/"se" set (switch, unit and name are read),
// "?o"/"?e" get (switch, unit and name are written; the name blank-padded or
// cut to the caller's length). Another action, when errmes holds no error yet, stops the run with
// "E-Unexpected ACTION " followed by the action (internal error, tag "KRDFRO"); it ends the run.
void krdfro(std::string_view action, bool& on, std::int32_t& unit, krrun::field_ref fname,
            krrun::field_ref errmes);

// ---- Getters ----
// A getter that meets a letter that is not one of its setting's stops the run under its own tag (its name in
// capitals) with the text given with it below. Those said to reset the letter first put it back to "n" and stop
// only when the caller's status text holds no error yet. Through status_stop the text is put into errmes; a
// context that takes the class gives the stop back, and the getter then answers as for "n" (false, letter "n").
// krrec stops for nothing: a bad letter is put back to "n", errmes (when it holds no error yet) is set to
// "E-UNEXPECTED VALUE OF KRRCON(1:1)" with the error-return lines, and it answers false.
bool krrec(krrun::field_ref errmes);                                   // recovery mode
// "E-UNEXPECTED VALUE OF KRRCON(5:5)" (user error).
bool krfprt(krrun::field_ref errmes);                                  // full prompts
// "E-UNEXPECTED VALUE OF KRRCON(7:7)" (internal error).
bool krcmdf(krrun::field_ref errmes);                                  // Command-file input
// Resets; "E-Unexpected Report info in KRRCON(8:8)" (internal error).
bool krsil(krrun::field_ref errmes);                                   // silent end
// Resets; "E-Unexpected STI info in KRRCON(9:9)" (internal error).
void krsti(char& letter, std::int32_t& unit, krrun::field_ref errmes);  // unit for "u", "a"
// Resets; "E-Unexpected Report info in KRRCON(10:10)" (internal error).
bool krtlf(krrun::field_ref errmes);                                   // convert on open
// Resets; "E-Unexpected SIF info in KRRCON(11:11)" (internal error).
bool krsif(std::int32_t& unit, krrun::field_ref errmes);               // store inputs
// Resets; "E-Unexpected Report info in KRRCON(12:12)" (internal error); given back, on and report are false.
void krclf(bool& on, bool& report, krrun::field_ref errmes);           // conversion, report
// A field eha not 5 long stops the run with "E-LLEHA problem" (internal error, errmes not set); a bad letter with
// "E-UNEXPECTED VALUE OF KRRCON(13:13)" (internal error); given back, kreha returns with eha unchanged.
void kreha(krrun::field_ref eha, krrun::field_ref errmes);             // "on   "/"off  "/"local"
// "E-UNEXPECTED VALUE OF KRRCON(15:15)" (internal error).
bool krefo(krrun::field_ref errmes);                                   // echo file opens
// "E-UNEXPECTED VALUE OF KRRCON(17:17)" (internal error).
bool kreci(krrun::field_ref errmes);                                   // echo Command-file input
// LOG mode letter ("n", "l", "b") and, for "l" and "b", the LOG unit (else unit is left). Resets;
// "E-Unexpected LOG info in KRRCON(19:19)" (internal error).
void krlog(char& outch, std::int32_t& unit, krrun::field_ref errmes);
bool kristp(krrun::field_ref errmes);                                  // the program is stopping
// Resets; "E-Unexpected Report info in KRRCON(23:23)" (internal error).
bool krrpt(std::int32_t& unit, krrun::field_ref errmes);               // report file

// The echo of Header Array reads and writes turned off for a scope (the
// setting is read with kreha and set with krseha) and the setting found given
// back when the scope ends. Giving it back writes the saved letter straight
// into the run-control string, so the destructor can neither fail nor end the
// run, also when the scope is left by the stop of the run.
class echo_off {
 public:
  explicit echo_off(krrun::field_ref errmes);
  ~echo_off();
  echo_off(const echo_off&) = delete;
  echo_off& operator=(const echo_off&) = delete;

 private:
  char saved_ = 'y';
};
