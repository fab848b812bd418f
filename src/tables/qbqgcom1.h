// Module qbqgcom1: the model tables shared by the whole program.
//
// Every entity of a kind (set, subset, coefficient, variable, equation,
// statement, formula, update, logical file, read, write, transfer, display,
// mapping) has a number from 1 upward in model order; each table is a group of
// parallel arrays indexed by that number, with a used count (num..) and an
// allocated maximum (mmn..) that only the group's allocator writes. The main
// program allocates every group once from the counts of the Auxiliary
// Statement file; the Auxiliary Table file readers fill them; a few routines
// add entities and grow a group. All allocators follow the protocol of
// table_store.h.
//
// Arrays are 1-based: element 0 of a vector is entity 1 (table_store::at).
// Two-dimensional arrays (entity, k) are column-major: entity fastest.
// Text flags of one character are `char`; wider texts are fixed_text::text.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "base/fixed_text.h"
#include "base/termination.h"
#include "tables/table_store.h"

namespace qbqgcom1 {

using table_store::alloc_array;
using fixed_text::text;

// Largest number of arguments of a coefficient, variable, read, write or display.
inline constexpr std::int32_t max_args = 7;
// Unset subset positions.
inline constexpr std::int64_t unset_subset_pos = -9653;
// Fixed capacities of the loop tables and the WRITE(TABLE) list.
inline constexpr std::int32_t dimloopigarray = 600;
inline constexpr std::int32_t dimloopigstack = 500;
inline constexpr std::int32_t dimcvwritetable = 10000;
// Actual-file slots per logical file.
inline constexpr std::int32_t afn_slots = 9;
inline constexpr std::size_t afn_width = 512;

// A loop begin or end statement.
struct tploopig {
  std::int32_t igno = 0;
  char beginendtype = ' ';     // "b" begin, "e" end
  std::int32_t indexnumber = 0;
  std::int32_t setnumber = 0;
  std::int32_t matchingigno = 0;
  std::int32_t loopvalue = -1;
  text<32> loopname{};
  std::int32_t looplevel = 0;
  std::int32_t switch_axsun = 0;
  bool echostatus = false;
};

// The slowest submatrix computations.
struct tpsmcpuinfo {
  std::int32_t vcno = 0;
  std::int32_t eqno = 0;
  float cputime = 0.0f;
};
inline constexpr std::int32_t numsmcpuinfo = 10;

// A variable and equation pair of the submatrix table.
struct tpsubmatinfo {
  std::int32_t vcno = 0;
  std::int32_t eqno = 0;
};

// Value holders of one coefficient.
struct tpsinglevec { alloc_array<float> vector; };
struct tpdoublevec { alloc_array<double> vector; };
struct tpintvec { alloc_array<std::int32_t> vector; };
struct tpcharvec { alloc_array<char> vector; };

struct qbqgcom1_state {
  // The seed of the run time's random generator; absent until the random
  // start-up allocates and fills it. The main program later gives it back to
  // the generator.
  std::optional<std::vector<std::int32_t>> origseedvalues;

  // Counts: used and allocated.
  std::int32_t numst = 0, mmnst = 0;
  std::int32_t numss = 0, mmnss = 0;
  std::int32_t numcs = 0, mmncs = 0;
  std::int32_t numvc = 0, mmnvc = 0;
  std::int32_t numeq = 0, mmneq = 0;
  std::int32_t numig = 0, mmnig = 0;
  std::int32_t numfm = 0, mmnfm = 0;
  std::int32_t numud = 0, mmnud = 0;
  std::int32_t numfl = 0, mmnfl = 0;
  std::int32_t numrd = 0, mmnrd = 0;
  std::int32_t numwr = 0, mmnwr = 0;
  std::int32_t numtr = 0, mmntr = 0;
  std::int32_t numds = 0, mmnds = 0;
  std::int32_t nummf = 0, mmnmf = 0;
  // Maxima of the model compiler's statement reader (never set at run time).
  std::int32_t mmcstn = 0, mmncsf = 0, mmvstn = 0;

