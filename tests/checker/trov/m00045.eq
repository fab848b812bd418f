# trov's block m00045 in original form: the allocative effect by endowment
# and by traded good, both on CNTalleffir over the demanded goods.
#
# Sets: 1 regions, 2 traded goods, 6 endowments, 7 produced goods, 8
# demanded goods (endowments through subset 7, traded goods through subset
# 8). Tags as in m00022.eq; contributions as in m00041.eq.
model trov
block m00045

equation CONT_EV_alleffir_E 197
  rows (all,i,S6) (all,r,S1)
  term C -0.01 * EVSCALFACT(r) * (PTAX(SS16(i),r) * (qo(SS16(i),r) - pop(r)) + SUM(j, S7, ETAX(i,j,r) * (qfe(i,j,r) - pop(r))))
    fold C00341 C00344
    why  an endowment's output tax and the taxes on its use: routines 1282 to 1294 through qfe's
    why  backsolve and the library's pop, aoreg, avareg, afereg: aoreg's and avareg's C00341 and
    why  afereg's C00344 against their twins C00330 and C00333 (CONT_EV_qfeir's) by their places after
    why  C00340 (L)
  term C CNTalleffir(SS7(i),r)
    why  routine 1295's entry 1

equation CONT_EV_alleffir_T 198
  rows (all,i,S2) (all,r,S1)
  term C -0.01 * EVSCALFACT(r) * (PTAX(SS13(i),r) * (qo(SS13(i),r) - pop(r)) + SUM(j, S7, IFTAX(i,j,r) * (qfm(i,j,r) - pop(r)) + DFTAX(i,j,r) * (qfd(i,j,r) - pop(r))))
  term C -0.01 * EVSCALFACT(r) * (IPTAX(i,r) * (qpm(i,r) - pop(r)) + DPTAX(i,r) * (qpd(i,r) - pop(r)) + IGTAX(i,r) * (qgm(i,r) - pop(r)) + DGTAX(i,r) * (qgd(i,r) - pop(r)))
  term C -0.01 * EVSCALFACT(r) * SUM(s, S1, XTAXD(i,r,s) * (qxs(i,r,s) - pop(r)) + MTAX(i,s,r) * (qxs(i,s,r) - pop(r)))
    why  a traded good's taxes on output, use and trade: routines 1296 to 1311 and the library's pop
    why  (the slot of the window (27, 37))
  term C CNTalleffir(SS8(i),r)
    why  routine 1311's entry 1

variable CNTalleffir L type c vpq n
  why  a contribution of taxes, as evc_qo
