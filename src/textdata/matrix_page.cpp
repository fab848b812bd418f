// Pages and rows of a printed matrix (chknpg, wr2d1r).
#include "textdata/matrix_page.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "base/fixed_text.h"
#include "base/fortran_format.h"
#include "base/kr_callinfo.h"
#include "base/kr_output.h"
#include "startup/answers.h"
#include "textdata/wrparl.h"

namespace {

// Prints a matrix of numbers page by page. chknpg works on the page state in chknpg_args: it
// settles whether a break is due, then writes footer, break and heads, adding what it prints to
// curlin. For the column headings it picks a template and has heading_lines run it through
// heading_runner, a small interpreter of format text. wr2d1r formats one row into a 200-character
// line and has no access to curlin, so the caller must count the printed rows itself for the next
// chknpg decision to hold.
constexpr std::string_view tag_chknpg = "CHKNPG";
constexpr std::string_view tag_wr2d1r = "WR2D1R";
constexpr int maxpar = 10;
constexpr int numpar = 5;
constexpr std::size_t lentmp = 200;  // the row line

// Runs a heading template over its numbers; see heading_lines.
class heading_runner {
 public:
  heading_runner(std::string_view f, std::span<const std::int32_t> numbers) : f_(f), numbers_(numbers) {}

  // A template that does not open with a parenthesis gives one empty line, since lines_ starts
  // with one element and group is not entered.
  std::vector<std::string> run() {
    skip_blanks();
    if (p_ < f_.size() && f_[p_] == '(') {
      ++p_;
      group();
    }
    for (auto& l : lines_) l = std::string(fixed_text::trim_right(l));
    return lines_;
  }

 private:
  void skip_blanks() {
    while (p_ < f_.size() && f_[p_] == ' ') ++p_;
  }
  int count() {
    int n = 0;
    while (p_ < f_.size() && f_[p_] >= '0' && f_[p_] <= '9') n = n * 10 + (f_[p_++] - '0');
    return n;
  }
  // Items up to the closing parenthesis of the group; p_ is left behind it.
  void group() {
    while (p_ < f_.size()) {
      skip_blanks();
      if (p_ >= f_.size()) return;
      const char c = f_[p_];
      if (c == ')') {
        ++p_;
        return;
      }
      if (c == ',') {
        ++p_;
        continue;
      }
      if (c == '\'') {
        ++p_;
        while (p_ < f_.size()) {
          if (f_[p_] == '\'') {
            // A doubled quote inside quoted text stands for one quote character and does not end
            // the text.
            if (p_ + 1 < f_.size() && f_[p_ + 1] == '\'') {
              text('\'');
              p_ += 2;
              continue;
            }
            ++p_;
            break;
          }
          text(f_[p_++]);
        }
        continue;
      }
      if (c == '/') {
        ++p_;
        if (!stopped_) lines_.emplace_back();
        continue;
      }
      int n = 1;
      bool counted = false;
      if (c >= '0' && c <= '9') {
        n = count();
        counted = true;
        skip_blanks();
      }
      if (p_ >= f_.size()) return;
      const char d = f_[p_];
      if (d == '(') {
        ++p_;
        const std::size_t start = p_;
        // A repeat count of 0 prints nothing, but p_ must still move behind the group, or its
        // contents would be read as items of the enclosing one.
        if (n < 1) {
          skip_group(start);
          continue;
        }
        // Each pass rewinds p_ to the first item of the group; the last pass leaves it behind the
        // closing parenthesis, where the outer loop goes on.
        for (int k = 0; k < n; ++k) {
          p_ = start;
          group();
        }
        continue;
      }
      ++p_;
      if (d == 'X' || d == 'x') {
        for (int k = 0; k < (counted ? n : 1); ++k) text(' ');
      } else if (d == 'I' || d == 'i') {
        const int w = count();
        // stopped_ stays set once the numbers run out: parsing goes on to the end, but text and
        // line breaks are dropped. With 3(4X,I4,5X),/,'ROW' and two numbers, the third I4 stops
        // the output, so neither the line break nor ROW appears.
        if (next_ >= numbers_.size()) stopped_ = true;
        if (stopped_) continue;
        const auto s = ffmt::format_int(numbers_[next_++], "I" + std::to_string(w));
        // A number that cannot be formatted in w characters shows as w asterisks.
        for (char ch : s.value_or(std::string(static_cast<std::size_t>(w), '*'))) text(ch);
      }
    }
  }
  void skip_group(std::size_t start) {
    int depth = 1;
    for (p_ = start; p_ < f_.size() && depth > 0; ++p_) {
      if (f_[p_] == '(') ++depth;
      if (f_[p_] == ')') --depth;
    }
  }
  void text(char c) {
    if (!stopped_) lines_.back().push_back(c);
  }

