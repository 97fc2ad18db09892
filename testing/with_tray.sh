#!/usr/bin/env bash
# Runs a command on an X server of its own with a system tray beside it:
#   testing/with_tray.sh COMMAND [ARGS...]
# Not run (exit 0 with a note) where Xvfb, trayer or xdotool is missing.
set -u
for t in Xvfb trayer xdotool; do
  command -v "$t" >/dev/null || { echo "no $t: not run"; exit 0; }
done
# The server picks a free display and writes its number; runs side by side
# never take the same one.
number=$(mktemp)
Xvfb -displayfd 9 -screen 0 1024x768x24 -nolisten tcp 9>"$number" >/dev/null 2>&1 & xpid=$!
tpid=""
trap 'kill $tpid $xpid 2>/dev/null; rm -f "$number"' EXIT
for i in $(seq 1 600); do [ -s "$number" ] && break; kill -0 $xpid 2>/dev/null || break; sleep 0.1; done
[ -s "$number" ] || { echo "Xvfb did not start"; exit 1; }
export DISPLAY=:$(head -n1 "$number") QT_QPA_PLATFORM=xcb
trayer --edge bottom --align right --widthtype pixel --width 120 >/dev/null 2>&1 & tpid=$!
"$@"
