#!/usr/bin/env python3
"""Runs gauge-host.exe under Wine beside the native gauge-host and checks that
both give the same probe documents, byte for byte.

    windows_probe.py gauges    NATIVE WINDOWS GAUGE...
    windows_probe.py temporary NATIVE WINDOWS
    windows_probe.py parallel  NATIVE WINDOWS
    windows_probe.py refusals  NATIVE WINDOWS

NATIVE and WINDOWS are name=path lists joined by commas, each naming the
builds' gauge-host (host), gauge folder (gauges), sound library double
(sound) and broken-module folder (bad).

`gauges`: for each gauge, a table of scenarios made from what the gauge
declares (its tokens, its size and its mouse areas): token values across
magnitudes and signs, zero, negative zero, not-a-number and the infinities;
clicks, holds and drags over the gauge and in every area; several instances,
pre-kill and a new instance after it; raw service codes; with and without
the sound library, and with another holder of it. Only the sound library's
path differs between the two command lines; the documents must be equal.
Then `bitmaps` must write the same files from both.

`temporary`: the runs of one gauge with the sound library, natively and under
Wine, each given an empty temporary folder of the test's own, leave nothing
in it.

`parallel`: the same runs under Wine, twelve side by side, three times over:
each gives the native document, its sound library's log its own.

`refusals`: each broken module gives the same one line on standard error and
the same exit status under both (the good one the same document); so does a
missing file, and a file that is no module at all up to the loader's own
words. On Windows a sound library not named GaugeSound.dll is refused.

Wine runs with the environment it is given (WINEPREFIX, WINEDEBUG, ...)."""
import collections
import concurrent.futures
import difflib
import json
import os
import random
import re
import subprocess
import struct
import sys
import tempfile

SOUND = "{SOUND}"

# Wine's own messages, as "0050:err:winediag:..."; not the program's.
WINE_MESSAGE = re.compile(r"^[0-9a-f]{4}:(err|fixme|warn|trace):")

Run = collections.namedtuple("Run", "returncode stdout stderr")


def builds(spec):
    return dict(part.split("=", 1) for part in spec.split(","))


def windows_path(path):
    # Wine's drive Z: is the machine's root folder.
    return "Z:" + os.path.abspath(path).replace("/", "\\")


def environment(windows):
    """Wine runs with the caller's environment. The native host gets only the
    program path and the temporary folder: the native frame's test hooks
    (frame/platform_library.h) must not reach it from a developer's shell."""
    if windows:
        return dict(os.environ)
    return {k: v for k, v in os.environ.items() if k in ("PATH", "TMPDIR")}


class Host:
    def __init__(self, paths, windows):
        self.paths = paths
        self.windows = windows

    def path(self, path):
        return windows_path(path) if self.windows else os.path.abspath(path)

    def run(self, module, steps, env_extra=None, wine_messages=False, temporary=None):
        steps = [self.path(self.paths["sound"]) if s == SOUND else s for s in steps]
        return self.command(["probe", self.path(module)] + steps, env_extra, wine_messages, temporary)

    def bitmaps(self, module, folder):
        return self.command(["bitmaps", self.path(module), self.path(folder)])

    def command(self, args, env_extra=None, wine_messages=False, temporary=None):
        """`temporary`: the temporary folder the program is given."""
        command = (["wine"] if self.windows else []) + [self.paths["host"]] + args
        env = environment(self.windows)
        env.update(env_extra or {})
        if temporary and not self.windows:
            env["TMPDIR"] = temporary
        elif temporary:
            # Wine sets TMP and TEMP from its prefix over the caller's; a
            # command prompt sets them for the program it starts.
            folder = windows_path(temporary)
            program = " ".join([windows_path(self.paths["host"])] + args)
            command = ["wine", "cmd", "/c", f"set TMP={folder}&& set TEMP={folder}&& {program}"]
        # Into files rather than pipes: a program Wine starts on the side
        # (its desktop, its services) may keep a pipe open long after.
        with tempfile.TemporaryFile() as out, tempfile.TemporaryFile() as err:
            status = subprocess.run(command, stdout=out, stderr=err, env=env).returncode
            out.seek(0)
            err.seek(0)
            # Bytes as they come: a line end of another form must show as a difference.
            stdout = out.read().decode("utf-8", "replace")
            stderr = err.read().decode("utf-8", "replace")
        if self.windows and not wine_messages:
            stderr = "".join(line for line in stderr.splitlines(True) if not WINE_MESSAGE.match(line))
        return Run(status, stdout, stderr)

    def module(self, gauge):
        return os.path.join(self.paths["gauges"], gauge + ".gau")


