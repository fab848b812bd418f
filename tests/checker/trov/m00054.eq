# trov's block m00054 in original form: the remaining links of the poverty
# factor prices, and the change of a stratum's poverty count split into the
# contributions of earnings, taxes and the cost of living.
#
# Sets: 1 regions, 30 strata, 33 household kinds, 34 the strata's regions
# (subset 91 of set 1), 49 the earnings kinds. Tags as in m00022.eq. A
# count's change is the count over 100 times the poverty elasticities times
# the earnings' prices against income, plus the total elasticity times
# income against the true cost of living, plus the tax elasticity times the
# tax replacement (the income terms cancel: TOTPOVELAST is the elasticities'
# sum, as its formula says, but the compiled entries keep them).
model trov
block m00054

equation pfdsag 284
  rows (all,r,S34)
  term C pfact(SS132(1),r) - pmagr2(SS112(1),SS91(r))
    why  routines 1571 and 1572: every submatrix compiled

equation pfdunag 285
  rows (all,r,S34)
  term C pfact(SS133(1),r) - pmnagr2(SS98(1),SS91(r))
    why  routines 1573 and 1574: every submatrix compiled

equation pfdsnag 286
  rows (all,r,S34)
  term C pfact(SS134(1),r) - pmnagr2(SS112(1),SS91(r))
    why  routines 1575 and 1576: every submatrix compiled

equation pfdswg 287
  rows (all,r,S34)
  term C pfact(SS135(1),r) - pm2(SS98(1),SS91(r))
    why  routines 1577 and 1578: every submatrix compiled

equation pfdswg2 288
  rows (all,r,S34)
  term C pfact(SS136(1),r) - pm2(SS112(1),SS91(r))
    why  routines 1579 and 1580: every submatrix compiled

equation pfdagcap 289
  rows (all,r,S34)
  term C pfact(SS137(1),r) - pmagr(SS123(1),SS91(r))
    why  routines 1581 and 1582: every submatrix compiled

equation pfdagcap2 290
  rows (all,r,S34)
  term C pfact(SS138(1),r) - pmnagr(SS123(1),SS91(r))
    why  routines 1583 and 1584: every submatrix compiled

equation pftrans 291
  rows (all,r,S34)
  term C pfact(SS139(1),r) - y(SS91(r))
    why  routines 1585 and 1586: every submatrix compiled

equation C_STRATA 292
  rows (all,i,S33) (all,k,S30) (all,r,S34)
  term C STRATHCOUNT(i,r,k) / 100 * (SUM(f, S49, POVELAS(i,f,k,r) * (pfact(f,r) - y(SS91(r)))) + TOTPOVELAST(i,k,r) * (y(SS91(r)) - truecost(i,r)) + TAXPOVELAST(i,k,r) * toreplace(SS91(r)))
    why  routines 1587 to 1590
  term L -hcs_all(i,k,r)
    why  the change of the stratum's count in all (hcs_all, the first variable over sets 33, 30 and 34
    why  after pfact), the slot of the window (294, end)

equation CNTEarn 293
  rows (all,i,S33) (all,k,S30) (all,r,S34)
  term C STRATHCOUNT(i,r,k) / 100 * SUM(f, S49, POVELAS(i,f,k,r) * (pfact(f,r) - y(SS91(r))))
    why  routines 1592 and 1593
  term L -hcs_earn(i,k,r)
    why  the contribution of earnings (hcs_earn), the slot of the window (294, end)

equation CNTTax 294
  rows (all,i,S33) (all,k,S30) (all,r,S34)
  term C STRATHCOUNT(i,r,k) / 100 * TAXPOVELAST(i,k,r) * toreplace(SS91(r))
    why  routine 1595
  term L -hcs_tax(i,k,r)
    why  the contribution of taxes (hcs_tax), the slot of the window (132, end)

equation CNTCOL 295
  rows (all,i,S33) (all,k,S30) (all,r,S34)
  term C STRATHCOUNT(i,r,k) / 100 * TOTPOVELAST(i,k,r) * (y(SS91(r)) - truecost(i,r))
    why  routines 1597 and 1598
  term L -hcs_col(i,k,r)
    why  the contribution of the cost of living (hcs_col), the slot of the window (269, end)

variable hcs_all L type c vpq n
  why  the change of a poverty count (C_STRATA): its real earnings and income move in neither test
variable hcs_earn L type c vpq n
  why  a contribution to a count's change (CNTEarn): of the types the count's, though earnings
  why  against income move in the real test (the contributions' rows are not homogeneous by type)
variable hcs_tax L type c vpq n
  why  a contribution to a count's change (CNTTax)
variable hcs_col L type c vpq n
  why  a contribution to a count's change (CNTCOL), as hcs_earn
