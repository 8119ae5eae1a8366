#!/usr/bin/env python3
"""Fails when a source file includes a header from a folder above its own floor.

The floors, lowest first, are those of docs/ARCHITECTURE.md. A folder may include its own headers
and those of the floors below it; folders on the same floor may not include each other.
"""
import pathlib
import re
import sys

FLOORS = [
    {"base"},
    {"loads", "runsap"},
    {"design"},
    {"report"},
    {"app"},
    {"paint", "handoff"},
    {"gui", "cli", "web"},
]
LEVEL = {folder: i for i, floor in enumerate(FLOORS) for folder in floor}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"/]+)/')


def main() -> int:
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else ".")
    faults = []
    # tests/, bench/ and fuzz/ sit beside the road and may use any floor.
    sources = [p for folder in LEVEL for p in sorted((root / folder).glob("**/*"))]
    for src in sources:
        if src.suffix not in {".h", ".cpp"} or not src.is_file():
            continue
        folder = src.relative_to(root).parts[0]
        for n, line in enumerate(src.read_text(encoding="utf-8").splitlines(), 1):
            m = INCLUDE.match(line)
            if not m:
                continue
            target = m.group(1)
            if target == folder:
                continue
            if target not in LEVEL:
                faults.append(f"{src.relative_to(root)}:{n}: includes '{target}/', which has no floor")
            elif LEVEL[target] >= LEVEL[folder]:
                faults.append(f"{src.relative_to(root)}:{n}: '{folder}/' may not include '{target}/' (not below it)")
    for f in faults:
        print(f)
    print(f"include directions: {len(faults)} fault(s)")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
