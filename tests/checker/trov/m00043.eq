# trov's block m00043 in original form: the contributions of the taxes on
# the firms' domestic inputs, on private imported and domestic purchases,
# and on government imports, in all and by good (and sector).
#
# Sets: 1 regions, 2 traded goods, 7 produced goods. Tags as in m00022.eq;
# contributions as in m00041.eq.
model trov
block m00043

equation CONT_EV_qfdr 181
  rows (all,r,S1)
  term C -0.01 * EVSCALFACT(r) * SUM(j, S7, SUM(i, S2, DFTAX(i,j,r) * (qfd(i,j,r) - pop(r))))
    why  routines 1200 and 1201
  term L evc_qfd(r)
    why  the contribution (evc_qfd), the slot of the window (32, end)

equation CONT_EV_qfdir 182
  rows (all,i,S2) (all,r,S1)
  term C -0.01 * EVSCALFACT(r) * SUM(j, S7, DFTAX(i,j,r) * (qfd(i,j,r) - pop(r)))
    why  routines 1203 and 1204
  term L evc_qfd_i(i,r)
    why  by good (evc_qfd_i), the slot of the window (32, end)

equation CONT_EV_qfdijr 183
  rows (all,i,S2) (all,j,S7) (all,r,S1)
  term C -0.01 * EVSCALFACT(r) * DFTAX(i,j,r) * (qfd(i,j,r) - pop(r))
    why  routines 1206 and 1207
  term L evc_qfd_ij(i,j,r)
    why  by good and sector (evc_qfd_ij), the slot of the window (32, end)

equation CONT_EV_qpmr 184
  rows (all,r,S1)
  term C -0.01 * EVSCALFACT(r) * SUM(i, S2, IPTAX(i,r) * (qpm(i,r) - pop(r)))
    why  through qpm's and ppm's backsolves routines 1209, 1211 to 1213 and the library's pop (the slot
    why  of the window (8, 58))
  term L evc_qpm(r)
    why  the contribution (evc_qpm), the slot of the window (64, end)

equation CONT_EV_qpmir 185
  rows (all,i,S2) (all,r,S1)
  term C -0.01 * EVSCALFACT(r) * IPTAX(i,r) * (qpm(i,r) - pop(r))
    why  routines 1215 to 1219
  term L evc_qpm_i(i,r)
    why  by good (evc_qpm_i), the slot of the window (64, end)

equation CONT_EV_qpdr 186
  rows (all,r,S1)
  term C -0.01 * EVSCALFACT(r) * SUM(i, S2, DPTAX(i,r) * (qpd(i,r) - pop(r)))
    why  routines 1221 and 1222
  term L evc_qpd(r)
    why  the contribution (evc_qpd), the slot of the window (32, end)

equation CONT_EV_qpdir 187
  rows (all,i,S2) (all,r,S1)
  term C -0.01 * EVSCALFACT(r) * DPTAX(i,r) * (qpd(i,r) - pop(r))
    why  routines 1224 and 1225
  term L evc_qpd_i(i,r)
    why  by good (evc_qpd_i), the slot of the window (32, end)

equation CONT_EV_qgmr 188
  rows (all,r,S1)
  term C -0.01 * EVSCALFACT(r) * SUM(i, S2, IGTAX(i,r) * (qgm(i,r) - pop(r)))
    fold C00227 C00229
    why  the taxes on the government's imports: through qgm's, qg's and pgov's backsolves routine 1227
    why  (C00226) and the library's pim, pop and ug: pim's C00227 and ug's C00229 against their twins
    why  C00223 and C00225 (EV_DECOMPOSITION's) by their places after C00226 (L); pop's term cancels
    why  (qg holds pop with the weight 1) and the compiler keeps it with C00228, which is 0
  term L evc_qgm(r)
    why  the contribution (evc_qgm), the last slot of the window (5, end)

variable evc_qfd L type c vpq n
  why  a contribution of taxes, as evc_qo
variable evc_qfd_i L type c vpq n
  why  a contribution of taxes, as evc_qo
variable evc_qfd_ij L type c vpq n
  why  a contribution of taxes, as evc_qo
variable evc_qpm L type c vpq n
  why  a contribution of taxes, as evc_qo
variable evc_qpm_i L type c vpq n
  why  a contribution of taxes, as evc_qo
variable evc_qpd L type c vpq n
  why  a contribution of taxes, as evc_qo
variable evc_qpd_i L type c vpq n
  why  a contribution of taxes, as evc_qo
variable evc_qgm L type c vpq n
  why  a contribution of taxes, as evc_qo
