"""The layering check on the source tree, and on small trees that break it."""
import os
import tempfile
import unittest

import layers

ROOT = os.environ.get("TROV_SOURCE_ROOT", os.path.normpath(os.path.join(os.path.dirname(__file__), "..", "..")))

README = """# x

## Layout

- `base`: the bottom.
- `mid`: above base.
- `top`: above mid.

## Other

- `stray`: not a group list.
"""


def tree(files, readme=README):
    d = tempfile.TemporaryDirectory()
    with open(os.path.join(d.name, "README.md"), "w") as f:
        f.write(readme)
    for path, text in files.items():
        full = os.path.join(d.name, "src", path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w") as f:
            f.write(text)
    return d


class LayersTest(unittest.TestCase):
    def test_the_source_tree_follows_the_readme(self):
        self.assertEqual(layers.problems(ROOT), [])

    def test_the_list_is_the_layout_sections(self):
        self.assertEqual(layers.group_order(README), ["base", "mid", "top"])

    def test_includes_down_the_list_pass_and_one_up_or_a_missing_group_fails(self):
        good = {"base/a.h": "", "mid/b.cpp": '#include "base/a.h"\n#include "mid/c.h"\n#include <vector>\n',
                "mid/c.h": "", "top/d.cpp": '#include "mid/c.h"\n#include "base/a.h"\n'}
        with tree(good) as d:
            self.assertEqual(layers.problems(d), [])
        up = dict(good)
        up["base/e.cpp"] = '#include "top/f.h"\n'
        up["top/f.h"] = ""
        up["odd/g.h"] = '#include "base/a.h"\n'
        with tree(up) as d:
            found = layers.problems(d)
        self.assertEqual(len(found), 2, found)
        self.assertIn("group odd is not in the README's list of groups", found)
        self.assertTrue(any(p.startswith(os.path.join("base", "e.cpp") + ": base includes top") for p in found), found)


if __name__ == "__main__":
    unittest.main()
