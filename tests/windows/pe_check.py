#!/usr/bin/python3
"""Checks the built .exe as Windows sees it: a PE32+ program that imports no Qt or
mingw runtime DLL, so it runs alone, and carries an icon group resource for Explorer."""

import re
import struct
import subprocess
import sys

RUNTIME = re.compile(r"^(qt6|libstdc\+\+|libgcc|libwinpthread|libssp|zlib|libpng)", re.I)
RT_ICON, RT_GROUP_ICON = 3, 14


def resource_types(data):
    pe = struct.unpack_from("<I", data, 0x3C)[0]
    if data[pe:pe + 4] != b"PE\0\0":
        raise ValueError("no PE signature")
    sections, opt_size = struct.unpack_from("<H12xH", data, pe + 6)
    opt = pe + 24
    if struct.unpack_from("<H", data, opt)[0] != 0x20B:
        raise ValueError("not PE32+")
    rva = struct.unpack_from("<I", data, opt + 112 + 2 * 8)[0]
    table = opt + opt_size
    for i in range(sections):
        vsize, vaddr, _, raw = struct.unpack_from("<IIII", data, table + 40 * i + 8)
        if vaddr <= rva < vaddr + vsize:
            root = raw + rva - vaddr
            break
    else:
        return set()
    named, ids = struct.unpack_from("<HH", data, root + 12)
    types = set()
    for k in range(named + ids):
        name = struct.unpack_from("<I", data, root + 16 + 8 * k)[0]
        if not name & 0x80000000:
            types.add(name)
    return types


def main(exe):
    data = open(exe, "rb").read()
    types = resource_types(data)
    dump = subprocess.run(["x86_64-w64-mingw32-objdump", "-p", exe], capture_output=True,
                          text=True, check=True).stdout
    dlls = re.findall(r"DLL Name: (\S+)", dump)
    bad = [d for d in dlls if RUNTIME.match(d)]
    print(f"pe_check: PE32+, {len(data)} bytes, imports {' '.join(sorted(dlls, key=str.lower))}")
    if bad:
        print(f"pe_check: FAILED: needs DLLs Windows lacks: {bad}", file=sys.stderr)
        return 1
    if not {RT_ICON, RT_GROUP_ICON} <= types:
        print(f"pe_check: FAILED: no icon resource (resource types {sorted(types)})",
              file=sys.stderr)
        return 1
    print("pe_check: icon resource present")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
