# trov's block m00026 in original form: the endowment taxes' powers, the
# agents' prices of endowments, and the ratios of the endowment and the
# intermediate taxes to income.
#
# Sets: 1 regions, 2 traded goods, 6 endowments, 7 produced goods, 12 farm
# sectors, 13 other sectors, 24 sluggish endowments, 25 mobile endowments.
# Tags as in m00022.eq.
model trov
block m00026

equation tfeqn 37
  rows (all,i,S6) (all,j,S7) (all,r,S1)
  term G tf(i,j,r) - tf_er(i,r) - tf_ejr(i,j,r)
    why  the power of the tax on endowment i in sector j: a shift by endowment and region and one by
    why  element; tf (92) and the two variables that no compiled code names right after it (93 over
    why  sets 6 and 1, 94 over sets 6, 7 and 1) fill the three slots of the window (0, end); the rows
    why  are tf's
    alt  tf(i,j,r) - endwslack(i,r) - tf_ejr(i,j,r)

equation AGRPFACTPRICE 38
  rows (all,i,S25) (all,j,S12) (all,r,S1)
  term C pfe(SS78(i),SS22(j),r) - tf(SS78(i),SS22(j),r)
    why  routines 514 and 516
  term L -pmagr(i,r)
    why  the farm sectors' market price of mobile endowment i (21, over sets 25 and 1), the only
    why  variable of the window (15, 92) over the rows' sets that the nominal row admits
    alt  -pmnagr(i,r)

equation NAGRPFACTPRICE 39
  rows (all,i,S25) (all,j,S13) (all,r,S1)
  term C pfe(SS78(i),SS25(j),r) - tf(SS78(i),SS25(j),r)
    why  routines 517 and 519
  term L -pmnagr(i,r)
    why  the other sectors' market price of mobile endowment i (22), as AGRPFACTPRICE's pmagr
    alt  -pmagr(i,r)

equation SPFACTPRICE 40
  rows (all,i,S24) (all,j,S7) (all,r,S1)
  term C pfe(SS75(i),j,r) - tf(SS75(i),j,r)
    why  routines 520 and 522
  term L -pmes(i,j,r)
    why  the sector's market price of sluggish endowment i (23, over sets 24, 7 and 1), the variable of
    why  VFM's update over these sets
    alt  -qslugsup(i,j,r)

equation TFURATIO 43
  rows (all,r,S1)
  term C 100 * INCOME(r) * del_taxrfu(r)
    why  routine 530's entry, INCOME(r) * 100
  term C -SUM(e, S25, SUM(j, S12, ETAX(SS78(e),SS22(j),r) * (pmagr(e,r) + qfe(SS78(e),SS22(j),r))))
  term C -SUM(e, S25, SUM(j, S13, ETAX(SS78(e),SS25(j),r) * (pmnagr(e,r) + qfe(SS78(e),SS25(j),r))))
  term C -SUM(e, S24, SUM(j, S7, ETAX(SS75(e),j,r) * (pmes(e,j,r) + qfe(SS75(e),j,r))))
  term C -SUM(e, S25, SUM(j, S7, VFA(SS79(e),j,r) * tf(SS78(e),j,r))) - SUM(e, S24, SUM(j, S7, VFA(SS76(e),j,r) * tf(SS75(e),j,r)))
    why  the change of the endowment-tax revenue TFU, each tax ETAX = VFA - VFM its value at agents'
    why  prices less that at market prices (pfe = tf + the market price): VFM moves with the market
    why  price (pmagr, pmnagr or pmes) and qfe (VFM's update), VFA with pfe = tf + that price.
    why  Through qfe's backsolve it gives routines 523 to 540, and the condensation coefficients
    why  C00284 (pmagr), C00285 (pmnagr), C00289 (aoreg, avareg) and C00296 (afereg), which no compiled
    why  code reads
  term L TFU(r) * y(r)
    why  the ratio TFU/INCOME, as TGCRATIO's: y (31) in the window (23, 49)

equation TIURATIO 47
  rows (all,r,S1)
  term C 100 * INCOME(r) * del_taxriu(r)
    why  routine 545's entry, INCOME(r) * 100
  term C -SUM(j, S7, SUM(i, S2, DFTAX(i,j,r) * (pm(SS13(i),r) + qfd(i,j,r)) + VDFA(i,j,r) * tfd(i,j,r)))
  term C -SUM(j, S7, SUM(i, S2, IFTAX(i,j,r) * (pim(i,r) + qfm(i,j,r)) + VIFA(i,j,r) * tfm(i,j,r)))
    why  the change of the intermediate-tax revenue TIU (pfd = tfd + pm, pfm = tfm + pim; VDFM and VIFM
    why  move with pm, pim and qfd, qfm): routines 541, 547, 548 through qfm's backsolve, and C00256
    why  (pim), which no compiled code reads, and the terms in qfd and qf
  term L TIU(r) * y(r)
    why  the ratio TIU/INCOME, as TGCRATIO's: y (31) in the window (5, 48)

# The variables these equations bring in (and their backsolves'): change type, VPQ
# type and, for a change variable, its levels coefficient (none: no coefficient holds it).
variable tf L type p vpq n
  why  the power of the tax on an endowment
variable tf_er G type p vpq n
  why  a shift of tf by endowment and region (tfeqn)
  alt  vpq q
variable tf_ejr G type p vpq n
  why  a shift of tf by endowment, sector and region (tfeqn)
  alt  vpq q
variable pfe L type p vpq p
  why  the agents' price of an endowment (EVFA's price)
variable qfe L type p vpq q
  why  the demand for an endowment (EVFA's quantity)
variable afecom L type p vpq n
  why  a technology shift
variable afeall L type p vpq n
  why  a technology shift
variable pmagr L type p vpq p
  why  the farm sectors' market price of a mobile endowment (VFM's price)
variable pmnagr L type p vpq p
  why  the other sectors' market price of a mobile endowment (VFM's price)
variable pmes L type p vpq p
  why  the market price of a sluggish endowment by sector (VFM's price)
variable del_taxrfu L type c vpq n level none
  why  the change of a tax ratio; no coefficient holds the ratio's level
variable del_taxriu L type c vpq n level none
  why  the change of a tax ratio; no coefficient holds the ratio's level
variable qfd L type p vpq q
  why  VDFA's update takes qfd as its quantity
variable qfm L type p vpq q
  why  VIFA's update takes qfm as its quantity
