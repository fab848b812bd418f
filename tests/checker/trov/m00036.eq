# trov's block m00036 in original form: the price and quantity of GDP and
# the value of exports by good at world prices.
#
# Sets: 1 regions, 2 traded goods, 3 margin goods, 4 traded goods other than
# margins, 9 every good. Tags as in m00022.eq.
model trov
block m00036

equation PGDP_r 121
  rows (all,r,S1)
  term C -SUM(i, S2, VGA(i,r) * pg(i,r) + VPA(i,r) * pp(i,r)) - REGINV(r) * pcgds(r) - SUM(m, S3, VST(m,r) * pm(SS14(m),r))
  term C -SUM(s, S1, SUM(i, S2, VXWD(i,r,s) * pfob(i,r,s) - VIWS(i,s,r) * pcif(i,s,r)))
    fold C00394 C00395 C00396 C00397
    why  the price of GDP, VGDP_r's prices alone: routines 905 to 911 and, folded, C00394 to C00397 as
    why  in VGDP_r, whose atm coefficient C00393 routine 911 shares
  term L GDP(r) * gdpprice(r)
    why  the price of GDP (gdpprice)

equation QGDP_r 122
  rows (all,r,S1)
  term C -SUM(i, S2, VGA(i,r) * qg(i,r) + VPA(i,r) * qp(i,r)) - REGINV(r) * qcgds(r) - SUM(m, S3, VST(m,r) * qmargsup(m,r))
  term C -SUM(s, S1, SUM(i, S2, VXWD(i,r,s) * qxs(i,r,s) - VIWS(i,s,r) * qxs(i,s,r)))
    why  the quantity of GDP, VGDP_r's quantities alone: routines 917 to 919 and, folded, C00216
  term L GDP(r) * gdpreal(r)
    why  the quantity of GDP (gdpreal), which compvalad's backsolve (qo - gdpreal) reads as GDP's quantity

equation VREGEX_ir_MARG 124
  rows (all,m,S3) (all,r,S1)
  term C VXW(SS1(m),r) * vxwfob(SS1(m),r) - SUM(s, S1, VXWD(SS1(m),r,s) * (pfob(SS1(m),r,s) + qxs(SS1(m),r,s)))
  term C -VST(m,r) * pm(SS14(m),r)
    why  routines 926 to 931: a margin good's exports and its supply to transport at world prices
  term L -VST(m,r) * qmargsup(m,r)
    why  the supply to transport moves with its quantity qmargsup (VST's update): the slot (27, 113)

equation VREGEX_ir_NMRG 125
  rows (all,m,S4) (all,r,S1)
  term C VXW(SS2(m),r) * vxwfob(SS2(m),r) - SUM(s, S1, VXWD(SS2(m),r,s) * (pfob(SS2(m),r,s) + qxs(SS2(m),r,s)))
    why  routines 932 to 936: every submatrix compiled

# The variables these equations bring in (and their backsolves'): change type, VPQ
# type and, for a change variable, its levels coefficient (none: no coefficient holds it).
variable gdpprice L type p vpq p
  why  the price of GDP (PGDP_r)
variable gdpreal L type p vpq q
  why  the quantity of GDP (QGDP_r)
variable vxwfob L type p vpq v
  why  the value of exports at world prices (VREGEX_ir_*)
variable compvalad L type p vpq n
  why  a sector's output against GDP's quantity: backsolve COMPVALADEQ, compvalad = qo - gdpreal, a
  why  quantity against a quantity
