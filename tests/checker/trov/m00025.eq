# trov's block m00025 in original form: the intermediate demand of the
# livestock sectors for goods other than feed, the feed composite's demand
# and price, and the demand for each feed good.
#
# Sets as in m00024.eq. Tags as in m00022.eq.
model trov
block m00025

equation INTDEMANDNONF 33
  rows (all,k,S21) (all,j,S18) (all,r,S1)
  term C qf(SS59(k),SS45(j),r) - qpurch(SS43(j),r) + af(SS59(k),SS45(j),r)
  term C c00074(SS45(j),r) * (pf(SS59(k),SS45(j),r) - af(SS59(k),SS45(j),r) - ppurch(SS43(j),r))
    why  routines 480 to 490: every submatrix compiled

equation FSDEMAND 34
  rows (all,j,S18) (all,r,S1)
  term C -qpurch(SS43(j),r) + c00074(SS45(j),r) * (pfs(j,r) - ppurch(SS43(j),r))
    why  routines 491 to 493: the feed composite against the purchased-input composite at c00074
  term L qfeed(j,r)
    why  the feed composite's quantity, the variable of the window (75, end) over sets 18 and 1 that
    why  INTDEMANDFS's slot (75, 88) also takes as the feed goods' driver; alternative: none over
    why  these sets that keeps the real row at zero

equation FSPRICE 35
  rows (all,j,S18) (all,r,S1)
  term C -SUM(k, S20, SFS(k,SS45(j),r) * (pf(SS55(k),SS45(j),r) - af(SS55(k),SS45(j),r)))
    why  routines 495, 496, 498, 499 and the added 1859 to 1862: the feed goods' purchase prices at
    why  their SFS shares less their technology, the price in efficiency units that their demands
    why  (INTDEMANDFS) take; af through its backsolve (afcom, afsec, afreg, afall)
  term L pfs(j,r)
    why  the feed composite's price (75), the one variable over sets 18 and 1 of the window (8, 88)
    why  that the nominal row needs; alternative qfeed, which breaks it
    alt  qfeed(j,r)

equation INTDEMANDFS 36
  rows (all,k,S20) (all,j,S18) (all,r,S1)
  term C qf(SS55(k),SS45(j),r) + af(SS55(k),SS45(j),r)
  term C c00075(SS45(j),r) * (pf(SS55(k),SS45(j),r) - af(SS55(k),SS45(j),r) - pfs(j,r))
    why  routines 500 to 510: the feed goods against the feed composite at c00075
  term L -qfeed(j,r)
    why  the feed composite's quantity (FSDEMAND), over sets 18 and 1 in the window (75, 88); the real
    why  row sums to zero with it; alternatives in the window (qpurch, over set 12) take a subset map

# The variables these equations bring in (and their backsolves'): change type, VPQ
# type and, for a change variable, its levels coefficient (none: no coefficient holds it).
variable qfeed L type p vpq q
  why  the quantity of the feed composite (FSDEMAND)
