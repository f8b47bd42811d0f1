#!/usr/bin/env bash
# The keyboard, mouse and screens end to end: a packed application sees the
# keys and the button xdotool holds (Alt and the Windows key recorded at a
# click as well as Shift), the mouse where xdotool moved it, the
# Xvfb display as its one screen, and its window's back colour through the
# screen pixel; afterwards its objects, GDI objects and windows are back to
# where they started. Run by CTest with the Wine state folder and the
# end-to-end folder as arguments.
set -euo pipefail
state=$1
e2e=$2
here=$(cd "$(dirname "$0")" && pwd)
. "$here/driver.sh"
at_exit 'xdotool keyup a keyup shift keyup alt keyup super mouseup 1 2>/dev/null'

run="$work/input"
start_app input_app "$run" || exit 1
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
expect_line "$run" "press 1: shift 1 async 1 control 0 async 0 option 0 async 0 command 0 async 0"
expect_line "$run" "pixel 3366cc"

# A second click holding Alt and the Windows key: both are recorded at the
# button message, and Shift, released since, no longer is.
xdotool keydown alt keydown super
sleep 0.2
xdotool click 1
wait_for "$run" '^press 2: ' || true
xdotool keyup super keyup alt
expect_line "$run" "press 2: shift 0 async 0 control 0 async 0 option 1 async 1 command 1 async 1"

finish_app
expect_line "$run" "left over: objects 0 gdi 0 windows 0"

finish_checks "input end to end"
