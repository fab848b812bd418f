// Reading the Auxiliary Table file into the model tables.
//
// qgrxt1 fills the tables of statements, formulas, statement loops, index
// names, coefficients, sets, set expressions, subsets, logical files and the
// READ, TRANSFER, WRITE and DISPLAY statements; qgrxt2, later, those of the
// variables, equations and complementarities, with the start positions of
// each variable's and equation's argument sets, the VPQ types of the
// condensed-system variables and the condensed-equation tables. Every table
// comes from one header of the file, read whole.
//
// The tables are held in axt_tables::vars(), entry i of a table at element
// i - 1; character entries are blank-padded to their declared widths. The
// readers size each table with at least one entry and the counts that the
// Auxiliary Statement file gave (the counts struct passed in).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "base/termination.h"
#include "runfiles/axs_header.h"

namespace axt_tables {

// Most loop records a file may describe.
inline constexpr std::int32_t max_loop_records = 600;
// Fixed length of the WRITE tables.
inline constexpr std::int32_t cvwritetable_length = 10000;

// A loop record.
struct tploopig {
  std::int32_t igno = 0;           // statement number of the loop's begin or end statement
  std::string beginendtype = " ";  // "b" begin, "e" end
  std::int32_t indexnumber = 0;
  std::int32_t setnumber = 0;
  std::int32_t matchingigno = 0;
  std::int32_t loopvalue = -1;      // -1 until the loop runs
  std::string loopname = std::string(32, ' ');
  std::int32_t looplevel = 0;
  std::int32_t switch_axsun = 0;    // unit of the file holding the loop's statements
  bool echostatus = false;
};

using strings = std::vector<std::string>;
using ints = std::vector<std::int32_t>;

struct axt_tables_state {
  // Statements.
  strings igtp, igpostsim;
  ints iglno, igcno, ncsrig, csrig, igtbn;
  // Formulas.
  strings fmhasras, fminit, fmtp, fmhasrandom, fminitwrudv, fminitwrudvheader, fminitwrudvlongname;
  ints fmsizelhsmapinfo, fmlhsmapinfo, fmlscn, fminitwrudvfileno;
  std::int32_t topfmlhsmapinfo = 0;
  std::int32_t dimfmlhsmapinfo = 0;
  // Loops.
  std::int32_t numloopig = 0;
  std::vector<tploopig> loopigarray = std::vector<tploopig>(max_loop_records);
  // Index names.
  strings innam;
  // Coefficients.
  strings csnam, cssmch, cstp, csas, csvpqtype, csnud, csiufm, cslb, csvrst, cspostsim, csmptp;
  std::vector<bool> csow;
  ints csnind, csstn, csstnp, cschlen, csmpdm, csmpcd, csdif, csvrp;
  std::int32_t tpcsvr = 0;
  // Sets.
  strings stnam, stlb, stelhd, stelst, sttp, stistm, stszst, stpostsim;
  ints stszub, stadd, stelfn, stiscn, stiecn, stisin, stiein, stszcn;
  // Set expressions.
  ints ntermssetexp, setexparray, numsetsingleton;
  strings setsingletonarray;
  std::int32_t setexpstacksize = 0;  // initial size of the set-expression stacks
  // Subsets.
  ints ssltsn, ssbgsn, ssenfn;
  strings ssenhd, sspostsim, sstp;
  // Logical files (numfl + 1 entries for fludst).
  std::vector<bool> flsm;
  strings fltyp, flstat, flfm, fllnam, flanam, fltoo, flspsp, fludst;
  // READ statements (rdarg and rdseteltisin: numrd rows by 7 columns, column-major).
  ints rdfln, rdarg, rdseteltisin, rdcsn;
  strings rdinit, rdhd, rdtp, rdlnm, rdifheaderexists;
  // TRANSFER statements.
  ints trfln1, trfln2;
  strings trhd, trifheaderexists;
  // WRITE statements.
  ints wrfln, wrarg, wrseteltisin, wrcsn, numcvwritetable, cvwritetable;
  strings wrhd, wrvltp, wrln, wrlb, wrtabletype, wrtp, wrmaptp;
  std::vector<bool> wrvar;
  std::int32_t totcvwritetable = 0;
  // DISPLAY statements.
  strings dslb;
  ints dsarg, dsseteltisin, dscsn;
  // Variables.
  strings vcnam, vcstat, vcpgch, vclb, vclevc, vcvpqtype, vctp, vchasios, cvctp, bvctp, cvcvpqtype;
  ints vcnind, vcstnp, vcstn, ncsmvc, csmvc, vclev, vcbseq;
  // Equations.
  strings eqnam, eqlb, eqstat, eqpgch, ceqnam;
  ints eqnind, eqstnp, eqstn, eqnsubmat, eqoccinfo, vcoccinfo, vcoccsinfo;
  std::int32_t numceq = 0;
  std::vector<float> ceqrinfo;  // numceq rows by numcvc columns
  // Complementarities.
  ints cpint;  // 11 rows by numcp columns
  strings cpchar;
};
axt_tables_state& vars();

// Reads the model tables of the first group. counts: what qgraxs read;
// datext receives "DTXT"; numucs receives "NUCS" (unchanged when the model
// has no coefficients).
void qgrxt1(std::int32_t axtun, std::string_view caller, const axs_header::counts& counts, std::string& datext,
            std::int32_t& numucs, termination::status_ref errmes);

// Reads the variable, equation and complementarity tables.
void qgrxt2(std::int32_t axtun, std::string_view caller, const axs_header::counts& counts,
            termination::status_ref errmes);

}  // namespace axt_tables
