// Routines of the statement-handling family that belong to the model compiler.
//
// The run-time library shares its statement code with the model compiler;
// these routines are the compiler's own. In a generated program they only
// report that they must not be called here and return the status
// "E-Routine should not be called", so that the caller's ordinary error path
// ends the run. None of them stops the run or touches the call stack. Their
// arguments other than the status text are accepted and not used.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "base/termination.h"

namespace compiler_reserved {

using ints = std::span<const std::int32_t>;
using texts = std::span<const std::string>;

}  // namespace compiler_reserved

// The common report: "Subroutine '<name>' should not be called in this
// setting.", errmes = "E-Routine should not be called" and the error-return
// trace for "KRNCAL".
void krncal(std::string_view name, termination::status_ref errmes);

void qbcdfa(std::int32_t csno, std::int32_t igno, bool fstasl, termination::status_ref errmes);
void qbcdsc(termination::status_ref errmes);
// Arguments (in, out or in-out; size; meaning). All but errmes are unused here:
// the model compiler runs this routine; a generated program only refuses it.
//   setno   in   scalar       unused here: set number
//   exsetn  in   scalar       unused here
//   offset  in   scalar       unused here
//   indno   in   scalar       unused here
//   infun   in   scalar       unused here
//   rdlno   in   scalar       unused here
//   sttok   in   scalar       unused here
//   mmnst   in   scalar       unused here: capacity of the set tables
//   stiscn  in   int array    unused here
//   stiecn  in   int array    unused here
//   stisin  in   int array    unused here
//   stiein  in   int array    unused here
//   stelst  in   text array   unused here: element-status letters of the sets
//   stadd   in   int array    unused here: first element address of each set
//   stszub  in   int array    unused here: size upper bound of each set
//   stnam   in   text array   unused here: set names
//   eltun   in   scalar       unused here: unit of the element scratch file
//   mmstel  in   scalar       unused here: capacity of setelt
//   setelt  in   text array   unused here: element names
//   mmnin   in   scalar       unused here: capacity of innam
//   innam   in   text array   unused here: index names
//   errmes  out  status text  always "E-Routine should not be called"
void qbsaor(std::int32_t setno, std::int32_t exsetn, std::int32_t offset, std::int32_t indno,
            std::int32_t infun, std::int32_t rdlno, std::int32_t sttok, std::int32_t mmnst,
            compiler_reserved::ints stiscn, compiler_reserved::ints stiecn,
            compiler_reserved::ints stisin, compiler_reserved::ints stiein,
            compiler_reserved::texts stelst, compiler_reserved::ints stadd,
            compiler_reserved::ints stszub, compiler_reserved::texts stnam, std::int32_t eltun,
            std::int32_t mmstel, compiler_reserved::texts setelt, std::int32_t mmnin,
            compiler_reserved::texts innam, termination::status_ref errmes);
void qbscvi(std::int32_t tstval, std::int32_t mmntp, std::int32_t tppos,
            compiler_reserved::ints tpcsip, compiler_reserved::ints tpncsi, std::int32_t dcsi,
            std::string_view dname, compiler_reserved::ints tpcsi, termination::status_ref errmes);
void qbsel(std::int32_t lineno, std::string_view line, termination::status_ref errmes);
void qbsesc(bool echo, bool eof, termination::status_ref errmes);
void qbsgnl(std::int32_t lstlno, bool echo, bool eof, std::string_view line, std::int32_t length,
            termination::status_ref errmes);
void qbsgnt(bool echo, char type, std::int32_t sttok, std::string_view token,
            std::int32_t ltoken, termination::status_ref errmes);
void qbsgsc(std::string_view chstr, bool echo, bool mlkahd, bool eof, std::string_view chfnd,
            termination::status_ref errmes);
void qbsme(std::int32_t selno, std::int32_t secpos, termination::status_ref errmes);
void qbsse(std::int32_t selno, std::int32_t secpos, termination::status_ref errmes);
void qbssnm(std::int32_t selno, std::int32_t secpos, termination::status_ref errmes);
void qbttk9(std::int32_t unit, std::int32_t dim, std::string_view dname,
            compiler_reserved::texts array, std::int32_t stpos, std::string_view tktp,
            std::int32_t tkint, std::string_view tkchar, std::int32_t nrec,
            termination::status_ref errmes);
void qbcnsi(termination::status_ref errmes);
void qbtmo(std::int32_t unit, std::int32_t dim, std::string_view dname,
           compiler_reserved::texts array, std::int32_t stpos, std::int32_t mapno,
           std::int32_t mapos, std::int32_t nrec, termination::status_ref errmes);

// Does nothing; errmes stays as it was.
void qbincp(std::int32_t testva, std::int32_t parval, std::string_view parnam,
            termination::status_ref errmes);
