# trov's block m00035 in original form: the supply of and demand for global
# saving and their balance, the regions' and the world's price of primary
# factors, the regions' export and import prices and terms of trade, and
# the value of GDP.
#
# Sets: 1 regions, 2 traded goods, 3 margin goods, 6 endowments, 9 every
# good. Tags as in m00022.eq. Each aggregate is written with its value
# weight on its own side (V x v = sum of V x v), the form a description
# group carries (one coefficient a term).
model trov
block m00035

equation WALRAS_S 111
  rows
  term L vinvsup - pinvwld - globalcgds
    why  the supply of global saving, the value of global investment: its world price (pinvwld, PRICGDS)
    why  and quantity (globalcgds); vinvsup, a variable without arguments that no compiled code names;
    why  three slots, the rows one (no quantifier)

equation WALRAS_D 112
  rows
  term L GLOBINV * vsavdem - SUM(r, S1, SAVE(r) * (psave(r) + qsaving(r)))
    why  the demand for global saving, the regions' saving at its values (SAVE's update); vsavdem at the
    why  value of global net investment GLOBINV, which equals global saving in the base; three slots

equation WALRAS 113
  rows
  term G vinvsup - vsavdem - walrasgap
    why  supply and demand of global saving differ by a slack (walrasgap), which the model's other equations
    why  keep at zero (the omitted market clearing); three slots
    alt  vsavdem - vinvsup - walrasgap

equation PRIMFACTPR 115
  rows (all,r,S1)
  term C -SUM(j, S6, VOM(SS16(j),r) * pm(SS16(j),r))
    why  routine 867: the endowments' market prices at their values
  term L VENDWREG(r) * pendwreg(r)
    why  the region's price of primary factors (pendwreg) at their value VENDWREG, the slot of the window
    why  (5, end)

equation PRIMFACTPRWLD 116
  rows
  term L VENDWWLD * pendwwld - SUM(r, S1, VENDWREG(r) * pendwreg(r))
    why  the world's price of primary factors, the regions' at their values; VENDWWLD, a model
    why  coefficient that no compiled code reads, their sum; pendwwld without arguments; two slots

equation REGSUPRICE 117
  rows (all,r,S1)
  term C -SUM(s, S1, SUM(j, S2, VXWD(j,r,s) * pfob(j,r,s))) - SUM(k, S3, VST(k,r) * pm(SS14(k),r))
    fold C00348
    why  the region's export price, its exports' world prices and the margins' prices at their values:
    why  through pfob's backsolve routine 871 (C00347 at pm) and, folded, the term in tx, whose
    why  coefficient C00348, which no compiled code reads, has the shape of the pm term with its sign
    why  turned (L: its twins C00346 and C00350 hold the same values)
  term L VXWREGION(r) * psupreg(r)
    why  that price (psupreg) at the value of the region's exports VXWREGION

equation REGDEMPRICE 118
  rows (all,r,S1)
  term C -SUM(s, S1, SUM(j, S2, VIWS(j,s,r) * pcif(j,s,r)))
    fold C00392
    why  the region's import price, its imports' prices at their values: through pcif's backsolve
    why  routines 875 to 878 and, folded, C00389 (atf), C00390 (ats), C00391 (atd) and C00392 (pt),
    why  which no compiled code reads; C00392 against its twin C00388 (the other sign, routine 878's atm
    why  entry) by the shape of pcif's pt term (L)
  term L VIWREGION(r) * pdemreg(r)
    why  that price (pdemreg) at the value of the region's imports VIWREGION

equation TOTeq 119
  rows (all,r,S1)
  term L termstrade(r) - psupreg(r) + pdemreg(r)
    why  the terms of trade, the export price (REGSUPRICE) over the import price (REGDEMPRICE); termstrade
    why  over the regions, which no compiled code names; three slots

equation VGDP_r 120
  rows (all,r,S1)
  term C -SUM(i, S2, VGA(i,r) * (pg(i,r) + qg(i,r)) + VPA(i,r) * (pp(i,r) + qp(i,r)))
  term C -REGINV(r) * (pcgds(r) + qcgds(r)) - SUM(m, S3, VST(m,r) * (pm(SS14(m),r) + qmargsup(m,r)))
  term C -SUM(s, S1, SUM(i, S2, VXWD(i,r,s) * (pfob(i,r,s) + qxs(i,r,s)) - VIWS(i,s,r) * (pcif(i,s,r) + qxs(i,s,r))))
    fold C00394 C00395 C00396 C00397
    why  the value of GDP by expenditure: government and private consumption, investment, exports and
    why  margins less imports, each at its value; through the backsolves routines 887 to 899 and,
    why  folded, C00216 (pop, ug: the government's value, twin of -GOVEXP), C00394 (atf), C00395 (ats),
    why  C00396 (atd) and C00397 (pt), which no compiled code reads (L: the twins C00389 to C00392,
    why  REGDEMPRICE's, hold the same values with the other sign; C00394 to C00397 follow C00393, the
    why  atm coefficient of this equation's routine 899, and REGDEMPRICE's follow its C00388)
  term L GDP(r) * gdpvalue(r)
    why  the value of GDP (gdpvalue) at GDP, a model coefficient that no compiled code reads

# The variables these equations bring in (and their backsolves'): change type, VPQ
# type and, for a change variable, its levels coefficient (none: no coefficient holds it).
variable vinvsup L type p vpq v
  why  the supply of global saving, a value (WALRAS_S)
variable vsavdem L type p vpq v
  why  the demand for global saving, a value (WALRAS_D)
variable walrasgap G type p vpq n
  why  the slack of WALRAS
  alt  vpq v
variable pendwreg L type p vpq p
  why  the region's price of primary factors (PRIMFACTPR)
variable pendwwld L type p vpq p
  why  the world's price of primary factors (PRIMFACTPRWLD)
variable psupreg L type p vpq p
  why  the region's export price (REGSUPRICE)
variable pdemreg L type p vpq p
  why  the region's import price (REGDEMPRICE)
variable termstrade L type p vpq n
  why  the terms of trade, a ratio of two prices (TOTeq)
variable gdpvalue L type p vpq v
  why  the value of GDP (VGDP_r)
