#!/usr/bin/env bash
# Builds everything (scripts/build.sh) and runs the load-and-link benchmark
# under Wine, in the session kept under the Windows build folder. Arguments
# go to the benchmark (see bench/load_link_bench.cpp), e.g. --runs 40 --dev.
# Respects QUIL_BUILD_DIR as the build scripts do.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${QUIL_BUILD_DIR:-$root/build}
export QUIL_BUILD_DIR=$build

"$root/scripts/build.sh"

state="$build/win32/wine"
# End the session on the way out, unless it was running before we came.
if ! "$root/scripts/wine-session.sh" env "$state" >/dev/null 2>&1; then
  trap '"$root/scripts/wine-session.sh" stop "$state"' EXIT
  "$root/scripts/wine-session.sh" start "$state"
fi
"$root/scripts/wine-run.sh" "$state" "$build/win32/bench/load_link_bench.exe" "$@"
