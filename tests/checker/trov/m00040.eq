# trov's block m00040 in original form: the EV twins of the regional
# household's budget (distribution parameters, utility elasticity, private,
# government and saving expenditure, the utility of saving), the income that
# buys the new utility at base prices, the equivalent variation by region
# and in the world, and its decomposition.
#
# Sets: 1 regions, 2 traded goods, 3 margin goods, 6 endowments, 7 produced
# goods, 8 demanded goods, 9 every good. Tags as in m00022.eq; EV twins as
# in m00039.eq: the EV copies of the core coefficients, the variables of the
# EV coefficients' updates, no price terms.
model trov
block m00040

equation DPARAVEV 161
  rows (all,r,S1)
  term G dparavgev(r) - XSHRPRIVEV(r) * dppriv(r) - XSHRGOVEV(r) * dpgov(r) - XSHRSAVEEV(r) * dpsave(r)
    why  the EV twin of DPARAV: the average shift of the distribution parameters at the EV expenditure
    why  shares XSHRPRIVEV, XSHRGOVEV, XSHRSAVEEV (model coefficients that no compiled code reads);
    why  dparavgev, the variable over the regions between EV's and the world's (eqvar, eqvarwld) that no
    why  compiled code names; four slots of the window (0, end)
    alt  eqvarsum(r) - XSHRPRIVEV(r) * dppriv(r) - XSHRGOVEV(r) * dpgov(r) - XSHRSAVEEV(r) * dpsave(r)

equation UTILITELASTICEV 162
  rows (all,r,S1)
  term L elasutilev(r) - XSHRPRIVEV(r) * elasprivev(r) + dparavgev(r)
    why  the EV twin of UTILITELASTIC: the change of UTILELASEV (elasutilev, its update) from the private
    why  share times the change of UELASPRIVEV (elasprivev) less the average shift (dparavgev); three slots

equation PCONSEXPEV 163
  rows (all,r,S1)
  term L ypev(r) - yev(r) - dppriv(r) + elasprivev(r) - elasutilev(r)
    why  the EV twin of PRIVCONSEXP: private expenditure at base prices (ypev) from the EV income (yev);
    why  five slots

