# trov's block m00037 in original form: the values of exports and imports
# by region, by good and in the world, and the values of world output at
# world and at agents' prices.
#
# Sets: 1 regions, 2 traded goods, 7 produced goods, 8 demanded goods, 9
# every good. Tags as in m00022.eq; values with their weights on their own
# side, as in m00035.eq. The aggregates are variables that no compiled code
# names, each of its own argument sets.
model trov
block m00037

equation VREGEX_r 126
  rows (all,r,S1)
  term L VXWREGION(r) * vxwreg(r) - SUM(i, S2, VXW(i,r) * vxwfob(i,r))
    why  the value of the region's exports, its goods' at their values; two slots

equation VWLDEX_i 127
  rows (all,i,S2)
  term L VXWCOMMOD(i) * vexwld_i(i) - SUM(r, S1, VXW(i,r) * vxwfob(i,r))
    why  the world's exports of a good (vexwld_i); VXWCOMMOD, a model coefficient that no compiled code
    why  reads, their value; two slots

equation VWLDEX 128
  rows
  term L VXWLD * vexwld - SUM(r, S1, VXWREGION(r) * vxwreg(r))
    why  the world's exports (vexwld) at their value VXWLD, a model coefficient that no compiled code
    why  reads; two slots

equation VREGIM_is 129
  rows (all,i,S2) (all,s,S1)
  term C -SUM(r, S1, VIWS(i,r,s) * (pcif(i,r,s) + qxs(i,r,s)))
    fold C00399 C00400
    why  the value of a good's imports, its sources' at their values: through pcif's backsolve routines
    why  943 to 949 and, folded, C00399 (atf, atd) and C00400 (pt), which no compiled code reads;
    why  C00400 against its twin C00398 (the other sign, routine 947's atm entry) by the shape of pcif's
    why  pt term, C00399 against its twin C00389 (REGDEMPRICE's) by its place after C00398 (L); and the
    why  term in qxs (window (5, 113))
  term L VIW(i,s) * viwcif(i,s)
    why  that value (viwcif, 156) at VIW

equation VREGIM_s 130
  rows (all,s,S1)
  term L VIWREGION(s) * viwreg(s) - SUM(i, S2, VIW(i,s) * viwcif(i,s))
    why  the value of the region's imports; two slots

equation VWLDIM_i 131
  rows (all,i,S2)
  term L VIWCOMMOD(i) * vimwld_i(i) - SUM(s, S1, VIW(i,s) * viwcif(i,s))
    why  the world's imports of a good (vimwld_i) at VIWCOMMOD, a model coefficient that no compiled code
    why  reads; two slots

equation VWLDOUT 132
  rows (all,i,S2)
  term C -SUM(r, S1, VOW(i,r) * qo(SS13(i),r))
    why  routine 957
  term L VWOW(i) * voutwld_i(i) - SUM(r, S1, VOW(i,r) * pxw(i,r))
    why  the world's output of a good at world prices (voutwld_i), the regions' at VOW moving with pxw and
    why  qo; VWOW, a model coefficient that no compiled code reads, its value; the two slots of the
    why  window (14, end)

equation VWLDOUTUSE 133
  rows (all,i,S2)
  term C -SUM(r, S1, VGA(i,r) * (pg(i,r) + qg(i,r)) + SUM(j, S7, VFA(SS8(i),j,r) * (pf(i,j,r) + qf(i,j,r))))
  term C -SUM(r, S1, VPA(i,r) * (pp(i,r) + qp(i,r)))
    why  the world's uses of a good at agents' prices, by government, firms and households: through the
    why  backsolves routines 960 to 968 and the terms in pop, ug, pp, qp (window (8, 68))
  term L VWOU(i) * vusewld_i(i)
    why  that value (vusewld_i) at VWOU, a model coefficient that no compiled code reads: the slot of the
    why  window (100, end)

# The variables these equations bring in (and their backsolves'): change type, VPQ
# type and, for a change variable, its levels coefficient (none: no coefficient holds it).
variable vxwreg L type p vpq v
  why  a value of exports (VREGEX_r)
variable vexwld_i L type p vpq v
  why  a value of exports (VWLDEX_i)
variable vexwld L type p vpq v
  why  a value of exports (VWLDEX)
variable viwcif L type p vpq v
  why  a value of imports (VREGIM_is)
variable viwreg L type p vpq v
  why  a value of imports (VREGIM_s)
variable vimwld_i L type p vpq v
  why  a value of imports (VWLDIM_i)
variable voutwld_i L type p vpq v
  why  a value of world output (VWLDOUT)
variable vusewld_i L type p vpq v
  why  a value of world uses (VWLDOUTUSE)
variable pxw L type p vpq p
  why  an export price at world prices (PREGEX_ir_*)
