# trov's block m00049 in original form: the import price of the other
# traded goods, the world prices of exports by good and in all, the terms
# of trade split into its three parts, the preference update of the strata's
# demand system (the cost elasticity, the utility kept, the demands at the
# strata's prices), the strata's prices from the agents' private prices,
# the earnings shares' numerators and denominators, and the technology of
# unskilled labour by stratum.
#
# Sets: 1 regions, 2 traded goods, 4 traded goods other than margins, 27
# sectors of the strata, 30 strata, 31 earnings sources, 33 household kinds,
# 34 the strata's regions (subset 91 of set 1), 35 the strata's goods. Tags
# as in m00022.eq.
model trov
block m00049

equation IMPPRICE1_NMRG 220
  rows (all,j,S4) (all,r,S1)
  term C pm_ir(SS2(j),r) - SUM(s, S1, SM_IRS(SS2(j),s,r) * pfob(SS2(j),s,r))
    why  routines 1412 to 1415 through pfob's backsolve: every submatrix compiled

equation WRLDPRICEi 221
  rows (all,i,S2)
  term L px_i(i) - SUM(r, S1, SW_IR(i,r) * px_ir(i,r))
    why  the world's export price of a good (px_i, 256), the regions' at their shares SW_IR of its
    why  exports (a model coefficient that no compiled code reads); two slots

equation WRLDPRICE 222
  rows
  term L pworld - SUM(i, S2, SW_I(i) * px_i(i))
    why  the world's export price (pworld, the array-less variable after px_i, which c1_ir's backsolve
    why  subtracts from px_i), the goods' at their shares SW_I (a model coefficient that no compiled
    why  code reads); two slots

equation c1_rEQ 226
  rows (all,r,S1)
  term C -SUM(i, S2, c1_ir(i,r))
    why  routine 1420 and, through c1_ir's backsolve, the term in pworld (C00401, which no compiled code
    why  reads)
  term L tot_c1(r)
    why  the first part of the terms of trade, the world price effect (tot_c1, the first variable over
    why  the regions after c3_ir), the sum of its goods'; the second slot of the window (256, end)

equation c2_rEQ 227
  rows (all,r,S1)
  term L tot_c2(r) - SUM(i, S2, c2_ir(i,r))
    why  the second part, the export price effect (tot_c2), through c2_ir's backsolve: px_ir and px_i at
    why  SX_IR; three slots

equation c3_rEQ 228
  rows (all,r,S1)
  term L tot_c3(r) - SUM(i, S2, c3_ir(i,r))
    why  the third part, the import price effect (tot_c3), through c3_ir's backsolve: pm_ir and px_i at
    why  SM_IR; three slots

equation TOT2eq 229
  rows (all,r,S1)
  term L tot_sum(r) - tot_c1(r) - tot_c2(r) + tot_c3(r)
    why  the terms of trade (tot_sum) as the world price and export price effects less the import price
    why  effect; four slots

