#!/usr/bin/env python3
"""Checks that the C++ lines a branch changes are laid out as .clang-format
says; lines nobody touched are left as they are. Run by the test command.

    python3 scripts/check_format.py

The lines checked are those that differ between the working tree (new files
not yet added among them) and the point where the branch left main (their
merge base): on a branch, the commits since then and whatever is not yet
committed. A line that only moved (the same text taken out elsewhere in the
change, as when a file is split or renamed) is not a changed line.
FORMAT_BASE names another commit to compare with (CI can give the commit it
last checked). On main itself with nothing uncommitted, or without a main to
compare with, there is nothing to check: it says so and exits 77, which
CTest reports as skipped."""

import collections
import difflib
import os
import re
import shutil
import subprocess
import sys

SKIPPED = 77
EXTENSIONS = (".cpp", ".h")
HUNK = re.compile(r"^@@ -\d+(?:,\d+)? \+(\d+)(?:,(\d+))? @@")


def git(*args, check=True):
    result = subprocess.run(["git", *args], capture_output=True, text=True, errors="replace")
    if check and result.returncode != 0:
        raise SystemExit(f"format: git {' '.join(args)}: {result.stderr.strip()}")
    return result


def is_commit(name):
    return git("rev-parse", "-q", "--verify", f"{name}^{{commit}}", check=False).returncode == 0


def skip(reason):
    print(f"format: {reason}, so no lines to check (FORMAT_BASE names a commit to compare with)")
    sys.exit(SKIPPED)


def choose_base():
    """The commit to compare with and how to name it."""
    named = os.environ.get("FORMAT_BASE")
    if named:
        if not is_commit(named):
            raise SystemExit(f"format: FORMAT_BASE '{named}' is not a commit of this checkout")
        return named, f"FORMAT_BASE {named}"
    mainline = next((name for name in ("main", "origin/main") if is_commit(name)), None)
    if mainline is None:
        skip("no main branch to compare with")
    merge_base = git("merge-base", "HEAD", mainline, check=False)
    if merge_base.returncode != 0:
        skip(f"HEAD shares no history with {mainline}")
    base = merge_base.stdout.strip()
    short = git("rev-parse", "--short", base).stdout.strip()
    return base, f"where this branch left {mainline} ({short})"


def normalised(line):
    return "".join(line.split())


def changed_lines(base):
    """For every C++ file, the numbers of its lines that are new, not moved."""
    removed = collections.Counter()
    added = collections.defaultdict(list)  # path -> [(line number, text)]
    diff = git("diff", "-M", "-U0", "--no-color", "--no-ext-diff", "--src-prefix=a/", "--dst-prefix=b/",
               base, "--").stdout
    path, number = None, 0
    for line in diff.splitlines():
        if line.startswith("+++ "):
            path = line[6:] if line.startswith("+++ b/") else None
        elif line.startswith("--- ") or line.startswith("diff --git"):
            continue
        elif (hunk := HUNK.match(line)):
            number = int(hunk.group(1))
        elif line.startswith("-"):
            removed[normalised(line[1:])] += 1
        elif line.startswith("+"):
            if path:
                added[path].append((number, line[1:]))
            number += 1
    for path in git("ls-files", "--others", "--exclude-standard", "-z").stdout.split("\0"):
        if path.endswith(EXTENSIONS) and os.path.isfile(path):
            with open(path, encoding="utf-8", errors="replace") as source:
                added[path] = [(i, text.rstrip("\n")) for i, text in enumerate(source, 1)]

    changed = {}
    for path, lines in added.items():
        if not path.endswith(EXTENSIONS) or not os.path.isfile(path):
            continue
        new = []
        for number, text in lines:
            key = normalised(text)
            if removed[key] > 0:
                removed[key] -= 1
            else:
                new.append(number)
        if new:
            changed[path] = new
    return changed


def line_ranges(numbers):
    ranges = []
    for n in sorted(numbers):
        if ranges and n == ranges[-1][1] + 1:
            ranges[-1][1] = n
        else:
            ranges.append([n, n])
    return ranges


def misplaced(path, numbers):
    """The unified diff clang-format would make to those lines, or nothing."""
    with open(path, encoding="utf-8", errors="surrogateescape", newline="") as source:
        original = source.read()
    command = ["clang-format", "--style=file", f"--assume-filename={path}"]
    command += [f"--lines={first}:{last}" for first, last in line_ranges(numbers)]
    result = subprocess.run(command, input=original, capture_output=True, text=True, errors="surrogateescape")
    if result.returncode != 0:
        raise SystemExit(f"format: clang-format {path}: {result.stderr.strip()}")
    if result.stdout == original:
        return ""
    return "".join(difflib.unified_diff(original.splitlines(True), result.stdout.splitlines(True),
                                        f"a/{path}", f"b/{path}"))


def main():
    os.chdir(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
    if shutil.which("clang-format") is None:
        raise SystemExit("format: clang-format not found: install Debian's clang-format (scripts/setup.sh does)")
    if git("rev-parse", "--git-dir", check=False).returncode != 0:
        skip("not a git checkout")
    base, described = choose_base()
    changed = changed_lines(base)
    if not changed:
        print(f"format: no C++ lines changed since {described}")
        sys.exit(SKIPPED if git("rev-parse", "HEAD").stdout.strip() == git("rev-parse", base).stdout.strip()
                 else 0)
    diffs = [d for path in sorted(changed) if (d := misplaced(path, changed[path]))]
    count = sum(len(v) for v in changed.values())
    if diffs:
        sys.stdout.write("".join(diffs))
        print(f"format: lines changed since {described} are not laid out as .clang-format says (above);"
              " `python3 scripts/check_format.py | git apply` lays them out", file=sys.stderr)
        sys.exit(1)
    print(f"format: the {count} C++ lines changed since {described} are laid out as .clang-format says")


if __name__ == "__main__":
    main()
