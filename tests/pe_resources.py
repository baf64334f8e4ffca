#!/usr/bin/env python3
"""Checks the Windows executable's resources and subsystem.

The resource table must hold exactly one group icon, named MAIN, language
English (United States), listing one 64x64 image at 32 bits per pixel that
points at the one icon image, which is the committed .ico's image; no other
resource of any type (no version, no manifest). The PE header must name the
console subsystem.

    pe_resources.py --exe vask-rpg.exe --ico resources/vask-rpg.ico
"""

import argparse
import os
import struct
import sys

sys.path[:0] = [os.path.dirname(os.path.abspath(__file__)),
                os.path.join(os.path.dirname(os.path.abspath(__file__)), "lib")]
import icon_format  # noqa: E402
import vasktest  # noqa: E402

RT_ICON, RT_GROUP_ICON = 3, 14
EN_US = 1033
CONSOLE = 3
IMPORTS, RESOURCES = 1, 2  # data directory entries


def pe_layout(data):
    """Returns (subsystem, time stamp, the RVAs of the data directories, a
    function mapping an RVA to a file offset) of the PE image DATA."""
    if data[:2] != b"MZ":
        raise ValueError("no MZ header")
    pe = struct.unpack_from("<I", data, 0x3C)[0]
    if data[pe:pe + 4] != b"PE\0\0":
        raise ValueError("no PE signature")
    sections, = struct.unpack_from("<H", data, pe + 6)
    stamp, = struct.unpack_from("<I", data, pe + 8)
    optional_size, = struct.unpack_from("<H", data, pe + 20)
    opt = pe + 24
    magic, = struct.unpack_from("<H", data, opt)
    subsystem, = struct.unpack_from("<H", data, opt + 68)
    at = opt + (108 if magic == 0x20B else 92)
    count, = struct.unpack_from("<I", data, at)
    rvas = [struct.unpack_from("<I", data, at + 4 + 8 * n)[0]
            for n in range(count)]
    table = []
    for n in range(sections):
        at = opt + optional_size + 40 * n
        vsize, vaddr, raw_size, raw_ptr = struct.unpack_from(
            "<IIII", data, at + 8)
        table.append((vaddr, max(vsize, raw_size), raw_ptr))

    def offset(rva):
        for vaddr, size, raw_ptr in table:
            if vaddr <= rva < vaddr + size:
                return rva - vaddr + raw_ptr
        raise ValueError("RVA 0x%x is in no section" % rva)
    return subsystem, stamp, rvas, offset


def imported_dlls(data):
    """Returns the names of the DLLs the PE image DATA imports from."""
    _, _, rvas, offset = pe_layout(data)
    names = []
    if not rvas[IMPORTS]:
        return names
    at = offset(rvas[IMPORTS])
    while True:
        name_rva = struct.unpack_from("<5I", data, at)[3]
        if not name_rva:
            return names
        start = offset(name_rva)
        names.append(data[start:data.index(b"\0", start)].decode())
        at += 20


def resources(data):
    """Returns (subsystem, {type: {name: {language: bytes}}}) of the PE image
    DATA; names are ints or strings as the resource table has them."""
    subsystem, _, rvas, offset = pe_layout(data)
    rva = rvas[RESOURCES]
    if not rva:
        return subsystem, {}
    base = offset(rva)

    def entries(at):
        named, ids = struct.unpack_from("<HH", data, base + at + 12)
        for n in range(named + ids):
            name, target = struct.unpack_from("<II", data,
                                              base + at + 16 + 8 * n)
            if name & 0x80000000:
                s = base + (name & 0x7FFFFFFF)
                length, = struct.unpack_from("<H", data, s)
                name = data[s + 2:s + 2 + 2 * length].decode("utf-16-le")
            yield name, target

    tree = {}
    for kind, t1 in entries(0):
        for name, t2 in entries(t1 & 0x7FFFFFFF):
            for lang, t3 in entries(t2 & 0x7FFFFFFF):
                if t3 & 0x80000000:
                    raise ValueError("a fourth directory level")
                data_rva, size = struct.unpack_from("<II", data, base + t3)
                at = offset(data_rva)
                tree.setdefault(kind, {}).setdefault(name, {})[lang] = \
                    data[at:at + size]
    return subsystem, tree


def faults(exe_bytes, ico_bytes):
    """Returns what is wrong with the executable EXE_BYTES."""
    subsystem, tree = resources(exe_bytes)
    found = []
    if subsystem != CONSOLE:
        found.append("subsystem %d, expected the console (3)" % subsystem)
    listing = {kind: {name: sorted(langs) for name, langs in names.items()}
               for kind, names in tree.items()}
    icons = tree.get(RT_ICON, {})
    if (set(tree) != {RT_ICON, RT_GROUP_ICON}
            or list(tree[RT_GROUP_ICON]) != ["MAIN"]
            or list(tree[RT_GROUP_ICON]["MAIN"]) != [EN_US]
            or len(icons) != 1 or list(icons.values())[0].keys() != {EN_US}):
        found.append("resources are %r, expected one group icon 'MAIN' and "
                     "its one image, both language %d" % (listing, EN_US))
        return found
    (icon_id, langs), = icons.items()
    image = langs[EN_US]
    # The group lists one image, by the ID it has in the file, or Windows
    # shows no icon.
    group = tree[RT_GROUP_ICON]["MAIN"][EN_US]
    if (len(group) != 20 or struct.unpack_from("<HHH", group) != (0, 1, 1)
            or struct.unpack_from("<H", group, 18)[0] != icon_id):
        found.append("group icon MAIN %r does not name its one image, %d"
                     % (group, icon_id))
    if image != icon_format.ico_image(ico_bytes)[3]:
        found.append("the icon image is not the committed .ico's image")
    return found


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--exe", required=True)
    parser.add_argument("--ico", required=True)
    args = parser.parse_args()
    with open(args.exe, "rb") as f:
        exe_bytes = f.read()
    with open(args.ico, "rb") as f:
        ico_bytes = f.read()
    return vasktest.report(faults(exe_bytes, ico_bytes), "resources of "
                           + os.path.basename(args.exe))


if __name__ == "__main__":
    sys.exit(main())
