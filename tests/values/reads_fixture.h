// A small model for the tests of reading and writing coefficient values:
// sets, subsets with their maps, element names, coefficients with storage of
// the fixture's own reached through the model hooks, and a Header Array file
// on one unit written by the program's own array writer.
//
//   sets      1 COM (c1 c2 c3)   2 REG (usa eu)   3 SUB (c1 c3)   4 SUB2 (c3)
//             5 BIG (b1 .. b4, no element names: size only)
//   subsets   1 SUB in COM (map 1 3)   2 SUB2 in SUB (map 2)
//   coeffs    1 V real (COM,REG)   2 MAP integer (COM) mapping COM -> REG
//             3 S real (COM)       4 N integer, no arguments
//             5 X real (SUB2,COM)
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "base/run_state.h"
#include "har/har_reader_test_util.h"
#include "har/har_setinfo.h"
#include "har_array/partial_access.h"
#include "support/file_fixtures.h"
#include "tables/condensed_tables.h"
#include "tables/element_names.h"
#include "tables/qbqgcom1.h"
#include "tables/qgbas1.h"
#include "tables/table.h"
#include "support/hook_tables.h"
#include "tables/tables_hooks.h"
#include "values/write_labels.h"

namespace reads_test {

constexpr std::int32_t unit = 9171;

class reads_fixture : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_run_state();
    test_support::current<reads_fixture>::test = this;
    build_model();
    install_storage();
    path_ = dir_.file("data.har");
  }
  void TearDown() override {
    if (open_) har_test::close_har(unit);
    test_support::current<reads_fixture>::test = nullptr;
    reset_run_state();
  }

  template <typename T>
  static std::optional<std::vector<T>> vec(std::initializer_list<T> v) {
    return std::vector<T>(v);
  }

  void build_model() {
    auto& t = qbqgcom1::vars();
    t.numst = t.mmnst = 5;
    t.stnam = vec<fixed_text::text<12>>({"COM", "REG", "SUB", "SUB2", "BIG"});
    t.stlb = std::vector<fixed_text::text<80>>(5);
    t.ssz = vec<std::int32_t>({3, 2, 2, 1, 4});
    t.stadd = vec<std::int32_t>({1, 4, 6, 8, 0});
    t.stelst = vec<char>({'k', 'k', 'k', 'k', 'u'});
    t.sttp = vec<char>({'n', 'n', 'n', 'n', 'n'});
    auto& m3 = mvinc3::vars();
    m3.stel = std::vector<fixed_text::text<12>>{"c1", "c2", "c3", "usa", "eu", "c1", "c3", "c3"};
    m3.mmel = 8;
    t.numss = t.mmnss = 2;
    t.ssltsn = vec<std::int32_t>({3, 4});
    t.ssbgsn = vec<std::int32_t>({1, 3});
    t.sspostsim = vec<char>({'n', 'n'});
    t.sstp = vec<char>({'s', 's'});
    t.ssmpst = vec<std::int64_t>({1, 3, 4});
    t.ssios = vec<std::int64_t>({0, 0});
    auto& m6 = mvinc6::vars();
    m6.ssmp = std::vector<std::int64_t>{1, 3, 2};
    m6.dssmp = m6.nssmp = 3;

    t.numcs = t.mmncs = 5;
    t.csnam = vec<fixed_text::text<12>>({"V", "MAP", "S", "N", "X"});
    t.cslb = std::vector<fixed_text::text<80>>(5);
    t.cstp = vec<char>({'r', 'i', 'r', 'i', 'r'});
    t.csnind = vec<std::int32_t>({2, 1, 1, 0, 2});
    t.csstnp = vec<std::int32_t>({1, 3, 4, 5, 5});
    table::vars().csstn = vec<std::int32_t>({1, 2, 1, 1, 4, 1});
    t.csmpdm = vec<std::int32_t>({0, 1, 0, 0, 0});
    t.csmpcd = vec<std::int32_t>({0, 2, 0, 0, 0});
    t.cschlen = vec<std::int32_t>({0, 0, 0, 0, 0});
    t.csiufm = vec<char>({'n', 'n', 'n', 'n', 'n'});
    t.cspostsim = vec<char>({'n', 'n', 'n', 'n', 'n'});
    t.csisallocated = std::vector<bool>(5, false);
    t.cssize = vec<std::int64_t>({-1, -1, -1, -1, -1});
    t.csdim = std::vector<std::int32_t>(5 * 7, 1);
    // csdim (mmncs, 7): V 3x2, MAP 3, S 3, X 1x3.
    (*t.csdim)[0] = 3;
    (*t.csdim)[5] = 2;
    (*t.csdim)[1] = 3;
    (*t.csdim)[2] = 3;
    (*t.csdim)[9] = 3;
  }

  // The values of each coefficient in the precision of its type.
  std::array<std::vector<float>, 6> real_{};
  std::array<std::vector<double>, 6> dbl_{};
  std::array<std::vector<std::int32_t>, 6> int_{};
  test_support::keep_table<tables_hooks::table> kept_tables_{tables_hooks::hooks()};

  std::int64_t size_of(std::int32_t cs) const {
    const auto& t = qbqgcom1::vars();
    std::int64_t n = 1;
    for (std::int32_t j = 0; j < (*t.csnind)[static_cast<std::size_t>(cs - 1)]; ++j)
      n *= (*t.csdim)[static_cast<std::size_t>(j * t.mmncs + cs - 1)];
    return n;
  }

  void install_storage() {
    auto& h = tables_hooks::hooks();
    h.qgal1cv2 = [](bool, bool, std::int32_t cs, termination::status_ref) {
      auto& self = *test_support::current<reads_fixture>::test;
      const auto n = static_cast<std::size_t>(self.size_of(cs));
      self.real_[static_cast<std::size_t>(cs)].assign(n, -9.0f);
      self.dbl_[static_cast<std::size_t>(cs)].assign(n, -9.0);
      self.int_[static_cast<std::size_t>(cs)].assign(n, -9);
      table_store::at(qbqgcom1::vars().csisallocated, cs) = true;
    };
    h.qgctp = [](std::int32_t cs, qgbas1::tpcsvcrpointers& r, qgbas1::tpcsvcdpointers& d,
                 qgbas1::tpcsvcipointers& i, qgbas1::tpcscpointers&, termination::status_ref) {
      auto& self = *test_support::current<reads_fixture>::test;
      auto& real_ = self.real_;
      auto& dbl_ = self.dbl_;
      auto& int_ = self.int_;
      const auto k = static_cast<std::size_t>(cs);
      const std::int64_t n = static_cast<std::int64_t>(real_[k].size());
      const auto& t = qbqgcom1::vars();
      if ((*t.csnind)[k - 1] == 2) {
        const std::array<std::int64_t, 2> e{(*t.csdim)[k - 1], (*t.csdim)[t.mmncs + k - 1]};
        r.prvalues2 = {real_[k].data(), e};
        d.pdvalues2 = {dbl_[k].data(), e};
        i.pivalues2 = {int_[k].data(), e};
      } else {
        r.prvalues1 = {real_[k].data(), {n}};
        d.pdvalues1 = {dbl_[k].data(), {n}};
        i.pivalues1 = {int_[k].data(), {n}};
      }
    };
  }

  // Writes a real header of the given sizes and values, labelled as
  // qghasecv labels coefficient cs over the given argument sets and elements.
  void write_real(std::string_view header, std::int32_t cs, const std::vector<std::int64_t>& sizes,
                  const std::vector<float>& values, std::array<std::int32_t, 15> sets = {},
                  std::array<std::int32_t, 15> elts = {}, bool usearginfo = false, bool labelled = true) {
    krbas1_procedures::tphasetandeltinfo lab;
    if (labelled) write_labels::qghasecv("cs", cs, usearginfo, sets, elts, lab, st_);
    partial_access::write_request w;
    w.outunit = unit;
    w.header = header;
    w.numdims = static_cast<std::int32_t>(sizes.size());
    for (std::size_t k = 0; k < sizes.size(); ++k) w.dimarray[k] = w.hmtowritearray[k] = sizes[k];
    w.writefromsingle = true;
    w.singlearr = values;
    w.writse = labelled;
    w.thishasetandeltinfo = labelled ? &lab : nullptr;
    partial_access::putv3haessnc(w, partial_access::subset_chains{}, st_);
  }

  void open_fresh() {
    har_test::open_har(unit, path_, true);
    open_ = true;
  }
  void reopen() {
    har_test::close_har(unit);
    har_test::open_har(unit, path_, false);
  }

  test_support::temp_dir dir_;
  std::string path_;
  bool open_ = false;
  std::string st_ = std::string(70, ' ');
};

}  // namespace reads_test
