// A Header Array file closed without giving up its unit's index and opened
// again on that unit: when it is the very file the index was built from,
// unchanged, and no writer has changed the index since, the index is kept;
// otherwise the file is indexed afresh.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/run_state.h"
#include "fileio/fio.h"
#include "har/har_construct.h"
#include "har/har_files.h"
#include "har/har_reader.h"
#include "har/har_reader_test_util.h"
#include "support/file_fixtures.h"

namespace {

using data_container_types::data_args;
using har_arrays::view1d;
using header_index_types::header_index;

constexpr std::int32_t unit = 9511;

class HarIndexKeptTest : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_run_state();
    path = dir.file("k.har");
  }
  void TearDown() override {
    if (fio::is_open(unit)) har_test::close_har(unit);
    reset_run_state();
  }
  // Opens the file on the unit as the file opener does (stream access,
  // indexed from its start).
  void open() { har_test::open_har(unit, path, false); }
  // A reference to the unit's entry of the header.
  har_refs::scoped<header_index> entry_of(const std::string& name) {
    har_refs::scoped<header_index> h;
    har_files::get_header_index(unit, name, h.ref(), 0);
    return h;
  }
  std::vector<std::string> names() { return har_test::names_on(unit); }
  // The values of a 2 x 3 real header.
  std::vector<float> values(const std::string& name) {
    std::vector<float> back(6, -1.0f);
    data_args a;
    a.rdat = view1d<float>(back.data(), 6);
    a.data_dim = std::vector<std::int32_t>{2, 3};
    create_header_methods::register_header_data_obj(unit, name, std::nullopt, a);
    read_header_methods::read_header_data(unit, name);
    return back;
  }

  test_support::temp_dir dir;
  std::string path;
  std::string v1 = test_support::hex_fixture("har/files/v1_2r_abcd.hex");
  std::string v3 = test_support::hex_fixture("har/files/v3_abcde.hex");
};

TEST_F(HarIndexKeptTest, KeptOnlyForTheUnchangedFileAndIndex) {
  struct row {
    const char* what;
    std::function<void()> between;  // after the close, before the open
    bool kept;
  };
  const std::vector<row> rows = {
      {"nothing between", [] {}, true},
      {"the index given up", [] { har_files::remove_har_file_index(unit); }, false},
      {"a writer's header asked for after indexing",
       [] {
         har_refs::scoped<header_index> h;
         har_files::get_header_index(unit, "NEWH", h.ref(), 1);
       },
       false},
      {"the file opened on another unit meanwhile",
       [&] {
         har_test::open_har(unit + 1, path, false);
         har_test::close_har(unit + 1);
       },
       false},
      {"another file put in its place, one header fewer",
       [&] { test_support::put_file(path, v1); }, false},
      {"the same bytes in a new file put in its place",
       [&] {
         const std::string other = dir.file("other.har");
         test_support::put_file(other, v1 + v3);
         ASSERT_EQ(std::rename(other.c_str(), path.c_str()), 0);
       },
       false},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    reset_run_state();
    test_support::put_file(path, v1 + v3);
    open();
    const auto before = har_test::index_snapshot(unit);
    const std::vector<std::string> names_before = names();
    ASSERT_EQ(names_before.size(), 2u);
    const std::vector<float> first = values(names_before[0]);
    // Held, the first entry's object cannot be made again at its address.
    const har_refs::scoped<header_index> held = entry_of(names_before[0]);
    fio::close(unit);  // the file kept, its index left with the unit
    r.between();
    open();
    const auto h = entry_of(names()[0]);
    EXPECT_EQ(h.get() == held.get(), r.kept);
    // Whatever is kept or made describes the file as it now is.
    const auto now = har_test::index_snapshot(unit);
    har_test::close_har(unit);
    har_test::open_har(unit, path, false);
    EXPECT_EQ(now, har_test::index_snapshot(unit));
    if (r.kept) {
      EXPECT_EQ(now, before);
    }
    EXPECT_FALSE(har_files::file_has_header(unit, "NEWH"));
    EXPECT_EQ(values(names()[0]), first);
    har_test::close_har(unit);
  }
}

// An index built from a position other than the file's start is not kept.
TEST_F(HarIndexKeptTest, AnIndexFromAnotherPositionIsNotKept) {
  test_support::put_file(path, v1 + v3);
  fio::open_spec spec;
  spec.name = path;
  spec.status = fio::file_status::old;
  spec.access = fio::file_access::stream;
  spec.form = fio::file_form::unformatted;
  ASSERT_EQ(fio::open(unit, spec), 0);
  std::vector<std::byte> skip(v1.size());
  ASSERT_EQ(fio::read_stream(unit, 1, skip), 0);  // the unit after the first file's bytes
  read_header_methods::create_har_file_index(unit);
  ASSERT_EQ(names().size(), 1u);
  const har_refs::scoped<header_index> held = entry_of(names()[0]);
  fio::close(unit);
  open();
  EXPECT_EQ(names().size(), 2u);
  EXPECT_NE(entry_of(names()[1]).get(), held.get());
}

}  // namespace
