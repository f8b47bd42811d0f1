#!/usr/bin/env bash
# Builds the native benchmarks (host build) and runs the database engine
# beside SQLite on this machine. No Wine involved.
#
#   bench/run_native.sh [--rounds N] [FOLDER]     the storage engine
#   bench/run_native.sh sql [FOLDER]              the SQL layer on tables
#
# FOLDER is where the two database files go (default: a new folder under
# $TMPDIR or /tmp); put it on the disk whose flushes you want to measure.
# Respects QUIL_BUILD_DIR as the build scripts do.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${QUIL_BUILD_DIR:-$root/build}

"$root/scripts/install-deps.sh"
cmake -S "$root" -B "$build/host" -DCMAKE_BUILD_TYPE=Release >/dev/null
bench=storage_bench
if [ "${1:-}" = sql ]; then
  bench=sql_bench
  shift
fi
cmake --build "$build/host" --target "$bench" -j "$(nproc)" >/dev/null
exec "$build/host/bench/native/$bench" "$@"