  bool haveconvertediinstosums = false;  // header "CITS" holds "y"
  bool convertiinstosums = false;        // the parser's switch; false at run time
  std::int32_t maxdimptrqgprog = 0;      // header "MXDP"

  // ---- Sets: shared fields (kept by a growing "d").
  alloc_array<text<12>> stnam;
  alloc_array<text<80>> stlb;
  alloc_array<char> stnamedby;  // "u" default, "s" added by the program
  alloc_array<char> sttp;
  alloc_array<std::int32_t> stszub;
  alloc_array<char> stszst;
  alloc_array<std::int32_t> stszcn;
  alloc_array<char> stpostsim;
  alloc_array<text<6>> stistm;
  alloc_array<std::int32_t> stisin, stiscn, stiein, stiecn;
  alloc_array<char> stelst;
  alloc_array<text<4>> stelhd;
  alloc_array<std::int32_t> stelfn;
  alloc_array<std::int32_t> stadd;
  // Sets: run-time fields.
  alloc_array<std::int32_t> ssz;  // -1 until the SET statement has run
  alloc_array<std::int32_t> stist;
  alloc_array<char> stelstorig;
  alloc_array<std::int64_t> eladi8;  // 8-byte copy of stadd, on demand

  // ---- Subsets: shared fields.
  alloc_array<std::int32_t> ssltsn, ssbgsn, ssenfn;
  alloc_array<text<4>> ssenhd;
  alloc_array<char> sspostsim, sstp;
  // Subsets: run-time fields.
  alloc_array<std::int64_t> ssios;   // -9653 until computed
  alloc_array<std::int64_t> ssmpst;  // mmnss + 1 entries; -9653 until the map is built

  // ---- Coefficients: shared fields.
  alloc_array<text<12>> csnam;
  alloc_array<text<80>> cslb;
  alloc_array<char> cstp;
  alloc_array<std::int32_t> csnind, csstnp;
  alloc_array<char> cspostsim, csiufm;
  alloc_array<bool> csow;
  alloc_array<char> csas, csvpqtype;
  alloc_array<std::int32_t> csvrp;
  alloc_array<text<2>> csmptp;
  alloc_array<std::int32_t> csmpdm, csmpcd, csdif, cschlen;
  // Coefficients: model compiler's extension.
  alloc_array<bool> cssm;
  alloc_array<std::int32_t> cslsbn, cslmdn;
  // Coefficients: run-time fields.
  alloc_array<std::int32_t> csdim;   // (mmncs, 7)
  alloc_array<std::int64_t> csmult;  // (mmncs, 7)
  alloc_array<std::int64_t> cssize;  // -1 until allocated
  alloc_array<bool> csisallocated, csucisallocated;
  alloc_array<std::int32_t> cschwkst;
  alloc_array<std::int32_t> ucwkst;  // mmncs + 1 entries
  alloc_array<std::int64_t> dwkpos;
  alloc_array<char> cssmch, cscalc, csnud, csrangecheckedthisstep;
  alloc_array<tpsinglevec> mvsinglevectargetarr, mvucsinglevectargetarr;
  alloc_array<tpdoublevec> mvdoublevectargetarr, mvucdoublevectargetarr;
  alloc_array<tpintvec> mvintvectargetarr;
  alloc_array<tpcharvec> mvcharvectargetarr;
  alloc_array<std::int32_t> cspos;
  alloc_array<float> csudcputime;
  // Constant texts and the string work store.
  alloc_array<char> mvchconst;
  alloc_array<std::int32_t> lenmvchconst;
  std::int32_t dimmvchconst = 0, dimlenmvchconst = 0, nummvchconst = 0, topmvchconst = 0;
  alloc_array<char> mvstrwork;
  alloc_array<std::int32_t> mvstrlen, mvstrstartpos;
  std::int32_t dimmvstrwork = 0, topmvstrwork = 0, mmmvstr = 0;
  // Memory totals in bytes.
  std::int64_t maxprecsmem = 0, maxpostcsmem = 0, totprecsmemnow = 0, totpostcsmemnow = 0;
  std::int64_t maxucmem = 0, totucmem = 0, maxvcmem = 0, totvcmem = 0;

