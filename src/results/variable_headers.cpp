// The variable headers of result files: VARS/VNCP, VCNA/VCAR/VCLB, VCST,
// VPQT and VCTP, written in either layout, and VARS/VNCP read back.
#include "results/variable_headers.h"

#include <algorithm>
#include <string>
#include <vector>

#include "base/io_reports.h"
#include "base/kr_callinfo.h"
#include "base/krrun.h"
#include "base/sorting.h"
#include "har_array/char_headers.h"
#include "har_array/find_headers.h"
#include "har_array/header_queries.h"
#include "har_array/numeric_headers.h"
#include "har_array/seq_layout.h"
#include "results/header_io.h"
#include "values/subset_relations.h"

namespace {

constexpr std::string_view wrvars_tag = "WRVARS";
constexpr std::string_view rdvars_tag = "RDVARS";
constexpr std::string_view qgwcva_tag = "QGWCVA";
constexpr std::string_view wrvcal_tag = "WRVCAL";
constexpr std::string_view wrvcst_tag = "WRVCST";
constexpr std::string_view wrvctp_tag = "WRVCTP";

// The texts are laid end to end with no separator, so entry k begins at character k * N; with N =
// 15 the third name starts at 30. rdvars cuts names at the same stride, so each entry must
// contribute its full width, blanks included. v must hold n entries; an n of 0 or less gives an
// empty string.
template <std::size_t N>
std::string joined(std::span<const fixed_text::text<N>> v, std::int32_t n) {
  std::string out;
  out.reserve(static_cast<std::size_t>(std::max(n, 0)) * N);
  for (std::int32_t k = 0; k < n; ++k) out += v[static_cast<std::size_t>(k)].view();
  return out;
}

// Takes the first n letters as one string, to be written as n strings of length 1; v must hold
// that many.
std::string letters(std::span<const char> v, std::int32_t n) {
  return std::string(v.data(), static_cast<std::size_t>(std::max(n, 0)));
}

// A character item: a header in "ha", a name record and one block in "4b".
void char_item(std::string_view tag, std::int32_t unit, const std::string& type, std::string_view name,
               const std::string& strings, std::int32_t len, std::int32_t n, std::string_view lname,
               termination::status_ref errmes) {
  // The declared size is kept at 1 or more while the count stays n, so an item without entries is
  // still written, with a count of 0. The long name goes only into this layout; the "4b" branch
  // drops lname.
  if (type == "ha") {
    putcv(unit, name, strings, len, std::max(n, 1), 1, n, len, header_io::long_name(lname), errmes);
    return;
  }
  if (!header_io::name_record(tag, unit, name, errmes)) return;
  // The capacity call reports failure through errmes, so errmes is tested before cap is used.
  const std::int32_t cap = header_io::char_capacity(errmes);
  if (errmes.is_error()) return;
  // An empty item passes one blank string of length len, so that there is text behind the declared
  // size of 1; the count of 0 still goes with it.
  wr1c1b(unit, std::max(n, 1), strings.empty() ? std::string(static_cast<std::size_t>(len), ' ') : strings, len, 1, n,
         cap, header_io::fill, errmes);
}

// An integer item, a column of n entries.
void int_item(std::string_view tag, std::int32_t unit, const std::string& type, std::string_view name,
              std::span<const std::int32_t> values, std::int32_t n, std::string_view lname,
              termination::status_ref errmes) {
  // One zero to point at when values is empty, since the declared size below is never less than 1.
  // It does not change the count, which remains n.
  const std::vector<std::int32_t> one(1, 0);
  const auto arr = values.empty() ? std::span<const std::int32_t>(one) : values;
  if (type == "ha") {
    putiv(unit, name, arr, std::max(n, 1), 1, n, 1, header_io::long_name(lname), errmes);
    return;
  }
  if (!header_io::name_record(tag, unit, name, errmes)) return;
  const std::int32_t cap = header_io::int_capacity(errmes);
  if (errmes.is_error()) return;
  wr1i1b(unit, std::max(n, 1), arr, 1, n, cap, header_io::fill, errmes);
}

}  // namespace

