#!/usr/bin/env python3
"""Times gauge-host's commands that neither draw nor serve against a program
that only loads the module, interleaved, and prints the medians and ratios.

    /usr/bin/python3 bench/probe_start.py [--build build] [--host PATH] [--runs 31]

The cases: `probe` and `bitmaps` of the HSI, and `build/bench/load_module`,
which loads the same module as gauge-host does and ends.
"""
import os
import statistics
import tempfile

from timing import arguments, interleaved, timed


def main():
    parser = arguments(__doc__, runs=31)
    parser.add_argument("--host", help="the gauge-host to time (by default the build's)")
    args = parser.parse_args()
    host = args.host or os.path.join(args.build, "host", "gauge-host")
    module = os.path.join(args.build, "gauges", "corvane_nav_situation.gau")
    with tempfile.TemporaryDirectory() as folder:
        cases = {
            "load_module": [os.path.join(args.build, "bench", "load_module"), module],
            "probe": [host, "probe", module],
            "bitmaps": [host, "bitmaps", module, folder],
        }
        times = interleaved({name: lambda command=command: timed(command).wall for name, command in cases.items()},
                            args.runs)
    floor = statistics.median(times["load_module"])
    for name, values in times.items():
        median = statistics.median(values)
        print(f"{name}: {median * 1000:.2f} ms, {median / floor:.2f}x the module's load")


if __name__ == "__main__":
    main()