  // ---- Variables: shared fields (not kept by "d").
  alloc_array<text<15>> vcnam;
  alloc_array<text<80>> vclb;
  alloc_array<char> vctp, vcstat;
  alloc_array<std::int32_t> vcnind;  // mmnvc + 1 entries
  alloc_array<std::int32_t> vcstnp, ncsmvc, vclev;
  alloc_array<text<16>> vclevc;
  alloc_array<char> vcvpqtype, vchasios;
  // Variables: model compiler's extension.
  alloc_array<std::int32_t> vclsbn, vcbsor;
  alloc_array<bool> vcsm;
  // Variables: run-time fields.
  alloc_array<std::int32_t> ncp;
  alloc_array<std::int32_t> vcwkst;  // mmnvc + 1 entries
  alloc_array<std::int32_t> colbf;
  alloc_array<std::int32_t> vcdim;   // (mmnvc, 7)
  alloc_array<std::int64_t> vcmult;  // (mmnvc, 7)
  alloc_array<char> vcpgch, smnd;
  alloc_array<std::int32_t> vcbseq;
  alloc_array<float> vcbscputime;

  // ---- Loops.
  std::array<tploopig, dimloopigarray> loopigarray{};
  std::int32_t numloopig = 0;
  std::array<tploopig, dimloopigstack> loopigstack{};
  std::int32_t toploopigstack = 0;

  // ---- Statements.
  alloc_array<text<2>> igtp;
  alloc_array<std::int32_t> iglno, igcno, igtbn, ncsrig;
  alloc_array<char> igpostsim, doig;
  alloc_array<bool> igdone;
  std::int32_t tcsrig = 0, dcsrig = 0;
  alloc_array<std::int32_t> csrig;
  // Statements: model compiler only.
  alloc_array<std::int32_t> igsc, igec, igendlno, igendcno, igslineqn, igelineqn;
  alloc_array<char> igsyer, igsmer, igiskw;
  std::int32_t numigendcheck = 0;

  // ---- Equations.
  alloc_array<text<20>> eqnam;
  alloc_array<text<80>> eqlb;
  alloc_array<char> eqstat, eqpgch;
  alloc_array<std::int32_t> eqnind, eqstnp, eqnsubmat, neq, rowbf;
  std::int32_t neqstn = 0, deqstn = 0, numceq = 0;
  alloc_array<std::int32_t> eqstn;
  alloc_array<text<20>> ceqnam;
  alloc_array<float> ceqrinfo;  // (numceq, numcvc)
  // Equations: model compiler only.
  alloc_array<bool> eqsm;
  alloc_array<text<6>> eqorig;
  alloc_array<std::int32_t> eqign, eqendename_lno, eqendename_cno, eqendformula_lno,
      eqendformula_cno, eqhomotopycsno;
  std::int32_t mmestn = 0;
  // Submatrices.
  std::array<tpsmcpuinfo, numsmcpuinfo> smtopcpuinfo{};
  float minsmtopcputime = 0.0f;
  std::int32_t minsmtopcpupos = 0;
  alloc_array<tpsubmatinfo> sminfo;
  std::int32_t numsm = 0;

  // ---- Formulas.
  alloc_array<char> fmtp, fminit, fmhasras, fmhasrandom, fminitwrudv, fmloopcontrolchecktype;
  alloc_array<std::int32_t> fmlscn, fmsizelhsmapinfo, fminitwrudvfileno, fmloopcontrolloopindex;
  alloc_array<text<4>> fminitwrudvheader;
  alloc_array<text<70>> fminitwrudvlongname;
  alloc_array<float> fmcputime;
  alloc_array<std::int32_t> fmlhsmapinfo;
  std::int32_t topfmlhsmapinfo = 0, dimfmlhsmapinfo = 0;
  // Formulas: model compiler only.
  alloc_array<text<12>> fmlscs;
  alloc_array<std::int32_t> fmncsi, fmcsip, fmloopcontrolloopigno;
  alloc_array<char> fmastp;
  alloc_array<text<80>> fmlb;
  alloc_array<bool> fmsm;
  alloc_array<std::int32_t> fmcsi;

