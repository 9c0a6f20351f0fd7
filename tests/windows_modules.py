#!/usr/bin/env python3
"""Checks the modules cross-compiled for Windows: each a 32-bit x86 DLL with
an entry point, exporting Linkage and ImportTable under exactly those names,
importing only DLLs every Windows system has (and no text formatting from the
system's C runtime), and carrying exactly the bitmaps
its gauge draws as bitmap resources (type 2, their identifiers, language
1033), byte for byte the bitmaps the native build drew.

usage: windows_modules.py WINDOWS_GAUGE_DIR NATIVE_ART_DIR GAUGE..."""
import os
import sys

import pefile

# DLLs that ship with every Windows the simulator runs on; the compiler's own
# runtimes are linked statically.
SYSTEM_DLLS = {"kernel32.dll", "msvcrt.dll", "user32.dll", "gdi32.dll", "advapi32.dll"}
RT_BITMAP = pefile.RESOURCE_TYPE["RT_BITMAP"]
LANGUAGE_EN_US = 1033


def bitmap_resources(pe):
    found = {}
    if not hasattr(pe, "DIRECTORY_ENTRY_RESOURCE"):
        return found
    for resource_type in pe.DIRECTORY_ENTRY_RESOURCE.entries:
        if resource_type.id != RT_BITMAP:
            continue
        for bitmap in resource_type.directory.entries:
            for language in bitmap.directory.entries:
                entry = language.data.struct
                language_id = language.data.lang | (language.data.sublang << 10)
                found[(bitmap.id, language_id)] = pe.get_data(entry.OffsetToData, entry.Size)
    return found


def check(path, art_dir, gauge):
    problems = []
    pe = pefile.PE(path)
    if pe.FILE_HEADER.Machine != pefile.MACHINE_TYPE["IMAGE_FILE_MACHINE_I386"]:
        problems.append("not built for 32-bit x86")
    if not pe.is_dll():
        problems.append("not a DLL")
    if pe.OPTIONAL_HEADER.AddressOfEntryPoint == 0:
        problems.append("no entry point")

    exported = set()
    if hasattr(pe, "DIRECTORY_ENTRY_EXPORT"):
        exported = {symbol.name.decode() for symbol in pe.DIRECTORY_ENTRY_EXPORT.symbols if symbol.name}
    for needed in ("Linkage", "ImportTable"):
        if needed not in exported:
            problems.append(f"does not export {needed}")

    imports = getattr(pe, "DIRECTORY_ENTRY_IMPORT", [])
    imported = {entry.dll.decode().lower() for entry in imports}
    for dll in sorted(imported - SYSTEM_DLLS):
        problems.append(f"imports {dll}, which is not a system DLL")
    # Text is formatted by the runtime linked into the module: the system's
    # msvcrt prints infinities, not-a-number and halfway values differently
    # from one Windows to the next.
    for entry in imports:
        for function in entry.imports:
            if function.name and b"printf" in function.name and function.name.lstrip(b"_").startswith((b"s", b"vs")):
                problems.append(f"formats text with {entry.dll.decode()}'s {function.name.decode()}")

    resources = bitmap_resources(pe)
    drawn = sorted(f for f in os.listdir(os.path.join(art_dir, gauge)) if f.endswith(".bmp"))
    if not drawn:
        problems.append("no bitmaps drawn")
    for name in drawn:
        bitmap_id = int(name[:-4], 16)
        with open(os.path.join(art_dir, gauge, name), "rb") as f:
            dib = f.read()[14:]  # a resource holds the bitmap without its file header
        if resources.get((bitmap_id, LANGUAGE_EN_US)) != dib:
            problems.append(f"bitmap {bitmap_id:#x} missing or different in the module")
    extra = sorted(k for k in resources if k[1] != LANGUAGE_EN_US or f"{k[0]:04X}.bmp" not in drawn)
    for bitmap_id, language in extra:
        problems.append(f"bitmap resource {bitmap_id:#x} (language {language}) is not one the gauge draws")
    return problems


def main():
    windows_dir, art_dir, gauges = sys.argv[1], sys.argv[2], sys.argv[3:]
    failed = 0
    for gauge in gauges:
        try:
            problems = check(os.path.join(windows_dir, gauge + ".gau"), art_dir, gauge)
        except (OSError, pefile.PEFormatError) as error:
            problems = [str(error)]
        for problem in problems:
            print(f"{gauge}: {problem}")
        failed += bool(problems)
    print(f"{len(gauges) - failed} passed, {failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
