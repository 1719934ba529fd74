#!/usr/bin/env python3
"""What a Windows program carries in its resources, read from the file itself.

    pe-resources.py FILE.exe

prints a line "resource TYPE NAME" for each resource (TYPE and NAME as numbers, or as the
names they were given, such as IDI_ICON1), then "version KEY=VALUE" for each string of its
version information. Run by scripts/wine-installer-check.sh.
"""
import struct
import sys


def main(path):
    data = open(path, "rb").read()
    pe = struct.unpack_from("<I", data, 0x3C)[0]
    if data[pe:pe + 4] != b"PE\0\0":
        sys.exit(f"{path}: not a Windows program")
    sections, optional_size = struct.unpack_from("<H12xH", data, pe + 6)
    optional = pe + 24
    magic = struct.unpack_from("<H", data, optional)[0]
    directories = optional + (112 if magic == 0x20B else 96)
    rsrc_rva = struct.unpack_from("<I", data, directories + 2 * 8)[0]
    table = optional + optional_size
    for i in range(sections):
        _, size, rva, _, raw = struct.unpack_from("<8sIIII", data, table + 40 * i)
        if rva <= rsrc_rva < rva + max(size, 1):
            base = raw + (rsrc_rva - rva)
            delta = rva - raw
            break
    else:
        sys.exit(f"{path}: no resources")

    def name_of(entry_name):
        if entry_name & 0x80000000:
            at = base + (entry_name & 0x7FFFFFFF)
            length = struct.unpack_from("<H", data, at)[0]
            return data[at + 2:at + 2 + 2 * length].decode("utf-16-le")
        return str(entry_name)

    def entries(offset):
        named, numbered = struct.unpack_from("<12xHH", data, base + offset)
        for i in range(named + numbered):
            yield struct.unpack_from("<II", data, base + offset + 16 + 8 * i)

    versions = []
    for type_name, type_at in entries(0):
        for name, name_at in entries(type_at & 0x7FFFFFFF):
            print("resource", name_of(type_name), name_of(name))
            for _, leaf in entries(name_at & 0x7FFFFFFF):
                rva, size = struct.unpack_from("<II", data, base + leaf)
                if type_name == 16:
                    versions.append(data[rva - delta:rva - delta + size])
    for block in versions:
        strings(block, 0, len(block), 0)


def strings(block, at, end, depth):
    """The VS_VERSIONINFO tree: each node its length, its value's length, its type, its key."""
    while at + 6 <= end:
        length, value_length, kind = struct.unpack_from("<HHH", block, at)
        if length == 0:
            return
        key_end = at + 6
        while block[key_end:key_end + 2] != b"\0\0":
            key_end += 2
        key = block[at + 6:key_end].decode("utf-16-le")
        value_at = (key_end + 2 + 3) & ~3
        if depth == 3:  # StringFileInfo, a language, its strings
            value = block[value_at:value_at + 2 * value_length].decode("utf-16-le").rstrip("\0")
            print(f"version {key}={value}")
        else:
            children = value_at + (value_length if kind == 0 else 2 * value_length)
            strings(block, (children + 3) & ~3, at + length, depth + 1)
        at = (at + length + 3) & ~3


if __name__ == "__main__":
    main(sys.argv[1])
