# trov's block m00038 in original form: the export and import price indices
# by region, by good and in the world, the world prices of output and of
# use, and the quantity of exports by good.
#
# Sets: 1 regions, 2 traded goods, 3 margin goods, 4 traded goods other than
# margins, 7 produced goods, 8 demanded goods, 9 every good. Tags as in
# m00022.eq; weights as in m00035.eq.
model trov
block m00038

equation PREGEX_ir_MARG 134
  rows (all,i,S3) (all,r,S1)
  term C VXW(SS1(i),r) * pxw(SS1(i),r) - SUM(s, S1, VXWD(SS1(i),r,s) * pfob(SS1(i),r,s)) - VST(i,r) * pm(SS14(i),r)
    why  routines 970 to 973: every submatrix compiled

equation PREGEX_ir_NMRG 135
  rows (all,i,S4) (all,r,S1)
  term C VXW(SS2(i),r) * pxw(SS2(i),r) - SUM(s, S1, VXWD(SS2(i),r,s) * pfob(SS2(i),r,s))
    why  routines 974 to 977: every submatrix compiled

equation PREGEX_r 136
  rows (all,r,S1)
  term L VXWREGION(r) * pexreg(r) - SUM(i, S2, VXW(i,r) * pxw(i,r))
    why  the region's export price index (pexreg); two slots

equation PWLDEX_i 137
  rows (all,i,S2)
  term L VXWCOMMOD(i) * pexwld_i(i) - SUM(r, S1, VXW(i,r) * pxw(i,r))
    why  the world's export price of a good (pexwld_i); two slots

equation PWLDEX 138
  rows
  term L VXWLD * pxwwld - SUM(r, S1, VXWREGION(r) * pexreg(r))
    why  the world's export price (pxwwld, 177); two slots

equation PREGIM_is 139
  rows (all,i,S2) (all,s,S1)
  term C -SUM(r, S1, VIWS(i,r,s) * pcif(i,r,s))
    fold C00399 C00400
    why  the import price of a good, VREGIM_is's prices alone: routines 984 to 989, C00399, C00400
  term L VIW(i,s) * pim_is(i,s)
    why  that price (pim_is, over sets 2 and 1), the third slot of the window (122, end)

equation PREGIM_s 140
  rows (all,s,S1)
  term L VIWREGION(s) * pimreg(s) - SUM(i, S2, VIW(i,s) * pim_is(i,s))
    why  the region's import price index (pimreg); two slots

equation PWLDIM_i 141
  rows (all,i,S2)
  term L VIWCOMMOD(i) * pimwld_i(i) - SUM(s, S1, VIW(i,s) * pim_is(i,s))
    why  the world's import price of a good (pimwld_i); two slots

equation PWLDOUT 142
  rows (all,i,S2)
  term L VWOW(i) * poutwld_i(i) - SUM(r, S1, VOW(i,r) * pxw(i,r))
    why  the world price of a good's output (poutwld_i), VWLDOUT's prices alone; two slots

equation PWLDUSE 143
  rows (all,i,S2)
  term C -SUM(r, S1, VPA(i,r) * pp(i,r) + VGA(i,r) * pg(i,r) + SUM(j, S7, VFA(SS8(i),j,r) * pf(i,j,r)))
    why  the world price of a good's uses, VWLDOUTUSE's prices alone: routines 999, 1002, 1003 and, folded,
    why  C00254 (pim), which no compiled code reads, and the term in pp (window (5, 99))
  term L VWOU(i) * pusewld_i(i)
    why  that price (pusewld_i), the slot of the window (100, end)

equation QREGEX_ir_MARG 144
  rows (all,i,S3) (all,r,S1)
  term C VXW(SS1(i),r) * qxw(SS1(i),r) - SUM(s, S1, VXWD(SS1(i),r,s) * qxs(SS1(i),r,s))
    why  routines 1005 and 1007
  term L -VST(i,r) * qmargsup(i,r)
    why  a margin good's supply to transport at its quantity qmargsup: the slot (27, 183)

equation QREGEX_ir_NMRG 145
  rows (all,i,S4) (all,r,S1)
  term C VXW(SS2(i),r) * qxw(SS2(i),r) - SUM(s, S1, VXWD(SS2(i),r,s) * qxs(SS2(i),r,s))
    why  routines 1008 and 1009: every submatrix compiled

# The variables these equations bring in (and their backsolves'): change type, VPQ
# type and, for a change variable, its levels coefficient (none: no coefficient holds it).
variable pexreg L type p vpq p
  why  an export price index (PREGEX_r)
variable pexwld_i L type p vpq p
  why  an export price index (PWLDEX_i)
variable pxwwld L type p vpq p
  why  the world's export price (PWLDEX)
variable pim_is L type p vpq p
  why  an import price (PREGIM_is)
variable pimreg L type p vpq p
  why  an import price index (PREGIM_s)
variable pimwld_i L type p vpq p
  why  an import price index (PWLDIM_i)
variable poutwld_i L type p vpq p
  why  a world price of output (PWLDOUT)
variable pusewld_i L type p vpq p
  why  a world price of uses (PWLDUSE)
variable qxw L type p vpq q
  why  a quantity of exports (QREGEX_ir_*)
