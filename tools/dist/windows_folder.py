#!/usr/bin/env python3
"""Lays out the folder users copy into a simulator installation: every
Windows module, and a text saying where the files go, what has been tried
and what has not, and the sample panel's sections to start from.

usage: windows_folder.py SAMPLE_PANEL WINDOWS_GAUGE_DIR OUT_DIR"""
import os
import re
import shutil
import sys

# Where the sample panel's sections begin in the text, so that they can be
# found again (the tests read them back as a panel file).
SAMPLE_MARK = "---- sample panel configuration ----"

README = """Cockpit gauges for the simulator's two-dimensional panels
========================================================

Each .gau file in this folder is one gauge: a 32-bit x86 Windows module that
carries its own bitmaps. Each module's properties (its version resource)
give the project's version and the date it was built.


What has been tried, and what has not
-------------------------------------

These modules have been loaded and run under Wine on Linux by the project's
own host (gauge-host.exe), which drives them as a panel does and compares
what every gauge works out and sends (needles, texts, lamps, key events,
its calls into the panel) with the same gauges built for Linux. Their
drawing has been seen only in the Linux host. They have not been run in
the simulator itself. They are written for the simulator's gauge interface,
gauge header version 800 (link version 0x800), but the layout of the
interface's records beyond the fields the gauges fill is the project's
own, made without the simulator's published header: where the
simulator's differs, it may refuse a gauge or show it wrongly. Try them on
a copy of an aircraft first.


Installing
----------

1. Copy the .gau files into the simulator's gauge folder (the folder named
   "Gauges" in the simulator's installation), or into the panel folder of
   the aircraft that uses them.
2. Name each gauge in the aircraft's panel configuration (panel.cfg) as
   gaugeNN=module!gauge, x, y[, width[, height]]
   where module and gauge are the file name without ".gau" (every module
   holds one gauge of the same name), x and y place its top left corner in
   the window's coordinates, and width and height its size there (width
   alone keeps the gauge's proportions; neither keeps its own size).
3. The gauges need nothing else. The sound library is looked for in one
   place only: GaugeSound.dll beside the running program (the simulator's
   own folder, where its .exe lies), or in the process's DLL folder when
   the program has set one; one already loaded under that name is used as
   it is. Where it is found, the gauges stop its sounds and release it
   when they are removed; without it they work the same.


Fonts
-----

The readouts ask Windows for two fonts by name:
  "Quartz"       the autopilot panel's seven-segment readouts
                 (corvane_autoflight_panel);
  "Courier New"  the clock's and the altimeter's readouts (brisa_clock,
                 corvane_altitude), and the approach logic's text, which
                 never shows.
Courier New comes with Windows. Quartz does not: where it is missing,
Windows draws those readouts in the font it picks in its place, so the
digits still show and change, in another face than seven segments, and
wider digits may be cut at the edge of their box.


The approach logic draws nothing
--------------------------------

mirren_landing_sequencer is a logic gauge: its picture is fully transparent
and it has no mouse areas. On the approach it acts by itself (landing
flaps, gear down, speed hold, throttle to idle, spoilers), but only while
the autopilot and its approach mode are engaged, which the pilot does on
the autopilot panel (corvane_autoflight_panel); the speed hold it engages
is that panel's. Place it in the same window as the autopilot panel, which
is shown throughout the approach.


Removing
--------

Delete the .gau files from the gauge folder (or the aircraft's panel folder)
and the gaugeNN lines naming them from panel.cfg. The gauges write no file,
no registry entry and no setting, so nothing else is left behind.


The sample panel
----------------

The sections below are the project's sample panel: every gauge of this
folder placed as a cockpit would place it. Copy them into panel.cfg and
move the gauges where your panel needs them.

"""


def sample_sections(panel_file, modules):
    """The panel file's windows ([Window Titles] and each [WindowNN]), their
    gauge lines those naming a module of the folder; every module of the
    folder must be placed."""
    with open(panel_file, encoding="utf-8") as f:
        lines = f.read().splitlines()
    window = re.compile(r"\[(Window Titles|Window\d+)\]\s*$", re.I)
    gauge_line = re.compile(r"\s*gauge\d+\s*=\s*([^!,\s]+)", re.I)
    kept, placed, keeping = [], set(), False
    for line in lines:
        if line.startswith("["):
            keeping = bool(window.match(line))
        if not keeping:
            continue
        named = gauge_line.match(line)
        if named and named.group(1) not in modules:
            continue
        if named:
            placed.add(named.group(1))
        kept.append(line)
    if modules - placed:
        sys.exit(f"{panel_file}: does not place {', '.join(sorted(modules - placed))}")
    while kept and not kept[-1].strip():
        kept.pop()
    return kept


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__.split("\n\n")[-1])
    panel_file, windows_dir, out_dir = sys.argv[1:4]
    modules = sorted(f for f in os.listdir(windows_dir) if f.endswith(".gau"))
    if not modules:
        sys.exit(f"{windows_dir}: no Windows modules to lay out")
    sample = sample_sections(panel_file, {m[:-4] for m in modules})
    if os.path.isdir(out_dir):
        shutil.rmtree(out_dir)
    os.makedirs(out_dir)
    for module in modules:
        shutil.copy2(os.path.join(windows_dir, module), out_dir)
    with open(os.path.join(out_dir, "README.txt"), "w", newline="\r\n") as f:
        f.write(README + SAMPLE_MARK + "\n" + "\n".join(sample) + "\n")
    print(f"{len(modules)} Windows modules and README.txt in {out_dir}")


if __name__ == "__main__":
    main()