equation GOVCONSEXPEV 164
  rows (all,r,S1)
  term L qgovev(r) - yev(r) - dpgov(r) - elasutilev(r)
    why  the EV twin of GOVCONSEXP (qgovev, GOVEXPEV's update); four slots

equation SAVINGEV 165
  rows (all,r,S1)
  term L qsaveev(r) - yev(r) - dpsave(r) - elasutilev(r)
    why  the EV twin of SAVING: saving at base prices (qsaveev, SAVEEV's update) has no price term; four
    why  slots

equation SAVEUEV 166
  rows (all,r,S1)
  term L usaveev(r) - qsaveev(r)
    why  the quantity of saving at base prices (usaveev, whose change less pop's moves UTILSAVEEV, as qsaving
    why  moves UTILSAVE) is saving's value at base prices (qsaveev); two slots

equation INCOME_EQUIV 167
  rows (all,r,S1)
  term C -DPARPRIV(r) * LOG(UTILPRIVEV(r)) * dppriv(r) - DPARGOV(r) * LOG(UTILGOVEV(r)) * dpgov(r) - DPARSAVE(r) * LOG(UTILSAVEEV(r)) * dpsave(r)
  term C -(yev(r) - pop(r)) / UTILELASEV(r)
    why  routines 1074 to 1077 and 1080: UTILITY's form at the EV coefficients, in the EV income per head
  term G utilpc(r) - utilshift(r)
    why  the EV income buys the new utility per head (utilpc, UTILITY's) at base prices, with UTILITY's
    why  shift (utilshift): the two slots of the window (131, 200)
    alt  utilpc(r) - elasprivev(r)

equation EVREG 168
  rows (all,r,S1)
  term C -INCOMEEV(r) / 100 * yev(r)
    why  routine 1081's entry
  term G eqvar(r)
    why  the equivalent variation, the change of INCOMEEV (eqvar, a change variable, the first over
    why  the regions after the EV group's update variables in the window (200, end)); coefficient 1
    alt  dparavgev(r)

equation EVWLD 169
  rows
  term G eqvarwld - SUM(r, S1, eqvar(r))
    why  the world's equivalent variation (eqvarwld, the first array-less variable after eqvar), the
    why  regions' sum; two slots
    alt  eqvarsumwld - SUM(r, S1, eqvar(r))

equation EV_DECOMPOSITION 170
  rows (all,r,S1)
  term C -0.01 * EVSCALFACT(r) * SUM(k, S9, PTAX(k,r) * (qo(k,r) - pop(r)))
  term C -0.01 * EVSCALFACT(r) * SUM(j, S7, SUM(e, S6, ETAX(e,j,r) * (qfe(e,j,r) - pop(r))))
  term C -0.01 * EVSCALFACT(r) * SUM(j, S7, SUM(i, S2, IFTAX(i,j,r) * (qfm(i,j,r) - pop(r)) + DFTAX(i,j,r) * (qfd(i,j,r) - pop(r))))
  term C -0.01 * EVSCALFACT(r) * SUM(i, S2, IPTAX(i,r) * (qpm(i,r) - pop(r)) + DPTAX(i,r) * (qpd(i,r) - pop(r)))
  term C -0.01 * EVSCALFACT(r) * SUM(i, S2, IGTAX(i,r) * (qgm(i,r) - pop(r)) + DGTAX(i,r) * (qgd(i,r) - pop(r)))
  term C -0.01 * EVSCALFACT(r) * SUM(i, S2, SUM(s, S1, XTAXD(i,r,s) * (qxs(i,r,s) - pop(r)) + MTAX(i,s,r) * (qxs(i,s,r) - pop(r))))
    why  the allocative effects, each tax times its quantity per head: routines 1086, 1089, 1091, 1093,
    why  1096, 1099 to 1102, 1117, 1118 and, through the backsolves of qfe, qfm, qpm and qgm, the
    why  condensation coefficients of pm (C00356), ps (C00308) and qo (C00309), and of the library's
    why  pim, pfe and ug; the pop terms fold with the endowments' and income's into C00224
  term C -0.01 * EVSCALFACT(r) * (SUM(e, S6, VOA(SS16(e),r) * (qo(SS16(e),r) - pop(r))) - VDEP(r) * (kb(r) - pop(r)))
    why  the endowment effect per head: routines 1091 and 1094
  term C -0.01 * EVSCALFACT(r) * SUM(j, S7, VOA(SS17(j),r) * ao(j,r) + VVA(j,r) * ava(j,r) + SUM(e, S6, VFA(SS7(e),j,r) * afe(e,j,r)) + SUM(i, S2, VFA(SS8(i),j,r) * af(i,j,r)))
    why  the technology effects: routine 1112 (afall) and the library's terms in the shifts of ao, ava,
    why  afe and af through their backsolves (the eight slots of the window (77, 91), the four of
    why  (91, 99)), folded with the technology shares of the tax effects
  term C -0.01 * EVSCALFACT(r) * SUM(f, S12, SUM(i, S2, VFA(SS8(i),SS22(f),r)) * apurch(f,r))
    why  the farm sectors' purchased-input technology, as af's at the inputs' VFA: the added routine 1864
  term C -0.01 * EVSCALFACT(r) * SUM(j, S25, VOM(SS80(j),r) * (1 + c00135(j,r)) * mobshift(j,r))
    why  the mobile endowments that their users buy beyond what their owners sell: the groups' supplies
    why  at their quantity shares add up to qo + (1 + c00135) mobshift (E_PMCOMPM, ENDWAGR_SUPPLY,
    why  ENDWNAGR_SUPPLY), valued at the endowment's market price: the added routine 1866
  term C -0.01 * EVSCALFACT(r) * SUM(m, S3, SUM(i, S2, SUM(s, S1, VTMFSD(m,i,s,r) * atmfsd(m,i,s,r))))
  term C -0.01 * EVSCALFACT(r) * SUM(i, S2, SUM(s, S1, VIMS(i,s,r) * ams(i,s,r)))
    why  the technology of transport (routine 1121's atm and the three slots of the window (120, 127)
    why  for atf, ats, atd) and of imports (routine 1103)
  term C -0.01 * EVSCALFACT(r) * (SUM(m, S3, VST(m,r) * pm(SS14(m),r) - VTMD(m,r) * pt(m)) + SUM(i, S2, SUM(s, S1, VXWD(i,r,s) * pfob(i,r,s) - VXWD(i,s,r) * pfob(i,s,r))))
    why  the terms of trade in goods and transport: routines 1087, 1119, 1120, 1125
  term C -0.01 * EVSCALFACT(r) * (NETINV(r) * pcgds(r) - SAVE(r) * psave(r))
    why  the terms of trade in saving and investment: routines 1085 and 1095
  term C -0.01 * INCOME(r) * pop(r)
    why  the growth of population at the base income: with the terms per head, C00224 (pop)
  term G eqvarsum(r)
    why  the equivalent variation as the sum of its parts (eqvarsum, a change variable over the regions
    why  that no compiled code names), the slot of the window (127, end)
    alt  dparavgev(r)

# The variables these equations bring in: change type, VPQ type and, for a
# change variable, its levels coefficient (none: no coefficient holds it).
variable elasutilev L type p vpq n
  why  the change of the utility elasticity UTILELASEV (its update)
variable usaveev L type p vpq q
  why  the quantity of saving at base prices (UTILSAVEEV's update)
variable qsaveev L type p vpq q
  why  saving at base prices (SAVEEV's update): a quantity
variable yev L type p vpq q
  why  the EV income, at base prices (INCOMEEV's update): a quantity
variable eqvar G type c vpq q level INCOMEEV
  why  the equivalent variation, the change of INCOMEEV (EVREG)
  alt  vpq v
variable dparavgev G type p vpq n
  why  the average shift of the distribution parameters at the EV shares (DPARAVEV)
  alt  vpq p
variable eqvarwld G type c vpq q
  why  the world's equivalent variation (EVWLD)
  alt  vpq v
variable eqvarsum G type c vpq q level INCOMEEV
  why  the equivalent variation as the sum of its parts (EV_DECOMPOSITION): at the base, the change of
  why  INCOMEEV
  alt  vpq v
