// Listings of array values (kroardie and its front ends).
#include "textdata/kroardie.h"

#include <algorithm>
#include <string>
#include <vector>

#include "base/fortran_format.h"
#include "base/kr_callinfo.h"
#include "base/kr_output.h"

namespace {

constexpr std::string_view tag_kroardie = "KROARDIE";
constexpr std::int64_t maxncol = 5;  // values a line without labels
constexpr std::size_t linelen = 256;

using kr_output::num;

// Puts text into line from 1-based column col (the line grows as needed).
void put_at(std::string& line, std::size_t col, std::string_view text) {
  if (line.size() < col - 1 + text.size()) line.resize(col - 1 + text.size(), ' ');
  line.replace(col - 1, text.size(), text);
}

// A number centred in a 12-character field, an odd blank to the right.
std::string centred12(std::int64_t v) {
  const std::string d = num(v);
  if (d.size() >= 12) return d.substr(0, 12);
  const std::size_t before = (12 - d.size()) / 2;
  return std::string(before, ' ') + d + std::string(12 - before - d.size(), ' ');
}

}  // namespace

void kroardie(std::string_view act, std::int32_t unit, bool usesinglearray, std::int64_t dimsinglearray,
              std::span<const float> singlearray, bool usedoublearray, std::int64_t dimdoublearray,
              std::span<const double> doublearray, bool useintarray, std::int64_t dimintarray,
              std::span<const std::int32_t> intarray, std::int64_t start, std::int64_t number, std::int64_t jump,
              bool addlab, bool usesei, bool begmat, std::string_view chrow, std::string_view chcol,
              std::int32_t setnor, std::int32_t elnor, std::int32_t setnoc, std::int32_t /*mmnst*/,
              std::span<const char> stelst, std::span<const std::int64_t> elad, std::int64_t /*mmel*/,
              std::span<const fixed_text::text<12>> stel, termination::status_ref errmes) {
  kr_callinfo::guard guard(tag_kroardie);
  const auto stop = [&](std::string_view text, int type) {
    errmes.set(text);
    termination::error_stop(tag_kroardie, errmes.view(), type);
  };
  if ((usesinglearray ? 1 : 0) + (usedoublearray ? 1 : 0) + (useintarray ? 1 : 0) != 1) {
    return stop("E-Problem with logicals", termination::prog_err_id);
  }
  const char type = usesinglearray ? 'r' : usedoublearray ? 'd' : 'i';
  std::int64_t ncol = maxncol;
  const auto named = [&](std::int32_t s) {
    return usesei && s >= 1 && static_cast<std::size_t>(s) <= stelst.size() &&
           static_cast<std::size_t>(s) <= elad.size() && stelst[static_cast<std::size_t>(s - 1)] == 'k';
  };
  bool knower = false, knowec = false;
  std::int64_t elskr = 0, elskc = 0;
  if (addlab) {
    if (setnor < 0 || setnoc < 0) return stop("E-Bad SETNO", termination::prog_err_id);
    ncol = 4;
    knower = named(setnor);
    if (knower) elskr = elad[static_cast<std::size_t>(setnor - 1)] - 1;
    knowec = named(setnoc);
    if (knowec) elskc = elad[static_cast<std::size_t>(setnoc - 1)] - 1;
  }
  const std::int64_t ntimes = (number - 1) / ncol + 1;
  const std::int64_t finish = start + (number - 1) * jump;

  // The slice must lie in the declared array and in the storage passed.
  const std::int64_t declared = type == 'r' ? dimsinglearray : type == 'd' ? dimdoublearray : dimintarray;
  const auto stored =
      static_cast<std::int64_t>(type == 'r' ? singlearray.size() : type == 'd' ? doublearray.size() : intarray.size());
  // A step below 1 must not reach before the first element either.
  if (std::min(declared, stored) < finish || start < 1 || (number > 0 && finish < 1)) {
    const char* what = type == 'r' ? "Single" : type == 'd' ? "Double" : "Int";
    kr_output::kr_to_out("t", 0, "START=", num(start), ", FINISH=", num(finish));
    kr_output::kr_to_out("t", 0, "Dim", what, "Array=", num(declared));
    return stop(std::string("E-Bounds problem, ") + what + "Array case", termination::prog_err_id);
  }
  const bool dochd = addlab && setnoc >= 1 && (number > ncol || begmat);
  const bool to_terminal = act == "t" || act == "b" || (act == "u" && unit == 0);
  const bool to_file = act == "f" || act == "b" || (act == "u" && unit != 0);
  const std::size_t minwidth = type == 'i' ? 11 : 15;
  const auto element = [&](std::int64_t p) -> std::string_view {
    if (p < 1 || static_cast<std::size_t>(p) > stel.size()) return " ";
    const auto name = stel[static_cast<std::size_t>(p - 1)].trimmed();
    return name.empty() ? std::string_view(" ") : name;
  };
  const std::string code_col(chcol);
  const bool blank_col = fixed_text::trim_right(code_col).empty();

  std::int64_t st = start;
  for (std::int64_t i = 1; i <= ntimes; ++i) {
    const std::int64_t nhere = i < ntimes ? ncol : number - ncol * (ntimes - 1);
    std::string label;
    if (dochd) {
      if (knowec) {
        std::size_t col = 5;
        label = blank_col ? "!" : "! %" + code_col + "=";
        if (!blank_col) col = label.size() + 1;
        for (std::int64_t k = 1; k <= nhere; ++k) {
          const std::string_view name = element(elskc + k);
          put_at(label, col, name);
          col += std::max(minwidth, name.size()) + 1;
        }
      } else {
        // Fields laid out as ('! %',a,'=',1x,a12,3x,a12,2x,2(2x,a12,2x),1x,a12).
        label = blank_col ? "!  " : "! %" + code_col + "= ";
        static constexpr std::size_t gap[] = {0, 3, 4, 4, 3};
        for (std::int64_t k = 1; k <= nhere && k <= 5; ++k) {
          label += std::string(gap[k - 1], ' ') + centred12(elskc + k);
        }
      }
    }
    std::string line;
    std::size_t after = 0;  // column just after the last value
    for (std::int64_t k = 0; k < nhere; ++k) {
      const auto p = static_cast<std::size_t>(st + k * jump - 1);
      if (type == 'i') {
        line += "  " + num(intarray[p]);
        after = line.size() + 1;
      } else {
        const auto field = type == 'r' ? ffmt::format_real(singlearray[p], "1PG15.8E2")
                                       : ffmt::format_real(doublearray[p], "1PG20.11E3");
        if (!field) return stop(errmes.view(), termination::int_write_err_id);
        if (k > 0) line += ' ';
        line += *field;
        after = line.size() + 1;
      }
    }
    if (addlab && setnor >= 1 && i == 1) {
      const std::size_t p = type == 'i' ? after + 1 : after;
      const std::string text = knower ? std::string(element(elskr + elnor)) : num(elnor);
      put_at(line, std::max<std::size_t>(p, 1), "! %" + std::string(chrow.substr(0, 1)) + "=" + text);
    }
    if (line.size() > linelen || label.size() > linelen) {
      return stop(errmes.view(), termination::int_write_err_id);
    }
    const auto out = [&](std::string_view mode, std::int32_t u) {
      if (dochd) {
        if (i == 1) kr_output::kr_to_out_1(mode, u, " ");
        kr_output::kr_to_out_1(mode, u, std::string(fixed_text::trim_right(label)));
      }
      kr_output::kr_to_out_1(mode, u, std::string(fixed_text::trim_right(line)));
    };
    if (to_terminal) out("t", 0);
    if (to_file) out("f", unit);
    st += ncol * jump;
    if (addlab) elskc += ncol;
  }
}

