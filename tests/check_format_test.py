#!/usr/bin/env python3
"""The layout check of changed lines (scripts/check_format.py), tried in a
small repository of its own: what a branch changes is checked, what it only
moves or never touched is not, and a fresh clone of main has nothing to check."""

import os
import shutil
import subprocess
import sys
import tempfile
import unittest

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), ".."))
CHECK = os.path.join(ROOT, "scripts", "check_format.py")
SKIPPED = 77

# Laid out against the style: crowded spacing, a body run together.
UNTIDY = "int  crowded( int x ){return x;}\n"
TIDY = "int tidy(int x) { return x; }\n"


class ChangedLinesLayout(unittest.TestCase):
    def setUp(self):
        self.repo = tempfile.mkdtemp(prefix="check_format_test.")
        self.addCleanup(shutil.rmtree, self.repo)
        os.makedirs(os.path.join(self.repo, "scripts"))
        shutil.copy(CHECK, os.path.join(self.repo, "scripts"))
        shutil.copy(os.path.join(ROOT, ".clang-format"), self.repo)
        self.git("init", "-q", "-b", "main")
        self.write("old.cpp", UNTIDY + TIDY)
        self.commit("start")

    def git(self, *args):
        subprocess.run(["git", "-c", "user.name=t", "-c", "user.email=t@t", *args], cwd=self.repo, check=True,
                       capture_output=True)

    def write(self, name, text):
        with open(os.path.join(self.repo, name), "w") as f:
            f.write(text)

    def commit(self, message):
        self.git("add", "-A")
        self.git("commit", "-q", "-m", message)

    def check(self):
        result = subprocess.run([sys.executable, os.path.join(self.repo, "scripts", "check_format.py")],
                                capture_output=True, text=True, env={**os.environ, "FORMAT_BASE": ""})
        return result.returncode, result.stdout

    def test_main_itself_has_nothing_to_check(self):
        self.assertEqual(self.check()[0], SKIPPED)

    def test_what_a_branch_changes_is_checked(self):
        cases = [  # what the branch writes, and whether it commits it
            ("a committed untidy line", "old.cpp", UNTIDY + TIDY + "int  more;\n", True),
            ("an uncommitted untidy line", "old.cpp", UNTIDY + TIDY + "int  late;\n", False),
            ("a new file not yet added", "new.h", "int  fresh( ){return 1;}\n", False),
        ]
        for name, file, text, committed in cases:
            with self.subTest(name):
                self.git("checkout", "-q", "-f", "-B", "branch", "main")
                self.git("clean", "-qfd")
                self.write(file, text)
                if committed:
                    self.commit(name)
                status, diff = self.check()
                self.assertEqual(status, 1, diff)
                self.assertIn(f"+++ b/{file}", diff)

    def test_tidy_changes_and_moved_lines_pass(self):
        self.git("checkout", "-q", "-b", "branch")
        # The untidy line moves to another file; a tidy line is added.
        self.write("old.cpp", TIDY)
        self.write("moved.cpp", UNTIDY + TIDY.replace("tidy", "also_tidy"))
        self.commit("split")
        status, output = self.check()
        self.assertEqual(status, 0, output)
        self.assertIn("laid out as .clang-format says", output)

    def test_its_diff_lays_the_lines_out(self):
        self.git("checkout", "-q", "-b", "branch")
        self.write("old.cpp", UNTIDY + TIDY + "int  late( ){return 1;}\n")
        status, diff = self.check()
        self.assertEqual(status, 1)
        subprocess.run(["git", "apply"], input=diff, text=True, cwd=self.repo, check=True)
        self.assertEqual(self.check()[0], 0)
        with open(os.path.join(self.repo, "old.cpp")) as f:
            self.assertEqual(f.read(), UNTIDY + TIDY + "int late() { return 1; }\n")


if __name__ == "__main__":
    unittest.main()
