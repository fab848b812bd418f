// Character headers by name: lists of strings read from and written to a
// Header Array file under a header name.
//
// The caller's array is a character array of dimarr strings of lenarr
// characters each, held as one run of characters (string k, counted from 1,
// starts at (k - 1) * lenarr); the span must hold dimarr * lenarr characters.
// Strings are transferred from position arrst of the array on.
//
// The routines never touch file records themselves: each describes the region
// of the caller's array with an indexer, ties it to the header in the unit's
// header index and lets the Header Array file layer read or write the header.
// A read needs a unit whose file is open and indexed as a Header Array file;
// a write adds a new header to a file opened for writing.
//
// Header names are matched without trailing blanks and with ASCII letter case
// ignored. Every failure stops the run; errmes is never written.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "base/krrun.h"
#include "base/termination.h"

// Reads the character header `header` of the indexed Header Array file on
// `unit` into strings arrst, arrst + 1, ... of `array`; each stored string
// fills the first characters of its destination string. specns and spchl are
// the number of strings and the string length the caller expects (spchl is
// shown in the echo line; neither is compared with the header). lname
// receives the header's long name (blank when it has none). The read is
// echoed unless the name begins with "XX" or the echo setting is "off":
//   (3 character strings, each of length 20 read. Header "SETS")
// A missing header stops the run ("E-HEADER NOT FOUND", user error); so does
// a header that does not fit the array (more strings than positions arrst ..
// dimarr, or strings longer than lenarr), which is never read past the array.
// Call-stack tag "GETCVC".
void getcvc(std::int32_t unit, std::string_view header, std::span<char> array, std::int32_t lenarr,
            std::int32_t dimarr, std::int32_t arrst, std::int32_t specns, std::int32_t spchl, krrun::field_ref lname,
            termination::status_ref errmes);

// getcvc without the echo (tag "GETCVN"); nsread receives the number of
// strings read, chl the stored string length.
void getcvn(std::int32_t unit, std::string_view header, std::span<char> array, std::int32_t lenarr,
            std::int32_t dimarr, std::int32_t arrst, std::int32_t& nsread, std::int32_t& chl, krrun::field_ref lname,
            termination::status_ref errmes);

// Writes the first chl characters of strings arrst .. arrst + nput - 1 of
// `arr` as the new character header `header` with long name lname on the
// Header Array file being written on unitnr. When nput > 0, chl must lie in
// 1 .. lenarr, else the run stops (tag "PUTCV", user error) with the caller's
// errmes as the error text. Internal errors, same tag:
// "E-Negative number of strings to write: " and nput,
// "E-Array shorter than its declared size" (arr shorter than lenarr x dimarr),
// and "E-Strings " followed by the range, the array's size and the header when
// the strings do not lie within the array. nput 0 writes an empty header. A
// context that takes the class gives the stop back, and putcv returns with
// nothing written and errmes as it was. Echoed, when the write log report
// switch of krbas1 is on and the echo setting is not "off", as
//   3 character strings, each of length 12 written. Header "SETS".
// Does not enter the call stack.
void putcv(std::int32_t unitnr, std::string_view header, std::string_view arr, std::int32_t lenarr,
           std::int32_t dimarr, std::int32_t arrst, std::int32_t nput, std::int32_t chl, std::string_view lname,
           termination::status_ref errmes);

// Writes thisstring, less its trailing blanks, cut into pieces of maxlen
// characters (the last one blank-padded), as a character header of strings
// of length maxlen (at most 10 pieces; a blank or one-character text is one
// piece). Stops (tag "PUTCSHA", internal error) with
// "E-MAXLEN must be at least 1: " and maxlen,
// "E-LocalMaxNumStrings is too small" for more than 10 pieces and
// "E-LocalMaxLen is too small" for a text and maxlen both beyond 1024; a maxlen
// beyond 1024 is refused by putcv. The stop ends the run.
void putcsha(std::string_view thisstring, std::int32_t thisunit, std::string_view header, std::string_view longname,
             std::int32_t maxlen, termination::status_ref errmes);
