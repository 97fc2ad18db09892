#!/usr/bin/env bash
# The install into a start folder (install.sh), on the programs of a build
# folder: ./testing/install_test.sh BUILD_FOLDER
# Only the user's programs go in, none over MAX_BYTES and none with debug
# info; mindcore starts there on the first settings and ends with code 0 on
# "exitai"; a second install keeps the brain, the settings and the files a
# user changed.
set -euo pipefail
SRC="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="$(cd "${1:?build folder}" && pwd)"
MAX_BYTES=${INSTALL_MAX_BYTES:-$((8 * 1024 * 1024))}
AI="$(mktemp -d)/ai"
trap 'rm -rf "$(dirname "$AI")"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

"$SRC/install.sh" "$BUILD" "$AI" >/dev/null

want="camgrab facewin fetcher lexicon libTOOLBELT.so midibridge mindcore pinger playlister proclister relaunch webgate"
got=$(cd "$AI" && for f in $(find . -type f | sort); do
  if [ "$(head -c 4 "$f" | od -An -c | tr -d ' ')" = "177ELF" ]; then basename "$f"; fi; done | sort | xargs)
[ "$got" = "$want" ] || fail "programs installed: '$got', expected '$want'"
big=$(find "$AI" -type f -size +"${MAX_BYTES}"c)
[ -z "$big" ] || fail "over $MAX_BYTES bytes: $big"
for p in $want; do
  ! readelf -S "$AI/$p" | grep -q '\.debug_' || fail "$p keeps its debug info"
done
for f in facewin.ini midibridgeINI.txt data/PingInformation.txt data/TempPlayList.txt image/StartImage.jpg; do
  [ -f "$AI/$f" ] || fail "$f is missing"
done

# pinger's first start finds its target file (without a desktop its boxes go
# to standard error).
said=$(cd "$AI" && QT_QPA_PLATFORM=offscreen ./pinger 2>&1 >/dev/null) || fail "pinger ended with $?"
case "$said" in *"information file"*) fail "pinger: $said" ;; esac

(cd "$AI" && QT_QPA_PLATFORM=offscreen ./mindcore exitai >/dev/null 2>&1) || fail "mindcore exitai ended with $?"
[ -s "$AI/data/BrainDatabase.dat" ] || fail "no brain after the first start"

# What the user has is kept by a second install.
echo "changed by the user" >>"$AI/facewin.ini"
sums() { (cd "$AI" && md5sum data/BrainDatabase.dat data/DaRevidazo.dat facewin.ini); }
before=$(sums)
"$SRC/install.sh" "$BUILD" "$AI" >/dev/null
[ "$(sums)" = "$before" ] || fail "a second install changed the brain, the settings or facewin.ini"
echo "install: $want, each under $MAX_BYTES bytes"
