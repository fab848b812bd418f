# trov's block m00050 in original form: the technology of skilled labour
# and capital by stratum, the revenue and quantity shares' numerators and
# denominators, the earnings sources' allocation to the sectors, their
# composite price and value, and the strata's income.
#
# Sets: 27 sectors of the strata, 30 strata, 31 earnings sources, 32
# earnings sources paid by sectors (subset 90 of set 31), 33 household
# kinds, 34 the strata's regions (subset 91 of set 1). Tags as in m00022.eq.
# The shares' updates (EREVSHR by numrevshr and recipsrcrev, EQSHR by numqshr and
# recipsrcqty, EARNSHR by vhhearn and recipearntot) add a numerator's change and a
# denominator's: the second is minus the total's change, so that the shares
# keep their sum.
model trov
block m00050

equation E_ahpovsec_sk 240
  rows (all,i,S33) (all,c,S27) (all,j,S30) (all,k,S34)
  term C ahpovsec(i,c,SS112(1),j,k) - sSS(c,2,SS91(k)) * AHSEC(c,SS113(1),SS91(k)) - sSS(c,1,SS91(k)) * AHSEC(c,SS114(1),SS91(k))
    why  routines 1452 and 1453: every submatrix compiled

equation E_ahpovsec_cap 241
  rows (all,i,S33) (all,c,S27) (all,j,S30) (all,k,S34)
  term C ahpovsec(i,c,SS122(1),j,k) - AHSEC(c,SS123(1),SS91(k))
    why  routines 1454 and 1455: every submatrix compiled

equation E_numrevshr 242
  rows (all,i,S33) (all,c,S27) (all,f,S32) (all,j,S30) (all,k,S34)
  term C numrevshr(i,c,f,j,k) - wpovsec(i,c,f,j,k) - lpovsec(i,c,f,j,k)
    why  routines 1456 to 1458: every submatrix compiled

equation E_denomrevshr 243
  rows (all,i,S33) (all,f,S32) (all,j,S30) (all,k,S34)
  term C wpov(i,SS90(f),j,k) + lpov(i,SS90(f),j,k)
    why  routines 1459 and 1460
  term L recipsrcrev(i,f,j,k)
    why  EREVSHR's second update variable (recipsrcrev, the slot of the window (273, end)), minus the change of
    why  the source's revenue, wpov + lpov: coefficient 1 (the update pair gives the sign)

equation E_numqshr 244
  rows (all,i,S33) (all,c,S27) (all,f,S32) (all,j,S30) (all,k,S34)
  term C numqshr(i,c,f,j,k) - lpovsec(i,c,f,j,k)
    why  routines 1462 and 1463: every submatrix compiled

equation E_denomqshr 245
  rows (all,i,S33) (all,f,S32) (all,j,S30) (all,k,S34)
  term C lpov(i,SS90(f),j,k)
    why  routine 1464
  term L recipsrcqty(i,f,j,k)
    why  EQSHR's second update variable (recipsrcqty), minus the change of the source's quantity, as
    why  E_denomrevshr's

equation E_lpovsec 246
  rows (all,i,S33) (all,s,S27) (all,c,S32) (all,j,S30) (all,k,S34)
  term C lpovsec(i,s,c,j,k) - lpov(i,SS90(c),j,k) + LABSUPELAS(c,SS91(k)) * (wpovsec(i,s,c,j,k) + ahpovsec(i,s,c,j,k) - (wpovcomp(i,c,j,k) - ahpov(i,SS90(c),j,k)))
    why  routines 1466 to 1471: the source's allocation to the sectors at the transformation elasticity
    why  LABSUPELAS, the sector's effective price against the composite's

equation E_wpovcomp 247
  rows (all,i,S33) (all,c,S32) (all,j,S30) (all,k,S34)
  term C -ahpov(i,SS90(c),j,k)
    why  routine 1472
  term L wpovcomp(i,c,j,k) - SUM(s, S27, EQSHR(i,s,c,j,k) * (wpovsec(i,s,c,j,k) + ahpovsec(i,s,c,j,k)))
    why  the composite price of a source (wpovcomp, 283), net of its technology, the sectors' effective
    why  prices at the quantity shares EQSHR, as ENDWS_CPRICE's: three slots of the window (274, end);
    why  alternative EREVSHR (equal in the base), which E_wpov takes as ENDW_PRICE takes REVSHR

equation E_wpov 248
  rows (all,i,S33) (all,c,S32) (all,j,S30) (all,k,S34)
  term C wpov(i,SS90(c),j,k) + lpov(i,SS90(c),j,k)
    why  routines 1476 and 1477
  term L -SUM(s, S27, EREVSHR(i,s,c,j,k) * (wpovsec(i,s,c,j,k) + lpovsec(i,s,c,j,k)))
    why  the source's value, its sectors' at the revenue shares EREVSHR, as ENDW_PRICE's: the two slots
    why  of the window (273, end)

equation E_ypov 249
  rows (all,k,S33) (all,m,S30) (all,n,S34)
  term G vhhinc(k,m,n) - SUM(l, S31, EARNSHR(k,l,m,n) * (wpov(k,l,m,n) + lpov(k,l,m,n)))
    why  the stratum's income (vhhinc, the first variable over sets 33, 30 and 34 that no compiled code
    why  names), its sources' at the earnings shares; three slots of the window (0, end)
    alt  qhhinc(k,m,n) - SUM(l, S31, EARNSHR(k,l,m,n) * (wpov(k,l,m,n) + lpov(k,l,m,n)))

variable numrevshr L type p vpq v
  why  a source's revenue from a sector (EREVSHR's first update variable), a value
variable recipsrcrev L type p vpq u
  why  minus the change of a source's revenue (E_denomrevshr), the change of its reciprocal: it falls by
  why  1 per cent where a value rises by 1 per cent, which no class of the homogeneity tests (value, price,
  why  quantity, none) describes, so its class is unspecified and the tests leave its rows out
  alt  vpq v
variable numqshr L type p vpq q
  why  a source's quantity in a sector (EQSHR's first update variable)
variable recipsrcqty L type p vpq u
  why  minus the change of a source's quantity (E_denomqshr), the change of its reciprocal: it falls by
  why  1 per cent in the real test and stays in the nominal one, which no class describes (as recipsrcrev)
  alt  vpq q
variable wpovsec L type p vpq p
  why  the price of a source in a sector
variable lpovsec L type p vpq q
  why  the quantity of a source in a sector
variable wpovcomp L type p vpq p
  why  the composite price of a source (E_wpovcomp)
variable ahpov L type p vpq n
  why  a technology of a source
variable vhhinc G type p vpq v
  why  a stratum's income (E_ypov), a value
  alt  vpq q
