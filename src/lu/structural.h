// Structural kernels on sparse patterns: mc20a sorts (value, row, column)
// triples into column order; mc21a/mc21b find a maximum transversal (the
// structural rank and a row matching); mc13d/mc13e find the strongly
// connected components, a symmetric permutation to block lower triangular
// form. All arrays are 1-based in meaning and passed by their first element.
#pragma once

#include <cstdint>

void mc20a(std::int32_t nc, std::int32_t maxa, float* a, std::int32_t* inum, std::int32_t* jptr,
           const std::int32_t* jnum, std::int32_t jdisp);

void mc21a(std::int32_t n, const std::int32_t* icn, std::int32_t licn, const std::int32_t* ip,
           const std::int32_t* lenr, std::int32_t* iperm, std::int32_t& numnz, std::int32_t* iw);
void mc21b(std::int32_t n, const std::int32_t* icn, std::int32_t licn, const std::int32_t* ip,
           const std::int32_t* lenr, std::int32_t* iperm, std::int32_t& numnz, std::int32_t* pr,
           std::int32_t* arp, std::int32_t* cv, std::int32_t* out);

void mc13d(std::int32_t n, const std::int32_t* icn, std::int32_t licn, const std::int32_t* ip,
           const std::int32_t* lenr, std::int32_t* ior, std::int32_t* ib, std::int32_t& num,
           std::int32_t* iw);
void mc13e(std::int32_t n, const std::int32_t* icn, std::int32_t licn, const std::int32_t* ip,
           const std::int32_t* lenr, std::int32_t* arp, std::int32_t* ib, std::int32_t& num,
           std::int32_t* lowl, std::int32_t* numb, std::int32_t* prev);
