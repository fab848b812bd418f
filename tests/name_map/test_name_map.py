"""The name map: docs/name-map.md matches the sources, and the generator finds in a
small source tree exactly the modules, routines, tables and comment names that
were written into it."""
import importlib.util
import os
import pathlib
import shutil
import subprocess
import sys
import tempfile
import unittest

ROOT = pathlib.Path(os.environ.get("TROV_SOURCE_ROOT", pathlib.Path(__file__).resolve().parents[2]))
GENERATOR = ROOT / "scripts/gen_name_map.py"

spec = importlib.util.spec_from_file_location("gen_name_map", GENERATOR)
gen = importlib.util.module_from_spec(spec)
spec.loader.exec_module(gen)

HEADER = """\
// Module qgabc: the pass shocks (qgprx) and the store (COMMON qgst1 / qgst2).
#pragma once
#define MAKE(NS) \\
  namespace NS {  \\
  int made() { return 1; } \\
  }

namespace qgabc {
struct qgabc_state {
  int n = 0;  // entries (count)
};
qgabc_state& vars();
struct table {
  int size() const;
};

// The shock vector of one pass (qgpshk).
void pass_shocks(int n, const char* text = "not { a brace");
inline int twice(int n) { return 2 * n; }
}  // namespace qgabc
"""

SOURCE = """\
// The pass shocks and their helpers.
#include "grp/qgabc.h"

namespace qgabc {
namespace {
int helper(int n) { return n + 1; }  // not a routine
}  // namespace
static int other_helper(int n) { return n; }

struct walker {
  int step(int n) { return n; }  // a member, not a routine
};

void pass_shocks(int n, const char* text) {
  // the order of the columns (krcolx) decides the walk
  if (n > 0) {
    helper(n);
    inner::write_all();
  }
  (void)text;
}

int table::size() const { return 0; }  // a member defined outside its class

namespace inner {
void write_all() {}
}  // namespace inner
}  // namespace qgabc
"""


# A test of the small tree: it uses one routine the tree's sources do not.
TEST = """\
#include "grp/qgabc.h"
// pass_shocks is named here only in a comment, and "pass_shocks" in a literal.
int main() { return qgabc::twice(1) == 2 ? 0 : 1; }
"""


class NameMapCurrent(unittest.TestCase):
    def test_map_matches_the_sources(self):
        r = subprocess.run([sys.executable, str(GENERATOR), "--check"], capture_output=True, text=True)
        self.assertEqual(r.returncode, 0, r.stdout + r.stderr)


class GeneratorOnSmallTree(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.TemporaryDirectory()
        src = pathlib.Path(cls.tmp.name)
        (src / "grp").mkdir()
        (src / "grp/qgabc.h").write_text(HEADER)
        (src / "grp/pass_shocks.cpp").write_text(SOURCE)
        tests = pathlib.Path(cls.tmp.name + "-tests")
        tests.mkdir()
        (tests / "qgabc_test.cpp").write_text(TEST)
        cls.modules, cls.routines, cls.tables, comments = gen.build_map(src)
        cls.comments = {(n, f, o) for n, f, o in comments}
        cls.used = gen.uses(src, cls.routines, [tests])
        cls.text = gen.render(cls.modules, cls.routines, cls.tables, comments, cls.used)
        shutil.rmtree(tests)

    @classmethod
    def tearDownClass(cls):
        cls.tmp.cleanup()

    def test_modules_with_their_files(self):
        self.assertEqual(sorted(self.modules), ["qgabc", "qgabc::inner"])
        self.assertEqual(self.modules["qgabc"]["headers"], {"grp/qgabc.h"})
        self.assertEqual(self.modules["qgabc"]["sources"], {"grp/pass_shocks.cpp"})

    def test_routines_are_the_external_free_functions(self):
        self.assertEqual(sorted(self.routines), ["qgabc::inner::write_all", "qgabc::pass_shocks", "qgabc::twice"])
        self.assertEqual(self.routines["qgabc::pass_shocks"]["defined"], {"grp/pass_shocks.cpp"})
        self.assertEqual(self.routines["qgabc::pass_shocks"]["declared"], {"grp/qgabc.h"})

    def test_routines_marked_by_their_users(self):
        # write_all is called by pass_shocks; twice only by the test; pass_shocks,
        # declared and defined, is named elsewhere only in a comment and a literal
        self.assertEqual(self.used, {"write_all": "program", "twice": "tests", "pass_shocks": "nowhere"})

    def test_module_table_and_its_accessor(self):
        self.assertEqual(dict(self.tables), {"qgabc_state": {("qgabc", "grp/qgabc.h")}})

    def test_names_in_comments_lead_to_their_owner(self):
        self.assertEqual(self.comments, {
            ("qgabc", "grp/qgabc.h", None),          # the opening paragraph's "Module qgabc:"
            ("qgprx", "grp/qgabc.h", None),
            ("qgst1", "grp/qgabc.h", None),
            ("qgst2", "grp/qgabc.h", None),
            ("qgpshk", "grp/qgabc.h", "pass_shocks"),  # the declaration below the comment
            ("krcolx", "grp/pass_shocks.cpp", "qgabc::pass_shocks"),  # written inside it
        })

    def test_rendered_rows(self):
        self.assertIn("| `pass_shocks` | `qgabc::pass_shocks` | grp/pass_shocks.cpp | grp/qgabc.h | nowhere |",
                      self.text)
        self.assertIn("1 are used by the program,\n1 by the tests only and 1 nowhere.", self.text)
        self.assertIn("| `qgpshk` | grp/qgabc.h | `pass_shocks` |", self.text)
        self.assertIn("| `qgabc_state` | `qgabc::vars()` | grp/qgabc.h |", self.text)
        # a name that is a module is not repeated among the names in comments
        self.assertNotIn("| `qgabc` | grp/qgabc.h | (the whole file) |", self.text)


if __name__ == "__main__":
    unittest.main()
