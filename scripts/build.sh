#!/usr/bin/env bash
# Builds everything: the host tools (the image packer) natively into
# build/host, then the run-time, its tests and the sample applications for
# 32-bit Windows into build/win32. Installs what is missing first.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${QUIL_BUILD_DIR:-$root/build}
jobs=$(nproc)

"$root/scripts/install-deps.sh"

cmake -S "$root" -B "$build/host" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build/host" -j "$jobs"

cmake -S "$root" -B "$build/win32" \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw32-toolchain.cmake" \
  -DQUIL_PACKER="$build/host/tools/packer/quilpack" >/dev/null
cmake --build "$build/win32" -j "$jobs"
