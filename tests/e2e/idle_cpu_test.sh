#!/usr/bin/env bash
# An idle application with one periodic task of period 100 units (1.6 s)
# must not poll: its processor time, read from outside in /proc while it
# runs, stays under 2% of a core. Run by CTest with the Wine state folder and
# the probe program as arguments.
set -euo pipefail
state=$1
probe=$2
here=$(cd "$(dirname "$0")" && pwd)
eval "$("$here/../../scripts/wine-session.sh" env "$state")"

folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
cd "$folder"
wine "$probe" 10 &
launcher=$!

# Wine turns the launching process itself into the one that runs the
# Windows program: wait until it has become the probe.
pid=$launcher
for _ in $(seq 1 100); do
  tr '\0' ' ' <"/proc/$pid/cmdline" 2>/dev/null | grep -q idle_loop_probe && break
  sleep 0.1
done
tr '\0' ' ' <"/proc/$pid/cmdline" | grep -q idle_loop_probe || { echo "the probe did not start"; exit 1; }

ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
sleep 1                                   # start-up is not idling
before=$(ticks "$pid")
sleep 8
after=$(ticks "$pid")
wait "$launcher" || true

hz=$(getconf CLK_TCK)
used=$(awk -v a="$before" -v b="$after" -v hz="$hz" 'BEGIN { printf "%.3f", (b - a) / hz }')
runs=$(cat runs.txt 2>/dev/null || echo 0)
echo "processor time over 8 idle seconds: ${used} s; periodic task ran ${runs} times"
awk -v u="$used" 'BEGIN { exit !(u < 0.16) }' || { echo "FAILED: the loop polls"; exit 1; }
[ "$runs" -ge 5 ] && [ "$runs" -le 7 ] || { echo "FAILED: the task ran $runs times in 10 s"; exit 1; }
echo "the idle loop waits"
