#!/usr/bin/env bash
# Window pictures for docs/ on a 1366x768 screen at 100 % and 150 %, and a diagram PNG export.
# Usage: scripts/screenshots.sh BUILD_DIR   (needs xvfb-run and ImageMagick's import)
set -euo pipefail
build=${1:-build}
docs=$(cd "$(dirname "$0")/../docs" && pwd)
cmake --build "$build" --target tervalin_screenshot
shot() { # scale output
  QT_SCALE_FACTOR=$1 xvfb-run -a -s "-screen 0 1366x768x24" sh -c \
    "'$build/tervalin_screenshot' 5000 & sleep 3.5; import -window root '$2'; wait"
}
shot 1 "$docs/screenshot.png"
QT_QPA_PLATFORM=offscreen "$build/tervalin_screenshot" 1500 0 "$docs/load-diagram.png" "$docs/moment-diagram.png"
shot 1.5 "$docs/screenshot-150.png"
QT_QPA_PLATFORM=offscreen "$build/tervalin_screenshot" study "$docs/thickness-study.png"
# The 现行规范校核 window over the main one, and the first page of its section of the sheet.
xvfb-run -a -s "-screen 0 1366x768x24" sh -c \
  "'$build/tervalin_screenshot' check 5000 & sleep 3.5; import -window root '$docs/code-check-dialog.png'; wait"
# Both dialogs at 150 % on the same screen: they fit it, their buttons in sight.
QT_SCALE_FACTOR=1.5 xvfb-run -a -s "-screen 0 1366x768x24" sh -c \
  "'$build/tervalin_screenshot' check 5000 & sleep 3.5; import -window root '$docs/code-check-dialog-150.png'; wait"
QT_SCALE_FACTOR=1.5 xvfb-run -a -s "-screen 0 1366x768x24" sh -c \
  "'$build/tervalin_screenshot' studywindow 6000 & sleep 4.5; import -window root '$docs/thickness-study-150.png'; wait"
# Three warnings beside the verdict, and the load diagram with the water table at the base.
QT_QPA_PLATFORM=offscreen "$build/tervalin_screenshot" warnings "$docs/status-warnings.png" "$docs/water-at-base.png"
tmp=$(mktemp -d)
"$build/tervalin-cli" calc --check --bars "$docs/../data/rebar_data.dat" --pdf "$tmp/sheet.pdf" >/dev/null
page=$(for p in $(seq 1 20); do pdftotext -f "$p" -l "$p" "$tmp/sheet.pdf" - 2>/dev/null | grep -q "五、现行规范校核" && echo "$p" && break; done)
pdftoppm -f "$page" -l "$page" -png -scale-to-x 1366 -scale-to-y -1 "$tmp/sheet.pdf" "$tmp/page"
# the first storey's table, below the inputs
convert "$tmp"/page*.png -crop 1366x768+0+690 +repage "$docs/code-check-sheet.png"
rm -rf "$tmp"