namespace {

std::vector<std::int64_t> widened(std::span<const std::int32_t> elad, std::int32_t mmnst) {
  if (mmnst < 1) return {};
  return std::vector<std::int64_t>(elad.begin(), elad.begin() + std::min<std::ptrdiff_t>(elad.size(), mmnst));
}

const float dummy_real[1] = {0};
const double dummy_double[1] = {0};
const std::int32_t dummy_int[1] = {0};
const char dummy_stelst[1] = {' '};
const std::int64_t dummy_elad[1] = {0};

}  // namespace

void kroaie(std::string_view act, std::int32_t unit, std::int32_t dim, std::span<const std::int32_t> array,
            std::int32_t start, std::int32_t number, std::int32_t jump, bool addlab, bool usesei, bool begmat,
            std::string_view chrow, std::string_view chcol, std::int32_t setnor, std::int32_t elnor,
            std::int32_t setnoc, std::int32_t mmnst, std::span<const char> stelst,
            std::span<const std::int32_t> elad, std::int32_t mmel, std::span<const fixed_text::text<12>> stel,
            termination::status_ref errmes) {
  kr_callinfo::guard guard("KROAIE");
  const auto elad8 = widened(elad, mmnst);
  kroardie(act.substr(0, 1), unit, false, 1, dummy_real, false, 1, dummy_double, true, dim, array, start, number,
           jump, addlab, usesei, begmat, chrow, chcol, setnor, elnor, setnoc, mmnst, stelst, elad8, mmel, stel,
           errmes);
}

