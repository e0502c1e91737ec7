"""Usage: generate.py <asn1c> <output folder> <module>...

Compiles the modules to C and adds AsnTypes.h, which includes every type and ties each structure to its
descriptor. A file whose text is unchanged is left alone, so that nothing is rebuilt without need.
"""
import pathlib
import re
import subprocess
import sys
import tempfile

OPTIONS = ["-fcompound-names", "-fwide-types", "-fincludes-quoted"]
SAMPLE_PROGRAM = "converter-sample.c"


def compile_modules(asn1c, modules):
    """Returns the text of each C file by its name."""
    with tempfile.TemporaryDirectory() as folder:
        run = subprocess.run([asn1c, *OPTIONS, *modules], cwd=folder, capture_output=True, text=True)
        if run.returncode != 0:
            sys.exit(run.stderr)
        paths = [path for path in pathlib.Path(folder).glob("*.[ch]") if path.name != SAMPLE_PROGRAM]
        # The banner names the module by its path, which would make the text differ between checkouts.
        return {path.name: re.sub(r'.*\tfound in ".*"\n', "", path.read_text()) for path in paths}


def index_header(files):
    types = sorted(name[:-2] for name, text in files.items()
                   if name.endswith(".h") and re.search(r"^extern asn_TYPE_descriptor_t asn_DEF_", text, re.M))
    names = [name.replace("-", "_") for name in types]
    structures = [name for file, name in zip(types, names)
                  if re.search(rf"^typedef struct {name}(_s)? {{", files[file + ".h"], re.M)]
    # Every character string is an OCTET_STRING_t too, so that structure does not tell its type.
    structures.remove("OCTET_STRING")
    return "\n".join([
        "// Generated from the ASN.1 modules.",
        "#pragma once",
        *(f'#include "{name}.h"' for name in types),
        "template <class T> struct AsnTraits;",
        *(f"template <> struct AsnTraits<{name}_t> {{ static constexpr auto& kType = asn_DEF_{name}; }};"
          for name in structures),
        "#define ASN_ALL_TYPES " + ", ".join(f"&asn_DEF_{name}" for name in names),
        ""])


def update_folder(folder, files):
    folder.mkdir(parents=True, exist_ok=True)
    for path in folder.iterdir():
        if path.name not in files:
            path.unlink()
    for name, text in files.items():
        path = folder / name
        if not path.exists() or path.read_text() != text:
            path.write_text(text)


def main(asn1c, folder, *modules):
    files = compile_modules(asn1c, modules)
    files["AsnTypes.h"] = index_header(files)
    update_folder(pathlib.Path(folder), files)


if __name__ == "__main__":
    main(*sys.argv[1:])
