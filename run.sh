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
./install.sh "$BUILD" "$AI"
cd "$AI"
exec ./mindcore "${@:2}"
