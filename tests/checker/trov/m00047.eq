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
  term L evc_ao(r)
    why  the contribution (evc_ao), the slot of the window (80, end)

equation CONT_EV_tech_aoir 205
  rows (all,j,S7) (all,r,S1)
  term C -0.01 * EVSCALFACT(r) * VOA(SS17(j),r) * ao(j,r)
    why  routines 1352 to 1354
  term L evc_ao_j(j,r)
    why  by sector (evc_ao_j), the slot of the window (80, end)

equation CONT_EV_tech_afer 206
  rows (all,r,S1)
  term C -0.01 * EVSCALFACT(r) * SUM(j, S7, SUM(e, S6, VFA(SS7(e),j,r) * afe(e,j,r)))
    fold C00272 C00273 C00274
    why  routine 1359 and the library's afecom, afesec, afereg (the window (0, 98)): C00272 to C00274
    why  against their twins C00269 to C00271 (CONT_EV_techr's), the ones that no other term takes (L)
  term L evc_afe(r)
    why  the contribution (evc_afe), the slot of the window (98, end)

equation CONT_EV_tech_afeijr 207
  rows (all,e,S6) (all,j,S7) (all,r,S1)
  term C -0.01 * EVSCALFACT(r) * VFA(SS7(e),j,r) * afe(e,j,r)
    why  routines 1361 to 1364
  term L evc_afe_ij(e,j,r)
    why  by endowment and sector (evc_afe_ij), the slot of the window (98, end)

equation CONT_EV_tech_avar 208
  rows (all,r,S1)
  term C -0.01 * EVSCALFACT(r) * SUM(j, S7, VVA(j,r) * ava(j,r))
    fold C00237
    why  routine 1366 and the library's avareg (C00237 against its twin C00236, CONT_EV_techr's, L)
  term L evc_ava(r)
    why  the contribution (evc_ava), the second slot of the window (81, end)

equation CONT_EV_tech_avajr 209
  rows (all,j,S7) (all,r,S1)
  term C -0.01 * EVSCALFACT(r) * VVA(j,r) * ava(j,r)
    why  routines 1369 and 1370
  term L evc_ava_j(j,r)
    why  by sector (evc_ava_j), the slot of the window (82, end)

equation CONT_EV_tech_afr 210
  rows (all,r,S1)
  term C -0.01 * EVSCALFACT(r) * SUM(j, S7, SUM(i, S2, (VIFA(i,j,r) + VDFA(i,j,r)) * af(i,j,r)))
    fold C00248 C00249 C00250
    why  routine 1375 and the library's afcom, afsec, afreg (the window (0, 91)): C00248 to C00250
    why  against their twins C00245 to C00247 (CONT_EV_techr's), the ones that no other term takes (L)
  term L evc_af(r)
    why  the contribution (evc_af), the slot of the window (91, end)

equation CONT_EV_tech_afijr 211
  rows (all,i,S2) (all,j,S7) (all,r,S1)
  term C -0.01 * EVSCALFACT(r) * (VIFA(i,j,r) + VDFA(i,j,r)) * af(i,j,r)
    why  routines 1377 to 1380
  term L evc_af_ij(i,j,r)
    why  by good and sector (evc_af_ij), the slot of the window (91, end)

variable evc_ao L type c vpq n
  why  a contribution of technology, as evc_tech
variable evc_ao_j L type c vpq n
  why  a contribution of technology, as evc_tech
variable evc_afe L type c vpq n
  why  a contribution of technology, as evc_tech
variable evc_afe_ij L type c vpq n
  why  a contribution of technology, as evc_tech
variable evc_ava L type c vpq n
  why  a contribution of technology, as evc_tech
variable evc_ava_j L type c vpq n
  why  a contribution of technology, as evc_tech
variable evc_af L type c vpq n
  why  a contribution of technology, as evc_tech
variable evc_af_ij L type c vpq n
  why  a contribution of technology, as evc_tech
