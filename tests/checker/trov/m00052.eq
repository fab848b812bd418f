# trov's block m00052 in original form: the prices of transfers and of the
# strata's own labour and capital on farms and off them, and the first real
# earnings (land, farm labour).
#
# Sets: 1 regions, 27 sectors of the strata, 30 strata, 32 earnings sources
# paid by sectors, 33 household kinds, 34 the strata's regions, 49 the
# earnings kinds of the real incomes; the one-element sets of subsets 88 to
# 139. Tags as in m00022.eq. A real earning (povinc) is its nominal price,
# with the output technology where the switch TECHWEIGHT takes it, less the
# household kind's true cost of living.
model trov
block m00052

equation E_wpovTransfer 263
  rows (all,i,S33) (all,j,S30) (all,k,S34)
  term C wpov(i,SS129(1),j,k) - y(SS91(k))
    why  routines 1510 and 1511: transfers move with the region's income

equation E_wpovOwnUnsklAgr 264
  rows (all,i,S33) (all,j,S30) (all,k,S34)
  term C wpovsec(i,SS88(1),SS98(1),j,k) - pmagr2(SS98(1),SS91(k))
    why  routines 1512 and 1513: every submatrix compiled

equation E_wpovOwnUnsklNagr 265
  rows (all,i,S33) (all,j,S30) (all,k,S34)
  term C wpovsec(i,SS89(1),SS98(1),j,k) - pmnagr2(SS98(1),SS91(k))
    why  routines 1514 and 1515: every submatrix compiled

equation E_wpovOwnSklAgr 266
  rows (all,i,S33) (all,j,S30) (all,k,S34)
  term C wpovsec(i,SS88(1),SS112(1),j,k) - pmagr2(SS112(1),SS91(k))
    why  routines 1516 and 1517: every submatrix compiled

equation E_wpovOwnSklNagr 267
  rows (all,i,S33) (all,j,S30) (all,k,S34)
  term C wpovsec(i,SS89(1),SS112(1),j,k) - pmnagr2(SS112(1),SS91(k))
    why  routines 1518 and 1519: every submatrix compiled

equation E_wpovOwnCapAgr 268
  rows (all,i,S33) (all,j,S30) (all,k,S34)
  term C wpovsec(i,SS88(1),SS122(1),j,k) - pmagr(SS123(1),SS91(k))
    why  routines 1520 and 1521: every submatrix compiled

equation E_wpovOwnCapNagr 269
  rows (all,i,S33) (all,j,S30) (all,k,S34)
  term C wpovsec(i,SS89(1),SS122(1),j,k) - pmnagr(SS123(1),SS91(k))
    why  routines 1522 and 1523: every submatrix compiled

equation POVREALLAND 270
  rows (all,i,S33) (all,k,S34)
  term C povinc(i,SS130(1),k) - pm(SS126(1),SS91(k)) - TECHWEIGHT * ato(SS126(1),SS91(k))
    why  routines 1524, 1525 and 1527
  term L truecost(i,k)
    why  the real earning of land deflated by the kind's true cost of living (269): the slot of the
    why  window (101, 292)

equation POVREALAGUNSK 271
  rows (all,i,S33) (all,k,S34)
  term C povinc(i,SS131(1),k) - pmagr2(SS98(1),SS91(k)) - TECHWEIGHT * ato2(SS98(1),SS91(k))
    why  routines 1529 to 1531
  term L truecost(i,k)
    why  as POVREALLAND's: the slot of the window (0, 290)

equation POVREALAGSK 272
  rows (all,i,S33) (all,k,S34)
  term C povinc(i,SS132(1),k) - pmagr2(SS112(1),SS91(k)) - TECHWEIGHT * ato2(SS112(1),SS91(k))
    why  routines 1533 to 1535
  term L truecost(i,k)
    why  as POVREALLAND's: the slot of the window (0, 290)

equation POVREALNAGUNSK 273
  rows (all,i,S33) (all,k,S34)
  term C povinc(i,SS133(1),k) - pmnagr2(SS98(1),SS91(k)) - TECHWEIGHT * ato2(SS98(1),SS91(k))
    why  routines 1537 to 1539
  term L truecost(i,k)
    why  as POVREALLAND's: the slot of the window (0, 291)

variable povinc L type p vpq n
  why  a real earning, a ratio of two prices
variable ato2 L type p vpq n
  why  a technology of an earnings source's output
