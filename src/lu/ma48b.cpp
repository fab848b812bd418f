// Factorisation with the pivot sequence of the analysis: ma48b (arrays passed
// in) and ma48bg (the nonzero store of qgmnz, grown when a block asks), one
// implementation.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "base/kr_callinfo.h"
#include "base/krbas1.h"
#include "base/m_str.h"
#include "base/m_str_ops.h"
#include "base/qgdebg.h"
#include "base/termination.h"
#include "lu/lu_common.h"
#include "lu/ma48.h"
#include "lu/ma48_listings.h"
#include "lu/ma50.h"
#include "lu/qgmnz.h"
#include "startup/clocks.h"

using lu::i32;
using lu::i64;
using lu::out_t;
using lu::v1;

namespace {

using lu::f122;
using lu::istr;

// Present only for ma48bg. Where the core gets a null pointer instead, it reports errors through
// info and listings and cannot enlarge the store.
struct adapted_args {
  const i32* debg;
  i32 mmdebg;
  bool reusejob1;
  termination::status_ref* errmes;
  float stability = -1.0f;  // JOB 2: the reuse test of every sparse pivot (negative: none)
  // An option numbered above mmdebg counts as off, and that test comes first so debg is not read
  // for it.
  bool on(qgdebg::option o) const { return o.number >= 1 && o.number <= mmdebg && debg[o.index()] != 0; }
};

struct fstore {
  float* a = nullptr;
  i32* irn = nullptr;
  i32 la = 0;
  // Must be called again after anything that may resize the store, since growth can move both
  // vectors. The two are indexed in parallel, so la is the smaller size: 1000 values with 900 row
  // indices give la = 900.
  void refresh() {
    auto& g = qgmnz::vars();
    a = g.eqcoef.data();
    irn = g.eqrow.data();
    la = lu::clamp4(static_cast<i64>(std::min(g.eqcoef.size(), g.eqrow.size())));
  }
};

// The arguments of one factorisation other than the store, named as the
// entry points name them.
struct ma48b_call {
  i32 m, n, ne, job;
  const i32* jcn;
  i32* keep;
  const float* cntl;
  const i32* icntl;
  float* w;
  i32 *iw, *info;
  float& rinfo;
};

// Permutes the values into block order, then walks the diagonal blocks. A block either passes a
// pivot test alone or goes to the ma50 kernel, whose factors are appended behind the matrix in a
// and irn. kk counts the slots used there, and keep records where each block's factors start. With
// ad set, bad arguments go to errmes and error_stop and leave info alone; each such branch still
// returns, in case error_stop comes back.
void ma48b_core(const ma48b_call& c, fstore& st, adapted_args* ad) {
  const i32 m = c.m, n = c.n, ne = c.ne, job = c.job;
  float* const w = c.w;
  float& rinfo = c.rinfo;
  v1<const i32> jcn(c.jcn), icntl(c.icntl);
  v1<const float> cntl(c.cntl);
  v1<i32> keep(c.keep), iw(c.iw), info(c.info);
  v1<float> a(st.a);
  v1<i32> irn(st.irn);
  // The views a and irn hold copies of the store's pointers, so each st.refresh() must be followed
  // by this before either view is used again.
  auto readdress = [&]() {
    a = v1<float>(st.a);
    irn = v1<i32>(st.irn);
  };
  const ma48_listings::units u = ma48_listings::units_of(c.icntl);
  using ma48_listings::write;
  auto la_message = [&](i32 needed) {
    write(u.lp, "(' Error return from MA48B/BD because LA is',I10/' and mu','st be at least',I10)", {st.la, needed});
  };
  if (m < 1 || n < 1) {
    if (ad) {
      ad->errmes->set("E-Expect M and N > 0");
      termination::error_stop("MA48BG", "E-Expect M and N > 0", termination::prog_err_id);
      return;
    }
    info[1] = -1;
    write(u.lp, "(' Error return from MA48B/BD because M =',I10,' and N =',          I10)", {m, n});
    return;
  }
  if (ne < 1) {
    if (ad) {
      ad->errmes->set("E-Expect NE > 0");
      termination::error_stop("MA48BG", "E-Expect NE > 0", termination::prog_err_id);
      return;
    }
    info[1] = -2;
    write(u.lp, "(' Error return from MA48B/BD because NE =',I10)", {ne});
    return;
  }
  // Room for 2*ne is needed because the values are normally copied to the second half before being
  // scattered over the first. The product is formed in 64 bits so a large ne cannot overflow.
  if (2 * static_cast<i64>(ne) > st.la) {
    if (ad) {
      out_t("LA=" + istr(st.la) + ", NE=" + istr(ne));
      ad->errmes->set("E-Expect LA >= 2*NE");
      termination::error_stop("MA48BG", "E-Expect LA >= 2*NE", termination::prog_err_id);
      return;
    }
    info[1] = -3;
    info[4] = lu::clamp4(2 * static_cast<i64>(ne));
    la_message(info[4]);
    return;
  }
  if (job < 1 || job > 3) {
    if (ad) {
      out_t("JOB=" + istr(job));
      ad->errmes->set("E-Unexpected JOB");
      termination::error_stop("MA48BG", "E-Unexpected JOB", termination::prog_err_id);
      return;
    }
    info[1] = -6;
    write(u.lp, "(' Error return from MA48B/BD because ','JOB = ',I10)", {job});
    return;
  }
  info[1] = 0;
  ma48_listings::ma48b_entry(u, {m, n, ne, job, st.la, c.cntl, c.icntl, st.a, st.irn, c.jcn, c.keep});
  lu::blas_one_thread one;  // once for all blocks of this call
  // Offsets into keep for 1-based subscripts. With m = n = 3 they are iptrl 6, iptru 9, iptrd 12,
  // iptro 16, nblock 18, mblock 19 and kblock 20. Block jb then owns the triple 18+3*jb, 19+3*jb,
  // 20+3*jb.
  const i32 iptrl = m + n, iptru = iptrl + n, iptrd = iptru + n, iptro = iptrd + n + 1;
  const i32 nblock = iptro + n - 1, mblock = nblock + 1, kblock = nblock + 2;
  // The block count shares its slot with the factor start of block 1, which the loop overwrites.
  // It is therefore read here first and put back after the loop.
  const i32 nb = keep[kblock + 3];
  const i32 lblock = kblock + 3 * nb;
  const i32 newne = keep[kblock] - 1;
  float cntl5[4] = {cntl[1], cntl[2], cntl[3], cntl[4]};
  i32 icntl5[7] = {icntl[1], icntl[2], 0, icntl[4], icntl[5], 0, 0};
  info[4] = ne;
  info[5] = 0;
  info[6] = 0;
  rinfo = 0.0f;
  // Values into the permuted storage through the map. The copy of the new
  // values normally goes to A(NE+1..2NE), inside the factor area; when
  // factors of the first columns are kept (JOB 2 or 3 with changing columns)
  // that area still holds them, so the copy is made apart.
  std::vector<float> apart;
  v1<float> copy = a.at(ne + 1);
  if (job > 1 && icntl[8] != 0) {
    apart.assign(a.ptr(1), a.ptr(1) + ne);
    copy = v1<float>(apart.data());
  } else {
    for (i32 k = 1; k <= ne; ++k) a[ne + k] = a[k];
  }
  // The sign of jcn[1] tells whether several inputs may map to one position. If positive, plain
  // assignment is enough; otherwise positions are cleared and summed. With jcn = {-2, 2, 1} and
  // values 5, 3, 4, a[2] becomes 8 and a[1] becomes 4. A zero in a later jcn[k] leaves that input
  // out.
  if (jcn[1] > 0) {
    for (i32 k = 1; k <= ne; ++k)
      if (jcn[k] != 0) a[jcn[k]] = copy[k];
  } else {
    for (i32 k = 1; k <= ne; ++k) a[k] = 0.0f;
    a[-jcn[1]] = copy[1];
    for (i32 k = 2; k <= ne; ++k)
      if (jcn[k] != 0) a[jcn[k]] = a[jcn[k]] + copy[k];
  }
  // Both test switches return the -7 that a real failure gives, so that path can be exercised with
  // a good matrix. The values in a have already been permuted by then.
  if (ad && ad->on(qgdebg::pretend_ma48b_job2_fails) && job == 2) {
    info[1] = -7;
    out_t("debg_loc(31). Pretending MA48BG failed (JOB=2)");
    return;
  }
  if (ad && ad->on(qgdebg::pretend_ma48b_reuse_fails) && ad->reusejob1) {
    info[1] = -7;
    out_t("debg_loc(33). Pretending MA48BG failed (ReuseJob1)");
    return;
  }
  auto& b1 = qgma48b1_vars();
  b1.totnzludiag = 0;
  b1.maxnzludiag = 0;
  // Stays -1 when no block yields a positive factor count, for instance when all pass the pivot
  // test alone.
  b1.maxnzludiagblocknumber = -1;
  const i32 iqb = 0;
  i64 kk = 0;
  lu::block_cpu_record slow_blocks;
  i32 numberreallocates = 0;
  float cpuforreallocates = 0.0f;
  auto incompatible = [&]() {
    write(u.lp, "(A)", {" Error return from MA48B/BD with JOB=2 because "});
    write(u.lp, "(A)", {" the matrix is incompatible with expectations"});
  };
  // Every return from inside the block loop goes through here first, otherwise the reallocation
  // time gathered so far would be missing from the running total.
  auto exit_adapted = [&]() {
    if (!ad) return;
    auto& kb = krbas1::vars();
    kb.totalcpuforreallocatesma48 += cpuforreallocates;
    if (ad->on(qgdebg::reallocation_times) && numberreallocates > 0) {
      out_t(" There were " + istr(numberreallocates) + " reallocations of MMNZ etc in MA48BG via routine QGSVRAMNZ.");
      out_t("  CPU time for these reallocations was " + f122(cpuforreallocates) + " seconds.");
    }
  };
  i32 j2 = 0;
  for (i32 jb = 1; jb <= nb; ++jb) {
    i32 nc = keep[nblock + 3 * jb];
    i32 j1 = j2 + 1;
    j2 += nc;
    // Zero means no factors are stored for this block. A factorised block later gets its 1-based
    // start, counted from the end of the matrix.
    keep[kblock + 3 * jb] = 0;
    i32 np = keep[mblock + 3 * jb];
    // A negative entry marks a block that needs no elimination: only the entry at each column
    // start is compared with the tolerance. If all pass, the block adds nc to info[5] and takes no
    // factor space.
    if (np < 0) {
      float tol = std::max(cntl[4], 0.0f);
      bool singular = false;
      for (i32 j = j1; j <= j2; ++j) {
        keep[iptrl + j] = 0;
        keep[iptru + j] = 0;
        float d = a[keep[iptrd + j]];
        if (std::fabs(d) <= tol) singular = true;  // a NaN does not mark the block singular
      }
      if (!singular) {
        info[5] += nc;
        continue;
      }
      // JOB 2 relies on the earlier pivot choice, so a failed pivot ends the call. Other jobs turn
      // the block into an ordinary one, and keep holds that change after the call.
      if (job == 2) {
        info[1] = -7;
        incompatible();
        exit_adapted();
        return;
      }
      keep[mblock + 3 * jb] = nc;
      np = nc;
    }
    // Only an undivided matrix can be rectangular; with several blocks each one is square.
    i32 nr = nb == 1 ? m : nc;
    icntl5[5] = icntl[8] != 0 ? keep[lblock + jb] : 0;
    // The kernel works with block-local numbering. For columns 4 to 5 with starts 11 and 14 and
    // next start 18, k0 is 10, nzb is 7, the starts become 1 and 4, and rows drop by 3. The 18 is
    // not shifted, as it belongs to the next block. Row indices must be changed first, because
    // that loop needs the global starts.
    i32 k0 = keep[iptrd + j1] - 1;
    i32 nzb = keep[iptrd + j2 + 1] - keep[iptrd + j1];
    for (i32 q = keep[iptrd + j1]; q <= keep[iptrd + j2 + 1] - 1; ++q) irn[q] -= j1 - 1;
    for (i32 j = j1; j <= j2; ++j) keep[iptrd + j] -= k0;
    for (i32 i = 1; i <= nr; ++i) iw[j1 + i - 1] = i;
    i32 info5[7] = {0, 0, 0, 0, 0, 0, 0};
    float rinfo5 = 0.0f;
    if (!ad) {
      i64 lfact = static_cast<i64>(st.la) - newne - kk;
      ma50b(nr, nc, nzb, job, a.ptr(k0 + 1), irn.ptr(k0 + 1), keep.ptr(iptrd + j1), cntl5, icntl5, iw.ptr(j1), &iqb,
            keep[mblock + 3 * jb], lu::clamp4(lfact), a.ptr(newne + kk + 1), irn.ptr(newne + kk + 1),
            keep.ptr(iptrl + j1), keep.ptr(iptru + j1), w, iw.ptr(m + 1), info5, rinfo5);
    } else {
      if (ad->on(qgdebg::trace_ma50b_calls)) out_t(" [MA48BG. Calling MA50BG, JB=" + istr(jb) + ", NR=" + istr(nr) + ".]");
      // Declared outside the retry loop so that what the kernel leaves in them is still there when
      // it is called again for the same block. Each new block begins with zeros.
      i32 holdint[34] = {};
      float holdreal[5] = {};
      float cpu1 = 0.0f;
      bool abandoned = false;
      while (true) {
        // Read again on every attempt, so the time reported for a block covers its last attempt
        // only.
        if (ad->on(qgdebg::slowest_blocks) || ad->on(qgdebg::block_times)) krcpu(cpu1);
        // Smallest area the kernel is started with: nzb = 7 and nr = 5 ask for 9 slots. Growth
        // here is not counted in numberreallocates.
        i64 minarea = std::max<i64>(static_cast<i64>(nzb) + 2, nr);
        if (static_cast<i64>(st.la) - newne - kk < minarea) {
          bool nd = false;
          qgmnz::qgsvramnz("ma48bg", "fr", true, newne + kk + minarea, nd, *ad->errmes);
          st.refresh();
          readdress();
        }
        i64 lfact = static_cast<i64>(st.la) - newne - kk;
        ma50bg(nr, nc, nzb, job, a.ptr(k0 + 1), irn.ptr(k0 + 1), keep.ptr(iptrd + j1), cntl5, icntl5, iw.ptr(j1),
               &iqb, keep[mblock + 3 * jb], lu::clamp4(lfact), a.ptr(newne + kk + 1), irn.ptr(newne + kk + 1),
               keep.ptr(iptrl + j1), keep.ptr(iptru + j1), w, iw.ptr(m + 1), info5, rinfo5, ad->mmdebg, ad->debg,
               holdint, holdreal, *ad->errmes, job == 2 ? ad->stability : -1.0f);
        // Code 11 is the kernel's request for more space, with the size of the factor area it
        // wants in holdint[32]. Any other code ends the retries.
        if (info5[0] != 11) break;
        float xx1, xx2;
        krcpu(xx1);
        // When a reused pivot sequence outgrows the store, the attempt is given up with -7 instead
        // of enlarging it, unless the debug option asks for growth. Column starts and row indices
        // go back to global numbering before leaving.
        if (ad->reusejob1 && !ad->on(qgdebg::enlarge_store_on_reuse)) {
          info[1] = -7;
          out_t("\\\\n Since JOB=1, will redo LU from scratch rather than increasing MMNZ.\\\\n");
          for (i32 j = j1; j <= j2; ++j) keep[iptrd + j] += k0;
          for (i32 q = keep[iptrd + j1]; q <= keep[iptrd + j2 + 1] - 1; ++q) irn[q] += j1 - 1;
          abandoned = true;
          break;
        }
        bool nd = false;
        qgmnz::qgsvramnz("ma48bg", "fr", !ad->on(qgdebg::no_store_retry), newne + kk + holdint[32], nd, *ad->errmes);
        st.refresh();
        readdress();
        krcpu(xx2);
        ++numberreallocates;
        cpuforreallocates += xx2 - xx1;
      }
      if (abandoned) {
        exit_adapted();
        return;
      }
      if (info5[0] == -99) {  // a fatal stop inside the kernel returned
        info[1] = -7;
        exit_adapted();
        return;
      }
      if (ad->on(qgdebg::slowest_blocks) || ad->on(qgdebg::block_times)) {
        float now;
        krcpu(now);
        slow_blocks.note("MA48BG", ad->on(qgdebg::block_times), ad->on(qgdebg::slowest_blocks), now - cpu1, jb, nr);
      }
    }
    // Statistics of the block's factors.
    i32 mf = irn[newne + kk + 2];
    // The end of the sparse part plus the mf by mf full part, less the two leading slots, the
    // second of which holds mf. An end of 12 with mf = 3 gives 12 + 9 - 2 = 19.
    i64 nz = static_cast<i64>(keep[iptrl + j1 + nc - 1]) + static_cast<i64>(mf) * mf - 2;
    i32 numnzluhere = lu::clamp4(nz);
    b1.totnzludiag = lu::clamp4(static_cast<i64>(b1.totnzludiag) + numnzluhere);
    if (numnzluhere > b1.maxnzludiag) {
      b1.maxnzludiag = numnzluhere;
      b1.maxnzludiagblocknumber = jb;
      b1.nzbeforelargestnzlu = nzb;
      if (ad && ad->on(qgdebg::largest_block_report))
        out_t("MA48B. New largest. [Block number " + istr(jb) + ", LuNz this block is " + istr(numnzluhere) + ".]");
    }
    if (ad && ad->on(qgdebg::largest_block_report)) {
      float nrnr = static_cast<float>(nr) * static_cast<float>(nr);
      float orig = 100.0f * static_cast<float>(nzb) / nrnr;
      float lus = 100.0f * static_cast<float>(numnzluhere) / nrnr;
      out_t("MA48B. Number of nonzeros in LU decomp of block " + istr(jb) + " is " + istr(numnzluhere) + ".");
      out_t("MA48B. Number of rows for block is " + istr(nr) + ". Number of full rows is " + istr(mf) + ".");
      out_t("MA48B. Original block is " + std::string(m_str::str_from_re(orig).view()) + "% full, LU is " +
            std::string(m_str::str_from_re(lus).view()) + "% full.");
    }
    // Undoes the shift to local numbering. The starts come first, since the row loop takes its
    // bounds from them, and both precede the error checks so those returns leave global numbering
    // behind.
    for (i32 j = j1; j <= j2; ++j) keep[iptrd + j] += k0;
    for (i32 q = keep[iptrd + j1]; q <= keep[iptrd + j2 + 1] - 1; ++q) irn[q] += j1 - 1;
    if (info5[0] == -6) {
      info[1] = -6;
      write(u.lp, "(A)", {" Error return from MA48B/BD with JOB greater than 1"});
      write(u.lp, "(A)", {" and entries dropped during previous factorization"});
      exit_adapted();
      return;
    }
    if (info5[0] < -7) {
      info[1] = -7;
      incompatible();
      exit_adapted();
      return;
    }
    // Once a block runs out of space, info[1] stays -3. Later blocks are still run, each from the
    // beginning of the factor area, only to add their needs to info[4], so one call gives an
    // estimate for the whole matrix.
    if (info5[0] == -3 || info[1] == -3) {
      info[1] = -3;
      info[4] = lu::clamp4(static_cast<i64>(info[4]) + info5[3]);
      kk = 0;
    } else {
      info[4] = std::max<i32>(info[4], lu::clamp4(newne + kk + info5[3]));
      keep[kblock + 3 * jb] = static_cast<i32>(kk + 1);
      i32 npb = keep[mblock + 3 * jb];
      // The full part takes MF rows (MF can exceed NR - NP when a sparse
      // column found no pivot), so the next block starts after all of it.
      i64 nf = nc - npb;
      // a and irn advance by the same kk, so the larger demand of the full part counts. With a
      // sparse end of 12 and nf = mf = 3 it is 12 + max(9, 6) = 21; for nf = mf = 1 the sum wins
      // and 2 slots are taken.
      kk += keep[iptrl + j2] + std::max<i64>(nf * mf, nf + mf);
      if (info5[0] == 1) info[1] = 2;
    }
    rinfo += rinfo5;
    info[5] += info5[4];
    info[6] += info5[5];
  }
  if (ad && ad->on(qgdebg::slowest_blocks)) slow_blocks.report();
  // The advised size never falls below what the entry check on la demands.
  info[4] = std::max<i32>(info[4], lu::clamp4(2 * static_cast<i64>(ne)));
  keep[kblock + 3] = nb;
  if (info[1] == -3) la_message(info[4]);
  else ma48_listings::ma48b_exit(u, m, n, job, c.info, rinfo, st.a, st.irn, c.keep);
  exit_adapted();
}

}  // namespace

