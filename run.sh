#!/usr/bin/env bash
# Builds the programs, installs them into a start folder (default ./ai) and starts mindcore there.
# An existing brain and settings in the start folder are kept.
set -euo pipefail
cd "$(dirname "$0")"
source .ci/deps.sh
BUILD="${BUILD:-build}"
AI="${1:-ai}"
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$BUILD" -j"$(nproc)"
mkdir -p "$AI"
for d in data weights logs image readout scripts sounds text help htdocs; do mkdir -p "$AI/$d"; done
# A new start folder gets sensible first settings; an existing file is kept.
"$BUILD"/bin/settingsinit "$AI/data/DaRevidazo.dat" shell/first_settings.txt
for f in "$BUILD"/bin/*; do
  case "$(basename "$f")" in *_tests|bench_*|settingsinit) continue ;; esac
  [ -f "$f" ] && [ -x "$f" ] && cp -f "$f" "$AI/"
done
cp -f "$BUILD"/bin/libTOOLBELT.so "$AI/"
if [ -d dist ]; then cp -rn dist/. "$AI/"; fi
cd "$AI"
exec ./mindcore "${@:2}"
