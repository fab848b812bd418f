"""trov's own runs on the synthetic data base under its standard closure
(examples/trov/closure.cmf) with the example's shocks (an import-tariff
power, a technology shift, an endowment), read back from their Solution
files: the closure and the shocks the program records are those the
checker reads from the same Command file on its own (closure.py), and
the results it retains are every endogenous component; the Gragg run's
shocked components hold the Command file's values.

Each run is made in a temporary folder of its own with the data base that
mkdb writes there and the program's Auxiliary files."""

import os
import shutil
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import closure  # noqa: E402
import solution  # noqa: E402
import source  # noqa: E402
import system  # noqa: E402
from test_checker import CORE, EXTENSION, TOOLS, checked, synthetic_base  # noqa: E402
import checker  # noqa: E402

CLOSURE = os.path.normpath(os.path.join(HERE, "..", "..", "examples", "trov", "closure.cmf"))
TROV = os.environ.get("TROV_PROG")
TROV_AUX = os.environ.get("TROV_AUX")  # the Auxiliary files' path less .axs/.axt
SEED = "2"
SHOCKS = ["shock v00115 = uniform -5 ;", "shock aoreg = uniform 1 ;", 'shock qo("land",S01) = uniform 2 ;']


def command_file(name, method_lines):
    """A Command file of trov: the data base's files, the standard closure,
    the shocks and the method."""
    with open(CLOSURE) as f:
        closure_text = f.read()
    lines = ["file SETS = sets.har ;", "file DATA = data.har ;", "file PARM = parm.har ;", "file POVD = povd.har ;",
             "updated file DATA = %s.upd ;" % name, "updated file PARM = %sparm.upd ;" % name,
             "updated file POVD = %spovd.upd ;" % name, "solution file = %s ;" % name, "log file = %s.log ;" % name,
             "verbal description = trov on the synthetic data base: the example's shocks ;"]
    return "\n".join(lines + method_lines) + "\n" + closure_text + "\n".join(SHOCKS) + "\n"


def run_trov(folder, name, method_lines):
    path = os.path.join(folder, name + ".cmf")
    with open(path, "w") as f:
        f.write(command_file(name, method_lines))
    r = subprocess.run(["./trov", "-cmf", name + ".cmf"], cwd=folder, capture_output=True, text=True,
                       stdin=subprocess.DEVNULL)
    return r, path


@unittest.skipUnless(TOOLS["MKDB"] and TOOLS["HAR_VALUES"] and TROV and TROV_AUX,
                     "needs mkdb, har_values, trov and its Auxiliary files (MKDB, HAR_VALUES, TROV_PROG, TROV_AUX)")
class GraggRunReadBackTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.dir = tempfile.mkdtemp()
        subprocess.run([TOOLS["MKDB"], "--seed", SEED, checker.VOCABULARY, cls.dir], check=True, capture_output=True)
        shutil.copy(TROV, os.path.join(cls.dir, "trov"))
        for ext in (".axs", ".axt"):
            shutil.copy(TROV_AUX + ext, os.path.join(cls.dir, "trov" + ext))
        cls.run_result, cmf = run_trov(cls.dir, "g", ["method = gragg ;", "steps = 2 4 6 ;"])
        ck = checked(source.merge([source.read(p) for p in CORE + EXTENSION]))
        cls.m = ck.m
        cls.sys = system.System(ck, synthetic_base(ck, SEED))
        cc = closure.CommandClosure(cmf)
        cls.exogenous = cc.exogenous(cls.sys)
        cls.shocks = cc.shock_list(cls.sys)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.dir)

    def solution(self):
        self.assertEqual(self.run_result.returncode, 0, self.run_result.stdout[-3000:])
        return solution.Solution(TOOLS["HAR_VALUES"], os.path.join(self.dir, "g.sl4"))

    def test_closure_and_shocks_are_the_command_files(self):
        sol = self.solution()
        exo = {name: sorted(k + 1 for k in comps) for name, comps in self.exogenous}
        # the condensed variables' exogenous components (a backsolved variable is never exogenous here)
        self.assertEqual({n: sorted(c) for n, c in sol.exogenous.items()}, exo)
        want = {}
        for name, comps, value in self.shocks:
            for k in comps:
                want.setdefault(name, {})[k + 1] = value
        self.assertEqual(sol.shocks, want)

    def test_every_endogenous_component_is_retained(self):
        sol = self.solution()
        exo = {name: {k + 1 for k in comps} for name, comps in self.exogenous}
        for name, n in sol.ncomp.items():
            with self.subTest(variable=name):
                endo = [k for k in range(1, n + 1) if k not in exo.get(name, set())]
                self.assertEqual(sorted(sol.endogenous.get(name, [])), endo)
                self.assertEqual(sorted(sol.results.get(name, {})), endo)


if __name__ == "__main__":
    unittest.main()
