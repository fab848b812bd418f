// The arena of a file's header index: room handed out apart and aligned,
// objects that outlive the index or the arena's maker, and a file of many
// headers in few blocks.
#include "har/har_arena.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "base/run_state.h"
#include "har/har_construct.h"
#include "har/har_files.h"
#include "har/har_reader_test_util.h"
#include "har/har_writer.h"
#include "support/file_fixtures.h"

namespace {

using data_container_types::data_args;
using har_arrays::view1d;

constexpr std::int32_t unit = 9875;

// Pieces of many sizes, from an arena and from the general allocator, each
// filled with its own byte: none overlaps another, each is aligned for any
// object, and each keeps its bytes after its maker let the arena go, until
// it is given back.
TEST(HarArenaTest, PiecesStayApartAlignedAndAliveAfterTheirArena) {
  har_arena::arena* a = har_arena::make_arena();
  struct piece {
    unsigned char* p;
    std::size_t n;
  };
  std::vector<piece> pieces;
  {
    const har_arena::arena_scope in(a);
    for (std::size_t k = 0; k < 3000; ++k) {
      // Sizes up to beyond a quarter of a block (those come from the general allocator).
      const std::size_t n = 1 + (k * 7919) % (k % 50 == 0 ? 40000 : 700);
      auto* p = static_cast<unsigned char*>(har_arena::allocate(n));
      ASSERT_EQ(reinterpret_cast<std::uintptr_t>(p) % __STDCPP_DEFAULT_NEW_ALIGNMENT__, 0u);
      std::memset(p, static_cast<int>(k % 251), n);
      pieces.push_back({p, n});
    }
    har_arena::release_arena(a);  // within the scope: the scope still holds it
    EXPECT_EQ(a, nullptr);
    auto* late = static_cast<unsigned char*>(har_arena::allocate(64));
    std::memset(late, 0xab, 64);
    pieces.push_back({late, 64});
  }
  // Outside any scope: the general allocator.
  auto* plain = static_cast<unsigned char*>(har_arena::allocate(100));
  std::memset(plain, 0xcd, 100);
  for (std::size_t k = 0; k < pieces.size(); ++k) {
    const unsigned char want = k + 1 == pieces.size() ? 0xab : static_cast<unsigned char>(k % 251);
    for (std::size_t b = 0; b < pieces[k].n; ++b) {
      if (pieces[k].p[b] != want) {
        FAIL() << "piece " << k << " byte " << b;
      }
    }
  }
  for (const piece& p : pieces) har_arena::deallocate(p.p);  // the last one frees the arena's blocks
  har_arena::deallocate(plain);
}

// The blocks of an arena that has gone are kept for the next arenas, up to
// the limit: an arena of more blocks than the limit leaves exactly the limit
// kept; the next arena takes its blocks from those kept (one fewer kept per
// block it makes) and hands out room in them that does not overlap what a
// live arena holds; its pieces keep their bytes.
TEST(HarArenaTest, BlocksOfGoneArenasAreKeptUpToTheLimitAndReused) {
  if (!har_arena::arenas_made()) GTEST_SKIP() << "no arenas in this build";
  const std::size_t limit = har_arena::spare_blocks_limit();
  // Pieces of 16 KiB: three to a block (of 64 KiB less the tags).
  constexpr std::size_t piece_bytes = 16 * 1024 - 64;
  auto fill = [&](har_arena::arena* a, std::size_t want_blocks, std::vector<unsigned char*>& pieces) {
    const har_arena::arena_scope in(a);
    while (har_arena::blocks_of(a) < want_blocks) {
      auto* p = static_cast<unsigned char*>(har_arena::allocate(piece_bytes));
      std::memset(p, static_cast<int>(pieces.size() % 251), piece_bytes);
      pieces.push_back(p);
    }
  };
  // A live arena whose room must not be handed out again.
  har_arena::arena* live = har_arena::make_arena();
  std::vector<unsigned char*> live_pieces;
  fill(live, 3, live_pieces);

  har_arena::arena* big = har_arena::make_arena();
  std::vector<unsigned char*> big_pieces;
  fill(big, limit + 5, big_pieces);
  for (unsigned char* p : big_pieces) har_arena::deallocate(p);
  har_arena::release_arena(big);  // its last reference: its blocks go
  EXPECT_EQ(har_arena::spare_blocks_kept(), limit);

  har_arena::arena* next = har_arena::make_arena();
  std::vector<unsigned char*> next_pieces;
  fill(next, 7, next_pieces);
  EXPECT_EQ(har_arena::spare_blocks_kept(), limit - 7);
  for (unsigned char* p : next_pieces) {
    for (unsigned char* q : live_pieces) {
      EXPECT_TRUE(p + piece_bytes <= q || q + piece_bytes <= p) << "a kept block handed out room of a live arena";
    }
  }
  for (std::size_t k = 0; k < next_pieces.size(); ++k) {
    for (std::size_t b = 0; b < piece_bytes; b += 997) ASSERT_EQ(next_pieces[k][b], static_cast<unsigned char>(k % 251));
  }
  for (std::size_t k = 0; k < live_pieces.size(); ++k) {
    for (std::size_t b = 0; b < piece_bytes; b += 997) ASSERT_EQ(live_pieces[k][b], static_cast<unsigned char>(k % 251));
  }
  // An arena whose maker lets go before its last piece ends gives its
  // blocks back with that piece.
  const std::size_t before = har_arena::spare_blocks_kept();
  har_arena::release_arena(next);
  EXPECT_EQ(har_arena::spare_blocks_kept(), before);
  for (unsigned char* p : next_pieces) har_arena::deallocate(p);
  EXPECT_EQ(har_arena::spare_blocks_kept(), std::min(limit, before + 7));
  for (unsigned char* p : live_pieces) har_arena::deallocate(p);
  har_arena::release_arena(live);
}

void write_reals(const std::string& name, std::vector<float>& values) {
  data_args a;
  a.rdat = view1d<float>(values.data(), static_cast<std::int64_t>(values.size()));
  a.data_dim = std::vector<std::int32_t>{static_cast<std::int32_t>(values.size())};
  create_header_methods::set_header_data_obj(unit, name, 'r', std::nullopt, a);
  m_str::str key;
  create_header_methods::set_header_lname_via_hname(unit, name, "Long name of " + name, key);
  create_header_methods::add_header_friend(unit, name, m_str::str("DATA"), key);
  har_data_write::write_header_to_file(unit, name, 3);
}

// A file of many headers is indexed in a few blocks, and a header held by a
// caller stays whole after the file's index has gone.
TEST(HarArenaTest, IndexInFewBlocksAndHeldHeadersOutliveIt) {
  reset_run_state();
  test_support::temp_dir dir;
  const std::string path = dir.file("arena.har");
  har_test::open_har(unit, path, true);
  constexpr int headers = 2000;
  std::vector<float> values{1.5f, -2.0f, 3.25f};
  for (int k = 0; k < headers; ++k) {
    write_reals(std::string(1, static_cast<char>('G' + k / 1000)) + std::to_string(1000 + k % 1000).substr(1), values);
  }
  har_test::close_har(unit);

  har_test::open_har(unit, path, false);
  // Each header makes at least its header, its dictionary and three
  // sub-headers: far more objects than blocks.
  const std::size_t blocks = har_arena::blocks_of(har_files::arena_of(unit));
  EXPECT_LE(blocks, static_cast<std::size_t>(headers) / 10);
  if (har_arena::arenas_made()) {
    EXPECT_GE(blocks, 1u);
  }

  har_refs::scoped<header_index_types::header_index> held;
  har_files::get_header_index(unit, "H777", held.ref(), 0);
  ASSERT_NE(held.get(), nullptr);
  har_test::close_har(unit);  // the index goes
  EXPECT_EQ(har_files::arena_of(unit), nullptr);
  EXPECT_EQ(held->header_name.view(), "H777");
  har_refs::scoped<header_info_types::header_info> data =
      header_index_types::subheader_of(held.get(), header_index_types::data_key);
  ASSERT_NE(data.get(), nullptr);
  EXPECT_EQ(data->data_type, 'r');
  ASSERT_TRUE(data->onfile_dim.has_value());
  EXPECT_EQ(std::vector<std::int32_t>(data->onfile_dim->begin(), data->onfile_dim->end()), std::vector<std::int32_t>{3});
  har_refs::scoped<header_info_types::header_info> hnam =
      header_index_types::subheader_of(held.get(), header_index_types::hnam_key);
  ASSERT_NE(hnam.get(), nullptr);
  ASSERT_GE(hnam->in_data.str_dat.size, 1);
  EXPECT_EQ(hnam->in_data.str_dat(1).view(), "H777");
  reset_run_state();
}

}  // namespace
