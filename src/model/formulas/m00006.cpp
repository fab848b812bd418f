// Block m00006: statements 413 to 557, the shares and totals of VFA, VIMS,
// VST and VTMFSD, and two ratios over set 1.
#include <array>

#include "model/formulas/formula_blocks.h"
#include "model/formulas/formula_frame.h"

namespace trov_formulas {

namespace {

// SPIL(i,j,r) = VFA(SS8(i),SS45(j),r) / SUM(k,S2,VFA(SS8(k),SS45(j),r)),
// (all,i,S2)(all,j,S18)(all,r,S1).
void s00056(const routine_args& a) {
  // The total depends on j and r but not on i, so it is formed once per (j,r) pair and then shared
  // by the whole i loop. With two members of S2 holding 30 and 10, the total is 40 and the shares
  // are 0.75 and 0.25.
  run(a, [](frame& f) {
    const auto vfa = f.cs<3>(30, {8, 7, 1});
    const auto spil = f.cs<3>(73, {2, 18, 1});
    // A map turns a position in one set into a position in a larger one: SS8 takes set 2 into set
    // 8, and SS45 takes set 18 into set 7. VFA must be read through both maps, while SPIL is
    // indexed by the raw i and j.
    const auto ss8 = f.map(8, 2, 8);
    const auto ss45 = f.map(45, 18, 7);
    f.each({18, 1}, [&](int j, int r) {
      const double total = f.sum(2, [&](int k) { return vfa(ss8(k), ss45(j), r); });
      f.each({2}, [&](int i) {
        // The index list follows the statement order i, j, r, not the loop order j, r, i. It has
        // to agree with the names and sets<2, 18, 1> in this routine's table row.
        spil(i, j, r) = static_cast<float>(f.divide(vfa(ss8(i), ss45(j), r), total, {i, j, r}));
      });
    });
  });
}

// SFS(i,j,r) = VFA(SS57(i),j,r) / SUM(k,S20,VFA(SS57(k),j,r)), (all,i,S20)(all,j,S7)(all,r,S1).
void s00057(const routine_args& a) {
  // Same scheme as s00056, with one total per (j,r), but j runs over all of set 7 and so needs no
  // map. Only the first index of VFA goes through a map, here SS57 from set 20 into set 8.
  run(a, [](frame& f) {
    const auto vfa = f.cs<3>(30, {8, 7, 1});
    const auto sfs = f.cs<3>(76, {20, 7, 1});
    const auto ss57 = f.map(57, 20, 8);
    f.each({7, 1}, [&](int j, int r) {
      const double total = f.sum(20, [&](int k) { return vfa(ss57(k), j, r); });
      f.each({20}, [&](int i) { sfs(i, j, r) = static_cast<float>(f.divide(vfa(ss57(i), j, r), total, {i, j, r})); });
    });
  });
}

// VVA(j,r) = SUM(k,S6,VFA(SS7(k),j,r)), (all,j,S7)(all,r,S1).
void s00058(const routine_args& a) {
  // The result is stored as float and read back by s00059, s00060 and s00061, so this routine has
  // to come before all three.
  run(a, [](frame& f) {
    const auto vfa = f.cs<3>(30, {8, 7, 1});
    const auto vva = f.cs<2>(77, {7, 1});
    const auto ss7 = f.map(7, 6, 8);
    f.each({7, 1}, [&](int j, int r) { vva(j, r) = f.fsum(6, [&](int k) { return vfa(ss7(k), j, r); }); });
  });
}

// SVADEFAULT(i) = SUM(j,S7,SUM(r,S1,VFA(SS7(i),j,r))) / SUM(j,S7,SUM(r,S1,VVA(j,r))), (all,i,S6).
void s00059(const routine_args& a) {
  // This gives a ratio of sums, not a mean of shares. If VVA is 10 and 90 in two cells and one
  // member of S6 has 5 and 9 there, its value is 14 / 100 = 0.14, whereas averaging the shares 0.5
  // and 0.1 would give 0.3. VVA must already be filled by s00058.
  run(a, [](frame& f) {
    const auto vfa = f.cs<3>(30, {8, 7, 1});
    const auto vva = f.cs<2>(77, {7, 1});
    const auto svadefault = f.cs<1>(78, {6});
    const auto ss7 = f.map(7, 6, 8);
    f.once([&] {
      // The grand total is the same for each i, so it stays outside the i loop; moving it inside
      // would repeat the full double sum for every member of S6.
      const double total = f.sum(7, [&](int j) { return f.sum(1, [&](int r) { return vva(j, r); }); });
      f.each({6}, [&](int i) {
        const double own = f.sum(7, [&](int j) { return f.sum(1, [&](int r) { return vfa(ss7(i), j, r); }); });
        svadefault(i) = static_cast<float>(f.divide(own, total, {i}));
      });
    });
  });
}

// SVA(i,j,r) = VFA(SS7(i),j,r) / VVA(j,r) where VVA(j,r) <> 0 (a NaN counts
// as nonzero), (all,i,S6)(all,j,S7)(all,r,S1).
void s00060(const routine_args& a) {
  // Cells where VVA is zero are left untouched here and are filled by s00061. The two tests are
  // exact complements, NaN included: NaN != 0 holds, so a NaN cell is divided here and becomes
  // NaN, while the == 0 test in s00061 skips it.
  run(a, [](frame& f) {
    const auto vfa = f.cs<3>(30, {8, 7, 1});
    const auto vva = f.cs<2>(77, {7, 1});
    const auto sva = f.cs<3>(79, {6, 7, 1});
    const auto ss7 = f.map(7, 6, 8);
    f.each({6, 7, 1}, [&](int i, int j, int r) {
      // The guard has already ruled out a zero divisor, so this is a plain division rather than
      // f.divide, and the table row carries no index names or sets. With VFA 5 and VVA 20 the
      // share is 0.25.
      if (vva(j, r) != 0.0F) sva(i, j, r) = static_cast<float>(double(vfa(ss7(i), j, r)) / double(vva(j, r)));
    });
  });
}

// SVA(i,j,r) = SVADEFAULT(i) where VVA(j,r) = 0, (all,i,S6)(all,j,S7)(all,r,S1).
void s00061(const routine_args& a) {
  // The fallback varies only with i, so each (j,r) cell with zero VVA receives the same set of
  // shares. It needs SVADEFAULT from s00059 and VVA from s00058, but not the result of s00060,
  // since the two write different cells.
  run(a, [](frame& f) {
    const auto vva = f.cs<2>(77, {7, 1});
    const auto svadefault = f.cs<1>(78, {6});
    const auto sva = f.cs<3>(79, {6, 7, 1});
    f.each({6, 7, 1}, [&](int i, int j, int r) {
      if (vva(j, r) == 0.0F) sva(i, j, r) = svadefault(i);
    });
  });
}

// FMSHR(i,j,s) = VIFA(i,j,s) / VFA(SS8(i),j,s), (all,i,S2)(all,j,S7)(all,s,S1).
void s00062(const routine_args& a) {
  // The divisor is a single stored VFA element, not a sum, so nothing can be shared between
  // iterations and one flat loop is enough. SS8 is needed because i counts in set 2 while the
  // first index of VFA counts in set 8.
  run(a, [](frame& f) {
    const auto vifa = f.cs<3>(20, {2, 7, 1});
    const auto vfa = f.cs<3>(30, {8, 7, 1});
    const auto fmshr = f.cs<3>(81, {2, 7, 1});
    const auto ss8 = f.map(8, 2, 8);
    f.each({2, 7, 1}, [&](int i, int j, int s) {
      fmshr(i, j, s) = static_cast<float>(f.divide(vifa(i, j, s), vfa(ss8(i), j, s), {i, j, s}));
    });
  });
}

// STC(i,j,r) = VFA(i,j,r) / SUM(k,S8,VFA(k,j,r)), (all,i,S8)(all,j,S7)(all,r,S1).
void s00063(const routine_args& a) {
  // Numerator and total both run over the whole of set 8, so no map is needed. Values 2, 3 and 5
  // give a total of 10 and shares 0.2, 0.3 and 0.5.
  run(a, [](frame& f) {
    const auto vfa = f.cs<3>(30, {8, 7, 1});
    const auto stc = f.cs<3>(82, {8, 7, 1});
    f.each({7, 1}, [&](int j, int r) {
      const double total = f.sum(8, [&](int k) { return vfa(k, j, r); });
      f.each({8}, [&](int i) { stc(i, j, r) = static_cast<float>(f.divide(vfa(i, j, r), total, {i, j, r})); });
    });
  });
}

// INVKERATIO(r) = REGINV(r) / (VKB(r) + NETINV(r)), (all,r,S1).
void s00064(const routine_args& a) {
  run(a, [](frame& f) {
    const auto reginv = f.cs<1>(57, {1});
    const auto netinv = f.cs<1>(58, {1});
    const auto vkb = f.cs<1>(83, {1});
    const auto invkeratio = f.cs<1>(84, {1});
    f.each({1}, [&](int r) {
      // The bracket is narrowed to float before the division, unlike the sums elsewhere in this
      // block, which stay in double. With VKB 16777216 and NETINV 1 it holds 16777216, because
      // float cannot represent 16777217. Changing the type can therefore change the result.
      const float bracket = vkb(r) + netinv(r);
      invkeratio(r) = static_cast<float>(f.divide(reginv(r), bracket, {r}));
    });
  });
}

// GRNETRATIO(r) = SUM(k,S26,VOA(SS87(k),r)) / (SUM(k,S26,VOA(SS87(k),r)) - VDEP(r)), (all,r,S1).
void s00065(const routine_args& a) {
  run(a, [](frame& f) {
    const auto vdep = f.cs<1>(24, {1});
    const auto voa = f.cs<2>(31, {9, 1});
    const auto grnetratio = f.cs<1>(85, {1});
    const auto ss87 = f.map(87, 26, 9);
    f.each({1}, [&](int r) {
      // The statement writes this sum twice, but it is evaluated once and used both as numerator
      // and in the divisor. With a sum of 50 and VDEP 10 the ratio is 50 / 40 = 1.25. The
      // subtraction is done in double, as total is a double.
      const double total = f.sum(26, [&](int k) { return voa(ss87(k), r); });
      grnetratio(r) = static_cast<float>(f.divide(total, total - vdep(r), {r}));
    });
  });
}

// MSHRS(i,r,s) = VIMS(i,r,s) / SUM(k,S1,VIMS(i,k,s)), (all,i,S2)(all,r,S1)(all,s,S1).
void s00066(const routine_args& a) {
  run(a, [](frame& f) {
    const auto vims = f.cs<3>(25, {2, 1, 1});
    const auto mshrs = f.cs<3>(88, {2, 1, 1});
    f.each({2, 1, 1}, [&](int i, int r, int s) {
      // The sum runs over the second index of VIMS with i and s held fixed. It does not depend on
      // r, yet is formed again for each r because all three indices share one loop. Values 10 and
      // 30 give shares 0.25 and 0.75.
      const double total = f.sum(1, [&](int k) { return vims(i, k, s); });
      mshrs(i, r, s) = static_cast<float>(f.divide(vims(i, r, s), total, {i, r, s}));
    });
  });
}

// VTFSD(i,r,s) = SUM(m,S3,VTMFSD(m,i,r,s)), (all,i,S2)(all,r,S1)(all,s,S1).
void s00067(const routine_args& a) {
  // The first index of VTMFSD is summed away. The result serves as numerator in s00072, and in
  // block m00007 as the divisor and the zero test for VTFSD_MSH.
  run(a, [](frame& f) {
    const auto vtmfsd = f.cs<4>(90, {3, 2, 1, 1});
    const auto vtfsd = f.cs<3>(91, {2, 1, 1});
    f.each({2, 1, 1},
           [&](int i, int r, int s) { vtfsd(i, r, s) = f.fsum(3, [&](int m) { return vtmfsd(m, i, r, s); }); });
  });
}

// VTMUSE(m) = SUM(s,S1,SUM(r,S1,SUM(i,S2,VTMFSD(m,i,r,s)))), (all,m,S3).
void s00068(const routine_args& a) {
  run(a, [](frame& f) {
    const auto vtmfsd = f.cs<4>(90, {3, 2, 1, 1});
    const auto vtmuse = f.cs<1>(92, {3});
    f.each({3}, [&](int m) {
      // Only the outermost level uses fsum; the inner levels use sum. The nesting s, r, i is that
      // of the statement and fixes the order of additions, which matters because floating-point
      // addition is not associative.
      vtmuse(m) = f.fsum(1, [&](int s) {
        return f.sum(1, [&](int r) { return f.sum(2, [&](int i) { return vtmfsd(m, i, r, s); }); });
      });
    });
  });
}

// VTMPROV(m) = SUM(r,S1,VST(m,r)), (all,m,S3).
void s00069(const routine_args& a) {
  // This and the next two routines take the row sums, column sums and grand total of VST. For rows
  // (1, 2) and (3, 4), VTMPROV is 3 and 7, VTRPROV is 4 and 6, and VT is 10.
  run(a, [](frame& f) {
    const auto vst = f.cs<2>(29, {3, 1});
    const auto vtmprov = f.cs<1>(93, {3});
    f.each({3}, [&](int m) { vtmprov(m) = f.fsum(1, [&](int r) { return vst(m, r); }); });
  });
}

// VTRPROV(r) = SUM(m,S3,VST(m,r)), (all,r,S1).
void s00070(const routine_args& a) {
  run(a, [](frame& f) {
    const auto vst = f.cs<2>(29, {3, 1});
    const auto vtrprov = f.cs<1>(94, {1});
    f.each({1}, [&](int r) { vtrprov(r) = f.fsum(3, [&](int m) { return vst(m, r); }); });
  });
}

// VT = SUM(r,S1,SUM(m,S3,VST(m,r))).
void s00071(const routine_args& a) {
  // VT has no indices, hence the empty set list and the call vt(). It is summed from VST itself
  // rather than from VTMPROV or VTRPROV, so it does not depend on s00069 or s00070 and carries
  // none of their rounding.
  run(a, [](frame& f) {
    const auto vst = f.cs<2>(29, {3, 1});
    const auto vt = f.cs<0>(95, {});
    f.once([&] { vt() = f.fsum(1, [&](int r) { return f.sum(3, [&](int m) { return vst(m, r); }); }); });
  });
}

// VTMUSESHR(m,i,r,s) = VTFSD(i,r,s) / VT, (all,m,S3)(all,i,S2)(all,r,S1)(all,s,S1).
void s00072(const routine_args& a) {
  // This writes a default into every cell, the same for each m, and s00073 then replaces it where
  // VTMUSE is nonzero. The order matters: run the other way round, the defaults would wipe out the
  // specific shares. It needs VTFSD from s00067 and VT from s00071.
  run(a, [](frame& f) {
    const auto vtfsd = f.cs<3>(91, {2, 1, 1});
    const auto vt = f.cs<0>(95, {});
    const auto vtmuseshr = f.cs<4>(96, {3, 2, 1, 1});
    f.each({3, 2, 1, 1}, [&](int m, int i, int r, int s) {
      vtmuseshr(m, i, r, s) = static_cast<float>(f.divide(vtfsd(i, r, s), vt(), {m, i, r, s}));
    });
  });
}

// VTMUSESHR(m,i,r,s) = VTMFSD(m,i,r,s) / VTMUSE(m) where VTMUSE(m) <> 0,
// (all,m,S3)(all,i,S2)(all,r,S1)(all,s,S1); m outermost, then s, r, i.
void s00073(const routine_args& a) {
  run(a, [](frame& f) {
    const auto vtmfsd = f.cs<4>(90, {3, 2, 1, 1});
    const auto vtmuse = f.cs<1>(92, {3});
    const auto vtmuseshr = f.cs<4>(96, {3, 2, 1, 1});
    f.each({3}, [&](int m) {
      // The test is made once per m, and the return leaves only the lambda for that m, so its
      // cells keep the defaults from s00072. The negated form lets a NaN total through to the
      // division, since NaN != 0 is true.
      if (!(vtmuse(m) != 0.0F)) return;
      f.each({2, 1, 1}, [&](int i, int r, int s) {
        vtmuseshr(m, i, r, s) = static_cast<float>(double(vtmfsd(m, i, r, s)) / double(vtmuse(m)));
      });
    });
  });
}

// VTSUPPSHR(m,r) = VTRPROV(r) / VT, (all,m,S3)(all,r,S1).
void s00074(const routine_args& a) {
  // Default first, override second, as with VTMUSESHR. In the 2 by 2 example above, the default
  // for the first r is 4 / 10 = 0.4 for both values of m; s00075 then changes it to 1 / 3 for the
  // first m and 3 / 7 for the second.
  run(a, [](frame& f) {
    const auto vtrprov = f.cs<1>(94, {1});
    const auto vt = f.cs<0>(95, {});
    const auto vtsuppshr = f.cs<2>(97, {3, 1});
    f.each({3, 1}, [&](int m, int r) { vtsuppshr(m, r) = static_cast<float>(f.divide(vtrprov(r), vt(), {m, r})); });
  });
}

// VTSUPPSHR(m,r) = VST(m,r) / VTMPROV(m) where VTMPROV(m) <> 0, (all,m,S3)(all,r,S1); m outer.
void s00075(const routine_args& a) {
  run(a, [](frame& f) {
    const auto vst = f.cs<2>(29, {3, 1});
    const auto vtmprov = f.cs<1>(93, {3});
    const auto vtsuppshr = f.cs<2>(97, {3, 1});
    f.each({3}, [&](int m) {
      // A zero total skips the whole row m, which then keeps the values of s00074. Without this
      // test the plain division below would divide by zero.
      if (!(vtmprov(m) != 0.0F)) return;
      f.each({1}, [&](int r) { vtsuppshr(m, r) = static_cast<float>(double(vst(m, r)) / double(vtmprov(m))); });
    });
  });
}

// VTUSE = SUM(s,S1,SUM(r,S1,SUM(i,S2,SUM(m,S3,VTMFSD(m,i,r,s))))).
void s00076(const routine_args& a) {
  // This adds the same cells as VTMUSE, but over m as well and with m innermost. It may therefore
  // differ in the last bits from the sum of the VTMUSE values. In block m00007, s00078 uses it as
  // the divisor for VTMUSE.
  run(a, [](frame& f) {
    const auto vtmfsd = f.cs<4>(90, {3, 2, 1, 1});
    const auto vtuse = f.cs<0>(98, {});
    f.once([&] {
      vtuse() = f.fsum(1, [&](int s) {
        return f.sum(1, [&](int r) {
          return f.sum(2, [&](int i) { return f.sum(3, [&](int m) { return vtmfsd(m, i, r, s); }); });
        });
      });
    });
  });
}

// Rows stand in statement order, which also puts each array ahead of its readers: VVA, SVADEFAULT,
// then the two SVA rows. The number after the statement is the one in the routine's name. Rows
// whose routine calls f.divide list index names and sets in the order of its index list; rows that
// guard a plain division set divides alone; pure sums set neither.
constexpr std::array m00006_table{
    compiled({fm, 413, 56, 1784, "SPIL", false, divides, names<"i", "j", "r">, sets<2, 18, 1>}, s00056),
    rwd(422),
    rwd(427),
    compiled({fm, 429, 57, 1843, "SFS", false, divides, names<"i", "j", "r">, sets<20, 7, 1>}, s00057),
    compiled({fm, 445, 58, 1905, "VVA"}, s00058),
    compiled({fm, 447, 59, 1909, "SVADEFAULT", false, divides, names<"i">, sets<6>}, s00059),
    compiled({fm, 449, 60, 1915, "SVA", false, divides}, s00060),
    compiled({fm, 450, 61, 1917, "SVA"}, s00061),
    rwd(454),
    compiled({fm, 462, 62, 1993, "FMSHR", false, divides, names<"i", "j", "s">, sets<2, 7, 1>}, s00062),
    compiled({fm, 472, 63, 2056, "STC", false, divides, names<"i", "j", "r">, sets<8, 7, 1>}, s00063),
    rwd(487),
    compiled({fm, 489, 64, 2174, "INVKERATIO", false, divides, names<"r">, sets<1>}, s00064),
    compiled({fm, 492, 65, 2190, "GRNETRATIO", false, divides, names<"r">, sets<1>}, s00065),
    rwd(495),
    rwd(500),
    compiled({fm, 516, 66, 2400, "MSHRS", false, divides, names<"i", "r", "s">, sets<2, 1, 1>}, s00066),
    rwd(521),
    rwd(536),
    compiled({fm, 538, 67, 2511, "VTFSD"}, s00067),
    compiled({fm, 540, 68, 2520, "VTMUSE"}, s00068),
    compiled({fm, 542, 69, 2525, "VTMPROV"}, s00069),
    compiled({fm, 544, 70, 2533, "VTRPROV"}, s00070),
    compiled({fm, 546, 71, 2538, "VT"}, s00071),
    compiled({fm, 549, 72, 2568, "VTMUSESHR", false, divides, names<"m", "i", "r", "s">, sets<3, 2, 1, 1>}, s00072),
    compiled({fm, 550, 73, 2570, "VTMUSESHR", false, divides}, s00073),
    compiled({fm, 553, 74, 2589, "VTSUPPSHR", false, divides, names<"m", "r">, sets<3, 1>}, s00074),
    compiled({fm, 554, 75, 2591, "VTSUPPSHR", false, divides}, s00075),
    compiled({fm, 557, 76, 2611, "VTUSE"}, s00076),
};
}  // namespace

// The table is in the unnamed namespace, so this function is how code outside the file reaches it.
rows_of_block m00006_rows() { return m00006_table; }

}  // namespace trov_formulas