  // ---- Updates.
  alloc_array<char> udtp;
  alloc_array<std::int32_t> udlscn, udncvi, udcvip;
  alloc_array<std::int32_t> udcvi;
  std::int32_t dimudcvi = 0;
  // Updates: model compiler only.
  alloc_array<char> udastp;
  alloc_array<text<12>> udlscs;
  std::int32_t mmncvu = 0;

  // ---- Logical files.
  alloc_array<text<20>> fllnam;
  alloc_array<text<40>> flanam;
  alloc_array<text<3>> fltyp, fltoo;
  alloc_array<char> flstat, flfm, flspsp, fludst, fltempcopy;
  alloc_array<bool> flsm;
  alloc_array<text<80>> fllb;
  alloc_array<std::int32_t> flrls, flntru;
  alloc_array<text<4>> fludh1;
  alloc_array<text<afn_width>> afn;  // (mmnfl, 9)
  alloc_array<char> afs;              // (mmnfl, 9)

  // ---- Reads.
  alloc_array<std::int32_t> rdfln, rdcsn, rddrls;
  alloc_array<text<4>> rdhd;
  alloc_array<text<70>> rdlnm;
  alloc_array<char> rdtp, rdinit, rdifheaderexists, rdtxor, rdud;
  alloc_array<std::int32_t> rdarg, rdseteltisin;  // (mmnrd, 7)
  alloc_array<char> rdastp;
  alloc_array<bool> rdsm;

  // ---- Writes.
  alloc_array<std::int32_t> wrfln, wrcsn, numcvwritetable;
  alloc_array<text<4>> wrhd;
  alloc_array<char> wrvltp, wrtabletype, wrtp, wrmaptp;
  alloc_array<text<70>> wrln;
  alloc_array<text<80>> wrlb;
  alloc_array<std::int32_t> wrarg, wrseteltisin;  // (mmnwr, 7)
  alloc_array<bool> wrvar;
  std::array<std::int32_t, dimcvwritetable> cvwritetable{};
  std::int32_t totcvwritetable = 0;
  alloc_array<char> wrastp;
  alloc_array<bool> wrsm;

  // ---- Displays.
  alloc_array<text<80>> dslb;
  alloc_array<std::int32_t> dsarg, dsseteltisin;  // (mmnds, 7)
  alloc_array<std::int32_t> dscsn;
  alloc_array<char> dsastp;
  alloc_array<bool> dssm;

  // ---- Transfers.
  alloc_array<std::int32_t> trfln1, trfln2;
  alloc_array<text<4>> trhd;
  alloc_array<char> trifheaderexists;

