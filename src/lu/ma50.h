// The block kernels of the MA48 family, for one sparse block:
//   ma50a   chooses a pivot sequence by a trial elimination (threshold
//           pivoting, Markowitz cost, search limit) and the size of the full
//           part where the active matrix became dense;
//   ma50ag  the same, but a storage shortage returns INFO(1) = 11 with its
//           state saved in HOLDINT50A/HOLDREAL50A so that the caller can grow
//           the arrays and call again to resume inside the interrupted step;
//   ma50b   factorises with the known pivots (JOB 1, 2 refactorise, 3 partial);
//   ma50bg  the same, returning 11 to have the factor storage grown (with
//           JOB = 2 and a stability u of 0 or more, a sparse pivot below u times
//           the largest magnitude of its column at its step ends the call
//           with -(7+K), as a pivot too small does);
//   ma50c   solves with the factors (A x = b or A^T x = b);
//   ma50d   compresses one of the packed stores of ma50a;
//   ma50e/f/g  dense LU of the full part with column rejection (vector,
//           matrix-vector and blocked BLAS forms); ma50h solves with it.
// Each pair of forms shares one implementation; the adapted forms only add
// the resumable storage growth, their notes and debug switches. At the print
// level ICNTL(3) that a caller asks for, ma50a, ma50b and ma50c (and the
// adapted forms) write their messages on the units ICNTL(1) and ICNTL(2)
// (ma50_messages.h).
#pragma once

#include <cstdint>
#include <string_view>

#include "base/termination.h"

// Arguments (in, out or in-out; size; meaning):
//   m       in      scalar       rows of the block
//   n       in      scalar       columns of the block
//   ne      in      scalar       entries of the block
//   la      in      scalar       length of a, irn and jcn (at least ne)
//   a       in-out  array of la  the entries by columns (positions 1..ne); out: work space
//   irn     in-out  array of la  row index of each entry; out: work space
//   jcn     out     array of la  work space (the row store), not read
//   iq      in-out  array of n   column starts; out: the column at each pivot position
//   cntl    in      array of 4   density for the full part, threshold u, drop tolerance, zero bound
//   icntl   in      array of 7   units, print level, search limit, block size, last columns, strategy
//   ip      in-out  array of m   row preferences (icntl(7) 2); out: pivot position of each row
//   np      out     scalar       columns ordered before the switch to the full part
//   jfirst  out     array of m   work space
//   lenr    out     array of m   work space
//   lastr   out     array of m   work space
//   nextr   out     array of m   work space
//   iw      out     array of m   work space
//   ifirst  in-out  array of n   column order given (icntl(7) 2); out: work space
//   lenc    out     array of n   work space
//   lastc   out     array of n   pivot position of each column (inverse of iq)
//   nextc   out     array of n   work space
//   info    out     array of 7   status, compresses, la and factor storage needed, rank, dropped, full rows
//   rinfo   out     scalar       floating-point operations
void ma50a(std::int32_t m, std::int32_t n, std::int32_t ne, std::int32_t la, float* a, std::int32_t* irn,
           std::int32_t* jcn, std::int32_t* iq, const float* cntl, const std::int32_t* icntl, std::int32_t* ip,
           std::int32_t& np, std::int32_t* jfirst, std::int32_t* lenr, std::int32_t* lastr, std::int32_t* nextr,
           std::int32_t* iw, std::int32_t* ifirst, std::int32_t* lenc, std::int32_t* lastc, std::int32_t* nextc,
           std::int32_t* info, float& rinfo);

