# trov's block m00053 in original form: the remaining real earnings, the
# change of the poverty counts by stratum and region, and the first links of
# the factor prices.
#
# Sets: 1 regions, 30 strata, 33 household kinds, 34 the strata's regions,
# 49 the earnings kinds of the real incomes. Tags as in m00022.eq; real
# earnings as in m00052.eq.
model trov
block m00053

equation POVREALNAGSK 274
  rows (all,i,S33) (all,k,S34)
  term C povinc(i,SS134(1),k) - pmnagr2(SS112(1),SS91(k)) - TECHWEIGHT * ato2(SS112(1),SS91(k))
    why  routines 1541 to 1543
  term L truecost(i,k)
    why  as POVREALLAND's: the slot of the window (0, 291)

equation POVREALWUNSK 275
  rows (all,i,S33) (all,k,S34)
  term C povinc(i,SS135(1),k) - pm2(SS98(1),SS91(k)) - TECHWEIGHT * ato2(SS98(1),SS91(k))
    why  routines 1545 to 1547
  term L truecost(i,k)
    why  as POVREALLAND's: the slot of the window (0, 289)

equation POVREALWSK 276
  rows (all,i,S33) (all,k,S34)
  term C povinc(i,SS136(1),k) - pm2(SS112(1),SS91(k)) - TECHWEIGHT * ato2(SS112(1),SS91(k))
    why  routines 1549 to 1551
  term L truecost(i,k)
    why  as POVREALLAND's: the slot of the window (0, 289)

equation POVREALAGCAP 277
  rows (all,i,S33) (all,k,S34)
  term C povinc(i,SS137(1),k) - pmagr(SS123(1),SS91(k)) - TECHWEIGHT * ato(SS87(1),SS91(k))
    why  routines 1552, 1553 and 1555
  term L truecost(i,k)
    why  as POVREALLAND's: the slot of the window (101, 292)

equation POVREALNAGCAP 278
  rows (all,i,S33) (all,k,S34)
  term C povinc(i,SS138(1),k) - pmnagr(SS123(1),SS91(k)) - TECHWEIGHT * ato(SS87(1),SS91(k))
    why  routines 1556, 1557 and 1559
  term L truecost(i,k)
    why  as POVREALLAND's: the slot of the window (101, 292)

equation POVREALTRANSF 279
  rows (all,i,S33) (all,k,S34)
  term C povinc(i,SS139(1),k) - y(SS91(k))
    why  routines 1560 and 1562
  term L truecost(i,k)
    why  as POVREALLAND's: the slot of the window (31, 292)

equation POVCHNG_STRATA 280
  rows (all,i,S33) (all,j,S30) (all,k,S34)
  term C SUM(f, S49, POVELAS(i,f,j,k) * STRATHCOUNT(i,k,j) / 100 * povinc(i,f,k))
    why  routine 1564: the real earnings at the poverty elasticities POVELAS, times the count
  term L -hcstratum(i,k,j)
    why  the change of the stratum's poverty count (hcstratum, STRATHCOUNT's update), the slot of the
    why  window (0, 292)

equation POVCHNG_REG 281
  rows (all,i,S33) (all,k,S34)
  term L hcregion(i,k) - SUM(j, S30, hcstratum(i,k,j))
    why  the change of the region's count (hcregion, REGHCOUNT's update), the sum of its strata's, as
    why  REGHCOUNT's formula sums STRATHCOUNT; two slots

equation pfdland 282
  rows (all,k,S34)
  term C pfact(SS130(1),k) - pm(SS126(1),SS91(k))
    why  routines 1567 and 1568: every submatrix compiled

equation pfduag 283
  rows (all,k,S34)
  term C pfact(SS131(1),k) - pmagr2(SS98(1),SS91(k))
    why  routines 1569 and 1570: every submatrix compiled

variable hcstratum L type c vpq n level STRATHCOUNT
  why  the change of a poverty count (STRATHCOUNT's update): it moves with the real earnings, which
  why  move in neither test
variable hcregion L type c vpq n level REGHCOUNT
  why  the change of a region's poverty count (REGHCOUNT's update), as hcstratum
variable pfact L type p vpq p
  why  a factor price of the poverty part
