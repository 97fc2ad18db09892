#!/usr/bin/env bash
# Installs the built programs into a start folder: ./install.sh BUILD_FOLDER START_FOLDER
# Only what a user runs goes in (mindcore, webgate, the companion programs and
# libTOOLBELT.so), stripped of debug info; the build folder keeps it. A new
# start folder gets the first settings and the files in dist/; an existing
# brain, settings and any file already there are kept.
set -euo pipefail
BUILD="$(realpath -m "${1:?build folder}")"
AI="$(realpath -m "${2:?start folder}")"
cd "$(dirname "$0")"
PROGRAMS=(mindcore webgate camgrab facewin fetcher lexicon midibridge pinger playlister proclister relaunch libTOOLBELT.so)
mkdir -p "$AI"
for d in data weights logs image readout scripts sounds text help htdocs; do mkdir -p "$AI/$d"; done
# settingsinit runs from the build folder: the user never needs it.
"$BUILD"/bin/settingsinit "$AI/data/DaRevidazo.dat" shell/first_settings.txt
for p in "${PROGRAMS[@]}"; do
  # A copy beside the running one is renamed into place, so a program that
  # runs from the folder is not written over.
  strip --strip-unneeded -o "$AI/.$p.new" "$BUILD/bin/$p"
  chmod 755 "$AI/.$p.new"
  mv -f "$AI/.$p.new" "$AI/$p"
done
if [ -d dist ]; then cp -rn dist/. "$AI/"; fi
