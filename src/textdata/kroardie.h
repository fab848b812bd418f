// Listings of array values as lines of numbers. kroardie writes a slice of an
// integer, single-precision or double-precision array (the values at start,
// start+jump, ...) five a line, or four a line with comment lines that label
// them with the elements of the row and column sets, as text data files show
// them. kroaie and kroare are its 4-byte front ends for integer and
// single-precision arrays; krtoai, krtoar and krtoardi list values without
// labels, for the diagnostic print-outs of the program.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "base/fixed_text.h"
#include "base/termination.h"

// The set tables of the labels: sets numbered from 1 (set s is entry s-1 of
// stelst and elad); elad is the 1-based position in stel of the set's first
// element name; stelst "k" when the set's element names are known. Stops
// (internal errors, tag "KROARDIE", the text put in errmes) with
// "E-Problem with logicals" (not exactly one array), "E-Bad SETNO" (a negative
// set number with addlab) and "E-Bounds problem, " followed by
// "SingleArray case", "DoubleArray case" or "IntArray case" (the slice outside
// the array, its ends written first); a context that takes the class gives the
// stop back, and kroardie returns with nothing written.
// Arguments (in, out or in-out; size; meaning):
//   act             in      text                     "t" terminal, "f" file, "b" both, "u" file when unit is not 0
//   unit            in      scalar                   file unit for "f", "b" and "u"
//   usesinglearray  in      flag                     the slice is of singlearray
//   dimsinglearray  in      8-byte scalar            declared length of singlearray
//   singlearray     in      dimsinglearray           4-byte real values
//   usedoublearray  in      flag                     the slice is of doublearray
//   dimdoublearray  in      8-byte scalar            declared length of doublearray
//   doublearray     in      dimdoublearray           8-byte real values
//   useintarray     in      flag                     the slice is of intarray
//   dimintarray     in      8-byte scalar            declared length of intarray
//   intarray        in      dimintarray              integer values
//   start           in      8-byte scalar            position of the slice's first value (from 1)
//   number          in      8-byte scalar            values in the slice
//   jump            in      8-byte scalar            distance between values of the slice (at least 1)
//   addlab          in      flag                     write the label comment lines
//   usesei          in      flag                     name elements by their names where the set's are known
//   begmat          in      flag                     the slice begins a matrix (column-label line always)
//   chrow           in      text of 1                code of the row argument ("1" or "2" in text data files)
//   chcol           in      text of 1                code of the column argument (blank: none)
//   setnor          in      scalar                   set of the row argument (0: none)
//   elnor           in      scalar                   element of the row within setnor
//   setnoc          in      scalar                   set of the column argument (0: none)
//   mmnst           in      scalar                   unused here: entries of stelst and elad; the spans carry them
//   stelst          in      mmnst letters            "k": the set's element names are known
//   elad            in      array of mmnst (8-byte)  position in stel of each set's first element
//   mmel            in      8-byte scalar            unused here: entries of stel; the span carries them
//   stel            in      mmel texts of 12         element names of all sets
//   errmes          in-out  status text              handed to the output routines and the stops
void kroardie(std::string_view act, std::int32_t unit, bool usesinglearray, std::int64_t dimsinglearray,
              std::span<const float> singlearray, bool usedoublearray, std::int64_t dimdoublearray,
              std::span<const double> doublearray, bool useintarray, std::int64_t dimintarray,
              std::span<const std::int32_t> intarray, std::int64_t start, std::int64_t number, std::int64_t jump,
              bool addlab, bool usesei, bool begmat, std::string_view chrow, std::string_view chcol,
              std::int32_t setnor, std::int32_t elnor, std::int32_t setnoc, std::int32_t mmnst,
              std::span<const char> stelst, std::span<const std::int64_t> elad, std::int64_t mmel,
              std::span<const fixed_text::text<12>> stel, termination::status_ref errmes);

