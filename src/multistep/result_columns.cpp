// The result columns and the labelling of one component in messages.
#include "multistep/result_columns.h"

#include <algorithm>
#include <string>

#include "startup/arith_checks.h"
#include "tables/condensed_tables.h"
#include "tables/element_names.h"
#include "tables/qbqgcom1.h"
#include "tables/table_store.h"
#include "textdata/krcta2.h"
#include "textnum/fp_random.h"
#include "textnum/krdup1.h"

namespace result_columns {

namespace {

using table_store::whole;

// The known-elements letters as one-character names, for the label routines.
std::vector<fixed_text::text<1>> letter_names(std::span<const char> v) {
  std::vector<fixed_text::text<1>> out;
  out.reserve(v.size());
  // The length 1 is given explicitly because a lone char has no terminating null to stop at.
  for (char c : v) out.emplace_back(std::string_view(&c, 1));
  return out;
}

}  // namespace

// The spans in the returned record own nothing: they view the model's storage, so the record must
// be taken again if those arrays are reallocated.
tables from_model() {
  const auto& m = mvinc1::sim();
  const auto& q = qbqgcom1::vars();
  tables t;
  t.numbvc = m.numbvc;
  t.bvcncp = whole(m.bvcncp);
  t.bvctp = whole(m.bvctp);
  t.bvcnam = whole(m.bvcnam);
  t.bvcnin = whole(m.bvcnin);
  t.bvcstn = whole(m.bvcstn);
  t.dbvcsn = m.dbvcsn;
  t.mmnst = q.mmnst;
  t.stelst = whole(q.stelst);
  t.ssz = whole(q.ssz);
  t.elad = whole(q.stadd);
  const auto& e = mvinc3::vars();
  t.mmel = e.mmel;
  // A null element table becomes an empty span instead of being dereferenced.
  t.stel = e.stel ? std::span<const fixed_text::text<12>>(*e.stel) : std::span<const fixed_text::text<12>>();
  return t;
}

// Summed in 64 bits, so the total itself cannot wrap; qgcbsl narrows it to 32 bits for tbcol.
// Counts of 3, 1 and 4 give 8, and no variables give 0.
std::int64_t column_count(const tables& t) {
  std::int64_t n = 0;
  for (std::int32_t i = 0; i < t.numbvc; ++i) n += t.bvcncp[static_cast<std::size_t>(i)];
  return n;
}

void check_component(const tables& t, std::int32_t vcno, std::int32_t cmpno, std::string_view line1,
                     bool& fatal, termination::status_ref errmes) {
  // Most components raise no flag: look before building the labels.
  m_ieee::testflag();
  const auto& flags = m_ieee::vars().flags;
  // Leaving here keeps fatal as the caller had it.
  if (!flags[0] && !flags[1] && !flags[2]) return;
  const auto letters = letter_names(t.stelst);
  bool found = false;
  krapsc(false, vcno, cmpno, line1, "  for", t.numbvc, t.numbvc, t.bvcnam, t.bvcnin, t.dbvcsn, t.bvcstn, t.mmnst,
         letters, t.ssz, t.elad, t.mmel, t.stel, false, ",", true, found, errmes);
  // Only ever raised, so one flag of the caller's gathers the outcome of a whole walk and a later
  // good component cannot erase an earlier fatal one.
  if (found) fatal = true;
}

std::string label(const tables& t, std::int32_t vcno, std::int32_t cmpno, termination::status_ref errmes) {
  const auto letters = letter_names(t.stelst);
  std::string text(512, ' ');
  std::int32_t len = 0;
  krcta2(vcno, cmpno, t.numbvc, t.numbvc, t.bvcnam, t.bvcnin, t.dbvcsn, t.bvcstn, t.mmnst, letters, t.ssz, t.elad,
         t.mmel, t.stel, ",", true, text, len, errmes);
  // Clamping before the cast keeps a negative length from becoming a huge unsigned one: -1 gives
  // an empty label, 600 gives 512 characters.
  return text.substr(0, static_cast<std::size_t>(std::clamp<std::int32_t>(len, 0, 512)));
}

}  // namespace result_columns
