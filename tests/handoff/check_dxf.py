#!/usr/bin/env python3
"""The DXF wall section read and audited by ezdxf.

Usage: check_dxf.py TERVALIN_CLI SOURCE_DIR
"""
import json

from common import Run, need

ezdxf = need("ezdxf")

run = Run()
# Storeys of different height and thickness, the water inside the second one.
project = run.project("three-storey-water-in-2.twall", "wall.twall")
doc_in = json.loads(project.read_text(encoding="utf-8"))
out = run.dir / "wall.dxf"
run.cli_run(project, "--dxf", out)
bars = run.cli_run(project).split("\n")

doc = ezdxf.readfile(str(out))
auditor = doc.audit()
run.check(not auditor.has_errors and not auditor.has_fixes,
          f"audit: {[e.message for e in auditor.errors]} {[f.message for f in auditor.fixes]}")
run.check(doc.header.get("$INSUNITS") == 4, "units are not millimetres")
for layer in ("墙体", "钢筋", "标注", "文字"):
    run.check(layer in doc.layers, f"no layer {layer}")
style = doc.styles.get("SIMSUN")
run.check(style is not None and style.dxf.font.lower().startswith("simsun"), "no SimSun text style")
msp = doc.modelspace()
texts = [t.dxf.text for t in msp.query("TEXT")]
run.check(all(t.dxf.style == "SIMSUN" for t in msp.query("TEXT")), "text outside the SimSun style")

# The callouts name the bars the report gives each storey and face.
n = doc_in["storeys"]
storeys = doc_in["storey"][:n]
for k, s in enumerate(storeys):
    for face, key in (("外侧竖筋", "bars_out"), ("内侧竖筋", "bars_in")):
        want = f"{face} {s[key]}"
        run.check(texts.count(want) >= 1, f"storey {k + 1}: no callout {want!r}")
        run.check(any(f"配筋 {s[key]} " in l for l in bars), f"the report does not write {s[key]}")

# To scale in mm: the wall outline spans the total height, each storey its own thickness.
walls = [e for e in msp.query("LWPOLYLINE POLYLINE") if e.dxf.layer == "墙体" and e.is_closed]
run.check(len(walls) == 1, f"{len(walls)} closed wall outlines")
if walls:
    pts = [tuple(round(c, 3) for c in p[:2]) for p in walls[0].get_points()] if walls[0].dxftype() == "LWPOLYLINE" \
        else [tuple(round(c, 3) for c in v.dxf.location[:2]) for v in walls[0].vertices]
    depth = 0.0
    for s in storeys:
        t, h = float(s["t_mm"]), float(s["h_mm"])
        run.check((t, -depth) in pts and (t, -(depth + h)) in pts, f"storey t={t} h={h} not at {depth}: {pts}")
        depth += h
    run.check(min(y for _, y in pts) == -depth and min(x for x, _ in pts) == 0, f"outline {pts}")
    # The bars of each face lie at as' inside the faces over each storey's height.
    as_mm = float(doc_in["as_mm"])
    rebar = [e for e in msp.query("LINE") if e.dxf.layer == "钢筋"]
    run.check(len(rebar) == 2 * n, f"{len(rebar)} bar lines for {n} storeys")
    run.check(sum(1 for e in rebar if abs(e.dxf.start.x - as_mm) < 1e-6) == n, "outer bars not at as'")

# Ground and water at their depths below the wall top (type 0: z1 and z1 + z2).
z1, z2 = float(doc_in["z1_mm"]), float(doc_in["z2_mm"])
marks = [e for e in msp.query("LINE") if e.dxf.layer == "标注" and e.dxf.end.x == 0 and e.dxf.start.x < -1000]
ys = sorted(round(e.dxf.start.y, 3) for e in marks)
run.check(-z1 in ys and -(z1 + z2) in ys, f"ground / water lines at {ys}")
run.check("室外地面 ±0.000" in texts and any(t.startswith("地下水位 -") for t in texts), f"level texts {texts[:10]}")

# A project's walls side by side in one drawing, each under its name, the audit still clean.
three = run.dir / "three.dxf"
run.cli_run(run.example("basement-three-walls.twall"), "--dxf", three)
many = ezdxf.readfile(str(three))
audit = many.audit()
run.check(not audit.has_errors and not audit.has_fixes, "audit of the project's drawing")
titles = [t.dxf.text for t in many.modelspace().query("TEXT") if t.dxf.text.startswith("地下室侧壁配筋图")]
run.check(titles == [f"地下室侧壁配筋图  墙 WQ{i}" for i in (1, 2, 3)], f"titles {titles}")
outlines = [e for e in many.modelspace().query("LWPOLYLINE POLYLINE") if e.dxf.layer == "墙体" and e.is_closed]
run.check(len(outlines) == 3, f"{len(outlines)} wall outlines for three walls")
run.finish()
