// Entries the program adds to the model tables: a system name for a set, the
// intersection of two sets (a set, its expression and two subset entries) and
// a mapping entry. Growing the set or subset table through its shared core
// grows every array indexed by set or subset with it (qbqgcom1_sets.cpp).
#include <string>

#include "base/kr_output.h"
#include "tables/qbqgcom1.h"
#include "tables/qgbas1.h"
#include "tables/table.h"
#include "textnum/text_scan.h"

namespace table {

namespace {

bool name_used(std::string_view name, std::int32_t upto, termination::status_ref errmes) {
  const auto& s = qbqgcom1::vars();
  for (std::int32_t k = 1; k <= upto; ++k) {
    bool eq = false;
    iccheq(text<12>(name).view(), table_store::at(s.stnam, k).view(), eq, errmes);
    if (eq) return true;
  }
  return false;
}

}  // namespace

void qbfindsyssetname(std::int32_t /*mmnst*/, std::int32_t numst, const std::vector<text<12>>& stnam,
                      krrun::field_ref newsetname, termination::status_ref errmes) {
  for (std::int64_t k = 1; k <= 999999999; ++k) {
    const text<12> name("SYS" + std::to_string(k));
    bool used = false;
    for (std::int32_t j = 1; j <= numst && j <= static_cast<std::int32_t>(stnam.size()); ++j) {
      bool eq = false;
      iccheq(name.view(), stnam[static_cast<std::size_t>(j - 1)].view(), eq, errmes);
      if (eq) {
        used = true;
        break;
      }
    }
    if (!used) {
      newsetname.set(name.view());
      return;
    }
  }
  termination::status_stop("QBFindSYSSetName", "E-Did not find new set name", termination::prog_err_id, errmes);
}

void qbfindsetint(std::int32_t setno1, std::int32_t setno2, bool& found, std::int32_t& setnofound,
                  termination::status_ref) {
  const auto& s = qbqgcom1::vars();
  const auto& b = qgbas1::vars();
  found = false;
  setnofound = 0;
  std::int64_t start = 0;
  for (std::int32_t kst = 1; kst <= s.numst; ++kst) {
    const std::int32_t nterms = table_store::at(b.ntermssetexp, kst);
    if (table_store::at(s.stelst, kst) == 'E' && nterms == 3 && table_store::at(b.setexparray, start + 1) == setno1 &&
        table_store::at(b.setexparray, start + 2) == -4 && table_store::at(b.setexparray, start + 3) == setno2) {
      found = true;
      setnofound = kst;
      return;
    }
    start += nterms;
  }
}

void qbaddsetint(std::int32_t setno1, std::int32_t setno2, termination::status_ref errmes) {
  constexpr std::string_view tag = "QBADDSetINT";
  auto& s = qbqgcom1::vars();
  auto& b = qgbas1::vars();
  if (s.numst >= s.mmnst) qbqgcom1::qbalst("d", 2 * s.mmnst + 1, s.mmnst + 1, errmes);
  ++s.numst;
  const std::int32_t k = s.numst;
  table_store::at(s.sttp, k) = 'n';
  std::string name = ("S" + std::to_string(setno1) + "INTS" + std::to_string(setno2)).substr(0, 12);
  if (name_used(name, k - 1, errmes)) {
    std::vector<text<12>> names(s.stnam->begin(), s.stnam->begin() + (k - 1));
    std::string sys(12, ' ');
    qbfindsyssetname(s.mmnst, k - 1, names, sys, errmes);
    name = sys;
  }
  table_store::at(s.stnam, k) = name;
  table_store::at(s.stnamedby, k) = 's';
  std::string name2(table_store::at(s.stnam, setno2).trimmed());
  if (name2.empty()) name2 = " ";
  table_store::at(s.stlb, k) = "Intersection of set " + std::to_string(setno1) + " \"" +
                               std::string(table_store::at(s.stnam, setno1).trimmed()) + "\" and set " +
                               std::to_string(setno2) + " \"" + name2 + "\"";
  if (k > b.dimntermssetexp) {
    kr_output::kr_to_out("t", 0, "NUMST=", std::to_string(k), ", DimNTermsSetExp=",
                         std::to_string(b.dimntermssetexp));
    termination::status_stop(tag, "E-DimNTermsSetExp is too small", termination::prog_err_id, errmes);
    return;
  }
  table_store::at(b.ntermssetexp, k) = 3;
  const std::int64_t start = qgbas1::setexp_offset(k);
  if (b.dimsetexparray < start + 3) {
    const std::int64_t want = 2 * (start + 3);
    if (!table_store::fits_int32(tag, want, "Set-expression store", errmes)) return;
    qgbas1::qgrasetexparray(static_cast<std::int32_t>(want), errmes);
  }
  table_store::at(b.setexparray, start + 1) = setno1;
  table_store::at(b.setexparray, start + 2) = -4;
  table_store::at(b.setexparray, start + 3) = setno2;
  table_store::at(b.numsetsingleton, k) = 0;
  table_store::at(s.stszst, k) = 'e';
  table_store::at(s.stelst, k) = 'E';
  table_store::at(s.stiscn, k) = -150;
  table_store::at(s.stiecn, k) = -150;
  table_store::at(s.stszcn, k) = 0;
  // Room for two subset entries.
  if (s.numss + 2 > s.mmnss) qbqgcom1::qbalss("d", 2 * s.mmnss + 1, s.mmnss + 2, errmes);
  for (std::int32_t j = 1; j <= 2; ++j) {
    const std::int32_t ss = s.numss + j;
    table_store::at(s.sstp, ss) = 'e';
    table_store::at(s.ssltsn, ss) = k;
    table_store::at(s.ssenhd, ss) = "    ";
    table_store::at(s.ssenfn, ss) = 0;
    table_store::at(s.ssbgsn, ss) = j == 1 ? setno1 : setno2;
  }
  s.numss += 2;
}

void qbaddmf(std::string_view neededfor, std::int32_t domsetno, std::int32_t codomsetno,
             termination::status_ref errmes) {
  const char letter = neededfor.empty() ? ' ' : neededfor[0];
  if (fixed_text::trim_right(neededfor).size() != 1 || (letter != kind_generated && letter != kind_solver)) {
    termination::status_stop("QBADDMF", "E-Unexpected NeededFor: " + std::string(neededfor),
                             termination::prog_err_id, errmes);
    return;
  }
  bool found = false;
  std::int32_t mfno = 0;
  qbqgcom1::findmfnumber(domsetno, codomsetno, std::string_view(&letter, 1), found, mfno, errmes);
  if (found) return;
  auto& s = qbqgcom1::vars();
  if (s.nummf >= s.mmnmf) qbqgcom1::qbalmf("d", 2 * s.mmnmf + 1, s.mmnmf + 1, errmes);
  ++s.nummf;
  table_store::at(s.mfdomain, s.nummf) = domsetno;
  table_store::at(s.mfcodomain, s.nummf) = codomsetno;
  table_store::at(s.mfneededforqgormv, s.nummf) = letter;
}

}  // namespace table
