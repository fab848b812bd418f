// Pointer records pointed at the one-element dummies, and the names of the
// work files of updated coefficients.
#include <string>

#include "base/krbas1.h"
#include "startup/file_names.h"
#include "tables/qgbas1.h"

namespace qgbas1 {

namespace {

// Builds a view of rank R in which each extent is 1, so its extents multiply to 1, the length of
// the dummy. The view points into the caller's array and copies nothing, so the dummy has to
// outlive the view; the callers pass dummies held in the module state for that reason.
template <typename T, std::size_t R>
arrays::array_view<T, R> one_element(std::array<T, 1>& dummy) {
  // The declaration leaves the extents with no values, so the fill has to come before the view is
  // made.
  std::array<std::int64_t, R> ext;
  ext.fill(1);
  return arrays::array_view<T, R>(dummy.data(), ext);
}

}  // namespace

void qginitcp(tpcscpointers& cscp, termination::status_ref) {
  cscp.pcvalues1 = one_element<char, 1>(vars().tempca1);
}

#define TROV_POINT_RANKS(rec, prefix, letter)                       \
  do {                                                              \
    qgbas1_state& s = vars();                                       \
    rec.prefix##1 = one_element<decltype(s.temp##letter##a1)::value_type, 1>(s.temp##letter##a1); \
    rec.prefix##2 = one_element<decltype(s.temp##letter##a2)::value_type, 2>(s.temp##letter##a2); \
    rec.prefix##3 = one_element<decltype(s.temp##letter##a3)::value_type, 3>(s.temp##letter##a3); \
    rec.prefix##4 = one_element<decltype(s.temp##letter##a4)::value_type, 4>(s.temp##letter##a4); \
    rec.prefix##5 = one_element<decltype(s.temp##letter##a5)::value_type, 5>(s.temp##letter##a5); \
    rec.prefix##6 = one_element<decltype(s.temp##letter##a6)::value_type, 6>(s.temp##letter##a6); \
    auto seven = one_element<decltype(s.temp##letter##a7)::value_type, 7>(s.temp##letter##a7);    \
    rec.prefix##7 = seven;                                          \
    rec.prefix##8 = seven;                                          \
    rec.prefix##9 = seven;                                          \
    rec.prefix##10 = seven;                                         \
    rec.prefix##11 = seven;                                         \
    rec.prefix##12 = seven;                                         \
    rec.prefix##13 = seven;                                         \
    rec.prefix##14 = seven;                                         \
    rec.prefix##15 = seven;                                         \
  } while (false)

// Members 8 to 15 are pointed at the rank-7 dummy as well, so that no member
// of a record is ever left without a target.
void qginitipv3(tpcsvcipointers& cvip, termination::status_ref) { TROV_POINT_RANKS(cvip, pivalues, i); }
void qginitspv3(tpcsvcrpointers& cvrp, termination::status_ref) { TROV_POINT_RANKS(cvrp, prvalues, r); }
void qginitdpv3(tpcsvcdpointers& cvdp, termination::status_ref) { TROV_POINT_RANKS(cvdp, pdvalues, d); }

#undef TROV_POINT_RANKS

// Composes the name from the Command file's name without its extension. With "run.cmf" and ksint
// 2, kmstsl 1 gives "run-2-1.uc5" and kmstsl 3 gives "run-2-3.uc7", while kmstsl 4 gives
// "run-2.uc8", which has no kmstsl part. On either error filename is left as it was.
void getucxfilename(std::int32_t kmstsl, std::int32_t ksint, krrun::field_ref filename,
                    termination::status_ref errmes) {
  // This check also keeps the suffix index kmstsl - 1 below within 0 to 2.
  if (kmstsl < 1 || kmstsl > 4) {
    termination::status_stop("GetUCXFileName", "E-Unexpected KMSTSL", termination::prog_err_id, errmes);
    return;
  }
  std::string stem(krbas1::vars().cmdfil.view());
  const auto dot = stem.rfind('.');
  if (dot != std::string::npos) stem.erase(dot);
  // A name without a dot still carries the trailing blanks of its field here; they would otherwise
  // end up in front of the hyphen.
  stem = std::string(fixed_text::trim_right(stem));
  // An empty stem becomes one blank, so the composed name then starts with " -".
  if (stem.empty()) stem = " ";
  std::string name = stem + "-" + std::to_string(ksint);
  if (kmstsl <= 3) {
    static constexpr const char* suffixes[] = {".uc5", ".uc6", ".uc7"};
    name += "-" + std::to_string(kmstsl) + suffixes[kmstsl - 1];
  } else {
    name += ".uc8";
  }
  // Cut to the field, the names of two subintervals could be one.
  if (name.size() > filename.size()) {
    file_names::refuse_long_name("GetUCXFileName", "a work file named after the Command file", name, name.size(),
                                 errmes);
    return;
  }
  filename.set(name);
}

}  // namespace qgbas1
