// Reading, checking and writing the "how much data" line of text data files.
#include "textdata/how_much_data.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "base/fixed_text.h"
#include "base/kr_callinfo.h"
#include "base/kr_output.h"
#include "base/numconv.h"
#include "base/text_scan.h"
#include "fileio/fio.h"
#include "startup/answers.h"
#include "startup/krmanref.h"
#include "textdata/krcxsz.h"
#include "textdata/positions.h"
#include "textdata/textdata_hooks.h"

namespace {

using how_much_data::maxdimtextfile;
constexpr std::size_t line_buffer = 512;

using kr_output::out;
std::string lit(std::string_view s) { return kr_output::literal_text(s); }

bool keyword(std::string_view word, std::string_view key) {
  if (word.size() != key.size()) return false;
  for (std::size_t i = 0; i < word.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(word[i])) != key[i]) return false;
  }
  return true;
}

bool all_digits(std::string_view w) {
  return !w.empty() && std::all_of(w.begin(), w.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The expected format, printed before a bad line is refused.
void print_format(char type, std::string_view problem) {
  std::string st(termination::status_width, ' ');
  if (type != 'c') {
    out(" For real or integer data, the expected format is\\\\n   <sizes>  <type>  <order>  <header>  <longname> ; "
        "\\\\n  where <sizes> is a list of 1 to 7 positive integers,");
    out("        <type> is either 'real' or 'integer', and\\\\n        <order> is either 'row_order', 'col_order' or "
        "'spreadsheet'.");
  }
  if (type != 'r' && type != 'i') {
    out(" For character string data, the expected format is\\\\n   <n1>  strings length <n2>  <header> <longname> ; "
        "\\\\n       where <n1> and <n2> are positive integers specifying respectively");
    out("     the number of strings and the length of each string.");
  }
  out("  <header> and <longname> are optional.\\\\n They take the form HEADER \"....\" and LONGNAME \".....\" "
      "respectively.");
  out(" In all cases a semicolon ';' is required at the end.");
  out(" The documentation has syntax details and examples.");
  krmanref::manreftt("krd4.6", "See chapter 6 of KORAMEL document KRD-4.", st);
  out("\\\\n  When reading \"amount of data\" information from a text file,\\\\n  " + lit(problem) + ".");
}

}  // namespace

void txhmdf2(std::int32_t actun, std::array<std::int32_t, 15>& dimsz, std::int32_t& numdim, bool knowtp,
             char& dattp, krrun::field_ref dftopt, bool& imeof, bool& isok, std::int32_t& lengthstrings,
             bool& hdfnd, krrun::field_ref header, bool& lnfnd, krrun::field_ref lname, bool cfchk, bool& cffnd,
             std::int32_t mdstnm, std::int32_t ndstnm, const krdup1::name_list& dsstnm,
             std::span<const std::int64_t> dssetsize, krrun::field_ref csname, bool& argfound, bool& argok,
             std::int32_t& narg, std::array<std::int32_t, 15>& arg, std::array<std::string, 15>& arge,
             krrun::field_ref argstring, termination::status_ref errmes) {
  constexpr std::string_view tag = "TXHMDF2";
  kr_callinfo::guard g(tag);
  if (actun == 0) {
    termination::status_stop(tag, "E-Unexpected ACTUN", termination::prog_err_id, errmes);
    return;
  }
  lengthstrings = 0;
  dimsz.fill(1);
  arg.fill(0);
  for (auto& e : arge) e.clear();
  numdim = 0;
  argfound = false;
  argok = true;
  argstring.set("");
  narg = 0;
  imeof = true;
  isok = true;
  header.set("");
  lname.set("");
  hdfnd = lnfnd = cffnd = false;
  bool typegiven = false, ordergiven = false, strmode = false, lengthseen = false;
  bool wanthead = false, wantlname = false, wantcsname = false;
  char foundtype = ' ';
  std::string line;   // the current record, tabs and comment removed
  std::string problem;
  enum class outcome { ok, format, fail } result = outcome::ok;

  const auto fail_now = [&] { result = outcome::fail; };
  const auto bad = [&](std::string text) {
    problem = std::move(text);
    result = outcome::format;
  };
  const auto check_type = [&](char found) -> bool {
    bool dtok = true;
    textdata_hooks::call(textdata_hooks::hooks().krcdt, "krcdt", dattp, found, dtok, errmes);
    return dtok;
  };

  bool done = false;
  while (!done && result == outcome::ok) {
    std::string rec;
    const int ios = fio::read_line(actun, rec);
    if (ios == fio::iostat_end) {
      if (imeof) return;
      out("\\\\n  End of file reached unexpectedly while reading data from a text file.");
      fail_now();
      break;
    }
    if (ios != 0) {
      out("\\\\n  There was an error reading data from a text file.");
      fail_now();
      break;
    }
    // The whole record is looked at: what stands in front of its comment
    // past the 500th character makes it too long, wherever it is.
    std::replace(rec.begin(), rec.end(), '\t', ' ');
    std::string buf = fixed_text::pad(rec, std::max(line_buffer, rec.size()));
    std::int32_t newlen = 0;
    krisex(buf, newlen, errmes);
    line = std::string(fixed_text::trim_right(buf.substr(0, static_cast<std::size_t>(std::max(newlen, 0)))));
    std::int32_t ncc = 0;
    for (char c : line) {
      const auto u = static_cast<unsigned char>(c);
      if (u < 32 || u == 127) ++ncc;
    }
    if (ncc > 0) {
      out("\\\\n ?? The \"how much data\" line contains " + std::to_string(ncc) +
          " control characters.\\\\n %%WARNING. Is this really a text file (or perhaps a binary file)?\\\\n");
      termination::krwrn("in", 1);
      errmes.set("W-Is this really a text file?");
    }
    if (line.size() > 500) {
      out("\\\\n" + lit(line));
      out("\\\\n %% Unable to read the file since the \\\\n above line from the file has more than 500 "
          "characters.\\\\n  Please modify the file to break this line into shorter lines.");
      fail_now();
      break;
    }
    if (line.empty()) continue;

    std::int32_t pos = 1;
    while (result == outcome::ok) {
      const bool coefwords = wantcsname || cffnd;
      bool found = false;
      std::int32_t ts = 0, te = 0;
      std::string st(termination::status_width, ' ');
      krgnw2(line, pos, true, coefwords ? ";,()" : ";,", found, ts, te, st);
      if (!found) break;
      imeof = false;
      const std::string word = line.substr(static_cast<std::size_t>(ts - 1), static_cast<std::size_t>(te - ts + 1));
      pos = te + 1;
      if (word == ",") continue;

      if (wanthead || wantlname) {
        const bool ishead = wanthead;
        wanthead = wantlname = false;
        if (line[static_cast<std::size_t>(ts - 1)] != '"') {
          bad("was expecting \"");
          break;
        }
        const std::size_t close = line.find('"', static_cast<std::size_t>(ts));
        if (close == std::string::npos) {
          bad("was expecting closing \"");
          break;
        }
        const std::string text = line.substr(static_cast<std::size_t>(ts), close - static_cast<std::size_t>(ts));
        if (text.empty()) {
          bad("did not expect two adjacent \"");
          break;
        }
        if (ishead) {
          if (text.size() > header.size()) {
            bad("found header name with more than " + std::to_string(header.size()) + " characters");
            break;
          }
          header.set(text);
          hdfnd = true;
        } else {
          const std::size_t lt = std::max<std::size_t>(fixed_text::trim_right(text).size(), 1);
          if (lt > lname.size()) {
            bad("found a long name with more than " + std::to_string(lname.size()) + " characters");
            break;
          }
          lname.set(text);
          lnfnd = true;
        }
        pos = static_cast<std::int32_t>(close) + 2;
        continue;
      }

      if (strmode) {
        if (!lengthseen) {
          if (!keyword(word, "length")) {
            bad("expecting 'length'");
            break;
          }
          lengthseen = true;
          continue;
        }
        bool isint = false;
        std::int32_t v = 0;
        if (all_digits(word)) krctip(word, isint, v, st);
        if (!isint) {
          bad("expecting integer to indicate length of each string");
          break;
        }
        lengthstrings = v;
        strmode = false;
        continue;
      }

      if (word == ";") {
        done = true;
        break;
      }
      if (keyword(word, "strings") || keyword(word, "string")) {
        if (typegiven) {
          bad("Type already specified in character case");
          break;
        }
        if (knowtp) {
          if (!check_type('c')) {
            fail_now();
            break;
          }
        } else {
          dattp = 'c';
        }
        typegiven = true;
        foundtype = 'c';
        if (numdim == 0) {
          bad("no sizes were specified");
          break;
        }
        strmode = true;
        lengthseen = false;
        continue;
      }
      if (all_digits(word)) {
        bool isint = false;
        std::int32_t v = 0;
        krctip(word, isint, v, st);
        if (isint) {
          if (typegiven || ordergiven || hdfnd || lnfnd) {
            bad("found an integer after one of order, type etc was specified");
            break;
          }
          if (numdim >= maxdimtextfile) {
            bad("found more than " + std::to_string(maxdimtextfile) + " sizes");
            break;
          }
          dimsz[static_cast<std::size_t>(numdim++)] = v;
          continue;
        }
      }
      if (keyword(word, "real") || keyword(word, "integer")) {
        if (typegiven) {
          bad("type was specified twice");
          break;
        }
        const char t = keyword(word, "real") ? 'r' : 'i';
        if (knowtp) {
          if (!check_type(t)) {
            fail_now();
            break;
          }
        } else {
          dattp = t;
        }
        typegiven = true;
        foundtype = t;
        continue;
      }
      if (keyword(word, "col_order") || keyword(word, "row_order") || keyword(word, "spreadsheet")) {
        if (ordergiven) {
          bad("order found specified twice");
          break;
        }
        ordergiven = true;
        if (dftopt.size() > 0) dftopt.set(keyword(word, "col_order") ? "col" : keyword(word, "row_order") ? "row" : "sso");
        continue;
      }
      if (keyword(word, "header")) {
        wanthead = true;
        continue;
      }
      if (keyword(word, "longname")) {
        wantlname = true;
        continue;
      }
      if (keyword(word, "coefficient")) {
        wantcsname = true;
        continue;
      }
      if (wantcsname) {
        wantcsname = false;
        csname.set(word);
        cffnd = true;
        continue;
      }
      if (!cffnd) {
        bad("encountered unexpected word '" + word + "'");
        break;
      }
      // A word after the coefficient's name.
      if (word == "(") {
        const std::size_t open = static_cast<std::size_t>(ts - 1);
        const std::size_t close = line.find(')', open + 1);
        if (close == std::string::npos) {
          problem = " Expecting closing )";
          out(problem);
          bad(" Expecting closing )");
          break;
        }
        if (close == open + 1) {
          out(" Did not expect adjacent brackets ()");
          bad(" Did not expect adjacent brackets ()");
          break;
        }
        const std::string text = line.substr(open, close - open + 1);
        argstring.set(text);
        argfound = true;
        pos = static_cast<std::int32_t>(close) + 2;
        out("\\\\n Coefficient = " + lit(fixed_text::trim_right(csname.view())) + " " + lit(text) + ". ");
      }
      if (cfchk) {
        if (ndstnm == 0) {
          out(" No sets defined for coefficients.");
          cffnd = false;
          continue;
        }
        bool syntok = true, fndend = false;
        std::int32_t endpos = 0;
        std::array<std::string, 15> names;
        textdata_hooks::call(textdata_hooks::hooks().clas, "clas", "w", std::string(argstring.view()), mdstnm, ndstnm,
                             dsstnm, true, 15, narg, std::span<std::int32_t>(arg), std::span<std::string>(names),
                             syntok, argok, fndend, endpos, true, st);
        for (std::size_t k = 0; k < 15; ++k) arge[k] = names[k];
        if (argok && !fndend) {
          out(syntok ? " Error in finding closing bracket" : " Error in syntax for coefficient information");
          fail_now();
          break;
        }
        if (!argok) out(" Error in set names for coefficient information");
      }
    }
  }

  if (result == outcome::ok) {
    // End checks at ";".
    if (!typegiven) {
      if (knowtp) {
        if (!check_type('r')) result = outcome::fail;
      } else {
        dattp = 'r';
      }
      foundtype = 'r';
    }
  }
  if (result == outcome::ok) {
    if (!ordergiven && dftopt.size() > 0) dftopt.set("row");
    if (numdim == 0) {
      bad("no sizes were specified");
    } else if (wantcsname) {
      bad("no coefficient name was specified");
    }
  }
  if (result == outcome::ok && cfchk && argfound) {
    if (narg != numdim) {
      out("Error. Found " + std::to_string(narg) + " arguments and " + std::to_string(numdim) +
          " dimensions. Number of dimensions and of arguments should be the same.");
      result = outcome::fail;
    } else if (argok) {
      for (std::int32_t i = 1; i <= narg; ++i) {
        const std::int32_t a = arg[static_cast<std::size_t>(i - 1)];
        const std::int32_t size = dimsz[static_cast<std::size_t>(i - 1)];
        if (a > 0) {
          const std::int64_t setsize = static_cast<std::size_t>(a) <= dssetsize.size() ? dssetsize[static_cast<std::size_t>(a - 1)] : -1;
          if (setsize != size) {
            out("\\\\n %% Argument number " + std::to_string(i) + ". Size given as " + std::to_string(size) + " but");
            out("  set for this argument \"" + lit(dsstnm(a)) + "\" has different size " + std::to_string(setsize) + ".");
            termination::status_stop(tag, "E-Dimension and set size mismatch", termination::user_err_id, errmes);
            return;
          }
        } else if (a < 0 && size != 1) {
          out("\\\\n %% Argument number " + std::to_string(i) + ". Size given as " + std::to_string(size) +
              " but\\\\n    this argument is shown as an element (so size 1).");
          termination::status_stop(tag, "E-set size mismatch for element argument", termination::user_err_id, errmes);
          return;
        }
      }
    }
  }
  if (result == outcome::ok) return;

  if (result == outcome::format) print_format(typegiven ? foundtype : (knowtp ? dattp : ' '), problem);
  out("Line: " + lit(line) + " \\\\n");
  isok = false;
  if (!knowtp) dattp = 'x';
  if (dftopt.size() > 0) dftopt.set("xxx");
  if (krrec(errmes)) return;
  termination::status_stop(tag, "E-Unexpected input in non-recovery mode", termination::user_err_id, errmes);
}

void txhmdf(std::int32_t actun, std::array<std::int32_t, 15>& dimsz, std::int32_t& numdim, bool knowtp,
            char& dattp, krrun::field_ref dftopt, bool& imeof, bool& isok, std::int32_t& lengthstrings, bool& hdfnd,
            krrun::field_ref header, bool& lnfnd, krrun::field_ref lname, bool cfchk, bool& cffnd,
            std::int32_t mdstnm, std::int32_t ndstnm, const krdup1::name_list& dsstnm, krrun::field_ref csname,
            std::array<std::int32_t, 15>& arg, std::array<std::string, 15>& arge, termination::status_ref errmes) {
  constexpr std::string_view tag = "TXHMDF";
  if (cfchk) {
    termination::status_stop(tag, "E-Expect to call TXHMDF2 directly when CFCHK is true", termination::prog_err_id,
                             errmes);
    return;
  }
  std::vector<std::int64_t> sizes;
  try {
    sizes.assign(static_cast<std::size_t>(std::max(mdstnm, 1)), 0);
  } catch (const std::bad_alloc&) {
    termination::error_stop(tag, errmes.view(), termination::alloc_err_id, 5014);
    return;
  }
  bool argfound = false, argok = true;
  std::int32_t narg = 0;
  std::string argstring(256, ' ');
  txhmdf2(actun, dimsz, numdim, knowtp, dattp, dftopt, imeof, isok, lengthstrings, hdfnd, header, lnfnd, lname,
          false, cffnd, mdstnm, ndstnm, dsstnm, sizes, csname, argfound, argok, narg, arg, arge, argstring, errmes);
}

void txhmd2(std::int32_t flun, bool knowtp, char& dattp, std::int32_t& numdim, std::array<std::int32_t, 15>& dimsz,
            termination::status_ref errmes) {
  std::string dftopt(3, ' ');
  std::string header(80, ' '), lname(80, ' '), csname(12, ' ');
  bool imeof = false, isok = true, hdfnd = false, lnfnd = false, cffnd = false;
  std::int32_t lengthstrings = 0;
  std::array<std::int32_t, 15> arg{};
  std::array<std::string, 15> arge;
  const std::vector<std::string> none(1, std::string(12, ' '));
  txhmdf(flun, dimsz, numdim, knowtp, dattp, dftopt, imeof, isok, lengthstrings, hdfnd, header, lnfnd, lname, false,
         cffnd, 1, 0, none, csname, arg, arge, errmes);
  if (imeof || !isok)
    termination::status_stop("TXHMD2", "E-Error reading how much data is on text file", termination::user_err_id,
                             errmes);
}

void txortr(std::int32_t rqdim, std::string& dftopt, termination::status_ref errmes) {
  if (rqdim <= 1) {
    dftopt = "col";
    return;
  }
  out("\\\\n Are you going to input the data in row order [R]   (the default)                       or in column "
      "order     [c] ?");
  std::string answer(1, ' ');
  ansck(answer, "rc ", errmes);
  dftopt = (answer[0] == 'c' || answer[0] == 'C') ? "col" : "row";
}

void txphmd2(std::string_view acttp, std::int32_t actun, char rqdtp, bool knowsz, bool fixdim, std::string& dftopt,
             std::string_view datsep, bool solnfl, bool wras, const std::array<std::int32_t, 15>& orsz,
             std::int32_t lengthstringsonfile, bool usesei, how_much_data::transfer_plan& plan, bool& doneok, bool wrhdln,
             std::string_view wrhead, std::string_view wrlnm, termination::status_ref errmes) {
  constexpr std::string_view tag = "TXPHMD2";
  kr_callinfo::guard g(tag);
  doneok = true;
  const std::string_view act = fixed_text::trim_right(acttp);
  if (act == "r") {
    plan.isrd = true;
    plan.iswr = false;
    plan.lengthstringsonfile = 0;
  } else if (act == "w") {
    plan.isrd = false;
    plan.iswr = true;
    plan.lengthstringsonfile = lengthstringsonfile;
  } else {
    termination::status_stop(tag, "E-Unexpected ACTTP", termination::prog_err_id, errmes);
    return;
  }
  plan.isterm = actun == 0;
  if (rqdtp != 'r' && rqdtp != 'i' && rqdtp != 'c') {
    termination::status_stop(tag, "E-Unexpected RQDTP", termination::prog_err_id, errmes);
    return;
  }
  if (!knowsz && (plan.iswr || plan.isterm)) {
    termination::status_stop(tag, "E-Unexpected KNOWSZ", termination::prog_err_id, errmes);
    return;
  }

  if (knowsz) {
    plan.rqsz.fill(1);
    plan.rqmap.fill(0);
    if (fixdim) {
      plan.rqsz = orsz;
      for (std::size_t i = 0; i < 15; ++i) plan.rqmap[i] = static_cast<std::int32_t>(i + 1);
      plan.rqdim = 1;
      for (std::int32_t i = 15; i >= 1; --i) {
        const std::int32_t s = orsz[static_cast<std::size_t>(i - 1)];
        if (s == 0 || s > 1) {
          plan.rqdim = i;
          break;
        }
      }
    } else {
      std::int32_t n = 0;
      for (std::size_t i = 0; i < 15; ++i) {
        if (orsz[i] == 0 || orsz[i] > 1) {
          plan.rqsz[static_cast<std::size_t>(n)] = orsz[i];
          plan.rqmap[static_cast<std::size_t>(n)] = static_cast<std::int32_t>(i + 1);
          ++n;
        }
      }
      plan.rqdim = std::max(n, 1);
    }
  }

  const auto size_text = [&](std::int32_t n) {
    std::string text(128, ' ');
    std::int32_t len = 0, acdim = n;
    krcxsz3(acdim, 15, plan.rqsz, text, len, errmes);
    return text.substr(0, static_cast<std::size_t>(len));
  };

  if (plan.isrd && plan.isterm) {
    out("\\\\n Expecting input of an array of size " + size_text(plan.rqdim));
    return;
  }
  if (plan.iswr && wras) {
    kr_output::kr_to_out_1("u", actun, "\\\\n ! Showing this as an array of size " + size_text(plan.rqdim));
  }

  if (plan.isrd) {
    std::array<std::int32_t, 15> dimsz{};
    std::int32_t numdim = 0;
    char dattp = rqdtp;
    std::string order(3, ' ');
    bool imeof = false, isok = true, hdfnd = false, lnfnd = false, cffnd = false;
    std::string header(4, ' '), lname(70, ' '), csname(12, ' ');
    std::array<std::int32_t, 15> arg{};
    std::array<std::string, 15> arge;
    const std::vector<std::string> none(1, std::string(12, ' '));
    txhmdf(actun, dimsz, numdim, true, dattp, order, imeof, isok, plan.lengthstringsonfile, hdfnd, header, lnfnd,
           lname, false, cffnd, 1, 0, none, csname, arg, arge, errmes);
    if (imeof) {
      out("\\\\n There is no \"how much data\" information on the file.");
      doneok = false;
      return;
    }
    if (!isok) {
      doneok = false;
      return;
    }
    dftopt = std::string(fixed_text::trim_right(order));
    if (knowsz) {
      bool szok = true;
      textdata_hooks::call(textdata_hooks::hooks().krchmd, "krchmd", std::span<const std::int32_t, 15>(orsz), numdim,
                           std::span<const std::int32_t, 15>(dimsz), szok, plan.perfm, errmes);
      if (!szok) {
        doneok = false;
        return;
      }
    }
    plan.rqsz = dimsz;
    plan.rqdim = numdim;
    return;
  }

  // Writing: the layout comment, the matrices comment and the line.
  const std::string order(fixed_text::trim_right(dftopt));
  const bool numeric = rqdtp != 'c';
  if (numeric && plan.rqdim > 1) {
    const std::string m = (rqdtp == 'r' && usesei) ? "4" : "5";
    std::string text;
    if (order == "col") {
      text = solnfl ? " ! Solutions in rows, each column is a different component (max of " + m + "/line),"
                    : " ! (Entries are written one \"column\" at a time - maximum of " + m + " per line.)";
    } else if (order == "row") {
      text = solnfl ? " ! Solutions in columns (max of " + m + "/line) - each row is a different component"
                    : " ! (Entries are written one \"row\" at a time - maximum of " + m + " per line.)";
    } else if (order == "sso" && solnfl) {
      text = " ! Solutions in columns - each row is a different component";
    }
    if (!text.empty()) kr_output::kr_to_out_1("u", actun, "\\\\n" + text);
  }
  if ((order == "sso" || (order == "sse" && !usesei)) && plan.rqdim > 2 && !solnfl) {
    std::int64_t nmat = 1;
    for (std::int32_t i = 3; i <= plan.rqdim; ++i) nmat *= plan.rqsz[static_cast<std::size_t>(i - 1)];
    kr_output::kr_to_out_1("u", actun, "\\\\n! (The next array is shown as " + std::to_string(nmat) +
                                           " matrices - each of size " + std::to_string(plan.rqsz[0]) + "x" +
                                           std::to_string(plan.rqsz[1]) + ".)");
  }
  if (order == "sse") return;
  if (order != "row" && order != "col" && order != "sso") {
    termination::status_stop(tag, "E-Unexpected DFTOPT", termination::prog_err_id, errmes);
    return;
  }

  std::string line = " ";
  const char sep = order == "sso" ? (datsep.empty() ? ' ' : datsep[0]) : ' ';
  for (std::int32_t i = 0; i < plan.rqdim; ++i) {
    line += std::to_string(plan.rqsz[static_cast<std::size_t>(i)]);
    line += sep;
  }
  line += ' ';
  if (rqdtp == 'r') line += "real ";
  if (rqdtp == 'i') line += "integer ";
  if (rqdtp == 'c') line += "strings length " + std::to_string(lengthstringsonfile) + " ";
  std::string orderword;
  if (order == "col" && plan.rqdim > 1) orderword = "col_order";
  if (order == "row" && plan.rqdim > 1) orderword = "row_order";
  if (order == "sso") orderword = "spreadsheet";
  line += orderword;
  const auto nonblank = [](std::string_view s) {
    const std::string_view t = fixed_text::trim_right(s);
    return t.empty() ? std::string(" ") : std::string(t);
  };
  if (wrhdln) {
    line += " header \"" + nonblank(wrhead) + "\" longname";
    kr_output::kr_to_out_1("u", actun, "\\\\n" + lit(fixed_text::trim_right(line)));
    line = " \"" + nonblank(wrlnm) + "\" ;";
  } else {
    kr_output::kr_to_out_1("u", actun, "\\\\n");
    line += ";";
  }
  kr_output::kr_to_out_1("u", actun, lit(fixed_text::trim_right(line)) + (numeric ? "\\\\n" : ""));
}
