#!/usr/bin/env python3
"""What a missing sound library costs the gauges, run by hand.

Every gauge asks for the sound library "GaugeSound" at each pre-update, and
usually it is not there. Each case runs the same command with the library
absent and with the tests' stand-in present, the runs of both interleaved,
and prints the medians and their ratio (targets: `panel` at most 1.5,
`serve` with no page at most 2):

- panel: `panel panels/sample.cfg --script panels/demo.flight --at 102 --json`,
  wall-clock and CPU seconds of the whole run;
- serve: `serve panels/sample.cfg --script panels/demo.flight` with no page
  watching, its CPU seconds a second over a stretch of running;
- windows (with --windows and Wine): `probe talvo_starter.gau --update N`
  under Wine, the same with `--sound-library GaugeSound.dll` (whose log the
  probe reads at every call), and one pre-update's try with the library
  absent, from the same run with `--update 1`.

    /usr/bin/python3 bench/sound_search.py [--build build] [--windows build-windows] [--runs 15]

Run it from the project's folder. The native stand-in is put in place through
the frame's test hook (SOUND_LIBRARY_VARIABLE in frame/platform_library.h);
absent, the frame looks beside gauge-host, where no library lies.
"""
import os
import re
import statistics
import subprocess
import sys
import time

from timing import arguments, interleaved, timed

PANEL = ["panels/sample.cfg", "--script", "panels/demo.flight"]


def sound_library_variable():
    """The variable by which the native frame is given the sound library's file."""
    with open(os.path.join(os.path.dirname(__file__), "..", "frame", "platform_library.h")) as f:
        return re.search(r'SOUND_LIBRARY_VARIABLE\[\] = "(\w+)"', f.read()).group(1)


def cpu_seconds(pid):
    """The process's user and system time so far, from /proc."""
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def serving(host, env, seconds):
    """CPU seconds a second of `serve` with no page, after a second to settle."""
    command = [host, "serve", *PANEL, "--gauges", gauges_of(host), "--listen", "127.0.0.1:0"]
    child = subprocess.Popen(command, env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    try:
        if not child.stdout.readline():
            sys.exit(f"sound_search: serve did not start: {child.stderr.read().decode().strip()}")
        time.sleep(1)
        before, start = cpu_seconds(child.pid), time.perf_counter()
        time.sleep(seconds)
        return (cpu_seconds(child.pid) - before) / (time.perf_counter() - start)
    finally:
        child.terminate()
        child.wait()


def gauges_of(host):
    return os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(host))), "gauges")


def compare(name, absent, present, runs, unit="s"):
    """Runs both `runs` times, interleaved, and prints the medians."""
    results = interleaved({"absent": absent, "present": present}, runs)
    for i, what in enumerate(["wall", "cpu"] if isinstance(results["absent"][0], tuple) else [unit]):
        a = statistics.median(r[i] if isinstance(r, tuple) else r for r in results["absent"])
        p = statistics.median(r[i] if isinstance(r, tuple) else r for r in results["present"])
        # A short stretch of an idle serve can measure no CPU at all.
        ratio = f"{a / p:5.2f}" if p else "    -"
        print(f"{name:8} {what:5} absent {a:9.4f}  present {p:9.4f}  ratio {ratio}")


def main():
    parser = arguments(__doc__, runs=15)
    parser.add_argument("--windows", help="the Windows build's folder; runs the Wine case")
    parser.add_argument("--serve-seconds", type=float, default=5)
    parser.add_argument("--wineprefix", default="build/wine", help="made on the first run when missing")
    parser.add_argument("--updates", type=int, default=2000, help="pre-updates of the Wine case")
    parser.add_argument("--skip", action="append", default=[], choices=["panel", "serve", "windows"])
    args = parser.parse_args()

    host = os.path.join(args.build, "host", "gauge-host")
    stand_in = os.path.abspath(os.path.join(args.build, "test_libraries", "libGaugeSound.so"))
    variable = sound_library_variable()
    absent_env = {k: v for k, v in os.environ.items() if k != variable}
    present_env = {**absent_env, variable: stand_in}
    if os.path.exists(os.path.join(os.path.dirname(os.path.abspath(host)), "libGaugeSound.so")):
        sys.exit("sound_search: a libGaugeSound.so lies beside gauge-host: the absent case would find it")

    if "panel" not in args.skip:
        command = [host, "panel", *PANEL, "--gauges", gauges_of(host), "--at", "102", "--json"]
        compare("panel", lambda: timed(command, absent_env), lambda: timed(command, present_env), args.runs)
    if "serve" not in args.skip:
        runs = max(1, args.runs // 5)
        compare("serve", lambda: serving(host, absent_env, args.serve_seconds),
                lambda: serving(host, present_env, args.serve_seconds), runs, unit="cpu/s")
    if args.windows and "windows" not in args.skip:
        wine_env = {**absent_env, "WINEDEBUG": "-all", "WINEPREFIX": os.path.abspath(args.wineprefix)}
        exe = os.path.join(args.windows, "host", "gauge-host.exe")
        module = os.path.join(args.windows, "gauges", "talvo_starter.gau")
        dll = os.path.join(args.windows, "test_libraries", "GaugeSound.dll")
        command = ["wine", exe, "probe", module, "--update", str(args.updates)]
        timed(command, wine_env)  # the prefix and the server made ready
        subprocess.run(["wineserver", "-p", "30"], env=wine_env)  # kept running between the runs; 2 when it already is
        walls = interleaved({
            "absent": lambda: timed(command, wine_env).wall,
            "present": lambda: timed(command + ["--sound-library", dll], wine_env).wall,
            "short": lambda: timed(["wine", exe, "probe", module, "--update", "1"], wine_env).wall,
        }, args.runs)
        a, p, short = (statistics.median(walls[name]) for name in ("absent", "present", "short"))
        print(f"windows  wall  absent {a:9.4f}  present {p:9.4f}  ratio {a / p:5.2f}  "
              f"a try absent {(a - short) / args.updates * 1e6:.1f} us")


if __name__ == "__main__":
    main()
