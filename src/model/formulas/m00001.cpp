// Block m00001: statements 5 to 55, the first sets and subsets, all carried
// out by the library.
#include <array>

#include "model/formulas/formula_blocks.h"
#include "model/formulas/formula_frame.h"

namespace trov_formulas {

namespace {
constexpr std::array m00001_table{
    rwd(5),     set(7),     set(8),     set(9),     subset(10), set(11),    subset(12), set(13),    set(14),
    set(15),    subset(16), subset(17), subset(18), subset(19), set(20),    subset(21), subset(22), subset(23),
    subset(24), set(25),    subset(26), subset(27), subset(28), subset(29), subset(30), subset(31), subset(32),
    set(33),    set(34),    subset(35), subset(36), subset(37), set(38),    subset(39), subset(40), subset(41),
    subset(42), set(43),    subset(44), subset(45), set(46),    subset(47), subset(48), subset(49), subset(50),
    set(51),    subset(52), subset(53), set(54),    subset(55),
};
}  // namespace

rows_of_block m00001_rows() { return m00001_table; }

}  // namespace trov_formulas
