// The value writer's text path: a part over a subset written as a labelled
// text data-file array, its values gathered through the subset map.
#include <gtest/gtest.h>

#include "fileio/fio.h"
#include "results/value_writers.h"
#include "support/stop_capture.h"
#include "textdata/textdata_hooks.h"
#include "values/coefficient_storage.h"
#include "values/read_write_display.h"
#include "values/update_completion.h"
#include "values/reads_fixture.h"

namespace {

constexpr std::int32_t txt_unit = 64;

class ValueTextTest : public reads_test::reads_fixture {
 protected:
  void SetUp() override {
    reads_fixture::SetUp();
    for (std::int32_t cs = 1; cs <= 5; ++cs) tables_hooks::hooks().qgal1cv2(true, true, cs, st_);
    real_[1] = {1.5f, -2, 3.25f, 40, 0, 6};
    fio::open_spec spec;
    spec.name = dir_.file("v.txt");
    spec.status = fio::file_status::replace;
    ASSERT_EQ(fio::open(txt_unit, spec), 0);
  }
  std::vector<std::string> lines() {
    fio::close(txt_unit);
    return test_support::file_lines(dir_.file("v.txt"));
  }
};

TEST_F(ValueTextTest, PartOverASubsetAsALabelledTextArray) {
  value_writers::qgwcvva_args a;
  a.csvctp = "cs";
  a.csvcno = 1;
  a.writeto = "txt";
  a.thiswrun = txt_unit;
  a.writetextarrayheading = true;
  a.txoo = "row";
  a.usearginfo = true;
  a.argsetno = {3, 2};
  a.numsstouse = 2;
  value_writers::qgwcvva(a, st_);
  const auto l = lines();
  const auto at = [&](const std::string& x) { return test_support::find_line(l, x); };
  EXPECT_GE(at(" ! Values of V(SUB,REG) - a real array of size 2x2"), 0);
  const int h = at(" 2 2  real row_order;");
  ASSERT_GE(h, 0);
  // The rows of SUB are c1 and c3 of COM, the columns usa and eu.
  const int r = at("  1.5000000       40.000000    ! %1=c1");
  ASSERT_GT(r, h);
  EXPECT_EQ(l[static_cast<std::size_t>(r + 1)], "  3.2500000       6.0000000    ! %1=c3");
}

}  // namespace