def loader_lines(host, module, steps):
    """Wine's loader says why a library did not load only with its messages on."""
    run = host.run(module, steps, {"WINEDEBUG": "err+module"}, wine_messages=True)
    return [line for line in run.stderr.splitlines() if ":module:" in line]


# ------------------------------------------------------------------ scenarios

def values_row(seed, count):
    """Values spread over magnitudes and signs, with every mantissa bit in use."""
    rng = random.Random(seed)
    row = []
    for _ in range(count):
        magnitude = 10.0 ** rng.randint(-2, 5)
        sign = -1.0 if rng.random() < 0.3 else 1.0
        row.append(repr(sign * magnitude * rng.random() * 1.2))
    return row


# The ends of the number line, and values whose printing a C runtime may round
# either way: halves, a value just short of one, one that is long in %f.
SPECIAL_VALUES = ["nan", "inf", "-inf", "1e308", "-1e308", "5e-324", "-0", "3.4028235e38", "359.5", "0.5",
                  "2.5", "-0.5", "0.125", "9.995", "1e21"]


def set_steps(tokens, values):
    steps = []
    for token, value in zip(tokens, values):
        steps += ["--set", f"{token}={value}"]
    return steps


def grid(width, height, step):
    return [(x, y) for x in range(0, width, step) for y in range(0, height, step)]


