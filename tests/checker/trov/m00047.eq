# trov's block m00047 in original form: the contributions of technology by
# kind: output (in all and by sector), the endowments' use (in all and by
# endowment and sector), value added (in all and by sector) and the
# intermediate inputs (in all and by good and sector).
#
# Sets: 1 regions, 2 traded goods, 6 endowments, 7 produced goods. Tags as in
# m00022.eq; contributions as in m00041.eq; the technology terms as in
# CONT_EV_techr (m00046.eq).
model trov
block m00047

equation CONT_EV_tech_aor 204
  rows (all,r,S1)
  term C -0.01 * EVSCALFACT(r) * SUM(j, S7, VOA(SS17(j),r) * ao(j,r))
    fold C00235
    why  routines 1348 and 1350 and the library's aoreg (C00235 against its twin C00234, CONT_EV_techr's:
    why  the one that no other term takes, L)
  term L v00241(r)
    why  the contribution (v00241), the slot of the window (80, end)

equation CONT_EV_tech_aoir 205
  rows (all,j,S7) (all,r,S1)
  term C -0.01 * EVSCALFACT(r) * VOA(SS17(j),r) * ao(j,r)
    why  routines 1352 to 1354
  term L v00242(j,r)
    why  by sector (v00242), the slot of the window (80, end)

equation CONT_EV_tech_afer 206
  rows (all,r,S1)
  term C -0.01 * EVSCALFACT(r) * SUM(j, S7, SUM(e, S6, VFA(SS7(e),j,r) * afe(e,j,r)))
    fold C00272 C00273 C00274
    why  routine 1359 and the library's afecom, afesec, afereg (the window (0, 98)): C00272 to C00274
    why  against their twins C00269 to C00271 (CONT_EV_techr's), the ones that no other term takes (L)
  term L v00243(r)
    why  the contribution (v00243), the slot of the window (98, end)

equation CONT_EV_tech_afeijr 207
  rows (all,e,S6) (all,j,S7) (all,r,S1)
  term C -0.01 * EVSCALFACT(r) * VFA(SS7(e),j,r) * afe(e,j,r)
    why  routines 1361 to 1364
  term L v00244(e,j,r)
    why  by endowment and sector (v00244), the slot of the window (98, end)

equation CONT_EV_tech_avar 208
  rows (all,r,S1)
  term C -0.01 * EVSCALFACT(r) * SUM(j, S7, VVA(j,r) * ava(j,r))
    fold C00237
    why  routine 1366 and the library's avareg (C00237 against its twin C00236, CONT_EV_techr's, L)
  term L v00245(r)
    why  the contribution (v00245), the second slot of the window (81, end)

equation CONT_EV_tech_avajr 209
  rows (all,j,S7) (all,r,S1)
  term C -0.01 * EVSCALFACT(r) * VVA(j,r) * ava(j,r)
    why  routines 1369 and 1370
  term L v00246(j,r)
    why  by sector (v00246), the slot of the window (82, end)

equation CONT_EV_tech_afr 210
  rows (all,r,S1)
  term C -0.01 * EVSCALFACT(r) * SUM(j, S7, SUM(i, S2, (VIFA(i,j,r) + VDFA(i,j,r)) * af(i,j,r)))
    fold C00248 C00249 C00250
    why  routine 1375 and the library's afcom, afsec, afreg (the window (0, 91)): C00248 to C00250
    why  against their twins C00245 to C00247 (CONT_EV_techr's), the ones that no other term takes (L)
  term L v00247(r)
    why  the contribution (v00247), the slot of the window (91, end)

equation CONT_EV_tech_afijr 211
  rows (all,i,S2) (all,j,S7) (all,r,S1)
  term C -0.01 * EVSCALFACT(r) * (VIFA(i,j,r) + VDFA(i,j,r)) * af(i,j,r)
    why  routines 1377 to 1380
  term L v00248(i,j,r)
    why  by good and sector (v00248), the slot of the window (91, end)

variable v00241 L type c vpq n
  why  a contribution of technology, as v00240
variable v00242 L type c vpq n
  why  a contribution of technology, as v00240
variable v00243 L type c vpq n
  why  a contribution of technology, as v00240
variable v00244 L type c vpq n
  why  a contribution of technology, as v00240
variable v00245 L type c vpq n
  why  a contribution of technology, as v00240
variable v00246 L type c vpq n
  why  a contribution of technology, as v00240
variable v00247 L type c vpq n
  why  a contribution of technology, as v00240
variable v00248 L type c vpq n
  why  a contribution of technology, as v00240