void kroare(std::string_view act, std::int32_t unit, std::int32_t dim, std::span<const float> array,
            std::int32_t start, std::int32_t number, std::int32_t jump, bool addlab, bool usesei, bool begmat,
            std::string_view chrow, std::string_view chcol, std::int32_t setnor, std::int32_t elnor,
            std::int32_t setnoc, std::int32_t mmnst, std::span<const char> stelst,
            std::span<const std::int32_t> elad, std::int32_t mmel, std::span<const fixed_text::text<12>> stel,
            termination::status_ref errmes) {
  kr_callinfo::guard guard("KROARE");
  const auto elad8 = widened(elad, mmnst);
  kroardie(act.substr(0, 1), unit, true, dim, array, false, 1, dummy_double, false, 1, dummy_int, start, number,
           jump, addlab, usesei, begmat, chrow, chcol, setnor, elnor, setnoc, mmnst, stelst, elad8, mmel, stel,
           errmes);
}

void krtoai(std::string_view act, std::int32_t unit, std::int32_t dim, std::span<const std::int32_t> array,
            std::int32_t start, std::int32_t number, std::int32_t jump, termination::status_ref errmes) {
  kr_callinfo::guard guard("KRTOAI");
  if (number <= 0) return;
  kroaie(act, unit, dim, array, start, number, jump, false, false, false, " ", " ", 0, 0, 0, 1, dummy_stelst,
         std::span<const std::int32_t>(dummy_int), 1, {}, errmes);
}

void krtoar(std::string_view act, std::int32_t unit, std::int32_t dim, std::span<const float> array,
            std::int32_t start, std::int32_t number, std::int32_t jump, termination::status_ref errmes) {
  kr_callinfo::guard guard("KRTOAR");
  if (number <= 0) return;
  kroare(act, unit, dim, array, start, number, jump, false, false, false, " ", " ", 0, 0, 0, 1, dummy_stelst,
         std::span<const std::int32_t>(dummy_int), 1, {}, errmes);
}

void krtoardi(std::string_view act, std::int32_t unit, bool usesinglearray, std::int64_t dimsinglearray,
              std::span<const float> singlearray, bool usedoublearray, std::int64_t dimdoublearray,
              std::span<const double> doublearray, bool useintarray, std::int64_t dimintarray,
              std::span<const std::int32_t> intarray, std::int64_t start, std::int64_t number, std::int64_t jump,
              termination::status_ref errmes) {
  kr_callinfo::guard guard("KRTOARDI");
  if (number <= 0) return;
  kroardie(act, unit, usesinglearray, dimsinglearray, singlearray, usedoublearray, dimdoublearray, doublearray,
           useintarray, dimintarray, intarray, start, number, jump, false, false, false, " ", " ", 0, 0, 0, 1,
           dummy_stelst, dummy_elad, 1, {}, errmes);
}