  // Views of the caller's template and numbers, which must outlive the runner.
  std::string_view f_;
  std::span<const std::int32_t> numbers_;
  std::size_t p_ = 0, next_ = 0;
  bool stopped_ = false;
  std::vector<std::string> lines_{std::string()};
};

// Gives an unset template pointer the meaning of no lines. The empty list is static, so the
// returned reference stays valid.
const std::vector<std::string>& lines_or_none(const std::vector<std::string>* v) {
  static const std::vector<std::string> none;
  return v ? *v : none;
}

}  // namespace

std::vector<std::string> heading_lines(std::string_view format, std::span<const std::int32_t> numbers) {
  return heading_runner(format, numbers).run();
}

void chknpg(chknpg_args& a, termination::status_ref errmes) {
  a.intres = 'c';
  // Number of matrix head lines left out: none while the full head is still due, otherwise the
  // first nemhst.
  const std::int32_t nmhdsk = a.lfpfm ? 0 : a.nemhst;
  const std::int32_t nexmhd = fixed_text::trim_right(a.chhead).empty() ? 0 : 1;
  // Parameter texts: 1 the page, 2 the row, 4 and 5 the block's columns; 3 is left empty.
  std::vector<std::string> pars(maxpar);
  std::vector<std::int32_t> lenpar(maxpar, 0);
  // n counts from 1, as the templates number their parameters. The text and its length are set
  // together so that they cannot disagree.
  const auto set_par = [&](int n, std::int64_t value) {
    pars[static_cast<std::size_t>(n - 1)] = std::to_string(value);
    lenpar[static_cast<std::size_t>(n - 1)] = static_cast<std::int32_t>(pars[static_cast<std::size_t>(n - 1)].size());
  };
  set_par(1, a.pgenum);
  set_par(2, static_cast<std::int64_t>(a.row) + a.rowoff);
  set_par(4, static_cast<std::int64_t>(a.firstc) + a.coloff);
  set_par(5, static_cast<std::int64_t>(a.lastc) + a.coloff);
  const auto templates = [&](const std::vector<std::string>* lines, std::int32_t capacity, std::int32_t first,
                             std::int32_t last) {
    wrparl(a.luout, capacity, lines_or_none(lines), first, last, pars, numpar, lenpar, a.pgewid, errmes);
  };
  const bool first_row = a.row == a.s1;

  bool new_page = a.newpge == 1 || a.newpge == 2;
  if (a.newpge == 0) {
    if (first_row) {
      // The first row needs room for the matrix head as well. With pgelen 60, minlin 2, a head of
      // 3 lines and nothing skipped or added, curlin 50 gives 54, below 58, and the matrix starts
      // on this page; curlin 54 gives 58 and a new page.
      new_page = a.nmhead + a.curlin - nmhdsk + 1 + nexmhd >= a.pgelen - a.minlin;
    } else if (a.pgelen - a.curlin > a.e1 - a.row) {
      new_page = false;
    } else {
      new_page = (a.curlin >= a.pgelen - a.minlin && a.e1 - (a.row + a.pgelen - a.curlin) < a.minlin) ||
                 a.curlin >= a.pgelen;
    }
    if (new_page) a.newpge = 1;
  }
  // A first row that stays on the current page still goes on to print the matrix head and column
  // headings.
  if (!new_page && !first_row) return;

  if (new_page) {
    // End of the page: its footer when one is owed.
    if (a.chkpft == 1 && a.npfoot > 0) {
      if (a.luout == 0) {
        kr_output::kr_to_out_1("t", 0, " ");
      } else {
        // Blank records push the footer to the foot of the page: pgelen 60 and curlin 57 give fill
        // 4 and five blanks. A page already past its length gets one.
        const std::int32_t fill = a.pgelen >= a.curlin ? a.pgelen - a.curlin + 1 : 0;
        for (std::int32_t i = 0; i < fill + 1; ++i) kr_output::kr_to_out_1("f", a.luout, " ");
      }
      templates(a.pfoot, a.mpfoot, 1, a.npfoot);
    }
    if (a.newpge == 2) {
      // Marks the page as full, so a later call that decides for itself finds no room left on it.
      a.curlin = a.pgelen;
      return;
    }
    // A new page.
    ++a.pgenum;
    set_par(1, a.pgenum);
    if (a.luout == 0) {
      if (a.intflg) {
        std::string answer(80, ' ');
        krpaus(answer, errmes);
        const auto given = fixed_text::trim_left(answer);
        const char c = given.empty() ? ' ' : given.front();
        if (c == 'F' || c == 'f') {
          a.intres = 'f';
          // Leaves before any header is printed; the caller has to look at intres to learn that
          // the listing is to end.
          return;
        }
        if (c == 'N' || c == 'n') {
          a.intres = 'n';
          a.intflg = false;
          // Ending the pauses also drops the footers of the pages that follow.
          a.npfoot = 0;
        }
      } else {
        kr_output::kr_to_out_1("t", 0, " ");
      }
    } else {
      kr_output::kr_to_out_1("f", a.luout, std::string(fixed_text::trim_right(a.ffch)));
    }
    a.chkpft = 1;
    templates(a.phead, a.mphead, 1, a.nphead);
    // Restarts the line count; the parts below add their own lines to it.
    a.curlin = a.nphead;
  }

  // Matrix head.
  if (nmhdsk < a.nmhead) {
    kr_output::kr_to_out_1("u", a.luout, " ");
    templates(a.mhead, a.mmhead, nmhdsk + 1, a.nmhead);
    a.curlin += a.nmhead - nmhdsk + 1;
    a.lfpfm = false;
  }
  kr_output::kr_to_out_1("u", a.luout, " ");
  a.curlin += 1;

  // Column headings.
  std::string_view tmpl;
  bool numbered = true;
  const auto mix = [&](std::string_view text) {
    errmes.set(text);
    termination::error_stop(tag_chknpg, errmes.view(), termination::prog_err_id);
  };
  const auto used = [](const std::string& t, std::int32_t len) {
    return std::string_view(t).substr(0, static_cast<std::size_t>(std::clamp<std::int64_t>(len, 0, t.size())));
  };
  // Chooses the template by totals code and block. A block of row totals only has no column
  // numbers, so numbered is cleared there; fclt also serves numbered columns when the last block
  // ends in the totals column.
  if (a.conten == 3 || a.lastcl != 0) {
    if (a.lastcl == 1 && a.ncleft >= 1) {
      if (a.conten == 1 || a.conten == 5) {
        tmpl = used(a.fclt, a.lfclt);
      } else if (a.conten == 2 || a.conten == 4) {
        tmpl = used(a.fcln2, a.lfcln2);
      } else {
        return mix("E-Invalid format mix with last column");
      }
    } else if (a.sloop == 1) {
      tmpl = used(a.fclt, a.lfclt);
      numbered = false;
    } else {
      return mix("E-Invalid format mix");
    }
  } else if (a.sloop == 0) {
    tmpl = used(a.fclnt, a.lfclnt);
  } else if (a.sloop == 1) {
    tmpl = used(a.fclt, a.lfclt);
    numbered = false;
  } else {
    return mix("E-Invalid format mix");
  }
  std::vector<std::int32_t> numbers;
  if (numbered) {
    for (std::int32_t c = a.firstc; c <= a.lastc; ++c) numbers.push_back(c + a.coloff);
  }
  auto lines = heading_lines(tmpl, numbers);
  // A template without a line break, or one stopped early, gives a single line; this makes
  // lines[1] exist.
  lines.resize(2);
  kr_output::kr_to_out_1("u", a.luout, lines[0] + R"(\\n)" + lines[1]);
  a.curlin += 2;

  if (nexmhd == 1) {
    kr_output::kr_to_out_1("u", a.luout, std::string(fixed_text::trim_right(a.chhead)));
    a.curlin += 1;
  }
}

