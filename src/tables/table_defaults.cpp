// Module table: the defaults of one new entry of each model table, the code
// names of coefficients and variables, and the allocators of the lists that
// only the model compiler fills.
#include <string>

#include "base/fortran_format.h"
#include "base/run_state.h"
#include "tables/qbqgcom1.h"
#include "tables/table.h"

namespace table {

namespace {

table_state g;
const bool registered = run_state::add_reset([] { g = table_state{}; });

// A: "p" and "d" only; no change when large enough; "d" keeps and retries.
constexpr table_store::rules protocol_a{true, true, false, false, true, true};
// B: "p", "d" (keeping) and "dnc", every "d" reallocates, retry with minval.
constexpr table_store::rules protocol_b{false, true, true, false, true, true};
// C: "d" frees and allocates anew; every other action allocates.
constexpr table_store::rules protocol_c{false, false, false, false, false, false};

template <typename T>
void set_if(alloc_array<T>& a, std::int32_t n, const T& v) {
  if (a && n >= 1 && static_cast<std::size_t>(n) <= a->size()) table_store::at(a, n) = v;
}
void set_if(alloc_array<bool>& a, std::int32_t n, bool v) {
  if (a && n >= 1 && static_cast<std::size_t>(n) <= a->size()) table_store::at(a, n) = v;
}

}  // namespace

table_state& vars() {
  (void)registered;
  return g;
}

void qbnewst(std::int32_t n, termination::status_ref) {
  auto& s = qbqgcom1::vars();
  set_if(s.stnam, n, text<12>{});
  for (auto* a : {&s.stszub, &s.stadd, &s.stszcn, &s.stelfn, &s.stiscn, &s.stiecn, &s.stisin, &s.stiein})
    set_if(*a, n, 0);
  for (auto* a : {&s.stnamedby, &s.stszst, &s.stelst}) set_if(*a, n, 'u');
  set_if(s.stelhd, n, text<4>{});
  set_if(s.sttp, n, ' ');
  set_if(s.stpostsim, n, 'n');
  set_if(s.stistm, n, text<6>{});
}

void qbnewud(std::int32_t n, termination::status_ref) {
  auto& s = qbqgcom1::vars();
  for (auto* a : {&s.udlscn, &s.udncvi, &s.udcvip}) set_if(*a, n, 0);
  set_if(s.udtp, n, 'p');
  set_if(s.udastp, n, 'n');
  set_if(s.udlscs, n, text<12>{});
}

void qbnewvc(std::int32_t n, termination::status_ref) {
  auto& s = qbqgcom1::vars();
  set_if(s.vcnam, n, text<15>{});
  for (auto* a : {&s.vcnind, &s.vclsbn, &s.vcstnp, &s.vcbseq, &s.vcbsor, &s.ncsmvc, &s.vclev}) set_if(*a, n, 0);
  set_if(s.vcsm, n, false);
  set_if(s.vctp, n, 'p');
  set_if(s.vcstat, n, 'c');
  set_if(s.vclb, n, text<80>{});
  set_if(s.vclevc, n, text<16>{});
  set_if(s.vcvpqtype, n, 'u');
  set_if(s.vchasios, n, 'n');
}

void qbnewcs(std::int32_t n, termination::status_ref) {
  auto& s = qbqgcom1::vars();
  set_if(s.csnam, n, text<12>{});
  for (auto* a : {&s.cslsbn, &s.cslmdn, &s.csdif, &s.csnind, &s.csstnp, &s.csmpdm, &s.csmpcd, &s.csvrp, &s.cschlen})
    set_if(*a, n, 0);
  set_if(s.cssm, n, false);
  set_if(s.csow, n, false);
  set_if(s.cslb, n, text<80>{});
  set_if(s.cstp, n, ' ');
  for (auto* a : {&s.csiufm, &s.cspostsim, &s.csas}) set_if(*a, n, 'n');
  set_if(s.csmptp, n, text<2>("? "));
  set_if(s.csvpqtype, n, 'u');
}

void qbneweq(std::int32_t n, termination::status_ref) {
  auto& s = qbqgcom1::vars();
  set_if(s.eqnam, n, text<20>{});
  for (auto* a : {&s.eqnind, &s.eqstnp, &s.eqign, &s.eqhomotopycsno}) set_if(*a, n, 0);
  set_if(s.eqsm, n, false);
  set_if(s.eqstat, n, 'c');
  set_if(s.eqlb, n, text<80>{});
  set_if(s.eqorig, n, text<6>{});
  for (auto* a : {&s.eqendename_lno, &s.eqendename_cno, &s.eqendformula_lno, &s.eqendformula_cno}) set_if(*a, n, -1);
}

void qbnewfm(std::int32_t n, termination::status_ref) {
  auto& s = qbqgcom1::vars();
  set_if(s.fmlscs, n, text<12>{});
  for (auto* a : {&s.fmlscn, &s.fmncsi, &s.fmcsip, &s.fminitwrudvfileno, &s.fmsizelhsmapinfo,
                  &s.fmloopcontrolloopindex, &s.fmloopcontrolloopigno})
    set_if(*a, n, 0);
  set_if(s.fmsm, n, false);
  for (auto* a : {&s.fminit, &s.fminitwrudv, &s.fmhasras, &s.fmhasrandom}) set_if(*a, n, 'n');
  set_if(s.fminitwrudvheader, n, text<4>{});
  set_if(s.fminitwrudvlongname, n, text<70>{});
  set_if(s.fmastp, n, ' ');
  set_if(s.fmtp, n, 'u');
  set_if(s.fmloopcontrolchecktype, n, 'u');
  set_if(s.fmlb, n, text<80>{});
}

void qbnewrd(std::int32_t n, termination::status_ref) {
  auto& s = qbqgcom1::vars();
  set_if(s.rdcsn, n, 0);
  set_if(s.rdfln, n, 0);
  set_if(s.rdsm, n, false);
  for (auto* a : {&s.rdinit, &s.rdud, &s.rdifheaderexists, &s.rdastp}) set_if(*a, n, 'n');
  set_if(s.rdtp, n, ' ');
  set_if(s.rdhd, n, text<4>{});
  set_if(s.rdlnm, n, text<70>{});
  if (s.rdarg && n >= 1 && n <= s.mmnrd) {
    for (std::int32_t k = 1; k <= qbqgcom1::max_args; ++k)
      (*s.rdarg)[static_cast<std::size_t>(n - 1) + static_cast<std::size_t>(s.mmnrd) * static_cast<std::size_t>(k - 1)] = 0;
  }
}

void qbnewig(std::int32_t n, termination::status_ref) {
  auto& s = qbqgcom1::vars();
  set_if(s.igtp, n, text<2>{});
  set_if(s.igpostsim, n, 'n');
  for (auto* a : {&s.iglno, &s.igtbn, &s.ncsrig, &s.igcno}) set_if(*a, n, -1);
  if (s.igsc) {
    for (auto* a : {&s.igsc, &s.igec, &s.igendlno, &s.igendcno, &s.igslineqn, &s.igelineqn}) set_if(*a, n, -1);
    for (auto* a : {&s.igsyer, &s.igsmer, &s.igiskw}) set_if(*a, n, 'n');
  }
}

void qbcdcuvn(std::string_view csvctp, std::int32_t csvcno, krrun::field_ref outputstring,
              std::int32_t& lenoutputstring, termination::status_ref errmes) {
  constexpr std::string_view tag = "QBCDCUVN";
  const auto& s = qbqgcom1::vars();
  char letter = ' ';
  std::int32_t count = 0;
  if (csvctp == "cs") {
    letter = 'C';
    count = s.numcs;
  } else if (csvctp == "uc") {
    letter = 'U';
    count = s.numcs;
  } else if (csvctp == "vc") {
    letter = 'V';
    count = s.numvc;
  } else {
    termination::status_stop(tag, "E-Unexpected CSVCTP: " + std::string(csvctp), termination::prog_err_id, errmes);
    return;
  }
  if (csvcno < 1 || csvcno > count) {
    termination::status_stop(tag, "E-Unexpected CSVCNO for coef", termination::prog_err_id, errmes);
    return;
  }
  if (g.doubleprechere && letter != 'V' && table_store::at(s.cstp, csvcno) != 'r') {
    termination::status_stop(tag, "E-Cannot make double precision Coef name for int coeff",
                             termination::prog_err_id, errmes);
    return;
  }
  // A number too large for I5.5 shows as "*****".
  std::string out = std::string(1, letter) + *ffmt::format_int(csvcno, "I5.5");
  if (g.doubleprechere) out += "DBL";
  lenoutputstring = static_cast<std::int32_t>(out.size());
  outputstring.set(out);
}

void qbalvcoccinfo(std::string_view action, std::int32_t desval, std::int32_t minval, termination::status_ref errmes) {
  table_store::group grp;
  grp.add(g.vcoccinfo).add(g.vcoccsinfo);
  table_store::allocate_group("QBALVcOccInfo", action, grp, g.dimvcoccinfo, desval, minval, protocol_a, errmes);
}

void qbaleqoccinfo(std::string_view action, std::int32_t desval, std::int32_t minval, termination::status_ref errmes) {
  table_store::group grp;
  grp.add(g.eqoccinfo);
  table_store::allocate_group("QBALEqOccInfo", action, grp, g.dimeqoccinfo, desval, minval, protocol_a, errmes);
}

void qbaomt(std::string_view action, std::int32_t desval, std::int32_t minval, termination::status_ref errmes) {
  table_store::group grp;
  grp.add(g.omtvrn);
  table_store::allocate_group("QBAOMT", action, grp, g.mmnomt, desval, minval, protocol_b, errmes);
}

void qbabst(std::string_view action, std::int32_t desval, std::int32_t minval, termination::status_ref errmes) {
  table_store::group grp;
  grp.add(g.bsteqn).add(g.bstvrn).add(g.bsttp);
  table_store::allocate_group("QBABST", action, grp, g.mmnbst, desval, minval, protocol_b, errmes);
}

void qbacsf(std::string_view action, std::int32_t desval, std::int32_t minval, termination::status_ref errmes) {
  auto& s = qbqgcom1::vars();
  table_store::group grp;
  grp.add(s.fmcsi);
  table_store::allocate_group("QBACSF", action, grp, s.mmncsf, desval, minval, protocol_b, errmes);
}

void qbasmv(std::string_view action, std::int32_t desval, std::int32_t minval, termination::status_ref errmes) {
  table_store::group grp;
  grp.add(g.csmvc);
  table_store::allocate_group("QBASMV", action, grp, g.dcsmvc, desval, minval, protocol_b, errmes);
}

void qbavrs(std::string_view action, std::int32_t desval, std::int32_t minval, termination::status_ref errmes) {
  table_store::group grp;
  grp.add(g.csvrst);
  table_store::allocate_group("QBAVRS", action, grp, g.dcsvrs, desval, minval, protocol_b, errmes);
}

void qbacst(std::string_view action, std::int32_t desval, std::int32_t minval, termination::status_ref errmes) {
  auto& s = qbqgcom1::vars();
  table_store::group grp;
  grp.add(g.csstn);
  table_store::allocate_group("QBACST", action, grp, s.mmcstn, desval, minval, protocol_b, errmes);
}

void qbanin(std::string_view action, std::int32_t desval, std::int32_t minval, termination::status_ref errmes) {
  table_store::group grp;
  grp.add(g.innam).add(g.inlsbn).add(g.inblsbn).add(g.inmap).add(g.extin).add(g.indexinloop).add(g.inocsm);
  table_store::allocate_group("QBANIN", action, grp, g.mmnin, desval, minval, protocol_b, errmes);
}

void qbavst(std::string_view action, std::int32_t desval, termination::status_ref errmes) {
  auto& s = qbqgcom1::vars();
  table_store::group grp;
  grp.add(g.vcstn);
  table_store::allocate_group("QBAVST", action, grp, s.mmvstn, desval, desval, protocol_c, errmes);
}

void qbalzd(std::string_view action, std::int32_t desval, termination::status_ref errmes) {
  table_store::group grp;
  grp.add(g.zdtype).add(g.zdcsn).add(g.zdrc);
  table_store::allocate_group("QBALZD", action, grp, g.mmnzd, desval, desval, protocol_c, errmes);
}

}  // namespace table
