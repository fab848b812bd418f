# trov's block m00023 in original form: the private purchase price and the
# domestic private demand, the technology of the purchased-input composite
# of the farm sectors, its demand, and the intermediate demand of the other
# sectors.
#
# Sets: 1 regions, 2 traded goods, 7 produced goods, 9 every good, 12 farm
# sectors, 13 other sectors. Each term is a piece of the equation's zero form
# (left side less right side). Tags as in m00022.eq.
model trov
block m00023

equation PCOMPRICE 20
  rows (all,j,S2) (all,r,S1)
  term C -(1 - PMSHR(j,r)) * ppd(j,r)
    why  routines 417 and 420: the domestic purchase price ppd = atpd + pm through its backsolve,
    why  weighted by the domestic share 1 - PMSHR
  term L pp(j,r) - PMSHR(j,r) * ppm(j,r)
    why  the private purchase price, the share-weighted mean of the domestic and import prices: the
    why  import share PMSHR (VIPA/VPA) is the complement of the compiled weight, and the nominal row sums
    why  to zero with it alone; ppm = atpm + pim puts pim and pp in the window (5, 62) (two slots) and
    why  atpm in (62, end) (one slot); alternative: none with these slots (an import weight other than
    why  PMSHR breaks the nominal row)
    alt  qpd(j,r) - PMSHR(j,r) * ppm(j,r)
    alt  qimport(j,r) - PMSHR(j,r) * ppm(j,r)
    alt  qp(j,r) - PMSHR(j,r) * ppm(j,r)

equation PHHLDDOM 21
  rows (all,j,S2) (all,r,S1)
  term C c00056(j) * ppd(j,r)
    why  routine 422 (c00056 at pm) and, through the backsolve ppd = atpd + pm, the term in atpd
  term L qpd(j,r) - qp(j,r) - c00056(j) * pp(j,r)
    why  the domestic twin of the eliminated PHHLDAGRIMP, whose backsolve is qpm = qp + c00056 (pp - ppm):
    why  qpd = qp + c00056 (pp - ppd); qpd, pp, qp fill three slots of the window (5, end), atpd the fourth

equation PURCHWORLD 25
  rows (all,j,S12) (all,r,S1)
  term L apurch(j,r) - apurch_j(j) - apurch_r(r) - apurch_jr(j,r)
    why  the technology of the purchased-input composite of the farm sectors by sector, region and in
    why  all, as the backsolves of ao (AOWORLD) and af (AFWORLD) give the output and input technologies;
    why  apurch (77, over sets 12 and 1) and the three variables 85, 86, 87 over set 12, set 1 and both,
    why  which no compiled code names, fill the four slots; the rows are apurch's; alternative: none
    why  with four terms on the window (0, end) over these sets
    alt  ppurch(j,r) - apurch_j(j) - apurch_r(r) - apurch_jr(j,r)
    alt  qpurch(j,r) - apurch_j(j) - apurch_r(r) - apurch_jr(j,r)
    alt  apurch(j,r) - apurch_j(j) - apurch_r(r) - ppurch(j,r)
    alt  apurch(j,r) - apurch_j(j) - apurch_r(r) - qpurch(j,r)

equation PURCHDEMAND 27
  rows (all,j,S12) (all,r,S1)
  term C apurch(j,r) - qo(SS24(j),r) + ao(SS22(j),r)
  term C c00071(SS22(j),r) * (ppurch(j,r) - apurch(j,r) - ps(SS24(j),r) - ao(SS22(j),r))
    why  routines 431 to 438: the purchased-input composite against output at the elasticity c00071,
    why  ao through its backsolve (aosec, aoreg, aoall)
  term L qpurch(j,r)
    why  the demand for the composite, the equation's quantity: qpurch (74) in the window (73, 77), as
    why  VADEMAND's backsolve puts qva beside qo; alternatives pfs (75), qfeed (76) leave the rows
    why  without their quantity

equation INTDEMANDNAGR 28
  rows (all,k,S2) (all,j,S13) (all,r,S1)
  term C qf(k,SS25(j),r) - qo(SS26(j),r) + af(k,SS25(j),r) + ao(SS25(j),r)
  term C c00071(SS25(j),r) * (pf(k,SS25(j),r) - af(k,SS25(j),r) - ps(SS26(j),r) - ao(SS25(j),r))
    why  routines 439 to 449 and the added 1856 to 1858: every submatrix compiled; pf, af and ao
    why  through their backsolves; ao augments the intermediate inputs as it does value added
    why  (VADEMAND) and the farm sectors' purchased inputs (PURCHDEMAND)

# The variables these equations bring in (and their backsolves'): change type, VPQ
# type and, for a change variable, its levels coefficient (none: no coefficient holds it).
variable ps L type p vpq p
  why  the producers' price of goods (EVOA's price)
variable qo L type p vpq q
  why  the output of goods (EVOA's quantity)
variable pf L type p vpq p
  why  the firms' purchase price of a good (backsolve ICOMPRICE)
variable qf L type p vpq q
  why  the firms' demand for a composite good (INDDOM, INTDEMAND*)
variable af L type p vpq n
  why  a technology of intermediate inputs (backsolve AFWORLD)
variable afcom L type p vpq n
  why  a technology shift
variable afsec L type p vpq n
  why  a technology shift
variable afreg L type p vpq n
  why  a technology shift
variable afall L type p vpq n
  why  a technology shift
variable ao L type p vpq n
  why  the output technology (backsolve AOWORLD)
variable aosec L type p vpq n
  why  a technology shift
variable aoreg L type p vpq n
  why  a technology shift
variable aoall L type p vpq n
  why  a technology shift
variable tfd L type p vpq n
  why  the power of a tax, a ratio of two prices
variable tfm L type p vpq n
  why  the power of a tax, a ratio of two prices
variable ppurch L type p vpq p
  why  the price of the purchased-input composite (PURCHPRICE*)
variable qpurch L type p vpq q
  why  the quantity of the purchased-input composite (PURCHDEMAND)
variable apurch L type p vpq n
  why  the technology of the purchased-input composite
variable apurch_j L type p vpq n
  why  a shift of that technology by farm sector (PURCHWORLD)
variable apurch_r L type p vpq n
  why  a shift of that technology by region (PURCHWORLD)
variable apurch_jr L type p vpq n
  why  a shift of that technology by sector and region (PURCHWORLD)
