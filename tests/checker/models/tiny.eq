# The tiny test model (tests/models/tiny) in original form. Sets: 1 COM,
# 2 REG, 3 TRAD. Every submatrix of the model is library-built.
model tiny
description ../../models/tiny/tiny.json
transcript tiny.tr

equation E_x
  rows (all,c,S1) (all,r,S2)
  term D x(c,r) - ELAS(c) * p(c)
    why  the supply of output as the tiny model writes it

equation E_t
  rows (all,r,S2)
  term D TOT(r) * t(r) - SUM(k, S1, VOUT(k,r) * (p(k) + x(k,r)))
    why  the total value of output, a value equals price plus quantity

exogenous p
shock p(1) = 10
