// Array positions, labels, set-element, argument, size and position texts.
#include "textdata/positions.h"

#include <algorithm>

#include "base/io_reports.h"
#include "base/kr_callinfo.h"
#include "base/kr_output.h"
#include "base/m_str.h"
#include "base/m_str_ops.h"
#include "textnum/numconv.h"

namespace {

// Writes text into char_ from its first character, leaving what lies beyond
// as it was.
void put_front(krrun::field_ref char_, std::string_view text) {
  // Callers must have checked that text fits, since the replacement would otherwise make whole
  // longer than the field.
  std::string whole(char_.view());
  whole.replace(0, text.size(), text);
  char_.set(whole);
}

// At most 40 characters without trailing blanks. A blank name becomes one blank, so each entry
// takes at least one character in the texts built here.
std::string name40(std::string_view name) {
  std::string_view s = name.substr(0, std::min<std::size_t>(name.size(), 40));
  s = fixed_text::trim_right(s);
  return s.empty() ? std::string(1, ' ') : std::string(s);
}

}  // namespace

namespace textdata {

// Sets are numbered from 1; a number outside the table gives a blank name and no stop.
std::string set_tables::set_name(std::int32_t s) const {
  if (s < 1 || static_cast<std::size_t>(s) > stnm.size()) return " ";
  return name40(stnm[static_cast<std::size_t>(s - 1)].view());
}

std::string set_tables::element(std::int32_t s, std::int64_t e) const {
  if (s < 1 || static_cast<std::size_t>(s) > elad.size()) return " ";
  // elad gives the position in stel, counted from 1, of the set's first element: with elad 11,
  // element 3 is at position 13, index 12. The sum is formed in 64 bits.
  const std::int64_t p = elad[static_cast<std::size_t>(s - 1)] + e - 1;
  if (p < 1 || static_cast<std::size_t>(p) > stel.size()) return " ";
  return name40(stel[static_cast<std::size_t>(p - 1)].view());
}

}  // namespace textdata

void krarrposi8(std::int32_t acdim, std::int32_t, std::span<const std::int64_t> argarray,
                std::span<const std::int64_t> dimarray, std::int64_t& arrposition, termination::status_ref) {
  // The first argument varies fastest: mult is the product of the sizes before the current one.
  // Sizes 3 and 4 with arguments 2 and 3 give 1 + 1*1 + 2*3 = 8. No arguments give position 1.
  std::int64_t pos = 1;
  std::int64_t mult = 1;
  for (std::int32_t i = 0; i < acdim; ++i) {
    const auto iu = static_cast<std::size_t>(i);
    pos += (argarray[iu] - 1) * mult;
    mult *= dimarray[iu];
  }
  arrposition = pos;
}

void krcmultarr(std::int32_t acdim, const std::array<std::int64_t, 15>& dimarray,
                std::array<std::int64_t, 15>& multarray, termination::status_ref) {
  kr_callinfo::guard g("KRCMultArr");
  // Computes once the multipliers that krarrposi8 builds as it goes: sizes 3, 4, 5 give 1, 3, 12.
  // Entries beyond acdim stay 1.
  multarray.fill(1);
  for (std::int32_t i = 2; i <= std::min(acdim, 15); ++i) {
    multarray[static_cast<std::size_t>(i - 1)] =
        multarray[static_cast<std::size_t>(i - 2)] * dimarray[static_cast<std::size_t>(i - 2)];
  }
}

void krcbpbase(std::int32_t thisdim, std::int32_t acdim, const std::array<std::int64_t, 15>& aposarray,
               const std::array<std::int64_t, 15>& multarray, std::array<std::int64_t, 16>& bigposbase,
               termination::status_ref) {
  // Adds the share of one dimension to the sum of the higher ones, so calls must run from the last
  // dimension down, with the entry behind the last one set beforehand. Sizes 3 and 4 with
  // positions 2 and 3, starting from 0, give 6 and then 7, the offset counted from 0. After a
  // change in a low dimension the higher entries can be kept. The sixteenth entry serves d + 1 for
  // dimension 15.
  if (thisdim < 1 || thisdim > acdim || thisdim > 15) return;
  const auto d = static_cast<std::size_t>(thisdim - 1);
  bigposbase[d] = (aposarray[d] - 1) * multarray[d] + bigposbase[d + 1];
}

