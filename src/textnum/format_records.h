// A formatted write by a whole format text: the records that a WRITE with a
// format such as "(/A/A,I7,A,I6/A,1P,4E12.4)" and a list of items gives.
// Numbers are formatted by the one formatting helper (fortran_format.h); this
// adds the control of the format: quoted text, A[w], Iw[.m], Lw, F/E/ES/EN/G/D
// edits, repeat counts and parenthesised groups, the scale factor kP (kept
// to the end of the write, reversion included), Tn, TLn, TRn, nX, the record
// break "/" and the list end ":". The write ends at the first data edit (or
// ":") met with no item left; when items remain at the end of the format, a
// new record starts and the format goes on from its last group at the outer
// level (with that group's repeat count), or from its start when it has none.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace ffmt {

// One item of the output list.
struct item {
  enum class kind { integer, single, real, text, logical };
  kind k = kind::integer;
  std::int64_t i = 0;
  double r = 0.0;
  float f = 0.0f;
  std::string s;
  bool b = false;
  item(std::int64_t v) : k(kind::integer), i(v) {}  // NOLINT: items are written as values
  item(std::int32_t v) : k(kind::integer), i(v) {}  // NOLINT
  item(float v) : k(kind::single), f(v) {}          // NOLINT
  item(double v) : k(kind::real), r(v) {}           // NOLINT
  item(std::string_view v) : k(kind::text), s(v) {} // NOLINT
  item(const char* v) : k(kind::text), s(v) {}      // NOLINT
  item(const std::string& v) : k(kind::text), s(v) {}  // NOLINT
  static item logical(bool v) {
    item t(std::int64_t{0});
    t.k = kind::logical;
    t.b = v;
    return t;
  }
};

// The records (lines, without their ends) of the write. A fault of the
// format gives the records written before it was found, then one record
// naming it (the whole format is read before anything is written).
std::vector<std::string> write_records(std::string_view format, const std::vector<item>& items);

}  // namespace ffmt
