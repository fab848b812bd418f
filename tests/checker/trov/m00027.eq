# trov's block m00027 in original form: the domestic intermediate demand,
# the output tax and prices, the ratio of the output tax to income, and zero
# profits.
#
# Sets: 1 regions, 2 traded goods, 6 endowments, 7 produced goods, 8
# demanded goods, 9 every good. Tags as in m00022.eq.
model trov
block m00027

equation INDDOM 50
  rows (all,k,S2) (all,j,S7) (all,r,S1)
  term C -c00056(k) * (pf(k,j,r) - pfd(k,j,r))
    why  routines 549, 550, 553, 554: the domestic input against the composite at the elasticity c00056,
    why  pf and pfd through their backsolves
  term L qfd(k,j,r) - qf(k,j,r)
    why  the domestic twin of the eliminated INDIMP (backsolve qfm = qf + c00056 (pf - pfm)): qfd (18)
    why  and qf (68) fill the two slots of the window (8, 99)
    alt  afall(k,j,r) - qf(k,j,r)
    alt  qfd(k,j,r) - afall(k,j,r)

equation OUTPUTSUB 51
  rows (all,j,S7) (all,r,S1)
  term C ato(SS17(j),r) - to(SS17(j),r)
    why  routines 555 and 556

equation OUTPUTPRICES 52
  rows (all,j,S7) (all,r,S1)
  term C ps(SS17(j),r) - pm(SS17(j),r) - ato(SS17(j),r)
    why  routines 557 to 559

equation TOUTRATIO 53
  rows (all,r,S1)
  term C 100 * INCOME(r) * del_taxrout(r)
    why  routine 563's entry, INCOME(r) * 100
  term C -SUM(j, S7, PTAX(SS17(j),r) * (pm(SS17(j),r) + qo(SS17(j),r)))
  term C SUM(k, S2, VOA(SS13(k),r) * ato(SS13(k),r))
    why  the change of the output-tax revenue TOUT, PTAX = VOM - VOA: VOM moves with pm + qo, VOA with
    why  ps + qo = pm + ato + qo: routines 560, 561, 564; the capital goods' sales are their costs
    why  (VOM = VOA by formula), so their power of the tax brings no revenue: 564 over the traded goods
  term L TOUT(r) * y(r)
    why  the ratio TOUT/INCOME, as TGCRATIO's: y (31) in the window (14, 50)

equation ZEROPROFITS 54
  rows (all,j,S7) (all,r,S1)
  term C ps(SS17(j),r) - SUM(k, S2, STC(SS8(k),j,r) * (pf(k,j,r) - af(k,j,r)))
  term C -SUM(e, S6, STC(SS7(e),j,r) * (pfe(e,j,r) - afe(e,j,r)))
    fold C00268
    why  routines 565 to 583: the output price against the cost shares STC of the inputs at their prices
    why  less their technologies; af's backsolve puts afsec and afreg in the window (88, 91), folded
    why  into C00241, and afe's puts afesec and afereg in (95, 98), folded into C00268 (L: its twin
    why  C00233 holds the same values; the condensation coefficients are numbered in the order of the
    why  eliminations, and C00268 stands with C00267, afe's coefficient in pva's backsolve, and with
    why  C00269 to C00274, afe's in the other equations, while C00233 stands with ava's C00234 to C00237)
  term C SUM(f, S12, IF(SS22(f) == j, C00241(j,r) * apurch(f,r)))
    why  the added routine 1863: a farm sector's purchased inputs are all its intermediate inputs
    why  (PURCHDEMAND's composite), whose technology apurch lowers its costs at their share C00241
  term L ao(j,r) + SUM(e, S6, STC(SS7(e),j,r)) * ava(j,r)
    fold C00233
    why  the output technology ao and the value-added technology ava, as the eliminated VADEMAND
    why  (backsolve of qva) nests them: aosec, aoreg, aoall and, folded into C00233, avasec and
    why  avareg fill the five slots of the window (77, 88); alternative: C00268 for ava (equal values)
  term G -profitslk(j,r)
    why  a slack of zero profits over the rows' sets, held exogenous: profitslk (over sets 7 and 1), the
    why  first variable of the window (100, end) over those sets, which no compiled code names
    alt  -evc_ao_j(j,r)

# The variables these equations bring in (and their backsolves'): change type, VPQ
# type and, for a change variable, its levels coefficient (none: no coefficient holds it).
variable afe L type p vpq n
  why  a technology of endowments (backsolve AFEWORLD)
variable afesec L type p vpq n
  why  a technology shift
variable afereg L type p vpq n
  why  a technology shift
variable ava L type p vpq n
  why  the value-added technology (backsolve AVAWORLD)
variable avasec L type p vpq n
  why  a technology shift
variable avareg L type p vpq n
  why  a technology shift
variable pfd L type p vpq p
  why  VDFA's update takes pfd as its price
variable to L type p vpq n
  why  the power of the output tax
variable ato L type p vpq n
  why  a shift of the output tax's power
variable del_taxrout L type c vpq n level none
  why  the change of a tax ratio; no coefficient holds the ratio's level
variable profitslk G type p vpq n
  why  a slack of zero profits (ZEROPROFITS), held exogenous
  alt  vpq p
variable pfm L type p vpq p
  why  firms' import purchase prices: backsolve DMNDIPRICES, pfm = tfm + pim, a power on a price
variable pva L type p vpq p
  why  the price of value added: backsolve VAPRICE, the endowment prices pfe at the shares SVA,
  why  less the technology shifts
variable qva L type p vpq q
  why  the quantity of value added: backsolve VADEMAND, output qo with the price term pva - ps and
  why  the technology shifts
