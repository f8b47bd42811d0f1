#!/usr/bin/env bash
# The tab panel and the pop-up menu end to end, under real input from
# xdotool: a pop-up menu on the first page chosen from its list, a check box
# on that page clicked (both reach their panes through the tab control, the
# native parent of a page's controls), Tab and Shift+Tab moving the focus
# past the hidden page's controls, a click on the second tab showing its
# page (screenshot pixels before and after), and Value set by code raising
# no Change. The application plays two rounds on two windows: the first
# fills what the system keeps for the process, the second is checked, and
# the objects, GDI objects and windows are back to their count between the
# rounds. Run by CTest with the Wine state folder and the end-to-end folder
# as arguments.
set -euo pipefail
state=$1
e2e=$2
here=$(cd "$(dirname "$0")" && pwd)
source "$here/driver.sh"

# Where the window traced its second tab; sets tabx and taby.
find_tab() { read -r _ _ tabx taby < <(lines "$run" | grep '^second tab ' | tail -n1); }

# One round of input. With "check", screenshots of both pages are checked.
play_round() {
  sleep 0.5
  if [ "$1" = check ]; then
    # The first page: the pop-up menu's white field shows, the second
    # page's green canvas does not.
    screenshot "$run/first.png"
    page=$(pixel_at "$run/first.png" 250 150)  # the tab page's own background
    expect_pixel "$run/first.png" 140 61 "srgb(255,255,255)" "the pop-up menu's field"
    [ "$(pixel_at "$run/first.png" 80 80)" != "srgb(51,204,102)" ] ||
      fail "the second page's canvas shows on the first page"
  fi
  # The pop-up menu opened with a click, moved down a row and chosen; the
  # check box on the page; Tab from there passes over the hidden page to
  # the box outside the panel, which Space presses; Shift+Tab comes back.
  click_at 100 61
  xdotool key Down Return
  sleep 0.3
  click_at 40 110
  xdotool key Tab space
  sleep 0.3
  xdotool key shift+Tab space
  sleep 0.3
  click_at "$tabx" "$taby"
  sleep 0.5
  if [ "$1" = check ]; then
    screenshot "$run/second.png"
    expect_pixel "$run/second.png" 80 80 "srgb(51,204,102)" "the second page's canvas"
    expect_pixel "$run/second.png" 140 61 "$page" "the hidden pop-up menu's place"
  fi
  # The outside box, on the second page, sets Value back by code and
  # closes the window.
  click_at 20 220
}

run="$work/tabs"
start_app tabs_app "$run" || finish_checks tabs_e2e
find_tab
play_round warm
wait_for "$run" '^second round$' || finish_checks tabs_e2e
expect_line "$run" "first round left over: objects 0 windows 0"
# The second window traces its origin and tab right after "second round".
wait_for "$run" '^second tab .*' || true
first=$(($(lines "$run" | grep -nx 'second round' | cut -d: -f1) + 3))
read -r _ ox oy < <(lines "$run" | grep '^origin ' | tail -n1)
find_tab
play_round check
finish_app
cat >"$work/expected" <<'END'
Change Colour 1 Green
Action Loud 1
Action Outside 1
Action Loud 0
Change Pages 1
Action Outside 0
Value 0 shown Colour 1 Loud 1 Square 0
left over: objects 0 gdi 0 windows 0
END
expect_events "$run" "$first" "$work/expected"

finish_checks tabs_e2e
