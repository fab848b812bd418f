// Tokens back to statement text.
#include "statements/token_text.h"

#include <algorithm>
#include <string>

#include "base/kr_callinfo.h"
#include "base/kr_output.h"
#include "base/qbunits.h"
#include "tables/parser_stacks.h"
#include "textnum/numconv.h"

namespace token_text {

namespace {

constexpr std::string_view tag = "QBCNDM2";
// Last usable column of an output line; columns count from 1.
constexpr std::int32_t maxlln = 75;

// A blank name gives one blank rather than an empty string, so a missing name still takes up a
// place in the printed text.
std::string trimmed_or_blank(std::string_view s) {
  const std::string_view t = fixed_text::trim_right(s);
  return t.empty() ? std::string(" ") : std::string(t);
}

// Pads to two digits for arguments written with a star: 7 gives "07" and 12 stays "12".
std::string two_digits(std::int32_t n) {
  std::string d = std::to_string(n);
  return d.size() < 2 ? "0" + d : d;
}

std::string signed_text(std::int32_t n, termination::status_ref errmes) {
  std::string field(20, ' ');
  std::int32_t len = 0;
  kristc(n, field, len, errmes);
  return field.substr(0, static_cast<std::size_t>(std::max(len, 0)));
}

// The line being filled and where it goes.
class printer {
 public:
  printer(std::string_view mode, std::int32_t outun) : mode_(mode), outun_(outun) {}

  std::int32_t next() const { return next_; }

  // Sends the columns filled so far to the places the mode names, then starts an empty line. The
  // terminal and FIL get the text without trailing blanks, while the Information file gets it as
  // filled, with a further margin of five blanks.
  void write_line() {
    const std::string text = line_.substr(0, static_cast<std::size_t>(next_ - 1));
    const std::string shown(fixed_text::trim_right(text));
    if (mode_ == "TER" || mode_ == "BOT") kr_output::kr_to_out("t", 0, std::string(" "), shown, std::string("\\\\n"));
    if (mode_ == "INF" || mode_ == "BOT") {
      kr_output::kr_to_out("f", qbunits::vars().infun, std::string("     "), text, std::string("\\\\n"));
    }
    if (mode_ == "FIL") kr_output::kr_to_out("f", outun_, shown, std::string("\\\\n"));
    line_.assign(static_cast<std::size_t>(maxlln), ' ');
    next_ = 6;
  }

  // Places a text of one token; false after a stop.
  bool place(std::string_view add, termination::status_ref errmes) {
    const auto n = static_cast<std::int32_t>(add.size());
    if (n > maxlln) return too_long(errmes);
    // A text is never split: if it would pass the limit it starts a new line. At column 70 a text
    // of 5 still fits, and one of 6 goes to the next line.
    if (next_ + n > maxlln) write_line();
    if (n > 0) {
      // Even a fresh line holds only columns 6 to 75, that is 70 characters. A text of 72 passes
      // the first length test and stops here.
      if (next_ + n > maxlln + 1) return too_long(errmes);
      line_.replace(static_cast<std::size_t>(next_ - 1), add.size(), add);
      next_ += n;
    }
    return true;
  }

  // Places one chunk of an argument group.
  bool place_chunk(std::string_view chunk, termination::status_ref errmes) {
    const auto n = static_cast<std::int32_t>(chunk.size());
    // A chunk of more than 37 characters gets a line of its own start even if it would fit: 40
    // characters at column 20 go to a new line. Shorter chunks move only when there is no room.
    // After this block the chunk fits within 75 columns.
    if (n > 37 || next_ + n > maxlln) {
      if (next_ > 6) write_line();
      if (n > 70) return too_long(errmes);
    }
    line_.replace(static_cast<std::size_t>(next_ - 1), chunk.size(), chunk);
    next_ += n;
    return true;
  }