equation E_aEPSINUP 231
  rows (all,v,S33) (all,r,S34)
  term C SUM(i, S35, (c00186(i,SS91(r)) - c00185(i,SS91(r))) / (aQPUP(v,i,r) - c00187(i,SS91(r))) * aQPUP(v,i,r) * p_aQPUP(v,i,r)) / (SUM(k, S35, (c00186(k,SS91(r)) - c00185(k,SS91(r))) * LOG(aQPUP(v,k,r) - c00187(k,SS91(r)))) - (1 + EXP(c00189(v,r))) * (1 + EXP(c00189(v,r))) / EXP(c00189(v,r))) / (SUM(k, S35, (c00186(k,SS91(r)) - c00185(k,SS91(r))) * LOG(aQPUP(v,k,r) - c00187(k,SS91(r)))) - (1 + EXP(c00189(v,r))) * (1 + EXP(c00189(v,r))) / EXP(c00189(v,r)))
    why  routine 1433: the change of aEPSINUP, the reciprocal of its denominator, from the quantities'
    why  (p_aQPUP) changes
  term L aEPSINUP(v,r) * epsinv(v,r)
    why  that change as aEPSINUP times its percentage change epsinv (aEPSINUP's update): the slot of the
    why  window (266, end)

equation aPRIVATEUUP 232
  rows (all,v,S33) (all,r,S34)
  term C SUM(i, S35, aPHIUP(v,i,r) / (aQPUP(v,i,r) - c00187(i,SS91(r))) * aQPUP(v,i,r) * p_aQPUP(v,i,r))
    why  routine 1435, the equation's only submatrix: the strata's utility does not move in the update

equation PRICELINK1 233
  rows (all,j,S35) (all,r,S1)
  term G p_aPP(j,r) - pconscat(j,r)
    why  the strata's price of a good (p_aPP, aPP's update) is the private price of its composite
    why  (pconscat, PRODCOMPP's, over the same sets); two slots of the window (0, end)
    alt  p_aPP(j,r)

equation PRODCOMPP 234
  rows (all,j,S35) (all,d,S1)
  term C -SUM(b, S2, IF(GOODCATCODE(b) == CATCODE(j), VPA(b,d) * dppp(j,b,d)))
    why  routine 1438: the private purchases that the codes map to the strata's good j
  term L VPAP(j,d) * pconscat(j,d)
    why  the composite's price (pconscat, the variable over sets 35 and 1 of the window (270, end)) at its
    why  value VPAP, the same codes' sum of VPA (a model coefficient that no compiled code reads)

equation CONSPRICESB 235
  rows (all,j,S35) (all,b,S2) (all,d,S1)
  term G dppp(j,b,d) - pp(b,d)
    why  the price of good b in the strata's good j is its private price pp; two slots
    alt  dppp(j,b,d)

equation PRIVDMNDS2UP 236
  rows (all,v,S33) (all,i,S35) (all,r,S34)
  term C -SUM(k, S35, aEPUP(v,i,k,r) * p_aPP(k,SS91(r)))
    why  routine 1442: the demand's price elasticities aEPUP
  term L p_aQPUP(v,i,r) - aEYUP(v,i,r) * truecost(v,r)
    why  the demand of a stratum's household at fixed utility, its expenditure the true cost of living
    why  (truecost, 269) through the expenditure elasticities aEYUP (a model coefficient that no compiled
    why  code reads): the two slots of the window (265, end)

equation E_numshr 237
  rows (all,k,S33) (all,l,S31) (all,m,S30) (all,n,S34)
  term L vhhearn(k,l,m,n) - wpov(k,l,m,n) - lpov(k,l,m,n)
    why  the earnings from a source (vhhearn, EARNSHR's first update variable), its price wpov and its
    why  quantity lpov; three slots

equation E_denomshr 238
  rows (all,k,S33) (all,m,S30) (all,n,S34)
  term L recipearntot(k,m,n) + SUM(l, S31, EARNSHR(k,l,m,n) * vhhearn(k,l,m,n))
    why  EARNSHR's second update variable (recipearntot) is minus the change of the stratum's earnings, their
    why  sources' at the shares EARNSHR: the shares' update keeps their sum; two slots

equation E_ahpovsec_unsk 239
  rows (all,i,S33) (all,c,S27) (all,j,S30) (all,k,S34)
  term C ahpovsec(i,c,SS98(1),j,k) - sUS(c,1,SS91(k)) * AHSEC(c,SS99(1),SS91(k)) - sUS(c,2,SS91(k)) * AHSEC(c,SS100(1),SS91(k)) - sUS(c,3,SS91(k)) * AHSEC(c,SS101(1),SS91(k))
    why  routines 1450 and 1451: every submatrix compiled

variable px_i L type p vpq p
  why  the world's export price of a good (WRLDPRICEi)
variable pworld L type p vpq p
  why  the world's export price (WRLDPRICE)
variable c1_ir L type p vpq n
  why  a part of the terms of trade, a ratio of prices (c1_irEQ)
variable c2_ir L type p vpq n
  why  a part of the terms of trade, a ratio of prices (c2_irEQ)
variable c3_ir L type p vpq n
  why  a part of the terms of trade, a ratio of prices (c3_irEQ)
variable tot_c1 L type p vpq n
  why  a part of the terms of trade (c1_rEQ)
variable tot_c2 L type p vpq n
  why  a part of the terms of trade (c2_rEQ)
variable tot_c3 L type p vpq n
  why  a part of the terms of trade (c3_rEQ)
variable tot_sum L type p vpq n
  why  the terms of trade (TOT2eq)
variable p_aQPUP L type p vpq n
  why  a quantity of the strata's demand system in the preference update, which keeps utility: it
  why  moves in neither test (its subsistence quantities stay)
variable epsinv L type p vpq n
  why  the change of aEPSINUP (its update), a function of p_aQPUP
variable truecost L type p vpq p
  why  the true cost of living of a stratum at fixed utility, a price index: the demands' price and
  why  expenditure elasticities add up to zero
variable p_aPP L type p vpq p
  why  the strata's price of a good (aPP's update)
variable pconscat L type p vpq p
  why  the private price of the strata's composite good (PRODCOMPP)
variable dppp L type p vpq p
  why  the private price of a good within the strata's good (CONSPRICESB)
variable vhhearn L type p vpq v
  why  earnings from a source (E_numshr), a value
variable recipearntot L type p vpq u
  why  minus the change of a stratum's earnings (E_denomshr), the change of their reciprocal: it falls by
  why  1 per cent where a value rises by 1 per cent, which no class of the homogeneity tests describes
  why  (as recipsrcrev), so its class is unspecified and the tests leave its rows out
  alt  vpq v
variable wpov L type p vpq p
  why  the price of an earnings source
variable lpov L type p vpq q
  why  the quantity of an earnings source
variable ahpovsec L type p vpq n
  why  a technology of the strata's earnings by sector
variable AHSEC L type p vpq n
  why  a technology by sector

# Equation 230 is in no block and backsolves nothing: it substitutes the
# array-less idlepov out of the model (the description's status "s"), so it
# has no submatrix, and neither a substituted nor an omitted variable has
# results. Its content is ours (D): the simplest formula, idlepov = 0. It is
# written here beside TOT2eq, whose statement precedes its own (1037).
equation E_idlepov 230
  rows
  term D idlepov
    why  a substituting equation's content is in none of the program's files: the simplest that
    why  substitutes the variable, with its rows (none, as the variable has no arguments)
variable idlepov D type p vpq n args none
  why  substituted out, it has no results: it moves in neither test; no text of the model gives
  why  it arguments, so it has none
# The six other array-less variables are omitted (status "o"): no equation
# holds them and they have no results; their types and argument sets (none:
# no text of the model gives them any) are ours (D).
variable idlegov1 D type p vpq n args none
  why  omitted, without results: it moves in neither test
variable idlegov2 D type p vpq n args none
  why  omitted, without results: it moves in neither test
variable idlepriv1 D type p vpq n args none
  why  omitted, without results: it moves in neither test
variable idlepriv2 D type p vpq n args none
  why  omitted, without results: it moves in neither test
variable idleprod D type p vpq n args none
  why  omitted, without results: it moves in neither test
variable idletrans D type p vpq n args none
  why  omitted, without results: it moves in neither test
