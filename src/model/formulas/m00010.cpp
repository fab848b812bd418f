// Block m00010: statements 988 to 1069, the trade-flow shares SX_IR to SW_I
// as sums and ratios of VXWD, VST and VTMFSD, the zero-divide default
// statement between them, and library statements. The loops nest as each
// routine's comment says, outermost first; an index m runs over set 3 and i
// over set 4 (over set 2 in SM_IR and SM_IRS), reaching an argument over set
// 2 through subset 1 (m) or 2 (i).
#include <array>

#include "model/formulas/formula_blocks.h"
#include "model/formulas/formula_frame.h"

namespace trov_formulas {

namespace {

constexpr auto no_default = zero_rule::no_default;

// The sums of VXWD (27) and VST (29) that the formulas share, each routine
// forming its own.
struct trade {
  array_ref<float, 3> vxwd;
  array_ref<float, 2> vst;
  explicit trade(frame& f) : vxwd(f.cs<3>(27, {2, 1, 1})), vst(f.cs<2>(29, {3, 1})) {}
  // SUM(x,S1,VXWD(i,r,x)): the exports of i from r.
  double exports(std::int64_t i, int r) const {
    return frame::sum(1, [&](int x) { return vxwd(i, r, x); });
  }
  // SUM(x,S1,SUM(y,S2,VXWD(y,r,x))) + SUM(z,S3,VST(z,r)): all that r sells.
  double sales(int r) const {
    return frame::sum(1, [&](int x) { return frame::sum(2, [&](int y) { return vxwd(y, r, x); }); }) +
           frame::sum(3, [&](int z) { return vst(z, r); });
  }
  // SUM(z,S2,SUM(y,S1,SUM(x,S1,VXWD(z,y,x)))) + SUM(w,S3,SUM(y,S1,VST(w,y))).
  double world() const {
    return frame::sum(2, [&](int z) { return frame::sum(1, [&](int y) { return exports(z, y); }); }) +
           frame::sum(3, [&](int w) { return frame::sum(1, [&](int y) { return vst(w, y); }); });
  }
};

// SX_IR(SS1(m),r) = [SUM(x,S1,VXWD(SS1(m),r,x)) + VST(m,r)] / sales(r); loops r, m.
void s00148(const routine_args& a) {
  run(a, [](frame& f) {
    const trade t(f);
    const auto sx_ir = f.cs<2>(170, {2, 1});
    const auto ss1 = f.map(1, 3, 2);
    f.nest({1, 3}, [&](int r, int m) {
      sx_ir(ss1(m), r) = static_cast<float>(f.divide(t.exports(ss1(m), r) + t.vst(m, r), t.sales(r), {m, r}));
    });
  });
}

// SX_IR(SS2(i),r) = SUM(x,S1,VXWD(SS2(i),r,x)) / sales(r); loops r, i.
void s00149(const routine_args& a) {
  run(a, [](frame& f) {
    const trade t(f);
    const auto sx_ir = f.cs<2>(170, {2, 1});
    const auto ss2 = f.map(2, 4, 2);
    f.nest({1, 4}, [&](int r, int i) {
      sx_ir(ss2(i), r) = static_cast<float>(f.divide(t.exports(ss2(i), r), t.sales(r), {i, r}));
    });
  });
}

// VTICOMM(m,r) = SUM(x,S1,SUM(y,S2,VTMFSD(m,y,x,r))); loops r, m.
void s00150(const routine_args& a) {
  run(a, [](frame& f) {
    const auto vtmfsd = f.cs<4>(90, {3, 2, 1, 1});
    const auto vticomm = f.cs<2>(171, {3, 1});
    f.nest({1, 3}, [&](int r, int m) {
      vticomm(m, r) = f.fsum(1, [&](int x) { return f.sum(2, [&](int y) { return vtmfsd(m, y, x, r); }); });
    });
  });
}

// VIWDIRALL(SS1(m),r) = SUM(x,S1,VXWD(SS1(m),x,r)) + VTICOMM(m,r); loops r, m.
void s00151(const routine_args& a) {
  run(a, [](frame& f) {
    const auto vxwd = f.cs<3>(27, {2, 1, 1});
    const auto vticomm = f.cs<2>(171, {3, 1});
    const auto viwdirall = f.cs<2>(172, {2, 1});
    const auto ss1 = f.map(1, 3, 2);
    f.nest({1, 3}, [&](int r, int m) {
      viwdirall(ss1(m), r) = static_cast<float>(f.sum(1, [&](int x) { return vxwd(ss1(m), x, r); }) + vticomm(m, r));
    });
  });
}

// VIWDIRALL(SS2(i),r) = SUM(x,S1,VXWD(SS2(i),x,r)); loops r, i.
void s00152(const routine_args& a) {
  run(a, [](frame& f) {
    const auto vxwd = f.cs<3>(27, {2, 1, 1});
    const auto viwdirall = f.cs<2>(172, {2, 1});
    const auto ss2 = f.map(2, 4, 2);
    f.nest({1, 4}, [&](int r, int i) { viwdirall(ss2(i), r) = f.fsum(1, [&](int x) { return vxwd(ss2(i), x, r); }); });
  });
}

// VIWDATOT(r) = SUM(y,S2,VIWDIRALL(y,r)).
void s00153(const routine_args& a) {
  run(a, [](frame& f) {
    const auto viwdirall = f.cs<2>(172, {2, 1});
    const auto viwdatot = f.cs<1>(173, {1});
    f.nest({1}, [&](int r) { viwdatot(r) = f.fsum(2, [&](int y) { return viwdirall(y, r); }); });
  });
}

// SM_IR(i,s) = VIWDIRALL(i,s) / VIWDATOT(s), i over set 2; loops s, i.
void s00154(const routine_args& a) {
  run(a, [](frame& f) {
    const auto viwdirall = f.cs<2>(172, {2, 1});
    const auto viwdatot = f.cs<1>(173, {1});
    const auto sm_ir = f.cs<2>(174, {2, 1});
    f.nest({1, 2}, [&](int s, int i) {
      sm_ir(i, s) = static_cast<float>(f.divide(viwdirall(i, s), viwdatot(s), {i, s}));
    });
  });
}

// SX_IRS(SS1(m),r,s) = VXWD(SS1(m),r,s) / [SUM(x,S1,VXWD(SS1(m),r,x)) + VST(m,r)]; loops m, r, s.
void s00155(const routine_args& a) {
  run(a, [](frame& f) {
    const trade t(f);
    const auto sx_irs = f.cs<3>(175, {2, 1, 1});
    const auto ss1 = f.map(1, 3, 2);
    f.nest({3, 1, 1}, [&](int m, int r, int s) {
      const double supply = t.exports(ss1(m), r) + t.vst(m, r);
      sx_irs(ss1(m), r, s) = static_cast<float>(f.divide(t.vxwd(ss1(m), r, s), supply, {m, r, s}));
    });
  });
}

// SX_IRS(SS2(i),r,s) = VXWD(SS2(i),r,s) / SUM(x,S1,VXWD(SS2(i),r,x)); loops i, r, s.
void s00156(const routine_args& a) {
  run(a, [](frame& f) {
    const trade t(f);
    const auto sx_irs = f.cs<3>(175, {2, 1, 1});
    const auto ss2 = f.map(2, 4, 2);
    f.nest({4, 1, 1}, [&](int i, int r, int s) {
      sx_irs(ss2(i), r, s) = static_cast<float>(f.divide(t.vxwd(ss2(i), r, s), t.exports(ss2(i), r), {i, r, s}));
    });
  });
}

// SXT_IR(m,r) = VST(m,r) / [SUM(x,S1,VXWD(SS1(m),r,x)) + VST(m,r)]; loops r, m; no default.
void s00157(const routine_args& a) {
  run(a, [](frame& f) {
    const trade t(f);
    const auto sxt_ir = f.cs<2>(176, {3, 1});
    const auto ss1 = f.map(1, 3, 2);
    f.nest({1, 3}, [&](int r, int m) {
      const double supply = t.exports(ss1(m), r) + t.vst(m, r);
      sxt_ir(m, r) = static_cast<float>(f.divide(t.vst(m, r), supply, {m, r}, no_default));
    });
  });
}

// SM_IRS(i,r,s) = VXWD(i,r,s) / VIWDIRALL(i,s), i over set 2; loops s, r, i; no default.
void s00158(const routine_args& a) {
  run(a, [](frame& f) {
    const auto vxwd = f.cs<3>(27, {2, 1, 1});
    const auto viwdirall = f.cs<2>(172, {2, 1});
    const auto sm_irs = f.cs<3>(177, {2, 1, 1});
    f.nest({1, 1, 2}, [&](int s, int r, int i) {
      sm_irs(i, r, s) = static_cast<float>(f.divide(vxwd(i, r, s), viwdirall(i, s), {i, r, s}, no_default));
    });
  });
}

// SMT_IR(m,s) = VTICOMM(m,s) / VIWDIRALL(SS1(m),s); loops s, m; no default.
void s00159(const routine_args& a) {
  run(a, [](frame& f) {
    const auto vticomm = f.cs<2>(171, {3, 1});
    const auto viwdirall = f.cs<2>(172, {2, 1});
    const auto smt_ir = f.cs<2>(178, {3, 1});
    const auto ss1 = f.map(1, 3, 2);
    f.nest({1, 3}, [&](int s, int m) {
      smt_ir(m, s) = static_cast<float>(f.divide(vticomm(m, s), viwdirall(ss1(m), s), {m, s}, no_default));
    });
  });
}

// SW_IR(SS1(m),r) = [SUM(x,S1,VXWD(SS1(m),r,x)) + VST(m,r)]
//                   / SUM(y,S1,[SUM(x,S1,VXWD(SS1(m),y,x)) + VST(m,y)]); loops m, r; no default.
void s00160(const routine_args& a) {
  run(a, [](frame& f) {
    const trade t(f);
    const auto sw_ir = f.cs<2>(179, {2, 1});
    const auto ss1 = f.map(1, 3, 2);
    f.nest({3, 1}, [&](int m, int r) {
      const double all = f.sum(1, [&](int y) { return t.exports(ss1(m), y) + t.vst(m, y); });
      sw_ir(ss1(m), r) = static_cast<float>(f.divide(t.exports(ss1(m), r) + t.vst(m, r), all, {m, r}, no_default));
    });
  });
}

// SW_IR(SS2(i),r) = SUM(x,S1,VXWD(SS2(i),r,x)) / SUM(y,S1,SUM(x,S1,VXWD(SS2(i),y,x))); loops i, r; no default.
void s00161(const routine_args& a) {
  run(a, [](frame& f) {
    const trade t(f);
    const auto sw_ir = f.cs<2>(179, {2, 1});
    const auto ss2 = f.map(2, 4, 2);
    f.nest({4, 1}, [&](int i, int r) {
      const double all = f.sum(1, [&](int y) { return t.exports(ss2(i), y); });
      sw_ir(ss2(i), r) = static_cast<float>(f.divide(t.exports(ss2(i), r), all, {i, r}, no_default));
    });
  });
}

// SW_I(SS1(m)) = SUM(y,S1,[SUM(x,S1,VXWD(SS1(m),y,x)) + VST(m,y)]) / world(); no default.
void s00162(const routine_args& a) {
  run(a, [](frame& f) {
    const trade t(f);
    const auto sw_i = f.cs<1>(180, {2});
    const auto ss1 = f.map(1, 3, 2);
    f.nest({3}, [&](int m) {
      const double own = f.sum(1, [&](int y) { return t.exports(ss1(m), y) + t.vst(m, y); });
      sw_i(ss1(m)) = static_cast<float>(f.divide(own, t.world(), {m}, no_default));
    });
  });
}

// SW_I(SS2(i)) = SUM(y,S1,SUM(x,S1,VXWD(SS2(i),y,x))) / world(); no default.
void s00163(const routine_args& a) {
  run(a, [](frame& f) {
    const trade t(f);
    const auto sw_i = f.cs<1>(180, {2});
    const auto ss2 = f.map(2, 4, 2);
    f.nest({4}, [&](int i) {
      const double own = f.sum(1, [&](int y) { return t.exports(ss2(i), y); });
      sw_i(ss2(i)) = static_cast<float>(f.divide(own, t.world(), {i}, no_default));
    });
  });
}

// The zero-divide default statement between statements 998 and 1001 (999 in
// the model's numbering): the default 0 from here on.
constexpr block_row zero_divide_default_0{row_kind::zero_divide_default, 999, {}, nullptr, 0.0F};

constexpr std::array m00010_table{
    compiled({fm, 988, 148, 4762, "SX_IR", false, divides, names<"m", "r">, sets<3, 1>}, s00148),
    compiled({fm, 989, 149, 4767, "SX_IR", false, divides, names<"i", "r">, sets<4, 1>}, s00149),
    compiled({fm, 991, 150, 4775, "VTICOMM"}, s00150),
    compiled({fm, 993, 151, 4780, "VIWDIRALL"}, s00151),
    compiled({fm, 994, 152, 4782, "VIWDIRALL"}, s00152),
    compiled({fm, 996, 153, 4787, "VIWDATOT"}, s00153),
    compiled({fm, 998, 154, 4792, "SM_IR", false, divides, names<"i", "s">, sets<2, 1>}, s00154),
    zero_divide_default_0,
    compiled({fm, 1001, 155, 4798, "SX_IRS", false, divides, names<"m", "r", "s">, sets<3, 1, 1>}, s00155),
    compiled({fm, 1002, 156, 4800, "SX_IRS", false, divides, names<"i", "r", "s">, sets<4, 1, 1>}, s00156),
    compiled({fm, 1005, 157, 4806, "SXT_IR", false, divides, names<"m", "r">, sets<3, 1>}, s00157),
    compiled({fm, 1010, 158, 4823, "SM_IRS", false, divides, names<"i", "r", "s">, sets<2, 1, 1>}, s00158),
    compiled({fm, 1012, 159, 4828, "SMT_IR", false, divides, names<"m", "s">, sets<3, 1>}, s00159),
    compiled({fm, 1017, 160, 4845, "SW_IR", false, divides, names<"m", "r">, sets<3, 1>}, s00160),
    compiled({fm, 1018, 161, 4849, "SW_IR", false, divides, names<"i", "r">, sets<4, 1>}, s00161),
    compiled({fm, 1022, 162, 4862, "SW_I", false, divides, names<"m">, sets<3>}, s00162),
    compiled({fm, 1023, 163, 4867, "SW_I", false, divides, names<"i">, sets<4>}, s00163),
    set(1040),
    set(1041),
    set(1042),
    subset(1043),
    rwd(1045),
    set(1046),
    set(1047),
    subset(1048),
    set(1049),
    rwd(1051),
    rwd(1053),
    rwd(1060),
    rwd(1061),
    rwd(1062),
    rwd(1063),
    rwd(1064),
    rwd(1066),
    rwd(1069),
};
}  // namespace

rows_of_block m00010_rows() { return m00010_table; }

}  // namespace trov_formulas
