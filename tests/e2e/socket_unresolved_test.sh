#!/usr/bin/env bash
# A name that does not resolve raises Error 101 and leaves nothing behind.
# The application runs in a network namespace of its own with only loopback
# up, so that the look-up fails at once instead of asking a real resolver.
# Run by CTest with the Wine state folder and the end-to-end folder.
set -euo pipefail
state=$1
e2e=$2
here=$(cd "$(dirname "$0")" && pwd)
eval "$("$here/../../scripts/wine-session.sh" env "$state")"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$e2e/socket_app.exe" "$work/"
(cd "$work" && timeout 30 unshare -n sh -c 'ip link set lo up && exec wine ./socket_app.exe unresolved')

expected=$'client: error 101, status 0\rleft over: objects 0, socket windows 0\r'
actual=$(cat "$work/trace.log" 2>/dev/null || true)
if [ "$actual" != "$expected" ]; then
  echo "FAILED: trace was:"
  tr '\r' '\n' <<<"$actual"
  exit 1
fi
echo "passed"
