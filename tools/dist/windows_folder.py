#!/usr/bin/env python3
"""Lays out the folder users copy into a simulator installation: every
Windows module, and a text saying where the files go with a sample panel
configuration section that places every gauge at its native size.

usage: windows_folder.py GAUGE_HOST NATIVE_GAUGE_DIR WINDOWS_GAUGE_DIR OUT_DIR"""
import json
import os
import shutil
import subprocess
import sys

# Gauges are set out in rows no wider than this, in pixels of the panel window.
ROW_WIDTH = 1400
GAP = 10

README = """Cockpit gauges for the simulator's two-dimensional panels
========================================================

Each .gau file in this folder is one gauge: a 32-bit Windows module that
carries its own bitmaps. To use them:

1. Copy the .gau files into the simulator's gauge folder (the folder named
   "Gauges" in the simulator's installation), or into the panel folder of
   the aircraft that uses them.
2. Name each gauge in the aircraft's panel configuration (panel.cfg) as
   gaugeNN=module!gauge, x, y, width, height
   where module and gauge are the file name without ".gau" (every module
   holds one gauge of the same name), x and y place its top left corner in
   the window's coordinates and width and height its size there.
3. The gauges need nothing else. Where the simulator has the sound library
   "GaugeSound", the gauges release it when they are removed; without it
   they work the same.

A sample section that places every gauge at its native size follows; copy
it into panel.cfg and move the gauges where your panel needs them.

"""


def native_size(gauge_host, module):
    document = json.loads(subprocess.run([gauge_host, "probe", module], check=True, capture_output=True,
                                         text=True).stdout)
    return document["gauge"], document["size"]


def main():
    gauge_host, native_dir, windows_dir, out_dir = sys.argv[1:5]
    modules = sorted(f for f in os.listdir(windows_dir) if f.endswith(".gau"))
    if not modules:
        sys.exit(f"{windows_dir}: no Windows modules to lay out")
    if os.path.isdir(out_dir):
        shutil.rmtree(out_dir)
    os.makedirs(out_dir)

    lines, x, y, row_height, right = [], 0, 0, 0, 0
    for index, module in enumerate(modules):
        name, (width, height) = native_size(gauge_host, os.path.join(native_dir, module))
        if x and x + width > ROW_WIDTH:
            x, y, row_height = 0, y + row_height + GAP, 0
        lines.append(f"gauge{index:02d}={module[:-4]}!{name}, {x}, {y}, {width}, {height}")
        x += width + GAP
        right = max(right, x - GAP)
        row_height = max(row_height, height)
        shutil.copy2(os.path.join(windows_dir, module), out_dir)

    section = ["[Window00]", f"size_mm={right},{y + row_height}", *lines]
    with open(os.path.join(out_dir, "README.txt"), "w", newline="\r\n") as f:
        f.write(README + "\n".join(section) + "\n")
    print(f"{len(modules)} Windows modules and README.txt in {out_dir}")


if __name__ == "__main__":
    main()
