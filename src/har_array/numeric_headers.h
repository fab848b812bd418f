// Integer and real headers by name: single-precision real and 4-byte integer
// matrices read from and written to a Header Array file under a header name.
//
// Three memory forms:
//   - a submatrix of a column-major rdim x cdim array (element (r, c) at
//     position r + (c - 1) * rdim, from 1), starting at row rowst, column colst;
//   - a whole matrix: the submatrix form with rowst = colst = 1;
//   - a vector of dimarr elements, seen as a dimarr x 1 matrix whose region
//     starts at (arrst, 1).
// The spans must hold rdim * cdim (dimarr) elements.
//
// Like the character routines (char_headers.h), each routine describes the
// region with an indexer, ties it to the header and lets the Header Array
// file layer read or write it; the layer converts a stored numeric type into
// the memory type where it can. Stored headers are matrices: rows are the
// first stored dimension, columns the second (1 when absent).
//
// Reads push their tags ("GETISC", "GETIMC", ...), echo unless the header
// name begins with "XX" or the echo setting is "off", and stop on a missing
// header ("E-HEADER NOT FOUND") and on a header that does not fit the memory
// region (a user error naming the header and both sizes; nothing is read
// past the array). Writes do not enter the call stack; a region reaching
// outside the array stops the run as an internal error. errmes is never
// written. Echo lines:
//   (Integer matrix with 3 rows and 4 columns read. Header 'ABCD')
//   (Real matrix with 3 rows and 4 columns read. Header 'ABCD')
//   Integer matrix with 5 rows and 1 columns written. Header "ABCD"
//   Real matrix with 2 rows and 3 columns written. Header 'ABCD'
// (each line begins with two blanks).
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "base/krrun.h"
#include "base/termination.h"

// ---- Reads. specnr and specnc are the caller's expected rows and columns;
// they are not compared with the header. lname receives the long name. ----
void getisc(std::int32_t unit, std::string_view header, std::span<std::int32_t> array, std::int32_t rdim,
            std::int32_t cdim, std::int32_t rowst, std::int32_t colst, std::int32_t specnr, std::int32_t specnc,
            krrun::field_ref lname, termination::status_ref errmes);
void getimc(std::int32_t unit, std::string_view header, std::span<std::int32_t> array, std::int32_t rdim,
            std::int32_t cdim, std::int32_t specnr, std::int32_t specnc, krrun::field_ref lname,
            termination::status_ref errmes);
// nrread and ncread receive the stored numbers of rows and columns.
void getivn(std::int32_t unit, std::string_view header, std::span<std::int32_t> array, std::int32_t dimarr,
            std::int32_t arrst, std::int32_t& nrread, std::int32_t& ncread, krrun::field_ref lname,
            termination::status_ref errmes);

void getrsc(std::int32_t unit, std::string_view header, std::span<float> array, std::int32_t rdim,
            std::int32_t cdim, std::int32_t rowst, std::int32_t colst, std::int32_t specnr, std::int32_t specnc,
            krrun::field_ref lname, termination::status_ref errmes);
void getrmc(std::int32_t unit, std::string_view header, std::span<float> array, std::int32_t rdim,
            std::int32_t cdim, std::int32_t specnr, std::int32_t specnc, krrun::field_ref lname,
            termination::status_ref errmes);
void getrvn(std::int32_t unit, std::string_view header, std::span<float> array, std::int32_t dimarr,
            std::int32_t arrst, std::int32_t& nrread, std::int32_t& ncread, krrun::field_ref lname,
            termination::status_ref errmes);

// ---- Writes: the nrow x ncol region as a new header (integer "i", real
// "r") with long name lname; counts of 0 give an empty header. ----
void putis(std::int32_t unitnr, std::string_view header, std::span<const std::int32_t> arr, std::int32_t rdim,
           std::int32_t cdim, std::int32_t rowst, std::int32_t colst, std::int32_t nrow, std::int32_t ncol,
           std::string_view lname, termination::status_ref errmes);
void putim(std::int32_t unit, std::string_view header, std::span<const std::int32_t> arr, std::int32_t rdim,
           std::int32_t cdim, std::int32_t nrow, std::int32_t ncol, std::string_view lname,
           termination::status_ref errmes);
void putiv(std::int32_t unitnr, std::string_view header, std::span<const std::int32_t> arr, std::int32_t dimarr,
           std::int32_t arrst, std::int32_t nrow, std::int32_t ncol, std::string_view lname,
           termination::status_ref errmes);

void putrs(std::int32_t unitnr, std::string_view header, std::span<const float> arr, std::int32_t rdim,
           std::int32_t cdim, std::int32_t rowst, std::int32_t colst, std::int32_t nrow, std::int32_t ncol,
           std::string_view lname, termination::status_ref errmes);
void putrm(std::int32_t unit, std::string_view header, std::span<const float> arr, std::int32_t rdim,
           std::int32_t cdim, std::int32_t nrow, std::int32_t ncol, std::string_view lname,
           termination::status_ref errmes);
void putrv(std::int32_t unitnr, std::string_view header, std::span<const float> arr, std::int32_t dimarr,
           std::int32_t arrst, std::int32_t nrow, std::int32_t ncol, std::string_view lname,
           termination::status_ref errmes);
