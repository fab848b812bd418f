# trov's block m00041 in original form: the world's equivalent variation as
# the sum of the decomposed ones, and the first contributions to the
# decomposition: population, the taxes on output and on the endowments'
# use, in all and by good, endowment and sector.
#
# Sets: 1 regions, 6 endowments, 7 produced goods, 9 every good. Tags as in
# m00022.eq. Each contribution is a piece of EV_DECOMPOSITION, written as
# there (0.01 EVSCALFACT times a tax times its quantity per head), on a
# change variable that no compiled code names; the contribution variables
# follow EV_DECOMPOSITION's eqvarsum and the world's eqvarsumwld in the order of
# their equations, each of its equation's row sets (evc_pop population,
# evc_qo to evc_qfe_ij output and endowment taxes, ...).
model trov
block m00041

equation WORLDEV 171
  rows
  term G eqvarsumwld - SUM(r, S1, eqvarsum(r))
    why  the world's decomposed equivalent variation (eqvarsumwld, the array-less variable after eqvarsum),
    why  the regions' sum; two slots of the window (0, end)
    alt  eqvarwld - SUM(r, S1, eqvarsum(r))

equation CONT_EV_pop 172
  rows (all,r,S1)
  term G 100 * evc_pop(r) - INCOME(r) * pop(r)
    why  the contribution of population (evc_pop), EV_DECOMPOSITION's 0.01 INCOME pop: a library term
    why  is one coefficient or constant, so the 100 stands with the contribution; two slots
    alt  100 * evc_pop(r) - INCOMEEV(r) * pop(r)

equation CONT_EV_qor 173
  rows (all,r,S1)
  term C -0.01 * EVSCALFACT(r) * SUM(k, S9, PTAX(k,r) * (qo(k,r) - pop(r)))
    why  routines 1131 and 1132
  term L evc_qo(r)
    why  the contribution of the output taxes (evc_qo), the slot of the window (32, end)

equation CONT_EV_qoir 174
  rows (all,i,S9) (all,r,S1)
  term C -0.01 * EVSCALFACT(r) * PTAX(i,r) * (qo(i,r) - pop(r))
    why  routines 1134 and 1135
  term L evc_qo_i(i,r)
    why  by good (evc_qo_i, over sets 9 and 1), the slot of the window (32, end)

equation CONT_EV_qfer 175
  rows (all,r,S1)
  term C -0.01 * EVSCALFACT(r) * SUM(j, S7, SUM(e, S6, ETAX(e,j,r) * (qfe(e,j,r) - pop(r))))
    fold C00321
    why  the taxes on the endowments' use: through qfe's backsolve routines 1137 and 1138 (C00319,
    why  C00320) and eleven library terms (pop, pfe and the technology shifts); pfe's C00321 against
    why  its twin C00310 (EV_DECOMPOSITION's) by its place after C00319 and C00320 (L)
  term L evc_qfe(r)
    why  the contribution (evc_qfe), the last slot of the window (14, end)

equation CONT_EV_qfeir 176
  rows (all,e,S6) (all,r,S1)
  term C -0.01 * EVSCALFACT(r) * SUM(j, S7, ETAX(e,j,r) * (qfe(e,j,r) - pop(r)))
    why  routines 1151 to 1163 through qfe's backsolve and the library's pop, aoreg, avareg, afereg
  term L evc_qfe_i(e,r)
    why  by endowment (evc_qfe_i, over sets 6 and 1), the slot of the window (98, end)

variable eqvarsumwld G type c vpq q
  why  the world's decomposed equivalent variation (WORLDEV)
  alt  vpq v
variable evc_pop L type c vpq q level INCOME
  why  the contribution of population (CONT_EV_pop): INCOME times pop's change over 100
variable evc_qo L type c vpq n
  why  a contribution of taxes: its quantities per head and no price, it moves in neither test
variable evc_qo_i L type c vpq n
  why  a contribution of taxes, as evc_qo
variable evc_qfe L type c vpq n
  why  a contribution of taxes, as evc_qo
variable evc_qfe_i L type c vpq n
  why  a contribution of taxes, as evc_qo
