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
