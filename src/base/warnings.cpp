// Warning counters by category.
#include <string>

#include "base/fixed_text.h"
#include "base/kr_output.h"
#include "base/m_dict.h"
#include "base/termination.h"

namespace termination {

void krwrn(std::string_view action, std::int32_t counter, std::optional<std::string_view> wtype) {
  auto& counts = vars().warning_count;
  // Done on demand, so a krwrn call after the end of run has freed the counters starts a new,
  // empty dictionary.
  if (!counts.is_created()) kr_dict_str_int::create_dict(counts, 20, "WARNINGS");
  const m_str::str category(wtype.value_or("general"));
  // The action is matched exactly, unlike the category: "IN" reaches the stop below.
  const std::string act = fixed_text::pad(action, 2);
  if (act == "in") {
    // With 3 stored, a counter of 2 gives 5; an unseen category gives 0 + 2 = 2.
    kr_dict_str_int::dict_str_int_set(
        counts, category, kr_dict_str_int::dict_str_int_get(counts, category, 0) + counter);
  } else if (act == "st") {
    // Setting 0 keeps the category's entry, so warning_categories still counts it.
    kr_dict_str_int::dict_str_int_set(counts, category, counter);
  } else {
    const std::string message = "Unknown argumnet in KRWRN for action: " + std::string(action);
    // Written first, since nothing after immediate_stop runs.
    kr_output::kr_to_out_1("t", 0, message);
    // A programming error: the process ends at once, reporting failure.
    immediate_stop(message);
  }
}

std::int32_t warning_count_of(std::string_view category) {
  return kr_dict_str_int::dict_str_int_get(vars().warning_count, m_str::str(category), 0);
}

std::int32_t warning_categories() {
  const auto& counts = vars().warning_count;
  return counts.is_created() ? kr_dict_str_int::dict_str_int_size(counts) : -1;
}

}  // namespace termination
