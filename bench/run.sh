#!/usr/bin/env bash
# Builds everything (scripts/build.sh) and runs one benchmark under Wine, in
# the session kept under the Windows build folder.
#
#   bench/run.sh NAME [arguments...]
#
# NAME is one of the programs in build/win32/bench: load_link_bench (loading
# and linking an image), allocator_bench (small blocks), object_bench
# (reference counting, object creation), string_bench, number_text_bench,
# text_encoding_bench, array_bench, files_bench (streams beside raw
# ReadFile/WriteFile), window_bench (clicks, windows made from descriptions
# and closed, beside plain Win32), graphics_bench (shapes, text and pictures
# beside raw GDI), socket_bench (loopback
# throughput and round trips beside raw Winsock); serial_bench needs its
# ports set up: bench/serial_bench.sh; menu_bench (shortcuts beside
# TranslateAccelerator, the enabling pass beside EnableMenuItem), database_bench (queries
# through the database classes beside the engine called directly), timer_bench
# (Timer Actions per second beside SetTimer at 10, 16 and 50 ms),
# listbox_bench (100,000 rows added, sorted, paged and redrawn beside the
# list-view in report view). The
# arguments go to the benchmark. The
# database engine's benchmark runs natively: bench/run_native.sh.
# Respects QUIL_BUILD_DIR as the build scripts do.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${QUIL_BUILD_DIR:-$root/build}
export QUIL_BUILD_DIR=$build
name=${1:?usage: bench/run.sh NAME [args...] (see the list above)}
shift

"$root/scripts/build.sh"

state="$build/win32/wine"
# End the session on the way out, unless it was running before we came.
if ! "$root/scripts/wine-session.sh" env "$state" >/dev/null 2>&1; then
  trap '"$root/scripts/wine-session.sh" stop "$state"' EXIT
  "$root/scripts/wine-session.sh" start "$state"
fi
"$root/scripts/wine-run.sh" "$state" "$build/win32/bench/$name.exe" "$@"
