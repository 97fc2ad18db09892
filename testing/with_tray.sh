#!/usr/bin/env bash
# Runs a command on an X server of its own with a system tray beside it:
#   testing/with_tray.sh [--wm [--workarea WxH+X+Y] | --openbox [--no-focus-new]] [--screen WxH] [--monitors WxH+X+Y,...] COMMAND [ARGS...]
#   --wm        a window manager (twm) frames the windows and gives them title bars
#   --openbox   openbox does, a window manager that keeps the desktop's window
#               states (a window kept above the others) and keeps a new
#               program's window from taking the front
#   --no-focus-new  with --openbox: a new window is not given the keyboard (as
#               on a desktop where the user types elsewhere), so nothing
#               activates a program's window unless it is clicked
#   --workarea  with --wm: the work area the desktop's panels leave, as a
#               window manager that keeps one says it (twm keeps none)
#   --screen    the screen's size (1024x768)
#   --monitors  the screen split into these monitors, the first the primary one
# A tool it needs that is missing: on a CI machine (CI set), where .ci/deps.sh
# installs them all, the run fails and names it; a developer's run is skipped
# (exit 77, which the tests' SKIP_RETURN_CODE makes "Skipped") and says which.
set -u
wm="" workarea="" screen=1024x768 monitors="" focusnew=yes
while (($#)); do
  case "$1" in
    --wm) wm=twm; shift ;;
    --openbox) wm=openbox; shift ;;
    --no-focus-new) focusnew=no; shift ;;
    --workarea) workarea=$2; shift 2 ;;
    --screen) screen=$2; shift 2 ;;
    --monitors) monitors=$2; shift 2 ;;
    *) break ;;
  esac
done
tools=(Xvfb trayer xdotool xwininfo xprop)
[[ -n "$wm" ]] && tools+=("$wm")
[[ -n "$monitors" ]] && tools+=(python3)
missing=()
for t in "${tools[@]}"; do command -v "$t" >/dev/null || missing+=("$t"); done
if ((${#missing[@]})); then
  if [[ -n "${CI:-}" ]]; then
    echo "missing on this CI machine: ${missing[*]} (.ci/deps.sh installs them)"
    exit 1
  fi
  echo "skipped: no ${missing[*]} on this machine (.ci/deps.sh installs them)"
  exit 77
fi
# The server picks a free display and writes its number; runs side by side
# never take the same one. It never starts anew (-noreset): by default it
# does when its last client leaves, and on a busy machine a probe below could
# be that client before the tray or the window manager had connected, which
# then found no server and ended ("twm did not start").
number=$(mktemp)
Xvfb -displayfd 9 -noreset -screen 0 "${screen}x24" -nolisten tcp 9>"$number" >/dev/null 2>&1 & xpid=$!
tpid="" wpid=""
wmrc=$(mktemp)
trap 'kill $wpid $tpid $xpid 2>/dev/null; rm -f "$number" "$wmrc"' EXIT
for i in $(seq 1 600); do [ -s "$number" ] && break; kill -0 $xpid 2>/dev/null || break; sleep 0.1; done
[ -s "$number" ] || { echo "Xvfb did not start"; exit 1; }
export DISPLAY=:$(head -n1 "$number") QT_QPA_PLATFORM=xcb
# The tray stays connected for the whole run.
trayer --edge bottom --align right --widthtype pixel --width 120 >/dev/null 2>&1 & tpid=$!
if [[ -n "$monitors" ]]; then
  # shellcheck disable=SC2086
  python3 "$(dirname "$0")/monitors.py" ${monitors//,/ } || { echo "the monitors were not made"; exit 1; }
fi
if [[ "$wm" == twm ]]; then
  # twm places a window where the program asks and grabs nothing; its
  # fonts are the server's own (without them it ends at once).
  {
    printf 'UsePPosition "on"\nRandomPlacement\nNoGrabServer\n'
    for f in TitleFont ResizeFont MenuFont IconFont IconManagerFont; do printf '%s "fixed"\n' "$f"; done
  } >"$wmrc"
  twm -f "$wmrc" >/dev/null 2>&1 & wpid=$!
  # It manages the windows once its own are there.
  for i in $(seq 1 100); do
    xwininfo -root -tree 2>/dev/null | grep -q '"TWM Icon Manager"' && break
    kill -0 $wpid 2>/dev/null || { echo "twm did not start"; exit 1; }
    sleep 0.1
  done
  if [[ "$workarea" =~ ^([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+)$ ]]; then
    r=("${BASH_REMATCH[@]}")
    xprop -root -f _NET_WORKAREA 32c -set _NET_WORKAREA "${r[3]}, ${r[4]}, ${r[1]}, ${r[2]}" ||
      { echo "the work area was not set"; exit 1; }
  fi
elif [[ "$wm" == openbox ]]; then
  config=()
  if [[ "$focusnew" == no ]]; then
    # The system's settings but for whether a new window gets the keyboard.
    system=/etc/xdg/openbox/rc.xml
    if [[ -r "$system" ]] && grep -q '<focusNew>yes</focusNew>' "$system"; then
      sed 's#<focusNew>yes</focusNew>#<focusNew>no</focusNew>#' "$system" >"$wmrc"
    else
      printf '<?xml version="1.0"?>\n<openbox_config xmlns="http://openbox.org/3.4/rc">%s</openbox_config>\n' \
        '<focus><focusNew>no</focusNew></focus>' >"$wmrc"
    fi
    config=(--config-file "$wmrc")
  fi
  openbox --sm-disable "${config[@]}" >/dev/null 2>&1 & wpid=$!
  # It manages the windows once it has said so on the root window.
  for i in $(seq 1 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
    kill -0 $wpid 2>/dev/null || { echo "openbox did not start"; exit 1; }
    sleep 0.1
  done
fi
# A test may hold the window manager still for a while, as a busy one is.
[[ -n "$wpid" ]] && export WINDOW_MANAGER_PID=$wpid
"$@"