void krcnta(std::int32_t cmpno, std::int32_t narg, std::int32_t, std::span<const std::int32_t> setsz,
            std::span<std::int32_t> arg, termination::status_ref errmes) {
  constexpr std::string_view tag = "KRCNTA";
  // sizeprod has eight entries, the leading 1 and one product for each of up to seven arguments.
  if (narg > 7) {
    termination::status_stop(tag, "E-NARG too big", termination::prog_err_id, errmes);
    return;
  }
  std::array<std::int64_t, 8> sizeprod{};
  sizeprod[0] = 1;
  for (std::int32_t i = 1; i <= narg; ++i) {
    sizeprod[static_cast<std::size_t>(i)] = sizeprod[static_cast<std::size_t>(i - 1)] * setsz[static_cast<std::size_t>(i - 1)];
  }
  // Undoes the calculation of krarrposi8, from the last argument to the first, on an offset
  // counted from 0. Sizes 3 and 4 with cmpno 8 give r = 7; dividing by 3 gives argument 3 and
  // remainder 1, and dividing by 1 gives argument 2.
  std::int64_t r = static_cast<std::int64_t>(cmpno) - 1;
  for (std::int32_t j = narg; j >= 1; --j) {
    const std::int64_t div = sizeprod[static_cast<std::size_t>(j - 1)];
    // A size of 0 before argument j makes its divisor 0. A size of 0 in the last argument does not
    // show here, but fails the k >= sz test below.
    if (div <= 0) {
      termination::status_stop(tag, "E-Cannot divide by DIV here", termination::prog_err_id, errmes);
      return;
    }
    const std::int64_t k = r / div;
    const std::int32_t sz = setsz[static_cast<std::size_t>(j - 1)];
    // A component number that is too big shows at the last argument; for the others the remainder
    // is already below the product of the sizes up to them.
    if (j == narg && k >= sz) {
      kr_output::kr_to_out("t", 0, "CMPNO=", std::to_string(cmpno), ", NARG=", std::to_string(narg), ", N1=",
                           m_str::str_from_re(static_cast<float>(k)).to_string(), ", SETSZ(NARG)=",
                           m_str::str_from_re(static_cast<float>(sz)).to_string());
      termination::status_stop(tag, "E-CMPNO too big", termination::prog_err_id, errmes);
      return;
    }
    // Also catches a cmpno below 1: the negative offset gives a negative k at the latest at
    // argument 1, where the divisor is 1. Later arguments may already have been written by then.
    if (k + 1 < 1 || k + 1 > sz) {
      termination::status_stop(tag, "E-Argument out of range", termination::prog_err_id, errmes);
      return;
    }
    arg[static_cast<std::size_t>(j - 1)] = static_cast<std::int32_t>(k + 1);
    r %= div;
  }
}