void wrvars(std::int32_t unit, std::string_view writetype, char whichvar, std::int32_t nvar,
            std::span<const fixed_text::text<15>> var, std::span<const std::int32_t> vectle,
            termination::status_ref errmes) {
  const auto type = header_io::write_type(wrvars_tag, writetype, errmes);
  if (!type) return;
  // The sign is tested first, so the casts to an unsigned size see only values of 0 or more. An
  // nvar equal to an array's size passes: 20 variables fit arrays of 20.
  if (nvar < 0 || static_cast<std::size_t>(nvar) > var.size() || static_cast<std::size_t>(nvar) > vectle.size()) {
    termination::status_stop(wrvars_tag, "E-NVAR exceeds the arrays", termination::prog_err_id, errmes);
    return;
  }
  const std::string names = joined(var, nvar);
  if (*type == "ha") {
    // The descriptor is needed only for the long name, so whichvar is looked at in the "ha" layout
    // alone.
    const auto desc = header_io::descriptor(wrvars_tag, whichvar, errmes);
    if (!desc) return;
    putcv(unit, "VARS", names, 15, std::max(nvar, 1), 1, nvar, 15,
          header_io::long_name("Names of the variables " + *desc), errmes);
    if (errmes.is_error()) return;
    int_item(wrvars_tag, unit, *type, "VNCP", vectle, nvar, "Number of components of variables at header VARS",
             errmes);
    return;
  }
  // The "4b" layout has one name record for both blocks. Calling char_item and int_item here would
  // put a second name record before the counts, which rdvars does not expect: it positions once
  // and then reads two blocks in a row.
  if (!header_io::name_record(wrvars_tag, unit, "VARS", errmes)) return;
  const std::int32_t chcap = header_io::char_capacity(errmes);
  const std::int32_t icap = header_io::int_capacity(errmes);
  if (errmes.is_error()) return;
  wr1c1b(unit, std::max(nvar, 1), names.empty() ? std::string(15, ' ') : names, 15, 1, nvar, chcap, header_io::fill,
         errmes);
  if (errmes.is_error()) return;
  // With no variables the single zero replaces vectle whatever its size, and the block is written
  // with a count of 0.
  const std::vector<std::int32_t> one(1, 0);
  wr1i1b(unit, std::max(nvar, 1), nvar > 0 ? vectle : std::span<const std::int32_t>(one), 1, nvar, icap,
         header_io::fill, errmes);
}

void rdvars(std::int32_t unit, bool knowreadtype, std::string_view readtype, std::string_view name1,
            std::int32_t& mmaxle, std::int32_t& nvar, std::span<fixed_text::text<15>> var,
            std::span<std::int32_t> vectle, termination::status_ref errmes) {
  const std::string type = header_io::read_type(unit, knowreadtype, readtype, errmes);
  if (errmes.is_error()) return;
  // The smaller of the two arrays limits the read, as each variable needs a place in both.
  const auto mmvnme = static_cast<std::int32_t>(std::min(var.size(), vectle.size()));
  std::string names(static_cast<std::size_t>(std::max(mmvnme, 1)) * 15, ' ');
  if (type == "4b") {
    std::string tempch(4, ' ');
    posfil(unit, "VARS", tempch, errmes);
    if (errmes.is_error()) return;
    std::string tfil(4, ' ');
    std::int32_t n1 = 0, n2 = 0;
    // Names come before counts, in the order wrvars writes them. The two counts land in separate
    // variables so that they can be compared before nvar is set.
    r1c1bd(unit, mmvnme, name1, std::span<char>(names.data(), names.size()), 15, 1, n1, header_io::fill, tfil,
           errmes);
    if (errmes.is_error()) return;
    r1i1bd(unit, mmvnme, name1, vectle.first(static_cast<std::size_t>(mmvnme)), 1, n2, header_io::fill, tfil,
           errmes);
    if (errmes.is_error()) return;
    tsteqi(n1, n2, "E 2 110", errmes);
    if (errmes.is_error()) return;
    nvar = n1;
  } else if (type == "ha") {
    // The stored string length is checked before the read, so that names of
    // another length are refused whether shorter or longer.
    char dt = ' ';
    std::int32_t numdim = 0;
    std::array<std::int64_t, 15> dimsz{};
    std::int64_t total = 0;
    krbas1_procedures::tphabasicinfo info{};
    std::int32_t len = 0;
    hahmdv3(unit, "VARS", true, false, true, 'c', dt, numdim, dimsz, total, info, len, errmes);
    if (errmes.is_error()) return;
    // A header without entries is not held to the length of 15, so a file with no variables can
    // still be read.
    if (total > 0 && len != 15) {
      termination::status_stop(rdvars_tag, "E-NCRead/LLVC problem", termination::prog_err_id, errmes);
      return;
    }
    std::int32_t nread = 0, chl = 0;
    std::string lname(70, ' ');
    getcvn(unit, "VARS", std::span<char>(names.data(), names.size()), 15, std::max(mmvnme, 1), 1, nread, chl, lname,
           errmes);
    if (errmes.is_error()) return;
    // The length is tested again on what was actually read, because the loop at the end cuts names
    // every 15 characters and another length would shift each name after the first.
    if (nread > 0 && chl != 15) {
      termination::status_stop(rdvars_tag, "E-NCRead/LLVC problem", termination::prog_err_id, errmes);
      return;
    }
    nvar = nread;
    // VNCP is looked up only when there are names, so with no variables vectle stays as the caller
    // left it.
    if (nvar > 0) {
      getimc(unit, "VNCP", vectle.first(static_cast<std::size_t>(mmvnme)), nvar, 1, nvar, 1, lname, errmes);
      if (errmes.is_error()) return;
    }
  } else {
    termination::status_stop(rdvars_tag, "E-Unexpected ReadType:" + type, termination::prog_err_id, errmes);
    return;
  }
  for (std::int32_t k = 0; k < nvar; ++k)
    var[static_cast<std::size_t>(k)] = std::string_view(names).substr(static_cast<std::size_t>(k) * 15, 15);
  // Counts of 3, 12 and 7 give an mmaxle of 12. With no variables mmaxle keeps the value the
  // caller passed in.
  if (nvar > 0) mmaxle = *std::max_element(vectle.begin(), vectle.begin() + nvar);
}

