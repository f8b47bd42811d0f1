#!/usr/bin/env bash
# Presses and keys on native controls end to end, under real input from
# xdotool: a right click on a push button does not press it and a left
# click does; a press where a canvas lies over the button is the canvas's
# (its MouseDown returns True, MouseUp follows) and presses nothing; Return
# and Escape reach the window's KeyDown before the default and cancel
# buttons, and a KeyDown returning True keeps the buttons unpressed; in a
# modal window Tab and Shift+Tab move the focus, the menu shortcut the
# modal window enables works, the one only the blocked window enables is
# refused, and so is the blocked window's button mnemonic; Escape closes
# the modal window, and the main window's shortcut works again. The
# application plays two rounds on two windows: the first fills what the
# system keeps for the process, the second is checked, and the objects,
# GDI objects and windows are back to their count between the rounds. Run
# by CTest with the Wine state folder and the end-to-end folder as
# arguments.
set -euo pipefail
state=$1
e2e=$2
here=$(cd "$(dirname "$0")" && pwd)
source "$here/driver.sh"
at_exit 'xdotool keyup alt ctrl shift 2>/dev/null'

# Waits up to 10 s for the last trace line to match (both rounds write
# the same lines).
wait_last() {
  for _ in $(seq 1 100); do
    lines "$run" | tail -n1 | grep -qE "$1" && return 0
    sleep 0.1
  done
  fail "the last trace line never matched \"$1\""
}

press() {  # xdotool key arguments, then a pause for the events
  xdotool key "$@"
  sleep 0.3
}

# One round of input on the window that traced its origin last.
play_round() {
  read -r _ ox oy < <(lines "$run" | grep '^origin ' | tail -n1)
  sleep 0.5
  xdotool mousemove $((ox + 30)) $((oy + 25)) click 3  # Go, right button
  sleep 0.3
  press Return
  press Escape
  click_at 30 25    # Go, left button
  click_at 115 30   # where the canvas covers Go
  click_at 20 80    # Swallow on: KeyDown takes the keys
  press Return
  press Escape
  click_at 20 80    # Swallow off
  click_at 30 163   # Modal: the modal loop runs until Leave closes it
  wait_last '^modal open$'
  sleep 0.3
  press Tab space        # First
  press Tab space        # Second
  press Tab space        # Tick
  press shift+Tab space  # Second again
  press ctrl+p           # enabled by the modal window
  press ctrl+o           # enabled only by the blocked main window: grey
  press alt+m            # the blocked main window's mnemonic
  press Escape           # Leave, the cancel button
  wait_last '^modal returned$'
  press ctrl+o
  click_at 320 23   # Close
}

run="$work/input"
start_app control_input_app "$run" || finish_checks control_input_e2e
play_round
wait_for "$run" '^second round$' || finish_checks control_input_e2e
expect_line "$run" "first round left over: objects 0 windows 0"
wait_last '^origin '
first=$(($(lines "$run" | grep -nx 'second round' | cut -d: -f1) + 2))
play_round
finish_app

cat >"$work/expected" <<'TABLE'
key 13
action Ok
key 27
action Cancel
action Go
lid down 15 10
lid up 15 10
action Swallow 1
key 13
key 27
action Swallow 0
action Modal
modal open
modal key 9
action First
modal key 9
action Second
modal key 9
action Tick 1
modal key 9
action Second
modal Ping
modal key 27
action Leave
modal returned
window Pong
action Close
left over: objects 0 gdi 0 windows 0
TABLE
expect_events "$run" "$first" "$work/expected"
finish_checks control_input_e2e
