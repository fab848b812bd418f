# trov's block m00048 in original form: the last contributions (technology
# of transport and of imports, capital), and the export and import prices
# by good and region of the trade-price family.
#
# Sets: 1 regions, 2 traded goods, 3 margin goods, 4 traded goods other than
# margins, 9 every good. Tags as in m00022.eq; contributions as in
# m00041.eq. The export price of a good is the share-weighted mean of its
# FOB prices by destination (SX_IRS) and, for a margin good, of its price
# to transport (SXT_IR); the import price the share-weighted mean of the
# FOB prices by source (SM_IRS) and of the transport margin's (SMT_IR).
model trov
block m00048

equation CONT_EV_tech_atrr 212
  rows (all,r,S1)
  term C -0.01 * EVSCALFACT(r) * SUM(m, S3, SUM(i, S2, SUM(s, S1, VTMFSD(m,i,s,r) * atmfsd(m,i,s,r))))
    fold C00376 C00377 C00378
    why  the technology of transport: routine 1382 (atm, C00375) and the library's atf, ats, atd
    why  through atmfsd's backsolve: C00376 to C00378, which follow C00375, against their twins C00372
    why  to C00374, which follow C00371 (EV_DECOMPOSITION's and CONT_EV_techr's atm) (L)
  term L evc_atm(r)
    why  the contribution (evc_atm), the last slot of the window (120, end)

equation CONT_EV_tech_afmfdsd 213
  rows (all,m,S3) (all,i,S2) (all,s,S1) (all,r,S1)
  term C -0.01 * EVSCALFACT(r) * VTMFSD(m,i,s,r) * atmfsd(m,i,s,r)
    why  routines 1387 to 1390
  term L evc_atm_mirs(m,i,s,r)
    why  by margin, good and route (evc_atm_mirs, over sets 3, 2, 1 and 1), the slot of the window (123, end)

equation CONT_EV_tech_amsr 214
  rows (all,r,S1)
  term C -0.01 * EVSCALFACT(r) * SUM(i, S2, SUM(s, S1, VIMS(i,s,r) * ams(i,s,r)))
    why  the technology of imports: routine 1392
  term L evc_ams(r)
    why  the contribution (evc_ams), the slot of the window (72, end)

equation CONT_EV_tech_amsirs 215
  rows (all,i,S2) (all,s,S1) (all,r,S1)
  term C -0.01 * EVSCALFACT(s) * VIMS(i,s,r) * ams(i,s,r)
    why  routine 1394: its scale is the second index's EVSCALFACT, as compiled
  term L evc_ams_irs(i,s,r)
    why  by good and route (evc_ams_irs, over sets 2, 1 and 1), the slot of the window (72, end)

equation CONT_EV_kbr 216
  rows (all,r,S1)
  term C 0.01 * EVSCALFACT(r) * VDEP(r) * (kb(r) - pop(r))
    why  depreciation of the capital stock per head: routines 1396 and 1397
  term L evc_kb(r)
    why  the contribution (evc_kb), the slot of the window (32, end)

equation EXPPRICE_MARG 217
  rows (all,j,S3) (all,r,S1)
  term C px_ir(SS1(j),r) - SUM(s, S1, SX_IRS(SS1(j),r,s) * pfob(SS1(j),r,s)) - SXT_IR(j,r) * pm(SS14(j),r)
    why  routines 1399 to 1402 (C00361, C00362) through pfob's backsolve: every submatrix compiled

equation EXPPRICE_NMRG 218
  rows (all,j,S4) (all,r,S1)
  term C px_ir(SS2(j),r) - SUM(s, S1, SX_IRS(SS2(j),r,s) * pfob(SS2(j),r,s))
    why  routines 1403 to 1406 (C00363, C00364): every submatrix compiled

equation IMPPRICE1_MARG 219
  rows (all,j,S3) (all,r,S1)
  term C pm_ir(SS1(j),r) - SUM(s, S1, SM_IRS(SS1(j),s,r) * pfob(SS1(j),s,r))
    why  routines 1407 to 1409 and 1411 through pfob's backsolve
  term L -SMT_IR(j,r) * pt(j)
    why  the margin's share of a margin good's imports, SMT_IR (a model coefficient that no compiled
    why  code reads), at the price of transport pt (127): the slot of the window (114, 255)

variable evc_atm L type c vpq n
  why  a contribution of technology, as evc_tech
variable evc_atm_mirs L type c vpq n
  why  a contribution of technology, as evc_tech
variable evc_ams L type c vpq n
  why  a contribution of technology, as evc_tech
variable evc_ams_irs L type c vpq n
  why  a contribution of technology, as evc_tech
variable evc_kb L type c vpq n
  why  a contribution of endowments per head, as evc_endw
variable px_ir L type p vpq p
  why  the export price of a good (EXPPRICE_*)
variable pm_ir L type p vpq p
  why  the import price of a good (IMPPRICE1_*)
