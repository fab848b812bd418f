// Help of the command-driven choice of components.
#include "cmdfile/component_help.h"

#include <string>

#include "base/fixed_text.h"
#include "base/kr_output.h"
#include "base/message_text.h"
#include "textnum/text_scan.h"

namespace {

using message_text::say;

// The detailed help of one command, by the first character of its legal word.
void detailed(char command, const std::string& b) {
  switch (command) {
    case 'a':
      say(R"(\\n TO CHOOSE ALL )" + b +
          R"( COMPONENTS OF A VARIABLE\\n\\n Command:  a <list>     (for 'choosing ALL components'))");
      say(R"(\\n  <list>  is the variables which are to have all components selected.)");
      break;
    case 's':
      say(R"(\\n TO CHOOSE SOME )" + b +
          R"( COMPONENTS OF A VARIABLE\\n\\n Command:  s <list>     (for 'choosing SOME components'))");
      say(R"(\\n  <list>  is the variables which are to have some components selected.)");
      break;
    case 'm':
      say(R"(\\n TO CHOOSE ALL )" + b + R"( MACRO VARIABLES\\n\\n Command:  m   (for 'MACRO'))");
      say(R"(\\n [Here, MACRO just means variables with exactly 1 component.])");
      break;
    case 'w':
      say(R"(\\n TO BE REMINDED OF WHICH COMPONENTS OF)");
      say(" THE VARIABLES ARE " + b + R"(\\n\\n Command:  w     (for 'WHICH'))");
      break;
    case 'c':
      say(R"(\\n TO BE REMINDED OF WHICH COMPONENTS OF THE VARIABLES)");
      say(" HAVE ALREADY BEEN CHOSEN AS " + b + R"(\\n\\n Command:  c     (for 'CHOSEN?'))");
      break;
    case 'f':
      say(R"(\\n TO FINISH SELECTING A SET OF VARIABLES\\n\\n Command:  f     (for 'FINISH'))");
      break;
    case 'q':
      say(R"(\\n TO QUIT THIS ATTEMPT AT CHOOSING A SET OF VARIABLES\\n\\n Command  q     (for 'QUIT'))");
      say(R"(\\n (Note that if you quit you will lose any changes you have made,\\n and will be able to start choosing a set of variables again.))");
      break;
    default:
      break;
  }
}

}  // namespace

void chhlp(std::string_view line, std::int32_t startp, std::string_view bname, std::string_view sname,
           std::int32_t mmcomm, std::span<const std::string> legcom, termination::status_ref errmes) {
  const std::string b(fixed_text::trim(bname));
  const std::string s(fixed_text::trim(sname));
  bool found = false;
  std::int32_t tstart = 0;
  std::int32_t tend = 0;
  krgnwl(line, startp, found, tstart, tend, errmes);
  if (!found) {
    say(R"(\\nThe commands are:\\nCOMMAND          MEANING)");
    say("a <list>         All  " + b + " components of                 the variables in the list.");
    say("s <list>         Some " + b + " components of                 the variables in the list.");
    say("m                Choose all " + b + " MACRO variables.");
    say("w                Which are the " + b + " variables?");
    say("c                Which are the " + s + " variables (so far)?");
    say("f                Finish.");
    say(R"(q                Quit. (Give up this attempt\\n                 to choose a set of variables.))");
    say(R"(?                Help.\\n? <list>         Detailed help for the specified commands.)");
    return;
  }
  while (found) {
    const std::string word(line.substr(static_cast<std::size_t>(tstart - 1),
                                       static_cast<std::size_t>(tend - tstart + 1)));
    bool known = false;
    std::int32_t pos = 0;
    gicfd(word, mmcomm, legcom, 1, mmcomm, known, pos, errmes);
    if (!known) {
      say(R"(\\n There is no command called ')" + word + "'.");
    } else {
      const std::string& legal = legcom[static_cast<std::size_t>(pos - 1)];
      if (!legal.empty()) detailed(legal[0], b);
    }
    krgnwl(line, tend + 1, found, tstart, tend, errmes);
  }
}
