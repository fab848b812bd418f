#include "textnum/content_digest.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "support/file_fixtures.h"

namespace {

// The published examples of the SHA-256 standard (FIPS 180-2, appendix B)
// and the digest of the empty message: one block, two blocks (the padding
// in a block of its own), and a million bytes added in uneven pieces.
TEST(ContentDigest, StandardExamples) {
  struct example {
    std::string text;
    const char* digest;
  };
  const example examples[] = {
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
  };
  for (const auto& e : examples) {
    content_digest::sha256 d;
    d.add(e.text);
    EXPECT_EQ(d.hex(), e.digest) << e.text;
  }
  content_digest::sha256 d;
  const std::string a(1000, 'a');
  for (int i = 0; i < 1000; ++i) {
    const auto cut = static_cast<std::size_t>(1 + i % 7) * 100;
    d.add(std::string_view(a).substr(0, cut));
    d.add(std::string_view(a).substr(cut));
  }
  EXPECT_EQ(d.hex(), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
}

// A file's identity: its size and the digest of all its bytes, or of its
// first bytes; none for a file shorter than asked for or not there.
TEST(ContentDigest, FileIdentity) {
  const test_support::temp_dir dir;
  const std::string name = dir.file("content_digest_test.bin");
  {
    std::ofstream f(name, std::ios::binary);
    f << "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq";
  }
  const auto all = content_digest::of_file(name);
  ASSERT_TRUE(all);
  EXPECT_EQ(all->size, 56);
  EXPECT_EQ(all->digest, "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
  const auto first = content_digest::of_file(name, 3);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->size, 56);
  EXPECT_EQ(first->digest, "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  EXPECT_FALSE(content_digest::of_file(name, 57));
  std::remove(name.c_str());
  EXPECT_FALSE(content_digest::of_file(name));
}

}  // namespace
