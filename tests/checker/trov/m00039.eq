# trov's block m00039 in original form: the quantity indices of exports and
# imports by region, by good and in the world, the world quantities of
# output and of use, the trade balances and their ratio to income, and the
# first equivalent-variation twins (government utility, private demand,
# private utility and its elasticity).
#
# Sets: 1 regions, 2 traded goods, 7 produced goods, 8 demanded goods, 9
# every good. Tags as in m00022.eq. The quantity indices are the twins of
# m00038's price indices: the same weights, each quantity a variable that
# no compiled code names, of its price's argument sets, in the same order
# (qexreg to qusewld_i after qxw as pexreg to pusewld_i after pxw). The EV twins
# use the EV copies of the core coefficients and the variables of the EV
# coefficients' updates; their prices stay at the base, so the core
# equation's price terms have no twin.
model trov
block m00039

equation QREGEX_r 146
  rows (all,r,S1)
  term L VXWREGION(r) * qexreg(r) - SUM(i, S2, VXW(i,r) * qxw(i,r))
    why  the region's export quantity index (qexreg), the twin of PREGEX_r with qxw for pxw; two slots
    why  of the window (0, end)

equation QWLDEX_i 147
  rows (all,i,S2)
  term L VXWCOMMOD(i) * qexwld_i(i) - SUM(r, S1, VXW(i,r) * qxw(i,r))
    why  the world's export quantity of a good (qexwld_i), the twin of PWLDEX_i; two slots

equation QWLDEX 148
  rows
  term L VXWLD * qexwld - SUM(r, S1, VXWREGION(r) * qexreg(r))
    why  the world's export quantity (qexwld), the twin of PWLDEX; two slots

equation QREGIM_is 149
  rows (all,i,S2) (all,s,S1)
  term L VIW(i,s) * qim_is(i,s) - SUM(r, S1, VIWS(i,r,s) * qxs(i,r,s))
    why  the quantity of a good's imports (qim_is, over sets 2 and 1), its sources' at the CIF weights
    why  VIWS of PREGIM_is; qxs is condensed, so both terms are the library's: two slots; alternative:
    why  the weights VIMS (market prices) with VIM, which PREGIM_is's weights rule out

equation QREGIM_s 150
  rows (all,s,S1)
  term L VIWREGION(s) * qimreg(s) - SUM(i, S2, VIW(i,s) * qim_is(i,s))
    why  the region's import quantity index (qimreg), the twin of PREGIM_s; two slots

equation QWLDIM_i 151
  rows (all,i,S2)
  term L VIWCOMMOD(i) * qimwld_i(i) - SUM(s, S1, VIW(i,s) * qim_is(i,s))
    why  the world's import quantity of a good (qimwld_i), the twin of PWLDIM_i; two slots

equation QWLDOUT 152
  rows (all,i,S2)
  term C -SUM(r, S1, VOW(i,r) * qo(SS13(i),r))
    why  routine 1022's entry -VOW
  term L VWOW(i) * qoutwld_i(i)
    why  the world's output quantity of a good (qoutwld_i), the twin of PWLDOUT at VWOW; the slot of the
    why  window (14, end)

equation QWLDOUTU 153
  rows (all,i,S2)
  term C -SUM(r, S1, VGA(i,r) * qg(i,r) + SUM(j, S7, VFA(SS8(i),j,r) * qf(i,j,r)))
    why  the world's uses of a good in quantity, the twin of PWLDUSE: the government's through qg's
    why  backsolve (routines 1024 and 1025 in pm and pim, and the terms in pop and ug), the firms'
    why  (routine 1029)
  term L -SUM(r, S1, VPA(i,r) * qp(i,r))
    why  the households' uses: qp fills the third slot of the window (8, 68) with pop and ug
  term L VWOU(i) * qusewld_i(i)
    why  the world's use quantity (qusewld_i) at VWOU, the slot of the window (68, end)

equation TRADEBAL_i 154
  rows (all,i,S2) (all,r,S1)
  term C -VXW(i,r) / 100 * vxwfob(i,r) + VIW(i,r) / 100 * viwcif(i,r)
    why  routines 1031 and 1032
  term L tbal_i(i,r)
    why  the change of the trade balance in a good (tbal_i, a change variable over sets 2 and 1, the
    why  one of the window (156, end) with the rows' sets next to the trade variables), its exports'
    why  value less its imports' over 100; coefficient 1

equation TRADEBALANCE 155
  rows (all,r,S1)
  term C -VXWREGION(r) / 100 * vxwreg(r) + VIWREGION(r) / 100 * viwreg(r)
    why  routines 1034 and 1035
  term L tradebal(r)
    why  the change of the region's trade balance TBAL (tradebal, a change variable, the first over the
    why  regions after tbal_i in the window (158, end)); coefficient 1