void kratc2(std::int32_t narg, std::int32_t darg, std::span<const std::int32_t> arg,
            std::span<const std::int32_t> argset, std::int32_t, std::span<const char> stelst,
            std::span<const std::int32_t> elad, std::int32_t, std::span<const fixed_text::text<12>> stel,
            std::string_view sep, bool addquo, krrun::field_ref char_, std::int32_t& lchar,
            termination::status_ref errmes) {
  constexpr std::string_view tag = "KRATC2";
  if (darg < narg) {
    termination::status_stop(tag, "DARG < NARG", termination::user_err_id, errmes);
    return;
  }
  // A scalar has one component, written as "1".
  if (narg == 0) {
    char_.set("1");
    lchar = 1;
    return;
  }
  // The text grows in out, and each piece is checked against the room first, so a stop leaves
  // char_ and lchar as they were.
  const std::size_t room = char_.size();
  std::string out;
  if (narg >= 2) out = "(";
  for (std::int32_t i = 0; i < narg; ++i) {
    const auto iu = static_cast<std::size_t>(i);
    const std::int32_t s = argset[iu];
    std::string entry;
    // Only a set with status "k" has element names to show; for others the position is written in
    // digits. With quotes and a comma, element wool of a known set and position 3 of another give
    // ("wool",3), length 10.
    if (s >= 1 && static_cast<std::size_t>(s) <= stelst.size() && stelst[static_cast<std::size_t>(s - 1)] == 'k') {
      const std::int64_t p = static_cast<std::int64_t>(elad[static_cast<std::size_t>(s - 1)]) + arg[iu] - 1;
      entry = (p >= 1 && static_cast<std::size_t>(p) <= stel.size()) ? name40(stel[static_cast<std::size_t>(p - 1)].view())
                                                                      : std::string(" ");
      if (addquo) entry = "\"" + entry + "\"";
    } else {
      entry = std::to_string(arg[iu]);
    }
    if (out.size() + entry.size() > room) {
      termination::status_stop(tag, "E-CHAR too short", termination::user_err_id, errmes);
      return;
    }
    out += entry;
    if (i + 1 < narg) {
      if (out.size() + sep.size() > room) {
        termination::status_stop(tag, "E-CHAR too short", termination::user_err_id, errmes);
        return;
      }
      out += sep;
    }
  }
  // Parentheses belong to two or more arguments; a single one stands bare.
  if (narg >= 2) {
    if (out.size() + 1 > room) {
      termination::status_stop(tag, "E-CHAR too short", termination::user_err_id, errmes);
      return;
    }
    out += ")";
  }
  // What stood in char_ behind the text remains, so the caller must go by lchar.
  put_front(char_, out);
  lchar = static_cast<std::int32_t>(out.size());
}

void kratc3i8(std::int32_t narg, const std::array<std::int64_t, 15>& argposi8, bool usesetandeltinfo,
              const std::array<std::int32_t, 15>& argset, const textdata::set_tables& sets,
              std::int32_t lenstringsinstel, std::string_view sep, bool addquo, bool useargeltnam,
              std::span<const std::string> argeltnamarray, krrun::field_ref char_, std::int32_t& lchar,
              termination::status_ref errmes) {
  constexpr std::string_view tag = "KRATC3I8";
  // name40 cuts names at 40 characters, so longer ones are refused here and not shortened
  // unnoticed.
  if (lenstringsinstel > 40) {
    termination::status_stop(tag, "E-ELTNAM is too short", termination::prog_err_id, errmes);
    return;
  }
  if (narg <= 0) {
    char_.set("1");
    lchar = 1;
    return;
  }
  const std::size_t room = char_.size();
  std::string out;
  if (narg >= 2) out = "(";
  // Index into argeltnamarray, which holds names for the arguments with status "e" alone, in their
  // order. If arguments 2 and 4 have that status, they take its first and second name.
  std::size_t nextgiven = 0;
  for (std::int32_t i = 0; i < std::min(narg, 15); ++i) {
    const auto iu = static_cast<std::size_t>(i);
    std::string entry;
    const std::int32_t s = argset[iu];
    // Without set information, or with a set number outside the table, the status is blank and the
    // argument is written as a number.
    const char status = (usesetandeltinfo && s >= 1 && static_cast<std::size_t>(s) <= sets.stelst.size())
                            ? sets.stelst[static_cast<std::size_t>(s - 1)]
                            : ' ';
    if (status == 'k') {
      entry = sets.element(s, argposi8[iu]);
    } else if (status == 'e') {
      if (!useargeltnam) {
        termination::status_stop(tag, "E-STELST=\"e\" not allowed here", termination::prog_err_id, errmes);
        return;
      }
      // When the given names run out, the entry is a blank.
      entry = nextgiven < argeltnamarray.size() ? name40(fixed_text::pad(argeltnamarray[nextgiven], 40)) : " ";
      ++nextgiven;
    } else {
      entry = std::to_string(argposi8[iu]);
    }
    // Numbers are not quoted even when addquo is set.
    if (status == 'k' || status == 'e') {
      if (addquo) entry = "\"" + entry + "\"";
    }
    if (out.size() + entry.size() > room) {
      termination::status_stop(tag, "E-CHAR too short", termination::user_err_id, errmes);
      return;
    }
    out += entry;
    if (i + 1 < narg) {
      if (out.size() + sep.size() > room) {
        termination::status_stop(tag, "E-CHAR too short", termination::user_err_id, errmes);
        return;
      }
      out += sep;
    }
  }
  if (narg >= 2) {
    if (out.size() + 1 > room) {
      termination::status_stop(tag, "E-CHAR too short", termination::user_err_id, errmes);
      return;
    }
    out += ")";
  }
  put_front(char_, out);
  lchar = static_cast<std::int32_t>(out.size());
}

