#!/usr/bin/env bash
# Builds the programs, installs them into a start folder (default ./ai) and starts mindcore there.
# An existing brain and settings in the start folder are kept.
set -euo pipefail
cd "$(dirname "$0")"
source .ci/deps.sh
BUILD="${BUILD:-build}"
AI="${1:-ai}"
# As test.sh builds it, in the same folder: line tables only (-g1).
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" >/dev/null
cmake --build "$BUILD" -j"$(nproc)"
./install.sh "$BUILD" "$AI"
cd "$AI"
exec ./mindcore "${@:2}"
