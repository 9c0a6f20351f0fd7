#!/usr/bin/env python3
"""The setup each command makes: scripts/setup.sh run with stand-ins for
apt-get, dpkg and sudo on the path, so that what it would install is
recorded, not installed. `run` (scripts/run.sh's job) asks for no package
only the tests need and adds no architecture; `test` asks for both lists
and adds i386 for Wine; each command asks for its own job, and the Python
tools run.sh runs import nothing only the tests install."""
import os
import re
import subprocess
import sys
import tempfile
import unittest

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
# Packages only the tests use: GoogleTest, the checks of the Windows files and
# the bitmaps, the layout check, the browser tests and Wine.
TEST_ONLY = {"libgtest-dev", "googletest", "python3-pefile", "python3-pil", "clang-format", "chromium",
             "chromium-driver", "python3-selenium", "wine", "wine32:i386"}
TEST_ONLY_MODULES = {"pefile", "PIL", "selenium"}

STUBS = {
    "id": 'echo 1000',
    "sudo": 'exec "$@"',
    "dpkg": 'case "$1" in --print-foreign-architectures) ;; *) echo "$*" >> "$RECORD/dpkg" ;; esac',
    "dpkg-query": 'exit 1',
    "apt-get": 'echo "$*" >> "$RECORD/apt-get"',
}


def listed(name):
    with open(os.path.join(ROOT, "scripts", "packages", name)) as f:
        return {word for line in f for word in line.split("#")[0].split()}


def setup(job):
    """What setup.sh JOB asks apt-get to install, and what it asks of dpkg,
    on a machine where nothing is installed."""
    with tempfile.TemporaryDirectory() as scratch:
        bin_dir = os.path.join(scratch, "bin")
        os.mkdir(bin_dir)
        for name, body in STUBS.items():
            with open(os.path.join(bin_dir, name), "w") as f:
                f.write("#!/bin/sh\n" + body + "\n")
            os.chmod(os.path.join(bin_dir, name), 0o755)
        env = dict(os.environ, PATH=bin_dir + ":/usr/bin:/bin", RECORD=scratch)
        run = subprocess.run(["bash", os.path.join(ROOT, "scripts", "setup.sh"), job], env=env,
                             capture_output=True, text=True)
        if run.returncode != 0:
            raise AssertionError(f"setup.sh {job}: exit {run.returncode}\n{run.stderr}")

        def recorded(name):
            path = os.path.join(scratch, name)
            return open(path).read().splitlines() if os.path.exists(path) else []
        installs = [line.split() for line in recorded("apt-get") if line.split()[:1] == ["install"]]
        installed = {word for words in installs for word in words[1:] if not word.startswith("-")}
        return installed, recorded("dpkg")


class Setup(unittest.TestCase):
    def test_run_installs_no_test_only_package(self):
        installed, dpkg = setup("run")
        self.assertEqual(installed, listed("run.txt"))
        self.assertEqual(installed & TEST_ONLY, set())
        self.assertEqual(dpkg, [])

    def test_test_installs_both_lists_and_the_i386_architecture(self):
        installed, dpkg = setup("test")
        self.assertEqual(installed, listed("run.txt") | listed("test.txt"))
        self.assertLessEqual(TEST_ONLY, installed)
        self.assertEqual(dpkg, ["--add-architecture i386"])

    def test_each_command_asks_for_its_own_job(self):
        for script, job in (("run.sh", "run"), ("test.sh", "test")):
            with open(os.path.join(ROOT, "scripts", script)) as f:
                self.assertEqual(re.findall(r"scripts/setup\.sh\s*(\w*)", f.read()), [job], script)

    def test_run_tools_need_no_test_package(self):
        with open(os.path.join(ROOT, "scripts", "run.sh")) as f:
            tools = re.findall(r"python3\s+(\S+\.py)", f.read())
        self.assertTrue(tools)
        for tool in tools:
            with open(os.path.join(ROOT, tool)) as f:
                imported = set(re.findall(r"^\s*(?:import|from)\s+(\w+)", f.read(), re.M))
            self.assertEqual(imported & TEST_ONLY_MODULES, set(), tool)


if __name__ == "__main__":
    unittest.main()
