#!/usr/bin/env python3
"""The layer check on small trees of its own: which trees it passes and which loops it names."""
import pathlib
import subprocess
import sys
import tempfile
import unittest

CHECK = sys.argv.pop(1) if len(sys.argv) > 1 else str(
    pathlib.Path(__file__).resolve().parents[2] / "scripts" / "check_layers.py")

# name: (files {path below src: text}, expected exit code, lines the output must contain)
CASES = {
    "layers on top of each other": (
        {"base/text.h": '#include <string>\n',
         "ports/files.h": '#include "base/text.h"\n',
         "app/main.cpp": '#include "ports/files.h"\n#include "base/text.h"\n'},
        0, ["layers (from the ground up): base | ports | app"]),
    "two folders that include each other": (
        {"a/x.h": '#include "b/y.h"\n',
         "b/y.cpp": '#include <vector>\n\n#include "a/x.h"\n'},
        1, ['src/a/x.h:1: #include "b/y.h"  (a -> b)',
            'src/b/y.cpp:3: #include "a/x.h"  (b -> a)']),
    "a loop through a third folder, in a subfolder": (
        {"a/x.h": '#include "b/y.h"\n',
         "b/y.h": '#include "c/z.h"\n',
         "c/win32/z.cpp": '  #  include "a/x.h"\n',
         "d/top.cpp": '#include "a/x.h"\n'},
        1, ["the folders a, b, c include each other in a loop",
            'src/c/win32/z.cpp:1: #include "a/x.h"  (c -> a)']),
    "includes that name no folder of src": (
        {"a/x.cpp": '#include "x.h"\n#include "gtest/gtest.h"\n#include "b/y.h"\n',
         "a/x.h": "",
         "b/y.h": '// #include "a/x.h" in a comment is no include\n#include "b/z.h"\n'},
        0, ["layers (from the ground up): b | a"]),
}


class CheckLayersTest(unittest.TestCase):
    def test_cases(self):
        for name, (files, code, lines) in CASES.items():
            with self.subTest(name), tempfile.TemporaryDirectory(
                    prefix="check_layers_test_") as root:
                src = pathlib.Path(root) / "src"
                for path, text in files.items():
                    (src / path).parent.mkdir(parents=True, exist_ok=True)
                    (src / path).write_text(text)
                run = subprocess.run([sys.executable, CHECK, str(src)], capture_output=True,
                                     text=True, cwd=root, timeout=60)
                self.assertEqual(run.returncode, code, run.stdout + run.stderr)
                for line in lines:
                    self.assertIn(line, run.stdout)


if __name__ == "__main__":
    unittest.main()
