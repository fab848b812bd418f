// Block m00002: statements 56 to 105, the further sets and subsets (library
// statements) and the first set-size formula.
#include <array>

#include "model/formulas/formula_blocks.h"
#include "model/formulas/formula_frame.h"

namespace trov_formulas {

namespace {

// Lists the block's statements as rows for the walk of the block: set and subset rows carry just a
// kind and a statement number, while the one compiled row also carries its facts and a routine.
// That last row instantiates set_size_formula, which counts set 2 and stores the result in
// coefficient 2. The array's length is deduced from the rows, so adding one needs no other change.
constexpr std::array m00002_table{
    subset(56),
    subset(57),
    subset(58),
    subset(59),
    subset(60),
    set(61),
    subset(62),
    subset(63),
    subset(64),
    subset(65),
    set(66),
    subset(67),
    subset(68),
    subset(69),
    subset(70),
    subset(71),
    subset(72),
    set(73),
    subset(74),
    subset(75),
    subset(76),
    subset(77),
    subset(78),
    subset(79),
    set(80),
    subset(81),
    subset(82),
    subset(83),
    subset(84),
    set(85),
    subset(86),
    subset(87),
    subset(88),
    subset(89),
    set(90),
    subset(91),
    subset(92),
    subset(93),
    subset(94),
    subset(95),
    subset(96),
    set(97),
    subset(98),
    subset(99),
    subset(100),
    subset(101),
    subset(102),
    subset(103),
    // SIZE_TRAD = |S2|, statement 105.
    compiled({fm, 105, 1, 311, "SIZE_TRAD"}, set_size_formula<2, 2>),
};
}  // namespace

// The table is a namespace-scope constant, so it lives for the whole run and outlasts the caller's
// use of the rows.
rows_of_block m00002_rows() { return m00002_table; }

}  // namespace trov_formulas
