// Page-line templates (wrparl).
#include "textdata/wrparl.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>

#include "base/kr_output.h"

namespace {

constexpr int maxlev = 4;        // the template line and three nested groups
constexpr int buffer_len = 200;  // width of each level's buffer

struct level {
  std::array<char, buffer_len> buf{};
  int wpos = 0;  // characters written so far from the left
  int rend = 0;  // right end: positions beyond it are not written
  bool finished() const { return wpos >= rend; }
};

struct template_writer {
  std::int32_t linlen;
  const krdup1::name_list& pars;
  std::int32_t numpar;
  std::span<const std::int32_t> lenpar;

  void reset(level& lv) const {
    lv.buf.fill(' ');
    lv.wpos = 0;
    lv.rend = linlen;
  }

  static void put(level& lv, char c) {
    if (lv.wpos < lv.rend) lv.buf[static_cast<std::size_t>(lv.wpos++)] = c;
  }
  static void put(level& lv, std::string_view s) {
    for (char c : s) {
      if (lv.finished()) return;
      put(lv, c);
    }
  }

  // The parameter number of a field at text[p] == '%', or 0 when it is no field;
  // end receives the position of the blank that ends the field.
  int field_number(std::string_view text, std::size_t p, std::size_t& end) const {
    if (p + 1 >= text.size() || text[p + 1] == ' ') return 0;
    end = text.find(' ', p + 1);
    if (end == std::string_view::npos) return 0;
    std::string_view num = text.substr(p + 1, end - p - 1);
    if (num.front() == '+' || num.front() == '-') num.remove_prefix(1);
    if (num.empty() || num.size() > 9) return 0;
    if (!std::all_of(num.begin(), num.end(), [](char c) { return c >= '0' && c <= '9'; })) return 0;
    const int value = std::stoi(std::string(text.substr(p + 1, end - p - 1)));
    return value >= 1 && value <= numpar ? value : 0;
  }

  // Lays out text into lv (at level depth); top is true for the template line
  // itself, whose trailing blanks are not written.
  void layout(std::string_view text, int depth, level& lv, bool top) const {
    std::size_t p = 0;
    while (p < text.size() && !lv.finished()) {
      const std::size_t pc = text.find('%', p);
      if (pc == std::string_view::npos) {
        put(lv, top ? fixed_text::trim_right(text.substr(p)) : text.substr(p));
        return;
      }
      put(lv, text.substr(p, pc - p));
      if (lv.finished()) return;
      const char letter = pc + 2 < text.size() ? text[pc + 1] : ' ';
      if ((letter == 'L' || letter == 'C' || letter == 'R') && text[pc + 2] == '(') {
        p = group(text, pc, letter, depth, lv);
        continue;
      }
      std::size_t end = 0;
      const int n = field_number(text, pc, end);
      if (n == 0) {
        put(lv, '%');
        p = pc + 1;
        continue;
      }
      const std::string_view par = pars(n);
      const auto used = std::min<std::int64_t>(lenpar[static_cast<std::size_t>(n - 1)], par.size());
      if (used > 0) put(lv, par.substr(0, static_cast<std::size_t>(used)));
      p = end;  // the blank that ended the field is ordinary text
    }
  }

  // A group opener at text[pc]; returns the position where scanning goes on.
  std::size_t group(std::string_view text, std::size_t pc, char letter, int depth, level& lv) const {
    const std::size_t open_end = pc + 3;
    const std::size_t close = depth >= maxlev ? std::string_view::npos
                                              : text.find(std::string{'%', letter, ')'}, open_end);
    if (close == std::string_view::npos) {
      put(lv, text.substr(pc, 3));
      return open_end;
    }
    if (close > open_end) {
      level inner;
      reset(inner);
      layout(text.substr(open_end, close - open_end), depth + 1, inner, false);
      place(std::string_view(inner.buf.data(), static_cast<std::size_t>(inner.wpos)), letter, lv);
    }
    return close + 3;
  }

  void place(std::string_view s, char letter, level& lv) const {
    const int n = static_cast<int>(s.size());
    if (letter == 'L') {
      put(lv, s);
    } else if (letter == 'C') {
      const int start = std::max(0, (linlen - n) / 2);
      for (int i = 0; i < n && start + i < buffer_len; ++i) lv.buf[static_cast<std::size_t>(start + i)] = s[static_cast<std::size_t>(i)];
    } else {
      const int start = std::max(lv.wpos + 1, lv.rend - n + 1);  // 1-based first column
      for (int i = 0; start + i <= lv.rend; ++i) lv.buf[static_cast<std::size_t>(start + i - 1)] = s[static_cast<std::size_t>(i)];
      lv.rend = start - 1;
    }
  }
};

}  // namespace

void wrparl(std::int32_t luout, std::int32_t /*dparl*/, const krdup1::name_list& parlin, std::int32_t stlin,
            std::int32_t numlin, const krdup1::name_list& pars, std::int32_t numpar,
            std::span<const std::int32_t> lenpar, std::int32_t linlen, termination::status_ref /*errmes*/) {
  const std::int32_t width = std::clamp(linlen, 1, buffer_len);
  // Parameters beyond the texts or lengths passed are not taken.
  const auto usable = static_cast<std::int32_t>(std::min<std::size_t>(pars.size(), lenpar.size()));
  const template_writer w{width, pars, std::min(numpar, usable), lenpar};
  const auto last = std::min<std::int64_t>(numlin, static_cast<std::int64_t>(parlin.size()));
  for (std::int32_t i = std::max(stlin, 1); i <= last; ++i) {
    level top;
    w.reset(top);
    w.layout(parlin(i), 1, top, true);
    std::string_view line(top.buf.data(), static_cast<std::size_t>(std::max(1, width - 1)));
    kr_output::kr_to_out_1("u", luout, std::string(fixed_text::trim_right(line)));
  }
}
