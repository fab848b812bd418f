# trov's block m00029 in original form: the world price of capital goods and
# the regional price of saving, the ratio of the export tax to income, the
# import prices and the demand for imports by source.
#
# Sets: 1 regions, 2 traded goods, 3 margin goods, 9 every good. Tags as in
# m00022.eq.
model trov
block m00029

equation PRICGDS 66
  rows
  term C -SUM(r, S1, NETINV(r) / GLOBINV * pcgds(r))
    why  routine 619: the world price of capital goods, the regions' prices at their shares of net
    why  investment
  term L pinvwld
    why  that price, the variable without arguments of the window (25, end) that WALRAS_S takes with
    why  globalcgds (pinvwld, no compiled code names it); alternatives: the other variables without
    why  arguments (152 to 154), which the Walras equations take
    alt  vinvsup
    alt  vsavdem
    alt  walrasgap

equation SAVEPRICE 67
  rows (all,r,S1)
  term C -pcgds(r) - SUM(s, S1, (NETINV(s) - SAVE(s)) / GLOBINV * pcgds(s))
    why  routine 622: the price of saving follows the price of capital goods, corrected by each region's
    why  excess of net investment over saving
  term L psave(r)
    why  the price of saving (1, SAVE's price in its update), the slot of the window (0, 25)
    alt  qsaving(r)
    alt  kb(r)
  term G psaveslk(r)
    why  the nominal row sums to zero without it (the excesses sum to zero over the regions): a slack
    why  over the regions, held exogenous, in the window (25, end), beside the investment rule's
    why  invslack
    alt  invslack(r)

equation TEXPRATIO 69
  rows (all,r,S1)
  term C 100 * INCOME(r) * del_taxrexp(r)
    why  routine 627's entry, INCOME(r) * 100
  term C -SUM(s, S1, SUM(i, S2, XTAXD(i,r,s) * (pfob(i,r,s) + qxs(i,r,s)) + VXMD(i,r,s) * (pfob(i,r,s) - pm(SS13(i),r))))
    fold C00346
    why  the change of the export-tax revenue TEX, XTAXD = VXWD - VXMD: VXWD moves with pfob + qxs, VXMD
    why  with pm + qxs (their updates); through pfob's backsolve (pm - tx - txs) it gives routines 624
    why  and 629, whose txs entry -(-VXMD - XTAXD) has the shape of C00346, which no compiled code reads,
    why  and which therefore takes the term in tx (L: its twins C00347 with the other sign, C00348 and
    why  C00350 hold the same values)
  term L TEX(r) * y(r)
    why  the ratio TEX/INCOME, as TGCRATIO's: y (31) in the window (5, 51), with qxs

equation DPRICEIMP 71
  rows (all,i,S2) (all,s,S1)
  term C -SUM(r, S1, MSHRS(i,r,s) * pms(i,r,s))
    fold C00381
    why  the import price of each good, the MSHRS-weighted prices of its sources: pms through its
    why  backsolve (tm_i + tm_irs + pcif) gives routines 630 to 639 and, folded, C00365 (tm_i),
    why  C00380 (atf, atd) and C00381 (pt), which no compiled code reads; C00381 against its twin
    why  C00379 (the other sign, routine 637's atm entry) by the shape of pcif's pt term (L)
  term L pim(i,s) + SUM(r, S1, MSHRS(i,r,s) * ams(i,r,s))
    why  the price of the import composite (8) and the import-augmenting technology ams (72), as
    why  IMPORTDEMAND's routine 649 (1 - c00089 at ams) sets it against pms: the two slots of the window
    why  (5, 113); alternative: without ams, which leaves a slot empty
    alt  pim(i,s) + SUM(r, S1, MSHRS(i,r,s) * qxs(i,r,s))
    alt  pim(i,s)

equation PRICETGT 72
  rows (all,i,S2) (all,s,S1)
  term C -pm(SS13(i),s)
    why  routine 642's entry -1
  term G pimtarget(i,s) + pim(i,s)
    why  the gap between the market price of the domestic good and the import price, a variable over
    why  sets 2 and 1 that no compiled code names (pimtarget, after the tariffs tm_i and tm_irs); fixed, it
    why  lets the tariff hold the domestic price to the import price; the two slots of the window (5, end)
    alt  pimtarget(i,s) + tm_i(i,s)

equation IMPORTDEMAND 73
  rows (all,i,S2) (all,r,S1) (all,s,S1)
  term C ams(i,r,s) + c00089(i) * (pms(i,r,s) - ams(i,r,s))
    why  routines 645 to 658: the source's share against its price relative to the composite at the
    why  elasticity c00089; pms through its backsolve, whose tm_i and tm_irs fill the window (114, 120)
  term L qxs(i,r,s) - qimport(i,s) - c00089(i) * pim(i,s)
    why  the import quantity by source against the import composite qimport (over sets 2 and 1, which no
    why  compiled code names) and its price pim: the three slots of the window (5, 72)
    alt  qxs(i,r,s) - qimport(i,s) - c00089(i) * qpd(i,s)
    alt  qxs(i,r,s) - qimport(i,s) - c00089(i) * pp(i,s)
    alt  qxs(i,r,s) - qimport(i,s) - c00089(i) * qp(i,s)
    alt  qxs(i,r,s) - qimport(i,s) - c00089(i) * atpd(i,s)

# The variables these equations bring in (and their backsolves'): change type, VPQ
# type and, for a change variable, its levels coefficient (none: no coefficient holds it).
variable pinvwld L type p vpq p
  why  the world price of capital goods (PRICGDS)
variable psave L type p vpq p
  why  the price of saving (SAVE's price)
variable psaveslk G type p vpq n
  why  a slack of SAVEPRICE, held exogenous
  alt  vpq p
variable del_taxrexp L type c vpq n level none
  why  the change of a tax ratio; no coefficient holds the ratio's level
variable qxs L type p vpq q
  why  trade by source and destination (VXWD's quantity)
variable pfob L type p vpq p
  why  VXWD's update takes pfob as its price
variable pms L type p vpq p
  why  VIMS's update takes pms as its price
variable tm_i L type p vpq n
  why  the power of the import tax by good and destination (pms's backsolve)
variable tm_irs L type p vpq n
  why  the power of the import tax by source (pms's backsolve)
variable pimtarget G type p vpq n
  why  the gap of the domestic price to the import price (PRICETGT)
  alt  vpq p
variable ams L type p vpq n
  why  an import-augmenting technology
variable qimport L type p vpq q
  why  the import composite (IMPORTDEMAND)
