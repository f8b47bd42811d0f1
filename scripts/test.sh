#!/usr/bin/env bash
# Builds everything and runs every test: the host tools' tests natively, then
# the run-time's unit and end-to-end tests under Wine, in one Wine session
# (own prefix, own Xvfb display, one persistent wineserver) that is ended
# when the run ends, however it ends.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${QUIL_BUILD_DIR:-$root/build}

"$root/scripts/build.sh"

state="$build/win32/wine"
trap '"$root/scripts/wine-session.sh" stop "$state"' EXIT
"$root/scripts/wine-session.sh" start "$state"

status=0
(cd "$build/host" && ctest --output-on-failure -j "$(nproc)") || status=1
(cd "$build/win32" && ctest --output-on-failure --timeout 600) || status=1
exit $status
