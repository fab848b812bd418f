// Lookups, allocation and release of the model's storage, and the library's
// hooks over them. All routines are driven by the slots of the registry; the
// tags of their messages name the routine (or half) that met the number.
#include "model/storage_hooks.h"

#include <cmath>
#include <limits>
#include <new>
#include <span>
#include <string>
#include <type_traits>

#include "base/fixed_text.h"
#include "base/kr_output.h"
#include "cmdfile/cmf_settings.h"
#include "model/storage_registry.h"
#include "results/equation_labels.h"
#include "tables/char_coefficients.h"
#include "tables/element_names.h"
#include "tables/qbqgcom1.h"
#include "tables/table.h"
#include "tables/table_store.h"
#include "tables/tables_hooks.h"
#include "values/array_sizes.h"

namespace model_storage {
namespace {

using table_store::at;
// obtain answers only true or false, so this one number stands as the status in each allocation
// stop below.
constexpr std::int32_t alloc_status = table_store::alloc_status;

// Tags are handed to the error stop as 10-character fields.
std::string tag10(std::string_view tag) { return fixed_text::pad(tag, 10); }

// Lays an R-dimensional view over the slot's own values, without a copy. Missing trailing
// dimensions count as 1: extents {4, 3} seen with R = 3 become {4, 3, 1}.
template <typename T, std::size_t R>
arrays::array_view<T, R> view_of(T* data, const std::vector<std::int64_t>& ext) {
  std::array<std::int64_t, R> e{};
  for (std::size_t d = 0; d < R; ++d) e[d] = d < ext.size() ? ext[d] : 1;
  return arrays::array_view<T, R>(data, e);
}

// Points the member of the slot's rank at its values.
void point_real(tpcsvcrpointers& p, array_slot& s) {
  float* d = s.real_values.data();
  // The rank comes from the extents of the array, or from the declared dims while the slot has no
  // extents. Only the member of that rank is set and the others keep what the caller had there; a
  // rank outside 1 to 5 sets none. The view borrows the vector's memory, so it must be looked up
  // again after the slot is released or allocated anew.
  switch (s.extents.empty() ? s.dims.size() : s.extents.size()) {
    case 1: p.prvalues1 = view_of<float, 1>(d, s.extents); break;
    case 2: p.prvalues2 = view_of<float, 2>(d, s.extents); break;
    case 3: p.prvalues3 = view_of<float, 3>(d, s.extents); break;
    case 4: p.prvalues4 = view_of<float, 4>(d, s.extents); break;
    case 5: p.prvalues5 = view_of<float, 5>(d, s.extents); break;
    default: break;
  }
}

void point_int(tpcsvcipointers& p, array_slot& s) {
  std::int32_t* d = s.int_values.data();
  // The same choice of rank as in point_real, over the integer values.
  switch (s.extents.empty() ? s.dims.size() : s.extents.size()) {
    case 1: p.pivalues1 = view_of<std::int32_t, 1>(d, s.extents); break;
    case 2: p.pivalues2 = view_of<std::int32_t, 2>(d, s.extents); break;
    case 3: p.pivalues3 = view_of<std::int32_t, 3>(d, s.extents); break;
    case 4: p.pivalues4 = view_of<std::int32_t, 4>(d, s.extents); break;
    case 5: p.pivalues5 = view_of<std::int32_t, 5>(d, s.extents); break;
    default: break;
  }
}

// The number first_half_last itself belongs to the first half; the second starts one above it.
bool in_first_half(std::int32_t k) { return k >= 1 && k <= first_half_last; }
// When last does not exceed first_half_last the second half is empty, and the dispatchers below
// then stop for a number above the first half.
bool in_second_half(std::int32_t k, std::int32_t last) { return k > first_half_last && k <= last; }
// Both counts are read through the installed model at each call, so a model must be in place
// before any lookup, allocation or release that asks for them.
std::int32_t ncs() { return vars().model->ncs; }
std::int32_t nvc() { return vars().model->nvc; }

// Gives a slot its array (or its twin) with the extents of the current set
// sizes; false when the storage cannot be obtained.
bool obtain(array_slot& s, size_table ssz, bool twin) {
  // The extents are worked out afresh from ssz and stored with the array, so later changes to the
  // set sizes do not alter the shape of an array already obtained.
  std::vector<std::int64_t> ext = extents_of(s, ssz);
  // Reals and integers both take 4 bytes an element, so only the double-precision twin needs
  // another size for the count.
  const std::int64_t bytes = twin ? 8 : 4;
  const std::int64_t n = element_count(ext, bytes);
  // A negative count means that no usable size came out, and it is reported like a refused
  // allocation.
  if (n < 0) return false;
  try {
    if (twin) {
      // The values are assigned before the extents and the flag change, so if the assignment
      // throws, the slot is not marked as holding a twin. The ordinary array below keeps the same
      // order.
      s.twin_values.assign(static_cast<std::size_t>(n), 0.0);
      s.twin_extents = std::move(ext);
      s.twin_allocated = true;
    } else {
      if (s.type == element::integer) {
        s.int_values.assign(static_cast<std::size_t>(n), 0);
      } else {
        s.real_values.assign(static_cast<std::size_t>(n), 0.0f);
      }
      s.extents = std::move(ext);
      s.allocated = true;
    }
  } catch (const std::bad_alloc&) {
    // Running out of memory and, below, a count beyond what a vector can hold both become false,
    // so the caller can stop under its own tag.
    return false;
  } catch (const std::length_error&) {
    return false;
  }
  return true;
}

// Does nothing for a slot without an array, so a repeated release is harmless.
void free_array(array_slot& s) {
  if (s.allocated) {
    // Swapping with an empty temporary gives the memory back at once; clear() alone would keep the
    // capacity.
    std::vector<float>().swap(s.real_values);
    std::vector<std::int32_t>().swap(s.int_values);
    s.extents.clear();
    s.allocated = false;
  }
}

// The twin has its own flag and extents, so it can be released whether or not the ordinary array
// is there.
void free_twin(array_slot& s) {
  if (s.twin_allocated) {
    std::vector<double>().swap(s.twin_values);
    s.twin_extents.clear();
    s.twin_allocated = false;
  }
}

std::int32_t to_int32(float v) {
  // Drops the fraction towards zero: 2.9 gives 2 and -2.9 gives -2.
  const double t = std::trunc(static_cast<double>(v));
  // Written as a negated test so that a NaN, which fails each comparison, also ends here and gives
  // the smallest integer.
  if (!(t >= std::numeric_limits<std::int32_t>::min())) return std::numeric_limits<std::int32_t>::min();
  // Clamping comes before the cast because converting an out-of-range value is undefined in C++;
  // 3e9 gives 2147483647.
  if (t > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(t);
}

// One half of ssal1c: the numbers of [lo, hi] are its own.
void ssal1c_half(std::string_view tag, std::int32_t lo, std::int32_t hi, bool doalloc, bool doinit,
                 std::int32_t csno, size_table ssz, termination::status_ref errmes) {
  // Called before the range and existence tests, so it also runs for a number that this half then
  // passes over.
  array_sizes::qgtarsz2("cs", csno, errmes);
  if (csno < lo || csno > hi) return;
  array_slot* s = coefficient_slot(csno);
  if (!s || !s->exists) return;
  std::int32_t stat = 0;
  if (doalloc) {
    // Asking for an array that is already there counts as a failure, just like a refused
    // allocation. The flag is tested first, so in that case obtain is not called and the present
    // values survive.
    if (s->allocated || !obtain(*s, ssz, false)) stat = alloc_status;
  }
  const auto& cs = cmf_settings::vars();
  // Without incflg the zeros from obtain stay. With it, each value becomes incfrl, cut to a whole
  // number for an integer array: 2.7 fills with 2. After a failed allocation this block is
  // skipped, so control reaches the stop below.
  if (doinit && cs.incflg && stat == 0) {
    // In a fill-only call (doalloc false) on a slot without an array, nothing is filled and no
    // stop is made.
    if (s->allocated) {
      if (s->type == element::integer) {
        std::fill(s->int_values.begin(), s->int_values.end(), to_int32(cs.incfrl));
      } else {
        std::fill(s->real_values.begin(), s->real_values.end(), cs.incfrl);
      }
    }
    return;
  }
  if (stat != 0) termination::error_stop(tag10(tag), errmes.view(), termination::alloc_err_id, alloc_status);
}

void ssaluc_half(std::int32_t lo, std::int32_t hi, size_table ssz, termination::status_ref status) {
  // One switch decides for the whole loop whether the update arrays are held as doubles or as
  // ordinary reals; the other form is not allocated here.
  const bool twin = qgbas1::vars().usedoubleu;
  for (std::int32_t k = lo; k <= hi; ++k) {
    array_slot* s = update_slot(k);
    if (!s || !s->exists) continue;
    // An array already present in the wanted form is skipped with its values kept, whereas
    // ssal1c_half treats that case as a failure.
    if (twin ? s->twin_allocated : s->allocated) continue;
    if (!obtain(*s, ssz, twin))
      termination::error_stop(tag10("SSALUC1"), status.view(), termination::alloc_err_id, alloc_status);
  }
}

void ssalvc_half(std::string_view tag, std::int32_t lo, std::int32_t hi, size_table ssz,
                 termination::status_ref status) {
  for (std::int32_t k = lo; k <= hi; ++k) {
    array_slot* s = variable_slot(k);
    if (!s || !s->exists) continue;
    array_sizes::qgtarsz2("vc", k, status);
    // As with the update arrays, a second call fills in only the arrays that are absent and leaves
    // the values of the others alone.
    if (s->allocated) continue;
    if (!obtain(*s, ssz, false))
      termination::error_stop(tag10(tag), status.view(), termination::alloc_err_id, alloc_status);
  }
}

void ssctp_half(std::string_view tag, std::int32_t lo, std::int32_t hi, std::int32_t csno, tpcsvcrpointers& cvrp,
                tpcsvcipointers& cvip, termination::status_ref status) {
  // The range is tested before the registry is asked, so a number of the other half gets the same
  // stop as a slot that does not exist.
  array_slot* s = csno >= lo && csno <= hi ? coefficient_slot(csno) : nullptr;
  if (!s || !s->exists) {
    termination::status_stop(tag10(tag), "E-Unexpected CSNO", termination::user_err_id, status);
    return;
  }
  // Just one of the two pointer records is filled, depending on the element type, so the caller
  // must know the type to pick the right one.
  if (s->type == element::integer) {
    point_int(cvip, *s);
  } else {
    point_real(cvrp, *s);
  }
}

void ssutp_half(std::string_view tag, std::int32_t lo, std::int32_t hi, std::int32_t csno, tpcsvcrpointers& cvrp,
                termination::status_ref status) {
  // Update arrays are numbered by their coefficient but have slots of their own, so a coefficient
  // may exist while its update slot does not.
  array_slot* s = csno >= lo && csno <= hi ? update_slot(csno) : nullptr;
  if (!s || !s->exists) {
    termination::status_stop(tag10(tag), "E-Unexpected CSNO", termination::user_err_id, status);
    return;
  }
  point_real(cvrp, *s);
}

void ssvtp_half(std::string_view tag, std::int32_t lo, std::int32_t hi, std::int32_t vcno, tpcsvcrpointers& cvrp,
                termination::status_ref status) {
  // Variables are counted separately from coefficients: the same number names a different slot
  // here.
  array_slot* s = vcno >= lo && vcno <= hi ? variable_slot(vcno) : nullptr;
  if (!s || !s->exists) {
    termination::status_stop(tag10(tag), "E-Unexpected VCNO", termination::user_err_id, status);
    return;
  }
  point_real(cvrp, *s);
}

void ssda1c_half(std::int32_t lo, std::int32_t hi, std::int32_t csno) {
  // Unlike the lookups, a release passes quietly over a number outside the half or a slot that
  // does not exist.
  if (csno < lo || csno > hi) return;
  array_slot* s = coefficient_slot(csno);
  if (!s || !s->exists) return;
  free_array(*s);
  // Only a slot of real type has its twin released as well.
  if (s->type == element::real) free_twin(*s);
}

void free_group(std::vector<array_slot>& slots, std::int32_t lo, std::int32_t hi, bool twins) {
  // The numbers start at 1 and the vector at 0, hence k - 1 below. The bound on the vector's size
  // matters for a small model: with 10 slots the first half stops at 10, even though hi is
  // first_half_last.
  for (std::int32_t k = lo; k <= hi && k <= static_cast<std::int32_t>(slots.size()); ++k) {
    array_slot& s = slots[static_cast<std::size_t>(k - 1)];
    if (!s.exists) continue;
    free_array(s);
    if (twins) free_twin(s);
  }
}

}  // namespace

// Only assigns function pointers, so it can be repeated; the model itself is consulted when a hook
// is called.
void install_hooks() {
  auto& h = tables_hooks::hooks();
  h.qgctp = model_hooks::qgctp;
  h.qgvtp = model_hooks::qgvtp;
  h.qgutp = model_hooks::qgutp;
  h.qgal1cv2 = model_hooks::qgal1cv2;
  h.qgda1c = model_hooks::qgda1c;
}

void install_model_storage(const storage_model& m) {
  // The models are compared by address, so installing the same object again does not go through
  // use_model, even if its contents have changed since.
  if (vars().model != &m) use_model(m);
  install_hooks();
}

}  // namespace model_storage

using namespace model_storage;

// ---- Lookups -------------------------------------------------------------------

void trov_c3::ssctp(std::int32_t csno, tpcsvcrpointers& cvrp, tpcsvcdpointers& cvdp, tpcsvcipointers& cvip,
                    tpcscpointers& cscp, termination::status_ref status) {
  // Routes the number to its half. Zero, negative numbers and numbers above ncs belong to neither
  // and stop under the undivided tag.
  if (in_first_half(csno)) return trov_c31::ssctp1(csno, cvrp, cvdp, cvip, cscp, status);
  if (in_second_half(csno, ncs())) return trov_c32::ssctp2(csno, cvrp, cvdp, cvip, cscp, status);
  termination::status_stop(tag10("SSCTP"), "E-Unexpected CSNO", termination::user_err_id, status);
}
void trov_c31::ssctp1(std::int32_t csno, tpcsvcrpointers& cvrp, tpcsvcdpointers&, tpcsvcipointers& cvip,
                      tpcscpointers&, termination::status_ref status) {
  // The half checks its range again, so a direct call with a number of the other half stops under
  // the tag SSCTP1. The double-precision and character pointers are left as they came.
  ssctp_half("SSCTP1", 1, first_half_last, csno, cvrp, cvip, status);
}
void trov_c32::ssctp2(std::int32_t csno, tpcsvcrpointers& cvrp, tpcsvcdpointers&, tpcsvcipointers& cvip,
                      tpcscpointers&, termination::status_ref status) {
  ssctp_half("SSCTP2", first_half_last + 1, ncs(), csno, cvrp, cvip, status);
}

void trov_u3::ssutp(std::int32_t csno, tpcsvcrpointers& cvrp, tpcsvcdpointers& cvdp, termination::status_ref status) {
  // The limit is ncs, the count of coefficients, because update arrays carry coefficient numbers.
  if (in_first_half(csno)) return trov_u31::ssutp1(csno, cvrp, cvdp, status);
  if (in_second_half(csno, ncs())) return trov_u32::ssutp2(csno, cvrp, cvdp, status);
  termination::status_stop(tag10("SSUTP"), "E-Unexpected CSNO", termination::user_err_id, status);
}
void trov_u31::ssutp1(std::int32_t csno, tpcsvcrpointers& cvrp, tpcsvcdpointers&, termination::status_ref status) {
  ssutp_half("SSUTP1", 1, first_half_last, csno, cvrp, status);
}
void trov_u32::ssutp2(std::int32_t csno, tpcsvcrpointers& cvrp, tpcsvcdpointers&, termination::status_ref status) {
  ssutp_half("SSUTP2", first_half_last + 1, ncs(), csno, cvrp, status);
}

void trov_v3::ssvtp(std::int32_t vcno, tpcsvcrpointers& cvrp, tpcsvcdpointers& cvdp, termination::status_ref status) {
  if (in_first_half(vcno)) return trov_v31::ssvtp1(vcno, cvrp, cvdp, status);
  // Here the upper limit is nvc, the count of variables.
  if (in_second_half(vcno, nvc())) return trov_v32::ssvtp2(vcno, cvrp, cvdp, status);
  termination::status_stop(tag10("SSVTP"), "E-Unexpected VCNO", termination::user_err_id, status);
}
void trov_v31::ssvtp1(std::int32_t vcno, tpcsvcrpointers& cvrp, tpcsvcdpointers&, termination::status_ref status) {
  ssvtp_half("SSVTP1", 1, first_half_last, vcno, cvrp, status);
}
void trov_v32::ssvtp2(std::int32_t vcno, tpcsvcrpointers& cvrp, tpcsvcdpointers&, termination::status_ref status) {
  ssvtp_half("SSVTP2", first_half_last + 1, nvc(), vcno, cvrp, status);
}

// ---- Allocation ----------------------------------------------------------------

void trov_c5::ssal1c(bool doalloc, bool doinit, std::int32_t csno, std::int32_t mmnst, size_table ssz,
                     termination::status_ref errmes) {
  // Allocation and filling are separate requests: doalloc alone gives a zeroed array, and doinit
  // alone refills one that is there. The flag in csisallocated is not touched here; qgal1cv2 sets
  // it afterwards.
  if (in_first_half(csno)) return trov_c51::ssal1c1(doalloc, doinit, csno, mmnst, ssz, errmes);
  if (in_second_half(csno, ncs())) return trov_c52::ssal1c2(doalloc, doinit, csno, mmnst, ssz, errmes);
  termination::status_stop(tag10("SSAL1C"), "E-Unexpected CSNO", termination::user_err_id, errmes);
}
void trov_c51::ssal1c1(bool doalloc, bool doinit, std::int32_t csno, std::int32_t, size_table ssz,
                       termination::status_ref errmes) {
  ssal1c_half("SSAL1C1", 1, first_half_last, doalloc, doinit, csno, ssz, errmes);
}
void trov_c52::ssal1c2(bool doalloc, bool doinit, std::int32_t csno, std::int32_t, size_table ssz,
                       termination::status_ref errmes) {
  ssal1c_half("SSAL1C2", first_half_last + 1, ncs(), doalloc, doinit, csno, ssz, errmes);
}

void trov_u5::ssaluc(std::int32_t mmnst, size_table ssz, termination::status_ref status) {
  trov_u51::ssaluc1(mmnst, ssz, status);
  trov_u52::ssaluc2(mmnst, ssz, status);
  auto& q = qbqgcom1::vars();
  // The halves above work from the registry's slots, while the flags follow csiufm in the tables,
  // so the two must agree on which coefficients have an update array.
  for (std::int32_t i = 1; i <= q.numcs; ++i) {
    if (at(q.csiufm, i) == 'y') at(q.csucisallocated, i) = true;
  }
}
void trov_u51::ssaluc1(std::int32_t, size_table ssz, termination::status_ref status) {
  ssaluc_half(1, first_half_last, ssz, status);
}
void trov_u52::ssaluc2(std::int32_t, size_table ssz, termination::status_ref status) {
  ssaluc_half(first_half_last + 1, ncs(), ssz, status);
}

void trov_v5::ssalvc(std::int32_t mmnst, size_table ssz, termination::status_ref status) {
  // No flag table is kept for variables in this code: the slot's own flag is the record.
  trov_v51::ssalvc1(mmnst, ssz, status);
  trov_v52::ssalvc2(mmnst, ssz, status);
}
void trov_v51::ssalvc1(std::int32_t, size_table ssz, termination::status_ref status) {
  ssalvc_half("SSALVC1", 1, first_half_last, ssz, status);
}
void trov_v52::ssalvc2(std::int32_t, size_table ssz, termination::status_ref status) {
  ssalvc_half("SSALVC2", first_half_last + 1, nvc(), ssz, status);
}

// ---- Release -------------------------------------------------------------------

void trov_c6::ssda1c(std::int32_t csno, termination::status_ref status) {
  auto& q = qbqgcom1::vars();
  // The flag can be consulted only when the number lies within the tables and the flag table
  // itself has been allocated.
  const bool in_table = csno >= 1 && csno <= q.mmncs && q.csisallocated;
  // A coefficient already marked as released returns here, so releasing it twice does no harm and
  // gives no stop.
  if (in_table && !at(q.csisallocated, csno)) return;
  if (in_first_half(csno)) {
    trov_c61::ssda1c1(csno, status);
  } else if (in_second_half(csno, ncs())) {
    trov_c62::ssda1c2(csno, status);
  } else {
    termination::status_stop(tag10("SSDA1C"), "E-Unexpected CSNO", termination::user_err_id, status);
  }
  // Clearing the flag lets qgal1cv2 allocate the coefficient again. If it stayed set, that routine
  // would return early and qgctp would go on to a slot whose values are gone.
  if (in_table) at(q.csisallocated, csno) = false;
}
void trov_c61::ssda1c1(std::int32_t csno, termination::status_ref) { ssda1c_half(1, first_half_last, csno); }
void trov_c62::ssda1c2(std::int32_t csno, termination::status_ref) {
  ssda1c_half(first_half_last + 1, ncs(), csno);
}

void trov_u6::ssdauc(termination::status_ref status) {
  trov_u61::ssdauc1();
  trov_u62::ssdauc2(status);
  auto& q = qbqgcom1::vars();
  // All the flags are cleared, including those of coefficients that ssaluc did not mark.
  for (std::int32_t i = 1; i <= q.numcs; ++i) at(q.csucisallocated, i) = false;
}
void trov_u61::ssdauc1() { free_group(vars().uc, 1, first_half_last, true); }
// Both forms are released, so the result does not depend on what usedoubleu says by now.
void trov_u62::ssdauc2(termination::status_ref) { free_group(vars().uc, first_half_last + 1, ncs(), true); }

void trov_v6::ssdavc(termination::status_ref status) {
  trov_v61::ssdavc1();
  trov_v62::ssdavc2(status);
}
// No twins are released, since ssalvc_half obtains variables as ordinary reals only.
void trov_v61::ssdavc1() { free_group(vars().vc, 1, first_half_last, false); }
void trov_v62::ssdavc2(termination::status_ref) { free_group(vars().vc, first_half_last + 1, nvc(), false); }

// ---- The library's hooks -------------------------------------------------------

namespace model_hooks {
namespace {

void placeholders(tpcsvcrpointers& cvrp, tpcsvcdpointers& cvdp, tpcsvcipointers& cvip, tpcscpointers& cscp,
                  termination::status_ref status) {
  // A lookup sets at most the member of one rank, so all four records go through their initial
  // routines first; otherwise members from an earlier lookup could remain.
  qgbas1::qginitspv3(cvrp, status);
  qgbas1::qginitdpv3(cvdp, status);
  qgbas1::qginitipv3(cvip, status);
  qgbas1::qginitcp(cscp, status);
}

bool flag_of(std::int32_t csno) {
  auto& q = qbqgcom1::vars();
  // The order of the tests matters: the number and the table are checked before the flag is read.
  // A number outside the tables counts as not allocated.
  return csno >= 1 && csno <= q.mmncs && q.csisallocated && at(q.csisallocated, csno);
}

}  // namespace

void qgctp(std::int32_t csno, tpcsvcrpointers& cvrp, tpcsvcdpointers& cvdp, tpcsvcipointers& cvip,
           tpcscpointers& cscp, termination::status_ref status) {
  placeholders(cvrp, cvdp, cvip, cscp, status);
  auto& q = qbqgcom1::vars();
  // A number outside the tables has no flag to read: the lookup rejects it.
  if (csno < 1 || csno > q.mmncs) return trov_c3::ssctp(csno, cvrp, cvdp, cvip, cscp, status);
  // The flag, not the slot, decides whether the coefficient may be used. If the stop returns, the
  // caller is left with the initial pointers and the error status.
  if (!flag_of(csno)) {
    kr_output::kr_to_out("t", 0, "\\\\n %% Coeff number ", std::to_string(csno),
                         " \"" + std::string(fixed_text::trim_right(at(q.csnam, csno).view())) +
                             "\" is not allocated yet are about to use it.\\\\n");
    status.set("E-Coeff not allocated");
    termination::error_stop(tag10("QGCTP"), status.view(), termination::prog_err_id);
    return;
  }
  // Character coefficients have no array of their own here: they lie in one of two shared stores,
  // chosen by the post-sim flag, and so bypass the registry.
  if (at(q.cstp, csno) == 's') {
    auto& store = at(q.cspostsim, csno) == 'n' ? mvinc4::vars().chcsmem : psimmod2::vars().chcsmemps;
    const std::int64_t s = at(q.cschwkst, csno);
    // With no store, or a start outside it, cscp keeps its initial pointers and no status is set.
    if (!store || s < 1 || s > static_cast<std::int64_t>(store->size())) return;
    // The start s counts from 1 and the view runs to the end of the store, not to the end of this
    // coefficient: with 100 characters and s = 41 it begins at offset 40 and covers 60.
    cscp.pcvalues1 = arrays::array_view<char, 1>(store->data() + (s - 1),
                                                  {static_cast<std::int64_t>(store->size()) - s + 1});
    return;
  }
  trov_c3::ssctp(csno, cvrp, cvdp, cvip, cscp, status);
}

void qgutp(std::int32_t csno, tpcsvcrpointers& cvrp, tpcsvcdpointers& cvdp, termination::status_ref status) {
  qgbas1::qginitspv3(cvrp, status);
  qgbas1::qginitdpv3(cvdp, status);
  // There is no flag test as in qgctp; the existence of the slot is what the lookup checks.
  trov_u3::ssutp(csno, cvrp, cvdp, status);
}

void qgvtp(std::int32_t vcno, tpcsvcrpointers& cvrp, tpcsvcdpointers& cvdp, tpcsvcipointers& cvip,
           tpcscpointers& cscp, termination::status_ref status) {
  placeholders(cvrp, cvdp, cvip, cscp, status);
  // All four records are reset above, but the lookup can fill only cvrp.
  trov_v3::ssvtp(vcno, cvrp, cvdp, status);
}

void qgal1cv2(bool allocate, bool fill, std::int32_t csno, termination::status_ref status) {
  auto& q = qbqgcom1::vars();
  // An empty size table stands in while the set sizes have not been allocated.
  const size_table ssz = q.ssz ? size_table(*q.ssz) : size_table{};
  if (!allocate) {
    // Without allocate the call is a request to refill, which makes sense only for a coefficient
    // that is already marked as allocated.
    if (!flag_of(csno)) {
      status.set("E-Expect CSNO to be allocated");
      termination::error_stop(tag10("QGAL1CV2"), status.view(), termination::prog_err_id);
      return;
    }
    trov_c5::ssal1c(false, fill, csno, q.mmnst, ssz, status);
    return;
  }
  // A coefficient already allocated is left as it is: fill has no effect then, and its values are
  // kept. This also keeps ssal1c from stopping over an existing array.
  if (flag_of(csno)) return;
  trov_c5::ssal1c(true, fill, csno, q.mmnst, ssz, status);
  // Only an array that exists is recorded (the stop may have returned).
  const array_slot* s = coefficient_slot(csno);
  if (!s || !s->allocated || csno > q.mmncs) return;
  const std::int64_t n = array_sizes::qgcvsizi8("cs", csno, status);
  // From here on qgctp accepts the coefficient, so the flag is set only once the array is known to
  // exist.
  at(q.csisallocated, csno) = true;
  at(q.cssize, csno) = n;
  const auto& csstn = *table::vars().csstn;
  // csdim holds seven dimensions for each coefficient, so further indices are not recorded.
  const std::int32_t nind = std::min(at(q.csnind, csno), 7);
  // first is the position, counted from 1, of the coefficient's first set in csstn; with first =
  // 5, index k = 1 reads element 5 + 1 - 2 = 4, the fifth entry.
  const std::int32_t first = at(q.csstnp, csno);
  // csdim is stored by columns of mmncs entries, one column for each dimension: with mmncs = 100,
  // dimension 2 of coefficient 3 goes to 2 + 1 * 100 = 102.
  for (std::int32_t k = 1; k <= 7; ++k) {
    // Dimensions beyond the coefficient's own count as 1, so the product of the seven is not
    // changed by them.
    std::int32_t size = 1;
    if (k <= nind) size = at(q.ssz, csstn[static_cast<std::size_t>(first + k - 2)]);
    (*q.csdim)[static_cast<std::size_t>(csno - 1) + static_cast<std::size_t>(k - 1) * static_cast<std::size_t>(q.mmncs)] =
        size;
  }
}

// Asks for both steps, so a new array is filled when incflg is on; one already allocated stays
// untouched.
void qgal1c(std::int32_t csno, termination::status_ref status) { qgal1cv2(true, true, csno, status); }

void qgda1c(std::int32_t csno, termination::status_ref status) { trov_c6::ssda1c(csno, status); }

namespace {

void postsim_flag(std::string_view label, std::int32_t number, const table_store::alloc_array<char>& table,
                  std::string_view what, std::string_view tag, krrun::field_ref psimch, termination::status_ref errmes,
                  const std::string& second_line) {
  // Zero or a negative number stands for no entry: the answer is n and the table is not read.
  if (number <= 0) {
    psimch.set("n");
    return;
  }
  // The const_cast only satisfies the signature of at; the table is read and not changed.
  const char flag = at(const_cast<table_store::alloc_array<char>&>(table), number);
  // The character is handed over before it is tested, so after a stop for a bad flag the caller
  // holds that very character.
  psimch.set(std::string(1, flag));
  if (flag == 'n' || flag == 'y') return;
  kr_output::kr_to_out("t", 0, "PSIMCH=\"" + std::string(fixed_text::trim_right(std::string(1, flag))) + "\"" +
                                   std::string(label),
                       std::to_string(number));
  // Only the subset query supplies this second line; the other two pass an empty one.
  if (!second_line.empty()) kr_output::kr_to_out_1("t", 0, second_line);
  errmes.set(std::string("E-Invalid value for ") + std::string(what));
  termination::error_stop(tag10(tag), errmes.view(), termination::prog_err_id);
}

}  // namespace

void qbsstp(std::int32_t setno, krrun::field_ref psimch, termination::status_ref errmes) {
  postsim_flag(", SETNO=", setno, qbqgcom1::vars().stpostsim, "STPOSTSIM", "QBSSTP", psimch, errmes, "");
}

void qbsssp(std::int32_t ssno, krrun::field_ref psimch, termination::status_ref errmes) {
  auto& q = qbqgcom1::vars();
  std::string second;
  // The same guard as in postsim_flag, needed here because this routine reads the table first.
  if (ssno > 0) {
    const char flag = at(q.sspostsim, ssno);
    // The set numbers are looked up only for a bad flag, the one case in which postsim_flag prints
    // them.
    if (flag != 'n' && flag != 'y') {
      second = "LitSetNo=" + std::to_string(at(q.ssltsn, ssno)) + ", BigSetNo=" + std::to_string(at(q.ssbgsn, ssno));
    }
  }
  postsim_flag(", SSNO=", ssno, q.sspostsim, "SSPOSTSIM", "QBSSSP", psimch, errmes, second);
}

void qbscsp(std::int32_t csno, krrun::field_ref psimch, termination::status_ref errmes) {
  postsim_flag(", CSNO=", csno, qbqgcom1::vars().cspostsim, "CSPOSTSIM", "QBSCSP", psimch, errmes, "");
}

void kreqn1(std::int32_t eqnum, krrun::field_ref char_, std::int32_t& lchar, termination::status_ref errmes) {
  const auto& q = qbqgcom1::vars();
  const auto& m3 = mvinc3::vars();
  // Turns a table that may not be allocated into a span, empty in that case, so kreqn0 gets plain
  // views and nothing is copied.
  auto view = [](const auto& a) {
    using T = typename std::remove_reference_t<decltype(*a)>::value_type;
    return a ? std::span<const T>(*a) : std::span<const T>();
  };
  kreqn0(eqnum, true, q.mmnst, q.numst, view(q.ssz), view(q.stelst), view(q.stadd), true, m3.mmel, view(m3.stel),
         true, q.mmneq, q.numeq, view(q.eqnam), view(q.eqnind), view(q.eqstat), true, q.deqstn, view(q.eqstn), char_,
         lchar, errmes);
}

}  // namespace model_hooks
