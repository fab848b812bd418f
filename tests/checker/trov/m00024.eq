# trov's block m00024 in original form: the price of the purchased-input
# composite of the farm sectors other than livestock (set 19) and of the
# livestock sectors (set 18), and the intermediate demand of set 19.
#
# Sets: 1 regions, 2 traded goods, 7 produced goods, 12 farm sectors, 18
# livestock sectors, 19 farm sectors other than livestock, 20 feed goods, 21
# goods other than feed. Tags as in m00022.eq.
model trov
block m00024

equation PURCHPRICENL 30
  rows (all,j,S19) (all,r,S1)
  term C ppurch(SS49(j),r) - SUM(k, S2, SPI(k,SS49(j),r) * (pf(k,SS51(j),r) - af(k,SS51(j),r)))
    why  routines 450 to 458: the composite's price, the SPI-weighted purchase prices of its inputs less
    why  their technology; af = afcom + afsec + afreg + afall through its backsolve. Its afreg term,
    why  the sum of the shares, is folded into C00238, as routine 454's afsec entry is

equation PURCHPRICELSTK 31
  rows (all,j,S18) (all,r,S1)
  term C ppurch(SS43(j),r) - SUM(k, S21, SPIL(SS59(k),j,r) * (pf(SS59(k),SS45(j),r) - af(SS59(k),SS45(j),r)))
    why  routines 459 to 468: the inputs other than feed at their SPIL shares; the afreg term folds into
    why  C00240, as routine 464's afsec entry does
  term L -SUM(k, S20, SPIL(SS55(k),j,r)) * pfs(j,r)
    why  the feed composite at the feed goods' share of the inputs: the condensation coefficient C00239
    why  (minus the sum of SPIL over the feed goods, read by no compiled code) is its coefficient; pfs
    why  (75, the price of FSPRICE) is the variable over sets 18 and 1 of the window (73, 88);
    why  alternative qfeed (the feed quantity of FSDEMAND), which breaks the nominal row
    alt  -SUM(k, S20, SPIL(SS55(k),j,r)) * qfeed(j,r)

equation INTDEMANDNONL 32
  rows (all,k,S2) (all,j,S19) (all,r,S1)
  term C qf(k,SS51(j),r) - qpurch(SS49(j),r) + af(k,SS51(j),r)
  term C c00074(SS51(j),r) * (pf(k,SS51(j),r) - af(k,SS51(j),r) - ppurch(SS49(j),r))
    why  routines 469 to 479: every submatrix compiled

# The variables these equations bring in (and their backsolves'): change type, VPQ
# type and, for a change variable, its levels coefficient (none: no coefficient holds it).
variable pfs L type p vpq p
  why  the price of the feed composite (FSPRICE)
