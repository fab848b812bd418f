// The model identity item MODL in both layouts, and its report.
#include "results/model_identity.h"

#include <gtest/gtest.h>

#include <string>

#include "base/fixed_text.h"
#include "fileio/fio.h"
#include "har/har_reader_test_util.h"
#include "har_array/char_headers.h"
#include "har_array/seq_layout.h"
#include "support/stop_capture.h"
#include "support/unit_pool_fixture.h"

namespace {

using test_support::blank70;
using test_support::run_captured;

// Writes the MODL item with wmodel into a temporary file, closes it, opens it again and checks
// what rmodel brings back. Files from write_file begin with the layout tag that krflwt writes, so
// rmodel can be asked to find the layout itself when know is false. The open and close helpers
// choose the file routines from the same layout string, so a test must pass both the one it wrote
// with. Reads that may stop the run go through run_captured, which turns the stop into a result
// that can be checked.
class ModelIdentityTest : public test_support::unit_pool_fixture {
 protected:
  // A file holding XXWT of the layout and then MODL, closed again.
  std::string write_file(const std::string& type, const std::string& model, std::int32_t version,
                         const std::string& id, bool with_modl = true) {
    const std::string path = dir.file("modl." + type);
    const std::int32_t unit = take_unit();
    open(unit, path, type, true);
    std::string st = blank70();
    std::string wt = type;
    krflwt("wr", unit, wt, st);
    // With with_modl false the file holds the layout tag alone, which gives DamagedItemsStop its
    // missing item.
    if (with_modl) wmodel(unit, type, model, version, id, st);
    EXPECT_FALSE(termination::is_error(st)) << st;
    close(unit, type);
    return path;
  }
  // This helper must return void because ASSERT_EQ leaves it by a plain return; a failed open is
  // recorded, but the caller carries on.
  static void open(std::int32_t unit, const std::string& path, const std::string& type, bool fresh) {
    if (type == "ha") {
      har_test::open_har(unit, path, fresh);
      return;
    }
    fio::open_spec spec;
    spec.name = path;
    spec.status = fresh ? fio::file_status::replace : fio::file_status::old;
    spec.form = fio::file_form::unformatted;
    ASSERT_EQ(fio::open(unit, spec), 0) << fio::last_message(unit);
  }
  static void close(std::int32_t unit, const std::string& type) {
    if (type == "ha") {
      har_test::close_har(unit);
    } else {
      fio::close(unit);
    }
  }
};

// Written and read back in each layout, with the layout given or taken from
// the file; fields shorter and longer than the name cut and pad it.
TEST_F(ModelIdentityTest, RoundTripsInBothLayouts) {
  // The callers pass the identifier with its 60 characters.
  const std::string id = fixed_text::pad("world trade, ten regions", 60);
  for (const std::string type : {"ha", "4b"}) {
    for (const bool know : {true, false}) {
      SCOPED_TRACE(type + (know ? " given" : " from XXWT"));
      // Both rounds of a layout use the same file name, so the file has to be closed at the end of
      // a round before the next one replaces it.
      const std::string path = write_file(type, "TROVMODL", 0, id);
      const std::int32_t unit = take_unit();
      open(unit, path, type, false);
      // The question marks and -7 differ from the expected results, so a read that stored nothing
      // would show. This matters most for the version, whose expected value is 0.
      std::string model(8, '?'), ident(60, '?');
      std::int32_t version = -7;
      std::string st = blank70();
      const auto r = run_captured([&] { rmodel(unit, know, type, model, version, ident, st); });
      EXPECT_FALSE(r.stopped) << r.out;
      EXPECT_EQ(model, "TROVMODL");
      EXPECT_EQ(version, 0);
      EXPECT_EQ(ident, id);
      close(unit, type);
    }
  }
  // "ha": a shorter field cuts the name, a longer one pads it.
  const std::string path = write_file("ha", "TROVMODL", 12, id);
  const std::int32_t unit = take_unit();
  open(unit, path, "ha", false);
  // The length of each string is the room offered to rmodel: 4 characters take "TROV", 12 take the
  // eight letters and four blanks, and 10 take "world trad".
  std::string shorter(4, ' '), longer(12, '?'), ident(10, ' ');
  std::int32_t version = 0;
  std::string st = blank70();
  rmodel(unit, true, "ha", shorter, version, ident, st);
  EXPECT_EQ(shorter, "TROV");
  EXPECT_EQ(ident, "world trad");
  EXPECT_EQ(version, 12);
  // The second read uses the same open unit, so rmodel must find the item again wherever the first
  // read left the file.
  rmodel(unit, true, "ha", longer, version, ident, st);
  EXPECT_EQ(longer, "TROVMODL    ");
  close(unit, "ha");
}

// "ha" keeps 60 characters of a longer name; another layout reads nothing.
TEST_F(ModelIdentityTest, LongNamesAndUnknownLayouts) {
  const std::string name(70, 'n');
  const std::string path = write_file("ha", name, 3, "x");
  const std::int32_t unit = take_unit();
  open(unit, path, "ha", false);
  // The field has room for all 70 characters, so the ten blanks at its end show that the name was
  // cut to 60 when stored, not when read.
  std::string model(70, ' '), ident(60, ' ');
  std::int32_t version = 0;
  std::string st = blank70();
  rmodel(unit, true, "ha", model, version, ident, st);
  EXPECT_EQ(model, std::string(60, 'n') + std::string(10, ' '));
  std::string untouched(8, '*');
  std::int32_t v = 99;
  rmodel(unit, true, "xx", untouched, v, ident, st);
  EXPECT_EQ(untouched, "********");
  EXPECT_EQ(v, 99);
  close(unit, "ha");
}

// A version string that is not a number is an internal problem; a missing
// 4b record stops the run.
TEST_F(ModelIdentityTest, DamagedItemsStop) {
  const std::string path = dir.file("bad.har");
  const std::int32_t unit = take_unit();
  har_test::open_har(unit, path, true);
  std::string st = blank70();
  // The three strings are the name, the version and the identifier, each 60 characters wide. They
  // are written with putcv because wmodel takes the version as an integer and could not produce
  // "1.5".
  const std::string strings = fixed_text::pad("M", 60) + fixed_text::pad("1.5", 60) + fixed_text::pad("i", 60);
  putcv(unit, "MODL", strings, 60, 3, 1, 3, 60, "x", st);
  har_test::close_har(unit);
  har_test::open_har(unit, path, false);
  std::string model(8, ' '), ident(60, ' ');
  std::int32_t version = 0;
  const auto r = run_captured([&] { rmodel(unit, true, "ha", model, version, ident, st); });
  EXPECT_TRUE(r.stopped);
  EXPECT_NE(r.out.find("E-Problem getting model version number"), std::string::npos) << r.out;
  har_test::close_har(unit);

  // The unit was closed just above, so it can now serve the sequential file. The read below gets
  // its own blank status, apart from the one used in the first stop.
  const std::string other = write_file("4b", "M", 1, "i", false);
  open(unit, other, "4b", false);
  std::string bst = blank70();
  const auto missing = run_captured([&] { rmodel(unit, true, "4b", model, version, ident, bst); });
  EXPECT_TRUE(missing.stopped);
  EXPECT_NE(missing.out.find("MODL"), std::string::npos) << missing.out;
  fio::close(unit);
}

TEST_F(ModelIdentityTest, ReportOnTheTerminal) {
  std::string st = blank70();
  const auto r = run_captured([&] { tmodel(0, "TROVMODL", 4, fixed_text::pad("ten regions", 60), st); });
  EXPECT_FALSE(r.stopped);
  const auto lines = test_support::lines_of(r.out);
  ASSERT_GE(lines.size(), 4u) << r.out;
  EXPECT_NE(r.out.find(" THE UNDERLYING MODEL IS 'TROVMODL'."), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("VERSION NUMBER IS 4"), std::string::npos) << r.out;
  // The identifier goes in with 60 characters, yet the closing quote must follow its last letter,
  // so the report has to drop the trailing blanks.
  EXPECT_NE(r.out.find("IDENTIFIER IS 'ten regions'"), std::string::npos) << r.out;
}

}  // namespace