// The arrays keep their size here, so a shortage comes back as info[1] = -3 with the suggested
// length in info[4].
void ma48b(i32 m, i32 n, i32 ne, i32 job, i32 la, float* a, i32* irn, const i32* jcn, i32* keep, const float* cntl,
           const i32* icntl, float* w, i32* iw, i32* info, float& rinfo) {
  fstore st;
  st.a = a;
  st.irn = irn;
  st.la = la;
  ma48b_core({.m = m, .n = n, .ne = ne, .job = job, .jcn = jcn, .keep = keep, .cntl = cntl, .icntl = icntl, .w = w,
              .iw = iw, .info = info, .rinfo = rinfo},
             st, nullptr);
}

void ma48bg(i32 m, i32 n, i32 ne, i32& job, const i32* jcn, i32* keep, const float* cntl, const i32* icntl, float* w,
            i32* iw, i32* info, float& rinfo, i32 mmdebg_loc, const i32* debg_loc, termination::status_ref errmes,
            float stability) {
  kr_callinfo::guard g("MA48BG");
  adapted_args ad{debg_loc, mmdebg_loc, false, &errmes, stability};
  // JOB 81 is an ordinary JOB 1 that may be abandoned with -7 when the store is too small. job is
  // a reference, so the caller sees it changed to 1.
  if (job == 81) {
    ad.reusejob1 = true;
    job = 1;
  }
  fstore st;
  st.refresh();
  ma48b_core({.m = m, .n = n, .ne = ne, .job = job, .jcn = jcn, .keep = keep, .cntl = cntl, .icntl = icntl, .w = w,
              .iw = iw, .info = info, .rinfo = rinfo},
             st, &ad);
}
