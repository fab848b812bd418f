# trov's block m00051 in original form: the strata's real income, the
# earnings sources' prices from the endowments' (labour kinds at their
# shares, in all, on farms and off them) and the prices of land and wages.
#
# Sets: 1 regions, 30 strata, 31 earnings sources, 32 earnings sources paid
# by sectors, 33 household kinds, 34 the strata's regions (subset 91 of set
# 1); the one-element sets that the subsets 88 to 139 pick. Tags as in
# m00022.eq.
model trov
block m00051

equation E_ypovreal 250
  rows (all,k,S33) (all,m,S30) (all,n,S34)
  term G qhhinc(k,m,n) - vhhinc(k,m,n) + truecost(k,n)
    why  the stratum's real income (qhhinc, after its income vhhinc), deflated by its kind's true cost
    why  of living (truecost); three slots of the window (0, end)
    alt  qhhinc(k,m,n) - vhhinc(k,m,n) + p_aQPUP(k,1,n)

equation E_pm2_unsklab 251
  rows (all,r,S1)
  term C pm2(SS98(1),r) - sUT(1,r) * pm(SS105(1),r) - sUT(2,r) * pm(SS108(1),r) - sUT(3,r) * pm(SS111(1),r)
    why  routines 1486 and 1487: every submatrix compiled

equation E_pm2_sklab 252
  rows (all,r,S1)
  term C pm2(SS112(1),r) - sST(1,r) * pm(SS121(1),r) - sST(2,r) * pm(SS118(1),r)
    why  routines 1488 and 1489: every submatrix compiled

equation E_pm2_cap 253
  rows (all,r,S1)
  term C pm2(SS122(1),r) - pm(SS87(1),r)
    why  routines 1490 and 1491: every submatrix compiled

equation E_pmagr2_unsklab 254
  rows (all,r,S1)
  term C pmagr2(SS98(1),r) - sUS(SS88(1),1,r) * pmagr(SS99(1),r) - sUS(SS88(1),2,r) * pmagr(SS100(1),r) - sUS(SS88(1),3,r) * pmagr(SS101(1),r)
    why  routines 1492 and 1493: every submatrix compiled

equation E_pmagr2_sklab 255
  rows (all,r,S1)
  term C pmagr2(SS112(1),r) - sSS(SS88(1),1,r) * pmagr(SS114(1),r) - sSS(SS88(1),2,r) * pmagr(SS113(1),r)
    why  routines 1494 and 1495: every submatrix compiled

equation E_pmagr2_cap 256
  rows (all,r,S1)
  term C pmagr2(SS122(1),r) - pmagr(SS123(1),r)
    why  routines 1496 and 1497: every submatrix compiled

equation E_pmnagr2_unsklab 257
  rows (all,r,S1)
  term C pmnagr2(SS98(1),r) - sUS(SS89(1),1,r) * pmnagr(SS99(1),r) - sUS(SS89(1),2,r) * pmnagr(SS100(1),r) - sUS(SS89(1),3,r) * pmnagr(SS101(1),r)
    why  routines 1498 and 1499: every submatrix compiled

equation E_pmnagr2_sklab 258
  rows (all,r,S1)
  term C pmnagr2(SS112(1),r) - sSS(SS89(1),1,r) * pmnagr(SS114(1),r) - sSS(SS89(1),2,r) * pmnagr(SS113(1),r)
    why  routines 1500 and 1501: every submatrix compiled

equation E_pmnagr2_cap 259
  rows (all,r,S1)
  term C pmnagr2(SS122(1),r) - pmnagr(SS123(1),r)
    why  routines 1502 and 1503: every submatrix compiled

equation E_wpovLand 260
  rows (all,i,S33) (all,j,S30) (all,k,S34)
  term C wpov(i,SS125(1),j,k) - pm(SS126(1),SS91(k))
    why  routines 1504 and 1505: every submatrix compiled

equation E_wpovWgUnskl 261
  rows (all,i,S33) (all,j,S30) (all,k,S34)
  term C wpov(i,SS127(1),j,k) - pm2(SS98(1),SS91(k))
    why  routines 1506 and 1507: every submatrix compiled

equation E_wpovWgSkl 262
  rows (all,i,S33) (all,j,S30) (all,k,S34)
  term C wpov(i,SS128(1),j,k) - pm2(SS112(1),SS91(k))
    why  routines 1508 and 1509: every submatrix compiled

variable qhhinc G type p vpq q
  why  a stratum's real income (E_ypovreal): its income deflated by a price index, a quantity
  alt  vpq n
variable pm2 L type p vpq p
  why  the price of an earnings source (E_pm2_*)
variable pmagr2 L type p vpq p
  why  the farm price of an earnings source (E_pmagr2_*)
variable pmnagr2 L type p vpq p
  why  the non-farm price of an earnings source (E_pmnagr2_*)