namespace {

// The set-element text of n arguments; stn(k), eln(k) for k = 1..n.
template <typename StnOf, typename ElnOf>
void set_element_text(std::string_view tag, std::int32_t n, std::string_view sep, StnOf stn, ElnOf eln,
                      const textdata::set_tables& sets, krrun::field_ref sech, std::int32_t& lsech,
                      termination::status_ref errmes) {
  const std::size_t len = sech.size();
  std::string out(len, ' ');
  if (len > 0) out[0] = '(';
  // Length so far, counting the opening parenthesis.
  std::size_t used = 1;
  bool short_of_room = false;
  // Counts the negative element numbers, of which only the sign matters: set COM with element 0,
  // then elements -3 and -9, give (COM,%1,%2) with length 11.
  std::int32_t running = 0;
  // One character separates the entries, so the rest of a longer sep is ignored.
  const char sepch = sep.empty() ? ' ' : sep[0];
  for (std::int32_t i = 1; i <= n; ++i) {
    const std::int32_t s = stn(i);
    const std::int64_t e = eln(i);
    std::string entry;
    if (e == 0) {
      entry = sets.set_name(s);
    } else if (e < 0) {
      entry = "%" + std::to_string(++running);
    } else if (sets.known(s)) {
      entry = "\"" + sets.element(s, e) + "\"";
    } else {
      entry = std::to_string(e);
    }
    // Characters beyond the field are dropped. An entry that is cut, or just fills the field,
    // leaves used equal to len, so the delimiter test below detects both cases.
    for (char c : entry) {
      if (used < len) out[used++] = c;
    }
    if (used < len) {
      out[used++] = i < n ? sepch : ')';
    } else {
      short_of_room = true;
    }
  }
  // Tested before sech and lsech are set, so neither receives a shortened text.
  if (short_of_room) {
    termination::status_stop(tag, "E-SECH too small", termination::prog_err_id, errmes);
    return;
  }
  sech.set(out);
  lsech = static_cast<std::int32_t>(used);
}

}  // namespace

void krses2(std::int32_t actdim, std::string_view sep, const std::array<std::int32_t, 7>& stn,
            const std::array<std::int32_t, 7>& eln, const textdata::set_tables& sets, krrun::field_ref sech,
            std::int32_t& lsech, termination::status_ref errmes) {
  constexpr std::string_view tag = "KRSES2";
  kr_callinfo::guard g(tag);
  // stn and eln have seven entries each.
  if (actdim > 7) {
    termination::status_stop(tag, "E-Cannot handle ACTDIM>7. Use KRSES3 instead?", termination::prog_err_id, errmes);
    return;
  }
  // The lambdas turn the numbering from 1 into array indexes and widen the element numbers, so
  // that both callers share set_element_text.
  set_element_text(
      tag, actdim, sep, [&](std::int32_t i) { return stn[static_cast<std::size_t>(i - 1)]; },
      [&](std::int32_t i) { return static_cast<std::int64_t>(eln[static_cast<std::size_t>(i - 1)]); }, sets, sech,
      lsech, errmes);
}