def inside(box, parts=4):
    """Points spread over a box, its corners included."""
    x, y, w, h = box
    xs = sorted({x + (w - 1) * i // parts for i in range(parts + 1)})
    ys = sorted({y + (h - 1) * i // parts for i in range(parts + 1)})
    return [(px, py) for px in xs for py in ys]


def centre(box):
    x, y, w, h = box
    return x + w // 2, y + h // 2


def scenarios(document):
    """The table of (name, steps) for one gauge, from its document at rest."""
    tokens = sorted({t for e in document["elements"] for t in e.get("tokens", []) if t} |
                    {g["token"] for g in document["globals"]})
    width, height = document["size"]
    areas = [a["box"] for a in document["mouse_areas"]]
    ordinary = set_steps(tokens, values_row(1, len(tokens)))
    table = [("at rest", []), ("no cycle", ["--no-cycle"]), ("two cycles", ["--update", "2"])]

    for seed in range(1, 11):
        table.append((f"values {seed}", set_steps(tokens, values_row(seed, len(tokens))) + ["--update", "2"]))
    for value in ["0", "-0", "1", "nan", "inf", "-inf"]:
        table.append((f"every token {value}", set_steps(tokens, [value] * len(tokens)) + ["--update", "2"]))
    # Each token meets each special value once, beside ordinary values.
    for shift in range(len(SPECIAL_VALUES)):
        row = [SPECIAL_VALUES[(i + shift) % len(SPECIAL_VALUES)] for i in range(len(tokens))]
        table.append((f"special values {shift}", set_steps(tokens, row) + ["--update"]))
    # A value held for several cycles, then changed, then a pass alone.
    table.append(("values over cycles", ordinary + ["--update", "3"] +
                  set_steps(tokens, values_row(2, len(tokens))) + ["--pass"]))

    clicks = []
    for x, y in grid(width, height, max(4, min(width, height) // 12)) + [centre(b) for b in areas]:
        clicks += ["--click", f"{x},{y}"]
    table.append(("clicks over the gauge", ordinary + ["--update"] + clicks + ["--update"]))
    table.append(("clicks with special values", set_steps(tokens, ["nan"] * len(tokens)) + clicks + ["--update"]))
    holds, drags, presses = [], [], []
    for box in areas:
        x, y = centre(box)
        holds += ["--hold", f"{x},{y},3"]
        for px, py in inside(box):
            drags += ["--drag", f"{px},{py}"]
        presses += ["--press", f"{x},{y}"]
        for px, py in inside(box, 2) + [(box[0] - 5, box[1] - 5), (width + 3, height + 3)]:
            presses += ["--move", f"{px},{py}"]
        presses += ["--release"]
    if areas:
        table.append(("holds", ordinary + holds + ["--update"]))
        table.append(("drags", ordinary + drags + ["--update", "2"]))
        table.append(("press, move, release", ordinary + presses + ["--update"]))
    for x, y in grid(width, height, max(8, min(width, height) // 6)):
        drags += ["--drag", f"{x},{y}"]
    table.append(("drags over the gauge", drags + ["--update"]))

    first = ["--click", "%d,%d" % centre(areas[0])] if areas else []
    table.append(("two instances", ["--instances", "2", "--update", "--instance", "1"] + ordinary +
                  ["--update", "all"] + first + ["--update", "all", "--kill"]))
    table.append(("pre-kill, then a new instance", ordinary + ["--update", "2", "--kill", "--install"] +
                  first + ["--update", "--kill"]))
    table.append(("service codes", [s for code in [0, 1, 2, 3, 5, 7, 8, 9, 11, 13, 14, 100, -1]
                                    for s in ("--service", str(code))] + ["--update"]))

    table.append(("no sound library, full cycle", ordinary + ["--update", "2", "--kill"]))
    table.append(("sound library, full cycle", ["--sound-library", SOUND] + ordinary + ["--update", "2", "--kill"]))
    table.append(("sound library with another holder",
                  ["--sound-library", SOUND, "--sound-holder", "--instances", "3", "--kill", "--install", "--update"]))
    table.append(("sound library, instances and a new one",
                  ["--sound-library", SOUND, "--instances", "2", "--update", "all", "--kill", "--install",
                   "--update", "--kill"]))
    return table


def first_difference(native, windows):
    diff = difflib.unified_diff(native.splitlines(), windows.splitlines(), "native", "windows", lineterm="", n=0)
    return "\n".join(list(diff)[:12])


def check_gauges(native, windows, gauges):
    failures = 0
    for gauge in gauges:
        rest = native.run(native.module(gauge), ["--no-cycle"])
        if rest.returncode != 0:
            print(f"{gauge}: the native probe refuses it: {rest.stderr.strip()}")
            failures += 1
            continue
        loaded = windows.run(windows.module(gauge), ["--no-cycle"])
        if loaded.returncode != 0:
            print(f"{gauge}: the Windows probe refuses it: {loaded.stderr.strip()}")
            for line in loader_lines(windows, windows.module(gauge), ["--no-cycle"]):
                print(f"  wine: {line}")
            failures += 1
            continue
        table = scenarios(json.loads(rest.stdout))
        differing = 0
        for name, steps in table:
            a = native.run(native.module(gauge), steps)
            b = windows.run(windows.module(gauge), steps)
            # A warning names the module by its path, which differs between the two.
            a = a._replace(stderr=a.stderr.replace(native.path(native.module(gauge)), "MODULE"))
            b = b._replace(stderr=b.stderr.replace(windows.path(windows.module(gauge)), "MODULE"))
            if (a.returncode, a.stdout, a.stderr) == (b.returncode, b.stdout, b.stderr):
                continue
            differing += 1
            print(f"{gauge}, {name}: documents differ")
            if a.returncode != b.returncode or a.stderr != b.stderr:
                print(f"  native exit {a.returncode}: {a.stderr.strip()}")
                print(f"  windows exit {b.returncode}: {b.stderr.strip()}")
            print(first_difference(a.stdout, b.stdout))
        print(f"{gauge}: {len(table) - differing} of {len(table)} scenarios the same")
        failures += differing > 0
        failures += not same_bitmaps(native, windows, gauge)
    return failures


def same_bitmaps(native, windows, gauge):
    """`bitmaps` writes the same files from the library's resources as from the native table."""
    written = []
    with tempfile.TemporaryDirectory() as a, tempfile.TemporaryDirectory() as b:
        for host, folder in ((native, a), (windows, b)):
            run = host.bitmaps(host.module(gauge), folder)
            files = {}
            for name in sorted(os.listdir(folder)):
                with open(os.path.join(folder, name), "rb") as f:
                    files[name] = f.read()
            written.append((run.returncode, files))
    same = written[0] == written[1]
    print(f"{gauge}: bitmaps {'the same' if same else 'differ'}: {', '.join(written[1][1]) or 'none'}")
    if not same:
        print(f"  native wrote {', '.join(written[0][1]) or 'none'} (exit {written[0][0]}), windows exit {written[1][0]}")
    return same


# ------------------------------------------------------- the sound library's log

def sound_scenarios(native):
    """The scenarios of one gauge that name the sound library, and one that
    leaves it loaded until the process ends."""
    gauge = "talvo_starter"
    rest = json.loads(native.run(native.module(gauge), ["--no-cycle"]).stdout)
    table = [(name, steps) for name, steps in scenarios(rest) if "sound library" in name]
    return gauge, table + [("sound library left loaded", ["--sound-library", SOUND, "--update", "2"])]


def check_temporary(native, windows):
    """Nothing is left in the temporary folder after any of the runs."""
    gauge, table = sound_scenarios(native)
    failures = 0
    with tempfile.TemporaryDirectory() as a, tempfile.TemporaryDirectory() as b:
        for name, steps in table:
            for host, folder in ((native, a), (windows, b)):
                run = host.run(host.module(gauge), steps, temporary=folder)
                failures += run.returncode != 0
        for host, folder in ((native, a), (windows, b)):
            left = sorted(os.listdir(folder))
            print(f"{'windows' if host.windows else 'native'}: {len(table)} runs, "
                  f"left in the temporary folder: {', '.join(left) or 'nothing'}")
            failures += bool(left)
    return failures


def check_parallel(native, windows, copies=12, rounds=3):
    """Runs side by side, each unloading the library as it ends, keep to their own logs."""
    gauge, table = sound_scenarios(native)
    failures = 0
    for name, steps in table:
        expected = native.run(native.module(gauge), steps)
        runs = []
        for _ in range(rounds):
            with concurrent.futures.ThreadPoolExecutor(copies) as pool:
                runs += pool.map(lambda _: windows.run(windows.module(gauge), steps), range(copies))
        differing = [run for run in runs if (run.returncode, run.stdout, run.stderr) != tuple(expected)]
        print(f"{name}: {len(runs) - len(differing)} of {len(runs)} runs side by side as natively")
        for run in differing[:2]:
            print(first_difference(expected.stdout, run.stdout) or f"  exit {run.returncode}: {run.stderr.strip()}")
        failures += bool(differing)
    return failures


# ------------------------------------------------------------------- refusals

BAD_MODULES = ["good", "no_linkage", "no_import_table", "link_version", "header_version", "endless_chain",
               "missing_bitmap", "frame_version"]


def refusal(host, module, steps=()):
    """Exit status, standard error with the module's path told apart, and the document."""
    run = host.run(module, list(steps))
    return run.returncode, run.stderr.replace(host.path(module), "MODULE"), run.stdout


def check_refusals(native, windows, scratch):
    failures = 0
    cases = [(name, os.path.join(native.paths["bad"], f"bad_{name}.gau"),
              os.path.join(windows.paths["bad"], f"bad_{name}.gau")) for name in BAD_MODULES]
    missing = os.path.join(scratch, "no_such.gau")
    cases.append(("no such file", missing, missing))
    for name, native_module, windows_module in cases:
        a, b = refusal(native, native_module), refusal(windows, windows_module)
        same = a == b
        print(f"{name}: {'same' if same else 'differs'}: exit {b[0]}, {b[1].strip() or 'a document'}")
        if not same:
            print(f"  native: exit {a[0]}, {a[1].strip() or 'a document'}")
        failures += not same
    # No module at all: each platform's file check refuses it, in its own words
    # (no ELF header here, no MZ header there).
    text = os.path.join(scratch, "not_a_module.gau")
    with open(text, "w") as f:
        f.write("this is a panel configuration, not a module\n")
    expected = "gauge-host: MODULE: not a gauge module: "
    for host in (native, windows):
        status, said, printed = refusal(host, text)
        good = status == 2 and said.startswith(expected) and said.count("\n") == 1 and not printed
        print(f"not a module ({'windows' if host.windows else 'native'}): exit {status}, {said.strip()}")
        failures += not good
    # A module of the other platform, or a Windows one of another processor,
    # named as such by gauge-host.exe.
    native_module = os.path.join(native.paths["gauges"], "talvo_starter.gau")
    with open(os.path.join(windows.paths["gauges"], "talvo_starter.gau"), "rb") as f:
        x86_64 = bytearray(f.read())
    machine = struct.unpack_from("<I", x86_64, 0x3C)[0] + 4
    struct.pack_into("<H", x86_64, machine, 0x8664)
    x86_64_module = os.path.join(scratch, "x86_64.gau")
    with open(x86_64_module, "wb") as f:
        f.write(x86_64)
    for name, module, expected in (
            ("a Linux module", native_module, "a Linux module (an ELF file), "
             "not a Windows one: run it with the native gauge-host"),
            ("an x86-64 module", x86_64_module, "not a gauge module: a 64-bit x86 (x86-64) Windows library, not one "
             "of this machine: the simulator and gauge-host.exe load 32-bit x86 modules only")):
        status, said, printed = refusal(windows, module)
        good = status == 2 and said.startswith("gauge-host: MODULE: " + expected) and said.count("\n") == 1 \
            and not printed
        print(f"{name} (windows): exit {status}, {said.strip()}")
        failures += not good
    # Windows finds the sound library by its file's name, so no other name will do.
    status, said, printed = refusal(windows, cases[0][2], ["--sound-library", native.paths["sound"]])
    good = status == 2 and said.endswith("is not named GaugeSound.dll\n") and not printed
    print(f"sound library of another name (windows): exit {status}, {said.strip()}")
    failures += not good
    return failures


def main():
    mode, native_spec, windows_spec, *rest = sys.argv[1:]
    native = Host(builds(native_spec), windows=False)
    windows = Host(builds(windows_spec), windows=True)
    if mode == "gauges":
        failures = check_gauges(native, windows, rest)
    elif mode == "temporary":
        failures = check_temporary(native, windows)
    elif mode == "parallel":
        failures = check_parallel(native, windows)
    else:
        failures = check_refusals(native, windows, rest[0] if rest else os.getcwd())
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
