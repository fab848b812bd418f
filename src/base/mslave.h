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
};

mslave_state& vars();

}  // namespace mslave
