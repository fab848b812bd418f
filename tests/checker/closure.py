"""A closure's structural test on the condensed system: the endogenous
columns (every condensed variable not named exogenous) must be as many as
the rows, and a maximum bipartite matching of rows and endogenous columns
(an edge where the left-hand side has a nonzero entry) must cover every row
and every column. Where it does not, the rows left unmatched and the
columns left unmatched are counted by equation and by variable (any maximum
matching leaves as many; which ones is one matching's choice)."""

import re
from collections import Counter

import numpy as np
import scipy.sparse
from scipy.sparse.csgraph import maximum_bipartite_matching


def read_command_closure(path):
    """The whole variables of a Command file's "exogenous ... ;" statements
    ("!" starts a comment); a component list (a name with arguments) is
    refused: the structural test takes whole variables."""
    with open(path) as f:
        text = re.sub(r"!.*", "", f.read())
    names = []
    for stmt in text.split(";"):
        words = stmt.split()
        if words and words[0].lower() == "exogenous":
            for w in words[1:]:
                if "(" in w:
                    raise ValueError("%s: a component closure (%s) is not taken" % (path, w))
                names.append(w)
    return names


def structural(system, exogenous):
    """(rows, endogenous columns, matched, unmatched rows by equation,
    unmatched columns by variable) of the closure on a System."""
    m, L = system.m, system.layout
    A = system.matrix()
    exo = set(system.shock_vector(exogenous, [])[0])
    endo = [c for c in range(L.ncols) if c not in exo]
    B = scipy.sparse.csr_matrix(A[:, endo] != 0)
    match = maximum_bipartite_matching(B, perm_type="column")  # per row, its column or -1
    row_eq, col_var = {}, {}
    for e, (r0, n) in L.rows.items():
        for k in range(r0, r0 + n):
            row_eq[k] = m.eqs[e]["name"]
    for v, (c0, n) in L.cols.items():
        for k in range(c0, c0 + n):
            col_var[k] = m.canon(m.vars[v].get("name") or m.vars[v]["storage"])
    taken = {endo[c] for c in match if c >= 0}
    return {
        "rows": L.nrows,
        "endogenous": len(endo),
        "matched": int((match >= 0).sum()),
        "unmatched_rows": Counter(row_eq[r] for r in np.where(match < 0)[0]),
        "unmatched_columns": Counter(col_var[c] for c in endo if c not in taken),
    }


def square_and_full(result):
    return result["rows"] == result["endogenous"] == result["matched"]
