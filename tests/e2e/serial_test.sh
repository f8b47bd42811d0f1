#!/usr/bin/env bash
# Serial ports end to end: a socat pseudo-terminal pair stands in for COM12
# (the application uses one end, the test drives the other), and a pseudo
# terminal that nobody reads for COM13. Bytes go both ways at several baud
# rates, DataAvailable comes from the loop's poll (the application has no
# timer), a write to the stuck line returns false within its time-out, and
# both ports are listed. Run by CTest with the Wine state folder and the
# end-to-end folder as arguments.
set -euo pipefail
[ -f "$2/serial_app.exe" ] || { echo "FAILED: no serial_app.exe"; exit 1; }
state=$1
e2e=$2
here=$(cd "$(dirname "$0")" && pwd)
. "$here/driver.sh"

devices="$WINEPREFIX/dosdevices"
socat_pid=""
holder_pid=""
at_exit '[ -n "$socat_pid" ] && kill "$socat_pid" 2>/dev/null'
at_exit '[ -n "$holder_pid" ] && kill "$holder_pid" 2>/dev/null'
at_exit 'rm -f "$devices/com12" "$devices/com13"'

socat pty,raw,echo=0,link="$work/portA" pty,raw,echo=0,link="$work/portB" &
socat_pid=$!
# A terminal whose other end is held open and never read.
python3 -c '
import os, pty, sys, time, tty
master, slave = pty.openpty()
tty.setraw(slave)
os.symlink(os.ttyname(slave), sys.argv[1])
time.sleep(600)' "$work/portC" &
holder_pid=$!
for _ in $(seq 1 100); do
  [ -e "$work/portA" ] && [ -e "$work/portB" ] && [ -e "$work/portC" ] && break
  sleep 0.05
done
ln -sfn "$work/portA" "$devices/com12"
ln -sfn "$work/portC" "$devices/com13"

run_app() {  # folder, arguments...
  local folder=$1
  shift
  mkdir -p "$folder"
  cp "$e2e/serial_app.exe" "$folder/"
  (cd "$folder" && exec timeout 40 wine ./serial_app.exe "$@")
}

for baud in 2 8 13; do
  folder="$work/echo$baud"
  run_app "$folder" echo 11 "$baud" &
  app=$!
  greeting=$(timeout 10 head -c 6 <"$work/portB" || true)
  [ "$greeting" = "hello" ] || fail "baud $baud: greeting was \"$greeting\""
  printf 'ping %s.' "$baud" >"$work/portB"
  ack=$(timeout 10 head -c 4 <"$work/portB" || true)
  [ "$ack" = "ack" ] || fail "baud $baud: answer was \"$ack\""
  wait "$app" || fail "baud $baud: the application did not end"
  expected=$(printf 'open 1\ngreeting written 1\ngot ping %s.\nack written 1\nleft over: objects 0' "$baud")
  [ "$(lines "$folder")" = "$expected" ] || fail "baud $baud: trace was: $(lines "$folder")"
done

folder="$work/stuck"
run_app "$folder" stuck 12 13
# 24 KiB at 57600 bit/s: a time-out of 9034 ms.
stuck=$(lines "$folder" | sed -n 's/^stuck write returned \([01]\) after \([0-9]*\) ms$/\1 \2/p')
read -r result elapsed <<<"${stuck:-x 0}"
echo "stuck write: result $result after $elapsed ms"
[ "$result" = 0 ] || fail "the stuck write returned \"$result\": $(lines "$folder")"
{ [ "$elapsed" -ge 8000 ] && [ "$elapsed" -le 12000 ]; } ||
  fail "the stuck write took $elapsed ms"
lines "$folder" | grep -qx 'left over: objects 0' || fail "stuck: $(lines "$folder")"

folder="$work/ports"
run_app "$folder" ports
listed=$(lines "$folder" | sed -n 's/^port [0-9]* //p' | tr '\n' ' ')
count=$(lines "$folder" | sed -n 's/^count //p')
case " $listed" in *" COM12 COM13 "*) ;; *) fail "ports listed: $listed" ;; esac
[ "$count" = "$(wc -w <<<"$listed")" ] || fail "count $count for ports $listed"
echo "ports: $listed"

finish_checks "serial ports"
