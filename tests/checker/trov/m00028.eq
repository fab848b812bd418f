# trov's block m00028 in original form: capital services and their rental,
# capital goods and their price, the capital stock at the start and the end
# of the period, the current and expected rates of return, and the
# allocation of investment.
#
# Sets: 1 regions, 5 capital goods, 9 every good, 26 capital endowments.
# Tags as in m00022.eq.
model trov
block m00028

equation KAPSVCES 55
  rows (all,r,S1)
  term C -SUM(h, S26, VOA(SS87(h),r) / SUM(k, S26, VOA(SS87(k),r)) * qo(SS87(h),r))
    why  routine 585: capital services, the VOA-weighted supplies of the capital endowments
  term L qcapserv(r)
    why  the quantity of capital services, a variable over the regions that no compiled code names
    why  (qcapserv, in the window (14, end)), which KBEGINNING ties to kb; alternatives: any variable
    why  over the regions of the window, which KBEGINNING and its two slots leave to qcapserv

equation KAPRENTAL 56
  rows (all,r,S1)
  term C -SUM(h, S26, VOA(SS87(h),r) / SUM(k, S26, VOA(SS87(k),r)) * ps(SS87(h),r))
    why  routine 587: the rental of capital, the VOA-weighted prices of the capital endowments
  term L pcaprent(r)
    why  the rental (pcaprent, window (13, end)), which RORCURRENT sets against pcgds

equation CAPGOODS 57
  rows (all,r,S1)
  term C -SUM(h, S5, VOA(SS12(h),r) / REGINV(r) * qo(SS12(h),r))
    why  routine 589: the output of capital goods, weighted by their shares of REGINV
  term L qcgds(r)
    why  the quantity of investment (107, window (14, end)), which RORGLOBAL and GLOBALINV compile

equation PRCGOODS 58
  rows (all,r,S1)
  term C -SUM(h, S5, VOA(SS12(h),r) / REGINV(r) * ps(SS12(h),r))
    why  routine 591
  term L pcgds(r)
    why  the price of capital goods (25, window (13, end)), VDEP's and VKB's price in their updates

equation KBEGINNING 59
  rows (all,r,S1)
  term L kb(r) - qcapserv(r)
    why  the capital stock at the start of the period, kb (VKB's and VDEP's quantity), equals the
    why  capital services of KAPSVCES; the two slots of the window (0, end); the rows are kb's

equation KEND 60
  rows (all,r,S1)
  term C -(1 - INVKERATIO(r)) * kb(r)
    why  routine 595's entry
  term L qcapend(r) - INVKERATIO(r) * qcgds(r)
    why  the capital stock at the end of the period, the start's less depreciation plus investment,
    why  INVKERATIO = REGINV / (VKB + NETINV) the weight of investment and its complement that of kb;
    why  qcapend (window (24, end)) and qcgds (107) fill the two slots

equation RORCURRENT 61
  rows (all,r,S1)
  term L rorcurrent(r) - GRNETRATIO(r) * (pcaprent(r) - pcgds(r))
    why  the current rate of return, the rental of capital (KAPRENTAL) over the price of capital goods,
    why  scaled by the ratio of gross to net capital income GRNETRATIO, a model coefficient over the
    why  regions that no compiled code reads: rorcurrent (beside rore, 105), pcaprent and pcgds fill the three
    why  slots; the rows are the regions'; alternative: without GRNETRATIO (the constant 1), which
    why  leaves GRNETRATIO unread
    alt  rorcurrent(r) - (pcaprent(r) - pcgds(r))

equation ROREXPECTED 62
  rows (all,r,S1)
  term L rore(r) - rorcurrent(r) + FLEXRETURN(r) * (qcapend(r) - kb(r))
    why  the expected rate of return, the current rate less the flexibility FLEXRETURN (a model coefficient
    why  over the regions that no compiled code reads) times the growth of the capital stock over the
    why  period (end qcapend less start kb); four slots; the rows are the regions'

equation BALDWIN 63
  rows (all,h,S26) (all,r,S1)
  term C qo(SS87(h),r)
    why  routine 605's entry 1
  term G -qcapend(r) - kendslack(1,r)
    why  the supply of capital against the capital stock at the end of the period (the steady state of
    why  capital accumulation), with kendslack (its first argument of one element, fixed) as the slack
    why  that keeps the equation from binding while qo is given; the two slots of the window (14, end)
    alt  -kb(r) - kendslack(1,r)
    alt  -qcgds(r) - kendslack(1,r)

equation RORGLOBAL 64
  rows (all,r,S1)
  term C INVRULE * (rore(r) - rorg)
  term C (1 - INVRULE) * (REGINV(r) / NETINV(r) * qcgds(r) - VDEP(r) / NETINV(r) * kb(r) - globalcgds)
    why  routines 608 to 612: the switch INVRULE between equal expected rates of return and investment in
    why  proportion to global investment
  term G -invslack(r)
    why  a slack of the investment rule over the regions, held exogenous: invslack, the first variable of
    why  the window (110, end) over the regions that no compiled code names
    alt  -psaveslk(r)

equation GLOBALINV 65
  rows
  term C INVRULE * (globalcgds - SUM(r, S1, REGINV(r) / GLOBINV * qcgds(r)) + SUM(r, S1, VDEP(r) / GLOBINV * kb(r)))
  term C (1 - INVRULE) * (rorg - SUM(r, S1, NETINV(r) / GLOBINV * rore(r)))
    why  routines 614 to 618: every submatrix compiled

# The variables these equations bring in (and their backsolves'): change type, VPQ
# type and, for a change variable, its levels coefficient (none: no coefficient holds it).
variable kb L type p vpq q
  why  the capital stock (VKB's quantity)
variable pcgds L type p vpq p
  why  the price of capital goods (VKB's price)
variable qcgds L type p vpq q
  why  the quantity of investment (CAPGOODS)
variable qcapserv L type p vpq q
  why  capital services (KAPSVCES)
variable pcaprent L type p vpq p
  why  the rental of capital (KAPRENTAL)
variable rore L type p vpq n
  why  a rate of return, a ratio of two prices
variable rorcurrent L type p vpq n
  why  the current rate of return (RORCURRENT), a ratio of two prices
variable qcapend L type p vpq q
  why  the capital stock at the end of the period (KEND)
variable kendslack G type p vpq n
  why  the slack of BALDWIN
  alt  vpq p
variable rorg L type p vpq n
  why  the global rate of return, a ratio of two prices
variable invslack G type p vpq n
  why  a slack of the investment rule (RORGLOBAL), held exogenous
  alt  vpq p
variable globalcgds L type p vpq q
  why  global investment, a quantity
