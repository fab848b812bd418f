# trov's block m00034 in original form: the mobile endowments' composite
# price, their supply to the farm and the other sectors, their market price,
# and market clearing of the sluggish endowments by sector.
#
# Sets: 1 regions, 6 endowments, 7 produced goods, 9 every good, 24
# sluggish endowments, 25 mobile endowments, 27 sector groups (28 the farm
# group, 29 the other). Tags as in m00022.eq. The mobile endowments move
# between the sector groups as the sluggish ones move between the sectors
# (ENDW_SUPPLY, ENDWS_CPRICE, ENDW_PRICE): a supply to each group at the
# transformation elasticity c00135 against a composite price, with AHSEC
# shifting each group's price.
model trov
block m00034

equation E_PMCOMPM 106
  rows (all,j,S25) (all,r,S1)
  term C -QSHRMAGR(j,r) * AHSEC(SS88(1),j,r) - QSHRMNAGR(j,r) * AHSEC(SS89(1),j,r)
    why  routine 825: the groups' shifts at their quantity shares
  term L pmobile(j,r) - QSHRMAGR(j,r) * pmagr(j,r) - QSHRMNAGR(j,r) * pmnagr(j,r)
    why  the composite price (pmobile, over sets 25 and 1, which no compiled code names), the groups'
    why  market prices at the same shares, as ENDWS_CPRICE's; the three slots of the window (0, 150)
    alt  pmobile(j,r) - QSHRMAGR(j,r) * qmobfarm(j,r) - QSHRMNAGR(j,r) * pmnagr(j,r)
    alt  pmobile(j,r) - QSHRMAGR(j,r) * qmobother(j,r) - QSHRMNAGR(j,r) * pmnagr(j,r)
    alt  pmobile(j,r) - QSHRMAGR(j,r) * mobslkfarm(j,r) - QSHRMNAGR(j,r) * pmnagr(j,r)
    alt  pmobile(j,r) - QSHRMAGR(j,r) * mobslkother(j,r) - QSHRMNAGR(j,r) * pmnagr(j,r)
  term G -mobshift(j,r)
    why  a shift of the composite price held exogenous (mobshift, the variable over the rows' sets of the
    why  window (150, end), which no compiled code names); it shifts the supplies alike
    alt  none

equation ENDWAGR_SUPPLY 107
  rows (all,j,S25) (all,r,S1)
  term C -qo(SS80(j),r) + c00135(j,r) * AHSEC(SS88(1),j,r)
    why  routines 827 and 831
  term L qmobfarm(j,r) + c00135(j,r) * (pmagr(j,r) - pmobile(j,r))
    why  the supply to the farm sectors (qmobfarm) at the elasticity c00135 of the compiled AHSEC term
    why  against the composite price, as ENDW_SUPPLY's: the three slots of the window (14, 150)
    alt  qmobfarm(j,r) + c00135(j,r) * (pmnagr(j,r) - pmobile(j,r))
    alt  qmobfarm(j,r) + c00135(j,r) * (qmobother(j,r) - pmobile(j,r))
    alt  qmobfarm(j,r) + c00135(j,r) * (mobslkfarm(j,r) - pmobile(j,r))
    alt  qmobfarm(j,r) + c00135(j,r) * (mobslkother(j,r) - pmobile(j,r))
  term G -mobshift(j,r)
    why  the shift of E_PMCOMPM, the slot of the window (150, end)
    alt  none

equation ENDWNAGR_SUPPLY 108
  rows (all,j,S25) (all,r,S1)
  term C -qo(SS80(j),r) + c00135(j,r) * AHSEC(SS89(1),j,r)
    why  routines 833 and 837
  term L qmobother(j,r) + c00135(j,r) * (pmnagr(j,r) - pmobile(j,r))
    why  the supply to the other sectors (qmobother), as ENDWAGR_SUPPLY's
    alt  qmobother(j,r) + c00135(j,r) * (pmagr(j,r) - pmobile(j,r))
    alt  qmobother(j,r) + c00135(j,r) * (qmobfarm(j,r) - pmobile(j,r))
    alt  qmobother(j,r) + c00135(j,r) * (mobslkfarm(j,r) - pmobile(j,r))
    alt  qmobother(j,r) + c00135(j,r) * (mobslkother(j,r) - pmobile(j,r))
  term G -mobshift(j,r)
    why  the shift of E_PMCOMPM
    alt  none

equation E_PMMOBILE 109
  rows (all,j,S25) (all,r,S1)
  term C pm(SS80(j),r) + qo(SS80(j),r)
    why  routines 839 and 840
  term L -QSHRMAGR(j,r) * (pmagr(j,r) + qmobfarm(j,r)) - QSHRMNAGR(j,r) * (pmnagr(j,r) + qmobother(j,r))
    why  the endowment's value is the sum of its values in the two groups, as ENDW_PRICE's, at the
    why  groups' shares (QSHRMAGR, QSHRMNAGR; the revenue shares equal them in the base): the four
    why  slots of the window (14, end)
    why  the model's own weights, kept: a slot takes one coefficient over the rows' sets (25 and 1),
    why  and of the model's such coefficients (QSHRMAGR, QSHRMNAGR, the elasticity c00135 and the
    why  condensation coefficients C00284, C00285, C00291, C00300, C00302 to C00304, C00306, C00307,
    why  sums of taxes and within-group shares) none is a group's share of the endowment's revenue;
    why  QSHRMAGR and QSHRMNAGR sum the quantities QFE_L, which the model forms from VFM on a run's
    why  first pass and then updates by quantity, and its compiled E_PMCOMPM weighs the groups' shifts
    why  by them too. Away from the base PM*QO = PMAGR*QAGR + PMNAGR*QNAGR then holds to first order
    why  only: a multi-step run's Walras slack is that gap (tests/cli/trov_walras.sh)
    alt  -QSHRMAGR(j,r) * (pmobile(j,r) + qmobfarm(j,r)) - QSHRMNAGR(j,r) * (pmnagr(j,r) + qmobother(j,r))
    alt  -QSHRMAGR(j,r) * (mobslkfarm(j,r) + qmobfarm(j,r)) - QSHRMNAGR(j,r) * (pmnagr(j,r) + qmobother(j,r))
    alt  -QSHRMAGR(j,r) * (mobslkother(j,r) + qmobfarm(j,r)) - QSHRMNAGR(j,r) * (pmnagr(j,r) + qmobother(j,r))
    alt  -QSHRMAGR(j,r) * (mobshift(j,r) + qmobfarm(j,r)) - QSHRMNAGR(j,r) * (pmnagr(j,r) + qmobother(j,r))

equation MKTCLENDWS 110
  rows (all,k,S24) (all,m,S7) (all,r,S1)
  term C -qfe(SS75(k),m,r)
    why  routines 845 to 857 through qfe's backsolve: the sector's demand for a sluggish endowment
  term L qslugsup(k,m,r)
    why  meets its supply to the sector (ENDW_SUPPLY's qslugsup), the variable over the rows' sets of the
    why  window (15, 78)
    alt  pmes(k,m,r)

# The variables these equations bring in (and their backsolves'): change type, VPQ
# type and, for a change variable, its levels coefficient (none: no coefficient holds it).
variable pmobile L type p vpq p
  why  the composite price of a mobile endowment (E_PMCOMPM)
variable mobshift G type p vpq n
  why  a shift of the mobile endowments' composite price and supplies
  alt  vpq p
variable AHSEC L type p vpq n
  why  a shift of a sector group's price of a mobile endowment (E_PMCOMPM, the supplies)