// kroardie for a 4-byte integer array, with 4-byte sizes, positions and element addresses.
// Arguments (in, out or in-out; size; meaning):
//   act     in      text              "t", "f", "b" or "u" (first letter used)
//   unit    in      scalar            file unit for "f", "b" and "u"
//   dim     in      scalar            declared length of array
//   array   in      array of dim      integer values
//   start   in      scalar            position of the slice's first value (from 1)
//   number  in      scalar            values in the slice
//   jump    in      scalar            distance between values of the slice (at least 1)
//   addlab  in      flag              write the label comment lines
//   usesei  in      flag              name elements by their names where the set's are known
//   begmat  in      flag              the slice begins a matrix (column-label line always)
//   chrow   in      text of 1         code of the row argument
//   chcol   in      text of 1         code of the column argument (blank: none)
//   setnor  in      scalar            set of the row argument (0: none)
//   elnor   in      scalar            element of the row within setnor
//   setnoc  in      scalar            set of the column argument (0: none)
//   mmnst   in      scalar            entries of stelst and elad (elad is widened to 8 bytes)
//   stelst  in      mmnst letters     "k": the set's element names are known
//   elad    in      array of mmnst    position in stel of each set's first element
//   mmel    in      scalar            unused here: passed on to kroardie, which does not use it
//   stel    in      mmel texts of 12  element names of all sets
//   errmes  in-out  status text       handed to the output routines and the stops
void kroaie(std::string_view act, std::int32_t unit, std::int32_t dim, std::span<const std::int32_t> array,
            std::int32_t start, std::int32_t number, std::int32_t jump, bool addlab, bool usesei, bool begmat,
            std::string_view chrow, std::string_view chcol, std::int32_t setnor, std::int32_t elnor,
            std::int32_t setnoc, std::int32_t mmnst, std::span<const char> stelst,
            std::span<const std::int32_t> elad, std::int32_t mmel, std::span<const fixed_text::text<12>> stel,
            termination::status_ref errmes);

// kroardie for a single-precision array, with 4-byte sizes, positions and element addresses.
// Arguments (in, out or in-out; size; meaning):
//   act     in      text              "t", "f", "b" or "u" (first letter used)
//   unit    in      scalar            file unit for "f", "b" and "u"
//   dim     in      scalar            declared length of array
//   array   in      array of dim      single-precision values
//   start   in      scalar            position of the slice's first value (from 1)
//   number  in      scalar            values in the slice
//   jump    in      scalar            distance between values of the slice (at least 1)
//   addlab  in      flag              write the label comment lines
//   usesei  in      flag              name elements by their names where the set's are known
//   begmat  in      flag              the slice begins a matrix (column-label line always)
//   chrow   in      text of 1         code of the row argument
//   chcol   in      text of 1         code of the column argument (blank: none)
//   setnor  in      scalar            set of the row argument (0: none)
//   elnor   in      scalar            element of the row within setnor
//   setnoc  in      scalar            set of the column argument (0: none)
//   mmnst   in      scalar            entries of stelst and elad (elad is widened to 8 bytes)
//   stelst  in      mmnst letters     "k": the set's element names are known
//   elad    in      array of mmnst    position in stel of each set's first element
//   mmel    in      scalar            unused here: passed on to kroardie, which does not use it
//   stel    in      mmel texts of 12  element names of all sets
//   errmes  in-out  status text       handed to the output routines and the stops
void kroare(std::string_view act, std::int32_t unit, std::int32_t dim, std::span<const float> array,
            std::int32_t start, std::int32_t number, std::int32_t jump, bool addlab, bool usesei, bool begmat,
            std::string_view chrow, std::string_view chcol, std::int32_t setnor, std::int32_t elnor,
            std::int32_t setnoc, std::int32_t mmnst, std::span<const char> stelst,
            std::span<const std::int32_t> elad, std::int32_t mmel, std::span<const fixed_text::text<12>> stel,
            termination::status_ref errmes);

// Unlabelled listings of number values (elements start, start+jump, ... of
// array, dim its declared length), five a line, routed by act ("t", "f", "b",
// "u"). Nothing is written when number is 0 or less; a range outside the array
// stops the run.
void krtoai(std::string_view act, std::int32_t unit, std::int32_t dim, std::span<const std::int32_t> array,
            std::int32_t start, std::int32_t number, std::int32_t jump, termination::status_ref errmes);
void krtoar(std::string_view act, std::int32_t unit, std::int32_t dim, std::span<const float> array,
            std::int32_t start, std::int32_t number, std::int32_t jump, termination::status_ref errmes);
// The same for whichever one of the three arrays is chosen, with 8-byte sizes.
void krtoardi(std::string_view act, std::int32_t unit, bool usesinglearray, std::int64_t dimsinglearray,
              std::span<const float> singlearray, bool usedoublearray, std::int64_t dimdoublearray,
              std::span<const double> doublearray, bool useintarray, std::int64_t dimintarray,
              std::span<const std::int32_t> intarray, std::int64_t start, std::int64_t number, std::int64_t jump,
              termination::status_ref errmes);