// The adapted analysis stops the run (tag "MA50AG", the text put in errmes)
// with "E-MinMMNZ too large" (user error) when the least store it needs passes
// the 4-byte range (the terms written first; the state is kept and info(1) is
// 11), and with the internal errors "E-Unexpected value of HoldInt50A(1)",
// "E-Reallocation does not solve col problem",
// "E-Reallocation does not solve row problem" (a resumed call) and
// "E-Expect IQ(J) positive here". The stop ends the run.
// Arguments (in, out or in-out; size; meaning):
//   m                           in      scalar           rows of the block
//   n                           in      scalar           columns of the block
//   ne                          in      scalar           entries of the block
//   la                          in      scalar           length of a, irn and jcn (>= ne); larger on resuming
//   a                           in-out  array of la      the entries by columns (positions 1..ne); out: work space
//   irn                         in-out  array of la      row index of each entry; out: work space
//   jcn                         out     array of la      work space (the row store), not read
//   iq                          in-out  array of n       column starts; out: the column at each pivot position
//   cntl                        in      array of 4       full-part density, threshold u, drop tolerance, zero bound
//   icntl                       in      array of 7       units, print level, search, block size, last columns, strategy
//   ip                          in-out  array of m       row preferences (icntl(7) 2); out: pivot position of each row
//   np                          out     scalar           columns ordered before the switch to the full part
//   jfirst                      out     array of m       work space
//   lenr                        out     array of m       work space
//   lastr                       out     array of m       work space
//   nextr                       out     array of m       work space
//   iw                          out     array of m       work space
//   ifirst                      in-out  array of n       column order given (icntl(7) 2); out: work space
//   lenc                        out     array of n       work space
//   lastc                       out     array of n       pivot position of each column (inverse of iq)
//   nextc                       out     array of n       work space
//   info                        out     array of 7       as ma50a, and info(1) 11: call again with a larger la
//   rinfo                       out     scalar           floating-point operations
//   mmdebg                      in      scalar           size of debg
//   debg                        in      array of mmdebg  debug switches (non-zero: on)
//   holdint50a                  in-out  array of 58      (1) 0 fresh, 1 or 2 stopped; (57) least la to go on
//   holdreal50a                 in-out  array of 11      real working variables at the stop
//   compressma48a               in      text of 3        compress policy "yes", "no " or "few"
//   reallocrequestedbutnotdone  in      flag             more storage was asked for and not given
//   cpuforcompressions          in-out  scalar           seconds spent compressing (added to)
//   errmes                      out     status text      blank, or "E-..." before a stop
void ma50ag(std::int32_t m, std::int32_t n, std::int32_t ne, std::int32_t la, float* a, std::int32_t* irn,
            std::int32_t* jcn, std::int32_t* iq, const float* cntl, const std::int32_t* icntl, std::int32_t* ip,
            std::int32_t& np, std::int32_t* jfirst, std::int32_t* lenr, std::int32_t* lastr, std::int32_t* nextr,
            std::int32_t* iw, std::int32_t* ifirst, std::int32_t* lenc, std::int32_t* lastc, std::int32_t* nextc,
            std::int32_t* info, float& rinfo, std::int32_t mmdebg, const std::int32_t* debg,
            std::int32_t* holdint50a, float* holdreal50a, std::string_view compressma48a,
            bool reallocrequestedbutnotdone, float& cpuforcompressions, termination::status_ref errmes);

// Compresses one store: lists 1..N with starts IPTR; lists of length 0 (LEN)
// keep no position and are given the new end of the store as their start.
void ma50d(std::int32_t la, float* a, std::int32_t* ind, std::int32_t* iptr, const std::int32_t* len,
           std::int32_t n, std::int32_t& disp, bool reals);

// Arguments (in, out or in-out; size; meaning):
//   m      in      scalar          rows of the block
//   n      in      scalar          columns of the block
//   ne     in      scalar          entries of the block
//   job    in      scalar          1 first factorisation, 2 new values, 3 partial refactorisation
//   aa     in      array of ne     values of the entries, by columns
//   irna   in      array of ne     row index of each entry
//   iptra  in      array of n      start of each column
//   cntl   in      array of 4      printed, threshold u, drop tolerance, pivot tolerance
//   icntl  in      array of 7      units, print level, dense kernel, columns reused
//   ip     in-out  array of m      recommended row order (job 1); out: row positions (job 1, 3)
//   iq     in      array of n      column permutation (iq(1) <= 0: none)
//   np     in      scalar          columns of the sparse part
//   lfact  in      scalar          length of fact and irnf (at least max(m, ne+2))
//   fact   in-out  array of lfact  factor values (written by job 1 and 3, read by 2 and 3)
//   irnf   in-out  array of lfact  factor indices (as fact)
//   iptrl  in-out  array of n      end of the L part of each column
//   iptru  in-out  array of n      end of the U part of each column
//   w      out     array of m      work: values by row, left zero
//   iw     out     array of m+2n   work: scan positions, row marks, L ends
//   info   out     array of 7      status, lfact needed, rank, dropped, rows of the full part
//   rinfo  out     scalar          floating-point operations
void ma50b(std::int32_t m, std::int32_t n, std::int32_t ne, std::int32_t job, const float* aa,
           const std::int32_t* irna, const std::int32_t* iptra, const float* cntl, const std::int32_t* icntl,
           std::int32_t* ip, const std::int32_t* iq, std::int32_t np, std::int32_t lfact, float* fact,
           std::int32_t* irnf, std::int32_t* iptrl, std::int32_t* iptru, float* w, std::int32_t* iw,
           std::int32_t* info, float& rinfo);

