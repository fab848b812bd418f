// Pieces of the backsolve and update part of a pass.

#include "model/update_part.h"

#include "base/kr_output.h"

namespace trov::update_part {

std::int32_t update_copy_number(std::int32_t kstepa, std::int32_t npassa, bool extrap, std::int32_t kmstsl) {
  if (kstepa < npassa) return kstepa % 2 == 1 ? 3 : 4;
  return extrap ? kmstsl + 4 : 2;
}

std::string backsolve_announcement(std::int32_t kstepa, std::int32_t npassa, std::int32_t ksint, std::int32_t nsint) {
  std::string s = R"(\\n (Beginning the backsolve after pass )" + std::to_string(kstepa) + " of this " +
                  std::to_string(npassa) + "-pass calculation.)";
  if (nsint > 1) s += R"(\\n (Subinterval number )" + std::to_string(ksint) + ".)";
  return s;
}

std::string update_announcement(std::int32_t kstepa, std::int32_t npassa, std::int32_t ksint, std::int32_t nsint) {
  std::string s = R"(\\n (Beginning the update after pass )" + std::to_string(kstepa) + " of this " +
                  std::to_string(npassa) + "-pass calculation.)";
  if (nsint > 1) s += R"(\\n (Subinterval )" + std::to_string(ksint) + ".)";
  return s;
}

void updated_value_out_of_range_stop(termination::status_ref st) {
  kr_output::kr_to_out_1(
      "t", 0,
      R"(\\n Updated values of at least one coefficient are \\n  not in the required range.\\n (See the earlier message(s) referring to "test that updated value".))");
  termination::status_stop("QGPROG", "E-Updated value out of range", termination::user_err_id, st);
}

}  // namespace trov::update_part
