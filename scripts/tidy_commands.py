#!/usr/bin/env python3
"""Writes the commands of a build for the library's sources as clang-tidy can take them, and lists those sources.

    scripts/tidy_commands.py BUILD OUT

GCC's precompiled headers and GCC's own options are left out. The headers are still included, from copies that
have no precompiled form beside them. Run from the root of the tree.
"""
import json
import os
import shlex
import shutil
import sys

LIBRARY = {"asn1", "base", "certdata", "crypto", "messages", "pkcs11", "platform", "runtime", "services", "validation"}
GCC_ONLY = {"-fno-gnu-unique", "-Winvalid-pch"}


def clang_arguments(command, out):
    words, arguments = iter(shlex.split(command)), []
    for word in words:
        if word == "-include":
            header = next(words)
            copy = os.path.join(out, os.path.basename(os.path.dirname(header)) + ".h")
            shutil.copyfile(header, copy)
            arguments += [word, copy]
        elif word not in GCC_ONLY:
            arguments.append(word)
    return arguments


def main(build, out):
    os.makedirs(out, exist_ok=True)
    with open(os.path.join(build, "compile_commands.json")) as commands:
        entries = json.load(commands)
    sources = [entry for entry in entries
               if entry["file"].endswith(".cpp") and os.path.relpath(entry["file"]).split(os.sep)[0] in LIBRARY]
    with open(os.path.join(out, "compile_commands.json"), "w") as commands:
        json.dump([{"directory": entry["directory"], "file": entry["file"],
                    "arguments": clang_arguments(entry["command"], out)} for entry in sources], commands)
    for entry in sources:
        print(entry["file"])


if __name__ == "__main__":
    main(*sys.argv[1:])
