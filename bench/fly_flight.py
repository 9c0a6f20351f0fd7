#!/usr/bin/env python3
"""How long `fly` takes on a few cores, how much memory it holds and how
large its file is: the demo flight on the sample panel, for flights of
several lengths, beside the same flight with nothing drawn.

    /usr/bin/python3 bench/fly_flight.py [--build build] [--runs 1] [--host PATH] [--before PATH]
                                         [--cpus 0-3] [--seconds 10,270,3600]

Each flight is flown by `--host` (the build's gauge-host by default) and,
when given, by `--before` (another build's gauge-host, to compare with),
in turn for `--runs` rounds, under `taskset -c CPUS`. The medians of
wall-clock time, processor time and peak resident size are printed with
the file's size. `panel --at SECONDS --json` of the same flight is run in
the same rounds: the panel flown to the same moment with nothing drawn or
encoded, the least a flight can cost.
"""
import os
import statistics
import tempfile

from timing import ROOT, arguments, interleaved, timed

SAMPLE = os.path.join(ROOT, "panels", "sample.cfg")
SCRIPT = os.path.join(ROOT, "panels", "demo.flight")


def main():
    parser = arguments(__doc__, runs=1)
    parser.add_argument("--host", help="the gauge-host to measure (default: the build's)")
    parser.add_argument("--before", help="another gauge-host to measure beside it")
    parser.add_argument("--cpus", default="0-3", help="the processors it may run on (default %(default)s)")
    parser.add_argument("--seconds", default="10,270", help="the flights' lengths (default %(default)s)")
    args = parser.parse_args()
    gauges = os.path.join(args.build, "gauges")
    hosts = {"after": args.host or os.path.join(args.build, "host", "gauge-host")}
    if args.before:
        hosts["before"] = args.before
    on_cpus = ["taskset", "-c", args.cpus]
    with tempfile.TemporaryDirectory() as folder:
        for seconds in args.seconds.split(","):
            flight = ["--gauges", gauges, "--script", SCRIPT]
            files = {name: os.path.join(folder, f"{name}.webp") for name in hosts}
            cases = {name: lambda host=host, out=files[name]: timed(
                on_cpus + [host, "fly", SAMPLE, *flight, "--seconds", seconds, "--out", out])
                for name, host in hosts.items()}
            cases["nothing drawn"] = lambda: timed(
                on_cpus + [hosts["after"], "panel", SAMPLE, *flight, "--at", seconds, "--json"])
            for name, runs in interleaved(cases, args.runs).items():
                wall = statistics.median(run.wall for run in runs)
                cpu = statistics.median(run.cpu for run in runs)
                peak = statistics.median(run.peak for run in runs)
                what = f"panel --at {seconds} --json" if name not in files else f"fly --seconds {seconds}"
                size = f", file {os.path.getsize(files[name])} bytes" if name in files else ""
                print(f"{what} ({name}): {wall:.2f} s, CPU {cpu:.2f} s, peak {peak:.1f} MiB{size}")


if __name__ == "__main__":
    main()
