#!/usr/bin/env bash
# Painting end to end: a packed application's window and canvas draw through
# the Graphics their Paint events hand them, a canvas's kept Graphics writes
# pixels at the canvas's place, a screenshot of the Xvfb display shows all
# three, and after the window closed no object or GDI object is left over
# (a deliberate leak shows the count moves). Run by CTest with the Wine
# state folder and the end-to-end folder as arguments.
set -euo pipefail
state=$1
e2e=$2
here=$(cd "$(dirname "$0")" && pwd)
. "$here/driver.sh"

run="$work/paint"
start_app paint_app "$run"
wait_for "$run" '^window paint 300 200' || true
sleep 0.5
import -window root "$run/shot.png"
expect_pixel "$run/shot.png" 10 10 "srgb(204,51,102)" "window Paint block, corner"
expect_pixel "$run/shot.png" 49 39 "srgb(204,51,102)" "window Paint block, last pixel"
expect_pixel "$run/shot.png" 50 40 "srgb(255,255,255)" "past the window Paint block"
expect_pixel "$run/shot.png" 105 55 "srgb(51,204,102)" "canvas Paint block at the canvas's place"
expect_pixel "$run/shot.png" 124 69 "srgb(51,204,102)" "canvas Paint block, last pixel"
expect_pixel "$run/shot.png" 104 54 "srgb(255,255,255)" "before the canvas Paint block"

# Pixels through the canvas's kept Graphics land at the canvas's place.
xdotool key p
wait_for "$run" '^pixel ' || true
grep -qx "pixel 3368703" < <(lines "$run") || fail "pixel getter: $(lines "$run" | grep '^pixel ')"
sleep 0.3
import -window root "$run/shot2.png"
expect_pixel "$run/shot2.png" 141 91 "srgb(51,102,255)" "pixel written through the canvas Graphics"
expect_pixel "$run/shot2.png" 41 41 "srgb(255,255,255)" "nothing at the unshifted place"

# The window's kept Graphics draws outside Paint; a scrolled canvas moves
# its content and paints the uncovered strip again.
expect_pixel "$run/shot2.png" 130 60 "srgb(255,255,255)" "right of the canvas block before scrolling"
xdotool key w
wait_for "$run" '^window drawn' || true
xdotool key s
wait_for "$run" '^scrolled' || true
sleep 0.5
import -window root "$run/shot3.png"
expect_pixel "$run/shot3.png" 205 155 "srgb(153,51,0)" "drawn through the window's Graphics"
expect_pixel "$run/shot3.png" 130 60 "srgb(51,204,102)" "the canvas block scrolled right"
expect_pixel "$run/shot3.png" 107 60 "srgb(51,204,102)" "the uncovered strip painted again"

xdotool key q
finish_app
lines "$run" | grep -qx "left over: objects 0 gdi 0" || fail "leak counts: $(lines "$run" | grep '^left over')"

run="$work/leak"
start_app paint_app_leak "$run"
wait_for "$run" '^window paint' || true
# The same steps as the run above, so that only the leak differs.
xdotool key p
wait_for "$run" '^pixel ' || true
xdotool key w
wait_for "$run" '^window drawn' || true
xdotool key s
wait_for "$run" '^scrolled' || true
xdotool key q
finish_app
lines "$run" | grep -qx "left over: objects 0 gdi 1" || fail "the deliberate leak: $(lines "$run" | grep '^left over')"

finish_checks "painting"
