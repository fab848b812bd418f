// The label of one component of a variable (krcta2).

#include "textdata/krcta2.h"

#include <array>
#include <string>

#include "base/fixed_text.h"
#include "base/kr_callinfo.h"
#include "base/kr_output.h"
#include "base/m_str.h"
#include "base/sorting.h"

namespace {

constexpr std::string_view tag_krcta2 = "KRCTA2";
constexpr std::string_view tag_krcnta = "KRCNTA";
constexpr std::string_view tag_kratc2 = "KRATC2";

// Most arguments a component label handles.
constexpr std::int32_t max_args = 7;
// Width of the work text that receives the element part of the label.
constexpr std::size_t work_width = 100;
// Longest element name the label builder takes.
constexpr std::size_t max_element_name = 40;

// Entry i (from 1) of a table; a position outside the table is a program
// error, stopped before anything is read beyond the caller's storage.
bool table_entry(std::span<const std::int32_t> table, std::int64_t i, std::int32_t& value) {
  if (i < 1 || i > static_cast<std::int64_t>(table.size())) {
    termination::error_stop(tag_krcta2, "E-Table position out of range", termination::prog_err_id);
    return false;
  }
  value = table[static_cast<std::size_t>(i - 1)];
  return true;
}

bool name_entry(const krdup1::name_list& names, std::int64_t i, std::string_view& value) {
  if (i < 1 || i > static_cast<std::int64_t>(names.size())) {
    termination::error_stop(tag_krcta2, "E-Table position out of range", termination::prog_err_id);
    return false;
  }
  value = names(static_cast<std::int32_t>(i));
  return true;
}

// Splits a component number into the element positions arg(1..narg) of the
// arguments, the first argument varying fastest.
bool component_positions(std::int32_t cmpno, std::int32_t narg,
                         const std::array<std::int32_t, max_args>& setsz,
                         std::array<std::int32_t, max_args>& arg) {
  if (narg > max_args) {
    termination::error_stop(tag_krcnta, "E-NARG too big", termination::prog_err_id);
    return false;
  }
  std::array<std::int64_t, max_args + 1> sizeprod{};
  sizeprod[0] = 1;
  for (std::int32_t i = 1; i <= narg; ++i) sizeprod[i] = sizeprod[i - 1] * setsz[i - 1];
  std::int64_t r = static_cast<std::int64_t>(cmpno) - 1;
  for (std::int32_t j = narg; j >= 1; --j) {
    const std::int64_t div = sizeprod[j - 1];
    if (div <= 0) {
      termination::error_stop(tag_krcnta, "E-Cannot divide by DIV here", termination::prog_err_id);
      return false;
    }
    const std::int64_t k = r / div;
    if (j == narg && k >= setsz[narg - 1]) {
      kr_output::kr_to_out("t", 0, "CMPNO=", m_str::str_from_int(cmpno), ", NARG=",
                           m_str::str_from_int(narg), ", N1=",
                           m_str::str_from_re(static_cast<float>(k)), ", SETSZ(NARG)=",
                           m_str::str_from_re(static_cast<float>(setsz[narg - 1])));
      termination::error_stop(tag_krcnta, "E-CMPNO too big", termination::prog_err_id);
      return false;
    }
    const std::int64_t position = k + 1;
    if (position < 1 || position > setsz[j - 1]) {
      termination::error_stop(tag_krcnta, "E-Argument out of range", termination::prog_err_id);
      return false;
    }
    arg[j - 1] = static_cast<std::int32_t>(position);
    r %= div;
  }
  return true;
}

// The element part of the label: for one argument the element alone, for two
// or more "(" e1 sep e2 ... ")". Elements of sets whose names are known are
// their names (quoted when addquo), the others their positions in decimal.
bool element_label(std::int32_t narg, const std::array<std::int32_t, max_args>& arg,
                   const std::array<std::int32_t, max_args>& argset,
                   const krdup1::name_list& stelst, std::span<const std::int32_t> elad,
                   const krdup1::name_list& stel, std::string_view sep, bool addquo,
                   std::string& label) {
  const auto too_short = [] {
    termination::error_stop(tag_kratc2, "E-CHAR too short", termination::user_err_id);
    return false;
  };
  label.clear();
  if (narg == 0) {
    label = "1";
    return true;
  }
  if (narg >= 2) label = "(";
  for (std::int32_t i = 1; i <= narg; ++i) {
    const std::int32_t s = argset[i - 1];
    std::string_view status;
    if (!name_entry(stelst, s, status)) return false;
    std::string entry;
    if (!status.empty() && status[0] == 'k') {
      std::int32_t first = 0;
      if (!table_entry(elad, s, first)) return false;
      std::string_view name;
      if (!name_entry(stel, static_cast<std::int64_t>(first) + arg[i - 1] - 1, name)) return false;
      if (name.size() > max_element_name) {
        termination::error_stop(tag_kratc2, "LEN(ELTNAM) < LEN(STEL(1))", termination::user_err_id);
        return false;
      }
      const std::string_view trimmed = fixed_text::trim_right(name);
      if (addquo) {
        entry = "\"";
        entry += trimmed;
        entry += "\"";
      } else {
        entry = trimmed;
      }
    } else {
      entry = m_str::str_from_int(arg[i - 1]).view();
    }
    if (label.size() + entry.size() > work_width) return too_short();
    label += entry;
    if (i < narg) {
      if (label.size() + sep.size() > work_width) return too_short();
      label += sep;
    }
  }
  if (narg >= 2) {
    if (label.size() + 1 > work_width) return too_short();
    label += ")";
  }
  return true;
}

}  // namespace

