#!/usr/bin/env python3
"""Turns the snapshot of the Plug and Play vendor ids (hwdata's pnp.ids: one "ID<tab>name" line
per id) into the rows of JexPnpId's table, sorted by id so the module can search it by
bisection. Names are kept byte for byte, trailing blanks included. A snapshot that does not
read cleanly stops the build rather than giving a table with holes or wrong names.

Usage: JexPnpIdGenerate.py SNAPSHOT OUTPUT
"""

import sys

# Ids are kept as the snapshot spells them, even one that no manufacturer id can spell (the
# lookup forms only "@", A to Z and the five codes after Z): such a row is simply never found.
ID_CHARACTERS = range(0x21, 0x7F)


def read_snapshot(path):
    with open(path, "rb") as snapshot:
        data = snapshot.read()
    rows = {}
    for number, line in enumerate(data.split(b"\n"), 1):
        where = f"{path}:{number}"
        if not line:
            if number == data.count(b"\n") + 1:
                continue  # the end of the last line
            sys.exit(f"{where}: empty line")
        vendor, tab, name = line.partition(b"\t")
        if not tab or not name:
            sys.exit(f"{where}: a line is a three-letter id, a tab and a name")
        if len(vendor) != 3 or any(c not in ID_CHARACTERS for c in vendor):
            sys.exit(f"{where}: {vendor!r} is not a three-letter id")
        try:
            name.decode("utf-8")
        except UnicodeDecodeError:
            sys.exit(f"{where}: the name is not UTF-8")
        if vendor in rows:
            sys.exit(f"{where}: {vendor.decode()} is listed twice")
        rows[vendor] = name
    if not rows:
        sys.exit(f"{path}: no ids")
    return rows


def c_string(raw):
    # Octal escapes stop after three digits, so a following character never joins them.
    out = []
    for c in raw:
        if 0x20 <= c < 0x7F and c not in b'"\\':
            out.append(chr(c))
        else:
            out.append(f"\\{c:03o}")
    return '"' + "".join(out) + '"'


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    snapshot, output = sys.argv[1:]
    rows = read_snapshot(snapshot)
    lines = ["// Generated from the pnp.ids snapshot by JexPnpIdGenerate.py; do not edit.\n"]
    lines += [f'{{"{vendor.decode()}", {c_string(name)}}},\n' for vendor, name in sorted(rows.items())]
    with open(output, "w", encoding="utf-8") as table:
        table.write("".join(lines))


if __name__ == "__main__":
    main()
