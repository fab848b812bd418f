// Module mslave: the state of a master run and of a servant run.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace mslave {

struct mslave_state {
  bool isslave = false;  // this run is a servant
  bool ismaster = false;             // this run is a master with servants
  std::int32_t numberslaves = 0;     // how many servants it starts
  std::int32_t maxnumberslaves = 0;  // the most it may start
  // Full names (512 characters, blank-padded) of this servant's Master Stop
  // file and Finished file.
  std::string thisslave_masterstopfile = std::string(512, ' ');
  std::string thisslavefinishedfile = std::string(512, ' ');
  std::string thisslavelogfile = std::string(512, ' ');  // this servant's LOG file
  // The files the master prepared for this servant (512 characters each):
  // its Solution (output) file, SLC information file, PWK, IWK, PNS, ENS and
  // SBT work files; and the multi-step calculation (2 or 3) it computes.
  std::string thisslaveoutputfile = std::string(512, ' ');
  std::string thisslaveslcinfofile = std::string(512, ' ');
  std::string thisslavepwkfile = std::string(512, ' ');
  std::string thisslaveiwkfile = std::string(512, ' ');
  std::string thisslavepnsfile = std::string(512, ' ');
  std::string thisslaveensfile = std::string(512, ' ');
  std::string thisslavesbtfile = std::string(512, ' ');
  std::int32_t thisslavekmstsl = 0;
};

mslave_state& vars();

}  // namespace mslave