void krcta2(std::int32_t vcno, std::int32_t cmpno, std::int32_t mmnvc, std::int32_t numvc,
            const krdup1::name_list& vcnam, std::span<const std::int32_t> vcnind,
            std::int32_t dvcstn, std::span<const std::int32_t> vcstn, std::int32_t mmnst,
            const krdup1::name_list& stelst, std::span<const std::int32_t> ssz,
            std::span<const std::int32_t> elad, std::int32_t mmel, const krdup1::name_list& stel,
            std::string_view sep, bool addquo, termination::status_ref char_,
            std::int32_t& lchar, termination::status_ref errmes) {
  kr_callinfo::guard g(tag_krcta2);
  if (vcno < 1 || vcno > numvc) {
    errmes.set("E-VCNO out of range");
    termination::error_stop(tag_krcta2, "E-VCNO out of range", termination::prog_err_id);
    return;
  }
  std::int32_t narg = 0;
  if (!table_entry(vcnind, vcno, narg)) return;
  // The argument sets of variable vcno follow those of the variables before it.
  std::int32_t skip = 0;
  inttot(mmnvc, vcno - 1, vcnind, skip, errmes);
  if (narg > max_args) {
    termination::error_stop(tag_krcnta, "E-NARG too big", termination::prog_err_id);
    return;
  }
  std::array<std::int32_t, max_args> argset{};
  std::array<std::int32_t, max_args> setsz{};
  for (std::int32_t i = 1; i <= narg; ++i) {
    if (!table_entry(vcstn, static_cast<std::int64_t>(skip) + i, argset[i - 1])) return;
    if (!table_entry(ssz, argset[i - 1], setsz[i - 1])) return;
  }
  std::array<std::int32_t, max_args> argno{};
  if (!component_positions(cmpno, narg, setsz, argno)) return;
  std::string label;
  if (!element_label(narg, argno, argset, stelst, elad, stel, sep, addquo, label)) return;

  std::string_view name;
  if (!name_entry(vcnam, vcno, name)) return;
  const std::string vcname = fixed_text::pad(name, 20);
  const std::string_view trimmed = fixed_text::trim_right(vcname);
  const std::string_view vname = trimmed.empty() ? std::string_view(vcname).substr(0, 1) : trimmed;

  std::string result;
  if (narg == 0) {
    result = vcname;
    lchar = static_cast<std::int32_t>(vname.size());
  } else if (narg == 1) {
    result = std::string(vname) + "(" + label + ")";
    lchar = static_cast<std::int32_t>(result.size());
  } else {
    result = std::string(vname) + label;
    lchar = static_cast<std::int32_t>(result.size());
  }
  char_.set(result);
  // The label is cut to the caller's text; its length never points beyond it.
  const auto width = static_cast<std::int32_t>(char_.view().size());
  if (lchar > width) lchar = width;
}
