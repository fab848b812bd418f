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

void ma50a(std::int32_t m, std::int32_t n, std::int32_t ne, std::int32_t la, float* a, std::int32_t* irn,
           std::int32_t* jcn, std::int32_t* iq, const float* cntl, const std::int32_t* icntl, std::int32_t* ip,
           std::int32_t& np, std::int32_t* jfirst, std::int32_t* lenr, std::int32_t* lastr, std::int32_t* nextr,
           std::int32_t* iw, std::int32_t* ifirst, std::int32_t* lenc, std::int32_t* lastc, std::int32_t* nextc,
           std::int32_t* info, float& rinfo);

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

void ma50b(std::int32_t m, std::int32_t n, std::int32_t ne, std::int32_t job, const float* aa,
           const std::int32_t* irna, const std::int32_t* iptra, const float* cntl, const std::int32_t* icntl,
           std::int32_t* ip, const std::int32_t* iq, std::int32_t np, std::int32_t lfact, float* fact,
           std::int32_t* irnf, std::int32_t* iptrl, std::int32_t* iptru, float* w, std::int32_t* iw,
           std::int32_t* info, float& rinfo);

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
void ma50h(bool trans, std::int32_t m, std::int32_t n, const float* a, std::int32_t lda, const std::int32_t* ipiv,
           float* b, std::int32_t icntl5);
