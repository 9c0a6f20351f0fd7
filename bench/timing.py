"""What the timing scripts beside this one share: their common options, one
timed run of a command, and rounds of cases run in turn."""
import argparse
import collections
import os
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

# Seconds of wall-clock and processor time, and the peak resident size in
# MiB (the kernel's ru_maxrss, as /usr/bin/time -v reports it, in KiB).
Timing = collections.namedtuple("Timing", ["wall", "cpu", "peak"])


def arguments(doc, runs):
    """A parser with the options every script takes (the build's folder, the
    runs of each case), described by the first paragraph of `doc`; the script
    adds its own."""
    parser = argparse.ArgumentParser(description=doc.split("\n\n")[0])
    parser.add_argument("--build", default="build", help="the build's folder (default %(default)s)")
    parser.add_argument("--runs", type=int, default=runs, help="runs of each case (default %(default)s)")
    return parser


def timed(command, env=None):
    """Wall-clock and CPU seconds and the peak memory of one run of
    `command`, its output thrown away; a run that fails ends the script with
    one line saying so."""
    script = os.path.basename(sys.argv[0])
    # Standard error to a file: Wine's helper processes inherit a pipe and
    # keep it open long after the run.
    with tempfile.TemporaryFile() as error_output:
        start = time.perf_counter()
        try:
            child = subprocess.Popen(command, env=env, stdout=subprocess.DEVNULL, stderr=error_output)
        except OSError as error:
            sys.exit(f"{script}: {command[0]}: {error.strerror}")
        _, status, usage = os.wait4(child.pid, 0)
        wall = time.perf_counter() - start
        code = os.waitstatus_to_exitcode(status)
        if code != 0:
            error_output.seek(0)
            said = error_output.read().decode(errors="replace").strip()
            sys.exit(f"{script}: {' '.join(command)} failed (exit status {code}){': ' + said if said else ''}")
    return Timing(wall, usage.ru_utime + usage.ru_stime, usage.ru_maxrss / 1024)


def interleaved(cases, runs):
    """Each of `cases` (name: a function of no arguments) called once a round
    for `runs` rounds, so that the machine's slower moments fall on every case
    alike; what each call gave, by name."""
    results = {name: [] for name in cases}
    for _ in range(runs):
        for name, run in cases.items():
            results[name].append(run())
    return results
