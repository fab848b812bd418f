// trov's storage against its description (models/trov/trov.json): every
// coefficient, update array and variable has the array the description's
// arguments give (a set's number, a fixed extent written negative, -1 alone
// for an item without indices) with its element type, and the numbers
// without an array have none.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "model/storage_registry.h"
#include "support/run_state_fixture.h"

namespace {

using namespace model_storage;

nlohmann::json description() {
  std::ifstream in(std::string(TROV_SOURCE_DIR) + "/models/trov/trov.json");
  return nlohmann::json::parse(in);
}

// The dimensions the description's arguments give.
std::vector<std::int32_t> dims_of(const nlohmann::json& args) {
  std::vector<std::int32_t> d;
  for (const auto& a : args) {
    d.push_back(a.is_object() ? -a.at("fixed").get<std::int32_t>() : a.get<std::int32_t>());
  }
  if (d.empty()) d.push_back(-1);
  return d;
}

class TrovStorage : public test_support::reset_around_each {
 protected:
  void SetUp() override {
    reset_around_each::SetUp();
    use_model(trov_storage());
  }
  const nlohmann::json d = description();
};

TEST_F(TrovStorage, CoefficientsAndTheirUpdateArraysAreTheDescriptions) {
  const auto& cs = d.at("coefficients");
  ASSERT_EQ(cs.size(), 401U);
  ASSERT_EQ(vars().cs.size(), 401U);
  int updated = 0;
  for (const auto& c : cs) {
    const auto k = c.at("number").get<std::int32_t>();
    SCOPED_TRACE("coefficient " + std::to_string(k));
    const array_slot* s = coefficient_slot(k);
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->exists);
    EXPECT_EQ(s->type, c.at("type") == "i" ? element::integer : element::real);
    EXPECT_EQ(s->dims, dims_of(c.at("args")));
    const array_slot* u = update_slot(k);
    ASSERT_NE(u, nullptr);
    EXPECT_EQ(u->exists, c.contains("update"));
    if (c.contains("update")) {
      ++updated;
      EXPECT_EQ(u->type, element::real);
      EXPECT_EQ(u->dims, s->dims);
    }
  }
  EXPECT_EQ(updated, 48);
}

TEST_F(TrovStorage, VariablesAreTheDescriptions) {
  const auto& vs = d.at("variables");
  ASSERT_EQ(vs.size(), 304U);
  ASSERT_EQ(vars().vc.size(), 304U);
  int arrays = 0;
  for (const auto& v : vs) {
    const auto k = v.at("number").get<std::int32_t>();
    SCOPED_TRACE("variable " + std::to_string(k));
    const array_slot* s = variable_slot(k);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->exists, v.at("array").get<bool>());
    if (!s->exists) continue;
    ++arrays;
    EXPECT_EQ(s->type, element::real);
    EXPECT_EQ(s->dims, dims_of(v.at("args")));
  }
  EXPECT_EQ(arrays, d.at("totals").at("variables_with_array").get<int>());
}

}  // namespace
