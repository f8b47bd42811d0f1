#!/usr/bin/env bash
# Installs what building and testing need on Debian 12. Idempotent: when every
# package is present it only checks and returns at once.
set -euo pipefail

need=(
  g++-mingw-w64-i686-posix binutils-mingw-w64-i686 mingw-w64-i686-dev
  g++ cmake make googletest
  wine wine32:i386
  xvfb xauth xdotool x11-utils imagemagick
  locales
  # real fonts for Wine: the faces that font mapping and text metrics are
  # tested against (Liberation for Arial, Times New Roman, Courier New)
  fonts-liberation fonts-wine
  # serial-port tests: a pty pair stands in for a COM port, and a pty that
  # nobody reads for a stuck line
  socat python3
  # the database engine's fuzzer (clang's libFuzzer) and its benchmark peer
  clang libclang-rt-14-dev libsqlite3-dev
)

missing=()
for p in "${need[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
# Debian's "convert" may be shadowed by a stand-in elsewhere on PATH; the real
# one comes with imagemagick, which the loop above checks by package state.
[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
echo "installing: ${missing[*]}"
if ! dpkg --print-foreign-architectures | grep -qx i386; then
  $SUDO dpkg --add-architecture i386
fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
$SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
