#!/usr/bin/env bash
# Menus and keyboard shortcuts end to end: a packed application with a menu
# bar gets real keys and clicks from xdotool. A table gives, for each input,
# the trace lines it must add, in order and nothing else: which handlers an
# item reached (focus control, window, application object, the item) and
# that the enabling pass ran first. Then the bar outlives the window that
# held it, Quit ends the run, and the objects, menus, GDI objects and
# windows are all back to their counts from before the windows were made.
# Run by CTest with the Wine state folder and the end-to-end folder.
set -euo pipefail
state=$1
e2e=$2
here=$(cd "$(dirname "$0")" && pwd)
. "$here/driver.sh"

# Runs one input (an xdotool command line) and compares the trace lines it
# added with the expected ones, separated by ";" ("" for none).
step() {
  local input=$1 expected=$2 before added
  before=$(count "$run")
  eval "$input"
  sleep 0.4
  added=$(lines "$run" | tail -n +$((before + 1)) | paste -sd ';' -)
  [ "$added" = "$expected" ] || fail "$input: got \"$added\", expected \"$expected\""
}

pass="window EnableMenuItems;app EnableMenuItems"  # the enabling pass's events

run="$work/menus"
start_app menu_app "$run"
expect_line "$run" "menus at start 4"  # the bar and its File, Edit and More popups
expect_line "$run" "bar menus 2"       # App and the placeholders are not shown
expect_line "$run" "shown \"Slash	Ctrl\+Shft\+/\""
expect_line "$run" "Hidden reference 0"
read -r _ _ fx fy < <(lines "$run" | grep '^File at ')
click_at 300 200

#     input                              trace lines it adds
step "xdotool key ctrl+n"               "$pass;Action FileNew"
step "xdotool key ctrl+s"               "$pass;window Shared"
step "xdotool key ctrl+p"               "$pass;window PassOn;app PassOn;Action PassOn"
step "xdotool key ctrl+g"               "$pass"
step "xdotool mousemove $fx $fy click 1; sleep 0.4; xdotool key Down Return" \
                                        "$pass;app AppOnly;Grey grayed 1"
step "xdotool key e"                    "grey allowed"
step "xdotool key ctrl+g"               "$pass;Action Grey"
step "xdotool key ctrl+comma"           "$pass;Action Comma"
step "xdotool key ctrl+shift+slash"     "$pass;Action Slash"
step "xdotool key ctrl+shift+bracketleft" "$pass;Action Bracket"
step "xdotool key ctrl+F5"              "$pass;Action Function"
step "xdotool key ctrl+h"               ""
step "xdotool key ctrl+d"               "$pass;Action Deep"
step "xdotool key c"                    "clone index 1"
step "xdotool key i"                    "Edit items 3"
step "xdotool key ctrl+n"               "$pass;Action FileNew"
step "xdotool key i"                    "Edit items 4"
step "xdotool key k"                    "clone closed"
step "xdotool key i"                    "Edit items 3"
step "xdotool key v"                    "menu attached 0"
step "xdotool key v"                    "menu attached 1"
step "xdotool key m; sleep 0.4; xdotool key Down Down Return" "context Two;menus while open 5"
step "click_at 60 60"                   "pad down 40 40"
step "xdotool key ctrl+f"               "$pass;pad FocusItem"
step "click_at 300 200"                 ""
step "xdotool key ctrl+f"               "$pass;window FocusItem"

# The bar outlives the window that held it: the second window carries it.
# (The warm-up before the counts opened two already: this is the third.)
xdotool key w
for _ in $(seq 1 50); do
  [ "$(lines "$run" | grep -c '^second origin ')" -ge 3 ] && break
  sleep 0.1
done
read -r _ _ sx sy < <(lines "$run" | grep '^second origin ' | tail -n 1)
click_at 300 200
xdotool key x
sleep 0.5
xdotool mousemove $((sx + 100)) $((sy + 60)) click 1
sleep 0.3
xdotool key ctrl+n
sleep 0.4
expect_line "$run" "bar on second 1 alive 1"
xdotool key ctrl+q
finish_app
expect_line "$run" "left over: objects 0 menus 0 gdi 0 windows 0"

# --- the counts catch a leak: a clone and a contextual menu kept alive --------
run="$work/leak"
start_app menu_app_leak "$run"
click_at 300 200
xdotool key c k m
sleep 0.4
xdotool key Down Return
sleep 0.3
xdotool key ctrl+q
finish_app
expect_line "$run" "left over: objects 2 menus 1 gdi 0 windows 0"

finish_checks "menus and shortcuts"
