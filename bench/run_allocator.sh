#!/usr/bin/env bash
# Builds everything (scripts/build.sh) and runs the block allocator benchmark
# under Wine, in the session kept under the Windows build folder. Arguments
# go to the benchmark (see bench/allocator_bench.cpp), e.g. --pairs 4000000.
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
"$root/scripts/wine-run.sh" "$state" "$build/win32/bench/allocator_bench.exe" "$@"