void krses3i8(std::int32_t actdim, std::string_view sep, std::span<const std::int32_t> stnarray,
              std::span<const std::int64_t> elnarray, const textdata::set_tables& sets, krrun::field_ref sech,
              std::int32_t& lsech, termination::status_ref errmes) {
  constexpr std::string_view tag = "KRSES3I8";
  kr_callinfo::guard g(tag);
  // No arguments give length 1, not 0, and skip the shared routine with its parenthesis.
  if (actdim <= 0) {
    sech.set("");
    lsech = 1;
    return;
  }
  set_element_text(
      tag, actdim, sep, [&](std::int32_t i) { return stnarray[static_cast<std::size_t>(i - 1)]; },
      [&](std::int32_t i) { return elnarray[static_cast<std::size_t>(i - 1)]; }, sets, sech, lsech, errmes);
}

void kragst(std::int32_t narg, std::int32_t, std::span<const std::int32_t> agsetn, std::int32_t start,
            std::int32_t, std::span<const fixed_text::text<12>> stnam, std::string_view sep,
            krrun::field_ref char_, std::int32_t& lchar, termination::status_ref errmes) {
  constexpr std::string_view tag = "KRAGST";
  kr_callinfo::guard g(tag);
  // Set before the early return, so no arguments give length 0 and leave char_ untouched.
  lchar = 0;
  if (narg <= 0) return;
  // Starts from the present contents, so what lies behind the finished text is kept.
  std::string out(char_.view());
  out[0] = '(';
  lchar = 1;
  const char sepch = sep.empty() ? ' ' : sep[0];
  for (std::int32_t i = 0; i < narg; ++i) {
    // start counts from 1: the arguments' set numbers are the narg entries of agsetn beginning
    // there, and each must be a valid index from 1 into stnam.
    const std::int32_t s = agsetn[static_cast<std::size_t>(start - 1 + i)];
    std::string_view name = fixed_text::trim_right(stnam[static_cast<std::size_t>(s - 1)].view());
    if (name.empty()) name = " ";
    const auto n = static_cast<std::int32_t>(name.size());
    std::string st(termination::status_width, ' ');
    // The name and the delimiter behind it must both fit. The result goes into a local status, so
    // errmes is used only on failure.
    tstlei(lchar + n + 1, static_cast<std::int32_t>(out.size()), "E 3 110", st);
    if (termination::is_error(st)) {
      termination::status_stop(tag, st, termination::user_err_id, errmes);
      return;
    }
    out.replace(static_cast<std::size_t>(lchar), name.size(), name);
    // lchar moves past the name and its delimiter, which goes in the last place counted. For COM
    // and REG it runs 1, 5, 9 and the text is (COM,REG).
    lchar += n + 1;
    out[static_cast<std::size_t>(lchar - 1)] = i + 1 < narg ? sepch : ')';
  }
  char_.set(out);
}

