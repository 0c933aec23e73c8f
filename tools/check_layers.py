#!/usr/bin/env python3
"""Checks that the folders stay layered: no source includes a header of a
folder that stands above its own in LAYERS. Tests and their rigs
(*_test_rig.h) may include the shared test helpers (testing/) as well;
testing/, fuzz/, tools/ and bench/ stand beside the layers and may include
any of them. Prints each offending line and exits 1 when there is one, so
the test command fails while the tree reads wrong.
"""
import pathlib
import re
import sys

LAYERS = ["platform", "resources", "geometry", "model", "solver", "objects", "export", "app",
          "dialogs", "ui", "program"]
BESIDE = {"testing", "fuzz", "tools", "bench"}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"/]+)/')


def offences(root):
    rank = {name: i for i, name in enumerate(LAYERS)}
    for path in sorted(root.rglob("*")):
        if path.suffix not in (".cpp", ".h") or not path.is_file():
            continue
        relative = path.relative_to(root)
        folder = relative.parts[0]
        if folder not in rank:
            continue
        is_test = re.search(r"_test(_rig)?$", path.stem) is not None
        for number, line in enumerate(path.read_text(errors="replace").splitlines(), 1):
            match = INCLUDE.match(line)
            if not match:
                continue
            included = match.group(1)
            if included in rank:
                if rank[included] > rank[folder]:
                    yield f"{relative}:{number}: {folder}/ includes {included}/, a layer above it"
            elif included in BESIDE and not (is_test and included == "testing"):
                yield f"{relative}:{number}: {folder}/ includes {included}/, which only tests may use"


def main():
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).parent.parent)
    found = list(offences(root.resolve()))
    for line in found:
        print(line)
    if found:
        print(f"{len(found)} include(s) cross the layers (order: {', '.join(LAYERS)})")
        return 1
    print("layers: every include stays at or below its folder's layer")
    return 0


if __name__ == "__main__":
    sys.exit(main())
