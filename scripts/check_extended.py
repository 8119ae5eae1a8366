#!/usr/bin/env python3
"""Fails when code the WebAssembly build compiles uses long double outside Ext.

Ext (base/extended.h) is long double only where that is the x87 format; elsewhere long double is
quad, so a bare long double literal, variable or function would compute other digits there.
Formulas write their constants as Ext(0.87L) and call extSqrt, extFloor and extFmod.
"""
import pathlib
import re
import sys

FOLDERS = ["base", "loads", "runsap", "design", "report", "app", "cli"]
ALLOWED = {"base/extended.h", "base/soft_extended.h", "base/soft_extended.cpp"}
# A floating literal with the long double suffix, and what may stand around it.
LITERAL = re.compile(r"(?<![\w.])((?:\d+\.\d*|\.\d+)(?:[eE][-+]?\d+)?|\d+[eE][-+]?\d+)[lL]\b")
WRAPPED = re.compile(r"Ext\(\s*$")
LONG_DOUBLE = re.compile(r"\blong\s+double\b|\b(?:sqrt|floor|ceil|fmod|pow|exp|log|log10|sin|cos|fabs|round)l\s*\(")
COMMENT_OR_TEXT = re.compile(r'//[^\n]*|/\*.*?\*/|"(?:\\.|[^"\\\n])*"|\'(?:\\.|[^\'\\\n])*\'', re.S)


def blank(match: re.Match) -> str:
    return re.sub(r"[^\n]", " ", match.group(0))


def main() -> int:
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else ".")
    faults = []
    for folder in FOLDERS:
        for src in sorted((root / folder).glob("**/*")):
            rel = src.relative_to(root).as_posix()
            if src.suffix not in {".h", ".cpp"} or not src.is_file() or rel in ALLOWED:
                continue
            code = COMMENT_OR_TEXT.sub(blank, src.read_text(encoding="utf-8"))
            for n, line in enumerate(code.splitlines(), 1):
                for m in LITERAL.finditer(line):
                    if not WRAPPED.search(line[: m.start()]) or not line[m.end():].lstrip().startswith(")"):
                        faults.append(f"{rel}:{n}: long double literal {m.group(0)} outside Ext(...)")
                if LONG_DOUBLE.search(line):
                    faults.append(f"{rel}:{n}: long double used directly; use Ext and its functions")
    for f in faults:
        print(f)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