equation DTBALRATIO 156
  rows (all,r,S1)
  term C 100 * INCOME(r) * DTBALR(r)
    why  routine 1039's entry 100 INCOME
  term L TBAL(r) * y(r) - 100 * tradebal(r)
    why  the ratio TBAL/INCOME as TGCRATIO's: its change times 100 INCOME is 100 times the balance's
    why  change less TBAL times the change of INCOME; TBAL, a model coefficient that no compiled code
    why  reads, and the constant 100 fill the two slots of the window (0, 194)

equation GOVUSHD 157
  rows (all,r,S1)
  term G qgovev(r) - pop(r) - ugovev(r)
    why  the EV twin of GOVU: the government's expenditure (qgovev, GOVEXPEV's update) is population
    why  times utility per head (ugovev, UTILGOVEV's update) at base prices; three slots of the window
    why  (0, end); the rows are the regions'
    alt  qgovev(r) - ugovev(r)

equation PRIVDMNDSEV 158
  rows (all,i,S2) (all,r,S1)
  term C EYEV(i,r) * pop(r) - pop(r)
    why  routine 1043's entry EYEV - 1
  term L qprivev(i,r) - EYEV(i,r) * ypev(r)
    why  the EV twin of PRIVDMNDS: the private demand at base prices (qprivev, VPAEV's update) from the
    why  EV expenditure ypev through the elasticities EYEV (routine 1043's coefficient); no price term;
    why  the two slots of the window (32, end)

equation PRIVATEUEV 159
  rows (all,r,S1)
  term G ypev(r) - pop(r) - UELASPRIVEV(r) * uprivev(r)
    why  the EV twin of PRIVATEU: private utility per head (uprivev, UTILPRIVEV's update) from the EV
    why  expenditure per head at base prices through UELASPRIVEV; three slots of the window (0, end)
    alt  ypev(r) - pop(r) - uprivev(r)

equation UTILELASPRIVEV 160
  rows (all,r,S1)
  term C SUM(i, S2, XWCONSHREV(i,r)) * ypev(r)
    why  routine 1050's entry
  term G elasprivev(r) - SUM(i, S2, XWCONSHREV(i,r) * qprivev(i,r))
    why  the EV twin of UTILELASPRIV: the change of UELASPRIVEV (elasprivev, the EV group's one variable
    why  over the regions that no update names, window (0, 201)) from the shares CONSHREV moving by the
    why  demand at base prices qprivev less ypev (window (201, end))
    alt  elasutilev(r) - SUM(i, S2, XWCONSHREV(i,r) * qprivev(i,r))

# The variables these equations bring in: change type, VPQ type and, for a
# change variable, its levels coefficient (none: no coefficient holds it).
variable qexreg L type p vpq q
  why  an export quantity index (QREGEX_r)
variable qexwld_i L type p vpq q
  why  an export quantity index (QWLDEX_i)
variable qexwld L type p vpq q
  why  the world's export quantity (QWLDEX)
variable qim_is L type p vpq q
  why  an import quantity (QREGIM_is)
variable qimreg L type p vpq q
  why  an import quantity index (QREGIM_s)
variable qimwld_i L type p vpq q
  why  an import quantity index (QWLDIM_i)
variable qoutwld_i L type p vpq q
  why  a world quantity of output (QWLDOUT)
variable qusewld_i L type p vpq q
  why  a world quantity of uses (QWLDOUTU)
variable tbal_i L type c vpq v
  why  the change of a trade balance in a good, a value (TRADEBAL_i)
variable tradebal L type c vpq v level TBAL
  why  the change of the region's trade balance TBAL (TRADEBALANCE)
variable DTBALR L type c vpq n
  why  the change of the ratio of the trade balance to income (DTBALRATIO)
variable elasprivev G type p vpq n
  why  the change of the utility elasticity UELASPRIVEV (UTILELASPRIVEV)
  alt  vpq p
variable ugovev L type p vpq n
  why  government utility per head at base prices (UTILGOVEV's update)
variable uprivev L type p vpq n
  why  private utility per head at base prices (UTILPRIVEV's update)
variable qgovev L type p vpq q
  why  the government's expenditure at base prices (GOVEXPEV's update): a quantity
variable qprivev L type p vpq q
  why  private demand at base prices (VPAEV's update): a quantity
variable ypev L type p vpq q
  why  private expenditure at base prices (PRIVEXPEV's update): a quantity