 private:
  // Returns false so that both placing functions can end with it directly.
  static bool too_long(termination::status_ref errmes) {
    termination::status_stop(tag, "E-NUMADD too long", termination::prog_err_id, errmes);
    return false;
  }
  std::string mode_;
  std::int32_t outun_;
  std::string line_ = std::string(static_cast<std::size_t>(maxlln), ' ');
  // Column, from 1, where the next text goes. It starts at 6, which leaves five blanks of indent,
  // and 6 also means that the line is still empty.
  std::int32_t next_ = 6;
};

// The condition stack: "a" an ALL condition, "s" a set operation's, "e" a
// conditional expression's.
void push_mode(char c, termination::status_ref errmes) {
  auto& k = qbstack::vars();
  if (!k.mosk || k.tpmosk >= k.mmmosk) {
    qbstack::qbamok(k.mosk ? "d" : "p", k.tpmosk + 1, k.mosk ? k.mmmosk : k.tpmosk + 1, errmes);
    // Tested again after asking for room, so that nothing is written outside the table if the
    // request brought none.
    if (!k.mosk || k.tpmosk >= k.mmmosk) return;
  }
  (*k.mosk)[static_cast<std::size_t>(k.tpmosk)] = c;
  // tpmosk is the number of open conditions, so the top one is at index tpmosk - 1.
  ++k.tpmosk;
}

// A record that cannot be printed is a warning, not a stop: it is counted, the status gets a "W-"
// text and the caller goes on with the next group. In mode FIL no line is shown for it.
void unexpected(std::string_view mode, std::int32_t pos, const tokens::token_group& g, termination::status_ref errmes) {
  const std::string first = "\\\\n %%W Record number " + std::to_string(pos) + " ignored. TKTP is '" +
                            std::string(fixed_text::trim_right(g.tktp.view())) + "'.";
  const std::string second =
      g.tktp.view() == "op" ? "  [TKOP=\"" + std::string(fixed_text::trim_right(g.tkop.view())) + "\"]" : std::string();
  if (mode == "TER") kr_output::kr_to_out("t", 0, first, second);
  if (mode == "BOT" || mode == "INF") kr_output::kr_to_out("b", qbunits::vars().infun, first, second);
  termination::krwrn("in", 1);
  errmes.set("W-Unexpected token encountered in QBCNDM2");
}

}  // namespace

// Walks the stream from stpos to endpos. qbnxt3 decodes the group at pos and sets nxtpos, the
// group is turned into text, and the printer breaks the text into lines. Lines already written
// stay written when a later group stops the call.
void qbcndm2(std::string_view caller, const tokens::stream& s, std::int32_t stpos, std::int32_t endpos,
             std::string_view mode, std::int32_t outun, const tokens::model_view& m, std::string_view actkind,
             termination::status_ref errmes) {
  kr_callinfo::guard guard(tag);
  const bool qorva = caller == "qorva";
  if (!qorva && caller != "qgmv") {
    termination::status_stop(tag, "E-unexpected caller: " + std::string(caller), termination::prog_err_id, errmes);
    return;
  }
  if (mode != "INF" && mode != "TER" && mode != "BOT" && mode != "FIL") {
    termination::status_stop(tag, "E-Invalid MODE value: " + std::string(mode), termination::prog_err_id, errmes);
    return;
  }
  if (qorva && mode == "FIL") {
    termination::status_stop(tag, "E-Invalid MODE value for qorva: " + std::string(mode), termination::prog_err_id,
                             errmes);
    return;
  }
  auto& k = qbstack::vars();
  // The stack is shared, so it is emptied first; conditions left open by a call that stopped early
  // must not be matched with this expression.
  k.tpmosk = 0;
  if (!k.mosk) {
    qbstack::qbamok("p", 50, 0, errmes);
    if (errmes.is_error()) return;
  }
  printer out(mode, outun);
  // Bracket style for the next "(", from 1 to 3. Nested brackets change shape with depth, so two
  // levels print as "{[" and "]}".
  std::int32_t bracket = 1;
  tokens::token_group g;
  g.chr = std::string(24, ' ');
  g.stmap.assign(50, 0);
  g.mapos.assign(50, 0);
  g.dname = "DSTMAP declared locally in QBCNDM2";
  std::int32_t pos = stpos;
  while (pos <= endpos) {
    tokens::qbnxt3(caller, s, pos, endpos, g, m, errmes);
    if (errmes.is_error()) return;
    const std::string_view tp = g.tktp.view();
    std::string add;
    bool known = true;
    if (tp == "op") {
      const std::string op(fixed_text::trim_right(g.tkop.view()));
      const auto set_op = [&](std::string_view word) {
        if (g.tkindn < 1) {
          add = "SUM(*" + two_digits(-g.tkindn) + "," + trimmed_or_blank(m.set_name(g.tksetn)) + ",";
        } else {
          add = std::string(word) + "(" + trimmed_or_blank(m.index_name(g.tkindn)) + "," +
                trimmed_or_blank(m.set_name(g.tksetn)) + ",";
        }
        // A set operation with a condition ends its head with ":" in place of the comma, as in
        // "SUM(i,COM:". The pushed "s" makes the matching ECOND print the comma that follows the
        // condition.
        if (g.tkcond) {
          add.back() = ':';
          push_mode('s', errmes);
        }
      };
      if (op == "(") {
        static constexpr char open[] = {'{', '[', '('};
        add = std::string(1, open[bracket - 1]);
        // Goes 1, 2, 3 and back to 1. The closing branch must undo this exactly, or later brackets
        // no longer match in shape.
        bracket = bracket % 3 + 1;
      } else if (op == ")") {
        // bracket already points one past the style that was opened last, so this table is shifted
        // by one: after a "[" bracket is 3, which gives "]" and goes back to 2.
        static constexpr char close[] = {')', '}', ']'};
        static constexpr std::int32_t after[] = {3, 1, 2};
        add = std::string(1, close[bracket - 1]);
        bracket = after[bracket - 1];
      } else if (op == "SM" || op == "*") {
        add = " * ";
      } else if (op == "R+" || op == "V+") {
        add = " + ";
      } else if (op == "R-" || op == "V-") {
        add = " - ";
      } else if (op == "RN" || op == "VN") {
        add = "-";
      } else if (op == "RP") {
        add = " ";
      } else if (op == ":=") {
        add = " = ";
      } else if (op == "/") {
        add = " / ";
      } else if (op == "^") {
        add = "^";
      } else if (op == "LE" || op == "LT" || op == "GE" || op == "GT" || op == "EQ" || op == "NE") {
        add = " " + op + " ";
      } else if (op == "NOT" || op == "AND" || op == "OR") {
        add = " " + fixed_text::pad(op, 3) + " ";
      } else if (op == "ALL") {
        // A tkindn below 1 has no index name and prints as its number: -3 gives "*03".
        const std::string index =
            g.tkindn < 1 ? "*" + two_digits(-g.tkindn) : trimmed_or_blank(m.index_name(g.tkindn));
        add = "(ALL," + index + "," + trimmed_or_blank(m.set_name(g.tksetn)) + ") ";
        if (g.tkcond) {
          // add ends with ")" and a blank, so the last character but one is the bracket. It
          // becomes ":" here, and ECOND prints the closing bracket after the condition.
          add[add.size() - 2] = ':';
          push_mode('a', errmes);
        }
      } else if (op == "IN") {
        add = "IN ";
      } else if (op == "RSUM" || op == "VSUM") {
        set_op("SUM");
      } else if (op == "RPROD") {
        set_op("PROD");
      } else if (op == "MAXS") {
        set_op("MAXS");
      } else if (op == "MINS") {
        set_op("MINS");
      } else if (op == "BCE") {
        add = " IF(";
        push_mode('e', errmes);
      } else if (op == "BCOND") {
        // BCOND pushes nothing itself. The ALL, set operation or IF that owns the condition must
        // have done so before.
        if (k.tpmosk < 1) {
          termination::status_stop(tag, "E-Expect TPMOSK > 0", termination::prog_err_id, errmes);
          return;
        }
        add = " ";
      } else if (op == "ECOND") {
        // The owner of the condition decides how it ends: a bracket for ALL, a comma for a set
        // operation or an IF. An empty stack gives a blank here and so takes the stop below.
        const char top = k.tpmosk >= 1 ? (*k.mosk)[static_cast<std::size_t>(k.tpmosk - 1)] : ' ';
        if (top == 'a') {
          add = " ) ";
        } else if (top == 's' || top == 'e') {
          add = " , ";
        } else {
          termination::status_stop(tag, "E-MOSK problem", termination::prog_err_id, errmes);
          return;
        }
        --k.tpmosk;
      } else if (op == "ESUM" || op == "ECE" || op == "EPROD" || op == "EMAXS" || op == "EMINS") {
        add = ")";
      } else if (op == "BEQ" || op == "EEQ" || op == "BFM" || op == "EFM" || op == "BUD" || op == "EUD" ||
                 op == "BFARG" || op == "EFARG" || op == "EALL") {
      } else if (op == ",") {
        add = " , ";
      } else if (op == ";;") {
        add = " ; ";
      } else if (op == "!!") {
        add = " ! ";
      } else {
        known = false;
      }
      // Catches an error from push_mode before any text of this operator is placed.
      if (errmes.is_error()) return;
    } else if (tp == "st") {
      add = trimmed_or_blank(m.set_name(g.tkint)) + " ";
    } else if (tp == "rc") {
      // lchar is held to 0 to 24, the width given to g.chr before the loop.
      add = g.chr.substr(0, static_cast<std::size_t>(std::clamp<std::int32_t>(g.lchar, 0, 24)));
    } else if (tp == "fn") {
      const std::string_view f = fixed_text::trim_right(g.chr);
      add = f.empty() ? g.chr.substr(0, 1) : std::string(f);
    } else if (tp == "rv" || tp == "vv" || tp == "$p" || tp == "ie") {
      // An argument group: a chunk per argument.
      std::string name;
      if (tp == "rv") {
        // A tkint below 1 is not a coefficient. For qorva that is an internal error; for qgmv the
        // kind in actkind chooses the word to print.
        if (g.tkint >= 1) {
          name = trimmed_or_blank(m.coef_name(g.tkint));
        } else if (qorva) {
          termination::status_stop(tag, "E-Expecting tkint greater than 0", termination::prog_err_id, errmes);
          return;
        } else if (actkind == "as") {
          name = "Assertion";
        } else if (actkind == "st") {
          name = "Data dependent set";
        } else {
          termination::status_stop(tag, "E-unexpected currentIGTP with tkint<0", termination::prog_err_id, errmes);
          return;
        }
      } else if (tp == "vv") {
        // The number just past mmnvc prints as the word Zero instead of being looked up as a
        // variable.
        name = g.tkint == m.mmnvc + 1 ? std::string("Zero") : trimmed_or_blank(m.var_name(g.tkint));
      } else if (tp == "$p") {
        name = "$POS";
      }
      // Both kinds must have exactly one argument, because the endings chosen below close the
      // whole group with it.
      if ((tp == "$p" || tp == "ie") && g.tkvnie != 1) {
        termination::status_stop(tag, "E-Expect 1", termination::prog_err_id, errmes);
        return;
      }
      // Without arguments the name stands alone, with no brackets, and the loop below does not
      // run.
      if (g.tkvnie == 0) {
        if (!out.place_chunk(name, errmes)) return;
      }
      std::int32_t map_at = 0;  // mappings of the earlier arguments
      for (std::int32_t a = 0; a < g.tkvnie; ++a) {
        const auto au = static_cast<std::size_t>(a);
        std::string chunk;
        if (a == 0 && tp != "ie") chunk = name + "(";
        const std::int32_t nmap = g.nstmap[au];
        // Set mappings are opened from the outside in: two of them around index i print as
        // "MAPA(MAPB(i))".
        for (std::int32_t j = 0; j < nmap; ++j) {
          chunk += trimmed_or_blank(m.coef_name(g.stmap[static_cast<std::size_t>(map_at + j)])) + "(";
        }
        switch (g.isinel[au]) {
          case 'i':
            chunk += trimmed_or_blank(m.index_name(g.ieint[au]));
            if (g.ieos[au] != 0) chunk += signed_text(g.ieos[au], errmes);
            break;
          case 'e': {
            if (g.ieos[au] != 0) {
              termination::status_stop(tag, "E-No offset with element", termination::prog_err_id, errmes);
              return;
            }
            const std::int32_t base =
                g.elstn[au] >= 1 && g.elstn[au] <= static_cast<std::int32_t>(m.stadd.size())
                    ? m.stadd[static_cast<std::size_t>(g.elstn[au] - 1)]
                    : 0;
            // Elements of all sets lie in one list, and stadd gives the position of a set's first
            // one. With 41 there, element 3 is at position 43, index 42. The sum is formed in 64
            // bits before the range test.
            const std::int64_t p = static_cast<std::int64_t>(g.ieint[au]) + base - 1;
            if (p < 1 || p > static_cast<std::int64_t>(m.stel.size())) {
              termination::status_stop(tag, "E-Unexpected eltpos", termination::prog_err_id, errmes);
              return;
            }
            chunk += "\"" + trimmed_or_blank(m.stel[static_cast<std::size_t>(p - 1)].view()) + "\"";
            break;
          }
          case '*': chunk += "*" + two_digits(g.ieint[au]); break;
          default:
            termination::status_stop(tag, "E-Invalid ISINEL value", termination::user_err_id, errmes);
            return;
        }
        // Closes the mappings from the inside out, so each offset stands right after the bracket
        // of its own mapping.
        for (std::int32_t j = nmap - 1; j >= 0; --j) {
          chunk += ")";
          const std::int32_t off = g.mapos[static_cast<std::size_t>(map_at + j)];
          if (off != 0) chunk += signed_text(off, errmes);
        }
        // stmap and mapos hold the mappings of all arguments one after another. With counts 2, 0,
        // 1 the third argument's mapping is at index 2.
        map_at += nmap;
        if (a + 1 < g.tkvnie) {
          chunk += ",";
        } else if (tp == "rv" || tp == "vv") {
          chunk += ")";
        } else if (tp == "$p") {
          // The $POS form names its set after the argument, as in "$POS(i , COM )".
          chunk += " , " + trimmed_or_blank(m.set_name(g.tksetn)) + " )";
        } else {
          chunk += " ";
        }
        if (!out.place_chunk(chunk, errmes)) return;
      }
      if (out.next() > maxlln) out.write_line();
      // The group has placed its own chunks, so the common placing step below is skipped; the
      // position must be moved on here.
      pos = g.nxtpos;
      continue;
    } else {
      known = false;
    }
    if (!known) {
      unexpected(mode, pos, g, errmes);
    } else if (!out.place(add, errmes)) {
      return;
    }
    pos = g.nxtpos;
  }
  // Writes the last, partly filled line. At column 6 nothing is waiting, so an empty range gives
  // no output.
  if (out.next() > 6) out.write_line();
}

}  // namespace token_text
