#!/usr/bin/env python3
"""The Excel workbook read by openpyxl against the CSV summary of the same run.

Usage: check_xlsx.py TERVALIN_CLI SOURCE_DIR
"""
import csv

from common import Run, need

openpyxl = need("openpyxl")

FAIL_FILL = "FFFFC7CE"
run = Run()
files = [run.example(n) for n in ("defaults.twall", "buried-two-storey.twall", "three-storey-water-in-2.twall")]
broken = run.project("defaults.twall", "broken.twall", gamma_g="x")
csv_path, book_path = run.dir / "s.csv", run.dir / "s.xlsx"
try:
    run.cli_run(*files, broken, "--check", "--summary", csv_path, "--xlsx", book_path)
except SystemExit:
    pass  # the broken file makes the batch exit 1; both files are still written
rows = list(csv.reader(csv_path.read_text(encoding="utf-8-sig").splitlines()))
book = openpyxl.load_workbook(book_path)
sheet = book["汇总"]
cells = [[c for c in r] for r in sheet.iter_rows()]

run.check([c.value for c in cells[0]] == rows[0], f"header {[c.value for c in cells[0]]} != {rows[0]}")
run.check(sheet.freeze_panes in ("C2", "A2", "B2"), f"header not frozen ({sheet.freeze_panes})")
run.check(len(cells) == len(rows), f"{len(cells)} rows, CSV {len(rows)}")
numbers = failed = 0
for r, (csv_row, xl_row) in enumerate(zip(rows[1:], cells[1:]), 2):
    for c, text in enumerate(csv_row):
        cell = xl_row[c] if c < len(xl_row) else None
        value = None if cell is None else cell.value
        try:
            expected = float(text)
        except ValueError:
            expected = text or None
        if isinstance(expected, float):
            numbers += 1
            run.check(isinstance(value, (int, float)) and value == expected, f"{r},{c}: {value!r} != {text!r}")
        else:
            run.check(value == expected, f"{r},{c}: {value!r} != {text!r}")
        red = cell is not None and cell.fill.fill_type == "solid" and cell.fill.fgColor.rgb == FAIL_FILL
        header = rows[0][c]
        if header == "状态" or header.startswith("现行规范") and header != "现行规范控制比值":
            fails = text.startswith("★★★") or (header == "状态" and text not in ("ok", ""))
            run.check(red == fails, f"{r},{header}: red {red}, text {text!r}")
        if red:
            failed += 1
run.check(numbers > 100 and failed > 0, f"{numbers} numbers, {failed} red cells")

inputs = book["输入"]
names = [r[0].value for r in inputs.iter_rows(min_row=2)]
run.check(names == [str(f) for f in files + [broken]], f"输入 rows {names}")
header = [c.value for c in inputs[1]]
run.check("地下室一层 墙厚" in header and "混凝土强度等级" in header, f"输入 header {header[:8]}")
thick = header.index("地下室一层 墙厚")
run.check(inputs.cell(row=2, column=thick + 1).value == 400, "墙厚 of the defaults is not the number 400")

# One wall: its own tables as well.
single = run.dir / "one.xlsx"
run.cli_run(files[0], "--xlsx", single)
one = openpyxl.load_workbook(single)
for name in ("汇总", "输入", "弯矩", "配筋", "裂缝", "支座反力", "现行规范校核"):
    run.check(name in one.sheetnames, f"no sheet {name}: {one.sheetnames}")
if "弯矩" in one.sheetnames:
    m = one["弯矩"]
    head = [c.value for c in m[2]]
    first = [c.value for c in m[3]]
    run.check(abs(first[head.index("M2 层底")] - float(rows[1][3])) < 0.006, f"弯矩 {first} vs CSV {rows[1]}")
if "现行规范校核" in one.sheetnames:
    red = [c for r in one["现行规范校核"].iter_rows() for c in r
           if c.fill.fill_type == "solid" and c.fill.fgColor.rgb == FAIL_FILL]
    run.check(all("不满足" in str(c.value) or isinstance(c.value, float) and c.value > 1 for c in red) and red,
              "failing checks are not the red cells")
run.finish()
