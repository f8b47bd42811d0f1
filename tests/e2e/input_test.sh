#!/usr/bin/env bash
# The keyboard, mouse and screens end to end: a packed application sees the
# keys and the button xdotool holds, the mouse where xdotool moved it, the
# Xvfb display as its one screen, and its window's back colour through the
# screen pixel; afterwards its objects, GDI objects and windows are back to
# where they started. Run by CTest with the Wine state folder and the
# end-to-end folder as arguments.
set -euo pipefail
state=$1
e2e=$2
here=$(cd "$(dirname "$0")" && pwd)
eval "$("$here/../../scripts/wine-session.sh" env "$state")"

work=$(mktemp -d)
trap 'xdotool keyup a keyup shift mouseup 1 2>/dev/null || true; rm -rf "$work"' EXIT
failures=0
fail() { echo "FAILED: $*"; failures=$((failures + 1)); }

lines() { [ -f "$1/trace.log" ] && tr "\r" "\n" <"$1/trace.log" || true; }

wait_for() {  # up to 10 s for a trace line matching the pattern
  for _ in $(seq 1 100); do
    lines "$1" | grep -qE "$2" && return 0
    sleep 0.1
  done
  fail "no trace line matching \"$2\""
  return 1
}

expect_line() { lines "$1" | grep -qxE "$2" || fail "no trace line \"$2\" in: $(lines "$1" | tr '\n' '|')"; }

run="$work/input"
mkdir -p "$run"
cp "$e2e/input_app.exe" "$run/"
(cd "$run" && exec wine ./input_app.exe) &
app_pid=$!
wait_for "$run" '^origin ' || exit 1
read -r _ ox oy < <(lines "$run" | grep '^origin ')
sleep 0.5

# The one screen is the Xvfb display; a 24-bit display reads as 32 bits.
read -r width height < <(xdotool getdisplaygeometry)
expect_line "$run" "screens 1 beyond nil"
expect_line "$run" "screen 0 0 $width $height 32"

xdotool keydown shift keydown a
xdotool mousemove $((ox + 40)) $((oy + 30))
sleep 0.3
xdotool mousedown 1
wait_for "$run" '^pixel ' || true
xdotool mouseup 1 keyup a keyup shift

expect_line "$run" "mouse 40 30 down 1"
expect_line "$run" "A 1 direct A 1 space 0 absurd 0 0"
expect_line "$run" "shift 1 async 1 control 0 async 0"
expect_line "$run" "pixel 3366cc"

for _ in $(seq 1 100); do
  kill -0 "$app_pid" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$app_pid" 2>/dev/null && { fail "the application did not end"; kill "$app_pid" || true; }
expect_line "$run" "left over: objects 0 gdi 0 windows 0"

[ "$failures" -eq 0 ] || { echo "$failures failure(s)"; exit 1; }
echo "input end to end: all checks passed"
