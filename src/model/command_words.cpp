// Reading the main program's own command-line words once at start-up:
// parameters, -newcmf=, debug switches, the servant identity and the run
// switches, each checked and the wrong ones refused.

#include "model/command_words.h"

#include <array>
#include <string>

#include "base/fixed_text.h"
#include "base/io_reports.h"
#include "base/kr_output.h"
#include "base/krbas1.h"
#include "base/krrun.h"
#include "base/mslave.h"
#include "base/qgdebg.h"
#include "base/termination_types.h"
#include "fileio/fio.h"
#include "multistep/servant_files.h"
#include "startup/clocks.h"
#include "startup/file_names.h"
#include "tables/qgbas1.h"
#include "textnum/numconv.h"
#include "textnum/text_scan.h"

namespace command_words {

namespace {

constexpr std::string_view tag = "QGPROG";
constexpr std::size_t word_width = 512;

using kr_output::num;
using kr_output::out;

// The widths used for the switches (6, 10 and 40) match the blank defaults of the same fields in
// switches, so a field has one width whether or not its word was given.
std::string first(std::string_view value, std::size_t n) { return fixed_text::pad(value, n); }

// Before the refusal of a word the program does not know: where the way to
// run it is told.
void point_to_usage() { out(" %% \"trov --help\" shows how to run the program."); }

// The value must be a positive integer (only the integer flag is tested, so 0 passes).
bool positive(const word_fields& w, std::string_view what, termination::status_ref errmes) {
  if (w.is_integer) return true;
  termination::status_stop(tag, std::string("E-") + std::string(what) + " string not a positive integer",
                           termination::user_err_id, errmes);
  // The false travels up through the callers to interpret, so no later word is acted on after a
  // refusal.
  return false;
}

// The servant start-up: the word -servant<k>=<directory>.
bool servant_start(const word_fields& w, termination::status_ref errmes) {
  auto& ms = mslave::vars();
  // The character after "servant" is the servant's number, as in "servant2". A name too short to
  // have one gives a blank, which the test below refuses.
  const char k = w.name.size() >= 8 ? w.name[7] : ' ';
  if (k != '1' && k != '2' && k != '3') {
    termination::status_stop(tag, "E-Unexpected -servantx on command line", termination::user_err_id, errmes);
    return false;
  }
  ms.thisslavekmstsl = k - '0';
  // Besides marking the run, this flag is what lets the third pass of interpret accept "2>" and
  // its file.
  ms.isslave = true;
  // The master reads the servant's files while it goes: they take their
  // names at once.
  fio::write_under_names();
  // From here on every stop of the run is the servant's: under the context
  // "IsSlave" the stop writes its status to the master's stop file and ends
  // the run as usual. Nothing returns inside it.
  termination_types::error_context::open_for_run(termination_types::context::servant);
  if (!w.has_equals) {
    termination::status_stop(tag, "E-Expect \"=\" after -servantx on command line", termination::user_err_id, errmes);
    return false;
  }
  ms.thisslaveworkdir = fixed_text::pad(w.value, word_width);
  mslave_methods::slaveshortnames(errmes);
  // krflfn fills this with the name built from the work directory, so the directory must be stored
  // first and the name must be complete before writeslaverunningfile uses it.
  ms.thisslaverunningfile = std::string(word_width, ' ');
  krflfn(fixed_text::trim_right(ms.thisslaveworkdir), mslave_methods::running_file, ms.thisslaverunningfile, errmes);
  if (!mslave_methods::writeslaverunningfile(errmes)) return false;
  std::string when(40, ' ');
  krtdc(when, errmes);
  out(" [Servant Running file created " + std::string(fixed_text::trim(when)) + ".]");
  mslave_methods::thisslavefilenames(errmes);
  // The servant reads the Command file its master wrote.
  auto& cl = krbas1::vars();
  // A servant may start without "-cmf", so the flag and the Command file name are set here
  // instead. The name is taken after thisslavefilenames has run.
  cl.cmfcml = true;
  cl.cmdfil = ms.thisslavecmffile;
  std::string st(termination::status_width, ' ');
  krsrec(false, st);
  return true;
}

// One dash word of the table (second pass).
bool table_word(const word_fields& w, switches& sw, termination::status_ref errmes) {
  // Names are matched whole except for two prefix tests, "aaflsi" and "servant". When a word with
  // a value is given twice the later one wins: "-si=3 -si=5" leaves 5.
  auto& b1 = qgbas1::vars();
  const std::string& n = w.name;
  const std::int32_t iv = w.integer;
  if (n == "newcmf") {
    b1.newcmfsetcommandline = true;
    b1.newcmfnamecommandline = w.value;
  } else if (n == "si") {
    if (!positive(w, "si", errmes)) return false;
    // The flag is needed beside the value because 0 is both the default and what "-si=0" stores.
    sw.numsubintsetcommandline = true;
    sw.numsubintcommandline = iv;
  } else if (n == "meth") {
    // ("mmtog" belongs to the interpreting solver: here it falls through.)
    sw.solutionmethodsetcommandline = true;
    // Only the name of a word was lower-cased, so the value keeps the case in which it was typed.
    sw.solutionmethodcommandline = first(w.value, 6);
  } else if (n == "shm") {
    // Accepted; it has no effect in this program.
  } else if (n == "nrp") {
    // Switches of this kind look at the name alone; text after "=" is not read.
    sw.norupiv = true;
  } else if (n == "aa") {
    sw.automaticaccuracysetcommandline = true;
  } else if (n == "ap") {
    // This value is kept as a float, so it is read again from the text by krchtr, and ok decides
    // the refusal in place of w.is_integer.
    bool ok = false;
    float value = 0.0f;
    krchtr(w.value, ok, value, errmes);
    if (!ok) {
      termination::status_stop(tag, "E-ap string not a positive integer", termination::user_err_id, errmes);
      return false;
    }
    sw.autaccpercentsetcommandline = true;
    sw.autaccpercentcommandline = value;
  } else if (n == "af") {
    if (!positive(w, "af", errmes)) return false;
    sw.autaccfiguressetcommandline = true;
    sw.autaccfigurescommandline = iv;
  } else if (n == "ac") {
    sw.autacccriterionsetcommandline = true;
    sw.autacccriterioncommandline = first(w.value, 10);
  } else if (n == "minvf") {
    b1.minvfacesetcommandline = true;
    b1.minvfaceintcommandline = iv;
    out(" [Set MinVFaceInt=" + num(iv) + " on command line]");
  } else if (n == "mindf") {
    b1.mindfacesetcommandline = true;
    b1.mindfaceintcommandline = iv;
    out(" [Set MinDFaceInt=" + num(iv) + " on command line]");
  } else if (n == "minoallvf") {
    b1.minoallvfacesetcommandline = true;
    b1.minoallvfaceintcommandline = iv;
    out(" [Set MinOALLVFaceInt=" + num(iv) + " on command line]");
  } else if (n == "minoalldf") {
    b1.minoalldfacesetcommandline = true;
    b1.minoalldfaceintcommandline = iv;
    out(" [Set MinOALLDFaceInt=" + num(iv) + " on command line]");
  } else if (n.starts_with("aaflsi")) {
    // The prefix test gives near misses such as "-aaflsib=2" their own message. "aafllast" differs
    // at its fifth letter, so it passes on to the next branch.
    if (n != "aaflsi" && n != "aaflsia") {
      termination::status_stop(tag, first("E-Unexpected AAFLSI word:" + n, termination::status_width),
                               termination::user_err_id, errmes);
      return false;
    }
    if (!positive(w, "aaflsi", errmes)) return false;
    if (n == "aaflsi") {
      sw.autaccfailsisetcommandline = true;
      sw.autaccfailsiintegercommandline = iv;
    } else {
      // The form ending in "a" has its own flag and integer, so both forms can be set in one run.
      sw.autaccfailsiasetcommandline = true;
      sw.autaccfailsiaintegercommandline = iv;
    }
  } else if (n == "aafllast") {
    sw.autaccfaillastsisetcommandline = true;
  } else if (n == "csifludexsi") {
    if (!positive(w, "csifludexsi", errmes)) return false;
    sw.csifludexsiset = true;
    sw.csifludexsi = iv;
    out(" [CSIFLUDEXSI set to " + num(iv) + " (command line)]");
  } else if (n == "csiflud") {
    // There is room for ten integers though two are wanted, so that a list with a third can be
    // counted and refused by the test on count. "-csiflud=3,1" gives KSINT 3 and KMSTSL 1.
    std::array<std::int32_t, 10> v{};
    std::int32_t count = 0;
    bool ok = false;
    krpli(w.value, static_cast<std::int32_t>(v.size()), count, v, ok, errmes);
    if (!ok || count != 2) {
      termination::status_stop(tag, "E-Expect two integers after \"-csiflud=\"", termination::user_err_id, errmes);
      return false;
    }
    sw.csifludset = true;
    sw.csifludksint = v[0];
    sw.csifludkmstsl = v[1];
    out(" [CSIFLUD set to KSINT=" + num(v[0]) + ", KMSTSL=" + num(v[1]) + " (command line)]");
  } else if (n == "tr") {
    sw.ludecomposetranspose = true;
  } else if (n == "m28") {
    sw.usema28 = true;
  } else if (n == "nosim") {
    sw.nosim = true;
  } else if (n == "nps") {
    sw.nopostsimprocessing = true;
    sw.npsword = true;
  } else if (n == "udc") {
    sw.udcsetcommandline = true;
  } else if (n == "steps") {
    sw.stepssetcommandline = true;
    sw.stepscommandline = first(w.value, 40);
  } else if (n == "msc") {
    sw.multistepcalcssetcommandline = true;
    sw.multistepcalcscommandline = first(w.value, 6);
  } else if (n == "deb") {
    if (!positive(w, "deb", errmes)) return false;
    // The lower bound matters because positive lets 0 through, and 0 would give index -1 below.
    // Switches are numbered from 1 but stored from 0, so "-deb=47" sets debg[46].
    if (iv < 1 || iv > qgdebg::mmdebg) {
      termination::status_stop(tag, "E-\"-deb=\" value out of range", termination::user_err_id, errmes);
      return false;
    }
    qgdebg::vars().debg[static_cast<std::size_t>(iv - 1)] = 1;
    out("[DEBG(" + num(iv) + ") set (from command line)]");
  } else if (n == "serv1" || n == "serv2") {
    sw.ismastersetcommandline = true;
    sw.numberslavessetcommandline = n == "serv1" ? 1 : 2;
  } else if (n == "likeserv1") {
    sw.likeserv1 = true;
  } else if (n == "likeserv2") {
    sw.likeserv2 = true;
  } else if (n.starts_with("servant")) {
    // Matching on the prefix sends a missing or wrong servant number to servant_start, which
    // refuses it with its own message.
    return servant_start(w, errmes);
  } else {
    // A word without "=" keeps its typed case, so "-NOSIM" ends here although "-nosim" is known.
    point_to_usage();
    termination::status_stop(tag, first("E-Unexpected option on command line: " + n, termination::status_width),
                             termination::user_err_id, errmes);
    return false;
  }
  return true;
}

// A parameter word -p<d>=<value>; false (after the stop) when refused.
bool parameter_word(const word_fields& w, std::int32_t wordlen, termination::status_ref errmes) {
  std::int32_t d = 0;
  krchti(w.name.substr(1, 1), d, errmes);
  // "-p1" and "-p1=" both leave the value blank, so both are refused here; a parameter cannot be
  // set to blank text.
  if (fixed_text::trim_right(w.value).empty()) {
    out("%% Expecting \"=\" when using command-line parameters, for example -p1=10.5.");
    termination::status_stop(tag, "E-Expecting \"=\" when using command-line parameters", termination::user_err_id,
                             errmes);
    return false;
  }
  // is_parameter_name has already found a digit, so a number outside the range is a program error
  // and not the user's.
  if (d < 0 || d > 9) {
    termination::status_stop(tag, "E-Expect TMPI3 between 0 and 9", termination::prog_err_id, errmes);
    return false;
  }
  auto& b1 = qgbas1::vars();
  const auto k = static_cast<std::size_t>(d);
  b1.cmfparam[k] = w.value;
  b1.cmfparamset[k] = true;
  // The four characters taken off are "-", "p", the digit and "=". For "-p1=10.5" the trimmed word
  // has 8 characters, which leaves 4, the length of "10.5". The blank test above ensures that "="
  // is there.
  b1.lencmfparam[k] = wordlen - 4;
  return true;
}

bool is_parameter_name(const std::string& name, termination::status_ref errmes) {
  // The length is tested first so that name[1] exists. A name such as "p12" is no parameter and
  // goes on to table_word, which refuses it.
  if (name.size() != 2 || name[0] != 'p') return false;
  bool digit = false;
  krisdg(name[1], digit, errmes);
  return digit;
}

}  // namespace

word_fields split_word(std::string_view word, termination::status_ref errmes) {
  word_fields w;
  const std::string_view t = fixed_text::trim_right(word);
  // A plain word returns with dash false and a blank name. A lone "-" counts as a dash word with
  // an empty name and is later refused as an unexpected option.
  if (t.empty() || t.front() != '-') return w;
  w.dash = true;
  w.name = std::string(t.substr(1));
  // The first "=" divides the word, so "-newcmf=a=b" has the value "a=b". It is at position 1 or
  // later because position 0 holds "-", so eq - 1 below cannot wrap round.
  const std::size_t eq = t.find('=');
  if (eq == std::string_view::npos) return w;
  w.has_equals = true;
  w.name = std::string(t.substr(1, eq - 1));
  qbtrcs(w.name, "lower", errmes);
  w.value = std::string(t.substr(eq + 1));
  krctip(w.value, w.is_integer, w.integer, errmes);
  return w;
}

bool interpret(switches& sw, termination::status_ref errmes) {
  auto& cl = krbas1::vars();
  // Only the switches start afresh here; settings that words make in the shared tables are not
  // reset.
  sw = switches{};
  const std::int32_t count = cl.pgnumotherwordscommandline;
  const auto word = [&](std::int32_t i) {
    return std::string(fixed_text::trim_right(cl.pgotherwordscommandline[static_cast<std::size_t>(i)].view()));
  };
  // The servant word must come first, because cmfcml is still false at this point; servant_start
  // sets it in the second pass. The comparison is made on a lower-cased copy.
  if (count > 0 && !cl.cmfcml) {
    std::string first_word = word(0);
    qbtrcs(first_word, "lower", errmes);
    if (!first_word.starts_with("-servant")) {
      point_to_usage();
      termination::status_stop(tag, "E-Options on command line allowed only if also have \"-cmf\"",
                               termination::user_err_id, errmes);
      return false;
    }
  }

  // First pass: every word split into its fields.
  std::vector<word_fields> fields;
  // fields keeps the index of the word list, plain words included, so the later passes can pair
  // fields[i] with word(i).
  for (std::int32_t i = 0; i < count; ++i) fields.push_back(split_word(word(i), errmes));

  // Second pass: the dash words in order.
  for (std::int32_t i = 0; i < count; ++i) {
    const word_fields& w = fields[static_cast<std::size_t>(i)];
    // Plain words wait for the third pass, since whether they are allowed depends on the servant
    // word having been handled.
    if (!w.dash) continue;
    if (is_parameter_name(w.name, errmes)) {
      if (!parameter_word(w, static_cast<std::int32_t>(word(i).size()), errmes)) return false;
      continue;
    }
    if (!table_word(w, sw, errmes)) return false;
  }

  // Third pass: the plain words move to the front of the list; only "2>" and
  // its file on a servant's command line are allowed.
  std::vector<std::string> plain;
  for (std::int32_t i = 0; i < count; ++i) {
    if (!fields[static_cast<std::size_t>(i)].dash) plain.push_back(word(i));
  }
  // All plain words were copied out before the list is written, so moving them forward loses none.
  // With "-servant1=d 2> log", "2>" goes to entry 0 and "log" to entry 1.
  for (std::size_t i = 0; i < plain.size(); ++i) cl.pgotherwordscommandline[i] = plain[i];
  if (!plain.empty()) {
    const bool redirection = mslave::vars().isslave && plain.size() == 2 && plain[0] == "2>";
    if (!redirection) {
      point_to_usage();
      termination::status_stop(tag, "E-Found unknown options on command line", termination::user_err_id, errmes);
      return false;
    }
  }

  // The reuse-of-pivots strategy, when "-deb=47" asked about it.
  if (qgdebg::is_on(qgdebg::pivot_strategy_messages)) {
    // This runs after the dash words, so the order of the "-deb=" words does not matter. If just
    // one of the two switches is on, neither line is printed.
    const bool d148 = qgdebg::is_on(qgdebg::older_reuse_strategy_b);
    const bool d100 = qgdebg::is_on(qgdebg::older_reuse_strategy_a);
    if (!d148 && !d100) out(" ** [Now using Release 10 reuse of pivots strategy.] **");
    if (d148 && d100) out(" ** DEBG(100,148) set so get Rel 9 reuse of pivots strategy. **");
  }
  return true;
}

}  // namespace command_words
