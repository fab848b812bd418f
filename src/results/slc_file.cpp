// Writing the SLC and CVL files.
#include "results/slc_file.h"

#include <algorithm>
#include <vector>

#include "base/fixed_text.h"
#include "base/kr_callinfo.h"
#include "base/kr_output.h"
#include "base/krrun.h"
#include "fileio/fio.h"
#include "har_array/char_headers.h"
#include "har_array/numeric_headers.h"
#include "results/header_io.h"
#include "results/value_writers.h"
#include "runfiles/qgslc.h"
#include "runfiles/run_file_seal.h"
#include "startup/file_close.h"
#include "startup/file_names.h"
#include "startup/file_prompt.h"
#include "startup/unit_pool.h"
#include "tables/cplog.h"
#include "tables/element_names.h"
#include "tables/psimmod1.h"
#include "tables/qbqgcom1.h"
#include "tables/table.h"

namespace slc_file {

namespace {

constexpr std::string_view tag = "QGWACV";
using table_store::at;
using table_store::whole;

// Copies the leading n entries. n is held between 0 and the allocated length, so the result can be
// shorter than asked for, and a negative n gives an empty vector.
template <typename T>
std::vector<T> first(const table_store::alloc_array<T>& a, std::int64_t n) {
  const auto w = whole(a);
  return std::vector<T>(w.begin(), w.begin() + std::clamp<std::int64_t>(n, 0, static_cast<std::int64_t>(w.size())));
}

// Each text adds its whole fixed width, blanks included, so entry k starts at k * N. putcv depends
// on this spacing to tell the strings apart.
template <std::size_t N>
std::string joined(const std::vector<fixed_text::text<N>>& v) {
  std::string out;
  for (const auto& t : v) out += t.view();
  return out;
}

// Writes headers to one unit. Once errmes holds an error, further calls do nothing, so a long run
// of headers can be written without a test after each and checked once at the end.
struct writer {
  std::int32_t unit;
  termination::status_ref errmes;
  void ints(std::string_view h, std::vector<std::int32_t> v, std::string_view lname) {
    if (errmes.is_error()) return;
    // The count is taken before the filler is added: an empty vector is passed with one element of
    // 0 but the range 1 to 0. Swapping the two lines would write the filler as data.
    const auto n = static_cast<std::int32_t>(v.size());
    if (v.empty()) v.push_back(0);
    putiv(unit, h, v, static_cast<std::int32_t>(v.size()), 1, n, 1, header_io::long_name(lname), errmes);
  }
  void chars(std::string_view h, std::string s, std::int32_t len, std::int32_t n, std::string_view lname) {
    if (errmes.is_error()) return;
    // s should hold n strings of len characters. With none, one blank string is supplied as
    // storage while the range stays 1 to 0.
    if (s.empty()) s.assign(static_cast<std::size_t>(len), ' ');
    putcv(unit, h, s, len, std::max(n, 1), 1, n, len, header_io::long_name(lname), errmes);
  }
  void letters(std::string_view h, const table_store::alloc_array<char>& a, std::int32_t n, std::string_view lname) {
    // The count passed on is the number of letters found, which first may have cut below n, so
    // string and count agree.
    const auto v = first(a, n);
    chars(h, std::string(v.begin(), v.end()), 1, static_cast<std::int32_t>(v.size()), lname);
  }
};

}  // namespace

// Without letter the header is the number in four digits, 45 giving "0045". With letter the
// thousands choose a letter and the rest takes three digits: 45 gives "U045" and 12345 gives
// "F345".
std::string slc_value_header(std::int32_t csno, bool letter, termination::status_ref errmes) {
  auto digits = [](std::int32_t n, std::size_t w) {
    std::string d = std::to_string(n);
    // The min keeps the unsigned subtraction from wrapping when the number has more than w digits;
    // such a number is returned whole.
    return std::string(w - std::min(w, d.size()), '0') + d;
  };
  if (!letter) return digits(csno, 4);
  const std::int32_t t = csno / 1000;
  char c = 0;
  if (t <= 6) c = static_cast<char>(85 + t);
  else if (t <= 23) c = static_cast<char>(58 + t);
  else if (t == 24) c = 'T';
  else {
    // Reached from coefficient number 25000 upwards. The empty string goes with the error status,
    // which the caller tests before using the header.
    termination::status_stop(tag, "E-Not enough headers", termination::prog_err_id, errmes);
    return {};
  }
  return std::string(1, c) + digits(csno % 1000, 3);
}

void qgwacv(std::string_view stssact, std::string_view acttp, std::int32_t udcun, std::string_view udcfil,
            std::int32_t avcun, std::int32_t kmstsl, std::int32_t numucs, bool echo1, bool fstpas, std::int32_t numcp,
            bool wrcvl, bool slcasc, termination::status_ref errmes) {
  kr_callinfo::guard guard(tag);
  // Trailing blanks are dropped so that blank-padded arguments compare equal to the short words
  // below.
  const std::string st(fixed_text::trim_right(stssact));
  const std::string act(fixed_text::trim_right(acttp));
  if (st != "all" && st != "notstss" && st != "juststss" && st != "none") {
    termination::status_stop(tag, "E-Unexpected STSSACT:" + std::string(stssact), termination::prog_err_id, errmes);
    return;
  }
  if (act != "slc" && act != "top" && act != "udc" && act != "avc" && act != "udctmp") {
    termination::status_stop(tag, "E-Unexpected ACTTP: " + std::string(acttp), termination::prog_err_id, errmes);
    return;
  }
  // A temporary UDC file gets coefficient values alone, whatever stssact says; "none" does the
  // same for the other files.
  const bool wrtop = act != "udctmp" && st != "none";
  auto& u = qgslc::vars();
  const auto& ps = psimmod1::vars();

  // The unit written.
  bool cvl = false;
  std::int32_t unit = 0;
  if (act == "udc") {
    unit = udcun;
  } else if (act == "avc") {
    unit = avcun;
  } else if (act == "slc" || act == "top") {
    // slcop false means that no SLC file is open. The call then either writes the CVL file on the
    // same unit or, without wrcvl, has nothing to do.
    if (!u.slcop) {
      if (!wrcvl) return;
      cvl = true;
      std::string name;
      if (!fio::name_into(u.slcun, name)) name = " ";
      kr_output::kr_to_out("t", 0, "CVL (Coefficient Values) file [for Quelvanto] is " + name);
    }
    // Leaves before any header is written and also before the closing steps at the end, so the
    // unit stays as it was.
    if (cplog::vars().cpdoac) return;
    unit = u.slcun;
  } else {
    // A temporary UDC file of this calculation: ".uc5" to ".uc7", named
    // after the UDC file.
    const std::string suffix = ".uc" + std::to_string(kmstsl + 4);
    std::string desc = "UDCTUN";
    kruni2("new", unit, desc, errmes);
    if (errmes.is_error()) return;
    std::string base = fixed_text::pad(fixed_text::trim_right(udcfil), 512);
    kromsf(base, ".udc", errmes);
    std::string full(512, ' ');
    bool ok = false;
    opflps(unit, "new", "header", fixed_text::trim_right(base), suffix, full, ok, errmes);
    if (!ok) {
      // The unit obtained from kruni2 is given back before the stop is raised.
      krunit("end", unit, errmes);
      termination::status_stop(tag, "E-Could not open temporary UDC file", termination::user_err_id, errmes);
      return;
    }
  }

  if (echo1) {
    if (act == "slc" && cvl) kr_output::kr_to_out("t", 0, "\\\\n (Writing the Coefficient Values (CVL) file.)");
    else if (act == "slc" && st == "juststss") kr_output::kr_to_out("t", 0, "\\\\n (Completing the Solution Coefficients (SLC) file.)");
    else if (act == "slc") kr_output::kr_to_out("t", 0, "\\\\n (Writing the Solution Coefficients (SLC) file.)");
    else if (act == "udc")
      kr_output::kr_to_out("t", 0, "\\\\n (Writing post-simulation values of all Coefficients to UDC file.)\\\\n");
  }
  if (act == "udctmp") kr_output::kr_to_out("t", 0, "\\\\n (Writing Coefficient values to temporary UDC file.)\\\\n");

  const auto& q = qbqgcom1::vars();
  // The number of the last coefficient considered. UDC, AVC and temporary files stop at numucs
  // unless slcasc is set. It is written as LCNH and also bounds the value loop, so the two must
  // stay the same.
  const std::int32_t ncsdo = cvl || slcasc || act == "slc" || act == "top" ? q.numcs : numucs;
  {
    // Lives as long as this block, so its effect ends before the closing steps, and also on each
    // early return inside.
    const echo_off quiet(errmes);
    writer w{unit, errmes};
    if (wrtop) {
      // "notstss" writes this version header and the coefficient tables, "juststss" the set
      // tables, and "all" both. A file begun with "notstss" and completed with "juststss" thus
      // gets each header once.
      if (st != "juststss") w.ints("VRNO", {6}, "SLC version number");
      if (st != "notstss") {
        const std::int32_t ns = q.numst;
        w.ints("SZUB", first(q.stszub, ns), "SZUB");
        w.ints("SSZ ", first(q.ssz, ns), "SSZ - set sizes");
        w.ints("SIST", first(q.stist, ns), "STIST - intertemporal set start positions");
        w.chars("STNM", joined(first(q.stnam, ns)), 12, ns, "STNM - set names");
        w.letters("STTP", q.sttp, ns, "STTP - set types: i (intertemporal) or n (non-intertemporal)");
        w.chars("STIM", joined(first(q.stistm, ns)), 6, ns, "STISTM - intertemporal set element stems");
        w.letters("ELST", q.stelst, ns, "STELST");
        w.chars("STLB", joined(first(q.stlb, ns)), 80, ns, "STLB");
        w.ints("ELAD", first(q.stadd, ns), "ELAD");
        // The highest element position used by a set with known elements. Sets at stadd 1 with
        // size 3 and at stadd 4 with size 2 give 3 and 5, so 5 names are written. Other sets do
        // not count.
        std::int32_t nstn = 0;
        for (std::int32_t i = 1; i <= ns; ++i)
          if (at(q.stelst, i) == 'k') nstn = std::max(nstn, at(q.stadd, i) + at(q.ssz, i) - 1);
        const auto& e = mvinc3::vars();
        std::string stel, longstel;
        // Positions missing from either table become blanks, so the two strings hold exactly nstn
        // names of 12 and of 40 characters and position k means the same element in both.
        for (std::int32_t k = 0; k < nstn; ++k) {
          stel += e.stel && static_cast<std::size_t>(k) < e.stel->size() ? (*e.stel)[static_cast<std::size_t>(k)].str()
                                                                           : std::string(12, ' ');
          longstel += e.longstel && static_cast<std::size_t>(k) < e.longstel->size()
                          ? (*e.longstel)[static_cast<std::size_t>(k)].str()
                          : std::string(40, ' ');
        }
        w.chars("STEL", stel, 12, nstn, "STEL - short set element names");
        w.chars("LSTL", longstel, 40, nstn, "LongSTEL - long set element names");
        const std::int32_t nss = q.numss;
        const auto& m6 = mvinc6::vars();
        std::vector<std::int32_t> ssmp, ssio, ssms;
        // Bounded by the count and by the allocated length. The entries are narrowed to 32 bits,
        // as are those of SSIO and SSMS, because the integer header takes that type.
        for (std::int64_t k = 0; k < m6.nssmp && m6.ssmp && static_cast<std::size_t>(k) < m6.ssmp->size(); ++k)
          ssmp.push_back(static_cast<std::int32_t>((*m6.ssmp)[static_cast<std::size_t>(k)]));
        for (auto v : first(q.ssios, nss)) ssio.push_back(static_cast<std::int32_t>(v));
        for (auto v : first(q.ssmpst, nss + 1)) ssms.push_back(static_cast<std::int32_t>(v));
        w.ints("SSMP", ssmp, "SSMAP");
        w.ints("SSIO", ssio, "SSIOS");
        w.ints("SSMS", ssms, "SSMPST");
        w.ints("SSLS", first(q.ssltsn, nss), "SSLTSN");
        w.ints("SSBS", first(q.ssbgsn, nss), "SSBGSN");
        w.letters("STPS", q.stpostsim, ns, "STPOSTSIM");
        w.letters("SSPS", q.sspostsim, nss, "SSPOSTSIM");
      }
      if (st != "juststss") {
        w.letters("RDTX", q.rdtxor, q.numrd, "RDTXOR");
        w.chars("RDLN", joined(first(q.rdlnm, q.numrd)), 70, q.numrd, "RDLNM");
        w.ints("LCNH", {ncsdo}, "Last coefficient number which may be here");
        w.chars("CSNM", joined(first(q.csnam, ncsdo)), 12, ncsdo, "CSNAM");
        const auto nind = first(q.csnind, ncsdo);
        w.ints("CSNI", nind, "CSNIND");
        // CSSN lists the argument sets of all coefficients one after another, so its length is the
        // sum of the index counts: counts of 2, 0 and 1 give 3 entries. A reader needs CSNI to
        // split it.
        std::int32_t nargs = 0;
        for (auto n : nind) nargs += n;
        w.ints("CSSN", first(table::vars().csstn, nargs), "CSSTN");
        w.chars("CSLB", joined(first(q.cslb, ncsdo)), 80, ncsdo, "CSLB");
        w.letters("CSTP", q.cstp, ncsdo, "CSTP");
        w.ints("CSMD", first(q.csmpdm, ncsdo), "CSMPDM");
        w.ints("CSMC", first(q.csmpcd, ncsdo), "CSMPCD");
        w.letters("CSPS", q.cspostsim, ncsdo, "CSPOSTSIM");
        w.letters("IGPS", q.igpostsim, q.numig, "IGPOSTSIM");
        w.letters("CSCL", q.cscalc, q.numcs, "CSCALC");
      }
    }
    // The one test for all the headers above.
    if (errmes.is_error()) return;
    // Only the top part: "top", the sets outside post-sim pass 3, and the
    // AVC file of post-sim pass 1 (its averages follow later).
    if (act == "top") return;
    // "juststss" normally just adds the set tables to a file; in post-sim pass 3 it is followed by
    // values as well.
    const bool values = !(st == "juststss" && !ps.postsimpass3);
    if (act == "avc" && ps.postsimpass1) return;
    if (values) {
      // Post-sim pass 1 writes to the SLC file under letter headers, which keeps these "[Updated]"
      // values apart from the ones under plain numbers.
      const bool letter = act == "slc" && ps.postsimpass1 && !cvl;
      const bool main_part = fstpas || ps.postsimpass1 || act == "udctmp";
      for (std::int32_t i = 1; i <= ncsdo; ++i) {
        const char post = at(q.cspostsim, i);
        // The main part leaves out post-sim coefficients, and pass 3 leaves out the others. When
        // neither case holds, both kinds pass these two tests.
        if (main_part && post == 'y') continue;
        if (!main_part && ps.postsimpass3 && post == 'n') continue;
        if (at(q.cscalc, i) == 'n') continue;
        if (!at(q.csisallocated, i)) continue;
        if (at(q.csow, i)) {
          termination::status_stop(tag, "E-CSCALC,CSOW mismatch", termination::prog_err_id, errmes);
          return;
        }
        // The header follows from the coefficient's number, not from how many were written, so
        // skipped coefficients leave gaps and a coefficient can be found by its position in CSNM.
        const std::string header = slc_value_header(i, letter, errmes);
        if (errmes.is_error()) return;
        const std::string name = at(q.csnam, i).str();
        std::string part;
        if (letter) part = "[Updated] " + name;
        else if (post == 'y') part = std::string(fixed_text::trim_right(name)) + " [Postsim]";
        else part = name;
        std::string trimmed(fixed_text::trim_right(part));
        // A blank name would trim to nothing; one blank is kept in its place.
        if (trimmed.empty()) trimmed = part.substr(0, 1);
        const std::string lname = header_io::long_name(trimmed + " " + at(q.cslb, i).str());
        // Integer coefficients with at most two indices are written as integers. One with three
        // indices goes out as real, like the coefficients of other types.
        const bool real = !(at(q.cstp, i) == 'i' && at(q.csnind, i) <= 2);
        value_writers::qgwcuvv("cs", i, "har", unit, header, lname, false, real, errmes);
        if (errmes.is_error()) return;
      }
    }
  }

  // Closing.
  if (!ps.postsimpass3 && (act == "udctmp" || cvl)) {
    if (cvl) krfnrp("cvl file", unit, errmes);
    clseq(unit, "keep", errmes);
    std::int32_t un = unit;
    krunit("end", un, errmes);
    return;
  }
  // True in the last post-sim pass: pass 3, or pass 1 when no pass 3 is to follow. The SLC and UDC
  // files stay open until then, since later passes still add to them.
  const bool last_postsim = ps.postsimpass3 || (ps.postsimpass1 && !ps.dopostsimpass3);
  if (numcp == 0 && !cvl && unit == u.slcun && (act == "slc" || act == "top")) {
    if (fstpas && !ps.dopostsimpass1) u.kpslc = true;
    if (last_postsim) {
      if (u.delnewslc) {
        kr_output::kr_to_out("t", 0, "Closing and deleting new SLC file");
        clseq(unit, "delete", errmes);
      } else {
        krfnrp("SLC file", unit, errmes);
        // The seal and the mark for an error end both work on the open unit, so they come before
        // clseq.
        run_file_seal::seal(unit, errmes);
        // Complete: kept though the run should end with an error later.
        fio::keep_at_error_end(unit);
        clseq(unit, "keep", errmes);
        u.kpslc = true;
      }
      // Set whether the file was kept or deleted. A later "slc" call then finds no open SLC file
      // and writes a CVL file or returns at once.
      u.slcop = false;
    }
  }
  if (act == "udc" && last_postsim) {
    krfnrp("UDC file", unit, errmes);
    clseq(unit, "keep", errmes);
  }
}

}  // namespace slc_file
