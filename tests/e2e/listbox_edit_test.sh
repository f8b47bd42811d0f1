#!/usr/bin/env bash
# The Listbox's in-place editing, check boxes, row pictures and row drags
# under real input (xdotool): text typed into an editable cell is kept when
# the edit is left by Return, Tab, a click on another cell and the focus
# moving to a push button, and given up by Escape; a clicked check box
# shows its mark; a row's picture is on the screen; dragging a selected row
# raises DragRow. Afterwards objects, GDI objects and windows are back where
# they started. Run by CTest with the Wine state folder and the end-to-end
# folder.
set -euo pipefail
state=$1
e2e=$2
here=$(cd "$(dirname "$0")" && pwd)
. "$here/driver.sh"
at_exit 'xdotool mouseup 1 2>/dev/null'

run="$work/listbox_edit"
start_app listbox_edit_app "$run" || finish_checks listbox_edit_e2e
read -r _ R < <(lines "$run" | grep '^rows ')
first=$(($(count "$run") + 1))
sleep 0.5

# The list's client area starts inside its 1-pixel border at (11, 11), no
# heading; columns are 90, 100 and 60 pixels wide.
row_y() { echo $((11 + $1 * R + R / 2)); }
edit_x=$((11 + 90 + 40))                # column 1: editable
box_x=$((11 + 190 + 4 + 1 + 6))         # the middle of column 2's check box
picture_x=$((11 + 4 + 2 + 2 + 6))       # the middle of row 0's 12-pixel picture
pause() { sleep 0.6; }                  # longer than the double-click time

click_at "$edit_x" "$(row_y 0)"
xdotool type --delay 30 alpha
xdotool key Return
sleep 0.3
click_at "$edit_x" "$(row_y 1)"
xdotool type --delay 30 beta
xdotool key Tab
sleep 0.3
click_at "$edit_x" "$(row_y 2)"
xdotool type --delay 30 gamma
click_at 50 "$(row_y 3)"                # a click on another cell
pause
click_at "$edit_x" "$(row_y 0)"
xdotool type --delay 30 zzz
xdotool key Escape                      # given up: row 0 keeps "alpha"
sleep 0.3
click_at "$edit_x" "$(row_y 3)"
xdotool type --delay 30 delta
click_at 320 22                         # the push button takes the focus
click_at "$box_x" "$(row_y 1)"          # row 1's check box
sleep 0.3
screenshot "$run/boxes.png"
click_at 50 "$(row_y 2)"                # select row 2, then drag it down
pause
xdotool mousemove $((ox + 50)) $((oy + $(row_y 2))) mousedown 1
sleep 0.2
for step in 4 8 12 16 20 24; do
  xdotool mousemove $((ox + 50)) $((oy + $(row_y 2) + step))
  sleep 0.1
done
xdotool mouseup 1
sleep 0.3
xdotool type q
finish_app

cat >"$work/expected" <<END
cell 0 1 alpha 0
cell 1 1 beta 0
cell 2 1 gamma 0
change 3
change -1
cell 3 1 delta 0
cell 1 2  1
change 2
drag 2 item
cells alpha beta gamma delta
closing
left over: objects 0 gdi 0 windows 0
END
expect_events "$run" "$first" "$work/expected"

# Row 1's box shows its mark, row 2's is empty; row 0 shows its red picture.
expect_pixel "$run/boxes.png" "$box_x" "$(row_y 1)" "srgb(0,0,0)" "check mark of the clicked box"
expect_pixel "$run/boxes.png" "$box_x" "$(row_y 2)" "srgb(255,255,255)" "empty box"
expect_pixel "$run/boxes.png" "$picture_x" "$(row_y 0)" "srgb(255,0,0)" "row 0's picture"
expect_pixel "$run/boxes.png" "$picture_x" $((11 + R + 1)) "srgb(255,255,255)" "row 1 has no picture"
finish_checks listbox_edit_e2e
