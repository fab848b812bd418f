# trov's block m00055 in original form: the change of a region's poverty
# count split into its contributions, and the strata's and the earnings
# kinds' shares of it.
#
# Sets: 1 regions, 30 strata, 33 household kinds, 34 the strata's regions,
# 49 the earnings kinds. Tags as in m00022.eq; counts as in m00054.eq, the
# strata weighted by their shares POVSHR of the region's count, whose
# elasticities NATLPOVELAST and NATLTAXELAST are.
model trov
block m00055

equation c_HCREG 296
  rows (all,i,S33) (all,r,S34)
  term C REGHCOUNT(i,r) / 100 * (SUM(k, S30, POVSHR(i,k,r) * SUM(f, S49, POVELAS(i,f,k,r) * (pfact(f,r) - y(SS91(r))))) + NATLPOVELAST(i,r) * (y(SS91(r)) - truecost(i,r)) + NATLTAXELAST(i,r) * toreplace(SS91(r)))
    why  routines 1600 to 1603
  term L -hcr_all(i,r)
    why  the change of the region's count in all (hcr_all, the first variable over sets 33 and 34 after
    why  pfact), the slot of the window (294, end)

equation RHCEarn 297
  rows (all,i,S33) (all,r,S34)
  term C REGHCOUNT(i,r) / 100 * SUM(k, S30, POVSHR(i,k,r) * SUM(f, S49, POVELAS(i,f,k,r) * (pfact(f,r) - y(SS91(r)))))
    why  routines 1605 and 1606
  term L -hcr_earn(i,r)
    why  the contribution of earnings (hcr_earn), the slot of the window (294, end)

equation RHCTax 298
  rows (all,i,S33) (all,r,S34)
  term C REGHCOUNT(i,r) / 100 * NATLTAXELAST(i,r) * toreplace(SS91(r))
    why  routine 1608
  term L -hcr_tax(i,r)
    why  the contribution of taxes (hcr_tax), the slot of the window (132, end)

equation RHCCOL 299
  rows (all,i,S33) (all,r,S34)
  term C REGHCOUNT(i,r) / 100 * NATLPOVELAST(i,r) * (y(SS91(r)) - truecost(i,r))
    why  routines 1610 and 1611
  term L -hcr_col(i,r)
    why  the contribution of the cost of living (hcr_col), the slot of the window (269, end)

equation BYSTRAT 300
  rows (all,i,S33) (all,k,S30) (all,r,S34)
  term C REGHCOUNT(i,r) / 100 * POVSHR(i,k,r) * SUM(f, S49, POVELAS(i,f,k,r) * (pfact(f,r) - y(SS91(r))))
    why  routines 1613 and 1614
  term L -hcr_bystrat(i,k,r)
    why  a stratum's part of the earnings contribution (hcr_bystrat), the slot of the window (294, end)

equation BYEINGS 301
  rows (all,i,S33) (all,f,S49) (all,r,S34)
  term C REGHCOUNT(i,r) / 100 * SUM(k, S30, POVSHR(i,k,r) * POVELAS(i,f,k,r)) * (pfact(f,r) - y(SS91(r)))
    why  routines 1616 and 1617
  term L -hcr_byinc(i,f,r)
    why  an earnings kind's part of the earnings contribution (hcr_byinc, over sets 33, 49 and 34), the slot
    why  of the window (294, end)

variable hcr_all L type c vpq n
  why  the change of a region's poverty count (c_HCREG), as hcs_all
variable hcr_earn L type c vpq n
  why  a contribution to a count's change (RHCEarn), as hcs_earn
variable hcr_tax L type c vpq n
  why  a contribution to a count's change (RHCTax)
variable hcr_col L type c vpq n
  why  a contribution to a count's change (RHCCOL), as hcs_earn
variable hcr_bystrat L type c vpq n
  why  a part of a contribution (BYSTRAT), as hcs_earn
variable hcr_byinc L type c vpq n
  why  a part of a contribution (BYEINGS), as hcs_earn
