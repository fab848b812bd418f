// The tiny test model's equation block.
#include "models/tiny/tiny_equations.h"

#include <string>
#include <string_view>

#include "base/kr_callinfo.h"
#include "base/kr_output.h"
#include "simstep/submatrix_records.h"
#include "tables/condensed_tables.h"
#include "tables/mvinc1.h"

namespace tiny_model {

namespace {
// The echo line of an equation, when its equations are carried out and
// echo is on (both read afresh for every equation).
void echo(const equation_block_args& a, std::string_view name) {
  if (a.pgdoeq && mvinc1::sim().echo1) kr_output::kr_to_out("t", 0, "\n Equation '" + std::string(name) + "'");
}

// One library-built submatrix: the equations-file switch is the negation of
// the right-hand-side switch current at this call.
void library(const equation_block_args& a, std::int32_t& strhnz, termination::status_ref errmes) {
  submatrix_records::pass_switches s;
  s.doeq = a.pgdoeq;
  s.axsun = a.axsun;
  s.kstep = a.kstepa;
  s.echo1 = mvinc1::sim().echo1;
  s.ewkun = a.ewkun;
  s.kzc = mvinc1::sim().kzc;
  s.ndewk = a.ndewk;
  s.svef = !mvinc1::sim().fmrhsc;
  s.strhs = a.strhs;
  s.calcnewterr = false;
  s.delnewtvcno = 0;
  submatrix_records::qgcsm2w(s, strhnz, errmes);
}

// The call-stack label of an equation: "Equation <name>" in 32 characters.
std::string label(std::string_view name) {
  std::string l = "Equation " + std::string(name);
  l.resize(32, ' ');
  return l;
}
}  // namespace

void m00002(const equation_block_args& a, std::int32_t& strhnz, termination::status_ref errmes) {
  // E_x(c,r): x, then p.
  echo(a, "E_x");
  std::string lab = label("E_x");
  kr_callinfo::callinfo_push(lab);
  library(a, strhnz, errmes);
  library(a, strhnz, errmes);
  kr_callinfo::callinfo_pop(lab);
  // E_t(r): t, then p, then x.
  echo(a, "E_t");
  lab = label("E_t");
  kr_callinfo::callinfo_push(lab);
  library(a, strhnz, errmes);
  library(a, strhnz, errmes);
  library(a, strhnz, errmes);
  kr_callinfo::callinfo_pop(lab);
}

}  // namespace tiny_model
