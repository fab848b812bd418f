# trov's block m00042 in original form: the contributions of the taxes on
# the endowments' use by endowment and sector, and of the taxes on the
# firms' imported inputs, in all, by good and by good and sector.
#
# Sets: 1 regions, 2 traded goods, 6 endowments, 7 produced goods. Tags as
# in m00022.eq; contributions as in m00041.eq.
model trov
block m00042

equation CONT_EV_qfeijr 177
  rows (all,i,S6) (all,j,S7) (all,r,S1)
  term C -0.01 * EVSCALFACT(r) * ETAX(i,j,r) * (qfe(i,j,r) - pop(r))
    why  routines 1165 to 1177 through qfe's backsolve: every term but the contribution's compiled
  term L evc_qfe_ij(i,j,r)
    why  by endowment and sector (evc_qfe_ij, over sets 6, 7 and 1), the slot of the window (98, end)

equation CONT_EV_qfmr 178
  rows (all,r,S1)
  term C -0.01 * EVSCALFACT(r) * SUM(j, S7, SUM(i, S2, IFTAX(i,j,r) * (qfm(i,j,r) - pop(r))))
    fold C00262
    why  the taxes on the firms' imports: through qfm's and pf's backsolves routines 1179 (C00261),
    why  1182 to 1184 and the library's pim and pop (the two slots of the window (5, 68)); pim's C00262 against its
    why  twin -C00261 (the compiled pm's) by its place after C00261 (L)
  term L evc_qfm(r)
    why  the contribution (evc_qfm), the slot of the window (100, end)

equation CONT_EV_qfmir 179
  rows (all,i,S2) (all,r,S1)
  term C -0.01 * EVSCALFACT(r) * SUM(j, S7, IFTAX(i,j,r) * (qfm(i,j,r) - pop(r)))
    fold C00262
    why  routines 1186, 1189 to 1191 and the library's pim and pop
  term L evc_qfm_i(i,r)
    why  by good (evc_qfm_i, over sets 2 and 1), the slot of the window (100, end)

equation CONT_EV_qfmijr 180
  rows (all,i,S2) (all,j,S7) (all,r,S1)
  term C -0.01 * EVSCALFACT(r) * IFTAX(i,j,r) * (qfm(i,j,r) - pop(r))
    why  routines 1193 to 1198: every term but the contribution's compiled
  term L evc_qfm_ij(i,j,r)
    why  by good and sector (evc_qfm_ij, over sets 2, 7 and 1), the slot of the window (100, end)

variable evc_qfe_ij L type c vpq n
  why  a contribution of taxes, as evc_qo
variable evc_qfm L type c vpq n
  why  a contribution of taxes, as evc_qo
variable evc_qfm_i L type c vpq n
  why  a contribution of taxes, as evc_qo
variable evc_qfm_ij L type c vpq n
  why  a contribution of taxes, as evc_qo
