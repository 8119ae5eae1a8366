#!/usr/bin/env bash
# Redraws docs/word-book.png (the Word book of examples/defaults.twall as LibreOffice prints it,
# first two pages) and docs/wall-section.png (its DXF section drawn by ezdxf).
# Usage: scripts/handoff-pictures.sh BUILD_DIR
set -euo pipefail
build=${1:?usage: $0 BUILD_DIR}
root=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
project="$work/defaults.twall"
# A filled title block, as a project would carry it.
/usr/bin/python3 - "$root/examples/defaults.twall" "$project" <<'PY'
import json, sys
doc = json.load(open(sys.argv[1], encoding="utf-8"))
doc.update(title_project="某办公楼地下室", title_member="WQ-1", title_designer="张工", title_checker="李工",
           title_approver="王工", title_date="2024-05-01")
json.dump(doc, open(sys.argv[2], "w", encoding="utf-8"), ensure_ascii=False)
PY
"$build/tervalin-cli" calc "$project" --check --docx "$work/book.docx" --dxf "$work/wall.dxf" >/dev/null
soffice "-env:UserInstallation=file://$work/lo" --headless --convert-to pdf --outdir "$work" "$work/book.docx" >/dev/null
pdftoppm -r 90 -f 1 -l 2 -png "$work/book.pdf" "$work/page"
/usr/bin/python3 - "$work" "$root/docs" <<'PY'
import glob, sys
from PIL import Image
pages = [Image.open(p).convert("RGB") for p in sorted(glob.glob(sys.argv[1] + "/page-*.png"))]
gap = 16
out = Image.new("RGB", (sum(p.width for p in pages) + gap * (len(pages) + 1), max(p.height for p in pages) + 2 * gap),
                (200, 200, 200))
x = gap
for p in pages:
    out.paste(p, (x, gap))
    x += p.width + gap
out.save(sys.argv[2] + "/word-book.png", optimize=True)

import ezdxf
from ezdxf.addons.drawing import matplotlib as draw
from ezdxf.tools import fonts
# SimSun is not installed here: the drawing names it, the picture uses an installed CJK face.
fonts.font_face_cache["wqy-microhei.ttc"] = fonts.FontFace(ttf="wqy-microhei.ttc", family="WenQuanYi Micro Hei",
                                                           style="normal", stretch="normal", weight="normal")
doc = ezdxf.readfile(sys.argv[1] + "/wall.dxf")
doc.styles.get("SIMSUN").dxf.font = "wqy-microhei.ttc"
draw.qsave(doc.modelspace(), sys.argv[2] + "/wall-section.png", dpi=110, bg="#FFFFFF")
PY
echo "wrote docs/word-book.png docs/wall-section.png"
