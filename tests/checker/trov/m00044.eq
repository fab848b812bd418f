# trov's block m00044 in original form: the contributions of the taxes on
# government imports by good, on government domestic purchases, on exports
# and on imports (in all and by route), and the allocative effect in all.
#
# Sets: 1 regions, 2 traded goods, 6 endowments, 7 produced goods, 9 every
# good. Tags as in m00022.eq; contributions as in m00041.eq.
model trov
block m00044

equation CONT_EV_qgmir 189
  rows (all,i,S2) (all,r,S1)
  term C -0.01 * EVSCALFACT(r) * IGTAX(i,r) * (qgm(i,r) - pop(r))
    why  routines 1232 to 1235 through qgm's, qg's and pgov's backsolves (pop's entry is 0: qg holds
    why  pop with the weight 1)
  term L evc_qgm_i(i,r)
    why  by good (evc_qgm_i), the slot of the window (37, end)

equation CONT_EV_qgdr 190
  rows (all,r,S1)
  term C -0.01 * EVSCALFACT(r) * SUM(i, S2, DGTAX(i,r) * (qgd(i,r) - pop(r)))
    why  routines 1237 and 1238
  term L evc_qgd(r)
    why  the contribution (evc_qgd), the slot of the window (32, end)

equation CONT_EV_qgdir 191
  rows (all,i,S2) (all,r,S1)
  term C -0.01 * EVSCALFACT(r) * DGTAX(i,r) * (qgd(i,r) - pop(r))
    why  routines 1240 and 1241
  term L evc_qgd_i(i,r)
    why  by good (evc_qgd_i), the slot of the window (32, end)

equation CONT_EV_qxsr 192
  rows (all,r,S1)
  term C -0.01 * EVSCALFACT(r) * SUM(i, S2, SUM(s, S1, XTAXD(i,r,s) * (qxs(i,r,s) - pop(r))))
    why  the export taxes: routines 1243 and 1244
  term L evc_qxs(r)
    why  the contribution (evc_qxs), the slot of the window (32, end)

equation CONT_EV_qxsirs 193
  rows (all,i,S2) (all,r,S1) (all,s,S1)
  term C -0.01 * EVSCALFACT(r) * XTAXD(i,r,s) * (qxs(i,r,s) - pop(r))
    why  routines 1246 and 1247
  term L evc_qxs_irs(i,r,s)
    why  by good and destination (evc_qxs_irs, over sets 2, 1 and 1), the slot of the window (32, end)

equation CONT_EV_qimr 194
  rows (all,r,S1)
  term C -0.01 * EVSCALFACT(r) * SUM(i, S2, SUM(s, S1, MTAX(i,s,r) * (qxs(i,s,r) - pop(r))))
    why  the import taxes: routines 1249 and 1250
  term L evc_qim(r)
    why  the contribution (evc_qim), the slot of the window (32, end)

equation CONT_EV_qimisr 195
  rows (all,i,S2) (all,s,S1) (all,r,S1)
  term C -0.01 * EVSCALFACT(r) * MTAX(i,s,r) * (qxs(i,s,r) - pop(r))
    why  routines 1252 and 1253
  term L evc_qim_isr(i,s,r)
    why  by good and source (evc_qim_isr, over sets 2, 1 and 1), the slot of the window (32, end)

equation CONT_EV_alleffr 196
  rows (all,r,S1)
  term C -0.01 * EVSCALFACT(r) * SUM(k, S9, PTAX(k,r) * (qo(k,r) - pop(r)))
  term C -0.01 * EVSCALFACT(r) * SUM(j, S7, SUM(e, S6, ETAX(e,j,r) * (qfe(e,j,r) - pop(r))))
    fold C00334 C00335 C00336 C00337 C00338 C00339
  term C -0.01 * EVSCALFACT(r) * SUM(j, S7, SUM(i, S2, IFTAX(i,j,r) * (qfm(i,j,r) - pop(r)) + DFTAX(i,j,r) * (qfd(i,j,r) - pop(r))))
  term C -0.01 * EVSCALFACT(r) * SUM(i, S2, IPTAX(i,r) * (qpm(i,r) - pop(r)) + DPTAX(i,r) * (qpd(i,r) - pop(r)))
  term C -0.01 * EVSCALFACT(r) * SUM(i, S2, IGTAX(i,r) * (qgm(i,r) - pop(r)) + DGTAX(i,r) * (qgd(i,r) - pop(r)))
  term C -0.01 * EVSCALFACT(r) * SUM(i, S2, SUM(s, S1, XTAXD(i,r,s) * (qxs(i,r,s) - pop(r)) + MTAX(i,s,r) * (qxs(i,s,r) - pop(r))))
    why  the allocative effects in all, EV_DECOMPOSITION's tax terms: routines 1255 to 1280 and the
    why  library's pim, pfe, pop, ug and the nine technology shifts of the window (68, 99); these
    why  shifts' C00334 to C00339 against their twins C00323 to C00328 (CONT_EV_qfer's) by their places
    why  after C00330 to C00333 (L)
  term L evc_alloc(r)
    why  the contribution (evc_alloc), the slot of the window (100, end)

variable evc_qgm_i L type c vpq n
  why  a contribution of taxes, as evc_qo
variable evc_qgd L type c vpq n
  why  a contribution of taxes, as evc_qo
variable evc_qgd_i L type c vpq n
  why  a contribution of taxes, as evc_qo
variable evc_qxs L type c vpq n
  why  a contribution of taxes, as evc_qo
variable evc_qxs_irs L type c vpq n
  why  a contribution of taxes, as evc_qo
variable evc_qim L type c vpq n
  why  a contribution of taxes, as evc_qo
variable evc_qim_isr L type c vpq n
  why  a contribution of taxes, as evc_qo
variable evc_alloc L type c vpq n
  why  a contribution of taxes, as evc_qo
