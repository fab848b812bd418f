// The LU file: writing, probing and reading back the first step's LU
// decomposition in both layouts, with every index checked against N.
#include "lu/lu_file.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "base/io_reports.h"
#include "base/kr_callinfo.h"
#include "base/kr_output.h"
#include "fileio/fio.h"
#include "har/har_files.h"
#include "har_array/find_headers.h"
#include "har_array/numeric_headers.h"
#include "har_array/seq_layout.h"
#include "lu/ma28.h"
#include "lu/ma48.h"
#include "startup/file_close.h"
#include "textnum/install_constants.h"

namespace lu_file {
namespace {

// Moves the factors of one decomposition between the caller's spans and a file whose first two
// type letters choose the branch taken, "ha" with named headers or "4b" with name records followed
// by counted arrays. The writer and the two readers are mirror images: the order in which lnwlu
// emits records in the "4b" layout is the order in which lnrnlu and lnrlu step through them.
// lnrnlu gives the package and entry count without loading the arrays. lnrlu loads them, compares
// the separate counts with each other, then runs check48 or check28 before it turns to the scaling
// factors. Errors travel through errmes, which is tested between steps.
constexpr std::string_view tag_w = "LNWLU";
constexpr std::string_view tag_n = "LNRNLU";
constexpr std::string_view tag_r = "LNRLU";
// The four blanks that begin each count record. The same text goes to the array writers and
// readers of the "4b" layout, so both sides must keep using this one constant.
constexpr std::string_view fill = "    ";

// Pads a header's long name with blanks to exactly 70 characters; a longer text would be cut to
// 70.
std::string pad70(std::string_view s) {
  std::string t(s);
  t.resize(70, ' ');
  return t;
}

// A record of four blanks and one 4-byte value.
template <typename T>
bool write_filled(std::int32_t unit, T value, termination::status_ref errmes) {
  // The value is copied as four raw bytes after the blanks, so T has to be a 4-byte plain type;
  // the calls here pass float and 32-bit integers.
  std::vector<std::byte> b(8);
  std::memcpy(b.data(), fill.data(), 4);
  std::memcpy(b.data() + 4, &value, 4);
  if (const int ios = fio::write_record(unit, b); ios != 0) {
    termination::status_stop(tag_w, "E-Write error on LU file", termination::write_err_id, errmes, ios, unit);
    return false;
  }
  return true;
}
// Writes a record holding just the four letters that the readers later search for. Exactly four
// bytes are copied, so name must have at least four characters.
bool write_name(std::int32_t unit, std::string_view name, termination::status_ref errmes) {
  std::vector<std::byte> b(4);
  std::memcpy(b.data(), name.data(), 4);
  if (const int ios = fio::write_record(unit, b); ios != 0) {
    termination::status_stop(tag_w, "E-Write error on LU file", termination::write_err_id, errmes, ios, unit);
    return false;
  }
  return true;
}
// Reads back a record made by write_filled: the blanks are skipped and bytes 5 to 8 become the
// value. On a failure value keeps what it had and the result is false.
bool read_filled_int(std::string_view tag, std::int32_t unit, std::int32_t& value, termination::status_ref errmes) {
  std::vector<std::byte> b;
  const int ios = fio::read_record(unit, b);
  if (ios == fio::iostat_end) {
    termination::status_stop(tag, "E--END OF FILE DURING READ", termination::end_in_read_err_id, errmes,
                             std::nullopt, unit);
    return false;
  }
  // A record that reads without error but is shorter than eight bytes counts as a corrupt file,
  // since the copy below would run past its end.
  if (ios != 0 || b.size() < 8) {
    termination::status_stop(tag, "E--READ ERROR", termination::read_err_id, errmes, ios != 0 ? ios : fio::err_corrupt_file,
                             unit);
    return false;
  }
  std::memcpy(&value, b.data() + 4, 4);
  return true;
}

// Rewinds the unit before asking for the file type. The "4b" branches of the callers rewind again
// before they search for a name.
std::string read_type(std::int32_t unit, termination::status_ref errmes) {
  krrew(unit, errmes);
  std::string wt(2, ' ');
  krflwt("rd", unit, wt, errmes);
  return wt;
}

// The comparison is made in 64 bits, and a negative need never fits. A count spoiled by a bad file
// or a wrong N is therefore refused before it becomes a span length.
bool fits(std::size_t room, std::int64_t need) { return need >= 0 && static_cast<std::int64_t>(room) >= need; }

// first is a 1-based position, as in the kernels. With first = 1 and count = 3, elements v[0] to
// v[2] must lie in lo..hi; a count of 0 passes without looking at any element.
bool all_within(std::span<const std::int32_t> v, std::int64_t first, std::int64_t count, std::int32_t lo,
                std::int32_t hi) {
  if (first < 1 || !fits(v.size(), first - 1 + count)) return false;
  for (std::int64_t k = 0; k < count; ++k) {
    const std::int32_t x = v[static_cast<std::size_t>(first - 1 + k)];
    if (x < lo || x > hi) return false;
  }
  return true;
}

// For contents that disagree with N or with each other, stopped as a user error under the reader's
// tag. The checks below pass its result on as their own.
bool damaged(std::string_view what, termination::status_ref errmes) {
  return termination::status_stop(tag_r, "E-LU file damaged: " + std::string(what),
                                  termination::user_err_id, errmes);
}

// The MA48 keep array against N (read count k): its length and block count,
// then everything the solves and the residual check follow (permutations,
// pointers, block table, indices), against N and the entries read.
bool check48(std::int32_t n, std::int32_t k, std::int32_t lunz, const lu_in& in, termination::status_ref errmes) {
  // The block count sits at IKEEP1(6N+5), index 6N+4 from zero, so at least 6N+5 entries must have
  // been read before it is fetched. The product is formed in 64 bits because N has not yet been
  // held against the file.
  if (!(6LL * n + 4 < k)) return termination::status_stop(tag_r, "E-NIKeep1Read error",
                                                          termination::prog_err_id, errmes);
  const std::int32_t nb = in.ikeep1[static_cast<std::size_t>(6 * n + 4)];
  if (nb < 1 || nb > n) return damaged("block count", errmes);
  // The length must match exactly: N = 10 with 2 blocks needs 6*10+2+3*2 = 68 entries. Only then
  // are the first k entries given to the deeper MA48 check.
  if (k != 6 * n + 2 + 3 * nb) {
    return termination::status_stop(tag_r, "NIKeep1Read /=  6*NENDOG+2+3*nblock",
                                    termination::prog_err_id, errmes);
  }
  const std::string misfit = ma48_factors_misfit(n, lunz, in.irn.first(static_cast<std::size_t>(lunz)),
                                                 in.ikeep1.first(static_cast<std::size_t>(k)));
  if (!misfit.empty()) return damaged(misfit, errmes);
  return true;
}

// MA28's keep array and positions against N and the room the factors were
// read into (room entries of a and icn).
bool check28(std::int32_t n, std::int32_t room, const std::int32_t idisp[2], const lu_in& in,
             termination::status_ref errmes) {
  // idisp[0] may be one past idisp[1], but no further. Together with idisp[0] >= 1 this keeps
  // idisp[1] from being negative, which the index check below relies on.
  if (idisp[0] < 1 || idisp[0] > idisp[1] + 1) return damaged("positions", errmes);
  const std::int32_t id[2] = {idisp[0], idisp[1]};
  // Taking the first 5*N entries needs that many in the span; lnrlu has already required the read
  // count to equal 5*N.
  if (!ma28_structure_fits(n, room, in.ikeep1.first(5 * static_cast<std::size_t>(n)), id)) {
    return damaged("keep array", errmes);
  }
  if (!all_within(in.icn, 1, idisp[1], 1, n)) return damaged("indices", errmes);
  return true;
}

}  // namespace

void lnwlu(std::int32_t luunit, std::string_view writetype, const lu_out& lu, termination::status_ref errmes) {
  kr_callinfo::guard g(tag_w);
  std::int32_t mmrli = 0, mmrlr = 0;
  krbnf1("mmrli", mmrli, errmes);
  krbnf1("mmrlr", mmrlr, errmes);
  // Only the first two characters of writetype decide, so a longer text starting with "ha" or "4b"
  // is accepted. Anything else, an empty text included, stops before any record is written.
  const bool ha = writetype.substr(0, 2) == "ha";
  if (!ha && writetype.substr(0, 2) != "4b") {
    termination::status_stop(tag_w, "E-Unexpected WriteType:" + std::string(writetype),
                             termination::prog_err_id, errmes);
    return;
  }
  const std::vector<float> uv(1, lu.u);
  if (ha) {
    putrv(luunit, "UVAL", uv, 1, 1, 1, 1, pad70("Value of Harwell U parameter"), errmes);
  } else if (!write_name(luunit, "UVAL", errmes) || !write_filled(luunit, lu.u, errmes)) {
    return;
  }
  const std::int32_t n = lu.nendog, lunz = lu.idisp[1];
  // Both layouts of an integer array go through here. The "ha" call declares a dimension of at
  // least 1 even when count is 0, while the count itself is passed unchanged. The "4b" layout uses
  // neither name nor ln, as its arrays are found by their order alone.
  auto ints = [&](std::string_view name, std::span<const std::int32_t> v, std::int32_t count, std::string_view ln) {
    if (ha) {
      putiv(luunit, name, v, std::max(count, 1), 1, count, 1, pad70(ln), errmes);
    } else {
      wr1i1b(luunit, static_cast<std::int32_t>(v.size()), v, 1, count, mmrli, fill, errmes);
    }
  };
  auto reals = [&](std::string_view name, std::span<const float> v, std::int32_t count, std::string_view ln) {
    if (ha) {
      putrv(luunit, name, v, std::max(count, 1), 1, count, 1, pad70(ln), errmes);
    } else {
      wr1r1b(luunit, static_cast<std::int32_t>(v.size()), v, 1, count, mmrlr, fill, errmes);
    }
  };
  if (lu.use48) {
    // The same lunz entries are written from a and irn, so the shorter of the two sets the limit.
    if (lunz < 0 || lunz > static_cast<std::int32_t>(std::min(lu.a.size(), lu.irn.size()))) {
      termination::status_stop(tag_w, "E-LUNZ,DimA,DimIRN error", termination::prog_err_id, errmes);
      return;
    }
    // Makes sure that the block count at index 6N+4 exists before it is read.
    if (!fits(lu.ikeep1.size(), 6LL * n + 5)) {
      termination::status_stop(tag_w, "E-NumDiagBlocks problem", termination::prog_err_id, errmes);
      return;
    }
    const std::int32_t nb = lu.ikeep1[static_cast<std::size_t>(6 * n + 4)];
    // Worked out in 64 bits and then held against the span: N = 100 with 3 blocks gives 602 + 9 =
    // 611 entries. The test on nb also refuses N = 0, as no block count lies between 1 and 0.
    const std::int64_t nkeep = 6LL * n + 2 + 3LL * nb;
    if (nb < 1 || nb > n || !fits(lu.ikeep1.size(), nkeep)) {
      termination::status_stop(tag_w, "E-NumDiagBlocks problem", termination::prog_err_id, errmes);
      return;
    }
    if (ha) {
      reals("MA48", lu.a, lunz, "A array - entries");
    } else {
      // The count record directly after the name lets lnrnlu learn the entry count without reading
      // an array, and lets lnrlu compare it with the counts of the arrays that follow.
      if (!write_name(luunit, "MA48", errmes) || !write_filled(luunit, lunz, errmes)) return;
      reals("", lu.a, lunz, "");
    }
    ints("IR48", lu.irn, lunz, "IRN array - row positions");
    ints("IK48", lu.ikeep1, static_cast<std::int32_t>(nkeep), "IKEEP1 array");
  } else {
    if (lunz < 0 || lunz > static_cast<std::int32_t>(std::min(lu.a.size(), lu.icn.size()))) {
      termination::status_stop(tag_w, "E-LUNZ,DimA,DimICN error", termination::prog_err_id, errmes);
      return;
    }
    if (!fits(lu.ikeep1.size(), 5LL * n)) {
      termination::status_stop(tag_w, "E-IKEEP1 shorter than 5*NENDOG", termination::prog_err_id, errmes);
      return;
    }
    if (ha) {
      const std::vector<std::int32_t> id = {lu.idisp[0], lu.idisp[1]};
      putiv(luunit, "MA28", id, 2, 1, 2, 1, pad70("IDISP(1,2)"), errmes);
      reals("AE28", lu.a, lunz, "A array - entries");
    } else {
      // Here the record after the name holds IDISP(1), not the entry count. IDISP(2) is not
      // written on its own: the readers take it from the count of the array that follows.
      if (!write_name(luunit, "MA28", errmes) || !write_filled(luunit, lu.idisp[0], errmes)) return;
      reals("", lu.a, lunz, "");
    }
    ints("IC28", lu.icn, lunz, "ICN array - column positions");
    ints("IK28", lu.ikeep1, 5 * n, "IKEEP1 array");
  }
  if (lu.scaleq) {
    // Both lengths are tested before the scaling headers begin, because their presence alone tells
    // lnrlu that the equations are scaled.
    if (!fits(lu.rscal.size(), n) || !fits(lu.cscal.size(), n)) {
      termination::status_stop(tag_w, "E-Scaling arrays shorter than NENDOG", termination::prog_err_id, errmes);
      return;
    }
    if (!ha && !write_name(luunit, "SCAL", errmes)) return;
    reals("RSCL", lu.rscal, n, "RSCAL array - row scaling values");
    reals("CSCL", lu.cscal, n, "CSCAL array - column scaling values");
  }
}

void lnrnlu(std::int32_t oldnvu, bool& use48, std::int32_t& lunz, termination::status_ref errmes) {
  kr_callinfo::guard g(tag_n);
  const std::string wt = read_type(oldnvu, errmes);
  if (errmes.is_error()) return;
  if (wt == "ha") {
    use48 = har_files::file_has_header(oldnvu, "MA48");
    bool found = false;
    // With MA48 the header of that name holds the factor entries and so gives their number. The
    // MA28 header holds only the two IDISP values, so the number is taken from AE28.
    rhmdv2(oldnvu, "ha", use48 ? "MA48" : "AE28", true, found, lunz, errmes);
    return;
  }
  std::string tempch(4, ' ');
  bool found = false;
  krrew(oldnvu, errmes);
  psfils(oldnvu, "MA48", tempch, found, errmes);
  use48 = found;
  if (found) {
    read_filled_int(tag_n, oldnvu, lunz, errmes);
    return;
  }
  posfil(oldnvu, "MA28", tempch, errmes);
  std::int32_t idisp1 = 0;
  // IDISP(1) is read only to move past its record; rhmd1 then takes the entry count from the array
  // that comes next.
  if (!read_filled_int(tag_n, oldnvu, idisp1, errmes)) return;
  rhmd1(oldnvu, true, lunz, errmes);
}

lu_read lnrlu(std::int32_t oldnvu, std::int32_t n, const lu_in& in, termination::status_ref errmes) {
  kr_callinfo::guard g(tag_r);
  lu_read r;
  const std::string wt = read_type(oldnvu, errmes);
  if (errmes.is_error()) return r;
  const bool ha = wt == "ha";
  std::string tempch(4, ' '), tfil(4, ' '), lname(70, ' ');
  if (ha) {
    r.use48 = har_files::file_has_header(oldnvu, "MA48");
  } else {
    krrew(oldnvu, errmes);
    psfils(oldnvu, "MA48", tempch, r.use48, errmes);
  }
  if (n < 1) {
    termination::status_stop(tag_r, "E-NENDOG must be positive", termination::prog_err_id, errmes);
    return r;
  }
  const auto dkeep1 = static_cast<std::int32_t>(in.ikeep1.size());
  std::int32_t k = 0;
  if (r.use48) {
    // Factor values and row indices are stored in pairs, so the smaller array sets how many
    // entries can be accepted.
    const auto mmnz48 = static_cast<std::int32_t>(std::min(in.a.size(), in.irn.size()));
    std::int32_t lunz = 0;
    if (ha) {
      std::int32_t nr = 0, nc = 0;
      getrvn(oldnvu, "MA48", in.a, mmnz48, 1, nr, nc, lname, errmes);
      if (errmes.is_error()) return r;
      lunz = nr;
      // The comma returns r after the stop has been raised, in case the stop comes back to this
      // routine. The same form is used for the other mismatches below.
      if (!fits(in.irn.size(), lunz)) return damaged("factor count", errmes), r;
      getimc(oldnvu, "IR48", in.irn.first(static_cast<std::size_t>(std::max(lunz, 1))), std::max(lunz, 1), 1, lunz, 1,
             lname, errmes);
      getivn(oldnvu, "IK48", in.ikeep1, dkeep1, 1, k, nc, lname, errmes);
    } else {
      if (!read_filled_int(tag_r, oldnvu, lunz, errmes)) return r;
      std::int32_t n3 = 0, n2 = 0;
      r1r1bd(oldnvu, mmnz48, "MMNZ48", in.a, 1, n3, fill, tfil, errmes);
      if (n3 != lunz) return termination::status_stop(tag_r, "N3 /= lunz", termination::prog_err_id, errmes), r;
      r1i1bd(oldnvu, mmnz48, "MMNZ48", in.irn, 1, n2, fill, tfil, errmes);
      if (n2 != lunz) return termination::status_stop(tag_r, "N2 /= lunz", termination::prog_err_id, errmes), r;
      r1i1bd(oldnvu, dkeep1, "DKEEP1", in.ikeep1, 1, k, fill, tfil, errmes);
    }
    if (errmes.is_error()) return r;
    r.idisp[1] = lunz;
    if (!check48(n, k, lunz, in, errmes)) return r;
    // IKEEP1(6N+2) is one more than the number of nonzeros that were factorised: with N = 10, a 41
    // at index 61 means 40, to be compared with lhsnz. check48 must come first, since it proves
    // that this index was read.
    if (in.ikeep1[static_cast<std::size_t>(6 * n + 1)] - 1 != in.lhsnz) {
      // An LU file of other equations: named, with the two counts.
      termination::reading_run_file::say(
          "is the LU file of other equations: " + std::to_string(in.ikeep1[static_cast<std::size_t>(6 * n + 1)] - 1) +
          " nonzeros on the LU file, " + std::to_string(in.lhsnz) + " now.");
      kr_output::kr_to_out_1("t", 0,
                             "\\\\n %% Cannot use this LU file since the number of LHS nonzeros when\\\\n  LU decomp was "
                             "calculated is different from the \\\\n   current number of LHS nonzeros.\\\\n");
      // The explanation is issued before this stop because the stop may end the run. If it comes
      // back, r already holds the package and entry count, but scaleq is still false as the
      // scaling factors have not been read.
      termination::status_stop(tag_r, lu_file::lhsnz_mismatch, termination::user_err_id, errmes);
      return r;
    }
  } else {
    const auto llicn = static_cast<std::int32_t>(std::min(in.a.size(), in.icn.size()));
    // Factors may fill only the positions before lhscst, where the caller's copy of the left-hand
    // side begins. With llicn = 1000 and lhscst = 801 the room is 800. An lhscst of 0 gives -1,
    // which the reads below raise to 0.
    const std::int32_t room = std::min(llicn, in.lhscst - 1);
    if (ha) {
      std::vector<std::int32_t> id(2, 0);
      getimc(oldnvu, "MA28", id, 2, 1, 2, 1, lname, errmes);
      if (errmes.is_error()) return r;
      r.idisp[0] = id[0];
      std::int32_t nr = 0, nc = 0;
      getrvn(oldnvu, "AE28", in.a, std::max(room, 0), 1, nr, nc, lname, errmes);
      if (errmes.is_error()) return r;
      r.idisp[1] = nr;
      // The entry count is on the file twice, as IDISP(2) and as the length of AE28, and the two
      // must agree before the indices are read with it.
      if (id[1] != nr) return damaged("factor count", errmes), r;
      getimc(oldnvu, "IC28", in.icn.first(static_cast<std::size_t>(std::max(nr, 1))), std::max(nr, 1), 1, nr, 1, lname,
             errmes);
      getivn(oldnvu, "IK28", in.ikeep1, dkeep1, 1, k, nc, lname, errmes);
      if (errmes.is_error()) return r;
      if (k != 5 * n) return termination::status_stop(tag_r, "NIKeep1Read /= 5*NENDOG",
                                                      termination::prog_err_id, errmes), r;
    } else {
      posfil(oldnvu, "MA28", tempch, errmes);
      if (!read_filled_int(tag_r, oldnvu, r.idisp[0], errmes)) return r;
      rhmd1(oldnvu, true, r.idisp[1], errmes);
      if (errmes.is_error()) return r;
      // The size passed is llicn plus the number of entries that would run into the left-hand
      // side. With llicn = 1000 and lhscst = 801, 850 entries give 1050, 50 too many, while 800
      // give exactly 1000. This comes before the arrays are read, so that a shortage is met while
      // a and icn are untouched.
      incpar(static_cast<std::int64_t>(llicn) + r.idisp[1] - in.lhscst + 1, llicn, "MMNZ1", errmes);
      if (errmes.is_error()) return r;
      // The first pass took only the counts. The unit is placed at the name again so that the
      // arrays can be read from their beginning, and IDISP(1), passed a second time on the way,
      // has to be the same.
      krrew(oldnvu, errmes);
      posfil(oldnvu, "MA28", tempch, errmes);
      std::int32_t again = 0;
      if (!read_filled_int(tag_r, oldnvu, again, errmes)) return r;
      if (again != r.idisp[0]) return termination::status_stop(tag_r, "n2 /= idisp(1)",
                                                               termination::prog_err_id, errmes), r;
      std::int32_t n3 = 0, n2 = 0;
      r1r1bd(oldnvu, std::max(room, 0), "?LLICN", in.a, 1, n3, fill, tfil, errmes);
      r1i1bd(oldnvu, std::max(room, 0), "?LLICN", in.icn, 1, n2, fill, tfil, errmes);
      if (errmes.is_error()) return r;
      if (n2 != r.idisp[1]) return termination::status_stop(tag_r, "N2 /= idisp(2)",
                                                            termination::prog_err_id, errmes), r;
      if (n2 != n3) return termination::status_stop(tag_r, "N2 /= N3", termination::prog_err_id, errmes), r;
      r1i1bd(oldnvu, dkeep1, "DKEEP1", in.ikeep1, 1, k, fill, tfil, errmes);
      if (errmes.is_error()) return r;
      if (k != 5 * n) return termination::status_stop(tag_r, "N2 /= 5*NENDOG", termination::prog_err_id, errmes), r;
    }
    // Both layouts meet here, with counts already matched. room, not the full array size, is the
    // limit, so positions reaching into the left-hand side are refused.
    if (!check28(n, room, r.idisp, in, errmes)) return r;
  }
  // Scaling factors.
  if (ha) {
    r.scaleq = har_files::file_has_header(oldnvu, "RSCL");
    if (r.scaleq) {
      // Both spans must hold N values before they are cut to that length for the reads.
      if (!fits(in.rscal.size(), n) || !fits(in.cscal.size(), n)) {
        return termination::status_stop(tag_r, "E-DSCAL too small", termination::prog_err_id, errmes), r;
      }
      getrmc(oldnvu, "RSCL", in.rscal.first(static_cast<std::size_t>(n)), n, 1, n, 1, lname, errmes);
      getrmc(oldnvu, "CSCL", in.cscal.first(static_cast<std::size_t>(n)), n, 1, n, 1, lname, errmes);
    }
  } else {
    // The search for SCAL starts from the top of the file; not finding it is no error and just
    // leaves the equations unscaled.
    krrew(oldnvu, errmes);
    psfils(oldnvu, "SCAL", tempch, r.scaleq, errmes);
    if (r.scaleq) {
      std::int32_t n3 = 0;
      r1r1bd(oldnvu, static_cast<std::int32_t>(in.rscal.size()), "DSCAL", in.rscal, 1, n3, fill, tfil, errmes);
      // Each scaling array must hold exactly N values, one for each equation or variable; n3 is
      // reused for the column array.
      if (n3 != n) return termination::status_stop(tag_r, "nendog /= N3", termination::prog_err_id, errmes), r;
      r1r1bd(oldnvu, static_cast<std::int32_t>(in.cscal.size()), "DSCAL", in.cscal, 1, n3, fill, tfil, errmes);
      if (n3 != n) return termination::status_stop(tag_r, "nendog /= N3", termination::prog_err_id, errmes), r;
    }
  }
  // Errors of the scaling reads are caught here, so the message of success appears only when
  // everything has been read.
  if (errmes.is_error()) return r;
  kr_output::kr_to_out_1("t", 0, "\\\\n  (Old LU decomposition read.)");
  if (r.scaleq) kr_output::kr_to_out_1("t", 0, "  (Equations are scaled.)");
  return r;
}

}  // namespace lu_file
