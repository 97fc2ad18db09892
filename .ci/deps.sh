#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need; only the missing ones.
PKGS=(
  cmake ninja-build g++ pkg-config libgtest-dev libgmock-dev libbenchmark-dev
  qt6-base-dev fonts-dejavu-core fonts-dejavu-extra fonts-liberation2
  libcurl4-openssl-dev libespeak-ng-dev espeak-ng librtmidi-dev
  libmpg123-dev libasound2-dev  # the song player: MP3 decoding, sound out
  lame                          # MP3 files for the song player's tests
  xvfb xauth
  trayer xdotool  # a system tray on the test's X server, clicks on it
  twm openbox x11-utils libxrandr2  # window managers there, window places read back (xwininfo), monitors
  curl chromium  # webgate's end-to-end test fetches its pages with them
  wordnet-base   # the dictionary the Ai learns words from (tools/lexicon)
)
# clang and its sanitizer and fuzzer runtimes, only when asked: the fuzz
# targets (fuzz/run.sh) and the sanitizer build (SANITIZE=1 ./test.sh).
if [[ "${WITH_FUZZ:-}" == 1 || "${WITH_CLANG:-}" == 1 ]]; then PKGS+=(clang libclang-rt-14-dev llvm); fi
missing=()
for p in "${PKGS[@]}"; do
  dpkg-query -W -f='${db:Status-Abbrev}' "$p" 2>/dev/null | grep -q '^ii' || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "apt: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  log=$(mktemp)
  # Another apt (a run beside this one, the machine's own upgrades at start)
  # may hold the package lock: wait for it rather than fail.
  lock=(-o DPkg::Lock::Timeout=900)
  for i in 1 2 3; do apt-get "${lock[@]}" update -qq >"$log" 2>&1 && break; sleep 5; done
  if ! apt-get "${lock[@]}" install -y -qq --no-install-recommends "${missing[@]}" >>"$log" 2>&1; then
    cat "$log"; exit 1
  fi
fi
export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-/tmp/runtime-$(id -u)}"
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
