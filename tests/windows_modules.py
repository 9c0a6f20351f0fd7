#!/usr/bin/env python3
"""Checks the modules cross-compiled for Windows: each a 32-bit x86 DLL with
an entry point, exporting Linkage and ImportTable under exactly those names,
their words as the simulator reads them (the linkage's module identifier,
entries, flags and link version, its one gauge header with its version and
the module's own name; the import table's panel-services entry and end entry),
importing only DLLs every Windows system has (and no text formatting from the
system's C runtime), and carrying exactly the bitmaps
its gauge draws as bitmap resources (type 2, their identifiers, language
1033), byte for byte the bitmaps the native build drew, and a version
resource with the product's name, the project's version and the day it was
built.

usage: windows_modules.py --version VERSION --product NAME WINDOWS_GAUGE_DIR NATIVE_ART_DIR GAUGE..."""
import datetime
import os
import struct
import sys

import pefile

# DLLs that ship with every Windows the simulator runs on; the compiler's own
# runtimes are linked statically.
SYSTEM_DLLS = {"kernel32.dll", "msvcrt.dll", "user32.dll", "gdi32.dll", "advapi32.dll"}
RT_BITMAP = pefile.RESOURCE_TYPE["RT_BITMAP"]
LANGUAGE_EN_US = 1033

MODULE_ID = 0x13
LINK_VERSION = 0x800
HEADER_VERSION = 800
PANELS_IMPORT_ID = 0x0F
LONGEST_NAME = 4096
# Mouse-area entries: type, box (4 words), cursor, help id, mouse flags, event,
# the callback or a tooltip's text, the tooltip's argument list.
MOUSE_ENTRY_WORDS = 11
MOUSE_PARENT, MOUSE_CHILD, MOUSE_END_PARENT, MOUSE_TOOLTIP, MOUSE_END = 1, 2, 3, 4, 0
LONGEST_MOUSE_LIST = 64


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


def section_of(pe, address):
    """The section holding a run-time address of the module, or None."""
    rva = address - pe.OPTIONAL_HEADER.ImageBase
    for section in pe.sections:
        if section.VirtualAddress <= rva < section.VirtualAddress + max(section.Misc_VirtualSize, section.SizeOfRawData):
            return section
    return None


def holds_code(pe, address):
    section = section_of(pe, address)
    return section is not None and bool(section.Characteristics & pefile.SECTION_CHARACTERISTICS["IMAGE_SCN_MEM_EXECUTE"])


def words_at(pe, address, count):
    rva = address - pe.OPTIONAL_HEADER.ImageBase
    return list(struct.unpack(f"<{count}I", pe.get_data(rva, 4 * count)))


def mouse_list_problems(pe, address):
    """The mouse-area list the gauge header names, entry by entry as the
    simulator reads it: parent first, then the tooltip and areas, the end of
    the parent and the end of the list."""
    if section_of(pe, address) is None:
        return [f"gauge header: its mouse-area list {address:#x} lies outside the module"]
    types = []
    for index in range(LONGEST_MOUSE_LIST):
        entry = words_at(pe, address + 4 * MOUSE_ENTRY_WORDS * index, MOUSE_ENTRY_WORDS)
        kind, word, arguments = entry[0], entry[9], entry[10]
        types.append(kind)
        where = f"mouse-area entry {index + 1}"
        if kind == MOUSE_TOOLTIP:
            if section_of(pe, word) is None or section_of(pe, arguments) is None:
                return [f"{where}: the tooltip's text {word:#x} or arguments {arguments:#x} lie outside the module"]
        elif kind == MOUSE_CHILD:
            if not holds_code(pe, word):
                return [f"{where}: its callback {word:#x} is not in the module's code"]
        elif word or arguments:
            return [f"{where}: type {kind} with words {word:#x} and {arguments:#x}, not 0 and 0"]
        if kind == MOUSE_END:
            break
    else:
        return [f"the mouse-area list does not end within {LONGEST_MOUSE_LIST} entries"]
    inner = types[1:-2]
    if types[0] != MOUSE_PARENT or types[-2:] != [MOUSE_END_PARENT, MOUSE_END] or \
            any(kind not in (MOUSE_CHILD, MOUSE_TOOLTIP) for kind in inner):
        return [f"the mouse-area list's entries are of types {types}, not a parent, its tooltip and areas, "
                "the parent's end and the list's end"]
    return []