namespace {

void size_text7(std::string_view tag, std::int32_t& acdim, const std::array<std::int32_t, 7>& d,
                krrun::field_ref char_, std::int32_t& lchar, termination::status_ref errmes) {
  // A negative acdim asks for the number of dimensions to be found: the last one whose size is 0
  // or above 1, so trailing sizes of 1 are dropped. Sizes 3,1,4,1,1,1,1 give 3 and the text 3x1x4.
  // The caller's acdim is changed.
  if (acdim < 0) {
    acdim = 0;
    for (std::int32_t k = 7; k >= 1; --k) {
      const std::int32_t s = d[static_cast<std::size_t>(k - 1)];
      if (s == 0 || s > 1) {
        acdim = k;
        break;
      }
    }
  }
  // Reached with a given 0 or when no dimension qualified, as with seven sizes of 1; the array
  // then counts as one of size 1.
  if (acdim == 0) {
    char_.set("1");
    acdim = 1;
    lchar = 1;
    return;
  }
  const std::size_t len = char_.size();
  std::string out;
  for (std::int32_t k = 1; k <= acdim; ++k) {
    if (out.size() + 1 > len) {
      termination::status_stop(tag, "E-CHAR is not long enough (case 2)", termination::prog_err_id, errmes);
      return;
    }
    // krpitc gets a buffer of just the room left and returns the number of digits in nd; the
    // blanks behind them are not taken over.
    std::string digits(len - out.size(), ' ');
    std::int32_t nd = 0;
    krpitc(d[static_cast<std::size_t>(k - 1)], digits, nd, errmes);
    out += digits.substr(0, static_cast<std::size_t>(nd));
    if (k < acdim) {
      if (out.size() + 1 > len) {
        termination::status_stop(tag, "E-CHAR is not long enough (case 1)", termination::prog_err_id, errmes);
        return;
      }
      out += 'x';
    }
  }
  char_.set(out);
  lchar = static_cast<std::int32_t>(out.size());
}

}  // namespace

void krcxsz2(std::int32_t& acdim, const std::array<std::int32_t, 7>& d, krrun::field_ref char_,
             std::int32_t& lchar, termination::status_ref errmes) {
  constexpr std::string_view tag = "KRCXSZ2";
  kr_callinfo::guard g(tag);
  if (acdim > 7) {
    termination::status_stop(tag, "E-Cannot handle ACDIM>7. Use KRCXSZ3 instead?", termination::prog_err_id, errmes);
    return;
  }
  size_text7(tag, acdim, d, char_, lchar, errmes);
}

void krcxsz(std::int32_t acdim, const std::array<std::int32_t, 7>& d, krrun::field_ref char_, std::int32_t& lchar,
            termination::status_ref errmes) {
  constexpr std::string_view tag = "KRCXSZ";
  kr_callinfo::guard g(tag);
  // Here acdim is passed by value, so a count found from the sizes could not be returned; a
  // negative one is refused, unlike in krcxsz2.
  if (acdim < 0) {
    termination::status_stop(tag, "E-ACDIM is out of range", termination::prog_err_id, errmes);
    return;
  }
  if (acdim > 7) {
    termination::status_stop(tag, "E-Cannot handle ACDIM>7. Use KRCXSZ3 instead?", termination::prog_err_id, errmes);
    return;
  }
  std::array<std::int32_t, 7> sizes{};
  // Dimensions beyond acdim count as size 1, whatever d holds there.
  sizes.fill(1);
  for (std::int32_t k = 0; k < acdim; ++k) sizes[static_cast<std::size_t>(k)] = d[static_cast<std::size_t>(k)];
  // krcxsz2 may change its argument, so it works on a copy that is compared afterwards. The one
  // accepted change is from 0 to 1, for a scalar.
  std::int32_t local = acdim;
  krcxsz2(local, sizes, char_, lchar, errmes);
  if (local != acdim && !(acdim == 0 && local == 1)) {
    kr_output::kr_to_out("t", 0, "ACDIM=", std::to_string(acdim), " but LocalAcdim=", std::to_string(local),
                         ". Expect these equal.");
    termination::status_stop(tag, "E-LocalAcdim problem", termination::prog_err_id, errmes);
    return;
  }
}

