#!/usr/bin/env python3
"""Times the commands that write PNG pictures against the same runs without
the picture, interleaved, and prints the medians and the files' sizes.

    /usr/bin/python3 bench/picture_files.py [--build build] [--runs 11]

`panel --out` is set against `panel --json` at the same moment of the demo
flight (the same panel loaded, flown and drawn up to the file); `render` of
the HSI at four times its size against its probe.
"""
import os
import statistics
import tempfile

from timing import ROOT, arguments, interleaved, timed


def main():
    args = arguments(__doc__, runs=11).parse_args()
    host = os.path.join(args.build, "host", "gauge-host")
    gauges = os.path.join(args.build, "gauges")
    hsi = os.path.join(gauges, "corvane_nav_situation.gau")
    panel = [host, "panel", os.path.join(ROOT, "panels", "sample.cfg"), "--gauges", gauges,
             "--script", os.path.join(ROOT, "panels", "demo.flight"), "--at", "102"]
    with tempfile.TemporaryDirectory() as folder:
        cases = {
            "panel --out": (panel + ["--out", os.path.join(folder, "panel.png")], panel + ["--json"],
                            os.path.join(folder, "panel.png")),
            "render HSI 4x": ([host, "render", hsi, "--size", "916x912", "--out", os.path.join(folder, "hsi.png")],
                              [host, "probe", hsi], os.path.join(folder, "hsi.png")),
        }
        for name, (with_file, without, path) in cases.items():
            walls = interleaved({"with": lambda: timed(with_file).wall, "without": lambda: timed(without).wall},
                                args.runs)
            run, base = statistics.median(walls["with"]), statistics.median(walls["without"])
            print(f"{name}: {run * 1000:.1f} ms, without the picture {base * 1000:.1f} ms, "
                  f"the picture {1000 * (run - base):.1f} ms, file {os.path.getsize(path)} bytes")


if __name__ == "__main__":
    main()