void wrvcal(std::int32_t lunit, std::string_view writetype, char whichvar, std::int32_t numvc,
            std::span<const std::int32_t> vcnind, std::int32_t dvcstn, std::span<const std::int32_t> vcstn,
            std::span<const fixed_text::text<80>> vclb, termination::status_ref errmes) {
  kr_callinfo::guard guard(wrvcal_tag);
  const auto type = header_io::write_type(wrvcal_tag, writetype, errmes);
  if (!type) return;
  // Outside the "ha" layout no long name is written, so "?" is passed in place of whichvar and the
  // caller's letter goes unchecked.
  const auto desc = header_io::descriptor(wrvcal_tag, *type == "ha" ? whichvar : '?', errmes);
  if (!desc) return;
  std::int32_t nvcstn = 0;
  // The total of the argument counts is the number of entries used in vcstn: counts 2, 0 and 1
  // need 3. A longer vcstn is accepted and its surplus is not written.
  inttot(numvc, numvc, vcnind, nvcstn, errmes);
  if (errmes.is_error()) return;
  // Tested before the first item, so that VCNA is not written ahead of a VCAR that cannot be
  // filled.
  if (dvcstn < nvcstn || static_cast<std::int64_t>(vcstn.size()) < nvcstn) {
    termination::status_stop(wrvcal_tag, "DVCSTN < NVCSTN", termination::user_err_id, errmes);
    return;
  }
  int_item(wrvcal_tag, lunit, *type, "VCNA", vcnind, numvc, "VCNIND - number of arguments for variables " + *desc,
           errmes);
  if (errmes.is_error()) return;
  int_item(wrvcal_tag, lunit, *type, "VCAR", vcstn, nvcstn, "VCSTN - arguments for variables " + *desc, errmes);
  if (errmes.is_error()) return;
  char_item(wrvcal_tag, lunit, *type, "VCLB", joined(vclb, numvc), 80, numvc,
            "VCLB - labelling information for variables " + *desc, errmes);
}

void wrvcst(std::int32_t wrunit, std::string_view writetype, std::int32_t numbvc, std::span<const char> vcstat,
            termination::status_ref errmes) {
  kr_callinfo::guard guard(wrvcst_tag);
  const auto type = header_io::write_type(wrvcst_tag, writetype, errmes);
  if (!type) return;
  char_item(wrvcst_tag, wrunit, *type, "VCST", letters(vcstat, numbvc), 1, numbvc,
            "VCSTAT(NUMBVC) c=condensed b=backsolved [condensed+backsolve var only]", errmes);
}

void wrvctp(std::int32_t wrunit, std::string_view writetype, char whichvar, std::int32_t numbvc,
            std::span<const char> bvctp, termination::status_ref errmes) {
  kr_callinfo::guard guard(wrvctp_tag);
  const auto type = header_io::write_type(wrvctp_tag, writetype, errmes);
  if (!type) return;
  std::string_view lname;
  // The letter is checked for both layouts, although the long name it picks reaches the file only
  // in "ha".
  switch (whichvar) {
    case 'c': lname = "CVCTP(NUMCVC) p=%-change, c=change [condensed var only]"; break;
    case 'b': lname = "BVCTP(NUMBVC) p=%-change, c=change [condensed+backsolved var only]"; break;
    case '?': lname = "VCTP(NUMVC) p=%-change, c=change"; break;
    default:
      termination::status_stop(wrvctp_tag, std::string("E-Unexpected WhichVar:") + whichvar,
                                termination::prog_err_id, errmes);
      return;
  }
  if (*type == "ha") {
    // A named object, so that it lasts until the end of this block; an unnamed temporary would be
    // gone before char_item ran.
    const echo_off quiet(errmes);
    char_item(wrvctp_tag, wrunit, *type, "VCTP", letters(bvctp, numbvc), 1, numbvc, lname, errmes);
    return;
  }
  char_item(wrvctp_tag, wrunit, *type, "VCTP", letters(bvctp, numbvc), 1, numbvc, lname, errmes);
}

