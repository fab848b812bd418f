# The tiny model with its output backsolved (tiny_backsolved.json): the same
# equations in original form; after substitution of x, E_t's price term is
# the compiled submatrix and its value term the library's.
model tiny_backsolved
description tiny_backsolved.json
transcript tiny_backsolved.tr

equation E_t
  rows (all,r,S2)
  term D TOT(r) * t(r) - SUM(k, S1, VOUT(k,r) * (p(k) + x(k,r)))
    why  the total value of output, a value equals price plus quantity

exogenous p
shock p(1) = 10
