# trov's block m00031 in original form: the sluggish endowments' price,
# composite price and supply by sector, factor income, the indirect and the
# total tax ratios, regional income and the average shift of the
# distribution parameters.
#
# Sets: 1 regions, 6 endowments, 7 produced goods, 9 every good, 24
# sluggish endowments. Tags as in m00022.eq.
model trov
block m00031

equation ENDW_PRICE 85
  rows (all,j,S24) (all,a,S1)
  term C pm(SS77(j),a) + qo(SS77(j),a)
    why  routines 695 and 696
  term L -SUM(k, S7, REVSHR(j,k,a) * (pmes(j,k,a) + qslugsup(j,k,a)))
    why  the endowment's value is the sum of its values in the sectors: pmes (VFM's price) and the
    why  supply by sector qslugsup (over sets 24, 7, 1, no compiled code names it) at the revenue shares
    why  REVSHR, a model coefficient over those sets that no compiled code reads; the two slots of the
    why  window (14, end); alternative QSHR (the quantity shares, equal in the base), which ENDWS_CPRICE
    why  compiles
    alt  -SUM(k, S7, QSHR(SS75(j),k,a) * (pmes(j,k,a) + qslugsup(j,k,a)))

equation ENDWS_CPRICE 86
  rows (all,j,S24) (all,a,S1)
  term C -SUM(k, S7, QSHR(SS75(j),k,a) * pmes(j,k,a))
    why  routine 699: the composite price of a sluggish endowment, its sector prices at the QSHR shares
  term L pmcomp(j,a)
    why  that price (133, over sets 24 and 1), in the window (23, end); ENDW_SUPPLY compiles it

equation ENDW_SUPPLY 87
  rows (all,j,S24) (all,k,S7) (all,a,S1)
  term C -qo(SS77(j),a) + c00108(SS75(j),a) * (pmes(j,k,a) - pmcomp(j,a)) + endwslack(SS75(j),a)
    why  routines 701, 702, 704, 705: the supply by sector at the transformation elasticity c00108
  term L qslugsup(j,k,a)
    why  the supply of the endowment to the sector (qslugsup), the variable over the rows' sets of the
    why  window (23, 34)

equation FACTORINCOME 88
  rows (all,a,S1)
  term C -SUM(e, S6, VOM(SS16(e),a) * (pm(SS16(e),a) + qo(SS16(e),a)))
    why  routines 706 and 707: the endowments' values at market prices
  term L FY(a) * vfactinc(a) + VDEP(a) * (pcgds(a) + kb(a))
    why  factor income FY = the endowments' value less depreciation VDEP (its formula; a model
    why  coefficient that no compiled code reads) moves with vfactinc (over the regions, no compiled code
    why  names it), depreciation with VDEP's update (pcgds + kb): the three slots of the window (14, end)

equation DINDTAXRATIO 89
  rows (all,r,S1)
  term L del_indtaxr(r) - del_taxrgc(r) - del_taxrpc(r) - del_taxriu(r) - del_taxrfu(r) - del_taxrout(r) - del_taxrexp(r) - del_taxrimp(r)
    why  INDTAX = TGC + TPC + TIU + TFU + TOUT + TEX + TIM (its formula): the ratio of the indirect taxes
    why  to income is the sum of the seven ratios, each the change of a ratio (eight slots)

equation DTAXRATIO 90
  rows (all,r,S1)
  term G del_taxrall(r) - del_taxrgc(r) - del_taxrpc(r) - del_taxriu(r) - del_taxrfu(r) - del_taxrout(r) - del_taxrexp(r) - del_taxrimp(r) - del_taxrinc(r)
    why  the ratio of all taxes (the indirect ones and the income tax TINC) to income, the sum of the
    why  eight ratios: nine slots; del_taxrall, over the regions beside del_indtaxr, which no compiled code
    why  names, is the total
    alt  del_taxrall(r) - del_indtaxr(r) - del_taxrinc(r)

equation REGIONALINCOME 91
  rows (all,r,S1)
  term C (INCOME(r) - INDTAX(r)) * y(r) - 100 * INCOME(r) * del_indtaxr(r)
    why  routines 728 and 730: income less the indirect taxes, whose change is INDTAX y + 100 INCOME
    why  del_indtaxr (the ratio INDTAX/INCOME)
  term L -FY(r) * vfactinc(r)
    why  the rest of income is factor income FY (FACTORINCOME): vfactinc in the window (31, 135)
  term G -INCOME(r) * incslack(r)
    why  a slack of regional income, held exogenous: incslack, the variable over the regions of the
    why  window (135, end) after del_indtaxr that no compiled code names
    alt  -INCOME(r) * dparavg(r)

equation DPARAV 92
  rows (all,r,S1)
  term G dparavg(r) - XSHRPRIV(r) * dppriv(r) - XSHRGOV(r) * dpgov(r) - XSHRSAVE(r) * dpsave(r)
    why  the average shift of the distribution parameters, at the expenditure shares, as the budget
    why  constraint of the regional household needs it (UTILITELASTIC); dparavg over the regions, which no
    why  compiled code names, and the three shifts: four slots
    alt  dparavg(r) - DPARPRIV(r) * dppriv(r) - DPARGOV(r) * dpgov(r) - DPARSAVE(r) * dpsave(r)

# The variables these equations bring in (and their backsolves'): change type, VPQ
# type and, for a change variable, its levels coefficient (none: no coefficient holds it).
variable qslugsup L type p vpq q
  why  the supply of a sluggish endowment to a sector (ENDW_SUPPLY)
variable pmcomp L type p vpq p
  why  the composite price of a sluggish endowment (ENDWS_CPRICE)
variable endwslack L type p vpq n
  why  a slack of endowment supply
variable vfactinc L type p vpq v
  why  factor income (FACTORINCOME)
variable del_indtaxr L type c vpq n level none
  why  the change of a tax ratio; no coefficient holds the ratio's level
variable del_taxrall G type c vpq n level none
  why  the change of the ratio of all taxes to income (DTAXRATIO); no coefficient holds its level
  alt  type p
variable incslack G type p vpq n
  why  a slack of regional income, held exogenous
  alt  vpq v
variable dparavg G type p vpq n
  why  the average shift of the distribution parameters (DPARAV)
  alt  vpq q
variable dppriv L type p vpq n
  why  a shift of a distribution parameter
variable dpgov L type p vpq n
  why  a shift of a distribution parameter
variable dpsave L type p vpq n
  why  a shift of a distribution parameter
