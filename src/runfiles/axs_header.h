// The header sections of the Auxiliary Statement file: the version record
// ("XSVN") and the counts, sizes and switches of the model ("BENF", "MVEN",
// "BPNF"), with which the model tables are sized.
#pragma once

#include <cstdint>
#include <string>

#include "base/termination.h"
#include "cmdfile/debug_options.h"

namespace axs_header {

// The version of the Statement file that this program reads.
inline constexpr std::int32_t required_version = 62;

// Every item of the header sections, by its name in the file.
// The model's actions (model_actions: its flags of equations, displays,
// writes, simulation, updates and assertions, their counts and those the run
// carries out) come from "BPNF" and the extra statements; the rest below.
struct counts : model_actions {
  // "BENF"
  std::int32_t numcvc = 0, xcvcsn = 0, numbvc = 0, xbvcsn = 0;
  std::int32_t numig = 0, tcsrig = 0, tcsmvc = 0;
  std::int32_t numin = 0;
  std::int32_t numfm = 0;
  std::int32_t topeqoccinfo = 0, topvcoccinfo = 0;
  // "MVEN"
  std::int32_t mxmvrs = 0, mxmvis = 0, mxmvlg = 0, mxmvop = 0, mxmvin = 0, mxmvrc = 0, mxmvic = 0, mxmvns = 0,
               mxmvstr = 0;
  // "BPNF" record 1
  bool skpsmd = false, pgdost = false, lowmem = false, ndewk = false, extuf = false, extif = false, anyinu = false,
       ucshm = false, pcshm = false, oldtx = false, allexs = false;
  // "BPNF" record 2
  std::int32_t numcs = 0, numvc = 0, numeq = 0, numfl = 0, numst = 0, numss = 0, numrd = 0, nvcstn = 0, neqstn = 0,
               ncsstn = 0, numcp = 0;
  // "BPNF" record 3
  std::int32_t neqpg = 0, tnumce = 0, neqstp = 0;
  // "BPNF" records 4 and 5
  std::string inffil = std::string(512, ' ');
  std::string datexs = std::string(40, ' ');
  // The model's own counts and switches, kept when extra statements of the
  // Command file are added to the tables. Writes have no switch of their
  // own here: the run's write switch (qgrun1's dowr) decides them all.
  std::int32_t numigo = 0, numflo = 0, numtro = 0;
  bool dodso = false, doaso = false;
};

// Reads the header sections from the Statement file open on axsun. A version other than rqvno (or none) prints the
// three messages and stops with "E-Incompatible Auxiliary files". pgdocp is cleared when the model has no
// complementarities. The widths of c.inffil and c.datexs are the lengths read. Before anything is sized from them, the
// counts are checked: a count below 0, above the bytes of the Statement file and of the Table file (open on qgun1's
// axtun, when it is), or condensed-system and backsolved variables beyond the variables (in a model with equations)
// stop the run with a user error naming the file and the count: "E-Damaged Auxiliary Statement file: " followed by
// "<count>=<value>", or "E-Damaged Auxiliary Statement file: not numcvc<=numbvc<=numvc". All are user errors, tag
// "QGRAXS"; each ends the run.
void qgraxs(std::int32_t axsun, std::int32_t rqvno, counts& c, bool& pgdocp, termination::status_ref errmes);

}  // namespace axs_header
