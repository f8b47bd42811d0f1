#!/usr/bin/env bash
# The Listbox under real input (xdotool): a heading click sorts, a click,
# Shift-click and Control-click select in a multiple-selection list, a
# check-box cell toggles, a double click needs the same row, Up moves the
# selection, a folder's triangle expands and collapses it twice with no
# rows duplicated, and a screenshot shows the selection in both lists;
# afterwards objects, GDI objects and windows are back where they started.
# Run by CTest with the Wine state folder and the end-to-end folder.
set -euo pipefail
state=$1
e2e=$2
here=$(cd "$(dirname "$0")" && pwd)
. "$here/driver.sh"
at_exit 'xdotool keyup shift keyup ctrl 2>/dev/null'

run="$work/listbox"
start_app listbox_app "$run" || finish_checks listbox_e2e
read -r _ R _ H < <(lines "$run" | grep '^rows ')
highlight=$(lines "$run" | sed -n 's/^highlight //p')
background=$(lines "$run" | sed -n 's/^window //p')
first=$(($(count "$run") + 1))
sleep 0.5

# The fruit list's client area starts inside its 1-pixel border at (11, 11);
# the tree's at (231, 11). Rows are R high below a heading H high.
row_y() { echo $((11 + H + $1 * R + R / 2)); }
tree_y() { echo $((11 + $1 * R + R / 2)); }
pause() { sleep 0.6; }  # longer than the double-click time between clicks on one row

click_at 61 $((11 + H / 2))            # heading of column 0: sorts by name
click_at 61 "$(row_y 0)"               # apple
xdotool keydown shift
click_at 61 "$(row_y 2)"               # apple to cherry
xdotool keyup shift
xdotool keydown ctrl
click_at 61 "$(row_y 1)"               # banana out again
xdotool keyup ctrl
screenshot "$run/selection.png"
click_at $((11 + 100 + 40 + 4 + 6)) "$(row_y 3)"   # date's check box
pause
xdotool mousemove $((ox + 61)) $((oy + $(row_y 3))) click --repeat 2 --delay 80 1
sleep 0.3
pause
xdotool key Up
sleep 0.3
click_at 239 "$(tree_y 0)"             # the folder's triangle: expand
pause
click_at 239 "$(tree_y 0)"             # collapse
pause
click_at 239 "$(tree_y 0)"             # expand again: two leaves, not four
pause
click_at 280 "$(tree_y 1)"             # select the first leaf
screenshot "$run/tree.png"
click_at 239 "$(tree_y 0)"             # collapse
xdotool type q
finish_app

cat >"$work/expected" <<END
sort 0
change 0 1
change 0 3
change 0 2
cell date 2 1
change 3 1
double 3
change 2 1
expand 0 count 3
collapse 0 count 3
expand 0 count 3
collapse 0 count 3
closing
left over: objects 0 gdi 0 windows 0
END
expect_events "$run" "$first" "$work/expected"

# Selected rows in the highlight colour, others in the window colour; the
# hierarchical list shows its selection too.
expect_pixel "$run/selection.png" 95 "$(row_y 0)" "$highlight" "selected first row"
expect_pixel "$run/selection.png" 95 "$(row_y 1)" "$background" "row taken out by Control-click"
expect_pixel "$run/selection.png" 95 "$(row_y 2)" "$highlight" "last row of the Shift range"
expect_pixel "$run/selection.png" 95 "$(row_y 3)" "$background" "row outside the range"
expect_pixel "$run/tree.png" 340 "$(tree_y 1)" "$highlight" "selected leaf of the hierarchical list"
expect_pixel "$run/tree.png" 340 "$(tree_y 2)" "$background" "unselected leaf"
finish_checks listbox_e2e
