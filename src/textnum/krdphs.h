// krdphs: keeper of the duplicate-header policy (run-control position 16) and
// of the flag that duplicate headers were found (position 18), with the
// report at the end of the run.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/krrun.h"
#include "textnum/krdphs_data.h"

// action "s": set the policy from dupfat ("d", "k", "w", "i") and the found
//             flag from dupocc ("y", "n"; blank leaves it);
//        "o": duplicates occurred on the file open on dupun: record the flag
//             from dupocc and the first such file, return the policy in dupfat,
//             stop the run under "d" and "k";
//        "?": return the policy in dupfat and the found flag in dupocc;
//        "m": the end-of-run report: written when duplicates were found and
//             the policy is "w" (under "i" the run is silent about them).
// The action is one character, compared exactly. Bad letters stop the run
// (internal error) unless errmes already begins with "E". Stops, tag "KRDPHS":
// "E-Unexpected ACTION=" followed by the action,
// "E-Unexpected DUPFAT value to set", "E-Unexpected DUPOCC value to set" (the
// setting then "d" or "n"), "E-Unexpected value in KRRCON(16:16)",
// "E-Unexpected value in KRRCON(18:18)" (the position reset to "d" or "n")
// (internal errors); "E-Duplicate headers" (user error, "o" under "d" and "k",
// with the flag and the file recorded); none of them when errmes already holds
// an error. The stop ends the run.
void krdphs(std::string_view action, krrun::field_ref dupfat, krrun::field_ref dupocc,
            std::int32_t dupun, krrun::field_ref errmes);
