// The argument-set lookups of module mvinc5: the set of each argument of a
// coefficient or variable (getfullargsetno), their sizes (getsizesarray) and
// the sets and elements of a READ, WRITE or DISPLAY argument list
// (getrwdseteltargno).

#include "tables/argument_sets.h"

#include <string>

#include "base/kr_output.h"
#include "tables/condensed_tables.h"
#include "tables/element_names.h"
#include "tables/qbqgcom1.h"
#include "tables/table.h"
#include "textnum/text_scan.h"

namespace mvinc5 {

namespace {

using table_store::at;

// The argument list of coefficient or variable `number`: count and start in
// the flat list, and the flat list itself. False (after the stop) for an
// unknown kind or a number out of range.
struct arg_list {
  std::int32_t nargs = 0;
  std::int32_t start = 0;
  const table_store::alloc_array<std::int32_t>* flat = nullptr;
  std::int32_t set(std::int32_t k) const { return at(*flat, start + k - 1); }  // k from 1
};

bool args_of(std::string_view tag, std::string_view csvctp, std::int32_t number, arg_list& out,
             termination::status_ref errmes) {
  const qbqgcom1::qbqgcom1_state& t = qbqgcom1::vars();
  const std::string_view kind = fixed_text::trim_right(csvctp);
  if (kind == "cs") {
    if (number < 1 || number > t.numcs) {
      termination::status_stop(tag, "E-CSVCNO out of range (cs)", termination::prog_err_id, errmes);
      return false;
    }
    out = {at(t.csnind, number), at(t.csstnp, number), &table::vars().csstn};
  } else if (kind == "vc") {
    if (number < 1 || number > t.numvc) {
      termination::status_stop(tag, "E-CSVCNO out of range (vc)", termination::prog_err_id, errmes);
      return false;
    }
    out = {at(t.vcnind, number), at(t.vcstnp, number), &table::vars().vcstn};
  } else {
    termination::status_stop(tag, "E-Unexpected CSVCTP: " + std::string(csvctp), termination::prog_err_id, errmes);
    return false;
  }
  out.nargs = std::min<std::int32_t>(out.nargs, static_cast<std::int32_t>(max_full_args));
  return true;
}

// Entry (row, k) of an (maximum, 7) table, k from 1.
std::int32_t cell(const table_store::alloc_array<std::int32_t>& a, std::int32_t maximum, std::int32_t row,
                  std::int32_t k) {
  return (*a)[static_cast<std::size_t>(row - 1) + static_cast<std::size_t>(maximum) * static_cast<std::size_t>(k - 1)];
}

}  // namespace

void getfullargsetno(std::string_view csvctp, std::int32_t number, std::int32_t& nargs,
                     std::array<std::int32_t, max_full_args>& setno, termination::status_ref errmes) {
  arg_list a;
  if (!args_of("GetFullArgSetNo", csvctp, number, a, errmes)) return;
  nargs = a.nargs;
  setno.fill(0);
  for (std::int32_t k = 1; k <= a.nargs; ++k) setno[static_cast<std::size_t>(k - 1)] = a.set(k);
}

void getsizesarray(std::string_view csvctp, std::int32_t number, std::array<std::int32_t, max_full_args>& sizes,
                   termination::status_ref errmes) {
  arg_list a;
  if (!args_of("GetSizesArray", csvctp, number, a, errmes)) return;
  sizes.fill(1);
  for (std::int32_t k = 1; k <= a.nargs; ++k) sizes[static_cast<std::size_t>(k - 1)] = at(qbqgcom1::vars().ssz, a.set(k));
}

void getrwdseteltargno(std::string_view actp, std::string_view csvctp, std::int32_t stmt,
                       std::array<std::int32_t, 7>& setno, std::array<std::int32_t, 7>& eltno,
                       termination::status_ref errmes) {
  static constexpr std::string_view tag = "GetRWDSetEltArgNo";
  const qbqgcom1::qbqgcom1_state& t = qbqgcom1::vars();
  const std::string_view kind = fixed_text::trim_right(actp);
  const table_store::alloc_array<std::int32_t>*csn = nullptr, *arg = nullptr, *sei = nullptr;
  std::int32_t used = 0, maximum = 0;
  if (kind == "rd") {
    csn = &t.rdcsn, arg = &t.rdarg, sei = &t.rdseteltisin, used = t.numrd, maximum = t.mmnrd;
  } else if (kind == "wr") {
    csn = &t.wrcsn, arg = &t.wrarg, sei = &t.wrseteltisin, used = t.numwr, maximum = t.mmnwr;
  } else if (kind == "ds") {
    csn = &t.dscsn, arg = &t.dsarg, sei = &t.dsseteltisin, used = t.numds, maximum = t.mmnds;
  } else {
    termination::status_stop(tag, "E-Unexpected ACTP: " + std::string(actp), termination::prog_err_id, errmes);
    return;
  }
  const std::string_view vkind = fixed_text::trim_right(csvctp);
  if (vkind != "cs" && vkind != "vc") {
    termination::status_stop(tag, "E-Unexpected CSVCTP: " + std::string(csvctp), termination::prog_err_id, errmes);
    return;
  }
  if (stmt < 1 || stmt > used) {
    termination::status_stop(tag, "E-Statement number out of range", termination::prog_err_id, errmes);
    return;
  }
  std::int32_t number = at(*csn, stmt);
  if (kind == "ds" && vkind == "vc") number = -number;  // a displayed variable is stored negated
  arg_list a;
  if (!args_of(tag, csvctp, number, a, errmes)) return;
  const std::int32_t nargs = std::min<std::int32_t>(a.nargs, 7);

  setno.fill(0);
  eltno.fill(0);
  for (std::int32_t k = 1; k <= nargs; ++k) {
    const std::int32_t code = cell(*arg, maximum, stmt, k);
    const std::int32_t in = cell(*sei, maximum, stmt, k);
    auto& s = setno[static_cast<std::size_t>(k - 1)];
    auto& e = eltno[static_cast<std::size_t>(k - 1)];
    if (code == 0) {
      if (kind == "wr") {
        kr_output::kr_to_out("t", 0, "ArgEltNo(" + std::to_string(k) + ")=" + std::to_string(code));
      }
      termination::status_stop(tag, "E-Expect ArgEltNo positive here " + std::string(actp), termination::prog_err_id,
                               errmes);
      return;
    }
    if (code < 0) {
      s = in;
      e = -code;
    } else if (kind != "wr" || in == 0) {
      s = code;
    } else if (in > 0) {
      if (code > qbqgcom1::dimloopigarray) {
        termination::status_stop(tag, "E-Loop number out of range", termination::prog_err_id, errmes);
        return;
      }
      s = in;
      e = t.loopigarray[static_cast<std::size_t>(code - 1)].loopvalue;
    } else {
      termination::status_stop(tag, "E-Expect wrSetEltIsIn to be non-negative", termination::prog_err_id, errmes);
      return;
    }
  }

  // Elements named by an argument are counted within the array's own argument set.
  const auto& stel = mvinc3::vars().stel;
  for (std::int32_t k = 1; k <= nargs; ++k) {
    auto& s = setno[static_cast<std::size_t>(k - 1)];
    auto& e = eltno[static_cast<std::size_t>(k - 1)];
    if (e <= 0) continue;
    const std::int32_t own = a.set(k);
    const std::int64_t at_name = static_cast<std::int64_t>(at(t.stadd, s)) + e - 1;
    fixed_text::text<12> name;
    if (stel && at_name >= 1 && at_name <= static_cast<std::int64_t>(stel->size())) name = (*stel)[at_name - 1];
    bool found = false;
    std::int32_t pos = 0;
    if (stel && !name.blank()) {
      gicfd(name.view(), static_cast<std::int32_t>(stel->size()), *stel, at(t.stadd, own), at(t.ssz, own), found, pos,
            errmes);
    }
    if (!found) {
      termination::status_stop(tag, "E-Element " + name.str() + " not found in " + at(t.stnam, own).str(),
                               termination::prog_err_id, errmes);
      return;
    }
    if (own != s) {
      s = own;
      e = pos - at(t.stadd, own) + 1;
    }
  }
}

}  // namespace mvinc5
