#!/usr/bin/env python3
"""The Word calculation book read by python-docx and converted to PDF by LibreOffice.

Usage: check_docx.py TERVALIN_CLI SOURCE_DIR
"""
import os
import shutil
import subprocess

from common import Run, need, SKIP

docx = need("docx")
from docx.shared import Mm, RGBColor  # noqa: E402

run = Run()
title = {"title_project": "示例工程 A&B <地下室>", "title_member": "WQ-1", "title_designer": "张三",
         "title_checker": "李四", "title_approver": "王五", "title_date": "2024-05-01"}
project = run.project("defaults.twall", "book.twall", **title)
book = run.dir / "book.docx"
run.cli_run(project, "--check", "--docx", book)
report = run.report(project)
doc = docx.Document(str(book))
paras = doc.paragraphs
texts = [p.text for p in paras]

# Every report line, in order, each its own paragraph; the failures in red and no other line.
i = 0
for line in report:
    while i < len(texts) and texts[i] != line:
        i += 1
    run.check(i < len(texts), f"report line missing or out of order: {line!r}")
    if i >= len(texts):
        break
    colours = {r.font.color.rgb for r in paras[i].runs if r.font.color and r.font.color.type}
    red = RGBColor(0xDC, 0, 0) in colours
    run.check(red == ("★★★" in line), f"red is {red} for {line!r}")
    i += 1
run.check(any("★★★" in l for l in report), "the defaults give a ★★★ line to see in red")

# The title block: every label with the value typed into the project.
cells = [[c.text for c in row.cells] for row in doc.tables[0].rows]
flat = [x for row in cells for x in row]
for label, key in zip(["工程名称", "构件编号", "设计", "校对", "审核", "日期"], title):
    run.check(label in flat and flat[flat.index(label) + 1] == title[key], f"title block {label}: {cells}")

# The current-code check's tables follow the report.
run.check("五、现行规范校核" in texts, "no current-code section")
run.check(any(t.rows[0].cells[0].text == "校核项" for t in doc.tables), "no current-code storey table")

# Both diagrams as pictures at print resolution (at least 300 dpi at the size placed).
shapes = doc.inline_shapes
run.check(len(shapes) == 2, f"{len(shapes)} pictures, not 2")
for s in shapes:
    blip = s._inline.graphic.graphicData.pic.blipFill.blip
    image = doc.part.related_parts[blip.embed].image
    dpi = image.px_width / (s.width / Mm(25.4))
    run.check(image.content_type == "image/png" and dpi >= 300, f"picture {image.px_width} px at {dpi:.0f} dpi")

# A4, page numbers as fields, the CJK face named.
sec = doc.sections[0]
run.check(abs(sec.page_width - Mm(210)) < Mm(1) and abs(sec.page_height - Mm(297)) < Mm(1), "not A4")
footer = sec.footer._element.xml
run.check("PAGE" in footer and "NUMPAGES" in footer and "fldChar" in footer, "footer has no page fields")
run.check("第" in sec.footer.paragraphs[0].text and "共" in sec.footer.paragraphs[0].text, "footer text")
styles = doc.styles.element.xml
run.check('w:eastAsia="宋体"' in styles and "Times New Roman" in styles, "fonts not named")

# LibreOffice lays it out and prints it; the footer's fields become the page numbers.
soffice = shutil.which("soffice") or shutil.which("libreoffice")
if soffice is None:
    print("skipped: LibreOffice (libreoffice-writer-nogui) not installed")
    if not run.faults:
        raise SystemExit(SKIP)
    run.finish()
profile = run.dir / "lo-profile"
p = subprocess.run([soffice, f"-env:UserInstallation=file://{profile}", "--headless", "--convert-to", "pdf",
                    "--outdir", str(run.dir), str(book)], capture_output=True, timeout=180,
                   env=dict(os.environ, HOME=str(run.dir)))
pdf = run.dir / "book.pdf"
run.check(p.returncode == 0 and pdf.exists(), f"LibreOffice: exit {p.returncode} {p.stderr[-300:]!r}")
if pdf.exists() and shutil.which("pdftotext") and shutil.which("pdfinfo"):
    info = subprocess.run(["pdfinfo", str(pdf)], capture_output=True, text=True).stdout
    pages = int(next(l.split()[-1] for l in info.splitlines() if l.startswith("Pages:")))
    text = subprocess.run(["pdftotext", "-layout", str(pdf), "-"], capture_output=True, text=True).stdout
    run.check(pages >= 3, f"{pages} pages")
    squeezed = "".join(text.split())  # pdftotext drops the spaces between Chinese and digits
    run.check(f"第{pages}页共{pages}页" in squeezed, "the last page does not say 第 n 页 共 n 页")
    run.check("WQ-1" in text and "地下室侧壁计算书" in text, "title missing from the PDF")

# A project of several walls: one document, each wall from a new page under its name, in order,
# with its own two pictures.
three = run.dir / "three.docx"
run.cli_run(run.example("basement-three-walls.twall"), "--docx", three)
many = docx.Document(str(three))
heads = [p.text for p in many.paragraphs if p.text.startswith("墙 ")]
run.check(heads == ["墙 WQ1", "墙 WQ2", "墙 WQ3"], f"wall headings {heads}")
run.check(len(many.inline_shapes) == 6, f"{len(many.inline_shapes)} pictures for three walls")
run.check(sum(1 for p in many.paragraphs if p.text == "地下室侧壁计算：") == 3, "not every wall's report")
run.finish()
