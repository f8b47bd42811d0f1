#!/usr/bin/env bash
# Runs one Windows program under Wine in the session of STATE_DIR (see
# wine-session.sh). Used as CMake's cross-compiling emulator, so ctest runs
# every test executable through it. Without a running session it starts a
# private one for this program and ends it afterwards.
#
#   wine-run.sh STATE_DIR program.exe [arguments...]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
state=${1:?usage: wine-run.sh STATE_DIR program.exe [args...]}
shift

own=""
if ! envtext=$("$here/wine-session.sh" env "$state" 2>/dev/null); then
  "$here/wine-session.sh" start "$state"
  own=1
  envtext=$("$here/wine-session.sh" env "$state")
fi
eval "$envtext"
if [ -n "$own" ]; then
  trap '"$here/wine-session.sh" stop "$state"' EXIT
  wine "$@"
else
  exec wine "$@"
fi