void qgwcva(char action, std::int32_t lunit, std::string_view writetype, std::int32_t numvc,
            std::span<const char> vcstat, std::span<const std::int32_t> vcnind, std::int32_t dvcstn,
            std::span<const std::int32_t> vcstn, std::span<const fixed_text::text<80>> vclb,
            std::span<const char> vcvpqtype, bool ignorepostsimsets, std::int32_t mmnst, std::int32_t numst,
            std::span<const char> stpostsim, termination::status_ref errmes) {
  kr_callinfo::guard guard(qgwcva_tag);
  auto stop = [&](std::string_view text) { termination::status_stop(qgwcva_tag, text, termination::prog_err_id, errmes); };
  if (action != 'c' && action != 'b') return stop("E-Unexpected ACTION");
  // Action "c" takes status "c" alone, "b" takes "c" and "b". With statuses c, b, x, c the first
  // picks variables 0 and 3, the second 0, 1 and 3; other letters are always passed over.
  auto selected = [&](std::int32_t i) {
    const char s = vcstat[static_cast<std::size_t>(i)];
    return s == 'c' || (action == 'b' && s == 'b');
  };
  // A first pass counts the variables and their arguments; the totals later check what the second
  // pass gathered.
  std::int32_t count = 0, nargs = 0;
  for (std::int32_t i = 0; i < numvc; ++i)
    if (selected(i)) {
      ++count;
      nargs += vcnind[static_cast<std::size_t>(i)];
    }
  std::vector<std::int32_t> tnind, tstn;
  std::vector<fixed_text::text<80>> tlb;
  std::string tstat, tvpq;
  std::int32_t start = 0;  // start of variable i's stretch of vcstn
  for (std::int32_t i = 0; i < numvc; ++i) {
    const std::int32_t n = vcnind[static_cast<std::size_t>(i)];
    if (selected(i)) {
      const auto k = static_cast<std::size_t>(i);
      tnind.push_back(n);
      tlb.push_back(vclb[k]);
      tstat.push_back(vcstat[k]);
      // A variable beyond the end of vcvpqtype gets "u", the letter the VPQT long name gives as
      // unspecified.
      tvpq.push_back(k < vcvpqtype.size() ? vcvpqtype[k] : 'u');
      // The stretch must fit both the stated size and the real span before any of it is copied.
      if (start + n > dvcstn || static_cast<std::size_t>(start + n) > vcstn.size()) return stop("E-Count problem");
      for (std::int32_t j = 0; j < n; ++j) tstn.push_back(vcstn[static_cast<std::size_t>(start + j)]);
    }
    // Advances for variables passed over as well, since vcstn holds the arguments of all of them.
    // With counts 2, 1 and 3 the stretches start at 0, 2 and 3 whichever are selected.
    start += n;
  }
  if (static_cast<std::int32_t>(tnind.size()) != count || static_cast<std::int32_t>(tstn.size()) != nargs)
    return stop("E-Count problem");
  // The renumbering works on the gathered copy, so the caller's vcstn keeps its own set numbers.
  if (ignorepostsimsets) {
    std::vector<std::int32_t> ord(static_cast<std::size_t>(std::max(numst, 1)), 0);
    subset_relations::qgords(mmnst, numst, stpostsim, ord, errmes);
    if (errmes.is_error()) return;
    // Set numbers count from 1, so set 4 takes ord[3]. A number outside 1 to numst is left as it
    // is.
    for (auto& s : tstn)
      if (s >= 1 && s <= numst) s = ord[static_cast<std::size_t>(s - 1)];
  }
  if (count == 0) return stop("E-Unexpected TempNUMVC");
  // From here on the gathered lists stand for the whole model: count and nargs are their exact
  // sizes, and action serves as whichvar, having been checked to be "c" or "b".
  wrvcal(lunit, writetype, action, count, tnind, nargs, tstn, tlb, errmes);
  // For "c" each selected variable has status "c", so a status header would tell nothing more.
  if (errmes.is_error() || action != 'b') return;
  wrvcst(lunit, writetype, count, tstat, errmes);
  if (errmes.is_error()) return;
  // VPQT is a Header Array header whatever the layout.
  putcv(lunit, "VPQT", tvpq, 1, count, 1, count, 1,
        header_io::long_name("VPQType(NUMBVC). v=Value, p=Price, q=Quantity, n=None, u=Unspecified"), errmes);
}