namespace {

template <typename StartOf, typename SizeOf>
void position_text(std::string_view tag, std::string_view bad_size, std::int32_t acdim, StartOf start, SizeOf size,
                   krrun::field_ref char_, std::int32_t& lchar, termination::status_ref errmes) {
  if (acdim < 1) {
    termination::status_stop(tag, "E-Expected ACDIM at least 1", termination::prog_err_id, errmes);
    return;
  }
  const std::size_t cap = char_.size();
  // Built apart from char_, which is set once the whole text has fitted; a stop on the way leaves
  // char_ and lchar unchanged.
  std::string out = "(";
  std::int32_t nfree = 0;
  const auto too_long = [&] {
    termination::status_stop(tag, "E-CHAR not long enough", termination::user_err_id, errmes);
  };
  // Returns false after reporting a lack of room, and the caller must then leave at once.
  const auto digits = [&](std::int64_t v) -> bool {
    const std::string d = std::to_string(v);
    if (out.size() + d.size() > cap) {
      // the number writer has no room for the digits
      termination::status_stop(tag, "E-CHAR not long enough", termination::user_err_id, errmes);
      return false;
    }
    out += d;
    return true;
  };
  for (std::int32_t i = 1; i <= acdim; ++i) {
    const std::int64_t st = start(i);
    const std::int64_t n = size(i);
    // A negative start marks a free dimension, shown as % and a running number; its size is not
    // looked at. Otherwise size 0 gives 0, size 1 the start alone and larger sizes a range. Starts
    // 3, -1, 5 with sizes 4, 1, 1 give (3-6, %1, 5), length 12.
    if (st < 0) {
      // Added without its own check, since digits counts it when it tests the room.
      out += "%";
      if (!digits(++nfree)) return;
    } else if (n < 0) {
      termination::status_stop(tag, bad_size, termination::prog_err_id, errmes);
      return;
    } else if (n == 0) {
      if (!digits(0)) return;
    } else {
      if (!digits(st)) return;
      if (n >= 2) {
        if (out.size() + 1 > cap) return too_long();
        out += "-";
        // The last position is included, hence the - 1; start and size were widened to 64 bits, so
        // the sum does not overflow.
        if (!digits(st + n - 1)) return;
      }
    }
    if (i < acdim) {
      if (out.size() + 2 > cap) return too_long();
      out += ", ";
    } else {
      if (out.size() + 1 > cap) return too_long();
      out += ")";
    }
  }
  char_.set(out);
  lchar = static_cast<std::int32_t>(out.size());
}

}  // namespace

void krcpsz(std::int32_t acdim, const std::array<std::int32_t, 7>& start, const std::array<std::int32_t, 7>& size,
            krrun::field_ref char_, std::int32_t& lchar, termination::status_ref errmes) {
  constexpr std::string_view tag = "KRCPSZ";
  kr_callinfo::guard g(tag);
  // start and size have seven entries each.
  if (acdim > 7) {
    termination::status_stop(tag, "E-Cannot handle ACDIM>7. Use KRCPSZ2 instead?", termination::prog_err_id, errmes);
    return;
  }
  position_text(
      tag, "E-Unexpected N value", acdim, [&](std::int32_t i) { return start[static_cast<std::size_t>(i - 1)]; },
      [&](std::int32_t i) { return size[static_cast<std::size_t>(i - 1)]; }, char_, lchar, errmes);
}

void krcpsz2(std::int32_t acdim, std::int32_t, std::span<const std::int32_t> startposarray,
             std::span<const std::int32_t> sizearray, krrun::field_ref char_, std::int32_t& lchar,
             termination::status_ref errmes) {
  constexpr std::string_view tag = "KRCPSZ2";
  kr_callinfo::guard g(tag);
  // The dimensions have no upper limit here, so both spans must hold at least acdim entries; their
  // indexes are not checked.
  position_text(
      tag, "E-Unexpected SizeArray value", acdim,
      [&](std::int32_t i) { return startposarray[static_cast<std::size_t>(i - 1)]; },
      [&](std::int32_t i) { return sizearray[static_cast<std::size_t>(i - 1)]; }, char_, lchar, errmes);
}