  // ---- Mappings.
  alloc_array<std::int32_t> mfdomain, mfcodomain;
  alloc_array<char> mfneededforqgormv, mfpostsim, mfneededhere, mfvalueschecked;
  alloc_array<std::int32_t> mfskippos;
  alloc_array<std::int32_t> mfvaluesarray;
  std::int32_t dimmfvaluesarray = 0, topmfvaluesarray = 0;
  bool mfalldonefstpas = false;
  std::int32_t nummfendcheck = 0;
};

qbqgcom1_state& vars();

// Arrays of other modules that are indexed by set or subset number register a
// function that adds them (when allocated) to a group; the set and subset
// cores grow them together with the tables. Registration is done once at
// start-up, like the resets.
using companion_fn = void (*)(table_store::group&);
bool add_set_companion(companion_fn f);
bool add_subset_companion(companion_fn f);

// ---- Sets and subsets.
void qbalst(std::string_view action, std::int32_t desval, std::int32_t minval,
            termination::status_ref errmes);
void allst(std::string_view action, std::int32_t maximum, termination::status_ref errmes);
void qbalss(std::string_view action, std::int32_t desval, std::int32_t minval,
            termination::status_ref errmes);
void allss(std::string_view action, std::int32_t maximum, termination::status_ref errmes);
// Whether set setno belongs to the post-simulation part. A letter other than
// "y" or "n" stops with "E-Unexpected STPOSTSIM for small set: " followed by
// the letter (internal error, tag "STIsPostsim", the text put into errmes
// first); it ends the run.
bool stispostsim(std::int32_t setno, termination::status_ref errmes);
void setupeladi8(termination::status_ref errmes);
void dealleladi8(termination::status_ref errmes);

// ---- Coefficients.
void qbqgalcs(std::string_view action, std::int32_t desval, termination::status_ref errmes);
void qbalcs(std::string_view action, std::int32_t desval, std::int32_t minval,
            termination::status_ref errmes);
void allcs(std::int32_t maximum, termination::status_ref errmes);
// Sets csdim and csmult of coefficient ic from ssz of its argument sets in
// the flat list csstn (entry k is csstn[k - 1]) from csstnp(ic) onward.
void set_cs_multipliers(std::int32_t ic, std::span<const std::int32_t> csstn);
void incsizemvstrwork(std::int32_t newsize, termination::status_ref errmes);
// Frees and/or allocates the value holder of coefficient thiscsno ("p" or
// "d"), filling it with fill_value when doinit and the fill switch is on
// (fill_value holds a value only then); sets csdim and csmult from the
// argument sets in the flat list csstn. Tag "ALL1MVVec". "p" without doalloc
// on a coefficient not allocated, and "d" without doalloc always (after the
// release), stop with "E-Expect ThisCSNO to be allocated", an
// action other than "p" or "d" with "E-Unexpected ACTION: " followed by the
// action (internal errors); a failed release stops as a failed deallocation.
// The stop ends the run.
void all1mvvec(std::string_view action, bool doalloc, bool doinit, std::int32_t thiscsno,
               std::span<const std::int32_t> csstn, std::optional<double> fill_value,
               termination::status_ref errmes);
// Constant texts and the string work store at their fixed sizes.
void allmvchconst(termination::status_ref errmes);
void allmvstr(std::int32_t mxmvstr, termination::status_ref errmes);

// ---- Variables.
void qbqgalvc(std::string_view action, std::int32_t desval, termination::status_ref errmes);
void qbalvc(std::string_view action, std::int32_t desval, termination::status_ref errmes);
void allvc(std::int32_t maximum, termination::status_ref errmes);
void setupvcwkst(termination::status_ref errmes);
// Sets vcdim and vcmult of variable v from ssz of its argument sets in the
// flat list vcstn from vcstnp(v) onward.
void set_vc_multipliers(std::int32_t v, std::span<const std::int32_t> vcstn);

// ---- Loops and lookups.
void indexisloopindex2(std::string_view thisindexname, std::int32_t mmnin,
                       const std::vector<text<12>>& innam, bool& isloopindex,
                       std::int32_t& indexnumber, std::int32_t& setnumber,
                       std::int32_t& loopnumber, termination::status_ref errmes);
void indexisloopindex(std::string_view thisindexname, std::int32_t mmnin,
                      const std::vector<text<12>>& innam, bool& isloopindex,
                      std::int32_t& indexnumber, std::int32_t& setnumber,
                      termination::status_ref errmes);
std::int32_t enclosing_loop_start_igno(std::int32_t igno);
// The submatrix of equation eqno and variable vcno; none stops with
// "E-Did not find SMNO" (internal error, tag "FindSMNo", the text put into
// errmes first); it ends the run.
void findsmno(std::int32_t eqno, std::int32_t vcno, std::int32_t& smno,
              termination::status_ref errmes);
void vcarrpos(std::int32_t thisvcno, const std::array<std::int32_t, max_args>& argarray,
              std::int64_t& arrposition, termination::status_ref errmes);
void csarrpos(std::int32_t thiscsno, const std::array<std::int32_t, max_args>& argarray,
              std::int64_t& arrposition, termination::status_ref errmes);
// Enters a loop statement into loopigarray / pushes onto loopigstack;
// false (after the stop) when the fixed capacity is reached: the stop is a
// user error with "E-More than 600 loop statements" (tag "AddLoopIG") or
// "E-More than 500 nested loops" (tag "PushLoopIG"), the text put into errmes
// first; it ends the run.
bool add_loopig(const tploopig& rec, termination::status_ref errmes);
bool push_loopig(const tploopig& rec, termination::status_ref errmes);

// ---- Statements, equations, formulas, updates.
void allig(std::int32_t n1, termination::status_ref errmes);
void allrig(std::int32_t n1, termination::status_ref errmes);
void qbalig(std::string_view action, std::int32_t desval, std::int32_t minval,
            termination::status_ref errmes);
void qbacrg(std::string_view action, std::int32_t desval, std::int32_t minval,
            termination::status_ref errmes);
// Start (1-based) of statement ig's coefficient list in csrig.
std::int64_t csrig_start(std::int32_t ig);
void alleq(std::int32_t n1, termination::status_ref errmes);
void alleqs(std::int32_t n1, termination::status_ref errmes);
void qbaleq(std::string_view action, std::int32_t desval, termination::status_ref errmes);
void qbaest(std::string_view action, std::int32_t desval, std::int32_t minval,
            termination::status_ref errmes);
// Sets eqstnp from eqnind by the running sum.
void compute_eqstnp();
// Counts the "c" equations, allocates ceqnam and ceqrinfo (numceq x numcvc, -1.0).
void setup_condensed_equations(std::int32_t numcvc, termination::status_ref errmes);
// Records a submatrix computation time among the ten slowest.
void record_submatrix_time(std::int32_t vcno, std::int32_t eqno, float cputime);
void allfm(std::int32_t n1, termination::status_ref errmes);
void qbalfm(std::string_view action, std::int32_t desval, std::int32_t minval,
            termination::status_ref errmes);
void allud(std::int32_t n1, termination::status_ref errmes);
void alludcvi(std::int32_t n1, termination::status_ref errmes);
void qbacvu(std::string_view action, std::int32_t desval, std::int32_t minval,
            termination::status_ref errmes);
void qbalud(std::string_view action, std::int32_t desval, termination::status_ref errmes);

// ---- Files, reads, writes, displays, transfers.
void qbalfl(std::string_view action, std::int32_t desval, termination::status_ref errmes);
void allfl(std::int32_t n1, termination::status_ref errmes);
void qbqgalrd(std::string_view action, std::int32_t desval, termination::status_ref errmes);
void qgalrd(std::int32_t n1, termination::status_ref errmes);
void qbalrd(std::string_view action, std::int32_t desval, termination::status_ref errmes);
void qbqgalwr(std::string_view action, std::int32_t desval, termination::status_ref errmes);
void qgalwr(std::int32_t n1, termination::status_ref errmes);
void qbalwr(std::string_view action, std::int32_t desval, termination::status_ref errmes);
void qbaltr(std::string_view action, std::int32_t desval, termination::status_ref errmes);
void alltr(std::int32_t n1, termination::status_ref errmes);
void qgalds(std::int32_t n1, termination::status_ref errmes);
void qbalds(std::string_view action, std::int32_t desval, termination::status_ref errmes);
// totcvwritetable over the WRITE(TABLE) statements, checked against the
// capacity of cvwritetable; false (after the stop) when it does not fit: a
// user error with "E-WRITE(TABLE) statements have more than 10000 entries"
// (tag "QGRXT1", the text put into errmes first); it ends the run.
bool compute_totcvwritetable(termination::status_ref errmes);

// ---- Mappings.
void qbalmf(std::string_view action, std::int32_t desval, std::int32_t minval,
            termination::status_ref errmes);
void qgallmf(std::string_view action, std::int32_t n1, termination::status_ref errmes);
void qgallmfval(std::string_view action, std::int32_t n1, termination::status_ref errmes);
void findmfnumber(std::int32_t domainsetno, std::int32_t codomainsetno, std::string_view neededfor,
                  bool& found, std::int32_t& mfno, termination::status_ref errmes);

}  // namespace qbqgcom1
