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
. "$here/driver.sh"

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

finish_checks "window layer"
