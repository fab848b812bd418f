"""trov's example (examples/trov/gragg.cmf: Gragg 2-4-6 extrapolated on
the synthetic data base under the standard closure, shocks to an
import-tariff power, a technology shift and an endowment), read back from
its Solution file: the closure and the shocks the program records are those the
checker reads from the same Command file on its own (closure.py), and
the results it retains are every endogenous component; the shocked
components hold the Command file's values.

The run is made in a temporary folder of its own with the data base that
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

EXAMPLES = os.path.normpath(os.path.join(HERE, "..", "..", "examples", "trov"))
TROV = os.environ.get("TROV_PROG")
TROV_AUX = os.environ.get("TROV_AUX")  # the Auxiliary files' path less .axs/.axt
SEED = "2"


def prepare(folder):
    """A folder with the synthetic data base and the program."""
    os.makedirs(folder, exist_ok=True)
    subprocess.run([TOOLS["MKDB"], "--seed", SEED, checker.VOCABULARY, folder], check=True, capture_output=True)
    shutil.copy(TROV, os.path.join(folder, "trov"))
    for ext in (".axs", ".axt"):
        shutil.copy(TROV_AUX + ext, os.path.join(folder, "trov" + ext))


def run_example(folder, example, edit=None, name="gragg"):
    """Runs one of the example's Command files (edit: (old, new), a line
    changed) in the folder as NAME.cmf; its files are NAME.sl4, NAME.upd,
    NAME-parm.upd and NAME-povd.upd."""
    with open(os.path.join(EXAMPLES, example + ".cmf")) as f:
        text = f.read()
    if edit is not None:
        assert text.count(edit[0]) == 1, edit
        text = text.replace(edit[0], edit[1])
    path = os.path.join(folder, name + ".cmf")
    with open(path, "w") as f:
        f.write(text)
    r = subprocess.run(["./trov", "-cmf", name + ".cmf"], cwd=folder, capture_output=True, text=True,
                       stdin=subprocess.DEVNULL)
    return r, path


@unittest.skipUnless(TOOLS["MKDB"] and TOOLS["HAR_VALUES"] and TROV and TROV_AUX,
                     "needs mkdb, har_values, trov and its Auxiliary files (MKDB, HAR_VALUES, TROV_PROG, TROV_AUX)")
class GraggRunReadBackTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.dir = tempfile.mkdtemp()
        prepare(cls.dir)
        cls.run_result, cmf = run_example(cls.dir, "gragg")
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
        return solution.Solution(TOOLS["HAR_VALUES"], os.path.join(self.dir, "gragg.sl4"))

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
