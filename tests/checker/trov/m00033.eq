# trov's block m00033 in original form: market clearing of the traded goods
# other than margins and of the import composite, and of the mobile
# endowments in the farm and the other sectors.
#
# Sets: 1 regions, 2 traded goods, 4 traded goods other than margins, 7
# produced goods, 9 every good, 12 farm sectors, 13 other sectors, 25
# mobile endowments. Tags as in m00022.eq.
model trov
block m00033

equation MKTCLTRD_NMRG 102
  rows (all,j,S4) (all,r,S1)
  term C qo(SS15(j),r) - SHRDM(SS2(j),r) * qds(SS2(j),r) - SUM(s, S1, SHRXMD(SS2(j),r,s) * qxs(SS2(j),r,s)) - tradslack(SS2(j),r)
    why  routines 779 to 782: every submatrix compiled

equation MKTCLIMP 103
  rows (all,i,S2) (all,r,S1)
  term C -SUM(j, S7, SHRIFM(i,j,r) * qfm(i,j,r)) - SHRIPM(i,r) * qpm(i,r) - SHRIGM(i,r) * qgm(i,r)
    why  the imports of a good, the firms', private and government import demands at their shares:
    why  through the backsolves of qfm, qpm and qgm it gives routines 783 to 793, and the terms in pop
    why  and ug (from qgm), qp (from qpm) and qf (from qfm), at the windows (8, 58), (58, 64), (64, 99)
  term L qimport(i,r)
    why  the import composite (IMPORTDEMAND's), the third variable of the window (8, 58)
    alt  qpd(i,r)

equation E_pmagr 104
  rows (all,j,S25) (all,r,S1)
  term C -SUM(i, S12, AGREVSHR(j,SS22(i),r) * qfe(SS78(j),SS22(i),r))
    why  the farm sectors' demand for mobile endowment j, their demands at the revenue shares AGREVSHR:
    why  through qfe's backsolve routines 794 to 805 and, folded, C00300 (aoreg, avareg) and C00303
    why  (afereg), which no compiled code reads
  term G qmobfarm(j,r) - mobslkfarm(j,r)
    why  the supply to the farm sectors (qmobfarm, ENDWAGR_SUPPLY's) meets it, which sets pmagr; mobslkfarm a
    why  slack over the rows' sets, held exogenous; both over sets 25 and 1, which no compiled code names,
    why  in the window (98, end)
    alt  qmobfarm(j,r) - mobslkother(j,r)

equation E_pmnagr 105
  rows (all,j,S25) (all,r,S1)
  term C -SUM(i, S13, NAGREVSHR(j,SS25(i),r) * qfe(SS78(j),SS25(i),r))
    why  the other sectors' demand, as E_pmagr's: routines 808 to 819, C00304 and C00307
  term G qmobother(j,r) - mobslkother(j,r)
    why  the supply to the other sectors (qmobother, ENDWNAGR_SUPPLY's) and the slack mobslkother, as E_pmagr's
    alt  qmobother(j,r) - mobslkfarm(j,r)

# The variables these equations bring in (and their backsolves'): change type, VPQ
# type and, for a change variable, its levels coefficient (none: no coefficient holds it).
variable qmobfarm L type p vpq q
  why  the supply of a mobile endowment to the farm sectors
variable qmobother L type p vpq q
  why  the supply of a mobile endowment to the other sectors
variable mobslkfarm G type p vpq n
  why  a slack of E_pmagr, held exogenous
  alt  vpq p
variable mobslkother G type p vpq n
  why  a slack of E_pmnagr, held exogenous
  alt  vpq p
