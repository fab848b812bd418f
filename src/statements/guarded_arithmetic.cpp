// Set sizes and subset positions for the arithmetic of the generated routines.
#include "statements/guarded_arithmetic.h"

#include "tables/element_names.h"
#include "tables/qbqgcom1.h"
#include "tables/table_store.h"

namespace guarded_arithmetic {

std::int32_t operations::size(std::int32_t n) {
  const std::int32_t s = table_store::at(qbqgcom1::vars().ssz, n);
  return s > 0 ? s : 0;
}

std::int64_t operations::ss(std::int32_t s, std::int64_t i) {
  const std::int64_t start = table_store::at(qbqgcom1::vars().ssmpst, s);
  return (*mvinc6::vars().ssmp)[static_cast<std::size_t>(start + i - 2)];
}

}  // namespace guarded_arithmetic
