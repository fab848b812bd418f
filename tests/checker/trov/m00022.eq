# trov's first equation block, m00022, in original form: government and
# private demand, the price index and utility of private households, the
# shifts of the private purchase-tax powers and the two tax ratios.
#
# Sets: 1 regions, 2 traded goods, 9 every good, 16 food goods, 17 goods
# other than food. Each term is a piece of the equation's zero form (left
# side less right side). Tags: C forced by the compiled entries, the
# backsolves and the slots' windows; L derived by a rule, the alternatives
# named; G a guess, its alternatives given as alt lines; D a design of ours.
model trov
block m00022

equation GOVU 3
  rows (all,r,S1)
  term C -pgov(r)
    why  the compiled entries in pm and pim (routines 372 and 373) are those of -pgov through its
    why  backsolve (pgov = SUM(i, VGA/GOVEXP * pg), pg = (1 - GMSHR) pm + GMSHR pim)
  term L -pop(r) - ug(r)
    why  the backsolve of qg (GOVDMNDS) gives the government's real expenditure as ug + pop
    why  (qg = ug + pop - (pg - pgov)): its value is pgov + pop + ug, ug a quantity per head
  term G vgovexp(r)
    why  the government's expenditure, the value that pgov, pop and ug add up to; a variable of
    why  the window (8, end) over the regions that no compiled code names
    alt  elasprivexp(r)
    alt  pprivcons(r)

equation GHHLDDOM 8
  rows (all,i,S2) (all,s,S1)
  term C qgd(i,s) - qg(i,s) + c00056(i) * (pgd(i,s) - pg(i,s))
    why  the domestic twin of the eliminated GHHLDAGRIMP (whose backsolve is qgm = qg - c00056 (pgm - pg)):
    why  with pgd, pg and qg substituted it gives routines 378 and 379; qgd is the only condensed
    why  variable of the window (0, 5) over (goods, regions)

equation TGCRATIO 9
  rows (all,r,S1)
  term C 100 * INCOME(r) * del_taxrgc(r)
    why  routine 388's entry, INCOME(r) * 100
  term C -SUM(i, S2, DGTAX(i,r) * (pgd(i,r) + qgd(i,r)) + IGTAX(i,r) * (pgm(i,r) + qgm(i,r)))
    why  the change of the government's purchase-tax revenue TGC, each tax a value at agents' prices
    why  less its value at market prices (pgd = pm, pgm = pim): it gives routine 383's C00219, and the
    why  condensation coefficients C00220 (pim) and C00221 (pop, ug), which no compiled code reads
  term L TGC(r) * y(r)
    why  the ratio TGC/INCOME: its change times 100 INCOME is the revenue's change less TGC times the
    why  change of INCOME, y; the real and nominal rows sum to zero only with TGC here

equation PHHLDINDEX 10
  rows (all,r,S1)
  term G pprivcons(r) - SUM(i, S2, CONSHR(i,r) * pp(i,r))
    why  the price index of private consumption, the budget-share weighted private prices; pprivcons
    why  deflates the factor returns (backsolve of pfactreal); CONSHR against its twin VPA/PRIVEXP (L)
    alt  vgovexp(r) - SUM(i, S2, CONSHR(i,r) * pp(i,r))

