#!/usr/bin/env bash
# Installs what Tervalin needs on Debian 12 (run as root, or with sudo): `setup.sh run` what building
# and running the program needs, `setup.sh test` (the default) that and what the tests use.
set -euo pipefail
mode=${1:-test}
case $mode in run | test) ;; *) echo "usage: setup.sh [run|test]" >&2; exit 2 ;; esac

packages=(
  cmake ninja-build g++ pkg-config
  qt6-base-dev qt6-translations-l10n libgl1-mesa-dev nlohmann-json3-dev
  fonts-wqy-microhei
  libzip-dev libxlsxwriter-dev libdxflib-dev
)
[ "$mode" = test ] && packages+=(
  libgtest-dev libgmock-dev libbenchmark-dev
  locales xvfb xauth poppler-utils
  python3-docx python3-openpyxl python3-ezdxf python3-matplotlib libreoffice-writer-nogui
  clang clang-format libclang-rt-14-dev
  g++-mingw-w64-x86-64-posix wine wine64 googletest
  emscripten
  chromium
)
# npm from Debian only where none is installed: Node.js from other sources carries its own npm and
# conflicts with Debian's.
[ "$mode" = test ] && ! command -v npm >/dev/null && packages+=(npm)

missing=()
for p in "${packages[@]}"; do
  dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done

as_root() { if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi; }

if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  as_root apt-get update -qq
  as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}" >/dev/null
fi

[ "$mode" = test ] || exit 0

# A locale whose decimal separator is a comma, for the tests that check the files stay full-stop.
if ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
  as_root sed -i 's/^# *\(de_DE.UTF-8 UTF-8\)/\1/' /etc/locale.gen
  as_root locale-gen >/dev/null
fi

# puppeteer-core for the page's tests in chromium, as pinned in the committed lock file; it
# downloads no browser (Debian's chromium is used).
web_tests=$(cd "$(dirname "$0")/../tests/web" && pwd)
if [ ! -d "$web_tests/node_modules/puppeteer-core" ]; then
  (cd "$web_tests" && npm ci --ignore-scripts --no-audit --no-fund >/dev/null)
fi
