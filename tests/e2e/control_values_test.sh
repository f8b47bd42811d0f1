#!/usr/bin/env bash
# Control values and timers end to end: a progress bar at 70000 of 100000
# in a screenshot (filled to 70%, which a 16-bit range would wrap), a
# scroll bar and a slider over 0..100000 dragged by xdotool to values past
# 65535 and paged from there (Value changes only when the thumb is
# released, LiveScroll being False), timers of 10, 16 and 50 ms counted over
# a second within 10% of their period's rate, and a 10 ms timer catching
# up after the loop was blocked for 300 ms. The Close button ends the run
# with its leak counts. Run by CTest with the Wine state folder and the
# end-to-end folder as arguments.
set -euo pipefail
state=$1
e2e=$2
here=$(cd "$(dirname "$0")" && pwd)
source "$here/driver.sh"
at_exit 'xdotool mouseup 1 2>/dev/null'

# Drags with the left button from one client point to another.
drag() {  # x1 y1 x2 y2
  xdotool mousemove $((ox + $1)) $((oy + $2)) mousedown 1
  sleep 0.2
  xdotool mousemove $((ox + ($1 + $3) / 2)) $((oy + $4))
  sleep 0.2
  xdotool mousemove $((ox + $3)) $((oy + $4))
  sleep 0.2
  xdotool mouseup 1
  sleep 0.3
}

# Whether COUNT Actions over MS milliseconds are within 10% of one every
# PERIOD milliseconds.
within_tenth() {  # count ms period what
  local expected=$(($2 * 100 / $3))  # in hundredths
  local got=$(($1 * 100))
  [ $((got * 10)) -ge $((expected * 9)) ] && [ $((got * 10)) -le $((expected * 11)) ] ||
    fail "$4: $1 Actions in $2 ms, not within 10% of $((expected / 100))"
}

run="$work/values"
start_app control_values_app "$run" || finish_checks control_values_e2e
wait_for "$run" '^timers done$' || true

# The timers' counts.
read -r ms c10 c16 c50 < <(lines "$run" |
  sed -nE 's/^timers over ([0-9]+) ms: 10 ms ([0-9]+), 16 ms ([0-9]+), 50 ms ([0-9]+)$/\1 \2 \3 \4/p')
within_tenth "${c10:-0}" "${ms:-1000}" 10 "10 ms timer"
within_tenth "${c16:-0}" "${ms:-1000}" 16 "16 ms timer"
within_tenth "${c50:-0}" "${ms:-1000}" 50 "50 ms timer"
read -r ms2 caught largest < <(lines "$run" |
  sed -nE 's/^catching up over ([0-9]+) ms: 10 ms ([0-9]+), largest burst ([0-9]+)$/\1 \2 \3/p')
within_tenth "${caught:-0}" "${ms2:-1000}" 10 "10 ms timer across a blocked loop"
# 300 ms blocked: some 30 periods are due at the next tick, raised at once.
[ "${largest:-0}" -ge 20 ] || fail "the largest catch-up burst was ${largest:-0} Actions, not 20 or more"

# The progress bar: filled up to 70% of its 300 pixels, not beyond.
screenshot "$run/shot.png"
fill=$(pixel_at "$run/shot.png" 30 100)
fill_hex=$(convert "$run/shot.png" -crop "1x1+$((ox + 30))+$((oy + 100))" +repage -format "%[hex:p{0,0}]" info:)
region_has "$run/shot.png" 180 93 20 14 "#${fill_hex:0:6}" || fail "the bar is not filled up to 60% ($fill)"
region_has "$run/shot.png" 240 93 65 14 "#${fill_hex:0:6}" && fail "the bar is filled past 75% ($fill)"

read -r _ _ bx by < <(lines "$run" | grep '^bar thumb ')
read -r _ _ kx ky < <(lines "$run" | grep '^knob thumb ')
first=$(($(count "$run") + 1))
drag "$bx" "$by" 250 "$by"   # the scroll bar's thumb to about 80%
bar=$(lines "$run" | sed -nE 's/^bar ([0-9]+)$/\1/p' | tail -n1)
[ "${bar:-0}" -gt 65535 ] && [ "${bar:-0}" -lt 100000 ] || fail "dragged scroll bar value ${bar:-none}"
click_at 280 20              # the page right of the thumb
drag "$kx" "$ky" 250 "$ky"   # the slider's thumb to about 80%
knob=$(lines "$run" | sed -nE 's/^knob ([0-9]+)$/\1/p' | tail -n1)
[ "${knob:-0}" -gt 65535 ] && [ "${knob:-0}" -lt 100000 ] || fail "dragged slider value ${knob:-none}"
click_at 285 "$ky"           # the channel right of the thumb
click_at 350 23              # Close
finish_app

cat >"$work/expected" <<TABLE
bar ${bar:-?}
bar $(( ${bar:-0} + 10000 > 100000 ? 100000 : ${bar:-0} + 10000 ))
knob ${knob:-?}
knob $(( ${knob:-0} + 10000 > 100000 ? 100000 : ${knob:-0} + 10000 ))
left over: objects 0 gdi 0 windows 0
TABLE
expect_events "$run" "$first" "$work/expected"
expect_line "$run" "meter 70000 of 100000"
finish_checks control_values_e2e
