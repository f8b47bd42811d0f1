#!/usr/bin/env bash
# Builds everything and runs serial_bench under Wine with a socat
# pseudo-terminal pair mapped as COM12 and COM14 in the session's prefix.
#
#   bench/serial_bench.sh [--ops MEGABYTES] [--reps R]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${QUIL_BUILD_DIR:-$root/build}
export QUIL_BUILD_DIR=$build

"$root/scripts/build.sh"

state="$build/win32/wine"
if ! "$root/scripts/wine-session.sh" env "$state" >/dev/null 2>&1; then
  stop_session=1
  "$root/scripts/wine-session.sh" start "$state"
fi
eval "$("$root/scripts/wine-session.sh" env "$state")"

work=$(mktemp -d)
devices="$WINEPREFIX/dosdevices"
socat pty,raw,echo=0,link="$work/writer" pty,raw,echo=0,link="$work/reader" &
socat_pid=$!
cleanup() {
  kill "$socat_pid" 2>/dev/null || true
  rm -f "$devices/com12" "$devices/com14"
  rm -rf "$work"
  if [ -n "${stop_session:-}" ]; then "$root/scripts/wine-session.sh" stop "$state"; fi
}
trap cleanup EXIT
for _ in $(seq 1 100); do
  [ -e "$work/writer" ] && [ -e "$work/reader" ] && break
  sleep 0.05
done
ln -sfn "$work/writer" "$devices/com12"
ln -sfn "$work/reader" "$devices/com14"
"$root/scripts/wine-run.sh" "$state" "$build/win32/bench/serial_bench.exe" "$@"
