// Access to the statements of the Command file held in memory.
//
// After the Command file has been read and checked, every subsystem that
// interprets statements reaches them only through these routines: find the
// next statement beginning with given keywords, fetch its n-th word, require a
// given word at a given place, show a wrong statement with the place marked,
// and the three common shapes 'keyword = value ;', 'keyword = option ;' and
// 'keyword = yes|no ;'. krreps replaces the placeholder "<cmf>" in a file name
// taken from a statement.
//
// The store is passed as one krcm::cmf_store (see tables/krcm.h): callers
// pass the one the run made once (model_run::cm, from krcm::store() in
// model/qgprog.cpp) or a store of their own. A negative cmst marks a
// statement already taken by keyword.
//
// A stored statement is its words separated by single blanks and ending with
// ";". Relative positions count from 1 at a statement's first character.
//
// Texts written by a routine (krrun::field_ref / termination::status_ref: a
// std::string or a fixed_text::text<N>) keep their length: results are cut or
// blank-padded to it. User errors stop the run with class user_err_id, internal
// errors with class prog_err_id (termination::error_stop); as error_stop may return
// under an error-handling context, every routine returns after a stop with
// errmes set.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "base/krrun.h"
#include "base/termination.h"
#include "tables/krcm.h"

// Finds the first statement, in store order, that is not yet taken and whose
// first words equal the words of keywrd (each word compared whole, ASCII
// letter case ignored), marks it taken (cmst negative) and returns its number
// in `number`; 0 when there is none. A blank keywrd finds the first statement
// not yet taken.
void cmgnck(std::string_view keywrd, std::int32_t& number, const krcm::cmf_store& cm,
            termination::status_ref errmes);

// In statement cmdnum, from relative position positn, skips `skip` words and
// returns the next word in `word` (cut or blank-padded) and in nextp the
// relative position just after it. Word n of a statement: positn 1, skip n-1.
// A word that begins with a double quote runs to the next double quote.
// No such word: internal error "E-Word not found".
void cmgnwc(krrun::field_ref word, std::int32_t cmdnum, std::int32_t positn, std::int32_t& nextp,
            std::int32_t skip, const krcm::cmf_store& cm, termination::status_ref errmes);

// Word n (from 1) of statement cmdnum, the name of a file, into word, nextp
// just after it. A statement that ends before a name is given (the word is ";" or missing)
// is the modeller's mistake: the statement is shown with a marker where the
// name should stand, and the run stops with
// "E-Expected word in Command file statement" (class user_err_id, tag
// "CMGNFN"), as a "keyword = value ;" statement without its value does; a
// statement number the store does not hold is an internal error,
// "E-Statement not in the Command-file store". Returns false when the run
// stops (a context that takes the class gave the stop back).
bool file_name_word(krrun::field_ref word, std::int32_t cmdnum, std::int32_t n, std::int32_t& nextp,
                    const krcm::cmf_store& cm, termination::status_ref errmes);

// The stored text of statement cmdnum (empty when there is none): valid
// while the store is.
std::string_view statement_text(std::int32_t cmdnum, const krcm::cmf_store& cm);

// Copies statement cmdnum from relative position cpos to its end into cmd
// (cut or blank-padded).
void cmrfpc(std::int32_t cmdnum, std::int32_t cpos, krrun::field_ref cmd, const krcm::cmf_store& cm,
            termination::status_ref errmes);

// Requires that the word cmgnwc finds with positn = startp and the given skip
// equals exword (trailing blanks removed, case ignored); returns nextp after
// it. Otherwise shows the statement (cmsep "sm"), prints " Expected '<exword>'
// but found '<word>'." and stops with "E-Error in Command file statement".
void cmexwd(std::string_view exword, std::int32_t startp, std::int32_t& nextp, std::int32_t skip,
            std::int32_t cmdnum, const krcm::cmf_store& cm, termination::status_ref errmes);

// Shows statement cmdnum (at most 76 characters of it) with a "?" under the
// absolute store position cmchps and names the error: type "sy" (syntax) or
// "sm" (semantic). Returns normally; the caller prints its own message and
// stops the run. Its own stops are internal errors, tag "CMSEP": a statement
// the store does not hold, "E-Statement not in the Command-file store";
// cmchps outside the statement, "E-CMCHPS is out of range"; a window that
// misses it, "E-Unexpected LNPOS"; another type, "E-Unexpected TYPE". A
// context that takes the class gives each back, and cmsep returns with
// nothing (more) shown.
void cmsep(std::string_view type, std::int32_t cmdnum, std::int32_t cmchps, const krcm::cmf_store& cm,
           termination::status_ref errmes);

// Processes the statement beginning with keywd whose value is word wrdno,
// followed by ";". exval "c": a word into cval; "i": a non-negative integer
// into ival; "r": a real into rval. found tells whether the statement exists;
// when it does not, cval is blank, ival -1 and rval -1.0. A second statement
// with the same keyword, a missing or wrong value, or anything but ";" after
// the value stops the run (class user_err_id, tag "CMPSC", the statement
// shown): "E-Repeated command not allowed here",
// "E-Expected word in Command file statement",
// "E-Expected integer in Command file statement", "E-Integer is too large",
// "E-Expected real number in Command file statement", and cmexwd's
// "E-Error in Command file statement" for the ";". Another exval,
// "E-Unexpected EXVAL", and a statement the store does not hold,
// "E-Statement not in the Command-file store", are internal errors. A context
// that takes the class gives each back, and cmpsc returns at once.
void cmpsc(std::string_view keywd, std::string_view exval, std::int32_t wrdno, bool& found,
           krrun::field_ref cval, std::int32_t& ival, float& rval, const krcm::cmf_store& cm,
           termination::status_ref errmes);

// cmpsc with "c", then maps the word to one of the option letters of opts by
// its first character (either case): value receives that letter as written
// in opts; unchanged when no statement is found. A word whose first character
// fits no letter stops the run (class user_err_id, tag "CMPSOC") with
// "E-Unexpected option " then the word (cut to fit, ending in "..") and
// " in Command file statement", which ends the run.
void cmpsoc(std::string_view keywd, std::int32_t wrdno, std::string_view opts, bool& found,
            char& value, const krcm::cmf_store& cm, termination::status_ref errmes);

// Processes 'keywd = yes|no ;': sets log and prints "(ymes.)" or "(nmes.)"
// (a blank nmes gives "(Not <ymes with its first letter's case changed>.)").
// log is left unchanged and nothing is printed when no statement is found.
// A letter other than "y" or "n" back from cmpsoc stops with "E-Unexpected CH"
// (internal error, tag "CMPYN"), log unchanged.
void cmpyn(std::string_view keywd, bool& log, std::string_view ymes, std::string_view nmes,
           const krcm::cmf_store& cm, termination::status_ref errmes);

// Removes enclosing double quotes from `string` and replaces every
// "<repkey>" in it (case ignored) by repstr without trailing blanks (at least
// one character). With repok false any such placeholder stops the run
// ("E-<cmf> replacement not allowed here", user error, for repkey "cmf";
// "E-REPOK is false", internal error, for another key; tag "KRREPS"; given
// back by a context that takes the class, string is left without its quotes
// and unreplaced). Callers pass
// repkey "cmf", repstr the Command file's name without ".cmf", and repok true
// exactly when the name ends with ".cmf".
void krreps(std::string_view repkey, bool repok, std::string_view repstr, krrun::field_ref string,
            termination::status_ref errmes);
