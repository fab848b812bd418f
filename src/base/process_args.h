// The words of the process command line, kept once at the start of main so
// that the library can read them (Fortran GET_COMMAND_ARGUMENT).
#pragma once

#include <string>
#include <vector>

namespace process_args {

// Also opens the null device on standard input, output or error where one is
// closed, before the run opens any file: no file of the run takes them.
void set(int argc, const char* const* argv);
void set(std::vector<std::string> words);  // words after the program name
int count();                               // number of words after the program name
std::string word(int i);                   // i from 1; blank when out of range
std::string program_name();

}  // namespace process_args
