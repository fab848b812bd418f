// The factorisation's inner loop against the plain loop it stands for:
// every length around the blocks of eight and the tail, rows in random
// order, values of mixed magnitude. Each entry of W must come out bit for
// bit as one product rounded to single precision and then one sum rounded
// (a lane stored to the wrong row, a lost tail, or a fused multiply-add
// shows), and rows outside the column must keep their values.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <numeric>
#include <random>
#include <vector>

#include "lu/scatter_update.h"

namespace {

TEST(ScatterUpdate, SameBitsAsOneRoundedProductAndSumPerEntry) {
  std::mt19937 gen(17);
  std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
  std::uniform_int_distribution<int> scale(-20, 20);
  const auto value = [&] { return std::ldexp(unit(gen), scale(gen)); };
  constexpr std::int32_t m = 3000;
  std::vector<std::int32_t> lengths(41);
  std::iota(lengths.begin(), lengths.end(), 0);
  lengths.insert(lengths.end(), {511, 1245, m});
  for (const std::int32_t len : lengths) {
    for (int round = 0; round < 3; ++round) {
      std::vector<std::int32_t> rows(m);
      std::iota(rows.begin(), rows.end(), 1);
      std::shuffle(rows.begin(), rows.end(), gen);
      rows.resize(static_cast<std::size_t>(len));
      std::vector<float> val(static_cast<std::size_t>(len));
      for (float& v : val) v = value();
      const float amult = value();
      std::vector<float> w(m);
      for (float& v : w) v = value();
      std::vector<float> expect = w;
      for (std::int32_t t = 0; t < len; ++t) {
        const float product = val[t] * amult;
        expect[rows[t] - 1] = expect[rows[t] - 1] + product;
      }
      lu::scatter_update(rows.data(), val.data(), len, amult, w.data());
      ASSERT_EQ(0, std::memcmp(w.data(), expect.data(), w.size() * sizeof(float))) << "len=" << len;
    }
  }
}

}  // namespace
