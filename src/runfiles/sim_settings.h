// The simulation settings of a run, settled from the Command file and the
// command-line overrides: scaling, automatic accuracy and its figures,
// percent, criterion and minimum subinterval, the range tests, the solution
// method (Johansen, Newton, Euler, midpoint, Gragg, path), the step numbers of
// the multi-step calculations and the number of subintervals. Every refused
// value is explained and stops the run; a stop always carries an "E-" status.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "base/termination.h"
#include "tables/krcm.h"

namespace sim_settings {

// The most steps of one multi-step calculation over all its subintervals
// ("steps = ... ;" times "subintervals = ... ;").
inline constexpr std::int32_t max_steps_in_all = 1000000;

// Capacity of the step-number table.
inline constexpr std::int32_t dmstsl = 3;

// The command-line values that replace statements (arguments 38 to 53 of
// the settings routine).
struct command_line {
  bool numsubintset = false;
  std::int32_t numsubint = 0;
  bool solutionmethodset = false;
  std::string solutionmethod = std::string(6, ' ');
  bool automaticaccuracyset = false;
  bool autaccpercentset = false;
  float autaccpercent = 0;
  bool autaccfiguresset = false;
  std::int32_t autaccfigures = 0;
  bool autacccriterionset = false;
  std::string autacccriterion = std::string(10, ' ');
  bool stepsset = false;
  std::string steps = std::string(40, ' ');
  bool multistepcalcsset = false;
  std::string multistepcalcs = std::string(6, ' ');
  bool udcset = false;
};

// The settings, with their defaults.
struct settings {
  std::int32_t nmstsl = 1;
  std::array<std::int32_t, dmstsl> mstsl{};
  bool extrap = false;
  std::string method = std::string(6, ' ');
  bool autacc = false;
  std::int32_t accfig = 4;
  float accpc = 80.0f;
  char acctst = 'd';
  float minsil = 1.0e-6f;
  char minsfl = 's';
  char udrtst = 'b';
  char inrtst = 'y';
  bool scaleq = false;
  std::int32_t nsint = 1;  // in: the value before the statements are read
  bool usenwt = false;     // in/out
};

// Sets the defaults and reads the statements of the settings (steps 4 to 10 of the settings pass, with the method,
// steps and subintervals) from the stored Command file cm. pgdoeq: the model has equations (a Command file is then
// required); pgdsim: the run simulates; iscmdf: a Command file is in use. Every stop is a user error, tag "QGONDF":
// "E-Must use Command file", "E-BCV files no longer produced"; of automatic accuracy "E-Unexpected Accuracy figures",
// "E-Unexpected Accuracy percent", "E-Unexpected accuracy criterion", "E-Unexpected Min subinterval length",
// "E-Unexpected min subint fails value"; of the range tests "E-Unexpected range test upd values",
// "E-Unexpected range test initial values"; and those of method_steps_subintervals. Each ends the run, but for the
// one of method_steps_subintervals that recovery mode gives back: read_settings then goes on with the settings after
// it and returns with the text in errmes.
void read_settings(bool pgdoeq, bool pgdsim, bool iscmdf, const command_line& cl, settings& s,
                   const krcm::cmf_store& cm, termination::status_ref errmes);

// The method, the step numbers of the calculations and the subintervals. Every stop is a user error, tag "QGONDF" (one,
// "E-number of steps at least 1" for an extrapolation's step number, in the class of unacceptable input in non-recovery
// mode): "E-Johansen and auto accuracy inconsistent"; of Newton's method "E - wrong method for newton shock command",
// "E-Newton shock not = yes/no", "E - wrong method for newton step-per-euler command",
// "E-Unexpected Newton steps-per-euler", "E - wrong method for \"newton extra-steps-at-end\" command",
// "E-Unexpected Newton extra-steps-at-end", "E-NWT not needed with method=newton"; of the steps
// "E-Number of steps not specified", "E-No step numbers", "E-Too many solutions requested",
// "E-Integer steps >= 1 expected", "E-number of steps at least 1",
// "E-Expect up to 3 integers after \"-steps=\" on command line",
// "E-Unexpected value after \"msc=\" on command line:<value>", "E-No values after -msc= on command line",
// "E-Unexpected number of steps specified", "E-Two 'STEPS =' statements", "E-Newton's method and nmstsl > 1",
// "E-Equal step numbers", "E-Step numbers not in increasing order", "E-Step numbers inconsistent", "E-Too many steps";
// of the subintervals "E-Subinterval number problem", "E-Subinterval/steps problem". Each ends the run, but for the
// one of the class of unacceptable input, which recovery mode gives back (the program's default in a run that takes
// its answers from the terminal): the routine then returns with the text in errmes, the settings as far as they were
// settled.
void method_steps_subintervals(bool iscmdf, const command_line& cl, settings& s, const krcm::cmf_store& cm,
                               termination::status_ref errmes);

// The late settings: one subinterval without extrapolation (except "path").
void late_settings(settings& s);

}  // namespace sim_settings
