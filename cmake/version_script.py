"""Writes the linker's version script: the names that the given headers mark ZORV_API."""

import re
import sys
from pathlib import Path

DECLARATION = re.compile(r"^ZORV_API\b[^;(]*?(\w+)\s*[(;]", re.MULTILINE)

output, *headers = map(Path, sys.argv[1:])
names = sorted(name for header in headers for name in DECLARATION.findall(header.read_text("utf-8")))
lines = ["{", "  global:", *(f"    {name};" for name in names), "  local: *;", "};"]
output.write_text("\n".join(lines) + "\n")
