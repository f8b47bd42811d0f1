#!/usr/bin/env bash
# Builds the run-time and the sample application, runs it headless under Wine
# on the project's own Xvfb display, saves a screenshot of the window it opens
# to build/demo.png, then clicks into it and closes it with a key.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${QUIL_BUILD_DIR:-$root/build}

"$root/scripts/build.sh"

state="$build/win32/wine"
trap '"$root/scripts/wine-session.sh" stop "$state"' EXIT
"$root/scripts/wine-session.sh" start "$state"
eval "$("$root/scripts/wine-session.sh" env "$state")"

app="$build/win32/apps/hello.exe"
echo "running $app"
rm -f "$build/win32/apps/trace.log"
(cd "$build/win32/apps" && wine "$app") &
app_pid=$!

window=""
for _ in $(seq 1 100); do
  window=$(xdotool search --name "quilrun demo" 2>/dev/null | head -n1 || true)
  [ -n "$window" ] && break
  sleep 0.1
done
if [ -z "$window" ]; then
  echo "the demo window did not appear" >&2
  exit 1
fi
sleep 0.5  # let it paint
import -window root "$build/demo.png"
echo "screenshot: $build/demo.png"
# Click into the window the way a person would, then press a key: the
# window closes, and with it the application.
eval "$(xdotool getwindowgeometry --shell "$window")"
xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2)) click 1
sleep 0.2
xdotool key Return
for _ in $(seq 1 50); do
  kill -0 "$app_pid" 2>/dev/null || break
  sleep 0.1
done
if kill -0 "$app_pid" 2>/dev/null; then
  echo "the demo did not end after its window was closed" >&2
  exit 1
fi
echo "the demo ended; what it traced (trace.log):"
tr '\r' '\n' <"$build/win32/apps/trace.log" | sed 's/^/  /'