// The adapted factorisation stops the run (tag "MA50BG", the text put in
// errmes) with the user errors "E-Integer overflow calculating MF*NF, pos " and
// the place (a full part of more than 2^31 entries) and "E-MinMMNZ too large",
// and with the internal errors "E-Unexpected value of HoldInt50B(1)",
// "E-Unexpected HoldInt50B(3) value", "E-Expect LFACTExtra > 0",
// "E-Reallocation does not solve problem" (a resumed call),
// "E-LFACT too small. Full column case" and
// "E-LFACT too small. Full column case [JOB=2]". The stop ends the run.
// Arguments (in, out or in-out; size; meaning):
//   m            in      scalar           rows of the block
//   n            in      scalar           columns of the block
//   ne           in      scalar           entries of the block
//   job          in      scalar           1 first factorisation, 2 new values, 3 partial refactorisation
//   aa           in      array of ne      values of the entries, by columns
//   irna         in      array of ne      row index of each entry
//   iptra        in      array of n       start of each column
//   cntl         in      array of 4       printed, threshold u, drop tolerance, pivot tolerance
//   icntl        in      array of 7       units, print level, dense kernel, columns reused
//   ip           in-out  array of m       recommended row order (job 1); out: row positions (job 1, 3)
//   iq           in      array of n       column permutation (iq(1) <= 0: none)
//   np           in      scalar           columns of the sparse part
//   lfact        in      scalar           length of fact and irnf; larger on a resumed call
//   fact         in-out  array of lfact   factor values (written by job 1 and 3, read by 2 and 3)
//   irnf         in-out  array of lfact   factor indices (as fact)
//   iptrl        in-out  array of n       end of the L part of each column
//   iptru        in-out  array of n       end of the U part of each column
//   w            in-out  array of m       work: values by row (kept on resuming)
//   iw           in-out  array of m+2n    work: scan positions, row marks, L ends (kept on resuming)
//   info         out     array of 7       as ma50b, and info(1) 11: grow fact and irnf and call again
//   rinfo        in-out  scalar           floating-point operations (kept on resuming)
//   mmdebg       in      scalar           size of debg
//   debg         in      array of mmdebg  debug switches (non-zero: on)
//   holdint50b   in-out  array of 34      (1) 0 fresh, 1 resumed; (33) least lfact to go on
//   holdreal50b  in-out  array of 5       real working variables at the stop
//   errmes       out     status text      blank, or "E-..." before a stop
//   stability    in      scalar           job 2: pivot below it times its column's largest ends (< 0: off)
void ma50bg(std::int32_t m, std::int32_t n, std::int32_t ne, std::int32_t job, const float* aa,
            const std::int32_t* irna, const std::int32_t* iptra, const float* cntl, const std::int32_t* icntl,
            std::int32_t* ip, const std::int32_t* iq, std::int32_t np, std::int32_t lfact, float* fact,
            std::int32_t* irnf, std::int32_t* iptrl, std::int32_t* iptru, float* w, std::int32_t* iw,
            std::int32_t* info, float& rinfo, std::int32_t mmdebg, const std::int32_t* debg,
            std::int32_t* holdint50b, float* holdreal50b, termination::status_ref errmes,
            float stability = -1.0f);

void ma50c(std::int32_t m, std::int32_t n, const std::int32_t* icntl, const std::int32_t* iq, std::int32_t np,
           bool trans, std::int32_t lfact, const float* fact, const std::int32_t* irnf, const std::int32_t* iptrl,
           const std::int32_t* iptru, const float* b, float* x, float* w, std::int32_t* info);

void ma50e(std::int32_t m, std::int32_t n, float* a, std::int32_t lda, float pivtol, std::int32_t* ipiv,
           std::int32_t& rank);
void ma50f(std::int32_t m, std::int32_t n, float* a, std::int32_t lda, float pivtol, std::int32_t* ipiv,
           std::int32_t& rank);
void ma50g(std::int32_t m, std::int32_t n, float* a, std::int32_t lda, std::int32_t nb, float pivtol,
           std::int32_t* ipiv, std::int32_t& rank);
// icntl5: ICNTL(5); above 0 the solve calls the level-2 BLAS, 0 the level-1
// BLAS, below 0 no BLAS at all (the level-1 forms in loops of their own; see
// ma50_dense.cpp). ma50c and ma48c pass ICNTL(5) on to it.
void ma50h(bool trans, std::int32_t m, std::int32_t n, const float* a, std::int32_t lda, const std::int32_t* ipiv,
           float* b, std::int32_t icntl5);