equation PRIVATEU 11
  rows (all,r,S1)
  term G yp(r) - pop(r) - pprivcons(r) - UELASPRIV(r) * uprivpc(r)
    why  private utility per head (uprivpc, the variable of UTILPRIV's update) from the expenditure per
    why  head deflated by the private price index, through the utility elasticity of expenditure
    alt  yp(r) - pop(r) - pprivcons(r) - uprivpc(r)

equation UTILELASPRIV 12
  rows (all,r,S1)
  term C SUM(i, S2, XWCONSHR(i,r)) * yp(r)
    why  routine 396's entry
  term G elasprivexp(r) - SUM(i, S2, XWCONSHR(i,r) * (pp(i,r) + qp(i,r)))
    why  the change of UELASPRIV = SUM(i, CONSHR * c00061): the shares CONSHR move by pp + qp - yp, the
    why  parameters c00061 not at all; XWCONSHR are the weights; elasprivexp in the window (0, 40)
    alt  vgovexp(r) - SUM(i, S2, XWCONSHR(i,r) * (pp(i,r) + qp(i,r)))

equation PRIVDMNDS 13
  rows (all,i,S2) (all,r,S1)
  term C EY(i,r) * pop(r) - pop(r)
    why  routine 399's entry, EY(i,r) - 1
  term L qp(i,r) - SUM(k, S2, EP(i,k,r) * pp(k,r)) - EY(i,r) * yp(r)
    why  private demand per head from the expenditure elasticities EY (routine 399's coefficient) and
    why  the price elasticities EP, which no compiled code reads

equation TPDSHIFT 14
  rows (all,i,S17) (all,r,S1)
  term C atpd(SS39(i),r)
    why  routine 404's entry 1
  term G -tpdnonfood(r)
    why  a shift of the domestic purchase-tax powers by region, the condensed variable over the regions
    why  next to atpd in the window (0, 62)
    alt  none

equation TPDSHIFTFD 15
  rows (all,i,S16) (all,r,S1)
  term C atpd(SS35(i),r)
    why  routine 405, the equation's only submatrix: the power of the food goods does not shift (any
    why  further term is on a variable outside the condensed system)

equation TPMSHIFT 17
  rows (all,i,S2) (all,r,S1)
  term G atpm(i,r) - atpd(i,r)
    why  the import purchase-tax powers follow the domestic ones: two library slots on the rows of atpm
    alt  atpm(i,r) - tpdnonfood(r)

equation TPCRATIO 19
  rows (all,r,S1)
  term C 100 * INCOME(r) * del_taxrpc(r)
    why  routine 412's entry, INCOME(r) * 100
  term C -SUM(i, S2, DPTAX(i,r) * (pm(SS13(i),r) + qpd(i,r)) + VDPA(i,r) * atpd(i,r))
  term C -SUM(i, S2, IPTAX(i,r) * (pim(i,r) + qpm(i,r)) + VIPA(i,r) * atpm(i,r))
    why  the change of the private purchase-tax revenue TPC, each tax its value at agents' prices less
    why  that at market prices (ppd = atpd + pm, ppm = atpm + pim): routines 408, 409, 413 and 416
  term L TPC(r) * y(r)
    why  the ratio TPC/INCOME, as TGCRATIO's

# The variables of these equations and of their backsolves: change type and
# VPQ type (the homogeneity tests' movements). A price or quantity per head
# and a ratio, shift or power move in neither test.
variable pm L type p vpq p
  why  market prices of goods
variable pim L type p vpq p
  why  market prices of imports
variable pgov L type p vpq p
  why  the government's price index (backsolve GPRICEINDEX)
variable pg L type p vpq p
  why  government purchase prices (backsolve GCOMPRICE)
variable pgd L type p vpq p
  why  VDGA's update takes pgd as its price
variable pgm L type p vpq p
  why  VIGA's update takes pgm as its price
variable qg L type p vpq q
  why  government demand (backsolve GOVDMNDS)
variable qgd L type p vpq q
  why  VDGA's update takes qgd as its quantity
variable qgm L type p vpq q
  why  VIGA's update takes qgm as its quantity
variable pop L type p vpq q
  why  population, a quantity
variable ug L type p vpq n
  why  utility per head (UTILGOV's update): population's rise leaves it
variable vgovexp G type p vpq v
  why  the government's expenditure (GOVU), a value
  alt  vpq q
variable y L type p vpq v
  why  the regions' income, a value
variable del_taxrgc L type c vpq n
  why  the change of a tax ratio
variable del_taxrpc L type c vpq n
  why  the change of a tax ratio
variable pp L type p vpq p
  why  private purchase prices
variable qp L type p vpq q
  why  private demand
variable ppd L type p vpq p
  why  VDPA's update takes ppd as its price
variable qpd L type p vpq q
  why  VDPA's update takes qpd as its quantity
variable ppm L type p vpq p
  why  VIPA's update takes ppm as its price
variable qpm L type p vpq q
  why  VIPA's update takes qpm as its quantity
variable atpd L type p vpq n
  why  the power of a tax, a ratio of two prices
variable atpm L type p vpq n
  why  the power of a tax, a ratio of two prices
variable tpdnonfood G type p vpq n
  why  a shift of tax powers (TPDSHIFT)
  alt  vpq p
variable yp L type p vpq v
  why  private expenditure, a value
variable pprivcons G type p vpq p
  why  the private price index (PHHLDINDEX)
  alt  vpq n
variable elasprivexp G type p vpq n
  why  the change of the utility elasticity UELASPRIV (UTILELASPRIV)
  alt  vpq p
variable uprivpc L type p vpq n
  why  private utility per head (UTILPRIV's update)
variable pfactreal L type p vpq n
  why  the real return of an endowment: backsolve REALRETURN, pfactreal = pm - pprivcons, a price
  why  against a price index
