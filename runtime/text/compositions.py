"""Writes the two-character canonical decompositions of the Basic Multilingual Plane as C++ tables."""

import sys
from pathlib import Path


def read_rows(unicode_data):
    for line in unicode_data.read_text("utf-8").splitlines():
        fields = line.split(";")
        composed, parts = int(fields[0], 16), fields[5].split()
        if composed <= 0xFFFF and len(parts) == 2 and not parts[0].startswith("<"):
            yield int(parts[0], 16), int(parts[1], 16), composed


def table(name, rows):
    body = "".join(f"    {{{base:#06x}, {mark:#06x}, {composed:#06x}}},\n" for base, mark, composed in rows)
    return f"constexpr Composition {name}[] = {{\n{body}}};\n"


source, output = map(Path, sys.argv[1:])
rows = list(read_rows(source))
output.write_text(table("kByParts", sorted(rows)) + table("kByComposed", sorted(rows, key=lambda row: row[2])))
