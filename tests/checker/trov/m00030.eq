# trov's block m00030 in original form: the ratio of the import tax to
# income, the demand for and price of international transport, the supply
# of margin services, the income tax and the prices of endowments, and the
# ratio of the income tax to income.
#
# Sets: 1 regions, 2 traded goods, 3 margin goods, 6 endowments, 9 every
# good. Tags as in m00022.eq.
model trov
block m00030

equation TIMPRATIO 74
  rows (all,r,S1)
  term C 100 * INCOME(r) * del_taxrimp(r)
    why  routine 662's entry, INCOME(r) * 100
  term C -SUM(j, S1, SUM(k, S2, MTAX(k,j,r) * (pcif(k,j,r) + qxs(k,j,r)) + VIMS(k,j,r) * (tm_i(k,r) + tm_irs(k,j,r))))
    fold C00387
    why  the change of the import-tax revenue TIM, MTAX = VIMS - VIWS: VIMS moves with pms + qxs, VIWS
    why  with pcif + qxs (their updates), pms - pcif = tm_i + tm_irs (pms's backsolve); through pcif's
    why  backsolve it gives routines 659, 663, 664, 667 and, folded, C00382 (tm_i), C00384 (atf),
    why  C00385 (ats), C00386 (atd) and C00387 (pt), which no compiled code reads; C00387 against its
    why  twin C00383 (the other sign, routine 667's atm entry) by the shape of pcif's pt term (L)
  term L TIM(r) * y(r)
    why  the ratio TIM/INCOME, as TGCRATIO's: y (31) in the window (5, 52), with qxs

equation TRANS_DEMAND 76
  rows (all,m,S3)
  term C -SUM(i, S2, SUM(r, S1, SUM(s, S1, VTMUSESHR(m,i,r,s) * qtmfsd(m,i,r,s))))
    why  the world demand for margin m, its uses' quantities at their shares; qtmfsd = qxs - atmfsd
    why  through the backsolves gives routine 673 and, folded, C00367 (atf), C00368 (ats) and C00369
    why  (atd), which no compiled code reads, and the term in qxs (window (0, 120))
  term L qmargwld(m)
    why  the quantity of margin m demanded, over set 3, which TRANSVCES sets against each region's
    why  supply: qmargwld, the variable over set 3 of the window (120, end) that no compiled code names
    alt  pt(m)

equation PTRANSPORT 77
  rows (all,m,S3)
  term C -SUM(r, S1, VTSUPPSHR(m,r) * pm(SS14(m),r))
    why  routine 678: the price of margin m, the suppliers' prices at their shares
  term L pt(m)
    why  the price of margin m (127, VTMFSD's price in its update), in the window (5, end)
    alt  qmargwld(m)

equation TRANSVCES 80
  rows (all,m,S3) (all,r,S1)
  term C pm(SS14(m),r)
    why  routine 680's entry 1
  term L qmargsup(m,r) - qmargwld(m) - pt(m)
    why  each region's supply of margin m (qmargsup, VST's quantity in its update) follows the world
    why  demand qmargwld at the unit elasticity of its share: the three slots of the window (5, end)

equation INCOMETAX 82
  rows (all,k,S6) (all,r,S1)
  term C ato(SS16(k),r) - to(SS16(k),r)
    why  routines 684 and 685
  term L toreplace(r)
    why  the power of the income tax on endowments: its own shift ato and a shift of the region's income
    why  tax, toreplace (132, over the regions, which the poverty equations compile), the variable of the
    why  window (101, end) whose name says it replaces revenue; alternative: a slack over sets 6 and 1
    why  (evc_qfe_i), which the welfare decomposition's windows need
    alt  evc_qfe_i(k,r)

equation FACTORINCPRICES 83
  rows (all,k,S6) (all,r,S1)
  term C ps(SS16(k),r) - pm(SS16(k),r) - ato(SS16(k),r)
    why  routines 687 to 689

equation TINCRATIO 84
  rows (all,r,S1)
  term C 100 * INCOME(r) * del_taxrinc(r)
    why  routine 693's entry, INCOME(r) * 100
  term C -SUM(k, S6, PTAX(SS16(k),r) * (pm(SS16(k),r) + qo(SS16(k),r)) - VOA(SS16(k),r) * ato(SS16(k),r))
    why  the change of the income-tax revenue TINC, the endowments' PTAX = VOM - VOA, as TOUTRATIO's:
    why  routines 690, 691, 694
  term L TINC(r) * y(r)
    why  the ratio TINC/INCOME: TINC, a model coefficient that no compiled code reads, is its revenue;
    why  y (31) in the window (14, 53)

# The variables these equations bring in (and their backsolves'): change type, VPQ
# type and, for a change variable, its levels coefficient (none: no coefficient holds it).
variable pcif L type p vpq p
  why  VIWS's update takes pcif as its price
variable tx L type p vpq n
  why  the power of an export tax
variable txs L type p vpq n
  why  the power of an export tax
variable atm L type p vpq n
  why  a technology of transport
variable atf L type p vpq n
  why  a technology of transport
variable ats L type p vpq n
  why  a technology of transport
variable atd L type p vpq n
  why  a technology of transport
variable atmfsd L type p vpq n
  why  a technology of transport (backsolve TRANSTECHANGE)
variable pt L type p vpq p
  why  the price of a margin (VTMFSD's price)
variable ptrans L type p vpq p
  why  the price of the margins on a route: backsolve TRANSCOSTINDEX, the margins' prices pt less their
  why  technology atmfsd at the route's margin shares
variable del_taxrimp L type c vpq n level none
  why  the change of a tax ratio; no coefficient holds the ratio's level
variable del_taxrinc L type c vpq n level none
  why  the change of a tax ratio; no coefficient holds the ratio's level
variable qtmfsd L type p vpq q
  why  VTMFSD's update takes qtmfsd as its quantity
variable qmargwld L type p vpq q
  why  the world demand for a margin (TRANS_DEMAND)
variable qmargsup L type p vpq q
  why  the supply of a margin (VST's quantity)
variable toreplace L type p vpq n
  why  a shift of the income tax's power
