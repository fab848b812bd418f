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

// Sets the defaults and reads the statements of the settings (steps 4 to 10
// of the settings pass, with the method, steps and subintervals) from the
// stored Command file cm. pgdoeq: the model has equations (a Command file is
// then required); pgdsim: the run simulates; iscmdf: a Command file is in use.
void read_settings(bool pgdoeq, bool pgdsim, bool iscmdf, const command_line& cl, settings& s,
                   const krcm::cmf_store& cm, termination::status_ref errmes);

// The method, the step numbers of the calculations and the subintervals.
void method_steps_subintervals(bool iscmdf, const command_line& cl, settings& s, const krcm::cmf_store& cm,
                               termination::status_ref errmes);

// The late settings: one subinterval without extrapolation (except "path").
void late_settings(settings& s);

}  // namespace sim_settings
