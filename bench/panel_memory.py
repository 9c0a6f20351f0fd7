#!/usr/bin/env python3
"""How much memory a panel takes, run by hand: the peak resident size of
`panel --out` on the sample panel and on a panel of 232 gauges, and of
`serve` on the sample panel with no page and with a client watching.

    /usr/bin/python3 bench/panel_memory.py [--build build] [--runs 3] [--serve-seconds 10] [--keep FOLDER]

The 232-gauge panel is the sample panel's main window eight times over,
side by side (Window00 to Window07, each with the sample's 29 gauge lines):
each module placed eight times, at the sample's sizes and places. Each
`panel --out` draws the demo flight's moment at 102 s. `serve` runs the demo
flight; the watching client asks for every frame as a page does (`GET
/frames?since=N`). The peak is the kernel's (`ru_maxrss` of the finished
process, as `/usr/bin/time -v` reports it in KiB, here in MiB; `VmHWM` for
the server, read before it is stopped). With --keep, the generated panel is left in FOLDER.
"""
import json
import os
import re
import statistics
import struct
import subprocess
import sys
import tempfile
import time
import urllib.request

from timing import ROOT, arguments, interleaved, timed

SAMPLE = os.path.join(ROOT, "panels", "sample.cfg")
SCRIPT = os.path.join(ROOT, "panels", "demo.flight")
COPIES = 8


def many_gauges_panel(path):
    """The sample panel's main window COPIES times over, written to `path`;
    returns how many gauges it places."""
    with open(SAMPLE) as f:
        text = f.read()
    main = re.search(r"^\[Window00\]\n(.*?)(?=^\[)", text, re.S | re.M).group(1)
    lines = [line for line in main.splitlines() if line and not line.startswith("//")]
    settings = [line for line in lines if not line.startswith("gauge")]
    gauges = [line for line in lines if line.startswith("gauge")]
    out = ["[Window Titles]"] + [f"Window{k:02d}=Main Panel {k}" for k in range(COPIES)] + [""]
    for k in range(COPIES):
        out.append(f"[Window{k:02d}]")
        out += [re.sub(r"^ident=.*", f"ident={10000 + k}", line) if line.startswith("ident=") else line
                for line in settings]
        out += gauges
        out.append("")
    with open(path, "w") as f:
        f.write("\n".join(out))
    return COPIES * len(gauges)


def peak_so_far(pid):
    with open(f"/proc/{pid}/status") as f:
        return int(re.search(r"^VmHWM:\s+(\d+) kB", f.read(), re.M).group(1)) / 1024


def watch(address, seconds):
    """Asks for every frame for `seconds`, as a page does; returns how many came."""
    since, frames, end = -1, 0, time.monotonic() + seconds
    while time.monotonic() < end:
        with urllib.request.urlopen(f"http://{address}/frames?since={since}", timeout=10) as answer:
            body = answer.read()
        (length,) = struct.unpack_from("<I", body)
        since = json.loads(body[4:4 + length])["frame"]
        frames += 1
    return frames


def serving_peak(host, gauges, seconds, watched):
    """The server's peak resident size after `seconds` of the demo flight, in MiB."""
    command = [host, "serve", SAMPLE, "--gauges", gauges, "--script", SCRIPT, "--listen", "127.0.0.1:0"]
    child = subprocess.Popen(command, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    try:
        line = child.stdout.readline()
        found = re.search(r"http://([^/]+)/", line)
        if not found:
            sys.exit(f"panel_memory: serve did not start: {line}{child.stderr.read().strip()}")
        if watched:
            watch(found.group(1), seconds)
        else:
            time.sleep(seconds)
        return peak_so_far(child.pid)
    finally:
        child.terminate()
        child.wait()


def main():
    parser = arguments(__doc__, runs=3)
    parser.add_argument("--serve-seconds", type=float, default=10)
    parser.add_argument("--keep", help="a folder to leave the generated panel and pictures in")
    args = parser.parse_args()
    host = os.path.join(args.build, "host", "gauge-host")
    gauges = os.path.join(args.build, "gauges")

    with tempfile.TemporaryDirectory() as scratch:
        folder = args.keep or scratch
        os.makedirs(folder, exist_ok=True)
        many = os.path.join(folder, "many_gauges.cfg")
        count = many_gauges_panel(many)
        at = ["--gauges", gauges, "--script", SCRIPT, "--at", "102"]
        cases = {
            "panel --out, the sample panel (29 gauges)":
                [host, "panel", SAMPLE, *at, "--out", os.path.join(folder, "sample.png")],
            f"panel --out, {count} gauges":
                [host, "panel", many, *at, "--out", os.path.join(folder, "many_gauges.png")],
            "panel --json, the sample panel (nothing drawn)": [host, "panel", SAMPLE, *at, "--json"],
        }
        peaks = interleaved({name: lambda command=command: timed(command).peak for name, command in cases.items()},
                            args.runs)
        for name, runs in peaks.items():
            print(f"{name}: {statistics.median(runs):.1f} MiB peak (runs: {', '.join(f'{p:.1f}' for p in runs)})")
        for watched in (False, True):
            peak = serving_peak(host, gauges, args.serve_seconds, watched)
            print(f"serve, the sample panel, {'a client watching' if watched else 'no page'}, "
                  f"{args.serve_seconds:g} s: {peak:.1f} MiB peak")


if __name__ == "__main__":
    main()
