#!/usr/bin/env bash
# Push buttons, radio buttons, static text, a group box and the shapes end
# to end: a packed application's window in a screenshot (the shapes' fills
# and borders, transparent corners, the line, the text's colour), then
# real clicks and keys from xdotool: radios in two groups, Return and
# Escape pressing the default and cancel buttons, a mnemonic, a disabled
# button, and the Close button ending the run with its leak counts. Run by
# CTest with the Wine state folder and the end-to-end folder as arguments.
set -euo pipefail
state=$1
e2e=$2
here=$(cd "$(dirname "$0")" && pwd)
source "$here/driver.sh"
at_exit 'xdotool keyup alt 2>/dev/null'

run="$work/buttons"
start_app buttons_app "$run" || finish_checks buttons_e2e
sleep 0.5
screenshot "$run/shot.png"

back="srgb(224,224,224)"
expect_pixel "$run/shot.png" 230 170 "srgb(0,255,0)" "rectangle fill"
expect_pixel "$run/shot.png" 201 151 "srgb(255,0,0)" "rectangle top-left border"
expect_pixel "$run/shot.png" 258 188 "srgb(0,0,255)" "rectangle bottom-right border"
expect_pixel "$run/shot.png" 295 170 "srgb(255,255,0)" "oval fill"
expect_pixel "$run/shot.png" 271 151 "$back" "window behind the oval's corner"
expect_pixel "$run/shot.png" 360 170 "srgb(255,0,255)" "rounded rectangle fill"
expect_pixel "$run/shot.png" 330 170 "srgb(0,0,0)" "rounded rectangle border"
expect_pixel "$run/shot.png" 331 151 "$back" "window behind the rounded corner"
expect_pixel "$run/shot.png" 100 220 "srgb(255,0,0)" "line"
expect_pixel "$run/shot.png" 100 221 "srgb(255,0,0)" "line, second pixel of its width"
expect_pixel "$run/shot.png" 100 222 "$back" "below the line"
region_has "$run/shot.png" 10 150 180 24 "#0000FF" || fail "no text in the static text's colour"
region_has "$run/shot.png" 200 200 190 30 "#0000FF" && fail "the text's colour outside its bounds"

click_at 60 110   # In2, inside the group box
click_at 230 125  # Out2, beside it
click_at 320 63   # the disabled button: nothing
xdotool key Return
sleep 0.3
xdotool key Escape
sleep 0.3
xdotool key alt+m
sleep 0.3
click_at 140 23   # Stop, clicked
click_at 320 23   # Close
finish_app

cat >"$work/expected" <<'TABLE'
radios 1 0 1 0
action In2
radios 0 1 1 0
action Out2
radios 0 1 0 1
action Go
action Stop
action Mark
action Stop
action Close
left over: objects 0 gdi 0 windows 0
TABLE
expect_events "$run" 2 "$work/expected"
finish_checks buttons_e2e
