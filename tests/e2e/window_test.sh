#!/usr/bin/env bash
# The window layer end to end: a packed application opens its window from a
# description; real input from xdotool (clicks, a drag, keys) reaches its
# handlers, a screenshot shows its back colour, and after it closed the
# objects, GDI objects and windows it made are all gone. Run by CTest with
# the Wine state folder and the end-to-end folder as arguments.
set -euo pipefail
state=$1
e2e=$2
here=$(cd "$(dirname "$0")" && pwd)
eval "$("$here/../../scripts/wine-session.sh" env "$state")"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAILED: $*"; failures=$((failures + 1)); }

lines() { [ -f "$1/trace.log" ] && tr "\r" "\n" <"$1/trace.log" || true; }

# Waits up to 10 s for a trace line matching the pattern.
wait_for() {
  local folder=$1 pattern=$2
  for _ in $(seq 1 100); do
    lines "$folder" | grep -qE "$pattern" && return 0
    sleep 0.1
  done
  fail "no trace line matching \"$pattern\""
  return 1
}

expect_line() { lines "$1" | grep -qxE "$2" || fail "no trace line \"$2\""; }
expect_no_line() { ! lines "$1" | grep -qE "$2" || fail "unexpected trace line matching \"$2\""; }

start_app() {
  local app=$1 folder=$2
  mkdir -p "$folder"
  cp "$e2e/$app.exe" "$folder/"
  (cd "$folder" && exec wine "./$app.exe") &
  app_pid=$!
  wait_for "$folder" '^origin ' || return 1
  read -r _ ox oy < <(lines "$folder" | grep '^origin ')
  window=$(xdotool search --name "Window Test" | head -n1)
}

finish_app() {
  for _ in $(seq 1 100); do
    kill -0 "$app_pid" 2>/dev/null || return 0
    sleep 0.1
  done
  fail "the application did not end"
  kill "$app_pid" 2>/dev/null || true
}

click_at() {  # client coordinates
  xdotool mousemove $((ox + $1)) $((oy + $2)) click 1
  sleep 0.3
}

pixel_at() {  # client coordinates of the last screenshot
  convert "$1" -format "%[pixel:p{$((ox + $2)),$((oy + $3))}]" info:
}

# --- the window, its events and real input ---------------------------------
run="$work/window"
start_app window_app "$run"
sleep 0.5
import -window root "$run/shot.png"
colour=$(pixel_at "$run/shot.png" 300 100)
[ "$colour" = "srgb(51,102,204)" ] || fail "back colour at (300,100) is $colour, not srgb(51,102,204)"

# Controls open in description order, then the window.
opens=$(lines "$run" | grep '^Open ' | tr '\n' ',' || true)
[ "$opens" = "Open Back,Open Front,Open Stretch,Open Mover,Open Stay,Open window," ] ||
  fail "open order: $opens"
expect_line "$run" "created 1"

# Front lies on Back; the later-created Front receives the click, in its own
# coordinates, and as its MouseDown returned True it also gets MouseUp.
click_at 100 80
expect_line "$run" "Front down 30 20"
expect_line "$run" "Front up 30 20"
expect_no_line "$run" "^Back down 80"
# Back declines the press: the window takes it; Back gets no drag or up.
click_at 30 30
expect_line "$run" "Back down 10 10"
expect_line "$run" "window down 30 30"
expect_line "$run" "window up 30 30"
expect_no_line "$run" "^Back (up|drag)"
# A drag on the window itself, in window coordinates.
xdotool mousemove $((ox + 250)) $((oy + 150)) mousedown 1
sleep 0.2
xdotool mousemove $((ox + 270)) $((oy + 160))
sleep 0.2
xdotool mousemove $((ox + 280)) $((oy + 170))
sleep 0.2
xdotool mouseup 1
sleep 0.3
expect_line "$run" "window down 250 150"
expect_line "$run" "window drag 280 170"
expect_line "$run" "window up 280 170"
expect_line "$run" "window enter"
xdotool mousemove 1250 1000
sleep 0.3
expect_line "$run" "window exit"

# A modal window blocks the other: a click there is eaten (a beep, no
# MouseDown); RuntimeShowModal returns once the modal window has closed.
xdotool mousemove $((ox + 300)) $((oy + 100)) click 1
xdotool key m
wait_for "$run" '^modal origin ' || true
sleep 0.3
click_at 310 110
expect_no_line "$run" "window down 310 110"
expect_no_line "$run" "modal returned"
read -r _ _ mx my < <(lines "$run" | grep '^modal origin ' || echo "- - 0 0")
xdotool mousemove $((mx + 50)) $((my + 50)) click 1
xdotool key x
wait_for "$run" '^modal returned' || true
expect_line "$run" "modal key x"

# "r" widens the window by 100: LockLeft+LockRight stretches, LockRight
# alone moves, LockLeft+LockTop stays.
xdotool mousemove $((ox + 300)) $((oy + 100)) click 1
xdotool key r
wait_for "$run" '^resized to 500' || true
expect_line "$run" "Stretch 20 200 200 20"
expect_line "$run" "Mover 400 200 50 20"
expect_line "$run" "Stay 200 20 50 20"

# The first close request is refused and raises no Close; the second closes.
xdotool key q
wait_for "$run" 'CancelClose refuses' || true
sleep 0.3
expect_no_line "$run" "^Close"
xdotool key q
finish_app
closes=$(lines "$run" | grep '^Close ' | tr '\n' ',' || true)
[ "$closes" = "Close Back,Close Front,Close Stretch,Close Mover,Close Stay,Close window," ] ||
  fail "close order: $closes"
expect_line "$run" "left over: objects 0 gdi 0 windows 0 variable 0"

# --- the counts catch a leak -------------------------------------------------
run="$work/leak"
start_app window_app_leak "$run"
xdotool mousemove $((ox + 300)) $((oy + 100)) click 1
xdotool key q
sleep 0.3
xdotool key q
finish_app
# The leaked top-level window may bring a window of its own (the input
# method's), so only its presence is certain.
expect_line "$run" "left over: objects 0 gdi 1 windows [1-9][0-9]* variable 0"

if [ "$failures" -gt 0 ]; then
  echo "--- trace of the last run:"
  lines "$run"
  exit 1
fi
echo "window layer: all checks passed"