def linkage_problems(pe, exports, gauge):
    """The linkage record's words in their fixed order, and the gauge header
    it lists; the import table's entry and end entry."""
    problems = []
    base = pe.OPTIONAL_HEADER.ImageBase
    if "Linkage" in exports:
        module_id, init, deinit, flags, reserved, version, header, end = words_at(pe, base + exports["Linkage"], 8)
        if module_id != MODULE_ID:
            problems.append(f"Linkage: module identifier {module_id:#x}, not {MODULE_ID:#x}")
        for word, entry in (("module init", init), ("module deinit", deinit)):
            if not holds_code(pe, entry):
                problems.append(f"Linkage: the {word} entry {entry:#x} is not in the module's code")
        if flags or reserved:
            problems.append(f"Linkage: module flags {flags:#x} and the word after them {reserved:#x}, not 0 and 0")
        if version != LINK_VERSION:
            problems.append(f"Linkage: link version {version:#x}, not {LINK_VERSION:#x}")
        if end:
            problems.append(f"Linkage: the gauge header list is not ended after one header (next word {end:#x})")
        if section_of(pe, header) is None:
            problems.append(f"Linkage: gauge header {header:#x} lies outside the module")
        else:
            header_version, name = words_at(pe, header, 2)
            callback = words_at(pe, header + 60, 1)[0]
            if header_version != HEADER_VERSION:
                problems.append(f"gauge header version {header_version}, not {HEADER_VERSION}")
            if section_of(pe, name) is None:
                problems.append("gauge header: its name lies outside the module")
            else:
                text = pe.get_string_at_rva(name - base, LONGEST_NAME).decode("latin-1")
                if text != gauge:
                    problems.append(f"gauge header names the gauge {text!r}, not {gauge!r} as its file")
            if not holds_code(pe, callback):
                problems.append(f"gauge header: its callback {callback:#x} is not in the module's code")
            problems += mouse_list_problems(pe, words_at(pe, header + 56, 1)[0])
    if "ImportTable" in exports:
        identifier, services, end_identifier, end_services = words_at(pe, base + exports["ImportTable"], 4)
        if identifier != PANELS_IMPORT_ID or services:
            problems.append(f"ImportTable: entry ({identifier:#x}, {services:#x}), not ({PANELS_IMPORT_ID:#x}, 0)")
        if end_identifier or end_services:
            problems.append(f"ImportTable: end entry ({end_identifier:#x}, {end_services:#x}), not two zero words")
    return problems


def version_problems(pe, gauge, version, product):
    """The version resource Windows shows among the file's properties: the
    project's version in its numbers and its texts, the product's name, the
    module's own file name, and a build date no later than today."""
    if not hasattr(pe, "VS_FIXEDFILEINFO"):
        return ["no version resource"]
    problems = []
    fixed = pe.VS_FIXEDFILEINFO[0]
    numbers = [fixed.FileVersionMS >> 16, fixed.FileVersionMS & 0xFFFF, fixed.FileVersionLS >> 16,
               fixed.FileVersionLS & 0xFFFF]
    expected = [int(part) for part in version.split(".")] + [0] * (4 - len(version.split(".")))
    if numbers != expected or (fixed.ProductVersionMS, fixed.ProductVersionLS) != (fixed.FileVersionMS,
                                                                                   fixed.FileVersionLS):
        problems.append(f"version resource: numbers {numbers}, not {expected}")
    strings = {}
    for info in getattr(pe, "FileInfo", []):
        for entry in info:
            for table in getattr(entry, "StringTable", []):
                strings.update({key.decode(): value.decode() for key, value in table.entries.items()})
    for key, value in (("FileVersion", version), ("ProductVersion", version), ("ProductName", product),
                       ("OriginalFilename", gauge + ".gau"), ("InternalName", gauge)):
        if strings.get(key) != value:
            problems.append(f"version resource: {key} {strings.get(key)!r}, not {value!r}")
    try:
        built = datetime.date.fromisoformat(strings.get("BuildDate", ""))
        if built > datetime.datetime.now(datetime.timezone.utc).date():
            problems.append(f"version resource: built {built}, a day still to come")
    except ValueError:
        problems.append(f"version resource: BuildDate {strings.get('BuildDate')!r} is not a date")
    return problems


def check(path, art_dir, gauge, version, product):
    problems = []
    pe = pefile.PE(path)
    if pe.FILE_HEADER.Machine != pefile.MACHINE_TYPE["IMAGE_FILE_MACHINE_I386"]:
        problems.append("not built for 32-bit x86")
    if not pe.is_dll():
        problems.append("not a DLL")
    if pe.OPTIONAL_HEADER.AddressOfEntryPoint == 0:
        problems.append("no entry point")

    exported = {}
    if hasattr(pe, "DIRECTORY_ENTRY_EXPORT"):
        exported = {symbol.name.decode(): symbol.address for symbol in pe.DIRECTORY_ENTRY_EXPORT.symbols if symbol.name}
    for needed in ("Linkage", "ImportTable"):
        if needed not in exported:
            problems.append(f"does not export {needed}")
    problems += linkage_problems(pe, exported, gauge)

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
    return problems + version_problems(pe, gauge, version, product)


def main():
    if len(sys.argv) < 7 or sys.argv[1] != "--version" or sys.argv[3] != "--product":
        sys.exit(__doc__.split("\n\n")[-1])
    version, product, windows_dir, art_dir, gauges = sys.argv[2], sys.argv[4], sys.argv[5], sys.argv[6], sys.argv[7:]
    failed = 0
    for gauge in gauges:
        try:
            problems = check(os.path.join(windows_dir, gauge + ".gau"), art_dir, gauge, version, product)
        except (OSError, pefile.PEFormatError) as error:
            problems = [str(error)]
        for problem in problems:
            print(f"{gauge}: {problem}")
        failed += bool(problems)
    print(f"{len(gauges) - failed} passed, {failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
