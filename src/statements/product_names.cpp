// Names of the elements of a product set.
#include "statements/product_names.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/kr_callinfo.h"
#include "startup/direct_records.h"
#include "tables/element_names.h"

// Names the product of two sets, each element as "first_second" within 12 characters. All names
// are read first, then shortened where needed and tested for clashes, and only then written, so a
// clash leaves the element store untouched. Names live in stel when eltun is 0, otherwise in the
// records of that unit; positions count from 1.
void qgelpr(std::int32_t eltun, std::int64_t mmel, std::span<fixed_text::text<12>> stel, std::string_view stnam1,
            std::string_view stnam2, std::string_view /*stnam3*/, std::int64_t stelt1, std::int64_t stelt2,
            std::int64_t stelt3, std::int64_t size1, std::int64_t size2, bool& doneok, krrun::field_ref prbel1,
            krrun::field_ref prbel2, std::int64_t& prben1, std::int64_t& prben2, std::int32_t& probsetno,
            krrun::field_ref origprobelt1, krrun::field_ref origprobelt2, termination::status_ref errmes) {
  kr_callinfo::guard g("QGELPR");
  doneok = false;
  probsetno = 0;
  prben1 = prben2 = 0;
  const auto name_at = [&](std::int64_t p) -> std::string {
    // A position outside the store gives a blank name instead of an error.
    if (eltun == 0) {
      if (p < 1 || p > mmel || static_cast<std::size_t>(p) > stel.size()) return std::string(12, ' ');
      return std::string(stel[static_cast<std::size_t>(p - 1)].view());
    }
    std::string rec(52, ' ');
    qbgtrc(eltun, static_cast<std::int32_t>(p), rec, errmes);
    return rec.substr(0, 12);
  };
  std::vector<std::string> a, b;
  for (std::int64_t i = 0; i < size1; ++i) a.push_back(name_at(stelt1 + i));
  for (std::int64_t j = 0; j < size2; ++j) b.push_back(name_at(stelt2 + j));
  // Failed reads are caught here for both sets together, before a name is used.
  if (errmes.is_error()) return;
  // A blank name counts as one character, so each part of a product name has at least one.
  const auto length = [](std::string_view n) { return std::max<std::int64_t>(fixed_text::len_trim(n), 1); };
  std::int64_t mxlen1 = 1, mxlen2 = 1;
  for (const auto& n : a) mxlen1 = std::max(mxlen1, length(n));
  for (const auto& n : b) mxlen2 = std::max(mxlen2, length(n));
  // How many characters of each set's names are kept, and which sets are
  // shortened.
  std::int64_t mxch1 = mxlen1, mxch2 = mxlen2;
  bool short1 = false, short2 = false;
  // Twelve characters less the "_" leave 11 for both parts. Lengths 4 and 6 fit whole; with 4 and
  // 12 the second set is cut to 7; with 8 and 9 the sets are cut to 6 and 5.
  if (mxlen1 + mxlen2 > 11) {
    if (mxlen1 <= 5) {
      mxch2 = 11 - mxlen1;
      short2 = true;
    } else if (mxlen2 <= 5) {
      mxch1 = 11 - mxlen2;
      short1 = true;
    } else {
      mxch1 = 6;
      mxch2 = 5;
      short1 = short2 = true;
    }
  }
  // The shortened names of a set: its first letter in capitals and the
  // position, then the name (whose own prefix is not repeated).
  const auto shorten = [](std::vector<std::string>& names, std::string_view setname) {
    const std::string letter(
        1, setname.empty() ? ' ' : static_cast<char>(std::toupper(static_cast<unsigned char>(setname[0]))));
    for (std::size_t k = 0; k < names.size(); ++k) {
      // Position 3 of set COM turns "food" into "C3food", while "c3rice" already carries the
      // prefix and becomes "C3rice". The position keeps names apart that begin alike.
      const std::string prefix = letter + std::to_string(k + 1);
      const std::string name(fixed_text::trim_right(names[k]));
      const bool has_prefix =
          name.size() >= prefix.size() && fixed_text::lower(name.substr(0, prefix.size())) == fixed_text::lower(prefix);
      names[k] = (has_prefix ? prefix + name.substr(prefix.size()) : prefix + name).substr(0, 12);
    }
  };
  // The first two names of a shortened set that agree in their first mxch
  // characters (letter case ignored): false, with the clash reported.
  const auto distinct = [&](const std::vector<std::string>& cut, const std::vector<std::string>& full,
                            std::int64_t mxch, std::int32_t setno) {
    std::unordered_map<std::string, std::int64_t> seen;
    for (std::size_t k = 0; k < cut.size(); ++k) {
      // Long positions can still collide: with 5 characters kept, elements 1000 and 10000 of set
      // COM are both cut to "C1000". The first holder of a key stays in the map, so prben1 is the
      // earlier element and prben2 the later.
      const std::string key = fixed_text::lower(fixed_text::trim_right(cut[k].substr(0, static_cast<std::size_t>(mxch))));
      const auto [it, fresh] = seen.emplace(key, static_cast<std::int64_t>(k) + 1);
      if (fresh) continue;
      probsetno = setno;
      prben1 = it->second;
      prben2 = static_cast<std::int64_t>(k) + 1;
      prbel1.set(cut[static_cast<std::size_t>(prben1 - 1)].substr(0, static_cast<std::size_t>(mxch)));
      prbel2.set(cut[k].substr(0, static_cast<std::size_t>(mxch)));
      origprobelt1.set(full[static_cast<std::size_t>(prben1 - 1)]);
      origprobelt2.set(full[k]);
      return false;
    }
    return true;
  };
  // The shortening works on copies, because the full names are still needed for the clash report
  // and for longstel.
  std::vector<std::string> ca = a, cb = b;
  if (short1) shorten(ca, stnam1);
  if (short2) shorten(cb, stnam2);
  // A set kept whole is not tested. The first set goes first, so a clash in the second is reported
  // only when the first has none.
  if (short1 && !distinct(ca, a, mxch1, 1)) return;
  if (short2 && !distinct(cb, b, mxch2, 2)) return;
  const auto kept = [&](const std::string& n, std::int64_t mxch) {
    return n.substr(0, static_cast<std::size_t>(std::min(length(n), mxch)));
  };
  auto& longstel = mvinc3::vars().longstel;
  // p runs on through both loops with the first set moving fastest: element (i, j), counted from
  // 0, lands at stelt3 + j * size1 + i. For sizes 2 and 3 the element (1, 2) is at stelt3 + 5.
  std::int64_t p = stelt3;
  for (std::int64_t j = 0; j < size2; ++j) {
    for (std::int64_t i = 0; i < size1; ++i, ++p) {
      const auto ii = static_cast<std::size_t>(i), jj = static_cast<std::size_t>(j);
      std::string name = (kept(ca[ii], mxch1) + "_" + kept(cb[jj], mxch2)).substr(0, 12);
      name.resize(12, ' ');
      if (eltun == 0) {
        stel[static_cast<std::size_t>(p - 1)] = name;
        // longstel is optional and may be shorter than the element store; positions beyond its end
        // are passed over. It takes the uncut names joined by ".".
        if (longstel && static_cast<std::size_t>(p) <= longstel->size()) {
          (*longstel)[static_cast<std::size_t>(p - 1)] =
              std::string(fixed_text::trim_right(a[ii])) + "." + std::string(fixed_text::trim_right(b[jj]));
        }
      } else {
        // The whole 52-character record is written anew, with blanks after the name.
        std::string rec(52, ' ');
        rec.replace(0, 12, name);
        qbptrc(eltun, static_cast<std::int32_t>(p), rec, errmes);
        // A failed write leaves doneok false, with the records before it already written.
        if (errmes.is_error()) return;
      }
    }
  }
  doneok = true;
}
