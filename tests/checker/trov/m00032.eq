# trov's block m00032 in original form: the regional household (the
# elasticity of its expenditure with respect to utility, private and
# government expenditure, saving, its price index, utility and the sum of
# the distribution parameters) and market clearing of domestic goods and of
# the margin goods.
#
# Sets: 1 regions, 2 traded goods, 3 margin goods, 7 produced goods, 9 every
# good. Tags as in m00022.eq. The household's expenditures follow from its
# utility, the product of private utility per head, government utility and
# saving per head, each to the power of its distribution parameter
# (DPARPRIV, DPARGOV, DPARSAVE): each expenditure is its parameter over the
# marginal utility of income times its cost elasticity (UELASPRIV for
# private consumption, 1 for the others), and UTILELAS, the elasticity of
# expenditure with respect to utility, is 1 over income times that marginal
# utility (its formula with DPARPRIV's).
model trov
block m00032

equation UTILITELASTIC 93
  rows (all,r,S1)
  term L elasutil(r) - XSHRPRIV(r) * elasprivexp(r) + dparavg(r)
    why  the change of UTILELAS from the budget constraint: the expenditure shares times the changes of
    why  the cost elasticities (elasprivexp, that of UELASPRIV; 0 for the others) less the average shift of
    why  the distribution parameters (dparavg, DPARAV); elasutil over the regions, which no compiled code
    why  names; three slots
    alt  elasutil(r) - DPARPRIV(r) * elasprivexp(r) + dparavg(r)

equation PRIVCONSEXP 94
  rows (all,r,S1)
  term L yp(r) - y(r) - dppriv(r) + elasprivexp(r) - elasutil(r)
    why  private expenditure: its share of income moves with its distribution parameter (dppriv), against
    why  its cost elasticity (elasprivexp) and with UTILELAS (elasutil); five slots

equation GOVCONSEXP 95
  rows (all,r,S1)
  term L vgovexp(r) - y(r) - dpgov(r) - elasutil(r)
    why  government expenditure (vgovexp, GOVU), as PRIVCONSEXP's with the cost elasticity 1; four slots

equation SAVING 96
  rows (all,r,S1)
  term L psave(r) + qsaving(r) - y(r) - dpsave(r) - elasutil(r)
    why  saving, its value psave + qsaving (SAVE's update), as GOVCONSEXP's; five slots

equation PRICEINDEXREG 97
  rows (all,r,S1)
  term C -XSHRGOV(r) * pgov(r)
    why  routines 754 and 755 through pgov's backsolve: the government's price at its share of income
  term L -XSHRSAVE(r) * psave(r)
    why  the price of saving (1) at its share, the slot of the window (0, 5)
    alt  -XSHRSAVE(r) * qsaving(r)
  term L p(r) - XSHRPRIV(r) * pprivcons(r)
    why  the price index of income p (139, which UTILITY compiles) and the private price index pprivcons
    why  (PHHLDINDEX) at its share: the two slots of the window (8, end)

equation UTILITY 98
  rows (all,r,S1)
  term C -DPARPRIV(r) * LOG(UTILPRIV(r)) * dppriv(r) - DPARGOV(r) * LOG(UTILGOV(r)) * dpgov(r) - DPARSAVE(r) * LOG(UTILSAVE(r)) * dpsave(r)
  term C -(y(r) - pop(r) - p(r)) / UTILELAS(r)
    why  routines 758 to 763: utility's change from its parameters' shifts and from income per head
    why  deflated by p, through 1/UTILELAS
  term L utilpc(r)
    why  utility per head, over the regions after p (139), which no compiled code names
  term G -utilshift(r)
    why  a shift of utility that no input moves, held exogenous: utilshift, the second variable of the
    why  window (139, end) over the regions beside dpsum (dparsumchg)
    alt  -pendwreg(r)

equation DISTPARSUM 99
  rows (all,r,S1)
  term L DPARSUM(r) * dparsumchg(r) - DPARPRIV(r) * dppriv(r) - DPARGOV(r) * dpgov(r) - DPARSAVE(r) * dpsave(r)
    why  DPARSUM, the sum of the distribution parameters, moves with dparsumchg (its update): the parameters'
    why  shifts at their values; four slots

equation MKTCLDOM 100
  rows (all,i,S2) (all,r,S1)
  term L qds(i,r) - SUM(j, S7, SHRDFM(i,j,r) * qfd(i,j,r)) - SHRDPM(i,r) * qpd(i,r) - SHRDGM(i,r) * qgd(i,r)
    why  the domestic sales of a good, the sum of the firms', private and government demands at their
    why  shares SHRDFM, SHRDPM, SHRDGM, model coefficients that no compiled code reads: four slots; the
    why  rows are qds's, which the market clearing of the traded goods compiles

equation MKTCLTRD_MARG 101
  rows (all,m,S3) (all,r,S1)
  term C qo(SS14(m),r) - SHRDM(SS1(m),r) * qds(SS1(m),r) - SUM(s, S1, SHRXMD(SS1(m),r,s) * qxs(SS1(m),r,s)) - tradslack(SS1(m),r)
    why  routines 774, 775, 777, 778: output of a margin good against domestic sales and exports
  term L -SHRST(m,r) * qmargsup(m,r)
    why  and against its supply to international transport (qmargsup, VST's quantity) at SHRST, a model
    why  coefficient that no compiled code reads: the slot of the window (27, 143)

# The variables these equations bring in (and their backsolves'): change type, VPQ
# type and, for a change variable, its levels coefficient (none: no coefficient holds it).
variable qsaving L type p vpq q
  why  the quantity of saving (SAVE's update with psave)
variable elasutil L type p vpq n
  why  the change of UTILELAS, an elasticity (UTILITELASTIC)
variable p L type p vpq p
  why  the price index of income (PRICEINDEXREG)
variable utilpc L type p vpq n
  why  utility per head (UTILITY): population's rise leaves it
variable utilshift G type p vpq n
  why  a shift of utility, held exogenous (UTILITY)
  alt  vpq q
variable dparsumchg L type p vpq n
  why  the change of DPARSUM, a sum of parameters (its update)
variable qds L type p vpq q
  why  domestic sales (MKTCLDOM)
variable tradslack L type p vpq n
  why  a slack of market clearing
