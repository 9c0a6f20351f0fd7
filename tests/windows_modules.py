#!/usr/bin/env python3
"""Checks the modules cross-compiled for Windows: each a 32-bit x86 DLL that
exports Linkage and ImportTable and carries every bitmap its gauge draws as a
bitmap resource (type 2, its identifier, language 1033), byte for byte the
bitmap the native build drew.

usage: windows_modules.py WINDOWS_GAUGE_DIR NATIVE_ART_DIR GAUGE..."""
import os
import struct
import sys


def read_pe(path):
    data = open(path, "rb").read()
    if data[:2] != b"MZ":
        raise ValueError("not a Windows executable")
    pe = struct.unpack_from("<I", data, 0x3C)[0]
    if data[pe:pe + 4] != b"PE\0\0":
        raise ValueError("no PE header")
    machine, sections, _, _, _, optional_size, characteristics = struct.unpack_from("<HHIIIHH", data, pe + 4)
    optional = pe + 24
    if struct.unpack_from("<H", data, optional)[0] != 0x10B:
        raise ValueError("not a 32-bit image")
    directories = optional + 96
    table = []
    for i in range(sections):
        at = optional + optional_size + 40 * i
        _, vsize, vaddr, rsize, raddr = struct.unpack_from("<8sIIII", data, at)
        table.append((vaddr, max(vsize, rsize), raddr))

    def offset(rva):
        for vaddr, size, raddr in table:
            if vaddr <= rva < vaddr + size:
                return rva - vaddr + raddr
        raise ValueError("address outside every section")

    def directory(index):
        return struct.unpack_from("<II", data, directories + 8 * index)

    return data, machine, characteristics, offset, directory


def exports(data, offset, directory):
    rva, _ = directory(0)
    base = offset(rva)
    count, names = struct.unpack_from("<II", data, base + 24)[0], struct.unpack_from("<I", data, base + 32)[0]
    result = []
    for i in range(count):
        name_at = offset(struct.unpack_from("<I", data, offset(names) + 4 * i)[0])
        result.append(data[name_at:data.index(b"\0", name_at)].decode())
    return result


def bitmap_resources(data, offset, directory):
    rva, _ = directory(2)
    root = offset(rva)

    def entries(at):
        named, ids = struct.unpack_from("<HH", data, at + 12)
        for i in range(named + ids):
            key, target = struct.unpack_from("<II", data, at + 16 + 8 * i)
            yield key, target

    found = {}
    for type_id, type_dir in entries(root):
        if type_id != 2:
            continue
        for bitmap_id, lang_dir in entries(root + (type_dir & 0x7FFFFFFF)):
            for lang, leaf in entries(root + (lang_dir & 0x7FFFFFFF)):
                data_rva, size = struct.unpack_from("<II", data, root + leaf)
                found[(bitmap_id, lang)] = data[offset(data_rva):offset(data_rva) + size]
    return found


def main():
    windows_dir, art_dir, gauges = sys.argv[1], sys.argv[2], sys.argv[3:]
    problems = []
    for gauge in gauges:
        path = os.path.join(windows_dir, gauge + ".gau")
        try:
            data, machine, characteristics, offset, directory = read_pe(path)
            if machine != 0x14C:
                problems.append(f"{gauge}: not built for 32-bit x86")
            if not characteristics & 0x2000:
                problems.append(f"{gauge}: not a DLL")
            names = exports(data, offset, directory)
            for needed in ("Linkage", "ImportTable"):
                if needed not in names:
                    problems.append(f"{gauge}: does not export {needed}")
            resources = bitmap_resources(data, offset, directory)
            drawn = sorted(f for f in os.listdir(os.path.join(art_dir, gauge)) if f.endswith(".bmp"))
            if not drawn:
                problems.append(f"{gauge}: no bitmaps drawn")
            for name in drawn:
                bitmap_id = int(name[:-4], 16)
                dib = open(os.path.join(art_dir, gauge, name), "rb").read()[14:]
                if resources.get((bitmap_id, 1033)) != dib:
                    problems.append(f"{gauge}: bitmap {bitmap_id} missing or different in the module")
            if len(resources) != len(drawn):
                problems.append(f"{gauge}: {len(resources)} bitmap resources for {len(drawn)} bitmaps")
        except (OSError, ValueError, struct.error) as error:
            problems.append(f"{gauge}: {error}")
    for problem in problems:
        print(problem)
    print(f"{len(gauges) - len({p.split(':')[0] for p in problems})} passed, "
          f"{len({p.split(':')[0] for p in problems})} failed")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
