#!/usr/bin/env bash
# testing/with_tray.sh on a machine that lacks one of its tools (trayer): a
# CI run fails and names it, a developer's run is skipped (77) and says so.
set -u
wrapper="$(cd "$(dirname "$0")" && pwd)/with_tray.sh"
bin=$(mktemp -d)
trap 'rm -rf "$bin"' EXIT
for t in bash Xvfb xdotool xwininfo xprop; do
  p=$(command -v "$t") && ln -s "$p" "$bin/$t"
done
failed=0
check() {  # name, wanted exit code, wanted words, exit code, output
  if [[ "$4" != "$2" || "$5" != *"$3"* ]]; then
    echo "$1: exit $4, said: $5 (wanted exit $2 and \"$3\")"
    failed=1
  fi
}
out=$(CI=1 PATH="$bin" "$wrapper" true 2>&1); rc=$?
check "CI" 1 "missing on this CI machine: trayer" "$rc" "$out"
out=$(env -u CI PATH="$bin" "$wrapper" true 2>&1); rc=$?
check "developer" 77 "skipped: no trayer" "$rc" "$out"
exit $failed