void wr2d1r(std::string_view dtype, std::int32_t lout, std::int32_t ndec, std::int32_t valwid,
            std::string_view rowst, std::int32_t /*mmval*/, std::span<const float> rval,
            std::span<const std::int32_t> ival, std::span<const double> dval, std::int32_t nval,
            termination::status_ref errmes) {
  kr_callinfo::guard guard(tag_wr2d1r);
  const auto stop = [&](std::string_view text, int type) {
    errmes.set(text);
    termination::error_stop(tag_wr2d1r, errmes.view(), type);
  };
  // valch has 40 characters and a blank is put at index valwid, so 39 is the widest field that
  // fits.
  if (valwid > 39) return stop("E-VALWID problem", termination::prog_err_id);
  const char t = dtype.empty() ? ' ' : dtype.front();
  const bool real = t == 'r' || t == 'd';
  if (!real && t != 'i') return stop("E-Unexpected DTYPE: " + std::string(dtype), termination::prog_err_id);
  // The values must lie in the array passed.
  const std::size_t have = t == 'r' ? rval.size() : t == 'd' ? dval.size() : ival.size();
  if (nval < 0 || static_cast<std::size_t>(nval) > have) return stop("E-NVAL problem", termination::prog_err_id);
  float fmax = 0, fmin = 0, maxsmallpos = 0;
  std::string width, decimals;
  if (real) {
    // Limits within which the F form can show the value. Width 10 with 3 decimals leaves six
    // digits before the point: fmax is 999999, fmin about -99999.9 because the sign takes a place,
    // and maxsmallpos about 0.00003.
    fmax = std::pow(10.0f, static_cast<float>(valwid - ndec - 1)) - 1.0f;
    fmin = -(0.1f * fmax);
    maxsmallpos = (10.0f / fmax) * 3.0f;
    width = std::to_string(valwid);
    decimals = std::to_string(ndec);
  }
  std::string line = fixed_text::pad(rowst, lentmp);
  std::size_t end = std::min(rowst.size(), lentmp);
  const auto w = static_cast<std::size_t>(std::max(valwid, 0));
  for (std::int32_t k = 0; k < nval; ++k) {
    const auto ku = static_cast<std::size_t>(k);
    std::string valch(40, ' ');
    std::optional<std::string> field;
    double v = 0;
    if (real) {
      v = t == 'r' ? static_cast<double>(rval[ku]) : dval[ku];
      const bool g = v >= fmax || v <= fmin || std::fabs(v) <= maxsmallpos;
      const std::string descriptor = (g ? "G" : "F") + width + "." + decimals;
      field = t == 'r' ? ffmt::format_real(rval[ku], descriptor) : ffmt::format_real(dval[ku], descriptor);
    } else if (valwid >= 11) {
      // Eleven characters hold any 32-bit integer with its sign. In a narrower column field stays
      // empty and the check below stops the run.
      field = ffmt::format_int(ival[ku], "I11");
    }
    if (!field || field->size() > w) {
      return stop("E-INTERNAL WRITE ERROR", termination::int_write_err_id);
    }
    valch.replace(0, field->size(), *field);
    valch[w] = ' ';
    if (real && v == 0) {
      // The G form can leave blanks behind the number, so the last digit is found after trimming:
      // a field ending in 0.00 then ends in 0.0*. Without decimals the star goes behind the text,
      // if need be into the separating blank at index w.
      const auto field_text = fixed_text::trim_right(std::string_view(valch).substr(0, w));
      if (ndec >= 1) {
        const std::size_t pos = field_text.empty() ? 0 : field_text.size() - 1;
        if (valch[pos] != '0') return stop("E-Expect 0", termination::prog_err_id);
        valch[pos] = '*';
      } else {
        const std::size_t pos = field_text.empty() ? 1 : field_text.size();
        if (valch[pos] != ' ') return stop("E-Expect blank", termination::prog_err_id);
        valch[pos] = '*';
      }
    }
    // The value and its blank take indexes end to end + w, and 199 is the last of the line. A
    // 20-character label and width 10 leave room for 16 values.
    if (end + w > 199) return stop("E-TMPLIN too short", termination::prog_err_id);
    line.replace(end, w + 1, valch.substr(0, w + 1));
    end += w + 1;
  }
  kr_output::kr_to_out_1("u", lout, std::string(fixed_text::trim_right(line)));
}
