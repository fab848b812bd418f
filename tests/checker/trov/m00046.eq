# trov's block m00046 in original form: the contributions of the terms of
# trade, of saving and investment, of the endowments (in all and by
# endowment) and of technology in all.
#
# Sets: 1 regions, 2 traded goods, 3 margin goods, 6 endowments, 7 produced
# goods. Tags as in m00022.eq; contributions as in m00041.eq. The terms of
# trade and of saving and investment are measured against the world's export
# price pxwwld: their pxwwld terms cancel in the sum, which EV_DECOMPOSITION
# writes without them.
model trov
block m00046

equation CONT_EV_totr 199
  rows (all,r,S1)
  term C -0.01 * EVSCALFACT(r) * (SUM(m, S3, VST(m,r) * pm(SS14(m),r) - VTMD(m,r) * pt(m)) + SUM(i, S2, SUM(s, S1, VXWD(i,r,s) * pfob(i,r,s) - VXWD(i,s,r) * pfob(i,s,r))))
    why  the terms of trade in goods and transport: routines 1312 to 1315 through pfob's backsolve
  term L 0.01 * EVSCALFACT(r) * (SUM(m, S3, VST(m,r) - VTMD(m,r)) + SUM(i, S2, SUM(s, S1, VXWD(i,r,s) - VXWD(i,s,r)))) * pxwwld
    why  against the world's export price (177): the balance of trade and transport at pxwwld, folded
    why  into C00360, which no compiled code reads; the nominal row sums to zero with it
  term L evc_tot(r)
    why  the contribution (evc_tot), the second slot of the window (127, end)

equation CNT_EV_cgdsr 200
  rows (all,r,S1)
  term C -0.01 * EVSCALFACT(r) * (NETINV(r) * (pcgds(r) - pxwwld) - SAVE(r) * (psave(r) - pxwwld))
    why  the terms of trade in saving and investment against pxwwld: routines 1318 to 1320
  term L evc_invsav(r)
    why  the contribution (evc_invsav), the slot of the window (177, end)

equation CONT_EV_endwr 201
  rows (all,r,S1)
  term C -0.01 * EVSCALFACT(r) * (SUM(e, S6, VOA(SS16(e),r) * (qo(SS16(e),r) - pop(r))) - VDEP(r) * (kb(r) - pop(r)))
    why  the endowments per head, capital net of depreciation: routines 1322 to 1324
  term L evc_endw(r)
    why  the contribution (evc_endw), the slot of the window (32, end)

equation CONT_EV_endwir 202
  rows (all,e,S6) (all,r,S1)
  term C -0.01 * EVSCALFACT(r) * VOA(SS16(e),r) * (qo(SS16(e),r) - pop(r))
    why  routines 1326 and 1327
  term L evc_endw_i(e,r)
    why  by endowment (evc_endw_i), the slot of the window (32, end)

equation CONT_EV_techr 203
  rows (all,r,S1)
  term C -0.01 * EVSCALFACT(r) * SUM(j, S7, VOA(SS17(j),r) * ao(j,r) + VVA(j,r) * ava(j,r))
    fold C00234 C00236
  term C -0.01 * EVSCALFACT(r) * SUM(j, S7, SUM(i, S2, (VIFA(i,j,r) + VDFA(i,j,r)) * af(i,j,r)))
    fold C00245 C00246 C00247
  term C -0.01 * EVSCALFACT(r) * SUM(j, S7, SUM(e, S6, VFA(SS7(e),j,r) * afe(e,j,r)))
    fold C00269 C00270 C00271
  term C -0.01 * EVSCALFACT(r) * SUM(m, S3, SUM(i, S2, SUM(s, S1, VTMFSD(m,i,s,r) * atmfsd(m,i,s,r))))
    fold C00372 C00373 C00374
  term C -0.01 * EVSCALFACT(r) * SUM(f, S12, SUM(i, S2, VIFA(i,SS22(f),r) + VDFA(i,SS22(f),r)) * apurch(f,r))
    why  the farm sectors' purchased inputs at VIFA + VDFA: the added routine 1865
  term C -0.01 * EVSCALFACT(r) * SUM(j, S25, VOM(SS80(j),r) * (1 + c00135(j,r)) * mobshift(j,r))
    why  the mobile endowments' gain, as EV_DECOMPOSITION values it: the added routine 1867
  term C -0.01 * EVSCALFACT(r) * SUM(i, S2, SUM(s, S1, VIMS(i,s,r) * ams(i,s,r)))
    why  EV_DECOMPOSITION's technology terms, the firms' inputs at VIFA + VDFA (routine 1338): routines
    why  1329 to 1343 and, through the backsolves of ao, ava, af, afe and atmfsd, the library's terms in
    why  aoreg, avareg, afcom, afsec, afreg, afecom, afesec, afereg, atf, ats and atd; each folded
    why  coefficient chosen among its equal twins by the rule: the one that no other term takes, and
    why  for atf, ats, atd those after C00371, the compiled atm's (L)
  term L evc_tech(r)
    why  the contribution (evc_tech), the last slot of the window (120, end)

variable evc_tot L type c vpq n
  why  a contribution of prices against pxwwld: it moves in neither test
variable evc_invsav L type c vpq n
  why  a contribution of prices against pxwwld, as evc_tot
variable evc_endw L type c vpq n
  why  a contribution of endowments per head: it moves in neither test
variable evc_endw_i L type c vpq n
  why  a contribution of endowments per head, as evc_endw
variable evc_tech L type c vpq n
  why  a contribution of technology: its shifts move in neither test
